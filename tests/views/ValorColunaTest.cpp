// What a column shows for a value: its display mask through the program's mask formatter,
// or the caption and the picture of its value list.
#include "LayoutCompleto.h"
#include "platform/Money.h"
#include "views/GruposGrelha.h"
#include "views/LayoutGrelha.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include <cmath>

using views::ColunaGrelha;

TEST(ValorColuna, MascarasEListasDeValores) {
    const QList<views::ItemValor> estados = {{QVariant(qlonglong(1)), QStringLiteral("Aberto"), 1},
                                              {QVariant(QStringLiteral("F")), QStringLiteral("Fechado"), 0},
                                              {QVariant(2.5), QStringLiteral("Meio"), 2}};
    const struct Caso {
        const char* mascara;
        bool usaLista;
        QVariant valor;
        const char* esperado;
    } casos[] = {
        // Numbers, with and without thousands; NUMERIC columns arrive as text.
        {"#,##0.00", false, 1234567.891, "1,234,567.89"},
        {"#,##0.00", false, QStringLiteral("1234.5"), "1,234.50"},
        {"#,##0.00", false, QVariant::fromValue(platform::Money::parse(QStringLiteral("-98765.4321"))), "-98,765.43"},
        {"0.00", false, 1234.5, "1234.50"},
        {"##0", false, qlonglong(1234567), "1234567"},
        {"0", false, 42, "42"},
        // Zero and negatives.
        {"#,##0.00", false, 0, "0.00"},
        {"##0", false, 0, "0"},
        {"#,##0.00", false, -1234.5, "-1,234.50"},
        {"0.00", false, QStringLiteral("-0.004"), "0.00"},
        // Halves go toward plus infinity, as amounts are rounded.
        {"0.00", false, QStringLiteral("2.345"), "2.35"},
        {"0.00", false, QStringLiteral("-2.345"), "-2.34"},
        {"0", false, 2.5, "3"},
        {"0", false, -2.5, "-2"},
        {"##0", false, QStringLiteral("0.5"), "1"},
        // Dates, with the month as M or m, and times.
        {"dd-MM-yyyy", false, QDate(2026, 3, 1), "01-03-2026"},
        {"dd/mm/yyyy", false, QDate(2026, 12, 9), "09/12/2026"},
        {"dd-MM-yyyy", false, QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58)), "01-03-2026"},
        {"dd-MM-yyyy hh:nn:ss", false, QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9)), "01-03-2026 14:05:09"},
        {"dd/mm/yy hh:mm", false, QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9)), "01/03/26 14:05"},
        {"hh:mm", false, QTime(9, 7), "09:07"},
        {"dd-MM-yyyy", false, QStringLiteral("2026-03-01"), "01-03-2026"},
        {"dd-MM-yyyy", false, QStringLiteral("2026-03-01 10:30:00"), "01-03-2026"},
        {"dd\" de \"MM", false, QDate(2026, 3, 1), "01 de 03"},
        // What the mask does not suit, or a mask nobody knows: the value as it is.
        {"dd-MM-yyyy", false, 45000, "45000"},
        {"dd-MM-yyyy", false, QStringLiteral("ontem"), "ontem"},
        {"#,##0.00", false, QStringLiteral("abc"), "abc"},
        {"#,##0.00", false, QDate(2026, 3, 1), "2026-03-01"},
        {"#,##0", false, 1e300, "1e+300"},
        {"Currency", false, 12.5, "12.5"},
        {"0.00%", false, 0.15, "0.15"},
        {"0.00E+00", false, 1234, "1234"},
        {"0dd", false, 5, "5"},
        {"", false, 12.5, "12.5"},
        {"", false, QStringLiteral("Lisboa"), "Lisboa"},
        {"#,##0.00", false, QVariant(), ""},
        // Value lists: the caption, numbers matched as numbers; a value missing from the
        // list goes through the mask; a column that does not use its list shows the value.
        {"", true, qlonglong(1), "Aberto"},
        {"", true, QStringLiteral("1"), "Aberto"},
        {"", true, QStringLiteral("1.00"), "Aberto"},
        {"", true, QStringLiteral("F"), "Fechado"},
        {"", true, QStringLiteral("f"), "f"},
        {"", true, QStringLiteral("2.5"), "Meio"},
        {"0.00", true, 9, "9.00"},
        {"", true, QVariant(), ""},
        {"0.00", false, qlonglong(1), "1.00"},
    };
    for (const Caso& c : casos) {
        ColunaGrelha col;
        col.Format = QString::fromUtf8(c.mascara);
        col.ValueList = estados;
        col.HasValueList = c.usaLista;
        EXPECT_EQ(col.TextoValor(c.valor, QLocale::c()), QString::fromUtf8(c.esperado)) << c.mascara << " " << c.valor.toString().toStdString();
    }
    // The locale gives the separators.
    ColunaGrelha valor;
    valor.Format = QStringLiteral("#,##0.00");
    EXPECT_EQ(valor.TextoValor(1234.5, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1.234,50"));
}

TEST(ValorColuna, ImagemDoItemDaLista) {
    views::LayoutGrelha l = testeviews::layoutCompleto();
    const ColunaGrelha& estado = *l.Columns.Item(QStringLiteral("Estado"));
    ASSERT_EQ(l.Images.size(), 2);
    EXPECT_EQ(l.ImagemValor(estado, 0), l.Images.at(0));
    EXPECT_EQ(l.ImagemValor(estado, QStringLiteral("1")), l.Images.at(1));
    EXPECT_TRUE(l.ImagemValor(estado, 5).isNull());  // not in the list
    const ColunaGrelha& doc = *l.Columns.Item(QStringLiteral("NumDoc"));
    EXPECT_TRUE(l.ImagemValor(doc, 2.5).isNull());  // its item names no picture
    l.Images.removeLast();
    EXPECT_TRUE(l.ImagemValor(estado, 1).isNull());  // it names a picture the layout lacks
    for (int fora : {0, -1, 2}) EXPECT_TRUE(l.Imagem(fora).isNull()) << fora;
}

TEST(ValorColuna, TextoDoValorQueAListaNaoTem) {
    ColunaGrelha col;
    col.ValueList = {{QVariant(-1), QStringLiteral("(Não Autorizado)"), 0}, {QVariant(2), QStringLiteral("Imp. e Processado"), 0}};
    col.HasValueList = true;
    col.InvalidValueText = QStringLiteral("(N/ Definido)");
    col.GroupPrefix = QStringLiteral("Situação : ");
    const struct {
        QVariant valor;
        const char* celula;
        const char* grupo;
    } casos[] = {
        {-1, "(Não Autorizado)", "Situação : (Não Autorizado)"},
        {QStringLiteral("2"), "Imp. e Processado", "Situação : Imp. e Processado"},
        {7, "(N/ Definido)", "Situação : (N/ Definido)"},
        {QStringLiteral("x"), "(N/ Definido)", "Situação : (N/ Definido)"},
        {QVariant(), "(N/ Definido)", "Situação : (N/ Definido)"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(col.TextoValor(c.valor, QLocale::c()), QString::fromUtf8(c.celula)) << c.valor.toString().toStdString();
        EXPECT_EQ(views::TextoGrupo(col, c.valor), QString::fromUtf8(c.grupo)) << c.valor.toString().toStdString();
    }
    // A column that does not use its list shows the value itself.
    col.HasValueList = false;
    EXPECT_EQ(col.TextoValor(7, QLocale::c()), QStringLiteral("7"));
    EXPECT_EQ(views::TextoGrupo(col, 7), QStringLiteral("Situação : 7"));
}
