// Elapsed time between two dates and "hh:mm" texts, and decimal hours back to hours and minutes.
#include "shell/cls2004Tempo.h"

#include <gtest/gtest.h>

namespace {

// Checks the elapsed-time class through its return value, the Horas, Minutos and Tempo fields, and
// the message it leaves behind. Tables of cases cover valid spans, malformed hours and decimal
// conversion, with a new object for each case so that nothing carries over. The fixed date keeps
// the Calcula cases independent of the day they run, while CalculaHora is compared with the
// current date.
const QDate dia(2024, 3, 10);
const QString invalido = QStringLiteral("Horário indicado é inválido.");

// The end falls diasDepois days after the base date. tempo is the span in decimal hours: 1 h 10
// min is 70 / 60 = 1.1666, expected as 1.17.
struct Caso {
    const char* nome;
    int diasDepois;
    const char* inicio;
    const char* fim;
    bool resultado;
    int horas;
    int minutos;
    const char* tempo;
};

}  // namespace

TEST(Tempo, Calcula) {
    // Two days from 08:00 to 10:30 make 48 h + 2 h 30 min, so 50, 30 and 50.5. An end before the
    // start on the same date returns false but still leaves -1 hour in the fields.
    const Caso casos[] = {
        {"passa a meia-noite", 1, "23:30", "00:15", true, 0, 45, "0.75"},
        {"dois dias depois", 2, "08:00", "10:30", true, 50, 30, "50.5"},
        {"dias seguidos, fim antes do inicio", 1, "10:00", "09:00", true, 23, 0, "23"},
        {"iguais", 0, "12:00", "12:00", true, 0, 0, "0"},
        {"uma hora e dez", 0, "09:00", "10:10", true, 1, 10, "1.17"},
        {"uma hora e vinte", 0, "09:00", "10:20", true, 1, 20, "1.33"},
        {"mesma data, fim antes do inicio", 0, "10:00", "09:00", false, -1, 0, "-1"},
        {"letras contam como zero", 0, "ab:cd", "01:05", true, 1, 5, "1.08"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cls2004Tempo t;
        EXPECT_EQ(t.Calcula(dia, dia.addDays(c.diasDepois), QString::fromUtf8(c.inicio), QString::fromUtf8(c.fim)), c.resultado);
        EXPECT_EQ(t.Horas, c.horas);
        EXPECT_EQ(t.Minutos, c.minutos);
        EXPECT_EQ(t.Tempo.toSql(), QString::fromLatin1(c.tempo));
        // The message is left set after a success too.
        EXPECT_EQ(t.Mensagem, invalido);
        EXPECT_EQ(t.DataIni, dia);
        EXPECT_EQ(t.DataFim, dia.addDays(c.diasDepois));
    }
}

TEST(Tempo, HorasInvalidas) {
    struct Invalida {
        const char* hora;
        const char* texto;
    };
    // Each text fails one check: a length of five, the colon, an hour up to 23, minutes up to 59.
    // "08.00" has the right length, so it gets as far as the format check.
    const Invalida horas[] = {
        {"8:00", "com tamanho inválido"},
        {"", "com tamanho inválido"},
        {"08:000", "com tamanho inválido"},
        {"08.00", "com formato inválido"},
        {"24:00", "com valor inválido"},
        {"12:60", "com Minutos inválidos"},
    };
    for (const Invalida& h : horas) {
        SCOPED_TRACE(h.hora);
        const QString hora = QString::fromUtf8(h.hora);
        cls2004Tempo t;
        EXPECT_FALSE(t.Calcula(dia, dia, hora, QStringLiteral("10:00")));
        EXPECT_EQ(t.Mensagem, QStringLiteral("Hora Inicial ") + QString::fromUtf8(h.texto));
        // The dates are not stored when an hour text is refused.
        EXPECT_FALSE(t.DataIni.isValid());
        cls2004Tempo f;
        EXPECT_FALSE(f.Calcula(dia, dia, QStringLiteral("10:00"), hora));
        EXPECT_EQ(f.Mensagem, QStringLiteral("Hora Final ") + QString::fromUtf8(h.texto));
    }
}

TEST(Tempo, DataInicialSuperior) {
    cls2004Tempo t;
    EXPECT_FALSE(t.Calcula(dia.addDays(1), dia, QStringLiteral("08:00"), QStringLiteral("09:00")));
    EXPECT_EQ(t.Mensagem, QStringLiteral("Data Inicial superior à data final."));
    // Horas stays at 0 here, unlike an end hour before the start on one date, which leaves the
    // negative span.
    EXPECT_EQ(t.Horas, 0);
}

TEST(Tempo, CalculaHoraUsaHoje) {
    cls2004Tempo t;
    EXPECT_TRUE(t.CalculaHora(QStringLiteral("08:15"), QStringLiteral("09:45")));
    EXPECT_EQ(t.Horas, 1);
    EXPECT_EQ(t.Minutos, 30);
    EXPECT_EQ(t.DataIni, QDate::currentDate());
    EXPECT_FALSE(t.CalculaHora(QStringLiteral("09:45"), QStringLiteral("08:15")));
    EXPECT_EQ(t.Mensagem, invalido);
}

TEST(Tempo, ConverteDecimal) {
    struct Caso {
        double valor;
        int horas;
        int minutos;
    };
    // 0.025 h is 1.5 min, expected as 2, and 0.0083 h is 0.498 min, expected as 0. A negative
    // value carries its sign into both parts.
    const Caso casos[] = {{1.5, 1, 30}, {0.025, 0, 2}, {-1.5, -1, -30}, {0.0083, 0, 0}, {2.0, 2, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        cls2004Tempo t;
        // The result is false although the fields are filled, so it does not signal a failed
        // conversion.
        EXPECT_FALSE(t.ConverteDecimal(platform::Money::fromDouble(c.valor)));
        EXPECT_EQ(t.Horas, c.horas);
        EXPECT_EQ(t.Minutos, c.minutos);
    }
}
