// The logo window: a borderless child of the main window's client area, behind every other
// child, with the background picture, the program's title, the company's data and the user.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;

class frmLogo : public QWidget {
    Q_OBJECT
public:
    explicit frmLogo(QWidget* parent);

    QLabel* ImgFundo;
    QLabel* lblEmpresa;
    QLabel* lblMorada;
    QLabel* lblCPostal;
    QLabel* lblContribuinte;
    QLabel* lblUser;
    QFrame* Line1;
    QFrame* Line2;
    QLabel* lblTitulo;
    QLabel* lblSinal[1];
    QLabel* imgEuro;

    // "<TituloPrograma> - v2010.01.0003".
    static QString TextoTitulo();

    void Form_Load();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* e) override;
};
