// The export file of the exchange for tests.
#include "common/FicheiroExportacao.h"

#include "common/TabelasTroca.h"
#include "shell/Globais.h"
#include "shell/Schema.h"

#include <QFile>

namespace testsupport {

// Prepares what an export test needs on disk and in the central database. ExportacaoTeste::SetUp
// lets PgTest make the database, then points the program's home and company connection at the
// temporary folder and that database, and puts SedeKV.txt and an empty SQLite file in the folder.
// The free functions add central tables and rows, and those that create tables skip the ones
// already present, so a test may call them in either order.
void criaFicheiroSQLite(const QString& caminho) {
    platform::Connection criar;
    criar.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + caminho, 0, 0, true);
}

void abreFicheiroTroca(platform::Connection& cn, const QString& caminho) {
    cn.open(QStringLiteral("DRIVER=SQLite3;DBQ=") + caminho);
}

// Truncate drops the earlier content, so a second call replaces the driver line. A file that
// cannot be opened raises Failure.
void escreveSedeKV(const QString& pasta, const QString& linha) {
    QFile f(pasta + QStringLiteral("/SedeKV.txt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw platform::Failure(0, QStringLiteral("SedeKV.txt"));
    f.write(linha.toUtf8() + "\r\n");
}

void criaClientesCentrais(platform::Connection& central) {
    for (const char* t : {"Cliente", "Entidade", "CCorrente"}) {
        const QString nome = QString::fromLatin1(t);
        if (!central.tableExists(nome)) schema::createTable(central, nome);
    }
}

void escreveEntidade(platform::Connection& central, const QString& tabela, int id, const QString& codigo,
                     const QVariant& flag) {
    // The name is derived from the code: "C1" gives "Nome C1".
    escreveLinhasTroca(central, tabela, {"IdEntidade", "CodEntidade", "NomeEntidade", "ExportEntidade"},
                       {{id, codigo, QStringLiteral("Nome ") + codigo, flag}});
}

void escreveMovimentoCC(platform::Connection& central, const MovimentoCC& m) {
    // Values pair with columns by position; the five zeros after pagoDeb fill PagoCreCC to
    // DifCambCre.
    escreveLinhasTroca(central, QStringLiteral("CCorrente"),
                       {"IdEntidade", "TipoEntidadeCC", "SituacaoCC", "TipoLancCC", "ValorDebCC", "ValorCreCC",
                        "PagoDebCC", "PagoCreCC", "PagPendDebCC", "PagPendCreCC", "DifCambDeb", "DifCambCre", "DatEmiDocCC"},
                       {{m.idEntidade, m.tipoEntidade, m.situacao, m.tipoLanc, m.valorDeb, m.valorCre, m.pagoDeb, 0.0, 0.0,
                         0.0, 0.0, 0.0, m.data}});
}

void criaTabelasCentraisExportacao(platform::Connection& central) {
    criaClientesCentrais(central);
    const char* tabelas[] = {"Documento", "LinhaDocumento", "Entidade", "Cliente", "ClienteRCC", "ArmProd",
                             "ClienteDesconto", "FamiliaDesconto", "Produto", "ProdutoPmc", "ProdutoLote", "ArmazemLote"};
    for (const char* t : tabelas) {
        const QString nome = QString::fromLatin1(t);
        if (central.tableExists(nome)) continue;
        // A name the schema does not know gets two columns built from it: "ClienteRCC" would give
        // IdClienteRCC and CodClienteRCC.
        if (schema::findTable(nome)) schema::createTable(central, nome);
        else criaTabelaTroca(central, nome, QStringLiteral("Id") + nome + QStringLiteral(" INTEGER, Cod") + nome + QStringLiteral(" VARCHAR(20)"));
    }
}

void ExportacaoTeste::SetUp() {
    PgTest::SetUp();
    ASSERT_TRUE(home.isValid());
    home_.emplace("VELMORA_HOME", home.path().toUtf8());
    // Needs PgTest::SetUp to have run, since db supplies the connection string.
    ligacao_.emplace(Globais::LigacaoEmpresa, db->connectString());
    escreveSedeKV(home.path());
    ficheiro = home.filePath(QStringLiteral("DadosSede.mdb"));
    criaFicheiroSQLite(ficheiro);
}

void ExportacaoTeste::TearDown() {
    // Both settings are put back before PgTest::TearDown, in the reverse order of SetUp.
    ligacao_.reset();
    home_.reset();
    PgTest::TearDown();
}

}  // namespace testsupport

