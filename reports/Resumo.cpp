// The running value of a summary field.
#include "reports/Resumo.h"

#include "reports/Controlo.h"

#include <QDate>
#include <QDateTime>

namespace reports {

namespace {

bool eNumero(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<platform::Money> numero(const QVariant& v) {
    if (eNumero(v)) return platform::Money::fromVariant(v);
    if (v.typeId() == QMetaType::QString) return platform::Money::tryParse(v.toString());
    return std::nullopt;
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

void Resumo::Acumula(const QVariant& valor) {
    if (valor.isNull()) return;
    ++conta_;
    if (const auto n = numero(valor)) {
        soma_ += *n;
        ++numeros_;
        decimais_ = std::max(decimais_, decimaisDe(valor));
        distintos_.insert(n->toSql());
    } else {
        distintos_.insert(valor.toString());
    }
    if (!minimo_.isValid() || compara(valor, minimo_) < 0) minimo_ = valor;
    if (!maximo_.isValid() || compara(valor, maximo_) > 0) maximo_ = valor;
}

QVariant Resumo::Valor(int funcao, platform::Rounding arredondamento) const {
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
