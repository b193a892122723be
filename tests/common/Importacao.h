// Test fixture of the import's work tables in the central database: staged documents
// (Tmp_Documento, with the columns the document list reads) and posting outcomes (Tmp_Erros).
#pragma once

#include "platform/Db.h"

#include <QDate>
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

}  // namespace testsupport
