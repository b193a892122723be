// Picking the post's file or the export file, as every exchange window does it.
#pragma once

#include <QString>

class QWidget;

namespace EscolhaFicheiroTroca {

// What the open dialog is given for a ZIP archive or for a database.
struct Pedido {
    QString filtro;
    QString extensaoDefeito;
    QString extensao;  // required, in capitals
};
Pedido PedidoFicheiro(bool zip);

// The open dialog titled "Ficheiro de Exportação", owned by dono, starting at caminho, for a
// ZIP archive (zip) or database, which must exist unless existente is false (a new export file
// may be named). On a choice holding the required extension the path is cut after its first
// occurrence, the extension in capitals, and the answer is true; on cancel or a file without it
// the path stays as it was and the answer is false.
bool EscolherFicheiro(QString& caminho, bool zip, QWidget* dono, bool existente = true);

}  // namespace EscolhaFicheiroTroca
