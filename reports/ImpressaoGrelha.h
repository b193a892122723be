// The list grid's own printout: pages made from the grid's rows as the grid shows them (display
// order, visible columns and their widths, formats and value-list captions, group rows and
// footers), laid out by the grid's print settings (paper, margins, header and footer texts, fit
// columns, repeated column titles, grid lines, black and white). The pages are display lists of
// the report engine, so the one page painter, viewer and printing serve both printouts.
#pragma once

#include "reports/Pagina.h"

#include <functional>
#include <vector>

namespace views {
class ModeloGrelha;
class ModeloGrupos;
class ColunaGrelha;
}  // namespace views

namespace reports {

class ImpressaoGrelha {
public:
    explicit ImpressaoGrelha(views::ModeloGrelha& modelo) : modelo_(modelo) {}

    // The grid's group tree, when the grid shows its rows grouped; which groups show their rows
    // (by node); with no answer every group is open.
    const views::ModeloGrupos* Grupos = nullptr;
    std::function<bool(int no)> GrupoAberto;

    // Height of a title line and of the footer line (twips).
    static constexpr int AlturaTitulo = 255;
    // The lines of the title laid out: as many as the grid print preview gives it (the line
    // before the carriage return it writes first, and its two title boxes). A title of more
    // lines keeps the rest on its last line, as the preview's second box holds it.
    static constexpr int LinhasTitulo = 3;
    // The column-title box's fill on paper (the grid's header look), unless printed in black and
    // white or without backgrounds.
    static const QColor CorTitulos;
    static const QColor CorLinhas;

    // Every page of the printout. Rows are read from the grid's model as it reads them (a
    // bound grid reads the rows not read yet a window at a time).
    Paginas Paginar();

    // One column as printed: the grid's column, its left edge and width on the page (twips).
    struct ColunaImpressa {
        const views::ColunaGrelha* coluna;
        int x;
        int largura;
    };
    // The columns of each horizontal page: with fit columns one page holds every visible column
    // scaled to the printable width; otherwise the columns go on as many pages across as they
    // need, the frozen columns repeated on each when the settings say so.
    std::vector<std::vector<ColunaImpressa>> Faixas() const;

private:
    struct LinhaImpressa {
        enum Tipo { Dados, Grupo, Rodape } tipo;
        int ref;    // the grid's row (1..n), or the group's node
        int nivel;  // group level of a group row or footer
    };
    std::vector<LinhaImpressa> linhas() const;

    views::ModeloGrelha& modelo_;
};

}  // namespace reports
