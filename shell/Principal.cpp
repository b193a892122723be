// The start-up loop and the supervisor menu.
#include "shell/Principal.h"

#include "shell/KV2004Ligacao.h"
#include "shell/KV2004Mensagens.h"

#include "platform/Conversao.h"
#include "platform/Passo.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "platform/Timeouts.h"
#include "shell/Globais.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <limits>

namespace Principal {

namespace {

Janelas* gJanelas = nullptr;
Servicos* gServicos = nullptr;

// Passes that reached the connection step since the program started; only "any" matters.
short NumPassagens = 0;
// True once the picker was shown in this run of Main: a failed pass goes back to it.
bool UsaListaEmpresas = false;
// The stored time-out text whose excess the error log has told of in this run.
QString TempoAvisado;

}  // namespace

void Instala(Janelas* janelas, Servicos* servicos) {
    gJanelas = janelas;
    gServicos = servicos;
}

void Reinicia() {
    NumPassagens = 0;
    UsaListaEmpresas = false;
    TempoAvisado.clear();
}

void TerminaPrograma() {
    if (gServicos) gServicos->TerminaPrograma();
}

void AjustaMenusSupervisor() {
    if (gJanelas) gJanelas->MostraMenusSupervisor(UserFact().Supervisor);
}

int TempoDaLigacao(const QString& texto) {
    const double valor = platform::val(texto);
    if (valor >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (valor <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return platform::clng(valor);
}

int TempoGuardado() {
    const QString texto = platform::getSetting(QStringLiteral("Connection"), QStringLiteral("240")).toString();
    const int tempo = TempoDaLigacao(texto);
    if (tempo <= platform::MaxTimeoutSeconds) return tempo;
    // A value the database could not take (PostgreSQL would refuse every connection): the
    // largest one serves, and the error log says so once for the text found.
    if (TempoAvisado != texto) {
        TempoAvisado = texto;
        KV2004RotinasBase::GravarLogErros(
            QStringLiteral("Definição \"Connection\" (tempo máximo de espera do SQL) com %1 segundos, acima do máximo "
                           "de %2: usados %2 segundos. Grave o tempo em Geral › Configurar.")
                .arg(texto.trimmed().left(40))
                .arg(platform::MaxTimeoutSeconds),
            {});
    }
    return platform::MaxTimeoutSeconds;
}

namespace {
// The session's connection and command time-outs from the setting "Connection".
void LerTempos() {
    const int tempo = TempoGuardado();
    Globais::TempoLigacao = tempo;
    Globais::TempoComando = tempo;
}
}  // namespace

void Main() {
    if (!gJanelas || !gServicos) return;
    Janelas& janelas = *gJanelas;
    Servicos& servicos = *gServicos;

    Globais::AjudaPrograma = platform::inProgramFolder(FicheiroAjudaPrograma);
    Globais::AjudaActual = Globais::AjudaPrograma;
    Globais::AjudaGeral = platform::inProgramFolder(QStringLiteral("KVGeralHelp.chm"));
    Globais::CodigoFundo = QStringLiteral("PT");
    // A settings file that cannot be read leaves every setting at its default: the error log
    // says so, once.
    platform::setSettingsProblemHandler([](const QString& texto) { KV2004RotinasBase::GravarLogErros(texto, {}); });
    // A step of a longer run that fails and is skipped (a progress display, a work table's
    // clean-up, one of the configuration's reads) leaves its failure in the error log.
    KV2004RotinasBase::InstalaLogErros();
    Globais::IdInstalacao = platform::getSetting(QStringLiteral("IdInstalacao"), QString()).toString();
    // Every connection of the session, from the connection test on, is bounded by the setting: a
    // server that stops answering ends the test, the login and the configuration load in time.
    LerTempos();

    UsaListaEmpresas = false;
    if (NumPassagens == 0) janelas.MostraJanelaPrincipal();

    Globais::LigacaoEmpresa.clear();
    for (;;) {
        const QString grupo = servicos.LerLigacao(QStringLiteral("GRUPO"));
        if (grupo.isEmpty()) {
            // Without a company list only the first run opens a session.
            if (NumPassagens > 0) {
                servicos.TerminaPrograma();
                return;
            }
        } else {
            // While the operator chooses, no session is open: nothing of the one that ended
            // (company, user) stays on the main window's background.
            UserFact().LogOff();
            janelas.EsqueceSessao();
            janelas.RePaintLogo();
            const RespostaEntrada resposta = janelas.MostraEntrada();
            Globais::LigacaoEmpresa = resposta.myOBDC;
            if (resposta.bSaida) {
                servicos.TerminaPrograma();
                return;
            }
            UsaListaEmpresas = true;
        }

        if (NumPassagens == 0) NumPassagens = 1;

        // Why InstKV.txt gave nothing, for the failure window: the operator is told which file to mend.
        QString problema;
        QString origem = QStringLiteral("GrupoKV.txt (empresa escolhida)");
        if (Globais::LigacaoEmpresa.isEmpty()) {
            origem = platform::inProgramFolder(QStringLiteral("InstKV.txt"));
            const QString instalacao = servicos.LerLigacao(QStringLiteral("OBDC"));
            if (!instalacao.trimmed().isEmpty()) Globais::LigacaoEmpresa = instalacao;
            else problema = servicos.ProblemaLigacao(QStringLiteral("OBDC"));
        }
        // A stored password that cannot be read leaves the string without one: the server's
        // refusal alone would not tell the operator why.
        const QString senhaIlegivel = servicos.ProblemaSenha(Globais::LigacaoEmpresa, origem);
        if (!senhaIlegivel.isEmpty()) {
            KV2004RotinasBase::GravarLogErros(senhaIlegivel, {});
            problema = problema.isEmpty() ? senhaIlegivel : problema + QLatin1Char('\n') + senhaIlegivel;
        }
        Globais::LigacaoEmpresa = servicos.DesencriptaLigacao(Globais::LigacaoEmpresa);

        QString motivo;
        if (!servicos.TestaLigacao(Globais::LigacaoEmpresa, motivo)) {
            // The password is never shown: the operator sees the rest of the string, and why
            // the driver could not connect (no such database, server down, password refused).
            QString texto = QStringLiteral("DSN(ODBC)=") + KV2004RotinasBase::OcultaSenha(Globais::LigacaoEmpresa);
            if (!problema.isEmpty()) texto += QLatin1Char('\n') + problema;
            janelas.MostraErroLigacao(texto, motivo);
            if (UsaListaEmpresas) continue;
            servicos.TerminaPrograma();
            return;
        }

        servicos.LigacaoConfiguracao(Globais::LigacaoEmpresa);

        if (janelas.MostraLogin()) break;
        if (UsaListaEmpresas) continue;
        servicos.TerminaPrograma();
        return;
    }

    janelas.RePaintLogo();
    servicos.CarregaConfiguracao();
    servicos.IniciaNomesTabelas();
    AjustaMenusSupervisor();
    LerTempos();
    janelas.RefazerMenuListagens();
    janelas.ConfiguraListagens();
}

}  // namespace Principal
