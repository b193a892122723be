// Writing and reading production orders and plan rows of orders for tests.
#include "common/PlanoProducao.h"

#include "platform/Failure.h"

namespace testsupport {

// Writes production orders and plan rows straight into OrdemProducao and OrdemPlano, and reads
// them back for a test to compare. The two tables meet at IdOrdem: the id answered here is the one
// linhaDaOrdem looks up and gravaLinhaPlano takes.
int gravaOrdemProducao(platform::Connection& cn, int idDocumento, int idLinhaDoc, short statusOrdem,
                       short tipoDestOrdem) {
    // The order document's id is stored in IdEntidade, while IdLinhaDoc holds the line served.
    return cn
        .scalar(QStringLiteral("INSERT INTO OrdemProducao (IdEntidade, TipoDestOrdem, StatusOrdem, IdLinhaDoc, Registo) "
                               "VALUES (?, ?, ?, ?, CURRENT_DATE) RETURNING IdOrdem"),
                {idDocumento, tipoDestOrdem, statusOrdem, idLinhaDoc})
        .toInt();
}

int linhaDaOrdem(platform::Connection& cn, int idOrdem) {
    const QVariant v = cn.scalar(QStringLiteral("SELECT IdLinhaDoc FROM OrdemProducao WHERE IdOrdem = ?"), {idOrdem});
    // Without this check toInt would turn the null into 0, which a test could take for a line id.
    if (v.isNull()) throw platform::Failure(platform::ErrDatabase, QStringLiteral("Ordem %1 inexistente").arg(idOrdem));
    return v.toInt();
}

void gravaLinhaPlano(platform::Connection& cn, int idDocumento, int idOrdem, const QString& obsLinhaDoc) {
    // The dates and the user are constants, so the row reads the same on whatever day the test
    // runs.
    cn.insertRows(QStringLiteral("OrdemPlano"),
                  {QStringLiteral("IdDocumento"), QStringLiteral("IdOrdem"), QStringLiteral("EstadoPL"),
                   QStringLiteral("ObsLinhaDoc"), QStringLiteral("IdNewLinha"), QStringLiteral("Registo"),
                   QStringLiteral("ControloData"), QStringLiteral("ControloUser")},
                  {{idDocumento, idOrdem, 0, obsLinhaDoc, 0, QStringLiteral("2024-03-15"), QStringLiteral("2024-03-15"),
                    QStringLiteral("TESTE")}});
}

// Ordering by IdOrdem lets a test compare by position. Columns are read by name, but the braces
// must follow the field order of LinhaPlano. A document without plan rows gives an empty vector.
std::vector<LinhaPlano> planoDe(platform::Connection& cn, int idDocumento) {
    std::vector<LinhaPlano> r;
    for (const platform::Record& x :
         cn.select(QStringLiteral("SELECT IdOrdem, ObsLinhaDoc, IdNewLinha, EstadoPL, Registo, ControloData, ControloUser "
                                  "FROM OrdemPlano WHERE IdDocumento = ? ORDER BY IdOrdem"),
                   {idDocumento}))
        r.push_back({x.value(QStringLiteral("IdOrdem")).toInt(), x.text(QStringLiteral("ObsLinhaDoc")),
                     x.value(QStringLiteral("IdNewLinha")).toInt(),
                     static_cast<short>(x.value(QStringLiteral("EstadoPL")).toInt()), x.text(QStringLiteral("Registo")),
                     x.text(QStringLiteral("ControloData")), x.text(QStringLiteral("ControloUser"))});
    return r;
}

}  // namespace testsupport
