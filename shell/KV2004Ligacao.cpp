// Connection files of the program folder and the routines over connection strings.
#include "shell/KV2004Ligacao.h"

#include "platform/ConnectString.h"
#include "platform/Conversao.h"
#include "platform/Db.h"
#include "platform/TextFiles.h"
#include "shell/ChavesInstalacao.h"
#include "shell/Cls2001Criptar.h"
#include "shell/Globais.h"
#include "shell/KV2004Mensagens.h"
#include "shell/cls0000Criptar.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace KV2004RotinasBase {

namespace {

// The plain password inside an unscrambled "[KV]" text: two characters of shift base, the
// shifted password, two characters of padding. False when the text is malformed.
bool senhaDesviada(const QString& t, QString& senha) {
    senha.clear();
    if (t.size() < 4) return false;
    const long base = platform::clng(platform::val(t.left(2)));
    const long desvio = base % ChavesInstalacao::ModuloLigacoes();
    for (QChar c : t.mid(2, t.size() - 4)) {
        const long code = platform::windows1252Code(c) + desvio;
        if (platform::windows1252Code(c) < 0 || code < 0 || code > 255) {
            senha.clear();
            return false;
        }
        senha += platform::windows1252Char(static_cast<int>(code));
    }
    return true;
}

// The plain password of a "[KV]" value (the text after the marker), read by either scrambler;
// false, with an empty password, when neither reads it or what it reads is malformed.
bool senhaDaCifra(const QString& cifra, QString& senha) {
    senha.clear();
    const QString k = ChavesInstalacao::ChaveLigacoes();
    try {
        Cls2001Criptar c2001;
        c2001.DoDescrypta(cifra, k);
        if (c2001.Valido()) return senhaDesviada(c2001.Texto, senha);
        cls0000Criptar c0000;
        c0000.DoDescrypta(cifra, k);
        if (c0000.Valido()) return senhaDesviada(c0000.Texto, senha);
        return false;
    } catch (const platform::Failure&) {
        // A text too long for the check sum cannot be a password either.
        senha.clear();
        return false;
    }
}

// The "[KV]" value of the string's password item, if it holds one.
std::optional<QString> cifraDaLigacao(const platform::ConnectString& ligacao) {
    if (!ligacao.isValid()) return std::nullopt;
    const int i = ligacao.indexOf(QStringLiteral("PWD"));
    if (i < 0) return std::nullopt;
    const QString valor = ligacao.items().at(i).value;
    if (!valor.startsWith(QLatin1String("[KV]"))) return std::nullopt;
    return valor.mid(4);
}

// The first line of a keyword's connection file, or why there is none.
struct LeituraLigacao {
    bool lida = false;  // the file had a first line (perhaps an empty one)
    QString linha;
    QString problema;  // "" when the first line holds a connection string
    bool anomalo = false;  // a file there that is no text file of its kind: the error log is told
};

LeituraLigacao leLigacao(const QString& sChave) {
    static const QHash<QString, QString> ficheiros = {
        {QStringLiteral("OBDC"), QStringLiteral("InstKV.txt")},      {QStringLiteral("BACKUP"), QStringLiteral("BackupKV.txt")},
        {QStringLiteral("LIGAR"), QStringLiteral("ExternalKV.txt")}, {QStringLiteral("GRUPO"), QStringLiteral("GrupoKV.txt")},
        {QStringLiteral("OLDCTB"), QStringLiteral("OldCtbKV.txt")},  {QStringLiteral("PATH"), QStringLiteral("DirEmpKV.txt")},
        {QStringLiteral("EXPORT"), QStringLiteral("MasterKV.txt")},  {QStringLiteral("TALVERINO"), QStringLiteral("TalverinoKV.txt")},
        {QStringLiteral("GESTAO"), QStringLiteral("GestaoKV.txt")},  {QStringLiteral("POSTOFACT"), QStringLiteral("PostoKV.txt")},
        {QStringLiteral("RIVOVOVA"), QStringLiteral("SedeKV.txt")},  {QStringLiteral("ORIGEM"), QStringLiteral("OrigemKV.txt")},
        {QStringLiteral("IMPORT"), QStringLiteral("ImportKV.txt")},
    };
    LeituraLigacao r;
    const QString nome = ficheiros.value(sChave.toUpper());
    if (nome.isEmpty()) {
        r.problema = QStringLiteral("\"%1\" não é uma palavra-chave de ficheiro de ligação.").arg(sChave);
        return r;
    }
    const QString caminho = platform::inProgramFolder(nome);
    // Only a regular file of a text file's size: a pipe would hold the start-up, a device be read
    // until memory runs out.
    QByteArray bytes;
    switch (platform::readRegularFile(caminho, platform::MaxTextFileBytes, bytes)) {
    case platform::FileRead::Ok: break;
    case platform::FileRead::Missing:
        r.problema = QStringLiteral("O ficheiro de ligação %1 não existe.").arg(caminho);
        return r;
    case platform::FileRead::NotRegular:
        r.anomalo = true;
        r.problema = QStringLiteral("O ficheiro de ligação %1 não pode ser lido: não é um ficheiro comum.").arg(caminho);
        return r;
    case platform::FileRead::TooLarge:
        r.anomalo = true;
        r.problema = QStringLiteral("O ficheiro de ligação %1 não pode ser lido: tem mais de %2 KB, e um ficheiro de ligação "
                                    "tem uma linha.")
                         .arg(caminho)
                         .arg(platform::MaxTextFileBytes / 1024);
        return r;
    case platform::FileRead::Failed:
        r.anomalo = true;
        r.problema = QStringLiteral("O ficheiro de ligação %1 não pode ser lido.").arg(caminho);
        return r;
    }
    if (bytes.isEmpty()) {  // no line at all
        r.problema = QStringLiteral("O ficheiro de ligação %1 está vazio.").arg(caminho);
        return r;
    }

    // A carriage return ends the line, and so does a line feed alone (files edited on Linux).
    // A file with a byte-order mark of UTF-16 is decoded whole first: its line ends are two bytes.
    QString linha;
    if (platform::hasUtf16ByteOrderMark(bytes)) {
        linha = platform::decodeText(bytes);
        const qsizetype fim = linha.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (fim >= 0) linha.truncate(fim);
    } else {
        qsizetype fim = bytes.size();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                fim = i;
                break;
            }
        linha = platform::decodeText(bytes.left(fim));
    }
    // A NUL is no part of a text line: UTF-16 without its mark, or not a text file at all.
    if (linha.contains(QChar(0))) {
        r.anomalo = true;
        r.problema = QStringLiteral("O ficheiro de ligação %1 não pode ser lido: não é um ficheiro de texto.").arg(caminho);
        return r;
    }
    if (linha.trimmed().isEmpty())
        r.problema = QStringLiteral("A primeira linha do ficheiro de ligação %1 está vazia.").arg(caminho);
    r.lida = true;
    r.linha = linha;
    return r;
}

}  // namespace

QString LerLigacao(const QString& sChave, const QString& sPassword) {
    const LeituraLigacao r = leLigacao(sChave);
    // A missing or empty file is a choice of the installation; one that is there and cannot be
    // read as a connection file would otherwise pass unseen (the company list taken as absent).
    if (r.anomalo) GravarLogErros(r.problema, {});
    if (!r.lida) return QString();
    QString linha = r.linha;
    if (!sPassword.isEmpty()) linha += QLatin1Char(';') + platform::ConnectString::write(QStringLiteral("PWD"), sPassword);
    return linha.trimmed();
}

QString ProblemaLigacao(const QString& sChave) { return leLigacao(sChave).problema; }

QString DesencriptaLigacao(const QString& sLigacao) {
    // A string the tokenizer refuses comes back as it was: opening it refuses it with the reason.
    platform::ConnectString ligacao(sLigacao);
    const std::optional<QString> cifra = cifraDaLigacao(ligacao);
    if (!cifra) return sLigacao;
    QString senha;
    senhaDaCifra(*cifra, senha);
    // The items after the password stay; a password holding ";" goes in braces.
    ligacao.replace(ligacao.indexOf(QStringLiteral("PWD")), QStringLiteral("PWD"), senha);
    return ligacao.toString();
}

QString ProblemaSenhaLigacao(const QString& sLigacao, const QString& sOrigem) {
    const std::optional<QString> cifra = cifraDaLigacao(platform::ConnectString(sLigacao));
    QString senha;
    if (!cifra || senhaDaCifra(*cifra, senha)) return QString();
    return QStringLiteral("A palavra-passe guardada na ligação de %1 (PWD=[KV]...) não pode ser lida: a ligação é tentada sem "
                          "ela. Escreva-a de novo com velmora-admin ligacao.")
        .arg(sOrigem);
}

bool PartesLigacao(const QString& sLigacao, QString& sDataSource, QString& sServidor, QString& sBaseDados,
                   QString& sUtilizador, QString& sPassword) {
    sDataSource.clear();
    sServidor.clear();
    sBaseDados.clear();
    sUtilizador.clear();
    sPassword.clear();
    const platform::ConnectString ligacao(sLigacao);
    if (!ligacao.isValid()) return false;
    sServidor = ligacao.value(QStringLiteral("SERVER"));
    sUtilizador = ligacao.value(QStringLiteral("UID"));
    sPassword = ligacao.value(QStringLiteral("PWD"));
    sBaseDados = ligacao.value(QStringLiteral("DATABASE"));
    sDataSource = ligacao.value(QStringLiteral("Data Source"));
    return true;
}

QString MudaItemLigacao(const QString& sLigacao, const QString& sChave, const QString& sValor) {
    const QString texto = sLigacao.trimmed();
    if (texto.isEmpty()) return QString();
    platform::ConnectString ligacao(texto);
    if (!ligacao.isValid()) return QString();
    ligacao.set(sChave, sValor);
    return ligacao.toString();
}

QString MudaBaseDadosLigacao(const QString& sLigacao, const QString& sBaseDados) {
    // Neither psqlODBC nor the SQLite driver reads braces in DATABASE: a name that would need
    // them cannot be given to a driver.
    if (platform::ConnectString::quote(sBaseDados) != sBaseDados) return QString();
    return MudaItemLigacao(sLigacao, QStringLiteral("DATABASE"), sBaseDados);
}

bool NomeBaseDadosSimples(const QString& sNome, bool bFicheiro) {
    if (sNome.isEmpty() || platform::ConnectString::quote(sNome) != sNome) return false;
    for (QChar c : sNome)
        if (c.category() == QChar::Other_Control) return false;
    if (bFicheiro) return true;
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_-]{0,62}$"));
    return nome.match(sNome).hasMatch();
}

bool TestaLigacao(const QString& sLigacao) {
    try {
        platform::Connection cn;
        cn.open(sLigacao, Globais::TempoLigacao, Globais::TempoComando);
        cn.close();
        return true;
    } catch (...) {
        return false;
    }
}

bool NomeBaseDadosLigacao(const QString& sLigacao, QString& sFicheiro) {
    sFicheiro.clear();
    const platform::ConnectString ligacao(sLigacao);
    if (!ligacao.isValid()) return false;
    if (ligacao.contains(QStringLiteral("DBQ"))) {
        sFicheiro = ligacao.value(QStringLiteral("DBQ"));
        return true;
    }
    // A SQLite string names its file in its DATABASE item.
    if (platform::engineFromDriverName(sLigacao) == platform::Engine::SQLite) {
        const QString valor = ligacao.value(QStringLiteral("DATABASE"));
        if (valor.isEmpty()) return false;
        sFicheiro = valor;
        return true;
    }
    if (!ligacao.contains(QStringLiteral("Data Source"))) return false;
    // A data source: the file of its main database, when its engine keeps one.
    try {
        platform::Connection cn;
        cn.open(platform::ConnectString::write(QStringLiteral("DSN"), ligacao.value(QStringLiteral("Data Source"))),
                Globais::TempoLigacao, Globais::TempoComando);
        if (cn.engine() != platform::Engine::SQLite) return false;
        QString ficheiro;
        for (const auto& r : cn.select(QStringLiteral("PRAGMA database_list")))
            if (r.text(QStringLiteral("name")) == QLatin1String("main")) ficheiro = r.text(QStringLiteral("file"));
        cn.close();
        if (ficheiro.isEmpty()) return false;
        sFicheiro = ficheiro;
        return true;
    } catch (...) {
        return false;
    }
}

QString OcultaSenha(const QString& ligacao) { return platform::ConnectString::mask(ligacao); }

}  // namespace KV2004RotinasBase
