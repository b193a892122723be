// A report and the generation of its pages: rows are read one at a time, group breaks are found
// by comparing each row with the one before, and each section's band is placed on the page
// being made, which is kept as its display list once it is full.
#include "reports/Relatorio.h"

#include "reports/Pintura.h"
#include "platform/Failure.h"
#include "platform/Transaction.h"
#include "reports/Resumo.h"
#include "shell/Formato.h"
#include "shell/Globais.h"
#include "views/ValoresGrelha.h"

#include <QFontMetricsF>
#include <QHash>
#include <QSqlField>
#include <QPrinter>

#include <array>
#include <cmath>
#include <optional>

namespace reports {

namespace {

constexpr int Niveis = 6;

// A section formatted for one printing: its items relative to the section's top left (the left
// margin and the band's top are added when it is placed) and what it carries to its page.
struct Banda {
    Seccao* seccao = nullptr;
    int altura = 0;
    std::vector<ItemPagina> itens;
    QStringList conteudos;    // contents entries added while it was formatted
    bool corpo = true;        // not a page's own header or footer
    bool quebraAntes = false;
    bool quebraDepois = false;
    unsigned abertos = 0;     // group levels open when it was made (bit n for level n)
    std::vector<QVariant> valoresPagina;  // a detail row's values for the page summaries
};

// A bound field's text: its value through its mask. A number column's value that stands for no
// number shows as TextoNA; a text column's value is a text, shown as it stands whatever it spells.
QString textoCampo(const Controlo& c, bool numerica) {
    const QVariant& v = c.DataValue;
    if (ValorNaoNumero(v, numerica)) return TextoNA;
    return shell::FormatoValor(v, c.OutputFormat);
}

// A total that cannot be made over its rows stops the run, naming its field and the row's value.
[[noreturn]] void totalImpedido(const Controlo& c, const Resumo::Impedimento& i) {
    const QString campo = c.DataField.trimmed().isEmpty() ? c.Name() : c.DataField.trimmed();
    if (i.excede)
        throw platform::Failure(platform::ErrOverflow,
                                QStringLiteral("O total do campo %1 não pode ser calculado: com o valor %2 ultrapassa "
                                               "o maior valor possível.")
                                    .arg(campo, i.valor));
    throw platform::Failure(platform::ErrTypeMismatch,
                            QStringLiteral("O total do campo %1 não pode ser calculado: o valor %2 não é um número.")
                                .arg(campo, i.valor));
}

bool verdadeiro(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
}

}  // namespace

class Gerador {
public:
    explicit Gerador(Relatorio& r) : r_(r), total_(std::make_shared<int>(-1)) {}

    void inicia();
    // False when the rows have ended and the last page is made.
    bool passo(int linhas);
    // After a failure: the page being made is kept, so the pages so far stay viewable.
    void aborta();
    // Where a contents entry added now leads.
    void adicionaConteudo(const QString& texto);

private:
    bool leLinha();
    void processaLinha();
    void abreNiveis(int k);
    void fechaNiveis(int k);
    void terminaDados();

    void liga(Seccao& s, const platform::Record* linha);
    std::optional<Banda> monta(Seccao& s, bool repeticao);
    void coloca(Banda b);
    void colocaJa(Banda& b);
    void desenha(const Banda& b, int topo);
    void liberta();
    void abrePagina(unsigned abertos);
    void fechaPagina();
    void mudaPagina(unsigned abertos) { fechaPagina(); abrePagina(abertos); }
    unsigned mascara(int ate) const;  // the open levels below `ate`, and `ate` itself when open
    int larguraImpressao() const;
    // The fields' kinds as the query (or the caller, for rows in memory) describes them.
    void descreve(const QSqlRecord& campos);
    // Whether a field holds numbers: as described, else as the value's own kind says.
    bool numerica(const QString& campo, const QVariant& valor) const;
    void acumula(Resumo& r, const QString& campo, const QVariant& valor) const { r.Acumula(valor, numerica(campo, valor)); }

    struct ResumoCampo {
        Controlo* controlo = nullptr;
        int nivelReinicio = 0;  // restarted when this group level starts; 0 never
        Resumo valor;
    };

    Relatorio& r_;
    std::shared_ptr<int> total_;
    std::unique_ptr<platform::Connection> ligacao_;
    // The report's own connection reads inside a transaction of its own: the server then hands
    // the rows over a page at a time as they are asked for, rather than preparing the whole
    // result before the first page can be made. Nothing is written: it is rolled back.
    std::optional<platform::Transaction> leitura_;
    std::optional<platform::Cursor> cursor_;
    size_t proxima_ = 0;
    platform::Record actual_, anterior_;
    bool temAnterior_ = false;
    std::vector<int> niveis_;  // the group levels whose header names a field, in order
    std::array<bool, Niveis + 1> aberto_{};
    std::unique_ptr<Pagina> pagina_;
    int y_ = 0;
    int limite_ = 0;
    bool corpoNaPagina_ = false;
    bool quebraPendente_ = false;
    int nivelRetido_ = 0;
    int modoRetido_ = 0;
    std::vector<Banda> retidas_;
    Banda* emCurso_ = nullptr;
    std::vector<ResumoCampo> resumos_;
    std::vector<ResumoCampo> resumosPagina_;
    QHash<platform::CaselessName, bool> numericas_;  // by the field's name, letter case aside
};

void Gerador::inicia() {
    if (r_.Initialize) r_.Initialize(r_);
    if (r_.DataInitialize) r_.DataInitialize(r_);
    if (!r_.temLinhas_) {
        platform::Connection* cn = r_.Connection;
        if (!cn) {
            ligacao_ = std::make_unique<platform::Connection>();
            ligacao_->open(r_.ConnectionString, Globais::TempoLigacao, Globais::TempoComando);
            if (ligacao_->engine() == platform::Engine::PostgreSQL) leitura_.emplace(*ligacao_);
            cn = ligacao_.get();
        }
        cursor_.emplace(cn->cursor(r_.Source));
        descreve(cursor_->fields());
    } else {
        descreve(r_.campos_);
    }
    for (int n = 1; n <= Niveis; ++n)
        if (!r_.GroupHeader(n).DataField.trimmed().isEmpty()) niveis_.push_back(n);
    for (Seccao& s : r_.seccoes_) {
        for (int i = 0; i < s.ControlCount(); ++i) {
            Controlo& c = s.Control(i);
            if (!c.ResumoActivo() || c.SummaryType == ResumoContaPaginas) continue;
            ResumoCampo rc{&c, 0, {}};
            if (c.SummaryType == ResumoPagina) {
                resumosPagina_.push_back(rc);
                continue;
            }
            if (c.SummaryType == ResumoSubtotal && c.SummaryRunning != CorridaTudo) {
                const Seccao* g = c.SummaryGroup.isEmpty() ? nullptr : r_.Sections(c.SummaryGroup);
                rc.nivelReinicio = g ? g->Level() : s.Level();
            }
            resumos_.push_back(rc);
        }
    }
    const bool temLinha = leLinha();
    abrePagina(0);
    if (!temLinha) terminaDados();
}

bool Gerador::leLinha() {
    if (r_.temLinhas_) {
        if (proxima_ >= r_.linhas_.size()) return false;
        actual_ = r_.linhas_[proxima_++];
        return true;
    }
    platform::Record linha;
    if (!cursor_->next(linha)) return false;
    actual_ = std::move(linha);
    return true;
}

bool Gerador::passo(int linhas) {
    if (!pagina_) return false;  // already finished (a report without rows)
    for (int n = 0; n < linhas; ++n) {
        processaLinha();
        if (!leLinha()) {
            terminaDados();
            return false;
        }
    }
    return true;
}

void Gerador::processaLinha() {
    int k = 0;
    for (int n : niveis_) {
        const QString campo = r_.GroupHeader(n).DataField;
        const QString agora = actual_.contains(campo) ? actual_.text(campo) : QString();
        const QString antes = temAnterior_ && anterior_.contains(campo) ? anterior_.text(campo) : QString();
        if (!temAnterior_ || agora != antes) {
            k = n;
            break;
        }
    }
    if (k) {
        if (temAnterior_) fechaNiveis(k);
        abreNiveis(k);
    }
    for (ResumoCampo& rc : resumos_)
        if (actual_.contains(rc.controlo->DataField))
            acumula(rc.valor, rc.controlo->DataField, actual_.value(rc.controlo->DataField));
    Seccao& d = r_.Detail();
    liga(d, &actual_);
    if (auto b = monta(d, false)) {
        b->abertos = mascara(Niveis);
        for (const ResumoCampo& rc : resumosPagina_)
            b->valoresPagina.push_back(actual_.contains(rc.controlo->DataField) ? actual_.value(rc.controlo->DataField)
                                                                                : QVariant());
        coloca(std::move(*b));
    } else if (!resumosPagina_.empty()) {
        // A hidden detail still counts on the page it would have printed on.
        for (ResumoCampo& rc : resumosPagina_)
            if (actual_.contains(rc.controlo->DataField))
                acumula(rc.valor, rc.controlo->DataField, actual_.value(rc.controlo->DataField));
    }
    if (nivelRetido_ && modoRetido_ == JuntoPrimeiraLinha) liberta();
    anterior_ = actual_;
    temAnterior_ = true;
}

void Gerador::abreNiveis(int k) {
    for (int n : niveis_) {
        if (n < k) continue;
        for (ResumoCampo& rc : resumos_)
            if (rc.nivelReinicio == n) rc.valor.Reinicia();
        Seccao& h = r_.GroupHeader(n);
        liga(h, &actual_);
        if (!nivelRetido_ && h.KeepTogether != JuntoNenhum) {
            nivelRetido_ = n;
            modoRetido_ = h.KeepTogether;
        }
        const unsigned abertos = mascara(n - 1);
        auto b = monta(h, false);
        aberto_[static_cast<size_t>(n)] = true;
        if (b) {
            b->abertos = abertos;
            coloca(std::move(*b));
        }
    }
}

void Gerador::fechaNiveis(int k) {
    for (auto it = niveis_.rbegin(); it != niveis_.rend(); ++it) {
        const int n = *it;
        if (n < k || !aberto_[static_cast<size_t>(n)]) continue;
        Seccao& f = r_.GroupFooter(n);
        liga(f, &anterior_);
        if (auto b = monta(f, false)) {
            b->abertos = mascara(n);
            coloca(std::move(*b));
        }
        aberto_[static_cast<size_t>(n)] = false;
        if (nivelRetido_ == n) liberta();
    }
}

void Gerador::terminaDados() {
    if (temAnterior_ && !niveis_.empty()) fechaNiveis(niveis_.front());
    if (nivelRetido_) liberta();
    Seccao& rf = r_.ReportFooter();
    liga(rf, temAnterior_ ? &anterior_ : nullptr);
    if (auto b = monta(rf, false)) coloca(std::move(*b));
    fechaPagina();
    *total_ = r_.Pages.Count();
}

void Gerador::aborta() {
    retidas_.clear();
    nivelRetido_ = 0;
    if (pagina_) {
        try {
            fechaPagina();
        } catch (...) {
            // The footer failed as well: the page goes as it is.
            if (pagina_) r_.Pages.Add(PaginaPtr(std::move(pagina_)));
        }
    }
    *total_ = r_.Pages.Count();
}

void Gerador::adicionaConteudo(const QString& texto) {
    if (emCurso_) emCurso_->conteudos << texto;
    else r_.TOC.Add(texto, r_.Pages.Count());
}

unsigned Gerador::mascara(int ate) const {
    unsigned m = 0;
    for (int n = 1; n <= std::min(ate, Niveis); ++n)
        if (aberto_[static_cast<size_t>(n)]) m |= 1u << n;
    return m;
}

void Gerador::descreve(const QSqlRecord& campos) {
    numericas_.clear();
    for (int i = 0; i < campos.count(); ++i) {
        // Of two fields of one name, the first is the one a row is read by.
        const platform::CaselessName nome{campos.fieldName(i)};
        if (!numericas_.contains(nome)) numericas_.insert(nome, views::tipoNumerico(views::tipoDoCampo(campos.field(i))));
    }
}

bool Gerador::numerica(const QString& campo, const QVariant& valor) const {
    const auto it = numericas_.constFind(platform::CaselessName{campo});
    if (it != numericas_.cend()) return *it;
    return views::tipoNumerico(views::tipoDoValor(valor));
}

int Gerador::larguraImpressao() const {
    if (r_.PrintWidth > 0) return r_.PrintWidth;
    return r_.Printer.PaperWidth() - r_.LeftMargin - r_.RightMargin;
}

void Gerador::liga(Seccao& s, const platform::Record* linha) {
    for (int i = 0; i < s.ControlCount(); ++i) {
        Controlo& c = s.Control(i);
        if (c.ResumoActivo()) {
            if (c.SummaryType == ResumoContaPaginas) continue;
            const auto& lista = c.SummaryType == ResumoPagina ? resumosPagina_ : resumos_;
            for (const ResumoCampo& rc : lista) {
                if (rc.controlo != &c) continue;
                // A total that prints is never shown without the values it leaves out.
                if (const auto impedimento = rc.valor.Impede(c.SummaryFunc); impedimento && s.Visible && c.Visible)
                    totalImpedido(c, *impedimento);
                c.DataValue = rc.valor.Valor(c.SummaryFunc, r_.AverageRounding);
                c.Text = shell::FormatoValor(c.DataValue, c.OutputFormat);
            }
            continue;
        }
        if (!linha || c.DataField.isEmpty() || !linha->contains(c.DataField)) continue;
        c.DataValue = linha->value(c.DataField);
        if (c.Kind() == TipoControlo::Field) c.Text = textoCampo(c, numerica(c.DataField, c.DataValue));
        else if (c.Kind() == TipoControlo::CheckBox) c.Value = verdadeiro(c.DataValue);
    }
}

std::optional<Banda> Gerador::monta(Seccao& s, bool repeticao) {
    Banda b;
    b.seccao = &s;
    emCurso_ = &b;
    struct Limpa {
        Banda*& p;
        ~Limpa() { p = nullptr; }
    } limpa{emCurso_};
    if (s.Format) s.Format(s, repeticao);
    emCurso_ = nullptr;
    if (!s.Visible) {
        // A hidden section's contents entries lead to the page being made.
        for (const QString& t : b.conteudos) r_.TOC.Add(t, r_.Pages.Count());
        return std::nullopt;
    }
    b.altura = s.Height;
    b.quebraAntes = s.NewPage & NovaPaginaAntes;
    b.quebraDepois = s.NewPage & NovaPaginaDepois;
    b.corpo = s.Kind() != TipoSeccao::PageHeader && s.Kind() != TipoSeccao::PageFooter &&
              s.Kind() != TipoSeccao::ReportHeader;
    if (s.BackStyle == 1) {
        ItemPagina fundo;
        fundo.Kind = ItemPagina::Caixa;
        fundo.Rect = QRect(0, 0, larguraImpressao(), s.Height);
        fundo.BackColor = s.BackColor;
        b.itens.push_back(fundo);
    }
    for (int n = 0; n < s.ControlCount(); ++n) {
        const Controlo& c = s.Control(n);
        if (!c.Visible) continue;
        ItemPagina i;
        i.Rect = QRect(c.Left, c.Top, c.Width, c.Height);
        i.Font = c.Font;
        i.ForeColor = c.ForeColor;
        if (c.BackStyle == 1) i.BackColor = c.BackColor;
        i.Alignment = c.Alignment;
        i.VerticalAlignment = c.VerticalAlignment;
        i.Border = c.Border;
        switch (c.Kind()) {
        case TipoControlo::Line:
            i.Kind = ItemPagina::Linha;
            i.X1 = c.X1, i.Y1 = c.Y1, i.X2 = c.X2, i.Y2 = c.Y2;
            i.ForeColor = c.LineColor;
            i.LineWeight = c.LineWeight;
            i.LineStyle = c.LineStyle;
            b.altura = std::max(b.altura, std::max(c.Y1, c.Y2));
            break;
        case TipoControlo::Label:
            i.Kind = ItemPagina::Texto;
            i.Text = c.Caption;
            i.WordWrap = c.WordWrap;
            break;
        case TipoControlo::Field:
            i.Kind = ItemPagina::Texto;
            i.Text = c.Text;
            i.WordWrap = c.WordWrap || c.CanGrow;
            i.Value = c.DataValue;
            i.OutputFormat = c.OutputFormat;
            if (c.SummaryType == ResumoContaPaginas) {
                i.NumberKind = c.SummaryRunning == CorridaNenhuma ? ItemPagina::TotalPaginas : ItemPagina::NumeroPagina;
                i.OutputFormat = c.OutputFormat;
            }
            if (c.CanGrow && !i.Text.isEmpty()) {
                const QFontMetricsF fm(FonteEmTwips(c.Font));
                const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1, c.Width - 60), 1e7),
                                                 Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, i.Text);
                const int precisa = static_cast<int>(std::ceil(r.height()));
                if (precisa > c.Height) {
                    i.Rect.setHeight(precisa);
                    b.altura = std::max(b.altura, c.Top + precisa);
                }
            }
            break;
        case TipoControlo::CheckBox:
            i.Kind = ItemPagina::Verificacao;
            i.Text = c.Caption;
            i.Checked = c.Value;
            break;
        case TipoControlo::Image:
            i.Kind = ItemPagina::Imagem;
            i.Picture = c.Picture;
            i.SizeMode = c.SizeMode;
            break;
        }
        b.itens.push_back(std::move(i));
    }
    if (!b.itens.empty() && b.itens.front().Kind == ItemPagina::Caixa && s.BackStyle == 1)
        b.itens.front().Rect.setHeight(b.altura);
    return b;
}

void Gerador::coloca(Banda b) {
    if (nivelRetido_) {
        retidas_.push_back(std::move(b));
        return;
    }
    colocaJa(b);
}

void Gerador::colocaJa(Banda& b) {
    if (b.corpo) {
        // A break asked for after a section is kept whatever the page holds (a report header on
        // a page of its own); the others never leave a page without body.
        const bool quebra = quebraPendente_ || (corpoNaPagina_ && (b.quebraAntes || y_ + b.altura > limite_));
        if (quebra) mudaPagina(b.abertos);
        quebraPendente_ = false;
    }
    desenha(b, y_);
    y_ += b.altura;
    if (b.corpo) corpoNaPagina_ = true;
    for (const QString& t : b.conteudos) r_.TOC.Add(t, r_.Pages.Count());
    for (size_t i = 0; i < b.valoresPagina.size() && i < resumosPagina_.size(); ++i)
        acumula(resumosPagina_[i].valor, resumosPagina_[i].controlo->DataField, b.valoresPagina[i]);
    if (b.quebraDepois) quebraPendente_ = true;
}

void Gerador::desenha(const Banda& b, int topo) {
    const int esquerda = r_.LeftMargin;
    for (ItemPagina i : b.itens) {
        i.Rect.translate(esquerda, topo);
        i.X1 += esquerda, i.X2 += esquerda;
        i.Y1 += topo, i.Y2 += topo;
        pagina_->Items.push_back(std::move(i));
    }
}

void Gerador::liberta() {
    std::vector<Banda> bandas = std::move(retidas_);
    retidas_.clear();
    nivelRetido_ = 0;
    if (bandas.empty()) return;
    int total = 0;
    for (const Banda& b : bandas) total += b.altura;
    if (corpoNaPagina_ && y_ + total > limite_) {
        // The group moves to a fresh page only when it fits there whole; a longer one breaks
        // where it must.
        int livre = limite_ - r_.TopMargin;
        if (r_.PageHeader().Visible) livre -= r_.PageHeader().Height;
        for (int n = 1; n <= Niveis; ++n) {
            const Seccao& h = r_.GroupHeader(n);
            if ((bandas.front().abertos & (1u << n)) && h.Visible && h.RepeatStyle != RepeteNunca) livre -= h.Height;
        }
        if (total <= livre) mudaPagina(bandas.front().abertos);
    }
    for (Banda& b : bandas) colocaJa(b);
}

void Gerador::abrePagina(unsigned abertos) {
    const bool primeira = r_.Pages.Count() == 0;
    pagina_ = std::make_unique<Pagina>(r_.Printer.PaperWidth(), r_.Printer.PaperHeight(), r_.Pages.Count() + 1, total_);
    y_ = r_.TopMargin;
    corpoNaPagina_ = false;
    const Seccao& rodape = r_.PageFooter();
    limite_ = r_.Printer.PaperHeight() - r_.BottomMargin - (rodape.Visible ? rodape.Height : 0);
    for (ResumoCampo& rc : resumosPagina_)
        if (rc.controlo->SummaryRunning != CorridaTudo) rc.valor.Reinicia();
    const platform::Record* linha = r_.temLinhas_ || cursor_ ? &actual_ : nullptr;
    if (primeira) {
        liga(r_.ReportHeader(), linha);
        if (auto b = monta(r_.ReportHeader(), false)) colocaJa(*b);
    }
    liga(r_.PageHeader(), linha);
    if (auto b = monta(r_.PageHeader(), false)) colocaJa(*b);
    for (int n = 1; n <= Niveis; ++n) {
        Seccao& h = r_.GroupHeader(n);
        if (!(abertos & (1u << n)) || h.RepeatStyle == RepeteNunca) continue;
        if (auto b = monta(h, true)) {
            b->corpo = false;
            b->conteudos.clear();  // a repeat adds no entry: the group's leads to its first page
            colocaJa(*b);
        }
    }
}

void Gerador::fechaPagina() {
    if (!pagina_) return;
    Seccao& rodape = r_.PageFooter();
    liga(rodape, temAnterior_ ? &anterior_ : nullptr);
    if (auto b = monta(rodape, false)) desenha(*b, r_.Printer.PaperHeight() - r_.BottomMargin - b->altura);
    r_.Pages.Add(PaginaPtr(std::move(pagina_)));
}

// ---------------------------------------------------------------------------------------------

Relatorio::Relatorio() {
    seccoes_.emplace_back(TipoSeccao::ReportHeader, QStringLiteral("ReportHeader"));
    seccoes_.emplace_back(TipoSeccao::PageHeader, QStringLiteral("PageHeader"));
    for (int n = 1; n <= Niveis; ++n)
        seccoes_.emplace_back(TipoSeccao::GroupHeader, QStringLiteral("GroupHeader%1").arg(n), n);
    seccoes_.emplace_back(TipoSeccao::Detail, QStringLiteral("Detail"));
    for (int n = Niveis; n >= 1; --n)
        seccoes_.emplace_back(TipoSeccao::GroupFooter, QStringLiteral("GroupFooter%1").arg(n), n);
    seccoes_.emplace_back(TipoSeccao::PageFooter, QStringLiteral("PageFooter"));
    seccoes_.emplace_back(TipoSeccao::ReportFooter, QStringLiteral("ReportFooter"));
}

Relatorio::~Relatorio() = default;

Seccao* Relatorio::Sections(const QString& nome) {
    for (Seccao& s : seccoes_)
        if (s.Name().compare(nome, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

void Relatorio::setDataRows(std::vector<platform::Record> linhas, QSqlRecord campos) {
    linhas_ = std::move(linhas);
    campos_ = std::move(campos);
    temLinhas_ = true;
}

void Relatorio::AddContents(const QString& texto) {
    if (gerador_) gerador_->adicionaConteudo(texto);
    else TOC.Add(texto, std::max(0, Pages.Count() - 1));
}

bool Relatorio::Start() {
    Pages.Clear();
    TOC.Clear();
    ErrorText.clear();
    gerador_ = std::make_unique<Gerador>(*this);
    try {
        gerador_->inicia();
        if (!gerador_->passo(0)) gerador_.reset();
        return true;
    } catch (const platform::Failure& f) {
        ErrorText = f.Description;
    } catch (const std::exception& e) {
        ErrorText = QString::fromLocal8Bit(e.what());
    }
    gerador_->aborta();
    gerador_.reset();
    return false;
}

bool Relatorio::Step(int linhas) {
    if (!gerador_) return false;
    try {
        if (gerador_->passo(std::max(1, linhas))) return true;
        gerador_.reset();
        return false;
    } catch (const platform::Failure& f) {
        ErrorText = f.Description;
    } catch (const std::exception& e) {
        ErrorText = QString::fromLocal8Bit(e.what());
    }
    gerador_->aborta();
    gerador_.reset();
    return false;
}

bool Relatorio::Run() {
    if (!Start()) return false;
    while (Step(1000)) {
    }
    return ErrorText.isEmpty();
}

bool Relatorio::PrintReport(bool prompt) {
    if (Running()) {
        while (Step(1000)) {
        }
    } else if (Pages.Count() == 0 && !Run()) {
        return false;
    }
    if (!ErrorText.isEmpty() && Pages.Count() == 0) return false;
    QString erro;
    if (!ImprimeEm(Printer, Pages, Caption, prompt, erro)) {
        if (!erro.isEmpty()) ErrorText = erro;
        return false;
    }
    return true;
}

}  // namespace reports
