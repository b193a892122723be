// The seam between the engine and the dialogs: engine code asks for an error window, a
// message, a question or help through this interface; the program installs the real
// dialogs and tests install a recorder.
#pragma once

#include <QDate>
#include <QString>

class QObject;
namespace platform {
class Connection;
}

namespace shell {

// The failure being handled when an error is shown (0 and "" when none).
struct ErrorInfo {
    long Number = 0;
    QString Description;
};

// Message box styles and answers. Styles add up (buttons + icon: vbYesNo + vbQuestion), so
// each kind has its own bit; the values are fixed because callers pass and compare them as numbers.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNo = 4,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// What the batch and edition dialog of a periodical product is given: its owner window (nullptr
// for none), the connection, the product's settings as plain values (the shell names no
// catalogue class) and the batch the line holds.
struct PedidoLote {
    QObject* Dono = nullptr;
    platform::Connection* AdoCn = nullptr;
    int ID = 0;
    QString Designacao;
    QDate DataMov;
    short Recolha = 0;
    int FornecedorID = 0;
    short LoteFreq = 0, LoteFreqTipo = 0, LoteFreqOpcoes = 0, LoteFreqTam = 0;
    bool LoteFreqSeq = false, LoteFreqDev = false;
    int LoteID = 0;
    QString LoteCodigo;
};
// The dialog's answer: Resposta True with the chosen batch, False when it was cancelled.
struct RespostaLote {
    bool Resposta = false;
    int LoteID = 0;
    QString LoteCodigo;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // The error window: mode 1 offers "TERMINAR"; answers True only when the user chose it.
    virtual bool MostraErro(const QString& texto, int modo, const ErrorInfo& erro) = 0;
    // The message/question window (kinds 1 to 5); answers True for "Sim".
    virtual bool MostraInfo(const QString& mensagem, const QString& caption, int tipo, long helpId) = 0;
    // The same over a given window (a QWidget, passed as QObject so the engine needs no
    // widgets; nullptr for the main window). Presenters without windows ignore it.
    virtual bool MostraInfo(const QString& mensagem, const QString& caption, int tipo, long helpId, QObject* owner) {
        (void)owner;
        return MostraInfo(mensagem, caption, tipo, helpId);
    }
    // A plain message box; answers one of MsgBoxResult.
    virtual int MsgBox(const QString& texto, int estilo, const QString& titulo) = 0;
    // Opens a help file at a topic (0 for its contents).
    virtual void MostraAjuda(const QString& ficheiro, long topico) = 0;
    // The batch and edition dialog of a periodical product, modal over its owner window.
    // Presenters without windows answer a cancel.
    virtual RespostaLote EscolheLote(const PedidoLote& pedido) {
        (void)pedido;
        return {};
    }
};

// The installed presenter. Before one is installed a silent one answers False / vbOK.
Presenter& presenter();
// Installs p (not owned); nullptr restores the silent one.
void setPresenter(Presenter* p);

}  // namespace shell
