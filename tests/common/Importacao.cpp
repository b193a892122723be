// Test fixture of the import's work tables.
#include "common/Importacao.h"

namespace testsupport {

void estagiaDocumentos(platform::Connection& cn, const std::vector<DocumentoEstagiado>& documentos,
                       const std::vector<ErroEstagiado>& erros) {
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_Documento"));
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_Erros"));
    cn.execute(QStringLiteral("CREATE TABLE Tmp_Documento (IdDocumento INTEGER, TxtNumDocumento VARCHAR(50) NULL, "
                              "ImportDoc INTEGER NULL, DataEmiDocumento TIMESTAMP NULL)"));
    cn.execute(QStringLiteral("CREATE TABLE Tmp_Erros ( ID INTEGER, DescErro VARCHAR(100) NULL )"));
    std::vector<QVariantList> linhas;
    for (const auto& d : documentos)
        linhas.push_back({d.IdDocumento, d.TxtNumDocumento, d.ImportDoc,
                          d.DataEmiDocumento.isValid() ? QVariant(d.DataEmiDocumento.startOfDay()) : QVariant()});
    if (!linhas.empty())
        cn.insertRows(QStringLiteral("Tmp_Documento"),
                      {QStringLiteral("IdDocumento"), QStringLiteral("TxtNumDocumento"), QStringLiteral("ImportDoc"),
                       QStringLiteral("DataEmiDocumento")},
                      linhas);
    linhas.clear();
    for (const auto& e : erros) linhas.push_back({e.ID, e.DescErro});
    if (!linhas.empty())
        cn.insertRows(QStringLiteral("Tmp_Erros"), {QStringLiteral("ID"), QStringLiteral("DescErro")}, linhas);
}

}  // namespace testsupport
