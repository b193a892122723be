// The connection-failure window: the company database could not be reached with the
// connection string shown.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frm2004Erro : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Erro(QWidget* dono = nullptr);

    QLabel* lblTitle;
    QLabel* lblOBDC;
    QLabel* Label4;
    QLabel* lblMotivo;
    QLabel* Label5;
    QPushButton* cmdOK;

    // "<TituloPrograma> - Versão 2010.1.03".
    static QString TextoTitulo();

    void Form_Load();
    void cmdOK_Click();
    // The driver's reason for the failure, shown under the message; hidden when empty.
    void setMotivo(const QString& motivo);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    static constexpr int kLargura = 520;
    static constexpr int kAltura = 300;
    void poeFundo();
};
