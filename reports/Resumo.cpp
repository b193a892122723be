// The running value of a summary field.
#include "reports/Resumo.h"

#include "platform/Failure.h"
#include "reports/Controlo.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace reports {

namespace {

// How a row's value reads for the numeric functions.
enum class Classe { Texto, Numero, NaoNumero, Fora };

// The amount in valor means something only when classe is Numero; for the other kinds it stays a
// default Money and must not be summed.
struct Lido {
    Classe classe = Classe::Texto;
    platform::Money valor;
};

bool eNumero(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool flutuante(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

// Sorts a value in steps: a floating NaN or infinity first, then Money, then the number types,
// then text. With numerica set, "12.5" gives Numero, "abc" gives NaoNumero and a blank text gives
// Texto; in a text column "abc" is plain Texto. A date passes through every test and comes out as
// Texto.
Lido le(const QVariant& v, bool numerica) {
    if (flutuante(v) && !std::isfinite(v.toDouble())) return {Classe::NaoNumero, {}};
    try {
        if (v.metaType() == QMetaType::fromType<platform::Money>()) return {Classe::Numero, v.value<platform::Money>()};
        if (eNumero(v)) return {Classe::Numero, platform::Money::fromVariant(v)};
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            if (const auto m = platform::Money::tryParse(t)) return {Classe::Numero, *m};
            // A number column's text that reads as no number, however it is spelt.
            if (numerica && !t.isEmpty()) return {Classe::NaoNumero, {}};
        }
    } catch (const platform::Failure&) {
        // Both the conversion and the parse may raise Failure, so turning it into a class here
        // lets Acumula go on with the following rows.
        return {Classe::Fora, {}};  // a number beyond the amounts' range
    }
    return {};
}

// A row's value as a message names it: a floating value that is no number as a server writes it.
QString textoDe(const QVariant& v) {
    if (flutuante(v)) {
        const double d = v.toDouble();
        if (std::isnan(d)) return QStringLiteral("NaN");
        if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    return v.toString().trimmed();
}

// Counts the digits after the point, four at most: "12.50" gives 5 - 2 - 1 = 2 and "0.123456"
// gives 4. With an exponent the digits after the point tell nothing, so "1.5e-7" takes the full
// four, while "1e5", having no point, gives 0. Types other than text and floating give 0.
int decimaisDe(const QVariant& v) {
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) return 0;
    const QString t = v.toString().trimmed();
    const int p = t.indexOf('.');
    if (p < 0 || t.contains('e', Qt::CaseInsensitive)) return p < 0 ? 0 : 4;
    return std::min(4, static_cast<int>(t.size()) - p - 1);
}

}  // namespace

// A floating value is judged by itself, whatever numerica says; a text is judged only in a number
// column.
bool ValorNaoNumero(const QVariant& valor, bool numerica) {
    if (valor.isNull()) return false;
    if (flutuante(valor)) return !std::isfinite(valor.toDouble());
    return numerica && le(valor, true).classe == Classe::NaoNumero;
}

// Each kind of value leaves by its own path: NaoNumero returns before the minimum and maximum, as
// do Fora and Texto in a number column, and whatever is left reaches the comparison at the end.
// The row is counted before it is classified, so conta_ may exceed numeros_.
void Resumo::Acumula(const QVariant& valor, bool numerica) {
    if (valor.isNull()) return;
    ++conta_;
    const Lido l = le(valor, numerica);
    switch (l.classe) {
    case Classe::Numero:
        ++numeros_;
        decimais_ = std::max(decimais_, decimaisDe(valor));
        // In a number column the key is the parsed amount, not its spelling; in a text column "1"
        // and "1.0" stay two distinct values.
        distintos_.insert(numerica ? l.valor.toSql() : valor.toString());
        // Once an addition has failed the sum is no longer touched, and foraSoma_ keeps the value
        // that caused it. The minimum and maximum still take the row.
        if (!foraSoma_) {
            try {
                soma_ += l.valor;
            } catch (const platform::Failure&) {
                foraSoma_ = Impedimento{true, textoDe(valor)};
            }
        }
        break;
    case Classe::NaoNumero:
        if (!naoNumero_) naoNumero_ = Impedimento{false, textoDe(valor)};
        distintos_.insert(textoDe(valor));
        return;  // no minimum or maximum holds it
    case Classe::Fora:
        if (!foraValor_) foraValor_ = Impedimento{true, textoDe(valor)};
        if (numerica) {
            if (!foraExtremo_) foraExtremo_ = foraValor_;
            distintos_.insert(textoDe(valor));
            return;
        }
        distintos_.insert(valor.toString());
        break;  // a text column's text, compared as it stands
    case Classe::Texto:
        distintos_.insert(valor.toString());
        if (numerica) return;  // a blank in a number column: no minimum or maximum holds it
        break;
    }
    // In a number column only a Numero gets this far, so numero is always set there. Without it,
    // "10" would compare as text and come before "9".
    Extremo e{valor, {}};
    if (numerica && l.classe == Classe::Numero) e.numero = l.valor;
    // Numbers compare as numbers, dates as dates, anything else as its text.
    const auto compara = [](const Extremo& a, const Extremo& b) {
        if (a.numero && b.numero) return *a.numero < *b.numero ? -1 : (*b.numero < *a.numero ? 1 : 0);
        const QVariant &x = a.valor, &y = b.valor;
        if (x.typeId() == QMetaType::QDate && y.typeId() == QMetaType::QDate)
            return x.toDate() < y.toDate() ? -1 : (y.toDate() < x.toDate() ? 1 : 0);
        if (x.typeId() == QMetaType::QDateTime && y.typeId() == QMetaType::QDateTime)
            return x.toDateTime() < y.toDateTime() ? -1 : (y.toDateTime() < x.toDateTime() ? 1 : 0);
        return QString::compare(x.toString(), y.toString());
    };
    // The comparison is strict, so among equal values the first one read is kept, with its own
    // decimals.
    if (!minimo_ || compara(e, *minimo_) < 0) minimo_ = e;
    if (!maximo_ || compara(e, *maximo_) > 0) maximo_ = e;
}

std::optional<Resumo::Impedimento> Resumo::Impede(int funcao) const {
    switch (funcao) {
    case FuncaoConta:
    case FuncaoContaDistintos: return std::nullopt;
    case FuncaoMinimo:
    case FuncaoMaximo: return naoNumero_ ? naoNumero_ : foraExtremo_;
    case FuncaoSoma:
    case FuncaoMedia:
    default:
        // A value that is no number is reported ahead of one out of range, and a value out of
        // range by itself ahead of the one that overflowed the sum.
        if (naoNumero_) return naoNumero_;
        return foraValor_ ? foraValor_ : foraSoma_;
    }
}

QVariant Resumo::Valor(int funcao, platform::Rounding arredondamento) const {
    if (Impede(funcao)) return QVariant();
    switch (funcao) {
    case FuncaoConta:
        return QString::number(conta_);
    case FuncaoContaDistintos:
        return QString::number(distintos_.size());
    case FuncaoMedia:
        if (numeros_ == 0) return QVariant();
        // Divides by the numbers summed, not by the rows counted: "10", a blank and "20" in a
        // number column count 3 but average 30 / 2 = 15.
        return soma_.divide(platform::Money::fromInt(numeros_), arredondamento).toSql();
    case FuncaoMinimo:
    case FuncaoMaximo: {
        const std::optional<Extremo>& e = funcao == FuncaoMinimo ? minimo_ : maximo_;
        if (!e) return QVariant();
        if (e->numero) return e->numero->toText(decimaisDe(e->valor));
        return e->valor;
    }
    case FuncaoSoma:
    default:
        return soma_.toText(decimais_);
    }
}

}  // namespace reports
