// The entry of a production order and its phase into production, and the phase records that the
// issue to and receipt from production keep: the real quantities of the phase's inputs and
// outputs, the quantity reserved for production and the quantity expected from production on the
// product and warehouse cards.
#include "production/Interno.h"
#include "production/NumerosErroProducao.h"
#include "production/Producao.h"

#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <algorithm>

namespace production {

using namespace interno;
using KV2004RotinasBase::DataSQLNula;
using KV2004RotinasBase::TextoSQL;
using platform::Failure;
using platform::Money;

namespace {

// The phase's lines of the record's product in its warehouse.
QString LinhasDoProduto(const clsMoveStock& r) {
    return QStringLiteral(" WHERE IdFase = %1 AND IdProduto = %2 AND IdArmazem = %3")
        .arg(numero(r.FaseControlo), numero(r.Produto), numero(r.ArmazemID));
}

// The input lines an issue and its annulment work on: those the lookup of the record can find.
// A flagged line is never one of them, so an issue never counts on it.
QString LinhasDeEntrada(const clsMoveStock& r) {
    return LinhasDoProduto(r) + QStringLiteral(" AND ABS(NCatFaseIn) = 0 AND ABS(OffStFaseIN) = 0");
}

// The phases of the record's order.
QString FasesDaOrdem(const clsMoveStock& r) {
    return QStringLiteral(" AND IdFase IN ( SELECT IdFase FROM %1 WHERE IdOrdem = %2 ) ").arg(NomeTabOrdemFase, numero(r.Entidade));
}

// The input line the record's movement falls on (the prepared lookup, first row); none when the
// phase has no unflagged line of the product in the warehouse.
struct LinhaEntrada {
    bool existe = false;
    Money Qt, QtReal;
    int Origem = 0;
};

LinhaEntrada ProcuraEntrada(const clsMoveStock& r) {
    const std::vector<platform::Record> linhas = r.cmdFaseEntrada().Executar({r.FaseControlo, r.Produto, r.ArmazemID});
    if (linhas.empty()) return {};
    const doctypes::LeitorRegisto l(linhas.front());
    return {true, l.Valor(QStringLiteral("Qt")), l.Valor(QStringLiteral("QtReal")), l.Longo(QStringLiteral("Origem"))};
}

// The numbers of a new line of the phase in `tabela`: one above the highest (1 when none) and the
// phase's number as its lines carry it (0 when none). False when the query answers no row.
bool NumerosNovaLinha(platform::Connection& cn, const QString& tabela, int fase, int& numLinha, int& numFase) {
    const std::optional<platform::Record> m = cn.selectOne(
        QStringLiteral("SELECT MAX(NumLinha) AS NumLinha, MAX(NumFase) AS NumFase FROM %1 WHERE IdFase = %2").arg(tabela, numero(fase)));
    if (!m) return false;
    const doctypes::LeitorRegisto l(*m);
    numLinha = l.Longo(QStringLiteral("NumLinha")) + 1;
    numFase = l.Longo(QStringLiteral("NumFase"));
    return true;
}

// The control columns of a line created here: the working date and the session's user.
QString Controlo() {
    const QString data = DataSQLNula(Globais::DataTrabalho);
    return QStringLiteral("%1, %2, %1").arg(data, TextoSQL(UserFact().CODIGO));
}

// Moves a production accumulator of both cards of (produto, armazem) by `sinal` m, with an
// optional guard on each; answers the rows changed by the two statements together.
long long MoveAcumulador(platform::Connection& cn, const QString& coluna, char sinal, Money m, int produto, int armazem,
                         bool guarda) {
    const QString g = guarda ? QStringLiteral(" AND %1 >= %2").arg(coluna, numero(m)) : QString();
    long long n = cn.execute(QStringLiteral("UPDATE %1 SET %2 = %2 %3 %4 WHERE Idproduto = %5%6")
                                 .arg(NomeTabProduto, coluna, QChar::fromLatin1(sinal), numero(m), numero(produto), g));
    n += cn.execute(QStringLiteral("UPDATE %1 SET %2 = %2 %3 %4 WHERE Idproduto = %5 AND IdArmazem = %6%7")
                        .arg(NomeTabArmProd, coluna, QChar::fromLatin1(sinal), numero(m), numero(produto), numero(armazem), g));
    return n;
}

// Moves the reservation for production of the record's product by `sinal` m: the product card,
// then the warehouse card, each of which must change; taking it off is guarded.
bool MoveReserva(clsMoveStock& r, platform::Connection& cn, char sinal, Money m) {
    const QString g = sinal == '-' ? QStringLiteral(" AND QtResProdProduto >= %1").arg(numero(m)) : QString();
    if (cn.execute(QStringLiteral("UPDATE %1 SET QtResProdProduto = QtResProdProduto %2 %3 WHERE Idproduto = %4%5")
                       .arg(NomeTabProduto, QChar::fromLatin1(sinal), numero(m), numero(r.Produto), g)) == 0)
        return falha(r, QStringLiteral("FALHA AO ACTUALIZAR QUANTIDADE RESERVADA DO PRODUTO:") + r.RefProduto);
    if (cn.execute(QStringLiteral("UPDATE %1 SET QtResProdProduto = QtResProdProduto %2 %3 WHERE Idproduto = %4 AND IdArmazem = %5%6")
                       .arg(NomeTabArmProd, QChar::fromLatin1(sinal), numero(m), numero(r.Produto), numero(r.ArmazemID), g)) == 0)
        return falha(r, QStringLiteral("FALHA AO ACTUALIZAR QUANTIDADE RESERVADA NO ARMAZEM DO PRODUTO:") + r.RefProduto);
    return true;
}

}  // namespace

bool RegistarEntradaProducao(clsMoveStock& r, bool& bEntraProducao) {
    bEntraProducao = false;
    try {
        platform::Connection& cn = ligacao(r);
        const QString ordem = numero(r.Entidade);
        const QString fase = numero(r.FaseControlo);
        // Each test rewrites the state with itself: the test is the statement's own condition.
        if (cn.execute(QStringLiteral(" UPDATE %1 SET EstadoOrdem = EstadoOrdem  WHERE IdOrdem = %2 AND EstadoOrdem IN ( 0, 2, 4, 5, 6 ) ")
                           .arg(NomeTabOrdemProducao, ordem)) > 0 &&
            !r.SemControlo)
            return falha(r, OrdemNaoAceitaMovimentos());
        if (cn.execute(QStringLiteral(" UPDATE %1 SET SituacaoFase = SituacaoFase  WHERE IdFase = %2 AND SituacaoFase IN ( 0, 3, 4, 5 ) ")
                           .arg(NomeTabOrdemFase, fase)) > 0 &&
            !r.SemControlo)
            return falha(r, FaseNaoPermiteMovimentos());
        // A confirmed order starts production today (the server's date); a suspended one that
        // SemControlo let through resumes it.
        cn.execute(QStringLiteral(" UPDATE %1 SET EstadoOrdem = 3 , DtIniOrdem = CASE WHEN EstadoOrdem = 1 THEN CAST(%2 AS DATE) "
                                  " ELSE DtIniOrdem END  WHERE IdOrdem = %3 AND EstadoOrdem IN ( 1, 4) ")
                       .arg(NomeTabOrdemProducao, MotorSQL(cn).DataServidor(), ordem));
        if (cn.execute(QStringLiteral(" UPDATE %1 SET SituacaoFase = 2,  DtRealIniFase = %2 WHERE IdFase = %3 AND SituacaoFase = 1  ")
                           .arg(NomeTabOrdemFase, stock::DataTextoSQL(r.DATA), fase)) == 0)
            return true;
        // The phase's first movement: what it plans to produce is now expected from production.
        bEntraProducao = LancaQtEmProducao(r);
        return bEntraProducao;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao marcar fase em produção"), erros::RegistarEntradaProducao, f.Description);
        return false;
    }
}

bool LancaQtEmProducao(clsMoveStock& r) {
    try {
        platform::Connection& cn = ligacao(r);
        const std::vector<platform::Record> saidas =
            cn.select(QStringLiteral(" SELECT IdProduto, IdArmazem, Qt  FROM %1  WHERE IdFase = %2 AND Idproduto > 0 AND IdArmazem > 0 "
                                     "AND Qt > 0  ORDER BY NumLinha")
                          .arg(NomeTabOrdemFase_Out, numero(r.FaseControlo)));
        if (saidas.empty()) return falha(r, QStringLiteral("FASE SEM SAÍDAS DEFINIDAS"));
        for (const platform::Record& s : saidas) {
            const doctypes::LeitorRegisto l(s);
            const int produto = l.Longo(QStringLiteral("IdProduto"));
            const int armazem = l.Longo(QStringLiteral("IdArmazem"));
            GarantirArmProdProducao(r, armazem, produto);
            if (MoveAcumulador(cn, QStringLiteral("QtEmProdProduto"), '+', l.Valor(QStringLiteral("Qt")), produto, armazem, false) != 2)
                return falha(r, QStringLiteral("FALHA AO LANÇAR QUANTIDADES EM PRODUÇÃO"));
        }
        return true;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao registar produtos em produção"), erros::LancaQtEmProducao, f.Description);
        return false;
    }
}

bool RegistaConsumoFase(clsMoveStock& r) {
    try {
        platform::Connection& cn = ligacao(r);
        const Money q = valor(r.qt);
        const LinhaEntrada linha = ProcuraEntrada(r);
        if (!linha.existe) {
            // An input the phase did not plan: a line of its own, which releases no reservation.
            int numLinha = 0, numFase = 0;
            if (!NumerosNovaLinha(cn, NomeTabOrdemFase_In, r.FaseControlo, numLinha, numFase))
                return falha(r, QStringLiteral("FALHA AO LANÇAR MOVIMENTO DE ENTRADA PRODUÇÃO"));
            // The flags are written as 0: the lookup finds only such lines again.
            if (cn.execute(QStringLiteral("INSERT INTO %1 (IdFase, Origem, IdProduto, Qt, QtDisp, NumFase, IdArmazem, NumLinha, "
                                          "QtReal, QtTmp, NCatFaseIn, OffStFaseIN, ControloData, ControloUser, Registo) "
                                          "VALUES (%2, 0, %3, 0, 0, %4, %5, %6, %7, %7, 0, 0, %8)")
                               .arg(NomeTabOrdemFase_In, numero(r.FaseControlo), numero(r.Produto), numero(numFase),
                                    numero(r.ArmazemID), numero(numLinha), numero(q), Controlo())) == 0)
                return falha(r, QStringLiteral("FALHA AO LANÇAR MOVIMENTO DE ENTRADA PRODUÇÃO"));
            return true;
        }
        if (cn.execute(QStringLiteral("UPDATE %1 SET QtTmp = 0, QtReal = QtReal + %2").arg(NomeTabOrdemFase_In, numero(q)) +
                       LinhasDeEntrada(r)) == 0)
            return falha(r, QStringLiteral("REGISTO DE ACUMULADOS DE SAÍDA NÃO ENCONTRADO"));
        if (linha.Origem <= 0) {
            // A stock input: the planned part still outstanding was reserved when the phase was
            // scheduled, and is released now.
            if (linha.Qt > Money() && linha.QtReal < linha.Qt) {
                const Money liberta = std::min(q, linha.Qt - linha.QtReal);
                if (!MoveReserva(r, cn, '-', liberta)) return false;
            }
            return true;
        }
        // An internal input: taken from what phase number Origem of the same order produced and
        // later phases have not taken yet.
        r.FaseOrigem = static_cast<short>(linha.Origem);
        if (cn.execute(QStringLiteral("UPDATE %1 SET QtInterna = QtInterna + %2 WHERE ( QtReal - QtInterna ) >= %2 AND NumFase = %3")
                           .arg(NomeTabOrdemFase_Out, numero(q), numero(linha.Origem)) +
                       FasesDaOrdem(r) + QStringLiteral(" AND IdProduto = %1").arg(numero(r.Produto))) == 0)
            return falha(r, QStringLiteral("EXCEDEU A QUANTIDADE INTERNA DE PRODUTO JÁ PRODUZIDA NA OUTRA FASE"));
        return true;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao actualizar Fase de Entrada"), erros::RegistaConsumoFase, f.Description);
        return false;
    }
}

bool RegistaProduzidoFase(clsMoveStock& r) {
    platform::Connection& cn = ligacao(r);
    const Money q = valor(r.qt);
    // A receipt needs the order and the phase in production, whatever SemControlo says.
    if (cn.execute(QStringLiteral(" UPDATE %1 SET EstadoOrdem = EstadoOrdem  WHERE EstadoOrdem = 3 AND IdOrdem = %2")
                       .arg(NomeTabOrdemProducao, numero(r.Entidade))) == 0)
        return falha(r, QStringLiteral("ORDEM AINDA NÃO ENTROU EM PRODUÇÃO"));
    if (cn.execute(QStringLiteral("UPDATE %1 SET SituacaoFase = SituacaoFase  WHERE SituacaoFase = 2 AND IdFase = %2")
                       .arg(NomeTabOrdemFase, numero(r.FaseControlo))) == 0)
        return falha(r, QStringLiteral("FASE AINDA NÃO ENTROU EM PRODUÇÃO"));

    const QString linhas = LinhasDoProduto(r);
    if (cn.execute(QStringLiteral(" UPDATE %1 SET QtTmp = 0, QtReal = QtReal + %2").arg(NomeTabOrdemFase_Out, numero(q)) + linhas) == 0) {
        // A product the phase did not plan to produce in this warehouse: a line of its own,
        // which the quantities expected from production never counted.
        int numLinha = 0, numFase = 0;
        if (!NumerosNovaLinha(cn, NomeTabOrdemFase_Out, r.FaseControlo, numLinha, numFase))
            return falha(r, QStringLiteral("FALHA AO LANÇAR MOVIMENTO DE SAIDA PRODUÇÃO"));
        const long long n = cn.execute(QStringLiteral("INSERT INTO %1 (IdFase, IdProduto, Qt, NumFase, IdArmazem, NumLinha, QtReal, "
                                                      "QtTmp, ControloData, ControloUser, Registo) "
                                                      "VALUES (%2, %3, 0, %4, %5, %6, %7, %7, %8)")
                                           .arg(NomeTabOrdemFase_Out, numero(r.FaseControlo), numero(r.Produto), numero(numFase),
                                                numero(r.ArmazemID), numero(numLinha), numero(q), Controlo()));
        stock::AcessoProducao::setMsgErro(r, QStringLiteral("EXCEDENTES DE PRODUÇÃO SÃO LANÇADOS EM LINHAS SEPARADAS"));
        return n > 0;
    }
    // Only a receipt on exactly one planned line comes off what is expected from production.
    const QString planeada = linhas + QStringLiteral(" AND  Qt > 0 ");
    if (cn.execute(QStringLiteral(" UPDATE %1 SET QtTmp = QtTmp ").arg(NomeTabOrdemFase_Out) + planeada) != 1) return true;
    // The planned part of the receipt: all of it while the line is still within its plan, else
    // what was left of the plan before it (never below 0: an excess expects nothing).
    Money u = q;
    if (cn.execute(QStringLiteral(" UPDATE %1 SET QtTmp = QtTmp ").arg(NomeTabOrdemFase_Out) + planeada +
                   QStringLiteral(" AND ( Qt - QtReal ) >= 0 ")) == 0) {
        const std::optional<platform::Record> resto =
            cn.selectOne(QStringLiteral(" SELECT ( Qt - QtReal) as Quantidade  FROM %1").arg(NomeTabOrdemFase_Out) + planeada);
        u = resto ? q + doctypes::LeitorRegisto(*resto).Valor(QStringLiteral("Quantidade")) : Money();
        u = std::clamp(u, Money(), q);
    }
    if (u == Money()) return true;
    GarantirArmProdProducao(r, r.ArmazemID, r.Produto);
    if (MoveAcumulador(cn, QStringLiteral("QtEmProdProduto"), '-', u, r.Produto, r.ArmazemID, true) != 2)
        return falha(r, QStringLiteral("FALHA AO ANULAR LANÇAR QUANTIDADES EM PRODUÇÃO"));
    return true;
}

bool DiminuiConsumoFase(clsMoveStock& r) {
    try {
        if (!VerificaEmProducao(r, r.Entidade, r.FaseControlo)) return false;
        platform::Connection& cn = ligacao(r);
        const Money q = valor(r.qt);
        const LinhaEntrada linha = ProcuraEntrada(r);
        if (!linha.existe)
            return falha(r, QStringLiteral("QUANTIDADE/PRODUTO INVALIDA NA LINHA DA FASE PARA O PRODUTO :") + r.RefProduto);
        const QString linhas = LinhasDeEntrada(r);
        if (cn.execute(QStringLiteral(" UPDATE %1 SET QtTmp = 0, QtReal = QtReal - %2").arg(NomeTabOrdemFase_In, numero(q)) + linhas +
                       QStringLiteral(" AND QtReal >= %1").arg(numero(q))) == 0)
            return falha(r, QStringLiteral("QUANTIDADE A DIMINUIR INVALIDA NA LINHA DA FASE PARA O PRODUTO : ") + r.RefProduto);
        if (linha.Qt == Money()) {
            // An unplanned input brought back to nothing goes.
            cn.execute(QStringLiteral(" DELETE FROM %1").arg(NomeTabOrdemFase_In) + linhas + QStringLiteral(" AND QtReal = 0 AND Qt = 0 "));
            return true;
        }
        if (linha.Origem > 0) {
            r.FaseOrigem = static_cast<short>(linha.Origem);
            if (cn.execute(QStringLiteral(" UPDATE %1 SET QtInterna = QtInterna - %2 WHERE QtInterna  >= %2 AND NumFase = %3")
                               .arg(NomeTabOrdemFase_Out, numero(q), numero(linha.Origem)) +
                           FasesDaOrdem(r) + QStringLiteral(" AND IdProduto = %1").arg(numero(r.Produto))) == 0)
                return falha(r, QStringLiteral("QUANTIDADE INTERNA DE PRODUTO UTILIZADA É INCOERENTE"));
            return true;
        }
        // The issue released nothing for the part of the real quantity above the plan, so only
        // the rest goes back to the reservation (never a negative amount).
        Money repoe = q;
        if (linha.QtReal > linha.Qt) repoe = std::max(Money(), q - (linha.QtReal - linha.Qt));
        if (repoe == Money()) return true;
        return MoveReserva(r, cn, '+', repoe);
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao diminir a fase de entrada."), erros::DiminuiConsumoFase, f.Description);
        return false;
    }
}

bool DiminuiProduzidoFase(clsMoveStock& r) {
    try {
        if (!VerificaEmProducao(r, r.Entidade, r.FaseControlo)) return false;
        platform::Connection& cn = ligacao(r);
        const Money q = valor(r.qt);
        const QString linhas = LinhasDoProduto(r);
        if (cn.execute(QStringLiteral(" UPDATE %1 SET QtTmp = 0, QtReal = QtReal - %2").arg(NomeTabOrdemFase_Out, numero(q)) + linhas +
                       QStringLiteral(" AND QtReal >= %1").arg(numero(q))) == 0)
            return falha(r, QStringLiteral("QUANTIDADE A ANULAR É INVALIDA NA LINHA DA FASE"));
        // What later phases already consumed of this output cannot be taken back.
        if (cn.execute(QStringLiteral(" UPDATE %1 SET QtTmp = QtTmp ").arg(NomeTabOrdemFase_Out) + linhas +
                       QStringLiteral(" AND QtReal < QtInterna ")) > 0)
            return falha(r, QStringLiteral("ESTES MOVIMENTOS TEM CONSUMOS INTERNOS ASSOCIADOS"));
        // An unplanned output brought back to nothing goes, and was never expected.
        if (cn.execute(QStringLiteral(" DELETE FROM %1").arg(NomeTabOrdemFase_Out) + linhas + QStringLiteral(" AND QtReal = 0 AND Qt = 0 ")) >
            0)
            return true;
        const std::optional<platform::Record> resto =
            cn.selectOne(QStringLiteral(" SELECT ( Qt - QtReal) as Quantidade  FROM %1").arg(NomeTabOrdemFase_Out) + linhas);
        if (!resto) return falha(r, QStringLiteral("FALHA AO ACTUALIZAR QUANTIDADES EM PRODUÇÃO(2)"));
        // The plan still open after the annulment is expected again, up to what is annulled.
        Money volta = doctypes::LeitorRegisto(*resto).Valor(QStringLiteral("Quantidade"));
        if (volta <= Money()) return true;
        volta = std::min(volta, q);
        GarantirArmProdProducao(r, r.ArmazemID, r.Produto);
        if (MoveAcumulador(cn, QStringLiteral("QtEmProdProduto"), '+', volta, r.Produto, r.ArmazemID, false) != 2)
            return falha(r, QStringLiteral("FALHA AO ACTUALIZAR QUANTIDADES EM PRODUÇÃO"));
        return true;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao diminir a fase de saida."), erros::DiminuiProduzidoFase, f.Description);
        return false;
    }
}

}  // namespace production
