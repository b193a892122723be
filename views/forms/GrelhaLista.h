// The list grid: the grid of the list windows and dialogs, a tree view over the grid's rows
// (views::ModeloGrelha) showing them as the grid's layout says (columns in display order,
// widths in twips, captions, formats and value lists, fonts, colours, heights, grid lines),
// with its navigation, sorting, find, layout text and, for an unbound grid, cell editing and a
// record navigator. What the grid does lives in the model; this widget shows it and passes
// the user's changes (widths, order, visibility) back into the layout.
#pragma once

#include "reports/Pagina.h"
#include "views/GruposGrelha.h"
#include "views/ModeloGrelha.h"

#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QHeaderView;
class QMimeData;
class QLabel;
class QListView;
class QStackedWidget;
class QToolButton;

namespace views {

class GrelhaLista;

// A preview control that the grid's print preview renders its pages into; it is told the grid,
// so that it can make the pages again from the grid's settings when it prints.
class ControloPrevisao {
public:
    virtual ~ControloPrevisao() = default;
    virtual void MostraPaginas(const reports::Paginas& paginas, GrelhaLista* grelha) = 0;
};

// The tree view inside the grid; it lets the grid end the cell edit in progress.
class VistaGrelha : public QTreeView {
    Q_OBJECT
public:
    explicit VistaGrelha(QWidget* parent = nullptr);
    // Stores the value being edited in the model and closes the editor; nothing when no cell
    // is being edited.
    void ConfirmaEdicao();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

signals:
    void CelulaActual(const QModelIndex& current);
};

// Paints the grid lines the layout asks for, sizes rows to the layout's row height, and edits
// value-list cells with a drop-down list of the list's captions.
class DelegadoGrelha : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoGrelha(GrelhaLista& grelha, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    const ColunaGrelha* listaDe(const QModelIndex& index) const;
    GrelhaLista& grelha_;
};

// Paints a row as a card: the caption column's value as the card's title, then one line per
// visible column (caption and value). Only the cards in sight are painted.
class DelegadoCartao : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoCartao(GrelhaLista& grelha, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::vector<int> linhas() const;  // the columns the card lists, in display order
    GrelhaLista& grelha_;
};

class GrelhaLista : public QWidget {
    Q_OBJECT
public:
    explicit GrelhaLista(QWidget* parent = nullptr);

    ModeloGrelha& Modelo() { return *modelo_; }
    VistaGrelha& Vista() { return *vista_; }

    // ----- layout
    LayoutGrelha& Layout() { return modelo_->Layout(); }
    ColunasGrelha& Columns() { return modelo_->Columns(); }
    QString LayoutString() const { return modelo_->LayoutString(); }
    bool LoadLayoutString(const QString& texto, QString* motivo = nullptr);
    bool SaveLayoutFile(const QString& caminho) const { return modelo_->Layout().SaveLayoutFile(caminho); }
    bool LoadLayoutFile(const QString& caminho, QString* motivo = nullptr);
    // Shows the layout again after its settings were changed in code (columns' widths,
    // captions, formats; fonts, colours, heights, grid lines).
    void Refresh();
    int GridLines() const { return modelo_->Layout().GridLines; }
    void setGridLines(int valor);
    QString Tag() const { return modelo_->Layout().Tag; }
    void setTag(const QString& tag) { modelo_->Layout().Tag = tag; }
    // The screen's logical dots per inch, by which twips become pixels.
    double Dpi() const;
    // Fits a column's width (index 1..n) to its caption and to what it shows in the rows read
    // so far (a large list is not read to the end for it); nothing outside the columns.
    void AutoSizeColumn(int colIndex);

    // ----- the grid's own printout
    // The print settings (paper, margins, header and footer texts, options), kept in the layout.
    PropriedadesImpressao& PrinterProperties() { return modelo_->Layout().PrinterProperties; }
    // The printout's pages, made from the rows as the grid shows them now (display order,
    // visible columns, formats and captions, open and closed groups).
    reports::Paginas PaginasImpressao();
    // Renders the printout into a preview control.
    void PrintPreview(ControloPrevisao& previsao) { previsao.MostraPaginas(PaginasImpressao(), this); }

    // ----- rows
    bool SetRecordset(platform::Connection& cn, const QString& sql, const QVariantList& binds = {});
    bool Rebind() { return modelo_->Rebind(); }
    QString DescErro() const { return modelo_->DescErro(); }
    void SetTabela(TabelaGrelha* tabela) { modelo_->SetTabela(tabela); }
    void Refetch() { modelo_->Refetch(); }
    void setAllowEdit(bool sim);
    // Commits the cell edit in progress into the rows (the unbound table).
    void ConfirmaEdicao() { vista_->ConfirmaEdicao(); }
    ColeccaoChaves& SortKeys() { return modelo_->SortKeys(); }
    // A click on a column header sorts by that column (ascending, then descending).
    bool AllowSort = true;

    // ----- position
    int Row() const { return modelo_->Row(); }
    bool setRow(int row) { return modelo_->setRow(row); }
    int Col() const { return modelo_->Col(); }
    void setCol(int col);
    int RowCount() { return modelo_->RowCount(); }
    void MoveFirst() { modelo_->MoveFirst(); }
    void MovePrevious() { modelo_->MovePrevious(); }
    void MoveNext() { modelo_->MoveNext(); }
    void MoveLast() { modelo_->MoveLast(); }
    bool Find(int colIndex, int condicao, const QString& valor, const QString& limite, int linhaInicio, int direccao) {
        return modelo_->Find(colIndex, condicao, valor, limite, linhaInicio, direccao);
    }
    std::optional<QVariant> Value(const QString& key) { return modelo_->Value(key); }

    // ----- group levels
    ColeccaoChaves& Groups() { return modelo_->Groups(); }
    ModeloGrupos& Grupos() { return *grupos_; }
    void InverteGrupo(int nivel) { modelo_->InverteGrupo(nivel); }
    // Opens (expands) or closes (collapses) every group.
    void ExpandAll();
    void CollapseAll();
    int GroupFooterStyle() const { return modelo_->Layout().GroupFooterStyle; }
    void setGroupFooterStyle(int estilo);
    // The group-by box above the rows: the prompt when there are no groups, else one entry per
    // level; a click on an entry raises GroupByBoxHeaderClick and reverses that level's order.
    void setGroupByBoxVisible(bool visivel);
    bool GroupByBoxVisible() const;
    void setGroupByBoxInfoText(const QString& texto);
    // A column's header dragged up onto the group-by box groups by that column (a level added
    // last, ascending, as the group dialog does; a column already grouped or a fifth level is
    // refused); a group's entry dragged out of the box onto the rows or headers removes it.
    // The drags carry these types, each with its grid, so another grid's drop is refused.
    static const QString TipoArrastoColuna;
    static const QString TipoArrastoGrupo;
    QMimeData* ArrastoColuna(int colIndex) const;
    QMimeData* ArrastoGrupo(int nivel) const;
    bool AgrupaPorColuna(int colIndex);
    void RetiraGrupo(int nivel);

    // ----- view: 0 the table, 1 one card per row
    int View() const { return modelo_->Layout().View; }
    void setView(int vista);
    // The column (index) whose value heads each card, 0 none: it leaves the card's body.
    int CardCaption() const { return cardCaption_; }
    void setCardCaption(int colIndex);
    // The cards' width in twips.
    int CardWidth() const { return cardWidth_; }
    void setCardWidth(int twips);
    QListView& Cartoes() { return *cartoes_; }

    // ----- frozen columns: the first n columns in display order stay while the others scroll
    short FrozenColumns() const { return modelo_->Layout().FrozenColumns; }
    void setFrozenColumns(short n);
    VistaGrelha& VistaFixa() { return *vistaFixa_; }

    // ----- record navigator: "Linha:|de" shows "Linha: 3 de 10"; an empty text hides it.
    void setRecordNavigatorString(const QString& texto);
    QString RecordNavigatorText() const;

signals:
    void ColumnHeaderClick(int colIndex);
    void DblClick();
    // A row (1..n) is being shown: the receiver may give it a style or colours.
    void RowFormat(int row, views::FormatoLinha* formato);
    void GroupByBoxHeaderClick(int nivel);

private:
    void aplicaLayout();
    void guardaLarguras(int seccao, int antes, int pixels);
    void guardaOrdem();
    void mostraLinha(int row);
    void actualizaNavegador();
    void cabecalhoClicado(int seccao);

    void reagrupado();
    void caixaDeGrupos();

    bool eventFilter(QObject* o, QEvent* e) override;
    // What a drag's data names in this grid (its type's value), or 0 for another's or none.
    int valorArrasto(const QMimeData* dados, const QString& tipo) const;
    bool arrastoDoCabecalho(QHeaderView* h, QEvent* e);
    bool arrastoDoGrupo(QWidget* entrada, QEvent* e);
    bool largada(QWidget* alvo, QEvent* e);

    ModeloGrelha* const modelo_;
    ModeloGrupos* grupos_;
    VistaGrelha* vista_;
    VistaGrelha* vistaFixa_;
    QListView* cartoes_;
    QStackedWidget* pilha_;
    QWidget* caixaGrupos_;
    QHBoxLayout* entradasGrupos_;
    QLabel* textoCaixaGrupos_;
    QString caixaGruposTexto_;
    bool caixaGruposVisivel_ = false;
    QString entradasDaCaixa_;   // the group levels the group-by box's entries show
    bool todosGrupos_ = false;  // every group being opened or closed on both views
    int cardCaption_ = 0;
    int cardWidth_ = 4000;
    QWidget* navegador_;
    QLabel* textoNavegador_;
    QString navegadorTexto_;
    bool aplicando_ = false;
    // The header section or group entry pressed, where, for a drag that may follow.
    int seccaoPremida_ = -1;
    int grupoPremido_ = 0;
    QPoint pontoPremido_;
    // While a drag of this grid runs, what its drop asks is done once the drag has ended (the
    // widget it started from is then off the stack).
    bool arrastando_ = false;
    std::function<void()> aposArrasto_;
};

}  // namespace views
