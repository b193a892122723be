// The exchange's settings per installation and its lists of document types.
#include "exchange/DefinicoesTroca.h"

#include "platform/Conversao.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "shell/Globais.h"
#include "shell/Principal.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace DefinicoesTroca {

namespace {
// Every read goes through Chave, so the same name gives each installation its own value; defeito
// goes along as the fallback.
QString texto(const QString& nome, const QString& defeito) {
    return platform::getSetting(Chave(nome), defeito).toString();
}
// The "0" fallback makes an option that was never saved read as off, and comparing the number
// rather than the text lets "2" count as on.
bool opcao(const QString& nome) { return platform::val(texto(nome, QStringLiteral("0"))) != 0.0; }
void gravaOpcao(const QString& nome, bool ligada) {
    platform::saveSetting(Chave(nome), ligada ? QStringLiteral("1") : QStringLiteral("0"));
}
}  // namespace

QString Chave(const QString& nome) { return nome + Globais::IdInstalacao; }

QString FicheiroImportacao() {
    return texto(ChaveImportacao, platform::inProgramFolder(QStringLiteral("DadosPosto.mdb")));
}
QString FicheiroExportacao() {
    return texto(ChaveExportacao, platform::inProgramFolder(QStringLiteral("DadosSede.mdb")));
}
bool ZipImportacao() { return opcao(ChaveZipImportacao); }
bool ZipExportacao() { return opcao(ChaveZipExportacao); }

void GravarFicheiroImportacao(const QString& caminho) {
    platform::saveSetting(Chave(ChaveImportacao), caminho.trimmed());
}
void GravarFicheiroExportacao(const QString& caminho) {
    platform::saveSetting(Chave(ChaveExportacao), caminho.trimmed());
}
void GravarZipImportacao(bool zip) { gravaOpcao(ChaveZipImportacao, zip); }
void GravarZipExportacao(bool zip) { gravaOpcao(ChaveZipExportacao, zip); }

const QStringList& ChavesFiltros() {
    // The order is a contract: the texts are matched to these keys by position when read and when
    // saved, so moving a key would show a saved text in another box.
    static const QStringList chaves = {QStringLiteral("RI_"), QStringLiteral("RS_"), QStringLiteral("FI_"),
                                       QStringLiteral("FS_"), QStringLiteral("CI_"), QStringLiteral("CS_"),
                                       QStringLiteral("MI_"), QStringLiteral("MS_"), QStringLiteral("ES_")};
    return chaves;
}

QStringList FiltrosExportacao() {
    QStringList textos;
    // Adds an entry even for a blank criterion, so that index i still belongs to key i.
    for (const QString& c : ChavesFiltros()) textos << texto(c, QString()).trimmed();
    return textos;
}

void GravarFiltrosExportacao(const QStringList& textos) {
    // Stops at the shorter of the two lists: with fewer than nine texts the remaining keys keep
    // what they held, and extra texts are ignored.
    for (int i = 0; i < ChavesFiltros().size() && i < textos.size(); ++i)
        platform::saveSetting(Chave(ChavesFiltros().at(i)), textos.at(i).trimmed());
}

int Segundos(const QString& texto) {
    // Works on a copy because replace changes the string in place; "90,4" is passed on as "90.4".
    return Principal::TempoDaLigacao(QString(texto).replace(QLatin1Char(','), QLatin1Char('.')));
}

// Raises short times only: 30 becomes 60 and 90 stays 90. A time above TempoMaximo comes through
// unchanged, since ErroTempoEspera tests that limit.
int TempoEspera(const QString& texto) { return std::max(Segundos(texto), TempoMinimo); }

QString ErroTempoEspera(const QString& texto) {
    // A time that is too short is no error here, because TempoEspera raises it to the minimum.
    if (Segundos(texto) <= TempoMaximo) return QString();
    return QStringLiteral("Tempo máximo de espera do SQL (definição \"Connection\") inválido: %1 segundos. Indique de %2 a %3 "
                          "segundos.")
        .arg(texto.trimmed().left(40))
        .arg(TempoMinimo)
        .arg(TempoMaximo);
}

// Applies neither limit, so the caller has to pass a value already raised by TempoEspera and
// accepted by ErroTempoEspera.
void AplicarTempo(int segundos) {
    Globais::TempoLigacao = segundos;
    Globais::TempoComando = segundos;
    platform::saveSetting(ChaveTempo, QString::number(segundos));
}

QString LerLista(const QString& nome) {
    QStringList linhas;
    if (!platform::readLines(platform::inProgramFolder(nome), linhas)) return ListaIlegivel;
    return linhas.join(QLatin1Char('\n'));
}

QByteArray TextoListaTipos(const QStringList& codigos) {
    QByteArray texto;
    // The codes "A" and "B" give "DOC=A\r\nDOC=B\r\n"; an empty list gives empty contents.
    for (const QString& c : codigos) texto += "DOC=" + c.toUtf8() + "\r\n";
    return texto;
}

bool GravarLista(const QString& nome, const QString& texto) {
    QString t = texto;
    // The pairs must be replaced first: turning each "\r" into "\n" beforehand would make "A\r\nB"
    // three lines, with an empty one in the middle.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = t.split(QLatin1Char('\n'));
    // The last line end typed closes the last line; it does not start an empty one.
    if (linhas.size() > 1 && linhas.last().isEmpty()) linhas.removeLast();
    // Splitting an empty text still yields one empty string; clearing it writes a list with no
    // lines. A text of just one line break ends up here too.
    if (linhas.size() == 1 && linhas.first().isEmpty()) linhas.clear();
    return platform::writeLines(platform::inProgramFolder(nome), linhas);
}

bool CortaExtensao(QString& caminho, const QString& extensao) {
    const QString ext = extensao.toUpper();
    // Compared without case, so positions stay those of the path as written.
    const qsizetype i = caminho.indexOf(ext, 0, Qt::CaseInsensitive);
    // An empty extension would be found at position 0 and cut the whole path away, so it is
    // refused along with one that is not found.
    if (ext.isEmpty() || i < 0) return false;
    const QString base = caminho.left(i);
    const QString escrito = caminho.mid(i, ext.size());
    // File names are case-sensitive here: a file that exists as picked ("sede.mdb") keeps its own
    // spelling, or the path would name a file that is not there.
    const bool manterEscrito = QFileInfo::exists(base + escrito) && !QFileInfo::exists(base + ext);
    // Capitals win when both spellings exist or neither does, as with a file yet to be created:
    // "sede.mdb.bak" with ".mdb" becomes "sede.MDB", or "sede.mdb" if only that file exists.
    caminho = base + (manterEscrito ? escrito : ext);
    return true;
}

}  // namespace DefinicoesTroca
