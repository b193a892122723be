// The list settings.
#include "config/cls2004ListaCfg.h"

#include "config/Indices.h"

// Stores the month and year as unpadded decimal text, so a day in March gives "3" and not "03".
// The title getters and setters all reach their arrays through config::elemento, the setters
// assigning to the element it returns.
cls2004ListaCfg::cls2004ListaCfg(const QDate& hoje)
    : MesActual(QString::number(hoje.month())), AnoActual(QString::number(hoje.year())) {}

QString cls2004ListaCfg::ClienteSt(short Index) const { return config::elemento(clienteSt_, Index); }
void cls2004ListaCfg::setClienteSt(short Index, const QString& vData) { config::elemento(clienteSt_, Index) = vData; }
QString cls2004ListaCfg::ProdutoSt(short Index) const { return config::elemento(produtoSt_, Index); }
void cls2004ListaCfg::setProdutoSt(short Index, const QString& vData) { config::elemento(produtoSt_, Index) = vData; }

cls2004ListaCfg& ListaCfg() {
    static cls2004ListaCfg lista;
    return lista;
}
