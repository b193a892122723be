// The data-version window: adds the index the import's search for already imported documents
// needs and records the installation's data version.
#pragma once

#include "platform/Db.h"
#include "shell/Presenter.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;

class frmActVer : public QDialog {
    Q_OBJECT
public:
    // Opens the window's connection on the company connection string.
    explicit frmActVer(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* OKButton;

private:
    void Form_Load();
    void OKButton_Click();

    platform::Connection cn_;
    // Why the connection could not be opened; reported when the user presses OK.
    std::optional<shell::ErrorInfo> falhaLigacao_;
};
