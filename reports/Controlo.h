// A control of a report section: a label, a bound field, a check box, an image or a line, with
// the summary settings of a field. Positions and sizes are twips from the section's top left.
#pragma once

#include "reports/Pagina.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QVariant>

namespace reports {

enum class TipoControlo { Label, Field, CheckBox, Image, Line };

// What a report prints where it has no value to show: an empty group level in the contents, and
// a field's value that stands for no number (NaN, an infinity), never printed as a number.
inline const QString TextoNA = QStringLiteral("(n/a)");

// What a field sums up (engine numbering). A page count with running All is the page's own
// number, with running None the number of pages of the report.
enum TipoResumo { ResumoNenhum = 0, ResumoGeral = 1, ResumoPagina = 2, ResumoSubtotal = 3, ResumoContaPaginas = 4 };
// Over which rows: none, the rows of a group (restarted when that group starts again), all rows.
enum CorridaResumo { CorridaNenhuma = 0, CorridaGrupo = 1, CorridaTudo = 2 };
// The function (engine numbering).
enum FuncaoResumo { FuncaoSoma = 0, FuncaoMedia = 1, FuncaoConta = 2, FuncaoMinimo = 3, FuncaoMaximo = 4,
                    FuncaoContaDistintos = 11 };

class Controlo {
public:
    Controlo(TipoControlo tipo, const QString& nome);

    TipoControlo Kind() const { return tipo_; }
    QString Name() const { return nome_; }

    int Left = 0;
    int Top = 0;
    int Width = 1440;
    int Height = 255;
    bool Visible = true;
    // Each control holds its own font: changing one control's never reaches another's.
    QFont Font;
    int Alignment = AlinhaEsquerda;
    int VerticalAlignment = AlinhaTopo;
    int BackStyle = 0;  // 0 transparent, 1 opaque (BackColor)
    QColor BackColor = Qt::white;
    QColor ForeColor = Qt::black;
    Borda Border;
    // A label's caption, a field's text (a bound field's is filled from its row before the
    // section's format event, through OutputFormat), a check box's caption.
    QString Caption;
    QString Text;
    QString Tag;
    QString DataField;
    QString DataSource;
    QString OutputFormat;
    bool CanGrow = false;
    bool WordWrap = true;
    // A check box's state (a bound check box takes it from its field: a number other than 0
    // or a true value).
    bool Value = false;
    // The raw value of a bound field for the row being printed.
    QVariant DataValue;

    // Images: the picture and how it fills the control (0 clip, 1 stretch, 2 zoom).
    QImage Picture;
    int SizeMode = 0;
    int PictureAlignment = 0;

    // Lines: the two ends, the weight (twips) and the style (as a border side's).
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int LineWeight = 15;
    int LineStyle = 1;
    QColor LineColor = Qt::black;

    // Summary settings of a field.
    int SummaryType = ResumoNenhum;
    int SummaryRunning = CorridaNenhuma;
    int SummaryFunc = FuncaoSoma;
    QString SummaryGroup;  // the group header whose group restarts a subtotal

    bool ResumoActivo() const { return tipo_ == TipoControlo::Field && SummaryType != ResumoNenhum; }

private:
    TipoControlo tipo_;
    QString nome_;
};

}  // namespace reports
