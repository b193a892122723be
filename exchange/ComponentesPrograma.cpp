// The check that the program's runtime parts are in place.
#include "exchange/ComponentesPrograma.h"

#include "platform/ConnectString.h"
#include "platform/Db.h"

#include <QBuffer>
#include <QSqlDatabase>
#include <QStringList>

#include <odbcinst.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace exchange {

namespace {

// The ODBC drivers the driver manager knows, by name.
QStringList DriversInstalados() {
    char nomes[8192] = {0};
    WORD tamanho = 0;
    // The driver manager writes the names one after another, each ended by a NUL, with an empty
    // name closing the list. The last byte of the zeroed buffer is withheld from it and so stays
    // NUL. A failed call gives an empty list, which ComponenteEmFalta reports as a missing SQLite
    // driver.
    if (!SQLGetInstalledDrivers(nomes, sizeof nomes - 1, &tamanho)) return {};
    QStringList drivers;
    // Each step skips a name and its NUL: "A\0BC\0\0" gives "A", then "BC", and stops at the empty
    // name.
    for (const char* n = nomes; *n && n < nomes + sizeof nomes; n += qstrlen(n) + 1) drivers << QString::fromLocal8Bit(n);
    return drivers;
}

bool TemDriver(const QStringList& drivers, platform::Engine motor) {
    for (const QString& d : drivers)
        if (platform::engineFromDriverName(platform::ConnectString::write(QStringLiteral("DRIVER"), d)) == motor) return true;
    return false;
}

// A small archive written and read back in memory.
bool ZipUtilizavel() {
    QBuffer buffer;
    {
        // This archive lives in its own block so that it is destroyed before a second one opens
        // the same buffer for reading.
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate)) return false;
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("teste.txt")))) return false;
        f.write("ok");
        f.close();
        zip.close();
        // Closing writes the archive's central directory and returns nothing, so a failure there
        // shows only in the error code.
        if (zip.getZipError() != 0) return false;
    }
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip) || !zip.goToFirstFile()) return false;
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.readAll() == "ok";
}

}  // namespace

QString ComponenteEmFalta() {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return QStringLiteral("O controlador ODBC do Qt (QODBC) não está instalado.");
    // The plugin is tested first, and the first part that fails decides the answer.
    const QStringList drivers = DriversInstalados();
    if (!TemDriver(drivers, platform::Engine::SQLite))
        return QStringLiteral("O controlador ODBC do SQLite não está registado.");
    if (!TemDriver(drivers, platform::Engine::PostgreSQL))
        return QStringLiteral("O controlador ODBC do PostgreSQL não está registado.");
    if (!ZipUtilizavel()) return QStringLiteral("A biblioteca de ficheiros ZIP (QuaZip) não funciona.");
    return QString();
}

}  // namespace exchange
