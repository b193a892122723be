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
    // Never under a running import or load: its unfinished documents are still being posted.
    platform::SessionLock bloqueio;
    QString recusa;
    if (!BloquearEmpresa(bloqueio, OperacaoBloqueio::Limpeza, recusa)) {
        KV2004RotinasBase::MostraInfo(recusa, QStringLiteral("Velmora"), 1);
        return;
    }
    if (Vista.Refrescar) Vista.Refrescar();
    MostrarEstado(1, QStringLiteral("Processo lento! Aguarde Por favor..."));
    // The statement under way, as the bar shows it: 1 the lines, 2 the headers.
    int comando = 0;
    try {
        AbrirLigacao();
        // Lines and headers go together or not at all.
        platform::Transaction t(AdoImp);
        MostrarBarra(Barra, 2);
        TomarDocumentos(QStringLiteral("SELECT IdDocumento FROM Documento WHERE Facturado < 0"), QStringLiteral("D.Facturado < 0"));
        // A document of a post held back by an earlier import and taken again by a run that then
        // stopped can be named by what its next copy would not bring back (the payment kept aside
        // for it, a line the head office made from it): deleted, that would be lost or name
        // nothing. It is left open, held as it was, for the next import of its post.
        const long long abertos =
            DeixarDocumentos(NomeadosPorOutros(), QStringLiteral("por acabar fica em aberto, "));
        const long long n = ApagarDocumentosPorAcabar([&](int passo) {
            comando = passo;
            ValorBarra(Barra, comando);
        });
        t.commit();
        bloqueio.release();
        MostrarEstado(1, QString());
        EsconderBarra(Barra);
        QString texto = QStringLiteral("REMOÇÃO DE %1 DOCUMENTO(S) CONCLUÍDA").arg(n);
        if (abertos > 0)
            texto += CR + QStringLiteral("%1 documento(s) ficam em aberto, por lançar: têm um pagamento guardado ou linhas de outros "
                                         "documentos feitas deles; a próxima importação do seu posto tenta lançá-los.")
                              .arg(abertos);
        KV2004RotinasBase::MostraInfo(texto, QStringLiteral("Velmora"), 1);
    } catch (const std::exception& e) {
        bloqueio.release();
        MostrarEstado(1, QString());
        EsconderBarra(Barra);
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO LIMPAR DOCUMENTOS: Comando Nº %1").arg(comando), 0, InfoErro(e));
    }
}

}  // namespace exchange
