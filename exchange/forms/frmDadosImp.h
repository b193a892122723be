// The import window: the post's file, the import page with its lists, counts and log, the list
// page with the staged documents, the toolbar, the button bar and the status bar. The import's
// state and phases are the engine's (exchange::DadosImp); the window shows what they report.
#pragma once

#include "exchange/DadosImp.h"
#include "reports/Impressora.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class BarraBotoes;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class ProgressoBarra;
class ProgressoTexto;

namespace views {
class GrelhaLista;
}

class frmDadosImp : public QWidget {
    Q_OBJECT
public:
    explicit frmDadosImp(QWidget* parent = nullptr);
    ~frmDadosImp() override;

    // The import's state and phases, bound to this window's controls.
    exchange::DadosImp Dados;

    // Controls, named as their objectName.
    QToolBar* TBar;
    QComboBox* cbViews;
    QFrame* FrJSBar;
    BarraBotoes* BTBar;
    QVector<QFrame*> FrDados;     // 0 the import page, 1 the list page
    QVector<QLabel*> lblTitulo;   // the pages' titles
    QVector<QLabel*> Imagem;      // the pages' pictures
    QFrame* frFile;
    QLineEdit* EcrMdb;
    QCheckBox* chkZip;
    QPushButton* cmdMDB;
    QLabel* lblLAST;
    QFrame* FrFiltro;
    QVector<QListWidget*> lstVer;  // 0 to import, 1 under way, 2 counts
    QLineEdit* nCli;
    QLineEdit* nEnt;
    QPlainTextEdit* InfoTxt;
    QPushButton* btSave;
    QPushButton* btOpen;
    QProgressBar* Barra;
    QProgressBar* DBar;
    QVector<QFrame*> frBt;         // the pages' button frames
    QVector<QPushButton*> botao;   // 0-2 the import page's, 3-5 the list page's
    views::GrelhaLista* GridEX1;   // the list of staged documents
    QStatusBar* StBar;
    QVector<QLabel*> Panels;       // the status bar's three panels (index 0 is panel 1)
    QTimer* Timer1;
    QTimer* EcrTimer;

    // Opening steps: hides the main toolbar, reads the file's settings, starts Timer1.
    void Form_Load();
    void Form_Unload();
    void Form_Activate();

    // 0 the import page, any other value the list page; the button bar opens the matching group.
    void MostrarPainel(int pagina);
    void ActivarImportacao(bool activar);
    // Lets the operator pick the post's file; true, with the path replaced, when a file with
    // the required extension was chosen.
    bool EscolherFicheiroPosto(QString& caminho);
    // Sizes the window (maximised when asked and the main window's area is small, else the
    // minimum size centred in it) and lays it out.
    void DimensionarJanela(bool maximizar);
    // Sets a normal window smaller than the minimum back to it and lays the controls out (Qt
    // layouts, which also follow every later resize).
    void DisporControlos();
    // True while an import or a clean-up runs.
    bool EmCurso() const { return emCurso_; }

    // The log: one line ended by CR LF; the box shows it at once.
    void EscreverLog(const QString& texto);
    void LimparLog();
    // The log as saved, with its CR LF line ends.
    QString TextoLog() const { return Dados.TextoLog; }
    // Saves the log to LOG_IMP.txt in the program's folder; every failure is ignored.
    void GuardarLog();

    // Binds the document list to the work tables as they are now (on AdoImp); before anything
    // was staged the list stays empty and printing, previewing and the card view stay off.
    void CarregarListaDocumentos();
    // The status column: the import codes shown by their texts, centred, read-only.
    void ConfigurarColunaSituacao();
    // The current row's value in the list's column of that key (letter case aside); NULL when
    // the list has no such column or no current row.
    QVariant ValorColuna(const QString& chave);
    // Hands the list to the listing report: printed at once on the default printer (true) or
    // shown in a new preview window (false). Nothing before the list was first loaded.
    void ImprimirLista(bool imprimir);
    // Whether the list is bound to the staged documents.
    bool ListaCarregada() const { return listaCarregada_; }

    // The texts of the import codes -1 to 5, as the status column shows them.
    static const QStringList& TextosSituacao();
    // The load of the post's file.
    void CarregarFicheiroPosto();

    // The file name of a dated copy of the log: "LOG_yyyy-MM-dd_HHhmm.txt".
    static QString NomeLogDatado(const QDateTime& quando);

    // Where the window goes in an area (twips) of the main window: maximised, or a normal
    // rectangle (twips) of the minimum size centred in it.
    struct Colocacao {
        bool maximizada = false;
        int esquerda = 0, topo = 0, largura = 0, altura = 0;
    };
    static Colocacao Dimensionamento(int larguraArea, int alturaArea, bool maximizar);

    static constexpr int LarguraMinima = 10200;  // twips
    static constexpr int AlturaMinima = 7500;
    // The log's box keeps its newest lines: an import of tens of thousands of documents writes
    // several lines for each, and the box would hold them all. The whole log is in the log's
    // file, which saving copies.
    static constexpr int LinhasCaixaLog = 5000;

    // The clock of the dated log copies and the opener of the text editor (tests replace them).
    std::function<QDateTime()> Relogio = [] { return QDateTime::currentDateTime(); };
    std::function<bool(const QString& ficheiro)> AbrirEditor;
    // The printer the list prints on: the system's default (tests give a PDF file in its place).
    std::function<reports::Impressora()> ImpressoraLista = [] { return reports::Impressora(); };

    // Events of the controls.
    void botao_Click(int index);
    void TBar_ButtonClick(const QString& chave);
    void BTBar_ItemClick(const QString& chave);
    void BTBar_GroupClick(const QString& chave);
    void btSave_Click();
    void btOpen_Click();
    void cmdMDB_Click();
    void Timer1_Timer();
    void EcrTimer_Timer();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CriarControlos();
    void LigarDados();
    // The child window's minimum size: the window's own, or what its controls need when more.
    void AjustarMinimo();
    // Starts the import run.
    void Importar();
    // Deletes the documents an unfinished import left behind.
    void EliminarDocumentos();
    // The list shows no rows and is bound to nothing; printing, previewing and the card view off.
    void LimparLista();
    // The button bar's items of the list.
    void Cartao();
    void Agrupar();
    // The window as the main window's area places it: its sub-window when it has one.
    QWidget* Janela();

    std::unique_ptr<ProgressoBarra> barra_, dBar_;
    // The counts of new customers and entities.
    std::unique_ptr<ProgressoTexto> nCliTexto_, nEntTexto_;
    // Runs an import or a clean-up whole: while it runs the window does not close (a close
    // asked for meanwhile comes after it) and no other run or load starts.
    void CorrerSemInterrupcao(const std::function<void()>& trabalho);
    bool emCurso_ = false;
    bool fechoPedido_ = false;
    // The opening has read the settings: a change of the ZIP box is the operator's from then on.
    bool carregada_ = false;
    bool ticker_ = false;
    bool mostrada_ = false;
    bool descarregada_ = false;
    bool listaCarregada_ = false;
};
