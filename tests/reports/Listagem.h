// A small sales listing used by the report engine's tests: a page header with a title, the page
// footer "Pág. n de N", groups by zone and by shop, the detail lines and totals. Heights are
// chosen so that the room for the body of each page is a whole number of detail lines.
#pragma once

#include "platform/Db.h"
#include "reports/Relatorio.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace listagem {

constexpr int Margem = 500;
constexpr int AlturaCabecalho = 400;
constexpr int AlturaRodape = 300;
constexpr int AlturaLinha = 250;
constexpr int AlturaGrupo = 300;

inline platform::Record linha(const QString& zona, const QString& loja, const QString& valor,
                              const QString& artigo = {}) {
    platform::Record r;
    r.append(QStringLiteral("zona"), zona);
    r.append(QStringLiteral("loja"), loja);
    r.append(QStringLiteral("valor"), valor);
    r.append(QStringLiteral("artigo"), artigo);
    return r;
}

// n rows of one zone and shop, valued 1, 2, ... n, named "Linha 1"...
inline std::vector<platform::Record> linhas(const QString& zona, const QString& loja, int n, int primeiro = 1) {
    std::vector<platform::Record> v;
    for (int i = primeiro; i < primeiro + n; ++i)
        v.push_back(linha(zona, loja, QString::number(i), QStringLiteral("Linha %1").arg(i)));
    return v;
}

inline void junta(std::vector<platform::Record>& a, const std::vector<platform::Record>& b) {
    a.insert(a.end(), b.begin(), b.end());
}

// Room for `corpo` twips of body on each page.
inline void prepara(reports::Relatorio& r, int corpo) {
    using namespace reports;
    r.Printer = Impressora::A4();
    r.Printer.setPaperSize(Impressora::LarguraA4, 2 * Margem + AlturaCabecalho + AlturaRodape + corpo);
    r.TopMargin = r.BottomMargin = Margem;
    r.LeftMargin = r.RightMargin = 720;
    r.Caption = QStringLiteral("Vendas");

    r.ReportHeader().Height = 0;
    Seccao& ph = r.PageHeader();
    ph.Height = AlturaCabecalho;
    Controlo& titulo = ph.Add(TipoControlo::Label, QStringLiteral("txtTitulo"));
    titulo.Caption = QStringLiteral("Vendas por zona");
    titulo.Width = 5000;

    Seccao& pf = r.PageFooter();
    pf.Height = AlturaRodape;
    Controlo& pag = pf.Add(TipoControlo::Label, QStringLiteral("Pagina"));
    pag.Caption = QStringLiteral("Pág.");
    pag.Left = 7000, pag.Width = 660;
    Controlo& n = pf.Add(TipoControlo::Field, QStringLiteral("txtPag"));
    n.SummaryType = ResumoContaPaginas, n.SummaryRunning = CorridaTudo;
    n.Left = 7660, n.Width = 435;
    Controlo& de = pf.Add(TipoControlo::Label, QStringLiteral("lbla"));
    de.Caption = QStringLiteral("de");
    de.Left = 8095, de.Width = 210;
    Controlo& total = pf.Add(TipoControlo::Field, QStringLiteral("txtTotpag"));
    total.SummaryType = ResumoContaPaginas, total.SummaryRunning = CorridaNenhuma;
    total.Left = 8305, total.Width = 435;

    Seccao& d = r.Detail();
    d.setName(QStringLiteral("Linhas"));
    d.Height = AlturaLinha;
    Controlo& artigo = d.Add(TipoControlo::Field, QStringLiteral("fArtigo"));
    artigo.DataField = QStringLiteral("artigo");
    artigo.Left = 300, artigo.Width = 3000;
    Controlo& valor = d.Add(TipoControlo::Field, QStringLiteral("fValor"));
    valor.DataField = QStringLiteral("valor");
    valor.Left = 3300, valor.Width = 2000;
    valor.Alignment = AlinhaDireita;
    r.ReportFooter().Height = 0;
}

// A group level on a field: the header shows the value (fdGR<n>), the footer is hidden until a
// test gives it totals.
inline void grupo(reports::Relatorio& r, int nivel, const QString& campo) {
    using namespace reports;
    Seccao& h = r.GroupHeader(nivel);
    h.DataField = campo;
    h.Height = AlturaGrupo;
    Controlo& f = h.Add(TipoControlo::Field, QStringLiteral("fdGR%1").arg(nivel));
    f.DataField = campo;
    f.Left = 150 * (nivel - 1), f.Width = 3000;
    Controlo& cont = h.Add(TipoControlo::Label, QStringLiteral("lblContGR%1").arg(nivel));
    cont.Caption = QStringLiteral("(Continuação)");
    cont.Left = 8000, cont.Width = 960;
    cont.Visible = false;
    r.GroupFooter(nivel).Height = AlturaGrupo;
    r.GroupFooter(nivel).Visible = false;
}

// A total field in a section.
inline reports::Controlo& total(reports::Seccao& s, const QString& nome, int tipo, int funcao, int left,
                                const QString& grupoResumo = {}) {
    reports::Controlo& c = s.Add(reports::TipoControlo::Field, nome);
    c.DataField = QStringLiteral("valor");
    c.SummaryType = tipo;
    c.SummaryRunning = tipo == reports::ResumoSubtotal ? reports::CorridaGrupo : reports::CorridaTudo;
    c.SummaryFunc = funcao;
    c.SummaryGroup = grupoResumo;
    c.Left = left, c.Width = 2000;
    return c;
}

// The texts of the items of a page whose top is `topo` (twips from the page's top).
inline QStringList textosEm(const reports::Pagina& p, int topo) {
    QStringList t;
    for (const reports::ItemPagina& i : p.Items)
        if (i.Kind == reports::ItemPagina::Texto && i.Rect.top() == topo) t << p.TextoItem(i);
    return t;
}

// The detail lines' article texts of a page, top to bottom.
inline QStringList artigos(const reports::Pagina& p) {
    QStringList t;
    for (const reports::ItemPagina& i : p.Items)
        if (i.Kind == reports::ItemPagina::Texto && i.Text.startsWith(QLatin1String("Linha "))) t << i.Text;
    return t;
}

// The first body line of a page: just below the page header.
constexpr int TopoCorpo = Margem + AlturaCabecalho;

}  // namespace listagem
