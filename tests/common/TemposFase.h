// The people and equipment of a factory with their hourly rates, and the time sheet of their
// bookings on production phases, for tests.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QVariant>

namespace testsupport {

// Rates are amounts as text ("12.5"); a null QVariant leaves the rate empty. Each answers the new
// row's id.
int gravaTipoPessoa(platform::Connection& cn, const QString& descricao, const QVariant& valorHora);
int gravaPessoa(platform::Connection& cn, const QString& nome, int idTipoPessoa, const QVariant& valorHora);
int gravaTipoEquipamento(platform::Connection& cn, const QString& descricao, const QVariant& valorHora);
int gravaEquipamento(platform::Connection& cn, const QString& descricao, int idTipoEquipamento, const QVariant& valorHora);

// A booking of a person (and the equipment used; 0 none) on a phase: a closed work booking
// unless changed. Durations, stop and factor are amounts as text; null leaves them empty.
struct TempoTeste {
    int IdPessoa = 0;
    int IdOrdemFase = 0;
    int IdEquip = 0;
    short TipoTempo = 0;
    short SituacaoTempo = 1;
    short EstadoInTempo = 2;
    short EstadoOutTempo = 2;
    QVariant DuracaoDecTempo = QStringLiteral("0");
    QVariant ParagemTempo = QStringLiteral("0");
    QVariant FactorTempo = QStringLiteral("0");
};
int gravaTempo(platform::Connection& cn, const TempoTeste& t);

}  // namespace testsupport
