// The indexes of the staged tables that the posting's per-document statements look rows up by.
#include "exchange/DadosImp.h"

#include "platform/Transaction.h"

namespace exchange {

void DadosImp::IndexarTabelasPostagem() {
    // The staging copies the post's tables without indexes; the posting then reads and writes
    // them one document at a time (its outcome code by the post's id, its payment by the
    // document it pays), which without an index scans the whole table for every document.
    // The tables are dropped and copied again at each load, and their indexes with them.
    for (const char* sql : {"CREATE INDEX IF NOT EXISTS IX_Tmp_Documento_Id ON Tmp_Documento (IdDocumento)",
                            "CREATE INDEX IF NOT EXISTS IX_Tmp_MovimentoContaB_CC ON Tmp_MovimentoContaB (IdMovCC, IdMovBanco)"}) {
        // A transaction of its own (a savepoint when the caller has one open), so that a
        // failure leaves the caller's transaction usable.
        try {
            platform::Transaction t(AdoImp);
            AdoImp.execute(QString::fromLatin1(sql));
            t.commit();
        } catch (const std::exception&) {
            // Without the index the lookups are slower, never wrong.
        }
    }
}

}  // namespace exchange
