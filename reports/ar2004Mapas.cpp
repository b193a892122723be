// The listing of a list grid: its state, its set-up and the SQL it reads its rows with.
#include "reports/ar2004Mapas.h"

#include "config/ConfigBase.h"
#include "config/FalhasConfig.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include "views/GrelhaLogo.h"
#include "views/KV2004RotinasGrelha.h"

#include <QCursor>
#include <QGuiApplication>

#include <cmath>
#include <exception>

namespace reports {

// One text shared by the whole program, created at the first call. PedeListagem writes it and
// setPrinterDevice reads it later and changes it in place, so it must still hold this listing's
// SQL when the set-up runs.
QString& SQLMapa() {
    static QString sql;
    return sql;
}

namespace {

// A column of the list's rows named with letters beyond ASCII ("situação"; letters of any
// alphabet, digits and "_", not leading with a digit), written in double quotes exactly as the
// rows name it, so that no folding of its letters misses it; "" for any other name, which
// never reaches the statement.
QString NomeColunaResultado(const QString& nome) {
    // Only letters, digits and underscores pass, so the name cannot hold a double quote that would
    // end the quoting early.
    if (nome.isEmpty() || nome.size() > 63 || nome.at(0).isDigit()) return {};
    for (QChar c : nome)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return {};
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// An upper-case copy of the same length, so that positions found in it cut the text as written.
QString Maiusculas(const QString& texto) {
    // Converting character by character keeps the length; QString::toUpper on the whole text may
    // lengthen it ("ß" becomes "SS") and shift every later position.
    QString r = texto;
    for (QChar& c : r) c = c.toUpper();
    return r;
}

// Where the list's own top-level ORDER BY begins (outside parentheses and quoted texts), -1
// when there is none.
qsizetype OrdemPropria(const QString& sql) {
    // Walks the text once, keeping the open quote in aspa and the bracket depth in nivel, and
    // takes ORDER BY only at depth 0 outside quotes. "SELECT A FROM T ORDER BY B" gives 16; an
    // ORDER BY inside a subquery or an OVER (...) is passed over. When several qualify, the last
    // one wins.
    const QString m = Maiusculas(sql);
    qsizetype encontrada = -1;
    int nivel = 0;
    QChar aspa;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (!aspa.isNull()) {
            // Only the quote character that opened the text closes it. A doubled apostrophe closes
            // and reopens at once, so the walk is still inside the text afterwards.
            if (c == aspa) aspa = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') aspa = c;
        else if (c == u'(') ++nivel;
        else if (c == u')') --nivel;
        else if (nivel == 0 && c == u'O' && m.mid(i, 5) == QLatin1String("ORDER") &&
                 (i == 0 || !(m.at(i - 1).isLetterOrNumber() || m.at(i - 1) == u'_'))) {
            qsizetype j = i + 5;
            while (j < m.size() && m.at(j).isSpace()) ++j;
            // At least one space must stand between the words, and no letter, digit or underscore
            // may follow BY, so a longer name beginning with these letters is not taken.
            if (j > i + 5 && m.mid(j, 2) == QLatin1String("BY") &&
                (j + 2 == m.size() || !(m.at(j + 2).isLetterOrNumber() || m.at(j + 2) == u'_')))
                encontrada = i;
        }
    }
    return encontrada;
}

}  // namespace

namespace {

QFont Arial(int pontos, bool negrito = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

Borda Caixa(const QColor& cor) {
    Borda b;
    for (LadoBorda* l : {&b.Left, &b.Top, &b.Right, &b.Bottom}) {
        l->Style = 1;
        l->Color = cor;
    }
    return b;
}

// The reference returned stays valid while more controls are added, so callers go on setting
// properties through it.
Controlo& Poe(Seccao& s, TipoControlo tipo, const char* nome, int left, int top, int width, int height,
              const QFont& fonte = Arial(8)) {
    Controlo& c = s.Add(tipo, QLatin1String(nome));
    c.Left = left;
    c.Top = top;
    c.Width = width;
    c.Height = height;
    c.Font = fonte;
    return c;
}

Controlo& Linha(Seccao& s, const QString& nome, int y) {
    Controlo& c = s.Add(TipoControlo::Line, nome);
    c.X1 = 0;
    c.X2 = 0;
    c.Y1 = c.Y2 = y;
    return c;
}

// Sets up the listing and puts the pointer back however the set-up ends.
struct Ampulheta {
    // Decided once and kept, so the destructor undoes exactly what the constructor did. Without a
    // GUI application no cursor is touched. Qt stacks override cursors, so one of these may live
    // inside another, as when printing triggers the set-up.
    bool activa = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    Ampulheta() {
        if (activa) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Ampulheta() {
        if (activa) QGuiApplication::restoreOverrideCursor();
    }
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};

bool Flag(const QString& opcoes, int n) { return KV2004RotinasGrelha::ColunaActiva(opcoes, n); }

}  // namespace

// Builds only the fixed skeleton, with nothing taken from the grid, the settings or the SQL. The
// later steps find these controls by name and use the pointer without testing it, so renaming or
// dropping "Empresa", "Programa", "Emissao", "lblRef" or "txtLimites" here breaks
// setPrinterDevice.
ar2004Mapas::ar2004Mapas() {
    Caption = QStringLiteral("Visualizar Diário");
    bConfigurado = false;

    ReportHeader().Height = 270;

    Seccao& ph = PageHeader();
    ph.Height = 1650;
    Poe(ph, TipoControlo::Label, "Empresa", 0, 0, 5669, 283);
    Poe(ph, TipoControlo::Label, "txtEsq", 5700, 15, 4725, 255).Alignment = AlinhaDireita;
    Controlo& titulo = Poe(ph, TipoControlo::Label, "txtTitulo", 0, 450, 10425, 375, Arial(12, true));
    titulo.Alignment = AlinhaCentro;
    titulo.Border = Caixa(Qt::black);
    Poe(ph, TipoControlo::Field, "txtLimites", 0, 945, 5055, 240).Alignment = AlinhaCentro;
    Controlo& ref = Poe(ph, TipoControlo::Label, "lblRef", 0, 1260, 540, 210);
    ref.Visible = false;
    ref.BackStyle = 1;
    ref.BackColor = QColor(224, 224, 224);
    ref.Border = Caixa(Qt::black);
    ref.ForeColor = Qt::black;

    // All six levels get their controls, hidden at first, although ConstroiSQLGrupos prepares four
    // groups at most.
    for (int n = 1; n <= 6; ++n) {
        Seccao& gh = GroupHeader(n);
        gh.Height = 360;
        gh.Visible = false;
        Linha(gh, QStringLiteral("LineGH%1").arg(n), 0);
        Controlo& fd = gh.Add(TipoControlo::Field, QStringLiteral("fdGR%1").arg(n));
        fd.Width = 1095;
        fd.Height = 225;
        fd.Font = Arial(8);
        fd.Visible = false;
        gh.Add(TipoControlo::Label, QStringLiteral("lblGR%1").arg(n)).Font = Arial(8);
        Controlo& cont = gh.Add(TipoControlo::Label, QStringLiteral("lblContGR%1").arg(n));
        cont.Width = 960;
        cont.Height = 180;
        cont.Font = Arial(6);
        cont.Alignment = AlinhaDireita;
        cont.Caption = QStringLiteral("(Continuação)");
        Seccao& gf = GroupFooter(n);
        gf.Height = 360;
        gf.Visible = false;
        Linha(gf, QStringLiteral("LineGF%1").arg(n), 0);
    }

    Seccao& linhas = Detail();
    linhas.setName(QStringLiteral("Linhas"));
    linhas.Height = 840;
    Controlo& base = linhas.Add(TipoControlo::Field, QStringLiteral("fBase"));
    base.Visible = false;
    base.Font = Arial(8);
    base.DataSource = QStringLiteral("AdoRS");
    base.Border = Caixa(QColor(192, 192, 192));

    Seccao& pf = PageFooter();
    pf.Height = 855;
    Linha(pf, QStringLiteral("LineF"), 30);
    Poe(pf, TipoControlo::Label, "Programa", 0, 75, 5670, 225);
    Poe(pf, TipoControlo::Label, "Emissao", 6024, 71, 1913, 283);
    Controlo& pagina = Poe(pf, TipoControlo::Field, "Pagina", 0, 75, 660, 285);
    pagina.Alignment = AlinhaDireita;
    pagina.Text = QStringLiteral("Pág.");
    Controlo& pag = Poe(pf, TipoControlo::Field, "txtPag", 0, 75, 435, 285);
    pag.Alignment = AlinhaCentro;
    pag.SummaryType = ResumoContaPaginas;
    pag.SummaryRunning = CorridaTudo;
    Controlo& de = Poe(pf, TipoControlo::Label, "lbla", 0, 75, 210, 255);
    de.Alignment = AlinhaCentro;
    de.Caption = QStringLiteral("de");
    Controlo& total = Poe(pf, TipoControlo::Field, "txtTotpag", 0, 75, 435, 300);
    total.Alignment = AlinhaCentro;
    // Same summary type as txtPag; only SummaryRunning tells the total of pages from the running
    // page number.
    total.SummaryType = ResumoContaPaginas;
    total.SummaryRunning = CorridaNenhuma;

    Seccao& rf = ReportFooter();
    rf.Height = 360;
    Linha(rf, QStringLiteral("LineH"), 15);
    Linha(rf, QStringLiteral("LineFooter"), 45);

    // Runs the set-up for a caller that has not done it, at the last moment when the data may
    // still be set. Capturing this is sound because a report can be neither copied nor moved.
    DataInitialize = [this](Relatorio&) {
        if (!bConfigurado) setPrinterDevice({});
    };
}

// The order matters: the grid is loaded before its options and columns are read, the SQL is built
// before its condition is shown, and the margins are set before the print width. An exception is
// shown to the user and goes no further, so what was set before it stays.
void ar2004Mapas::setPrinterDevice(const QString& dispositivo) {
    // Set before the work starts, so a set-up that fails is not started again by DataInitialize.
    bConfigurado = true;
    Ampulheta ampulheta;
    try {
        sImpressora = dispositivo.trimmed().isEmpty() ? Impressora().DeviceName : dispositivo;
        Printer.DeviceName = sImpressora;
        Grelha = views::GrelhaLogo();
        sOpcoes = Grelha.PrinterProperties.HeaderString(2);

        // Must come before ConstroiSQLGrupos: the searches for " FROM " and " AS " expect plain
        // spaces and would miss words set off by line breaks.
        LimpaQuebrasLinha(SQLMapa());
        Source = ConstroiSQLGrupos(SQLMapa());
        ConnectionString = Globais::LigacaoEmpresa;

        PageHeader().Controls(QStringLiteral("Empresa"))->Caption = Config().DesignacaoEmpresa;
        PageFooter().Controls(QStringLiteral("Programa"))->Caption = Globais::NomeAplicacao();
        PageFooter().Controls(QStringLiteral("Emissao"))->Caption =
            QStringLiteral("Emitido: ") + Globais::DataTrabalho.toString(QStringLiteral("dd-MM-yyyy"));

        Printer.Orientation = Flag(sOpcoes, 1) ? 2 : 1;
        TopMargin = static_cast<int>(std::lround(Config().TopMargin()));
        LeftMargin = static_cast<int>(std::lround(Config().LeftMargin()));
        BottomMargin = static_cast<int>(std::lround(Config().BottomMargin()));
        RightMargin = static_cast<int>(std::lround(Config().RightMargin()));
        Detail().Visible = !Flag(sOpcoes, 10);
        // The header ends just below the column titles: with lblRef at 1260 and titles 300 high,
        // it is 1260 + 300 + 10 = 1570 twips.
        PageHeader().Height = PageHeader().Controls(QStringLiteral("lblRef"))->Top + Grelha.ColumnHeaderHeight + 10;
        // What the side margins leave: paper 11900 wide with 1440 on each side gives 9020.
        PrintWidth = Printer.PaperWidth() - LeftMargin - RightMargin;

        ColocaItensFixos();
        CriaControlosColunas();

        // Source already carries the listing's ORDER BY here, which CondicaoSQL cuts off.
        PageHeader().Controls(QStringLiteral("txtLimites"))->Text = Flag(sOpcoes, 18) ? CondicaoSQL(Source) : QString();
    } catch (const std::exception& e) {
        config::MostraFalha(QStringLiteral("FALHA AO CONFIGURAR LISTAGEM"), e);
    }
}


// The report does not read the SQL when it is made but when its set-up runs, so another request
// made in between replaces the text for this one too.
std::unique_ptr<ar2004Mapas> PedeListagem(const QString& sql, const QString& layout) {
    Ampulheta ampulheta;
    SQLMapa() = sql;
    views::CarregaGrelhaLogo(layout);
    return std::make_unique<ar2004Mapas>();
}

// A new report has no pages, so PrintReport runs it first, which triggers the set-up. With no
// dialog there is nothing to cancel; a false answer comes from a failure, shown from ErrorText or
// from the exception caught.
bool ImprimeListagem(const QString& sql, const QString& layout, const Impressora* impressora) {
    try {
        std::unique_ptr<ar2004Mapas> rpt = PedeListagem(sql, layout);
        if (impressora) rpt->Printer = *impressora;
        Ampulheta ampulheta;
        if (rpt->PrintReport(false)) return true;
        if (!rpt->ErrorText.isEmpty())
            KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO IMPRIMIR LISTAGEM"), 0, {0, rpt->ErrorText});
    } catch (const std::exception& e) {
        config::MostraFalha(QStringLiteral("FALHA AO PREPARAR LISTAGEM"), e);
    }
    return false;
}

// Replaces one character by one space, so the length is kept and "\r\n" becomes two spaces.
void ar2004Mapas::LimpaQuebrasLinha(QString& texto) {
    for (QChar& c : texto)
        if (c == u'\r' || c == u'\n') c = u' ';
}

// Fills aAlias with alias and expression pairs from the select list, cutting s at positions found
// in its upper-case twin m; both must be shortened together. "SELECT a.Cod AS C, b.Q*2 AS T FROM
// X" gives C with (a.Cod) and T with (b.Q*2). Columns without an alias are left out, and a text
// without " FROM " leaves the list empty.
void ar2004Mapas::LeAliasSQL(const QString& sql) {
    aAlias.clear();
    nAlias = 0;
    try {
        QString s = sql.trimmed();
        QString m = Maiusculas(s);
        const qsizetype p = m.indexOf(QLatin1String(" FROM "));
        if (p < 0) return;
        s.truncate(p);
        m.truncate(p);
        if (m.contains(QLatin1String("SELECT"))) {
            s.remove(0, 6);
            m.remove(0, 6);
        }
        qsizetype inicio = 0;
        while (inicio < s.size()) {
            const qsizetype q = m.indexOf(QLatin1String(" AS "), inicio);
            if (q < 0) break;
            qsizetype comeco = inicio;
            int nivel = 0;
            // Goes back from AS to the comma that starts this column. Read backwards, a closing
            // bracket opens a level, so the comma in "x, f(b, c) AS Y" between b and c is skipped
            // and the expression is "f(b, c)".
            for (qsizetype i = q - 1; i >= inicio; --i) {
                const QChar c = m.at(i);
                if (c == u')') ++nivel;
                else if (c == u'(') --nivel;
                else if (c == u',' && nivel == 0) {
                    comeco = i + 1;
                    break;
                }
            }
            const qsizetype virgula = m.indexOf(u',', q + 4);
            const qsizetype fim = virgula < 0 ? s.size() : virgula;
            const QString alias = s.mid(q + 4, fim - (q + 4)).trimmed();
            // Cut from the text as written, so that literals inside the expression keep their case.
            QString expressao = s.mid(comeco, q - comeco).trimmed();
            if (!expressao.startsWith(u'(')) expressao = u'(' + expressao + u')';
            aAlias.emplace_back(alias, expressao);
            nAlias = static_cast<int>(aAlias.size());
            // Continues after the comma, so the next backward walk cannot reach into this column.
            inicio = virgula < 0 ? s.size() : virgula + 1;
        }
    } catch (const std::exception& e) {
        config::MostraFalha(QStringLiteral("Falha ao construir as alias do Comando SQL"), e);
    }
}

// The first alias of that name wins. On a miss the output is emptied, so no earlier text is left
// in it.
bool ar2004Mapas::ProcuraAlias(const QString& alias, QString& expressao) const {
    const QString procurado = alias.trimmed();
    for (const auto& [nome, expr] : aAlias)
        if (nome.compare(procurado, Qt::CaseInsensitive) == 0) {
            expressao = expr;
            return true;
        }
    expressao.clear();
    return false;
}

// Gives the name a column is ordered by, or an empty one, which keeps the column out of the ORDER
// BY. Without a qualifier an alias comes before a plain name. Qualifier "a" with "Cod" gives
// a.Cod, and with "situação" gives a."situação"; a qualifier in brackets is returned whole and the
// field is ignored.
QString ar2004Mapas::NomeColunaSQL(const QString& qualificador, const QString& campo) const {
    const QString q = qualificador.trimmed();
    const QString f = campo.trimmed();
    if (q.isEmpty()) {
        QString expressao;
        // An alias's expression is written as the list's own SQL holds it, never from a layout.
        if (!f.isEmpty() && ProcuraAlias(f, expressao)) return expressao;
        if (IdentificadorValido(f)) return f;
        // A name of letters beyond ASCII ("situação") is written quoted, as the list's rows name it.
        return NomeColunaResultado(f);
    }
    // An expression qualifier comes as the caller's grid carries it: stored layouts never bring one.
    if (q.startsWith(u'(')) return q;
    if (!IdentificadorValido(q)) return {};
    if (IdentificadorValido(f)) return q + u'.' + f;
    const QString citado = NomeColunaResultado(f);
    return citado.isEmpty() ? QString() : q + u'.' + citado;
}

// Puts the grid's groups first, then its sort keys, then the list's own order. "SELECT Cod, Nome
// FROM T ORDER BY Nome" grouped by Cod becomes "SELECT Cod, Nome FROM T ORDER BY Cod, Nome". The
// aliases are read first because nomeDe looks names up in them.
QString ar2004Mapas::ConstroiSQLGrupos(const QString& sql) {
    LeAliasSQL(sql);
    // A list that orders its own rows keeps that order after the listing's keys, in one clause.
    QString base = sql;
    QString propria;
    if (const qsizetype o = OrdemPropria(sql); o >= 0) {
        // Skips ORDER, the spaces after it and BY, leaving only the keys: "ORDER  BY Nome" gives
        // "Nome".
        propria = sql.mid(o + 5).trimmed().mid(2).trimmed();
        base = sql.left(o);
        while (base.endsWith(u' ')) base.chop(1);
    }
    QString resultado = base;
    // While the text still equals base no key has been written, so the first one opens the clause
    // and the others follow a comma. An empty name adds nothing, and any order but -1 is
    // ascending.
    const auto junta = [&](const QString& nome, int ordem) {
        if (nome.isEmpty()) return;
        resultado += resultado == base ? QStringLiteral(" ORDER BY ") : QStringLiteral(", ");
        resultado += nome;
        if (ordem == -1) resultado += QStringLiteral(" DESC ");
    };
    const auto nomeDe = [&](int colIndex) -> QString {
        if (colIndex < 1 || colIndex > Grelha.Columns.Count()) return {};
        const views::ColunaGrelha& c = Grelha.Columns.Item(colIndex);
        return NomeColunaSQL(c.SQLQualifier, c.DataField);
    };
    EscondeGrupos();
    nGrupos = 0;
    // Group keys must lead the order: a group header starts a new group at every change of its
    // field's value, so rows not sorted by it would split one group into several.
    for (int i = 1; i <= Grelha.Groups.Count() && i <= 4; ++i) {
        const views::ChaveGrelha& g = Grelha.Groups.Item(i);
        nGrupos = i;
        // A group pointing at no column still takes its level, but is prepared with a null column
        // and adds no key.
        const bool legivel = g.ColIndex >= 1 && g.ColIndex <= Grelha.Columns.Count();
        PreparaGrupo(i, legivel ? &Grelha.Columns.Item(g.ColIndex) : nullptr);
        junta(nomeDe(g.ColIndex), g.SortOrder);
    }
    for (int i = 1; i <= Grelha.SortKeys.Count(); ++i) {
        const views::ChaveGrelha& k = Grelha.SortKeys.Item(i);
        // A column that is already grouped is not repeated among the sort keys.
        bool agrupada = k.ColIndex >= 1 && k.ColIndex <= Grelha.Columns.Count() &&
                        Grelha.Columns.Item(k.ColIndex).Grouped;
        for (int g = 1; g <= Grelha.Groups.Count(); ++g)
            if (Grelha.Groups.Item(g).ColIndex == k.ColIndex) agrupada = true;
        if (!agrupada) junta(nomeDe(k.ColIndex), k.SortOrder);
    }
    // With no key added the SQL is returned as it came, since base has lost the list's own ORDER
    // BY.
    if (resultado == base) return sql;
    if (!propria.isEmpty()) resultado += QStringLiteral(", ") + propria;
    return resultado;
}

// Gives the text after the first WHERE: "SELECT * FROM T WHERE A=1 ORDER BY B" gives "A=1", and
// without a WHERE the result is empty.
QString ar2004Mapas::CondicaoSQL(const QString& sql) {
    const QString t = sql.trimmed();
    const qsizetype w = Maiusculas(t).indexOf(QLatin1String(" WHERE "));
    if (w < 0) return {};
    qsizetype fim = t.indexOf(QLatin1String(" ORDER BY "), w);
    if (fim < 0) fim = t.indexOf(QLatin1String(" HAVING "), w);
    if (fim < 0) fim = t.size();
    return t.mid(w + 7, fim - (w + 7)).trimmed();
}

// Replaces the first occurrence of each mark, in any letter case: with a working date in 2024,
// "Ano ![A]" becomes "Ano 2024". The mark ![M] is simply removed. On failure the text comes back
// unchanged.
QString ar2004Mapas::SubstituiConstantes(const QString& texto) const {
    try {
        // The clock is read once, so the date of ![S] and the time of ![H] belong to the same
        // moment, even around midnight.
        const QDateTime agora = Relogio();
        const QDate trabalho = Globais::DataTrabalho;
        const std::pair<const char*, QString> constantes[] = {
            {"![A]", QString::number(trabalho.year())},
            {"![D]", trabalho.toString(QStringLiteral("dd-MM-yyyy"))},
            {"![S]", agora.date().toString(QStringLiteral("dd-MM-yyyy"))},
            {"![H]", agora.time().toString(QStringLiteral("HH:mm"))},
            {"![U]", UserFact().CODIGO},
            {"![M]", QString()},
        };
        QString r = texto;
        for (const auto& [marca, valor] : constantes) {
            const qsizetype p = r.indexOf(QLatin1String(marca), 0, Qt::CaseInsensitive);
            // Each mark is four characters long; a new one of another length would need this count
            // changed.
            if (p >= 0) r.replace(p, 4, valor);
        }
        return r;
    } catch (const std::exception& e) {
        config::MostraFalha(QStringLiteral("Falha ao configurar Constantes da Listagem"), e);
        return texto;
    }
}

}  // namespace reports
