// A grid layout with every member away from its default, as a sales list saved by a user
// looks, and a rendering of each member so that tests compare layouts member by member.
#pragma once

#include "views/LayoutGrelha.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDebug>

#include <functional>
#include <vector>

namespace testeviews {

// Fills the whole image with one colour and then changes the top left pixel, so an image that
// comes back mirrored, or with its pixels shifted, no longer matches. RGB32 has no alpha channel,
// so that pixel gets alpha 255 there; with ARGB32 it gets 100, partly transparent whatever the
// fill colour was.
inline QImage imagemTeste(int largura, int altura, QColor cor, bool comAlfa) {
    QImage i(largura, altura, comAlfa ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    i.fill(cor);
    i.setPixelColor(0, 0, QColor(1, 2, 3, comAlfa ? 100 : 255));
    return i;
}

// Builds a new layout on each call and returns it by value, so a test may alter its copy, as the
// scratch layout tests do when they clear Tag. Those tests also count on three columns, a Tag that
// is not empty and the text of header string 3; change these together with them.
inline views::LayoutGrelha layoutCompleto() {
    views::LayoutGrelha l;
    // The three references are used after the later Add calls, so Add has to leave the columns
    // already there in place when the collection grows.
    auto& doc = l.Columns.Add(QStringLiteral("NumDoc"), QStringLiteral("Documento"));
    auto& valor = l.Columns.Add(QStringLiteral("TotalDoc"), QStringLiteral("Total"));
    auto& estado = l.Columns.Add(QStringLiteral("Estado"), QStringLiteral("Situação"));
    // Every column member changed on the first column; the others as a real list has them.
    doc.HeaderToolTip = QStringLiteral("Número do documento");
    doc.DataField = QStringLiteral("NumDoc");
    doc.Visible = false;
    doc.Width = 1725;
    doc.Format = QStringLiteral("0");
    doc.TotalFormat = QStringLiteral("##0");
    doc.GroupValueFormat = QStringLiteral("000");
    doc.GroupPrefix = QStringLiteral("Doc.: ");
    doc.GroupTotalsPrefix = QStringLiteral("Total doc.: ");
    doc.HeaderAlignment = 1;
    doc.TextAlignment = 2;
    doc.AggregateFunction = 7;
    doc.ColumnType = 3;
    doc.EditType = 3;
    // One value each of integer, real, date, text, boolean and null, because the type of a value
    // matters as well as its text: the integer 1 and true must stay two different values.
    doc.ValueList = {{QVariant(qlonglong(1)), QStringLiteral("Um"), 2},
                     {QVariant(2.5), QStringLiteral("Dois e meio"), 0},
                     {QVariant(QDate(2026, 3, 1)), QStringLiteral("Março"), 1},
                     {QVariant(QStringLiteral("X")), QStringLiteral("Xis"), 1},
                     {QVariant(true), QStringLiteral("Sim"), 0},
                     {QVariant(), QStringLiteral("Nada"), 0}};
    doc.HasValueList = true;
    doc.InvalidValueText = QStringLiteral("(Outro)");
    // The carriage returns, two of them side by side, are part of the value. Trimming or tidying
    // line ends would change it.
    doc.FilterText = QStringLiteral("(1\r5\r10\r\r0)");
    doc.SQLQualifier = QStringLiteral("D");
    doc.ValueKind = 2;
    // Set on the column directly, while the entry added to Groups below names column 3. The flag
    // and the key list therefore carry different information here, and one can't be rebuilt from
    // the other.
    doc.Grouped = true;
    doc.SortOrder = -1;
    valor.DataField = QStringLiteral("TotalDoc");
    valor.Format = QStringLiteral("#,##0.00");
    valor.AggregateFunction = 2;
    valor.TextAlignment = 2;
    estado.DataField = QStringLiteral("Estado");
    estado.HasValueList = true;
    estado.ValueList = {{QVariant(qlonglong(0)), QStringLiteral("Aberto"), 1}, {QVariant(qlonglong(1)), QStringLiteral("Fechado"), 2}};
    // Puts the last column added in front, so the display order differs from the order of creation
    // and ColPosition has something to show.
    l.Columns.setColPosition(3, 1);  // Estado, NumDoc, TotalDoc
    // Two keys with opposite signs: swapping the keys or losing a sign changes the rendering.
    l.SortKeys.Add(1, -1);
    l.SortKeys.Add(2, 1);
    l.Groups.Add(3, 1);
    l.ColumnHeaders = false;
    l.FrozenColumns = 2;
    l.View = 1;
    l.GroupFooterStyle = 2;
    l.GridLines = 2;
    l.Tag = QStringLiteral("Vendas do mês");
    l.ColumnHeaderHeight = 420;
    l.RowHeight = 315;
    // QFont keeps the family asked for even where it is not installed, and toString writes that
    // family, so the comparison does not depend on the fonts of the machine.
    l.HeaderFont = QFont(QStringLiteral("Liberation Sans"), 11, QFont::Bold);
    l.Font = QFont(QStringLiteral("DejaVu Serif"), 9, QFont::Normal, true);
    l.HeaderForeColor = QColor(0x12, 0x34, 0x56);
    l.ForeColor = QColor(0x80, 0, 0);
    l.BackColor = QColor(0xFF, 0xFF, 0xE1);
    // The only one of the four layout colours with an alpha below 255; a colour stored as red,
    // green and blue alone would lose the 40.
    l.BackColorBkg = QColor(10, 20, 30, 40);
    l.Extra = -123456;
    // The images differ in size, format and colour, so a changed order or a dropped alpha channel
    // shows.
    l.Images = {imagemTeste(4, 3, Qt::red, false), imagemTeste(2, 2, QColor(0, 0, 255, 128), true)};
    auto& p = l.PrinterProperties;
    p.MeasurementUnits = 2;
    p.PaperHeight = 11906;
    p.PaperWidth = 16838;
    // The half shows up any rounding to a whole number, and binary floating point holds it
    // exactly. QDebug writes six significant digits by default, enough for 1300.5; a value with
    // more digits would be rendered rounded.
    p.TopMargin = 1300.5f;
    p.LeftMargin = 500;
    p.RightMargin = 600;
    p.BottomMargin = 1100;
    p.HeaderDistance = 500;
    p.FooterDistance = 400;
    // The leading carriage return belongs to the text, so the string must not be trimmed.
    p.setHeaderString(1, QStringLiteral("\rLISTAGEM\rVendas"));
    p.setHeaderString(2, QStringLiteral("1010000000000000000000000000000000000000"));
    p.setHeaderString(3, QStringLiteral("Segundo título"));
    p.setFooterString(1, QStringLiteral("Velmora - Sede"));
    p.setFooterString(2, QStringLiteral("Página &p de &P"));
    p.FitColumns = true;
    p.RepeatFrozenCols = true;
    p.RepeatHeaders = false;
    p.TranslateColors = true;
    p.TransparentBackground = true;
    p.Orientation = 2;
    return l;
}

// Renders whatever QDebug can print. The temporary QDebug ends with its statement, which flushes
// the text into s before the return, and nospace keeps out the separating blanks. For a QVariant
// the text includes the type, as in QVariant(qlonglong, 1). The overloads below win over this
// template for their own types.
template <typename T>
QString mostra(const T& v) {
    QString s;
    QDebug(&s).nospace() << v;
    return s;
}

// Converting to ARGB32 first makes the hash depend on the pixels and not on the stored format: an
// opaque RGB32 image and its ARGB32 equal give the same text. At four bytes a pixel the rows have
// no padding that could add stray bytes. The size goes in front because the same bytes could also
// form an image of another shape, 4 by 3 or 3 by 4.
inline QString mostra(const QImage& i) {
    const QImage a = i.convertToFormat(QImage::Format_ARGB32);
    return mostra(i.size()) + QLatin1Char(' ') +
           QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(a.constBits(), a.sizeInBytes()), QCryptographicHash::Sha1).toHex());
}

// Each item becomes value, caption and image index in list order; the first one of layoutCompleto
// gives QVariant(qlonglong, 1)|Um|2; and an empty list gives an empty text.
inline QString mostra(const QList<views::ItemValor>& itens) {
    QString s;
    for (const auto& i : itens) s += mostra(i.Value) + QLatin1Char('|') + i.Caption + QLatin1Char('|') + QString::number(i.ImageIndex) + QLatin1Char(';');
    return s;
}

// Keys count from 1, and each is written as place, column index and sort order. The sort keys of
// layoutCompleto give 1:1:-1;2:2:1; and its groups give 1:3:1;
inline QString mostra(const views::ChavesGrelha& c) {
    QString s;
    for (int n = 1; n <= c.Count(); ++n) s += QStringLiteral("%1:%2:%3;").arg(n).arg(c.Item(n).ColIndex).arg(c.Item(n).SortOrder);
    return s;
}

// Pairs a name for failure messages with the function that renders that member. The name is a bare
// pointer that is not owned, so it must outlive the entry, as the string literals used below do.
struct Membro {
    const char* nome;
    std::function<QString(const views::LayoutGrelha&)> valor;
};

// Every member of a layout; the columns' members once per column, by index.
inline std::vector<Membro> membros(int colunas) {
    using L = views::LayoutGrelha;
    // Text members are returned as they are, the others go through mostra. A member added to the
    // layout needs an entry here and a value in layoutCompleto, or comparisons pass over it.
    std::vector<Membro> m = {
        {"ColumnHeaders", [](const L& l) { return mostra(l.ColumnHeaders); }},
        {"FrozenColumns", [](const L& l) { return mostra(l.FrozenColumns); }},
        {"View", [](const L& l) { return mostra(l.View); }},
        {"GroupFooterStyle", [](const L& l) { return mostra(l.GroupFooterStyle); }},
        {"GridLines", [](const L& l) { return mostra(l.GridLines); }},
        {"Tag", [](const L& l) { return l.Tag; }},
        {"ColumnHeaderHeight", [](const L& l) { return mostra(l.ColumnHeaderHeight); }},
        {"RowHeight", [](const L& l) { return mostra(l.RowHeight); }},
        {"HeaderFont", [](const L& l) { return l.HeaderFont.toString(); }},
        {"Font", [](const L& l) { return l.Font.toString(); }},
        {"HeaderForeColor", [](const L& l) { return mostra(l.HeaderForeColor); }},
        {"ForeColor", [](const L& l) { return mostra(l.ForeColor); }},
        {"BackColor", [](const L& l) { return mostra(l.BackColor); }},
        {"BackColorBkg", [](const L& l) { return mostra(l.BackColorBkg); }},
        {"Extra", [](const L& l) { return mostra(l.Extra); }},
        {"Images", [](const L& l) {
             // The count comes first, then each image after a semicolon, so a missing image shows
             // in the number as well.
             QString s = mostra(l.Images.size());
             for (const QImage& i : l.Images) s += QLatin1Char(';') + mostra(i);
             return s;
         }},
        {"SortKeys", [](const L& l) { return mostra(l.SortKeys); }},
        {"Groups", [](const L& l) { return mostra(l.Groups); }},
        {"Columns.Count", [](const L& l) { return mostra(l.Columns.Count()); }},
        {"MeasurementUnits", [](const L& l) { return mostra(l.PrinterProperties.MeasurementUnits); }},
        {"PaperHeight", [](const L& l) { return mostra(l.PrinterProperties.PaperHeight); }},
        {"PaperWidth", [](const L& l) { return mostra(l.PrinterProperties.PaperWidth); }},
        {"TopMargin", [](const L& l) { return mostra(l.PrinterProperties.TopMargin); }},
        {"LeftMargin", [](const L& l) { return mostra(l.PrinterProperties.LeftMargin); }},
        {"RightMargin", [](const L& l) { return mostra(l.PrinterProperties.RightMargin); }},
        {"BottomMargin", [](const L& l) { return mostra(l.PrinterProperties.BottomMargin); }},
        {"HeaderDistance", [](const L& l) { return mostra(l.PrinterProperties.HeaderDistance); }},
        {"FooterDistance", [](const L& l) { return mostra(l.PrinterProperties.FooterDistance); }},
        {"HeaderString(1)", [](const L& l) { return l.PrinterProperties.HeaderString(1); }},
        {"HeaderString(2)", [](const L& l) { return l.PrinterProperties.HeaderString(2); }},
        {"HeaderString(3)", [](const L& l) { return l.PrinterProperties.HeaderString(3); }},
        {"FooterString(1)", [](const L& l) { return l.PrinterProperties.FooterString(1); }},
        {"FooterString(2)", [](const L& l) { return l.PrinterProperties.FooterString(2); }},
        {"FitColumns", [](const L& l) { return mostra(l.PrinterProperties.FitColumns); }},
        {"RepeatFrozenCols", [](const L& l) { return mostra(l.PrinterProperties.RepeatFrozenCols); }},
        {"RepeatHeaders", [](const L& l) { return mostra(l.PrinterProperties.RepeatHeaders); }},
        {"TranslateColors", [](const L& l) { return mostra(l.PrinterProperties.TranslateColors); }},
        {"TransparentBackground", [](const L& l) { return mostra(l.PrinterProperties.TransparentBackground); }},
        {"Orientation", [](const L& l) { return mostra(l.PrinterProperties.Orientation); }},
    };
    using C = views::ColunaGrelha;
    // These functions take a column, not a layout, so each member is written once and tied to a
    // column number in the loop below.
    const std::vector<std::pair<const char*, std::function<QString(const C&)>>> daColuna = {
        {"Key", [](const C& c) { return c.Key; }},
        {"Index", [](const C& c) { return mostra(c.Index()); }},
        {"ColPosition", [](const C& c) { return mostra(c.ColPosition()); }},
        {"Caption", [](const C& c) { return c.Caption; }},
        {"HeaderToolTip", [](const C& c) { return c.HeaderToolTip; }},
        {"DataField", [](const C& c) { return c.DataField; }},
        {"Visible", [](const C& c) { return mostra(c.Visible); }},
        {"Width", [](const C& c) { return mostra(c.Width); }},
        {"Format", [](const C& c) { return c.Format; }},
        {"TotalFormat", [](const C& c) { return c.TotalFormat; }},
        {"GroupValueFormat", [](const C& c) { return c.GroupValueFormat; }},
        {"GroupPrefix", [](const C& c) { return c.GroupPrefix; }},
        {"GroupTotalsPrefix", [](const C& c) { return c.GroupTotalsPrefix; }},
        {"HeaderAlignment", [](const C& c) { return mostra(c.HeaderAlignment); }},
        {"TextAlignment", [](const C& c) { return mostra(c.TextAlignment); }},
        {"AggregateFunction", [](const C& c) { return mostra(c.AggregateFunction); }},
        {"ColumnType", [](const C& c) { return mostra(c.ColumnType); }},
        {"EditType", [](const C& c) { return mostra(c.EditType); }},
        {"ValueList", [](const C& c) { return mostra(c.ValueList); }},
        {"HasValueList", [](const C& c) { return mostra(c.HasValueList); }},
        {"InvalidValueText", [](const C& c) { return c.InvalidValueText; }},
        {"FilterText", [](const C& c) { return c.FilterText; }},
        {"SQLQualifier", [](const C& c) { return c.SQLQualifier; }},
        {"ValueKind", [](const C& c) { return mostra(c.ValueKind); }},
        {"Grouped", [](const C& c) { return mostra(c.Grouped); }},
        {"SortOrder", [](const C& c) { return mostra(c.SortOrder); }},
    };
    // Appends all the members of column 1, then those of column 2, and so on; the names repeat
    // without the column number. Each lambda copies n and f, since daColuna is gone once the
    // function returns. A layout with fewer columns gives (sem coluna) instead of asking Item for
    // a missing one, so comparing three columns with two reports differences. With colunas at 0
    // only the layout's own members remain.
    for (int n = 1; n <= colunas; ++n)
        for (const auto& [nome, f] : daColuna)
            m.push_back({nome, [n, f](const L& l) { return n <= l.Columns.Count() ? f(l.Columns.Item(n)) : QStringLiteral("(sem coluna)"); }});
    return m;
}

}  // namespace testeviews
