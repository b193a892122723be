// Status changes of web orders and the link of a document to its web order.
#include "documents/ClsEncWeb.h"

#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

using KV2004RotinasBase::NumeroSQL;

bool ClsEncWeb::Executa(const QString& sql, const QString& semLinha, const QString& erro) {
    try {
        // Raised inside the try so that a missing connection ends like a database failure: the
        // operation's own prefix plus this text in Mensagem, and False instead of an exception.
        if (!AdoCn)
            throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Ligação à Base dados não estabelecida."));
        // An UPDATE that matches no row raises nothing, so the row count is what tells an unknown
        // id from a change made.
        if (AdoCn->execute(sql) >= 1) return true;
        Mensagem = semLinha;
    } catch (const platform::Failure& f) {
        Mensagem = erro + f.Description;
    }
    return false;
}

// With EncID 57 and estado 4, row 57 gets StatusEncWeb 4; if there is no such row, Mensagem names
// order 57.
bool ClsEncWeb::MudaEstado(int EncID, int estado, const QString& erro) {
    return Executa(QStringLiteral("UPDATE EncomendaWeb SET StatusEncWeb = ") + NumeroSQL(estado) +
                       QStringLiteral(" WHERE IdEncWeb = ") + NumeroSQL(EncID),
                   QStringLiteral("Encomenda nº %1 não foi encontrada.").arg(EncID), erro);
}

bool ClsEncWeb::CloseEncomenda(int EncID, bool Confirma) {
    // Without Confirma this writes the same status as ReabreEncomenda; only the error prefix
    // differs.
    return MudaEstado(EncID, Confirma ? 2 : 1, QStringLiteral("Erro Fechar encomenda Web:"));
}

bool ClsEncWeb::AnulaEncomenda(int EncID) { return MudaEstado(EncID, 5, QStringLiteral("Erro ao Anular encomenda Web:")); }

bool ClsEncWeb::RecusarEncomenda(int EncID) {
    return MudaEstado(EncID, 9, QStringLiteral("Erro ao recusar encomenda Web:"));
}

bool ClsEncWeb::ReabreEncomenda(int EncID) {
    return MudaEstado(EncID, 1, QStringLiteral("Erro ao reabrir encomenda Web:"));
}

bool ClsEncWeb::EncerraEncomenda(int EncID) {
    return MudaEstado(EncID, 4, QStringLiteral("Erro ao encerrar encomenda Web:"));
}

// Overwrites whatever origin the document had, without checking that the order exists.
// clsDocumento::ActualizarDoc copies both columns for the state change that follows, so a link
// written after the posting is not in that copy.
bool ClsEncWeb::ActualizarDoc(int DocID, int EncID) {
    return Executa(QStringLiteral("UPDATE ") + NomeTabDocumento + QStringLiteral(" SET TipoOriDocumento = ") +
                       NumeroSQL(OrigemEncomendaWeb) + QStringLiteral(", IdOriDocumento = ") + NumeroSQL(EncID) +
                       QStringLiteral(" WHERE IdDocumento = ") + NumeroSQL(DocID),
                   QStringLiteral("Documento ID= %1 para colocar ref. Web não foi encontrado.").arg(DocID),
                   QStringLiteral("Erro ao actualizar Ref Web no documento:"));
}
