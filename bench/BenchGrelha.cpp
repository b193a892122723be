// The list grid's benchmark: binds the grid, offscreen, to a list of n documents on a scratch
// company database of the tests' throw-away PostgreSQL server, and prints the time to the first
// rows shown, to the last row (reached by the row count and a window of rows, and by reading
// every row), to a re-sort (rows not read yet: by the server; every row read: in memory), to a
// find of the last row, to grouping by two columns with footers, opening and closing every
// group and to the card view, with the process's peak resident memory. Each time is
// set beside its floor: the same query read to its end through the database layer's cursor. A
// text filter on an indexed code column follows, set beside the bare query with the same condition.
// The grid's own printout follows over the first 10,000 documents: its pages made and previewed,
// paged to the last one and written as PDF, beside its own floor, with the memory the pages hold.
// Not a test: run it with bash scripts/bench-grelha.sh [N_LINHAS[,...]].
#include "app/TabelasEmpresa.h"
#include "bench/BenchGrelhaListagem.h"
#include "common/ListaGrelha.h"
#include "common/TestDb.h"
#include "platform/Db.h"
#include "reports/Pintura.h"
#include "reports/forms/PrevisaoGrelha.h"
#include "views/FiltroColuna.h"
#include "views/ProcuraGrelha.h"
#include "views/cls2004ViewGrelha.h"
#include "views/forms/GrelhaLista.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>

namespace {

double picoMemoriaMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

const QString Sql = QStringLiteral(
    "SELECT IdDoc, TxtNumDocumento, DataEmissao, Total, ImportDoc, Cliente, Linhas FROM ListaDocs ORDER BY IdDoc");

double mede(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    QApplication::processEvents();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void linha(const char* fase, int n, double segundos, double chao) {
    std::printf("%-44s %9d %10.3f %8.2f %14.1f\n", fase, n, segundos, chao > 0 ? segundos / chao : 0.0, picoMemoriaMB());
    std::fflush(stdout);
}

// The resident size now (the peak above keeps what earlier phases took).
double memoriaActualMB() {
    std::ifstream statm("/proc/self/statm");
    long total = 0, residente = 0;
    statm >> total >> residente;
    return static_cast<double>(residente) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The grid's own printout over the first documents of the list (at most 10,000): the pages made
// and shown in the preview control, paged one by one to the last (the viewer keeps the painted
// form of only a few), and written as PDF. The last column is the resident size's growth since
// the printout began: the pages' display lists and the painted pages in sight.
void correImpressao(platform::Connection& cn, int n) {
    const int linhas = std::min(n, 10000);
    const QString sql = QStringLiteral(
        "SELECT IdDoc, TxtNumDocumento, DataEmissao, Total, ImportDoc, Cliente, Linhas FROM ListaDocs "
        "WHERE IdDoc <= %1 ORDER BY IdDoc").arg(linhas);
    const double chao = mede([&] {
        platform::Cursor c = cn.cursor(sql);
        platform::Record r;
        while (c.next(r)) {
        }
    });
    const auto linhaImpressao = [&](const char* fase, double segundos, double base) {
        std::printf("%-44s %9d %10.3f %8.2f %14.1f\n", fase, linhas, segundos, segundos / chao, memoriaActualMB() - base);
        std::fflush(stdout);
    };
    std::printf("%-44s %9d %10.3f %8.2f %14s\n", "Impressão — chão: o cursor lido até ao fim", linhas, chao, 1.0, "(+MB)");
    const double base = memoriaActualMB();
    auto grelha = std::make_unique<views::GrelhaLista>();
    grelha->resize(1000, 600);
    auto previsao = std::make_unique<reports::forms::PrevisaoGrelha>();
    previsao->resize(1000, 800);
    previsao->show();
    QApplication::processEvents();
    views::PropriedadesImpressao& p = grelha->PrinterProperties();
    p.setHeaderString(1, QStringLiteral("\rDocumentos\rListagem de teste"));
    p.setHeaderString(2, QStringLiteral("Empresa de teste"));
    p.setFooterString(1, QStringLiteral("Emitido : 05-03-2010"));
    p.RepeatHeaders = true;
    p.FitColumns = true;
    linhaImpressao("Impressão: páginas feitas e mostradas", mede([&] {
                       grelha->SetRecordset(cn, sql);
                       grelha->PrintPreview(*previsao);
                       previsao->grab();
                   }),
                   base);
    const int paginas = previsao->Visor->Pages().Count();
    int emCache = 0;
    linhaImpressao("Impressão: página a página até à última", mede([&] {
                       for (int i = 0; i < paginas; ++i) {
                           previsao->Visor->setCurrentPage(i);
                           emCache = std::max(emCache, previsao->Visor->PaginasEmCache());
                       }
                       previsao->grab();
                   }),
                   base);
    QTemporaryDir dir;
    QString erro;
    linhaImpressao("Impressão: PDF de todas as páginas", mede([&] {
                       if (!reports::EscrevePdf(previsao->Visor->Pages(), dir.filePath("grelha.pdf"), erro))
                           std::fprintf(stderr, "PDF: %s\n", qPrintable(erro));
                   }),
                   base);
    std::printf("  (%d páginas; no máximo %d pintadas de cada vez)\n", paginas, emCache);
    std::fflush(stdout);
}

// A text filter on an indexed code column, as a list window narrows its grid with it: the
// filtered list's query beside the bare query with the same condition written in, both read to
// the end through the cursor; the grid bound to each, to its first rows shown; and, for
// comparison, the condition written on the column's lower-case text, which no index serves.
// Each time is the best of several runs (a single row is found in milliseconds).
void correFiltro(platform::Connection& cn, int n) {
    cn.execute(QStringLiteral("CREATE INDEX IX_ListaDocs_Numero ON ListaDocs (TxtNumDocumento)"));
    cn.execute(QStringLiteral("ANALYZE ListaDocs"));
    const QString numero = QStringLiteral("ft 2026/%1").arg(n / 2 + 1);
    const QString nua = QStringLiteral(
                            "SELECT IdDoc, TxtNumDocumento, DataEmissao, Total, ImportDoc, Cliente, Linhas FROM ListaDocs "
                            "WHERE TxtNumDocumento = '%1' ORDER BY IdDoc")
                            .arg(numero);
    auto grelha = std::make_unique<views::GrelhaLista>();
    grelha->resize(1000, 600);
    grelha->show();
    grelha->SetRecordset(cn, Sql);
    views::cls2004ViewGrelha vista;
    vista.grelha = &grelha->Modelo();
    vista.setStringLayout(grelha->Modelo().LayoutString());
    grelha->Columns().Item(QStringLiteral("TxtNumDocumento"))->FilterText =
        views::TextoDefinicaoFiltro({1, static_cast<short>(views::FiltroIgual), numero, QString(), -1});
    const views::InstrucaoFiltro filtrada = vista.ConsultaFiltrada(Sql);
    const QString semIndice = QStringLiteral("SELECT * FROM ( %1 ) velmora_filtro WHERE LOWER(CAST(TxtNumDocumento AS TEXT)) = "
                                             "LOWER(CAST(? AS TEXT))")
                                  .arg(Sql);
    const auto melhor = [](const std::function<void()>& f) {
        double m = std::numeric_limits<double>::max();
        for (int i = 0; i < 15; ++i) m = std::min(m, mede(f));
        return m;
    };
    int linhas = 0;
    const auto le = [&](const QString& sql, const QVariantList& valores) {
        return [&cn, &linhas, sql, valores] {
            platform::Cursor c = cn.cursor(sql, valores);
            platform::Record r;
            linhas = 0;
            while (c.next(r)) ++linhas;
        };
    };
    // Times of a few milliseconds: written with more decimals than the other phases'.
    const auto linhaFiltro = [&](const char* fase, double segundos, double base) {
        std::printf("%-44s %9d %10.5f %8.2f %14.1f\n", fase, n, segundos, segundos / base, picoMemoriaMB());
        std::fflush(stdout);
    };
    const double chao = melhor(le(nua, {}));
    linhaFiltro("Filtro: consulta nua com a condição", chao, chao);
    linhaFiltro("Filtro por código com índice (consulta)", melhor(le(filtrada.Texto, filtrada.Valores)), chao);
    if (linhas != 1) std::fprintf(stderr, "O filtro achou %d linhas em vez de 1\n", linhas);
    linhaFiltro("Filtro em minúsculas, sem índice (consulta)", melhor(le(semIndice, {numero})), chao);
    const double grelhaNua = melhor([&] {
        grelha->SetRecordset(cn, nua);
        grelha->grab();
    });
    linhaFiltro("Filtro: grelha com a consulta nua", grelhaNua, grelhaNua);
    linhaFiltro("Filtro por código com índice (grelha)", melhor([&] {
                    grelha->SetRecordset(cn, filtrada.Texto, filtrada.Valores);
                    grelha->grab();
                }),
                grelhaNua);
    std::printf("  (razões da consulta sobre a consulta nua; as da grelha sobre a grelha com a consulta nua)\n");
    std::fflush(stdout);
}

void corre(int n) {
    std::fprintf(stderr, "A preparar uma lista de %d documentos...\n", n);
    testsupport::ScratchDb db(testsupport::Motor::PostgreSQL);
    platform::Connection cn;
    cn.open(db.connectString());
    testsupport::criaListaDocumentosSerie(cn, n);
    cn.execute(QStringLiteral("ANALYZE ListaDocs"));

    // The floor: every row read through the cursor, nothing kept.
    const double chao = mede([&] {
        platform::Cursor c = cn.cursor(Sql);
        platform::Record r;
        while (c.next(r)) {
        }
    });
    linha("Chão: o cursor lido até ao fim", n, chao, chao);

    auto grelha = std::make_unique<views::GrelhaLista>();
    grelha->resize(1000, 600);
    grelha->show();
    QApplication::processEvents();
    linha("Primeiras linhas mostradas", n, mede([&] {
              grelha->SetRecordset(cn, Sql);
              grelha->grab();
          }),
          chao);
    linha("Número de linhas (contadas pela base de dados)", n, mede([&] { grelha->RowCount(); }), chao);
    const int total = grelha->Columns().Item(QStringLiteral("Total"))->Index();
    linha("Reordenação por Total (linhas por ler)", n, mede([&] {
              grelha->SortKeys().Add(total, -1);
              grelha->grab();
          }),
          chao);
    grelha->SortKeys().Clear();
    linha("Procura da última linha (linhas por ler)", n, mede([&] {
              grelha->Find(grelha->Columns().Item(QStringLiteral("IdDoc"))->Index(), views::ProcuraIgual,
                           QString::number(n), {}, 0, 1);
              grelha->grab();
          }),
          chao);
    grelha->SetRecordset(cn, Sql);
    linha("Última linha (MoveLast: contagem e janela)", n, mede([&] {
              grelha->MoveLast();
              grelha->grab();
          }),
          chao);
    linha("Linha do meio mostrada (janela por ler)", n, mede([&] {
              grelha->setRow(n / 2);
              grelha->grab();
          }),
          chao);
    // The phases below need every row read: the grid reads them all to reach the last one.
    grelha->SetRecordset(cn, Sql);
    grelha->Modelo().Salto = std::numeric_limits<int>::max();
    linha("Última linha (MoveLast lendo todas)", n, mede([&] {
              grelha->MoveLast();
              grelha->grab();
          }),
          chao);
    linha("Reordenação por Cliente (todas lidas)", n, mede([&] {
              grelha->SortKeys().Add(grelha->Columns().Item(QStringLiteral("Cliente"))->Index(), 1);
              grelha->grab();
          }),
          chao);
    linha("Procura da última linha (todas lidas)", n, mede([&] {
              grelha->MoveFirst();
              grelha->Find(grelha->Columns().Item(QStringLiteral("TxtNumDocumento"))->Index(), views::ProcuraIgual,
                           QStringLiteral("FT 2026/%1").arg(n), {}, 0, 1);
              grelha->grab();
          }),
          chao);
    // Groups need every row: bound again, so the time holds the reading of the rows.
    grelha->Modelo().Salto = 5000;
    grelha->SetRecordset(cn, Sql);
    grelha->Columns().Item(QStringLiteral("Total"))->AggregateFunction = 2;
    grelha->Columns().Item(QStringLiteral("IdDoc"))->AggregateFunction = 1;
    linha("Agrupamento por dois campos, com rodapés", n, mede([&] {
              grelha->setGroupFooterStyle(2);
              grelha->Groups().Add(grelha->Columns().Item(QStringLiteral("ImportDoc"))->Index(), 1);
              grelha->Groups().Add(grelha->Columns().Item(QStringLiteral("Cliente"))->Index(), 1);
              grelha->grab();
          }),
          chao);
    linha("Inversão do primeiro grupo", n, mede([&] {
              grelha->InverteGrupo(1);
              grelha->grab();
          }),
          chao);
    linha("Abrir todos os grupos", n, mede([&] {
              grelha->ExpandAll();
              grelha->grab();
          }),
          chao);
    linha("Fechar todos os grupos", n, mede([&] {
              grelha->CollapseAll();
              grelha->grab();
          }),
          chao);
    grelha->Groups().Clear();
    grelha->setCardCaption(grelha->Columns().Item(QStringLiteral("TxtNumDocumento"))->Index());
    linha("Vista de cartões", n, mede([&] {
              grelha->setView(1);
              grelha->grab();
          }),
          chao);
    linha("Vista de tabela", n, mede([&] {
              grelha->setView(0);
              grelha->grab();
          }),
          chao);
    grelha.reset();
    correFiltro(cn, n);
    correImpressao(cn, n);
    cn.close();
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir definicoes;
    if (qEnvironmentVariableIsEmpty("VELMORA_SETTINGS")) qputenv("VELMORA_SETTINGS", definicoes.filePath("settings.ini").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registaTabelasEmpresa();
    // --listagem: the listing of a grid instead (BenchGrelhaListagem.cpp).
    if (benchlistagem::Pedida(argc, argv)) return benchlistagem::Corre(argc, argv);
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i)
        for (const QString& t : QString::fromLocal8Bit(argv[i]).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = t.toInt(&ok);
            if (!ok || n < 1) {
                std::fprintf(stderr, "Utilização: %s [N_LINHAS[,...]]  (por omissão 100000)\n", argv[0]);
                return 2;
            }
            tamanhos.push_back(n);
        }
    if (tamanhos.empty()) tamanhos = {100000};
    std::printf("%-44s %9s %10s %8s %14s\n", "Fase", "Linhas", "Segundos", "Razão", "Pico RSS (MB)");
    try {
        for (int n : tamanhos) corre(n);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "O benchmark falhou: %s\n", e.what());
        return 1;
    }
    return 0;
}
