// The document tables on PostgreSQL: created from the schema registry with their types and
// index, written by the test document writer, and read back through the shared row reader.
#include "common/Dinheiro.h"
#include "common/Documentos.h"
#include "common/TestDb.h"
#include "doctypes/EstadosDocumento.h"
#include "doctypes/LeitorRegisto.h"
#include "shell/Schema.h"

#include <map>

using namespace testsupport;
using doctypes::LeitorRegisto;
using platform::Money;

namespace {

class DocumentoDb : public DbTest {};
// GoogleTest runs TEST_P bodies only for an instantiated suite, so each test below runs once, on
// PostgreSQL. The expected type names and the pg_indexes query are specific to that engine; adding
// another here would need its own expectations.
INSTANTIATE_TEST_SUITE_P(Motores, DocumentoDb, ::testing::Values(Motor::PostgreSQL), motorName);

// Builds the document that the writer test reads back field by field, so changing a value here
// means changing it there too. The amounts agree with each other: 23% of 150.5 is 34.615, and the
// two add up to 185.115.
DocumentoTeste documentoDeDuasLinhas() {
    DocumentoTeste d;
    d.IdTipoDoc = 7;
    d.NumDocumento = 123;
    d.IdEntidade = 45;
    d.NomeCliente = QStringLiteral("Sá & Filhos, Lda");
    d.Facturado = doctypes::Facturado::ImportadoEncerrado;
    d.TotIli = M("150.5");
    d.TotIva = M("34.615");
    d.TotDoc = M("185.115");
    // The three -1 rates are stored as real values: Iva2 is expected back as -1, not as 0 or NULL.
    d.Iva = {M("23"), M("-1"), M("-1"), M("-1")};
    LinhaTeste a;
    a.IdProduto = 11;
    // The apostrophe would end an SQL text literal if the writer did not quote or bind it, so
    // reading REF'A back proves the value passes whole.
    a.RefProduto = QStringLiteral("REF'A");
    a.Quantidade = M("2.5");
    a.Preco = M("40.1234");
    // This is 2.5 × 40.1234 = 100.3085, which uses all four decimals of the amount columns; a
    // narrower scale would show up as a rounded value.
    a.Iliquido = M("100.3085");
    a.IdArmazem = 3;
    LinhaTeste b;  // a text line without a product
    b.DesProduto = QStringLiteral("Portes");
    // This line sets its own limit date, while the first leaves it out and is expected to read
    // 2024-03-15, the same day as the document's issue date.
    b.DtLimiteEnc = QStringLiteral("2024-04-01");
    // The order matters: the lines are expected back numbered 1 and 2 in this sequence.
    d.linhas = {a, b};
    return d;
}

}  // namespace

TEST_P(DocumentoDb, SchemaCreatesOnAFreshDatabase) {
    ScratchDb vazia(Motor::PostgreSQL, true);
    // Declared after the scratch database so that it is destroyed before it; PostgreSQL refuses to
    // drop a database that still has connections.
    platform::Connection c;
    c.open(vazia.connectString());
    schema::createCompanyDatabase(c);

    std::map<QString, platform::ColumnInfo> col;
    // Keys join the table name as spelled in this list to the column name in lower case, as in
    // "Documento.totdoc". Entries in the case table must follow the same form or they will not be
    // found.
    for (const char* t : {"Documento", "LinhaDocumento"})
        for (const platform::ColumnInfo& i : c.columns(QString::fromLatin1(t))) col[QString::fromLatin1(t) + "." + i.name.toLower()] = i;
    struct Caso {
        const char* coluna;
        const char* tipo;
        // A size of 0 means that the size is not compared, as for the integer, date and citext
        // columns.
        int tamanho;
    };
    const Caso casos[] = {
        {"Documento.iddocumento", "integer", 0},      {"Documento.totdoc", "numeric", 19},
        {"Documento.cambiodocumento", "numeric", 19}, {"Documento.facturado", "smallint", 0},
        {"Documento.dataemidocumento", "date", 0},   {"Documento.controlodata", "date", 0},
        {"Documento.nomecliente", "citext", 0},
        {"Documento.iddocumentoold", "integer", 0},  {"LinhaDocumento.idlinhadoc", "integer", 0},
        {"LinhaDocumento.quantlinhadoc", "numeric", 19}, {"LinhaDocumento.dtfimenclinhadoc", "date", 0},
        {"LinhaDocumento.dtlimiteenclinhadoc", "varchar", 10}, {"LinhaDocumento.idasslinhadoc", "integer", 0},
        {"LinhaDocumento.custosadiclinhadoc", "numeric", 19}, {"LinhaDocumento.qtasslinhadoc", "numeric", 19},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.coluna);
        const auto it = col.find(QString::fromLatin1(k.coluna));
        // Stops the test on a missing column, before the iterator is dereferenced; the trace above
        // names the column.
        ASSERT_TRUE(it != col.end());
        EXPECT_EQ(it->second.type, QString::fromLatin1(k.tipo));
        if (k.tamanho) EXPECT_EQ(it->second.size, k.tamanho);
        if (it->second.type == QStringLiteral("numeric")) EXPECT_EQ(it->second.scale, 4);
    }
    // Indexing a map adds a blank entry for an unknown key, but both keys were already found in
    // the loop above. Both ids must be identity columns, so the database numbers the rows.
    EXPECT_TRUE(col["Documento.iddocumento"].identity);
    EXPECT_TRUE(col["LinhaDocumento.idlinhadoc"].identity);
    // PostgreSQL composes this definition itself, with the schema, the access method and names
    // folded to lower case, so the comparison covers the table, the column and the kind of index
    // in one text.
    EXPECT_EQ(c.scalar("SELECT indexdef FROM pg_indexes WHERE indexname = 'chkprimolddocumento'").toString(),
              QStringLiteral("CREATE INDEX chkprimolddocumento ON public.documento USING btree (iddocumentoold)"));
}

TEST_P(DocumentoDb, WriterInsertsHeaderAndLinesAndReadsTheKeyBack) {
    const int id = gravaDocumento(cn, documentoDeDuasLinhas());
    EXPECT_GT(id, 0);
    // The key read back is the row just written, also when another document shares the number
    // in another type.
    DocumentoTeste outro;
    outro.IdTipoDoc = 8;
    outro.NumDocumento = 123;
    const int idOutro = gravaDocumento(cn, outro);
    EXPECT_NE(idOutro, id);
    // Both documents have number 123, so a key looked up by number alone could return the type 7
    // row. Reading type 8 through idOutro shows that the key belongs to the second insert.
    EXPECT_EQ(cn.scalar("SELECT IdTipoDoc FROM Documento WHERE IdDocumento = ?", {idOutro}).toInt(), 8);

    const auto cab = cn.selectOne("SELECT * FROM Documento WHERE IdDocumento = ?", {id});
    ASSERT_TRUE(cab);
    const LeitorRegisto h(*cab);
    EXPECT_EQ(h.Longo("IdTipoDoc"), 7);
    EXPECT_EQ(h.Longo("NumDocumento"), 123);
    EXPECT_EQ(h.TextoLimpo("TxtNumDocumento"), QStringLiteral("DOC 123"));
    EXPECT_EQ(h.TextoLimpo("NomeCliente"), QStringLiteral("Sá & Filhos, Lda"));
    // The literal -2 pins the number stored for ImportadoEncerrado; comparing with the constant
    // would not notice if its value changed. The next check confirms that this state also counts
    // as one to import.
    EXPECT_EQ(h.Inteiro("Facturado"), -2);
    EXPECT_TRUE(doctypes::Facturado::AImportar(h.Inteiro("Facturado")));
    EXPECT_EQ(h.Valor("TotDoc"), M("185.115"));
    EXPECT_EQ(h.Valor("Iva2"), M("-1"));
    EXPECT_EQ(h.Data("DataEmiDocumento"), QDate(2024, 3, 15));
    EXPECT_EQ(h.DataTexto("DataVencDocumento"), QStringLiteral("2024-03-15"));
    // Columns the generator does not write start at 0.
    EXPECT_EQ(cab->text("JaProcDoc"), QStringLiteral("0"));
    // An unwritten date has no zero to start from, so it stays NULL, unlike the numeric column
    // above.
    EXPECT_TRUE(cab->isNull("DataFimDocumento"));

    // SQL promises no row order without ORDER BY, and the checks below take the first row as the
    // product line and the second as the text line.
    const auto linhas = cn.select("SELECT * FROM Linhadocumento WHERE IdDocumento = ? ORDER BY NumLinhaDoc", {id});
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhasDoDocumento(cn, id).size(), 2u);
    const LeitorRegisto a(linhas[0]), b(linhas[1]);
    EXPECT_EQ(a.Longo("NumLinhaDoc"), 1);
    EXPECT_EQ(a.Longo("IdProduto"), 11);
    EXPECT_EQ(a.TextoLimpo("RefProduto"), QStringLiteral("REF'A"));
    EXPECT_EQ(a.Valor("QuantLinhaDoc"), M("2.5"));
    // The document sets just Quantidade, so the writer must fill this second quantity with the
    // same 2.5.
    EXPECT_EQ(a.Valor("QtRealLinhaDoc"), M("2.5"));
    EXPECT_EQ(a.Valor("PvpLinhaDoc"), M("40.1234"));
    EXPECT_EQ(a.Inteiro("PvpRefLinhaDoc"), -1);
    EXPECT_EQ(a.Longo("IdArmazemLinhaDoc"), 3);
    EXPECT_EQ(a.DataTexto("DtLimiteEncLinhaDoc"), QStringLiteral("2024-03-15"));
    EXPECT_EQ(b.Longo("NumLinhaDoc"), 2);
    EXPECT_EQ(b.Longo("IdProduto"), 0);
    EXPECT_EQ(b.TextoLimpo("DesProduto"), QStringLiteral("Portes"));
    EXPECT_EQ(b.DataTexto("DtLimiteEncLinhaDoc"), QStringLiteral("2024-04-01"));
    EXPECT_EQ(b.Inteiro("ProcLinhaDoc"), doctypes::Processamento::NaoProcessado);

    // The other spellings the statements use reach the same columns.
    EXPECT_EQ(cn.scalar("SELECT SUM(PVPLinhaDoc + IVALinhaDoc) FROM LINHADOCUMENTO WHERE iddocumento = ?", {id}).toString(),
              QStringLiteral("40.1234"));
}

TEST_P(DocumentoDb, NullColumnsReadAsZerosAndEmptyTexts) {
    // The columns are listed with NULL on purpose: an omitted column takes its default, whereas an
    // explicit NULL overrides it and reaches the reader.
    cn.execute("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, TotDoc, IdEntidade, NomeCliente, "
               "DataEmiDocumento, CambioDocumento) VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    cn.execute("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, QuantLinhaDoc, PvpLinhaDoc, IvaLinhaDoc, RefProduto, "
               "DtLimiteEncLinhaDoc, ProcLinhaDoc) VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    // With no WHERE clause, this relies on the row just inserted being the only one in its table;
    // the same holds for the line below.
    const auto cab = cn.selectOne("SELECT * FROM Documento");
    const auto lin = cn.selectOne("SELECT * FROM LinhaDocumento");
    ASSERT_TRUE(cab && lin);
    const LeitorRegisto h(*cab), l(*lin);
    for (const char* c : {"IdTipoDoc", "NumDocumento", "IdEntidade"}) EXPECT_EQ(h.Longo(c), 0) << c;
    EXPECT_EQ(h.Inteiro("Facturado"), 0);
    EXPECT_EQ(h.Valor("TotDoc"), Money());
    EXPECT_EQ(h.Valor("CambioDocumento"), Money());
    EXPECT_EQ(h.Texto("NomeCliente"), QString());
    EXPECT_EQ(h.TextoLimpo("NomeCliente"), QString());
    EXPECT_EQ(h.DataTexto("DataEmiDocumento"), QString());
    // A line without a product id is a line without a product.
    EXPECT_EQ(l.Longo("IdProduto"), 0);
    EXPECT_EQ(l.Longo("IdDocumento"), 0);
    for (const char* c : {"QuantLinhaDoc", "PvpLinhaDoc", "IvaLinhaDoc"}) EXPECT_EQ(l.Valor(c), Money()) << c;
    // The same NULL column is read above as Money and here as a double, since each conversion has
    // to handle NULL for itself.
    EXPECT_EQ(l.Duplo("QuantLinhaDoc"), 0.0);
    EXPECT_EQ(l.Inteiro("ProcLinhaDoc"), 0);
    EXPECT_FALSE(l.Sim("ProcLinhaDoc"));
    EXPECT_EQ(l.TextoLimpo("RefProduto"), QString());
    EXPECT_EQ(l.DataTexto("DtLimiteEncLinhaDoc"), QString());
}
