// The creation scripts of the sellers' and warehouses' tables.
#include "exchange/clsCriarTabelas.h"

#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"

#include <QStringList>
#include <QVector>

#include <initializer_list>
#include <iterator>

namespace {

// The column kinds of the scripts. Registada: the type the company's schema registry declares
// for the column of the table of the script's own name (a money type where it declares none), so
// a table the script makes holds the values the program writes into the company's.
enum Tipo { Automatico = 0, Moeda = 1, Texto = 2, Inteiro = 3, Curto = 4, Registada = 5 };
// How a column's nullability is written: not at all (the engine's default), NULL, NOT NULL, or
// the table's key declared on the column.
enum Nulo { Omissao, ComNulo, SemNulo, Chave };

struct Coluna {
    const char* nome;
    Tipo tipo;
    short tamanho;
    Nulo nulo;
};

struct Script {
    int numero;
    const char* chave;  // the key's constraint name
    // The key's columns when it is declared after the columns; empty when a column carries it.
    QStringList colunasChave;
    QVector<Coluna> colunas;
};

// Several columns of one kind and nullability.
void junta(QVector<Coluna>& colunas, std::initializer_list<const char*> nomes, Tipo tipo, short tamanho, Nulo nulo) {
    for (const char* n : nomes) colunas.push_back({n, tipo, tamanho, nulo});
}

QVector<Coluna> controlo(QVector<Coluna> colunas) {
    junta(colunas, {"Registo", "ControloUser", "ControloData"}, Texto, 10, SemNulo);
    return colunas;
}

const QVector<Script>& Scripts() {
    static const QVector<Script> scripts = [] {
        QVector<Script> s;

        QVector<Coluna> v{{"IdVendedor", Automatico, 0, Chave}, {"CodVendedor", Texto, 10, SemNulo}, {"NomeVendedor", Texto, 50, SemNulo}};
        junta(v, {"MoraVendedor", "LocaVendedor", "CPostVendedor"}, Texto, 50, ComNulo);
        junta(v, {"TeleVendedor", "TeleUrgVendedor", "TeleMovelVendedor", "FaxVendedor"}, Texto, 20, ComNulo);
        junta(v, {"EMailVendedor"}, Texto, 50, ComNulo);
        junta(v, {"NCtrVendedor", "NBIVendedor"}, Texto, 11, ComNulo);
        junta(v, {"DtNascVendedor", "DtBIVendedor"}, Texto, 10, ComNulo);
        junta(v, {"ObsVendedor", "ObsFinVendedor"}, Texto, 250, ComNulo);
        junta(v, {"ActivoVendedor", "ActVendedor"}, Curto, 0, Omissao);
        junta(v, {"PrefixVendedor"}, Texto, 10, ComNulo);
        // The base commission is a rate with decimals, as the commission rules read it.
        junta(v, {"ComiBaseVendedor"}, Registada, 0, ComNulo);
        junta(v, {"ClasseComiVendedor", "TipoComiVendedor"}, Curto, 0, ComNulo);
        junta(v, {"VolVendasVendedor", "VolRecebidoVendedor", "VolLiquidadoVendedor"}, Moeda, 0, ComNulo);
        junta(v, {"IdGrupoVendedor"}, Inteiro, 0, SemNulo);
        junta(v, {"ChefeGrupoVendedor"}, Curto, 0, SemNulo);
        junta(v, {"ComiChefeVendedor"}, Moeda, 0, Omissao);
        junta(v, {"IdZonaVendedor"}, Inteiro, 0, Omissao);
        junta(v, {"IdTipoVendedor"}, Inteiro, 0, ComNulo);
        s.push_back({0, "VENDCHAVE", {}, controlo(v)});

        QVector<Coluna> c{{"IdTipoComissao", Inteiro, 0, Omissao}, {"IdTipoProduto", Inteiro, 0, SemNulo}, {"PercComissao", Inteiro, 0, SemNulo}};
        s.push_back({1, "ComiChavePrim", {QStringLiteral("IdTipoComissao"), QStringLiteral("IdTipoProduto")}, controlo(c)});

        QVector<Coluna> g{{"IdGrupo", Automatico, 0, Omissao}, {"CodGrupo", Texto, 10, SemNulo}, {"DescGrupo", Texto, 50, SemNulo}};
        s.push_back({2, "GrupoChavePrim", {QStringLiteral("IdGrupo")}, controlo(g)});

        QVector<Coluna> a{{"IdArmazem", Automatico, 0, Chave}, {"CodArmazem", Texto, 14, SemNulo}, {"DescArmazem", Texto, 50, SemNulo}};
        junta(a, {"MoraArmazem", "LocaArmazem", "CPostalArmazem", "RespArmazem"}, Texto, 50, ComNulo);
        junta(a, {"TeleArmazem", "FaxArmazem"}, Texto, 30, ComNulo);
        junta(a, {"SNVendArmazem", "SNCompArmazem", "SNExiArmazem", "SNOutArmazem", "SNInArmazem"}, Curto, 0, ComNulo);
        junta(a, {"ObsArmazem"}, Texto, 250, ComNulo);
        junta(a, {"UsaPrArmazem"}, Curto, 0, ComNulo);
        junta(a, {"IgualPvp", "IgualPvp1", "IgualPvp2", "IgualPvp3"}, Curto, 0, ComNulo);
        junta(a, {"IvaPvp", "IvaPvp1", "IvaPvp2", "IvaPvp3"}, Curto, 0, ComNulo);
        s.push_back({45, "ARMCHAVE", {}, controlo(a)});

        QVector<Coluna> p;
        junta(p, {"IdArmazem", "IdProduto"}, Inteiro, 0, SemNulo);
        junta(p, {"UsaPvpArmazem", "UsaPvpDirecto"}, Curto, 0, ComNulo);
        junta(p, {"LocalArmazem", "ObsArmazem"}, Texto, 25, ComNulo);
        junta(p, {"SimVendArmazem", "SimCompArmazem", "SimExiArmazem", "SimOutArmazem", "SimInArmazem"}, Curto, 0, ComNulo);
        junta(p, {"OrigPvp", "OrigPvp1", "OrigPvp2", "OrigPvp3"}, Curto, 0, ComNulo);
        junta(p, {"PvpProduto", "Pvp1Produto", "Pvp2Produto", "Pvp3Produto"}, Moeda, 0, ComNulo);
        junta(p,
              {"AcQtInProduto", "AcQtOutProduto", "AcQtExiProduto", "AcQtVendProduto", "AcQtCompProduto", "AcQtEncCliProduto",
               "AcQtEncForProduto", "AcQtDevForProduto", "AcQtDevCliProduto"},
              Moeda, 0, ComNulo);
        junta(p,
              {"QtResProduto", "QtExtProduto", "QtStockProduto", "QtPorfactproduto", "QtPorValProduto", "PontoEncProduto",
               "StockMinProduto"},
              Moeda, 0, ComNulo);
        junta(p,
              {"DtUltInProduto", "DtUltOutProduto", "DtUltEncCliProduto", "DtUltEncForProduto", "DtUltVendProduto",
               "DtUltCompProduto", "DtUltExiProduto", "DtUltDevCliProduto", "DtUltDevForProduto"},
              Texto, 10, ComNulo);
        junta(p, {"PvpIvaInc", "PvpIvaInc1", "PvpIvaInc2", "PvpIvaInc3"}, Curto, 0, ComNulo);
        junta(p, {"PUExiProduto", "PUCProduto", "PUInProduto", "PcUcProduto", "PUVProduto", "PUOutProduto"}, Moeda, 0, ComNulo);
        junta(p, {"ValAcExiProduto", "ValAcInProduto", "ValAcOutProduto", "ValAcCompProduto", "ValAcVendProduto"}, Moeda, 0,
              ComNulo);
        s.push_back({46, "ARMPRODCHAVE", {QStringLiteral("IdArmazem"), QStringLiteral("IdProduto")}, controlo(p)});
        return s;
    }();
    return scripts;
}

const Script* ScriptDe(int numero) {
    for (const Script& s : Scripts())
        if (s.numero == numero) return &s;
    return nullptr;
}

QString TipoRegistado(const QString& tabela, const QString& coluna, const cls2004MotorSQL& m) {
    if (const schema::Table* t = schema::findTable(tabela))
        if (const schema::Column* c = t->column(coluna)) return schema::columnType(*c, m);
    return schema::columnType(schema::coluna(coluna, schema::Type::Money), m);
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

QString clsCriarTabelas::TipoCampo(int tipo, short& tamanho) const {
    const bool ficheiro = MotorSQL(*AdoCn).SQLEngine == 1;
    switch (tipo) {
    case Automatico:
        return ficheiro ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
    case Moeda: return QStringLiteral("NUMERIC(19,4)");
    case Texto:
        if (tamanho == 0) tamanho = 250;
        if (ficheiro) return tamanho > 250 ? QStringLiteral("TEXT") : QStringLiteral("VARCHAR(%1)").arg(tamanho);
        return QStringLiteral("citext");
    case Inteiro: return QStringLiteral("INTEGER");
    case Curto: return QStringLiteral("SMALLINT");
    default: return QString();
    }
}

QString clsCriarTabelas::ComandoTabela(int eNumtabela, const QString& sNomeTabela) const {
    const Script* s = ScriptDe(eNumtabela);
    if (!s) return QString();
    const cls2004MotorSQL& m = MotorSQL(*AdoCn);
    const bool ficheiro = m.SQLEngine == 1;
    // Key constraint names are the database's objects beside the tables: a table under a name
    // other than its own gets them followed by that name, so copies of a table can stand together.
    const QString propria = NomeTabela(eNumtabela);
    const QString restricao = sNomeTabela.compare(propria, Qt::CaseInsensitive) == 0
                                  ? QString::fromLatin1(s->chave)
                                  : QString::fromLatin1(s->chave) + QLatin1Char('_') + sNomeTabela;

    QStringList definicoes;
    bool chaveNaColuna = s->colunasChave.isEmpty();
    for (const Coluna& c : s->colunas) {
        short tamanho = c.tamanho;
        QString tipo = c.tipo == Registada ? TipoRegistado(propria, QLatin1String(c.nome), m) : TipoCampo(c.tipo, tamanho);
        // The ten-character texts that hold dates are date texts, held to their length.
        if (c.tipo == Texto && tamanho == 10 && !ficheiro &&
            (QLatin1String(c.nome).startsWith(QLatin1String("Dt")) || qstrcmp(c.nome, "Registo") == 0 ||
             qstrcmp(c.nome, "ControloData") == 0))
            tipo = m.TypeVarchar(10);
        const bool chave = c.nulo == Chave || (s->colunasChave == QStringList{QLatin1String(c.nome)} && c.tipo == Automatico && ficheiro);
        QString d = m.Nome(QLatin1String(c.nome)) + QLatin1Char(' ');
        if (c.tipo == Automatico && ficheiro) {
            // SQLite numbers a column only as the table's key, so the key is declared on it.
            d += QStringLiteral("INTEGER");
            if (chave) {
                d += QStringLiteral(" CONSTRAINT ") + restricao + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
                chaveNaColuna = true;
            } else {
                d += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
            }
        } else {
            d += tipo;
            if (c.nulo == ComNulo) d += QStringLiteral(" NULL");
            else if (c.nulo == SemNulo) d += QStringLiteral(" NOT NULL");
            else if (c.nulo == Chave) d += QStringLiteral(" CONSTRAINT ") + restricao + QStringLiteral(" PRIMARY KEY");
        }
        definicoes << d;
    }
    if (!chaveNaColuna) {
        QStringList colunas;
        for (const QString& k : s->colunasChave) colunas << m.Nome(k);
        definicoes << QStringLiteral("CONSTRAINT ") + restricao + QStringLiteral(" PRIMARY KEY (") + colunas.join(QStringLiteral(", ")) +
                          QLatin1Char(')');
    }
    return QStringLiteral("CREATE TABLE ") + m.Nome(sNomeTabela) + QStringLiteral(" (") + definicoes.join(QStringLiteral(", ")) +
           QLatin1Char(')');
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
    if (!ScriptDe(eNumtabela)) {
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
