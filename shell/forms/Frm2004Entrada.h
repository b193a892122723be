// The company picker: lists the companies of the company list file and answers the chosen
// company's connection string, or that the operator gave up.
#pragma once

#include "shell/ListaEmpresas.h"
#include "shell/forms/BarraBotoes.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

class Frm2004Entrada : public QDialog {
    Q_OBJECT
public:
    explicit Frm2004Entrada(QWidget* dono = nullptr);

    // True when the dialog ends without a choice.
    bool bSaida = true;
    // The connection string of the company chosen.
    static inline QString myOBDC;
    // The list position chosen last, preselected at the next showing.
    static inline short myIndice = 0;

    QListWidget* List1;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QLabel* LblEmp;
    QTimer* Timer1;
    ListaImagens ImageList1;

    void OKButton_Click();
    void CancelButton_Click();
    void List1_DblClick();
    void Timer1_Timer();

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void PreparaEcra();
    void LerListaEmpresas();

    // The caption and heading texts stay from one showing to the next.
    static inline ListaEmpresas lista_;
    bool carregado_ = false;
};
