// The check of a post's SQLite file before any of its tables is staged. Each value is judged, in
// every row (the staging copies them all), as the copy would hand it to its central work column and
// as the central database would read it there; then, in the rows the import may copy into the
// central tables, by the central column it is written into, whatever the file declares (a lot's
// number that the load makes the lot's code in the file itself, in every row). A value either
// would refuse or keep changed refuses the file, named with its table, row and column: a whole
// number beyond its column's range, a fraction where a whole number goes, a word or a blank text
// where a number goes, an infinite number (NaN too, where an amount goes), a number with no room in
// its column, a value the central database does not read as a day where a day goes, a text (binary
// data too, where it goes into a central text) that is not UTF-8 or holds the character NUL, a text
// longer than its column, a value of more than a megabyte it must judge in a table without row
// numbers (WITHOUT ROWID), where it cannot be read a piece at a time; so is a column of a kind the
// copy does not carry. A text that begins with the byte order mark is no refusal: the copy loads it
// without the mark, and the check names it in a notice for the load's log. The file is read
// through SQLite's own library, one bound for the whole check: its driver's reading of a long text
// is slow beyond measure.
#include "exchange/CamposTabela.h"
#include "exchange/TabelasInterno.h"
#include "platform/Passo.h"
#include "platform/SqliteFile.h"

#include <QDate>
#include <QRegularExpression>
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

// The bytes of a value for a message: as text when they are UTF-8 text, else in hexadecimal
// (X'00FF10'), so that no byte is shown as a character it is not.
QString MostradoBytes(QByteArrayView b, bool binario) {
    if (!binario && b.isValidUtf8()) return QString::fromUtf8(b);
    const qsizetype n = qMin<qsizetype>(b.size(), (CaracteresMostrados - 4) / 2);
    return QStringLiteral("X'%1'%2").arg(QString::fromLatin1(b.first(n).toByteArray().toHex().toUpper()),
                                        n < b.size() ? QStringLiteral("…") : QString());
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

// The central database's bounds of a whole-number work column of a file's column of that kind:
// SMALLINT for the short ones, INTEGER for the rest.
std::pair<qint64, qint64> LimitesInteiro(TipoCampo t) {
    if (t == TipoCampo::Integer) return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
}

// What a message calls a kind the staging does not carry.
QString NomeDoTipo(TipoCampo t) {
    switch (t) {
    case TipoCampo::Boolean: return QStringLiteral("lógico, sim ou não");
    case TipoCampo::Char: return QStringLiteral("texto de tamanho fixo");
    case TipoCampo::BigInt: return QStringLiteral("número inteiro de 64 bits");
    default: return {};
    }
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
    ForaDoAlcance,  // a number its work column, or the central column it goes into, has no room for; a day out
                    // of the central range
    NaoNumero,      // a text (or bytes) the central database does not read as a number, a fraction where a whole
                    // number goes
    NaoData,        // a value the central database does not read as a day
    NaoUtf8,        // a text whose bytes are not UTF-8, which the copy would read as other characters
    ComBom,         // a text that begins with the byte order mark, which the copy drops: no refusal, a notice
    ComNul,         // a text holding the character NUL, which no central text holds
    Comprido,       // a text longer than its work column, or than the central column it goes into
    Ilegivel,       // a value past the length read whole in a table without row numbers
};

struct Recusa {
    Motivo motivo;
    QString valor;          // what the message shows of the value
    qint64 caracteres = 0;  // a long text's characters
    int maximo = 0;         // the characters the column that refuses a long text holds
    bool central = false;   // made by the central column alone: the work column would take the value
};

// What the import makes of a column's value beyond its work column: the kind of the central
// column (or of the file's own column the load fills from it) it is written into.
enum class Destino { Nenhum, Numero, Data, Texto };

// A checked column and what the scan reads of it.
struct Verificada {
    const CampoTabela* campo;
    enum class Genero { Inteiro, Numero, Data, Texto, Binario } genero;
    QString lido;
    const CampoTabela* destino = nullptr;  // the column it is written into, of kind `vai`
    Destino vai = Destino::Nenhum;
    bool emTodas = false;  // written into it from every row (the load's own column), not only from those copied
};

// Whether the value of a row is judged by the column it is written into: in a row the import may
// copy, or where the load writes every row's.
bool NoDestino(const Verificada& v, bool copiada) { return v.vai != Destino::Nenhum && (copiada || v.emTodas); }

// Whether a column is read only for the column it is written into: binary data, which its work
// column holds whatever the bytes, and a text whose work column has no length.
bool SoPeloDestino(const Verificada& v) {
    return v.genero == Verificada::Genero::Binario || (v.genero == Verificada::Genero::Texto && LarguraEstagiada(*v.campo) == 0);
}

// The characters the column a text is written into holds (0: no bound, or not a text).
int LarguraNoDestino(const Verificada& v) {
    return v.vai == Destino::Texto && v.destino->Tipo == TipoCampo::VarWChar ? qMax(0, v.destino->Tamanho) : 0;
}

// ---- texts

// A text's bytes as the copy reads them (as UTF-8, a leading byte order mark dropped) and as its
// work column takes them (characters counted, blanks at the end beyond its length dropped), read
// whole or a piece at a time. Binary data is read alike: the import takes it into the central
// tables as text.
class LeituraTexto {
public:
    // contar: the characters are counted (a text of more bytes than its column's length).
    explicit LeituraTexto(bool contar) : contar_(contar) {}

    void junta(QByteArrayView pedaco) {
        if (primeiro_) {
            primeiro_ = false;
            bom_ = pedaco.startsWith(QByteArrayView("\xEF\xBB\xBF", 3));
            // The mark is not among the characters the work column takes.
            if (bom_) pedaco = pedaco.sliced(3);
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

    // Why the central work column of `largura` characters (0: no bound), or then the column of
    // `destino` characters the import writes the text into (0: none), would not take the text
    // read, if it would not; the characters of a text with the character NUL are shown from
    // `inicio`. The work column keeps at most its length, the blanks beyond it dropped; the column
    // written into counts every character it is given. A text the columns take but for its
    // leading byte order mark, which the copy drops, answers ComBom, for a notice.
    std::optional<Recusa> recusa(int largura, int destino, const std::function<QByteArray()>& inicio) const {
        if (!utf8_ || !resto_.isEmpty()) return Recusa{Motivo::NaoUtf8, {}};
        if (nul_) return Recusa{Motivo::ComNul, QString::fromUtf8(inicio())};
        if (contar_ && largura > 0 && uteis_ > largura) return Recusa{Motivo::Comprido, {}, caracteres_, largura};
        if (contar_ && destino > 0 && (largura > 0 ? qMin<qint64>(caracteres_, largura) : caracteres_) > destino)
            return Recusa{Motivo::Comprido, {}, caracteres_, destino, true};
        if (bom_) return Recusa{Motivo::ComBom, {}};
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

// Whether a text of `bytes` bytes may hold more characters than a column of `largura` or one of
// `destino` characters (0: no bound): only then are its characters counted.
bool AContar(qint64 bytes, int largura, int destino) { return (largura > 0 && bytes > largura) || (destino > 0 && bytes > destino); }

// A text read whole, for a work column of `largura` characters (0: no bound), written into a
// column of `destino` characters (0: none).
std::optional<Recusa> JulgaTexto(QByteArrayView b, int largura, int destino) {
    LeituraTexto l(AContar(b.size(), largura, destino));
    l.junta(b);
    return l.recusa(largura, destino, [&] { return b.first(qMin<qsizetype>(b.size(), InicioMostrado)).toByteArray(); });
}

// A text too long to read whole, read a piece at a time.
std::optional<Recusa> JulgaTextoLongo(const platform::SqliteBlob& blob, int largura, int destino) {
    const qint64 tamanho = blob.size();
    LeituraTexto l(AContar(tamanho, largura, destino));
    for (qint64 lido = 0; lido < tamanho; lido += Pedaco) l.junta(blob.read(lido, Pedaco));
    return l.recusa(largura, destino, [&] { return blob.read(0, InicioMostrado); });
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

// The central database's reading of a number for a DOUBLE PRECISION column, which a file's REAL
// and DOUBLE are staged in: blanks around a number as the C library reads one (decimal or
// hexadecimal, NaN, an infinity). Out of range: a number whose nearest double is infinite, or
// zero when it is not.
// The number read goes to `valor`, when asked.
Leitura LeituraReal(const QByteArray& texto, double* valor = nullptr) {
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
    const double d = strtod_l(p, &fim, c);
    const bool fora = errno == ERANGE;
    if (fim == p) return Leitura::NaoNumero;
    while (*fim && Branco(*fim)) ++fim;
    if (*fim) return Leitura::NaoNumero;
    if (fora && (d == 0 || std::isinf(d))) return Leitura::ForaDoAlcance;
    if (valor) *valor = d;
    return Leitura::Aceite;
}

// A number as the central database's NUMERIC reads its text: blanks around a sign, digits with
// one point and an exponent, NaN, or an infinity; held as its significant digits and the place of
// the first, so that no number is too large or too small to be told exactly.
struct Decimal {
    enum class Forma { Numero, NaN, Infinito, NaoNumero, Enorme } forma = Forma::NaoNumero;
    bool negativo = false;
    QByteArray digitos;         // the significant digits, the first not 0; none for zero
    long long inteiros = 0;     // the number is 0.digitos × 10^inteiros
    long long decimais = 0;     // the decimals written
};

Decimal LeDecimal(const QByteArray& texto) {
    Decimal n;
    if (texto.contains('\0')) return n;
    const char* p = texto.constData();
    while (*p && Branco(*p)) ++p;
    const auto resto = [&](const char* q) {
        while (*q && Branco(*q)) ++q;
        return *q == '\0';
    };
    const auto palavra = [&](const char* w) { return qstrnicmp(p, w, qstrlen(w)) == 0; };
    if (palavra("NaN")) {
        if (resto(p + 3)) n.forma = Decimal::Forma::NaN;
        return n;
    }
    for (const char* w : {"Infinity", "+Infinity", "-Infinity", "inf", "+inf", "-inf"}) {
        if (!palavra(w)) continue;
        if (resto(p + qstrlen(w))) n.forma = Decimal::Forma::Infinito;
        return n;
    }
    if (*p == '+' || *p == '-') n.negativo = *p++ == '-';
    bool ponto = false, algum = false;
    if (*p == '.') {
        ponto = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return n;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9') {
            algum = true;
            if (ponto) ++n.decimais;
            if (n.digitos.isEmpty() && *p == '0') {
                if (ponto) --n.inteiros;
                continue;
            }
            n.digitos += *p;
            if (!ponto) ++n.inteiros;
        } else if (*p == '.' && !ponto) {
            ponto = true;
        } else {
            break;
        }
    }
    if (!algum) return n;
    if (*p == 'e' || *p == 'E') {
        ++p;
        // Read as strtol reads it: blanks, a sign, digits.
        while (*p && Branco(*p)) ++p;
        bool menos = false;
        if (*p == '+' || *p == '-') menos = *p++ == '-';
        if (*p < '0' || *p > '9') return n;
        long long expoente = 0;
        for (; *p >= '0' && *p <= '9'; ++p) expoente = qMin(expoente * 10 + (*p - '0'), 10000000000LL);
        if (expoente >= std::numeric_limits<int>::max() / 2) {
            n.forma = Decimal::Forma::Enorme;
            return n;
        }
        n.inteiros += menos ? -expoente : expoente;
        n.decimais = qMax(0LL, n.decimais - (menos ? -expoente : expoente));
    }
    if (resto(p)) n.forma = Decimal::Forma::Numero;
    return n;
}

// Whether a NUMERIC of `precisao` digits, `escala` of them decimals, holds the number: rounded
// to the column's decimals (halves away from zero), it has no more whole digits than the column.
bool CabeNaPrecisao(const Decimal& n, int precisao, int escala) {
    const int decimaisColuna = qMax(0, escala);
    long long inteiros = n.inteiros;
    // The digits kept once rounded to the column's decimals; a carry through nines adds a digit.
    const long long guardados = inteiros + decimaisColuna;
    if (guardados < 0) return true;  // rounds to zero
    if (guardados < n.digitos.size() && n.digitos.at(guardados) >= '5') {
        bool noves = true;
        for (long long k = 0; k < guardados && noves; ++k) noves = n.digitos.at(k) == '9';
        if (noves) ++inteiros;
    }
    return inteiros <= precisao - decimaisColuna;
}

// The central database's reading of a number for a NUMERIC column of `precisao` digits,
// `escala` of them decimals (precisao 0: a column without bound): NaN, or an infinity, which
// only a column without bound holds. Any NUMERIC holds up to 131072 whole digits and 16383
// decimals written.
Leitura LeituraNumerica(const QByteArray& texto, int precisao, int escala) {
    const Decimal n = LeDecimal(texto);
    switch (n.forma) {
    case Decimal::Forma::NaoNumero: return Leitura::NaoNumero;
    case Decimal::Forma::NaN: return Leitura::Aceite;
    case Decimal::Forma::Infinito: return precisao > 0 ? Leitura::ForaDoAlcance : Leitura::Aceite;
    case Decimal::Forma::Enorme: return Leitura::ForaDoAlcance;
    case Decimal::Forma::Numero: break;
    }
    if (n.decimais > 16383) return Leitura::ForaDoAlcance;
    if (n.digitos.isEmpty()) return Leitura::Aceite;  // zero
    if (n.inteiros > 131072) return Leitura::ForaDoAlcance;
    if (precisao <= 0) return Leitura::Aceite;
    return CabeNaPrecisao(n, precisao, escala) ? Leitura::Aceite : Leitura::ForaDoAlcance;
}

// The words the central database reads as an infinite number.
bool PalavraInfinito(const QString& texto) {
    static const QSet<QString> palavras = {QStringLiteral("inf"), QStringLiteral("+inf"), QStringLiteral("-inf"),
                                           QStringLiteral("infinity"), QStringLiteral("+infinity"), QStringLiteral("-infinity")};
    return palavras.contains(texto.trimmed().toLower());
}

// A value of a number column, as the copy hands it to the central work column. The value a
// refusal shows is left to the caller but for an infinity stored as one.
std::optional<Recusa> JulgaNumero(const CampoTabela& c, const QVariant& lido) {
    if (lido.typeId() == QMetaType::Double && std::isinf(lido.toDouble()))
        return Recusa{Motivo::Infinito, lido.toDouble() > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity")};
    if (lido.typeId() == QMetaType::QString && PalavraInfinito(lido.toString())) return Recusa{Motivo::Infinito, {}};
    const std::optional<QByteArray> texto = TextoDaCopia(ValorParaCampo(lido, c.Tipo, false));
    Leitura l = Leitura::NaoNumero;
    if (texto) {
        if (c.Tipo == TipoCampo::Single || c.Tipo == TipoCampo::Double) l = LeituraReal(*texto);
        else if (c.Tipo == TipoCampo::Currency) l = LeituraNumerica(*texto, 19, 4);
        else l = LeituraNumerica(*texto, c.Tamanho, c.Escala);
    }
    if (l == Leitura::Aceite) return std::nullopt;
    return Recusa{l == Leitura::NaoNumero ? Motivo::NaoNumero : Motivo::ForaDoAlcance, {}};
}

// The central database's reading of a whole number for a SMALLINT or INTEGER column: blanks
// around a sign and digits, nothing else; beyond the column's bounds, out of range.
Leitura LeituraDeInteiro(const QByteArray& texto, qint64 minimo, qint64 maximo) {
    const char* p = texto.constData();
    const char* fim = p + texto.size();
    while (p < fim && Branco(*p)) ++p;
    bool menos = false;
    if (p < fim && (*p == '+' || *p == '-')) menos = *p++ == '-';
    if (p == fim || *p < '0' || *p > '9') return Leitura::NaoNumero;
    qint64 n = 0;
    bool fora = false;
    for (; p < fim && *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > maximo + 1) fora = true, n = maximo + 1;
    }
    while (p < fim && Branco(*p)) ++p;
    if (p != fim) return Leitura::NaoNumero;
    if (fora || (menos ? -n < minimo : n > maximo)) return Leitura::ForaDoAlcance;
    return Leitura::Aceite;
}

// A value of a whole-number column, as the copy hands it to the central work column.
std::optional<Recusa> JulgaInteiro(const CampoTabela& c, const QVariant& lido) {
    const std::optional<QByteArray> texto = TextoDaCopia(ValorParaCampo(lido, c.Tipo, false));
    const auto [minimo, maximo] = LimitesInteiro(c.Tipo);
    const Leitura l = texto ? LeituraDeInteiro(*texto, minimo, maximo) : Leitura::NaoNumero;
    if (l == Leitura::Aceite) return std::nullopt;
    return Recusa{l == Leitura::NaoNumero ? Motivo::NaoNumero : Motivo::ForaDoAlcance, {}};
}

// The last day a central TIMESTAMP holds.
constexpr int UltimoAnoCentral = 294276;

// The central database's reading of a text the copy hands on as it stands for a date column,
// the program having read no date-time in it: digits alone (blanks around them), six or more, are
// a day, the last two its day, the two before its month and the rest its year (two of them: a
// year from 1970 to 2069); a day written yyyy-MM-dd of the year 0000 is out of its range; any
// other text it either refuses or reads by rules of its own (a word such as today, an order of
// day and month its settings choose), so none is taken.
Leitura LeituraDia(const QByteArray& texto) {
    const QByteArray t = texto.trimmed();
    const bool algarismos = t.size() >= 6 && std::all_of(t.cbegin(), t.cend(), [](char c) { return c >= '0' && c <= '9'; });
    if (algarismos) {
        // The year as the central database reads its digits: a long run wraps as a C int does.
        const long longo = strtol(t.left(t.size() - 4).constData(), nullptr, 10);
        int ano = static_cast<int>(static_cast<unsigned int>(longo));
        if (t.size() == 6) ano += ano < 70 ? 2000 : 1900;
        if (ano < 1) return Leitura::NaoNumero;
        if (!QDate(ano, t.mid(t.size() - 4, 2).toInt(), t.right(2).toInt()).isValid()) return Leitura::NaoNumero;
        return ano > UltimoAnoCentral ? Leitura::ForaDoAlcance : Leitura::Aceite;
    }
    if (t.size() >= 10 && t.startsWith("0000-") && t.at(7) == '-') return Leitura::ForaDoAlcance;
    // A day or a date-time the program reads, then blanks and a zone (Z, or hours from UTC up to
    // 15, with minutes and seconds or not): the central column keeps the figures written and
    // drops the zone.
    static const QRegularExpression zona(
        QStringLiteral("^(\\S.*?)\\s+(?:Z|[+-](\\d{1,2})(?::?([0-5]\\d)(?::?([0-5]\\d))?)?)$"));
    const QRegularExpressionMatch m = zona.match(QString::fromUtf8(t));
    if (m.hasMatch() && m.captured(2).toInt() <= 15 &&
        ValorParaCampo(m.captured(1), TipoCampo::DBTimeStamp, false).typeId() == QMetaType::QDateTime)
        return Leitura::Aceite;
    return Leitura::NaoNumero;
}

// A value of a date column, as the copy reads it from the file and hands it to the central work
// column: a date-time the program reads goes as one; bytes it does not read as one go as bytes,
// which no date column takes; a text, as it stands.
std::optional<Recusa> JulgaData(const platform::SqliteStatement& s, int i) {
    const QVariant enviado = ValorParaCampo(interno::ValorDoFicheiro(s, i, TipoCampo::DBTimeStamp), TipoCampo::DBTimeStamp, false);
    if (enviado.typeId() == QMetaType::QDateTime) return std::nullopt;
    const std::optional<QByteArray> texto = TextoDaCopia(enviado);
    const Leitura l = texto ? LeituraDia(*texto) : Leitura::NaoNumero;
    if (l == Leitura::Aceite) return std::nullopt;
    return Recusa{l == Leitura::ForaDoAlcance ? Motivo::ForaDoAlcance : Motivo::NaoData, {}};
}

// ---- the central column a value is written into, as the import's insertion writes it

// The largest amount the insertion carries, in ten-thousandths: every number it writes is read
// through the money type first.
const QByteArray MaximoMoedaDecimas = interno::MaximoMoeda.toLatin1().replace(".", "");

// The number rounded to four decimals (halves away from zero), in ten-thousandths and without its
// sign; nothing when it is beyond the amounts' range.
std::optional<qint64> EmDecimas(const Decimal& n) {
    if (n.digitos.isEmpty()) return 0;
    const long long guardados = n.inteiros + 4;
    if (guardados < 0) return 0;
    if (guardados > MaximoMoedaDecimas.size()) return std::nullopt;
    QByteArray kept = n.digitos.left(guardados);
    kept.append(QByteArray(guardados - kept.size(), '0'));
    const bool acima = guardados < n.digitos.size() && n.digitos.at(guardados) >= '5';
    if (acima) {
        qsizetype k = kept.size() - 1;
        for (; k >= 0 && kept.at(k) == '9'; --k) kept[k] = '0';
        if (k < 0) kept.prepend('1');
        else kept[k] = static_cast<char>(kept.at(k) + 1);
    }
    if (kept.isEmpty()) return 0;
    if (kept.size() > MaximoMoedaDecimas.size() || (kept.size() == MaximoMoedaDecimas.size() && kept > MaximoMoedaDecimas))
        return std::nullopt;
    return kept.toLongLong();
}

// A number (its text as the central database reads it) written into the central number column
// d: the insertion reads it as an amount, four decimals, and a whole-number column takes it only
// whole. NaN and the infinities are no amount.
Leitura LeituraNoDestino(const QByteArray& texto, const CampoTabela& d) {
    const Decimal n = LeDecimal(texto);
    if (n.forma == Decimal::Forma::NaoNumero) return Leitura::NaoNumero;
    if (n.forma != Decimal::Forma::Numero) return Leitura::ForaDoAlcance;
    const std::optional<qint64> decimas = EmDecimas(n);
    if (!decimas) return Leitura::ForaDoAlcance;
    if (interno::eNumeroInteiro(d.Tipo)) {
        if (*decimas % 10000 != 0) return Leitura::NaoNumero;
        const qint64 inteiro = (n.negativo ? -1 : 1) * (*decimas / 10000);
        const auto [minimo, maximo] = interno::LimitesInteiros(d.Tipo);
        if (inteiro < minimo || inteiro > maximo) return Leitura::ForaDoAlcance;
    } else if (d.Tipo == TipoCampo::Numeric && d.Tamanho > 0 && !CabeNaPrecisao(n, d.Tamanho, d.Escala)) {
        return Leitura::ForaDoAlcance;
    }
    return Leitura::Aceite;
}

// The blanks the program's reading of a number skips.
bool BrancoDoPrograma(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

// A text as the insertion reads it as a number, when it reads the number the text writes: one in
// exponent form as a double; any other as the program writes a number (digits with a point or a
// comma, one at most, a sign or not, blanks around them). Its text as the central database reads
// it (the comma as the point); nothing for any other text, which the insertion would read as
// another number (its leading digits, 0 for a word or a blank text).
std::optional<QByteArray> NumeroEscrito(const QString& t) {
    if (t.contains(QChar(0))) return std::nullopt;
    bool ok = false;
    const double d = t.trimmed().toDouble(&ok);
    if (ok && !std::isfinite(d)) return TextoDaCopia(d);
    // The decimal an exponent form writes, read exactly, as the insertion reads it.
    if (ok && t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return t.trimmed().toLatin1();
    qsizetype a = 0, b = t.size();
    while (a < b && BrancoDoPrograma(t.at(a))) ++a;
    while (b > a && BrancoDoPrograma(t.at(b - 1))) --b;
    QByteArray n;
    bool ponto = false, algarismo = false;
    for (qsizetype k = a; k < b; ++k) {
        const QChar c = t.at(k);
        if (k == a && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
            n += c.toLatin1();
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            n += c.toLatin1();
            algarismo = true;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !ponto) {
            n += '.';
            ponto = true;
        } else {
            return std::nullopt;
        }
    }
    if (!algarismo) return std::nullopt;
    return n;
}

}  // namespace

std::optional<qlonglong> InteiroEscrito(const QString& texto) {
    const std::optional<QByteArray> numero = NumeroEscrito(texto);
    if (!numero) return std::nullopt;
    const Decimal n = LeDecimal(*numero);
    if (n.forma != Decimal::Forma::Numero) return std::nullopt;
    const std::optional<qint64> decimas = EmDecimas(n);
    if (!decimas || *decimas % 10000 != 0) return std::nullopt;
    return (n.negativo ? -1 : 1) * (*decimas / 10000);
}

namespace {

// The value the copy stages from column c of a text or binary kind, as the insertion reads it:
// a text, binary data as the text of its bytes.
QString TextoEstagiado(const CampoTabela& c, const platform::SqliteStatement& s, int i) {
    const QVariant v = ValorParaCampo(interno::ValorDoFicheiro(s, i, c.Tipo), c.Tipo, false);
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// The text of the number the copy stages from column c of a number kind, as the central
// database reads it from the work column.
std::optional<QByteArray> NumeroEstagiado(const CampoTabela& c, const platform::SqliteStatement& s, int i) {
    const QVariant v = ValorParaCampo(interno::ValorDoFicheiro(s, i, c.Tipo), c.Tipo, false);
    if (c.Tipo != TipoCampo::Single && c.Tipo != TipoCampo::Double) return TextoDaCopia(v);
    // A floating work column (a file's REAL too is staged as a double) holds the number the
    // central database reads from the copy's text.
    double d = 0;
    if (v.typeId() == QMetaType::Double) d = v.toDouble();
    else if (const std::optional<QByteArray> t = TextoDaCopia(v); !t || LeituraReal(*t, &d) != Leitura::Aceite)
        return std::nullopt;
    return TextoDaCopia(d);
}

// A value the work column takes, judged by the column v.destino the import writes it into: a
// number, a whole one where a whole number goes, that an amount holds; a day, or a blank text,
// where a day goes.
std::optional<Recusa> JulgaNoDestino(const Verificada& v, const platform::SqliteStatement& s, int i) {
    const CampoTabela& c = *v.campo;
    const bool texto = v.genero == Verificada::Genero::Texto || v.genero == Verificada::Genero::Binario;
    if (v.vai == Destino::Numero) {
        // A text or bytes holding the character NUL writes no number, whatever the staging's
        // reading of its digits before it.
        const QVariant bruto = s.value(i);
        if ((bruto.typeId() == QMetaType::QString && bruto.toString().contains(QChar(0))) ||
            (bruto.typeId() == QMetaType::QByteArray && bruto.toByteArray().contains('\0')))
            return Recusa{Motivo::NaoNumero, {}};
        std::optional<QByteArray> numero;
        if (texto) numero = NumeroEscrito(TextoEstagiado(c, s, i));
        else if (v.genero == Verificada::Genero::Inteiro || v.genero == Verificada::Genero::Numero) numero = NumeroEstagiado(c, s, i);
        const Leitura l = numero ? LeituraNoDestino(*numero, *v.destino) : Leitura::NaoNumero;
        if (l == Leitura::Aceite) return std::nullopt;
        return Recusa{l == Leitura::NaoNumero ? Motivo::NaoNumero : Motivo::ForaDoAlcance, {}};
    }
    if (v.vai == Destino::Data && v.genero != Verificada::Genero::Data) {
        // A blank text goes as no day.
        QVariant estagiado;
        if (texto) {
            const QString t = TextoEstagiado(c, s, i);
            if (t.trimmed().isEmpty()) return std::nullopt;
            estagiado = t;
        } else {
            estagiado = ValorParaCampo(interno::ValorDoFicheiro(s, i, c.Tipo), c.Tipo, false);
        }
        if (ValorParaCampo(estagiado, TipoCampo::DBTimeStamp, false).typeId() == QMetaType::QDateTime) return std::nullopt;
        return Recusa{Motivo::NaoData, {}};
    }
    return std::nullopt;
}

// ---- the scan

// What a message shows of the value in column i of the row read.
QString MostradoDe(const platform::SqliteStatement& s, int i) {
    // The class first, in a statement of its own: the bytes read after it.
    const bool binario = s.value(i).typeId() == QMetaType::QByteArray;
    return MostradoBytes(s.bytes(i), binario);
}

// Whether the condition read in column i of a row holds (SQLite's truth: neither NULL nor 0).
bool Verdade(const platform::SqliteStatement& s, int i) { return !s.isNull(i) && s.value(i).toDouble() != 0; }

// A value the scan reads in column i of a row (NULL: nothing to say), of a row the import may
// copy or not: in one it does not, by its work column alone.
std::optional<Recusa> Julga(const Verificada& v, const platform::SqliteStatement& s, int i, bool copiada) {
    if (s.isNull(i)) return std::nullopt;
    const bool noDestino = NoDestino(v, copiada);
    if (!noDestino && SoPeloDestino(v)) return std::nullopt;
    std::optional<Recusa> r;
    switch (v.genero) {
    case Verificada::Genero::Texto: r = JulgaTexto(s.bytes(i), LarguraEstagiada(*v.campo), noDestino ? LarguraNoDestino(v) : 0); break;
    // The work column holds any bytes: binary data is judged by the column it goes into alone,
    // as a text where a text goes.
    case Verificada::Genero::Binario:
        if (v.vai == Destino::Texto) r = JulgaTexto(s.bytes(i), 0, LarguraNoDestino(v));
        if (r) r->central = true;
        break;
    case Verificada::Genero::Inteiro: r = JulgaInteiro(*v.campo, s.value(i)); break;
    case Verificada::Genero::Numero: r = JulgaNumero(*v.campo, s.value(i)); break;
    case Verificada::Genero::Data: r = JulgaData(s, i); break;
    }
    if ((!r || r->motivo == Motivo::ComBom) && noDestino)
        if (std::optional<Recusa> centro = JulgaNoDestino(v, s, i)) {
            r = centro;
            r->central = true;
        }
    // The column the load makes of the value is made in every row: not the central column's alone.
    if (r && v.emTodas) r->central = false;
    // A number or a day refused is shown as the file holds it.
    if (r && r->valor.isEmpty() && (r->motivo == Motivo::NaoNumero || r->motivo == Motivo::NaoData || r->motivo == Motivo::ForaDoAlcance ||
                                    r->motivo == Motivo::Infinito))
        r->valor = MostradoDe(s, i);
    return r;
}

// The condition, on a number of the file's column n, that it may not fit a NUMERIC of that
// many whole digits and decimals: a value below 10^inteiros less one unit of its last decimal
// never rounds up to it. Empty when no double reaches the bound.
QString PertoDoLimite(const QString& n, int inteiros, int decimais) {
    const double limite = (std::pow(10.0, inteiros) - std::pow(10.0, -decimais)) * (1 - 1e-12);
    if (!std::isfinite(limite)) return {};
    return QStringLiteral("%1 >= %2 OR %1 <= -%2").arg(n, QString::number(limite, 'g', 17));
}

// The conditions, on a number of the file's column n, that the number column d it is written
// into may not take it as it stands: beyond an amount, a fraction or beyond the bounds of a
// whole-number column, near the bounds of a NUMERIC. A whole number within `inteiro` (the bounds
// of its work column, when it has them) is no amount's concern, nor of a column that holds them.
QStringList ForaDoDestino(const QString& n, const CampoTabela& d, std::optional<std::pair<qint64, qint64>> inteiro) {
    QStringList quando;
    if (!inteiro) quando << QStringLiteral("%1 > %2 OR %1 < -%2").arg(n, QString::number(interno::MaximoMoeda.toDouble() * (1 - 1e-12), 'g', 17));
    if (interno::eNumeroInteiro(d.Tipo)) {
        const auto [minimo, maximo] = interno::LimitesInteiros(d.Tipo);
        if (!inteiro || minimo > inteiro->first || maximo < inteiro->second)
            quando << QStringLiteral("typeof(%1) <> 'integer' OR %1 NOT BETWEEN %2 AND %3").arg(n).arg(minimo).arg(maximo);
    } else if (d.Tipo == TipoCampo::Numeric && d.Tamanho > 0) {
        const QString perto = PertoDoLimite(n, d.Tamanho - qMax(0, d.Escala), qMax(0, d.Escala));
        if (!perto.isEmpty()) quando << perto;
    }
    return quando;
}

// What a column of the scan reads: a text or binary data whole; of a number, only what its work
// column, or the number column it goes into, may not take as it stands (a text or bytes, a
// fraction, an infinity, a number near or past its bounds: the rest needs no look); of a date,
// all but a day or a date-time written as the program writes them (yyyy-MM-dd, yyyy-MM-dd
// HH:mm:ss) of a real day of a year from 0001. A number or a date that goes where the other goes
// is read whole. What it reads is only what needs a look: in a row the import does not copy, a
// number read for the column it goes into is judged by its work column alone.
QString Expressao(const Verificada& v) {
    const CampoTabela& c = *v.campo;
    const QString n = platform::sqlName(c.Nome);
    const bool numero = v.genero == Verificada::Genero::Inteiro || v.genero == Verificada::Genero::Numero;
    if ((numero && v.vai == Destino::Data) || (v.genero == Verificada::Genero::Data && v.vai == Destino::Numero)) return n;
    QStringList noDestino;
    const std::optional<std::pair<qint64, qint64>> inteiro =
        v.genero == Verificada::Genero::Inteiro ? std::optional(LimitesInteiro(c.Tipo)) : std::nullopt;
    if (numero && v.vai == Destino::Numero) noDestino = ForaDoDestino(n, *v.destino, inteiro);
    switch (v.genero) {
    case Verificada::Genero::Texto:
    case Verificada::Genero::Binario: return n;
    case Verificada::Genero::Inteiro: {
        noDestino.prepend(QStringLiteral("typeof(%1) <> 'integer' OR %1 NOT BETWEEN %2 AND %3").arg(n).arg(inteiro->first).arg(inteiro->second));
        return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(noDestino.join(QStringLiteral(" OR ")), n);
    }
    case Verificada::Genero::Data: {
        const QString dia = QStringLiteral("[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]");
        // SQLite writes any day it reads, a day that does not exist too, but counts it as the
        // day it comes to: the day counted must be the one written. The year 0000 it also reads.
        return QStringLiteral("CASE WHEN typeof(%1) = 'text' AND substr(%1, 1, 4) <> '0000' AND ((%1 GLOB '%2' AND date(julianday(%1)) = %1) OR "
                              "(%1 GLOB '%2 [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND datetime(julianday(%1)) = %1)) THEN NULL ELSE %1 END")
            .arg(n, dia);
    }
    case Verificada::Genero::Numero: break;
    }
    QStringList quando = {QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(n),
                          QStringLiteral("%1 > 1.7976931348623157e308 OR %1 < -1.7976931348623157e308").arg(n)};
    // The whole digits a NUMERIC column has room for.
    std::optional<int> inteiros, decimais;
    if (c.Tipo == TipoCampo::Currency) inteiros = 15, decimais = 4;
    if (c.Tipo == TipoCampo::Numeric && c.Tamanho > 0) decimais = qMax(0, c.Escala), inteiros = c.Tamanho - *decimais;
    if (inteiros) {
        const QString perto = PertoDoLimite(n, *inteiros, *decimais);
        if (!perto.isEmpty()) quando << perto;
    }
    quando << noDestino;
    return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(quando.join(QStringLiteral(" OR ")), n);
}

// The message that names the value refused, its column, and its row by the key shown.
QString Mensagem(const QString& tabela, const QString& colunaChave, const QString& chave, const CampoTabela& c, const Recusa& r) {
    const QString linha = QStringLiteral("A tabela %1 (%2 = %3) tem na coluna %4 ").arg(tabela, colunaChave, Mostrado(chave), c.Nome);
    const bool binario = c.Tipo == TipoCampo::LongVarBinary;
    switch (r.motivo) {
    case Motivo::Comprido:
        return linha + QStringLiteral("um texto de %1 caracteres, que a sede guarda com %2 no máximo.").arg(r.caracteres).arg(r.maximo);
    case Motivo::NaoUtf8:
        return linha + (binario ? QStringLiteral("dados binários que não são um texto em UTF-8") : QStringLiteral("um texto que não está em UTF-8")) +
               QStringLiteral(", que a sede guardaria com outros caracteres.");
    case Motivo::ComBom:
        return linha + (binario ? QStringLiteral("dados binários começados") : QStringLiteral("um texto começado")) +
               QStringLiteral(" pela marca de ordem dos bytes (U+FEFF), que a sede guarda sem ela.");
    case Motivo::ComNul:
        return linha + (binario ? QStringLiteral("os dados binários %1") : QStringLiteral("o texto %1")).arg(Mostrado(r.valor)) +
               QStringLiteral(", com o carácter NUL (código 0), que a sede não pode guardar.");
    case Motivo::NaoNumero:
        if (r.valor.trimmed().isEmpty()) return linha + QStringLiteral("um texto em branco, que a sede não lê como número.");
        return linha + QStringLiteral("o valor %1, que a sede não lê como número.").arg(Mostrado(r.valor));
    case Motivo::NaoData:
        if (r.valor.trimmed().isEmpty()) return linha + QStringLiteral("um texto em branco, que a sede não lê como data.");
        return linha + QStringLiteral("o valor %1, que a sede não lê como data.").arg(Mostrado(r.valor));
    case Motivo::Ilegivel:
        return linha + QStringLiteral("um valor de mais de %1 bytes, que a sede não lê numa tabela sem números de linha (rowid).")
                           .arg(LeituraInteira);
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

// Whether the file's table is WITHOUT ROWID: its rows have no numbers.
bool SemNumerosDeLinha(platform::SqliteFile& f, const QString& tabela) {
    platform::SqliteStatement s(f, QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND lower(name) = lower(?)"));
    s.bind(0, tabela);
    return s.step() && s.value(0).toLongLong() != 0;
}

// One row of the table, picked by its number or, in a table without numbers, by its place in
// the order the scan reads (the table's own, no index used), and read a column at a time.
class UmaLinha {
public:
    UmaLinha(platform::SqliteFile& f, const QString& tabela, const QString& numero, qint64 linha)
        : f_(f), tabela_(tabela), numero_(numero), linha_(linha) {}

    // A select of one value of the row; its statement stepped to the row (false: none).
    bool le(std::optional<platform::SqliteStatement>& s, const QString& expressao) const {
        const QString de = platform::sqlName(tabela_);
        s.emplace(f_, numero_.isEmpty() ? QStringLiteral("SELECT %1 FROM %2 NOT INDEXED LIMIT 1 OFFSET ?").arg(expressao, de)
                                        : QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(expressao, de, numero_));
        s->bind(0, linha_);
        return s->step();
    }
    // The text or bytes of a column of the row, opened to read a piece at a time; false in a
    // table without row numbers, where no piece of a value can be read alone.
    bool pedacos(std::optional<platform::SqliteBlob>& b, const QString& coluna) const {
        if (numero_.isEmpty()) return false;
        b.emplace(f_, tabela_, coluna, linha_);
        return true;
    }

private:
    platform::SqliteFile& f_;
    QString tabela_, numero_;
    qint64 linha_;
};

// What a message shows of the value in a column of a row, read without reading a long text or
// bytes whole (their beginning only; in a table without row numbers, nothing of one).
QString MostradoDaLinha(const UmaLinha& linha, const QString& coluna) {
    const QString n = platform::sqlName(coluna);
    std::optional<platform::SqliteStatement> s;
    if (!linha.le(s, QStringLiteral("typeof(%1), CASE WHEN typeof(%1) IN ('text', 'blob') THEN NULL ELSE CAST(%1 AS TEXT) END").arg(n)))
        return {};
    const QString classe = s->text(0);
    if (classe != QLatin1String("text") && classe != QLatin1String("blob")) return s->text(1);
    std::optional<platform::SqliteBlob> b;
    if (linha.pedacos(b, coluna)) return MostradoBytes(b->read(0, InicioMostrado), classe == QLatin1String("blob"));
    try {
        if (!linha.le(s, Lido(n))) return {};
        return MostradoDe(*s, 0);
    } catch (const platform::SqliteValueTooLong&) {
        // Too long to read whole, and no piece of it can be read: nothing of it is shown.
        return QStringLiteral("…");
    }
}

// A row whose values are too long to read together: each column measured first, a long text or
// binary data read a piece at a time; whether the import may copy the row read with them (the
// condition copiadas, or every row). The first value refused, if any; a text the copy takes
// without its leading byte order mark is handed to aviso, and a refusal of the central column
// alone to adiar when there is one, and the row read on.
std::optional<std::pair<const Verificada*, Recusa>> JulgaLinhaLonga(const std::vector<Verificada>& verificadas, const UmaLinha& linha,
                                                                    const QString& copiadas,
                                                                    const std::function<void(const Verificada&, const Recusa&)>& aviso,
                                                                    const std::function<void(const Verificada&, const Recusa&)>& adiar) {
    QStringList tipos = {copiadas.isEmpty() ? QStringLiteral("1") : QStringLiteral("(%1)").arg(copiadas)};
    for (const Verificada& v : verificadas) tipos << QStringLiteral("typeof(%1)").arg(platform::sqlName(v.campo->Nome));
    std::optional<platform::SqliteStatement> classes;
    if (!linha.le(classes, tipos.join(QStringLiteral(", ")))) return std::nullopt;
    const bool copiada = Verdade(*classes, 0);
    for (size_t i = 0; i < verificadas.size(); ++i) {
        const Verificada& v = verificadas[i];
        const QString classe = classes->text(static_cast<int>(i) + 1);
        if (classe == QLatin1String("null")) continue;
        const bool noDestino = NoDestino(v, copiada);
        // A value read only for the column it goes into is not read in a row the import does not copy.
        if (!noDestino && SoPeloDestino(v)) continue;
        std::optional<platform::SqliteBlob> blob;
        if (classe == QLatin1String("text") || classe == QLatin1String("blob")) linha.pedacos(blob, v.campo->Nome);
        std::optional<Recusa> r;
        if (!blob || blob->size() <= LeituraInteira) {
            try {
                std::optional<platform::SqliteStatement> um;
                if (linha.le(um, v.lido)) r = Julga(v, *um, 0, copiada);
            } catch (const platform::SqliteValueTooLong&) {
                // In a table without row numbers no piece of a value can be read alone.
                r = Recusa{Motivo::Ilegivel, {}};
            }
        } else {
            if (v.genero == Verificada::Genero::Texto)
                r = JulgaTextoLongo(*blob, LarguraEstagiada(*v.campo), noDestino ? LarguraNoDestino(v) : 0);
            else if (v.genero == Verificada::Genero::Binario && v.vai == Destino::Texto) r = JulgaTextoLongo(*blob, 0, LarguraNoDestino(v));
            // No number or day is written in a megabyte.
            const bool texto = v.genero == Verificada::Genero::Texto || v.genero == Verificada::Genero::Binario;
            if ((!r || r->motivo == Motivo::ComBom) && (!texto || (noDestino && (v.vai == Destino::Numero || v.vai == Destino::Data))))
                r = Recusa{v.genero == Verificada::Genero::Data || (noDestino && v.vai == Destino::Data) ? Motivo::NaoData : Motivo::NaoNumero,
                           MostradoBytes(blob->read(0, InicioMostrado), classe == QLatin1String("blob")), 0, 0, texto};
            // Binary data goes nowhere but where the import writes it; a number or a day of the
            // load's own column, in every row.
            if (r && v.genero == Verificada::Genero::Binario) r->central = true;
            if (r && v.emTodas) r->central = false;
        }
        if (r && r->motivo == Motivo::ComBom) {
            aviso(v, *r);
            continue;
        }
        if (r && r->central && adiar) {
            adiar(v, *r);
            continue;
        }
        if (r) return std::make_pair(&v, *r);
    }
    return std::nullopt;
}

}  // namespace

VerificacaoFicheiro::VerificacaoFicheiro(platform::Connection& ficheiro) : ficheiro_(ficheiro) {
    if (ficheiro.engine() != platform::Engine::SQLite) return;
    f_ = std::make_unique<platform::SqliteFile>();
    f_->open(ficheiro, platform::SqliteFile::Mode::ReadOnly);
    f_->setLengthLimit(LeituraInteira);
    f_->startSharedDeadline();
}

VerificacaoFicheiro::~VerificacaoFicheiro() = default;

QString VerificacaoFicheiro::ValorSemLugar(const QString& tabela, const QString& chave, const std::vector<CampoTabela>& destino,
                                           const QString& copiadas, const std::vector<CampoTabela>& carga) {
    if (!f_ || !platform::isPlainIdentifier(tabela)) return {};
    platform::SqliteFile& f = *f_;
    // Only a table of the file is read: a view is a query of the file's own, refused by the copy.
    if (!f.isTable(tabela)) return {};
    // The kinds the staging makes the work columns of, which the values are judged by.
    std::vector<CampoTabela> campos = CamposTabela(ficheiro_, tabela);
    ColunasEstagiadas(tabela, campos);

    // A column of a kind the copy does not carry into a work table: the work table cannot be
    // made, whatever the column holds. A name the copy refuses is reported by the copy.
    for (const CampoTabela& c : campos) {
        if (TipoCopiado(c.Tipo, true, false) || !platform::isPlainIdentifier(c.Nome)) continue;
        const QString tipo = NomeDoTipo(c.Tipo);
        if (tipo.isEmpty())
            return QStringLiteral("A tabela %1 tem a coluna %2 sem tipo declarado ou de um tipo que a sede não conhece, que a sede "
                                  "não pode guardar.")
                .arg(tabela, c.Nome);
        return QStringLiteral("A tabela %1 tem a coluna %2, de um tipo (%3) que a sede não pode guardar.").arg(tabela, c.Nome, tipo);
    }

    // The rows are read by their numbers, or in their own order in a table without them (WITHOUT
    // ROWID, or whose columns take every name of the number).
    const QString numero = SemNumerosDeLinha(f, tabela) ? QString() : NomeNumeroLinha(campos);
    // A row is named by its key column, else by its number, else by its place in the table.
    QString colunaChave = numero.isEmpty() ? QStringLiteral("linha") : QStringLiteral("rowid"), chaveLida = numero;
    const CampoTabela* campoChave = nullptr;
    for (const CampoTabela& c : campos)
        if (c.Nome.compare(chave, Qt::CaseInsensitive) == 0 && platform::isPlainIdentifier(c.Nome))
            colunaChave = c.Nome, chaveLida = platform::sqlName(c.Nome), campoChave = &c;
    // The row's key as the staging stages it, read in column i of a statement: the row a refusal
    // kept aside names among the staged rows.
    const auto chaveEstagiada = [&](const platform::SqliteStatement& s, int i) -> QVariant {
        if (!campoChave) return {};
        return ValorParaCampo(interno::ValorDoFicheiro(s, i, campoChave->Tipo), campoChave->Tipo, false);
    };
    const auto adia = [&](const Verificada& v, const QVariant& chaveDaLinha, const QString& mensagem) {
        adiar_(RecusaAdiada{tabela, v.campo->Nome, chaveDaLinha, mensagem});
    };

    std::vector<Verificada> verificadas;
    for (const CampoTabela& c : campos) {
        if (!platform::isPlainIdentifier(c.Nome)) continue;
        // The column the import writes it into, as its insertion does: the first of its name, not
        // the one the destination numbers itself, of a kind it writes; one the load makes of it
        // first.
        const CampoTabela* d = nullptr;
        Destino vai = Destino::Nenhum;
        const bool daCarga = std::any_of(carga.cbegin(), carga.cend(),
                                         [&](const CampoTabela& x) { return x.Nome.compare(c.Nome, Qt::CaseInsensitive) == 0; });
        for (const CampoTabela& x : daCarga ? carga : destino) {
            if (x.Nome.compare(c.Nome, Qt::CaseInsensitive) != 0) continue;
            if (!x.Identidade) {
                if (interno::eNumero(x.Tipo)) vai = Destino::Numero;
                else if (x.Tipo == TipoCampo::DBTimeStamp) vai = Destino::Data;
                else if (x.Tipo == TipoCampo::VarWChar || x.Tipo == TipoCampo::LongVarWChar) vai = Destino::Texto;
                if (vai != Destino::Nenhum) d = &x;
            }
            break;
        }
        std::optional<Verificada::Genero> g;
        if (c.Tipo == TipoCampo::SmallInt || c.Tipo == TipoCampo::UnsignedTinyInt || c.Tipo == TipoCampo::Integer) g = Verificada::Genero::Inteiro;
        else if (eNumeroReal(c.Tipo)) g = Verificada::Genero::Numero;
        else if (c.Tipo == TipoCampo::DBTimeStamp) g = Verificada::Genero::Data;
        // Binary data that stays in its work column, which holds any bytes, is not read.
        else if (c.Tipo == TipoCampo::LongVarBinary && d) g = Verificada::Genero::Binario;
        else if (eTextoCampo(c.Tipo) && (LarguraEstagiada(c) > 0 || d)) g = Verificada::Genero::Texto;
        if (!g) continue;
        Verificada v{&c, *g, {}, d, vai, daCarga};
        // A number or a date written into a text column is the insertion's own to write.
        if ((*g == Verificada::Genero::Inteiro || *g == Verificada::Genero::Numero || *g == Verificada::Genero::Data) && vai == Destino::Texto)
            v.destino = nullptr, v.vai = Destino::Nenhum;
        v.lido = Expressao(v);
        verificadas.push_back(v);
    }
    if (verificadas.empty()) return {};

    // The table is read once, in the order of its rows, each value once, and with each row whether
    // the import may copy it: the first value refused is named with its row. A row with a value
    // too long to read whole is read column by column.
    const QString nomeTabela = platform::sqlName(tabela);
    const bool comNumero = !numero.isEmpty();
    QStringList lista = {comNumero ? numero : QStringLiteral("NULL"), chaveLida.isEmpty() ? QStringLiteral("NULL") : chaveLida,
                         copiadas.isEmpty() ? QStringLiteral("1") : QStringLiteral("(%1)").arg(copiadas)};
    for (const Verificada& v : verificadas) lista << v.lido;
    const QString leitura = QStringLiteral("SELECT %1 FROM %2").arg(lista.join(QStringLiteral(", ")), nomeTabela) +
                            (comNumero ? QStringLiteral(" WHERE %1 >= ? ORDER BY %1").arg(numero) : QStringLiteral(" NOT INDEXED LIMIT -1 OFFSET ?"));
    // Where the next read starts: a row number, or the rows of the table's order read before.
    qint64 desde = comNumero ? std::numeric_limits<qint64>::min() : 0;
    for (;;) {
        platform::SqliteStatement s(f, leitura);
        s.bind(0, desde);
        std::optional<qint64> ultima;
        qint64 lidas = 0;
        try {
            while (s.step()) {
                if (comNumero) ultima = s.value(0).toLongLong();
                ++lidas;
                const bool copiada = Verdade(s, 2);
                for (size_t i = 0; i < verificadas.size(); ++i)
                    if (const std::optional<Recusa> r = Julga(verificadas[i], s, static_cast<int>(i) + 3, copiada)) {
                        const QString m = Mensagem(tabela, colunaChave, chaveLida.isEmpty() ? QString::number(desde + lidas) : MostradoDe(s, 1),
                                                   *verificadas[i].campo, *r);
                        if (r->motivo == Motivo::ComBom) Avisa(m);
                        else if (r->central && adiar_) adia(verificadas[i], chaveEstagiada(s, 1), m);
                        else return m;
                    }
            }
            return {};
        } catch (const platform::SqliteValueTooLong&) {
            if (comNumero && ultima == std::numeric_limits<qint64>::max()) throw;
        }
        // The row after the last one read holds a value too long to read whole.
        qint64 linha = desde + lidas;
        if (comNumero) {
            platform::SqliteStatement seguinte(f, QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? ORDER BY %1 LIMIT 1").arg(numero, nomeTabela));
            seguinte.bind(0, ultima ? *ultima + 1 : desde);
            if (!seguinte.step()) return {};
            linha = seguinte.value(0).toLongLong();
        }
        const UmaLinha uma(f, tabela, numero, linha);
        const auto mostrada = [&] {
            return chaveLida.isEmpty() ? QString::number(linha + 1) : MostradoDaLinha(uma, colunaChave == QLatin1String("rowid") ? numero : colunaChave);
        };
        const auto aviso = [&](const Verificada& v, const Recusa& r) { Avisa(Mensagem(tabela, colunaChave, mostrada(), *v.campo, r)); };
        std::function<void(const Verificada&, const Recusa&)> adiaLonga;
        if (adiar_)
            adiaLonga = [&](const Verificada& v, const Recusa& r) {
                QVariant chaveDaLinha;
                try {
                    std::optional<platform::SqliteStatement> k;
                    if (campoChave && uma.le(k, platform::sqlName(campoChave->Nome))) chaveDaLinha = chaveEstagiada(*k, 0);
                } catch (const platform::SqliteValueTooLong&) {
                    // A key of more than a megabyte names no staged row: the refusal stands for any.
                    chaveDaLinha = {};
                }
                adia(v, chaveDaLinha, Mensagem(tabela, colunaChave, mostrada(), *v.campo, r));
            };
        if (const auto r = JulgaLinhaLonga(verificadas, uma, copiadas, aviso, adiaLonga))
            return Mensagem(tabela, colunaChave, mostrada(), *r->first->campo, r->second);
        if (comNumero && linha == std::numeric_limits<qint64>::max()) return {};
        desde = linha + 1;
    }
}

void VerificacaoFicheiro::Avisa(const QString& aviso) {
    if (avisos_.size() < AvisosMaximos) avisos_ << aviso;
    else ++avisosOmitidos_;
}

QStringList VerificacaoFicheiro::Avisos() const {
    QStringList a = avisos_;
    if (avisosOmitidos_ > 0)
        a << QStringLiteral("Mais %1 textos do ficheiro começados pela marca de ordem dos bytes (U+FEFF), que a sede guarda sem ela.")
                 .arg(avisosOmitidos_);
    return a;
}

QString ValorSemLugar(platform::Connection& ficheiro, const QString& tabela, const QString& chave, QStringList* avisos,
                      const std::vector<CampoTabela>& destino, const QString& copiadas, const std::vector<CampoTabela>& carga) {
    VerificacaoFicheiro v(ficheiro);
    const QString recusa = v.ValorSemLugar(tabela, chave, destino, copiadas, carga);
    if (avisos) *avisos = v.Avisos();
    return recusa;
}

}  // namespace exchange
