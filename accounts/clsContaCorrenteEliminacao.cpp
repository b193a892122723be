// Taking an entry out of the books: deleting or cancelling it with the removal of its
// settlements and the reversal of its balances, and deleting a hand-made entry with its bank or
// cash movement.
#include "accounts/clsContaCorrente.h"

#include "accounts/clsLiquidar.h"
#include "doctypes/Cls2004Numeracao.h"
#include "platform/Conversao.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

#include <exception>

using platform::Failure;
using platform::Money;

namespace {

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoParaValor;

// A Failure carries its own Description text; the pointer form of dynamic_cast yields null for
// other exceptions instead of throwing, so those fall back to what(), decoded from the local 8-bit
// encoding.
QString descricao(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failure*>(&e)) return f->Description;
    return QString::fromLocal8Bit(e.what());
}

// Sets the reversal switch for a scope and gives it the value wanted on every way out, an
// error included, so that the object never stays reversed after an operation.
class EstornoActivo {
public:
    // The switch is held by reference, so the guard must not outlive the object that owns it. The
    // value to leave behind is passed by copy and is therefore fixed before the body turns the
    // switch on.
    EstornoActivo(bool& estorno, bool depois) : estorno_(estorno), depois_(depois) { estorno_ = true; }
    ~EstornoActivo() { estorno_ = depois_; }
    // A copy would write the switch a second time when destroyed, possibly in the middle of
    // another reversal.
    EstornoActivo(const EstornoActivo&) = delete;
    EstornoActivo& operator=(const EstornoActivo&) = delete;

private:
    bool& estorno_;
    bool depois_;
};

// Amounts and ids are both read from the record as text and converted here, so the callers below
// name only the column.
Money valor(const platform::Record& r, const char* c) { return TextoParaValor(r.text(QString::fromLatin1(c))); }
int inteiro(const platform::Record& r, const char* c) {
    return platform::clng(platform::val(r.text(QString::fromLatin1(c))));
}

}  // namespace

// Undoes the settlements one row at a time through clsLiquidar, adds up their discounts on the way
// and reverses the total on the entity in one call at the end. It must run while the entry's own
// row still exists, because the query reads the natures from the entries.
bool clsContaCorrente::EliminarLiquidacoes(int IdDoc, short TipoEntidade, int IDEntidade, short TipoDoc) {
    // Only debits and credits are settled against other entries.
    if (TipoDoc != 1 && TipoDoc != 2) return true;
    platform::Connection& cn = ligacao();
    // The entry may stand on either side of a settlement, so both id columns are tested. The left
    // joins keep a settlement row even when one of its entries is gone from the table.
    const auto linhas = cn.select(
        QStringLiteral("SELECT BaseLiq.*, CCCre.TipoMovCC AS NatLiquidador, CCDeb.TipoMovCC AS NatLiquidado FROM %1 AS "
                       "BaseLiq LEFT JOIN %2 AS CCCre ON BaseLiq.IdCCLiquidador = CCCre.IdCC LEFT JOIN %2 AS CCDeb ON "
                       "BaseLiq.IdCCLiquidado = CCDeb.IdCC WHERE BaseLiq.IdCCLiquidado = %3 OR "
                       "BaseLiq.IdCCLiquidador = %3 ORDER BY BaseLiq.IdCCLiquidador, BaseLiq.IdCCLiquidado")
            .arg(NomeTabLiquidaCC, NomeTabCCorrente, NumeroSQL(IdDoc)));
    if (linhas.empty()) return true;

    clsLiquidar liq;
    // Sharing the connection keeps the removals inside the caller's transaction, so its rollback
    // covers them too.
    liq.setAdoLiq(&cn);
    Money descontos;
    for (const platform::Record& r : linhas) {
        const Money debDesc = valor(r, "DebDescLiqCC"), creDesc = valor(r, "CreDescLiqCC");
        // Adds the absolute difference of the two discounts: with debit 5 and credit 2 the row
        // adds 3, and with debit 0 and credit 4 it adds 4. The total therefore never goes down
        // from one row to the next.
        descontos += debDesc > creDesc ? debDesc - creDesc : creDesc - debDesc;
        // Each entry's paid amounts were posted under the other entry's nature; the row's Cre...
        // discounts are the debit entry's and its Deb... discounts the credit entry's.
        const bool ok = liq.Eliminar(
            inteiro(r, "IdCCLiquidador"), static_cast<short>(inteiro(r, "NatLiquidado")), inteiro(r, "IdCCLiquidado"),
            static_cast<short>(inteiro(r, "NatLiquidador")), valor(r, "ValorLiqCC"), valor(r, "ValorLiqCCMd"),
            valor(r, "ValorLiqCCMdDocLiq"), creDesc, valor(r, "CreDescLiqCCMd"), valor(r, "CreDescLiqCCMdDocLiq"),
            debDesc, valor(r, "DebDescLiqCCMd"), valor(r, "DebDescLiqCCMdDocLiq"), TipoEntidade,
            inteiro(r, "IdRefDocLiq"), static_cast<short>(inteiro(r, "TipoLiqCC")));
        // The first refusal stops the loop before any discount is reversed; rows already undone
        // wait for the caller's rollback.
        if (!ok) {
            DescErro = liq.MsgErro;
            return false;
        }
    }
    if (descontos > Money()) {
        // The discounts given go back off the entity as an entry of the opposite kind: a credit
        // for a customer, a debit for a supplier.
        const bool antes = Estorno;
        // Puts back the value found on entry, not a plain false, so this step leaves the switch as
        // its caller had it. The return expression is evaluated before the guard is destroyed, so
        // the balance routine sees the switch on.
        EstornoActivo estorno(Estorno, antes);
        // For a customer, 3 - 1 gives 2, a credit; for a supplier, 3 - 2 gives 1, a debit.
        const short tipo = static_cast<short>(TipoEntidade > 3 ? TipoEntidade - 3 : 3 - TipoEntidade);
        // A refusal keeps the balance routine's own message.
        return GravarCreditoEntidade(TipoEntidade, IDEntidade, descontos, tipo, 0);
    }
    return true;
}

// The order matters: settlements first, since their query needs this entry's row, then the
// balances, and the row last.
bool clsContaCorrente::EliminarContaCorrente(int IdDoc, short TipoEntidade, int IDEntidade, Money ValorDoc,
                                             short TipoDoc, short MovDeResponsabilidade) {
    if (TipoDoc < 1 || TipoDoc > 4) {
        DescErro = QStringLiteral("[CC-310] TIPO DE MOVIMENTO INVÁLIDO NA ELIMINAÇÃO DE CONTA CORRENTE.");
        return false;
    }
    try {
        if (!EliminarLiquidacoes(IdDoc, TipoEntidade, IDEntidade, TipoDoc)) return false;
        // Starts only after the settlements are done and covers the balance step. If something
        // throws, the guard is destroyed before the catch block runs, so the switch is already off
        // there.
        EstornoActivo estorno(Estorno, false);
        // The balance routine takes only exactly 1 as pending, so any non-zero value is turned
        // into 1; a flag of -1 passed unchanged would move the effective balances instead.
        if (!GravarCreditoEntidade(TipoEntidade, IDEntidade, ValorDoc, TipoDoc, MovDeResponsabilidade != 0 ? 1 : 0)) {
            Erro = 5;
            DescErro = QStringLiteral("[CC-301] ENTIDADE DO MOVIMENTO DE NÃO ENCONTRADA.");
            return false;
        }
        // Anything but one deleted row is a failure. The balances have already been reversed by
        // then, so the caller must roll back on false.
        if (ligacao().execute(QStringLiteral("DELETE FROM %1 WHERE IdCC = %2").arg(NomeTabCCorrente, NumeroSQL(IdDoc))) !=
            1) {
            Erro = 4;
            DescErro = QStringLiteral("[CC-302] MOVIMENTO DE CONTA CORRENTE NÃO ENCONTRADO.");
            return false;
        }
        // Success resets neither Erro nor DescErro here, so the return value is what tells the
        // outcome.
        return true;
    } catch (const std::exception& e) {
        Erro = 1;
        DescErro = QStringLiteral("[CC-300] FALHA AO ELIMINAR MOVIMENTO DE CONTA CORRENTE.") + QChar(13) +
                   QStringLiteral("(") + descricao(e) + QStringLiteral(")");
        return false;
    }
}

// Follows the same sequence as EliminarContaCorrente, but the row stays in the table with its
// amounts and only its state changes.
bool clsContaCorrente::AnularContaCorrente(int IdDoc, short TipoEntidade, int IDEntidade, Money ValorDoc,
                                           short TipoDoc, short MovDeResponsabilidade) {
    if (TipoDoc < 1 || TipoDoc > 4) return false;
    try {
        if (!EliminarLiquidacoes(IdDoc, TipoEntidade, IDEntidade, TipoDoc)) return false;
        EstornoActivo estorno(Estorno, false);
        // A refused reversal leaves the entry unmarked, with the balance routine's message.
        if (!GravarCreditoEntidade(TipoEntidade, IDEntidade, ValorDoc, TipoDoc, MovDeResponsabilidade != 0 ? 1 : 0))
            return false;
        if (ligacao().execute(
                QStringLiteral("UPDATE %1 SET SituacaoCC = -1 WHERE IdCC = %2").arg(NomeTabCCorrente, NumeroSQL(IdDoc))) !=
            1) {
            Erro = 4;
            DescErro = QStringLiteral("[CC-401] Documento de Conta Corrente não encontrado.");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Erro = 1;
        DescErro = QStringLiteral("[CC-400] FALHA AO ANULAR MOVIMENTO DE CONTA CORRENTE.") + QChar(13) +
                   QStringLiteral("(") + descricao(e) + QStringLiteral(")");
        return false;
    }
}

// Finds the entry, loads its document type, removes the linked treasury movement and then hands
// the entry to EliminarContaCorrente, which deals with settlements, balances and the row.
bool clsContaCorrente::EliminarDocCCorrente(int IdDocCC) {
    try {
        platform::Connection& cn = ligacao();
        Cls2004Numeracao tipoDoc;
        tipoDoc.adoNum = &cn;
        clsTesouraria tes;
        tes.setAdoCn(&cn);

        // Only an entry made by hand: a document's entry goes with its document.
        const auto e = cn.selectOne(QStringLiteral("SELECT IdEntidade, ValorDebCC, ValorCreCC, IdTipoDocCC FROM %1 "
                                                   "WHERE IdCC = %2 AND IdDocumento = 0")
                                        .arg(NomeTabCCorrente, NumeroSQL(IdDocCC)));
        // No row comes back either when the id does not exist or when the entry has a document,
        // hence the double wording of the message.
        if (!e) {
            DescErro = QStringLiteral("Documento não existe ou teve origem na facturação");
            return false;
        }
        const int idEntidade = inteiro(*e, "IdEntidade");
        const Money valorDeb = valor(*e, "ValorDebCC");
        const Money valorCre = valor(*e, "ValorCreCC");
        // Must come before MovimentoCC, TipoEntidade and Natureza are read below, as they describe
        // the loaded type.
        tipoDoc.CarregaDocumento(inteiro(*e, "IdTipoDocCC"));

        const auto m = cn.selectOne(QStringLiteral("SELECT IdMovCC, IdMovBanco, IdMovConta, CreMovConta, DebMovConta, "
                                                   "PendenteMov, IdMovAss, IdContaDest, BloqueadoMov, VerificadoMov FROM %1 "
                                                   "WHERE IdMovCC = %2 ORDER BY IdMovBanco")
                                        .arg(NomeTabMovimentoContaB, NumeroSQL(IdDocCC)));
        // An entry without a treasury movement skips this step and goes on. When the removal is
        // refused, the entry itself is left untouched.
        if (m && !tes.EliminarMovCC(false, inteiro(*m, "IdMovBanco"), inteiro(*m, "IdMovAss"), inteiro(*m, "IdMovConta"),
                                    valor(*m, "DebMovConta"), valor(*m, "CreMovConta"),
                                    static_cast<short>(inteiro(*m, "PendenteMov")), inteiro(*m, "IdContaDest"), 0, 0)) {
            DescErro = tes.MsgErro;
            return false;
        }

        const short tipo = tipoDoc.MovimentoCC();
        // The movement may already have been removed at this point, so a false from here also
        // calls for a rollback.
        if (tipo < 1 || tipo > 4) {
            DescErro = QStringLiteral("MOVIMENTO DE CLASSIFICAÇÃO INVÁLIDA");
            return false;
        }
        // A type 1 entry of 100 passes its debit column, 100; types 2 to 4 pass the credit column.
        // Natureza serves as the pending flag and is reduced to 0 or 1 by the callee.
        return EliminarContaCorrente(IdDocCC, tipoDoc.TipoEntidade(), idEntidade, tipo == 1 ? valorDeb : valorCre, tipo,
                                     tipoDoc.Natureza);
    } catch (const std::exception& ex) {
        // Reached by failures in the lookups or the treasury removal, since EliminarContaCorrente
        // catches its own. Only the text is set; Erro keeps its value.
        DescErro = QStringLiteral("FALHA NO ACESSO ÀS TABELAS. ") + QChar(13) + QStringLiteral("(") + descricao(ex) +
                   QStringLiteral(")");
        return false;
    }
}
