// The common file dialogs over Qt's own (non-native) file dialog, and the toolbar pictures.
#include "shell/forms/KV2004CommonDlg.h"

#include "config/ConfigBase.h"

#include "platform/TextFiles.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolBar>
#include <QWidgetAction>

namespace {

using namespace KV2004CommonDlg;

// What differs between the two dialogs as mostra sees them; the defaults describe an open dialog
// that accepts a name not yet on disk.
struct Pedido {
    bool gravar = false;
    QFileDialog::FileMode modo = QFileDialog::AnyFile;
    bool confirmaSubstituir = false;
};

// The filters of a prepared filter text as Qt writes them: the description shown, the
// patterns (separated by ";" in the text) in brackets at the end.
QStringList filtrosQt(const QString& preparado) {
    QStringList filtros;
    // Items count from 1 and the first empty one ends the list, so the position in the result plus
    // one is the caller's filter index.
    for (long n = 1;; ++n) {
        const QString item = ItemLista(preparado, n);
        if (item.isEmpty()) break;
        const QString descricao = item.section(QChar(0), 0, 0);
        QStringList padroes;
        for (const QString& p : item.section(QChar(0), 1).split(QLatin1Char(';')))
            if (!p.trimmed().isEmpty()) padroes << p.trimmed();
        // A description without a pattern still has to show something, so it matches every file.
        if (padroes.isEmpty()) padroes << QStringLiteral("*");
        // "Configuracao (*.CFS)|*.CFS" gives "Configuracao (*.CFS) (*.CFS)": the brackets of the
        // description stay, and only the last pair is the pattern Qt applies.
        filtros << descricao + QStringLiteral(" (") + padroes.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filtros;
}

// Runs either dialog. The by-reference arguments are both proposal and answer: they are read while
// the dialog is set up and overwritten after it closes, on a cancel too, so a caller that needs
// its old values must keep a copy.
bool mostra(const Pedido& pedido, QString& nome, QString& titulo, QString& filtro, long& indice, const QString& pasta,
            const QString& tituloDialogo, const QString& extensao, QWidget* dono, long& flags) {
    const QString preparado = PreparaFiltro(filtro);
    const QStringList filtros = filtrosQt(preparado);

    QFileDialog dlg(dono, tituloDialogo);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    // Qt asks before overwriting unless told not to, hence the negation.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !pedido.confirmaSubstituir);
    dlg.setAcceptMode(pedido.gravar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(pedido.modo);
    if (!filtros.isEmpty()) {
        dlg.setNameFilters(filtros);
        // The caller's index counts from 1 and the list from 0; an index out of range leaves Qt's
        // own first choice.
        if (indice >= 1 && indice <= filtros.size()) dlg.selectNameFilter(filtros.at(indice - 1));
    }
    // Qt wants the bare suffix, so the leading stars and dots go: "*.CFS" becomes "CFS".
    QString sufixo = extensao.trimmed();
    while (sufixo.startsWith(QLatin1Char('*')) || sufixo.startsWith(QLatin1Char('.'))) sufixo.remove(0, 1);
    if (!sufixo.isEmpty()) dlg.setDefaultSuffix(sufixo);
    if (!pasta.isEmpty()) dlg.setDirectory(pasta);
    // A name with wildcards only says where to look; a plain name is proposed as it is.
    const QString inicial = nome.trimmed();
    // This comes after the folder argument on purpose: a path with a "/" in the proposed name
    // overrides pasta, while a bare name leaves it in force.
    if (!inicial.isEmpty()) {
        const QFileInfo fi(inicial);
        const bool curingas = fi.fileName().contains(QLatin1Char('*')) || fi.fileName().contains(QLatin1Char('?'));
        if (inicial.contains(QLatin1Char('/'))) dlg.setDirectory(fi.absolutePath());
        if (!curingas) dlg.selectFile(fi.fileName());
    }

    // A cancel and an acceptance without files both end as an empty list, so one test covers them.
    const QStringList escolhidos = dlg.exec() == QDialog::Accepted ? dlg.selectedFiles() : QStringList();
    if (escolhidos.isEmpty()) {
        nome.clear();
        titulo.clear();
        filtro.clear();
        flags = 0;
        // The two dialogs report a cancel with different indexes, and callers can tell it from a
        // real choice, which is 1 or more when there are filters.
        indice = pedido.gravar ? 0 : -1;
        return false;
    }
    if (escolhidos.size() == 1) {
        nome = escolhidos.first();
        titulo = QFileInfo(nome).fileName();
    } else {
        // Several files come back as their folder followed by the names: the path is the folder.
        nome = QFileInfo(escolhidos.first()).absolutePath();
        titulo.clear();
    }
    // Qt may answer the filter as shown (its description only) rather than as it was set.
    const QString escolhido = dlg.selectedNameFilter().trimmed();
    // With filters present the first one is the answer when no entry matches the name Qt returns.
    indice = filtros.isEmpty() ? 0 : 1;
    for (qsizetype i = 0; i < filtros.size(); ++i) {
        // Cutting at the last " (" removes just the pattern added by filtrosQt: "Configuracao
        // (*.CFS) (*.CFS)" compares as "Configuracao (*.CFS)".
        if (filtros.at(i) == escolhido || filtros.at(i).left(filtros.at(i).lastIndexOf(QStringLiteral(" ("))).trimmed() == escolhido) {
            indice = static_cast<long>(i + 1);
            break;
        }
    }
    // The item is taken from the prepared text, not from Qt's spelling, so the caller gets back
    // description, NUL and pattern.
    filtro = ItemLista(preparado, indice);
    return true;
}

// The chosen path whole, with ".CFS" added when the file's own name does not end in ".cfs"
// (in any case): file names are case-sensitive here, so the name is never cut or re-cased.
bool completaCFS(QString& caminho, bool resposta) {
    // A blank path counts as a cancel even after a positive answer, so the suffix is never added
    // to nothing.
    if (!resposta || caminho.trimmed().isEmpty()) return false;
    if (!QFileInfo(caminho).fileName().endsWith(QLatin1String(".cfs"), Qt::CaseInsensitive)) caminho += QLatin1String(".CFS");
    return true;
}


// Borrowed from whoever installed it; it must be reset to nullptr before that list is destroyed,
// since the toolbar routine below reads through it.
const ListaImagens* gListaImgGlobal = nullptr;

}  // namespace

namespace KV2004CommonDlg {

bool DialogoAbrirFicheiro(QString& NomeFicheiro, QString& TituloFicheiro, bool FicheiroExiste, bool VariosFicheiros,
                          bool& SoLeitura, bool EscondeSoLeitura, QString& Filtro, long& IndiceFiltro,
                          const QString& PastaInicial, const QString& TituloDialogo, const QString& ExtensaoDefeito,
                          QWidget* Dono, long& Flags) {
    // Work goes on in a copy, which mostra sets to 0 on a cancel; assigning it back afterwards is
    // what carries that to the caller.
    long f = Flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
    if (FicheiroExiste) f |= OFN_FILEMUSTEXIST;
    if (VariosFicheiros) f |= OFN_ALLOWMULTISELECT;
    if (SoLeitura) f |= OFN_READONLY;
    if (EscondeSoLeitura) f |= OFN_HIDEREADONLY;

    Pedido p;
    // Choosing several files takes precedence over FicheiroExiste, and that mode accepts only
    // existing files as well.
    p.modo = VariosFicheiros ? QFileDialog::ExistingFiles : (FicheiroExiste ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const bool ok = mostra(p, NomeFicheiro, TituloFicheiro, Filtro, IndiceFiltro, PastaInicial, TituloDialogo,
                           ExtensaoDefeito, Dono, f);
    Flags = f;
    // On success mostra leaves the flags alone, so this reports the read-only state passed in,
    // whether by SoLeitura or by the flag; SoLeitura is set here but never reset.
    if (ok && (Flags & OFN_READONLY)) SoLeitura = true;
    return ok;
}

bool DialogoGravarFicheiro(QString& NomeFicheiro, QString& TituloFicheiro, bool PerguntaSubstituir, QString& Filtro,
                           long& IndiceFiltro, const QString& PastaInicial, const QString& TituloDialogo,
                           const QString& ExtensaoDefeito, QWidget* Dono, long& Flags) {
    // OFN_HIDEREADONLY is always added, as saving has no read-only choice.
    long f = (Flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE)) | OFN_HIDEREADONLY;
    if (PerguntaSubstituir) f |= OFN_OVERWRITEPROMPT;

    Pedido p;
    p.gravar = true;
    p.confirmaSubstituir = PerguntaSubstituir;
    const bool ok = mostra(p, NomeFicheiro, TituloFicheiro, Filtro, IndiceFiltro, PastaInicial, TituloDialogo,
                           ExtensaoDefeito, Dono, f);
    Flags = f;
    return ok;
}

}  // namespace KV2004CommonDlg

namespace KV2004RotinasBase {

bool AbrirFicheiroCFS(QString& Caminho, QWidget* Dono) {
    // The wildcard name is how the folder reaches the dialog: mostra opens the folder part and,
    // because of the "*", proposes no file name.
    if (Caminho.trimmed().isEmpty()) Caminho = Config().DirFiles + QStringLiteral("/*.CFS");
    QString titulo;
    QString filtro = QStringLiteral("Configuracao (*.CFS)|*.CFS");
    long indice = 1;
    long flags = KV2004CommonDlg::FlagsFicheiros;
    bool soLeitura = false;
    const bool ok = KV2004CommonDlg::DialogoAbrirFicheiro(Caminho, titulo, true, false, soLeitura, false, filtro, indice,
                                                          QString(), QStringLiteral("Importar Configuracao "),
                                                          QStringLiteral("*.CFS"), Dono, flags);
    // The suffix is completed only on a choice; on a cancel Caminho has already been cleared by
    // the dialog.
    return completaCFS(Caminho, ok);
}

bool GravarFicheiroCFS(QString& Caminho, QWidget* Dono) {
    QString titulo;
    // The blank before the pattern does no harm, because filtrosQt trims each pattern.
    QString filtro = QStringLiteral("Formato CFS (*.cfs)| *.CFS");
    long indice = 1;
    long flags = KV2004CommonDlg::FlagsFicheiros;
    const bool ok = KV2004CommonDlg::DialogoGravarFicheiro(Caminho, titulo, true, filtro, indice, QString(),
                                                           QStringLiteral("Exportar para CFS "), QStringLiteral("*.CFS"),
                                                           Dono, flags);
    return completaCFS(Caminho, ok);
}

void ConfiguraBarraFerramentas(QToolBar* Barra, const ListaImagens& Imagens) {
    if (!Barra) return;
    for (QAction* a : Barra->actions()) {
        // Widget actions are recognised by their class, as they show a control of their own
        // instead of an icon.
        if (!a || a->isSeparator() || a->isCheckable() || qobject_cast<QWidgetAction*>(a)) continue;
        const auto it = Imagens.constFind(a->objectName());
        if (it != Imagens.constEnd()) a->setIcon(it.value());
    }
}

void ConfiguraBarraFerramentas(QToolBar* Barra) {
    // Until a list is installed the toolbar is left as it is.
    if (gListaImgGlobal) ConfiguraBarraFerramentas(Barra, *gListaImgGlobal);
}

void setListaImgGlobal(const ListaImagens* imagens) { gListaImgGlobal = imagens; }

const ListaImagens* ListaImgGlobal() { return gListaImgGlobal; }

}  // namespace KV2004RotinasBase
