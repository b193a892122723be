// The indexes and statistics of the staged tables, and of the central tables the insertion
// changes, that the load's checks, the pairing of the copied lines and the posting's
// per-document statements look rows up by.
#include "exchange/DadosImp.h"
#include "platform/Passo.h"

#include "platform/Transaction.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"

namespace exchange {

namespace {

// Runs each statement in a transaction of its own (a savepoint when the caller has one open),
// so that a failure leaves the caller's transaction usable; a failure is ignored: without an
// index or fresh statistics the lookups are slower, never wrong. An empty one is none.
void CorrerSemFalhar(platform::Connection& cn, const QStringList& instrucoes) {
    for (const QString& sql : instrucoes) {
        if (sql.isEmpty()) continue;
        try {
            platform::Transaction t(cn);
            cn.execute(sql);
            t.commit();
        } catch (const std::exception&) {
            platform::registaFalha(QStringLiteral("Importação: índice ou estatísticas das tabelas de trabalho"));
        }
    }
}

// The work tables' indexes as the schema declares them, those the staged tables lack.
QStringList Indices(platform::Connection& cn, std::initializer_list<const char*> tabelas) {
    QStringList sql;
    for (const char* nome : tabelas) {
        const schema::Table& t = schema::workTable(QString::fromLatin1(nome));
        for (const schema::Index& i : t.indexes) {
            bool existe = true;
            try {
                existe = schema::indexExists(cn, i.name);
            } catch (const std::exception&) {
                platform::registaFalha(QStringLiteral("Importação: procurar um índice das tabelas de trabalho"));
            }
            if (existe) continue;
            schema::Table so{t.name, {}, {}, {i}};
            sql << schema::createIndexesSql(so, MotorSQL(cn));
        }
    }
    return sql;
}

// The statistics of a table, of the columns named only when there are some. The server computes
// them column by column over a sample of the rows: the staged and central documents and lines
// have about a hundred columns each, so the whole table costs many times the few columns a
// step's statements select and join on (the central lines: 0.7 s against 0.1 s at 3,000
// documents). The columns not named keep the statistics they had. SQLite gathers its indexes'
// statistics only, and takes no column list. The server gathers them only for the table's owner
// (or the database's) and answers anyone else with a warning, which the error log would keep at
// every import: for a session that may not, nothing (an empty statement).
QString Analisar(platform::Connection& cn, const char* tabela, std::initializer_list<const char*> colunas = {}) {
    QString sql = QStringLiteral("ANALYZE ") + QString::fromLatin1(tabela);
    if (cn.engine() != platform::Engine::PostgreSQL) return sql;
    bool pode = true;
    try {
        pode = cn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_class AS C WHERE C.oid = to_regclass(?) "
                                        "AND (pg_has_role(C.relowner, 'USAGE') OR EXISTS (SELECT 1 FROM pg_database AS B "
                                        "WHERE B.datname = current_database() AND pg_has_role(B.datdba, 'USAGE'))))"),
                         {QString::fromLatin1(tabela).toLower()})
                   .toBool();
    } catch (const std::exception&) {
        platform::registaFalha(QStringLiteral("Importação: quem pode tirar as estatísticas de uma tabela"));
    }
    if (!pode) return {};
    if (colunas.size() == 0) return sql;
    QStringList nomes;
    for (const char* c : colunas) nomes << QString::fromLatin1(c);
    return sql + QStringLiteral(" (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace

void DadosImp::IndexarTabelasEstagiadas() {
    // The staging copies the post's tables without indexes and the server knows nothing of their
    // rows: the load's checks join the lines to their headers, and without an index and
    // statistics the server loops over every header for every line (minutes for a week's file).
    // The tables are dropped and copied again at each load, and their indexes with them.
    QStringList sql = Indices(AdoImp, {"Tmp_Documento", "Tmp_LinhaDocumento", "Tmp_MovimentoContaB"});
    for (const char* t : {"Tmp_Documento", "Tmp_LinhaDocumento", "Tmp_MovimentoContaB", "Tmp_Cliente", "Tmp_Entidade"})
        sql << Analisar(AdoImp, t);
    CorrerSemFalhar(AdoImp, sql);
}

void DadosImp::IndexarTabelasPostagem() {
    // The posting reads and writes the staged tables one document at a time (its outcome code
    // by the post's id, its payment by the document it pays). The insertion has just written
    // the file's headers and lines into the central tables and changed the staged ones: the
    // statistics of the columns the posting selects its documents by (the central documents with
    // their staged headers, their lines made from other lines of the file), reads a document's
    // lines by and counts an order's processed lines by are taken again, so that those are
    // planned on the rows there are now. The staged lines are not read again once copied.
    QStringList sql = Indices(AdoImp, {"Tmp_Documento", "Tmp_MovimentoContaB"});
    sql << Analisar(AdoImp, "Tmp_Documento", {"IdDocumento", "IdTipoDoc", "NumDocumento", "CodTipoDoc", "PodeImportar", "ImportDoc"})
        << Analisar(AdoImp, "Documento", {"IdDocumento", "IdDocumentoOld", "CodPosto", "Facturado", "IdTipoDoc", "NumDocumento"})
        << Analisar(AdoImp, "LinhaDocumento",
                    {"IdDocumento", "IdProduto", "LinProcOrigem", "FlagLinhaDoc", "IdLinOrigem", "IdDocOrigem", "ProcLinhaDoc"});
    CorrerSemFalhar(AdoImp, sql);
}

void DadosImp::AnalisarLinhasCopiadas() {
    // The copy has just added the file's lines to the central lines, and the server's statistics
    // of them are the last run's: a post whose lines it has not counted yet looks like a handful
    // of rows, and the pairing of the lines with their sources then reads every line of the post
    // for each line it pairs (19 and 32 s for the second and third posts' files of 3,000
    // documents in one company, growing with the square of the file). Only the columns the
    // pairing selects and joins on are read.
    CorrerSemFalhar(AdoImp, {Analisar(AdoImp, "LinhaDocumento",
                                      {"CodPosto", "LinProcOrigem", "FlagLinhaDoc", "IdDocOrigem", "IdLinOrigem", "IdLinhaDocOld"})});
}

void DadosImp::AnalisarLotes() {
    // The file's lots as staged, and the central lots and their ledger, which the posting fills:
    // only the columns the lots' statements select and join on (the ledger grows with every
    // posting of the company; a sample of its rows read for a few columns costs little).
    CorrerSemFalhar(AdoImp, {Analisar(AdoImp, "Tmp_ProdutoLote", {"IdLote", "IdProduto", "CodLote"}),
                             Analisar(AdoImp, "ProdutoLote", {"IdLote", "IdProduto", "CodLote"}),
                             Analisar(AdoImp, "MovimentoLote", {"IdLote", "IdProduto", "IdLinhaDoc", "IdArmazem", "OpMovLT", "CodPosto"})});
}

}  // namespace exchange
