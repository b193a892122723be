// The exchange's benchmark: on a scratch company database of the tests' throw-away PostgreSQL
// server, times each phase of the exchange at several sizes next to its floor (the same rows
// written by the barest code the engine allows) and prints the time, the ratio to the floor and
// the statements sent per document of the import and the process's peak resident memory. Not a
// test: run it with bash scripts/bench.sh [-d N_DOCUMENTOS,...] [-p N_PRODUTOS,...].
#include "app/TabelasEmpresa.h"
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
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <unordered_map>
#include <stdexcept>
#include <vector>

namespace {

using platform::Connection;

// The tables of a product that the export writes, in the file's order.
const char* const TabelasProduto[] = {"Produto", "ArmProd", "ProdutoPmc"};

// One size's company for the export: a scratch database with n products, each with a stock row
// and an average-cost row, and a folder for the files the phases write.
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

// One size's import: a synthetic company, a post's file of n documents that fits it (1 to 20
// lines each), the program's folder with the files the import reads, and the import itself.
struct BancadaImportacao {
    explicit BancadaImportacao(int documentos) : n(documentos), db(testsupport::Motor::PostgreSQL) {
        if (!pasta.isValid()) throw std::runtime_error("sem pasta temporária");
        cn.open(db.connectString());
        Fact2004Rotinas::IniciaNomesTabelas();
        MotorSQL().Iniciar(2);
        empresa.produtos = 2000;
        empresa.clientes = 2000;
        empresa.entidades = 200;
        testsupport::gravaEmpresaSintetica(cn, empresa);
        cn.execute(QStringLiteral("ANALYZE"));

        qputenv("VELMORA_HOME", pasta.path().toUtf8());
        Globais::LigacaoEmpresa = db.connectString();
        Config().ContribuinteEmpresa = empresa.contribuinte;
        testsupport::escreveSedeKV(pasta.path());
        QFile tipos(pasta.filePath(QStringLiteral("ImportSede.txt")));
        if (!tipos.open(QIODevice::WriteOnly)) throw std::runtime_error("ImportSede.txt não se escreve");
        for (const QString& t : empresa.tipos) tipos.write(("DOC=" + t + "\r\n").toLatin1());
        tipos.close();

        testsupport::PostoSintetico p;
        p.documentos = n;
        p.semente = 67;
        p.clientesNovos = qMax(1, n / 20);
        p.entidadesNovas = qMax(1, n / 100);
        p.lotes = qMax(1, n / 20);
        p.sessoes = qMax(5, n / 200);
        p.movimentosLivres = qMax(1, n / 20);
        ficheiro = pasta.filePath(QStringLiteral("DadosPosto.mdb"));
        resumo = testsupport::escrevePostoSintetico(ficheiro, empresa, p);
        posto = p.posto;
        dados.FicheiroPosto = ficheiro;
    }
    int n;
    testsupport::ScratchDb db;
    Connection cn;
    QTemporaryDir pasta;
    testsupport::EmpresaSintetica empresa;
    testsupport::ResumoPosto resumo;
    QString ficheiro, posto;
    exchange::DadosImp dados;
};

// What a phase did: the rows it wrote, its own time (a phase may do untimed set-up and checks
// around it) and the statements it sent (-1 when not counted).
struct Resultado {
    long long linhas = 0;
    qint64 ms = 0;
    long long instrucoes = -1;
};

// A phase: its name, the name of its floor ("" for a floor), and its run.
template <class B>
struct Fase {
    const char* nome;
    const char* chao;
    std::function<Resultado(B&)> correr;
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

const std::vector<Fase<Bancada>>& FasesExportacao() {
    static const std::vector<Fase<Bancada>> fases = {
        {"exportar produtos", "copiar produtos (chão)", exportaProdutos},
        {"copiar produtos (chão)", "", copiaProdutos},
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

// The insertions of the import run, in its order: new customers and entities, then in one
// transaction the remapping, sessions, lots, the headers of each listed type and the lines.
Resultado insere(BancadaImportacao& b) {
    exchange::DadosImp& d = b.dados;
    const auto falha = [&](const char* passo) { return std::runtime_error(std::string(passo) + ": " + d.TextoFase.toStdString()); };
    const long long antes = platform::statementsSent();
    QElapsedTimer relogio;
    relogio.start();
    if (!d.ImportarNovasEntidades()) throw falha("novos clientes e entidades");
    d.AdoImp.begin();
    int progresso = 0;
    d.ActualizarIdsDocumentos(progresso);
    if (d.TemSessoes && !d.ImportarSessoes()) throw falha("sessões");
    if (d.TemLotes && !d.ImportarLotes()) throw falha("lotes");
    d.MarcarDocumentosImportar();
    for (const QString& tipo : d.TiposImportar)
        if (!d.ImportarDocumentosTipo(tipo)) throw falha("cabeçalhos");
    if (!d.AjustarIdLinhas() || !d.ImportarLinhasDocumentos()) throw falha("linhas");
    d.AdoImp.commit();
    const qint64 ms = relogio.elapsed();
    const long long instrucoes = platform::statementsSent() - antes;
    const QString posto = QStringLiteral("'%1'").arg(b.posto);
    const long long docs = b.cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE CodPosto = ") + posto).toLongLong();
    const long long linhas = b.cn.scalar(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE CodPosto = ") + posto).toLongLong();
    if (docs != b.resumo.documentosFechados || linhas != b.resumo.linhasFechadas)
        throw std::runtime_error(QStringLiteral("a inserção deixou %1 documentos e %2 linhas, não %3 e %4")
                                     .arg(docs).arg(linhas).arg(b.resumo.documentosFechados).arg(b.resumo.linhasFechadas)
                                     .toStdString());
    return {docs + linhas, ms, instrucoes};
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
    const auto colunas = [](const std::vector<exchange::CampoTabela>& campos) {
        QStringList nomes;
        for (const auto& c : campos) nomes << c.Nome;
        return nomes.join(QStringLiteral(", "));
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
        platform::Cursor c = f.cursor(QStringLiteral("SELECT IdDocumento, %1 FROM Documento WHERE Facturado > 0").arg(colunas(cab)));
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
        platform::Cursor c = f.cursor(QStringLiteral("SELECT IdDocumento, %1 FROM LinhaDocumento").arg(colunas(lin)));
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

// The whole import run on a freshly staged file (its load not timed): insertion, the posting of
// every document in a transaction of its own (FT to the current account with its treasury
// movement, FT and GT to stock, NC to the current account) and the bank and cash movements.
const char* const FaseCompleta = "importar e postar (tudo)";
Resultado importaTudo(BancadaImportacao& b) {
    b.cn.execute(QStringLiteral("UPDATE TipoDocumento SET DestTipoDoc = 1, TipoCCDoc = 1, FazMovTesDoc = 1 WHERE CodTipoDoc = 'FT'"));
    b.cn.execute(QStringLiteral("UPDATE TipoDocumento SET MovStockDoc = 1, TipoMovDoc = 1 WHERE CodTipoDoc IN ('FT', 'GT')"));
    b.cn.execute(QStringLiteral("UPDATE TipoDocumento SET DestTipoDoc = 1, TipoCCDoc = 1 WHERE CodTipoDoc = 'NC'"));
    b.cn.execute(QStringLiteral("UPDATE Produto SET ControlaStock = 1, StockNegativo = 1"));
    testsupport::criaConta(b.cn, {.id = 1});
    testsupport::criaConta(b.cn, {.id = 2});
    UserFact().CODIGO = QStringLiteral("OPERADOR");
    {
        Connection f;
        f.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + b.ficheiro);
        f.execute(QStringLiteral("UPDATE MovimentoContaB SET IdTipoMovInterno = 1"));
    }
    b.dados.CarregarFicheiroPosto();
    if (b.dados.CodigoPosto != b.posto) throw std::runtime_error("o ficheiro do posto não foi carregado: " + b.dados.TextoFase.toStdString());
    const long long antes = platform::statementsSent();
    QElapsedTimer relogio;
    relogio.start();
    const bool ok = b.dados.ImportarDados();
    const qint64 ms = relogio.elapsed();
    const long long instrucoes = platform::statementsSent() - antes;
    if (!ok) throw std::runtime_error("a importação falhou");
    const long long postados = b.cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 2")).toLongLong();
    const long long falhados = b.cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc IN (3, 4)")).toLongLong();
    const long long linhas = b.cn.scalar(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE CodPosto = '%1'").arg(b.posto)).toLongLong();
    std::fprintf(stderr, "  %lld documentos postados, %lld não postados, %lld movimentos de stock, %lld de conta corrente, %lld de tesouraria\n",
                 postados, falhados, b.cn.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimento")).toLongLong(),
                 b.cn.scalar(QStringLiteral("SELECT COUNT(*) FROM CCorrente")).toLongLong(),
                 b.cn.scalar(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")).toLongLong());
    return {b.resumo.documentosFechados + linhas, ms, instrucoes};
}

const std::vector<Fase<BancadaImportacao>>& FasesImportacao() {
    static const std::vector<Fase<BancadaImportacao>> fases = {
        {"estagiar ficheiro", ChaoImportacao, estagia},
        {"inserir documentos", ChaoImportacao, insere},
        {ChaoImportacao, "", insereEmBruto},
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
    QString unidade;  // what n counts
    int n = 0;
    long long linhas = 0;
    double segundos = 0;
    double memoria = 0;
    long long instrucoes = -1;
};

template <class B>
void corre(const std::vector<Fase<B>>& fases, B& b, const QString& unidade, std::vector<Medida>& medidas) {
    for (const Fase<B>& f : fases) {
        std::fprintf(stderr, "  %s...\n", f.nome);
        const Resultado r = f.correr(b);
        medidas.push_back({QString::fromUtf8(f.nome), QString::fromUtf8(f.chao), unidade, b.n, r.linhas, r.ms / 1000.0,
                           picoMemoriaMB(), r.instrucoes});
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

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir definicoes;
    if (qEnvironmentVariableIsEmpty("VELMORA_SETTINGS")) qputenv("VELMORA_SETTINGS", definicoes.filePath("settings.ini").toUtf8());
    QCoreApplication app(argc, argv);
    registaTabelasEmpresa();
    // Bare numbers (or -p N) are sizes of the export in products, -d N sizes of the import in
    // documents; with neither, both at their default sizes.
    std::vector<int> produtos, documentos;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if ((a == QLatin1String("-p") || a == QLatin1String("-d")) && i + 1 < argc)
            ok = leTamanhos(QString::fromLocal8Bit(argv[++i]), a == QLatin1String("-p") ? produtos : documentos);
        else
            ok = leTamanhos(a, produtos);
    }
    if (!ok) {
        std::fprintf(stderr,
                     "Utilização: %s [-p N_PRODUTOS[,...]] [-d N_DOCUMENTOS[,...]]\n"
                     "  (por omissão: exportação de 10000 e 100000 produtos, importação de 1000 e 10000 documentos)\n",
                     argv[0]);
        return 2;
    }
    if (produtos.empty() && documentos.empty()) {
        produtos = {10000, 100000};
        documentos = {1000, 10000};
    }

    testsupport::RecordingPresenter mensagens;
    std::vector<Medida> medidas;
    try {
        for (int n : documentos) {
            std::fprintf(stderr, "A preparar a empresa e um ficheiro de posto de %d documentos...\n", n);
            BancadaImportacao b(n);
            std::fprintf(stderr, "  %lld linhas (%lld de documentos fechados ou anulados); pico RSS até aqui %.1f MB\n", b.resumo.linhas,
                         b.resumo.linhasFechadas, picoMemoriaMB());
            corre(FasesImportacao(), b, QStringLiteral("documentos"), medidas);
            if (b.dados.AdoImp.isOpen()) b.dados.AdoImp.close();
            // Posting is slow for now: the whole run is measured at 1,000 documents at most.
            if (n <= 1000) {
                std::fprintf(stderr, "A preparar outra empresa para a importação completa de %d documentos...\n", n);
                BancadaImportacao c(n);
                corre(std::vector<Fase<BancadaImportacao>>{{FaseCompleta, "", importaTudo}}, c, QStringLiteral("documentos"), medidas);
                if (c.dados.AdoImp.isOpen()) c.dados.AdoImp.close();
            }
        }
        for (int n : produtos) {
            std::fprintf(stderr, "A preparar %d produtos...\n", n);
            Bancada b(n);
            corre(FasesExportacao(), b, QStringLiteral("produtos"), medidas);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "O benchmark falhou: %s\n", e.what());
        return 1;
    }

    // Padded as texts: a name's accented letters take one column each.
    const auto coluna = [](const QString& t, int largura) {
        return (largura < 0 ? t.rightJustified(-largura) : t.leftJustified(largura)).toLocal8Bit();
    };
    std::printf("%s %s %9s %10s %s %11s %14s\n", coluna(QStringLiteral("Fase"), 26).constData(),
                coluna(QStringLiteral("Tamanho"), -18).constData(), "Linhas", "Segundos", coluna(QStringLiteral("Razão"), -8).constData(),
                "Instr./doc", "Pico RSS (MB)");
    for (const Medida& m : medidas) {
        QString razao = QStringLiteral("-");
        for (const Medida& c : medidas)
            if (!m.chao.isEmpty() && c.fase == m.chao && c.n == m.n && c.unidade == m.unidade && c.segundos > 0)
                razao = QString::number(m.segundos / c.segundos, 'f', 2) + QStringLiteral("x");
        const QString porDoc =
            m.instrucoes < 0 || m.unidade != QLatin1String("documentos") ? QStringLiteral("-") : QString::number(double(m.instrucoes) / m.n, 'f', 2);
        std::printf("%s %s %9lld %10.3f %s %s %14.1f\n", coluna(m.fase, 26).constData(),
                    coluna(QStringLiteral("%1 %2").arg(m.n).arg(m.unidade), -18).constData(), m.linhas, m.segundos,
                    coluna(razao, -8).constData(), coluna(porDoc, -11).constData(), m.memoria);
    }
    // The import as a whole (staging and insertion) against its floor.
    for (int n : documentos) {
        double total = 0, chao = 0;
        for (const Medida& m : medidas)
            if (m.unidade == QLatin1String("documentos") && m.n == n && m.fase != QLatin1String(FaseCompleta)) (m.chao.isEmpty() ? chao : total) += m.segundos;
        if (chao > 0)
            std::printf("Importação de %d documentos (estagiar + inserir): %.3f s, %.2fx o chão\n", n, total, total / chao);
    }
    std::printf("Razão: o tempo da fase sobre o do seu chão (as mesmas linhas escritas da forma mais simples).\n"
                "Instr./doc: instruções enviadas às bases de dados por documento do ficheiro (o chão: uma por linha).\n"
                "Pico RSS: o máximo do processo até ao fim da fase (getrusage).\n");
    return 0;
}
