// The creation scripts of the sellers' and warehouses' tables, generated from the schema registry.
#include "exchange/clsCriarTabelas.h"

#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"

#include <iterator>

namespace {

// The tables that have a script, by number: Vendedor, Comissao, GrupoVendedores, Armazem and
// ProdutoArm, each declared with its key's constraint name in the schema registry's work tables.
bool TemScript(int numero) {
    return numero == 0 || numero == 1 || numero == 2 || numero == 45 || numero == 46;
}

const QString SemLigacao = QStringLiteral("LIGAÇÃO À BASE DADOS NÃO ESTABELECIDA.");

}  // namespace

bool clsCriarTabelas::CreateTableAno(int eNumtabela, short iAnoDados) {
    return Criar(eNumtabela, NomeTabelaAno(eNumtabela, iAnoDados));
}

bool clsCriarTabelas::CreateTableNome(int eNumtabela, const QString& sNomeTabela) { return Criar(eNumtabela, sNomeTabela); }

bool clsCriarTabelas::CreateTable(int eNumtabela) { return Criar(eNumtabela, NomeTabela(eNumtabela)); }

QString clsCriarTabelas::NomeTabelaAno(int eNumtabela, short iAnoDados) const {
    return NomeTabela(eNumtabela) + QString::number(iAnoDados);
}

QString clsCriarTabelas::NomeTabela(int eNumtabela) const {
    static const char* const nomes[] = {
        "Vendedor",       "Comissao",      "GrupoVendedores", "CCorrente",   "Cliente",         "ClienteContacto",
        "Config",         "ConfigBase",    "ControloLinha",   "ControloVia", "Cor",             "DescMovimento",
        "DescViaDoc",     "Documento",     "Entidade",        "Familia",     "Fornecedor",      "FornecedorContacto",
        "FornecedorProduto", "Layout",     "LinhaDocumento",  "LiquidaCC",   "Listagens",       "MapaImpressao",
        "ModoPagamento",  "Moeda",         "Movimento",       "Paises",      "Pessoa",          "Processa",
        "Produto",        "ProdutoLinear", "TabDescontos",    "Tamanho",     "TipoBanco",       "TipoCliente",
        "TipoDocumento",  "TipoIva",       "TipoProduto",     "Users",       "Utilizadores",    "Zona",
        "AcFim",          "AcIni",         "AutoProcessa",    "Armazem",     "ProdutoArm",
    };
    if (eNumtabela < 0 || eNumtabela >= static_cast<int>(std::size(nomes))) return QString();
    return QString::fromLatin1(nomes[eNumtabela]);
}

QString clsCriarTabelas::ComandoTabela(int eNumtabela, const QString& sNomeTabela) const {
    if (!TemScript(eNumtabela)) return QString();
    const cls2004MotorSQL& m = MotorSQL(*AdoCn);
    // Key constraint names are the database's objects beside the tables: a table under a name
    // other than its own gets them followed by that name, so copies of a table can stand together.
    const QString propria = NomeTabela(eNumtabela);
    schema::Table t = schema::workTable(propria);
    if (sNomeTabela.compare(propria, Qt::CaseInsensitive) != 0) t.keyName += QLatin1Char('_') + sNomeTabela;
    t.name = m.Nome(sNomeTabela);
    return schema::createTableSql(t, m);
}

bool clsCriarTabelas::ExisteTabela(const QString& nome) {
    if (nome.trimmed().isEmpty()) return false;
    try {
        const cls2004MotorSQL& m = MotorSQL(*AdoCn);
        AdoCn->select(QStringLiteral("SELECT * FROM ") + m.Nome(nome) + m.Limite(1));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool clsCriarTabelas::EliminarTabela(const QString& nome) {
    if (!AdoCn->isOpen()) {
        MsgErro = SemLigacao;
        return false;
    }
    if (nome.trimmed().isEmpty()) return false;
    try {
        AdoCn->execute(QStringLiteral("DROP TABLE ") + MotorSQL(*AdoCn).Nome(nome));
        return true;
    } catch (const std::exception&) {
        MsgErro = QStringLiteral("A TABELA [") + nome + QStringLiteral("] NÃO EXISTE.");
        return false;
    }
}

bool clsCriarTabelas::ExecutarComando(const QString& sql) {
    if (!AdoCn->isOpen()) {
        MsgErro = SemLigacao;
        return false;
    }
    if (sql.trimmed().isEmpty()) return false;
    try {
        AdoCn->execute(sql);
        return true;
    } catch (const std::exception&) {
        MsgErro = QStringLiteral("FALHA AO TENTAR CRIAR A TABELA.");
        return false;
    }
}

bool clsCriarTabelas::Criar(int eNumtabela, const QString& nome) {
    if (!TemScript(eNumtabela)) {
        MsgErro = QStringLiteral("NÃO EXISTE COMANDO SQL PARA A TABELA [") + nome + QLatin1Char(']');
        return false;
    }
    // The name is written into the statements: only a plain identifier.
    if (!IdentificadorValido(nome)) {
        MsgErro = QStringLiteral("Nome de tabela inválido: ") + nome;
        return false;
    }
    if (!AdoCn) {
        MsgErro = QStringLiteral("FALHA AO TENTAR CRIAR A TABELA.");
        return false;
    }
    if (!AdoCn->isOpen()) {
        MsgErro = SemLigacao;
        return false;
    }
    // The company's own tables are the schema's: a script never drops one.
    if (AdoCn->engine() == platform::Engine::PostgreSQL && schema::findTable(nome)) {
        MsgErro = QStringLiteral("A TABELA [") + nome + QStringLiteral("] É DA EMPRESA: NÃO PODE SER APAGADA.");
        return false;
    }
    const QString script = ComandoTabela(eNumtabela, nome);
    if (ExisteTabela(nome) && !EliminarTabela(nome)) return false;
    return ExecutarComando(script);
}
