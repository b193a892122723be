// The export window: a previewed report's pages (all, a range or the page shown) written to a
// file of one kind through the report engine's filter, optionally packed into a ZIP archive
// beside it and sent by e-mail. Modal over the main window; the preview's export hand-off
// opens it.
#pragma once

#include "reports/Pagina.h"
#include "reports/forms/Cls07Email.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CaixaNumerica;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace platform {
class Progress;
}

namespace reports {
class Relatorio;
}

namespace reports::forms {

class VisorRelatorio;

// The address book, shown modal over the main window on the mail object; it sets the object's
// Ok and, when confirmed, its three lists. The address book installs itself; without one the
// window says the function is not available.
using LivroEnderecos = std::function<void(Cls07Email& email)>;
void setLivroEnderecos(LivroEnderecos livro);

class frm07Export : public QDialog {
    Q_OBJECT
public:
    static constexpr int Largura = 6840;  // twips
    static constexpr int Altura = 3930;

    explicit frm07Export(QWidget* parent = nullptr);
    ~frm07Export() override;

    // Installs this window as the preview's export hand-off: a new window over the main window
    // for each request, shown modal and deleted when it closes.
    static void Instala();

    // Set by the caller before the window is shown.
    QString TipoExport;
    VisorRelatorio* Folhas = nullptr;
    int PagActual = 0;
    QString NomeFicheiro;
    QString MailAdress;
    bool Directo = false;
    // True when an export ran to its end and the window closed through "Confirmar".
    bool Ok = false;

    QLabel* lblTitulo;
    QToolButton* BtFile;
    QLabel* lblFile;
    QRadioButton* OptPag[3];
    CaixaNumerica* PagInf;
    CaixaNumerica* PagSup;
    QCheckBox* chkMail;
    QFrame* frMail;
    QListWidget* ListAdress;
    QToolButton* btAdress;
    QCheckBox* ChkZIP;
    QProgressBar* Barra;
    QPushButton* Botao[2];
    QFrame* frFundo;
    QLabel* LblFundo;

    // The pages gathered for a range or the current page.
    const Paginas& Apoio() const { return apoio_; }
    // The file the run writes (chosen or proposed) and the file it mails.
    QString FicheiroExport() const { return ficheiroExport_; }
    QString FicheiroMail() const { return ficheiroMail_; }
    // The mail object (nullptr before its first use).
    Cls07Email* Email() const { return email_.get(); }

    // The handlers, as the controls call them.
    void OptPag_Click();
    void chkMail_Click();
    void BtFile_Click();
    void btAdress_Click();
    void Botao_Click(int index);

    // A bare proposed name lands in the configured files folder, else in the user's documents.
    static QString PastaPropostas();
    // The archive of an export file: its path with ".zip" in place of its extension (added to a
    // name without one), or added to the whole name when that would be the file's own path.
    static QString NomeArquivo(const QString& ficheiro);

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    QString Tipo() const { return TipoExport.toUpper(); }
    bool EscolherFicheiro(const QString& tipo);
    bool ExportarMapa();
    bool ExportarFormato(const QString& tipo);
    bool CompactarFicheiro();
    bool ZiparFicheiro(const QString& arquivo, const QString& ficheiro, QString& erro);
    void FicheirosDoProcesso(bool zipar);
    bool PodeSubstituir(const QString& caminho);
    bool EnviarMail(const QString& ficheiro);
    void listaEnderecos(const QString& separador);
    void mostraBarra(int percentagem, const QString& texto);
    Cls07Email& email();

    QString ficheiroExport_;
    QString tituloExport_;
    const Paginas* folhasExport_ = nullptr;
    const Relatorio* relatorioExport_ = nullptr;
    QString ficheiroMail_;
    // The run's files: the one the filter writes and the archive beside it (never one path),
    // and the files this window already wrote (replaced again without asking).
    QString ficheiroGravado_;
    QString arquivo_;
    QStringList gravados_;
    bool jaActivado_ = false;
    bool carregada_ = false;
    std::unique_ptr<Cls07Email> email_;
    Paginas apoio_;
    std::unique_ptr<platform::Progress> progresso_;
};

}  // namespace reports::forms
