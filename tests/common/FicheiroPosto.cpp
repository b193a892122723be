// Test fixture of a post's data file.
#include "common/FicheiroPosto.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace testsupport {

// Builds a post's SQLite file from nothing, fills it row by row and packs it into a ZIP archive.
// The constructor replaces the file and creates its tables on cn, which stays open for the
// inserts. Rows from documento and pagamento go through insere, which writes the INSERT from a map
// of columns. Calling zip closes cn, so rows belong before it.
FicheiroPosto::FicheiroPosto(const QString& caminho, const Opcoes& opcoes) : caminho_(caminho) {
    QFile::remove(caminho);
    cn.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + caminho, 0, 0, true);
    demo::criaTabelasPosto(cn, opcoes);
}

void FicheiroPosto::insere(const QString& tabela, const QVariantMap& dados) {
    QVariantMap valores = dados;
    // The test is for the key, not its value, so a null DtMovConta given by the caller stays null.
    if (tabela.compare(QStringLiteral("MovimentoContaB"), Qt::CaseInsensitive) == 0 && !valores.contains(QStringLiteral("DtMovConta")))
        valores.insert(QStringLiteral("DtMovConta"), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    QStringList nomes, marcas;
    QVariantList binds;
    // Names, marks and values are gathered in one pass, which keeps each bind under its column.
    // Quotes inside a name are doubled, so a"b becomes "a""b".
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        nomes << QLatin1Char('"') + QString(it.key()).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        marcas << QStringLiteral("?");
        binds << it.value();
    }
    cn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QStringLiteral(", ")),
                                                                      marcas.join(QStringLiteral(", "))),
               binds);
}

void FicheiroPosto::documento(int id, const QString& tipo, int numero, int facturado, const QVariantMap& extra) {
    QVariantMap v{{QStringLiteral("IdDocumento"), id},
                  {QStringLiteral("CodTipoDoc"), tipo},
                  {QStringLiteral("IdTipoDoc"), 90},
                  {QStringLiteral("NumDocumento"), numero},
                  {QStringLiteral("TxtNumDocumento"), QStringLiteral("%1 %2").arg(tipo).arg(numero)},
                  {QStringLiteral("TipoDestDocumento"), 1},
                  {QStringLiteral("Facturado"), facturado},
                  {QStringLiteral("DataEmiDocumento"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))}};
    // Merged last so that extra wins: passing Facturado there overrides the facturado argument.
    v.insert(extra);
    insere(QStringLiteral("Documento"), v);
}

// The same total goes to TotalMov and DebMovConta, keeping the movement a debit of its full
// amount.
void FicheiroPosto::pagamento(int id, int documento, const QString& total) {
    insere(QStringLiteral("MovimentoContaB"), {{QStringLiteral("IdMovBanco"), id},
                                               {QStringLiteral("IdMovCC"), documento},
                                               {QStringLiteral("IdMovConta"), 1},
                                               {QStringLiteral("IdTipoMovInterno"), 1},
                                               {QStringLiteral("TotalMov"), total},
                                               {QStringLiteral("DebMovConta"), total},
                                               {QStringLiteral("DtMovConta"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))}});
}

void FicheiroPosto::carimbo(const QString& descricao, const QString& contribuinte, const QString& posto) {
    demo::carimbaPosto(cn, descricao, contribuinte, posto);
}

bool FicheiroPosto::zip(const QString& zipPath, const QString& entrada) {
    cn.close();
    QFile origem(caminho_);
    if (!origem.open(QIODevice::ReadOnly)) return false;
    const QByteArray dados = origem.readAll();
    // An archive left from an earlier call is removed, so the new one holds this entry only.
    QFile::remove(zipPath);
    QuaZip z(zipPath);
    if (!z.open(QuaZip::mdCreate)) return false;
    QuaZipFile f(&z);
    // With an empty entrada, a caminho of "/tmp/P1.mdb" is stored as "P1.mdb", without its folder.
    const QString nome = entrada.isEmpty() ? QFileInfo(caminho_).fileName() : entrada;
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(nome, caminho_))) return false;
    const bool escrito = f.write(dados) == dados.size();
    f.close();
    z.close();
    // The errors are read after both closes, because closing still writes the end of the entry and
    // the archive's directory. A short write also answers false.
    return escrito && f.getZipError() == 0 && z.getZipError() == 0;
}

}  // namespace testsupport
