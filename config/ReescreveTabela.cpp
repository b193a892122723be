// Rewriting a parameter table under a lock of the table.
#include "config/ReescreveTabela.h"

#include "platform/Transaction.h"
#include "shell/cls2004MotorSQL.h"

namespace config {

void ReescreveTabela(platform::Connection& cn, const QString& tabela, const QStringList& insercoes) {
    platform::Transaction tr(cn);
    // Without the lock, a second rewrite's DELETE would wait for this one's and then find
    // nothing it could see to delete, and its INSERTs would collide with this one's keys.
    const QString bloqueio = MotorSQL(cn).BloqueiaTabela(tabela);
    if (!bloqueio.isEmpty()) cn.execute(bloqueio);
    cn.execute(QStringLiteral("DELETE FROM ") + tabela);
    for (const QString& sql : insercoes) cn.execute(sql);
    tr.commit();
}

}  // namespace config
