// The document manager's settings: the values, their reset and the temporary folder.
#include "config/clsTreskCfgBase.h"

#include "platform/TextFiles.h"
#include "shell/cls2004UserFact.h"

#include <QDate>

// Guards the ten long parameters with a range check, builds the temporary folder's path and sets
// the reset values. The array has eleven slots so that Index 1 to 10 subscripts it directly, and
// slot 0 stays unused.
QString clsTreskCfgBase::ParametroBIG(short Index) const {
    if (Index < 1 || Index > 10) return QString();
    return parametroBIG_[static_cast<size_t>(Index)];
}

void clsTreskCfgBase::setParametroBIG(short Index, const QString& vData) {
    if (Index < 1 || Index > 10) return;
    parametroBIG_[static_cast<size_t>(Index)] = vData;
}

QString clsTreskCfgBase::ArquivoTmp() const {
    const QString pasta = PastaTmp.trimmed();
    if (pasta.isEmpty()) return platform::programFolder();
    return platform::programFolder() + QLatin1Char('/') + pasta;
}


QString clsTreskCfgBase::PmcData() const { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// LoadConfig runs this first, so an option whose key has no row keeps the value given here. The
// folders and long parameters are outside the reset.
void clsTreskCfgBase::Inicializar() {
    QuantidadeFormato = QStringLiteral("#,##0.000");
    PesoFormato = QStringLiteral("#,##0");
    CodigoPastas = false;
    CodigoSeparadores = false;
    CodigoClassificacao = false;
    Compactar = false;
    Eliminar = false;
    PastaTmp.clear();
    Autorizacao = 0;
    DiasTresk = 120;
}
