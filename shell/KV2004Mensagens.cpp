// The engine side of the error window, messages and help, and the error-log writer.
#include "shell/KV2004Mensagens.h"

#include "platform/Passo.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/cls2004UserFact.h"

#include <QDir>
#include <QFileInfo>

namespace KV2004RotinasBase {

namespace {
// A text's lines, whatever ends them: CRLF, CR or LF.
QStringList linhas(const QString& texto) {
    // The CRLF pairs must go first: with lone CRs turned before them, "a\r\nb" would become three
    // lines, the middle one empty. An empty text still gives one empty line, because split keeps
    // empty parts.
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// ".htm" wins when both pages exist, and isFile keeps a folder of the same name from being taken
// for a page.
QString paginaExistente(const QDir& pasta, const QString& nome) {
    for (const char* ext : {".htm", ".html"}) {
        QFileInfo f(pasta.filePath(nome + QLatin1String(ext)));
        if (f.isFile()) return f.absoluteFilePath();
    }
    return QString();
}
}  // namespace

bool MostraErro(const QString& texto, int modo, const shell::ErrorInfo& erro) {
    // Set before the window opens, so that MostraAjuda called with an empty file while it is
    // showing finds the program's help.
    Globais::AjudaActual = Globais::AjudaPrograma;
    // The presenter stands on the left of && so that the window appears in every mode; the other
    // way round, only mode 1 would show it.
    return shell::presenter().MostraErro(texto, modo, erro) && modo == 1;
}

bool MostraInfo(const QString& mensagem, const QString& caption, long tipo, long helpId, QObject* owner) {
    // Qt compiles this check out when assertions are off, so the range stays the caller's duty.
    Q_ASSERT_X(tipo >= 1 && tipo <= 5, "MostraInfo", "the kind of dialog is 1 to 5");
    return shell::presenter().MostraInfo(mensagem, caption, static_cast<int>(tipo), helpId, owner);
}

void MostraAjuda(QObject* janela, long topico, QString& ficheiro) {
    (void)janela;
    // The caller's variable keeps the name, so a later call with it stays on this file even after
    // AjudaActual has changed.
    if (ficheiro.isEmpty()) ficheiro = Globais::AjudaActual;
    shell::presenter().MostraAjuda(ficheiro, topico);
}

QString PaginaAjuda(const QString& ficheiro, long topico) {
    if (ficheiro.isEmpty()) return QString();
    QFileInfo f(ficheiro);
    const QString topicoTexto = QString::number(topico);
    // For topic 12 a folder is searched for 12.htm, 12.html, index.htm and index.html, in that
    // order; a topic of 0 or less goes straight to the index.
    if (f.isDir()) {
        QDir pasta(f.absoluteFilePath());
        QString pagina = topico > 0 ? paginaExistente(pasta, topicoTexto) : QString();
        return pagina.isEmpty() ? paginaExistente(pasta, QStringLiteral("index")) : pagina;
    }
    if (!f.isFile()) return QString();
    const QString ext = f.suffix().toLower();
    // Only HTML help has a page for each topic. For any other kind of file the topic is dropped
    // and the file itself is returned.
    if (topico > 0 && (ext == QLatin1String("htm") || ext == QLatin1String("html"))) {
        QString pagina = paginaExistente(f.absoluteDir(), topicoTexto);
        if (!pagina.isEmpty()) return pagina;
    }
    return f.absoluteFilePath();
}

namespace {
// The first five lines of every entry: the rule, the title, an empty line, the moment, the user.
QStringList cabecalhoEntrada(const QDateTime& quando, const QString& utilizador) {
    // Date and time are written with no space between them: the time begins at the eleventh
    // character of the line.
    return {QString(80, QLatin1Char('x')), Globais::TituloAplicacao(), QString(),
            quando.toString(QStringLiteral("MM-dd-yyyyHH:mm:ss")), QStringLiteral("USER:") + utilizador};
}
}  // namespace

QStringList EntradaLogErros(const QString& texto, const shell::ErrorInfo& erro, const QDateTime& quando,
                            const QString& utilizador) {
    QStringList e = cabecalhoEntrada(quando, utilizador);
    // With a text and a description of one line each, the entry is 5 + 1 + 1 + 1 + 1 = 9 lines.
    e << linhas(texto);
    e << QStringLiteral("ERRO:") + QString::number(erro.Number);
    e << linhas(erro.Description);
    e << QString();
    return e;
}

void GravarLogErros(const QString& texto, const shell::ErrorInfo& erro) {
    // Clock and user are read here and passed on, so that EntradaLogErros depends on its arguments
    // alone.
    platform::appendLinesWindows1252(platform::inProgramFolder(FicheiroLogErros),
                                     EntradaLogErros(texto, erro, RelogioLog(), UserFact().CODIGO));
}

QStringList EntradaAvisosServidor(const QStringList& avisos, const QDateTime& quando, const QString& utilizador) {
    QStringList e = cabecalhoEntrada(quando, utilizador);
    e << QStringLiteral("Aviso do servidor da base de dados") << avisos << QString();
    return e;
}

void GravarAvisosServidor(const QStringList& avisos) {
    platform::appendLinesWindows1252(platform::inProgramFolder(FicheiroLogErros),
                                     EntradaAvisosServidor(avisos, RelogioLog(), UserFact().CODIGO));
}

void InstalaLogErros() {
    // The lambda captures nothing, so it may be kept and called long after this routine has
    // returned.
    platform::setRegistoFalhas([](const QString& passo, const platform::Failure& f) {
        GravarLogErros(QStringLiteral("Passo ignorado: ") + passo, {f.Number, f.Description});
    });
    platform::setRegistoAvisos(GravarAvisosServidor);
}

bool ValorForaDoAlcance(const platform::Failure& f, const QString& texto) {
    // Nothing is logged on this path: the failure is still the caller's to handle.
    if (!platform::valorForaDoAlcance(f)) return false;
    GravarLogErros(texto, {f.Number, f.Description});
    return true;
}

}  // namespace KV2004RotinasBase
