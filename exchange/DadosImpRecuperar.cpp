// One import at a time per company (the server-side lock taken by every run, load and clean-up,
// and the mark that ties the shared work tables to the load that staged them), and the recovery
// of what a run that died or stopped left unfinished: its unfinished documents imported afresh,
// the documents whose posting failed tried again, and those still left unposted counted.
#include "exchange/DadosImp.h"

#include "exchange/TabelasInterno.h"
#include "platform/Transaction.h"
#include "shell/Schema.h"
#include "shell/Globais.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <QDateTime>
#include <QSysInfo>
#include <QUuid>

namespace exchange {

using interno::CR;
using interno::Descricao;

namespace {

// The key of the company's import lock among the program's locks.
constexpr int ChaveImportacao = 1;

const QString Formato = QStringLiteral("dd-MM-yyyy HH:mm:ss");

// A staged document's type code in the form the central types keep it (apostrophes as the copy
// writes them, compared without regard to case), as the remapping of the types compares it.
const QString CodigoTipoEstagiado = interno::CodigoGuardado(QStringLiteral("DT.CodTipoDoc"));

QString Maquina() {
    const QString m = QSysInfo::machineHostName();
    return m.isEmpty() ? QStringLiteral("?") : m;
}

QString Utilizador() {
    const QString u = UserFact().CODIGO.trimmed();
    return u.isEmpty() ? QStringLiteral("?") : u;
}

// What each kind of holder is doing, as the refusal says it.
QString Fazendo(QChar operacao) {
    switch (operacao.toLatin1()) {
        case 'I':
            return QStringLiteral("a importar dados de um posto");
        case 'C':
            return QStringLiteral("a carregar o ficheiro de um posto");
        case 'L':
            return QStringLiteral("a limpar documentos por acabar");
        default:
            return QStringLiteral("a trabalhar");
    }
}

// The documents a run or the clean-up deletes, and the lines made from those a run takes again:
// tables of the session.
const QString ListaApagar = QStringLiteral("Tmp_ListaApagar");
const QString OrigensRetomadas = QStringLiteral("Tmp_OrigensRetomadas");

// The condition that line L, of another document, made from line O of document OD about to go,
// is a line of the same post that the deletion gives back the post's ids of its source, to be
// pointed by the next copy of the post's lines at the central line that source becomes.
const QString MesmoPostoDaOrigem = QStringLiteral(
    "L.LinProcOrigem = 1 AND O.IdLinhaDocOld > 0 AND OD.IdDocumentoOld > 0 AND COALESCE(O.CodPosto, '') <> '' "
    "AND L.CodPosto = O.CodPosto");

// A line as the log names it: a post's line by its id in the post's file, as the log names a
// post's line elsewhere; a line of the head office by its number in its document.
QString NumeroLinha(const QString& l) {
    return QStringLiteral("CAST(CASE WHEN COALESCE(%1.IdLinhaDocOld, 0) > 0 THEN %1.IdLinhaDocOld "
                          "ELSE COALESCE(%1.NumLinhaDoc, %1.IdLinhaDoc) END AS text)")
        .arg(l);
}

// A central document as the log names it: its number as printed, and where it came from (no post
// code: the head office's own).
QString DescricaoDocumento(const QString& d) {
    return QStringLiteral("COALESCE(NULLIF(TRIM(CAST(%1.TxtNumDocumento AS text)), ''), (SELECT TRIM(CAST(TipoNome.CodTipoDoc AS "
                          "text)) FROM TipoDocumento AS TipoNome WHERE TipoNome.IdTipoDoc = %1.IdTipoDoc) || ' ' || "
                          "CAST(%1.NumDocumento AS text)) || "
                          "CASE WHEN %1.CodPosto IS NULL THEN ' da sede' WHEN TRIM(CAST(%1.CodPosto AS text)) = '' "
                          "THEN ' de um posto sem código' ELSE ' do posto ' || TRIM(CAST(%1.CodPosto AS text)) END")
        .arg(d);
}

// The condition that line l names central rows as its source: a line of the head office, or a
// post's line the copy pointed at its central source. A post's line still waiting for its source
// (FlagLinhaDoc 1) holds the post's ids, which name no central row, whatever central row happens
// to have the same id.
QString LigadaNaSede(const QString& l) { return QStringLiteral("COALESCE(%1.FlagLinhaDoc, 0) = 0").arg(l); }

// The lines L (of document LD) of other documents made from a line O of a document taken (A,
// Tmp_ListaApagar, its central row OD) that its deletion would leave naming a line that is gone:
// a line whose source ids are central, but a finished line of the same post, which the deletion
// gives back the post's ids of its source.
QString LinhasFeitasDasTomadas() {
    return QStringLiteral("FROM %1 AS A INNER JOIN Documento AS OD ON OD.IdDocumento = A.IdDocumento "
                          "INNER JOIN LinhaDocumento AS O ON O.IdDocumento = A.IdDocumento "
                          "INNER JOIN LinhaDocumento AS L ON L.IdLinOrigem = O.IdLinhaDoc "
                          "INNER JOIN Documento AS LD ON LD.IdDocumento = L.IdDocumento "
                          "WHERE L.IdDocumento NOT IN (SELECT IdDocumento FROM %1) AND %2 AND NOT COALESCE(%3, FALSE)")
        .arg(ListaApagar, LigadaNaSede(QStringLiteral("L")), MesmoPostoDaOrigem);
}

// The lines L (of document LD) of other documents that name a document taken (A) as their
// source document but none of its lines.
QString LinhasFeitasDasTomadasSemLinha() {
    return QStringLiteral("FROM %1 AS A INNER JOIN LinhaDocumento AS L ON L.IdDocOrigem = A.IdDocumento "
                          "INNER JOIN Documento AS LD ON LD.IdDocumento = L.IdDocumento "
                          "WHERE L.IdDocumento NOT IN (SELECT IdDocumento FROM %1) AND %2 AND NOT EXISTS (SELECT 1 FROM "
                          "LinhaDocumento AS O WHERE O.IdLinhaDoc = L.IdLinOrigem AND O.IdDocumento = A.IdDocumento)")
        .arg(ListaApagar, LigadaNaSede(QStringLiteral("L")));
}

// Such a line L made from line O, as the log names them.
QString LinhaFeitaDaSua() {
    return QStringLiteral("'a linha ' || %1 || ' do documento ' || %2 || ' é feita da sua linha ' || %3")
        .arg(NumeroLinha(QStringLiteral("L")), DescricaoDocumento(QStringLiteral("LD")), NumeroLinha(QStringLiteral("O")));
}

// The documents taken (Tmp_ListaApagar) whose type and number another central document has, each
// with the reason the log gives (Motivo), for DeixarDocumentos.
QString ComNumeroDeOutro() {
    return QStringLiteral("SELECT A.IdDocumento, A.TxtNumDocumento, 'o documento ' || %2 || ' tem o mesmo tipo e número' AS Motivo "
                          "FROM %1 AS A INNER JOIN LATERAL (SELECT X.IdDocumento, X.IdTipoDoc, X.NumDocumento, X.TxtNumDocumento, "
                          "X.CodPosto FROM Documento AS X WHERE X.IdTipoDoc = A.IdTipoDoc AND X.NumDocumento = A.NumDocumento "
                          "AND X.IdDocumento <> A.IdDocumento ORDER BY X.IdDocumento LIMIT 1) AS X ON TRUE ORDER BY A.IdDocumento")
        .arg(ListaApagar, DescricaoDocumento(QStringLiteral("X")));
}

// The lock's holder names itself "Velmora|<operation>|<user>|<machine>".
const QString Prefixo = QStringLiteral("Velmora|");

}  // namespace

QString DadosImp::TextoBloqueio(const std::optional<platform::SessionLock::Holder>& quem) {
    QString detalhe = QStringLiteral("Outra sessão tem a importação desta empresa em curso.");
    if (quem) {
        const QString desde = quem->since.isValid() ? quem->since.toString(Formato) : QStringLiteral("?");
        if (quem->name.startsWith(Prefixo)) {
            const QStringList p = quem->name.mid(Prefixo.size()).split(QLatin1Char('|'));
            const QChar op = p.value(0).isEmpty() ? QChar() : p.value(0).at(0);
            const QString maquina = p.mid(2).join(QLatin1Char('|'));
            detalhe = QStringLiteral("O utilizador %1 está %2 no computador %3 desde %4.")
                          .arg(p.value(1), Fazendo(op), maquina.isEmpty() ? QStringLiteral("?") : maquina, desde);
        } else {
            detalhe = QStringLiteral("A sessão «%1» tem a importação desta empresa em curso desde %2.").arg(quem->name, desde);
        }
    }
    return QStringLiteral("OUTRA IMPORTAÇÃO ESTÁ EM CURSO NESTA EMPRESA") + CR + detalhe + CR +
           QStringLiteral("Aguarde que termine e tente de novo.");
}

bool DadosImp::BloquearEmpresa(platform::SessionLock& bloqueio, OperacaoBloqueio operacao, QString& recusa) {
    recusa.clear();
    const QString nome = Prefixo + QLatin1Char(static_cast<char>(operacao)) + QLatin1Char('|') + Utilizador() +
                         QLatin1Char('|') + Maquina();
    try {
        if (bloqueio.acquire(Globais::LigacaoEmpresa, ChaveImportacao, nome, Globais::TempoLigacao, Globais::TempoComando))
            return true;
        recusa = TextoBloqueio(bloqueio.holder());
    } catch (const std::exception& e) {
        recusa = QStringLiteral("NÃO FOI POSSÍVEL RESERVAR A IMPORTAÇÃO DESTA EMPRESA") + CR + Descricao(e);
    }
    return false;
}

void DadosImp::EsquecerCarga() {
    // Until the load ends well, the work tables are no load's: no mark matches this one.
    MarcaCarga = QStringLiteral("(carga por acabar)");
    AdoImp.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_Carga"));
}

void DadosImp::MarcarCarga() {
    const QString marca = QUuid::createUuid().toString(QUuid::WithoutBraces);
    AdoImp.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_Carga"));
    schema::createTable(AdoImp, schema::workTable(QStringLiteral("Tmp_Carga")));
    AdoImp.execute(QStringLiteral("INSERT INTO Tmp_Carga ( Marca, Utilizador, Maquina, DataCarga ) VALUES ( ?, ?, ?, ? )"),
                   {marca, Utilizador(), Maquina(), QDateTime::currentDateTime()});
    MarcaCarga = marca;
}

bool DadosImp::VerificarCarga() {
    const QString recarregar = QStringLiteral("AS TABELAS DE TRABALHO FORAM CARREGADAS DE NOVO");
    const QString carregue = QStringLiteral("Carregue outra vez o ficheiro do posto antes de importar.");
    if (!AdoImp.tableExists(QStringLiteral("Tmp_Carga"))) {
        // Work tables staged by hand, or by a program without marks, are taken as they are;
        // a load of this object whose mark is gone was undone by another load since.
        if (MarcaCarga.isEmpty()) return true;
        TextoFase = recarregar + CR + carregue;
        return false;
    }
    const std::optional<platform::Record> r = AdoImp.selectOne(QStringLiteral("SELECT * FROM Tmp_Carga"));
    if (r && r->text(QStringLiteral("Marca")) == MarcaCarga && !MarcaCarga.isEmpty()) return true;
    TextoFase = recarregar;
    if (r)
        TextoFase += CR + QStringLiteral("pelo utilizador %1 no computador %2 em %3.")
                              .arg(r->text(QStringLiteral("Utilizador")), r->text(QStringLiteral("Maquina")),
                                   r->value(QStringLiteral("DataCarga")).toDateTime().toString(Formato));
    TextoFase += CR + carregue;
    return false;
}

QString DadosImp::TiposImportarSQL() const {
    QStringList l;
    for (const QString& t : TiposImportar) l << KV2004RotinasBase::TextoSQL(t);
    return l.isEmpty() ? QStringLiteral("NULL") : l.join(QStringLiteral(", "));
}

QString DadosImp::CopiaDoPosto(const QString& central, const QString& estagiado, Copia copia) const {
    // The post's id with its code: a post's ids repeat across posts. A file without a stamp copies
    // its documents under an empty code, which is all a run has to find them by. An earlier copy
    // is the same document only with the same type and number: a post whose data was set up anew
    // gives its ids again.
    QString condicao = QStringLiteral("%1.IdDocumentoOld = %2.IdDocumento AND %1.CodPosto = %3")
                           .arg(central, estagiado, KV2004RotinasBase::TextoSQL(CodigoPosto));
    if (copia == Copia::Documento)
        condicao += QStringLiteral(" AND %1.NumDocumento = %2.NumDocumento AND EXISTS (SELECT 1 FROM TipoDocumento AS TipoDaCopia "
                                   "WHERE TipoDaCopia.IdTipoDoc = %1.IdTipoDoc AND TipoDaCopia.CodTipoDoc = %3)")
                        .arg(central, estagiado, interno::CodigoGuardado(estagiado + QStringLiteral(".CodTipoDoc")));
    return condicao;
}

long long DadosImp::TomarDocumentos(const QString& quais, const QString& estado) {
    AdoImp.execute(QStringLiteral("DROP TABLE IF EXISTS ") + ListaApagar);
    AdoImp.execute(schema::createTemporaryWorkTableSql(ListaApagar, MotorSQL(AdoImp)));
    // The state checked on each row as it is locked: a row another session was changing is read
    // again once that session ends, and left out when its state is no longer the one asked. From
    // here on the documents taken are these, however the statements that delete them are planned.
    return AdoImp.execute(QStringLiteral("INSERT INTO %1 (IdDocumento, IdDocumentoOld, IdTipoDoc, NumDocumento, TxtNumDocumento) "
                                         "SELECT D.IdDocumento, D.IdDocumentoOld, D.IdTipoDoc, D.NumDocumento, "
                                         "CAST(D.TxtNumDocumento AS text) FROM Documento AS D WHERE D.IdDocumento IN (%2) AND %3 "
                                         "ORDER BY D.IdDocumento FOR UPDATE OF D")
                              .arg(ListaApagar, quais, estado));
}

long long DadosImp::DeixarDocumentos(const QString& consulta, const QString& texto) {
    QStringList ids;
    for (const platform::Record& r : AdoImp.select(consulta)) {
        ids << QString::number(r.value(0).toLongLong());
        EscreverLog(QStringLiteral("»Documento %1 %2%3«").arg(r.text(QStringLiteral("TxtNumDocumento")).trimmed(), texto,
                                                              r.text(QStringLiteral("Motivo"))));
    }
    if (ids.isEmpty()) return 0;
    const QString lista = ids.join(QLatin1Char(','));
    // Unfinished, it never posted: open, it is what a run leaves a document it holds back.
    AdoImp.execute(QStringLiteral("UPDATE Documento SET Facturado = 0 WHERE Facturado < 0 AND IdDocumento IN (%1)").arg(lista));
    AdoImp.execute(QStringLiteral("DELETE FROM %1 WHERE IdDocumento IN (%2)").arg(ListaApagar, lista));
    return ids.size();
}

QString DadosImp::NomeadosPorOutros() {
    return QStringLiteral("SELECT DISTINCT ON (N.IdDocumento) N.IdDocumento, N.TxtNumDocumento, N.Motivo FROM ("
                          "SELECT A.IdDocumento, A.TxtNumDocumento, 0 AS Ordem, 'tem um pagamento guardado' AS Motivo FROM %1 AS A "
                          "WHERE EXISTS (SELECT 1 FROM SacoTes AS S WHERE S.IdDocumento = A.IdDocumento) "
                          "UNION ALL SELECT A.IdDocumento, A.TxtNumDocumento, L.IdLinhaDoc, %2 %3 "
                          "UNION ALL SELECT A.IdDocumento, A.TxtNumDocumento, L.IdLinhaDoc, 'a linha ' || %4 || ' do documento ' "
                          "|| %5 || ' é feita dele' %6) AS N ORDER BY N.IdDocumento, N.Ordem")
        .arg(ListaApagar, LinhaFeitaDaSua(), LinhasFeitasDasTomadas(), NumeroLinha(QStringLiteral("L")),
             DescricaoDocumento(QStringLiteral("LD")), LinhasFeitasDasTomadasSemLinha());
}

long long DadosImp::ApagarDocumentosPorAcabar(const std::function<void(int)>& passo) {
    const QString quais = QStringLiteral("SELECT IdDocumento FROM ") + ListaApagar;
    if (passo) passo(1);
    // A finished line of the same post made from a line about to go (an invoice posted from a
    // delivery note whose own posting did not finish) takes back the post's ids of its source
    // and waits, as a freshly copied line does, to be pointed at the central line that source
    // becomes when the post's file is imported again; else it would name a line that is gone.
    // What its posting consumed of that line follows it there (RecontarConsumos). A line still
    // waiting so holds the post's ids, which name no central line.
    AdoImp.execute(QStringLiteral(
                       "UPDATE LinhaDocumento AS L SET IdLinOrigem = O.IdLinhaDocOld, IdDocOrigem = OD.IdDocumentoOld, "
                       "FlagLinhaDoc = 1 FROM LinhaDocumento AS O INNER JOIN Documento AS OD ON OD.IdDocumento = O.IdDocumento "
                       "WHERE L.IdLinOrigem = O.IdLinhaDoc AND %2 AND %3 AND OD.IdDocumento IN (%1) AND L.IdDocumento NOT IN (%1)")
                       .arg(quais, MesmoPostoDaOrigem, LigadaNaSede(QStringLiteral("L"))));
    AdoImp.execute(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento IN (%1)").arg(quais));
    if (passo) passo(2);
    return AdoImp.execute(QStringLiteral("DELETE FROM Documento WHERE IdDocumento IN (%1)").arg(quais));
}

long long DadosImp::RecuperarImportacaoAnterior() {
    const QString porAcabar = QStringLiteral("SELECT COUNT(*) FROM Documento WHERE Facturado < 0");
    if (AdoImp.scalar(porAcabar).toLongLong() == 0) return 0;
    EscreverLog(QStringLiteral(">Recuperar importação anterior não concluída..."));
    MostrarEstado(1, QStringLiteral("RECUPERAR IMPORTAÇÃO ANTERIOR..."));
    // No other import runs (the lock is held): every unfinished document was left by a run that
    // died or stopped. Those the loaded file holds again go, to be copied and posted afresh by
    // this run; they have no stock, current-account or treasury effects yet, since the posting
    // leaves the negative state inside the transaction that posts. Others (of another post, or of
    // an older file of this one) stay for the import that brings them again.
    const QString quais = QStringLiteral("SELECT D.IdDocumento FROM Documento AS D "
                                         "INNER JOIN TipoDocumento AS T ON T.IdTipoDoc = D.IdTipoDoc "
                                         "INNER JOIN Tmp_Documento AS DT ON %1 "
                                         "WHERE D.Facturado < 0 AND DT.Facturado > 0 AND T.CodTipoDoc IN (%2)")
                              .arg(CopiaDoPosto(QStringLiteral("D"), QStringLiteral("DT")), TiposImportarSQL());
    const QString fica = QStringLiteral("por acabar de uma importação anterior: fica em aberto, ");
    long long n = 0;
    long long abertos = 0;
    {
        platform::Transaction t(AdoImp);
        if (TomarDocumentos(quais, QStringLiteral("D.Facturado < 0")) > 0) {
            // Only what the copy brings again goes. One whose type and number another central
            // document has would be found already imported and not copied: it stays, open, as a
            // retry leaves such a held document, naming that document.
            abertos = DeixarDocumentos(ComNumeroDeOutro(), fica);
            // One that something of the head office names, which a fresh copy of the post's document
            // would not bring back (a payment kept aside for it when an earlier import held it, a
            // line of another document made from it), stays too, open again, as that import left
            // it: this run's retry takes it as a held document, moving what names it to its new copy.
            abertos += DeixarDocumentos(NomeadosPorOutros(), fica);
            n = ApagarDocumentosPorAcabar();
        }
        t.commit();
    }
    if (n > 0)
        EscreverLog(QStringLiteral("»» %1 Documento(s) de uma importação anterior não concluída: importados de novo ««").arg(n));
    if (abertos > 0)
        EscreverLog(QStringLiteral("»» %1 Documento(s) de uma importação anterior não concluída ficam em aberto ««").arg(abertos));
    if (const long long outros = AdoImp.scalar(porAcabar).toLongLong(); outros > 0)
        EscreverLog(QStringLiteral("«Atenção: %1 Documento(s) por acabar de outros ficheiros ou postos: importe de novo o "
                                   "ficheiro que os trouxe ou use \"Limpar Documentos c/ Erros\"»")
                        .arg(outros));
    return n;
}

QString DadosImp::DocumentoAberto(const QString& central, const QString& estagiado) const {
    return QStringLiteral("%1 AND %2.Facturado = 0 AND %3.Facturado IN (1, 2) AND EXISTS (SELECT 1 FROM TipoDocumento AS TA "
                          "WHERE TA.IdTipoDoc = %2.IdTipoDoc AND TA.CodTipoDoc IN (%4))")
        .arg(CopiaDoPosto(central, estagiado), central, estagiado, TiposImportarSQL());
}

long long DadosImp::RetomarDocumentosAbertos() {
    // A document an earlier import held back never posted: nothing of it moved, so the file that
    // carries it again (its post may have set a line or its header right since) is taken as it
    // stands, header and lines, through the remapping, the copy and the posting a first import
    // makes. Its earlier copy goes first, within the run's transaction.
    AdoImp.execute(QStringLiteral("DROP TABLE IF EXISTS ") + OrigensRetomadas);
    AdoImp.execute(schema::createTemporaryWorkTableSql(OrigensRetomadas, MotorSQL(AdoImp)));
    const QString candidatos = QStringLiteral("SELECT D.IdDocumento FROM Documento AS D INNER JOIN Tmp_Documento AS DT ON %1")
                                   .arg(DocumentoAberto(QStringLiteral("D"), QStringLiteral("DT")));
    // Held, it stays open: the head office may post it meanwhile, and then it is not taken.
    if (TomarDocumentos(candidatos, QStringLiteral("D.Facturado = 0")) == 0) return 0;

    // Only a document the copy will bring again goes: one whose type and number another central
    // document has would be found already imported, and not copied.
    const QString naoRetomado = QStringLiteral("em aberto: não é retomado, ");
    DeixarDocumentos(ComNumeroDeOutro(), naoRetomado);
    // A line of another document made from one of their lines (a document of the head office, or
    // one posted meanwhile) must name the new copy's line of the same post line: a document whose
    // line the file no longer brings is not taken again. A finished line of the same post gives
    // back the post's ids of its source instead, and waits for it (ApagarDocumentosPorAcabar).
    // Leaving one out may leave another's line made from it, so until none is left out.
    const QString linhaQueFalta =
        QStringLiteral("SELECT DISTINCT ON (A.IdDocumento) A.IdDocumento, A.TxtNumDocumento, %1 || ', que o ficheiro já não traz' "
                       "AS Motivo %2 AND NOT EXISTS (SELECT 1 FROM Tmp_LinhaDocumento AS TL WHERE TL.IdLinhaDoc = O.IdLinhaDocOld "
                       "AND TL.IdDocumento = A.IdDocumentoOld) ORDER BY A.IdDocumento, L.IdLinhaDoc")
            .arg(LinhaFeitaDaSua(), LinhasFeitasDasTomadas());
    while (DeixarDocumentos(linhaQueFalta, naoRetomado) > 0) {
    }
    if (AdoImp.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + ListaApagar).toLongLong() == 0) return 0;

    // The lines made from them or their lines that the deletion does not give back the post's ids
    // of their sources, each with the post's id of its source line, for LigarDocumentosRetomados.
    AdoImp.execute(QStringLiteral("INSERT INTO %1 (IdLinha, IdDocumento, LinhaPosto) SELECT L.IdLinhaDoc, A.IdDocumento, "
                                  "O.IdLinhaDocOld %2 UNION SELECT L.IdLinhaDoc, A.IdDocumento, NULL %3")
                       .arg(OrigensRetomadas, LinhasFeitasDasTomadas(), LinhasFeitasDasTomadasSemLinha()));
    // What was kept aside for the payment of one the file brings annulled goes, as annulling it
    // would take it: it posts nothing.
    AdoImp.execute(QStringLiteral("DELETE FROM SacoTes WHERE IdDocumento IN (SELECT A.IdDocumento FROM %1 AS A "
                                  "INNER JOIN Documento AS D ON D.IdDocumento = A.IdDocumento "
                                  "INNER JOIN Tmp_Documento AS DT ON %2 WHERE DT.Facturado = 2)")
                       .arg(ListaApagar, CopiaDoPosto(QStringLiteral("D"), QStringLiteral("DT"))));
    const long long n = ApagarDocumentosPorAcabar();
    if (n > 0)
        EscreverLog(QStringLiteral("»» %1 Documento(s) em aberto de importações anteriores: nova tentativa de actualização ««")
                        .arg(n));
    return n;
}

void DadosImp::LigarDocumentosRetomados() {
    // The new copy of each document taken again: this run's (still unfinished) of the file's
    // document of the same post id, type and number.
    const QString copias = QStringLiteral("SELECT A.IdDocumento AS Antigo, N.IdDocumento AS Novo FROM %1 AS A "
                                          "INNER JOIN Tmp_Documento AS DT ON DT.IdDocumento = A.IdDocumentoOld "
                                          "AND DT.NumDocumento = A.NumDocumento INNER JOIN Documento AS N ON %2 "
                                          "AND N.IdTipoDoc = A.IdTipoDoc AND N.Facturado < 0")
                               .arg(ListaApagar, CopiaDoPosto(QStringLiteral("N"), QStringLiteral("DT")));
    // The payment kept aside for it: the posting reads it when the file brings none.
    AdoImp.execute(QStringLiteral("UPDATE SacoTes AS S SET IdDocumento = C.Novo FROM (%1) AS C WHERE S.IdDocumento = C.Antigo")
                       .arg(copias));
    AdoImp.execute(QStringLiteral("UPDATE LinhaDocumento AS L SET IdDocOrigem = C.Novo, IdLinOrigem = CASE WHEN R.LinhaPosto IS NULL "
                                  "THEN L.IdLinOrigem ELSE (SELECT MIN(NL.IdLinhaDoc) FROM LinhaDocumento AS NL WHERE "
                                  "NL.IdDocumento = C.Novo AND NL.IdLinhaDocOld = R.LinhaPosto) END FROM %1 AS R "
                                  "INNER JOIN (%2) AS C ON C.Antigo = R.IdDocumento WHERE L.IdLinhaDoc = R.IdLinha")
                       .arg(OrigensRetomadas, copias));
    // What the posted ones among those lines consumed of the old lines is the new lines'.
    RecontarConsumos(QStringLiteral("SELECT IdLinha FROM ") + OrigensRetomadas);
}

void DadosImp::RecontarConsumos(const QString& linhas) {
    // A line's posting consumed its source line and recorded it in Processa (the quantity, the
    // source line and document); the source line named there is gone, and its new copy starts
    // with nothing consumed. The record follows the line to its source's new copy, and that
    // copy's consumed quantity, processing state and its document's are what the records naming
    // it now say, as the posting of those lines left the old ones.
    const std::vector<platform::Record> origens = AdoImp.select(
        QStringLiteral("WITH Mudadas AS (UPDATE Processa AS P SET IdLinOrigem = L.IdLinOrigem, IdDocOrigem = L.IdDocOrigem "
                       "FROM LinhaDocumento AS L WHERE L.IdLinhaDoc IN (%1) AND P.IdLinDestino = L.IdLinhaDoc "
                       "AND COALESCE(L.IdLinOrigem, 0) > 0 AND P.IdLinOrigem IS DISTINCT FROM L.IdLinOrigem "
                       "AND NOT EXISTS (SELECT 1 FROM LinhaDocumento AS X WHERE X.IdLinhaDoc = P.IdLinOrigem) "
                       "RETURNING P.IdLinOrigem) SELECT DISTINCT IdLinOrigem FROM Mudadas")
            .arg(linhas));
    if (origens.empty()) return;
    QStringList ids;
    for (const platform::Record& r : origens) ids << QString::number(r.value(0).toLongLong());
    const QString lista = ids.join(QLatin1Char(','));
    AdoImp.execute(QStringLiteral(
                       "UPDATE LinhaDocumento AS N SET QuantGastaLinhaDoc = S.Gasta, "
                       "ProcLinhaDoc = CASE WHEN N.ProcLinhaDoc = 3 THEN 3 WHEN S.Gasta = 0 THEN 0 "
                       "WHEN S.Gasta >= N.QuantLinhaDoc THEN 2 ELSE 1 END, "
                       "DtFimEncLinhaDoc = CASE WHEN COALESCE(N.ProcLinhaDoc, 0) <> 3 AND S.Gasta <> 0 AND S.Gasta >= N.QuantLinhaDoc "
                       "THEN S.Dia ELSE N.DtFimEncLinhaDoc END "
                       "FROM (SELECT P.IdLinOrigem, SUM(P.QtProc) AS Gasta, MAX(D.DataEmiDocumento) AS Dia FROM Processa AS P "
                       "INNER JOIN Documento AS D ON D.IdDocumento = P.IdDocDestino WHERE P.IdLinOrigem IN (%1) "
                       "GROUP BY P.IdLinOrigem) AS S WHERE N.IdLinhaDoc = S.IdLinOrigem")
                       .arg(lista));
    // As the posting marks a document whose lines it processed: partly, or wholly (nothing left of
    // the lines not closed by hand); a document closed by hand stays so.
    AdoImp.execute(QStringLiteral(
                       "UPDATE Documento AS D SET JaProcDoc = CASE WHEN S.Resto = 0 THEN 2 ELSE 1 END, "
                       "DataFimDocumento = CASE WHEN S.Resto = 0 THEN S.Dia ELSE NULL END "
                       "FROM (SELECT L.IdDocumento, SUM(CASE WHEN COALESCE(L.ProcLinhaDoc, 0) < 3 THEN L.QuantLinhaDoc - "
                       "L.QuantGastaLinhaDoc ELSE 0 END) AS Resto, MAX(L.DtFimEncLinhaDoc) AS Dia FROM LinhaDocumento AS L "
                       "WHERE L.IdDocumento IN (SELECT IdDocumento FROM LinhaDocumento WHERE IdLinhaDoc IN (%1)) "
                       "GROUP BY L.IdDocumento) AS S WHERE D.IdDocumento = S.IdDocumento AND COALESCE(D.JaProcDoc, 0) < 3")
                       .arg(lista));
}

void DadosImp::RegistarDocumentosPorLancar(long long& abertos, long long& porAcabar, long long& retidos) {
    // Held back by an earlier import of this post and not in this file at all: nothing takes them
    // again until a file of the post brings them, so every import of the post names them. A file
    // without a stamp tells nothing of where a held document came from, and names none.
    retidos = 0;
    const QString foraDoFicheiro =
        QStringLiteral("FROM Documento AS D INNER JOIN TipoDocumento AS T ON T.IdTipoDoc = D.IdTipoDoc WHERE D.Facturado = 0 "
                       "AND %1 AND COALESCE(D.IdDocumentoOld, 0) > 0 AND NOT EXISTS (SELECT 1 FROM Tmp_Documento AS DT WHERE %2)")
            .arg(interno::MesmoPosto(QStringLiteral("D.CodPosto"), KV2004RotinasBase::TextoSQL(CodigoPosto)),
                 CopiaDoPosto(QStringLiteral("D"), QStringLiteral("DT")));
    QStringList nomes;
    for (const platform::Record& r :
         AdoImp.select(QStringLiteral("SELECT TRIM(CAST(T.CodTipoDoc AS text)) || ' ' || CAST(D.NumDocumento AS text) ") + foraDoFicheiro +
                       QStringLiteral(" ORDER BY T.CodTipoDoc, D.NumDocumento LIMIT 100")))
        nomes << r.value(0).toString();
    if (!nomes.isEmpty()) {
        retidos = nomes.size() < 100 ? nomes.size()
                                     : AdoImp.scalar(QStringLiteral("SELECT COUNT(*) ") + foraDoFicheiro).toLongLong();
        if (retidos > nomes.size()) nomes << QStringLiteral("e mais %1").arg(retidos - nomes.size());
        EscreverLog(QStringLiteral("«Atenção: %1 Documento(s) retido(s) por importações anteriores que este ficheiro não traz, "
                                   "por lançar: %2»")
                        .arg(retidos)
                        .arg(nomes.join(QStringLiteral(", "))));
    }

    const QString casados = QStringLiteral("FROM Tmp_Documento AS DT INNER JOIN Documento AS D ON %1 "
                                           "WHERE DT.Facturado > 0 AND D.Facturado <= 0 AND %3 IN (%2)")
                                .arg(CopiaDoPosto(QStringLiteral("D"), QStringLiteral("DT")), TiposImportarSQL(), CodigoTipoEstagiado);
    const std::optional<platform::Record> r = AdoImp.selectOne(
        QStringLiteral("SELECT COUNT(*) FILTER (WHERE D.Facturado = 0) AS Abertos, "
                       "COUNT(*) FILTER (WHERE D.Facturado < 0) AS PorAcabar ") +
        casados);
    abertos = r ? r->value(0).toLongLong() : 0;
    porAcabar = r ? r->value(1).toLongLong() : 0;
    // The closed documents of a type the head office lacks are not central at all, nor to be
    // posted by a retry: not authorised, listed already, counted here.
    const long long semTipo =
        AdoImp.scalar(QStringLiteral("SELECT COUNT(*) FROM Tmp_Documento WHERE PodeImportar = -1 AND Facturado = 1")).toLongLong();
    if (semTipo > 0)
        EscreverLog(QStringLiteral("«Atenção: %1 Documento(s) fechados de tipos que a sede não tem não foram importados»").arg(semTipo));
    if (abertos + porAcabar == 0) return;
    // Each one shows in the list as not posted, with why when the posting did not say it: one held
    // open because another central document has its type and number names that document.
    const int tamanho = schema::workTable(QStringLiteral("Tmp_Erros")).column(QStringLiteral("DescErro"))->size;
    AdoImp.execute(QStringLiteral("INSERT INTO Tmp_Erros ( ID, DescErro ) SELECT DT.IdDocumento, CASE WHEN D.Facturado < 0 "
                                  "THEN 'POR LANÇAR: A IMPORTAÇÃO PAROU ANTES DESTE DOCUMENTO' "
                                  "ELSE COALESCE(LEFT('POR LANÇAR: DOCUMENTO EM ABERTO, O DOCUMENTO ' || UPPER((SELECT %1 FROM "
                                  "Documento AS X WHERE X.IdTipoDoc = D.IdTipoDoc AND X.NumDocumento = D.NumDocumento "
                                  "AND X.IdDocumento <> D.IdDocumento ORDER BY X.IdDocumento LIMIT 1)) || ' TEM O MESMO TIPO E NÚMERO', "
                                  "%2), 'POR LANÇAR: DOCUMENTO EM ABERTO') END ")
                       .arg(DescricaoDocumento(QStringLiteral("X")))
                       .arg(tamanho) +
                   casados + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Tmp_Erros AS E WHERE E.ID = DT.IdDocumento)"));
    AdoImp.execute(QStringLiteral("UPDATE Tmp_Documento SET ImportDoc = 3 WHERE ImportDoc NOT IN (3, 4) AND IdDocumento IN "
                                  "(SELECT DT.IdDocumento ") +
                   casados + QLatin1Char(')'));
    EscreverLog(QStringLiteral("« %1 Documento(s) do ficheiro por lançar »").arg(abertos + porAcabar));
    if (Vista.CarregarListaDocumentos) Vista.CarregarListaDocumentos();
}

}  // namespace exchange
