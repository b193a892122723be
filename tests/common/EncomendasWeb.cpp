// Writing and reading web orders.
#include "common/EncomendasWeb.h"

#include "platform/Failure.h"

namespace testsupport {

// Inserts web orders with a chosen status and reads that status back by the id the insert
// returned, so a test can compare it before and after a change.
int gravaEncomendaWeb(platform::Connection& cn, int status) {
    return cn.scalar(QStringLiteral("INSERT INTO EncomendaWeb (StatusEncWeb, Registo) VALUES (?, CURRENT_DATE) "
                                    "RETURNING IdEncWeb"),
                     {status})
        .toInt();
}

int leStatusEncWeb(platform::Connection& cn, int idEncWeb) {
    const QVariant v = cn.scalar(QStringLiteral("SELECT StatusEncWeb FROM EncomendaWeb WHERE IdEncWeb = ?"), {idEncWeb});
    // Without this check a null would become 0, which is also gravaEncomendaWeb's default status.
    if (v.isNull()) throw platform::Failure(0, QStringLiteral("Encomenda Web %1 inexistente").arg(idEncWeb));
    return v.toInt();
}

}  // namespace testsupport
