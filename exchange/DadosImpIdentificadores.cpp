// The import's insertions before the documents: the post's new customers and entities, the
// central identifiers of the staged documents (type, customer or entity, documents already
// imported), and the post's cash sessions and lots with the references to them.
#include "exchange/DadosImp.h"
#include "platform/Passo.h"

#include "exchange/TabelasInterno.h"
#include "exchange/cls2004Tabelas.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"

namespace exchange {

using interno::Avancar;
using interno::Descricao;

namespace {

const QString CR = QStringLiteral("\r");
const QString Contactar = QStringLiteral("Terminar a Aplicação e Contactar os seus serviços técnicos.");

// Reports a count to the window; a display that fails changes nothing of the import.
void Mostrar(const std::function<void(long long)>& mostrar, long long n) {
    if (mostrar) platform::passo(QStringLiteral("Importação: contador no ecrã"), [&] { mostrar(n); });
}

// The post's codes are compared in the form the copy stores them ("´" for an apostrophe) and
// as the central columns compare them: without regard to case (the staged copy holds them as
// plain VARCHAR, the central tables as citext). A customer's, entity's, document type's or lot's
// code lost its trailing blanks when it was staged, as the central tables keep it.
QString Codigo(const QString& coluna) { return interno::CodigoGuardado(coluna); }

// A session's natural key, staged row D against central row O. Both starts are timestamps to
// the second by then (ImportarSessoes), so the key is plain equality and the index serves it.
const QString ChaveSessao = QStringLiteral(
    "O.IdCaixaSessao = D.IdCaixaSessao AND O.NSeqSessao = D.NSeqSessao AND O.DtIniSessao = D.DtIniSessao");

}  // namespace

bool DadosImp::ImportarNovasEntidades() {
    int passo = 1;
    try {
        cls2004Tabelas motor;
        motor.AdoOri = &AdoImp;
        motor.AdoDest = &AdoImp;
        motor.TipoBDOri = cls2004Tabelas::BDCentral;
        motor.TipoBDDest = cls2004Tabelas::BDCentral;
        motor.ObjBarra = DBar;

        MostrarEstado(1, QStringLiteral("IMPORTAR NOVOS CLIENTES..."));
        bool ok = motor.OperacaoTabela(QStringLiteral("Tmp_Cliente"), QStringLiteral("Cliente"), 4,
                                       FiltroEntidadesNovas(QStringLiteral("Tmp_Cliente"), QStringLiteral("Cliente")));
        Avancar(Barra);
        if (ok) {
            Mostrar(Vista.MostrarNovosClientes, motor.NumRegistos);
            passo = 2;
            MostrarEstado(1, QStringLiteral("IMPORTAR NOVAS ENTIDADES..."));
            ok = motor.OperacaoTabela(QStringLiteral("Tmp_Entidade"), QStringLiteral("Entidade"), 4,
                                      FiltroEntidadesNovas(QStringLiteral("Tmp_Entidade"), QStringLiteral("Entidade")));
            Avancar(Barra);
            if (ok) Mostrar(Vista.MostrarNovasEntidades, motor.NumRegistos);
        }
        TextoFase = ok ? QString() : motor.MsgErro;
        return ok;
    } catch (const std::exception& e) {
        TextoFase = QStringLiteral("ANOMALIA Nº[C-%1] Na passagem de Clientes/Entidades.").arg(passo, 3, 10, QLatin1Char('0')) +
                    CR + Contactar;
        KV2004RotinasBase::MostraErro(TextoFase, 0, {0, Descricao(e)});
        return false;
    }
}

void DadosImp::AjustarTiposDocumentos() {
    EscreverLog(QStringLiteral(">Actualizar ID's dos documentos..."));
    TextoFase = QStringLiteral("Actualizar ID's dos Documentos");
    MostrarEstado(1, QStringLiteral("AJUSTAR TIPOS DE DOCUMENTOS..."));
    AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento SET IdTipoDoc = 0, PodeImportar = -1, EmProcessamento = 0, "
                                  "Tmp_Facturado = Facturado, ProcDoc = 0, JaProcDoc = 0"));
    AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento AS D SET IdTipoDoc = T.IdTipoDoc, ImportDoc = 0, PodeImportar = 1 "
                                  "FROM TipoDocumento AS T WHERE T.CodTipoDoc = ") +
                   Codigo(QStringLiteral("D.CodTipoDoc")));
    Avancar(Barra);
}

void DadosImp::AjustarTiposDestino() {
    // The stock posting moves a document's lines by its destination kind: a sale whose header
    // says warehouse, or a transfer whose header says customer, would move nothing. A document
    // takes its type's kind, before its customer or entity is looked for by that kind, where its
    // header's code names an entity of the type's kind (a customer of a customer's type), and
    // wherever else the entity its header names can be of it, unless the header's kind is one the
    // document keeps under its type (TipoDestinoDoCabecalho: a delivery note to an internal entity
    // or to a work posts its goods out to it; a transfer's header naming a warehouse): the header
    // names no kind, or names nobody by code (the id it carries is then taken for the type's kind,
    // a transfer's destination warehouse), or is a transfer's of kind 0 under a warehouse type.
    // Otherwise the header keeps its kind, and where its type moves stock the posting holds the
    // document naming both. Customers and internal entities are numbered apart, so one code often
    // names one of each: a header of either kind whose code names a row of its own kind is that
    // row's document, and the code is looked up there (an invoice the post issued to its internal
    // entity is not charged to the customer of the same code). So is a supplier's header whose code
    // names a supplier, whichever customer or entity shares the code: it keeps its kind, as a
    // supplier's header whose code nobody else has does.
    const QString codigo = Codigo(QStringLiteral("D.CodEntidade"));
    const QString cliente = QStringLiteral("EXISTS (SELECT 1 FROM Cliente AS C WHERE C.CodEntidade = %1)").arg(codigo);
    const QString entidade = QStringLiteral("EXISTS (SELECT 1 FROM Entidade AS E WHERE E.CodEntidade = %1)").arg(codigo);
    const QString fornecedor = QStringLiteral("(D.TipoDestDocumento = 2 AND EXISTS (SELECT 1 FROM Fornecedor AS F "
                                              "WHERE F.CodEntidade = %1))")
                                   .arg(codigo);
    AdoImp.execute(QStringLiteral(
                       "UPDATE Tmp_Documento AS D SET TipoDestDocumento = COALESCE(T.DestTipoDoc, 0) FROM TipoDocumento AS T "
                       "WHERE T.IdTipoDoc = D.IdTipoDoc AND D.TipoDestDocumento IS DISTINCT FROM COALESCE(T.DestTipoDoc, 0) "
                       "AND ((NOT %1 AND (D.TipoDestDocumento IS NULL OR COALESCE(TRIM(CAST(D.CodEntidade AS text)), '') = '' "
                       "OR (D.TipoDestDocumento = 0 AND COALESCE(T.DestTipoDoc, 0) = 3 AND COALESCE(T.MovStockDoc, 0) = 1 "
                       "AND COALESCE(T.TipoMovDoc, 0) = 0 AND COALESCE(T.TipoStockDoc, 0) = 4))) "
                       "OR (COALESCE(T.DestTipoDoc, 0) = 1 AND %2 AND NOT (D.TipoDestDocumento = 0 AND %3) AND NOT %4) "
                       "OR (COALESCE(T.DestTipoDoc, 0) = 0 AND COALESCE(T.TipoStockDoc, 0) <> 4 "
                       "AND %3 AND NOT (D.TipoDestDocumento = 1 AND %2) AND NOT %4))")
                       .arg(interno::TipoDestinoDoCabecalho(QStringLiteral("D.TipoDestDocumento")), cliente, entidade, fornecedor));
}

void DadosImp::AjustarClientesDocumentos() {
    EscreverLog(QStringLiteral(">Actualizar ID's dos Clientes..."));
    TextoFase = QStringLiteral("Actualizar ID's dos Clientes");
    MostrarEstado(1, QStringLiteral("AJUSTAR Nº INTERNO DE CLIENTES..."));
    AjustarTiposDestino();
    // A code the central table holds twice names its first customer.
    AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento AS D SET IdEntidade = "
                                  "(SELECT MIN(C.IdEntidade) FROM Cliente AS C WHERE C.CodEntidade = %1) "
                                  "WHERE D.TipoDestDocumento = 1")
                       .arg(Codigo(QStringLiteral("D.CodEntidade"))));
    // A supplier's header whose code names a supplier is that supplier's document (the post's id
    // of it names another row here); one whose code names none keeps the id it carries.
    AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento AS D SET IdEntidade = F.IdEntidade FROM (SELECT CodEntidade, "
                                  "MIN(IdEntidade) AS IdEntidade FROM Fornecedor GROUP BY CodEntidade) AS F "
                                  "WHERE D.TipoDestDocumento = 2 AND F.CodEntidade = %1")
                       .arg(Codigo(QStringLiteral("D.CodEntidade"))));
    Avancar(Barra);
}

void DadosImp::AjustarEntidadesDocumentos() {
    EscreverLog(QStringLiteral(">Actualizar ID's das entidades..."));
    TextoFase = QStringLiteral("Actualizar ID's das Entidade nos Documentos");
    MostrarEstado(1, QStringLiteral("AJUSTAR Nº INTERNO DE ENTIDADES..."));
    // Documents of stock kind 4, and those of a type unknown centrally, keep the post's entity.
    AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento AS D SET IdEntidade = "
                                  "(SELECT MIN(E.IdEntidade) FROM Entidade AS E WHERE E.CodEntidade = %1) "
                                  "FROM TipoDocumento AS T WHERE T.IdTipoDoc = D.IdTipoDoc "
                                  "AND D.TipoDestDocumento = 0 AND T.TipoStockDoc <> 4")
                       .arg(Codigo(QStringLiteral("D.CodEntidade"))));
    Avancar(Barra);
}

long long DadosImp::MarcarDocumentosImportados() {
    EscreverLog(QStringLiteral(">Marcar documentos já importados..."));
    TextoFase = QStringLiteral("Assinalar Documentos Já Importados ");
    MostrarEstado(1, QStringLiteral("DETECTAR DOCUMENTOS JÁ IMPORTADOS..."));
    // Whatever post it came from, or the head office itself: the same type and number is the
    // same document.
    const long long n = AdoImp.execute(QStringLiteral(
        "UPDATE Tmp_Documento AS D SET ImportDoc = 1, PodeImportar = 0 WHERE EXISTS "
        "(SELECT 1 FROM Documento AS C WHERE C.IdTipoDoc = D.IdTipoDoc AND C.NumDocumento = D.NumDocumento)"));
    Avancar(Barra);
    if (n > 0) {
        const QString texto = QStringLiteral("Atenção: %1 Documento(s) já importados").arg(n);
        EscreverLog(QStringLiteral("«") + texto + QStringLiteral("»"));
        KV2004RotinasBase::MostraInfo(texto + CR + QStringLiteral("VERIFIQUE LISTA NO FINAL DA IMPORTAÇÃO."),
                                      QStringLiteral("Velmora"), 1);
        if (Vista.Refrescar) Vista.Refrescar();
    }
    return n;
}

void DadosImp::MarcarDocumentosImportar() {
    AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento SET ImportDoc = -1 WHERE ImportDoc = 0"));
    AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento SET IdDocumentoOld = IdDocumento"));
}

void DadosImp::ActualizarIdsDocumentos(int& progresso) {
    progresso = 2;
    AjustarTiposDocumentos();
    progresso = 3;
    AjustarClientesDocumentos();
    progresso = 4;
    AjustarEntidadesDocumentos();
    progresso = 5;
    MarcarDocumentosImportados();
}

bool DadosImp::ImportarSessoes() {
    try {
        MostrarEstado(1, QStringLiteral("IMPORTAR SESSÕES DO CAIXA..."));
        // CTR: the central session of each staged one, 0 while there is none. A second run on
        // the same staged tables finds the column there and fails: the file must be loaded again.
        AdoImp.execute(schema::addWorkColumnSql(QStringLiteral("Tmp_Sessao"), QStringLiteral("CTR"), MotorSQL(AdoImp)));
        AdoImp.execute(QStringLiteral("UPDATE Tmp_Sessao SET CTR = 0"));
        // One precision on both sides: a post starts several sessions a day, so the start keeps
        // its time of day, to the second (an older central table that held the day alone was
        // given the time by the schema's upgrade 4). The post's start, whether its file gave a
        // date-time, a date or a text, becomes a timestamp to the second in the staged table,
        // which the closings of the treasury phase compare too.
        AdoImp.execute(schema::changeWorkColumnTypeSql(QStringLiteral("Tmp_Sessao"), QStringLiteral("DtIniSessao"),
                                                       InicioSessao(QStringLiteral("DtIniSessao")), MotorSQL(AdoImp)));
        const QString casar = QStringLiteral("UPDATE Tmp_Sessao AS D SET CTR = "
                                             "(SELECT MIN(O.IdSessao) FROM Sessao AS O WHERE %1) "
                                             "WHERE EXISTS (SELECT 1 FROM Sessao AS O WHERE %1)")
                                  .arg(ChaveSessao);
        AdoImp.execute(casar);
        // A session known here that the post has closed since closes here too; its closing
        // value follows its totals at the end of the treasury phase.
        AdoImp.execute(QStringLiteral("UPDATE Sessao AS O SET StatusSessao = 1 FROM Tmp_Sessao AS D WHERE D.CTR > 0 "
                                      "AND O.IdSessao = D.CTR AND D.StatusSessao = 1 AND COALESCE(O.StatusSessao, 0) = 0"));

        cls2004Tabelas motor;
        motor.AdoOri = &AdoImp;
        motor.AdoDest = &AdoImp;
        motor.TipoBDOri = cls2004Tabelas::BDCentral;
        motor.TipoBDDest = cls2004Tabelas::BDCentral;
        motor.ObjBarra = DBar;
        if (!motor.OperacaoTabela(QStringLiteral("Tmp_Sessao"), QStringLiteral("Sessao"), 4, QStringLiteral("CTR = 0"))) {
            TextoFase = motor.MsgErro;
            return false;
        }
        // The sessions just inserted (their staged rows still at 0) start with no movement and
        // no closing here: the post's totals are the sum of movements that the posting and the
        // treasury phase bring in one by one, and its closing movement's id names a post's
        // movement until the treasury phase points it at the central one.
        AdoImp.execute(QStringLiteral("UPDATE Sessao AS O SET DebitoSessao = 0, CreditoSessao = 0, FechoSessao = 0, "
                                      "IdFechoSessao = 0 FROM Tmp_Sessao AS D WHERE D.CTR = 0 AND %1")
                           .arg(ChaveSessao));
        // The sessions just inserted match now too.
        AdoImp.execute(casar);

        LigarSessoesEstagiadas();
        return true;
    } catch (const std::exception& e) {
        TextoFase = QStringLiteral("ANOMALIA Nº[C-703] Na passagem de Sessões.") + CR + Contactar + CR +
                    QStringLiteral("( ") + Descricao(e) + QStringLiteral(") ");
        return false;
    }
}

bool DadosImp::ImportarLotes() {
    try {
        MostrarEstado(1, QStringLiteral("IMPORTAR LOTES DO POSTO..."));
        // Only lots created at the post (negative identifier) whose code and product are not
        // central yet; two of them with the same code and product make one central lot, so the
        // pair stays the lot's key. The code goes in as the copy stores texts, so the lot is
        // found again by the same comparison.
        const QString chave = QStringLiteral("D.CodLote = %1 AND D.IdProduto = O.IdProduto").arg(Codigo(QStringLiteral("O.CodLote")));
        InserirLotesPosto(chave, Codigo(QStringLiteral("O.CodLote")));
        // Read after the insertion: the lots just inserted pair too, whether a line's lot came
        // from the head office or was created at the post.
        AdoImp.execute(QStringLiteral("UPDATE Tmp_LinhaDocumento AS L SET IdLote = R.LoteDestino FROM "
                                      "(SELECT O.IdLote AS LoteOrigem, MIN(D.IdLote) AS LoteDestino "
                                      "FROM Tmp_ProdutoLote AS O INNER JOIN ProdutoLote AS D ON %1 GROUP BY O.IdLote) AS R "
                                      "WHERE L.IdLote = R.LoteOrigem")
                           .arg(chave));
        return true;
    } catch (const std::exception& e) {
        TextoFase = QStringLiteral("ANOMALIA Nº[C-303] Na passagem de lotes de produtos.") + CR + Contactar + CR +
                    QStringLiteral("( ") + Descricao(e) + QStringLiteral(") ");
        return false;
    }
}

}  // namespace exchange
