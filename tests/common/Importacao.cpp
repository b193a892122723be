// Test fixture of the import's work tables.
#include "common/Importacao.h"

#include "platform/Failure.h"

namespace testsupport {

// Puts rows on both sides of an import: the estagia functions rebuild Tmp_ tables from vectors,
// and the cria functions each insert one central row. Each staging call drops and re-creates its
// tables, so it replaces what an earlier call staged, and an empty vector leaves an empty table.
// Staged and central movements share one column list and one value function, each cutting off the
// column it does not want. Where the database assigns the id, RETURNING brings it back to the
// test.
void estagiaDocumentos(platform::Connection& cn, const std::vector<DocumentoEstagiado>& documentos,
                       const std::vector<ErroEstagiado>& erros) {
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_Documento"));
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_Erros"));
    cn.execute(QStringLiteral("CREATE TABLE Tmp_Documento (IdDocumento INTEGER, TxtNumDocumento VARCHAR(50) NULL, "
                              "ImportDoc INTEGER NULL, DataEmiDocumento TIMESTAMP NULL)"));
    cn.execute(QStringLiteral("CREATE TABLE Tmp_Erros ( ID INTEGER, DescErro VARCHAR(100) NULL )"));
    std::vector<QVariantList> linhas;
    // An invalid date is staged as NULL; a valid one becomes the start of that day, as the column
    // is a TIMESTAMP.
    for (const auto& d : documentos)
        linhas.push_back({d.IdDocumento, d.TxtNumDocumento, d.ImportDoc,
                          d.DataEmiDocumento.isValid() ? QVariant(d.DataEmiDocumento.startOfDay()) : QVariant()});
    if (!linhas.empty())
        cn.insertRows(QStringLiteral("Tmp_Documento"),
                      {QStringLiteral("IdDocumento"), QStringLiteral("TxtNumDocumento"), QStringLiteral("ImportDoc"),
                       QStringLiteral("DataEmiDocumento")},
                      linhas);
    // The vector is reused for the errors, so the document rows must go first.
    linhas.clear();
    for (const auto& e : erros) linhas.push_back({e.ID, e.DescErro});
    if (!linhas.empty())
        cn.insertRows(QStringLiteral("Tmp_Erros"), {QStringLiteral("ID"), QStringLiteral("DescErro")}, linhas);
}

namespace {

// The order is a contract with valoresMovimento, which gives its values by position. IdMovBanco
// must stay first and CodPosto last, because criaMovimento removes the first column and
// estagiaMovimentos the last. A new column goes between them, in both places.
const QStringList ColunasMovimento = {
    QStringLiteral("IdMovBanco"),    QStringLiteral("IdMovConta"),    QStringLiteral("IdMovCC"),
    QStringLiteral("IdMovAss"),      QStringLiteral("IdMovRef"),      QStringLiteral("PendenteMov"),
    QStringLiteral("DebMovConta"),   QStringLiteral("CreMovConta"),   QStringLiteral("NExtrConta"),
    QStringLiteral("DtConsConta"),   QStringLiteral("VerificadoMov"), QStringLiteral("NDiasAdiadoMov"),
    QStringLiteral("DtBaseMov"),     QStringLiteral("FlagImpMov"),    QStringLiteral("IdMovOld"),
    QStringLiteral("CodPosto")};

QVariantList valoresMovimento(const MovimentoTeste& m) {
    // Empty text becomes NULL, so a field left at its default is stored as no value rather than as
    // an empty string.
    const auto texto = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    return {m.IdMovBanco,
            m.IdMovConta,
            m.IdMovCC,
            m.IdMovAss,
            m.IdMovRef,
            m.PendenteMov,
            m.Debito.toSql(),
            m.Credito.toSql(),
            texto(m.NExtrConta),
            texto(m.DtConsConta),
            m.VerificadoMov,
            m.NDiasAdiadoMov,
            m.DtBaseMov.isValid() ? QVariant(m.DtBaseMov) : QVariant(),
            m.FlagImpMov,
            m.IdMovOld,
            texto(m.CodPosto)};
}

}  // namespace

void estagiaMovimentos(platform::Connection& cn, const std::vector<MovimentoTeste>& movimentos) {
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_MovimentoContaB"));
    // LIKE copies the columns, their defaults and NOT NULL rules from the central table but not
    // its keys or indexes, so a test can stage repeated ids.
    cn.execute(QStringLiteral("CREATE TABLE Tmp_MovimentoContaB (LIKE MovimentoContaB INCLUDING DEFAULTS)"));
    cn.execute(QStringLiteral("ALTER TABLE Tmp_MovimentoContaB DROP COLUMN CodPosto"));
    std::vector<QVariantList> linhas;
    for (const auto& m : movimentos) {
        QVariantList v = valoresMovimento(m);
        // Drops the CodPosto value, since the staged table has just lost that column.
        v.removeLast();
        linhas.push_back(v);
    }
    // The first 15 of the 16 names leave out CodPosto and match the shortened rows. This count
    // must change when a column is added to the list.
    if (!linhas.empty()) cn.insertRows(QStringLiteral("Tmp_MovimentoContaB"), ColunasMovimento.mid(0, 15), linhas);
}

int criaMovimento(platform::Connection& cn, const MovimentoTeste& m) {
    QStringList colunas = ColunasMovimento;
    QVariantList v = valoresMovimento(m);
    // IdMovBanco is taken off both lists so that the database assigns it; an id set in m is
    // ignored. The other 15 columns are written, NULLs included.
    colunas.removeFirst();
    v.removeFirst();
    QStringList marcas;
    for (int i = 0; i < colunas.size(); ++i) marcas << QStringLiteral("?");
    return cn
        .scalar(QStringLiteral("INSERT INTO MovimentoContaB (%1) VALUES (%2) RETURNING IdMovBanco")
                    .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                v)
        .toInt();
}

void estagiaSessoes(platform::Connection& cn, const std::vector<SessaoTeste>& sessoes) {
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_Sessao"));
    cn.execute(QStringLiteral("CREATE TABLE Tmp_Sessao (LIKE Sessao INCLUDING DEFAULTS)"));
    std::vector<QVariantList> linhas;
    int id = 0;
    // Staged ids follow the order of the vector, starting at 1: two sessions get IdSessao 1 and 2,
    // which a test can rely on to name them.
    for (const auto& s : sessoes)
        linhas.push_back({++id, s.IdCaixaSessao, s.NSeqSessao, s.DtIniSessao, s.StatusSessao, s.IdFechoSessao});
    if (!linhas.empty())
        cn.insertRows(QStringLiteral("Tmp_Sessao"),
                      {QStringLiteral("IdSessao"), QStringLiteral("IdCaixaSessao"), QStringLiteral("NSeqSessao"),
                       QStringLiteral("DtIniSessao"), QStringLiteral("StatusSessao"), QStringLiteral("IdFechoSessao")},
                      linhas);
}

int criaSessaoCentral(platform::Connection& cn, const SessaoTeste& s) {
    return cn
        .scalar(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, NSeqSessao, DtIniSessao, StatusSessao, IdFechoSessao) "
                               "VALUES (?, ?, ?, ?, ?) RETURNING IdSessao"),
                {s.IdCaixaSessao, s.NSeqSessao, s.DtIniSessao, s.StatusSessao, s.IdFechoSessao})
        .toInt();
}

int criaEntidadeCodigo(platform::Connection& cn, const QString& tabela, const QString& codigo) {
    // The table name goes into the SQL text and cannot be bound, so anything but a plain
    // identifier raises Failure before a row is written.
    if (!platform::isPlainIdentifier(tabela)) throw platform::Failure(0, QStringLiteral("Tabela inválida: ") + tabela);
    // Only a null QString gives NULL; an empty but non-null code is stored as an empty string.
    return cn
        .scalar(QStringLiteral("INSERT INTO %1 (CodEntidade) VALUES (?) RETURNING IdEntidade").arg(tabela),
                {codigo.isNull() ? QVariant() : QVariant(codigo)})
        .toInt();
}

// Unlike criaSessaoCentral, it takes a start with a time of day, fixes StatusSessao at 0 and
// leaves IdFechoSessao to its default.
int criaSessaoNatural(platform::Connection& cn, int caixa, int nSeq, const QDateTime& inicio) {
    return cn
        .scalar(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, NSeqSessao, DtIniSessao, StatusSessao) "
                               "VALUES (?, ?, ?, 0) RETURNING IdSessao"),
                {caixa, nSeq, inicio})
        .toInt();
}

// The lot starts with its three quantities and CloseLote at 0, so a test sees only what is added
// afterwards.
int criaLoteCentral(platform::Connection& cn, int idProduto, const QString& codLote) {
    return cn
        .scalar(QStringLiteral("INSERT INTO ProdutoLote (IdProduto, CodLote, QtInLote, QtOutLote, QtDevLote, CloseLote) "
                               "VALUES (?, ?, 0, 0, 0, 0) RETURNING IdLote"),
                {idProduto, codLote})
        .toInt();
}

void criaProdutoComId(platform::Connection& cn, int id, const QString& ref) {
    cn.execute(QStringLiteral("INSERT INTO Produto (IdProduto, RefProduto, ExportProduto, ControlaStock, StockNegativo) "
                              "VALUES (?, ?, 0, 1, 1)"),
               {id, ref});
}

void criaArmazemComId(platform::Connection& cn, int id, const QString& codigo) {
    cn.execute(QStringLiteral("INSERT INTO Armazem (IdArmazem, CodArmazem, DescArmazem) VALUES (?, ?, ?)"),
               {id, codigo, QStringLiteral("Armazém ") + codigo});
}

// The code is 'EUR' whatever the id, so a test can have the euro under an id that differs from the
// post's.
void criaMoedaComId(platform::Connection& cn, int id) {
    cn.execute(QStringLiteral("INSERT INTO Moeda (IdMoeda, CodMoeda, TxConvEsc, TxConvEuro) VALUES (?, 'EUR', 200.482, 1)"), {id});
}

// Only existing rows of TipoDocumento change, so the types FT and GT must be there before the
// call; where one is absent, nothing is written for it. Both end with the same stock and quantity
// flags and differ in ActValorDoc alone: 0 for GT, 1 for FT.
void guiasFacturadas(platform::Connection& cn) {
    cn.execute("UPDATE TipoDocumento SET MovStockDoc = 1, TipoMovDoc = 1, ActQuantDoc = 1 WHERE CodTipoDoc IN ('FT', 'GT')");
    cn.execute("UPDATE TipoDocumento SET ActValorDoc = 0 WHERE CodTipoDoc = 'GT'");
    cn.execute("UPDATE TipoDocumento SET ActValorDoc = 1 WHERE CodTipoDoc = 'FT'");
}

}  // namespace testsupport
