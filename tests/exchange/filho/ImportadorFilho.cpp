// A child process for the import's fault tests: imports a post's file into a company database as
// the headless import does, and kills itself (SIGKILL, nothing flushed or rolled back) at the
// point named on its command line, which it tells from outside the import: the lines of the
// import's log and the statements the process sends.
//
//   velmora_importador_filho <ligação> <ficheiro> <contribuinte> <ponto> [n] [tipo]
//
// Points: nenhum (the whole run), clientes (after the new customers and entities, as the
// insertion transaction opens), insercao (inside the insertion transaction, the headers in and
// the lines going in), lancamento (inside the posting transaction of the n-th document, of the
// type or the number text when given, that writes to the stock ledger or the current account, right after its first
// such write), entre (after the n-th document's commit, of the type or number when given, as the next
// document begins), confirmado (right after the n-th document's commit is sent, of the type or
// number when given, before anything else of the run), tesouraria (in the treasury phase, after its n-th write to the bank and cash
// movements or the accounts), livres (in the treasury phase, right after the copy of the movements
// of no document, before the next statement). Before dying it prints "MORTO <ponto>"; the import's log goes to
// standard output at the end of a run that was not killed. Exit status: 0 imported, 1 the import
// failed, 2 bad arguments, 3 the point was never reached.
#include "common/RecordingPresenter.h"
#include "common/SessaoFilho.h"
#include "config/ConfigBase.h"
#include "exchange/DadosImp.h"
#include "platform/Db.h"
#include "shell/cls2004MotorSQL.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>

namespace {

// What the child watches for; one run, one point.
struct Vigia {
    QByteArray ponto;
    int n = 1;
    QString tipo;
    // Set once the point is reached: the process dies at the next line or statement, after the
    // work that reached it was done.
    bool armado = false;
    int contagem = 0;
    bool emLinhas = false;
    bool emLancamento = false;
    bool emTesouraria = false;
    QString tipoCorrente;
    QString documentoCorrente;
    bool documentoEscreveu = false;
    bool proximoDocumento = false;
};
Vigia vigia;

[[noreturn]] void morrer() { testsupport::morreFilho(vigia.ponto); }

// The type given is a type code, or a document's number text as the log shows it ("FT 3/P01").
bool doTipo() {
    if (vigia.tipo.isEmpty()) return true;
    const QString& corrente = vigia.tipo.contains(QLatin1Char(' ')) ? vigia.documentoCorrente : vigia.tipoCorrente;
    return corrente.compare(vigia.tipo, Qt::CaseInsensitive) == 0;
}

void linha(const QString& l) {
    if (vigia.armado) morrer();
    if (vigia.ponto == "clientes" && (l.startsWith(QLatin1String(">Ajustar ID's")) || l.startsWith(QLatin1String(">Actualizar ID's"))))
        morrer();
    if (l.startsWith(QLatin1String(">Importar linhas dos documentos"))) vigia.emLinhas = true;
    if (l.trimmed() == QLatin1String("ACTUALIZAR DOCUMENTOS")) vigia.emLancamento = true;
    if (l.trimmed() == QLatin1String("PROCESSAR MOVIMENTOS DE TESOURARIA")) vigia.emTesouraria = true;
    if (!vigia.emLancamento || vigia.emTesouraria) return;
    static const QString inicio = QStringLiteral(">Inicio da actualização: ");
    if (l.startsWith(inicio)) vigia.tipoCorrente = l.mid(inicio.size()).trimmed();
    static const QString actualizar = QStringLiteral(">Actualizar : ");
    if (l.startsWith(actualizar)) {
        if (vigia.proximoDocumento) morrer();
        vigia.documentoEscreveu = false;
        vigia.documentoCorrente = l.mid(actualizar.size()).trimmed();
    }
    if (vigia.ponto == "entre" && l == QStringLiteral("»Importado com Sucesso«") && doTipo() && ++vigia.contagem == vigia.n)
        vigia.proximoDocumento = true;
}

void instrucao(const QString& sql) {
    if (vigia.armado) morrer();
    static const QRegularExpression linhas(QStringLiteral("^\\s*INSERT\\s+INTO\\s+LinhaDocumento\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A write of its own, or one step of a statement that writes several tables (WITH ... AS (...)).
    static const QRegularExpression razao(
        QStringLiteral("^\\s*(WITH\\b.*\\b)?(INSERT\\s+INTO|UPDATE)\\s+(Movimento|CCorrente)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tesouraria(
        QStringLiteral("^\\s*(WITH\\b.*\\b)?(INSERT\\s+INTO|UPDATE)\\s+(MovimentoContaB|Contabanco)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (vigia.ponto == "insercao" && vigia.emLinhas && !vigia.emLancamento && linhas.match(sql).hasMatch()) vigia.armado = true;
    if (vigia.ponto == "lancamento" && vigia.emLancamento && !vigia.emTesouraria && !vigia.documentoEscreveu &&
        razao.match(sql).hasMatch()) {
        vigia.documentoEscreveu = true;
        if (doTipo() && ++vigia.contagem == vigia.n) vigia.armado = true;
    }
    if (vigia.ponto == "confirmado" && vigia.emLancamento && !vigia.emTesouraria && !vigia.documentoCorrente.isEmpty() &&
        sql == QLatin1String("COMMIT") && doTipo() && ++vigia.contagem == vigia.n)
        vigia.armado = true;
    if (vigia.ponto == "tesouraria" && vigia.emTesouraria && tesouraria.match(sql).hasMatch() && ++vigia.contagem == vigia.n)
        vigia.armado = true;
    // The copy of the movements of no document inserts them, in batches (reading between them);
    // the first change after it relinks those movements.
    static const QRegularExpression copia(QStringLiteral("^\\s*INSERT\\s+INTO\\s+MovimentoContaB\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mudanca(QStringLiteral("^\\s*UPDATE\\b"), QRegularExpression::CaseInsensitiveOption);
    if (vigia.ponto == "livres" && vigia.emTesouraria) {
        if (copia.match(sql).hasMatch()) vigia.contagem = 1;
        else if (vigia.contagem == 1 && mudanca.match(sql).hasMatch()) morrer();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) {
        std::fprintf(stderr, "uso: %s <ligação> <ficheiro> <contribuinte> <ponto> [n] [tipo]\n", argv[0]);
        return 2;
    }
    vigia.ponto = a[4].toUtf8();
    if (a.size() > 5) vigia.n = a[5].toInt();
    if (a.size() > 6) vigia.tipo = a[6];

    // As the start-up and the login leave the session.
    testsupport::iniciaSessaoFilho(a[1], a[3]);
    {
        // The company's own choice of keeping stock per warehouse, as the login's load of its
        // configuration leaves it.
        platform::Connection c;
        c.open(a[1]);
        Config().TemArmazens = c.scalar(QStringLiteral("SELECT COALESCE(MAX(TemArmazens), 0) FROM ConfigBase")).toInt() == 1;
    }
    // Every question answered yes, nothing waits for anyone.
    testsupport::RecordingPresenter presenter;
    presenter.infoAnswer = true;
    presenter.errorAnswer = true;

    exchange::DadosImp dados;
    dados.FicheiroPosto = a[2];
    dados.CarregarFicheiroPosto();
    if (dados.CodigoPosto.isEmpty()) {
        std::printf("%s\nFICHEIRO NÃO CARREGADO\n", qPrintable(dados.TextoLog));
        return 1;
    }
    dados.Vista.EscreverLog = linha;
    platform::setStatementObserver(instrucao);
    const bool ok = dados.ImportarDados();
    platform::setStatementObserver(nullptr);
    std::printf("%s\n", qPrintable(dados.TextoLog));
    for (const auto& e : presenter.entries) std::printf("[%s] %s\n", qPrintable(e.kind), qPrintable(e.text));
    if (vigia.ponto != "nenhum") return 3;
    return ok ? 0 : 1;
}
