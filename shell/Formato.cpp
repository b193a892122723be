// The number mask formatter: the mask is read into positions and literal text, then the
// number's digits are laid into the positions.
#include "shell/Formato.h"

#include "platform/Failure.h"

#include <QDateTime>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace shell {

namespace {

// Shows numbers and dates through text masks. For a number, le reads the mask into a Mascara, the
// amount is rounded to the mask's fraction positions and split into Digitos, and aplica lays the
// digits into the positions. FormatoValor takes a value of any type, lets tipoMascara decide
// whether the mask is for a number or a date and converts the value to match; when mask or value
// does not fit, the value is shown as plain text. Date masks take another path: formatoQt rewrites
// them for Qt. No state is kept between calls.
enum class Tipo { Texto, Zero, Cardinal, Ponto };

struct Elemento {
    Tipo tipo;
    QString texto;  // for Texto
};

// "#,##0.00" gives 4 integer and 2 fraction positions. aplica needs both counts before it writes
// the first digit, to know which digit belongs to which position.
struct Mascara {
    std::vector<Elemento> elementos;
    int inteiras = 0;   // integer positions
    int decimais = 0;   // fraction positions
    bool agrupa = false;
    bool temPonto = false;
};

Mascara le(const QString& m) {
    Mascara r;
    auto texto = [&r](const QString& t) {
        if (!r.elementos.empty() && r.elementos.back().tipo == Tipo::Texto)
            r.elementos.back().texto += t;
        else
            r.elementos.push_back({Tipo::Texto, t});
    };
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype fim = m.indexOf(QLatin1Char('"'), i + 1);
            // A quote without its pair takes the rest of the mask as literal text.
            const qsizetype ate = fim < 0 ? m.size() : fim;
            texto(m.mid(i + 1, ate - i - 1));
            i = ate;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < m.size()) texto(m.at(++i));
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            r.elementos.push_back({c == QLatin1Char('0') ? Tipo::Zero : Tipo::Cardinal, {}});
            ++(r.temPonto ? r.decimais : r.inteiras);
        } else if (c == QLatin1Char('.') && !r.temPonto) {
            r.elementos.push_back({Tipo::Ponto, {}});
            r.temPonto = true;
        } else if (c == QLatin1Char(',') && !r.temPonto && r.inteiras > 0) {
            // The comma only switches grouping on, and its place among the integer positions does
            // not matter: "#,##0" and "#0,". Before the first position or after the point it is
            // literal text.
            r.agrupa = true;
        } else {
            texto(c);
        }
    }
    return r;
}

// The number as its digits: the integer part without leading zeros (empty for 0) and the
// fraction with exactly as many digits as the mask has fraction positions.
struct Digitos {
    bool negativo = false;
    QString inteiros;
    QString fraccao;
};

Digitos digitos(uint64_t magnitude, bool negativo, uint64_t fraccao4, int decimais) {
    Digitos d;
    if (magnitude > 0) d.inteiros = QString::number(magnitude);
    // The fraction arrives in ten-thousandths, so 0.05 is 500 and must become "0500" before the
    // cut; without the leading zero it would read as 0.5. Positions beyond the fourth are filled
    // with zeros.
    d.fraccao = QStringLiteral("%1").arg(fraccao4, 4, 10, QLatin1Char('0')).left(decimais);
    while (d.fraccao.size() < decimais) d.fraccao += QLatin1Char('0');
    d.negativo = negativo && (magnitude > 0 || fraccao4 > 0);
    return d;
}

QString aplica(const Mascara& m, const Digitos& d, const QLocale& local) {
    QString r;
    const QString grupo = local.groupSeparator();
    const qsizetype n = d.inteiros.size();
    // The digit at integer position q (0 = units) is written; a group separator follows it
    // where a group of three ends.
    auto escreve = [&](QChar digito, qsizetype q) {
        r += digito;
        // q counts from the units, so 1234567 gets a separator after q = 6 and after q = 3: 1,
        // 234, 567.
        if (m.agrupa && q > 0 && q % 3 == 0) r += grupo;
    };
    auto excedentes = [&](qsizetype posicoes) {
        for (qsizetype k = 0; k + posicoes < n; ++k) escreve(d.inteiros.at(k), n - 1 - k);
    };
    int inteira = 0, fraccao = 0;
    for (size_t e = 0; e < m.elementos.size(); ++e) {
        const Elemento& el = m.elementos[e];
        switch (el.tipo) {
        case Tipo::Texto:
            r += el.texto;
            break;
        case Tipo::Ponto:
            // A mask such as ".00" has no integer position to trigger the digits, so the whole
            // integer part is written here, before the point.
            if (m.inteiras == 0) excedentes(0);
            r += local.decimalPoint();
            break;
        case Tipo::Zero:
        case Tipo::Cardinal:
            if (inteira < m.inteiras) {
                // Digits the mask has no room for go before the first position, so the integer
                // part is never cut: mask "0" with 123 writes 1 and 2 here and 3 in the position.
                if (inteira == 0) excedentes(m.inteiras);
                const qsizetype q = m.inteiras - 1 - inteira++;
                // When the number is shorter than the mask, a "0" position pads and a "#" position
                // leaves nothing, not even a separator: 5 gives "005" with "000" and "5" with
                // "###".
                if (q < n)
                    escreve(d.inteiros.at(n - 1 - q), q);
                else if (el.tipo == Tipo::Zero)
                    escreve(QLatin1Char('0'), q);
            } else {
                const int k = fraccao++;
                // A "#" after the point stays out only when it and everything after it would
                // show nothing but zeros.
                bool mostra = el.tipo == Tipo::Zero;
                // With "0.##", 1.05 keeps its first fraction zero because a 5 follows, while 1.50
                // loses its last one. With "0.#0", 1.00 shows both zeros because a "0" position
                // comes later.
                for (qsizetype j = k; !mostra && j < d.fraccao.size(); ++j) mostra = d.fraccao.at(j) != QLatin1Char('0');
                for (size_t f = e + 1; !mostra && f < m.elementos.size(); ++f) mostra = m.elementos[f].tipo == Tipo::Zero;
                if (mostra) r += d.fraccao.at(k);
            }
            break;
        }
    }
    // The sign goes before the whole result, literal text at the start of the mask included.
    return d.negativo ? QLatin1Char('-') + r : r;
}

enum class TipoMascara { Desconhecida, Numero, Data };

// Case matters: "D" or "Y" is no date letter and makes tipoMascara answer Desconhecida.
bool letraData(QChar c) { return QStringLiteral("dMyhHmns").contains(c); }

// Quoted text and escaped characters are literal in both kinds; "%" would ask for a
// percentage, which neither kind shows.
TipoMascara tipoMascara(const QString& m) {
    bool digitos = false, datas = false;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype fim = m.indexOf(QLatin1Char('"'), i + 1);
            i = fim < 0 ? m.size() : fim;
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            digitos = true;
        } else if (letraData(c)) {
            datas = true;
        } else if (c.isLetter() || c == QLatin1Char('%')) {
            return TipoMascara::Desconhecida;
        }
    }
    // Having both kinds of position or neither leaves the mask undecided. A unit such as kg must
    // be quoted in a number mask, since its loose k already ends the loop above.
    if (digitos == datas) return TipoMascara::Desconhecida;
    return digitos ? TipoMascara::Numero : TipoMascara::Data;
}

QString literalQt(const QString& t) {
    // Inside apostrophes Qt reads a doubled apostrophe as one, so o'clock becomes 'o''clock'.
    return QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The date mask in Qt's date-time format: the letters as runs, the rest quoted.
QString formatoQt(const QString& m) {
    struct Pedaco {
        QChar letra;  // null for literal text
        qsizetype n;
        QString texto;
    };
    std::vector<Pedaco> pedacos;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype fim = m.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype ate = fim < 0 ? m.size() : fim;
            pedacos.push_back({QChar(), 0, m.mid(i + 1, ate - i - 1)});
            i = ate;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < m.size()) pedacos.push_back({QChar(), 0, m.at(++i)});
        } else if (letraData(c)) {
            qsizetype n = 1;
            while (i + 1 < m.size() && m.at(i + 1) == c) ++n, ++i;
            pedacos.push_back({c, n, {}});
        } else {
            pedacos.push_back({QChar(), 0, c});
        }
    }
    // Looks past literal text to the nearest letter run on one side, so that the colon in "hh:mm"
    // does not hide the h. Null when there is none.
    const auto letraVizinha = [&](size_t k, int passo) -> QChar {
        for (auto j = static_cast<long long>(k) + passo; j >= 0 && j < static_cast<long long>(pedacos.size()); j += passo)
            if (!pedacos[j].letra.isNull()) return pedacos[j].letra;
        return QChar();
    };
    QString r;
    for (size_t k = 0; k < pedacos.size(); ++k) {
        const Pedaco& p = pedacos[k];
        if (p.letra.isNull()) {
            r += literalQt(p.texto);
            continue;
        }
        const auto n = p.n;
        switch (p.letra.unicode()) {
        case 'd': r += QString(std::min<qsizetype>(n, 4), QLatin1Char('d')); break;
        case 'M': r += QString(std::min<qsizetype>(n, 4), QLatin1Char('M')); break;
        // Qt has only two-digit and four-digit years, so "y" becomes "yy" and "yyy" becomes
        // "yyyy".
        case 'y': r += n >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy"); break;
        case 'h':
        case 'H': r += QString(std::min<qsizetype>(n, 2), QLatin1Char('H')); break;
        case 'n': r += QString(std::min<qsizetype>(n, 2), QLatin1Char('m')); break;
        case 's': r += QString(std::min<qsizetype>(n, 2), QLatin1Char('s')); break;
        case 'm': {
            const QChar antes = letraVizinha(k, -1), depois = letraVizinha(k, 1);
            // "m" can mean month or minute, and the neighbouring runs decide: minutes in "hh:mm"
            // and "mm:ss", month in "dd/mm/yyyy". "M" is always the month and "n" always minutes.
            const bool minutos = antes == QLatin1Char('h') || antes == QLatin1Char('H') || depois == QLatin1Char('s');
            r += minutos ? QString(std::min<qsizetype>(n, 2), QLatin1Char('m')) : QString(std::min<qsizetype>(n, 4), QLatin1Char('M'));
            break;
        }
        }
    }
    return r;
}

std::optional<QDateTime> dataDe(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return v.toDateTime();
    // A time has no day of its own, so this fixed one completes it and appears if the mask has
    // day, month or year letters.
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        // The ISO forms a driver gives for date columns read as text ("2026-03-01",
        // "2026-03-01 10:30:00").
        QString t = v.toString().trimmed();
        if (t.size() == 10) {
            const QDate d = QDate::fromString(t, Qt::ISODate);
            if (d.isValid()) return QDateTime(d, QTime(0, 0));
            return std::nullopt;
        }
        if (t.size() > 10 && t.at(10) == QLatin1Char(' ')) t[10] = QLatin1Char('T');
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (dt.isValid()) return dt;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<platform::Money> numeroDe(const QVariant& v) {
    try {
        // Money is not one of Qt's built-in types and has no constant for the switch below, so it
        // is tested first.
        if (v.metaType() == QMetaType::fromType<platform::Money>()) return v.value<platform::Money>();
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float: return platform::Money::fromVariant(v, platform::Rounding::HalfUp);
        case QMetaType::QString:
        case QMetaType::QByteArray: return platform::Money::tryParse(v.toString(), platform::Rounding::HalfUp);
        default: return std::nullopt;
        }
    } catch (const platform::Failure&) {
        return std::nullopt;  // beyond the amounts' range
    }
}

QString semFormato(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<platform::Money>()) return v.value<platform::Money>().toSql();
    return v.toString();
}

// Negating the lowest int64_t would overflow; the unsigned subtraction gives the right size for
// that value too.
uint64_t magnitude(int64_t v) { return v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

}  // namespace

QString Formato(platform::Money valor, const QString& mascara, platform::Rounding modo, const QLocale& local) {
    if (mascara.isEmpty()) return valor.toSql().replace(QLatin1Char('.'), local.decimalPoint());
    const Mascara m = le(mascara);
    // Rounding comes before the split so that a carry reaches the integer part: 9.996 with "0.00"
    // becomes 10.00, where merely cutting digits would show 9.99.
    const platform::Money v = valor.round(m.decimais, modo);
    const uint64_t mag = magnitude(v.raw());
    return aplica(m, digitos(mag / platform::Money::Scale, v.raw() < 0, mag % platform::Money::Scale, m.decimais), local);
}

QString FormatoValor(const QVariant& valor, const QString& mascara, const QLocale& local) {
    if (valor.isNull()) return {};
    switch (tipoMascara(mascara)) {
    case TipoMascara::Numero:
        if (const auto n = numeroDe(valor)) return Formato(*n, mascara, platform::Rounding::HalfUp, local);
        break;
    case TipoMascara::Data:
        // The names of a date's month and day are the program's, not the machine's.
        if (const auto d = dataDe(valor)) return LocalPrograma().toString(*d, formatoQt(mascara));
        break;
    case TipoMascara::Desconhecida:
        break;
    }
    // Also reached when the mask is understood but the value does not convert, such as the text
    // "abc" under "0.00".
    return semFormato(valor);
}

QLocale LocalPrograma() { return QLocale(QLocale::Portuguese, QLocale::Portugal); }

// An invalid date gives an empty text. The layout is the one ControloAcesso::Entrar takes for the
// working date.
QString DataCurta(const QDate& data) { return data.toString(QStringLiteral("dd-MM-yyyy")); }

QString HoraCurta(const QTime& hora) { return hora.toString(QStringLiteral("HH:mm:ss")); }

QString Formato(long long valor, const QString& mascara, const QLocale& local) {
    if (mascara.isEmpty()) return QString::number(valor);
    const Mascara m = le(mascara);
    // Whole numbers skip Money and its range. The fraction is passed as 0, so 5 with "0.00" still
    // fills both fraction positions with zeros.
    return aplica(m, digitos(magnitude(valor), valor < 0, 0, m.decimais), local);
}

}  // namespace shell
