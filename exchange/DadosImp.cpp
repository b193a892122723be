// The import's state: its connection, the enabling of its controls, its log and reports to the
// window, the list of staged documents and the rule of the post's file name.
#include "exchange/DadosImp.h"
#include "platform/Passo.h"

#include "exchange/DefinicoesTroca.h"

#include "platform/TextFiles.h"
#include "shell/Globais.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace exchange {

void DadosImp::AbrirLigacao() {
    if (AdoImp.isOpen()) AdoImp.close();
    // Through libpq: the import sends tens of small statements per document it posts, and the
    // ODBC layer cost more than the server's work on them.
    AdoImp.openDirect(Globais::LigacaoEmpresa, Globais::TempoLigacao, Globais::TempoComando);
    // The import's statements read a file's rows or a few central rows for each of them (the
    // lots' correction reads the ledger of each of the file's lots through its index), and the
    // server would compile one whose estimated cost passes its threshold before running it: the
    // remapping of 10,000 documents' destination kinds spent 2.4 s of its 2.5 s compiling. They
    // run without it; a server without the setting runs as before.
    if (AdoImp.engine() == platform::Engine::PostgreSQL)
        platform::passo(QStringLiteral("Importação: instruções sem compilação"), [&] { AdoImp.execute(QStringLiteral("SET jit = off")); });
}

void DadosImp::ActivarImportacao(bool activar) {
    if (!activar) {
        MostrarEstadoFicheiro(QStringLiteral("FALHA AO EFECTUAR LIGAÇÕES"));
        if (Vista.MostrarBotaoImportar) Vista.MostrarBotaoImportar(QStringLiteral("Importar(\?\?\?)"));
    }
    if (Vista.ActivarControlos) Vista.ActivarControlos(activar);
    // The button bar's IMPORTAR goes with the two "Importar" buttons.
    if (Vista.ActivarItemImportar) Vista.ActivarItemImportar(activar);
}

DadosImp::DadosImp() = default;
DadosImp::~DadosImp() = default;

void DadosImp::EscreverLog(const QString& linha) {
    const QString texto = linha + QStringLiteral("\r\n");
    if (!FicheiroLog && !SemFicheiroLog) {
        FicheiroLog = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("velmora_log_imp_XXXXXX.txt")));
        if (!FicheiroLog->open()) {
            FicheiroLog.reset();
            SemFicheiroLog = true;
        }
    }
    if (FicheiroLog) {
        const QByteArray bytes = texto.toUtf8();
        if (FicheiroLog->write(bytes) != bytes.size()) {
            // The file cannot hold the log: the log is the text kept here from now on, which
            // then holds every line written since the start, when it still does.
            FicheiroLog.reset();
            SemFicheiroLog = true;
        }
    }
    TextoLog += texto;
    // Cut at a line's end, with room for a quarter of the limit before the next cut.
    if (FicheiroLog && TextoLog.size() > LimiteTextoLog) {
        const qsizetype fim = TextoLog.indexOf(QLatin1Char('\n'), TextoLog.size() - LimiteTextoLog * 3 / 4 - 1);
        TextoLog.remove(0, fim < 0 ? TextoLog.size() : fim + 1);
    }
    if (Vista.EscreverLog) Vista.EscreverLog(linha);
}

void DadosImp::LimparLog() {
    TextoLog.clear();
    if (FicheiroLog && !(FicheiroLog->resize(0) && FicheiroLog->seek(0))) FicheiroLog.reset();
    SemFicheiroLog = false;
    if (Vista.LimparLog) Vista.LimparLog();
}

bool DadosImp::GravarLog(const QString& ficheiro) const {
    QFile f(platform::inProgramFolder(ficheiro));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (!FicheiroLog) {
        const QByteArray bytes = TextoLog.toUtf8();
        return f.write(bytes) == bytes.size() && f.flush();
    }
    if (!FicheiroLog->flush()) return false;
    QFile log(FicheiroLog->fileName());
    if (!log.open(QIODevice::ReadOnly)) return false;
    while (!log.atEnd()) {
        const QByteArray bloco = log.read(64 * 1024);
        if (bloco.isEmpty() || f.write(bloco) != bloco.size()) return false;
    }
    return f.flush();
}

void DadosImp::GuardarLog() { GravarLog(QStringLiteral("LOG_IMP.txt")); }

void DadosImp::MostrarEstadoFicheiro(const QString& texto) const {
    if (Vista.MostrarEstadoFicheiro) Vista.MostrarEstadoFicheiro(texto);
}

void DadosImp::MostrarEstado(int painel, const QString& texto) const {
    if (Vista.MostrarEstado) Vista.MostrarEstado(painel, texto);
}

QString DadosImp::SqlListaDocumentos() {
    return QStringLiteral("SELECT ImportDoc, TXTNUMDOCUMENTO, DataEmiDocumento, DescErro ") +
           QStringLiteral(" FROM Tmp_Documento as D LEFT JOIN Tmp_Erros AS Erros ON D.IdDocumento = Erros.ID ") +
           QStringLiteral(" ORDER BY TxtNumDocumento");
}

std::vector<DocumentoImportar> DadosImp::ListaDocumentos() {
    std::vector<DocumentoImportar> lista;
    // Before the first load there is nothing staged by this window to show.
    if (!AdoImp.isOpen() || !AdoImp.tableExists(QStringLiteral("Tmp_Documento")) ||
        !AdoImp.tableExists(QStringLiteral("Tmp_Erros")))
        return lista;
    platform::Cursor c = AdoImp.cursor(SqlListaDocumentos());
    platform::Record r;
    while (c.next(r)) {
        DocumentoImportar d;
        d.ImportDoc = r.value(0).toInt();
        d.TxtNumDocumento = r.text(QStringLiteral("TxtNumDocumento"));
        d.DataEmiDocumento = r.value(2);
        d.DescErro = r.text(QStringLiteral("DescErro"));
        lista.push_back(d);
    }
    return lista;
}

bool DadosImp::ExtensaoExigida(QString& caminho, bool zip) {
    return DefinicoesTroca::CortaExtensao(caminho, zip ? QStringLiteral(".ZIP") : QStringLiteral(".MDB"));
}

}  // namespace exchange
