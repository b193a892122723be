// The indexes and statistics of the staged tables, and of the central tables after the insertion,
// that the load's checks and the posting's per-document statements look rows up by.
#include "exchange/DadosImp.h"

#include "platform/Transaction.h"

namespace exchange {

namespace {

// Runs each statement in a transaction of its own (a savepoint when the caller has one open),
// so that a failure leaves the caller's transaction usable; a failure is ignored: without an
// index or fresh statistics the lookups are slower, never wrong.
void CorrerSemFalhar(platform::Connection& cn, std::initializer_list<const char*> instrucoes) {
    for (const char* sql : instrucoes) {
        try {
            platform::Transaction t(cn);
            cn.execute(QString::fromLatin1(sql));
            t.commit();
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

void DadosImp::IndexarTabelasEstagiadas() {
    // The staging copies the post's tables without indexes and the server knows nothing of their
    // rows: the load's checks join the lines to their headers, and without an index and
    // statistics the server loops over every header for every line (minutes for a week's file).
    // The tables are dropped and copied again at each load, and their indexes with them.
    CorrerSemFalhar(AdoImp, {"CREATE INDEX IF NOT EXISTS IX_Tmp_Documento_Id ON Tmp_Documento (IdDocumento)",
                             "CREATE INDEX IF NOT EXISTS IX_Tmp_LinhaDocumento_Doc ON Tmp_LinhaDocumento (IdDocumento)",
                             "CREATE INDEX IF NOT EXISTS IX_Tmp_MovimentoContaB_CC ON Tmp_MovimentoContaB (IdMovCC, IdMovBanco)",
                             "ANALYZE Tmp_Documento", "ANALYZE Tmp_LinhaDocumento", "ANALYZE Tmp_MovimentoContaB",
                             "ANALYZE Tmp_Cliente", "ANALYZE Tmp_Entidade"});
}

void DadosImp::IndexarTabelasPostagem() {
    // The posting reads and writes the staged tables one document at a time (its outcome code
    // by the post's id, its payment by the document it pays). The insertion has just written
    // the file's headers and lines into the central tables and changed the staged ones: the
    // statistics are taken again, so that the selection of the documents to post and of their
    // sources is planned on the rows there are now.
    CorrerSemFalhar(AdoImp, {"CREATE INDEX IF NOT EXISTS IX_Tmp_Documento_Id ON Tmp_Documento (IdDocumento)",
                             "CREATE INDEX IF NOT EXISTS IX_Tmp_MovimentoContaB_CC ON Tmp_MovimentoContaB (IdMovCC, IdMovBanco)",
                             "ANALYZE Tmp_Documento", "ANALYZE Tmp_LinhaDocumento", "ANALYZE Documento",
                             "ANALYZE LinhaDocumento"});
}

}  // namespace exchange
