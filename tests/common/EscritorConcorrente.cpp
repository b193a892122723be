// A writer on a second connection that holds its transaction open while the test's own call runs.
#include "common/EscritorConcorrente.h"

#include "platform/Db.h"
#include "platform/Passo.h"
#include "platform/Transaction.h"

#include <QThread>

#include <future>
#include <thread>

namespace testsupport {

bool comEscritorConcorrente(const QString& ligacao, const QString& sql, const QVariantList& binds,
                            const std::function<void()>& chamada) {
    std::promise<void> pronto;
    bool esperou = false;
    std::thread escritor([&] {
        bool avisado = false;
        try {
            platform::Connection o;
            o.open(ligacao);
            platform::Transaction tr(o);
            o.execute(sql, binds);
            const int eu = o.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
            avisado = true;
            pronto.set_value();
            for (int i = 0; i < 1500 && !esperou; ++i) {
                // Inside a transaction the server shows the sessions as they were at its first
                // look, unless told to look again.
                o.execute(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
                esperou = o.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE ? = ANY(pg_blocking_pids(pid))"), {eu})
                              .toInt() > 0;
                if (!esperou) QThread::msleep(20);
            }
            tr.commit();
        } catch (const std::exception&) {
            if (!avisado) pronto.set_exception(std::current_exception());
            // After the call started, a failure shows as no wait seen or as the call's own outcome.
            else platform::registaFalha(QStringLiteral("Teste: o escritor concorrente"));
        }
    });
    try {
        pronto.get_future().get();
    } catch (...) {
        escritor.join();
        throw;
    }
    chamada();
    escritor.join();
    return esperou;
}

}  // namespace testsupport
