// Time elapsed between a start and an end (a date and an "hh:mm" text each), in hours and
// minutes and in decimal hours; and decimal hours turned back into hours and minutes.
#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>

class cls2004Tempo {
public:
    QString Mensagem;   // text of the last failure
    int Minutos = 0;    // minutes of the result, 0 to 59
    int Horas = 0;      // whole hours of the result, days included
    platform::Money Tempo;  // the result in decimal hours, two decimals
    int MinutosIni = 0;
    int MinutosFim = 0;
    int HoraFim = 0;
    int HoraIni = 0;
    QDate DataFim;
    QDate DataIni;

    // Sets Horas and Minutos from decimal hours (both with the sign of the value). Always false.
    bool ConverteDecimal(const platform::Money& valor);
    // True when the elapsed time was computed. Mensagem is left at "Horário indicado é inválido."
    // after a computation whether or not it succeeded; it is meant to be read after a false result.
    bool Calcula(const QDate& Inicio, const QDate& Fim, const QString& Hini, const QString& HFim);
    // Calcula with today as both the start and the end date.
    bool CalculaHora(const QString& Hini, const QString& HFim);

private:
    bool ValidaHora(const QString& hora);
};
