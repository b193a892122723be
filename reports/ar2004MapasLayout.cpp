// The listing's layout built from the grid's layout: the group sections, the fixed header and
// footer items placed by the print width, the column captions, detail controls and totals, and
// the formatting of the group headers and detail lines while the pages are made.
#include "reports/ar2004Mapas.h"

#include "config/FalhasConfig.h"
#include "platform/Failure.h"
#include "shell/KV2004Mensagens.h"
#include "views/KV2004RotinasGrelha.h"

#include <QStringList>

#include <exception>

namespace reports {

namespace {

// Each print option is one position of the flags text, read with the same routine that reads a
// column's on/off state.
bool Flag(const QString& opcoes, int n) { return KV2004RotinasGrelha::ColunaActiva(opcoes, n); }

// The grid's alignment (0 left, 1 centre, 2 right) in the engine's numbering; other values
// leave the control as created.
void Alinha(int& alinhamento, int grelha) {
    if (grelha == 0) alinhamento = AlinhaEsquerda;
    else if (grelha == 1) alinhamento = AlinhaCentro;
    else if (grelha == 2) alinhamento = AlinhaDireita;
}

// Codes outside the list, 6 among them, return actual, so the total field keeps the function it
// was created with.
int FuncaoDe(int agregado, int actual) {
    switch (agregado) {
        case 1: return FuncaoConta;
        case 2: return FuncaoSoma;
        case 3: return FuncaoMedia;
        case 4: return FuncaoMinimo;
        case 5: return FuncaoMaximo;
        case 7: return FuncaoContaDistintos;
        default: return actual;
    }
}

// The font is taken by value, so the grid's own font does not turn bold with the label's.
QFont Negrito(QFont f) {
    f.setBold(true);
    return f;
}

}  // namespace

// For items the layout cannot do without: a missing name raises a failure instead of returning
// null. Items that may be absent are looked up with Controls and tested.
Controlo& ar2004Mapas::Controlo_(Seccao& s, const QString& nome) {
    Controlo* c = s.Controls(nome);
    if (!c) throw platform::Failure(platform::ErrTypeMismatch, QStringLiteral("Controlo %1 inexistente").arg(nome));
    return *c;
}

QString ar2004Mapas::TextoOuNA(const QString& texto) {
    return texto.trimmed().isEmpty() ? TextoNA : texto;
}

// Puts the six group levels back to hidden and PosicaoX back to the left edge, so it must run
// before PreparaGrupo shows levels and moves PosicaoX. The handlers keep this pointer and run
// later, while pages are made; the listing must therefore stay alive at the same address until
// then.
void ar2004Mapas::EscondeGrupos() {
    PosicaoX = 1;
    for (int i = 1; i <= 6; ++i) {
        GroupHeader(i).Visible = false;
        GroupFooter(i).Visible = false;
        GroupHeader(i).KeepTogether = JuntoNenhum;
        GroupHeader(i).Format = [this, i](Seccao&, bool repetido) { FormataGrupo(i, repetido); };
    }
    Detail().Format = [this](Seccao&, bool) { FormataLinhas(); };
}

// Call it once per level, from level 1 inwards, because each call indents by 150 from where the
// last one stopped: level 1 starts at 1, level 2 at 151, and after two levels the columns start at
// 301. With a null c the sections are still shown and placed, but the field, format and Tag stay
// as they were.
void ar2004Mapas::PreparaGrupo(int i, const views::ColunaGrelha* c) {
    const QString n = QString::number(i);
    const QString fonte = Detail().Controls(QStringLiteral("fBase"))->DataSource;
    // Until a print width is set, the paper width less both margins stands in for it.
    const int largura = PrintWidth > 0 ? PrintWidth : Printer.PaperWidth() - LeftMargin - RightMargin;
    Seccao& gh = GroupHeader(i);
    Seccao& gf = GroupFooter(i);
    gh.Visible = true;
    if (c) gh.DataField = c->DataField;
    gh.DataSource = fonte;
    // With a row height of 300 the section is 330 high: the label takes 10 to 310 and the line
    // lies at 305.
    gh.Height = Grelha.RowHeight + 30;
    // Level 1 repeats its header on flag 2 or 3, and flag 2 also starts a new page before each
    // group. Levels 2 to 6 use flags 4 to 8.
    const bool repete = i == 1 ? Flag(sOpcoes, 2) || Flag(sOpcoes, 3) : Flag(sOpcoes, 2 + i);
    gh.RepeatStyle = repete ? RepeteSempre : RepeteNunca;
    gh.NewPage = i == 1 && Flag(sOpcoes, 2) ? NovaPaginaAntes : NovaPaginaNenhuma;
    // Flags 20 to 25 show the footers of levels 1 to 6.
    gf.Visible = Flag(sOpcoes, 19 + i);
    if (Controlo* fd = gh.Controls(QStringLiteral("fdGR") + n)) {
        fd->DataSource = fonte;
        if (c) {
            fd->DataField = c->DataField;
            fd->OutputFormat = c->GroupValueFormat;
        }
    }
    if (Controlo* lbl = gh.Controls(QStringLiteral("lblGR") + n)) {
        // The Tag is how FormataGrupo finds the grid column again, so it must hold the column's
        // Index and not its position on screen.
        if (c) lbl->Tag = QString::number(c->Index());
        lbl->Left = static_cast<int>(PosicaoX);
        lbl->Top = 10;
        lbl->Width = 2 * largura;
        lbl->Font = Negrito(Grelha.Font);
        lbl->Visible = true;
        lbl->VerticalAlignment = AlinhaMeio;
        lbl->Height = Grelha.RowHeight;
    }
    if (Controlo* l = gh.Controls(QStringLiteral("LineGH") + n)) {
        l->X1 = static_cast<int>(PosicaoX);
        l->Y1 = l->Y2 = Grelha.RowHeight + 5;
    }
    if (Controlo* l = gf.Controls(QStringLiteral("LineGF") + n)) {
        // The footer line starts one indent further in than the header line, level with the left
        // edge of the next level.
        l->X1 = static_cast<int>(PosicaoX) + 150;
        l->Y1 = l->Y2 = 10;
    }
    PosicaoX += 150;
    gf.Height = Grelha.RowHeight + 30;
}

// Needs the final PrintWidth, and must follow PreparaGrupo, which sets the height of the line read
// from level 1 below. A missing item ends the placing with a message; items already placed keep
// their new positions.
void ar2004Mapas::ColocaItensFixos() {
    const int pw = PrintWidth;
    try {
        Seccao& ph = PageHeader();
        Controlo_(ph, QStringLiteral("txtTitulo")).Width = pw;
        Controlo_(ph, QStringLiteral("txtLimites")).Width = pw;
        Controlo& esq = Controlo_(ph, QStringLiteral("txtEsq"));
        esq.Left = pw - esq.Width;
        Controlo_(PageFooter(), QStringLiteral("LineF")).X2 = pw;
        Controlo_(ReportFooter(), QStringLiteral("LineH")).X2 = pw;
        Controlo_(ReportFooter(), QStringLiteral("LineFooter")).X2 = pw;
        for (int i = 1; i <= 6; ++i) {
            const QString n = QString::number(i);
            Controlo& gf = Controlo_(GroupFooter(i), QStringLiteral("LineGF") + n);
            Controlo& gh = Controlo_(GroupHeader(i), QStringLiteral("LineGH") + n);
            gf.X2 = gh.X2 = pw;
            // Flags 12 to 15 show the lines of levels 1 to 4; levels 5 and 6 only get their right
            // end moved.
            if (i <= 4) gf.Visible = gh.Visible = Flag(sOpcoes, 11 + i);
        }
        // Level 1's line serves for all four levels, since PreparaGrupo gives every level the same
        // line height.
        const int yLinha = Controlo_(GroupHeader(1), QStringLiteral("LineGH1")).Y1;
        for (int i = 1; i <= 4; ++i) {
            Controlo& cont = Controlo_(GroupHeader(i), QStringLiteral("lblContGR%1").arg(i));
            cont.Left = pw - cont.Width;
            // The label's bottom edge rests on the line: with the line at 305 and a label 200
            // high, Top is 105.
            cont.Top = yLinha - cont.Height;
        }
        Seccao& pf = PageFooter();
        Controlo& pagina = Controlo_(pf, QStringLiteral("Pagina"));
        Controlo& pag = Controlo_(pf, QStringLiteral("txtPag"));
        Controlo& de = Controlo_(pf, QStringLiteral("lbla"));
        Controlo& total = Controlo_(pf, QStringLiteral("txtTotpag"));
        // The four items stand edge to edge and end at the right margin. With pw 10000 and widths
        // 600, 400, 200 and 400, they start at 8400, 9000, 9400 and 9600.
        pagina.Left = pw - pag.Width - de.Width - total.Width - pagina.Width;
        pag.Left = pagina.Left + pagina.Width;
        de.Left = pag.Left + pag.Width;
        total.Left = de.Left + de.Width;
    } catch (const std::exception& e) {
        config::MostraFalha(QStringLiteral("FALHA AO CONFIGURAR LISTAGEM"), e);
    }
}

// Lays the columns out from left to right, starting where the group indents left PosicaoX, so the
// groups, nGrupos, sOpcoes and PrintWidth must be settled first. Each column that fits gets a
// detail control, a caption and, if it aggregates, its totals. Controls are added and none
// removed, so a second run on the same sections would double them.
void ar2004Mapas::CriaControlosColunas() {
    Seccao& ph = PageHeader();
    QString titulo = Grelha.PrinterProperties.HeaderString(1);
    if (titulo.startsWith(u'\r')) titulo.remove(0, 1);
    Controlo_(ph, QStringLiteral("txtTitulo")).Caption = SubstituiConstantes(titulo);
    Controlo_(ph, QStringLiteral("txtEsq")).Caption = SubstituiConstantes(Grelha.PrinterProperties.HeaderString(3));

    const int pw = PrintWidth;
    nColunasLista = 0;
    // The pointers refer to controls held by the detail section; clearing them keeps FormataLinhas
    // from using those of an earlier layout.
    Campos.fill({nullptr, nullptr});
    Seccao& linhas = Detail();
    linhas.Height = Grelha.RowHeight;
    ReportFooter().Visible = Flag(sOpcoes, 11);
    // These references are read again after more controls are added to the same sections, so
    // adding a control must not move the existing ones.
    const Controlo& ref = Controlo_(ph, QStringLiteral("lblRef"));
    const Controlo& base = Controlo_(linhas, QStringLiteral("fBase"));
    const Controlo& linhaRodape = Controlo_(ReportFooter(), QStringLiteral("LineFooter"));

    // One band across the whole print width, so the heading's background also covers the space
    // without captions, such as the group indent and the right end.
    Controlo& banda = ph.Add(TipoControlo::Label);
    banda.Font = Grelha.HeaderFont;
    banda.BackStyle = ref.BackStyle;
    banda.BackColor = ref.BackColor;
    banda.Border = ref.Border;
    banda.Top = ref.Top;
    banda.Left = 0;
    banda.Width = pw;
    banda.Height = Grelha.ColumnHeaderHeight;

    QString falha;
    for (int p = 1; p <= Grelha.Columns.Count(); ++p) {
        try {
            const views::ColunaGrelha& c = Grelha.Columns.ItemPorPosicao(p);
            // A column must end short of the print width: with pw 10000 and PosicaoX 9001, a width
            // of 998 fits and 999 does not. A column left out takes no space, and the loop goes
            // on, so a narrower one after it may still be printed.
            if (!c.Visible || !(static_cast<float>(pw) > PosicaoX + static_cast<float>(c.Width))) continue;
            Controlo* det = nullptr;
            Controlo* figura = nullptr;
            if (c.ColumnType == 3) {
                det = &linhas.Add(TipoControlo::CheckBox);
                det->Caption.clear();
            } else if (c.HasValueList) {
                // The count goes on past the ten places of Campos, and a column beyond them is
                // left out whole, caption included. FormataLinhas therefore limits its loop by the
                // array's size too.
                if (++nColunasLista > static_cast<int>(Campos.size())) continue;
                figura = &linhas.Add(TipoControlo::Image);
                figura->SizeMode = 2;
                figura->PictureAlignment = 0;
                det = &linhas.Add(TipoControlo::Field);
                det->CanGrow = false;
                // Type 1 shows the picture alone; the hidden field still carries the value that
                // the picture is chosen by.
                if (c.ColumnType == 1) det->Visible = false;
                Campos[static_cast<size_t>(nColunasLista - 1)] = {det, figura};
            } else {
                det = &linhas.Add(TipoControlo::Field);
                det->CanGrow = false;
                det->OutputFormat = c.Format;
                Alinha(det->Alignment, c.TextAlignment);
            }
            Controlo& titulo = ph.Add(TipoControlo::Label);
            Alinha(titulo.Alignment, c.HeaderAlignment);

            // The Index, not the loop's position p, because FormataLinhas looks the column up with
            // Columns.Item.
            det->Tag = QString::number(c.Index());
            det->DataField = c.DataField;
            det->DataSource = base.DataSource;
            det->Font = Grelha.Font;
            det->Top = 0;
            det->Left = static_cast<int>(PosicaoX);
            det->Width = c.Width;
            det->Height = Grelha.RowHeight;
            if (det->Kind() == TipoControlo::Field) det->VerticalAlignment = AlinhaMeio;

            // GridLines 2 takes the horizontal borders of fBase, 1 the vertical ones and -1 both;
            // flag 9 must be on as well.
            if (Flag(sOpcoes, 9) && Grelha.GridLines != 0) {
                if (Grelha.GridLines == 2 || Grelha.GridLines == -1) {
                    det->Border.Top = base.Border.Top;
                    det->Border.Bottom = base.Border.Bottom;
                }
                if (Grelha.GridLines == 1 || Grelha.GridLines == -1) {
                    det->Border.Left = base.Border.Left;
                    det->Border.Right = base.Border.Right;
                }
            }

            if (c.AggregateFunction != 0) {
                const QString formato = c.TotalFormat.trimmed().isEmpty() ? c.Format : c.TotalFormat;
                // Used at once for the report footer and each group footer, while PosicaoX is
                // still this column's left edge, so the totals stand under their column.
                const auto total = [&](Seccao& s, int tipo, int corrida, const QString& grupo, int topo) {
                    Controlo& t = s.Add(TipoControlo::Field);
                    t.CanGrow = false;
                    t.OutputFormat = formato;
                    Alinha(t.Alignment, c.TextAlignment);
                    t.DataField = det->DataField;
                    t.DataSource = det->DataSource;
                    t.SummaryType = tipo;
                    t.SummaryRunning = corrida;
                    t.SummaryGroup = grupo;
                    t.SummaryFunc = FuncaoDe(c.AggregateFunction, t.SummaryFunc);
                    t.Font = Grelha.Font;
                    t.Top = topo;
                    t.Left = static_cast<int>(PosicaoX);
                    t.Width = c.Width;
                };
                total(ReportFooter(), ResumoGeral, CorridaTudo, QString(), linhaRodape.Y1 + 30);
                ReportFooter().Height = linhaRodape.Y1 + Grelha.RowHeight + 30;
                // Each subtotal is tied to its level by the header's name, such as GroupHeader2.
                // Top 20 puts it below the footer line, which PreparaGrupo draws at 10.
                for (int k = 1; k <= nGrupos; ++k)
                    total(GroupFooter(k), ResumoSubtotal, CorridaGrupo, QStringLiteral("GroupHeader%1").arg(k), 20);
            }

            if (figura) {
                figura->Left = det->Left;
                figura->Top = det->Top;
                figura->Height = linhas.Height;
                // A square of the row's height beside the text.
                figura->Width = linhas.Height;
            }

            titulo.Font = Grelha.HeaderFont;
            titulo.BackStyle = ref.BackStyle;
            titulo.BackColor = ref.BackColor;
            titulo.VerticalAlignment = AlinhaMeio;
            titulo.Border = ref.Border;
            titulo.Caption = c.Caption;
            titulo.ForeColor = ref.ForeColor;
            titulo.Top = ref.Top;
            titulo.Left = static_cast<int>(PosicaoX);
            titulo.Width = det->Width;
            titulo.Height = Grelha.ColumnHeaderHeight;

            // Moves on only after the detail, totals, picture and caption have all used the same
            // left edge.
            PosicaoX += static_cast<float>(det->Width);
        } catch (const std::exception& e) {
            // A column whose settings cannot be read is left out; the listing still prints.
            if (falha.isEmpty()) falha = QString::fromLocal8Bit(e.what());
        }
    }
    // One message for the whole layout, with the first failure only, however many columns failed.
    if (!falha.isEmpty())
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CONFIGURAR LISTAGEM"), 0, {0, falha});
}

// Runs for each group header printed. A repeated header only shows its continuation label, since
// the caption and the contents entry were made the first time; going further would enter the group
// twice in the contents.
void ar2004Mapas::FormataGrupo(int n, bool repetido) {
    Seccao& gh = GroupHeader(n);
    const QString sn = QString::number(n);
    Controlo* cont = gh.Controls(QStringLiteral("lblContGR") + sn);
    if (repetido) {
        if (cont) cont->Visible = true;
        return;
    }
    if (!gh.Visible) return;
    Controlo* fd = gh.Controls(QStringLiteral("fdGR") + sn);
    Controlo* lbl = gh.Controls(QStringLiteral("lblGR") + sn);
    if (!fd || !lbl) return;
    bool ok = false;
    const int idx = lbl->Tag.toInt(&ok);
    // A Tag that is not a valid column number gives no column: the caption is then the bare value,
    // without prefix or value-list text.
    const views::ColunaGrelha* c = ok && idx >= 1 && idx <= Grelha.Columns.Count() ? &Grelha.Columns.Item(idx) : nullptr;
    // The stored value is swapped for its list caption before the contents path and the label are
    // built, so both show the caption.
    if (c && n <= 4 && c->HasValueList)
        if (const views::ItemValor* item = c->ItemDeValor(fd->Text)) fd->Text = item->Caption;
    QStringList niveis;
    for (int k = 1; k <= n; ++k) {
        const Controlo* f = GroupHeader(k).Controls(QStringLiteral("fdGR%1").arg(k));
        const QString texto = f ? f->Text : QString();
        // The test is on n, not k: a level 2 group with a blank value under Lisboa is entered as
        // Lisboa\(n/a), while for levels 5 and 6 blanks stay blank on the whole path.
        niveis << (n <= 4 ? TextoOuNA(texto) : texto);
    }
    AddContents(niveis.join(u'\\'));
    if (c) lbl->Caption = c->GroupPrefix + fd->Text;
    else lbl->Caption = fd->Text;
    // Hidden again here because an earlier repeated header may have left it showing.
    if (cont) cont->Visible = false;
}

// Runs for each detail line and turns the raw values of the value-list columns into captions and,
// with flag 19, pictures. The item is looked up before the field's text is replaced, as the
// caption would no longer match the stored value.
void ar2004Mapas::FormataLinhas() {
    const bool figuras = Flag(sOpcoes, 19);
    const int altura = Detail().Height;
    for (int k = 0; k < nColunasLista && k < static_cast<int>(Campos.size()); ++k) {
        auto [f, p] = Campos[static_cast<size_t>(k)];
        if (!f || !p) continue;
        bool ok = false;
        const int idx = f->Tag.toInt(&ok);
        if (!ok || idx < 1 || idx > Grelha.Columns.Count()) continue;
        const views::ColunaGrelha& c = Grelha.Columns.Item(idx);
        bool numero = false;
        const int v = f->Text.trimmed().toInt(&numero);
        // A text that reads as a whole number is looked up as a number, so " 07 " finds the item
        // of value 7; other texts are looked up as they stand.
        const views::ItemValor* item = numero ? c.ItemDeValor(v) : c.ItemDeValor(f->Text);
        if (figuras) {
            // Counted from the picture and the column's width, not from the field's current place,
            // so the text does not creep right line by line. With a row height of 300 and a column
            // of 2000 at 1001, the text starts at 1301 and is 1700 wide.
            f->Left = p->Left + altura;
            f->Width = c.Width - altura;
            p->Visible = true;
            // An empty image when no item matches, so the picture of the line before does not
            // stay.
            p->Picture = item ? Grelha.Imagem(item->ImageIndex) : QImage();
        } else {
            p->Visible = false;
        }
        // A value without an item is printed as it came from the database.
        if (item) f->Text = item->Caption;
    }
}

}  // namespace reports
