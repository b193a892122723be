// The message and question dialog: a message with the icon of its kind, "OK" or "&Sim"/"&Não",
// an optional help button, and the keys A, S and N.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

class frm2004Info : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Info(QWidget* parent = nullptr);

    QString Mensagem;
    // 1 information, 2 warning, 3 question, 4 stop, 5 question proposing "Não".
    long EcraTipo = 1;
    // Help topic of the help button; below 1 means no help.
    long helpID = 0;
    // True when the user answered "&Sim".
    bool bContinua = false;

    // Fills and lays the dialog out from Mensagem, EcraTipo and helpID; showing it does this once.
    void Prepara();
    // Wraps a message wider than RefL over as many lines as its words take.
    void AjustaMensagem();
    // Places the message (in scrMsg when taller than RefB), the buttons and the background,
    // and sizes the dialog.
    void AjustaJanela();

    // The picture key of a kind's icon ("" outside 1 to 5).
    static QString ChaveIcone(long tipo);

    QLabel* LblMsg;
    QScrollArea* scrMsg;
    QLabel* Image1;
    QLabel* Imghelp;
    QFrame* frBt;
    QPushButton* BtHelp;
    QPushButton* btSim;
    QPushButton* BtNao;
    QFrame* lblFundo;
    QLabel* lblLinha;
    QLabel* RefL;
    QLabel* RefB;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool tecla(const QString& letra);
    bool preparado_ = false;
    bool teclaA_ = false;
    bool teclaS_ = false;
    bool teclaN_ = false;
};
