// Session values shared by the whole program: the company connection, time-outs, help
// files, installation and build values, and the working date set by the login.
#pragma once

#include <QDate>
#include <QString>

namespace Globais {

// Build values.
inline const QString TituloPrograma = QStringLiteral("Velmora Integrador");
constexpr int VersaoMaior = 2010;
constexpr int VersaoMenor = 1;
constexpr int VersaoRevisao = 3;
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
