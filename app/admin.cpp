// velmora-admin: creates company databases, adds users, writes connection files and prepares a
// company for the exchange with its posts (the stand-in for the separate programs that administer
// companies, users and connections).
#include "app/TabelasEmpresa.h"
#include "app/demo/EmpresaDemo.h"
#include "app/demo/PostoSintetico.h"
#include "exchange/DefinicoesTroca.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"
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
#include <QDir>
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

// Both streams buffer until they are flushed, filled or destroyed at exit, so text sent to one may
// appear after later text sent to the other. The password prompt bypasses both and writes to the
// terminal itself.
QTextStream out(stdout);
QTextStream err(stderr);

// Goes to the error stream, leaving standard output to results. The callers return 2 after it, the
// exit code for wrong arguments; 1 stands for a failed operation.
void usage() {
    err << "Utilização:\n"
           "  velmora-admin criar-empresa LIGACAO [DESIGNACAO]\n"
           "      Cria uma base de dados de empresa vazia (PostgreSQL ou ficheiro SQLite).\n"
           "      Nada é alterado quando a base de dados já tem as tabelas da empresa.\n"
           "  velmora-admin actualizar LIGACAO\n"
           "      Actualiza o esquema de uma base de dados de empresa para a versão deste programa (o\n"
           "      que o início de sessão também faz): as actualizações em falta, por ordem, numa só\n"
           "      transacção. Uma base de dados de uma versão mais recente do programa é recusada.\n"
           "  velmora-admin utilizador LIGACAO CODIGO NOME NIVEL [PERMISSOES] [--manter] [--senha-env VAR]\n"
           "      Acrescenta ou substitui um utilizador da tabela Users.\n"
           "      NIVEL: três algarismos, cada um 1 (sim) ou 0 (não):\n"
           "        centenas  1 = supervisor: vê a entrada \"Configurar\" e tem todos os direitos,\n"
           "                  menos os reservados (ex. 399, o Sorvane), que só as PERMISSOES dão;\n"
           "        dezenas   1 = IVA e reflexo (Iva, Reflete);\n"
           "        unidades  1 = anular documentos e reclassificar (AnularDoc, RECLASSIFICA).\n"
           "      Ex.: 111 administrador (supervisor); 011 operador com tudo menos a supervisão.\n"
           "      PERMISSOES: texto de \"0\" e \"1\", um por direito (por omissão, todos os direitos).\n"
           "      Com --manter, um utilizador que já existe fica como está.\n"
           "  velmora-admin ligacao LIGACAO [FICHEIRO] [--sem-senha] [--senha-env VAR]\n"
           "      Escreve o ficheiro de ligação com a palavra-passe da base de dados encriptada: por\n"
           "      omissão InstKV.txt na pasta do programa; um FICHEIRO com caminho relativo é tomado a\n"
           "      partir da pasta actual.\n"
           "  A palavra-passe vem da variável de ambiente VAR, quando indicada e definida, ou é\n"
           "  pedida no terminal.\n"
           "  velmora-admin contribuinte LIGACAO NUMERO\n"
           "      Grava o nº de contribuinte da empresa (tabela Empresa), que a importação compara com o\n"
           "      do ficheiro do posto e a exportação escreve no ficheiro para os postos.\n"
           "  velmora-admin troca [--posto FICHEIRO] [--posto-zip 0|1] [--exportacao FICHEIRO]\n"
           "                      [--exportacao-zip 0|1] [--tempo SEGUNDOS] [--importar \"GT FT ...\"]\n"
           "                      [--exportar \"GT FT ...\"]\n"
           "      Grava as definições de importação/exportação (as do menu Configurar): o ficheiro do\n"
           "      posto e o ficheiro de exportação (caminhos relativos a partir da pasta actual), as\n"
           "      opções ZIP, o tempo máximo de espera (de 60 a 86400 segundos) e as listas de tipos de\n"
           "      documento a importar e a exportar (ImportSede.txt, ExportSede.txt na pasta do\n"
           "      programa). Sem opções mostra as definições actuais.\n"
           "  velmora-admin posto-exemplo LIGACAO FICHEIRO [--documentos N] [--posto CODIGO] [--semente N]\n"
           "      Escreve o ficheiro de dados de um posto de exemplo para a empresa (preparada com\n"
           "      \"demo\"): documentos dos seus tipos, clientes novos, lotes, sessões de caixa e\n"
           "      pagamentos, carimbado com o nº de contribuinte da empresa.\n"
           "  velmora-admin demo LIGACAO\n"
           "      Prepara a empresa de demonstração (nº de contribuinte, armazéns, produtos, clientes,\n"
           "      entidades, tipos de documento, contas, existências iniciais) e a pasta do programa\n"
           "      (SedeKV.txt, ImportSede.txt, ExportSede.txt, posto/DadosPosto.mdb, DadosSede.mdb).\n"
           "      Uma empresa que já é a de demonstração, ou que tem dados seus, fica como está; os\n"
           "      ficheiros que já existem também.\n"
           "  A pasta do programa é VELMORA_HOME, quando definida, ou a pasta do executável.\n";
    err.flush();
}

// The connection and command time-outs of every connection the command opens: the program's
// setting "Connection", so that a server that stops answering ends the command in time.
int tempoLigacao() {
    return Principal::TempoGuardado();
}

// Opens the database, creating it when it does not exist, fills it with the company's tables and
// sets the designation if one was given. What gets created is noted in ficheiroCriado or
// baseCriada, and the handler at the end removes just that, so a database that existed before the
// run is not deleted.
int criarEmpresa(const QString& ligacao, const QString& designacao) {
    const int tempo = tempoLigacao();
    platform::Connection cn;
    // What this run created, removed again when filling it fails: a failed run leaves nothing
    // behind, and running the command again starts afresh.
    QString ficheiroCriado, baseCriada, ligacaoManutencao;
    const bool sqlite = platform::engineOfConnectString(ligacao) == platform::Engine::SQLite;
    if (sqlite) {
        // The file may be given under either item; DBQ is read when DATABASE is absent or empty.
        QString ficheiro = platform::connectStringItem(ligacao, QStringLiteral("DATABASE"));
        if (ficheiro.isEmpty()) ficheiro = platform::connectStringItem(ligacao, QStringLiteral("DBQ"));
        // Has to be asked before the open, which may create the file: asked afterwards, a new file
        // would look like an old one and stay behind after a failure.
        const bool existia = QFileInfo::exists(ficheiro);
        cn.open(ligacao, tempo, tempo, true);
        if (!existia) ficheiroCriado = ficheiro;
    } else {
        try {
            // Opening is tried first, and creation is considered only once it fails. The bare
            // throw statements in the handler pass on this first failure, which tells the operator
            // more than one about the creation would.
            cn.open(ligacao, tempo, tempo);
        } catch (const platform::Failure&) {
            // The database may not exist yet: create it through the server's maintenance database.
            const QString nome = platform::connectStringItem(ligacao, QStringLiteral("DATABASE"));
            // A database name cannot be a bound parameter in CREATE DATABASE, so it goes into the
            // text. The pattern keeps quotes and blanks out of it and allows 1 + 62 = 63
            // characters, PostgreSQL's usual limit for an identifier.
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
            // Set once CREATE DATABASE has succeeded, since the cleanup drops whatever is named
            // here.
            baseCriada = nome;
        }
    }
    try {
        // Still closed just in the case where the database was created a moment ago; the other
        // paths arrive with the connection open.
        if (!cn.isOpen()) cn.open(ligacao, tempo, tempo);
        // The Users table stands for the whole schema: when it is there, the command ends with
        // success and changes nothing, not even the designation.
        if (cn.tableExists(QStringLiteral("Users"))) {
            out << "A base de dados já tem as tabelas da empresa.\n";
            return 0;
        }
        schema::createCompanyDatabase(cn);
        if (!designacao.isEmpty()) cn.execute(QStringLiteral("UPDATE Empresa SET DesignacaoEmpresa = ?"), {designacao});
    } catch (...) {
        // Closed before the removal: PostgreSQL refuses to drop a database that still has sessions
        // connected to it.
        cn.close();
        if (!ficheiroCriado.isEmpty()) {
            QFile::remove(ficheiroCriado);
            // SQLite keeps its rollback journal beside the database under this suffix, and an
            // interrupted write can leave it there.
            QFile::remove(ficheiroCriado + QStringLiteral("-journal"));
        }
        if (!baseCriada.isEmpty()) {
            try {
                platform::Connection admin;
                // The drop goes through the maintenance database because a session cannot drop the
                // database it is connected to.
                admin.open(ligacaoManutencao, tempo, tempo);
                admin.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(baseCriada));
            } catch (const platform::Failure& f) {
                // A failed drop is reported and goes no further, so that the throw below still
                // passes on the error that stopped the filling.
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
    // A variable that is set but empty gives an empty password, not a missing one, and the
    // terminal is not asked. The callers refuse the empty text with their own message.
    if (!variavel.isEmpty() && qEnvironmentVariableIsSet(variavel.toLocal8Bit().constData()))
        return qEnvironmentVariable(variavel.toLocal8Bit().constData());
    // The terminal is opened directly, so the question still works with standard input or output
    // redirected. Without a controlling terminal, as in a scheduled job, the open fails and the
    // caller is told that there is no password.
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty) return std::nullopt;
    // Asks one question and reads one line. An end of input or a read error gives no value,
    // whereas a bare Enter gives an empty text.
    auto ler = [tty](const QString& texto) -> std::optional<QString> {
        std::fputs(texto.toLocal8Bit().constData(), tty);
        std::fflush(tty);
        termios antes{};
        const bool terminal = tcgetattr(fileno(tty), &antes) == 0;
        if (terminal) {
            termios sem = antes;
            // Only the echo is switched off; line editing still works. TCSAFLUSH also discards
            // what was typed before the prompt, so stray keys do not become part of the password.
            sem.c_lflag &= ~ECHO;
            tcsetattr(fileno(tty), TCSAFLUSH, &sem);
        }
        char* linha = nullptr;
        size_t tamanho = 0;
        const ssize_t n = getline(&linha, &tamanho, tty);
        // Restored straight after the read, whether or not it succeeded: the setting belongs to
        // the terminal and would outlast the program.
        if (terminal) tcsetattr(fileno(tty), TCSAFLUSH, &antes);
        // The operator's Enter was not echoed either, so the line break is written here.
        std::fputs("\n", tty);
        std::optional<QString> r;
        if (n >= 0) {
            // The line arrives with its terminator, so "abc\r\n" is cut to "abc"; blanks inside or
            // at the ends stay.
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
    // Arguments that are not options gather here in their order, and args is replaced only when
    // the whole line was accepted. From L U1 --senha-env V Nome 111, args becomes L U1 Nome 111
    // and valores holds V, so options may stand anywhere among the others.
    QStringList resto;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (!a.startsWith(QLatin1String("--"))) {
            resto << a;
        } else if (bandeiras.contains(a)) {
            ditas << a;
        } else if (comValor.contains(a)) {
            // A following argument that starts with "--" counts as the next option, so "--tempo
            // --posto" is refused instead of taking "--posto" as the time. A value with a single
            // dash, such as "-5", is accepted here and left to the command to judge.
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")) || args.at(i + 1).isEmpty()) {
                if (a == QLatin1String("--senha-env"))
                    err << "Falta o nome da variável de ambiente depois de --senha-env.\n";
                else
                    err << "Falta o valor da opção " << a << ".\n";
                return false;
            }
            // The increment steps over the value, which would otherwise be read again as an
            // argument of its own. An option given twice keeps its last value.
            valores.insert(a, args.at(++i));
        } else {
            err << "Opção desconhecida: " << a << "\n";
            return false;
        }
    }
    args = resto;
    return true;
}

// Encrypts one text under one key and turns a refusal by the cipher into a Failure, which main
// reports with exit code 1.
QString cifra(const QString& texto, const QString& chave) {
    Cls2001Criptar c;
    c.DoEncrypta(texto, chave);
    if (!c.Valido()) throw platform::Failure(0, c.Erro());
    return c.Texto;
}

// Creates or replaces one user. The arguments are checked before the database is opened, and the
// password is asked for only after the --manter test, so a user that stays as it is costs no
// question.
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
    // Raised to upper case before the check, so "ab1" is accepted and stored as "AB1". The code is
    // also used as encryption key below, so it must have its final form from here on.
    const QString codigo = args.at(1).trimmed().toUpper();
    const QString nome = args.at(2).trimmed();
    const QString nivel = args.at(3).trimmed();
    // Without the argument, the user gets 1000 rights set to "1", the same length as the longest
    // text the pattern below accepts.
    const QString permissoes = args.size() > 4 ? args.at(4).trimmed() : QString(1000, QLatin1Char('1'));
    static const QRegularExpression codigoOk(QStringLiteral("^[A-Z0-9_]{1,10}$"));
    // Three flags: a digit other than 0 or 1 sets nothing, so it is a slip.
    static const QRegularExpression nivelOk(QStringLiteral("^[01]{3}$"));
    static const QRegularExpression permissoesOk(QStringLiteral("^[01]{1,1000}$"));
    if (!codigoOk.match(codigo).hasMatch()) {
        err << "Código de utilizador inválido: até 10 letras ou algarismos.\n";
        return 2;
    }
    if (!nivelOk.match(nivel).hasMatch()) {
        err << "Nível inválido: três algarismos 0 ou 1 (ex. 111 supervisor, 011 operador).\n";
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
    // Blanks at either end are dropped, so " abc " is stored as "abc" and a password of blanks
    // alone is refused as empty. The database password in ligacao is not trimmed.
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
    // The encrypted rights are not stored: this pass yields the control code, while Permissoes is
    // written in plain text beside it. The order counts, because ctrl is part of the key for
    // PwdUsr: with code U1 and control code X the key is U1X. Changing the rights therefore means
    // encrypting the password again as well.
    direitos.DoEncrypta(permissoes, codigo);
    const QString ctrl = direitos.CodigoSeguranca();
    const QString numUsr = cifra(codigo, ChavesInstalacao::ChaveUtilizadores());
    const QString pwdUsr = cifra(plana, codigo + ctrl);
    const QString nivelUsr = cifra(nivel, codigo);

    // Delete and insert are committed together, so the old row does not disappear without the new
    // one in its place. For a new user the delete matches nothing, which lets both cases share the
    // same path.
    platform::Transaction tr(cn);
    cn.execute(QStringLiteral("DELETE FROM Users WHERE CodUsr = ?"), {codigo});
    cn.execute(QStringLiteral("INSERT INTO Users (CodUsr, NumUsr, PwdUsr, CtrlUsr, NomeUsr, NivelUsr, Permissoes, "
                              "MarginLeft, MarginTop, MarginRight, MarginBottom, ActivoUsr, LivrePwdUsr, EmailUsr, ObsUsr) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, 566, 566, 566, 566, 1, 1, '', '')"),
               {codigo, numUsr, pwdUsr, ctrl, nome, nivelUsr, permissoes});
    tr.commit();
    // Chooses the wording of the message below, which says where the password came from without
    // showing it.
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
    // The shift is the random base modulo this value. With a modulus of 10, for instance, base 57
    // gives a shift of 7: the text starts with "57", and "H" (code 72) is written as code 65, "A".
    // A reader gets the shift back from the two leading digits and the same modulus.
    const int modulo = ChavesInstalacao::ModuloLigacoes();
    auto* aleatorio = QRandomGenerator::system();
    // A base can fail because a character's code is lower than the shift, so another is drawn. A
    // character outside Windows-1252 fails with each base and ends in the Failure after the loop.
    for (int tentativa = 0; tentativa < 200; ++tentativa) {
        // The upper bound is exclusive, so the base runs from 10 to 99 and takes exactly two
        // digits, which is what marks where the password starts.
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
        // Two random letters from A to Z close the text, and the reader has to drop them again.
        for (int i = 0; i < 2; ++i) texto += QChar(char16_t('A' + aleatorio->bounded(26)));
        return QStringLiteral("[KV]") + cifra(texto, ChavesInstalacao::ChaveLigacoes());
    }
    throw platform::Failure(0, QStringLiteral("A palavra-passe tem caracteres que o programa não lê."));
}

// Writes a connection file: the connection string on one line in Windows-1252, followed by the
// encrypted password unless --sem-senha was given. The string is checked in full before the
// password is asked for, and the file is touched last.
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
    // A line break would split the connection over two lines of the file, which holds it on one.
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
        // Refused even with --sem-senha: a password typed inside the string would reach the file
        // in plain text.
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
        // Blanks are not trimmed, since the server may count them as part of the password. An
        // empty one is refused because --sem-senha is the explicit way to ask for none.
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
        // The finished string is parsed again and its PWD item compared with the encrypted text.
        // Should that text hold something the parser cuts or changes, the command stops here
        // instead of writing a file that gives back a different password.
        texto += QStringLiteral("PWD=") + cifrada;
        if (platform::ConnectString(texto).value(QStringLiteral("PWD")) != cifrada)
            throw platform::Failure(0, QStringLiteral("A palavra-passe encriptada não cabe na ligação."));
    }
    // The default file is the program's; a file named by the operator is where a shell would
    // look for it: an absolute path as it stands, a relative one from the current folder.
    const QString caminho = args.size() > 1 ? QDir::current().absoluteFilePath(ficheiro) : platform::inProgramFolder(ficheiro);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an existing connection file as it was.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(platform::toWindows1252(texto) + "\r\n") < 0 || !f.commit()) {
        err << "Não foi possível escrever " << caminho << ".\n";
        return 1;
    }
    out << "Ficheiro de ligação escrito: " << caminho << "\n";
    return 0;
}


// The session's values the business engine reads, as the start-up and the login leave them.
void sessao(const QString& ligacao) {
    // Sets up what the program's login would have left, before the demonstration data is made. The
    // user code matters because movements are stamped with it, as Depositar does with
    // ControloUser.
    Fact2004Rotinas::IniciaNomesTabelas();
    Globais::LigacaoEmpresa = ligacao;
    Globais::IdInstalacao = platform::getSetting(QStringLiteral("IdInstalacao"), QString()).toString();
    UserFact().CODIGO = QStringLiteral("ADMIN");
}

int actualizar(const QStringList& args) {
    if (args.size() != 1) {
        usage();
        return 2;
    }
    platform::Connection cn;
    cn.open(KV2004RotinasBase::DesencriptaLigacao(args.at(0)), tempoLigacao(), tempoLigacao());
    // An empty or foreign database is turned away before the upgrade, which works on company
    // tables that already exist.
    if (!cn.tableExists(QStringLiteral("Users"))) {
        err << "A base de dados não tem as tabelas da empresa: crie-a com criar-empresa.\n";
        return 1;
    }
    // Read before the upgrade, which changes it: a database at version 3 with a program at version
    // 5 is reported as going from 3 to 5.
    const int antes = schema::databaseVersion(cn);
    const int feitas = schema::upgradeCompanyDatabase(cn);
    const int versao = schema::programVersion();
    if (feitas == 0) out << "A base de dados já está na versão " << versao << " do esquema.\n";
    else out << "Base de dados actualizada da versão " << antes << " para a versão " << versao << " do esquema.\n";
    return 0;
}

// Stores the number as typed apart from blanks at the ends, so "123 456 789" keeps its inner
// blanks.
int contribuinte(const QStringList& args) {
    if (args.size() != 2) {
        usage();
        return 2;
    }
    // Kept as given (blanks and all): the import compares it with every blank removed.
    const QString numero = args.at(1).trimmed();
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z0-9 .-]{1,20}$"));
    if (!ok.match(numero).hasMatch()) {
        err << "Nº de contribuinte inválido: até 20 letras, algarismos, espaços, \".\" ou \"-\".\n";
        return 2;
    }
    platform::Connection cn;
    cn.open(KV2004RotinasBase::DesencriptaLigacao(args.at(0)), tempoLigacao(), tempoLigacao());
    // The UPDATE has no WHERE because Empresa is expected to hold the one row of the company. A
    // count below 1 means that the row is missing, and the command creates none.
    if (cn.execute(QStringLiteral("UPDATE Empresa SET ContribuinteEmpresa = ?"), {numero}) < 1) {
        err << "A base de dados não tem a linha da empresa (tabela Empresa): crie-a com criar-empresa.\n";
        return 1;
    }
    out << "Nº de contribuinte da empresa: " << numero << "\n"
        << "Entra em vigor no próximo início de sessão do programa.\n";
    return 0;
}

// Checks all the options first and saves afterwards, so a wrong value in one leaves the settings
// of the others unsaved. It ends by showing the settings, which is all it does when called without
// options.
int troca(QStringList args) {
    QStringList ditas;
    QHash<QString, QString> v;
    const QStringList opcoes = {QStringLiteral("--posto"),    QStringLiteral("--posto-zip"), QStringLiteral("--exportacao"),
                                QStringLiteral("--exportacao-zip"), QStringLiteral("--tempo"), QStringLiteral("--importar"),
                                QStringLiteral("--exportar")};
    if (!tiraOpcoes(args, {}, opcoes, ditas, v) || !args.isEmpty()) {
        if (!args.isEmpty()) usage();
        err.flush();
        return 2;
    }
    Globais::IdInstalacao = platform::getSetting(QStringLiteral("IdInstalacao"), QString()).toString();
    for (const char* zip : {"--posto-zip", "--exportacao-zip"})
        if (v.contains(QLatin1String(zip)) && v.value(QLatin1String(zip)) != QLatin1String("0") &&
            v.value(QLatin1String(zip)) != QLatin1String("1")) {
            err << "A opção " << zip << " leva 0 ou 1.\n";
            return 2;
        }
    // A list of type codes: letters and digits, separated by blanks or commas.
    static const QRegularExpression separador(QStringLiteral("[\\s,;]+"));
    static const QRegularExpression codigoOk(QStringLiteral("^[A-Za-z0-9_]{1,20}$"));
    QHash<QString, QString> listas;
    for (const auto& [opcao, ficheiro] : {std::pair{"--importar", DefinicoesTroca::FicheiroListaImportar},
                                          std::pair{"--exportar", DefinicoesTroca::FicheiroListaExportar}}) {
        // A list whose option is absent is left alone. A value made of separators alone, such as
        // ",", does count as given and stores an empty list.
        if (!v.contains(QLatin1String(opcao))) continue;
        QString texto;
        for (const QString& c : v.value(QLatin1String(opcao)).split(separador, Qt::SkipEmptyParts)) {
            if (!codigoOk.match(c).hasMatch()) {
                err << "Código de tipo de documento inválido: " << c << "\n";
                return 2;
            }
            // One line for each code: "GT,FT" becomes "DOC=GT" and "DOC=FT", each with its line
            // break.
            texto += QStringLiteral("DOC=") + c + QLatin1Char('\n');
        }
        listas.insert(ficheiro, texto);
    }
    // Zero means that no time was given; the save further down is skipped for it.
    int tempo = 0;
    if (v.contains(QStringLiteral("--tempo"))) {
        bool ok = false;
        // The number is thrown away: this conversion only tells text from an integer, to give it a
        // message of its own. ErroTempoEspera then judges the value and TempoEspera supplies the
        // one to save.
        v.value(QStringLiteral("--tempo")).toLongLong(&ok);
        if (!ok) {
            err << "O tempo de espera é um número inteiro de segundos.\n";
            return 2;
        }
        const QString erro = DefinicoesTroca::ErroTempoEspera(v.value(QStringLiteral("--tempo")));
        if (!erro.isEmpty()) {
            err << erro << "\n";
            return 2;
        }
        tempo = DefinicoesTroca::TempoEspera(v.value(QStringLiteral("--tempo")));
    }
    // Made absolute before saving, because the program that reads the setting later may run from
    // another folder.
    const auto caminho = [](const QString& f) { return QDir::current().absoluteFilePath(f.trimmed()); };
    if (v.contains(QStringLiteral("--posto"))) DefinicoesTroca::GravarFicheiroImportacao(caminho(v.value(QStringLiteral("--posto"))));
    if (v.contains(QStringLiteral("--exportacao")))
        DefinicoesTroca::GravarFicheiroExportacao(caminho(v.value(QStringLiteral("--exportacao"))));
    if (v.contains(QStringLiteral("--posto-zip"))) DefinicoesTroca::GravarZipImportacao(v.value(QStringLiteral("--posto-zip")) == "1");
    if (v.contains(QStringLiteral("--exportacao-zip")))
        DefinicoesTroca::GravarZipExportacao(v.value(QStringLiteral("--exportacao-zip")) == "1");
    if (tempo > 0) platform::saveSetting(DefinicoesTroca::ChaveTempo, QString::number(tempo));
    // The lists are files of their own, written after the settings. One that cannot be written
    // ends the command with 1, while the settings saved above stay in force.
    for (auto it = listas.cbegin(); it != listas.cend(); ++it)
        if (!DefinicoesTroca::GravarLista(it.key(), it.value())) {
            err << "Não foi possível escrever " << platform::inProgramFolder(it.key()) << ".\n";
            return 1;
        }
    const auto linhas = [](const QString& nome) {
        return DefinicoesTroca::LerLista(nome).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral(" "));
    };
    // The values are read back from where they are stored, not repeated from the options, so the
    // operator sees what the program will find.
    out << "Definições da troca de dados (" << platform::settingsFile() << "):\n"
        << "  Ficheiro do posto:      " << DefinicoesTroca::FicheiroImportacao() << (DefinicoesTroca::ZipImportacao() ? " (ZIP)" : "")
        << "\n"
        << "  Ficheiro de exportação: " << DefinicoesTroca::FicheiroExportacao() << (DefinicoesTroca::ZipExportacao() ? " (ZIP)" : "")
        << "\n"
        << "  Tempo máximo de espera: " << platform::getSetting(DefinicoesTroca::ChaveTempo, QStringLiteral("240")).toString() << " s\n"
        << "  A importar (" << platform::inProgramFolder(DefinicoesTroca::FicheiroListaImportar)
        << "): " << linhas(DefinicoesTroca::FicheiroListaImportar) << "\n"
        << "  A exportar (" << platform::inProgramFolder(DefinicoesTroca::FicheiroListaExportar)
        << "): " << linhas(DefinicoesTroca::FicheiroListaExportar) << "\n";
    return 0;
}

// Starts from the sample post's defaults and lets the options replace the number of documents, the
// seed and the code. The company is then read, and its own data shapes the file, which is written
// after the connection is closed.
int postoExemplo(QStringList args) {
    QStringList ditas;
    QHash<QString, QString> v;
    if (!tiraOpcoes(args, {}, {QStringLiteral("--documentos"), QStringLiteral("--posto"), QStringLiteral("--semente")}, ditas, v)) {
        err.flush();
        return 2;
    }
    if (args.size() != 2) {
        usage();
        return 2;
    }
    demo::PostoSintetico posto = demo::postoDemo();
    // Starts as true so that an absent option passes the tests below. A value that is not a number
    // turns it false, and the two options are tested in turn.
    bool ok = true;
    if (v.contains(QStringLiteral("--documentos"))) posto.documentos = v.value(QStringLiteral("--documentos")).toInt(&ok);
    if (!ok || posto.documentos < 1 || posto.documentos > 1000000) {
        err << "Número de documentos inválido (1 a 1000000).\n";
        return 2;
    }
    if (v.contains(QStringLiteral("--semente"))) posto.semente = v.value(QStringLiteral("--semente")).toUInt(&ok);
    if (!ok) {
        err << "Semente inválida: um número inteiro.\n";
        return 2;
    }
    if (v.contains(QStringLiteral("--posto"))) posto.posto = v.value(QStringLiteral("--posto")).trimmed();
    static const QRegularExpression postoOk(QStringLiteral("^[A-Za-z0-9_]{1,10}$"));
    // The code is checked whether it came from the option or from the defaults.
    if (!postoOk.match(posto.posto).hasMatch()) {
        err << "Código de posto inválido: até 10 letras ou algarismos.\n";
        return 2;
    }
    platform::Connection cn;
    cn.open(KV2004RotinasBase::DesencriptaLigacao(args.at(0)), tempoLigacao(), tempoLigacao());
    demo::EmpresaSintetica empresa;
    QString motivo;
    // A company that cannot serve as a source gives its reason in motivo, and no file is written.
    if (!demo::leEmpresaSintetica(cn, empresa, motivo)) {
        err << motivo << "\n";
        return 1;
    }
    cn.close();
    const QString ficheiro = QDir::current().absoluteFilePath(args.at(1));
    // Creates the folders missing on the way to the file, so a path such as "novo/posto.mdb" works
    // the first time.
    QDir().mkpath(QFileInfo(ficheiro).absolutePath());
    const demo::ResumoPosto r = demo::escrevePostoSintetico(ficheiro, empresa, posto);
    out << "Ficheiro do posto " << posto.posto << " escrito: " << ficheiro << "\n"
        << "  " << r.documentos << " documentos (" << r.documentosFechados << " fechados ou anulados), " << r.linhas
        << " linhas, " << r.clientes << " clientes, " << r.lotes << " lotes, " << r.sessoes << " sessões, " << r.movimentos
        << " movimentos; nº de contribuinte " << empresa.contribuinte << "\n";
    return 0;
}

// Prepares the company first and the program's folder second, since the sample files are made from
// the data read back from the company. The session values are set before either, because the
// preparation uses the business engine.
int demoEmpresa(const QStringList& args) {
    if (args.size() != 1) {
        usage();
        return 2;
    }
    const QString ligacao = KV2004RotinasBase::DesencriptaLigacao(args.at(0));
    sessao(ligacao);
    platform::Connection cn;
    cn.open(ligacao, tempoLigacao(), tempoLigacao());
    const demo::EstadoDemo estado = demo::preparaEmpresaDemo(cn);
    // Just DadosProprios ends the command, with code 3 so that a script can tell it from a
    // failure. A company that is already the demonstration one carries on, which lets a second run
    // write files missing from the folder.
    switch (estado) {
    case demo::EstadoDemo::Preparada: out << "Empresa de demonstração preparada.\n"; break;
    case demo::EstadoDemo::JaPreparada: out << "A empresa já é a de demonstração: fica como está.\n"; break;
    case demo::EstadoDemo::DadosProprios:
        err << "A empresa tem dados seus (produtos, clientes, tipos de documento, documentos ou contas): nada foi alterado.\n";
        return 3;
    }
    demo::EmpresaSintetica empresa;
    QString motivo;
    // Read after the preparation, so that the data just created is included.
    if (!demo::leEmpresaSintetica(cn, empresa, motivo)) {
        err << motivo << "\n";
        return 1;
    }
    cn.close();
    // The result lists the files written in this run; it is empty when they were all there
    // already.
    const QStringList escritos = demo::preparaPastaDemo(platform::programFolder(), empresa);
    out << "Pasta do programa: " << platform::programFolder() << "\n";
    if (escritos.isEmpty()) out << "  (os ficheiros de troca já existiam: ficam como estão)\n";
    for (const QString& f : escritos) out << "  escrito: " << f << "\n";
    return 0;
}

}  // namespace

// Registers the tables, takes the first argument as the command and hands the others to its
// function, whose result becomes the exit code. The registration comes first because the commands
// that create, upgrade or fill a company read the registered schema.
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
        // Without a connection this falls through to the help text. A missing designation comes
        // out of value(1) as an empty string, which criarEmpresa takes as none given.
        if (cmd == QLatin1String("criar-empresa") && !args.isEmpty())
            return criarEmpresa(args.value(0), args.value(1));
        if (cmd == QLatin1String("actualizar")) return actualizar(args);
        if (cmd == QLatin1String("utilizador")) return utilizador(args);
        if (cmd == QLatin1String("ligacao")) return ligacao(args);
        if (cmd == QLatin1String("contribuinte")) return contribuinte(args);
        if (cmd == QLatin1String("troca")) return troca(args);
        if (cmd == QLatin1String("posto-exemplo")) return postoExemplo(args);
        if (cmd == QLatin1String("demo")) return demoEmpresa(args);
        usage();
        return 2;
    } catch (const platform::Failure& f) {
        // The common end for failures the commands do not handle themselves, such as a connection
        // that does not open: the description is shown and the exit code is 1.
        err << "Falha: " << f.Description << "\n";
        return 1;
    }
}
