// The layout of a list grid as a value: its columns, sort keys and groups, its look and its
// print settings, with the layout text that saved views, layout files and print models keep.
// Lengths and heights are in twips, as the layouts store them; nothing here converts them.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <array>
#include <deque>
#include <vector>

namespace views {

// One item of a column's value list: the stored value, the text shown in its place and the
// picture of the layout's image collection shown beside it (1..n; 0 none).
struct ItemValor {
    QVariant Value;
    QString Caption;
    int ImageIndex = 0;
    bool operator==(const ItemValor&) const = default;
};

class ColunasGrelha;

class ColunaGrelha {
public:
    QString Key;
    QString Caption;
    QString HeaderToolTip;
    QString DataField;
    bool Visible = true;
    int Width = 1500;  // twips
    QString Format;
    QString TotalFormat;
    QString GroupValueFormat;
    QString GroupPrefix;
    QString GroupTotalsPrefix;
    int HeaderAlignment = 0;    // 0 left, 1 centre, 2 right
    int TextAlignment = 0;      // likewise
    int AggregateFunction = 0;  // 0 none, 1 count, 2 sum, 3 average, 4 minimum, 5 maximum, 7 distinct count
    int ColumnType = 0;         // 0 text, 1 picture only, 3 check box
    int EditType = 0;           // 0 read-only, 1 text, 3 drop-down list
    QList<ItemValor> ValueList;
    bool HasValueList = false;
    // What a column with a value list shows for a value its list lacks (NULL included); empty:
    // the value itself, through the column's format.
    QString InvalidValueText;
    QString FilterText;    // the column's filter definition
    QString SQLQualifier;  // table or alias of the field, an expression in parentheses, or "-"
    int ValueKind = 0;     // how a filter value is written into SQL
    bool Grouped = false;
    int SortOrder = 0;  // 1 ascending, -1 descending, 0 none

    // The place in the collection, in creation order (1..n), and the display position (1..n);
    // the collection keeps both.
    int Index() const { return index_; }
    int ColPosition() const { return posicao_; }

    // The value list's item for a value: numbers compare as numbers ("2" finds 2), other
    // values as their text; nullptr when the list has none.
    const ItemValor* ItemDeValor(const QVariant& valor) const;
    // What the column shows for a value: the caption of its value-list item when the column
    // uses its value list and the value is there, else its text for a value the list lacks
    // when it has one, else the value through the column's format.
    QString TextoValor(const QVariant& valor, const QLocale& local = QLocale()) const;

    bool operator==(const ColunaGrelha&) const = default;

private:
    friend class ColunasGrelha;
    int index_ = 0;
    int posicao_ = 0;
};

// The columns: by index (creation order), by display position and by key (case-insensitive).
// References to columns stay valid until Clear (or until the layout is loaded again).
class ColunasGrelha {
public:
    int Count() const { return static_cast<int>(colunas_.size()); }
    // A new column at the end of both orders. A key already in use (letter case aside) or a
    // collection already holding MaximoColunas raises a failure; an empty key is allowed.
    ColunaGrelha& Add(const QString& key = {}, const QString& caption = {});
    // A new column at the end of both orders with every setting of another (its key, caption,
    // widths, formats, value list...), as Add would check its key.
    ColunaGrelha& AddCopy(const ColunaGrelha& modelo);
    // Index 1..n; outside it raises the subscript failure.
    ColunaGrelha& Item(int index);
    const ColunaGrelha& Item(int index) const;
    // nullptr when no column has the key (or the key is empty).
    ColunaGrelha* Item(const QString& key);
    const ColunaGrelha* Item(const QString& key) const;
    // Position 1..n; outside it raises the subscript failure.
    ColunaGrelha& ItemPorPosicao(int posicao);
    const ColunaGrelha& ItemPorPosicao(int posicao) const;
    // Moves a column to a display position; the columns between shift by one, as when a
    // column is dragged to another place. A position beyond the ends goes to that end.
    void setColPosition(int index, int posicao);
    void Clear();

    bool operator==(const ColunasGrelha&) const = default;

    static constexpr int MaximoColunas = 1000;

private:
    void renumera();
    std::deque<ColunaGrelha> colunas_;
    std::vector<int> ordem_;  // indexes in display order
};

// A sort key or a group level: the column's index and the order.
struct ChaveGrelha {
    int ColIndex = 0;
    int SortOrder = 1;  // 1 ascending, -1 descending
    bool operator==(const ChaveGrelha&) const = default;
};

// The sort keys or the group levels; an item's position is its place (1..n).
class ChavesGrelha {
public:
    int Count() const { return static_cast<int>(chaves_.size()); }
    // Item 1..n; outside it raises the subscript failure.
    const ChaveGrelha& Item(int n) const;
    // Inserted at the position (1..n+1); any other position appends.
    void Add(int colIndex, int sortOrder, int position = 0);
    void Clear() { chaves_.clear(); }
    bool operator==(const ChavesGrelha&) const = default;

private:
    std::vector<ChaveGrelha> chaves_;
};

// The grid's print settings. Lengths in twips (MeasurementUnits 1).
class PropriedadesImpressao {
public:
    int MeasurementUnits = 1;
    int PaperHeight = 16838;  // A4
    int PaperWidth = 11906;
    float TopMargin = 1440;
    float LeftMargin = 1440;
    float RightMargin = 1440;
    float BottomMargin = 1440;
    float HeaderDistance = 720;
    float FooterDistance = 720;
    bool FitColumns = false;
    bool RepeatFrozenCols = false;
    bool RepeatHeaders = true;
    bool TranslateColors = false;
    bool TransparentBackground = false;
    int Orientation = 1;  // 1 portrait, 2 landscape; carried for the printer set-up

    // 1 the title, 2 the print-flags text, 3 the second title; outside 1..3 the subscript failure.
    QString HeaderString(int n) const;
    void setHeaderString(int n, const QString& texto);
    // 1 and 2; outside them the subscript failure.
    QString FooterString(int n) const;
    void setFooterString(int n, const QString& texto);

    bool operator==(const PropriedadesImpressao&) const = default;

private:
    std::array<QString, 3> cabecalhos_;
    std::array<QString, 2> rodapes_;
};

class LayoutGrelha {
public:
    ColunasGrelha Columns;
    ChavesGrelha SortKeys;
    ChavesGrelha Groups;
    bool ColumnHeaders = true;
    short FrozenColumns = 0;
    int View = 0;              // 0 table, 1 card
    int GroupFooterStyle = 0;  // 2 group totals shown
    int GridLines = -1;        // -1 both, 0 none, 1 vertical, 2 horizontal
    QString Tag;
    int ColumnHeaderHeight = 300;  // twips
    int RowHeight = 255;           // twips
    QFont HeaderFont;
    QFont Font;
    // An invalid colour leaves the grid's own.
    QColor HeaderForeColor;
    QColor ForeColor;
    QColor BackColor;     // behind the rows
    QColor BackColorBkg;  // of the area with no rows
    qint32 Extra = 0;     // a setting no routine reads, kept as it came
    // The pictures that value lists name by image index (1..n).
    QList<QImage> Images;
    PropriedadesImpressao PrinterProperties;

    // The layout text: our own versioned text, carrying everything above.
    QString LayoutString() const;
    // Rebuilds the layout from a text. A text that is not a layout of ours (empty, cut, of
    // another format, written for a later reader, too long, with counts, sizes or pictures
    // beyond the limits below) is refused: false, the layout keeps what it held and, when
    // asked, motivo says why in the user's words (naming the value out of range). Fields it
    // does not know are skipped.
    bool LoadLayoutString(const QString& texto, QString* motivo = nullptr);

    // The layout text in a file (the whole path: nothing is added to it or cut from it).
    // A failed write returns false and leaves no partial file; a missing, unreadable or
    // refused file returns false with the layout unchanged. Only a regular file of at most
    // MaximoBytesFicheiro is read (never a device, a pipe or a folder).
    bool SaveLayoutFile(const QString& caminho) const;
    bool LoadLayoutFile(const QString& caminho, QString* motivo = nullptr);

    // The picture at an image index (1..n); a null image outside it.
    QImage Imagem(int imageIndex) const;
    // The picture a column shows beside a value: its value-list item's.
    QImage ImagemValor(const ColunaGrelha& coluna, const QVariant& valor) const;

    bool operator==(const LayoutGrelha&) const = default;

    static constexpr int MaximoImagens = 500;
    static constexpr int MaximoItensLista = 5000;  // per column
    // The largest length a layout may give (a column's width, a row's height, the paper, a
    // margin): 200 inches, the largest page a PDF file holds. Every position the printout
    // computes from such lengths stays far inside an int.
    static constexpr int MaximoTwips = 288000;
    // The largest font a layout may name, in points.
    static constexpr int MaximoPontosFonte = 1638;
    // A layout text's length (characters) and a layout file's size (bytes).
    static constexpr qsizetype MaximoTexto = 8 * 1024 * 1024;
    static constexpr qint64 MaximoBytesFicheiro = 3 * MaximoTexto;
    // Each picture's sides, and the pixels of all the pictures together once decoded (16 MB
    // as 32-bit pixels), checked before each picture is decoded.
    static constexpr int MaximoLadoImagem = 1024;
    static constexpr qint64 MaximoPixeisImagens = 4 * 1024 * 1024;
};

// The layout text as a table stores it: its UTF-16LE bytes (no byte-order mark, no terminator),
// and back (an odd last byte is dropped).
QByteArray BytesLayout(const QString& texto);
QString TextoLayout(const QByteArray& bytes);

}  // namespace views
