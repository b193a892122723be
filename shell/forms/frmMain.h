// The main window: the child windows of every working window, the menus and the toolbar that
// start the exchange with the sales posts, the status bar, the logo behind the children, and
// the picture lists other windows borrow. Closing it starts a new company session.
#pragma once

#include "shell/JanelaPrincipal.h"
#include "shell/forms/BarraBotoes.h"
#include "shell/forms/Imagens.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QToolBar;
class frmLogo;

class frmMain : public QMainWindow, public shell::JanelaPrincipal {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The program's main window, or nullptr while there is none.
    static frmMain* instancia();

    QMdiArea* mdiArea;

    QMenu* mnugeral;
    QAction* mnuPassa;
    QAction* mnuPostoImport;
    QAction* mnuSpConfigurar;
    QAction* mnuCfgFiles;
    QAction* mnuGeralSp1;
    QAction* mnuGeralSair;
    QMenu* mnuWindow;
    QAction* mnuWindowCascade;
    QAction* mnuWindowTileHorizontal;
    QAction* mnuWindowTileVertical;
    QMenu* mnuHelp;
    QAction* mnuHelpAbout;

    // Toolbar; each button's object name is its key ("EXPORTAR", "IMPORTAR", "HELP", "SAIR").
    QToolBar* TBar;
    QAction* Botao(const QString& chave) const;

    // Status bar with its seven panels: company, "NUMSERIE", "MODULO", "CAPS", "NUM", "INS", "OPERACAO".
    QStatusBar* StatusBar1;
    QVector<QLabel*> Panels;

    ListaImagens NewImageList;
    ListaImagens BarImgGlobal;
    ListaImagens ListaImgGlobal;
    ListaImagens ListaFundos;

    // The logo window, created when absent.
    frmLogo* Logo();
    void RePaintLogo();
    bool ToolbarVisible() const;
    void setToolbarVisible(bool visivel);
    // A child window (the widget inside its frame) asks for the toolbar hidden while it is open
    // (visivel false), or gives the request up (true). The toolbar is hidden while any open
    // child asks so, whichever child is active.
    void PedeBarra(QWidget* janela, bool visivel);
    void RefazerMenuListagens() {}
    void ConfiguraListagens() {}
    void CallListagem(int num, const QString& nome, const QString& sSQl, const QString& Ref);

    void MDIForm_Load();
    void MDIForm_Activate();
    void MDIForm_Resize();
    void MDIForm_MouseMove();
    void TBar_ButtonClick(const QString& chave);
    void mnuPassa_Click();
    void mnuPostoImport_Click();
    void mnuCfgFiles_Click();
    void mnuGeralSair_Click();
    void mnuWindowCascade_Click();
    void mnuWindowTileHorizontal_Click();
    void mnuWindowTileVertical_Click();
    void LadoALado(bool colunas);
    void mnuHelpAbout_Click();

    // shell::JanelaPrincipal, for the login.
    void MudaTitulo(const QString& titulo) override;
    void MostraEuro(bool visivel) override;

    // "<TituloPrograma> - Versão 2010.1.3".
    static QString TextoTitulo();
    // What an entry whose window the program does not have yet says (export, import,
    // exchange settings, help).
    static const QString TextoIndisponivel;

    // The window's place and size in pixels from the placement settings' texts (twips). A value
    // that is not a number, or one so far out that no screen has it (a size of 0 or less
    // included), takes its default (1000, 1000, 6500, 6500); the window is then kept on the
    // screen that holds its corner (the first screen when none does), no larger than it.
    static QRect Colocacao(const QString& esquerda, const QString& topo, const QString& largura, const QString& altura,
                           const QList<QRect>& ecras);

    // A child window's place inside a client area of the given size: moved (and, when it may
    // shrink, made smaller) so that it lies wholly inside; one larger than the area even at
    // its minimum size is put at the area's top left corner, its title bar in view.
    static QRect DentroDaArea(const QRect& janela, const QSize& minimo, const QSize& area, bool encolher);
    // Brings a child window in the normal state inside the client area (DentroDaArea).
    void EncaixaFilha(QMdiSubWindow* janela, bool encolher);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MostraJanelaTroca(QPointer<QMdiSubWindow>& janela, QWidget* (*cria)());
    void seguePedidosBarra();
    void ListaJanelas();

    QPointer<frmLogo> logo_;
    QPointer<QMdiSubWindow> export_;
    QPointer<QMdiSubWindow> import_;
    QList<QAction*> janelas_;
    bool euro_ = false;
};
