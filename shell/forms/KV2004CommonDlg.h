// The common open and save file dialogs, the ".CFS" view-settings dialogs and the toolbar
// pictures shared from the main window.
#pragma once

#include "shell/KV2004Ficheiros.h"
#include "shell/forms/BarraBotoes.h"

#include <QString>

class QToolBar;
class QWidget;

namespace KV2004CommonDlg {

// The open dialog. The filter is "Descrição|padrão|..." ("|" and ":" separate fields), the
// filter index counts from 1 and the flags are the OFN_* values (hook and template bits are
// dropped). Chosen: the full path, the file's name, the chosen filter (description, NUL,
// pattern) and its index come back, and True. Cancelled: they are cleared (index -1), the
// flags become 0, and False. With several files chosen the path is their folder.
bool DialogoAbrirFicheiro(QString& NomeFicheiro, QString& TituloFicheiro, bool FicheiroExiste, bool VariosFicheiros,
                          bool& SoLeitura, bool EscondeSoLeitura, QString& Filtro, long& IndiceFiltro,
                          const QString& PastaInicial, const QString& TituloDialogo, const QString& ExtensaoDefeito,
                          QWidget* Dono, long& Flags);
// The save dialog; as the open dialog, with an overwrite question when asked. On cancel the
// index becomes 0.
bool DialogoGravarFicheiro(QString& NomeFicheiro, QString& TituloFicheiro, bool PerguntaSubstituir, QString& Filtro,
                           long& IndiceFiltro, const QString& PastaInicial, const QString& TituloDialogo,
                           const QString& ExtensaoDefeito, QWidget* Dono, long& Flags);

}  // namespace KV2004CommonDlg

namespace KV2004RotinasBase {

// Chooses a ".CFS" file to import; the path comes back whole, with ".CFS" added only when the
// file's name does not end in ".cfs" in any case. An empty path opens in the configured files
// folder (ConfigBase.DirFiles). False on cancel.
bool AbrirFicheiroCFS(QString& Caminho, QWidget* Dono);
// Chooses a ".CFS" file to export to; the path comes back as for the import.
bool GravarFicheiroCFS(QString& Caminho, QWidget* Dono);


// Gives every ordinary button (plain or with a drop-down menu) of the toolbar the picture
// whose key is the button's key (its action's objectName). Separators, widgets and check
// buttons keep theirs; a key without a picture keeps its icon.
void ConfiguraBarraFerramentas(QToolBar* Barra, const ListaImagens& Imagens);
// The same with the main window's list ListaImgGlobal, as the main window installed it.
void ConfiguraBarraFerramentas(QToolBar* Barra);
// The main window's pictures for the list windows' toolbars (not owned; nullptr when it goes).
void setListaImgGlobal(const ListaImagens* imagens);
const ListaImagens* ListaImgGlobal();

}  // namespace KV2004RotinasBase
