// The creation scripts of the sellers' and warehouses' tables on the central database
// (PostgreSQL) and on a file (SQLite): what they create, what they replace and what they refuse.
#include "common/FicheiroExportacao.h"
#include "common/TabelasTroca.h"
#include "common/TestDb.h"
#include "exchange/CamposTabela.h"
#include "exchange/clsCriarTabelas.h"

#include <functional>
#include <map>

using namespace testsupport;
using exchange::TipoCampo;
using platform::Connection;

namespace {

class CriarTabelas : public PgTest {
protected:
    clsCriarTabelas criador(Connection& c) {
        clsCriarTabelas t;
        t.AdoCn = &c;
        return t;
    }
    std::map<QString, exchange::CampoTabela> colunas(Connection& c, const QString& tabela) {
        std::map<QString, exchange::CampoTabela> r;
        for (const auto& campo : exchange::CamposTabela(c, tabela)) r[campo.Nome.toLower()] = campo;
        return r;
    }
};
VELMORA_PG_TEST(CriarTabelas);

// Numbers without a script, the company's own tables and names that are not plain identifiers
// are refused before any statement reaches the database.
TEST_P(CriarTabelas, RefusalsSendNoStatement) {
    cn.execute("INSERT INTO Vendedor (CodVendedor, NomeVendedor) VALUES ('V1', 'Ana')");
    cn.execute("INSERT INTO Armazem (CodArmazem, DescArmazem) VALUES ('A1', 'Central')");
    ASSERT_EQ(conta("SELECT COUNT(*) FROM Vendedor"), 1);
    struct Caso {
        const char* nome;
        std::function<bool(clsCriarTabelas&)> chamada;
        QString erro;
    };
    const Caso casos[] = {
        {"SemScript", [](clsCriarTabelas& t) { return t.CreateTable(13); }, "NÃO EXISTE COMANDO SQL PARA A TABELA [Documento]"},
        {"ForaDaLista", [](clsCriarTabelas& t) { return t.CreateTable(47); }, "NÃO EXISTE COMANDO SQL PARA A TABELA []"},
        {"VendedorDaEmpresa", [](clsCriarTabelas& t) { return t.CreateTable(0); },
         "A TABELA [Vendedor] É DA EMPRESA: NÃO PODE SER APAGADA."},
        {"ArmazemDaEmpresa", [](clsCriarTabelas& t) { return t.CreateTable(45); },
         "A TABELA [Armazem] É DA EMPRESA: NÃO PODE SER APAGADA."},
        {"OutraLetra", [](clsCriarTabelas& t) { return t.CreateTableNome(1, "VENDEDOR"); },
         "A TABELA [VENDEDOR] É DA EMPRESA: NÃO PODE SER APAGADA."},
        {"NomeComEspaco", [](clsCriarTabelas& t) { return t.CreateTableNome(0, "Vend 1"); }, "Nome de tabela inválido: Vend 1"},
        {"NomeComPontoEVirgula", [](clsCriarTabelas& t) { return t.CreateTableNome(2, "G;DROP TABLE Vendedor"); },
         "Nome de tabela inválido: G;DROP TABLE Vendedor"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        clsCriarTabelas t = criador(cn);
        const long long antes = platform::statementsSent();
        EXPECT_FALSE(c.chamada(t));
        EXPECT_EQ(t.MsgErro, c.erro);
        EXPECT_EQ(platform::statementsSent(), antes);
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Vendedor"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Armazem"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento"), 0);
}

// A year's table of sellers: a numbered key, case-insensitive texts and date texts of ten characters.
TEST_P(CriarTabelas, AYearsSellerTableTakesTheServersTypes) {
    clsCriarTabelas t = criador(cn);
    ASSERT_TRUE(t.CreateTableAno(0, 2011)) << qPrintable(t.MsgErro);
    auto c = colunas(cn, "Vendedor2011");
    ASSERT_EQ(c.size(), 34u);
    struct Esperado {
        const char* coluna;
        TipoCampo tipo;
        int tamanho;
        bool nulo;
    };
    for (const Esperado& e : {Esperado{"idvendedor", TipoCampo::Integer, 0, false}, Esperado{"codvendedor", TipoCampo::LongVarWChar, 0, false},
                              Esperado{"moravendedor", TipoCampo::LongVarWChar, 0, true},
                              Esperado{"dtnascvendedor", TipoCampo::VarWChar, 10, true},
                              Esperado{"controlodata", TipoCampo::VarWChar, 10, false},
                              Esperado{"controlouser", TipoCampo::LongVarWChar, 0, false},
                              Esperado{"volvendasvendedor", TipoCampo::Currency, 19, true},
                              Esperado{"activovendedor", TipoCampo::SmallInt, 0, true},
                              Esperado{"idgrupovendedor", TipoCampo::Integer, 0, false}}) {
        SCOPED_TRACE(e.coluna);
        ASSERT_TRUE(c.count(e.coluna));
        EXPECT_EQ(c[e.coluna].Tipo, e.tipo);
        if (e.tamanho) EXPECT_EQ(c[e.coluna].Tamanho, e.tamanho);
        EXPECT_EQ(c[e.coluna].Nulo, e.nulo);
    }
    EXPECT_TRUE(c["idvendedor"].Identidade);
    // The database numbers the rows; a second creation replaces the table with an empty one.
    const QString linha = "INSERT INTO Vendedor2011 (CodVendedor, NomeVendedor, IdGrupoVendedor, ChefeGrupoVendedor, Registo, "
                          "ControloUser, ControloData) VALUES ('V1', 'Ana', 1, 0, '2011-01-01', 'ADM', '2011-01-01')";
    cn.execute(linha);
    cn.execute(linha);
    EXPECT_EQ(conta("SELECT MAX(IdVendedor) FROM Vendedor2011"), 2);
    ASSERT_TRUE(t.CreateTableAno(0, 2011)) << qPrintable(t.MsgErro);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Vendedor2011"), 0);
    // A year's table beside another's: each keeps a key of its own.
    ASSERT_TRUE(t.CreateTableAno(0, 2012)) << qPrintable(t.MsgErro);
    EXPECT_TRUE(cn.tableExists("Vendedor2011"));
}

// A seller's base commission is a rate with decimals in a year's table as in the company's: a
// 2.5 % rate copied into the year's table and read back by the commission rules stays 2.5.
TEST_P(CriarTabelas, ASellersBaseCommissionKeepsItsDecimalsInAYearsTable) {
    clsCriarTabelas t = criador(cn);
    ASSERT_TRUE(t.CreateTableAno(0, 2011)) << qPrintable(t.MsgErro);
    cn.execute("INSERT INTO Vendedor (CodVendedor, NomeVendedor, ComiBaseVendedor) VALUES ('V1', 'Ana', 2.5)");
    cn.execute("INSERT INTO Vendedor2011 (CodVendedor, NomeVendedor, ComiBaseVendedor, IdGrupoVendedor, ChefeGrupoVendedor, "
               "Registo, ControloUser, ControloData) SELECT CodVendedor, NomeVendedor, ComiBaseVendedor, 1, 0, '2011-01-01', "
               "'ADM', '2011-01-01' FROM Vendedor");
    EXPECT_EQ(cn.scalar("SELECT CAST(ComiBaseVendedor AS TEXT) FROM Vendedor2011").toString(), QStringLiteral("2.5000"));
    EXPECT_EQ(colunas(cn, "Vendedor2011")["comibasevendedor"].Tipo, colunas(cn, "Vendedor")["comibasevendedor"].Tipo);
}

TEST_P(CriarTabelas, TheScriptsOwnTablesLeaveTheCompanysAlone) {
    cn.execute("INSERT INTO Comissoes DEFAULT VALUES");
    cn.execute("INSERT INTO Armazem (CodArmazem, DescArmazem) VALUES ('A1', 'Central')");
    const auto comissoes = colunas(cn, "Comissoes");
    criaTabelaTroca(cn, "Armazem2011", "Velha INTEGER");
    escreveLinhasTroca(cn, "Armazem2011", {"Velha"}, {{7}});

    clsCriarTabelas t = criador(cn);
    ASSERT_TRUE(t.CreateTable(1)) << qPrintable(t.MsgErro);
    ASSERT_TRUE(t.CreateTableAno(45, 2011)) << qPrintable(t.MsgErro);

    // Comissao is keyed by commission type and product type.
    cn.execute("INSERT INTO Comissao VALUES (1, 2, 5, 'r', 'u', 'd')");
    EXPECT_THROW(cn.execute("INSERT INTO Comissao VALUES (1, 2, 6, 'r', 'u', 'd')"), platform::Failure);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Comissoes"), 1);
    EXPECT_EQ(colunas(cn, "Comissoes").size(), comissoes.size());
    // The year's warehouse table was replaced; the company's stays as it was.
    const auto a = colunas(cn, "Armazem2011");
    EXPECT_EQ(a.size(), 27u);
    EXPECT_FALSE(a.count("velha"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Armazem2011"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM Armazem WHERE CodArmazem = 'A1'"), 1);
}

// Every script runs on both engines: on a file with SQLite's types (a numbered key declared on its
// column), on the server under a name of the caller's.
TEST_P(CriarTabelas, EveryScriptRunsOnAFileAndOnTheServer) {
    const QString caminho = db->folder() + QStringLiteral("/Vendedores.db");
    criaFicheiroSQLite(caminho);
    Connection ficheiro;
    abreFicheiroTroca(ficheiro, caminho);
    struct Caso {
        int numero;
        const char* nome;
        size_t colunas;
    };
    for (const Caso& c : {Caso{0, "Vendedor", 34}, Caso{1, "Comissao", 6}, Caso{2, "GrupoVendedores", 6}, Caso{45, "Armazem", 27},
                          Caso{46, "ProdutoArm", 62}}) {
        SCOPED_TRACE(c.nome);
        clsCriarTabelas f = criador(ficheiro);
        ASSERT_TRUE(f.CreateTable(c.numero)) << qPrintable(f.MsgErro);
        EXPECT_EQ(exchange::CamposTabela(ficheiro, c.nome).size(), c.colunas);
        clsCriarTabelas s = criador(cn);
        const QString nome = QLatin1String(c.nome) + QStringLiteral("Copia");
        ASSERT_TRUE(s.CreateTableNome(c.numero, nome)) << qPrintable(s.MsgErro);
        EXPECT_EQ(exchange::CamposTabela(cn, nome).size(), c.colunas);
    }
    // A file's numbered key numbers the rows; a text over 250 characters would be a long text.
    ficheiro.execute("INSERT INTO GrupoVendedores (CodGrupo, DescGrupo, Registo, ControloUser, ControloData) "
                     "VALUES ('G', 'Grupo', 'r', 'u', 'd')");
    EXPECT_EQ(ficheiro.scalar("SELECT IdGrupo FROM GrupoVendedores").toInt(), 1);
    const auto cols = ficheiro.columns("Vendedor");
    EXPECT_EQ(cols[1].type.toLower(), "varchar");
    EXPECT_EQ(cols[1].size, 10);
}

TEST_P(CriarTabelas, AConnectionNotOpenOrNotSetFailsWithItsText) {
    Connection fechada;
    clsCriarTabelas t = criador(fechada);
    EXPECT_FALSE(t.CreateTable(1));
    EXPECT_EQ(t.MsgErro, QStringLiteral("LIGAÇÃO À BASE DADOS NÃO ESTABELECIDA."));
    clsCriarTabelas semLigacao;
    EXPECT_FALSE(semLigacao.CreateTable(2));
    EXPECT_EQ(semLigacao.MsgErro, QStringLiteral("FALHA AO TENTAR CRIAR A TABELA."));
    EXPECT_FALSE(cn.tableExists("Comissao"));
    EXPECT_FALSE(cn.tableExists("GrupoVendedores"));
}

}  // namespace
