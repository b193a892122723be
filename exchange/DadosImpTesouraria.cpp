// The import's treasury phase: the post's bank and cash movements brought into MovimentoContaB,
// their links and the closings of the cash sessions rewritten to central ids, and the totals of
// the accounts they touch recomputed. No transaction: every statement stands on its own.
#include "exchange/DadosImp.h"

#include "exchange/CamposTabela.h"
#include "exchange/TabelasInterno.h"
#include "exchange/cls2004Tabelas.h"
#include "platform/Failure.h"
#include "platform/Money.h"
#include "shell/Schema.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"

#include <map>
#include <optional>

namespace exchange {

using interno::Descricao;

namespace {

const QString CR = QStringLiteral("\r");

// A movement of the run is marked FlagImpMov = 1 until the phase ends.
const QString MarcaRun = QStringLiteral("FlagImpMov = 1");

// Rewrites a link column of the run's movements from the post's id of the movement it names to
// that movement's central id: the run's movement of that post id, else the one this post
// brought by an earlier run (posto: the post's code as its copied movements keep it), so that a
// payment posted by a later run than the deposit it went into still finds it. Links of older
// movements are left alone: their values cannot be told from central ids.
QString Religar(const QString& coluna, const QString& posto) {
    return QStringLiteral("UPDATE MovimentoContaB SET %1 = (SELECT O.IdMovBanco FROM MovimentoContaB O "
                          "WHERE O.IdMovOld = MovimentoContaB.%1 AND (O.FlagImpMov = 1 OR %2) "
                          "ORDER BY O.FlagImpMov DESC, O.IdMovBanco DESC LIMIT 1) "
                          "WHERE MovimentoContaB.FlagImpMov = 1 AND MovimentoContaB.%1 > 0 AND EXISTS "
                          "(SELECT 1 FROM MovimentoContaB O WHERE O.IdMovOld = MovimentoContaB.%1 AND (O.FlagImpMov = 1 OR %2))")
        .arg(coluna, interno::MesmoPosto(QStringLiteral("O.CodPosto"), posto));
}

// The post of a file without a stamp, as its movements keep it in CodPosto: the post's first
// document in the file ("*" and its type and number, the code as the central types keep it).
// Document numbers are the head office's and never repeat across posts, and a post's later
// file without a stamp still begins with that document; a file of no document gives "".
QString PostoSemCarimbo(platform::Connection& cn) {
    const std::optional<platform::Record> r = cn.selectOne(
        QStringLiteral("SELECT '*' || CAST(%1 AS text) || ' ' || CAST(NumDocumento AS text) FROM Tmp_Documento "
                       "WHERE CodTipoDoc IS NOT NULL AND NumDocumento IS NOT NULL ORDER BY IdDocumento%2")
            .arg(interno::CodigoGuardado(QStringLiteral("CodTipoDoc")), MotorSQL(cn).Limite(1)));
    return r ? r->value(0).toString() : QString();
}

}  // namespace

QString DadosImp::MovimentoJaImportado(const QString& central, const QString& estagiado) {
    const QString mesmoId = QStringLiteral("%1.IdMovOld = %2.IdMovBanco").arg(central, estagiado);
    if (!CodigoPosto.isEmpty())
        return interno::MesmoPosto(central + QStringLiteral(".CodPosto"), KV2004RotinasBase::TextoSQL(CodigoPosto)) +
               QStringLiteral(" AND ") + mesmoId;
    // Without a stamp the post is known by the file's first document: a movement is the one an
    // earlier import of a file of the same post brought. One brought before the post was kept
    // that way (no post) is the same movement when it agrees in every account, type, amount and
    // date the file gives it.
    const QString semCarimbo = PostoSemCarimbo(AdoImp);
    QStringList condicao{QStringLiteral("COALESCE(%1.CodPosto, '') = ''").arg(central),
                         QStringLiteral("%1.ImportMov = 1").arg(central), mesmoId};
    const std::vector<CampoTabela> colunas = CamposTabela(AdoImp, QStringLiteral("Tmp_MovimentoContaB"));
    const auto tipo = [&](const QString& nome) {
        for (const CampoTabela& c : colunas)
            if (c.Nome.compare(nome, Qt::CaseInsensitive) == 0) return c.Tipo;
        return TipoCampo::Outro;
    };
    // A column of another kind in the file (a text) is left out rather than read by a cast that
    // could fail.
    for (const char* numero : {"IdMovConta", "IdTipoMovInterno", "DebMovConta", "CreMovConta"}) {
        const QString n = QLatin1String(numero);
        switch (tipo(n)) {
        case TipoCampo::SmallInt:
        case TipoCampo::Integer:
        case TipoCampo::BigInt:
        case TipoCampo::UnsignedTinyInt:
        case TipoCampo::Single:
        case TipoCampo::Double:
        case TipoCampo::Currency:
        case TipoCampo::Numeric:
            condicao << QStringLiteral("%1.%3 = ROUND(CAST(COALESCE(%2.%3, 0) AS numeric), 4)").arg(central, estagiado, n);
            break;
        default: break;
        }
    }
    for (const char* data : {"DtMovConta", "DtValorConta"}) {
        const QString n = QLatin1String(data);
        if (tipo(n) == TipoCampo::DBTimeStamp)
            condicao << QStringLiteral("%1.%3 IS NOT DISTINCT FROM CAST(%2.%3 AS date)").arg(central, estagiado, n);
    }
    if (semCarimbo.isEmpty()) return condicao.join(QStringLiteral(" AND "));
    return QStringLiteral("%1 AND (%2.CodPosto = %3 OR (%4))")
        .arg(mesmoId, central, KV2004RotinasBase::TextoSQL(semCarimbo), condicao.join(QStringLiteral(" AND ")));
}

QString DadosImp::MovimentoLivreCopiado(const QString& a) {
    return QStringLiteral("%1.IdMovCC = 0 AND NOT EXISTS (SELECT 1 FROM MovimentoContaB AS C WHERE %2)")
        .arg(a, MovimentoJaImportado(QStringLiteral("C"), a));
}

void DadosImp::LimparMarcasTesouraria() {
    // A run of the same post that stopped before its treasury phase (or during it) leaves marks
    // on the movements it brought: the movements of the documents it posted and the movements of
    // no document it copied. Those keep their marks, so this run's treasury phase completes them
    // from the same post's staged movements (their post ids are this post's); any other mark
    // goes.
    const QString limpar = QStringLiteral("UPDATE MovimentoContaB SET FlagImpMov = 0 WHERE FlagImpMov = 1");
    if (CodigoPosto.isEmpty()) {
        AdoImp.execute(limpar);
        return;
    }
    const QString posto = KV2004RotinasBase::TextoSQL(CodigoPosto);
    AdoImp.execute(limpar + QStringLiteral(
                       " AND NOT (COALESCE(CodPosto, '') = %1 AND IdMovCC = 0) "
                       "AND NOT EXISTS (SELECT 1 FROM CCorrente CC INNER JOIN Documento D ON D.IdDocumento = CC.IdDocumento "
                       "WHERE CC.IdCC = MovimentoContaB.IdMovCC AND MovimentoContaB.IdMovCC > 0 AND D.CodPosto = %1)")
                       .arg(posto));
}

bool DadosImp::ImportarTesouraria() {
    // The post's code as the copy writes text columns, so the copied rows and this literal agree.
    const QString posto = KV2004RotinasBase::TextoSQL(CodigoPosto);
    // The post a copied movement keeps: the stamp's, else the one a file without a stamp is known by.
    QString postoMovimentos = posto;
    try {
        // 1. The movements the posting created take the post's statement columns and links.
        AdoImp.execute(QStringLiteral(
            "UPDATE MovimentoContaB SET NExtrConta = T.NExtrConta, DtConsConta = T.DtConsConta, "
            "VerificadoMov = COALESCE(T.VerificadoMov, 0), IdMovRef = COALESCE(T.IdMovRef, 0), "
            "IdMovAss = COALESCE(T.IdMovAss, 0), NDiasAdiadoMov = COALESCE(T.NDiasAdiadoMov, 0), "
            "DtBaseMov = T.DtBaseMov "
            "FROM Tmp_MovimentoContaB T WHERE MovimentoContaB.FlagImpMov = 1 AND MovimentoContaB.IdMovOld = T.IdMovBanco"));

        // 2. The marks every copied movement carries, and the post it came from: the post's ids
        // repeat across posts, so only the pair tells a movement already imported.
        if (!KV2004RotinasBase::ExisteCampo(QStringLiteral("CodPosto"), QStringLiteral("Tmp_MovimentoContaB"), AdoImp))
            AdoImp.execute(schema::addWorkColumnSql(QStringLiteral("Tmp_MovimentoContaB"), QStringLiteral("CodPosto"), MotorSQL(AdoImp)));
        if (CodigoPosto.isEmpty()) postoMovimentos = KV2004RotinasBase::TextoSQL(PostoSemCarimbo(AdoImp));
        AdoImp.execute(QStringLiteral("UPDATE Tmp_MovimentoContaB SET FlagImpMov = 1, IdMovOld = IdMovBanco, "
                                      "ImportMov = 1, CodPosto = ") +
                       postoMovimentos);

        // 3.
        MostrarEstado(1, QStringLiteral("IMPORTAR MOVIMENTOS BANCÁRIOS..."));
    } catch (const std::exception& e) {
        TextoFase = QStringLiteral("FALHA A IMPORTAR TESOURARIA") + CR + QStringLiteral("( ") + Descricao(e) +
                    QStringLiteral(" ) ");
        return false;
    }

    // 4. The movements of no document; a document's movement came with its posting. A movement
    // this post already brought in an earlier run is not copied again.
    cls2004Tabelas motor;
    motor.AdoOri = &AdoImp;
    motor.AdoDest = &AdoImp;
    motor.TipoBDOri = cls2004Tabelas::BDCentral;
    motor.TipoBDDest = cls2004Tabelas::BDCentral;
    motor.ObjBarra = DBar;
    QString filtro;
    try {
        filtro = MovimentoLivreCopiado(QStringLiteral("Tmp_MovimentoContaB"));
    } catch (const std::exception& e) {
        TextoFase = QStringLiteral("FALHA A IMPORTAR TESOURARIA") + CR + QStringLiteral("( ") + Descricao(e) +
                    QStringLiteral(" ) ");
        return false;
    }
    if (!motor.OperacaoTabela(QStringLiteral("Tmp_MovimentoContaB"), QStringLiteral("MovimentoContaB"), 4, filtro)) {
        TextoFase = motor.MsgErro;
        return false;
    }

    try {
        // 5./6. Links between the run's movements, to central ids.
        AdoImp.execute(Religar(QStringLiteral("IdMovAss"), postoMovimentos));
        AdoImp.execute(Religar(QStringLiteral("IdMovRef"), postoMovimentos));

        // 7. The closings of the sessions closed at the post. Staged sessions are this file's
        // only when it carried sessions. The post's id of the closing movement may repeat across
        // posts: the run's movement is taken, else the one this post brought before; a session
        // whose closing has neither keeps its value.
        if (TemSessoes) {
            const QString fecho = QStringLiteral(
                                      "(SELECT M.IdMovBanco FROM MovimentoContaB M WHERE M.IdMovOld = T.IdFechoSessao "
                                      "AND (M.FlagImpMov = 1 OR %1) "
                                      "ORDER BY M.FlagImpMov DESC, M.IdMovBanco DESC%2)")
                                      .arg(interno::MesmoPosto(QStringLiteral("M.CodPosto"), posto))
                                      .arg(MotorSQL(AdoImp).Limite(1));
            AdoImp.execute(QStringLiteral("UPDATE Sessao SET IdFechoSessao = ") + fecho +
                           QStringLiteral(" FROM Tmp_Sessao T WHERE T.StatusSessao = 1 AND T.IdFechoSessao > 0 "
                                          "AND Sessao.IdCaixaSessao = T.IdCaixaSessao AND Sessao.NSeqSessao = T.NSeqSessao "
                                          "AND Sessao.DtIniSessao = T.DtIniSessao AND EXISTS ") +
                           fecho);
        }

        // 8.
        AdoImp.execute(QStringLiteral("UPDATE MovimentoContaB SET FlagImpMov = 0 WHERE ") + MarcaRun);
        RecalcularTotaisSessoes();
    } catch (const std::exception& e) {
        TextoFase = QStringLiteral("FALHA A IMPORTAR TESOURARIA") + CR + QStringLiteral("( ") + Descricao(e) +
                    QStringLiteral(" ) ");
        return false;
    }

    // 9.
    return RecalcularAcumuladosContas();
}

bool DadosImp::RecalcularAcumuladosContas() {
    if (Barra) {
        Barra->setValue(0);
        Barra->setVisible(true);
    }
    try {
        const QString contas = QStringLiteral("(SELECT DISTINCT IdMovConta FROM Tmp_MovimentoContaB)");
        AdoImp.execute(QStringLiteral("UPDATE Contabanco SET AcumDebContaB = 0, AcumCreContaB = 0, AcumDebPendente = 0, "
                                      "AcumCrePendente = 0 WHERE IdContaB IN ") +
                       contas);

        struct Totais {
            platform::Money Deb, Cre, DebPend, CrePend;
        };
        std::map<long long, Totais> porConta;
        const std::vector<platform::Record> grupos = AdoImp.select(
            QStringLiteral("SELECT IdMovConta, COALESCE(PendenteMov, 0) AS PendenteMov, SUM(debmovconta) AS Debito, "
                           "SUM(cremovconta) AS Credito FROM MovimentoContaB WHERE IdMovConta IN ") +
            contas + QStringLiteral(" GROUP BY IdMovConta, COALESCE(PendenteMov, 0)"));
        for (const platform::Record& g : grupos) {
            Totais& t = porConta[g.value(QStringLiteral("IdMovConta")).toLongLong()];
            // Sums of money columns come as exact text.
            const platform::Money debito = KV2004RotinasBase::TextoParaValor(g.text(QStringLiteral("Debito")));
            const platform::Money credito = KV2004RotinasBase::TextoParaValor(g.text(QStringLiteral("Credito")));
            if (g.value(QStringLiteral("PendenteMov")).toInt() == 0) {
                t.Deb = t.Deb + debito;
                t.Cre = t.Cre + credito;
            } else {
                t.DebPend = t.DebPend + debito;
                t.CrePend = t.CrePend + credito;
            }
            if (Barra) {
                Barra->setRange(0, static_cast<long long>(grupos.size()));
                Barra->setValue(Barra->value() + 1);
            }
        }
        using KV2004RotinasBase::NumeroSQL;
        for (const auto& [conta, t] : porConta)
            AdoImp.execute(QStringLiteral("UPDATE Contabanco SET AcumDebContaB = ") + NumeroSQL(t.Deb) +
                           QStringLiteral(", AcumCreContaB = ") + NumeroSQL(t.Cre) +
                           QStringLiteral(", AcumDebPendente = ") + NumeroSQL(t.DebPend) +
                           QStringLiteral(", AcumCrePendente = ") + NumeroSQL(t.CrePend) +
                           QStringLiteral(" WHERE IdContaB = ") + NumeroSQL(conta));
    } catch (const std::exception& e) {
        TextoFase = QStringLiteral("FALHA A CALCULAR ACUMULADOS DAS CONTAS") + CR + QStringLiteral("( ") + Descricao(e) +
                    QStringLiteral(" )");
        return false;
    }
    if (Barra) Barra->setVisible(false);
    return true;
}

}  // namespace exchange
