// The copy engine's further copies: re-creation without rows (operation 1), the append in
// batches (operation 2), the append by a statement per row with its exclusions and row
// literals (operation 3), and the copy of the listing tables' configuration column.
#include "exchange/cls2004Tabelas.h"

#include "exchange/TabelasInterno.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

#include <QDateTime>
#include <algorithm>

using exchange::CampoTabela;
using exchange::TipoCampo;
using namespace exchange::interno;

namespace {

// The listing tables, by their name in upper case: the key and the configuration column that
// operation 3 copies after the rows (the configuration is long binary data, left out of the inserts).
struct TabelaListagem {
    const char* tabela;
    const char* chave;
    const char* configuracao;
};

constexpr TabelaListagem TabelasListagem[] = {
    {"LISTAGENS", "NumListagem", "ConfListagem"}, {"MAPAS", "NumListagem", "ConfListagem"},
    {"LISTAMAPAS", "NumListagem", "ConfListagem"}, {"LISTACFG", "NumListagem", "ConfListagem"},
    {"MODELOS", "IdModelo", "ConfModelo"},        {"LAYOUT", "IdLayout", "TxtLayout"},
    {"ECRAN", "IdEcran", "ObjEcran"},
};

const TabelaListagem* Listagem(const QString& tabela) {
    const QString nome = tabela.toUpper();
    for (const TabelaListagem& t : TabelasListagem)
        if (nome == QLatin1String(t.tabela)) return &t;
    return nullptr;
}

const CampoTabela* Procura(const std::vector<CampoTabela>& campos, const QString& nome) {
    const QString n = nome.toUpper();
    const auto c = std::find_if(campos.begin(), campos.end(), [&](const CampoTabela& x) { return x.Nome.toUpper() == n; });
    return c == campos.end() ? nullptr : &*c;
}

// A date-time read from a value; raises when a value that is there cannot be read as one.
QDateTime DataHora(const QVariant& valor, const QString& coluna) {
    const QVariant d = exchange::ValorParaCampo(valor, TipoCampo::DBTimeStamp, false);
    if (d.typeId() != QMetaType::QDateTime || !d.toDateTime().isValid())
        throw platform::Failure(platform::ErrTypeMismatch, QStringLiteral("Data inválida na coluna %1: %2").arg(coluna, valor.toString()));
    return d.toDateTime();
}

}  // namespace

bool cls2004Tabelas::RecriarTabela(const QString& sOrigem, const QString& sDestino) {
    if (!DestinoAceite(sOrigem, sDestino)) return false;
    IniciarBarra(3, 1);

    // Step 0: the destination goes; nothing to drop is no failure.
    ApagarTabela(sDestino);
    AvancarBarra(1, 1);

    // Step 1: only the source's columns are needed: an empty source will do.
    std::vector<CampoTabela> campos;
    try {
        campos = exchange::CamposTabela(*AdoOri, sOrigem);
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("FALHA PESQUISA TABELA ") + sOrigem + CR + Descricao(e);
        return false;
    }
    if (campos.empty()) {
        MsgErro = QStringLiteral("FALHA PESQUISA TABELA ") + sOrigem + CR + QStringLiteral("A tabela não se encontra na base de dados.");
        return false;
    }
    // The names come from the source (a post's file): only plain identifiers go into the statement.
    for (const CampoTabela& c : campos) {
        if (!IdentificadorValido(c.Nome)) {
            MsgErro = QStringLiteral("Nome de coluna inválido: ") + c.Nome + CR + QLatin1Char('(') + sOrigem + QLatin1Char(')');
            return false;
        }
    }
    AvancarBarra(1, 1);

    // Step 2: the creation; the bar goes whether or not it succeeded.
    const bool criada = CriarTabela(campos, sDestino);
    AvancarBarra(1, 1);
    FecharBarra(1);
    return criada;
}

bool cls2004Tabelas::AbrirOrigem(const QString& sOrigem, const QString& sFiltroOrigem, long long& total,
                                 std::optional<platform::Cursor>& linhas, std::vector<CampoTabela>& campos, bool comLinhas) {
    const QString onde = sFiltroOrigem.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + sFiltroOrigem;
    const QString falha = QStringLiteral("FALHA PESQUISA TABELA ") + sOrigem + CR;
    try {
        total = LeituraPelaBiblioteca()
                    ? ContarNoFicheiro(sOrigem, onde)
                    : AdoOri->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + platform::sqlName(sOrigem) + onde).toLongLong();
        campos = exchange::CamposTabela(*AdoOri, sOrigem);
        if (AcertarTiposOrigem) AcertarTiposOrigem(sOrigem, campos);
        if (!comLinhas) {
            if (!campos.empty()) return true;
            MsgErro = falha + QStringLiteral("As colunas da tabela não se encontram no catálogo da base de dados.");
            return false;
        }
        linhas.emplace(AdoOri->cursor(QStringLiteral(" SELECT %1 FROM ").arg(exchange::ColunasLidas(*AdoOri, campos)) +
                                      platform::sqlName(sOrigem) + onde));
    } catch (const std::exception& e) {
        MsgErro = falha + Descricao(e);
        return false;
    }
    if (campos.empty() || static_cast<size_t>(linhas->columnNames().size()) != campos.size()) {
        MsgErro = falha + QStringLiteral("As colunas da tabela não se encontram no catálogo da base de dados.");
        return false;
    }
    return true;
}

bool cls2004Tabelas::EnviarDados(const QString& sOrigem, const QString& sFiltroOrigem, const QString& onde,
                                 std::vector<CampoTabela>& campos, const QString& sDestino, const QStringList& nomes,
                                 const std::vector<int>& origem, const std::vector<TipoCampo>& tipos, long long total,
                                 bool emMassa, bool pelaBiblioteca, std::optional<platform::Cursor>& linhas) {
    if (emMassa) {
        switch (EnviarEmMassa(sOrigem, onde, campos, sDestino, nomes, origem, tipos, total)) {
        case ResultadoMassa::Copiadas: return true;
        case ResultadoMassa::Falhou: return false;
        case ResultadoMassa::Recusadas: break;
        }
        // Nothing of the bulk path stayed: the rows go through the destination's connection,
        // which keeps every row before a failing one and names its fault.
        if (!pelaBiblioteca && !AbrirOrigem(sOrigem, sFiltroOrigem, total, linhas, campos)) return false;
    }
    if (pelaBiblioteca) return EnviarLinhasDoFicheiro(sOrigem, onde, campos, sDestino, nomes, origem, tipos);
    platform::Record linha;
    QString erro;
    if (EnviarLinhas(LinhasDoCursor(*linhas, linha), sDestino, nomes, origem, tipos, erro)) return true;
    MsgErro = QStringLiteral("FALHA COPIAR DADOS DE ") + sOrigem + QStringLiteral(" PARA ") + sDestino + CR + erro;
    return false;
}

bool cls2004Tabelas::AcrescentarDados(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
    if (!LigacoesAceites(sOrigem, sDestino)) return false;
    const auto falha = [&](const QString& inicio, const QString& descricao) {
        MsgErro = inicio + CR + descricao;
        return false;
    };
    const QString falhaCopia = QStringLiteral("FALHA COPIAR DADOS DE ") + sOrigem + QStringLiteral(" PARA ") + sDestino;

    // Step 0: the source's rows, read forward, and their columns. Between a file and the central
    // database, with no transaction open on either side, the rows go in bulk (step 3).
    long long total = 0;
    std::optional<platform::Cursor> linhas;
    std::vector<CampoTabela> campos;
    const bool emMassa = EmMassaPossivel(sOrigem);
    // A file's rows are read with SQLite's own library, never through its connection's driver.
    const bool pelaBiblioteca = LeituraPelaBiblioteca();
    if (!AbrirOrigem(sOrigem, sFiltroOrigem, total, linhas, campos, !emMassa && !pelaBiblioteca)) return false;

    // Step 1: the destination must exist; nothing is dropped or created.
    std::vector<CampoTabela> destino;
    try {
        destino = exchange::CamposTabela(*AdoDest, sDestino);
    } catch (const std::exception& e) {
        return falha(QStringLiteral("FALHA PESQUISA TABELA ") + sDestino, Descricao(e));
    }
    if (destino.empty())
        return falha(QStringLiteral("FALHA PESQUISA TABELA ") + sDestino, QStringLiteral("A tabela não se encontra na base de dados."));
    IniciarBarra(total, 1);
    NumRegistos = static_cast<int>(total);

    // Step 2: each source column feeds the destination column of its name; a source column
    // the destination lacks fails the first row.
    QStringList nomes;
    std::vector<int> origem;
    std::vector<TipoCampo> tipos;
    for (size_t i = 0; i < campos.size(); ++i) {
        const CampoTabela* d = Procura(destino, campos[i].Nome);
        if (!d) {
            if (total == 0) continue;
            return falha(falhaCopia, QStringLiteral("A coluna %1 não existe na tabela de destino.").arg(campos[i].Nome));
        }
        nomes << d->Nome;
        origem.push_back(static_cast<int>(i));
        tipos.push_back(d->Tipo);
    }
    // Step 3: the rows.
    if (total > 0) {
        const QString onde = sFiltroOrigem.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + sFiltroOrigem;
        if (!EnviarDados(sOrigem, sFiltroOrigem, onde, campos, sDestino, nomes, origem, tipos, total, emMassa, pelaBiblioteca, linhas))
            return false;
    }
    FecharBarra(1);
    return true;
}

bool cls2004Tabelas::InserirDados(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem,
                                  const QString& ChaveID) {
    if (!LigacoesAceites(sOrigem, sDestino)) return false;
    const auto falha = [&](const QString& inicio, const QString& descricao) {
        MsgErro = inicio + CR + descricao;
        return false;
    };
    const QString falhaCopia = QStringLiteral("FALHA COPIAR DADOS DE ") + sOrigem + QStringLiteral(" PARA ") + sDestino;

    // Step 0: the source's rows and their columns.
    long long total = 0;
    std::optional<platform::Cursor> linhas;
    std::vector<CampoTabela> campos;
    if (!AbrirOrigem(sOrigem, sFiltroOrigem, total, linhas, campos)) return false;

    // Step 1: the destination's columns, and what the statements leave out: long binary data,
    // the columns the destination lacks, and the caller's key column.
    const QString falhaDestino = QStringLiteral("FALHA PESQUISA TABELA ") + sDestino;
    std::vector<CampoTabela> destino;
    try {
        destino = exchange::CamposTabela(*AdoDest, sDestino);
    } catch (const std::exception& e) {
        return falha(falhaDestino, Descricao(e));
    }
    if (destino.empty()) return falha(falhaDestino, QStringLiteral("A tabela não se encontra na base de dados."));
    CamposExcluidos.clear();
    for (const CampoTabela& c : campos) {
        if (c.Tipo == TipoCampo::LongVarBinary || !Procura(destino, c.Nome)) CamposExcluidos << c.Nome;
    }
    if (!ChaveID.isEmpty()) CamposExcluidos << ChaveID;
    // The names written come from the source (a post's file): only plain identifiers.
    QStringList colunas;
    const cls2004MotorSQL& m = Dialecto(AdoDest);
    for (const CampoTabela& c : campos) {
        if (!CampoIncluido(c.Nome)) continue;
        if (!IdentificadorValido(c.Nome)) return falha(falhaDestino, QStringLiteral("Nome de coluna inválido: ") + c.Nome);
        colunas << m.Nome(c.Nome);
    }
    IniciarBarra(total, 1);

    // Step 2: a statement per row, then the configuration column of a listing table.
    const QString cabeca = QStringLiteral("INSERT INTO ") + platform::sqlName(sDestino) + QStringLiteral(" ( ") +
                           colunas.join(QStringLiteral(", ")) + QStringLiteral(" ) ");
    try {
        platform::Record linha;
        while (linhas->next(linha)) {
            AdoDest->execute(cabeca + ConstruirValores(linha, campos));
            AvancarBarra(1, 1);
        }
        FecharBarra(1);
        if (Listagem(sOrigem)) return CopiarCamposBinarios(sOrigem, sDestino, sFiltroOrigem);
    } catch (const std::exception& e) {
        return falha(falhaCopia, Descricao(e));
    }
    return true;
}

QString cls2004Tabelas::LiteralCampo(const CampoTabela& c, const QVariant& v) const {
    // The literal forms by the pair of dialects: a kind a pair does not take gets a marker that
    // no engine reads, so the statement fails naming the kind.
    enum class Forma { Numero, Texto, DataCentral, DataFicheiro, Verdade, MarcaCentral, Marca };
    const bool doCentral = TipoBDOri == BDCentral;
    const bool paraCentral = TipoBDDest == BDCentral;
    const auto forma = [&](TipoCampo tipo) {
        switch (tipo) {
        case TipoCampo::SmallInt:
        case TipoCampo::Integer:
        case TipoCampo::Single:
        case TipoCampo::Double:
        case TipoCampo::Currency:
        case TipoCampo::UnsignedTinyInt: return Forma::Numero;
        case TipoCampo::BigInt: return doCentral ? Forma::Numero : Forma::Marca;
        // A file's decimal reaches the central database as text, which the column reads exactly.
        case TipoCampo::Numeric: return doCentral || !paraCentral ? Forma::Numero : Forma::Texto;
        case TipoCampo::Boolean: return doCentral ? Forma::MarcaCentral : paraCentral ? Forma::Verdade : Forma::Marca;
        case TipoCampo::Char: return doCentral ? Forma::Texto : Forma::Marca;
        case TipoCampo::VarChar: return doCentral ? Forma::MarcaCentral : Forma::Texto;
        case TipoCampo::LongVarChar: return doCentral ? Forma::MarcaCentral : paraCentral ? Forma::Marca : Forma::Texto;
        case TipoCampo::VarWChar:
        case TipoCampo::LongVarWChar: return Forma::Texto;
        case TipoCampo::DBTimeStamp: return doCentral || paraCentral ? Forma::DataCentral : Forma::DataFicheiro;
        default: return doCentral ? Forma::MarcaCentral : Forma::Marca;
        }
    };

    // Nulls are never written as NULL: each form has its own empty value.
    const QString texto = v.isNull() ? QString() : v.toString();
    const int codigo = static_cast<int>(c.Tipo);
    switch (forma(c.Tipo)) {
    case Forma::Numero: return KV2004RotinasBase::NumeroSQL(ValorNumerico(v));
    case Forma::Texto: return KV2004RotinasBase::TextoSQL(texto);
    case Forma::DataCentral:
        return texto.trimmed().isEmpty() ? QStringLiteral("'1900-01-01 00:00:00'")
                                         : KV2004RotinasBase::DataHoraSQL(DataHora(v, c.Nome));
    case Forma::DataFicheiro:
        return texto.trimmed().isEmpty() ? QStringLiteral("'1900-01-01'") : KV2004RotinasBase::DataSQL(DataHora(v, c.Nome).date());
    case Forma::Verdade: return !v.isNull() && v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Forma::MarcaCentral: return QStringLiteral(" SQLDADOS(%1) ").arg(codigo);
    case Forma::Marca: break;
    }
    return QStringLiteral(" TIPODADOS(%1)").arg(codigo);
}

QString cls2004Tabelas::ConstruirValores(const platform::Record& linha, const std::vector<CampoTabela>& campos) {
    try {
        QStringList literais;
        for (size_t i = 0; i < campos.size(); ++i) {
            const CampoTabela& c = campos[i];
            if (!CampoIncluido(c.Nome)) continue;
            const QVariant v = linha.value(static_cast<int>(i));
            literais << LiteralCampo(c, v);
            if (c.Nome.toUpper() == QLatin1String("CAMINHO_GUARDADO")) CaminhoGuardado = (v.isNull() ? QString() : v.toString()).trimmed();
        }
        return QStringLiteral(" VALUES ( ") + literais.join(QStringLiteral(", ")) + QStringLiteral(" ) ");
    } catch (const std::exception& e) {
        const auto* f = dynamic_cast<const platform::Failure*>(&e);
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO PASSAR DADOS ENTRE TABELAS"), 0,
                                      {f ? f->Number : 0, Descricao(e)});
        MsgErro = QStringLiteral("Rotina de Contruir Valores Falhou");
        return QString();
    }
}

bool cls2004Tabelas::CampoIncluido(const QString& nome) const {
    const QString n = nome.toUpper();
    return std::none_of(CamposExcluidos.begin(), CamposExcluidos.end(), [&](const QString& e) { return e.toUpper() == n; });
}

bool cls2004Tabelas::CampoIncluidoLote(const QString& nome) const {
    const QString n = nome.toUpper();
    return std::none_of(CamposExcluidosLote.begin(), CamposExcluidosLote.end(),
                        [&](const QString& e) { return e.toUpper() == n; });
}

bool cls2004Tabelas::CopiarCamposBinarios(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
    const TabelaListagem* t = Listagem(sOrigem);
    if (!t) return true;
    const QString k = platform::sqlName(QLatin1String(t->chave));
    const QString c = platform::sqlName(QLatin1String(t->configuracao));
    // The destination's keys in order, and the kind its configuration column takes.
    std::vector<platform::Record> chaves =
        AdoDest->select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(k, platform::sqlName(sDestino)));
    // The columns are kept while the found one is read: Procura answers a pointer into them.
    const std::vector<CampoTabela> colunasDestino = exchange::CamposTabela(*AdoDest, sDestino);
    TipoCampo tipo = TipoCampo::LongVarBinary;
    if (const CampoTabela* d = Procura(colunasDestino, QLatin1String(t->configuracao))) tipo = d->Tipo;

    const QString onde = sFiltroOrigem.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + sFiltroOrigem;
    platform::Cursor origem =
        AdoOri->cursor(QStringLiteral("SELECT %1, %2 FROM %3").arg(k, c, platform::sqlName(sOrigem)) + onde +
                       QStringLiteral(" ORDER BY ") + k);
    const QString actualiza = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(platform::sqlName(sDestino), c, k);
    const auto igual = [](const QVariant& a, const QVariant& b) {
        bool okA = false, okB = false;
        const qlonglong na = a.toLongLong(&okA), nb = b.toLongLong(&okB);
        return okA && okB ? na == nb : a.toString() == b.toString();
    };
    // The merge walk: the destination moves on at every pass, the source only when its key
    // matched, so a source key the destination lacks matches nothing after it.
    platform::Record linha;
    bool haOrigem = origem.next(linha);
    for (size_t i = 0; haOrigem && i < chaves.size(); ++i) {
        const QVariant chave = chaves[i].value(0);
        if (chave.isNull() || !igual(chave, linha.value(0))) continue;
        AdoDest->execute(actualiza, {exchange::ValorParaCampo(linha.value(1), tipo, TipoBDDest == BDFicheiro), chave});
        haOrigem = origem.next(linha);
    }
    return true;
}
