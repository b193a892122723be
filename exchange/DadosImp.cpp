// The import's state: its connection, the enabling of its controls, its log and reports to the
// window, the list of staged documents and the rule of the post's file name.
#include "exchange/DadosImp.h"

#include "exchange/DefinicoesTroca.h"

#include "platform/TextFiles.h"
#include "shell/Globais.h"

#include <QFile>

namespace exchange {

void DadosImp::AbrirLigacao() {
    if (AdoImp.isOpen()) AdoImp.close();
    AdoImp.open(Globais::LigacaoEmpresa, Globais::TempoLigacao, Globais::TempoComando);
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

void DadosImp::EscreverLog(const QString& linha) {
    TextoLog += linha + QStringLiteral("\r\n");
    if (Vista.EscreverLog) Vista.EscreverLog(linha);
}

void DadosImp::LimparLog() {
    TextoLog.clear();
    if (Vista.LimparLog) Vista.LimparLog();
}

bool DadosImp::GravarLog(const QString& ficheiro) const {
    QFile f(platform::inProgramFolder(ficheiro));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = TextoLog.toUtf8();
    return f.write(bytes) == bytes.size() && f.flush();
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
