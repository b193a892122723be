// The import of a post's data file without its window: the state every phase works on (the
// window's one connection to the central database, the post's code, the phase under way...)
// and the phases themselves, which report to the window through the callbacks it installs.
#pragma once

#include "platform/Db.h"
#include "platform/Progress.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace exchange {

// What the import shows while it runs; the window installs each callback, and one left unset
// shows nothing. List numbers: 0 the types to import, 1 the types under way, 2 their counts.
struct VistaImportacao {
    // One line at the end of the log, shown at once.
    std::function<void(const QString& linha)> EscreverLog;
    std::function<void()> LimparLog;
    // The line under the file that tells the state of the loaded file.
    std::function<void(const QString& texto)> MostrarEstadoFicheiro;
    // The caption of the import page's "Importar" button.
    std::function<void(const QString& texto)> MostrarBotaoImportar;
    // Enables or disables the import controls (the lists, counts and log frame and both
    // "Importar" buttons).
    std::function<void(bool activos)> ActivarControlos;
    // A panel of the status bar (1 to 3).
    std::function<void(int painel, const QString& texto)> MostrarEstado;
    std::function<void(int lista)> LimparLista;
    std::function<void(int lista, const QString& texto)> AdicionarLista;
    // Reloads the list of staged documents from the work tables.
    std::function<void()> CarregarListaDocumentos;
    // Repaints the window while the import keeps its thread busy.
    std::function<void()> Refrescar;
};

// One row of the list of staged documents.
struct DocumentoImportar {
    int ImportDoc = 0;
    QString TxtNumDocumento;
    QVariant DataEmiDocumento;
    QString DescErro;
};

class DadosImp {
public:
    DadosImp() = default;
    DadosImp(const DadosImp&) = delete;
    DadosImp& operator=(const DadosImp&) = delete;

    // The import's one connection to the central database: created closed and reopened on the
    // same object, so every holder of it stays bound to it.
    platform::Connection AdoImp;
    // The post's code from the file's stamp; empty until a stamped file is loaded.
    QString CodigoPosto;
    // The title of the phase under way; a phase that fails replaces it with its error.
    QString TextoFase;
    bool TemLotes = false;
    bool TemSessoes = false;
    // Headers copied for the document type under way.
    long NumDocsTipo = 0;
    // The outcome of the last extraction of a zipped file.
    bool DescompactacaoOk = false;

    // What the window's controls hold: the post's file and whether it is a ZIP archive.
    QString FicheiroPosto;
    bool ComZip = false;
    // The window's caption, the title of its messages.
    QString Titulo = QStringLiteral("Importar Dados");

    // The window's bars: the run's and the phases' detail bar (not owned; may stay unset).
    platform::Progress* Barra = nullptr;
    platform::Progress* DBar = nullptr;

    VistaImportacao Vista;

    // Closes AdoImp when open and opens it again on the company's connection string with the
    // session's time-outs. Raises platform::Failure.
    void AbrirLigacao();

    // Enables or disables the import controls; disabling also says so in the file's state
    // line and marks the import button "Importar(???)".
    void ActivarImportacao(bool activar);

    // Reports through the window's callbacks.
    void EscreverLog(const QString& linha) const;
    void MostrarEstadoFicheiro(const QString& texto) const;
    void MostrarEstado(int painel, const QString& texto) const;

    // The staged documents with the outcome of their posting, in the order of their number
    // text; empty when there is nothing staged. Raises platform::Failure.
    std::vector<DocumentoImportar> ListaDocumentos();
    // The list's query, as printing hands it on.
    static QString SqlListaDocumentos();

    // The rule of the post's file picked by the operator: the path must hold the required
    // extension (".ZIP" for a zipped file, else ".MDB") in any case; it is cut at the first
    // occurrence and the extension written in capitals. False, with the path unchanged, when
    // it is not there.
    static bool ExtensaoExigida(QString& caminho, bool zip);
};

}  // namespace exchange
