// The about box: the program's name and version and the maker's lines.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the box modally, owned by parent (the main window's "&Acerca de ...").
    static void mostrar(QWidget* parent);

    // This platform has no system-information program: says so in a message box.
    void StartSysInfo();
    // There is no registry here: always False with an empty value.
    static bool GetKeyValue(long KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

    QLabel* lblTitle;
    QPushButton* cmdOK;
    QLabel* Image1;

protected:
    void changeEvent(QEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
};
