// A child process for the export's fault tests: runs an export of a company database into an
// export file as the export window does (changed products, customers and entities, all marked),
// and kills itself (SIGKILL, nothing flushed or closed) at the point named on its command line,
// which it tells from the statements the process sends.
//
//   velmora_exportador_filho <ligação> <ficheiro> <contribuinte> <ponto> [n]
//
// Points: nenhum (the whole run), produtos (right after the n-th statement that writes product
// rows into the export file), compactacao (as the compaction of the finished file begins, the
// stamp written), marcas (as the marks are set, the new file already in place). The program
// folder (SedeKV.txt) and the settings come from the environment (VELMORA_HOME,
// VELMORA_SETTINGS). Before dying it prints "MORTO <ponto>". Exit status: 0 exported, 1 the
// export failed, 2 bad arguments, 3 the point was never reached.
#include "common/RecordingPresenter.h"
#include "common/SessaoFilho.h"
#include "exchange/clsMasterExport.h"
#include "platform/Db.h"
#include "shell/cls2004MotorSQL.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>

namespace {

struct Vigia {
    QByteArray ponto;
    int n = 1;
    bool armado = false;
    int contagem = 0;
};
Vigia vigia;

[[noreturn]] void morrer() { testsupport::morreFilho(vigia.ponto); }

void instrucao(const QString& sql) {
    if (vigia.armado) morrer();
    static const QRegularExpression produtos(QStringLiteral("^\\s*INSERT\\s+INTO\\s+Produto\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marcas(QStringLiteral("^\\s*UPDATE\\s+Produto\\s+SET\\s+ExportProduto"), QRegularExpression::CaseInsensitiveOption);
    if (vigia.ponto == "produtos" && produtos.match(sql).hasMatch() && ++vigia.contagem == vigia.n) vigia.armado = true;
    if (vigia.ponto == "compactacao" && sql.trimmed().compare(QLatin1String("VACUUM"), Qt::CaseInsensitive) == 0) morrer();
    if (vigia.ponto == "marcas" && marcas.match(sql).hasMatch()) morrer();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) {
        std::fprintf(stderr, "uso: %s <ligação> <ficheiro> <contribuinte> <ponto> [n]\n", argv[0]);
        return 2;
    }
    vigia.ponto = a[4].toUtf8();
    if (a.size() > 5) vigia.n = a[5].toInt();

    // As the start-up and the login leave the session.
    testsupport::iniciaSessaoFilho(a[1], a[3]);
    testsupport::RecordingPresenter presenter;
    presenter.infoAnswer = true;

    clsMasterExport exp;
    exp.DataExportacao = QDate(2010, 3, 5);
    if (!exp.LigarBasesDados(a[2], 60)) {
        std::printf("SEM LIGAÇÃO\n");
        return 1;
    }
    platform::setStatementObserver(instrucao);
    const bool ok = exp.CorrerExportacao();
    platform::setStatementObserver(nullptr);
    std::printf("%s\n", qPrintable(exp.ErroExportacao));
    for (const auto& e : presenter.entries) std::printf("[%s] %s\n", qPrintable(e.kind), qPrintable(e.text));
    if (vigia.ponto != "nenhum") return 3;
    return ok ? 0 : 1;
}
