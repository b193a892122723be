// Replacing a whole text file with lines ended by CR LF.
#include "platform/TextFiles.h"

#include <QSaveFile>

namespace platform {

bool writeLines(const QString& path, const QStringList& lines) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray data;
    for (const QString& l : lines) data += l.toUtf8() + "\r\n";
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace platform
