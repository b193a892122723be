// The exchange's benchmark: on a scratch company database of the tests' throw-away PostgreSQL
// server, times each phase of the exchange at several sizes next to its floor (the same rows
// written by the barest code the engine allows) and prints the time, the ratio to the floor and
// the process's peak resident memory. Not a test: run it with bash scripts/bench.sh [SIZES...].
#include "app/TabelasEmpresa.h"
#include "common/FicheiroExportacao.h"
#include "common/ProdutosExportacao.h"
#include "common/RecordingPresenter.h"
#include "common/TestDb.h"
#include "exchange/clsMasterExport.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using platform::Connection;

// The tables of a product that the export writes, in the file's order.
const char* const TabelasProduto[] = {"Produto", "ArmProd", "ProdutoPmc"};

// One size's company: a scratch database with n products, each with a stock row and an
// average-cost row, and a folder for the files the phases write.
struct Bancada {
    explicit Bancada(int produtos) : n(produtos), db(testsupport::Motor::PostgreSQL) {
        if (!pasta.isValid()) throw std::runtime_error("sem pasta temporária");
        cn.open(db.connectString());
        Fact2004Rotinas::IniciaNomesTabelas();
        MotorSQL().Iniciar(2);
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

// What a phase did: the rows it wrote and its own time (a phase may do untimed set-up and
// checks around it).
struct Resultado {
    long long linhas = 0;
    qint64 ms = 0;
};

// A phase: its name, the name of its floor ("" for a floor), and its run. The import's phases (staging, insertion, posting, treasury, and their floor,
// a bare insert of the same rows) take their place in this table when the import is built.
struct Fase {
    const char* nome;
    const char* chao;
    std::function<Resultado(Bancada&)> correr;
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

// The floor of the export: the same rows read from the server and written into a SQLite file
// by one prepared statement per table, in one transaction.
Resultado copiaProdutos(Bancada& b) {
    const QString ficheiro = b.pasta.filePath(QStringLiteral("chao.db"));
    QFile::remove(ficheiro);
    Connection s;
    s.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + ficheiro, 0, 0, true);
    for (const char* t : TabelasProduto) schema::createTable(s, QString::fromLatin1(t));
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

const std::vector<Fase>& Fases() {
    static const std::vector<Fase> fases = {
        {"exportar produtos", "copiar produtos (chão)", exportaProdutos},
        {"copiar produtos (chão)", "", copiaProdutos},
    };
    return fases;
}

double picoMemoriaMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

struct Medida {
    QString fase, chao;
    int produtos = 0;
    long long linhas = 0;
    double segundos = 0;
    double memoria = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir definicoes;
    if (qEnvironmentVariableIsEmpty("VELMORA_SETTINGS")) qputenv("VELMORA_SETTINGS", definicoes.filePath("settings.ini").toUtf8());
    QCoreApplication app(argc, argv);
    registaTabelasEmpresa();
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i) {
        bool ok = false;
        const int n = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || n <= 0) {
            std::fprintf(stderr, "Utilização: %s [N_PRODUTOS...]  (por omissão 10000 100000)\n", argv[0]);
            return 2;
        }
        tamanhos.push_back(n);
    }
    if (tamanhos.empty()) tamanhos = {10000, 100000};

    std::vector<Medida> medidas;
    try {
        for (int n : tamanhos) {
            std::fprintf(stderr, "A preparar %d produtos...\n", n);
            Bancada b(n);
            for (const Fase& f : Fases()) {
                std::fprintf(stderr, "  %s...\n", f.nome);
                const Resultado r = f.correr(b);
                medidas.push_back({QString::fromUtf8(f.nome), QString::fromUtf8(f.chao), n, r.linhas, r.ms / 1000.0, picoMemoriaMB()});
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
    std::printf("%s %9s %9s %10s %s %14s\n", coluna(QStringLiteral("Fase"), 26).constData(), "Produtos", "Linhas", "Segundos",
                coluna(QStringLiteral("Razão"), -8).constData(), "Pico RSS (MB)");
    for (const Medida& m : medidas) {
        QString razao = QStringLiteral("-");
        for (const Medida& c : medidas)
            if (!m.chao.isEmpty() && c.fase == m.chao && c.produtos == m.produtos && c.segundos > 0)
                razao = QString::number(m.segundos / c.segundos, 'f', 2) + QStringLiteral("x");
        std::printf("%s %9d %9lld %10.3f %s %14.1f\n", coluna(m.fase, 26).constData(), m.produtos, m.linhas, m.segundos, coluna(razao, -8).constData(),
                    m.memoria);
    }
    std::printf("Razão: o tempo da fase sobre o do seu chão (as mesmas linhas escritas da forma mais simples).\n"
                "Pico RSS: o máximo do processo até ao fim da fase (getrusage).\n");
    return 0;
}
