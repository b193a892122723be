// The export window: the export file and its ZIP option, the options of the export, the two
// connections with the export file's stamp, and the start of the run.
#pragma once

#include "exchange/clsMasterExport.h"

#include <QString>
#include <QWidget>

#include <memory>

class CaixaNumerica;
class ProgressoBarra;
class ProgressoRotulo;
class ProgressoTexto;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

class frmMasterExport : public QWidget {
    Q_OBJECT
public:
    // 9165 × 6570 twips.
    static constexpr int LarguraTwips = 9165;
    static constexpr int AlturaTwips = 6570;
    inline static const QString SemLigacao = QStringLiteral("LIGAÇÃO AOS DADOS NÃO DISPONÍVEL.");
    inline static const QString FalhaLigacoes = QStringLiteral("FALHA NAS LIGAÇÕES - VERIFIQUE CONFIGURAÇÕES");

    explicit frmMasterExport(QWidget* parent = nullptr);
    ~frmMasterExport() override;

    // The engine: AdoCentral, AdoExport, the copy engine and the export's error text.
    clsMasterExport Exportacao;

    QLineEdit* EcrMdb;
    QPushButton* cmdMDB;
    QCheckBox* chkZip;
    QGroupBox* FrFiltro;
    QLabel* lblLAST;
    QRadioButton* OptProd[3];
    QCheckBox* EcrFlag[5];
    // EcrTxt(0) to EcrTxt(7): the from/to boxes of the four ranges; EcrTxt(8): the special criterion.
    QLineEdit* EcrTxt[8];
    QPlainTextEdit* EcrTxt8;
    QCheckBox* EcrVisto[6];
    QDateEdit* EcrData;
    QGroupBox* frConn;
    CaixaNumerica* TmpCn;
    QProgressBar* ProgBar;
    QProgressBar* BARRA;
    QProgressBar* BarProd;
    QLineEdit* nProd;
    QLineEdit* nCli;
    QLineEdit* nEnt;
    QPushButton* btExportar;
    QPushButton* btSair;
    QStatusBar* StBar;
    QLabel* StBarPainel[3];
    QTimer* Timer1;

    // The text of criteria box i (0 to 8), and its change.
    QString TextoCriterio(int i) const;
    void setTextoCriterio(int i, const QString& texto);

    void CarregarFiltros();
    void GuardarFiltros();
    void EcrFlag_Click(int i);
    void OptProd_Click(int j);
    void CarregarFicheiroExportacao();
    bool EscolherFicheiroExportacao(QString& caminho);
    void cmdMDB_Click();
    void ActivarExportacao(bool ligada);
    bool LigarBasesDados();
    bool VerificarInfoExport() { return Exportacao.VerificarInfoExport(); }
    bool CriarInfoExport() { return Exportacao.CriarInfoExport(); }
    bool CriarTabelasLigacao() { return Exportacao.CriarTabelasLigacao(); }
    bool PassarTabela(const QString& tabela, const QString& filtro) { return Exportacao.PassarTabela(tabela, filtro); }
    bool PassarDescontosCliente() { return Exportacao.PassarDescontosCliente(); }
    bool PassarDescontosFamilia() { return Exportacao.PassarDescontosFamilia(); }
    // With the boxes EcrVisto(2) to EcrVisto(5) as they stand.
    bool ExportarClientesEntidades();
    // With the product options, criteria and boxes EcrVisto(0) and EcrVisto(1) as they stand.
    bool ExportarProdutos();
    // With the hourglass pointer while it runs.
    bool EliminarDocumentosAnteriores();
    // "Exportar": reconnects, saves the criteria and runs the export with the window's options;
    // shows the outcome. True when the run reached its end. "Exportar" stays disabled after it
    // until the file is chosen again.
    bool ExportarDados();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Timer1_Timer();
    void centra();
    // The window's options into the engine.
    void PassarOpcoes();

    std::unique_ptr<ProgressoRotulo> painel_;
    std::unique_ptr<ProgressoBarra> barra_;
    std::unique_ptr<ProgressoRotulo> painel2_, painel3_;
    std::unique_ptr<ProgressoTexto> nCli_, nEnt_;
    std::unique_ptr<ProgressoBarra> barProd_;
    std::unique_ptr<ProgressoTexto> nProd_;
    std::unique_ptr<ProgressoBarra> progBar_;
    // The run itself (ExportarDados keeps the window open while it goes on).
    bool Exportar();
    bool emCurso_ = false;
    bool fechoPedido_ = false;
    // The run connected (its step 2): at its end the window connects again for another run.
    bool ligadaNaCorrida_ = false;
    bool centrada_ = false;
    bool descarregada_ = false;
};
