// velmora-admin: creates company databases (the stand-in for the separate programs that
// administer companies, users and connection files).
#include "platform/Db.h"
#include "shell/Schema.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

void usage() {
    err << "Utilização:\n"
           "  velmora-admin criar-empresa LIGACAO [DESIGNACAO]\n"
           "      Cria uma base de dados de empresa vazia (PostgreSQL ou ficheiro SQLite).\n"
           "      Nada é alterado quando a base de dados já tem as tabelas da empresa.\n";
    err.flush();
}

// Replaces (or adds) the DATABASE item of a connection string.
QString withDatabase(const QString& connect, const QString& database) {
    QStringList parts;
    bool done = false;
    for (const auto& it : platform::connectStringItems(connect)) {
        if (it.first.compare(QLatin1String("DATABASE"), Qt::CaseInsensitive) == 0) {
            parts << QStringLiteral("DATABASE=") + database;
            done = true;
        } else {
            parts << it.first + QLatin1Char('=') + it.second;
        }
    }
    if (!done) parts << QStringLiteral("DATABASE=") + database;
    return parts.join(QLatin1Char(';'));
}

int criarEmpresa(const QString& ligacao, const QString& designacao) {
    platform::Connection cn;
    const bool sqlite = platform::engineFromDriverName(ligacao) == platform::Engine::SQLite;
    if (sqlite) {
        cn.open(ligacao, 0, 0, true);
    } else {
        try {
            cn.open(ligacao);
        } catch (const platform::Failure&) {
            // The database does not exist yet: create it through the server's maintenance database.
            const QString name = platform::connectStringItem(ligacao, QStringLiteral("DATABASE"));
            static const QRegularExpression ok(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (!ok.match(name).hasMatch()) throw;
            platform::Connection admin;
            admin.open(withDatabase(ligacao, QStringLiteral("postgres")));
            admin.execute(QStringLiteral("CREATE DATABASE %1").arg(name));
            admin.close();
            cn.open(ligacao);
        }
    }
    if (cn.tableExists(QStringLiteral("Users"))) {
        out << "A base de dados já tem as tabelas da empresa.\n";
        return 0;
    }
    schema::createCompanyDatabase(cn);
    if (!designacao.isEmpty())
        cn.execute(QStringLiteral("UPDATE Empresa SET DesignacaoEmpresa = ?"), {designacao});
    out << "Base de dados da empresa criada.\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage();
        return 2;
    }
    try {
        const QString cmd = args.takeFirst();
        if (cmd == QLatin1String("criar-empresa") && !args.isEmpty())
            return criarEmpresa(args.value(0), args.value(1));
        usage();
        return 2;
    } catch (const platform::Failure& f) {
        err << "Falha: " << f.Description << "\n";
        return 1;
    }
}
