// Saved views of list grids for tests.
#include "common/VistasGrelha.h"

#include "views/LayoutGrelha.h"

namespace testsupport {

// Stores a view and reads its text back, with BytesLayout and TextoLayout converting in opposite
// directions. RETURNING makes the INSERT itself answer the new id, so no second query is needed.
int gravaVista(platform::Connection& cn, const VistaGrelha& v) {
    return cn
        .scalar(QStringLiteral("INSERT INTO Layout (IdForm, UsoLayout, CodUsr, DescLayout, TxtLayout) VALUES (?, ?, ?, ?, ?) "
                               "RETURNING IdLayout"),
                {v.IdForm, v.UsoLayout, v.CodUsr, v.DescLayout, views::BytesLayout(v.Texto)})
        .toInt();
}

QString textoVista(platform::Connection& cn, int idLayout) {
    const QVariant v = cn.scalar(QStringLiteral("SELECT TxtLayout FROM Layout WHERE IdLayout = ?"), {idLayout});
    // A null value ends as an empty text without reaching the byte conversion.
    return v.isNull() ? QString() : views::TextoLayout(v.toByteArray());
}

}  // namespace testsupport
