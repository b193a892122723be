// The import's document headers and lines: the post's closed and annulled documents copied into
// Documento and LinhaDocumento under new central ids, their lines pointed at the central
// headers, and lines made from other lines relinked to their central sources.
#include "exchange/DadosImp.h"
#include "platform/Passo.h"

#include "exchange/TabelasInterno.h"
#include "platform/Failure.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Schema.h"

namespace exchange {

namespace {

using interno::CR;
using interno::Descricao;
using interno::InfoErro;

const QString Contactar = QStringLiteral("Terminar a Aplicação e Contactar os seus serviços técnicos.");

// The copy engine both copies run on: the import's one connection on both sides.
void Preparar(cls2004Tabelas& motor, platform::Connection& cn, platform::Progress* barra) {
    motor.AdoOri = &cn;
    motor.AdoDest = &cn;
    motor.TipoBDOri = cls2004Tabelas::BDCentral;
    motor.TipoBDDest = cls2004Tabelas::BDCentral;
    motor.ObjBarra = barra;
}


// Each staged header this run inserted, with the central header it became. Only a central
// header still unfinished (negative state) is this run's: a finished one with the same post id
// is an older document of the post, which the clean-up of unfinished imports never leaves
// behind negative. Should two qualify, the newest is this run's.
QString CabecalhosInseridos(const DadosImp& imp) {
    return QStringLiteral("SELECT DT.IdDocumento AS DocPosto, MAX(D.IdDocumento) AS DocCentral "
                          "FROM Tmp_Documento AS DT INNER JOIN Documento AS D ON %1 AND D.Facturado < 0 "
                          "WHERE DT.PodeImportar = 1 AND DT.ImportDoc = 1 GROUP BY DT.IdDocumento")
        .arg(imp.CopiaDoPosto(QStringLiteral("D"), QStringLiteral("DT"), DadosImp::Copia::DestaExecucao));
}

}  // namespace

bool DadosImp::ImportarDocumentosTipo(const QString& tipo) {
    const QString posto = KV2004RotinasBase::TextoSQL(CodigoPosto);
    const QString codigo = KV2004RotinasBase::TextoSQL(tipo);
    // The staged states go back to the post's. Only the headers that differ are written: the
    // others (every other type's) would each be written anew at every type, for nothing.
    const QString repor = QStringLiteral("UPDATE Tmp_Documento SET Facturado = Tmp_Facturado, EmProcessamento = 0 "
                                         "WHERE EmProcessamento IS DISTINCT FROM 0 OR Facturado IS DISTINCT FROM Tmp_Facturado");
    bool baixados = false;
    try {
        EscreverLog(QStringLiteral(">Importar Documento: ") + tipo + QStringLiteral("..."));
        // Only documents that arrived closed or annulled; a negative state marks a header whose
        // import is not finished until its posting.
        AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento SET Facturado = Facturado - 3, EmProcessamento = 1, "
                                      "ImportDoc = 1, CodPosto = %1 WHERE Facturado > 0 AND IdTipoDoc IN "
                                      "(SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = %2)")
                           .arg(posto, codigo));
        baixados = true;

        cls2004Tabelas motor;
        Preparar(motor, AdoImp, DBar);
        const bool ok = motor.OperacaoTabela(QStringLiteral("Tmp_Documento"), QStringLiteral("Documento"), 4,
                                             QStringLiteral("EmProcessamento = 1 AND PodeImportar = 1"));

        AdoImp.execute(repor);
        baixados = false;
        NumDocsTipo = motor.NumRegistos;
        // The staged code in the form the central codes are stored and compared in.
        AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento SET ImportDoc = 0 WHERE ImportDoc = -1 "
                                      "AND %1 = CAST(%2 AS citext)")
                           .arg(interno::CodigoGuardado(QStringLiteral("CodTipoDoc")), codigo));
        if (!ok) TextoFase = motor.MsgErro;
        return ok;
    } catch (const std::exception& e) {
        // The staged states go back to the post's whatever failed after they were lowered.
        if (baixados) {
            try {
                AdoImp.execute(repor);
            } catch (const std::exception&) {
                platform::registaFalha(QStringLiteral("Importação: repor os estados dos cabeçalhos"));
            }
        }
        TextoFase = QStringLiteral("ANOMALIA Nº[D-085] Na passagem de Dados de Documentos.") + CR + Contactar;
        KV2004RotinasBase::MostraErro(TextoFase, 0, InfoErro(e));
        return false;
    }
}

bool DadosImp::AjustarIdLinhas() {
    const QString posto = KV2004RotinasBase::TextoSQL(CodigoPosto);
    try {
        TextoFase = QStringLiteral("E(001)Lista de Linhas Documentos a Actualizar");
        MostrarEstado(1, QStringLiteral("AJUSTAR Nº INTERNO DAS LINHAS DOS DOCUMENTOS..."));
        MostrarEstado(3, QStringLiteral("5"));

        MostrarEstado(2, QStringLiteral("DELETE(1)"));
        AdoImp.execute(QStringLiteral("DELETE FROM Tmp_LinhaDocumento WHERE IdDocumento IN "
                                      "(SELECT IdDocumento FROM Tmp_Documento WHERE PodeImportar <> 1)"));

        // The lines' own columns are set below with their central header and the post's code,
        // in one pass: each pass over the staged lines writes every line anew (three passes
        // took 2 s of a 10,000-document import).
        MostrarEstado(2, QStringLiteral("UPDATE(2)"));

        // A line whose header was not inserted now (open at the post, of a type not listed, or
        // already imported) would keep the post's header id and land under an unrelated central
        // header: it is not copied at all.
        MostrarEstado(2, QStringLiteral("VIEW(3)"));
        const QString cabecalhos = CabecalhosInseridos(*this);
        AdoImp.execute(QStringLiteral("DELETE FROM Tmp_LinhaDocumento AS LT WHERE NOT EXISTS "
                                      "(SELECT 1 FROM (%1) AS C WHERE C.DocPosto = LT.IdDocumento)")
                           .arg(cabecalhos));

        MostrarEstado(2, QStringLiteral("UPDATE(4)"));
        AdoImp.execute(QStringLiteral("UPDATE Tmp_LinhaDocumento AS LT SET IdLinhaDocOld = LT.IdLinhaDoc, "
                                      "QuantGastaLinhaDoc = 0, ProcLinhaDoc = 0, FlagLinhaDoc = 1, CodPosto = %2, "
                                      "IdDocumento = C.DocCentral FROM (%1) AS C WHERE C.DocPosto = LT.IdDocumento")
                           .arg(cabecalhos, posto));
        MostrarEstado(2, QStringLiteral("DROP(5)"));
        return true;
    } catch (const std::exception& e) {
        KV2004RotinasBase::MostraErro(QStringLiteral("AJUSTAR ID DAS LINHAS IMPORTADAS") + CR + TextoFase, 0, InfoErro(e));
        if (DBar) DBar->setVisible(false);
        MostrarEstado(3, QString());
        MostrarEstado(2, QString());
        return false;
    }
}

bool DadosImp::ImportarLinhasDocumentos() {
    const QString posto = KV2004RotinasBase::TextoSQL(CodigoPosto);
    const QString apagar = QStringLiteral("DROP TABLE IF EXISTS z_tmp_copia");
    try {
        MostrarEstado(1, QStringLiteral("AJUSTAR PROCESSAMENTOS NAS LINHAS DOS DOCUMENTOS..."));
        MostrarEstado(2, QStringLiteral("5"));
        MostrarEstado(3, QStringLiteral("COPIA(1)"));
        // The lines took the post's code with their central header; one that has not (none on
        // the import's way) takes it here.
        AdoImp.execute(QStringLiteral("UPDATE Tmp_LinhaDocumento SET CodPosto = %1 WHERE CodPosto IS NULL OR CodPosto <> %1").arg(posto));

        cls2004Tabelas motor;
        Preparar(motor, AdoImp, DBar);
        const bool ok = motor.OperacaoTabela(QStringLiteral("Tmp_LinhaDocumento"), QStringLiteral("LinhaDocumento"), 4);

        // Every central line of this post made from another line and still holding the post's
        // ids of its source, paired with the central line the post's source became: brought by
        // this run or by an earlier run of the same post. The source must carry the same post
        // code, since the post's ids repeat across posts; should the post's id name two central
        // lines, the newest is taken. A file without a stamp has no code to tell its lines from
        // another unstamped post's: only lines of this run's headers (still unfinished) pair.
        MostrarEstado(3, QStringLiteral("VIEW(2)"));
        AnalisarLinhasCopiadas();
        AdoImp.execute(apagar);
        const QString destaExecucao = QStringLiteral(
            " AND EXISTS (SELECT 1 FROM Documento AS H WHERE H.IdDocumento = %1.IdDocumento AND H.Facturado < 0)");
        const QString semCodigo = CodigoPosto.isEmpty() ? destaExecucao.arg(QStringLiteral("LB")) + destaExecucao.arg(QStringLiteral("L"))
                                                        : QString();
        schema::createTable(AdoImp, schema::workTable(QStringLiteral("z_tmp_copia")));
        AdoImp.execute(QStringLiteral(
                           "INSERT INTO z_tmp_copia (IdLinha, LinOrigem, DocOrigem) SELECT DISTINCT ON (LB.IdLinhaDoc) LB.IdLinhaDoc, "
                           "L.IdLinhaDoc, L.IdDocumento "
                           "FROM LinhaDocumento AS LB INNER JOIN LinhaDocumento AS L "
                           "ON L.IdLinhaDocOld = LB.IdLinOrigem AND L.CodPosto = LB.CodPosto "
                           "WHERE LB.CodPosto = %1 AND LB.LinProcOrigem = 1 AND LB.FlagLinhaDoc = 1 "
                           "AND LB.IdDocOrigem > 0 AND LB.IdLinOrigem > 0%2 "
                           "ORDER BY LB.IdLinhaDoc, L.IdLinhaDoc DESC")
                           .arg(posto, semCodigo));

        MostrarEstado(3, QStringLiteral("UPDATE(3)"));
        AdoImp.execute(QStringLiteral("UPDATE LinhaDocumento AS L SET IdLinOrigem = Z.LinOrigem, IdDocOrigem = Z.DocOrigem, "
                                      "FlagLinhaDoc = 0 FROM z_tmp_copia AS Z WHERE Z.IdLinha = L.IdLinhaDoc"));
        // A finished line among them (its source's earlier copy went while it waited) consumed
        // that copy when it posted: the new copy of its source takes it.
        RecontarConsumos(QStringLiteral("SELECT IdLinha FROM z_tmp_copia"));

        MostrarEstado(3, QStringLiteral("VIEW(5)"));
        AdoImp.execute(apagar);
        if (!ok) TextoFase = motor.MsgErro;
        return ok;
    } catch (const std::exception& e) {
        TextoFase = QStringLiteral("ANOMALIA Nº[D-001] Na passagem de Dados de Documentos.") + CR + Contactar;
        KV2004RotinasBase::MostraErro(TextoFase, 0, InfoErro(e));
        MostrarEstado(2, QString());
        MostrarEstado(3, QString());
        if (DBar) DBar->setVisible(false);
        return false;
    }
}

}  // namespace exchange
