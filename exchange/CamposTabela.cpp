// The copy engine's column model and the values it writes.
#include "exchange/CamposTabela.h"

#include "exchange/TabelasInterno.h"
#include "platform/Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>

#include <optional>

namespace exchange {

namespace {

bool eTexto(TipoCampo t) {
    return t == TipoCampo::VarChar || t == TipoCampo::LongVarChar || t == TipoCampo::VarWChar ||
           t == TipoCampo::LongVarWChar || t == TipoCampo::Char;
}

// A date-time read from a column: a QDateTime or QDate, or the text a file holds
// ("yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.zzz]]", with "T" or a blank between).
QDateTime LerDataHora(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString t = v.toString().trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (d.isValid()) return d;
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    // A day alone: Qt reads the day at the head of any text, and would drop what follows it.
    const QDate dia = t.size() == 10 ? QDate::fromString(t, Qt::ISODate) : QDate();
    if (dia.isValid()) return QDateTime(dia, QTime(0, 0));
    return QDateTime();
}

// Whether a text is an amount as Money::toText(4) writes it: an optional minus (never on zero),
// a whole part without leading zeros, a point and four decimals, well within an amount's range.
bool TextoDeQuantia(const QString& t) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    const bool menos = n > 0 && t.at(0) == QLatin1Char('-');
    if (menos) ++i;
    const qsizetype inicio = i;
    while (i < n && t.at(i).isDigit() && t.at(i).unicode() < 128) ++i;
    const qsizetype inteiros = i - inicio;
    if (inteiros < 1 || inteiros > 14 || (inteiros > 1 && t.at(inicio) == QLatin1Char('0'))) return false;
    if (n != i + 5 || t.at(i) != QLatin1Char('.')) return false;
    bool zero = inteiros == 1 && t.at(inicio) == QLatin1Char('0');
    for (qsizetype k = i + 1; k < n; ++k) {
        if (!t.at(k).isDigit() || t.at(k).unicode() >= 128) return false;
        if (t.at(k) != QLatin1Char('0')) zero = false;
    }
    return !(menos && zero);
}

QVariant Nulo(TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::SmallInt:
    case TipoCampo::Integer:
    case TipoCampo::UnsignedTinyInt:
    case TipoCampo::BigInt:
    case TipoCampo::Boolean: return QVariant(QMetaType::fromType<qlonglong>());
    case TipoCampo::Single:
    case TipoCampo::Double: return QVariant(QMetaType::fromType<double>());
    case TipoCampo::DBTimeStamp: return QVariant(QMetaType::fromType<QDateTime>());
    case TipoCampo::LongVarBinary: return QVariant(QMetaType::fromType<QByteArray>());
    default: return QVariant(QMetaType::fromType<QString>());
    }
}

}  // namespace

TipoCampo TipoDoCatalogo(const platform::ColumnInfo& c) {
    static const QHash<QString, TipoCampo> porNome = {
        {QStringLiteral("smallint"), TipoCampo::SmallInt},     {QStringLiteral("int2"), TipoCampo::SmallInt},
        {QStringLiteral("short"), TipoCampo::SmallInt},        {QStringLiteral("integer"), TipoCampo::Integer},
        {QStringLiteral("int"), TipoCampo::Integer},           {QStringLiteral("int4"), TipoCampo::Integer},
        {QStringLiteral("long"), TipoCampo::Integer},          {QStringLiteral("mediumint"), TipoCampo::Integer},
        {QStringLiteral("bigint"), TipoCampo::BigInt},         {QStringLiteral("int8"), TipoCampo::BigInt},
        {QStringLiteral("tinyint"), TipoCampo::UnsignedTinyInt}, {QStringLiteral("byte"), TipoCampo::UnsignedTinyInt},
        {QStringLiteral("real"), TipoCampo::Single},           {QStringLiteral("float4"), TipoCampo::Single},
        {QStringLiteral("single"), TipoCampo::Single},         {QStringLiteral("double"), TipoCampo::Double},
        {QStringLiteral("float8"), TipoCampo::Double},         {QStringLiteral("float"), TipoCampo::Double},
        {QStringLiteral("money"), TipoCampo::Currency},        {QStringLiteral("currency"), TipoCampo::Currency},
        {QStringLiteral("numeric"), TipoCampo::Numeric},       {QStringLiteral("decimal"), TipoCampo::Numeric},
        {QStringLiteral("bool"), TipoCampo::Boolean},          {QStringLiteral("boolean"), TipoCampo::Boolean},
        {QStringLiteral("bit"), TipoCampo::Boolean},           {QStringLiteral("yesno"), TipoCampo::Boolean},
        {QStringLiteral("char"), TipoCampo::Char},             {QStringLiteral("bpchar"), TipoCampo::Char},
        {QStringLiteral("character"), TipoCampo::Char},        {QStringLiteral("nchar"), TipoCampo::Char},
        {QStringLiteral("varchar"), TipoCampo::VarWChar},      {QStringLiteral("nvarchar"), TipoCampo::VarWChar},
        {QStringLiteral("text"), TipoCampo::LongVarWChar},     {QStringLiteral("citext"), TipoCampo::LongVarWChar},
        {QStringLiteral("memo"), TipoCampo::LongVarWChar},     {QStringLiteral("ntext"), TipoCampo::LongVarWChar},
        {QStringLiteral("clob"), TipoCampo::LongVarWChar},     {QStringLiteral("longtext"), TipoCampo::LongVarWChar},
        {QStringLiteral("timestamp"), TipoCampo::DBTimeStamp}, {QStringLiteral("timestamptz"), TipoCampo::DBTimeStamp},
        {QStringLiteral("datetime"), TipoCampo::DBTimeStamp},  {QStringLiteral("date"), TipoCampo::DBTimeStamp},
        {QStringLiteral("time"), TipoCampo::DBTimeStamp},      {QStringLiteral("bytea"), TipoCampo::LongVarBinary},
        {QStringLiteral("blob"), TipoCampo::LongVarBinary},    {QStringLiteral("image"), TipoCampo::LongVarBinary},
        {QStringLiteral("longbinary"), TipoCampo::LongVarBinary}, {QStringLiteral("oleobject"), TipoCampo::LongVarBinary},
    };
    const TipoCampo t = porNome.value(c.type.toLower(), TipoCampo::Outro);
    // Money is the exact decimal of four places; any other decimal is a plain numeric.
    if (t == TipoCampo::Numeric && c.size == 19 && c.scale == 4) return TipoCampo::Currency;
    // A text's length decides between a text with a length and a long text.
    if (t == TipoCampo::VarWChar || t == TipoCampo::LongVarWChar)
        return c.size > 0 ? TipoCampo::VarWChar : TipoCampo::LongVarWChar;
    return t;
}

const schema::Table* TabelaRegistada(const QString& tabela) {
    if (const schema::Table* t = schema::findTable(tabela)) return t;
    static const QString prefixo = QStringLiteral("ZTmp_");
    if (tabela.startsWith(prefixo, Qt::CaseInsensitive)) return schema::findTable(tabela.mid(prefixo.size()));
    return nullptr;
}

std::vector<CampoTabela> CamposTabela(platform::Connection& cn, const QString& tabela) {
    const std::vector<platform::ColumnInfo> colunas = cn.columns(tabela);
    const schema::Table* registada = cn.engine() == platform::Engine::PostgreSQL ? TabelaRegistada(tabela) : nullptr;
    std::vector<CampoTabela> campos;
    campos.reserve(colunas.size());
    for (platform::ColumnInfo c : colunas) {
        CampoTabela campo;
        campo.Nome = c.name;
        if (const schema::Column* r = registada ? registada->column(c.name) : nullptr) {
            campo.Nome = r->name;
            campo.DiaEmTexto = r->dayText;
            // A case-insensitive text keeps its length in a check the catalogue does not
            // report as a size: the registry has it.
            if (c.size == 0 && (r->type == schema::Type::Text || r->type == schema::Type::Varchar)) c.size = r->size;
        } else if (registada && tabela.startsWith(QStringLiteral("ZTmp_"), Qt::CaseInsensitive) &&
                   c.name.compare(ColunaCodEntidade, Qt::CaseInsensitive) == 0) {
            campo.Nome = ColunaCodEntidade;
        }
        campo.Tipo = TipoDoCatalogo(c);
        campo.Tamanho = c.size;
        campo.Escala = c.scale;
        campo.Nulo = c.nullable;
        campo.Identidade = c.identity;
        campos.push_back(campo);
    }
    return campos;
}

std::vector<CampoTabela> CamposRegistados(const QString& tabela) {
    const schema::Table* t = schema::findTable(tabela);
    if (!t) return {};
    std::vector<CampoTabela> campos;
    campos.reserve(static_cast<size_t>(t->columns.size()));
    for (const schema::Column& c : t->columns) {
        CampoTabela campo;
        campo.Nome = c.name;
        campo.Nulo = c.nullable;
        campo.DiaEmTexto = c.dayText;
        switch (c.type) {
        case schema::Type::Identity: campo.Tipo = TipoCampo::Integer, campo.Identidade = true, campo.Nulo = false; break;
        case schema::Type::Integer: campo.Tipo = TipoCampo::Integer; break;
        case schema::Type::SmallInt: campo.Tipo = TipoCampo::SmallInt; break;
        case schema::Type::Money: campo.Tipo = TipoCampo::Currency, campo.Tamanho = 19, campo.Escala = 4; break;
        // A case-insensitive text's length is the registry's; one of another program's tables
        // has none on the server.
        case schema::Type::Text:
        case schema::Type::Varchar:
            campo.Tipo = c.size > 0 ? TipoCampo::VarWChar : TipoCampo::LongVarWChar, campo.Tamanho = qMax(0, c.size);
            break;
        case schema::Type::SizedText: campo.Tipo = TipoCampo::LongVarWChar; break;
        case schema::Type::Date:
        case schema::Type::Timestamp: campo.Tipo = TipoCampo::DBTimeStamp; break;
        case schema::Type::Binary: campo.Tipo = TipoCampo::LongVarBinary; break;
        }
        campos.push_back(campo);
    }
    return campos;
}

namespace {

// How the import's statements on the staged rows use a column of a post's table.
enum class Uso {
    Comparado,  // compared, joined or computed as a number, or set into a central number as it stands
    Atribuido,  // a number the import only sets (a text takes it; binary data does not)
    DiaLido,    // a day read through a cast from a text
    DiaPosto,   // a day set into a central day as it stands
    Codigo,     // a code the import trims and compares with the head office's codes, as a text
};

struct ColunaUsada {
    const char* tabela;
    const char* coluna;
    Uso uso;
};

constexpr ColunaUsada ColunasUsadas[] = {
    {"Documento", "IdDocumento", Uso::Comparado},       {"Documento", "Facturado", Uso::Comparado},
    {"Documento", "NumDocumento", Uso::Comparado},      {"Documento", "IdTipoDoc", Uso::Comparado},
    {"Documento", "TipoDestDocumento", Uso::Comparado}, {"Documento", "IdSessao", Uso::Comparado},
    {"Documento", "ImportDoc", Uso::Comparado},         {"Documento", "IdEntidade", Uso::Atribuido},
    {"Documento", "IdDocumentoOld", Uso::Atribuido},    {"Documento", "JaProcDoc", Uso::Atribuido},
    {"Documento", "ProcDoc", Uso::Atribuido},
    {"LinhaDocumento", "IdLinhaDoc", Uso::Comparado},   {"LinhaDocumento", "IdDocumento", Uso::Comparado},
    {"LinhaDocumento", "IdArmazemLinhaDoc", Uso::Comparado}, {"LinhaDocumento", "IdLote", Uso::Comparado},
    {"LinhaDocumento", "IdDocOrigem", Uso::Comparado},  {"LinhaDocumento", "LinProcOrigem", Uso::Comparado},
    {"LinhaDocumento", "IdLinhaDocOld", Uso::Atribuido}, {"LinhaDocumento", "QuantGastaLinhaDoc", Uso::Atribuido},
    {"LinhaDocumento", "ProcLinhaDoc", Uso::Atribuido}, {"LinhaDocumento", "FlagLinhaDoc", Uso::Atribuido},
    {"MovimentoContaB", "IdMovBanco", Uso::Comparado},  {"MovimentoContaB", "IdMovCC", Uso::Comparado},
    {"MovimentoContaB", "IdMovConta", Uso::Comparado},  {"MovimentoContaB", "IdSessao", Uso::Comparado},
    {"MovimentoContaB", "VerificadoMov", Uso::Comparado}, {"MovimentoContaB", "IdMovAss", Uso::Comparado},
    {"MovimentoContaB", "IdMovRef", Uso::Comparado},    {"MovimentoContaB", "NDiasAdiadoMov", Uso::Comparado},
    {"MovimentoContaB", "FlagImpMov", Uso::Atribuido},  {"MovimentoContaB", "IdMovOld", Uso::Atribuido},
    {"MovimentoContaB", "ImportMov", Uso::Atribuido},   {"MovimentoContaB", "DtBaseMov", Uso::DiaPosto},
    {"Sessao", "IdSessao", Uso::Comparado},             {"Sessao", "IdCaixaSessao", Uso::Comparado},
    {"Sessao", "NSeqSessao", Uso::Comparado},           {"Sessao", "StatusSessao", Uso::Comparado},
    {"Sessao", "IdFechoSessao", Uso::Comparado},        {"Sessao", "DtIniSessao", Uso::DiaLido},
    {"ProdutoLote", "IdLote", Uso::Comparado},          {"ProdutoLote", "IdProduto", Uso::Comparado},
    {"ProdutoLote", "QtInLote", Uso::Comparado},        {"ProdutoLote", "IdEntidade", Uso::Comparado},
    {"ProdutoLote", "DtLote", Uso::DiaLido},            {"ProdutoLote", "DtValLote", Uso::DiaLido},
    {"ProdutoLote", "Registo", Uso::DiaLido},           {"ProdutoLote", "ControloData", Uso::DiaLido},
    {"Documento", "CodTipoDoc", Uso::Codigo},           {"Documento", "CodEntidade", Uso::Codigo},
    {"Cliente", "CodEntidade", Uso::Codigo},            {"Entidade", "CodEntidade", Uso::Codigo},
    {"ProdutoLote", "CodLote", Uso::Codigo},
};

bool eNumeroCampo(TipoCampo t) {
    switch (t) {
    case TipoCampo::SmallInt:
    case TipoCampo::Integer:
    case TipoCampo::UnsignedTinyInt:
    case TipoCampo::Single:
    case TipoCampo::Double:
    case TipoCampo::Currency:
    case TipoCampo::Numeric: return true;
    default: return false;
    }
}

// Whether a column declared of kind `declarado` is staged of its central kind `central` for its
// use.
bool Forcada(Uso uso, TipoCampo declarado, TipoCampo central) {
    const bool texto = eTexto(declarado) && declarado != TipoCampo::Char;
    const bool binario = declarado == TipoCampo::LongVarBinary;
    switch (uso) {
    // A whole number declared a fraction (REAL, NUMERIC(19,4)) would be compared and read back as
    // one ("1.0000"), and a fraction or a number past its range would reach the server's integer;
    // a float added to an amount would make the sum a float, cut to 15 digits when stored.
    case Uso::Comparado: {
        if (texto || binario || declarado == TipoCampo::DBTimeStamp) return true;
        if (!eNumeroCampo(declarado)) return false;
        const bool flutuante = declarado == TipoCampo::Single || declarado == TipoCampo::Double;
        return interno::eNumeroInteiro(central) ? !interno::eNumeroInteiro(declarado)
                                                : flutuante && eNumeroCampo(central) && central != TipoCampo::Single && central != TipoCampo::Double;
    }
    case Uso::Codigo: return binario;
    case Uso::Atribuido: return binario;
    case Uso::DiaLido: return binario || eNumeroCampo(declarado);
    case Uso::DiaPosto: return texto || binario || eNumeroCampo(declarado);
    }
    return false;
}

}  // namespace

void ColunasEstagiadas(const QString& tabela, std::vector<CampoTabela>& campos) {
    std::vector<CampoTabela> centrais;
    for (CampoTabela& c : campos) {
        for (const ColunaUsada& u : ColunasUsadas) {
            if (tabela.compare(QLatin1String(u.tabela), Qt::CaseInsensitive) != 0 ||
                c.Nome.compare(QLatin1String(u.coluna), Qt::CaseInsensitive) != 0)
                continue;
            // A code is staged as a file's long text is, whatever the length of a central column
            // of its name (a document's type code has none): a row the import never writes may
            // hold a longer one.
            if (u.uso == Uso::Codigo) {
                if (Forcada(u.uso, c.Tipo, TipoCampo::LongVarWChar)) {
                    c.Tipo = TipoCampo::LongVarWChar;
                    c.Tamanho = 0;
                    c.Escala = 0;
                }
                break;
            }
            if (centrais.empty()) centrais = CamposRegistados(tabela);
            for (const CampoTabela& central : centrais) {
                if (central.Nome.compare(c.Nome, Qt::CaseInsensitive) != 0) continue;
                if (!Forcada(u.uso, c.Tipo, central.Tipo)) break;
                c.Tipo = central.Tipo;
                c.Tamanho = central.Tamanho;
                c.Escala = central.Escala;
                break;
            }
            break;
        }
    }
}

QString ColunaLida(const platform::Connection& cn, const CampoTabela& campo) {
    if (cn.engine() == platform::Engine::SQLite && (campo.Tipo == TipoCampo::LongVarWChar || campo.Tipo == TipoCampo::LongVarChar))
        return QStringLiteral("CAST(%1 AS VARCHAR(255)) AS %1").arg(platform::sqlName(campo.Nome));
    return platform::sqlName(campo.Nome);
}

QString ColunasLidas(const platform::Connection& cn, const std::vector<CampoTabela>& campos) {
    const QString todas = QStringLiteral("*");
    if (cn.engine() != platform::Engine::SQLite || campos.empty()) return todas;
    QStringList lista;
    for (const CampoTabela& c : campos) {
        if (!platform::isPlainIdentifier(c.Nome)) return todas;
        lista << ColunaLida(cn, c);
    }
    return lista.join(QStringLiteral(", "));
}

bool TipoCopiado(TipoCampo tipo, bool doFicheiro, bool paraFicheiro) {
    switch (tipo) {
    case TipoCampo::SmallInt:
    case TipoCampo::UnsignedTinyInt:
    case TipoCampo::Integer:
    case TipoCampo::Single:
    case TipoCampo::Double:
    case TipoCampo::Currency:
    case TipoCampo::Numeric:
    case TipoCampo::DBTimeStamp:
    case TipoCampo::VarWChar:
    case TipoCampo::LongVarWChar:
    case TipoCampo::LongVarBinary: return true;
    // Only the central database keeps 64-bit numbers.
    case TipoCampo::BigInt: return !doFicheiro && !paraFicheiro;
    case TipoCampo::VarChar: return doFicheiro;
    case TipoCampo::LongVarChar: return doFicheiro && paraFicheiro;
    default: return false;
    }
}

QVariant ValorParaCampo(const QVariant& valor, TipoCampo tipo, bool destinoFicheiro) {
    if (valor.isNull()) return Nulo(tipo);
    bool ok = false;
    switch (tipo) {
    case TipoCampo::SmallInt:
    case TipoCampo::Integer:
    case TipoCampo::UnsignedTinyInt:
    case TipoCampo::BigInt:
    case TipoCampo::Boolean: {
        if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float) {
            // Within the whole numbers' range before it is made one: beyond it (an infinity
            // among them) there is no whole number to make.
            const double d = valor.toDouble();
            if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return valor;
            const qlonglong n = static_cast<qlonglong>(d);
            return static_cast<double>(n) == d ? QVariant(n) : valor;
        }
        // A text, or bytes as their text: digits, or a whole number as the load's check reads one
        // ("2.0", "2,0", "2e0"). The reading of digits stops at the character NUL ('1' NUL '9' is
        // 1), as the staging has always taken them; the check refuses such a value where the
        // import writes it.
        if (valor.typeId() == QMetaType::QString || valor.typeId() == QMetaType::QByteArray) {
            const QString texto =
                valor.typeId() == QMetaType::QString ? valor.toString() : QString::fromUtf8(valor.toByteArray());
            const qlonglong n = texto.trimmed().toLongLong(&ok);
            if (ok) return n;
            if (const std::optional<qlonglong> escrito = InteiroEscrito(texto)) return *escrito;
            return valor;
        }
        const qlonglong n = valor.toLongLong(&ok);
        return ok ? QVariant(n) : valor;
    }
    case TipoCampo::Single:
    case TipoCampo::Double: {
        // Blank bytes are no number, as an empty text is not.
        if (valor.typeId() == QMetaType::QByteArray && valor.toByteArray().trimmed().isEmpty()) return valor;
        const double d = valor.typeId() == QMetaType::QString ? valor.toString().trimmed().toDouble(&ok) : valor.toDouble(&ok);
        return ok ? QVariant(d) : valor;
    }
    case TipoCampo::Currency:
        // NUMERIC arrives as text and is read digit by digit; a file's REAL through the one
        // rule that takes a double to money.
        if (valor.typeId() == QMetaType::QString || valor.typeId() == QMetaType::QByteArray) {
            const QString texto = valor.toString();
            // Already written as an amount is written (the central NUMERIC's own text): as it is.
            // Blank, a text or bytes is no amount: handed on alike, for the destination to refuse.
            if (texto.trimmed().isEmpty() || (valor.typeId() == QMetaType::QString && TextoDeQuantia(texto))) return valor;
        }
        try {
            return platform::Money::fromVariant(valor).toText(4);
        } catch (const platform::Failure&) {
            return valor;
        }
    case TipoCampo::Numeric:
        if (valor.typeId() == QMetaType::QString) return valor.toString().trimmed();
        return valor;
    case TipoCampo::DBTimeStamp: {
        const QDateTime d = LerDataHora(valor);
        if (!d.isValid()) return valor;
        if (destinoFicheiro) return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d;
    }
    case TipoCampo::LongVarBinary: return valor.toByteArray();
    default:
        if (eTexto(tipo)) {
            // An empty text stays an empty text: a null string would be bound as NULL.
            const QString texto = valor.toString();
            return texto.isNull() ? QString(QLatin1String("")) : texto;
        }
        return valor;
    }
}

}  // namespace exchange
