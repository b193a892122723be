// The current-account class: its life, the posting of a new entry and its id.
#include "accounts/clsContaCorrente.h"

#include "accounts/ColunasCCorrente.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <exception>

using platform::Failure;
using platform::Money;

namespace {

using KV2004RotinasBase::NumeroSQL;

}  // namespace

// Posts a new current-account entry together with the entity's balance and, on request, its
// treasury movement. LancarContaCorrente collects the row's columns, writes row and balance in one
// statement or in two, and then hands the new id to the treasury step. The outcome is left in
// IDCC, Erro and DescErro. The connection must be set through setAdoCC first, which shares it with
// tes_. The callback given to tes_ captures this, so it stays bound to the object constructed
// here.
clsContaCorrente::clsContaCorrente() {
    // Undoing a deposit turns the entries it had made effective pending again through here.
    tes_.AlterarNatureza = [this](int IdMovCC, bool bLiquidar, bool bRepor, QString& desc) {
        const bool ok = AlterarNatureza(IdMovCC, bLiquidar, bRepor);
        if (!ok) desc = DescErro;
        return ok;
    };
}

void clsContaCorrente::setAdoCC(platform::Connection* cn) {
    // Both pointers change together, so that an entry and its treasury movement go through the
    // same connection.
    adoCC_ = cn;
    tes_.setAdoCn(cn);
}

// Turns a missing connection into a Failure: LancarContaCorrente catches it and reports Erro 2,
// while ProcuraIDCC lets it reach its caller.
platform::Connection& clsContaCorrente::ligacao() const {
    if (!adoCC_) throw Failure(platform::ErrDbNotOpen, QStringLiteral("Ligação à Base dados não estabelecida."));
    return *adoCC_;
}

// Clears what an earlier posting on the same object left behind, since these fields outlive the
// call.
void clsContaCorrente::IniciaLancamento() {
    Erro = 0;
    DescErro = QStringLiteral("Vai actualizar Conta Corrente e Crédito/Débito.");
    Estorno = false;
}

// Leaves DescErro alone, so the reason has to be in place before the call. IDCC goes back to 0 so
// that the id of a row inserted before the refusal is not taken for a completed posting.
bool clsContaCorrente::Recusa() {
    Erro = 1;
    IDCC = 0;
    return false;
}

bool clsContaCorrente::LancarContaCorrente(int iIdDocumento, short iTipoEntidade, int iIdEntidade, int mIdTipoDoc,
                                           const QString& mCodDoc, const QString& mTxtNumDoc, const QString& mDescDoc,
                                           const QString& mObs, int iNumDoc, const QDate& mDatEmi,
                                           const QDate& mDataVenc, Money iValorDoc, short iTipoMovCC, int iIdRef,
                                           const clsFichaEntidade& mFicha, const QString& mRefInt,
                                           const QString& mRefExt, bool bLancaTesouraria,
                                           clsDadTesouraria& DadosTesouraria, short MoedaDoc, int IdMoedaDoc,
                                           Money CambioDoc, Money iValorDocMd, short MovDeResponsabilidade,
                                           Money mComi, Money mComiPaga) {
    try {
        IniciaLancamento();
        // Any non-zero value becomes 1, the form stored in TipoMovCC and passed on to the balance
        // update.
        const short pendente = MovDeResponsabilidade != 0 ? 1 : 0;

        // Refused before a connection is needed. A type of 0 or 5 would match neither side in
        // colunasEntradaCC and give an entry with zero debit and zero credit.
        if (iTipoMovCC < 1 || iTipoMovCC > 4) {
            DescErro = QStringLiteral("[CC-104] Tipo de Entidade a movimentar é inválida.");
            return Recusa();
        }
        platform::Connection& cn = ligacao();

        const Money valorMd = iValorDocMd;
        const bool aPronto = iTipoMovCC == 3 || iTipoMovCC == 4;

        const accounts::EntradaCC e = accounts::entradaCC(iIdDocumento, iTipoEntidade, iIdEntidade, mObs, mDatEmi, mDataVenc,
                                                          iValorDoc, iTipoMovCC, iIdRef, mRefInt, mRefExt, MoedaDoc, IdMoedaDoc,
                                                          CambioDoc, valorMd);
        accounts::Insercao ins;
        accounts::colunasEntradaCC(ins, e, mFicha, DadosTesouraria);
        ins.add("IdTipoDocCC", accounts::numeroSQL(mIdTipoDoc));
        ins.add("CodDocCC", accounts::textoSQL(mCodDoc, 50));
        ins.add("DescDocCC", accounts::textoSQL(mDescDoc, 50));
        ins.add("NumDocCC", accounts::numeroSQL(iNumDoc));
        // A debit is paid only when it is settled: it has no payment date yet.
        if (iTipoMovCC != 1) ins.add("DataPagCC", accounts::dataSQL(mDataVenc));
        ins.add("TxtNumDocCC", accounts::textoSQL(mTxtNumDoc, 50));
        ins.add("ControloData", accounts::dataSQL(Globais::DataTrabalho));
        // Not cut, unlike the texts above, because registaTabelas gives this column no length.
        ins.add("ControloUser", accounts::textoSQL(UserFact().CODIGO));
        ins.add("Registo", accounts::dataSQL(Globais::DataTrabalho));
        const accounts::ValorSQL zero = accounts::valorSQL(Money());
        // Follows PagoDebCC and PagoCreCC in colunasEntradaCC: types 3 and 4 start fully paid on
        // both sides, types 1 and 2 start at zero.
        ins.add("PagoDebCCMd", aPronto ? accounts::valorSQL(valorMd) : zero);
        ins.add("PagoCreCCMd", aPronto ? accounts::valorSQL(valorMd) : zero);
        ins.add("TipoMovCC", accounts::numeroSQL(pendente));
        ins.add("TotalComiCC", accounts::valorSQL(mComi));
        ins.add("PagasComiCC", accounts::valorSQL(mComiPaga));

        const char* codigo = iTipoMovCC == 1 ? "[CC-204]" : iTipoMovCC == 2 ? "[CC-203]" : "[CC-202]";
        const QString falhaEntrada = QString::fromLatin1(codigo) + QStringLiteral(" Falha ao Inserir Movimento na Conta Corrente");
        int novoId = 0;
        // An empty result means the combined statement was not used, and the two separate steps in
        // the else branch run instead. When there is a result, entrada and saldo are tested apart,
        // so that a failed insert and an entity that was not found give different messages.
        if (const auto junto = EntradaESaldoNumaInstrucao(ins, iTipoEntidade, iIdEntidade, iValorDoc, iTipoMovCC, pendente)) {
            if (!junto->entrada) {
                DescErro = falhaEntrada;
                return Recusa();
            }
            novoId = junto->IdCC;
            if (!junto->saldo) {
                DescErro = EntidadeNaoEncontrada();
                return Recusa();
            }
        } else {
            // The new row's id comes back from its own INSERT: a lookup by document type and
            // number could find an older entry of the same number.
            const auto linhas = cn.select(ins.sql(NomeTabCCorrente) + QStringLiteral(" RETURNING IdCC"));
            // RETURNING gives one row for each row inserted, so any count but one means the entry
            // was not stored as expected.
            if (linhas.size() != 1) {
                DescErro = falhaEntrada;
                return Recusa();
            }
            novoId = linhas.front().value(0).toInt();
            if (!GravarCreditoEntidade(iTipoEntidade, iIdEntidade, iValorDoc, iTipoMovCC, pendente)) return Recusa();
        }
        // Set before the treasury step, which needs it both as the entry to link to and, without a
        // document, as the owner's id.
        IDCC = novoId;

        if (bLancaTesouraria) {
            if (DadosTesouraria.MovConta < 1 || DadosTesouraria.MovInterno < 1) {
                DescErro = QStringLiteral("[CC-201] Dados incompletos para movimento de TESOURARIA.");
                return Recusa();
            }
            // The holding row of the treasury data belongs to the document, or to the entry
            // itself when there is no document.
            if (iIdDocumento == 0) {
                // With no document and a new entry 57, the owner becomes QuemUsa 1 with QuemUsaID
                // 57; with document 900 it becomes 0 with 900. This writes into the caller's own
                // object, which keeps these values after the call.
                DadosTesouraria.QuemUsa = 1;
                DadosTesouraria.QuemUsaID = IDCC;
            } else {
                DadosTesouraria.QuemUsa = 0;
                DadosTesouraria.QuemUsaID = iIdDocumento;
            }
            if (!LancarTesouraria(DadosTesouraria, IDCC, iIdEntidade, iTipoMovCC, iValorDoc, iTipoEntidade)) {
                // The reason for a treasury failure is held by tes_, so it is copied here before
                // Recusa returns.
                DescErro = tes_.MsgErro;
                return Recusa();
            }
            // A pending entry settled on the spot was paid by a pending payment.
            if (pendente == 1 && aPronto &&
                !ActualizaPagamentosCC(IDCC, iValorDoc, iValorDoc, iValorDocMd, iValorDocMd, 2)) {
                return Recusa();
            }
        }
        Erro = 0;
        DescErro.clear();
        return true;
    } catch (const Failure& e) {
        // Erro 2 marks an exception, where Recusa leaves 1 for a refusal; the return value is
        // false for both, so only Erro tells them apart.
        Erro = 2;
        DescErro = QStringLiteral("[CC-200] FALHA AO REGISTAR MOVIMENTO EM CONTA CORRENTE") + QChar(13) +
                   QStringLiteral("(") + e.Description + QStringLiteral(")");
        return false;
    } catch (const std::exception& e) {
        Erro = 2;
        DescErro = QStringLiteral("[CC-200] FALHA AO REGISTAR MOVIMENTO EM CONTA CORRENTE") + QChar(13) +
                   QStringLiteral("(") + QString::fromLocal8Bit(e.what()) + QStringLiteral(")");
        return false;
    }
}

// Several entries can share a type and number; the ordering puts the lowest IdCC first, so the
// oldest id is the one found. Returns 0 when there is no match.
int clsContaCorrente::ProcuraIDCC(int IdTipoDoc, int NumDoc) {
    const auto r = ligacao().selectOne(QStringLiteral("SELECT IdCC FROM %1 WHERE NumDocCC = %2 AND IdTipoDocCC = %3 "
                                                      "ORDER BY IdCC")
                                           .arg(NomeTabCCorrente, NumeroSQL(NumDoc), NumeroSQL(IdTipoDoc)));
    return r ? r->value(0).toInt() : 0;
}
