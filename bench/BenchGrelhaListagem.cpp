// The listing run of the list grid's benchmark. The import's document list (staged documents
// with their posting outcome and their amount, every import status present) is bound to the
// list grid, laid out as the import window lays it out, grouped by status, with the amount
// summed; the window's request for a listing then builds the listing from the grid's layout
// text and the listing is run to its last page, a batch of rows at a time as the preview runs
// it. Each run is a fresh process of this program, so its peak resident memory is the
// listing's own; the memory still held once the listing is gone shows whether anything was
// kept per row. Each time is set beside its floor: the listing's SQL read to its end through
// the database layer's cursor.
#include "bench/BenchGrelhaListagem.h"

#include "common/TestDb.h"
#include "platform/Db.h"
#include "reports/Pagina.h"
#include "reports/ar2004Mapas.h"
#include "shell/Formato.h"
#include "shell/Globais.h"
#include "views/KV2004RotinasGrelha.h"
#include "views/forms/GrelhaLista.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace benchlistagem {

namespace {

const char* const OpcaoListagem = "--listagem";
const char* const OpcaoCorrida = "--listagem-corrida";

// The import window's list with the documents' amount beside the status.
const QString SqlLista =
    QStringLiteral("SELECT ImportDoc, TXTNUMDOCUMENTO, DataEmiDocumento, TotDoc, DescErro ") +
    QStringLiteral(" FROM tmp_Documento as D LEFT JOIN Tmp_Erros AS Erros ON D.IdDocumento = Erros.ID ") +
    QStringLiteral(" ORDER BY TxtNumDocumento");

const QString FormatoValor = QStringLiteral("#,##0.00");

// The import statuses in code order, as the import window's status column lists them.
const std::vector<std::pair<int, QString>> Situacoes = {
    {-1, QStringLiteral("(Não Autorizado)")}, {0, QStringLiteral("-----------------")},
    {1, QStringLiteral("Já Importado     ")}, {2, QStringLiteral("Imp. e Processado")},
    {3, QStringLiteral("Não Processado   ")}, {4, QStringLiteral("Não mudou Estado ")},
    {5, QStringLiteral("Imp. mas Anulado ")}};

double picoMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

double actualMB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    if (campos.size() < 2) return 0;
    return campos.at(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

QString carga() {
    QProcess p;
    p.start(QStringLiteral("uptime"), {});
    if (p.waitForFinished(5000) && p.exitCode() == 0) return QString::fromLocal8Bit(p.readAll()).trimmed();
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QStringLiteral("load average: ") + QString::fromLatin1(f.readAll()).trimmed()
                                       : QStringLiteral("(desconhecida)");
}

// A night's posts as the import stages them: most documents posted, some already imported,
// a few of each other outcome; every posted one has its outcome text.
void estagia(platform::Connection& cn, int n) {
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_Documento"));
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_Erros"));
    cn.execute(QStringLiteral("CREATE TABLE Tmp_Documento (IdDocumento INTEGER, TxtNumDocumento VARCHAR(50) NULL, "
                              "ImportDoc INTEGER NULL, DataEmiDocumento TIMESTAMP NULL, TotDoc NUMERIC(19,4) NULL)"));
    cn.execute(QStringLiteral("CREATE TABLE Tmp_Erros (ID INTEGER, DescErro VARCHAR(100) NULL)"));
    cn.execute(QStringLiteral(
                   "INSERT INTO Tmp_Documento (IdDocumento, TxtNumDocumento, ImportDoc, DataEmiDocumento, TotDoc) "
                   "SELECT x, (ARRAY['FT', 'FT', 'FT', 'GT', 'NC'])[x % 5 + 1] || ' 2026/' || x, "
                   "CASE x % 20 WHEN 0 THEN -1 WHEN 1 THEN 0 WHEN 2 THEN 1 WHEN 3 THEN 1 WHEN 16 THEN 3 "
                   "WHEN 17 THEN 4 WHEN 18 THEN 5 ELSE 2 END, "
                   "TIMESTAMP '2026-01-02' + (x % 300) * INTERVAL '1 day', (x * 7919 % 50000000) / 10000.0 "
                   "FROM generate_series(1, %1) AS x")
                   .arg(n));
    cn.execute(QStringLiteral("INSERT INTO Tmp_Erros (ID, DescErro) SELECT IdDocumento, CASE ImportDoc "
                              "WHEN 2 THEN 'Importado Com Sucesso' WHEN 3 THEN 'Cliente desconhecido no posto' "
                              "ELSE 'Não foi possível mudar o estado do documento' END "
                              "FROM Tmp_Documento WHERE ImportDoc IN (2, 3, 4)"));
    cn.execute(QStringLiteral("CREATE INDEX IX_Tmp_Documento_Id ON Tmp_Documento (IdDocumento)"));
    cn.execute(QStringLiteral("ANALYZE Tmp_Documento"));
    cn.execute(QStringLiteral("ANALYZE Tmp_Erros"));
}

// The grid bound to the list and laid out as the import window lays it out, grouped by status,
// the amount summed; answers the grid's layout text.
QString layoutDaGrelha(platform::Connection& cn) {
    views::GrelhaLista grelha;
    grelha.resize(1000, 600);
    if (!grelha.SetRecordset(cn, SqlLista)) throw std::runtime_error(grelha.DescErro().toStdString());
    views::LayoutGrelha& l = grelha.Layout();
    l.Font = QFont(QStringLiteral("Arial"), 8);
    l.HeaderFont = QFont(QStringLiteral("Arial"), 8);
    l.HeaderFont.setBold(true);
    const auto coluna = [&](const char* chave, const char* titulo, int largura) -> views::ColunaGrelha& {
        views::ColunaGrelha* c = grelha.Columns().Item(QLatin1String(chave));
        if (!c) throw std::runtime_error(std::string("a lista não tem a coluna ") + chave);
        c->Caption = QString::fromUtf8(titulo);
        c->Width = largura;
        return *c;
    };
    views::ColunaGrelha& situacao = coluna("ImportDoc", "Situação", 1500);
    situacao.HeaderToolTip = QStringLiteral("Situação Importação");
    situacao.HasValueList = true;
    situacao.ValueList.clear();
    for (const auto& [codigo, texto] : Situacoes) situacao.ValueList.append({codigo, texto, 0});
    situacao.GroupPrefix = QStringLiteral("Situação : ");
    situacao.HeaderAlignment = situacao.TextAlignment = 1;
    coluna("TxtNumDocumento", "Documento", 1700);
    coluna("DataEmiDocumento", "Dt.Emissão", 1100).Format = QStringLiteral("dd-MM-yyyy");
    views::ColunaGrelha& total = coluna("TotDoc", "Total", 1500);
    total.Format = FormatoValor;
    total.HeaderAlignment = total.TextAlignment = 2;
    total.AggregateFunction = 2;
    coluna("DescErro", "Ocorrência", 3500);
    // The options of the printout: each status's header again at the top of every page it runs
    // into, its lines, its footer with the subtotal, the grand total.
    QString opcoes;
    for (int f : {3, 11, 12, 20}) KV2004RotinasGrelha::DefineColunaActiva(opcoes, f, true);
    l.PrinterProperties.setHeaderString(1, QStringLiteral("Documentos importados em ") +
                                               QDate(2026, 12, 14).toString(QStringLiteral("dd-MM-yyyy")));
    l.PrinterProperties.setHeaderString(2, opcoes);
    l.PrinterProperties.setHeaderString(3, QStringLiteral("IMPORTAÇÕES"));
    grelha.Refresh();
    grelha.Groups().Add(situacao.Index(), 1);
    return grelha.LayoutString();
}

// ---------------------------------------------------------------- one measured run

struct Esperado {
    QString total;          // the grand total as printed
    QStringList subtotais;  // each status's subtotal as printed
};

struct Medida {
    int paginas = 0;
    double primeira = 0, ultima = 0;  // seconds from the request
    double antes = 0, maximo = 0, depois = 0;  // resident MB: before, highest while made, once released
};

// The listing's pages checked against the database: one contents entry per status in code
// order, each status's header with its text, every subtotal, the grand total on the last page.
QString confere(const reports::ar2004Mapas& rpt, const Esperado& esperado) {
    const int paginas = rpt.Pages.Count();
    QStringList entradas;
    for (const reports::EntradaConteudo& e : rpt.TOC.Entradas()) entradas << e.Text;
    QStringList situacoes;
    for (const auto& s : Situacoes) situacoes << s.second;
    if (entradas != situacoes) return QStringLiteral("entradas do índice: ") + entradas.join(QStringLiteral(", "));
    if (paginas == 0 || !rpt.Pages.Item(paginas - 1)->TextoPagina().contains(esperado.total))
        return QStringLiteral("o total geral %1 não está na última página").arg(esperado.total);
    QString texto;
    for (int i = 0; i < paginas; ++i) texto += rpt.Pages.Item(i)->TextoPagina() + u'\n';
    for (const QString& s : esperado.subtotais)
        if (!texto.contains(s)) return QStringLiteral("o subtotal %1 não foi impresso").arg(s);
    for (const auto& s : Situacoes)
        if (!texto.contains(QStringLiteral("Situação : ") + s.second))
            return QStringLiteral("o cabeçalho do grupo %1 não foi impresso").arg(s.second);
    return {};
}

// The window's request, then the listing made as the preview makes it: a batch of rows at a
// time, the first page shown as soon as it is made.
Medida listagem(const QString& layout, const Esperado* esperado) {
    Medida m;
    m.antes = m.maximo = actualMB();
    QElapsedTimer t;
    t.start();
    std::unique_ptr<reports::ar2004Mapas> rpt = reports::PedeListagem(SqlLista, layout);
    if (!rpt->Start()) throw std::runtime_error(rpt->ErrorText.toStdString());
    bool mais = rpt->Running();
    while (mais && rpt->Pages.Count() == 0) mais = rpt->Step(200);
    m.primeira = static_cast<double>(t.nsecsElapsed()) / 1e9;
    while (mais) {
        mais = rpt->Step(200);
        m.maximo = std::max(m.maximo, actualMB());
    }
    m.ultima = static_cast<double>(t.nsecsElapsed()) / 1e9;
    m.maximo = std::max(m.maximo, actualMB());
    if (rpt->Failed()) throw std::runtime_error(rpt->ErrorText.toStdString());
    m.paginas = rpt->Pages.Count();
    if (esperado)
        if (const QString falha = confere(*rpt, *esperado); !falha.isEmpty())
            throw std::runtime_error("listagem errada: " + falha.toStdString());
    rpt.reset();
    malloc_trim(0);
    m.depois = actualMB();
    return m;
}

// One process, two listings: the first as the user's first one after the program starts (the
// driver, fonts and printing support loaded on the way), checked; the second, once all that
// is in place, shows the memory the listing itself takes and leaves behind.
// argv: OpcaoCorrida, connection string, layout file, grand total, subtotals joined by '|'.
int corridaUma(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "Corrida da listagem sem argumentos\n");
        return 2;
    }
    Globais::LigacaoEmpresa = QString::fromLocal8Bit(argv[2]);
    QFile ficheiro(QString::fromLocal8Bit(argv[3]));
    if (!ficheiro.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Sem o layout da grelha\n");
        return 2;
    }
    const QString layout = QString::fromUtf8(ficheiro.readAll());
    const Esperado esperado{QString::fromUtf8(argv[4]), QString::fromUtf8(argv[5]).split(u'|', Qt::SkipEmptyParts)};
    const Medida a = listagem(layout, &esperado);
    const Medida b = listagem(layout, nullptr);
    std::printf("RESULTADO %d %.6f %.6f %.6f %.6f %.3f %.3f %.3f %.3f\n", a.paginas, a.primeira, a.ultima, b.primeira,
                b.ultima, b.antes, b.maximo, b.depois, picoMB());
    return 0;
}

int corrida(int argc, char** argv) {
    try {
        return corridaUma(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "A listagem falhou: %s\n", e.what());
        return 1;
    }
}

// ---------------------------------------------------------------- the benchmark

struct Resultado {
    int paginas = 0;
    double primeira = 0, ultima = 0;            // the first listing of the process
    double primeiraQuente = 0, ultimaQuente = 0;  // the second
    double antes = 0, maximo = 0, depois = 0, pico = 0;
    double acrescimo() const { return maximo - antes; }
    double retido() const { return depois - antes; }
};

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Estatistica {
    double med = 0, min = 0, max = 0;
};

template <class F>
Estatistica estatistica(const std::vector<Resultado>& rs, F f) {
    std::vector<double> v;
    for (const Resultado& r : rs) v.push_back(f(r));
    return {mediana(v), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
}

struct Tamanho {
    int linhas = 0;
    int paginas = 0;
    Estatistica chao, primeira, ultima, ultimaQuente, acrescimo, retido, pico;
};

Tamanho mede(int n, int repeticoes) {
    std::fprintf(stderr, "A preparar a lista de importação de %d documentos...\n", n);
    testsupport::ScratchDb db(testsupport::Motor::PostgreSQL);
    platform::Connection cn;
    cn.open(db.connectString());
    estagia(cn, n);

    QTemporaryDir pasta;
    const QString ficheiroLayout = pasta.filePath(QStringLiteral("grelha.layout"));
    const QString layout = layoutDaGrelha(cn);
    {
        QFile f(ficheiroLayout);
        if (!f.open(QIODevice::WriteOnly) || f.write(layout.toUtf8()) < 0)
            throw std::runtime_error("não foi possível escrever o layout da grelha");
    }
    // The listing's own SQL, as its set-up builds it from the grid's groups.
    QString sqlListagem;
    {
        Globais::LigacaoEmpresa = db.connectString();
        std::unique_ptr<reports::ar2004Mapas> rpt = reports::PedeListagem(SqlLista, layout);
        rpt->setPrinterDevice({});
        sqlListagem = rpt->Source;
    }
    if (!sqlListagem.contains(QStringLiteral("ORDER BY ImportDoc"), Qt::CaseInsensitive))
        throw std::runtime_error("a listagem não ordena pela situação: " + sqlListagem.toStdString());

    const QString total =
        shell::FormatoValor(cn.scalar(QStringLiteral("SELECT SUM(TotDoc) FROM Tmp_Documento")), FormatoValor);
    QStringList subtotais;
    {
        platform::Cursor c =
            cn.cursor(QStringLiteral("SELECT SUM(TotDoc) AS s FROM Tmp_Documento GROUP BY ImportDoc ORDER BY ImportDoc"));
        platform::Record r;
        while (c.next(r)) subtotais << shell::FormatoValor(r.value(QStringLiteral("s")), FormatoValor);
    }
    if (subtotais.size() != static_cast<int>(Situacoes.size()))
        throw std::runtime_error("a lista não tem todas as situações");

    Tamanho t;
    t.linhas = n;
    std::vector<double> chaos;
    std::vector<Resultado> rs;
    for (int i = 0; i < repeticoes; ++i) {
        QElapsedTimer c;
        c.start();
        {
            platform::Cursor cur = cn.cursor(sqlListagem);
            platform::Record r;
            while (cur.next(r)) {
            }
        }
        chaos.push_back(static_cast<double>(c.nsecsElapsed()) / 1e9);

        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(OpcaoCorrida), db.connectString(), ficheiroLayout, total, subtotais.join(u'|')});
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("uma corrida da listagem falhou");
        const QString saida = QString::fromLocal8Bit(p.readAllStandardOutput());
        const qsizetype k = saida.indexOf(QStringLiteral("RESULTADO "));
        const QStringList v = saida.mid(k).section(u'\n', 0, 0).split(u' ', Qt::SkipEmptyParts);
        if (k < 0 || v.size() != 10) throw std::runtime_error("uma corrida da listagem não deu resultado");
        Resultado r{v[1].toInt(),    v[2].toDouble(), v[3].toDouble(), v[4].toDouble(), v[5].toDouble(),
                    v[6].toDouble(), v[7].toDouble(), v[8].toDouble(), v[9].toDouble()};
        std::printf("  corrida %d: %d páginas; 1.ª página %.3f s, última %.3f s (de novo: %.3f s, %.3f s); chão "
                    "%.3f s; memória +%.1f MB, retida %+.1f MB, pico do processo %.1f MB\n",
                    i + 1, r.paginas, r.primeira, r.ultima, r.primeiraQuente, r.ultimaQuente, chaos.back(),
                    r.acrescimo(), r.retido(), r.pico);
        std::fflush(stdout);
        rs.push_back(r);
    }
    t.paginas = rs.front().paginas;
    t.chao = {mediana(chaos), *std::min_element(chaos.begin(), chaos.end()),
              *std::max_element(chaos.begin(), chaos.end())};
    t.primeira = estatistica(rs, [](const Resultado& r) { return r.primeira; });
    t.ultima = estatistica(rs, [](const Resultado& r) { return r.ultima; });
    t.acrescimo = estatistica(rs, [](const Resultado& r) { return r.acrescimo(); });
    t.retido = estatistica(rs, [](const Resultado& r) { return r.retido(); });
    t.ultimaQuente = estatistica(rs, [](const Resultado& r) { return r.ultimaQuente; });
    t.pico = estatistica(rs, [](const Resultado& r) { return r.pico; });
    cn.close();
    return t;
}

void imprime(const char* nome, const Estatistica& e, const char* unidade) {
    std::printf("  %-34s %9.3f %s  (%.3f a %.3f)\n", nome, e.med, unidade, e.min, e.max);
}

int benchmark(int argc, char** argv) {
    std::vector<int> tamanhos;
    int repeticoes = 3;
    for (int i = 2; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        bool ok = true;
        if (a == QLatin1String("-r") && i + 1 < argc) {
            repeticoes = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            ok = ok && repeticoes >= 1;
        } else {
            for (const QString& s : a.split(u',', Qt::SkipEmptyParts)) {
                const int n = s.toInt(&ok);
                if (!ok || n < 1) break;
                tamanhos.push_back(n);
            }
        }
        if (!ok) {
            std::fprintf(stderr, "Utilização: %s --listagem [N_LINHAS[,...]] [-r REPETIÇÕES]  (por omissão 1000,10000 "
                                 "e 3)\n",
                         argv[0]);
            return 2;
        }
    }
    if (tamanhos.empty()) tamanhos = {1000, 10000};
    std::printf("Listagem da lista de importação agrupada por situação, com subtotais e total geral "
                "(%d corridas por tamanho, cada uma num processo novo)\n",
                repeticoes);
    std::printf("Carga no início: %s\n", qPrintable(carga()));
    std::fflush(stdout);
    std::vector<Tamanho> ts;
    try {
        for (int n : tamanhos) {
            ts.push_back(mede(n, repeticoes));
            const Tamanho& t = ts.back();
            std::printf("%d linhas, %d páginas — mediana (mínimo a máximo):\n", t.linhas, t.paginas);
            imprime("chão: o SQL da listagem lido", t.chao, "s ");
            imprime("primeira página", t.primeira, "s ");
            imprime("última página", t.ultima, "s ");
            imprime("última página, segunda listagem", t.ultimaQuente, "s ");
            std::printf("  %-34s %9.2f\n", "razão última página / chão", t.ultimaQuente.med / t.chao.med);
            std::printf("  %-34s %9.1f µs\n", "por linha", t.ultimaQuente.med * 1e6 / t.linhas);
            imprime("memória da listagem (máximo)", t.acrescimo, "MB");
            std::printf("  %-34s %9.1f KB\n", "por página", t.acrescimo.med * 1024 / t.paginas);
            imprime("retida depois de a libertar", t.retido, "MB");
            imprime("pico do processo", t.pico, "MB");
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "O benchmark da listagem falhou: %s\n", e.what());
        return 1;
    }
    if (ts.size() >= 2) {
        const Tamanho& a = ts.front();
        const Tamanho& b = ts.back();
        std::printf("De %d para %d linhas (x%.1f linhas, x%.1f páginas): última página x%.2f (segunda listagem "
                    "x%.2f), chão x%.2f; memória da listagem x%.2f (%.1f KB e %.1f KB por página), retida %+.1f e "
                    "%+.1f MB, pico do processo x%.2f\n",
                    a.linhas, b.linhas, double(b.linhas) / a.linhas, double(b.paginas) / a.paginas,
                    b.ultima.med / a.ultima.med, b.ultimaQuente.med / a.ultimaQuente.med, b.chao.med / a.chao.med,
                    b.acrescimo.med / a.acrescimo.med, a.acrescimo.med * 1024 / a.paginas,
                    b.acrescimo.med * 1024 / b.paginas, a.retido.med, b.retido.med, b.pico.med / a.pico.med);
    }
    std::printf("Carga no fim: %s\n", qPrintable(carga()));
    return 0;
}

}  // namespace

bool Pedida(int argc, char** argv) {
    return argc >= 2 && (std::strcmp(argv[1], OpcaoListagem) == 0 || std::strcmp(argv[1], OpcaoCorrida) == 0);
}

int Corre(int argc, char** argv) {
    if (std::strcmp(argv[1], OpcaoCorrida) == 0) return corrida(argc, argv);
    return benchmark(argc, argv);
}

}  // namespace benchlistagem
