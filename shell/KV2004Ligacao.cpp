// Connection files of the program folder and the routines over connection strings.
#include "shell/KV2004Ligacao.h"

#include "platform/Conversao.h"
#include "platform/Db.h"
#include "platform/TextFiles.h"
#include "shell/ChavesInstalacao.h"
#include "shell/Cls2001Criptar.h"
#include "shell/Globais.h"
#include "shell/cls0000Criptar.h"

#include <QFile>
#include <QHash>

namespace KV2004RotinasBase {

namespace {

// The value of a key found anywhere in the text (first occurrence, without regard to case),
// up to the next ";" or the end; false when the key is absent.
bool valorChave(const QString& s, const QString& chave, QString& valor) {
    const int p = s.indexOf(chave, 0, Qt::CaseInsensitive);
    if (p < 0) return false;
    const int inicio = p + chave.size();
    const int fim = s.indexOf(QLatin1Char(';'), p);
    valor = fim < 0 ? s.mid(inicio) : s.mid(inicio, fim - inicio);
    return true;
}

// The plain password inside an unscrambled "[KV]" text: two characters of shift base, the
// shifted password, two characters of padding. Empty when the text is malformed.
QString senhaDesviada(const QString& t) {
    if (t.size() < 4) return QString();
    const long base = platform::clng(platform::val(t.left(2)));
    const long desvio = base % ChavesInstalacao::ModuloLigacoes();
    QString senha;
    for (QChar c : t.mid(2, t.size() - 4)) {
        const long code = platform::windows1252Code(c) + desvio;
        if (platform::windows1252Code(c) < 0 || code < 0 || code > 255) return QString();
        senha += platform::windows1252Char(static_cast<int>(code));
    }
    return senha;
}

}  // namespace

QString LerLigacao(const QString& sChave, const QString& sPassword) {
    static const QHash<QString, QString> ficheiros = {
        {QStringLiteral("OBDC"), QStringLiteral("InstKV.txt")},      {QStringLiteral("BACKUP"), QStringLiteral("BackupKV.txt")},
        {QStringLiteral("LIGAR"), QStringLiteral("ExternalKV.txt")}, {QStringLiteral("GRUPO"), QStringLiteral("GrupoKV.txt")},
        {QStringLiteral("OLDCTB"), QStringLiteral("OldCtbKV.txt")},  {QStringLiteral("PATH"), QStringLiteral("DirEmpKV.txt")},
        {QStringLiteral("EXPORT"), QStringLiteral("MasterKV.txt")},  {QStringLiteral("TALVERINO"), QStringLiteral("TalverinoKV.txt")},
        {QStringLiteral("GESTAO"), QStringLiteral("GestaoKV.txt")},  {QStringLiteral("POSTOFACT"), QStringLiteral("PostoKV.txt")},
        {QStringLiteral("RIVOVOVA"), QStringLiteral("SedeKV.txt")},  {QStringLiteral("ORIGEM"), QStringLiteral("OrigemKV.txt")},
        {QStringLiteral("IMPORT"), QStringLiteral("ImportKV.txt")},
    };
    const QString nome = ficheiros.value(sChave.toUpper());
    if (nome.isEmpty()) return QString();

    QFile f(platform::inProgramFolder(nome));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray bytes = f.readAll();
    const bool falhou = f.error() != QFileDevice::NoError;
    f.close();
    if (falhou || bytes.isEmpty()) return QString();  // no line at all

    // A carriage return ends the line, and so does a line feed alone (files edited on Linux).
    qsizetype fim = bytes.size();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            fim = i;
            break;
        }
    QString linha = platform::decodeText(bytes.left(fim));
    if (!sPassword.isEmpty()) linha += QStringLiteral(";PWD=") + sPassword;
    return linha.trimmed();
}

QString DesencriptaLigacao(const QString& sLigacao) {
    static const QString chave = QStringLiteral("PWD=");
    const int p = sLigacao.indexOf(chave, 0, Qt::CaseInsensitive);
    if (p < 0) return sLigacao;
    const QString resto = sLigacao.mid(p + chave.size());
    if (!resto.startsWith(QLatin1String("[KV]"))) return sLigacao;

    // The scrambled alphabet holds no ";": the scrambled text ends at the next item.
    QString cifra = resto.mid(4);
    const int fim = cifra.indexOf(QLatin1Char(';'));
    if (fim >= 0) cifra.truncate(fim);

    const QString k = ChavesInstalacao::ChaveLigacoes();
    QString senha;
    try {
        Cls2001Criptar c2001;
        c2001.DoDescrypta(cifra, k);
        if (c2001.Valido()) {
            senha = senhaDesviada(c2001.Texto);
        } else {
            cls0000Criptar c0000;
            c0000.DoDescrypta(cifra, k);
            if (c0000.Valido()) senha = senhaDesviada(c0000.Texto);
        }
    } catch (const platform::Failure&) {
        // A text too long for the check sum cannot be a password either.
        senha.clear();
    }
    return sLigacao.left(p) + chave + senha;
}

bool PartesLigacao(const QString& sLigacao, QString& sDataSource, QString& sServidor, QString& sBaseDados,
                   QString& sUtilizador, QString& sPassword) {
    sDataSource.clear();
    sServidor.clear();
    sBaseDados.clear();
    sUtilizador.clear();
    sPassword.clear();
    valorChave(sLigacao, QStringLiteral("SERVER="), sServidor);
    valorChave(sLigacao, QStringLiteral("UID="), sUtilizador);
    valorChave(sLigacao, QStringLiteral("PWD="), sPassword);
    valorChave(sLigacao, QStringLiteral("DATABASE="), sBaseDados);
    valorChave(sLigacao, QStringLiteral("Data Source="), sDataSource);
    return true;
}

QString MudaBaseDadosLigacao(const QString& sLigacao, const QString& sBaseDados) {
    static const QString chave = QStringLiteral("DATABASE=");
    const int p = sLigacao.indexOf(chave, 0, Qt::CaseInsensitive);
    if (p < 0) {
        QString s = sLigacao.trimmed();
        if (s.isEmpty()) return QString();
        if (!s.endsWith(QLatin1Char(';'))) s += QLatin1Char(';');
        return s + chave + sBaseDados;
    }
    const int fim = sLigacao.indexOf(QLatin1Char(';'), p + chave.size());
    return sLigacao.left(p) + chave + sBaseDados + (fim >= 0 ? sLigacao.mid(fim) : QString());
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
    QString valor;
    if (valorChave(sLigacao, QStringLiteral("DBQ="), valor)) {
        sFicheiro = valor;
        return true;
    }
    // A SQLite string names its file in its DATABASE item.
    if (platform::engineFromDriverName(sLigacao) == platform::Engine::SQLite) {
        valor = platform::connectStringItem(sLigacao, QStringLiteral("DATABASE"));
        if (valor.isEmpty()) return false;
        sFicheiro = valor;
        return true;
    }
    if (!valorChave(sLigacao, QStringLiteral("Data Source="), valor)) return false;
    // A data source: the file of its main database, when its engine keeps one.
    try {
        platform::Connection cn;
        cn.open(QStringLiteral("DSN=") + valor, Globais::TempoLigacao, Globais::TempoComando);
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

QString OcultaSenha(const QString& ligacao) {
    QString resultado;
    int i = 0;
    const int n = ligacao.size();
    while (i < n) {
        // One item: up to the next ";" outside braces.
        int fim = i;
        bool chaves = false;
        while (fim < n && (chaves || ligacao.at(fim) != QLatin1Char(';'))) {
            if (ligacao.at(fim) == QLatin1Char('{')) chaves = true;
            else if (ligacao.at(fim) == QLatin1Char('}')) chaves = false;
            ++fim;
        }
        QString item = ligacao.mid(i, fim - i);
        const int igual = item.indexOf(QLatin1Char('='));
        if (igual >= 0) {
            const QString chave = item.left(igual).trimmed();
            if (chave.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
                chave.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0) {
                if (igual + 1 < item.size()) item = item.left(igual + 1) + QStringLiteral("*****");
            }
        }
        resultado += item;
        if (fim < n) resultado += QLatin1Char(';');
        i = fim + 1;
    }
    return resultado;
}

}  // namespace KV2004RotinasBase
