// The clean-up of unfinished imports: the central documents a run copied but did not finish
// (negative state), deleted with their lines; finished lines made from those lines get the
// post's ids of their sources back, for the next import of the post to relink them.
#include "exchange/DadosImp.h"

#include "exchange/TabelasInterno.h"
#include "platform/Transaction.h"
#include "shell/KV2004Mensagens.h"

namespace exchange {

using interno::CR;
using interno::EsconderBarra;
using interno::InfoErro;
using interno::MostrarBarra;
using interno::ValorBarra;

void DadosImp::LimparDocumentosErros() {
    if (!KV2004RotinasBase::MostraInfo(QStringLiteral("Eliminar Documentos no Sistema") + CR +
                                           QStringLiteral("que não concluiram o processo de importação"),
                                       QStringLiteral("Velmora"), 3))
        return;
    if (Vista.Refrescar) Vista.Refrescar();
    MostrarEstado(1, QStringLiteral("Processo lento! Aguarde Por favor..."));
    // The statement under way, as the bar shows it: 1 the lines, 2 the headers.
    int comando = 0;
    try {
        AbrirLigacao();
        // Lines and headers go together or not at all.
        platform::Transaction t(AdoImp);
        MostrarBarra(Barra, 2);
        comando = 1;
        ValorBarra(Barra, comando);
        // A finished line of the same post made from a line about to go (an invoice posted from a
        // delivery note whose own posting did not finish) takes back the post's ids of its source
        // and waits, as a freshly copied line does, to be pointed at the central line that source
        // becomes when the post's file is imported again; else it would name a line that is gone.
        AdoImp.execute(QStringLiteral(
            "UPDATE LinhaDocumento AS L SET IdLinOrigem = O.IdLinhaDocOld, IdDocOrigem = OD.IdDocumentoOld, FlagLinhaDoc = 1 "
            "FROM LinhaDocumento AS O INNER JOIN Documento AS OD ON OD.IdDocumento = O.IdDocumento "
            "WHERE L.IdLinOrigem = O.IdLinhaDoc AND L.LinProcOrigem = 1 AND OD.Facturado < 0 "
            "AND O.IdLinhaDocOld > 0 AND OD.IdDocumentoOld > 0 AND COALESCE(O.CodPosto, '') <> '' AND L.CodPosto = O.CodPosto "
            "AND NOT EXISTS (SELECT 1 FROM Documento AS LD WHERE LD.IdDocumento = L.IdDocumento AND LD.Facturado < 0)"));
        AdoImp.execute(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento IN "
                                      "(SELECT IdDocumento FROM Documento WHERE Facturado < 0)"));
        comando = 2;
        ValorBarra(Barra, comando);
        const long long n = AdoImp.execute(QStringLiteral("DELETE FROM Documento WHERE Facturado < 0"));
        t.commit();
        MostrarEstado(1, QString());
        EsconderBarra(Barra);
        KV2004RotinasBase::MostraInfo(QStringLiteral("REMOÇÃO DE %1 DOCUMENTO(S) CONCLUÍDA").arg(n), QStringLiteral("Velmora"), 1);
    } catch (const std::exception& e) {
        MostrarEstado(1, QString());
        EsconderBarra(Barra);
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO LIMPAR DOCUMENTOS: Comando Nº %1").arg(comando), 0, InfoErro(e));
    }
}

}  // namespace exchange
