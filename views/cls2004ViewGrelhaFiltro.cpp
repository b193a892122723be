// The SQL condition of a live grid's column filters with its bound values, the list's filtered
// query, and applying a stored layout to a live grid.
#include "views/FiltroColuna.h"
#include "views/GrelhaLogo.h"
#include "views/ModeloGrelha.h"
#include "views/cls2004ViewGrelha.h"

#include "platform/Db.h"
#include "platform/Failure.h"
#include "platform/Passo.h"
#include "shell/KV2004Mensagens.h"
#include "shell/cls2004MotorSQL.h"

#include <algorithm>
#include <array>

namespace views {

namespace {

void mostraFalha(const QString& texto, const std::exception& e) {
    shell::ErrorInfo erro{0, QString::fromUtf8(e.what())};
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) erro = {f->Number, f->Description};
    KV2004RotinasBase::MostraErro(texto, 0, erro);
}

// Runs one step of applying a stored layout; a failure skips that step only and goes to the
// error log under the step's name.
template <class F>
void passo(const char* nome, F&& f) {
    platform::passo(QStringLiteral("Configuração da grelha: ") + QString::fromUtf8(nome), std::forward<F>(f));
}

}  // namespace

QString cls2004ViewGrelha::SQLFiltro() {
    sqlFiltro_ = ConstroiFiltroSQL();
    return sqlFiltro_;
}

InstrucaoFiltro cls2004ViewGrelha::ConsultaFiltrada(const QString& sql) {
    const QString filtro = SQLFiltro();
    if (filtro.trimmed().isEmpty()) return {sql, {}};
    QString base = sql.trimmed();
    while (base.endsWith(QLatin1Char(';'))) base = base.chopped(1).trimmed();
    return {QStringLiteral("SELECT * FROM ( ") + base + QStringLiteral(" ) velmora_filtro WHERE ") + filtro, valoresFiltro_};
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

QString cls2004ViewGrelha::nomeSQLColuna(const ColunaGrelha& c) {
    // The live grid's column: its field is the query's, its qualifier the window's or one a
    // stored layout may give (a plain name only, see ConfiguraGrelha), read as it was judged.
    const QString coluna = c.Caption.trimmed().isEmpty() ? c.DataField.trimmed() : c.Caption.trimmed();
    const QString campo = c.DataField.trimmed();
    if (!IdentificadorValido(campo))
        throw platform::Failure(platform::ErrTypeMismatch,
                                QStringLiteral("Campo inválido no filtro da coluna %1: \"%2\" não é um nome simples de campo.")
                                    .arg(coluna, campo.left(60)));
    const QString q = c.SQLQualifier.trimmed();
    switch (LeQualificador(q)) {
    case TipoQualificador::Nenhum: return campo;
    case TipoQualificador::Expressao: return q;
    case TipoQualificador::Nome: return q + QLatin1Char('.') + campo;
    case TipoQualificador::ForaDosFiltros:
        throw platform::Failure(platform::ErrTypeMismatch,
                                QStringLiteral("A coluna %1 não pode ser filtrada: o seu qualificador é \"-\".").arg(coluna));
    case TipoQualificador::Invalido: break;
    }
    throw platform::Failure(platform::ErrTypeMismatch,
                            QStringLiteral("Qualificador inválido no filtro da coluna %1: \"%2\" não é um nome de tabela nem de "
                                           "alias.")
                                .arg(coluna, q.left(60)));
}

QString cls2004ViewGrelha::ConstroiFiltroSQL() {
    valoresFiltro_.clear();
    if (!Activa) return QString();
    try {
        // The definitions are the live grid's: a view's layout reaches them through
        // ConfiguraGrelha, the filter dialog writes them there.
        if (!grelha) return QString();
        struct Condicao {
            bool uso = false;
            DefinicaoFiltro def;
            QString nome;
            int tipo = 0;
            TipoValor campo = TipoValor::Texto;
            QString recusa;  // why the column's name cannot be written; said if the condition counts
        };
        std::array<Condicao, 4> condicoes;
        const ColunasGrelha& colunas = grelha->Columns();
        const int total = colunas.Count();
        for (int i = 1; i <= total; ++i) {
            const ColunaGrelha& c = colunas.Item(i);
            DefinicaoFiltro d;
            if (!LeFiltroColuna(c.FilterText, d.Linha, d.Operador, d.Valor, d.Limite, d.Juncao)) continue;
            if (d.Linha < 1 || d.Linha > 4)
                throw platform::Failure(platform::ErrSubscriptOutOfRange, QStringLiteral("Linha de filtro %1 fora de 1 a 4").arg(d.Linha));
            // A column whose name cannot be written fails the filter only when its condition
            // counts: a later column of the same row takes its place, and empty values drop out.
            QString nome, recusa;
            try {
                nome = nomeSQLColuna(c);
            } catch (const platform::Failure& f) {
                recusa = f.Description;
            }
            condicoes[static_cast<size_t>(d.Linha - 1)] = {true, d, nome, c.ValueKind, grelha->TipoColuna(c.Index()), recusa};
        }
        if (std::none_of(condicoes.begin(), condicoes.end(), [](const Condicao& c) { return c.uso; })) return QString();
        // The condition is run on the grid's query, so it is written in that connection's dialect.
        if (!grelha->Ligacao())
            throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("A grelha não está ligada a uma consulta."));
        const cls2004MotorSQL& motor = MotorSQL(*grelha->Ligacao());
        QString r;
        QVariantList valores;
        for (Condicao& c : condicoes) {
            if (!c.uso) continue;
            const InstrucaoFiltro condicao = CondicaoFiltro(c.nome, c.def, c.tipo, c.campo, motor);
            if (condicao.Vazia()) {
                c.uso = false;
                continue;
            }
            if (!c.recusa.isEmpty()) throw platform::Failure(platform::ErrTypeMismatch, c.recusa);
            if (r.isEmpty()) r = condicao.Texto;
            else r += (c.def.Juncao == 1 ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + condicao.Texto;
            valores += condicao.Valores;
        }
        if (r.trimmed().isEmpty()) return QString();
        valoresFiltro_ = valores;
        return QStringLiteral(" ( ") + r + QStringLiteral(" ) ");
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
                    if (QualificadorAceite(o.SQLQualifier)) d->SQLQualifier = o.SQLQualifier;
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
