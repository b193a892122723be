// The short confirmation of a send of a type other than 0: who receives the message and what
// goes with it; "Enviar" sends, anything else cancels.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

class frm07EmailConfirmar : public QDialog {
    Q_OBJECT
public:
    explicit frm07EmailConfirmar(QWidget* dono = nullptr);

    void Preencher(const QStringList& para, const QStringList& cc, const QStringList& bcc, const QString& assunto,
                   const QStringList& anexos);

    QLabel* lblResumo;
    QPushButton* btEnviar;
    QPushButton* btCancelar;
};
