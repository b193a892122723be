// Test fixture of the import's work tables in the central database: staged documents
// (Tmp_Documento, with the columns the document list reads) and posting outcomes (Tmp_Erros);
// and the central rows the import matches by their natural keys.
#pragma once

#include "platform/Db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace testsupport {

struct DocumentoEstagiado {
    int IdDocumento = 0;  // the post's identifier
    QString TxtNumDocumento;
    int ImportDoc = 0;
    QDate DataEmiDocumento;
};

struct ErroEstagiado {
    int ID = 0;  // the post's IdDocumento
    QString DescErro;
};

// Re-creates Tmp_Documento and Tmp_Erros holding these rows.
void estagiaDocumentos(platform::Connection& cn, const std::vector<DocumentoEstagiado>& documentos,
                       const std::vector<ErroEstagiado>& erros = {});

// ---- Central rows the import matches by natural key; each answers the new row's identifier.

// A row of Cliente or Entidade (tabela) with this code; a null code writes NULL.
int criaEntidadeCodigo(platform::Connection& cn, const QString& tabela, const QString& codigo);
// A cash session of register caixa, sequence nSeq, started at inicio.
int criaSessaoNatural(platform::Connection& cn, int caixa, int nSeq, const QDateTime& inicio);
// A lot of product idProduto with code codLote.
int criaLoteCentral(platform::Connection& cn, int idProduto, const QString& codLote);

}  // namespace testsupport
