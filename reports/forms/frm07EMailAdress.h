// The address book: the company's address lists (table ListaMail), each shown in a list grid,
// from which the user moves e-mail addresses into the To, Cc and Bcc lists of a mail object.
#pragma once

#include "platform/Db.h"
#include "reports/LivroEnderecos.h"
#include "reports/forms/Cls07Email.h"
#include "views/cls2004ViewGrelha.h"

#include <QDialog>
#include <QHash>
#include <QVector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QPushButton;
class QToolBar;
class QToolButton;

namespace views {
class DataComboVistas;
class GrelhaLista;
}

namespace reports::forms {

class frm07EMailAdress : public QDialog {
    Q_OBJECT
public:
    static constexpr int Largura = 8100;  // twips
    static constexpr int Altura = 6345;
    static constexpr int IdForm = 30010;       // the window's number for saved views
    inline static const QString LocalUser = QStringLiteral("EMAIL");  // the views' owner
    // The query shown while no list is loaded, or for a list without one.
    inline static const QString ConsultaVazia = QStringLiteral("SELECT '' AS TITULO, '' AS EMAIL, '' AS NOTAS");

    explicit frm07EMailAdress(QWidget* parent = nullptr);
    ~frm07EMailAdress() override;

    // Installs this window as the export window's address book: a new one over the main window
    // for each use, shown modal and deleted when it closes.
    static void Instala();

    // The mail object shown and, on "Confirmar", filled; set before the window is shown.
    Cls07Email* EmailAdress = nullptr;

    QToolBar* TBar;
    views::DataComboVistas* cbViews;  // the list's saved view, bound by the view object; hidden
    QComboBox* Listas;
    QToolButton* Command1;
    QFrame* frBase;
    QCheckBox* ChkTodos;
    views::GrelhaLista* GridDados;
    QPushButton* btEnviar[3];
    QListWidget* ListaEnviar[3];
    QFrame* lblLista;
    QFrame* lblBt;
    QPushButton* Botao[2];
    QAction* BotaoBarra(const QString& chave) const { return botoes_.value(chave); }

    // The view object of the lists' saved views (window 30010, owner "EMAIL").
    views::cls2004ViewGrelha& Vista() { return vista_; }

    // The recipient list addresses are added to: 0 To, 1 Cc, 2 Bcc.
    int ListaCorrente() const { return lista_; }
    // The chosen list's name for its saved view (its description, trimmed); "" when none.
    QString NomeLista() const;

    // The handlers, as the controls call them.
    void TBar_ButtonClick(const QString& chave);
    void Listas_GotFocus();
    void CarregaLista();
    void btEnviar_Click(int index);
    void GridDados_DblClick();
    void GridDados_ColumnHeaderClick(int colIndex);
    void Botao_Click(int index);
    void cbViews_Change(const QString& idLayout);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ActivaLista(bool activa);
    bool AbreLista(bool vista);
    void AdicionaEnderecos(int lista);
    void AdicionaEndereco(int lista);
    void InsereEndereco(int lista, const QString& endereco);
    void ListaActual(int lista);
    void limpaColunas();
    void mensagem(const QString& texto, int tipo);

    // The address lists and the connection their rows are read on.
    reports::LivroEnderecos livro_;
    QVector<reports::LivroEnderecos::Lista> listas_;
    platform::Connection& cn_ = livro_.Ligacao();
    int lista_ = 0;
    bool jaActivado_ = false;
    QHash<QString, QAction*> botoes_;
    views::cls2004ViewGrelha vista_;
};

}  // namespace reports::forms
