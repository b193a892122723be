// The exchange settings dialog: the post's file and the export file with their ZIP options,
// the lists of document types to import and to export, and the database wait time.
#pragma once

#include <QDialog>
#include <QString>

class CaixaNumerica;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class frmCFGSede : public QDialog {
    Q_OBJECT
public:
    // The dialog's help topic.
    static constexpr long TopicoAjuda = 10004;

    // Loads the settings and the lists into the controls.
    explicit frmCFGSede(QWidget* dono = nullptr);

    // Only a supervisor may change the exchange's settings: for anyone else the dialog says so
    // and does not open, whichever way it is shown.
    int exec() override;
    void setVisible(bool visivel) override;
    static bool Permitido();

    QLabel* Label3;
    QLabel* Label2;
    QLineEdit* TxtImp;
    QPushButton* btImp;
    QCheckBox* chkOp1;  // "Pesquisa Ficheiros ZIP"
    QLabel* Label1;
    QLineEdit* txtExp;
    QPushButton* btExp;
    QCheckBox* chkOp0;  // "Ficheiro ZIP automático"
    QLabel* Label4;
    QPlainTextEdit* ImportTxt;
    QLabel* Label5;
    QPlainTextEdit* ExportTxt;
    QLabel* Label6;
    CaixaNumerica* TimeConn;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
    QToolButton* imgHelp;

    // "Gravar": saves everything and closes.
    void OKButton_Click();
    void CancelButton_Click();
    void HelpButton_Click();
    void btImp_Click();
    void btExp_Click();
    // Yellow behind a box whose trimmed path names no file, the window colour otherwise.
    void VerificarFicheiros();

protected:
    void changeEvent(QEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    bool recusa();
};
