// The start-up loop: one pass per company session, from the company picker through the
// connection test and the login to the configuration load. The windows and the services it
// drives are reached through two small interfaces, so that the loop runs headless in tests.
#pragma once

#include <QString>

namespace Principal {

// The company picker's answer: bSaida is true when the operator gave up.
struct RespostaEntrada {
    bool bSaida = true;
    QString myOBDC;
};

// The windows the loop shows. The program installs the real ones (shell/forms).
class Janelas {
public:
    virtual ~Janelas() = default;
    // Creates, loads and shows the main window (first run of the program only).
    virtual void MostraJanelaPrincipal() = 0;
    virtual void RePaintLogo() = 0;
    // Forgets what the main window shows of the session that ended (the company's data, its
    // signal text and euro picture) before the picker stands over it.
    virtual void EsqueceSessao() {}
    // Shows or hides the supervisor-only entry "&Configurar" and the separator above it.
    virtual void MostraMenusSupervisor(bool visivel) = 0;
    virtual void RefazerMenuListagens() = 0;
    virtual void ConfiguraListagens() = 0;
    // The company picker, modal over the main window.
    virtual RespostaEntrada MostraEntrada() = 0;
    // The connection-failure window, modal, with the text of its connection label and the
    // driver's reason for the failure.
    virtual void MostraErroLigacao(const QString& textoLigacao, const QString& motivo) = 0;
    // The login, modal over the main window; true when a user was admitted.
    virtual bool MostraLogin() = 0;
};

// The services the loop calls.
class Servicos {
public:
    virtual ~Servicos() = default;
    // The first line, trimmed, of a connection file by keyword ("GRUPO", "OBDC"); "" when none.
    virtual QString LerLigacao(const QString& palavraChave) = 0;
    // Why the keyword's connection file gave no connection string (missing, unreadable, empty),
    // naming the file; "" when it gave one.
    virtual QString ProblemaLigacao(const QString& palavraChave) {
        Q_UNUSED(palavraChave);
        return QString();
    }
    // The connection string with a password held behind "[KV]" made plain.
    virtual QString DesencriptaLigacao(const QString& ligacao) = 0;
    // Why a password held behind "[KV]" cannot be made plain, naming where the string came from
    // (origem) and how to write it again; "" when it can or there is none.
    virtual QString ProblemaSenha(const QString& ligacao, const QString& origem) {
        Q_UNUSED(ligacao);
        Q_UNUSED(origem);
        return QString();
    }
    // True when a connection opens and closes on the string, within the session's time-outs;
    // on a failure, motivo is the driver's reason.
    virtual bool TestaLigacao(const QString& ligacao, QString& motivo) = 0;
    // Hands the session's connection string to the configuration.
    virtual void LigacaoConfiguracao(const QString& ligacao) = 0;
    // Attaches the list settings and loads the company's configuration; the outcome is not looked at.
    virtual void CarregaConfiguracao() = 0;
    // Sets the global table names.
    virtual void IniciaNomesTabelas() = 0;
    // Ends the program at once: nothing more runs and nothing more is saved.
    virtual void TerminaPrograma() = 0;
};

// Installs the windows and services (not owned).
void Instala(Janelas* janelas, Servicos* servicos);

// Runs the start-up loop: returns when a company session is open, or ends the program.
void Main();
// Shows the supervisor-only menu entries to a supervisor of the session, hides them otherwise.
void AjustaMenusSupervisor();
// Ends the program at once, through the installed services.
void TerminaPrograma();

// The file name of the program's own help file.
inline const QString FicheiroAjudaPrograma = QStringLiteral("VelmoraHelp.chm");

// The time-out in seconds that a "Connection" setting spells: its leading number, halves to
// even, 0 when it spells none, clamped to the 32-bit range.
int TempoDaLigacao(const QString& texto);
// The session's time-out from the stored setting "Connection" (default 240): TempoDaLigacao of
// its text, a value beyond platform::MaxTimeoutSeconds taken as that, which the error log says
// once per stored text.
int TempoGuardado();

// Forgets the passes of an earlier run, as at the program's start (tests start afresh with it).
void Reinicia();

}  // namespace Principal
