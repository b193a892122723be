// The SQL condition of a saved view's column filters, and applying a stored layout to a live grid.
#include "views/FiltroColuna.h"
#include "views/GrelhaLogo.h"
#include "views/ModeloGrelha.h"
#include "views/cls2004ViewGrelha.h"

#include "platform/Db.h"
#include "platform/Failure.h"
#include "platform/Passo.h"
#include "shell/KV2004Mensagens.h"
#include "shell/cls2004MotorSQL.h"

#include <array>

namespace views {

namespace {

void mostraFalha(const QString& texto, const std::exception& e) {
    shell::ErrorInfo erro{0, QString::fromUtf8(e.what())};
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) erro = {f->Number, f->Description};
    KV2004RotinasBase::MostraErro(texto, 0, erro);
}

// The dialect of the company's engine when the object has no connection of its own.
const cls2004MotorSQL& motorServidor() {
    static const cls2004MotorSQL m = [] {
        cls2004MotorSQL x;
        x.Iniciar(2);
        return x;
    }();
    return m;
}

// Runs one step of applying a stored layout; a failure skips that step only and goes to the
// error log under the step's name.
template <class F>
void passo(const char* nome, F&& f) {
    platform::passo(QStringLiteral("Configuração da grelha: ") + QString::fromUtf8(nome), std::forward<F>(f));
}

// A qualifier a stored layout may give a live column: none, "-" (kept out of the filter
// dialog) or a plain table name or alias. An expression comes only from the window itself.
bool qualificadorAceite(const QString& q) {
    const QString t = q.trimmed();
    return t.isEmpty() || t == QLatin1String("-") || IdentificadorValido(t);
}

}  // namespace

QString cls2004ViewGrelha::SQLFiltro() {
    sqlFiltro_ = ConstroiFiltroSQL();
    return sqlFiltro_;
}

QString cls2004ViewGrelha::ValorFiltroSQL(const QVariant& valor, int tipoValor) const {
    return ValorSQL(valor.toString(), tipoValor);
}

bool cls2004ViewGrelha::LeFiltroColuna(const QVariant& texto, short& linha, short& operador, QString& valor, QString& limite,
                                       short& juncao) {
    DefinicaoFiltro d;
    switch (LeDefinicaoFiltro(texto.toString(), d)) {
    case LeituraFiltro::Nenhuma: return false;
    case LeituraFiltro::Malformada:
    case LeituraFiltro::ForaDeAlcance:
        KV2004RotinasBase::MostraErro(QStringLiteral("Falha na Construção do Filtro da Coluna."), 0);
        return false;
    case LeituraFiltro::Lida: break;
    }
    linha = d.Linha;
    operador = d.Operador;
    valor = d.Valor;
    limite = d.Limite;
    juncao = d.Juncao;
    return true;
}

QString cls2004ViewGrelha::nomeSQLColuna(const ColunaGrelha& c) const {
    // The layout is data from outside (a stored row, a file): a name it carries reaches the
    // statement only when the live grid has the same field under the same key.
    if (!grelha) return QString();
    const ColunaGrelha* viva = grelha->Columns().Item(c.Key);
    if (!viva) return QString();
    const QString campo = c.DataField.trimmed();
    if (!IdentificadorValido(campo) || campo.compare(viva->DataField.trimmed(), Qt::CaseInsensitive) != 0) return QString();
    const QString q = c.SQLQualifier;
    if (q.trimmed().isEmpty()) return campo;
    if (q.startsWith(QLatin1Char('('))) return q.trimmed() == viva->SQLQualifier.trimmed() ? q.trimmed() : QString();
    if (!IdentificadorValido(q)) return QString();
    return (q + QLatin1Char('.') + c.DataField).trimmed();
}

QString cls2004ViewGrelha::ConstroiFiltroSQL() {
    if (!Activa) return QString();
    try {
        CarregaGrelhaLogo(stringLayout_);
        struct Condicao {
            bool uso = false;
            DefinicaoFiltro def;
            QString nome;
            int tipo = 0;
        };
        std::array<Condicao, 4> condicoes;
        const ColunasGrelha& colunas = GrelhaLogo().Columns;
        const int total = colunas.Count();
        for (int i = 1; i <= total; ++i) {
            const ColunaGrelha& c = colunas.Item(i);
            DefinicaoFiltro d;
            if (!LeFiltroColuna(c.FilterText, d.Linha, d.Operador, d.Valor, d.Limite, d.Juncao)) continue;
            if (d.Linha < 1 || d.Linha > 4)
                throw platform::Failure(platform::ErrSubscriptOutOfRange, QStringLiteral("Linha de filtro %1 fora de 1 a 4").arg(d.Linha));
            const QString nome = nomeSQLColuna(c);
            if (nome.isEmpty()) continue;
            condicoes[static_cast<size_t>(d.Linha - 1)] = {true, d, nome, c.ValueKind};
        }
        const cls2004MotorSQL& motor = AdoCn ? MotorSQL(*AdoCn) : motorServidor();
        QString r;
        for (Condicao& c : condicoes) {
            if (!c.uso) continue;
            const QString condicao = CondicaoFiltro(c.nome, c.def, c.tipo, motor);
            if (condicao.isEmpty()) {
                c.uso = false;
                continue;
            }
            if (r.isEmpty()) r = condicao;
            else r += (c.def.Juncao == 1 ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + condicao;
        }
        return r.trimmed().isEmpty() ? QString() : QStringLiteral(" ( ") + r + QStringLiteral(" ) ");
    } catch (const std::exception& e) {
        mostraFalha(QStringLiteral("FALHA AO CONSTRUIR FILTRO NA VISTA"), e);
        return QString();
    }
}

void cls2004ViewGrelha::ConfiguraGrelha() {
    // A text the scratch layout refuses leaves it as it was: the copy goes on from that.
    passo("esquema guardado", [&] { CarregaGrelhaLogo(stringLayout_); });
    if (!grelha) return;
    const LayoutGrelha& s = GrelhaLogo();
    LayoutGrelha& v = grelha->Layout();

    passo("cabeçalhos", [&] { v.ColumnHeaders = s.ColumnHeaders; });
    for (int n = 1; n <= s.Columns.Count(); ++n) {
        try {
            const ColunaGrelha& o = s.Columns.ItemPorPosicao(n);
            ColunaGrelha* d = v.Columns.Item(o.Key);
            if (!d) continue;
            d->FilterText = o.FilterText;
            d->Caption = o.Caption;
            d->Visible = o.Visible;
            if (DefValue) passo("qualificador", [&] {
                    if (qualificadorAceite(o.SQLQualifier)) d->SQLQualifier = o.SQLQualifier;
                });
            d->Width = o.Width;
            d->AggregateFunction = o.AggregateFunction;
            d->HeaderAlignment = o.HeaderAlignment;
            d->TextAlignment = o.TextAlignment;
            d->GroupTotalsPrefix = o.GroupTotalsPrefix;
            d->GroupPrefix = o.GroupPrefix;
            d->GroupValueFormat = o.GroupValueFormat;
            d->Format = o.Format;
            v.Columns.setColPosition(d->Index(), n);
            d->TotalFormat = o.TotalFormat;
            if (d->TotalFormat.trimmed().isEmpty()) d->TotalFormat = o.Format;
        } catch (...) {
            platform::registaFalha(QStringLiteral("Configuração da grelha: coluna ") + QString::number(n));
        }
    }
    passo("colunas fixas", [&] { v.FrozenColumns = s.FrozenColumns; });
    passo("vista", [&] { v.View = s.View; });
    passo("rodapé dos grupos", [&] { v.GroupFooterStyle = s.GroupFooterStyle; });
    passo("linhas", [&] { v.GridLines = s.GridLines; });

    // Groups and sort keys by column index, as the layout numbered its columns; a key naming a
    // column the live grid lacks is left out.
    const auto chaves = [&](const ChavesGrelha& origem) {
        ChavesGrelha r;
        for (int i = 1; i <= origem.Count(); ++i) {
            const ChaveGrelha& k = origem.Item(i);
            if (k.ColIndex >= 1 && k.ColIndex <= v.Columns.Count()) r.Add(k.ColIndex, k.SortOrder);
        }
        return r;
    };
    passo("grupos", [&] { grelha->Groups().Replace(chaves(s.Groups)); });
    passo("ordenação", [&] { grelha->SortKeys().Replace(chaves(s.SortKeys)); });

    passo("marca", [&] { v.Tag = s.Tag; });
    for (const int i : {2, 3, 1}) passo("cabeçalho de impressão", [&] { v.PrinterProperties.setHeaderString(i, s.PrinterProperties.HeaderString(i)); });
    const PropriedadesImpressao& ps = s.PrinterProperties;
    PropriedadesImpressao& pv = v.PrinterProperties;
    pv.FitColumns = ps.FitColumns;
    pv.RepeatFrozenCols = ps.RepeatFrozenCols;
    pv.RepeatHeaders = ps.RepeatHeaders;
    pv.TranslateColors = ps.TranslateColors;
    pv.TransparentBackground = ps.TransparentBackground;
    v.HeaderFont = s.HeaderFont;
    v.Font = s.Font;
    v.ForeColor = s.ForeColor;
    v.HeaderForeColor = s.HeaderForeColor;
    pv.Orientation = ps.Orientation;
    v.ColumnHeaderHeight = s.ColumnHeaderHeight;
    v.RowHeight = s.RowHeight;
    v.BackColor = s.BackColor;
    v.Extra = s.Extra;
    grelha->LayoutAlterado();
}

}  // namespace views
