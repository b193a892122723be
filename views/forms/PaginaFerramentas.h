// The tab "F&erramentas" of the grid configuration dialog: the SQL text behind the list, shown
// only, and the export and import of the grid's layout to and from a ".CFS" file.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace views {

class ModeloGrelha;

class PaginaFerramentas : public QWidget {
    Q_OBJECT
public:
    explicit PaginaFerramentas(QWidget* parent = nullptr);

    // The grid the tab works on; its SQL text is shown.
    void setGrelha(ModeloGrelha* grelha);

    // "Exportar Configuração": the grid's layout into the file the user names.
    void Exportar();
    // "Importar Configuração": the file's layout applied to the grid; Importada is signalled
    // (the dialog hides). A file that is not a layout of ours leaves the grid as it was.
    void Importar();
    // The same with the file already chosen (the whole path); false after a failure shown.
    bool ExportarPara(const QString& caminho);
    bool ImportarDe(const QString& caminho);

    QPlainTextEdit* txtSQL;
    QPushButton* btImportar;
    QPushButton* btExportar;

signals:
    void Importada();

private:
    ModeloGrelha* grelha_ = nullptr;
};

}  // namespace views
