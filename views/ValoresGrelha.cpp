// The values of a list grid: kinds, typed comparison and compact storage.
#include "views/ValoresGrelha.h"

#include "platform/Failure.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>

#include <sql.h>

namespace views {

namespace {

// A custom type has no QMetaType constant to use as a case label, so Money is recognised by
// comparing against this meta type before or outside the switches.
const QMetaType TipoMoney = QMetaType::fromType<platform::Money>();

// Three-way result built on operator< alone, so one template serves numbers, bools, Money, dates
// and times.
template <typename T>
int sinal(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A value that is already Money is taken as it is; any other goes through fromVariant, which may
// raise a Failure. comparaValores catches that one, while Acrescenta lets it reach its caller.
platform::Money paraMoney(const QVariant& v) {
    if (v.metaType() == TipoMoney) return v.value<platform::Money>();
    return platform::Money::fromVariant(v);
}

// Brings the forms a date-time can arrive in to one type, so they can be compared and stored
// alike. A plain date becomes the start of its day in local time, and a text that neither format
// reads comes back as an invalid QDateTime.
QDateTime paraDataHora(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    if (v.metaType().id() == QMetaType::QString) {
        QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!d.isValid()) d = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d;
    }
    return v.toDateTime();
}

QString textoDataHora(const QDateTime& d) {
    QString t = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (d.time().msec() != 0) {
        // The milliseconds are padded to three digits before the trailing zeros go, so that the
        // fraction keeps its scale: 120 ms gives ".12" and 5 ms gives ".005", which unpadded would
        // read as half a second.
        QString f = QStringLiteral(".%1").arg(d.time().msec(), 3, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        t += f;
    }
    return t;
}

}  // namespace

// Goes by the field's description and not by a value, so the kind is known even for a query that
// returns no rows.
TipoValor tipoDoCampo(const QSqlField& campo) {
    switch (campo.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return TipoValor::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float:
        // Exact and floating columns can both be described as double, so only the ODBC type code
        // separates them. The choice matters later: Decimal is stored and compared as Money, Real
        // as a double.
        return campo.typeID() == SQL_NUMERIC || campo.typeID() == SQL_DECIMAL ? TipoValor::Decimal : TipoValor::Real;
    case QMetaType::QDate: return TipoValor::Data;
    case QMetaType::QDateTime: return TipoValor::DataHora;
    case QMetaType::QTime: return TipoValor::Hora;
    case QMetaType::Bool: return TipoValor::Logico;
    case QMetaType::QString: return TipoValor::Texto;
    default: return TipoValor::Outro;
    }
}

// Money is tested first because the switch below knows only built-in types. With no SQL type to
// consult, a plain double is always Real here, and a type not listed is Texto where tipoDoCampo
// would answer Outro.
TipoValor tipoDoValor(const QVariant& valor) {
    if (valor.metaType() == TipoMoney) return TipoValor::Decimal;
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return TipoValor::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float: return TipoValor::Real;
    case QMetaType::QDate: return TipoValor::Data;
    case QMetaType::QDateTime: return TipoValor::DataHora;
    case QMetaType::QTime: return TipoValor::Hora;
    case QMetaType::Bool: return TipoValor::Logico;
    default: return TipoValor::Texto;
    }
}

bool tipoNumerico(TipoValor tipo) {
    return tipo == TipoValor::Inteiro || tipo == TipoValor::Decimal || tipo == TipoValor::Real;
}

int comparaValores(const QVariant& a, const QVariant& b, TipoValor tipo) {
    // Each side counts 0 when NULL and 1 otherwise, and the difference is the order: NULL against
    // a value gives 0 - 1 = -1, a value against NULL gives 1, and two NULLs give 0.
    if (a.isNull() || b.isNull()) return (a.isNull() ? 0 : 1) - (b.isNull() ? 0 : 1);
    try {
        switch (tipo) {
        case TipoValor::Inteiro:
        case TipoValor::Decimal:
            // Whole numbers and decimals compare exactly; a floating value among them (an
            // unbound cell) compares as a double.
            if (tipoDoValor(a) != TipoValor::Real && tipoDoValor(b) != TipoValor::Real) return sinal(paraMoney(a), paraMoney(b));
            // Reached when at least one side is a double, for instance a cell holding 2.5 compared
            // with the whole number 2.
            return sinal(a.toDouble(), b.toDouble());
        case TipoValor::Real: return sinal(a.toDouble(), b.toDouble());
        case TipoValor::Data: return sinal(a.toDate(), b.toDate());
        case TipoValor::DataHora: return sinal(paraDataHora(a), paraDataHora(b));
        case TipoValor::Hora: return sinal(a.toTime(), b.toTime());
        case TipoValor::Logico: return sinal(a.toBool(), b.toBool());
        case TipoValor::Texto:
        case TipoValor::Outro: break;
        }
    } catch (const platform::Failure&) {
        // A number beyond money's range: compared as text below.
    }
    // Texts and other kinds end here, and so do numbers whose conversion to Money failed. Those
    // are then ordered character by character, so "10" comes before "9".
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

QString textoDoValor(const QVariant& valor, TipoValor tipo, int casas) {
    if (valor.isNull()) return {};
    switch (tipo) {
    case TipoValor::Decimal:
        // Money holds ten-thousandths, so more than four places cannot be asked of it. A Decimal
        // value that is not Money leaves the switch and is written by toString, without regard to
        // casas.
        if (valor.metaType() == TipoMoney) return valor.value<platform::Money>().toText(std::clamp(casas, 0, 4));
        break;
    case TipoValor::Data: return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case TipoValor::DataHora: return textoDataHora(paraDataHora(valor));
    case TipoValor::Hora: return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case TipoValor::Logico: return valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Fifteen significant digits hide the noise of binary fractions: 0.30000000000000004 is
    // written as "0.3".
    case TipoValor::Real: return QString::number(valor.toDouble(), 'g', 15);
    default: break;
    }
    return valor.toString();
}

CampoGrelha::CampoGrelha(const QString& nome, TipoValor tipo, int casas) : nome_(nome), tipo_(tipo), casas_(casas) {}

// Only the null marks and the one vector this kind fills are reserved; the other vectors stay
// empty for the life of the field.
void CampoGrelha::Reserva(int linhas) {
    const auto n = static_cast<size_t>(linhas);
    nulos_.reserve(n);
    switch (tipo_) {
    case TipoValor::Real: reais_.reserve(n); break;
    case TipoValor::Texto: textos_.reserve(n); break;
    case TipoValor::Outro: outros_.reserve(n); break;
    default: inteiros_.reserve(n);
    }
}

void CampoGrelha::Limpa() {
    nulos_.clear();
    inteiros_.clear();
    reais_.clear();
    textos_.clear();
    outros_.clear();
}

// The size checks keep resize from ever adding elements: a count above the present number of rows
// changes nothing, and the vectors this kind does not use stay empty.
void CampoGrelha::Trunca(int linhas) {
    const auto n = static_cast<size_t>(linhas);
    if (nulos_.size() > n) nulos_.resize(n);
    if (inteiros_.size() > n) inteiros_.resize(n);
    if (reais_.size() > n) reais_.resize(n);
    if (textos_.size() > n) textos_.resize(n);
    if (outros_.size() > n) outros_.resize(n);
}

void CampoGrelha::Acrescenta(const QVariant& valor) {
    // A NULL is marked here and still puts a placeholder in the typed vector, so one row number
    // indexes both. Skipping the placeholder would shift the values of all later rows.
    const bool nulo = valor.isNull();
    nulos_.push_back(nulo);
    switch (tipo_) {
    case TipoValor::Inteiro: inteiros_.push_back(nulo ? 0 : valor.toLongLong()); break;
    case TipoValor::Decimal:
        // NUMERIC arrives as its exact text; it is never taken through a double.
        inteiros_.push_back(nulo ? 0 : paraMoney(valor).raw());
        break;
    case TipoValor::Real: reais_.push_back(nulo ? 0.0 : valor.toDouble()); break;
    // Dates and times are reduced to whole numbers that keep their order, which lets Compara work
    // on the integers directly; 01:00:00, for example, is stored as 3600000.
    case TipoValor::Data: inteiros_.push_back(nulo ? 0 : valor.toDate().toJulianDay()); break;
    case TipoValor::DataHora: inteiros_.push_back(nulo ? 0 : paraDataHora(valor).toMSecsSinceEpoch()); break;
    case TipoValor::Hora: inteiros_.push_back(nulo ? 0 : valor.toTime().msecsSinceStartOfDay()); break;
    case TipoValor::Logico: inteiros_.push_back(nulo ? 0 : valor.toBool()); break;
    case TipoValor::Texto: textos_.push_back(nulo ? QString() : valor.toString()); break;
    case TipoValor::Outro: outros_.push_back(valor); break;
    }
}

// Undoes the encoding of Acrescenta, so the two switches must change together. Rows count from 0
// here, and the caller must keep linha below Linhas(), as no range is checked.
QVariant CampoGrelha::Valor(int linha) const {
    const auto i = static_cast<size_t>(linha);
    // The null mark has to be read first, because the placeholder of a NULL number is a plain 0
    // and could not be told from a real zero.
    if (nulos_[i]) return {};
    switch (tipo_) {
    case TipoValor::Inteiro: return QVariant(qlonglong(inteiros_[i]));
    // The raw integer counts ten-thousandths, so 125000 comes back as 12.5 exactly.
    case TipoValor::Decimal: return QVariant::fromValue(platform::Money::fromRaw(inteiros_[i]));
    case TipoValor::Real: return QVariant(reais_[i]);
    case TipoValor::Data: return QVariant(QDate::fromJulianDay(inteiros_[i]));
    case TipoValor::DataHora: return QVariant(QDateTime::fromMSecsSinceEpoch(inteiros_[i]));
    case TipoValor::Hora: return QVariant(QTime::fromMSecsSinceStartOfDay(static_cast<int>(inteiros_[i])));
    case TipoValor::Logico: return QVariant(inteiros_[i] != 0);
    case TipoValor::Texto: return QVariant(textos_[i]);
    case TipoValor::Outro: return outros_[i];
    }
    return {};
}

int CampoGrelha::Compara(int a, int b) const {
    const auto ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
    const bool na = nulos_[ia], nb = nulos_[ib];
    // The same NULL rule as in comparaValores, so that bound and unbound grids sort alike.
    if (na || nb) return (na ? 0 : 1) - (nb ? 0 : 1);
    switch (tipo_) {
    case TipoValor::Real: return sinal(reais_[ia], reais_[ib]);
    case TipoValor::Texto: return QString::compare(textos_[ia], textos_[ib], Qt::CaseInsensitive);
    case TipoValor::Outro: return comparaValores(outros_[ia], outros_[ib], tipo_);
    // Whole numbers, decimals, dates, date-times, times and booleans all lie in inteiros_ in an
    // order-keeping form, so one integer comparison is enough.
    default: return sinal(inteiros_[ia], inteiros_[ib]);
    }
}

}  // namespace views
