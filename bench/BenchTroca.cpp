// The exchange's benchmark: on a scratch company database of the tests' throw-away PostgreSQL
// server, times each phase of the exchange at several sizes next to its floor (the same rows
// written by the barest code the engine allows) and prints the time, the ratio to the floor and
// the statements sent per document of the import, the process's peak resident memory and the
// processor time the program and the database server spent on each phase. After each import it
// checks the central values against the sums of the post's file (ValoresImportacao.h) and fails
// on a mismatch: a fast run with wrong values is no measure. Not a test: run it with
// bash scripts/bench.sh [-d N_DOCUMENTOS,...] [-t N_DOCUMENTOS_POR_POSTO,...] [-p N_PRODUTOS,...].
// With -c MIB,... it loads instead a post's file holding one text of that many MiB in a column of
// 60 characters, which the load refuses, and prints the time and the peak memory of that load.
// With -a N,... it times one statement that makes the server send N notices, with the program's
// error log installed, against the same statement whose notices are not sent.
#include "app/TabelasEmpresa.h"
#include "bench/ValoresImportacao.h"
#include "common/ContasTeste.h"
#include "common/FicheiroExportacao.h"
#include "common/PostoSintetico.h"
#include "common/ProdutosExportacao.h"
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "config/ConfigBase.h"
#include "exchange/CamposTabela.h"
#include "exchange/DadosImp.h"
#include "exchange/clsMasterExport.h"
#include "platform/BulkCopy.h"
#include "platform/Failure.h"
#include "platform/Passo.h"
#include "platform/SqliteFile.h"
#include "platform/TextFiles.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QSet>
#include <QTextStream>

#include <libpq-fe.h>
#include <poll.h>

#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <stdexcept>
#include <vector>

namespace {

using platform::Connection;

// The tables of a product that the export writes, in the file's order.
const char* const TabelasProduto[] = {"Produto", "ArmProd", "ProdutoPmc"};

// ---- CPU time of each side: the program's (getrusage) and the database server's, read from
// /proc when the server runs on this computer. The server's is split in two: its connections'
// processes (the other side of the program's back-and-forth, with their parallel workers), and
// the rest (the WAL writer, the checkpointer, autovacuum, and the processes that ended during
// the phase, whose time the postmaster collects), which runs beside the program rather than
// between its statements. Beside a phase's wall time they say where it went.
struct Cpu {
    double programa = 0;
    double servidor = -1;  // -1: the server's processes cannot be read from here
    double fundo = -1;
};

// What the processes had spent at one moment, in clock ticks for the server's.
struct Instante {
    double programa = 0;
    bool servidorLido = false;
    std::unordered_map<long long, long long> ligacoes;  // by process id
    long long resto = 0;
};

long long gPostmaster = 0;

// The server's durability, as the headline names it: "fsync on" (each commit waits for the disk,
// as a user's does) or "fsync off".
QString gServidor;

// Fields 4 (the parent), 14 and 15 (user and system time), 16 and 17 (those of the reaped
// children) of /proc/PID/stat; the name in field 2 may hold spaces and brackets.
bool leStat(const QString& pid, long long& pai, long long& tempo, long long& filhos) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray linha = f.readAll();
    const int fim = linha.lastIndexOf(')');
    if (fim < 0) return false;
    const QList<QByteArray> c = linha.mid(fim + 2).split(' ');
    if (c.size() < 15) return false;
    pai = c[1].toLongLong();
    tempo = c[11].toLongLong() + c[12].toLongLong();
    filhos = c[13].toLongLong() + c[14].toLongLong();
    return true;
}

// A server process that serves no connection, told by the title the server gives it.
bool processoDeFundo(const QString& pid) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return true;
    static const char* const fundo[] = {"checkpointer", "background writer", "walwriter", "autovacuum", "logical replication",
                                        "archiver", "stats", "walsender", "walreceiver", "startup"};
    const QByteArray titulo = f.readAll();
    for (const char* nome : fundo)
        if (titulo.startsWith(QByteArray("postgres: ") + nome)) return true;
    return false;
}

// The postmaster of the connection's server, when it runs here: the parent of the
// connection's own process, named postgres.
void localizaServidor(Connection& cn) {
    gPostmaster = 0;
    const QString backend = cn.scalar(QStringLiteral("SELECT pg_backend_pid()")).toString();
    long long pai = 0, t = 0, f = 0;
    if (!leStat(backend, pai, t, f)) return;
    QFile nome(QStringLiteral("/proc/%1/comm").arg(pai));
    if (nome.open(QIODevice::ReadOnly) && nome.readAll().trimmed() == "postgres") gPostmaster = pai;
}

Instante cpuAgora() {
    Instante c;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    c.programa = u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    long long pai = 0, tempo = 0, filhos = 0;
    if (gPostmaster <= 0 || !leStat(QString::number(gPostmaster), pai, tempo, filhos)) return c;
    c.servidorLido = true;
    c.resto = tempo + filhos;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit()) continue;
        long long t = 0, f = 0;
        if (!leStat(pid, pai, t, f) || pai != gPostmaster) continue;
        if (processoDeFundo(pid))
            c.resto += t;
        else
            c.ligacoes[pid.toLongLong()] = t;
    }
    return c;
}

Cpu operator-(const Instante& fim, const Instante& inicio) {
    Cpu c;
    c.programa = fim.programa - inicio.programa;
    if (!fim.servidorLido || !inicio.servidorLido) return c;
    static const double tiques = double(sysconf(_SC_CLK_TCK));
    long long ligacoes = 0, resto = fim.resto - inicio.resto;
    for (const auto& [pid, t] : fim.ligacoes) {
        const auto antes = inicio.ligacoes.find(pid);
        ligacoes += t - (antes == inicio.ligacoes.end() ? 0 : antes->second);
    }
    // A connection that ended took its whole time into the postmaster's count: what it had
    // spent before the phase is not the phase's.
    for (const auto& [pid, t] : inicio.ligacoes)
        if (!fim.ligacoes.count(pid)) resto -= t;
    c.servidor = ligacoes / tiques;
    c.fundo = resto / tiques;
    return c;
}

// One size's company for the export: a scratch database with n products, each with a stock row
// and an average-cost row, and a folder for the files the phases write.
struct Bancada {
    explicit Bancada(int produtos) : n(produtos), db(testsupport::Motor::PostgreSQL) {
        if (!pasta.isValid()) throw std::runtime_error("sem pasta temporária");
        cn.open(db.connectString());
        Fact2004Rotinas::IniciaNomesTabelas();
        testsupport::criaTabelasCentraisExportacao(cn);
        testsupport::gravaProdutosSerie(cn, QStringLiteral("R"), n);
        testsupport::gravaFichasProdutos(cn, 1);
        cn.execute(QStringLiteral("ANALYZE"));
    }
    int n;
    testsupport::ScratchDb db;
    Connection cn;
    QTemporaryDir pasta;
};

// One size's import: a synthetic company run as a shop is (stock per warehouse, never below zero,
// on an opening stock; delivery notes, invoices, cash sales and credit notes; batches), a post's
// file of n documents that fits it (1 to 20 lines each, with payments, cash sessions and their
// closings), the program's folder with the files the import reads, and the import itself.
struct BancadaImportacao {
    // postos: how many posts' files of n documents the company takes (its opening stock is
    // enough for all of them).
    explicit BancadaImportacao(int documentos, int postos = 1) : n(documentos), db(testsupport::Motor::PostgreSQL) {
        if (!pasta.isValid()) throw std::runtime_error("sem pasta temporária");
        cn.open(db.connectString());
        Fact2004Rotinas::IniciaNomesTabelas();
        empresa.produtos = 2000;
        empresa.clientes = 2000;
        empresa.entidades = 200;
        // One product in five is sold by batch, whatever the file's length: the week's mix of
        // lines stays the same from 1,000 to 30,000 documents.
        for (int i = 0; i < empresa.produtos; i += 5) empresa.comLotes.push_back(i);
        empresa.tipos = {QStringLiteral("GT"), QStringLiteral("FT"), QStringLiteral("VD"), QStringLiteral("NC")};
        testsupport::gravaEmpresaSintetica(cn, empresa);
        // What a shop's types do: GT delivery notes move the quantity, valued by the invoice made
        // from them; FT invoices and VD cash sales move quantity and value and are settled on the
        // spot with their payment; NC credit notes take goods back and credit the customer. Stock
        // is kept per warehouse and no product may go below zero: every sale passes the guard,
        // on the opening stock below.
        demo::gravaOpcoesTiposPosto(cn);
        cn.execute(QStringLiteral("UPDATE Produto SET StockNegativo = 0"));
        Config().TemArmazens = true;
        existenciasIniciais(postos);
        testsupport::criaConta(cn, {.id = 1});
        testsupport::criaConta(cn, {.id = 2});
        UserFact().CODIGO = QStringLiteral("OPERADOR");
        cn.execute(QStringLiteral("ANALYZE"));

        qputenv("VELMORA_HOME", pasta.path().toUtf8());
        // VELMORA_BENCH_LIGACAO adds items to the import's connection string (a driver option
        // measured against its default in the same minute).
        Globais::LigacaoEmpresa = db.connectString() + qEnvironmentVariable("VELMORA_BENCH_LIGACAO");
        Config().ContribuinteEmpresa = empresa.contribuinte;
        testsupport::escreveSedeKV(pasta.path());
        QFile tipos(pasta.filePath(QStringLiteral("ImportSede.txt")));
        if (!tipos.open(QIODevice::WriteOnly)) throw std::runtime_error("ImportSede.txt não se escreve");
        // The delivery notes post before the invoices made from them.
        tipos.write("DOC=GT\r\nDOC=FT\r\nDOC=VD\r\nDOC=NC\r\n");
        tipos.close();

        const testsupport::PostoSintetico p = postoSintetico(QStringLiteral("P01"), 67);
        ficheiro = pasta.filePath(QStringLiteral("DadosPosto.mdb"));
        resumo = testsupport::escrevePostoSintetico(ficheiro, empresa, p);
        posto = p.posto;
        dados.FicheiroPosto = ficheiro;
    }
    // The opening stock of every product in every warehouse, written on the cards as a company
    // that started with its goods in (no ledger rows). A file of n documents takes some n/90
    // units of each product out of a warehouse on average (10.5 lines a document, three types in
    // four sell, 6.5 units a line, over 4,000 pairs of product and warehouse); 100 + 9n/100 for
    // each post's file, a little more for some products, is several times what any pair sells in
    // the week. Valued at a cost of 0.50 to 20.00, the product's opening average cost.
    void existenciasIniciais(int postos) {
        const int base = postos * (100 + 9 * n / 100);
        cn.execute(QStringLiteral("INSERT INTO ArmProd (IdArmazem, IdProduto, QtStockProduto, AcQtExiProduto, ValAcExiProduto, PUExiProduto) "
                                  "SELECT A.IdArmazem, P.IdProduto, Q.Qt, Q.Qt, Q.Qt * Q.Custo, Q.Custo FROM Produto P CROSS JOIN Armazem A "
                                  "CROSS JOIN LATERAL (SELECT CAST(%1 + (P.IdProduto * 37 + A.IdArmazem * 11) % 50 AS NUMERIC(19,4)) AS Qt, "
                                  "CAST(0.5 + ((P.IdProduto * 53) % 40) * 0.5 AS NUMERIC(19,4)) AS Custo) Q")
                       .arg(base));
        cn.execute(QStringLiteral("UPDATE Produto SET QtStockProduto = S.Qt, AcQtExiProduto = S.Qt, ValAcExiProduto = S.Valor, "
                                  "PUExiProduto = S.Custo, QtAcIniPMC = S.Qt, ValAcIniPMC = S.Valor, PMCProduto = S.Custo "
                                  "FROM (SELECT IdProduto, SUM(QtStockProduto) AS Qt, SUM(ValAcExiProduto) AS Valor, MAX(PUExiProduto) AS Custo "
                                  "FROM ArmProd GROUP BY IdProduto) S WHERE S.IdProduto = Produto.IdProduto"));
    }
    // The file of a post of n documents (a week of a busy shop).
    testsupport::PostoSintetico postoSintetico(const QString& codigo, unsigned semente) const {
        testsupport::PostoSintetico p;
        p.posto = codigo;
        p.documentos = n;
        p.semente = semente;
        p.clientesNovos = qMax(1, n / 20);
        p.entidadesNovas = qMax(1, n / 100);
        // Every batch-sold product has a batch made at the post in each warehouse, received there
        // with what its lines take, so that every sale of a batch passes the batch's guard; in a
        // long week some have several (a line takes its product's newest in its warehouse).
        p.lotes = qMax(static_cast<int>(empresa.comLotes.size() * empresa.IdArmazens.size()), n / 20);
        p.lotesRecebidos = true;
        p.sessoes = qMax(5, n / 200);
        p.movimentosLivres = qMax(1, n / 20);
        // Each closed session ends with the closing movement that takes its cash away.
        p.fechosSessao = true;
        // Every closed document must post: the benchmark fails on one left open.
        p.facturasEntidades = false;
        return p;
    }
    int n;
    testsupport::ScratchDb db;
    Connection cn;
    QTemporaryDir pasta;
    testsupport::EmpresaSintetica empresa;
    testsupport::ResumoPosto resumo;
    QString ficheiro, posto;
    exchange::DadosImp dados;
    // The posting's and the treasury's shares of the import run, as the run measured them.
    long long linhasPostagem = 0, linhasTesouraria = 0;
    qint64 msPostagem = 0, msTesouraria = 0;
    long long instrPostagem = 0, instrTesouraria = 0;
    long long voltasPostagem = 0, voltasTesouraria = 0;
    Cpu cpuPostagem, cpuTesouraria;
    long long postados = 0;  // the file's documents the import posted
    // The last ledger row, entry and bank or cash movement the import wrote: the floors that
    // write such rows again read only the import's own.
    long long ultimoMov = 0, ultimaEntrada = 0, ultimoBanco = 0;
};

// ---- Round trips to the server: the process's socket sends that follow a receive (a request
// sent in several pieces is one), counted by standing in for the C library's send and recv,
// which the PostgreSQL client library calls (the bench exports them, see CMakeLists.txt).
std::atomic<long long> gIdasVoltas{0};
std::atomic<bool> gEsperaResposta{false};

}  // namespace

extern "C" ssize_t send(int fd, const void* buf, size_t n, int flags) {
    using Send = ssize_t (*)(int, const void*, size_t, int);
    static const Send real = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "send"));
    if (!gEsperaResposta.exchange(true)) gIdasVoltas.fetch_add(1, std::memory_order_relaxed);
    return real(fd, buf, n, flags);
}

extern "C" ssize_t recv(int fd, void* buf, size_t n, int flags) {
    using Recv = ssize_t (*)(int, void*, size_t, int);
    static const Recv real = reinterpret_cast<Recv>(dlsym(RTLD_NEXT, "recv"));
    const ssize_t r = real(fd, buf, n, flags);
    if (r > 0) gEsperaResposta.store(false);
    return r;
}

namespace {

// What a phase did: the rows it wrote, its own time (a phase may do untimed set-up and checks
// around it) and the statements it sent (-1 when not counted).
struct Resultado {
    long long linhas = 0;
    qint64 ms = 0;
    long long instrucoes = -1;
    long long voltas = -1;  // round trips to the server; -1: those of the whole call
    long long postados = 0;  // the posting's: the documents it posted
    std::optional<Cpu> cpu;  // unset: the phase's whole call
};

// A phase: its name, the name of its floor ("" for a floor), and its run.
template <class B>
struct Fase {
    const char* nome;
    const char* chao;
    std::function<Resultado(B&)> correr;
    // The physical floor beside it: the same rows moved by COPY and SQLite's own library ("": none).
    const char* chaoCopia = "";
};

long long contaFicheiro(const QString& ficheiro, const char* tabela) {
    Connection f;
    f.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + ficheiro);
    return f.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela)).toLongLong();
}

// The export of every product to the export file, as the export window runs it after its
// connection and its work tables (which are not timed).
Resultado exportaProdutos(Bancada& b) {
    qputenv("VELMORA_HOME", b.pasta.path().toUtf8());
    Globais::LigacaoEmpresa = b.db.connectString();
    testsupport::escreveSedeKV(b.pasta.path());
    const QString ficheiro = b.pasta.filePath(QStringLiteral("DadosSede.mdb"));
    QFile::remove(ficheiro);
    testsupport::criaFicheiroSQLite(ficheiro);
    testsupport::RecordingPresenter mensagens;
    clsMasterExport exp;
    if (!exp.LigarBasesDados(ficheiro, 3600) || !exp.CriarTabelasLigacao())
        throw std::runtime_error("a ligação da exportação falhou: " + exp.ErroExportacao.toStdString());
    exp.OpcaoProdutos = 1;  // "Todos"
    QElapsedTimer relogio;
    relogio.start();
    const bool ok = exp.ExportarProdutos();
    const qint64 ms = relogio.elapsed();
    exp.EliminarTabelasLigacao();
    exp.Fechar();
    exp.AdoExport.close();
    if (!ok) throw std::runtime_error("a exportação falhou: " + exp.ErroExportacao.toStdString());
    long long linhas = 0;
    for (const char* t : TabelasProduto) linhas += contaFicheiro(ficheiro, t);
    if (contaFicheiro(ficheiro, "Produto") != b.n) throw std::runtime_error("a exportação não escreveu todos os produtos");
    return {linhas, ms};
}

// A comparison for the export (no floor: it writes through the ODBC driver, slower than the
// program): the same rows read from the server and written into a SQLite file by one prepared
// statement per table, in one transaction.
// Opens s on a new SQLite file `ficheiro` (replacing one there) holding the products' tables, empty.
void criaFicheiroProdutos(Connection& s, const QString& ficheiro) {
    QFile::remove(ficheiro);
    s.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + ficheiro, 0, 0, true);
    for (const char* t : TabelasProduto) schema::createTable(s, QString::fromLatin1(t));
}

Resultado copiaProdutos(Bancada& b) {
    Connection s;
    criaFicheiroProdutos(s, b.pasta.filePath(QStringLiteral("chao.db")));
    QElapsedTimer relogio;
    relogio.start();
    long long linhas = 0;
    s.begin();
    for (const char* t : TabelasProduto) {
        const schema::Table* tabela = schema::findTable(QString::fromLatin1(t));
        QStringList colunas;
        for (const schema::Column& c : tabela->columns) colunas << c.name;
        QSqlQuery q(s.database());
        if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(QString::fromLatin1(t), colunas.join(QStringLiteral(", ")),
                                QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", ")))))
            throw std::runtime_error(q.lastError().text().toStdString());
        platform::Cursor c = b.cn.cursor(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QStringLiteral(", ")), QString::fromLatin1(t)));
        platform::Record r;
        while (c.next(r)) {
            for (int i = 0; i < r.count(); ++i) q.bindValue(i, r.value(i));
            if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
            ++linhas;
        }
    }
    s.commit();
    return {linhas, relogio.elapsed()};
}

const char* const ChaoCopiaProdutos = "COPY TO + SQLite (chão)";
const char* const CopiaProdutosOdbc = "copiar produtos por ODBC";

// The physical floor of the export: the same rows read from the server by COPY TO and written
// into a SQLite file through SQLite's own library, one prepared insert per table, in one transaction.
Resultado copiaProdutosCopy(Bancada& b) {
    const QString ficheiro = b.pasta.filePath(QStringLiteral("chao-copia.db"));
    {
        Connection s;
        criaFicheiroProdutos(s, ficheiro);
    }
    QElapsedTimer relogio;
    relogio.start();
    long long linhas = 0;
    platform::SqliteFile f;
    f.open(ficheiro, platform::SqliteFile::Mode::ReadWrite);
    platform::CopyConnection central;
    central.open(b.cn);
    f.execute(QStringLiteral("BEGIN IMMEDIATE"));
    for (const char* t : TabelasProduto) {
        const schema::Table* tabela = schema::findTable(QString::fromLatin1(t));
        QStringList colunas;
        for (const schema::Column& c : tabela->columns) colunas << c.name;
        platform::SqliteStatement ins(f, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(QString::fromLatin1(t), colunas.join(QStringLiteral(", ")),
                                                  QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
        central.copyOut(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QStringLiteral(", ")), QString::fromLatin1(t)),
                        [&](const platform::CopyRow& r) {
                            for (int i = 0; i < r.size(); ++i)
                                ins.bind(i, r.isNull(i) ? QVariant() : QVariant(QString::fromUtf8(r.value(i))));
                            ins.step();
                            ins.reset();
                            ++linhas;
                        });
    }
    f.execute(QStringLiteral("COMMIT"));
    return {linhas, relogio.elapsed()};
}

const std::vector<Fase<Bancada>>& FasesExportacao() {
    static const std::vector<Fase<Bancada>> fases = {
        {"exportar produtos", "", exportaProdutos, ChaoCopiaProdutos},
        {CopiaProdutosOdbc, "", copiaProdutos, ChaoCopiaProdutos},
        {ChaoCopiaProdutos, "", copiaProdutosCopy},
    };
    return fases;
}

// ---- The import.

const char* const ChaoImportacao = "inserir em bruto (chão)";

// The load of the post's file as the window runs it: the file's tables staged into the central
// work tables.
Resultado estagia(BancadaImportacao& b) {
    const long long antes = platform::statementsSent();
    QElapsedTimer relogio;
    relogio.start();
    b.dados.CarregarFicheiroPosto();
    const qint64 ms = relogio.elapsed();
    const long long instrucoes = platform::statementsSent() - antes;
    if (b.dados.CodigoPosto != b.posto) throw std::runtime_error("o ficheiro do posto não foi carregado: " + b.dados.TextoFase.toStdString());
    const long long docs = b.cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Tmp_Documento")).toLongLong();
    const long long linhas = b.cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Tmp_LinhaDocumento")).toLongLong();
    if (docs != b.resumo.documentos || linhas != b.resumo.linhas) throw std::runtime_error("o ficheiro não foi estagiado inteiro");
    return {docs + linhas, ms, instrucoes};
}

// The import run as the window starts it (ImportarDados) on the staged file: the new customers
// and entities and, in one transaction, the remapping, sessions, lots, headers and lines; then
// the posting of every document in a transaction of its own; then the treasury phase. The run
// is timed whole and split at the lines its log writes as each part starts (the posting's first
// ">Inicio da actualização", after the insertion's commit; the treasury's banner), with the
// statements sent up to each. The phase answers the insertion's share and keeps the others for
// the phases that print them.
// With VELMORA_BENCH_PGSS set (the server started with VELMORA_PG_OPTS="-c
// shared_preload_libraries=pg_stat_statements -c pg_stat_statements.track_planning=on"), the
// server's own account of the posting: its statements are counted from the posting's start and
// printed by shape at the treasury's, with their calls per posted document and server time.
struct PerfilServidor {
    bool ligado = !qEnvironmentVariableIsEmpty("VELMORA_BENCH_PGSS");
    Connection cn;
    QString base;
    void inicia(Connection& empresa) {
        if (!ligado) return;
        base = empresa.scalar(QStringLiteral("SELECT current_database()")).toString();
        cn.open(testsupport::serverAdminConnectString());
        cn.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
        cn.scalar(QStringLiteral("SELECT pg_stat_statements_reset()"));
    }
    void escreve(long long documentos) {
        if (!ligado || !cn.isOpen()) return;
        const auto linhas = cn.select(QStringLiteral(
            "SELECT calls, total_exec_time + total_plan_time, total_plan_time, rows, "
            "regexp_replace(query, '\\s+', ' ', 'g') FROM pg_stat_statements s "
            "JOIN pg_database d ON d.oid = s.dbid WHERE d.datname = ") + QStringLiteral("'%1'").arg(base) +
            QStringLiteral(" ORDER BY 2 DESC"));
        double total = 0;
        long long chamadas = 0;
        for (const platform::Record& r : linhas) total += r.value(1).toDouble(), chamadas += r.value(0).toLongLong();
        std::fprintf(stderr, "Servidor na postagem (pg_stat_statements, %lld documentos): %lld instruções, %.1f ms\n"
                     "  chamadas/doc  total ms  média ms  plano ms  linhas  forma\n",
                     documentos, chamadas, total);
        for (const platform::Record& r : linhas) {
            const long long c = r.value(0).toLongLong();
            std::fprintf(stderr, "  %12.2f %9.1f %9.4f %9.1f %7lld  %s\n", documentos ? double(c) / documentos : 0.0,
                         r.value(1).toDouble(), c ? r.value(1).toDouble() / c : 0.0, r.value(2).toDouble(),
                         r.value(3).toLongLong(), qPrintable(r.value(4).toString().left(260)));
        }
        cn.close();
    }
};

Resultado importa(BancadaImportacao& b) {
    exchange::DadosImp& d = b.dados;
    PerfilServidor servidor;
    QElapsedTimer relogio;
    qint64 msPostar = -1, msTesouraria = -1;
    long long instrPostar = 0, instrTesouraria = 0, voltasPostar = 0, voltasTesouraria = 0;
    Instante cpuPostar, cpuTesouraria;
    d.Vista.EscreverLog = [&](const QString& linha) {
        if (msPostar < 0 && linha.startsWith(QStringLiteral(">Inicio da actualização"))) {
            msPostar = relogio.elapsed();
            cpuPostar = cpuAgora();
            instrPostar = platform::statementsSent();
            voltasPostar = gIdasVoltas.load();
            servidor.inicia(b.cn);
        } else if (msTesouraria < 0 && linha.trimmed() == QLatin1String("PROCESSAR MOVIMENTOS DE TESOURARIA")) {
            msTesouraria = relogio.elapsed();
            cpuTesouraria = cpuAgora();
            instrTesouraria = platform::statementsSent();
            voltasTesouraria = gIdasVoltas.load();
            servidor.escreve(b.resumo.documentosFechados);
        }
    };
    // The central figures the file moves, kept before the run (neither timed nor counted).
    bench::ValoresImportacao valores(b.cn, b.posto);
    const long long antes = platform::statementsSent();
    const long long voltasAntes = gIdasVoltas.load();
    const Instante cpuAntes = cpuAgora();
    relogio.start();
    const bool ok = d.ImportarDados();
    const qint64 ms = relogio.elapsed();
    const Instante cpuDepois = cpuAgora();
    const long long depois = platform::statementsSent();
    const long long voltasDepois = gIdasVoltas.load();
    d.Vista.EscreverLog = nullptr;
    if (!ok) throw std::runtime_error("a importação falhou: " + d.TextoFase.toStdString());
    if (msPostar < 0 || msTesouraria < 0) throw std::runtime_error("o registo da importação não marcou a postagem e a tesouraria");

    const QString posto = QStringLiteral("'%1'").arg(b.posto);
    const auto conta = [&](const QString& sql) { return b.cn.scalar(sql).toLongLong(); };
    const long long docs = conta(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE CodPosto = ") + posto);
    const long long linhas = conta(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE CodPosto = ") + posto);
    if (docs != b.resumo.documentosFechados || linhas != b.resumo.linhasFechadas)
        throw std::runtime_error(QStringLiteral("a inserção deixou %1 documentos e %2 linhas, não %3 e %4")
                                     .arg(docs).arg(linhas).arg(b.resumo.documentosFechados).arg(b.resumo.linhasFechadas)
                                     .toStdString());
    // What the posting wrote: ledger rows, current-account entries, the documents' bank and cash
    // movements; what the treasury phase brought: the movements of no document.
    const long long postados = conta(QStringLiteral("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 2"));
    const long long falhados = conta(QStringLiteral("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc IN (3, 4)"));
    const long long movimentos = conta(QStringLiteral("SELECT COUNT(*) FROM Movimento"));
    const long long contaCorrente = conta(QStringLiteral("SELECT COUNT(*) FROM CCorrente"));
    const long long bancoDocs = conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC > 0"));
    const long long bancoLivres = conta(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC = 0"));
    std::fprintf(stderr,
                 "  %lld documentos postados, %lld não postados; %lld movimentos de stock, %lld de conta corrente, "
                 "%lld de tesouraria de documentos, %lld sem documento\n",
                 postados, falhados, movimentos, contaCorrente, bancoDocs, bancoLivres);
    if (falhados > 0) {
        for (const platform::Record& r : b.cn.select(QStringLiteral("SELECT DescErro, COUNT(*) FROM Tmp_Erros "
                                                                    "WHERE DescErro <> 'Importado Com Sucesso' GROUP BY 1 ORDER BY 2 DESC")))
            std::fprintf(stderr, "    não postado: %s (%lld)\n", qPrintable(r.value(0).toString()), r.value(1).toLongLong());
    }
    // A fast run that posted nothing, or left documents unposted, is no measure of speed.
    if (falhados > 0 || postados == 0 || movimentos == 0 || contaCorrente == 0 || bancoDocs == 0)
        throw std::runtime_error(QStringLiteral("a postagem não lançou o que devia: %1 documentos postados, %2 não postados")
                                     .arg(postados).arg(falhados).toStdString());
    // A fast run that left wrong values is no measure either.
    const long long certas = valores.verifica(b.ficheiro);
    std::fprintf(stderr, "  valores verificados contra o ficheiro: %lld figuras certas; menor existência deixada num armazém: %s\n",
                 certas, qPrintable(b.cn.scalar(QStringLiteral("SELECT CAST(MIN(QtStockProduto) AS TEXT) FROM ArmProd")).toString()));
    b.postados = postados;
    b.linhasPostagem = movimentos + contaCorrente + bancoDocs;
    b.ultimoMov = conta(QStringLiteral("SELECT COALESCE(MAX(IdMov), 0) FROM Movimento"));
    b.ultimaEntrada = conta(QStringLiteral("SELECT COALESCE(MAX(IdCC), 0) FROM CCorrente"));
    b.ultimoBanco = conta(QStringLiteral("SELECT COALESCE(MAX(IdMovBanco), 0) FROM MovimentoContaB"));
    b.msPostagem = msTesouraria - msPostar;
    b.instrPostagem = instrTesouraria - instrPostar;
    b.linhasTesouraria = bancoLivres;
    b.msTesouraria = ms - msTesouraria;
    b.instrTesouraria = depois - instrTesouraria;
    b.voltasPostagem = voltasTesouraria - voltasPostar;
    b.voltasTesouraria = voltasDepois - voltasTesouraria;
    b.cpuPostagem = cpuTesouraria - cpuPostar;
    b.cpuTesouraria = cpuDepois - cpuTesouraria;
    return {docs + linhas, msPostar, instrPostar - antes, voltasPostar - voltasAntes, 0, cpuPostar - cpuAntes};
}

// The select list of the columns named, read from the post's file as the staging reads it (a
// text without a length through a sized text).
QString lidasDoFicheiro(Connection& f, const QString& tabela, const std::vector<exchange::CampoTabela>& campos) {
    const std::vector<exchange::CampoTabela> doFicheiro = exchange::CamposTabela(f, tabela);
    QStringList lista;
    for (const exchange::CampoTabela& c : campos) {
        const auto d = std::find_if(doFicheiro.begin(), doFicheiro.end(),
                                    [&](const exchange::CampoTabela& x) { return x.Nome.compare(c.Nome, Qt::CaseInsensitive) == 0; });
        lista << (d != doFicheiro.end() ? exchange::ColunaLida(f, *d) : c.Nome);
    }
    return lista.join(QStringLiteral(", "));
}

// The floor of the import: the same header and line rows read from the post's file and
// written into Documento and LinhaDocumento by one prepared statement per table, in one
// transaction (each header's new id read back by its statement, for its lines).
Resultado insereEmBruto(BancadaImportacao& b) {
    Connection f;
    // Read a row at a time, as the staging reads the file.
    f.open(QStringLiteral("DRIVER=SQLite3;StepAPI=1;DATABASE=") + b.ficheiro);
    // The columns the file and the central table share, with the central kind of each.
    const auto comuns = [&](const QString& tabela, const QStringList& fora) {
        std::vector<exchange::CampoTabela> campos;
        const QStringList doFicheiro = f.columnNames(tabela);
        for (const exchange::CampoTabela& c : exchange::CamposTabela(b.cn, tabela))
            if (!c.Identidade && !fora.contains(c.Nome, Qt::CaseInsensitive) &&
                doFicheiro.contains(c.Nome, Qt::CaseInsensitive))
                campos.push_back(c);
        return campos;
    };
    const auto insercao = [](const QString& tabela, const std::vector<exchange::CampoTabela>& campos, const QString& extra,
                             const QString& devolve) {
        QStringList nomes;
        for (const auto& c : campos) nomes << c.Nome;
        nomes << extra;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
            .arg(tabela, nomes.join(QStringLiteral(", ")), QStringList(nomes.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                 devolve);
    };
    // The header's post id goes into IdDocumentoOld, a line's header is the new central one.
    const std::vector<exchange::CampoTabela> cab =
        comuns(QStringLiteral("Documento"), {QStringLiteral("IdDocumento"), QStringLiteral("IdDocumentoOld")});
    const std::vector<exchange::CampoTabela> lin =
        comuns(QStringLiteral("LinhaDocumento"), {QStringLiteral("IdLinhaDoc"), QStringLiteral("IdDocumento")});

    QElapsedTimer relogio;
    relogio.start();
    long long linhas = 0;
    b.cn.begin();
    QSqlQuery qCab(b.cn.database()), qLin(b.cn.database());
    if (!qCab.prepare(insercao(QStringLiteral("Documento"), cab, QStringLiteral("IdDocumentoOld"), QStringLiteral(" RETURNING IdDocumento"))) ||
        !qLin.prepare(insercao(QStringLiteral("LinhaDocumento"), lin, QStringLiteral("IdDocumento"), QString())))
        throw std::runtime_error(qCab.lastError().text().toStdString() + qLin.lastError().text().toStdString());
    std::unordered_map<int, int> central;
    {
        platform::Cursor c = f.cursor(QStringLiteral("SELECT IdDocumento, %1 FROM Documento WHERE Facturado > 0").arg(lidasDoFicheiro(f, QStringLiteral("Documento"), cab)));
        platform::Record r;
        while (c.next(r)) {
            for (size_t i = 0; i < cab.size(); ++i)
                qCab.bindValue(static_cast<int>(i), exchange::ValorParaCampo(r.value(static_cast<int>(i) + 1), cab[i].Tipo, false));
            qCab.bindValue(static_cast<int>(cab.size()), r.value(0));
            if (!qCab.exec() || !qCab.next()) throw std::runtime_error(qCab.lastError().text().toStdString());
            central[r.value(0).toInt()] = qCab.value(0).toInt();
            ++linhas;
        }
    }
    {
        platform::Cursor c = f.cursor(QStringLiteral("SELECT IdDocumento, %1 FROM LinhaDocumento").arg(lidasDoFicheiro(f, QStringLiteral("LinhaDocumento"), lin)));
        platform::Record r;
        while (c.next(r)) {
            const auto doc = central.find(r.value(0).toInt());
            if (doc == central.end()) continue;
            for (size_t i = 0; i < lin.size(); ++i)
                qLin.bindValue(static_cast<int>(i), exchange::ValorParaCampo(r.value(static_cast<int>(i) + 1), lin[i].Tipo, false));
            qLin.bindValue(static_cast<int>(lin.size()), doc->second);
            if (!qLin.exec()) throw std::runtime_error(qLin.lastError().text().toStdString());
            ++linhas;
        }
    }
    b.cn.commit();
    const qint64 ms = relogio.elapsed();
    if (linhas != b.resumo.documentosFechados + b.resumo.linhasFechadas) throw std::runtime_error("o chão não inseriu as mesmas linhas");
    return {linhas, ms, linhas};
}

// A central table's columns the database does not number itself, in their order.
QStringList colunasSemChave(Connection& cn, const QString& tabela) {
    QStringList nomes;
    for (const exchange::CampoTabela& c : exchange::CamposTabela(cn, tabela))
        if (!c.Identidade) nomes << c.Nome;
    return nomes;
}

// ---- The posting's floor: a small libpq program that writes, for each posted document, every
// row the posting wrote for it, in one transaction, as one pipelined message.

// A row read back from the database, its values as the server writes them (the text each column
// type's input reads back), held compactly: one buffer, each value's end, and its NULLs.
struct LinhaLida {
    QByteArray dados;
    std::vector<int> fins;
    std::vector<bool> nulos;
    explicit LinhaLida(const platform::CopyRow& r) {
        fins.reserve(static_cast<size_t>(r.size()));
        nulos.reserve(static_cast<size_t>(r.size()));
        for (int i = 0; i < r.size(); ++i) {
            dados += r.value(i);
            fins.push_back(static_cast<int>(dados.size()));
            nulos.push_back(r.isNull(i));
        }
    }
    int tamanho() const { return static_cast<int>(fins.size()); }
    QByteArray valor(int i) const {
        const int inicio = i == 0 ? 0 : fins[static_cast<size_t>(i - 1)];
        return dados.mid(inicio, fins[static_cast<size_t>(i)] - inicio);
    }
};

// One statement of a document's message: the prepared statement's name and its values (a null
// QByteArray is NULL); guarded: a write whose condition must let its one row through.
struct Escrita {
    int instrucao;
    std::vector<QByteArray> valores;
    bool guardada = false;
};

// The floor's statements, prepared once. Each keeps the condition the posting's own statement
// has (a stock card not taken below zero, a batch or a source line not consumed beyond what it
// holds, a state changed only from the expected one).
struct InstrucoesChao {
    std::vector<std::pair<QByteArray, int>> textos;  // text and its count of values, by number
    int adiciona(const QString& sql, int valores) {
        textos.emplace_back(sql.toUtf8(), valores);
        return static_cast<int>(textos.size()) - 1;
    }
};

// The libpq connection of the floor, in pipeline mode: a document's statements go out together
// with one sync, and their answers are read after.
class LigacaoChao {
public:
    explicit LigacaoChao(const Connection& como) {
        const auto definicoes = platform::libpqSettings(como.connectString(), 0, 0);
        std::vector<const char*> chaves, valores;
        for (const auto& [k, v] : definicoes) {
            chaves.push_back(k.constData());
            valores.push_back(v.constData());
        }
        chaves.push_back(nullptr);
        valores.push_back(nullptr);
        c_ = PQconnectdbParams(chaves.data(), valores.data(), 0);
        if (!c_ || PQstatus(c_) != CONNECTION_OK) throw std::runtime_error("o chão da postagem não se liga ao servidor");
    }
    ~LigacaoChao() {
        if (c_) PQfinish(c_);
    }
    LigacaoChao(const LigacaoChao&) = delete;
    LigacaoChao& operator=(const LigacaoChao&) = delete;

    void prepara(const InstrucoesChao& i) {
        for (size_t k = 0; k < i.textos.size(); ++k) {
            PGresult* r = PQprepare(c_, ("chao_" + std::to_string(k)).c_str(), i.textos[k].first.constData(), 0, nullptr);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            const std::string erro = PQresultErrorMessage(r);
            PQclear(r);
            if (!ok) throw std::runtime_error("o chão da postagem não prepara " + i.textos[k].first.toStdString() + ": " + erro);
        }
        if (PQenterPipelineMode(c_) != 1 || PQsetnonblocking(c_, 1) != 0) throw std::runtime_error("sem modo de pipeline");
    }

    // BEGIN, the writes and COMMIT, one sync, then every answer; raises on a failure or on a
    // guarded write that did not find its row.
    void transaccao(const std::vector<Escrita>& escritas) {
        texto("BEGIN");
        std::vector<const char*> v;
        std::vector<int> t;
        for (const Escrita& e : escritas) {
            v.clear();
            t.clear();
            for (const QByteArray& x : e.valores) {
                v.push_back(x.isNull() ? nullptr : x.constData());
                t.push_back(static_cast<int>(x.size()));
            }
            const std::string nome = "chao_" + std::to_string(e.instrucao);
            if (!PQsendQueryPrepared(c_, nome.c_str(), static_cast<int>(v.size()), v.data(), t.data(), nullptr, 0))
                throw std::runtime_error(PQerrorMessage(c_));
        }
        texto("COMMIT");
        if (PQpipelineSync(c_) != 1) throw std::runtime_error(PQerrorMessage(c_));
        envia();
        const auto resposta = [&](const Escrita* e) {
            bool primeiro = true;
            while (PGresult* r = resultado()) {
                const ExecStatusType s = PQresultStatus(r);
                const bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
                const std::string erro = ok ? std::string() : PQresultErrorMessage(r);
                const bool achou = !e || !e->guardada || std::string(PQcmdTuples(r)) == "1";
                PQclear(r);
                if (primeiro && !ok) throw std::runtime_error("o chão da postagem falhou: " + erro);
                if (primeiro && !achou)
                    throw std::runtime_error("uma escrita guardada do chão da postagem não passou: " +
                                             std::to_string(e->instrucao));
                primeiro = false;
            }
        };
        resposta(nullptr);
        for (const Escrita& e : escritas) resposta(&e);
        resposta(nullptr);
        for (;;) {
            PGresult* r = resultado();
            if (!r) continue;
            const ExecStatusType s = PQresultStatus(r);
            PQclear(r);
            if (s == PGRES_PIPELINE_SYNC) break;
        }
    }

private:
    void texto(const char* sql) {
        if (!PQsendQueryParams(c_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) throw std::runtime_error(PQerrorMessage(c_));
    }
    void envia() {
        while (int r = PQflush(c_)) {
            if (r < 0) throw std::runtime_error(PQerrorMessage(c_));
            pollfd p{PQsocket(c_), POLLOUT | POLLIN, 0};
            poll(&p, 1, 1000);
            if (!PQconsumeInput(c_)) throw std::runtime_error(PQerrorMessage(c_));
        }
    }
    PGresult* resultado() {
        while (PQisBusy(c_)) {
            envia();
            if (!PQisBusy(c_)) break;
            pollfd p{PQsocket(c_), POLLIN, 0};
            poll(&p, 1, 1000);
            if (!PQconsumeInput(c_)) throw std::runtime_error(PQerrorMessage(c_));
        }
        return PQgetResult(c_);
    }
    PGconn* c_ = nullptr;
};

// A document's copy of its rows: INSERT of every column the table does not number itself, the
// values given.
QString insercaoChao(const QString& tabela, const QStringList& colunas) {
    QStringList marcas;
    for (int i = 1; i <= colunas.size(); ++i) marcas << QStringLiteral("$%1").arg(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
}

// The least the posting can cost while each document is posted in a transaction of its own, with
// everything the posting writes for it: for each posted document (in the posting's order), one
// transaction that writes again, as values bound to statements prepared once, every row the
// posting wrote for it (its state, its ledger rows with their product and warehouse cards, its
// batch rows with the batch's cards, its processing links with the source lines and documents,
// its minimum-stock alerts, its current-account entry with the entity's balance, its bank or cash
// movement with the account, the cash session and the held data it takes away, its audit row,
// its outcome and its print mark), every condition of the posting's statements kept, sent as one
// pipelined message with one sync and committed; a small libpq program, with nothing read and
// nothing checked between the writes. The rows are read back before the clock starts.
Resultado postaPorLibpq(BancadaImportacao& b) {
    platform::CopyConnection leitura;
    leitura.open(b.cn);
    // The documents the posting posted, in its order, each with its post id and print mark.
    struct DocPostado {
        QByteArray id, posto, printDoc;
        std::vector<Escrita> escritas;
        QSet<QByteArray> origens;
    };
    std::vector<DocPostado> docs;
    std::unordered_map<QByteArray, size_t> porId;
    leitura.copyOut(QStringLiteral("SELECT D.IdDocumento, D.IdDocumentoOld, D.PrintDoc FROM Documento AS D INNER JOIN Tmp_Documento AS T "
                                   "ON T.IdDocumento = D.IdDocumentoOld WHERE D.CodPosto = '%1' AND T.ImportDoc = 2 "
                                   "ORDER BY T.CodTipoDoc, T.IdDocumento").arg(b.posto),
                    [&](const platform::CopyRow& r) {
                        porId[r.value(0)] = docs.size();
                        docs.push_back({r.value(0), r.value(1), r.isNull(2) ? QByteArray() : r.value(2), {}, {}});
                    });
    const auto doc = [&](const QByteArray& id) -> DocPostado* {
        const auto it = porId.find(id);
        return it == porId.end() ? nullptr : &docs[it->second];
    };
    const auto nulo = [](const platform::CopyRow& r, int i) { return r.isNull(i) ? QByteArray() : r.value(i); };

    InstrucoesChao in;
    const int estado0 = in.adiciona(QStringLiteral("UPDATE Documento SET Facturado = 0 WHERE IdDocumento = $1"), 1);
    const QStringList mov = colunasSemChave(b.cn, QStringLiteral("Movimento"));
    const int insMov = in.adiciona(insercaoChao(QStringLiteral("Movimento"), mov), static_cast<int>(mov.size()));
    const int ficha = in.adiciona(QStringLiteral("UPDATE Produto SET ExportProduto = 0, QtStockProduto = QtStockProduto + $2, "
                                                 "AcQtVendProduto = AcQtVendProduto - $2, ValAcVendProduto = ValAcVendProduto + $3 "
                                                 "WHERE IdProduto = $1 AND QtStockProduto + $2 >= 0"), 3);
    const int armazem = in.adiciona(QStringLiteral("UPDATE ArmProd SET QtStockProduto = QtStockProduto + $3, AcQtVendProduto = AcQtVendProduto - $3, "
                                                   "ValAcVendProduto = ValAcVendProduto + $4 WHERE IdProduto = $1 AND IdArmazem = $2 "
                                                   "AND QtStockProduto + $3 >= 0"), 4);
    const int valoriza = in.adiciona(QStringLiteral("UPDATE Movimento SET ValInMov = $2, ValOutMov = $3, IdDocValMov = $4, "
                                                    "IdLinDocValMov = $5 WHERE IdMov = $1"), 5);
    const int fichaValor = in.adiciona(QStringLiteral("UPDATE Produto SET ExportProduto = 0, ValAcVendProduto = ValAcVendProduto + $2 "
                                                      "WHERE IdProduto = $1"), 2);
    const int armazemValor = in.adiciona(QStringLiteral("UPDATE ArmProd SET ValAcVendProduto = ValAcVendProduto + $3 "
                                                        "WHERE IdProduto = $1 AND IdArmazem = $2"), 3);
    const QStringList lote = colunasSemChave(b.cn, QStringLiteral("MovimentoLote"));
    const int insLote = in.adiciona(insercaoChao(QStringLiteral("MovimentoLote"), lote), static_cast<int>(lote.size()));
    const int fichaLote = in.adiciona(QStringLiteral("UPDATE ProdutoLote SET QtOutLote = QtOutLote + $2 WHERE IdLote = $1 "
                                                     "AND QtInLote - QtOutLote - QtDevLote - $2 >= 0"), 2);
    const int armazemLote = in.adiciona(QStringLiteral("UPDATE ArmazemLote SET QtOutLote = QtOutLote + $4 WHERE IdLote = $1 "
                                                       "AND IdProduto = $2 AND IdArmazem = $3 AND QtInLote - QtOutLote - QtDevLote - $4 >= 0"), 4);
    const QStringList proc = colunasSemChave(b.cn, QStringLiteral("Processa"));
    const int insProc = in.adiciona(insercaoChao(QStringLiteral("Processa"), proc), static_cast<int>(proc.size()));
    const int consumo = in.adiciona(QStringLiteral("UPDATE LinhaDocumento SET QuantGastaLinhaDoc = QuantGastaLinhaDoc + $2, ProcLinhaDoc = 2 "
                                                   "WHERE IdLinhaDoc = $1 AND QuantLinhaDoc >= QuantGastaLinhaDoc + $2"), 2);
    const int origemFeita = in.adiciona(QStringLiteral("UPDATE Documento SET JaProcDoc = 2 WHERE IdDocumento = $1"), 1);
    const QStringList aviso = colunasSemChave(b.cn, QStringLiteral("EncomendaProduto"));
    const int insAviso = in.adiciona(insercaoChao(QStringLiteral("EncomendaProduto"), aviso), static_cast<int>(aviso.size()));
    const QStringList cc = colunasSemChave(b.cn, QStringLiteral("CCorrente"));
    const int insCC = in.adiciona(insercaoChao(QStringLiteral("CCorrente"), cc), static_cast<int>(cc.size()));
    const QString saldo = QStringLiteral("UPDATE %1 SET AcDebitoEntidade = AcDebitoEntidade + $2, AcCreditoEntidade = AcCreditoEntidade + $3, "
                                         "ExportEntidade = 0 WHERE IdEntidade = $1");
    const int saldoCliente = in.adiciona(saldo.arg(NomeTabCliente), 3);
    const int saldoOutra = in.adiciona(saldo.arg(NomeTabFornecedor), 3);
    const int saco = in.adiciona(QStringLiteral("DELETE FROM SacoTes WHERE IdDocumento = $1"), 1);
    const QStringList banco = colunasSemChave(b.cn, QStringLiteral("MovimentoContaB"));
    const int insBanco = in.adiciona(insercaoChao(QStringLiteral("MovimentoContaB"), banco), static_cast<int>(banco.size()));
    const int conta = in.adiciona(QStringLiteral("UPDATE Contabanco SET UValMovContaB = $2, DtUltMovContaB = $3, AcumDebContaB = AcumDebContaB + $4, "
                                                 "AcumCreContaB = AcumCreContaB + $5 WHERE idContaB = $1"), 5);
    const int sessao = in.adiciona(QStringLiteral("UPDATE Sessao SET DebitoSessao = COALESCE(DebitoSessao, 0) + $2, "
                                                  "CreditoSessao = COALESCE(CreditoSessao, 0) + $3 WHERE IdSessao = $1"), 3);
    const int estado = in.adiciona(QStringLiteral("UPDATE Documento SET ExportDoc = 0, PrintDoc = 0, Facturado = 1 WHERE IdDocumento = $1 "
                                                  "AND Facturado = 0"), 1);
    const QStringList info = colunasSemChave(b.cn, QStringLiteral("InfoBase"));
    const int insInfo = in.adiciona(insercaoChao(QStringLiteral("InfoBase"), info), static_cast<int>(info.size()));
    const int resultado = in.adiciona(QStringLiteral("INSERT INTO Tmp_Erros (Id, DescErro) VALUES ($1, 'Importado Com Sucesso')"), 1);
    const int codigo = in.adiciona(QStringLiteral("UPDATE Tmp_Documento SET ImportDoc = 2 WHERE IdDocumento = $1"), 1);
    const int marca = in.adiciona(QStringLiteral("UPDATE Documento SET PrintDoc = $2 WHERE IdDocumento = $1"), 2);

    // Read back in the order the posting wrote them.
    for (DocPostado& d : docs) d.escritas.push_back({estado0, {d.id}, true});
    long long linhas = 0;
    // The current-account entries with the entity's balance, then the bank and cash movements.
    leitura.copyOut(QStringLiteral("SELECT IdDocumento, TipoEntidadeCC, IdEntidade, ValorDebCC, ValorCreCC, %1 FROM CCorrente "
                                   "WHERE IdCC <= %2 ORDER BY IdCC").arg(cc.join(QStringLiteral(", "))).arg(b.ultimaEntrada),
                    [&](const platform::CopyRow& r) {
                        DocPostado* d = doc(r.value(0));
                        if (!d) return;
                        std::vector<QByteArray> v;
                        for (int i = 5; i < r.size(); ++i) v.push_back(nulo(r, i));
                        d->escritas.push_back({insCC, std::move(v)});
                        d->escritas.push_back({r.value(1) == "1" ? saldoCliente : saldoOutra, {r.value(2), r.value(3), r.value(4)}, true});
                        ++linhas;
                    });
    for (DocPostado& d : docs) d.escritas.push_back({saco, {d.id}});
    leitura.copyOut(QStringLiteral("SELECT C.IdDocumento, M.IdMovConta, M.DebMovConta, M.CreMovConta, M.DtMovConta, COALESCE(M.IdSessao, 0), %1 "
                                   "FROM MovimentoContaB AS M INNER JOIN CCorrente AS C ON C.IdCC = M.IdMovCC "
                                   "WHERE M.IdMovCC > 0 AND M.IdMovBanco <= %2 ORDER BY M.IdMovBanco")
                        .arg(QStringLiteral("M.") + banco.join(QStringLiteral(", M.")))
                        .arg(b.ultimoBanco),
                    [&](const platform::CopyRow& r) {
                        DocPostado* d = doc(r.value(0));
                        if (!d) return;
                        std::vector<QByteArray> v;
                        for (int i = 6; i < r.size(); ++i) v.push_back(nulo(r, i));
                        d->escritas.push_back({insBanco, std::move(v)});
                        const QByteArray valor = r.value(2) == "0.0000" ? r.value(3) : r.value(2);
                        d->escritas.push_back({conta, {r.value(1), valor, r.value(4), r.value(2), r.value(3)}, true});
                        if (r.value(5) != "0") d->escritas.push_back({sessao, {r.value(5), r.value(2), r.value(3)}, true});
                        ++linhas;
                    });
    // The ledger rows: each line's product card, its row, its warehouse card; a row another
    // document moved and this one valued, its value; with its batch rows after them.
    std::unordered_map<QByteArray, std::vector<Escrita>> lotesDaLinha;
    leitura.copyOut(QStringLiteral("SELECT M.IdLinhaDoc, M.IdLote, M.IdProduto, M.IdArmazem, %1 FROM MovimentoLote AS M ORDER BY M.IdLinhaDoc")
                        .arg(QStringLiteral("M.") + lote.join(QStringLiteral(", M."))),
                    [&](const platform::CopyRow& r) {
                        std::vector<QByteArray> v;
                        for (int i = 4; i < r.size(); ++i) v.push_back(nulo(r, i));
                        auto& l = lotesDaLinha[r.value(0)];
                        l.push_back({insLote, std::move(v)});
                        // A batch's quantity goes again as nothing: the file's batches hold just what its lines take.
                        l.push_back({fichaLote, {r.value(1), QByteArrayLiteral("0")}, true});
                        l.push_back({armazemLote, {r.value(1), r.value(2), r.value(3), QByteArrayLiteral("0")}, true});
                    });
    leitura.copyOut(QStringLiteral("SELECT IdDocQtMov, IdDocValMov, IdMov, IdProduto, IdArmazemMov, QtInMov - QtOutMov, ValInMov - ValOutMov, "
                                   "ValInMov, ValOutMov, IdLinDocQtMov, IdLinDocValMov, %1 FROM Movimento WHERE IdMov <= %2 ORDER BY IdMov")
                        .arg(mov.join(QStringLiteral(", ")))
                        .arg(b.ultimoMov),
                    [&](const platform::CopyRow& r) {
                        if (DocPostado* d = doc(r.value(0))) {
                            std::vector<QByteArray> v;
                            for (int i = 11; i < r.size(); ++i) v.push_back(nulo(r, i));
                            d->escritas.push_back({ficha, {r.value(3), r.value(5), r.value(6)}, true});
                            d->escritas.push_back({insMov, std::move(v)});
                            d->escritas.push_back({armazem, {r.value(3), r.value(4), r.value(5), r.value(6)}, true});
                            const auto l = lotesDaLinha.find(r.value(9));
                            if (l != lotesDaLinha.end()) d->escritas.insert(d->escritas.end(), l->second.begin(), l->second.end());
                            ++linhas;
                        }
                        if (r.value(1) != r.value(0))
                            if (DocPostado* d = doc(r.value(1))) {
                                d->escritas.push_back({fichaValor, {r.value(3), r.value(6)}, true});
                                d->escritas.push_back({valoriza, {r.value(2), r.value(7), r.value(8), r.value(1), r.value(10)}, true});
                                d->escritas.push_back({armazemValor, {r.value(3), r.value(4), r.value(6)}, true});
                            }
                    });
    // The processing links with the source line each consumes (its quantity goes again as
    // nothing: the source lines are consumed whole) and the source documents they close.
    leitura.copyOut(QStringLiteral("SELECT IdDocDestino, IdLinOrigem, IdDocOrigem, %1 FROM Processa ORDER BY IdLinDestino").arg(proc.join(QStringLiteral(", "))),
                    [&](const platform::CopyRow& r) {
                        DocPostado* d = doc(r.value(0));
                        if (!d) return;
                        std::vector<QByteArray> v;
                        for (int i = 3; i < r.size(); ++i) v.push_back(nulo(r, i));
                        d->escritas.push_back({consumo, {r.value(1), QByteArrayLiteral("0")}, true});
                        d->escritas.push_back({insProc, std::move(v)});
                        d->origens.insert(r.value(2));
                    });
    for (DocPostado& d : docs)
        for (const QByteArray& o : d.origens) d.escritas.push_back({origemFeita, {o}, true});
    leitura.copyOut(QStringLiteral("SELECT IdDocumento, %1 FROM EncomendaProduto").arg(aviso.join(QStringLiteral(", "))),
                    [&](const platform::CopyRow& r) {
                        DocPostado* d = doc(r.value(0));
                        if (!d) return;
                        std::vector<QByteArray> v;
                        for (int i = 1; i < r.size(); ++i) v.push_back(nulo(r, i));
                        d->escritas.push_back({insAviso, std::move(v)});
                    });
    // The state, with its audit row.
    for (DocPostado& d : docs) d.escritas.push_back({estado, {d.id}, true});
    leitura.copyOut(QStringLiteral("SELECT IdRefST, %1 FROM InfoBase WHERE DescST = 'ESTADO' ORDER BY IdST").arg(info.join(QStringLiteral(", "))),
                    [&](const platform::CopyRow& r) {
                        DocPostado* d = doc(r.value(0));
                        if (!d) return;
                        std::vector<QByteArray> v;
                        for (int i = 1; i < r.size(); ++i) v.push_back(nulo(r, i));
                        d->escritas.push_back({insInfo, std::move(v)});
                    });
    // The outcome and the print mark, last.
    for (DocPostado& d : docs) {
        d.escritas.push_back({resultado, {d.posto}});
        d.escritas.push_back({codigo, {d.posto}, true});
        d.escritas.push_back({marca, {d.id, d.printDoc}, true});
    }
    leitura.close();
    if (linhas != b.linhasPostagem)
        throw std::runtime_error(QStringLiteral("o chão da postagem escreveria %1 linhas, a postagem escreveu %2").arg(linhas).arg(b.linhasPostagem).toStdString());
    long long escritas = 0;
    for (const DocPostado& d : docs) escritas += static_cast<long long>(d.escritas.size());
    for (size_t k = 0; k < in.textos.size(); ++k)
        for (const DocPostado& d : docs)
            for (const Escrita& e : d.escritas)
                if (e.instrucao == static_cast<int>(k) && static_cast<int>(e.valores.size()) != in.textos[k].second)
                    throw std::runtime_error("o chão da postagem tem uma escrita com valores a mais ou a menos: " +
                                             in.textos[k].first.toStdString());

    LigacaoChao ligacao(b.cn);
    ligacao.prepara(in);
    QElapsedTimer relogio;
    relogio.start();
    for (const DocPostado& d : docs) ligacao.transaccao(d.escritas);
    const qint64 ms = relogio.elapsed();
    std::fprintf(stderr, "  chão da postagem: %zu documentos, %.1f escritas por documento\n", docs.size(),
                 docs.empty() ? 0.0 : double(escritas) / double(docs.size()));
    // Counted as the statements the posting's run counts: the writes, without BEGIN and COMMIT.
    return {linhas, ms, escritas};
}

// The columns of the file's headers and lines that the central tables have too, less the ids each
// bulk floor writes itself (the new header id, and the line's header, read back).
struct ColunasDocumentos {
    std::vector<exchange::CampoTabela> cab, lin;
};
ColunasDocumentos colunasComuns(BancadaImportacao& b, Connection& f) {
    const auto comuns = [&](const QString& tabela, const QStringList& fora) {
        std::vector<exchange::CampoTabela> campos;
        const QStringList doFicheiro = f.columnNames(tabela);
        for (const exchange::CampoTabela& c : exchange::CamposTabela(b.cn, tabela))
            if (!c.Identidade && !fora.contains(c.Nome, Qt::CaseInsensitive) && doFicheiro.contains(c.Nome, Qt::CaseInsensitive))
                campos.push_back(c);
        return campos;
    };
    return {comuns(QStringLiteral("Documento"), {QStringLiteral("IdDocumento"), QStringLiteral("IdDocumentoOld")}),
            comuns(QStringLiteral("LinhaDocumento"), {QStringLiteral("IdLinhaDoc"), QStringLiteral("IdDocumento")})};
}

QStringList nomes(const std::vector<exchange::CampoTabela>& campos) {
    QStringList n;
    for (const auto& c : campos) n << c.Nome;
    return n;
}

// The bulk floor of the import: the same headers and lines as the row-by-row floor, sent in
// batches of 1000 rows through the database layer's bulk insert, in one transaction; each line
// points at its header's new id, read back by the post's id in one statement.
Resultado insereEmMassa(BancadaImportacao& b) {
    Connection f;
    f.open(QStringLiteral("DRIVER=SQLite3;StepAPI=1;DATABASE=") + b.ficheiro);
    const auto [cab, lin] = colunasComuns(b, f);
    const long long ultimo = b.cn.scalar(QStringLiteral("SELECT COALESCE(MAX(IdDocumento), 0) FROM Documento")).toLongLong();
    constexpr size_t Lote = 1000;

    QElapsedTimer relogio;
    relogio.start();
    long long linhas = 0;
    b.cn.begin();
    {
        const QStringList colunas = nomes(cab) << QStringLiteral("IdDocumentoOld");
        std::vector<QVariantList> lote;
        platform::Cursor c = f.cursor(QStringLiteral("SELECT IdDocumento, %1 FROM Documento WHERE Facturado > 0").arg(lidasDoFicheiro(f, QStringLiteral("Documento"), cab)));
        platform::Record r;
        while (c.next(r)) {
            QVariantList v;
            for (size_t i = 0; i < cab.size(); ++i) v << exchange::ValorParaCampo(r.value(static_cast<int>(i) + 1), cab[i].Tipo, false);
            v << r.value(0);
            lote.push_back(std::move(v));
            if (lote.size() >= Lote) {
                linhas += b.cn.insertRows(QStringLiteral("Documento"), colunas, lote);
                lote.clear();
            }
        }
        if (!lote.empty()) linhas += b.cn.insertRows(QStringLiteral("Documento"), colunas, lote);
    }
    std::unordered_map<int, int> central;
    for (const platform::Record& r : b.cn.select(QStringLiteral("SELECT IdDocumentoOld, IdDocumento FROM Documento WHERE IdDocumento > %1").arg(ultimo)))
        central[r.value(0).toInt()] = r.value(1).toInt();
    {
        const QStringList colunas = nomes(lin) << QStringLiteral("IdDocumento");
        std::vector<QVariantList> lote;
        platform::Cursor c = f.cursor(QStringLiteral("SELECT IdDocumento, %1 FROM LinhaDocumento").arg(lidasDoFicheiro(f, QStringLiteral("LinhaDocumento"), lin)));
        platform::Record r;
        while (c.next(r)) {
            const auto doc = central.find(r.value(0).toInt());
            if (doc == central.end()) continue;
            QVariantList v;
            for (size_t i = 0; i < lin.size(); ++i) v << exchange::ValorParaCampo(r.value(static_cast<int>(i) + 1), lin[i].Tipo, false);
            v << doc->second;
            lote.push_back(std::move(v));
            if (lote.size() >= Lote) {
                linhas += b.cn.insertRows(QStringLiteral("LinhaDocumento"), colunas, lote);
                lote.clear();
            }
        }
        if (!lote.empty()) linhas += b.cn.insertRows(QStringLiteral("LinhaDocumento"), colunas, lote);
    }
    b.cn.commit();
    const qint64 ms = relogio.elapsed();
    if (linhas != b.resumo.documentosFechados + b.resumo.linhasFechadas) throw std::runtime_error("o chão em massa não inseriu as mesmas linhas");
    return {linhas, ms, -1};
}

const char* const ChaoCopia = "inserir por COPY (chão)";

// The physical floor of the import: the same headers and lines as the other floors, read from the
// post's file with SQLite's own library and loaded by COPY, in one transaction; each line points at
// its header's new id, read back by the post's id with one COPY TO.
Resultado insereComCopia(BancadaImportacao& b) {
    Connection f;
    f.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + b.ficheiro);
    const auto [cab, lin] = colunasComuns(b, f);
    f.close();
    const long long ultimo = b.cn.scalar(QStringLiteral("SELECT COALESCE(MAX(IdDocumento), 0) FROM Documento")).toLongLong();

    QElapsedTimer relogio;
    relogio.start();
    long long linhas = 0;
    platform::SqliteFile ficheiro;
    ficheiro.open(b.ficheiro, platform::SqliteFile::Mode::ReadOnly);
    platform::CopyConnection central;
    central.open(b.cn);
    central.execute(QStringLiteral("BEGIN"));
    {
        platform::CopyIn in(central, QStringLiteral("Documento"), nomes(cab) << QStringLiteral("IdDocumentoOld"), false);
        platform::SqliteStatement c(ficheiro, QStringLiteral("SELECT IdDocumento, %1 FROM Documento WHERE Facturado > 0").arg(nomes(cab).join(QStringLiteral(", "))));
        QVariantList v;
        while (c.step()) {
            v.clear();
            for (size_t i = 0; i < cab.size(); ++i) v << exchange::ValorParaCampo(c.value(static_cast<int>(i) + 1), cab[i].Tipo, false);
            v << c.value(0);
            in.add(v);
        }
        linhas += in.finish();
    }
    std::unordered_map<long long, long long> novos;
    central.copyOut(QStringLiteral("SELECT IdDocumentoOld, IdDocumento FROM Documento WHERE IdDocumento > %1").arg(ultimo),
                    [&](const platform::CopyRow& r) { novos[r.value(0).toLongLong()] = r.value(1).toLongLong(); });
    {
        platform::CopyIn in(central, QStringLiteral("LinhaDocumento"), nomes(lin) << QStringLiteral("IdDocumento"), false);
        platform::SqliteStatement c(ficheiro, QStringLiteral("SELECT IdDocumento, %1 FROM LinhaDocumento").arg(nomes(lin).join(QStringLiteral(", "))));
        QVariantList v;
        while (c.step()) {
            const auto doc = novos.find(c.value(0).toLongLong());
            if (doc == novos.end()) continue;
            v.clear();
            for (size_t i = 0; i < lin.size(); ++i) v << exchange::ValorParaCampo(c.value(static_cast<int>(i) + 1), lin[i].Tipo, false);
            v << doc->second;
            in.add(v);
        }
        linhas += in.finish();
    }
    central.execute(QStringLiteral("COMMIT"));
    const qint64 ms = relogio.elapsed();
    if (linhas != b.resumo.documentosFechados + b.resumo.linhasFechadas) throw std::runtime_error("o chão por COPY não inseriu as mesmas linhas");
    return {linhas, ms, -1};
}

const char* const ChaoPostagem = "postar por libpq (chão)";
const char* const ChaoMassa = "inserir em massa (chão)";
const char* const Importacao[] = {"estagiar ficheiro", "inserir documentos", "postar documentos", "tesouraria"};

// Three posts' files imported in a row into the same company, each loaded and imported as the
// window does it (the first post's file is the bench's own, the others are written first, not
// timed): the head office's morning after a week. Every closed document of each file must post.
const char* const TresPostos = "3 postos seguidos";
Resultado importaTresPostos(BancadaImportacao& b) {
    std::vector<std::pair<QString, testsupport::ResumoPosto>> ficheiros{{b.ficheiro, b.resumo}};
    for (int k = 2; k <= 3; ++k) {
        const testsupport::PostoSintetico p = b.postoSintetico(QStringLiteral("P0%1").arg(k), 67 + k);
        const QString f = b.pasta.filePath(QStringLiteral("DadosPosto%1.mdb").arg(k));
        ficheiros.emplace_back(f, testsupport::escrevePostoSintetico(f, b.empresa, p));
        // Each post numbers its documents in a series of its own: a type and number the head
        // office already has is a document imported before.
        Connection posto;
        posto.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + f);
        posto.execute(QStringLiteral("UPDATE Documento SET NumDocumento = NumDocumento + %1").arg((k - 1) * 1000000));
    }
    const long long antes = platform::statementsSent();
    const long long voltasAntes = gIdasVoltas.load();
    // The statements and round trips of the value checks, which the phase's counts leave out.
    long long instrVerificacao = 0, voltasVerificacao = 0;
    qint64 ms = 0;
    long long linhas = 0;
    for (size_t k = 0; k < ficheiros.size(); ++k) {
        const QString posto = QStringLiteral("P0%1").arg(k + 1);
        exchange::DadosImp& d = b.dados;
        d.FicheiroPosto = ficheiros[k].first;
        long long instr = platform::statementsSent(), voltas = gIdasVoltas.load();
        bench::ValoresImportacao valores(b.cn, posto);
        instrVerificacao += platform::statementsSent() - instr;
        voltasVerificacao += gIdasVoltas.load() - voltas;
        QElapsedTimer relogio;
        relogio.start();
        d.CarregarFicheiroPosto();
        if (d.CodigoPosto != posto) throw std::runtime_error("o ficheiro do posto não foi carregado: " + d.TextoFase.toStdString());
        const bool ok = d.ImportarDados();
        ms += relogio.elapsed();
        if (!ok) throw std::runtime_error("a importação do posto falhou: " + d.TextoFase.toStdString());
        const auto conta = [&](const QString& sql) { return b.cn.scalar(sql).toLongLong(); };
        const long long docs = conta(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE CodPosto = '%1'").arg(posto));
        const long long postados = conta(QStringLiteral("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 2"));
        const long long falhados = conta(QStringLiteral("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc IN (3, 4)"));
        std::fprintf(stderr, "  posto %s: %lld documentos centrais, %lld postados, %lld não postados\n", qPrintable(posto), docs,
                     postados, falhados);
        if (docs != ficheiros[k].second.documentosFechados || falhados > 0 || postados == 0)
            throw std::runtime_error(QStringLiteral("o posto %1 não lançou o que devia: %2 documentos centrais de %3, %4 postados, "
                                                    "%5 não postados")
                                         .arg(posto).arg(docs).arg(ficheiros[k].second.documentosFechados).arg(postados).arg(falhados)
                                         .toStdString());
        instr = platform::statementsSent();
        voltas = gIdasVoltas.load();
        std::fprintf(stderr, "  posto %s: valores verificados contra o ficheiro: %lld figuras certas\n", qPrintable(posto),
                     valores.verifica(ficheiros[k].first));
        instrVerificacao += platform::statementsSent() - instr;
        voltasVerificacao += gIdasVoltas.load() - voltas;
        linhas += ficheiros[k].second.documentos + ficheiros[k].second.linhas;
    }
    return {linhas, ms, platform::statementsSent() - antes - instrVerificacao, gIdasVoltas.load() - voltasAntes - voltasVerificacao};
}

const std::vector<Fase<BancadaImportacao>>& FasesTresPostos() {
    static const std::vector<Fase<BancadaImportacao>> fases = {{TresPostos, "", importaTresPostos}};
    return fases;
}

const std::vector<Fase<BancadaImportacao>>& FasesImportacao() {
    // The posting and the treasury are timed by the insertion's phase, which runs the whole
    // import; their phases hand over what it measured.
    static const std::vector<Fase<BancadaImportacao>> fases = {
        {Importacao[0], ChaoMassa, estagia, ChaoCopia},
        {Importacao[1], ChaoImportacao, importa, ChaoCopia},
        {Importacao[2], ChaoPostagem,
         [](BancadaImportacao& b) {
             return Resultado{b.linhasPostagem, b.msPostagem, b.instrPostagem, b.voltasPostagem, b.postados, b.cpuPostagem};
         }},
        {Importacao[3], "",
         [](BancadaImportacao& b) {
             return Resultado{b.linhasTesouraria, b.msTesouraria, b.instrTesouraria, b.voltasTesouraria, 0, b.cpuTesouraria};
         }},
        {ChaoPostagem, "", postaPorLibpq},
        {ChaoImportacao, "", insereEmBruto},
        {ChaoMassa, "", insereEmMassa, ChaoCopia},
        {ChaoCopia, "", insereComCopia},
    };
    return fases;
}

// The statements sent, by shape (numbers and quoted texts taken out), with the time from each
// to the next statement charged to it, when VELMORA_BENCH_PERFIL is set: where the round trips
// and the time of a phase go.
struct Forma {
    long long vezes = 0;
    qint64 ns = 0;
};
std::unordered_map<std::string, Forma>& perfil() {
    static std::unordered_map<std::string, Forma> p;
    return p;
}
QElapsedTimer& relogioPerfil() {
    static QElapsedTimer r;
    return r;
}
std::string& formaAnterior() {
    static std::string f;
    return f;
}

void fechaForma() {
    if (!formaAnterior().empty()) perfil()[formaAnterior()].ns += relogioPerfil().nsecsElapsed();
    formaAnterior().clear();
}

void observaInstrucao(const QString& sql) {
    static const QRegularExpression texto(QStringLiteral("'[^']*'"));
    static const QRegularExpression numero(QStringLiteral("\\b[0-9][0-9.]*\\b"));
    fechaForma();
    QString forma = sql.left(400);
    forma.replace(texto, QStringLiteral("'?'")).replace(numero, QStringLiteral("#"));
    formaAnterior() = forma.left(200).toStdString();
    ++perfil()[formaAnterior()].vezes;
    relogioPerfil().start();
}

void escrevePerfil() {
    fechaForma();
    std::vector<std::pair<qint64, std::string>> v;
    long long total = 0;
    for (const auto& [k, f] : perfil()) {
        v.emplace_back(f.ns, k);
        total += f.vezes;
    }
    std::sort(v.rbegin(), v.rend());
    std::fprintf(stderr, "Instruções enviadas por forma, pelo tempo até à seguinte (%lld no total):\n", total);
    for (size_t i = 0; i < v.size() && i < 60; ++i)
        std::fprintf(stderr, "%9lld %9.3f s  %s\n", perfil()[v[i].second].vezes, v[i].first / 1e9, v[i].second.c_str());
    perfil().clear();
}

// The process's peak so far; kept here, since starting the phases' own peak again
// (reiniciaPicoMemoria) starts the kernel's figure again too.
double picoMemoriaMB() {
    static double maximo = 0;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    maximo = qMax(maximo, u.ru_maxrss / 1024.0);  // kilobytes on Linux
    return maximo;
}

// A figure of /proc/self/status ("VmHWM", "VmRSS"), in MB.
double estadoMemoriaMB(const char* campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray chave = QByteArray(campo) + ':';
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(chave)) return linha.mid(chave.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The phases' own peak: what the preparation of the company and the post's file freed goes
// back to the system and the kernel's high-water mark starts again from what is resident now,
// so that the peak after the phases is theirs and not the making of a bigger file.
void reiniciaPicoMemoria() {
    picoMemoriaMB();
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    // What the phases start from: a peak above it is theirs.
    std::fprintf(stderr, "  residente no início das fases: %.1f MB\n", estadoMemoriaMB("VmRSS"));
}

double picoDesdeReinicioMB() { return estadoMemoriaMB("VmHWM"); }

struct Medida {
    QString fase, chao, chaoCopia;
    QString unidade;  // what n counts
    int n = 0;
    long long linhas = 0;
    double segundos = 0;
    double memoria = 0;
    double memoriaFases = 0;  // the peak since the run's phases began
    long long instrucoes = -1;
    long long voltas = -1;
    long long postados = 0;  // the posting's: the documents it posted
    Cpu cpu;
};

template <class B>
void corre(const std::vector<Fase<B>>& fases, B& b, const QString& unidade, std::vector<Medida>& medidas) {
    localizaServidor(b.cn);
    reiniciaPicoMemoria();
    for (const Fase<B>& f : fases) {
        std::fprintf(stderr, "  %s...\n", f.nome);
        const long long voltas = gIdasVoltas.load();
        const Instante antes = cpuAgora();
        const Resultado r = f.correr(b);
        const Cpu cpu = r.cpu ? *r.cpu : cpuAgora() - antes;
        // The three posts' run counts the documents of the three files.
        const int n = QString::fromUtf8(f.nome) == QString::fromUtf8(TresPostos) ? 3 * b.n : b.n;
        medidas.push_back({QString::fromUtf8(f.nome), QString::fromUtf8(f.chao), QString::fromUtf8(f.chaoCopia), unidade, n, r.linhas, r.ms / 1000.0,
                           picoMemoriaMB(), picoDesdeReinicioMB(), r.instrucoes,
                           r.voltas >= 0 ? r.voltas : gIdasVoltas.load() - voltas, r.postados, cpu});
    }
}

// Sizes given as "N" or "N,M,...".
bool leTamanhos(const QString& texto, std::vector<int>& tamanhos) {
    for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = parte.toInt(&ok);
        if (!ok || n <= 0) return false;
        tamanhos.push_back(n);
    }
    return true;
}

// The machine's load averages (1, 5 and 15 minutes), as the kernel reports them.
QString cargaMaquina() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

// The runs of one phase at one size: the median and the spread of their times.
struct Agregado {
    Medida m;  // the first run's, its time the median
    double minimo = 0, maximo = 0;
    int corridas = 0;
};

// The median of a figure's runs.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::vector<Agregado> agrega(const std::vector<Medida>& medidas) {
    std::vector<Agregado> r;
    for (const Medida& m : medidas) {
        auto it = std::find_if(r.begin(), r.end(), [&](const Agregado& a) {
            return a.m.fase == m.fase && a.m.unidade == m.unidade && a.m.n == m.n;
        });
        if (it != r.end()) continue;
        std::vector<double> tempos, voltas, instr, programa, servidor, fundo;
        double memoria = 0, memoriaFases = 0;
        for (const Medida& o : medidas)
            if (o.fase == m.fase && o.unidade == m.unidade && o.n == m.n) {
                tempos.push_back(o.segundos);
                voltas.push_back(double(o.voltas));
                instr.push_back(double(o.instrucoes));
                programa.push_back(o.cpu.programa);
                servidor.push_back(o.cpu.servidor);
                fundo.push_back(o.cpu.fundo);
                memoria = qMax(memoria, o.memoria);
                memoriaFases = qMax(memoriaFases, o.memoriaFases);
            }
        Agregado a{m, *std::min_element(tempos.begin(), tempos.end()), *std::max_element(tempos.begin(), tempos.end()),
                   static_cast<int>(tempos.size())};
        a.m.segundos = mediana(tempos);
        a.m.voltas = static_cast<long long>(mediana(voltas));
        a.m.instrucoes = static_cast<long long>(mediana(instr));
        a.m.cpu.programa = mediana(programa);
        const bool lido = std::none_of(servidor.begin(), servidor.end(), [](double v) { return v < 0; });
        a.m.cpu.servidor = lido ? mediana(servidor) : -1;
        a.m.cpu.fundo = lido ? mediana(fundo) : -1;
        a.m.memoria = memoria;
        a.m.memoriaFases = memoriaFases;
        r.push_back(a);
    }
    return r;
}

// ---- A post's file refused for one long text: a text of mib MiB in a VARCHAR(60) column of one
// document in the middle of a file of `documentos` documents. Loaded as the window loads it, the
// file must be refused naming that column; the time of the load and the process's peak resident
// memory during it (after the memory the preparation took is given back) are printed. Returns
// false when the load did not refuse the file so.
bool recusaTextoLongo(int mib, int documentos, testsupport::RecordingPresenter& mensagens) {
    BancadaImportacao b(documentos);
    {
        platform::SqliteFile f;
        f.open(b.ficheiro, platform::SqliteFile::Mode::ReadWrite);
        f.execute(QStringLiteral("ALTER TABLE Documento ADD COLUMN Nota VARCHAR(60)"));
        // Made by SQLite itself: the letter o, mib MiB of it.
        platform::SqliteStatement escreve(
            f, QStringLiteral("UPDATE Documento SET Nota = replace(hex(zeroblob(?)), '0', 'o') WHERE IdDocumento = "
                              "(SELECT IdDocumento FROM Documento ORDER BY IdDocumento LIMIT 1 OFFSET ?)"));
        escreve.bind(0, qlonglong(mib) << 19);
        escreve.bind(1, documentos / 2);
        escreve.step();
    }
    mensagens.entries.clear();
    reiniciaPicoMemoria();
    const double inicio = estadoMemoriaMB("VmRSS");
    QElapsedTimer relogio;
    relogio.start();
    b.dados.CarregarFicheiroPosto();
    const double segundos = relogio.elapsed() / 1000.0;
    const double pico = picoDesdeReinicioMB();
    const QString texto = mensagens.texts(QStringLiteral("info")).join(QLatin1Char('\n'));
    const bool recusado = texto.contains(QStringLiteral("coluna Nota")) && texto.contains(QString::number(mib << 20));
    std::printf("Recusa de um texto de %d MiB numa coluna VARCHAR(60) (ficheiro de %d documentos): %.2f s; residente no "
                "início %.1f MB, pico %.1f MB (+%.1f MB)%s\n",
                mib, documentos, segundos, inicio, pico, pico - inicio, recusado ? "" : "; O FICHEIRO NÃO FOI RECUSADO PELO TEXTO");
    if (!recusado) std::printf("  mensagem: %s\n", qPrintable(texto.left(400)));
    if (b.dados.AdoImp.isOpen()) b.dados.AdoImp.close();
    return recusado;
}

// ---- The server's notices: one statement that makes the server send n notices (each alike, or
// each its own), run on the direct connection with the program's error log installed; against
// the same statement with no log installed (the notices received and dropped), and with none
// sent (client_min_messages=warning). Prints the medians, the ratios and what the log grew by.
void avisosDoServidor(int n, int corridas) {
    QTemporaryDir pasta;
    if (!pasta.isValid()) throw std::runtime_error("sem pasta temporária");
    qputenv("VELMORA_HOME", pasta.path().toUtf8());
    testsupport::ScratchDb db(testsupport::Motor::PostgreSQL, true);
    Connection cn;
    cn.openDirect(db.connectString());
    QFile log(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
    const auto tempo = [&](const QString& sql) {
        QElapsedTimer relogio;
        relogio.start();
        cn.execute(sql);
        return relogio.elapsed() / 1000.0;
    };
    for (const bool iguais : {true, false}) {
        const QString bloco = QStringLiteral("DO $$ BEGIN FOR i IN 1..%1 LOOP RAISE NOTICE %2; END LOOP; END $$")
                                  .arg(n)
                                  .arg(iguais ? QStringLiteral("'stock do produto abaixo do mínimo'")
                                              : QStringLiteral("'stock do produto % abaixo do mínimo', i"));
        std::vector<double> comRegisto, semRegisto, naoEnviados;
        qint64 bytes = 0;
        for (int corrida = 0; corrida < corridas; ++corrida) {
            cn.execute(QStringLiteral("SET client_min_messages = warning"));
            naoEnviados.push_back(tempo(bloco));
            cn.execute(QStringLiteral("RESET client_min_messages"));
            platform::setRegistoFalhas({});
            platform::setRegistoAvisos({});
            semRegisto.push_back(tempo(bloco));
            KV2004RotinasBase::InstalaLogErros();
            const qint64 antes = log.exists() ? log.size() : 0;
            comRegisto.push_back(tempo(bloco));
            bytes = log.size() - antes;
        }
        const double c = mediana(comRegisto), s = mediana(semRegisto), z = mediana(naoEnviados);
        std::printf("Avisos do servidor: %d avisos %s numa instrução: %.3f s com o registo de erros; %.3f s recebidos sem "
                    "registo (%.2fx); %.3f s sem serem enviados (%.2fx); o registo cresceu %.1f KB\n",
                    n, iguais ? "iguais" : "diferentes", c, s, s > 0 ? c / s : 0.0, z, z > 0 ? c / z : 0.0, bytes / 1024.0);
    }
    platform::setRegistoFalhas({});
    platform::setRegistoAvisos({});
    cn.close();
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir definicoes;
    if (qEnvironmentVariableIsEmpty("VELMORA_SETTINGS")) qputenv("VELMORA_SETTINGS", definicoes.filePath("settings.ini").toUtf8());
    QCoreApplication app(argc, argv);
    registaTabelasEmpresa();
    // Bare numbers (or -p N) are sizes of the export in products, -d N sizes of the import in
    // documents; with neither, both at their default sizes.
    std::vector<int> produtos, documentos, postos, celulas, avisos;
    // Each figure is the median of this many runs, each on a company and a file of its own.
    int corridas = 3;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if ((a == QLatin1String("-p") || a == QLatin1String("-d")) && i + 1 < argc)
            ok = leTamanhos(QString::fromLocal8Bit(argv[++i]), a == QLatin1String("-p") ? produtos : documentos);
        else if (a == QLatin1String("-t") && i + 1 < argc)
            ok = leTamanhos(QString::fromLocal8Bit(argv[++i]), postos);
        else if (a == QLatin1String("-c") && i + 1 < argc)
            ok = leTamanhos(QString::fromLocal8Bit(argv[++i]), celulas);
        else if (a == QLatin1String("-a") && i + 1 < argc)
            ok = leTamanhos(QString::fromLocal8Bit(argv[++i]), avisos);
        else if (a == QLatin1String("-r") && i + 1 < argc)
            corridas = QString::fromLocal8Bit(argv[++i]).toInt(&ok), ok = ok && corridas > 0;
        else
            ok = leTamanhos(a, produtos);
    }
    if (!ok) {
        std::fprintf(stderr,
                     "Utilização: %s [-p N_PRODUTOS[,...]] [-d N_DOCUMENTOS[,...]] [-t N_DOCUMENTOS_POR_POSTO[,...]] [-c MIB[,...]] "
                     "[-a N_AVISOS[,...]] [-r CORRIDAS]\n"
                     "  (por omissão: exportação de 10000 e 100000 produtos, importação de 1000, 2000 e 10000 documentos, 3 corridas;\n"
                     "  -t: três ficheiros de postos de N documentos cada, importados em seguida na mesma empresa;\n"
                     "  -c: um ficheiro de 1000 documentos com um texto de MIB MiB numa coluna VARCHAR(60), que a carga recusa;\n"
                     "  -a: uma instrução que faz o servidor enviar N avisos, com o registo de erros do programa)\n",
                     argv[0]);
        return 2;
    }
    if (produtos.empty() && documentos.empty() && postos.empty() && celulas.empty() && avisos.empty()) {
        produtos = {10000, 100000};
        documentos = {1000, 2000, 10000};
    }

    testsupport::RecordingPresenter mensagens;
    std::vector<Medida> medidas;
    try {
        Connection servidor;
        servidor.open(testsupport::serverAdminConnectString());
        gServidor = QStringLiteral("fsync ") + servidor.scalar(QStringLiteral("SHOW fsync")).toString();
        std::fprintf(stderr, "Servidor: %s, synchronous_commit %s\n", qPrintable(gServidor),
                     qPrintable(servidor.scalar(QStringLiteral("SHOW synchronous_commit")).toString()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "O benchmark falhou: %s\n", e.what());
        return 1;
    }
    const bool comPerfil = !qEnvironmentVariableIsEmpty("VELMORA_BENCH_PERFIL");
    try {
        // A long text refuses the file: time and memory of each load, then nothing else.
        if (!celulas.empty()) {
            bool todos = true;
            for (int mib : celulas)
                for (int corrida = 1; corrida <= corridas; ++corrida) {
                    std::fprintf(stderr, "A preparar um ficheiro com um texto de %d MiB (corrida %d de %d; carga %s)...\n", mib, corrida,
                                 corridas, qPrintable(cargaMaquina()));
                    todos = recusaTextoLongo(mib, 1000, mensagens) && todos;
                }
            std::printf("Servidor: %s. Carga da máquina no fim (1, 5, 15 min): %s\n", qPrintable(gServidor), qPrintable(cargaMaquina()));
            if (produtos.empty() && documentos.empty() && postos.empty()) return todos ? 0 : 1;
        }
        // The server's notices: the time of one statement that sends them, then nothing else.
        if (!avisos.empty()) {
            for (int n : avisos) avisosDoServidor(n, corridas);
            std::printf("Servidor: %s. Carga da máquina no fim (1, 5, 15 min): %s\n", qPrintable(gServidor), qPrintable(cargaMaquina()));
            if (produtos.empty() && documentos.empty() && postos.empty()) return 0;
        }
        for (int n : documentos) {
            for (int corrida = 1; corrida <= corridas; ++corrida) {
                std::fprintf(stderr, "A preparar a empresa e um ficheiro de posto de %d documentos (corrida %d de %d; carga %s)...\n",
                             n, corrida, corridas, qPrintable(cargaMaquina()));
                BancadaImportacao b(n);
                std::fprintf(stderr, "  %lld linhas (%lld de documentos fechados ou anulados); pico RSS até aqui %.1f MB\n",
                             b.resumo.linhas, b.resumo.linhasFechadas, picoMemoriaMB());
                if (comPerfil) platform::setStatementObserver(observaInstrucao);
                corre(FasesImportacao(), b, QStringLiteral("documentos"), medidas);
                if (comPerfil) {
                    platform::setStatementObserver(nullptr);
                    escrevePerfil();
                }
                if (b.dados.AdoImp.isOpen()) b.dados.AdoImp.close();
            }
        }
        for (int n : postos) {
            for (int corrida = 1; corrida <= corridas; ++corrida) {
                std::fprintf(stderr, "A preparar a empresa e três ficheiros de postos de %d documentos (corrida %d de %d; carga %s)...\n",
                             n, corrida, corridas, qPrintable(cargaMaquina()));
                BancadaImportacao b(n, 3);
                if (comPerfil) platform::setStatementObserver(observaInstrucao);
                corre(FasesTresPostos(), b, QStringLiteral("documentos"), medidas);
                if (comPerfil) {
                    platform::setStatementObserver(nullptr);
                    escrevePerfil();
                }
                if (b.dados.AdoImp.isOpen()) b.dados.AdoImp.close();
            }
        }
        for (int n : produtos) {
            for (int corrida = 1; corrida <= corridas; ++corrida) {
                std::fprintf(stderr, "A preparar %d produtos (corrida %d de %d; carga %s)...\n", n, corrida, corridas,
                             qPrintable(cargaMaquina()));
                Bancada b(n);
                corre(FasesExportacao(), b, QStringLiteral("produtos"), medidas);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "O benchmark falhou: %s\n", e.what());
        return 1;
    }

    // Padded as texts: a name's accented letters take one column each.
    const auto coluna = [](const QString& t, int largura) {
        return (largura < 0 ? t.rightJustified(-largura) : t.leftJustified(largura)).toLocal8Bit();
    };
    const std::vector<Agregado> agregados = agrega(medidas);
    std::printf("Servidor: %s. Carga da máquina no fim (1, 5, 15 min): %s; %d corrida(s) por figura\n", qPrintable(gServidor),
                qPrintable(cargaMaquina()), corridas);
    std::printf("%s %s %9s %10s %s %s %s %11s %11s %14s %16s %12s %12s %12s\n", coluna(QStringLiteral("Fase"), 26).constData(),
                coluna(QStringLiteral("Tamanho"), -18).constData(), "Linhas", "Mediana s", coluna(QStringLiteral("Mín-máx s"), -17).constData(),
                coluna(QStringLiteral("Razão"), -8).constData(), coluna(QStringLiteral("R. COPY"), -8).constData(), "Instr./doc", "Voltas/doc", "Pico RSS (MB)", "Pico fases (MB)",
                "CPU prog. s", "CPU serv. s", "CPU fundo s");
    for (const Agregado& a : agregados) {
        const Medida& m = a.m;
        const auto razaoCom = [&](const QString& chao) {
            for (const Agregado& c : agregados)
                if (!chao.isEmpty() && c.m.fase == chao && c.m.n == m.n && c.m.unidade == m.unidade && c.m.segundos > 0)
                    return QString::number(m.segundos / c.m.segundos, 'f', 2) + QStringLiteral("x");
            return QStringLiteral("-");
        };
        const QString razao = razaoCom(m.chao);
        const QString razaoCopia = razaoCom(m.chaoCopia);
        const QString porDoc =
            m.instrucoes < 0 || m.unidade != QLatin1String("documentos") ? QStringLiteral("-") : QString::number(double(m.instrucoes) / m.n, 'f', 2);
        const QString voltasDoc =
            m.voltas < 0 || m.unidade != QLatin1String("documentos") ? QStringLiteral("-") : QString::number(double(m.voltas) / m.n, 'f', 2);
        const QString intervalo = QStringLiteral("%1-%2").arg(a.minimo, 0, 'f', 3).arg(a.maximo, 0, 'f', 3);
        const QString servidor = m.cpu.servidor < 0 ? QStringLiteral("-") : QString::number(m.cpu.servidor, 'f', 2);
        const QString fundo = m.cpu.servidor < 0 ? QStringLiteral("-") : QString::number(m.cpu.fundo, 'f', 2);
        std::printf("%s %s %9lld %10.3f %s %s %s %s %s %14.1f %16.1f %12.2f %s %s\n", coluna(m.fase, 26).constData(),
                    coluna(QStringLiteral("%1 %2").arg(m.n).arg(m.unidade), -18).constData(), m.linhas, m.segundos,
                    coluna(intervalo, -17).constData(), coluna(razao, -8).constData(), coluna(razaoCopia, -8).constData(),
                    coluna(porDoc, -11).constData(),
                    coluna(voltasDoc, -11).constData(), m.memoria, m.memoriaFases, m.cpu.programa,
                    coluna(servidor, -12).constData(), coluna(fundo, -12).constData());
    }
    // The whole import (staging, insertion, posting and treasury) against the floor of its
    // insertion, the bare insert of the same headers and lines.
    for (int n : documentos) {
        double total = 0, chao = 0, massa = 0, copia = 0, postagem = 0, postar = 0;
        for (const Agregado& a : agregados) {
            const Medida& m = a.m;
            if (m.unidade != QLatin1String("documentos") || m.n != n) continue;
            for (const char* f : Importacao)
                if (m.fase == QString::fromUtf8(f)) total += m.segundos;
            if (m.fase == QString::fromUtf8(ChaoImportacao)) chao = m.segundos;
            if (m.fase == QString::fromUtf8(ChaoMassa)) massa = m.segundos;
            if (m.fase == QString::fromUtf8(ChaoCopia)) copia = m.segundos;
            if (m.fase == QString::fromUtf8(ChaoPostagem)) postagem = m.segundos;
            if (m.fase == QString::fromUtf8(Importacao[2])) postar = m.segundos;
        }
        for (const Agregado& a : agregados)
            if (a.m.unidade == QLatin1String("documentos") && a.m.n == n && a.m.postados > 0)
                std::printf("Postagem de %d documentos: %lld postados; %.2f instruções e %.2f voltas por documento postado "
                            "(objectivo: 12 e 15)\n",
                            n, a.m.postados, double(a.m.instrucoes) / a.m.postados, double(a.m.voltas) / a.m.postados);
        if (chao > 0 && massa > 0)
            std::printf("Importação de %d documentos (estagiar + inserir + postar + tesouraria, soma das medianas): %.3f s, "
                        "%.2fx o chão \"%s\", %.2fx o chão \"%s\" (objectivo: 3x)\n",
                        n, total, total / chao, ChaoImportacao, total / massa, ChaoMassa);
        if (copia > 0)
            std::printf("Importação de %d documentos: %.3f s, %.2fx o chão físico \"%s\" (%.3f s; objectivo: 10x)\n", n, total,
                        total / copia, ChaoCopia, copia);
        // The headline: the posting against its floor, and the whole import against the floors of
        // what it must do at the least (copy the file's rows in, and post each document in a
        // transaction of its own).
        if (postagem > 0 && postar > 0)
            std::printf("RAZÃO PRINCIPAL (%s): postar %d documentos: %.3f s, %.2fx o chão \"%s\" (%.3f s; objectivo: 3x)\n",
                        qPrintable(gServidor), n, postar, postar / postagem, ChaoPostagem, postagem);
        if (copia > 0 && postagem > 0)
            std::printf("RAZÃO PRINCIPAL (%s): importar %d documentos: %.3f s, %.2fx os chãos \"%s\" + \"%s\" (%.3f s; "
                        "objectivo: 3,5x)\n",
                        qPrintable(gServidor), n, total, total / (copia + postagem), ChaoCopia, ChaoPostagem, copia + postagem);
    }
    // The posting per document of each file against the largest file's: a post's daily or weekly
    // file and a first import are the small ones, into a company whose statistics were taken
    // before the file came (as the benchmark's company's are).
    std::vector<std::pair<int, double>> porDocumento;
    for (const Agregado& a : agregados)
        if (a.m.unidade == QLatin1String("documentos") && a.m.fase == QString::fromUtf8(Importacao[2]) && a.m.n > 0)
            porDocumento.emplace_back(a.m.n, a.m.segundos / a.m.n);
    std::sort(porDocumento.begin(), porDocumento.end());
    if (porDocumento.size() > 1 && porDocumento.back().second > 0) {
        const auto& [maior, custoMaior] = porDocumento.back();
        for (size_t i = 0; i + 1 < porDocumento.size(); ++i)
            std::printf("Postagem por documento, numa empresa com as estatísticas de antes do ficheiro: %d documentos %.3f ms, "
                        "%d documentos %.3f ms: %.2fx (objectivo: até 1x)\n",
                        porDocumento[i].first, porDocumento[i].second * 1000, maior, custoMaior * 1000,
                        porDocumento[i].second / custoMaior);
    }
    if (!documentos.empty() || !postos.empty())
        std::printf("Importação: a empresa guarda o stock por armazém e não deixa nenhum produto abaixo de zero, sobre existências\n"
                    "  iniciais que chegam para a semana; o ficheiro do posto traz guias (GT), facturas (FT) e vendas a dinheiro (VD)\n"
                    "  pagas no acto, notas de crédito (NC), lotes recebidos no posto, sessões de caixa e os seus fechos.\n"
                    "  Depois de cada importação, fora do tempo medido, os valores são verificados: cada figura central que o\n"
                    "  ficheiro move mudou, em decimais exactos, o que as somas do próprio ficheiro dizem (existências, quantidade\n"
                    "  e valor vendidos por produto e armazém, também no razão; débitos, créditos e saldo de cada cliente, também\n"
                    "  na conta corrente; débitos e créditos de cada conta e de cada sessão de caixa, o fecho das fechadas; o\n"
                    "  estado de cada documento, todos os fechados postados), e nada mais mudou. Uma diferença faz falhar o benchmark.\n");
    std::printf("Razão: o tempo da fase sobre o do seu chão (as mesmas linhas escritas da forma mais simples).\n"
                "  \"%s\": os cabeçalhos e as linhas dos documentos fechados ou anulados do ficheiro, lidos do ficheiro e\n"
                "    inseridos em Documento e LinhaDocumento por uma instrução preparada por tabela, numa transacção.\n"
                "  \"%s\": o menos que custa postar com uma transacção por documento: um pequeno programa libpq que, por\n"
                "    documento postado, abre uma transacção, escreve de novo tudo o que a postagem lhe escreveu (o estado, os\n"
                "    movimentos de stock com as fichas do produto e do armazém, os lotes com as suas fichas, as ligações de\n"
                "    processamento com as linhas e os documentos de origem, os avisos de stock mínimo, a conta corrente com o\n"
                "    saldo da entidade, o movimento de tesouraria com a conta, a sessão de caixa e os dados guardados que\n"
                "    leva, o registo de auditoria, o resultado e a marca de impressão), os valores ligados a instruções\n"
                "    preparadas uma vez e cada condição das instruções da postagem mantida, numa só mensagem em pipeline com\n"
                "    uma sincronização, e confirma (uma ida e volta e uma confirmação por documento; nada lido nem verificado\n"
                "    entre as escritas). As linhas são relidas antes de o relógio começar.\n"
                "  \"%s\": uma comparação, não um chão: o ficheiro SQLite escrito com os mesmos produtos por uma\n"
                "    instrução preparada por tabela, através do controlador ODBC (mais lento do que o programa).\n"
                "  \"inserir documentos\", \"postar documentos\" e \"tesouraria\": partes de uma só importação (ImportarDados),\n"
                "    separadas pelas linhas do seu registo; \"tesouraria\" não tem chão (linhas: movimentos sem documento).\n"
                "  \"%s\": as mesmas linhas em lotes de 1000 pela inserção em massa da camada de dados, numa transacção.\n"
                "R. COPY: o tempo da fase sobre o do chão físico: \"%s\", as mesmas linhas lidas do ficheiro com a biblioteca\n"
                "  do SQLite e carregadas por COPY numa transacção; \"%s\", os mesmos produtos lidos por COPY TO e\n"
                "  escritos no ficheiro com a biblioteca do SQLite, uma inserção preparada por tabela, numa transacção.\n"
                "Instr./doc: instruções enviadas às bases de dados por documento do ficheiro (o chão: uma por linha escrita).\n"
                "Voltas/doc: idas e voltas ao servidor por documento do ficheiro (envios ao servidor que seguem uma resposta;\n"
                "  nos chãos contam também as leituras que preparam a fase).\n"
                "Pico RSS: o máximo do processo até ao fim da fase (getrusage), com a preparação da empresa e do ficheiro.\n"
                "Pico fases: o máximo residente desde o início das fases da corrida, depois de devolvido ao sistema o que a\n"
                "  preparação largou: o da importação na linha \"tesouraria\" (os chãos correm depois dela).\n"
                "CPU prog. s, CPU serv. s, CPU fundo s: o tempo de processador da fase (medianas): do programa; dos processos\n"
                "  do servidor que servem ligações, o outro lado das idas e voltas do programa; dos outros processos do\n"
                "  servidor (escrita do WAL, checkpoints, autovacuum, e os processos que terminaram durante a fase), que correm\n"
                "  ao lado. \"-\": o servidor não corre neste computador; num servidor partilhado conta também o trabalho dos\n"
                "  outros. O que falta do programa e das ligações até à mediana da fase é espera, rede e carga da máquina.\n",
                ChaoImportacao, ChaoPostagem, CopiaProdutosOdbc, ChaoMassa, ChaoCopia, ChaoCopiaProdutos);
    return 0;
}
