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

Lido le(const QVariant& v) {
    if (ValorNaoNumero(v)) return {Classe::NaoNumero, {}};
    try {
        if (v.metaType() == QMetaType::fromType<platform::Money>()) return {Classe::Numero, v.value<platform::Money>()};
        if (eNumero(v)) return {Classe::Numero, platform::Money::fromVariant(v)};
        if (v.typeId() == QMetaType::QString)
            if (const auto m = platform::Money::tryParse(v.toString())) return {Classe::Numero, *m};
    } catch (const platform::Failure&) {
        return {Classe::Fora, {}};  // a number beyond the amounts' range
    }
    return {};
}

std::optional<platform::Money> numero(const QVariant& v) {
    const Lido l = le(v);
    if (l.classe == Classe::Numero) return l.valor;
    return std::nullopt;
}

// A row's value as a message names it: a floating value that is no number as a server writes it.
QString textoDe(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (std::isnan(d)) return QStringLiteral("NaN");
        if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    return v.toString().trimmed();
}

int decimaisDe(const QVariant& v) {
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) return 0;
    const QString t = v.toString().trimmed();
    const int p = t.indexOf('.');
    if (p < 0 || t.contains('e', Qt::CaseInsensitive)) return p < 0 ? 0 : 4;
    return std::min(4, static_cast<int>(t.size()) - p - 1);
}

// Numbers compare as numbers, dates as dates, anything else as its text.
int compara(const QVariant& a, const QVariant& b) {
    const auto na = numero(a), nb = numero(b);
    if (na && nb) return *na < *nb ? -1 : (*nb < *na ? 1 : 0);
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    return QString::compare(a.toString(), b.toString());
}

}  // namespace

bool ValorNaoNumero(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return !std::isfinite(valor.toDouble());
    case QMetaType::QString: {
        const QString t = valor.toString().trimmed();
        for (const char* nome : {"NaN", "Infinity", "-Infinity"})
            if (t.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    default: return false;
    }
}

void Resumo::Acumula(const QVariant& valor) {
    if (valor.isNull()) return;
    ++conta_;
    const Lido l = le(valor);
    switch (l.classe) {
    case Classe::Numero:
        ++numeros_;
        decimais_ = std::max(decimais_, decimaisDe(valor));
        distintos_.insert(l.valor.toSql());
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
        distintos_.insert(textoDe(valor));
        return;
    case Classe::Texto:
        distintos_.insert(valor.toString());
        break;
    }
    if (!minimo_.isValid() || compara(valor, minimo_) < 0) minimo_ = valor;
    if (!maximo_.isValid() || compara(valor, maximo_) > 0) maximo_ = valor;
}

std::optional<Resumo::Impedimento> Resumo::Impede(int funcao) const {
    switch (funcao) {
    case FuncaoConta:
    case FuncaoContaDistintos: return std::nullopt;
    case FuncaoMinimo:
    case FuncaoMaximo: return naoNumero_ ? naoNumero_ : foraValor_;
    case FuncaoSoma:
    case FuncaoMedia:
    default:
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
        return soma_.divide(platform::Money::fromInt(numeros_), arredondamento).toSql();
    case FuncaoMinimo:
    case FuncaoMaximo: {
        const QVariant& v = funcao == FuncaoMinimo ? minimo_ : maximo_;
        if (const auto n = numero(v)) return n->toText(decimaisDe(v));
        return v;
    }
    case FuncaoSoma:
    default:
        return soma_.toText(decimais_);
    }
}

}  // namespace reports
