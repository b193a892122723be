// velmora-admin: creates company databases, adds users and writes connection files (the
// stand-in for the separate programs that administer companies, users and connections).
#include "app/TabelasEmpresa.h"
#include "platform/ConnectString.h"
#include "platform/Db.h"
#include "platform/Settings.h"
#include "platform/Transaction.h"
#include "platform/TextFiles.h"
#include "shell/ChavesInstalacao.h"
#include "shell/Cls2001Criptar.h"
#include "shell/KV2004Ligacao.h"
#include "shell/Principal.h"
#include "shell/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

void usage() {
    err << "Utilização:\n"
           "  velmora-admin criar-empresa LIGACAO [DESIGNACAO]\n"
           "      Cria uma base de dados de empresa vazia (PostgreSQL ou ficheiro SQLite).\n"
           "      Nada é alterado quando a base de dados já tem as tabelas da empresa.\n"
           "  velmora-admin utilizador LIGACAO CODIGO NOME NIVEL [PERMISSOES] [--manter] [--senha-env VAR]\n"
           "      Acrescenta ou substitui um utilizador da tabela Users. NIVEL: três dígitos (ex. 111).\n"
           "      PERMISSOES: texto de \"0\" e \"1\" (por omissão, todos os direitos). Com --manter,\n"
           "      um utilizador que já existe fica como está.\n"
           "  velmora-admin ligacao LIGACAO [FICHEIRO] [--sem-senha] [--senha-env VAR]\n"
           "      Escreve o ficheiro de ligação (por omissão InstKV.txt na pasta do programa) com a\n"
           "      palavra-passe da base de dados encriptada.\n"
           "  A palavra-passe vem da variável de ambiente VAR, quando indicada e definida, ou é\n"
           "  pedida no terminal.\n";
    err.flush();
}

// The connection and command time-outs of every connection the command opens: the program's
// setting "Connection", so that a server that stops answering ends the command in time.
int tempoLigacao() {
    return Principal::TempoDaLigacao(platform::getSetting(QStringLiteral("Connection"), QStringLiteral("240")).toString());
}

int criarEmpresa(const QString& ligacao, const QString& designacao) {
    const int tempo = tempoLigacao();
    platform::Connection cn;
    // What this run created, removed again when filling it fails: a failed run leaves nothing
    // behind, and running the command again starts afresh.
    QString ficheiroCriado, baseCriada, ligacaoManutencao;
    const bool sqlite = platform::engineOfConnectString(ligacao) == platform::Engine::SQLite;
    if (sqlite) {
        QString ficheiro = platform::connectStringItem(ligacao, QStringLiteral("DATABASE"));
        if (ficheiro.isEmpty()) ficheiro = platform::connectStringItem(ligacao, QStringLiteral("DBQ"));
        const bool existia = QFileInfo::exists(ficheiro);
        cn.open(ligacao, tempo, tempo, true);
        if (!existia) ficheiroCriado = ficheiro;
    } else {
        try {
            cn.open(ligacao, tempo, tempo);
        } catch (const platform::Failure&) {
            // The database may not exist yet: create it through the server's maintenance database.
            const QString nome = platform::connectStringItem(ligacao, QStringLiteral("DATABASE"));
            static const QRegularExpression ok(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
            if (!ok.match(nome).hasMatch()) throw;
            ligacaoManutencao = KV2004RotinasBase::MudaBaseDadosLigacao(ligacao, QStringLiteral("postgres"));
            platform::Connection admin;
            admin.open(ligacaoManutencao, tempo, tempo);
            // One that exists failed for another reason (a password, a right): that failure stands.
            if (admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {nome}).toInt() > 0) throw;
            // The driver asks the server for the name as written, letter case and all, while an
            // unquoted name in SQL is folded to lower case: the name is quoted, so that the
            // database created is the one the connection string opens.
            admin.execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(nome));
            baseCriada = nome;
        }
    }
    try {
        if (!cn.isOpen()) cn.open(ligacao, tempo, tempo);
        if (cn.tableExists(QStringLiteral("Users"))) {
            out << "A base de dados já tem as tabelas da empresa.\n";
            return 0;
        }
        schema::createCompanyDatabase(cn);
        if (!designacao.isEmpty()) cn.execute(QStringLiteral("UPDATE Empresa SET DesignacaoEmpresa = ?"), {designacao});
    } catch (...) {
        cn.close();
        if (!ficheiroCriado.isEmpty()) {
            QFile::remove(ficheiroCriado);
            QFile::remove(ficheiroCriado + QStringLiteral("-journal"));
        }
        if (!baseCriada.isEmpty()) {
            try {
                platform::Connection admin;
                admin.open(ligacaoManutencao, tempo, tempo);
                admin.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(baseCriada));
            } catch (const platform::Failure& f) {
                err << "Não foi possível apagar a base de dados " << baseCriada << " criada: " << f.Description << "\n";
            }
        }
        throw;
    }
    out << "Base de dados da empresa criada.\n";
    return 0;
}

// The password from the environment variable when named and set, else asked at the terminal
// without echo (twice when confirmar). Never echoed, logged or shown.
std::optional<QString> senhaDoOperador(const QString& variavel, const QString& pergunta, bool confirmar) {
    if (!variavel.isEmpty() && qEnvironmentVariableIsSet(variavel.toLocal8Bit().constData()))
        return qEnvironmentVariable(variavel.toLocal8Bit().constData());
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty) return std::nullopt;
    auto ler = [tty](const QString& texto) -> std::optional<QString> {
        std::fputs(texto.toLocal8Bit().constData(), tty);
        std::fflush(tty);
        termios antes{};
        const bool terminal = tcgetattr(fileno(tty), &antes) == 0;
        if (terminal) {
            termios sem = antes;
            sem.c_lflag &= ~ECHO;
            tcsetattr(fileno(tty), TCSAFLUSH, &sem);
        }
        char* linha = nullptr;
        size_t tamanho = 0;
        const ssize_t n = getline(&linha, &tamanho, tty);
        if (terminal) tcsetattr(fileno(tty), TCSAFLUSH, &antes);
        std::fputs("\n", tty);
        std::optional<QString> r;
        if (n >= 0) {
            QByteArray b(linha, n);
            while (b.endsWith('\n') || b.endsWith('\r')) b.chop(1);
            r = QString::fromLocal8Bit(b);
        }
        if (linha) {
            std::memset(linha, 0, tamanho);
            std::free(linha);
        }
        return r;
    };
    std::optional<QString> senha = ler(pergunta);
    if (senha && confirmar) {
        std::optional<QString> outra = ler(QStringLiteral("Repita a palavra-passe: "));
        if (!outra || *outra != *senha) {
            std::fclose(tty);
            err << "As palavras-passe não coincidem.\n";
            err.flush();
            return std::nullopt;
        }
    }
    std::fclose(tty);
    return senha;
}

// Takes the options out of args: the flags named in bandeiras and the options with a value named
// in comValor (their values into valores). An argument starting with "--" that is neither, or an
// option without its value, is refused with a message: a misspelt option never becomes a file name.
bool tiraOpcoes(QStringList& args, const QStringList& bandeiras, const QStringList& comValor, QStringList& ditas,
                QHash<QString, QString>& valores) {
    QStringList resto;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (!a.startsWith(QLatin1String("--"))) {
            resto << a;
        } else if (bandeiras.contains(a)) {
            ditas << a;
        } else if (comValor.contains(a)) {
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")) || args.at(i + 1).isEmpty()) {
                if (a == QLatin1String("--senha-env"))
                    err << "Falta o nome da variável de ambiente depois de --senha-env.\n";
                else
                    err << "Falta o valor da opção " << a << ".\n";
                return false;
            }
            valores.insert(a, args.at(++i));
        } else {
            err << "Opção desconhecida: " << a << "\n";
            return false;
        }
    }
    args = resto;
    return true;
}

QString cifra(const QString& texto, const QString& chave) {
    Cls2001Criptar c;
    c.DoEncrypta(texto, chave);
    if (!c.Valido()) throw platform::Failure(0, c.Erro());
    return c.Texto;
}

int utilizador(QStringList args) {
    QStringList ditas;
    QHash<QString, QString> valores;
    if (!tiraOpcoes(args, {QStringLiteral("--manter")}, {QStringLiteral("--senha-env")}, ditas, valores)) {
        err.flush();
        return 2;
    }
    const bool manter = ditas.contains(QStringLiteral("--manter"));
    const QString variavel = valores.value(QStringLiteral("--senha-env"));
    if (args.size() < 4 || args.size() > 5) {
        usage();
        return 2;
    }
    const QString ligacao = args.at(0);
    const QString codigo = args.at(1).trimmed().toUpper();
    const QString nome = args.at(2).trimmed();
    const QString nivel = args.at(3).trimmed();
    const QString permissoes = args.size() > 4 ? args.at(4).trimmed() : QString(1000, QLatin1Char('1'));
    static const QRegularExpression codigoOk(QStringLiteral("^[A-Z0-9_]{1,10}$"));
    static const QRegularExpression nivelOk(QStringLiteral("^[0-9]{1,3}$"));
    static const QRegularExpression permissoesOk(QStringLiteral("^[01]{1,1000}$"));
    if (!codigoOk.match(codigo).hasMatch()) {
        err << "Código de utilizador inválido: até 10 letras ou algarismos.\n";
        return 2;
    }
    if (!nivelOk.match(nivel).hasMatch()) {
        err << "Nível inválido: três algarismos (ex. 111).\n";
        return 2;
    }
    if (!permissoesOk.match(permissoes).hasMatch()) {
        err << "Permissões inválidas: até 1000 caracteres \"0\" ou \"1\".\n";
        return 2;
    }

    platform::Connection cn;
    cn.open(KV2004RotinasBase::DesencriptaLigacao(ligacao), tempoLigacao(), tempoLigacao());
    const bool existe = cn.selectOne(QStringLiteral("SELECT CodUsr FROM Users WHERE CodUsr = ?"), {codigo}).has_value();
    if (existe && manter) {
        out << "O utilizador " << codigo << " já existe: fica como está.\n";
        return 0;
    }

    std::optional<QString> senha =
        senhaDoOperador(variavel, QStringLiteral("Palavra-passe do utilizador %1: ").arg(codigo), true);
    if (!senha) {
        err << "Falta a palavra-passe: indique-a no terminal ou na variável de ambiente (--senha-env).\n";
        return 2;
    }
    const QString plana = senha->trimmed();
    if (plana.isEmpty()) {
        err << "A palavra-passe não pode ficar vazia.\n";
        return 2;
    }
    for (QChar c : plana)
        if (platform::windows1252Code(c) < 0) {
            err << "A palavra-passe tem caracteres que o programa não lê.\n";
            return 2;
        }

    // The control code guards the rights string; the password's key includes it.
    Cls2001Criptar direitos;
    direitos.DoEncrypta(permissoes, codigo);
    const QString ctrl = direitos.CodigoSeguranca();
    const QString numUsr = cifra(codigo, ChavesInstalacao::ChaveUtilizadores());
    const QString pwdUsr = cifra(plana, codigo + ctrl);
    const QString nivelUsr = cifra(nivel, codigo);

    platform::Transaction tr(cn);
    cn.execute(QStringLiteral("DELETE FROM Users WHERE CodUsr = ?"), {codigo});
    cn.execute(QStringLiteral("INSERT INTO Users (CodUsr, NumUsr, PwdUsr, CtrlUsr, NomeUsr, NivelUsr, Permissoes, "
                              "MarginLeft, MarginTop, MarginRight, MarginBottom, ActivoUsr, LivrePwdUsr, EmailUsr, ObsUsr) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, 566, 566, 566, 566, 1, 1, '', '')"),
               {codigo, numUsr, pwdUsr, ctrl, nome, nivelUsr, permissoes});
    tr.commit();
    const bool daVariavel = !variavel.isEmpty() && qEnvironmentVariableIsSet(variavel.toLocal8Bit().constData());
    out << "Utilizador " << codigo << (existe ? " substituído.\n" : " criado.\n")
        << "Para entrar no programa escreva:\n"
        << "  Utilizador:   " << codigo << "\n"
        << "  Palavra-passe: "
        << (daVariavel ? QStringLiteral("a da variável de ambiente %1").arg(variavel) : QStringLiteral("a que acabou de escrever"))
        << " (maiúsculas e minúsculas não contam)\n";
    return 0;
}

// The password as the connection files hold it: two digits of shift base, the password with
// each code lowered by the shift, two characters of padding, all scrambled behind "[KV]".
QString senhaLigacao(const QString& senha) {
    const int modulo = ChavesInstalacao::ModuloLigacoes();
    auto* aleatorio = QRandomGenerator::system();
    for (int tentativa = 0; tentativa < 200; ++tentativa) {
        const int base = aleatorio->bounded(10, 100);
        const int desvio = base % modulo;
        QString texto = QString::number(base);
        bool ok = true;
        for (QChar c : senha) {
            const int code = platform::windows1252Code(c) - desvio;
            if (platform::windows1252Code(c) < 0 || code < 0) {
                ok = false;
                break;
            }
            texto += platform::windows1252Char(code);
        }
        if (!ok) continue;
        for (int i = 0; i < 2; ++i) texto += QChar(char16_t('A' + aleatorio->bounded(26)));
        return QStringLiteral("[KV]") + cifra(texto, ChavesInstalacao::ChaveLigacoes());
    }
    throw platform::Failure(0, QStringLiteral("A palavra-passe tem caracteres que o programa não lê."));
}

int ligacao(QStringList args) {
    QStringList ditas;
    QHash<QString, QString> valores;
    if (!tiraOpcoes(args, {QStringLiteral("--sem-senha")}, {QStringLiteral("--senha-env")}, ditas, valores)) {
        err.flush();
        return 2;
    }
    const bool semSenha = ditas.contains(QStringLiteral("--sem-senha"));
    const QString variavel = valores.value(QStringLiteral("--senha-env"));
    if (args.isEmpty() || args.size() > 2) {
        usage();
        return 2;
    }
    QString texto = args.at(0).trimmed();
    const QString ficheiro = args.size() > 1 ? args.at(1) : QStringLiteral("InstKV.txt");
    if (texto.isEmpty() || texto.contains(QLatin1Char('\r')) || texto.contains(QLatin1Char('\n'))) {
        err << "Ligação inválida.\n";
        return 2;
    }
    // The file is written in Windows-1252: a character it cannot hold would become "?".
    for (QChar c : texto)
        if (platform::windows1252Code(c) < 0) {
            err << "A ligação tem caracteres que o ficheiro de ligação não guarda (fora do Windows-1252).\n";
            return 2;
        }
    const platform::ConnectString lida(texto);
    if (!lida.isValid()) {
        err << lida.error() << "\n";
        return 2;
    }
    // Any password item, in any spelling a driver reads (PWD, Password, any case), and whatever a
    // reader that splits at every ";" would take for one: the mask shows where.
    if (lida.contains(QStringLiteral("PWD")) || platform::ConnectString::mask(texto) != texto) {
        err << "Indique a ligação sem a palavra-passe (PWD=, Password=): ela é pedida à parte e guardada encriptada.\n";
        return 2;
    }
    if (!semSenha) {
        const bool daVariavel = !variavel.isEmpty() && qEnvironmentVariableIsSet(variavel.toLocal8Bit().constData());
        std::optional<QString> senha = senhaDoOperador(variavel, QStringLiteral("Palavra-passe da base de dados: "), true);
        if (!senha) {
            err << "Falta a palavra-passe: indique-a no terminal, na variável de ambiente (--senha-env) ou use --sem-senha.\n";
            return 2;
        }
        if (senha->isEmpty()) {
            if (daVariavel) err << "A variável de ambiente " << variavel << " está vazia. ";
            err << "A palavra-passe não pode ficar vazia; para uma ligação sem palavra-passe use --sem-senha.\n";
            return 2;
        }
        for (QChar c : *senha)
            if (platform::windows1252Code(c) < 0) {
                err << "A palavra-passe tem caracteres que o programa não lê (fora do Windows-1252).\n";
                return 2;
            }
        // The scrambled text ("?" to "~", after "[KV]") needs no braces and is written as it is:
        // other readers of the connection files take everything after "PWD=" as the password.
        if (!texto.endsWith(QLatin1Char(';'))) texto += QLatin1Char(';');
        const QString cifrada = senhaLigacao(*senha);
        texto += QStringLiteral("PWD=") + cifrada;
        if (platform::ConnectString(texto).value(QStringLiteral("PWD")) != cifrada)
            throw platform::Failure(0, QStringLiteral("A palavra-passe encriptada não cabe na ligação."));
    }
    const QString caminho = ficheiro.contains(QLatin1Char('/')) ? ficheiro : platform::inProgramFolder(ficheiro);
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(platform::toWindows1252(texto) + "\r\n") < 0 || !f.commit()) {
        err << "Não foi possível escrever " << caminho << ".\n";
        return 1;
    }
    out << "Ficheiro de ligação escrito: " << caminho << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registaTabelasEmpresa();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage();
        return 2;
    }
    try {
        const QString cmd = args.takeFirst();
        if (cmd == QLatin1String("criar-empresa") && !args.isEmpty())
            return criarEmpresa(args.value(0), args.value(1));
        if (cmd == QLatin1String("utilizador")) return utilizador(args);
        if (cmd == QLatin1String("ligacao")) return ligacao(args);
        usage();
        return 2;
    } catch (const platform::Failure& f) {
        err << "Falha: " << f.Description << "\n";
        return 1;
    }
}
