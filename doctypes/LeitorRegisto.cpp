// Column reading of the business tables: text first, then the conversion of its kind.
#include "doctypes/LeitorRegisto.h"

#include "platform/Conversao.h"
#include "shell/KV2004RotinasBase.h"

#include <QDateTime>

namespace doctypes {

QString LeitorRegisto::Texto(const QString& campo) const { return r_.text(campo); }

QString LeitorRegisto::TextoLimpo(const QString& campo) const { return KV2004RotinasBase::SemBrancos(r_.text(campo)); }

int LeitorRegisto::Longo(const QString& campo) const { return platform::clng(platform::val(r_.text(campo))); }

short LeitorRegisto::Inteiro(const QString& campo) const { return platform::cint(platform::val(r_.text(campo))); }

bool LeitorRegisto::Sim(const QString& campo) const { return platform::val(r_.text(campo)) == 1.0; }

platform::Money LeitorRegisto::Valor(const QString& campo) const { return KV2004RotinasBase::TextoParaValor(r_.text(campo)); }

QDate LeitorRegisto::Data(const QString& campo) const {
    const QVariant v = r_.value(campo);
    if (!v.isNull() && v.typeId() == QMetaType::QDate) return v.toDate();
    if (!v.isNull() && v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return KV2004RotinasBase::TextoParaData(DataTexto(campo));
}

QString LeitorRegisto::DataTexto(const QString& campo) const {
    const QVariant v = r_.value(campo);
    if (v.isNull()) return QString();
    // The driver hands DATE and TIMESTAMP columns over as dates; their own text form is not
    // the one the statements write.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return KV2004RotinasBase::SemBrancos(v.toString());
}

}  // namespace doctypes
