// A generated report page as a compact display list (positioned texts, boxes, lines, images and
// check boxes in twips), and the page collection that the viewer, the printer and the export
// filters take pages from.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

namespace reports {

// Engine numbering of a text's horizontal alignment (a grid's 0, 1, 2 left, centre, right map to
// 0, 2, 1 here) and of its vertical alignment.
enum Alinhamento { AlinhaEsquerda = 0, AlinhaDireita = 1, AlinhaCentro = 2 };
enum AlinhamentoVertical { AlinhaTopo = 0, AlinhaMeio = 1, AlinhaBase = 2 };

// A border side: style 0 none, 1 solid, 2 dashes, 3 dots, 4 dash-dot, 5 dash-dot-dot, 6 double.
struct LadoBorda {
    int Style = 0;
    QColor Color = Qt::black;
    bool operator==(const LadoBorda&) const = default;
};

// The four sides of a box and its shadow (drawn below and right of the box).
struct Borda {
    LadoBorda Left, Top, Right, Bottom;
    bool Shadow = false;
    bool operator==(const Borda&) const = default;
};

// One thing drawn on a page. Positions are twips from the page's top left corner.
struct ItemPagina {
    enum Tipo { Texto, Caixa, Linha, Imagem, Verificacao };
    // A text whose number is known only when the page is shown: the page's own number, or the
    // number of pages of the report it came from (known when the report has finished).
    enum Numero { NenhumNumero, NumeroPagina, TotalPaginas };

    Tipo Kind = Texto;
    QRect Rect;                   // texts, boxes, images, check boxes
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // lines
    QString Text;                 // a text; the caption of a check box
    Numero NumberKind = NenhumNumero;
    QString OutputFormat;         // mask of the page number or page count; a field's output format
    QVariant Value;               // a field's value, for exports that keep numbers and dates typed
    QFont Font;                   // point size as the control has it
    QColor ForeColor = Qt::black;
    QColor BackColor;             // invalid: transparent
    int Alignment = AlinhaEsquerda;
    int VerticalAlignment = AlinhaTopo;
    bool WordWrap = false;
    Borda Border;
    int LineWeight = 1;           // lines, in twips at least one device pixel
    int LineStyle = 1;            // as a border side's style
    QImage Picture;
    int SizeMode = 0;             // 0 clip, 1 stretch, 2 zoom (whole picture, proportions kept)
    bool Checked = false;
};

class Pagina {
public:
    Pagina(int largura, int altura, int numero, std::shared_ptr<const int> totalPaginas)
        : Width(largura), Height(altura), Number(numero), total_(std::move(totalPaginas)) {}

    int Width = 0;   // twips
    int Height = 0;  // twips
    int Number = 0;  // 1.. in the report that made it
    std::vector<ItemPagina> Items;

    // The report's page count: -1 while the report is still generating pages.
    int TotalPages() const { return total_ ? *total_ : -1; }
    // The text an item shows: its own, or its page number or page count through its mask
    // (a page count not yet known shows as the pages made so far are not final: "?").
    QString TextoItem(const ItemPagina& item) const;
    // Every text of the page, one line per top from top to bottom, the texts of a line left to
    // right with a blank between them: what a reader of the printed page sees.
    QString TextoPagina() const;

private:
    std::shared_ptr<const int> total_;
};

using PaginaPtr = std::shared_ptr<const Pagina>;

// An ordered collection of pages, counted from 0. Pages are shared, never copied: a page may sit
// in two collections at once (a copy of chosen pages for an export, the report's own).
class Paginas {
public:
    int Count() const { return static_cast<int>(paginas_.size()); }
    // nullptr outside 0..Count()-1.
    PaginaPtr Item(int posicao) const;
    void Add(PaginaPtr pagina) { paginas_.push_back(std::move(pagina)); }
    // Before the page at the position; a position outside 0..Count() adds at the end.
    void Insert(int posicao, PaginaPtr pagina);
    void RemoveAt(int posicao);
    void Clear() { paginas_.clear(); }

private:
    std::vector<PaginaPtr> paginas_;
};

}  // namespace reports
