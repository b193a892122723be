// The check of a post's SQLite file before its tables are copied: values that the copy would hand
// over changed, without a word, because they do not fit their column's kind (a whole number
// beyond its column's range, a fraction or a text in a whole-number column, a text that is no
// date in a date column), and values no central work column holds as they stand (an infinite
// number, a number the central database does not read or has no room for, a number in a date
// column that it does not read as a day, a date of the year 0000, a text that is not UTF-8, that
// holds the character NUL or is longer than its work column, a column of no known type). The
// file is read through SQLite's own library, each statement bounded by the command time-out: its
// driver's reading of a long text is slow beyond measure.
#include "exchange/CamposTabela.h"
#include "platform/Passo.h"
#include "platform/SqliteFile.h"

#include <QDate>
#include <QSet>

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace exchange {

namespace {

// Characters of a file's value that a message shows; a longer value is cut there.
constexpr int CaracteresMostrados = 60;

// A value read for a message, cut short when it is longer than a message shows: the select list
// reads one character more than that, so that a cut value is told from one that fits. The
// character NUL, which would end the message, is shown as \0.
QString Mostrado(QString valor) {
    valor.replace(QChar(0), QStringLiteral("\\0"));
    if (valor.size() <= CaracteresMostrados) return valor;
    return valor.left(CaracteresMostrados) + QStringLiteral("…");
}

// The select-list expression that reads a value of the file for a message.
QString Lido(const QString& expressao) {
    return QStringLiteral("substr(CAST(%1 AS TEXT), 1, %2)").arg(expressao).arg(CaracteresMostrados + 1);
}

bool eNumeroReal(TipoCampo t) {
    return t == TipoCampo::Single || t == TipoCampo::Double || t == TipoCampo::Currency || t == TipoCampo::Numeric;
}

bool eTextoCampo(TipoCampo t) {
    return t == TipoCampo::VarChar || t == TipoCampo::LongVarChar || t == TipoCampo::VarWChar || t == TipoCampo::LongVarWChar ||
           t == TipoCampo::Char;
}

// The first row of a select that answers one, read through the library; nothing when none does.
std::optional<QStringList> PrimeiraLinha(platform::SqliteFile& ficheiro, const QString& sql) {
    platform::SqliteStatement s(ficheiro, sql);
    if (!s.step()) return std::nullopt;
    QStringList r;
    for (int i = 0; i < s.columnCount(); ++i) r << s.text(i);
    return r;
}

}  // namespace

int LarguraEstagiada(const CampoTabela& campo) {
    switch (campo.Tipo) {
    case TipoCampo::VarChar:
    case TipoCampo::VarWChar: return campo.Tamanho > 0 ? campo.Tamanho : 0;
    case TipoCampo::LongVarWChar: return LarguraTextoLongoEstagiado;
    default: return 0;
    }
}

QString ValorForaDoTipo(platform::Connection& ficheiro, const QString& tabela) {
    if (ficheiro.engine() != platform::Engine::SQLite || !platform::isPlainIdentifier(tabela)) return {};
    try {
        // Each checked column with the condition its values break.
        std::vector<std::pair<QString, QString>> verificadas;
        for (const CampoTabela& c : CamposTabela(ficheiro, tabela)) {
            // A name the copy refuses is reported by the copy.
            if (!platform::isPlainIdentifier(c.Nome)) return {};
            const QString n = platform::sqlName(c.Nome);
            const QString inteiro = QStringLiteral("typeof(%1) NOT IN ('null', 'integer')").arg(n);
            QString condicao;
            switch (c.Tipo) {
            case TipoCampo::SmallInt:
            case TipoCampo::Boolean:
            case TipoCampo::UnsignedTinyInt:
                condicao = inteiro + QStringLiteral(" OR %1 NOT BETWEEN -32768 AND 32767").arg(n);
                break;
            case TipoCampo::Integer:
                condicao = inteiro + QStringLiteral(" OR %1 NOT BETWEEN -2147483648 AND 2147483647").arg(n);
                break;
            case TipoCampo::BigInt: condicao = inteiro; break;
            case TipoCampo::DBTimeStamp:
                // A date kept as text: SQLite takes "2024-02-30" as 1 March once counted in days,
                // so the day counted must be the one written.
                condicao = QStringLiteral("typeof(%1) = 'text' AND (julianday(%1) IS NULL OR date(julianday(%1)) <> substr(%1, 1, 10))").arg(n);
                break;
            default: continue;
            }
            verificadas.emplace_back(c.Nome, condicao);
        }
        if (verificadas.empty()) return {};
        platform::SqliteFile f;
        f.open(ficheiro, platform::SqliteFile::Mode::ReadOnly);
        // The table is read once for all its columns; only a file with a value out of its kind is
        // read again, column by column, to name the first such column and its value.
        QStringList algum;
        for (const auto& v : verificadas) algum << QLatin1Char('(') + v.second + QLatin1Char(')');
        if (!PrimeiraLinha(f, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(platform::sqlName(tabela), algum.join(QStringLiteral(" OR ")))))
            return {};
        for (const auto& [nome, condicao] : verificadas) {
            const std::optional<QStringList> r = PrimeiraLinha(
                f, QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1").arg(Lido(platform::sqlName(nome)), platform::sqlName(tabela), condicao));
            if (r) return QStringLiteral("A coluna %1 tem um valor que não é do seu tipo: %2").arg(nome, Mostrado(r->value(0)));
        }
    } catch (const std::exception&) {
        platform::registaFalha(QStringLiteral("Importação: procurar o valor fora do tipo da coluna"));
        // A file that cannot be read is reported by the copy.
    }
    return {};
}

namespace {

// The longest value, in bytes, the check reads whole. A post's values are far shorter (the
// longest text a work column holds is 2500 characters); a longer one is refused by SQLite unread
// and then measured and read a piece at a time, so that a value of any size costs the check
// neither the memory of the value nor the time of reading it more than once.
constexpr int LeituraInteira = 1 << 20;
// The piece of a long value read at a time, and what a message shows of its beginning.
constexpr int Pedaco = 1 << 16;
constexpr int InicioMostrado = 4 * (CaracteresMostrados + 1);

// Why a value of the file is refused.
enum class Motivo {
    Infinito,       // an infinite number, stored as one or written as a word
    ForaDoAlcance,  // a number its work column has no room for; a date of the year 0000
    NaoNumero,      // a text the central database does not read as a number
    NaoData,        // a number (or an endless text) the central database does not read as a day
    NaoUtf8,        // a text whose bytes are not UTF-8, which the copy would read as other characters
    ComBom,         // a text that begins with the byte order mark, which the copy would drop
    ComNul,         // a text holding the character NUL, which no central text holds
    Comprido,       // a text longer than its work column
};

struct Recusa {
    Motivo motivo;
    QString valor;          // what the message shows of the value
    qint64 caracteres = 0;  // a long text's characters
};

// A checked column and what the scan reads of it.
struct Verificada {
    const CampoTabela* campo;
    enum class Genero { Numero, Data, Texto } genero;
    QString lido;
};

// ---- texts

// A text's bytes as the copy reads them (as UTF-8, a leading byte order mark dropped) and as its
// work column takes them (characters counted, blanks at the end beyond its length dropped), read
// whole or a piece at a time.
class LeituraTexto {
public:
    // contar: the characters are counted (a text of more bytes than its column's length).
    explicit LeituraTexto(bool contar) : contar_(contar) {}

    void junta(QByteArrayView pedaco) {
        if (primeiro_) {
            primeiro_ = false;
            bom_ = pedaco.startsWith(QByteArrayView("\xEF\xBB\xBF", 3));
        }
        QByteArray junto;
        if (!resto_.isEmpty()) {
            junto = resto_ + pedaco.toByteArray();
            resto_.clear();
            pedaco = junto;
        }
        // A character cut at the piece's end waits for the next piece.
        const qsizetype inteiro = SemCaracterCortado(pedaco);
        if (inteiro < pedaco.size()) resto_ = pedaco.sliced(inteiro).toByteArray();
        pedaco = pedaco.first(inteiro);
        if (!pedaco.isValidUtf8()) utf8_ = false;
        if (pedaco.contains('\0')) nul_ = true;
        if (!contar_) return;
        for (const char c : pedaco) {
            const auto b = static_cast<unsigned char>(c);
            if ((b & 0xC0) == 0x80) continue;
            ++caracteres_;
            if (b != ' ') uteis_ = caracteres_;
        }
    }

    // Why the central work column of `largura` characters would not take the text read, if it
    // would not; the characters of a text with the character NUL are shown from `inicio`.
    std::optional<Recusa> recusa(int largura, const std::function<QByteArray()>& inicio) const {
        if (!utf8_ || !resto_.isEmpty()) return Recusa{Motivo::NaoUtf8, {}};
        if (bom_) return Recusa{Motivo::ComBom, {}};
        if (nul_) return Recusa{Motivo::ComNul, QString::fromUtf8(inicio())};
        if (contar_ && uteis_ > largura) return Recusa{Motivo::Comprido, {}, caracteres_};
        return std::nullopt;
    }

private:
    // Where the last whole character of a piece ends: a sequence begun in its last three bytes
    // that needs more bytes than the piece holds is cut.
    static qsizetype SemCaracterCortado(QByteArrayView p) {
        for (qsizetype k = 1; k <= 3 && k <= p.size(); ++k) {
            const auto b = static_cast<unsigned char>(p.at(p.size() - k));
            if (b < 0x80) return p.size();
            if (b < 0xC0) continue;
            const qsizetype precisa = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            return precisa > k ? p.size() - k : p.size();
        }
        return p.size();
    }

    bool contar_;
    bool primeiro_ = true, bom_ = false, utf8_ = true, nul_ = false;
    QByteArray resto_;
    qint64 caracteres_ = 0, uteis_ = 0;
};

// A text read whole.
std::optional<Recusa> JulgaTexto(QByteArrayView b, int largura) {
    LeituraTexto l(b.size() > largura);
    l.junta(b);
    return l.recusa(largura, [&] { return b.first(qMin<qsizetype>(b.size(), InicioMostrado)).toByteArray(); });
}

// A text too long to read whole, read a piece at a time.
std::optional<Recusa> JulgaTextoLongo(const platform::SqliteBlob& blob, int largura) {
    const qint64 tamanho = blob.size();
    LeituraTexto l(tamanho > largura);
    for (qint64 lido = 0; lido < tamanho; lido += Pedaco) l.junta(blob.read(lido, Pedaco));
    return l.recusa(largura, [&] { return blob.read(0, InicioMostrado); });
}

// ---- numbers and days, as the central database reads the copy's text of them

enum class Leitura { Aceite, NaoNumero, ForaDoAlcance };

// The blanks the central database skips around a number.
bool Branco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A value as the copy writes it for the central database: whole numbers in digits, a double with
// 17 significant digits (or NaN, Infinity), texts as UTF-8; nothing for bytes, which it writes
// as binary data.
std::optional<QByteArray> TextoDaCopia(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return QByteArray(v.toBool() ? "1" : "0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isfinite(d)) return QByteArray::number(d, 'g', 17);
        return QByteArray(std::isnan(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity");
    }
    case QMetaType::QByteArray: return std::nullopt;
    default: return v.toString().toUtf8();
    }
}

// The central database's reading of a number for a REAL (simples) or DOUBLE PRECISION column:
// blanks around a number as the C library reads one (decimal or hexadecimal, NaN, an infinity).
// Out of range: a number whose nearest value of the type is infinite, or zero when it is not.
Leitura LeituraReal(const QByteArray& texto, bool simples) {
    if (texto.contains('\0')) return Leitura::NaoNumero;
    // Read in the C library's own "C" locale, whatever the program's; without it the copy says
    // what is wrong.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (!c) return Leitura::Aceite;
    const char* p = texto.constData();
    while (*p && Branco(*p)) ++p;
    if (!*p) return Leitura::NaoNumero;
    char* fim = nullptr;
    errno = 0;
    const double d = simples ? static_cast<double>(strtof_l(p, &fim, c)) : strtod_l(p, &fim, c);
    const bool fora = errno == ERANGE;
    if (fim == p) return Leitura::NaoNumero;
    while (*fim && Branco(*fim)) ++fim;
    if (*fim) return Leitura::NaoNumero;
    if (fora && (d == 0 || std::isinf(d))) return Leitura::ForaDoAlcance;
    return Leitura::Aceite;
}

// The central database's reading of a number for a NUMERIC column of `precisao` digits,
// `escala` of them decimals (precisao 0: a column without bound): blanks around a sign, digits
// with one point and an exponent, NaN, or an infinity, which only a column without bound holds.
// Any NUMERIC holds up to 131072 whole digits and 16383 decimals written; rounded to the column's
// decimals (halves away from zero), the number must have no more whole digits than the column.
Leitura LeituraNumerica(const QByteArray& texto, int precisao, int escala) {
    if (texto.contains('\0')) return Leitura::NaoNumero;
    const char* p = texto.constData();
    while (*p && Branco(*p)) ++p;
    const auto resto = [&](const char* q) {
        while (*q && Branco(*q)) ++q;
        return *q == '\0';
    };
    const auto palavra = [&](const char* w) { return qstrnicmp(p, w, qstrlen(w)) == 0; };
    if (palavra("NaN")) return resto(p + 3) ? Leitura::Aceite : Leitura::NaoNumero;
    for (const char* w : {"Infinity", "+Infinity", "-Infinity", "inf", "+inf", "-inf"}) {
        if (!palavra(w)) continue;
        if (!resto(p + qstrlen(w))) return Leitura::NaoNumero;
        return precisao > 0 ? Leitura::ForaDoAlcance : Leitura::Aceite;
    }
    if (*p == '+' || *p == '-') ++p;
    // The significant digits, and the place of the first: the number is 0.digitos × 10^inteiros.
    QByteArray digitos;
    long long inteiros = 0, decimais = 0;
    bool ponto = false, algum = false;
    if (*p == '.') {
        ponto = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return Leitura::NaoNumero;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9') {
            algum = true;
            if (ponto) ++decimais;
            if (digitos.isEmpty() && *p == '0') {
                if (ponto) --inteiros;
                continue;
            }
            digitos += *p;
            if (!ponto) ++inteiros;
        } else if (*p == '.' && !ponto) {
            ponto = true;
        } else {
            break;
        }
    }
    if (!algum) return Leitura::NaoNumero;
    if (*p == 'e' || *p == 'E') {
        ++p;
        // Read as strtol reads it: blanks, a sign, digits.
        while (*p && Branco(*p)) ++p;
        bool menos = false;
        if (*p == '+' || *p == '-') menos = *p++ == '-';
        if (*p < '0' || *p > '9') return Leitura::NaoNumero;
        long long expoente = 0;
        for (; *p >= '0' && *p <= '9'; ++p) expoente = qMin(expoente * 10 + (*p - '0'), 10000000000LL);
        if (expoente >= std::numeric_limits<int>::max() / 2) return Leitura::ForaDoAlcance;
        inteiros += menos ? -expoente : expoente;
        decimais = qMax(0LL, decimais - (menos ? -expoente : expoente));
    }
    if (!resto(p)) return Leitura::NaoNumero;
    // What any NUMERIC holds: 16383 decimals written, 131072 whole digits.
    if (decimais > 16383) return Leitura::ForaDoAlcance;
    if (digitos.isEmpty()) return Leitura::Aceite;  // zero
    if (inteiros > 131072) return Leitura::ForaDoAlcance;
    if (precisao <= 0) return Leitura::Aceite;
    const int decimaisColuna = qMax(0, escala);
    // The digits kept once rounded to the column's decimals; a carry through nines adds a digit.
    const long long guardados = inteiros + decimaisColuna;
    if (guardados < 0) return Leitura::Aceite;  // rounds to zero
    if (guardados < digitos.size() && digitos.at(guardados) >= '5') {
        bool noves = true;
        for (long long k = 0; k < guardados && noves; ++k) noves = digitos.at(k) == '9';
        if (noves) ++inteiros;
    }
    return inteiros > precisao - decimaisColuna ? Leitura::ForaDoAlcance : Leitura::Aceite;
}

// The words the central database reads as an infinite number.
bool PalavraInfinito(const QString& texto) {
    static const QSet<QString> palavras = {QStringLiteral("inf"), QStringLiteral("+inf"), QStringLiteral("-inf"),
                                           QStringLiteral("infinity"), QStringLiteral("+infinity"), QStringLiteral("-infinity")};
    return palavras.contains(texto.trimmed().toLower());
}

// A value of a number column, as the copy hands it to the central work column.
std::optional<Recusa> JulgaNumero(const CampoTabela& c, const QVariant& lido, const QString& mostrado) {
    if (lido.typeId() == QMetaType::Double && std::isinf(lido.toDouble()))
        return Recusa{Motivo::Infinito, lido.toDouble() > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity")};
    if (lido.typeId() == QMetaType::QString && PalavraInfinito(lido.toString())) return Recusa{Motivo::Infinito, mostrado};
    const std::optional<QByteArray> texto = TextoDaCopia(ValorParaCampo(lido, c.Tipo, false));
    Leitura l = Leitura::NaoNumero;
    if (texto) {
        if (c.Tipo == TipoCampo::Single || c.Tipo == TipoCampo::Double) l = LeituraReal(*texto, c.Tipo == TipoCampo::Single);
        else if (c.Tipo == TipoCampo::Currency) l = LeituraNumerica(*texto, 19, 4);
        else l = LeituraNumerica(*texto, c.Tamanho, c.Escala);
    }
    if (l == Leitura::Aceite) return std::nullopt;
    return Recusa{l == Leitura::NaoNumero ? Motivo::NaoNumero : Motivo::ForaDoAlcance, mostrado};
}

// A number of a date column, as the copy hands it to the central work column: the central
// database reads only six or eight digits as a day (yyMMdd, a year below 70 in this century, or
// yyyyMMdd from the year 1).
std::optional<Recusa> JulgaDataNumero(const QVariant& lido, const QString& mostrado) {
    const QVariant enviado = ValorParaCampo(lido, TipoCampo::DBTimeStamp, false);
    if (enviado.typeId() == QMetaType::QDateTime) return std::nullopt;
    const QByteArray t = TextoDaCopia(enviado).value_or(QByteArray());
    const bool algarismos = (t.size() == 6 || t.size() == 8) &&
                            std::all_of(t.cbegin(), t.cend(), [](char c) { return c >= '0' && c <= '9'; });
    if (algarismos) {
        const int curto = t.size() == 6 ? t.left(2).toInt() : 0;
        const int ano = t.size() == 6 ? (curto < 70 ? 2000 + curto : 1900 + curto) : t.left(4).toInt();
        const QByteArray md = t.right(4);
        if (ano >= 1 && QDate(ano, md.left(2).toInt(), md.right(2).toInt()).isValid()) return std::nullopt;
    }
    return Recusa{Motivo::NaoData, mostrado};
}

// ---- the scan

// A value the scan reads in column i of a row (NULL: nothing to say).
std::optional<Recusa> Julga(const Verificada& v, const platform::SqliteStatement& s, int i) {
    if (s.isNull(i)) return std::nullopt;
    switch (v.genero) {
    case Verificada::Genero::Texto: return JulgaTexto(s.bytes(i), LarguraEstagiada(*v.campo));
    case Verificada::Genero::Numero: {
        const QVariant lido = s.value(i);
        return JulgaNumero(*v.campo, lido, s.text(i));
    }
    case Verificada::Genero::Data: {
        const QVariant lido = s.value(i);
        // A text read here is a day of the year 0000 (the select list reads no other).
        if (lido.typeId() == QMetaType::QString) return Recusa{Motivo::ForaDoAlcance, lido.toString()};
        return JulgaDataNumero(lido, s.text(i));
    }
    }
    return std::nullopt;
}

// What a column of the scan reads: a text whole; of a number, only what the central column may
// not take (a text or bytes, an infinity, a number near or past its bounds: the rest needs no
// look); of a date, a number or a day of the year 0000, which SQLite counts and the central
// database has not.
QString Expressao(const CampoTabela& c, Verificada::Genero g) {
    const QString n = platform::sqlName(c.Nome);
    if (g == Verificada::Genero::Texto) return n;
    if (g == Verificada::Genero::Data)
        return QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') OR (typeof(%1) = 'text' AND julianday(%1) < "
                              "julianday('0001-01-01')) THEN %1 END")
            .arg(n);
    QStringList quando = {QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(n),
                          QStringLiteral("%1 > 1.7976931348623157e308 OR %1 < -1.7976931348623157e308").arg(n)};
    // The whole digits a NUMERIC column has room for; a value below 10^inteiros less one unit of
    // its last decimal never rounds up to it.
    std::optional<int> inteiros, decimais;
    if (c.Tipo == TipoCampo::Currency) inteiros = 15, decimais = 4;
    if (c.Tipo == TipoCampo::Numeric && c.Tamanho > 0) decimais = qMax(0, c.Escala), inteiros = c.Tamanho - *decimais;
    if (inteiros) {
        const double limite = (std::pow(10.0, *inteiros) - std::pow(10.0, -*decimais)) * (1 - 1e-12);
        if (std::isfinite(limite))
            quando << QStringLiteral("%1 >= %2 OR %1 <= -%2").arg(n, QString::number(limite, 'g', 17));
    }
    // A REAL column holds less than a double.
    if (c.Tipo == TipoCampo::Single)
        quando << QStringLiteral("%1 > 3.4e38 OR %1 < -3.4e38 OR (%1 <> 0 AND %1 > -1e-44 AND %1 < 1e-44)").arg(n);
    return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(quando.join(QStringLiteral(" OR ")), n);
}

// The message that names the value refused, its column, and its row by the key shown.
QString Mensagem(const QString& tabela, const QString& colunaChave, const QString& chave, const CampoTabela& c, const Recusa& r) {
    const QString linha = QStringLiteral("A tabela %1 (%2 = %3) tem na coluna %4 ").arg(tabela, colunaChave, Mostrado(chave), c.Nome);
    switch (r.motivo) {
    case Motivo::Comprido:
        return linha + QStringLiteral("um texto de %1 caracteres, que a sede guarda com %2 no máximo.").arg(r.caracteres).arg(LarguraEstagiada(c));
    case Motivo::NaoUtf8: return linha + QStringLiteral("um texto que não está em UTF-8, que a sede guardaria com outros caracteres.");
    case Motivo::ComBom:
        return linha + QStringLiteral("um texto começado pela marca de ordem dos bytes (U+FEFF), que a sede guardaria sem ela.");
    case Motivo::ComNul:
        return linha + QStringLiteral("o texto %1, com o carácter NUL (código 0), que a sede não pode guardar.").arg(Mostrado(r.valor));
    case Motivo::NaoNumero:
        if (r.valor.trimmed().isEmpty()) return linha + QStringLiteral("um texto em branco, que a sede não lê como número.");
        return linha + QStringLiteral("o valor %1, que a sede não lê como número.").arg(Mostrado(r.valor));
    case Motivo::NaoData: return linha + QStringLiteral("o valor %1, que a sede não lê como data.").arg(Mostrado(r.valor));
    case Motivo::Infinito:
    case Motivo::ForaDoAlcance: break;
    }
    return linha + QStringLiteral("o valor %1, que a sede não pode guardar.").arg(Mostrado(r.valor));
}

// The name that reads a row's number in the table: rowid, or another of SQLite's names for it
// when a column takes that one; empty when the columns take all three.
QString NomeNumeroLinha(const std::vector<CampoTabela>& campos) {
    for (const char* nome : {"rowid", "_rowid_", "oid"}) {
        const bool tomado = std::any_of(campos.cbegin(), campos.cend(),
                                        [&](const CampoTabela& c) { return c.Nome.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0; });
        if (!tomado) return QLatin1String(nome);
    }
    return {};
}

// What a message shows of the value in a column of a row, read without reading a long text or
// bytes whole (their beginning only).
QString MostradoDaLinha(platform::SqliteFile& f, const QString& tabela, const QString& coluna, const QString& numero, qint64 linha) {
    const QString n = platform::sqlName(coluna);
    platform::SqliteStatement s(f, QStringLiteral("SELECT typeof(%1), CASE WHEN typeof(%1) IN ('text', 'blob') THEN NULL ELSE "
                                                  "CAST(%1 AS TEXT) END FROM %2 WHERE %3 = ?")
                                       .arg(n, platform::sqlName(tabela), numero));
    s.bind(0, linha);
    if (!s.step()) return {};
    if (s.text(0) != QLatin1String("text") && s.text(0) != QLatin1String("blob")) return s.text(1);
    return QString::fromUtf8(platform::SqliteBlob(f, tabela, coluna, linha).read(0, InicioMostrado));
}

}  // namespace

QString ValorSemLugar(platform::Connection& ficheiro, const QString& tabela, const QString& chave) {
    if (ficheiro.engine() != platform::Engine::SQLite || !platform::isPlainIdentifier(tabela)) return {};
    platform::SqliteFile f;
    f.open(ficheiro, platform::SqliteFile::Mode::ReadOnly);
    // Only a table of the file is read: a view is a query of the file's own, refused by the copy.
    if (!f.isTable(tabela)) return {};
    f.setLengthLimit(LeituraInteira);
    const std::vector<CampoTabela> campos = CamposTabela(ficheiro, tabela);

    // A column the central database has no type for: its work table cannot be made, whatever the
    // column holds. A name the copy refuses is reported by the copy.
    for (const CampoTabela& c : campos)
        if (c.Tipo == TipoCampo::Outro && platform::isPlainIdentifier(c.Nome))
            return QStringLiteral("A tabela %1 tem a coluna %2 sem tipo declarado ou de um tipo que a sede não conhece, que a sede "
                                  "não pode guardar.")
                .arg(tabela, c.Nome);

    const QString numero = NomeNumeroLinha(campos);
    QString colunaChave = QStringLiteral("rowid"), chaveLida = numero;
    for (const CampoTabela& c : campos)
        if (c.Nome.compare(chave, Qt::CaseInsensitive) == 0 && platform::isPlainIdentifier(c.Nome))
            colunaChave = c.Nome, chaveLida = platform::sqlName(c.Nome);

    std::vector<Verificada> verificadas;
    for (const CampoTabela& c : campos) {
        if (!platform::isPlainIdentifier(c.Nome)) continue;
        std::optional<Verificada::Genero> g;
        if (eNumeroReal(c.Tipo)) g = Verificada::Genero::Numero;
        else if (c.Tipo == TipoCampo::DBTimeStamp) g = Verificada::Genero::Data;
        else if (eTextoCampo(c.Tipo) && LarguraEstagiada(c) > 0) g = Verificada::Genero::Texto;
        if (g) verificadas.push_back({&c, *g, Expressao(c, *g)});
    }
    if (verificadas.empty()) return {};

    // The table is read once, in the order of its rows, each value once: the first value refused
    // is named with its row. A table without row numbers (WITHOUT ROWID) is read the same way, in
    // its own order, save that a value too long to read whole then fails the check.
    const QString nomeTabela = platform::sqlName(tabela);
    bool comNumero = !numero.isEmpty();
    if (comNumero) {
        try {
            platform::SqliteStatement(f, QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(numero, nomeTabela));
        } catch (const platform::Failure&) {
            // A table WITHOUT ROWID has no row numbers: it is read in its own order.
            comNumero = false;
        }
    }
    QStringList lista = {comNumero ? numero : QStringLiteral("NULL"), chaveLida.isEmpty() ? QStringLiteral("rowid") : chaveLida};
    for (const Verificada& v : verificadas) lista << v.lido;
    const QString leitura = QStringLiteral("SELECT %1 FROM %2").arg(lista.join(QStringLiteral(", ")), nomeTabela) +
                            (comNumero ? QStringLiteral(" WHERE %1 >= ? ORDER BY %1").arg(numero) : QString());
    qint64 desde = std::numeric_limits<qint64>::min();
    for (;;) {
        platform::SqliteStatement s(f, leitura);
        if (comNumero) s.bind(0, desde);
        std::optional<qint64> ultima;
        try {
            while (s.step()) {
                if (comNumero) ultima = s.value(0).toLongLong();
                for (size_t i = 0; i < verificadas.size(); ++i)
                    if (const std::optional<Recusa> r = Julga(verificadas[i], s, static_cast<int>(i) + 2))
                        return Mensagem(tabela, colunaChave, s.text(1), *verificadas[i].campo, *r);
            }
            return {};
        } catch (const platform::SqliteValueTooLong&) {
            if (!comNumero || ultima == std::numeric_limits<qint64>::max()) throw;
        }
        // The row after the last one read holds a value too long to read whole: its values are
        // measured first, the long ones read a piece at a time.
        platform::SqliteStatement seguinte(f, QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? ORDER BY %1 LIMIT 1").arg(numero, nomeTabela));
        seguinte.bind(0, ultima ? *ultima + 1 : desde);
        if (!seguinte.step()) return {};
        const qint64 linha = seguinte.value(0).toLongLong();
        QStringList tipos;
        for (const Verificada& v : verificadas) tipos << QStringLiteral("typeof(%1)").arg(platform::sqlName(v.campo->Nome));
        platform::SqliteStatement classes(
            f, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(tipos.join(QStringLiteral(", ")), nomeTabela, numero));
        classes.bind(0, linha);
        if (!classes.step()) return {};
        for (size_t i = 0; i < verificadas.size(); ++i) {
            const Verificada& v = verificadas[i];
            const QString classe = classes.text(static_cast<int>(i));
            if (classe == QLatin1String("null")) continue;
            std::optional<platform::SqliteBlob> blob;
            if (classe == QLatin1String("text") || classe == QLatin1String("blob")) blob.emplace(f, tabela, v.campo->Nome, linha);
            std::optional<Recusa> r;
            if (!blob || blob->size() <= LeituraInteira) {
                platform::SqliteStatement um(f, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(v.lido, nomeTabela, numero));
                um.bind(0, linha);
                if (um.step()) r = Julga(v, um, 0);
            } else if (v.genero == Verificada::Genero::Texto) {
                r = JulgaTextoLongo(*blob, LarguraEstagiada(*v.campo));
            } else {
                // No number or day is written in a megabyte.
                r = Recusa{v.genero == Verificada::Genero::Numero ? Motivo::NaoNumero : Motivo::NaoData,
                           QString::fromUtf8(blob->read(0, InicioMostrado))};
            }
            if (r)
                return Mensagem(tabela, colunaChave,
                                MostradoDaLinha(f, tabela, colunaChave == QLatin1String("rowid") ? numero : colunaChave, numero, linha),
                                *v.campo, *r);
        }
        if (linha == std::numeric_limits<qint64>::max()) return {};
        desde = linha + 1;
    }
}

}  // namespace exchange
