// Today's local date, read again once a minute at most.
#include "platform/Today.h"

#include <QDateTime>
#include <limits>

namespace platform {

QDate today() {
    // Per thread: no lock on a path every line of a posting takes.
    thread_local qint64 minute = std::numeric_limits<qint64>::min();
    thread_local QDate date;
    // The time since the epoch needs no time zone, so it costs no file system call.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 60000;
    if (now != minute) {
        date = QDate::currentDate();
        minute = now;
    }
    return date;
}

}  // namespace platform
