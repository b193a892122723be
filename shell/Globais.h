// Session values shared by the whole program: the company connection, time-outs, help
// files, installation and build values, and the working date set by the login.
#pragma once

#include <QDate>
#include <QString>

namespace Globais {

// Build values; the version numbers come from the build (the project's version).
inline const QString TituloPrograma = QStringLiteral("Velmora Integrador");
constexpr int VersaoMaior = VELMORA_VERSAO_MAIOR;
constexpr int VersaoMenor = VELMORA_VERSAO_MENOR;
constexpr int VersaoRevisao = VELMORA_VERSAO_REVISAO;
// The version as the windows write it: major, minor and revision, the minor with at least
// digitosMenor digits and the revision with at least digitosRevisao ("2010.1.3" with 1 and 1,
// "2010.1.03" with 1 and 2, "2010.01.0003" with 2 and 4).
QString Versao(int digitosMenor, int digitosRevisao);
// "<TituloPrograma> v2010.1.03".
QString TituloAplicacao();
// "Velmora - " + TituloAplicacao().
QString NomeAplicacao();

// Set by the start-up loop; the time-outs (seconds, 0 for none) from the setting "Connection"
// when the loop starts, so that every connection it opens is bounded.
inline QString LigacaoEmpresa;
inline int TempoLigacao = 0;
inline int TempoComando = 0;
inline QString AjudaPrograma;
inline QString AjudaGeral;  // also called FicheiroAjudaGeral
inline QString CodigoFundo = QStringLiteral("PT");
inline QString IdInstalacao;

// Set by the login.
inline QDate DataTrabalho;
inline int AnoTrabalho = 0;
inline QString LigacaoAlternativa;  // also called LigacaoUtilizador

// The help file made current by the active window.
inline QString AjudaActual;

}  // namespace Globais
