// The report engine's spreadsheet export filter: the pages' texts as one XLSX worksheet, written
// with libxlsxwriter loaded into a namespace of its own.
#include "reports/FiltrosExportacao.h"

#include "platform/Failure.h"
#include "reports/FicheiroSeguro.h"
#include "shell/Formato.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <xlsxwriter.h>

#include <dlfcn.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <type_traits>

namespace reports {

namespace {

[[noreturn]] void falha(const QString& descricao) { throw platform::Failure(ErroFicheiroExportacao, descricao); }

// The functions of libxlsxwriter this filter calls. The library calls a zip library whose
// functions have the same names as the copy inside QuaZip, which the program also holds; loaded
// in the program's own symbol scope, its zip calls would run QuaZip's functions (on arguments of
// another shape). So it is loaded once, into a link-map namespace of its own, where its calls
// reach only its own dependencies, and stays loaded to the end of the process.
struct Xlsxwriter {
    decltype(&::workbook_new) workbook_new = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_italic) format_set_italic = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    QString erro;  // why it could not be loaded
};

const Xlsxwriter& xlsxwriter() {
    static const Xlsxwriter x = [] {
        Xlsxwriter b;
        void* h = dlmopen(LM_ID_NEWLM, VELMORA_XLSXWRITER, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            b.erro = QString::fromLocal8Bit(dlerror());
            return b;
        }
        bool completa = true;
        const auto carrega = [&](auto& funcao, const char* nome) {
            funcao = reinterpret_cast<std::remove_reference_t<decltype(funcao)>>(dlsym(h, nome));
            if (!funcao && completa) {
                completa = false;
                b.erro = QStringLiteral("%1: %2").arg(QLatin1String(VELMORA_XLSXWRITER), QLatin1String(nome));
            }
        };
        carrega(b.workbook_new, "workbook_new");
        carrega(b.workbook_add_worksheet, "workbook_add_worksheet");
        carrega(b.workbook_add_format, "workbook_add_format");
        carrega(b.workbook_close, "workbook_close");
        carrega(b.format_set_num_format, "format_set_num_format");
        carrega(b.format_set_bold, "format_set_bold");
        carrega(b.format_set_italic, "format_set_italic");
        carrega(b.worksheet_set_column, "worksheet_set_column");
        carrega(b.worksheet_write_string, "worksheet_write_string");
        carrega(b.worksheet_write_number, "worksheet_write_number");
        carrega(b.worksheet_write_datetime, "worksheet_write_datetime");
        carrega(b.lxw_strerror, "lxw_strerror");
        return b;
    }();
    if (!x.erro.isEmpty()) falha(QStringLiteral("A biblioteca de folhas de cálculo não está disponível (%1)").arg(x.erro));
    return x;
}

// A row's identity apart from the page it is on: its top and its texts, a page number or count
// standing for whatever number it shows. A row found with the same identity on every page is a
// page header or footer line.
QString identidade(const Pagina& pg, int topo, const std::vector<const ItemPagina*>& itens) {
    Q_UNUSED(pg);
    QString s = QString::number(topo);
    for (const ItemPagina* i : itens)
        s += QChar(0x1f) + QString::number(i->Rect.left()) + QChar(0x1e) +
             (i->NumberKind != ItemPagina::NenhumNumero ? QStringLiteral("#%1").arg(i->NumberKind) : i->Text);
    return s;
}

// A field's number format as a spreadsheet understands it; empty when it does not map (the
// cell then takes the general format).
QString formatoNumero(const QString& mascara) {
    static const QRegularExpression aceite(QStringLiteral("^[#0,.%;\\-+ ()€$]+$"));
    return aceite.match(mascara).hasMatch() ? mascara : QString();
}

QString formatoData(const QString& mascara, bool comHoras) {
    static const QRegularExpression aceite(QStringLiteral("^[dDmMyYhHnNsS/\\-.: ]+$"));
    if (!mascara.isEmpty() && aceite.match(mascara).hasMatch())
        return QString(mascara).toLower().replace(QLatin1String("n"), QLatin1String("m"));  // minutes
    return comHoras ? QStringLiteral("dd/mm/yyyy hh:mm") : QStringLiteral("dd/mm/yyyy");
}

class Livro {
public:
    explicit Livro(const QString& ficheiro) : x(xlsxwriter()) {
        livro_ = x.workbook_new(QFile::encodeName(ficheiro).constData());
        if (!livro_) falha(QStringLiteral("Não foi possível criar o ficheiro %1").arg(ficheiro));
        folha_ = x.workbook_add_worksheet(livro_, "Mapa");
        if (!folha_) falha(QStringLiteral("Não foi possível criar a folha do ficheiro %1").arg(ficheiro));
    }
    ~Livro() {
        if (livro_) x.workbook_close(livro_);
    }
    const Xlsxwriter& x;
    lxw_worksheet* folha() const { return folha_; }
    // The cell format for a number format (may be empty) and the font's weight and slant.
    lxw_format* formato(const QString& numero, bool negrito, bool italico) {
        const QString chave = numero + QChar(negrito ? 'b' : '-') + QChar(italico ? 'i' : '-');
        auto it = formatos_.find(chave);
        if (it != formatos_.end()) return it.value();
        lxw_format* f = nullptr;
        if (!numero.isEmpty() || negrito || italico) {
            f = x.workbook_add_format(livro_);
            if (!numero.isEmpty()) x.format_set_num_format(f, numero.toUtf8().constData());
            if (negrito) x.format_set_bold(f);
            if (italico) x.format_set_italic(f);
        }
        formatos_.insert(chave, f);
        return f;
    }
    lxw_error fecha() {
        const lxw_error e = x.workbook_close(livro_);
        livro_ = nullptr;
        return e;
    }

private:
    lxw_workbook* livro_ = nullptr;
    lxw_worksheet* folha_ = nullptr;
    QHash<QString, lxw_format*> formatos_;
};

void escreveCelula(Livro& livro, lxw_row_t linha, lxw_col_t coluna, const Pagina& pg, const ItemPagina& i) {
    const QString texto = pg.TextoItem(i);
    const bool negrito = i.Font.bold(), italico = i.Font.italic();
    const QVariant& v = i.Value;
    // The value goes typed only when the page shows exactly what it formats to: a field whose
    // text was put together otherwise (a prefix, a caption) stays the text shown.
    if (i.NumberKind == ItemPagina::NenhumNumero && v.isValid() && !v.isNull() &&
        shell::FormatoValor(v, i.OutputFormat) == texto) {
        const int tipo = v.typeId();
        if (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime) {
            const QDateTime dt = tipo == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            lxw_datetime d{};
            d.year = dt.date().year(), d.month = dt.date().month(), d.day = dt.date().day();
            d.hour = dt.time().hour(), d.min = dt.time().minute(), d.sec = dt.time().second();
            livro.x.worksheet_write_datetime(livro.folha(), linha, coluna, &d,
                                     livro.formato(formatoData(i.OutputFormat, tipo == QMetaType::QDateTime), negrito, italico));
            return;
        }
        const bool numerico = tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Double ||
                              tipo == QMetaType::UInt || tipo == QMetaType::ULongLong;
        bool ok = false;
        double n = 0;
        if (numerico) n = v.toDouble(&ok);
        // Amounts come as the database's decimal text; a number format on the field says it is
        // a number (a code such as "0040" without one stays text).
        else if (tipo == QMetaType::QString && !i.OutputFormat.isEmpty()) n = v.toString().trimmed().toDouble(&ok);
        // A value that stands for no number (NaN, an infinity) is never a number cell: the file
        // would hold a cell no spreadsheet program reads.
        if (ok && std::isfinite(n)) {
            livro.x.worksheet_write_number(livro.folha(), linha, coluna, n,
                                   livro.formato(formatoNumero(i.OutputFormat), negrito, italico));
            return;
        }
    }
    // Always a string cell: a report text beginning with "=" is never a formula.
    livro.x.worksheet_write_string(livro.folha(), linha, coluna, texto.toUtf8().constData(), livro.formato({}, negrito, italico));
}

}  // namespace

void FiltroExcel::escreve(const Paginas& paginas) {
    if (FileName.isEmpty()) falha(QStringLiteral("Nome de ficheiro em falta"));
    const QFileInfo destino(FileName);
    if (!destino.absoluteDir().exists())
        falha(QStringLiteral("Não foi possível criar o ficheiro %1: a pasta não existe").arg(FileName));

    // The rows of every page; the rows found alike on every page (headers, footers) once only.
    struct Linha {
        const Pagina* pagina;
        std::vector<const ItemPagina*> itens;
    };
    std::vector<std::vector<std::pair<QString, std::vector<const ItemPagina*>>>> porPagina;
    std::map<QString, int> vezes;
    for (int p = 0; p < paginas.Count(); ++p) {
        const PaginaPtr pg = paginas.Item(p);
        auto& linhas = porPagina.emplace_back();
        QSet<QString> nestaPagina;
        for (auto& itens : LinhasTexto(*pg)) {
            QString id = identidade(*pg, itens.front()->Rect.top(), itens);
            if (!nestaPagina.contains(id)) ++vezes[id];
            nestaPagina.insert(id);
            linhas.emplace_back(std::move(id), std::move(itens));
        }
    }
    std::vector<Linha> escritas;
    std::set<QString> jaEscritas;
    for (int p = 0; p < paginas.Count(); ++p) {
        for (auto& [id, itens] : porPagina[static_cast<size_t>(p)]) {
            const bool repetida = paginas.Count() > 1 && vezes[id] == paginas.Count();
            if (repetida && !jaEscritas.insert(id).second) continue;
            escritas.push_back({paginas.Item(p).get(), itens});
        }
    }
    // Columns: the left edges of the texts across all pages, left to right.
    std::map<int, int> colunas;  // left -> width (the widest text starting there)
    for (const Linha& l : escritas)
        for (const ItemPagina* i : l.itens) colunas[i->Rect.left()] = std::max(colunas[i->Rect.left()], i->Rect.width());
    std::map<int, lxw_col_t> indice;
    for (const auto& [left, largura] : colunas) indice.emplace(left, static_cast<lxw_col_t>(indice.size()));

    // Written beside the file under a name of its own, with the permissions a new file gets, and
    // put in its place when complete.
    FicheiroSeguro temporario(FileName);
    Livro livro(temporario.caminhoTemporario());
    for (const auto& [left, largura] : colunas)
        livro.x.worksheet_set_column(livro.folha(), indice[left], indice[left], std::max(8.0, largura / 105.0), nullptr);
    lxw_row_t linha = 0;
    for (const Linha& l : escritas) {
        for (const ItemPagina* i : l.itens) escreveCelula(livro, linha, indice[i->Rect.left()], *l.pagina, *i);
        ++linha;
    }
    const lxw_error e = livro.fecha();
    if (e != LXW_NO_ERROR) falha(DescricaoErroBiblioteca(FileName, QString::fromUtf8(livro.x.lxw_strerror(e))));
    temporario.conclui();
}

}  // namespace reports
