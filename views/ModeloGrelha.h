// The rows of a list grid and what the grid does with them, without a widget: bound to a
// query read in batches as the view asks for them (one compact typed vector per field), or
// unbound over a table of the window's own; its layout (columns, sort keys, look), the
// current row and column, navigation, sorting and find. The list grid widget shows it.
#pragma once

#include "views/ConsultaGrelha.h"
#include "views/LayoutGrelha.h"
#include "views/ValoresGrelha.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QMap>
#include <QSqlRecord>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Connection;
class Cursor;
class Record;
}  // namespace platform

namespace views {

class CondicaoProcura;
class ModeloGrelha;
class TabelaGrelha;

// A collection of keys of the grid (its sort keys or its group levels): every change takes
// effect at once.
class ColeccaoChaves {
public:
    int Count() const { return chaves().Count(); }
    // Item 1..n; outside it raises the subscript failure.
    const ChaveGrelha& Item(int n) const { return chaves().Item(n); }
    // Inserted at the position (1..n+1); any other position appends.
    void Add(int colIndex, int sortOrder, int position = 0);
    void Clear();
    // The whole collection replaced in one change.
    void Replace(const ChavesGrelha& novas);

private:
    friend class ModeloGrelha;
    ColeccaoChaves(ModeloGrelha& modelo, ChavesGrelha LayoutGrelha::*membro) : modelo_(modelo), membro_(membro) {}
    const ChavesGrelha& chaves() const;
    ModeloGrelha& modelo_;
    ChavesGrelha LayoutGrelha::*membro_;
};

// A named look that a row, or its first cell, can take.
struct EstiloGrelha {
    QColor BackColor;
    QColor ForeColor;
};

// What a caller decides for a row as the grid shows it: a style for the row, one for its first
// cell (in display order), or colours of its own (an invalid colour leaves the grid's).
struct FormatoLinha {
    QString EstiloLinha;
    QString EstiloPrimeiraCelula;
    QColor BackColor;
    QColor ForeColor;
};

class ModeloGrelha : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloGrelha(QObject* parent = nullptr);
    ~ModeloGrelha() override;

    // ----- layout
    LayoutGrelha& Layout() { return layout_; }
    const LayoutGrelha& Layout() const { return layout_; }
    ColunasGrelha& Columns() { return layout_.Columns; }
    const ColunasGrelha& Columns() const { return layout_.Columns; }
    QString LayoutString() const { return layout_.LayoutString(); }
    // Loads a layout text. On a bound grid the columns that name a field of the query take the
    // layout's settings, the fields the layout lacks keep default columns, and columns of no
    // field are left out; sort keys follow their columns. A column's SQL qualifier is taken only
    // when a stored layout may give it (QualificadorAceite): an expression keeps the column's own
    // and goes to the error log. A text the layout refuses leaves everything as it was (false),
    // motivo saying why when asked.
    bool LoadLayoutString(const QString& texto, QString* motivo = nullptr);
    // After columns were added or removed by hand (an unbound grid built by its window): the
    // views read the columns again.
    void ColunasAlteradas();
    // After column settings or the layout's look changed by hand: the views show them again.
    void LayoutAlterado();

    // ----- binding
    // Binds the grid to a query on the connection (kept by the caller while the grid is bound):
    // one column per field, keyed by the field's name; columns the grid already had for a
    // field keep their settings. Rows are read as the view needs them, a batch at a time. A
    // query that fails leaves the grid empty and answers false with the text in DescErro.
    bool SetRecordset(platform::Connection& cn, const QString& sql, const QVariantList& binds = {});
    // Reads the bound query again.
    bool Rebind();
    bool Bound() const { return cn_ != nullptr; }
    // The connection the grid is bound to (nullptr when unbound): statements made for its
    // query take that connection's dialect.
    platform::Connection* Ligacao() const { return cn_; }
    QString SQL() const { return sql_; }
    const QString& DescErro() const { return descErro_; }
    // The fields of the bound query, in its order.
    const std::vector<CampoGrelha>& Campos() const { return campos_; }

    // ----- unbound
    // Rows from a table of the window's own (kept by the caller), columns as the layout has
    // them; column index n shows the table's value n. nullptr leaves the grid without rows.
    void SetTabela(TabelaGrelha* tabela);
    // Reads the table's rows again (after the window changed it).
    void Refetch();
    // Cells may be edited (columns whose edit kind is not read-only).
    bool AllowEdit = false;

    // ----- sort keys: changing them re-sorts the rows at once
    ColeccaoChaves& SortKeys() { return sortKeys_; }
    // ----- group levels: changing them regroups the rows at once (every row is read; rows are
    // sorted by the group columns first, then by the sort keys)
    ColeccaoChaves& Groups() { return groups_; }
    // Reverses a group level's order (1..n; order := minus order).
    void InverteGrupo(int nivel);

    // ----- rows and the current position (rows 1..n, 0 none; columns by index 1..n)
    // Every row of the grid; on a bound grid the database counts the rows not read yet.
    int RowCount();
    // The rows the view holds: those read so far, or every row once a jump made the grid read
    // by windows (the rows between read as they are needed).
    int LinhasLidas() const { return static_cast<int>(ordem_.size()); }
    // Whether every row the view holds has been read, and how many rows are held in memory.
    bool TodasLidas() const { return !esparsa_; }
    int LinhasGuardadas() const { return Linhas(); }
    int Row() const { return row_; }
    // Makes a row current, reading up to it; false (and nothing changes) outside the rows.
    bool setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    void MoveFirst();
    void MovePrevious();
    void MoveNext();
    void MoveLast();
    // The value of a column in a row (NULL outside the rows).
    QVariant Value(int row, int colIndex);
    // The current row's value of the column with that key (letter case aside): nothing when no
    // column has the key, a NULL value when there is no current row.
    std::optional<QVariant> Value(const QString& key);

    // Moves to the next (direction 1) or previous (-1) row after or before the start row whose
    // value in the column satisfies the condition (views::CodigoProcura); it does not wrap.
    // Found: the row becomes current and true. Not found: the current row stays, false.
    bool Find(int colIndex, int condicao, const QString& valor, const QString& limite, int linhaInicio, int direccao);

    // The kind of a column's values: its field's on a bound grid, its first value's otherwise.
    TipoValor TipoColuna(int colIndex) const;

    // ----- row styles
    QMap<QString, EstiloGrelha> FormatStyles;
    // Called for a row (1..n) as it is shown; the list grid widget raises its row format
    // signal from it.
    std::function<void(int row, FormatoLinha& formato)> FormatoLinhaHook;

    // Rows read per batch from the query, and per window around a row reached by a jump.
    int Lote = 500;
    // How far past the rows read a row made current (a find, MoveLast, setRow) may lie and
    // still be reached by reading every row before it; farther, on PostgreSQL, the grid takes
    // the row count from the server, shows every row, and reads only windows of rows as they
    // are needed (the rows skipped are read when shown, or all at once by what needs every row).
    int Salto = 5000;

    // ----- the model
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The current row changed (0 when there is none).
    void RowChanged(int row);
    // The columns' settings or the layout's look changed: views show them again.
    void LayoutChanged();

private:
    friend class ColeccaoChaves;
    void chavesMudaram(ChavesGrelha LayoutGrelha::*membro);

    struct ChaveLocal {
        int coluna;  // model column
        int ordem;
        TipoValor tipo;
    };
    QVariant valorGuardado(int guardada, int coluna) const;
    bool abre(const std::vector<ConsultaGrelha::ChaveSql>& chaves);
    void limpaDados();
    QSqlRecord descreve() const;
    void ligaColunas(const ColunasGrelha& modelo);
    void remapeia();
    // Reads up to n rows; answers how many it read. A failure while reading ends the reading
    // and leaves its text in DescErro.
    int leLinhas(int n);
    void leAte(int linhas);
    void leTudo();
    // Reads rows or jumps (by the row count) so that the row (1..n) is held, when it exists.
    void alcanca(int row);
    // Shows every row of the query, the rows not read yet left to read by windows; false when
    // the server cannot count them.
    bool expoeTudo();
    // The row count from the server, kept; false when it cannot be had.
    bool conta();
    // Stores one row read in the sorted order; answers its stored index.
    int guardaLinha(const platform::Record& r);
    // The stored row of a view row (1..n), reading the window around it when it is not read
    // yet; -1 when it could not be read.
    int guardada(int row);
    int guardadaConst(int row) const;
    void leJanela(int row);
    void ordena();
    std::vector<ChaveLocal> chavesValidas() const;
    bool agrupada() const;
    void marcaAgrupadas();
    // The keys as the server sorts them; false when a key's field cannot be named there.
    bool chavesNoServidor(const std::vector<ChaveLocal>& chaves, std::vector<ConsultaGrelha::ChaveSql>& out) const;
    int linhaDeProcura(const CondicaoProcura& cond, int coluna, int inicio, int direccao);
    void mudaRow(int row, bool sempre = false);
    int Linhas() const;  // rows stored

    LayoutGrelha layout_;
    ColeccaoChaves sortKeys_{*this, &LayoutGrelha::SortKeys};
    ColeccaoChaves groups_{*this, &LayoutGrelha::Groups};

    platform::Connection* cn_ = nullptr;
    QString sql_;
    QVariantList binds_;
    std::unique_ptr<platform::Cursor> cursor_;
    bool fim_ = true;          // every row of the query read
    bool numerada_ = false;    // read through the server's numbered and sorted form
    bool esparsa_ = false;     // every row shown, some not read yet (ordem_ holds -1 for them)
    std::vector<ConsultaGrelha::ChaveSql> chavesCursor_;  // the order the cursor reads in
    std::vector<CampoGrelha> campos_;
    std::vector<qint64> ordemLeitura_;  // each stored row's place in the query's own order
    std::vector<int> campoDaColuna_;    // per model column, its field (-1 none)
    std::optional<long long> total_;
    QString descErro_;

    TabelaGrelha* tabela_ = nullptr;

    std::vector<int> ordem_;  // view row -> stored row
    int mudando_ = 0;         // inside a change of the rows (see fetchMore)
    int row_ = 0;
    int col_ = 1;
};

}  // namespace views
