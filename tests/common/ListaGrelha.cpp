// Test fixture of the list grids.
#include "common/ListaGrelha.h"

namespace testsupport {

namespace {

// Both builders of the list start here. The table is created without IF NOT EXISTS, so a database
// can take only one of them, once. The citext columns make the database compare numbers and
// customers without regard to letter case.
void criaTabela(platform::Connection& cn) {
    cn.execute(QStringLiteral("CREATE TABLE ListaDocs (IdDoc INTEGER PRIMARY KEY, TxtNumDocumento citext NOT NULL, "
                              "DataEmissao DATE, Total NUMERIC(19,4), ImportDoc SMALLINT NOT NULL, Cliente citext, "
                              "Linhas INTEGER NOT NULL)"));
}

// Both builders push their values in this order, so a column moved or added here must be moved or
// added in each of them.
const QStringList Colunas = {QStringLiteral("IdDoc"),     QStringLiteral("TxtNumDocumento"), QStringLiteral("DataEmissao"),
                             QStringLiteral("Total"),     QStringLiteral("ImportDoc"),       QStringLiteral("Cliente"),
                             QStringLiteral("Linhas")};

QVariant money(const QVariant& v) {
    // Without this test a null total would be converted to a default Money and stored as an amount
    // instead of NULL.
    if (v.isNull()) return {};
    return v.value<platform::Money>().toSql();
}

}  // namespace

void criaListaDocumentos(platform::Connection& cn, const std::vector<DocumentoLista>& docs) {
    criaTabela(cn);
    std::vector<QVariantList> linhas;
    for (const DocumentoLista& d : docs)
        linhas.push_back({d.IdDoc, d.TxtNumDocumento, d.DataEmissao, money(d.Total), d.ImportDoc, d.Cliente, d.Linhas});
    cn.insertRows(QStringLiteral("ListaDocs"), Colunas, linhas);
}

std::vector<DocumentoLista> documentosLista() {
    using platform::Money;
    // Amounts are parsed from text, so 922337203685.4775 reaches the table without passing through
    // a double.
    const auto m = [](const char* t) { return QVariant::fromValue(Money::parse(QString::fromLatin1(t))); };
    const QVariant nulo;
    // As text "FT 2026/10" comes before "FT 2026/2", though 10 is greater than 2. Documents 1 and
    // 7 share the total 10.5000, which gives a sort by total a tie, and documents 3 and 5 have the
    // same customer in different letter case.
    return {
        {1, QStringLiteral("FT 2026/10"), QDate(2026, 3, 2), m("10.5000"), 2, QStringLiteral("Maria Lopes"), 10},
        {2, QStringLiteral("FT 2026/2"), QDate(2026, 2, 28), m("922337203685.4775"), 1, nulo, 2},
        {3, QStringLiteral("ft 2026/3"), QDate(2026, 1, 15), m("-3.2500"), -1, QStringLiteral("antónio o'neil"), 3},
        {4, QStringLiteral("GT 2026/1"), nulo, m("0.0001"), 3, QStringLiteral("Café; Central"), 1},
        {5, QStringLiteral("NC 2026/7"), QDate(2026, 12, 31), nulo, 0, QStringLiteral("ANTÓNIO O'NEIL"), 7},
        {6, QStringLiteral("VD 2026/11"), QDate(2026, 2, 1), m("1234.5678"), 5, QStringLiteral("Maria lopes"), 11},
        {7, QStringLiteral("FT 2026/1"), QDate(2026, 3, 1), m("10.5000"), 4, QStringLiteral("Zé Pereira"), 100},
        {8, QStringLiteral("RC 2026/9"), QDate(2025, 12, 31), m("99.9900"), 2, nulo, 9},
    };
}

void criaListaDocumentosSerie(platform::Connection& cn, int n) {
    criaTabela(cn);
    std::vector<QVariantList> linhas;
    const QDate inicio(2025, 1, 1);
    for (int i = 1; i <= n; ++i) {
        // The values depend on i alone, so each run writes the same rows. Dates start again after
        // 700 days: document 700 has the first day, 2025-01-01. The raw total is 7919 for document
        // 1 and first wraps at document 12628, where 100001132 becomes 1132; the product is taken
        // in 64 bits because a large n would overflow an int. The import status runs from -1 to 4.
        linhas.push_back({i, QStringLiteral("FT 2026/%1").arg(i), inicio.addDays(i % 700),
                          platform::Money::fromRaw(qint64(i) * 7919 % 100000000).toSql(), i % 6 - 1,
                          QStringLiteral("Cliente %1").arg(i % 977), i % 40});
        // Full batches are written as they fill, which bounds the memory used: 12000 documents go
        // out as two batches of 5000 and a last one of 2000.
        if (linhas.size() == 5000) {
            cn.insertRows(QStringLiteral("ListaDocs"), Colunas, linhas);
            linhas.clear();
        }
    }
    // Writes the incomplete last batch; nothing is left when n is 0 or a multiple of 5000.
    if (!linhas.empty()) cn.insertRows(QStringLiteral("ListaDocs"), Colunas, linhas);
}

}  // namespace testsupport
