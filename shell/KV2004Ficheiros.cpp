// File tests, file-name helpers, filter texts and the compaction of SQLite database files.
#include "shell/KV2004Ficheiros.h"

#include "platform/Db.h"
#include "shell/Globais.h"
#include "shell/Presenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A folder and a file-name pattern in which only "*" and "?" are wildcards, as the
// Windows directory search reads them ("[" and "]" are ordinary characters there).
struct Busca {
    QString pasta;
    QString padrao;
    bool curingas = false;
};

Busca divide(const QString& caminho) {
    Busca b;
    const int barra = caminho.lastIndexOf(QLatin1Char('/'));
    b.pasta = barra < 0 ? QStringLiteral(".") : (barra == 0 ? QStringLiteral("/") : caminho.left(barra));
    b.padrao = caminho.mid(barra + 1);
    b.curingas = b.padrao.contains(QLatin1Char('*')) || b.padrao.contains(QLatin1Char('?'));
    // "*.*" matches every name, also names without a point.
    if (b.padrao == QLatin1String("*.*")) b.padrao = QStringLiteral("*");
    return b;
}

QRegularExpression expressao(const QString& padrao) {
    QString re;
    for (QChar c : padrao) {
        if (c == QLatin1Char('*')) re += QStringLiteral(".*");
        else if (c == QLatin1Char('?')) re += QLatin1Char('.');
        else re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re));
}

// Ordinary files matching the path, in name order; empty when the path cannot be searched.
QFileInfoList procura(const QString& caminho, bool soPrimeiro) {
    QFileInfoList encontrados;
    if (caminho.trimmed().isEmpty()) return encontrados;
    const Busca b = divide(caminho);
    if (b.padrao.isEmpty()) return encontrados;
    if (!b.curingas) {
        QFileInfo fi(caminho);
        if (fi.isFile() && !fi.isHidden()) encontrados << fi;
        return encontrados;
    }
    QDir pasta(b.pasta);
    if (!pasta.exists()) return encontrados;
    const QRegularExpression re = expressao(b.padrao);
    const QFileInfoList todos = pasta.entryInfoList(QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QFileInfo& fi : todos) {
        if (!re.match(fi.fileName()).hasMatch()) continue;
        encontrados << fi;
        if (soPrimeiro) break;
    }
    return encontrados;
}

constexpr QChar NUL = QChar(0);

}  // namespace

namespace KV2004RotinasBase {

bool ExisteFicheiro(const QString& caminho) { return !procura(caminho, true).isEmpty(); }

QString ProcuraFicheiro(const QString& caminho) {
    const QFileInfoList f = procura(caminho, true);
    return f.isEmpty() ? QString() : f.first().fileName();
}

QString ExtensaoFicheiro(const QString& nome) {
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    return ponto < 0 ? QString() : nome.mid(ponto + 1);
}

QString NomeFicheiroValido(const QString& nome) {
    QString r = nome;
    for (QChar c : {QLatin1Char('&'), QLatin1Char('/'), QLatin1Char('*'), QLatin1Char('<'), QLatin1Char('>')})
        r.replace(c, QLatin1Char('_'));
    return r;
}

QString ByteParaBits(int n) {
    QString bits;
    while (n > 0) {
        bits += (n % 2) ? QLatin1Char('1') : QLatin1Char('0');
        n /= 2;
    }
    bits += QStringLiteral("00000000");
    return bits.left(8);
}

}  // namespace KV2004RotinasBase

namespace KV2004CommonDlg {

QString PreparaFiltro(const QString& filtro) {
    QString r = filtro;
    r.replace(QLatin1Char('|'), NUL);
    r.replace(QLatin1Char(':'), NUL);
    return r + NUL + NUL;
}

QString ItemLista(const QString& lista, long n) {
    if (lista.isEmpty() || n < 1) return QString();
    qsizetype inicio = 0;
    for (long i = 1; i <= n; ++i) {
        const qsizetype primeiro = lista.indexOf(NUL, inicio);
        if (primeiro < 0) return QString();
        const qsizetype segundo = lista.indexOf(NUL, primeiro + 1);
        if (segundo < 0) return QString();
        if (i == n) {
            // The NULs that end the text name no filter.
            if (primeiro == inicio) return QString();
            return lista.mid(inicio, segundo - inicio);
        }
        inicio = segundo + 1;
    }
    return QString();
}

}  // namespace KV2004CommonDlg

namespace OpBds {

void ApagaFicheiro(const QString& caminho) {
    for (const QFileInfo& fi : procura(caminho, false)) QFile::remove(fi.filePath());
}

bool CompactaBaseDados(const QString& caminho) {
    bool ok = false;
    try {
        const QFileInfo original(caminho);
        if (!original.isFile()) throw platform::Failure(platform::ErrDatabase, QStringLiteral("missing file"));
        // In place, with SQLite's own VACUUM: it runs as one transaction under an exclusive lock,
        // so a row another connection committed is never lost, a connection left open keeps
        // working on the same file, and a file another connection holds locked beyond the wait
        // is refused whole. A copy renamed over the file would cut those connections off.
        platform::Connection cn;
        cn.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + original.absoluteFilePath(), Globais::TempoLigacao,
                Globais::TempoComando);
        if (cn.engine() != platform::Engine::SQLite) throw platform::Failure(platform::ErrDatabase, QStringLiteral("not SQLite"));
        cn.execute(QStringLiteral("VACUUM"));
        ok = true;
    } catch (...) {
        ok = false;
    }
    if (!ok)
        shell::presenter().MsgBox(QStringLiteral("(C:0020)Esta Operação não pode ser efectuada.\n"
                                                 "Base de Dados não encontrada ou em uso por outro utilizador."),
                                  shell::vbExclamation, QStringLiteral("OPERAÇÕES ESPECIAIS"));
    return ok;
}

}  // namespace OpBds
