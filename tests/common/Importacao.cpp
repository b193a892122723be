// Test fixture of the import's work tables.
#include "common/Importacao.h"

#include "platform/Failure.h"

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

int criaEntidadeCodigo(platform::Connection& cn, const QString& tabela, const QString& codigo) {
    if (!platform::isPlainIdentifier(tabela)) throw platform::Failure(0, QStringLiteral("Tabela inválida: ") + tabela);
    return cn
        .scalar(QStringLiteral("INSERT INTO %1 (CodEntidade) VALUES (?) RETURNING IdEntidade").arg(tabela),
                {codigo.isNull() ? QVariant() : QVariant(codigo)})
        .toInt();
}

int criaSessaoNatural(platform::Connection& cn, int caixa, int nSeq, const QDateTime& inicio) {
    return cn
        .scalar(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, NSeqSessao, DtIniSessao, StatusSessao) "
                               "VALUES (?, ?, ?, 0) RETURNING IdSessao"),
                {caixa, nSeq, inicio})
        .toInt();
}

int criaLoteCentral(platform::Connection& cn, int idProduto, const QString& codLote) {
    return cn
        .scalar(QStringLiteral("INSERT INTO ProdutoLote (IdProduto, CodLote, QtInLote, QtOutLote, QtDevLote, CloseLote) "
                               "VALUES (?, ?, 0, 0, 0, 0) RETURNING IdLote"),
                {idProduto, codLote})
        .toInt();
}

}  // namespace testsupport
