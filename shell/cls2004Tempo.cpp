// Time arithmetic over "hh:mm" texts.
#include "shell/cls2004Tempo.h"

#include "platform/Failure.h"
#include "platform/Conversao.h"

#include <cstdint>

// On refusal Mensagem holds only the end of a sentence; Calcula puts the name of the time in
// front. Hours run to 23, so 24:00 is refused.
bool cls2004Tempo::ValidaHora(const QString& hora) {
    if (hora.size() != 5) {
        Mensagem = QStringLiteral("com tamanho inválido");
        return false;
    }
    if (hora.at(2) != QLatin1Char(':')) {
        Mensagem = QStringLiteral("com formato inválido");
        return false;
    }
    if (platform::val(hora.left(2)) > 23) {
        Mensagem = QStringLiteral("com valor inválido");
        return false;
    }
    if (platform::val(hora.mid(3, 2)) > 59) {
        Mensagem = QStringLiteral("com Minutos inválidos");
        return false;
    }
    return true;
}

bool cls2004Tempo::Calcula(const QDate& Inicio, const QDate& Fim, const QString& Hini, const QString& HFim) {
    if (!ValidaHora(Hini)) {
        Mensagem = QStringLiteral("Hora Inicial ") + Mensagem;
        return false;
    }
    if (!ValidaHora(HFim)) {
        Mensagem = QStringLiteral("Hora Final ") + Mensagem;
        return false;
    }
    if (Inicio > Fim) {
        Mensagem = QStringLiteral("Data Inicial superior à data final.");
        return false;
    }
    DataIni = Inicio;
    DataFim = Fim;
    HoraFim = platform::clng(platform::val(HFim.left(2)));
    HoraIni = platform::clng(platform::val(Hini.left(2)));
    MinutosFim = platform::clng(platform::val(HFim.right(2)));
    MinutosIni = platform::clng(platform::val(Hini.right(2)));

    // Days and minutes are kept apart, and an end earlier in the day borrows one day: 22:30 to
    // 06:15 on the next date turns 1 day and 375 minutes into 0 days and 1815, which leaves 465
    // minutes, 7 h 45 and a Tempo of 7.75.
    long long dias = Inicio.daysTo(Fim);
    const long long inicio = HoraIni * 60LL + MinutosIni;
    long long fim = HoraFim * 60LL + MinutosFim;
    if (fim < inicio) {  // the end time lies on the next day
        dias -= 1;
        fim += 1440;
    }
    const long long decorrido = fim - inicio;
    Horas = static_cast<int>(dias * 24 + decorrido / 60);
    Minutos = static_cast<int>(decorrido % 60);
    // Minutes as hundredths of an hour, to the nearest (never a half: the divisor is 3 after reducing).
    const long long centesimas = (Minutos * 100LL + 30) / 60;
    Tempo = platform::Money::fromInt(Horas) + platform::Money::fromRaw(centesimas * 100);
    // Set on success too, so only the return value tells: it is false when both dates are the same
    // and the end comes before the start.
    Mensagem = QStringLiteral("Horário indicado é inválido.");
    return dias >= 0;
}

// Both times are taken on today's date, so 22:00 to 06:00 is refused, not read as running past
// midnight.
bool cls2004Tempo::CalculaHora(const QString& Hini, const QString& HFim) {
    const QDate inicio = QDate::currentDate();
    const QDate fim = QDate::currentDate();
    return Calcula(inicio, fim, Hini, HFim);
}

// The result is left in Horas and Minutos, not in the return value: 1.75 gives 105 minutes, 1 h
// 45; 0.125 is 7.5 minutes and becomes 8.
bool cls2004Tempo::ConverteDecimal(const platform::Money& valor) {
    // Hours to whole minutes, halves to the even minute.
    const long long m = valor.times(60).round(0, platform::Rounding::HalfEven).raw() / platform::Money::Scale;
    Horas = platform::toLong32(m / 60);
    Minutos = static_cast<int>(m % 60);
    return false;
}
