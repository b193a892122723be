// Picking the post's file or the export file.
#include "exchange/forms/EscolhaFicheiroTroca.h"

#include "exchange/DefinicoesTroca.h"
#include "shell/forms/KV2004CommonDlg.h"

namespace EscolhaFicheiroTroca {

// Gives the open dialog its filter and extensions for a ZIP or a database, then runs it on a copy
// of the caller's path. The copy is written back only once the choice was accepted and its
// extension cut.
Pedido PedidoFicheiro(bool zip) {
    if (zip) return {QStringLiteral("Ficheiro ZIP (*.zip)| *.zip"), QStringLiteral("*.zip"), QStringLiteral(".ZIP")};
    return {QStringLiteral("Microsoft Access (*.Mdb)| *.Mdb"), QStringLiteral("*.mdb"), QStringLiteral(".MDB")};
}

bool EscolherFicheiro(QString& caminho, bool zip, QWidget* dono, bool existente) {
    Pedido p = PedidoFicheiro(zip);
    QString nome = caminho;
    QString titulo;
    bool soLeitura = false;
    long indice = 1;
    long flags = KV2004CommonDlg::FlagsFicheiros;
    if (!KV2004CommonDlg::DialogoAbrirFicheiro(nome, titulo, existente, false, soLeitura, true, p.filtro, indice, QString(),
                                               QStringLiteral("Ficheiro de Exportação"), p.extensaoDefeito, dono, flags))
        return false;
    // The required extension comes in capitals from PedidoFicheiro; a name refused here leaves
    // caminho untouched, just as a cancel does.
    if (!DefinicoesTroca::CortaExtensao(nome, p.extensao)) return false;
    caminho = nome;
    return true;
}

}  // namespace EscolhaFicheiroTroca
