// The two text scramblers: round trips, lengths, errors, check values and control codes.
#include "platform/Failure.h"
#include "platform/TextFiles.h"
#include "shell/Cls2001Criptar.h"
#include "shell/cls0000Criptar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks two text scramblers that turn a text and a key into printable characters and back. Tests
// scramble with one object and read with another or the same one, then compare the text, the error
// number and its message, and the check codes derived from the text. Helpers supply texts of many
// lengths and byte values, the trimming expected and the packed length. Fixed outputs guard the
// format, since stored texts must remain readable.
QString deCodigos(std::initializer_list<int> c) {
    QString s;
    for (int v : c) s += platform::windows1252Char(v);
    return s;
}

// Texts of many lengths and of every byte value, with and without blanks at the ends.
QStringList textos() {
    QStringList t;
    t << QStringLiteral("a") << QStringLiteral("ADM") << QStringLiteral("  palavra passe  ") << QStringLiteral("111")
      << QStringLiteral("Gerência € ç ÿ") << QString(5, QLatin1Char('x')) << QString(7, QLatin1Char('y'));
    QString todos;
    for (int c = 0; c < 256; ++c) todos += platform::windows1252Char(c);
    t << todos;
    // The 4103 text is made of character 255 only and is the longest of its kind that fits: 255 x
    // 4103 x 4104 / 2 = 2146935780, just below the 32-bit limit. The other lengths step by 37,
    // which is odd and so reaches all 256 values before repeating.
    for (int n : {2, 4, 6, 8, 17, 64, 333, 1000, 4103}) {
        QString s;
        for (int i = 0; i < n; ++i) s += platform::windows1252Char(n == 4103 ? 255 : (i * 37 + n) % 256);
        t << s;
    }
    return t;
}

// Strips character 32 alone. QString::trimmed would also take tabs and other white space, which
// these texts contain and the scramblers keep.
QString aparado(const QString& s) {
    int i = 0, j = s.size();
    while (i < j && s.at(i) == QLatin1Char(' ')) ++i;
    while (j > i && s.at(j - 1) == QLatin1Char(' ')) --j;
    return s.mid(i, j - i);
}

// Three bytes become four characters and a started group adds one more, hence the rounding up.
// Three letters with 6 bytes added make m = 9, and 9 + 11 / 3 = 12 characters.
int comPacote(int m) { return m + (m + 2) / 3; }

}  // namespace

TEST(Cls2001Criptar, RoundTripsGiveTheTrimmedTextAndTheLengthsFollowTheFormula) {
    for (const QString& t : textos()) {
        const QString esperado = aparado(t);
        if (esperado.isEmpty()) continue;
        Cls2001Criptar e;
        e.DoEncrypta(t, QStringLiteral("Chave"));
        ASSERT_TRUE(e.Valido()) << t.size();
        // This class adds 6 bytes to the trimmed text, whatever the key.
        EXPECT_EQ(e.Texto.size(), comPacote(esperado.size() + 6));
        EXPECT_EQ(e.Cripta(), e.Texto);
        // Codes 63 to 126 are 64 characters, so each one carries six bits.
        for (QChar c : e.Texto) ASSERT_TRUE(c.unicode() >= 63 && c.unicode() <= 126);

        Cls2001Criptar d;
        // The key is given in another case and with blanks around it, and must still count as the
        // same key.
        d.DoDescrypta(e.Texto, QStringLiteral("  cHAVE "));
        ASSERT_TRUE(d.Valido()) << t.size();
        EXPECT_EQ(d.nErro, 0);
        EXPECT_EQ(d.Erro(), QString());
        EXPECT_EQ(d.Texto, esperado);
    }
}

TEST(cls0000Criptar, RoundTripsGiveTheTrimmedTextAndTheLengthsFollowTheFormula) {
    for (const QString& t : textos()) {
        const QString esperado = aparado(t);
        if (esperado.isEmpty()) continue;
        cls0000Criptar e;
        e.DoEncrypta(t, QStringLiteral("kz"));
        ASSERT_TRUE(e.Valido()) << t.size();
        // The 2 is the length of the key "kz" and 18 is fixed. The reference text ADM under the
        // four-letter key vqmd agrees: 3 + 4 + 18 = 25, packed into 34 characters.
        EXPECT_EQ(e.Texto.size(), comPacote(esperado.size() + 2 + 18));

        cls0000Criptar d;
        d.DoDescrypta(e.Texto, QStringLiteral(" KZ "));
        ASSERT_TRUE(d.Valido()) << t.size();
        EXPECT_EQ(d.MsgErro(), QString());
        EXPECT_EQ(d.Texto, esperado);
        EXPECT_EQ(d.CodigoSeguranca(), e.CodigoSeguranca());
    }
}

// An object that has done nothing yet already reports error 3, so it can't be mistaken for a valid
// result. A text of blanks counts as empty, because it is trimmed first.
TEST(Criptar, FreshObjectsAndEmptyTexts) {
    Cls2001Criptar a;
    EXPECT_EQ(a.nErro, 3);
    EXPECT_EQ(a.Erro(), QStringLiteral("Vazio"));
    EXPECT_FALSE(a.Valido());
    cls0000Criptar b;
    EXPECT_EQ(b.NumErro, 3);
    EXPECT_EQ(b.MsgErro(), QStringLiteral("Inicialização(vazio)"));
    EXPECT_FALSE(b.Valido());

    for (const QString& t : {QString(), QStringLiteral("    ")}) {
        a.DoEncrypta(t, QStringLiteral("k"));
        EXPECT_EQ(a.nErro, 1);
        EXPECT_EQ(a.Erro(), QStringLiteral("Texto a encriptar vazio"));
        b.DoEncrypta(t, QStringLiteral("k"));
        EXPECT_EQ(b.NumErro, 1);
        EXPECT_EQ(b.MsgErro(), QStringLiteral("Texto a encriptar vazio"));
    }
    a.DoDescrypta(QString(), QStringLiteral("k"));
    EXPECT_EQ(a.nErro, 1);
    b.DoDescrypta(QString(), QStringLiteral("k"));
    EXPECT_EQ(b.NumErro, 1);
}

TEST(Criptar, UnreadableStrings) {
    struct Caso {
        QString cifra;
        short n2001;
        QString erro2001;
        short n0000;
        QString erro0000;
    };
    const Caso casos[] = {
        // A single character unpacks to nothing.
        {QStringLiteral("?"), 0, QString(), 0, QString()},
        // Characters below the alphabet cannot be unpacked.
        {QStringLiteral("!!!!"), 5, QStringLiteral("Encriptação inválida"), 5, QStringLiteral("Encriptação inválida")},
        {QStringLiteral("ab cd"), 5, QStringLiteral("Encriptação inválida"), 5, QStringLiteral("Encriptação inválida")},
        // Too short to hold the check value.
        {QStringLiteral("????"), 4, QStringLiteral("Texto de encriptação curto"), 4, QStringLiteral("Texto de encriptação curto < 6")},
    };
    // Four characters unpack to three bytes, fewer than the 6 a check value needs. A single "?" is
    // the odd one out: it gives no error and an empty text, so error 0 doesn't promise any text.
    for (const Caso& c : casos) {
        Cls2001Criptar a;
        a.DoDescrypta(c.cifra, QStringLiteral("k"));
        EXPECT_EQ(a.nErro, c.n2001) << c.cifra.toStdString();
        EXPECT_EQ(a.Erro(), c.erro2001);
        // The text is checked only when there is no error, since this class may leave unverified
        // text behind. The other class must leave it empty in every case here.
        if (c.n2001 == 0) EXPECT_EQ(a.Texto, QString());
        cls0000Criptar b;
        b.DoDescrypta(c.cifra, QStringLiteral("k"));
        EXPECT_EQ(b.NumErro, c.n0000) << c.cifra.toStdString();
        EXPECT_EQ(b.MsgErro(), c.erro0000);
        EXPECT_EQ(b.Texto, QString());
    }
}

TEST(Criptar, AWrongKeyOrABlankAroundTheStringIsDetected) {
    Cls2001Criptar a;
    a.DoEncrypta(QStringLiteral("segredo"), QStringLiteral("certa"));
    const QString cifra = a.Texto;
    a.DoDescrypta(cifra, QStringLiteral("errada"));
    EXPECT_EQ(a.nErro, 2);
    EXPECT_EQ(a.Erro(), QStringLiteral("[Inválido]"));
    // Callers have to ask Valido before they use Texto, because a wrong key still leaves
    // characters in it.
    EXPECT_FALSE(a.Texto.isEmpty());  // the unverified text stays
    EXPECT_EQ(a.CodigoSeguranca(), QStringLiteral("000000-000"));
    // The scrambled string isn't trimmed, unlike the plain text and the key: one blank on either
    // side is enough to make it invalid.
    for (const QString& s : {QStringLiteral(" ") + cifra, cifra + QStringLiteral(" ")}) {
        a.DoDescrypta(s, QStringLiteral("certa"));
        EXPECT_FALSE(a.Valido());
    }

    // Counts how often a wrong key ends in error 3. Every one of the 40 must be invalid with an
    // empty text, but up to two may fail with another number.
    int tres = 0;
    for (int i = 0; i < 40; ++i) {
        cls0000Criptar b;
        b.DoEncrypta(QStringLiteral("segredo %1").arg(i), QStringLiteral("certa"));
        b.DoDescrypta(b.Texto, QStringLiteral("outra%1").arg(i));
        EXPECT_FALSE(b.Valido());
        EXPECT_EQ(b.Texto, QString());
        tres += b.NumErro == 3;
    }
    EXPECT_GE(tres, 38);
    cls0000Criptar b;
    b.DoEncrypta(QStringLiteral("segredo"), QStringLiteral("certa"));
    b.DoDescrypta(b.Texto + QStringLiteral(" "), QStringLiteral("certa"));
    EXPECT_FALSE(b.Valido());
}

TEST(Criptar, ArithmeticLimitsRaiseOverflow) {
    Cls2001Criptar a;
    try {
        // One character more than the longest text that fits: 255 x 4104 x 4105 / 2 = 2147982300,
        // above 2147483647.
        a.DoEncrypta(QString(4104, QChar(0xFF)), QStringLiteral("k"));
        FAIL() << "no overflow";
    } catch (const platform::Failure& f) {
        EXPECT_EQ(f.Number, platform::ErrOverflow);
    }
    cls0000Criptar b;
    // The sum over the key is held in 16 bits: 129 x 255 = 32895 is over 32767.
    EXPECT_THROW(b.DoEncrypta(QStringLiteral("x"), QString(129, QChar(0xFF))), platform::Failure);
    b.DoEncrypta(QStringLiteral("x"), QString(128, QChar(0xFF)));  // 128 x 255 = 32640 fits
    EXPECT_TRUE(b.Valido());

    // A check value so large that even the halved product leaves 32 bits.
    for (int n = 1400;; ++n) {
        const long long sum = 255LL * n * (n + 1) / 2;
        // Looks for the first length whose sum, halved and multiplied by its last two digits, is
        // still too large. 1400 gives 250078500, whose last digits are 00, so the product is 0.
        // 1401 gives 250435755, and half of that times 55 is about 6887 million.
        if (std::floor(sum / 2.0 * (sum % 100)) <= 2147483647.0) continue;
        a.DoEncrypta(QString(n, QChar(0xFF)), QStringLiteral("k"));
        ASSERT_TRUE(a.Valido());
        // Scrambling itself succeeds at this length; only asking for the security code overflows.
        EXPECT_EQ(a.CodigoInterno(), sum);
        EXPECT_THROW(a.CodigoSeguranca(), platform::Failure);
        break;
    }
}

TEST(Criptar, RightsStringOfAThousandCharacters) {
    // Sum of 1000 "1" is 24524500; a "0" at position p lowers it by p.
    struct Caso {
        int zeroEm;
        long interno;
        QString controlo;
    };
    const Caso casos[] = {
        {12, 24524488, QStringLiteral("095815-488")},  // x 88 leaves 32 bits: halved product
        {1, 24524499, QStringLiteral("983321-499")},   // x 99, halved as well
        {50, 24524450, QStringLiteral("243342-450")},  // x 50 fits
        {100, 24524400, QStringLiteral("000000-400")}, // x 0
    };
    for (const Caso& c : casos) {
        QString direitos(1000, QLatin1Char('1'));
        // zeroEm counts from 1, as the weights of the sum do, while the string is indexed from 0.
        direitos[c.zeroEm - 1] = QLatin1Char('0');
        Cls2001Criptar a;
        a.DoEncrypta(direitos, QStringLiteral("ADM"));
        EXPECT_EQ(a.CodigoInterno(), c.interno);
        EXPECT_EQ(a.CodigoSeguranca(), c.controlo);

        // Reading back: the eight-digit sum is found by its first six digits.
        Cls2001Criptar d;
        d.DoDescrypta(a.Texto, QStringLiteral("adm"));
        ASSERT_TRUE(d.Valido());
        EXPECT_EQ(d.Texto, direitos);
        // After reading, the internal code is the shortened one: 24524488 becomes 245244. It
        // therefore differs from the code of the object that did the scrambling, although the text
        // is the same.
        EXPECT_EQ(d.CodigoInterno(), c.interno / 100);
    }
}

// Fixed outputs: any change of the generator or of the shared values breaks them, and with
// them every scrambled text already stored.
TEST(Criptar, ReferenceVectors) {
    struct Caso {
        QString texto, chave, c2001, seg2001, c0000, seg0000, segur;
    };
    const Caso casos[] = {
        {QStringLiteral("ADM"), QStringLiteral("vqmd"), QStringLiteral("p_PaL~iFX{IY"), QStringLiteral("013824-432"),
         QStringLiteral("?ZU`QuTFb`E]GtKfwPNqNM_QQULnyT\\wvW"), QStringLiteral("278349-993"), QStringLiteral("K7N34R-99S")},
        {QStringLiteral("111"), QStringLiteral("ADM"), QStringLiteral("iGilHtlM@Xgn"), QStringLiteral("027636-294"),
         QStringLiteral("QZYvQxXyxhDsYHBTK^C|iHakHd|]@Rhj"), QStringLiteral("021744-812"), QStringLiteral("I2U74M-81T")},
        {QStringLiteral("Palavra-Passe"), QStringLiteral("kz"), QStringLiteral("O_DIAHyqz{SZgXsTuwCpHs@xZB"),
         QStringLiteral("420509-947"), QStringLiteral("XOnGdKS_aMhz~H\\CKPl\\S^[F}dv{SwARd^lhTsXdDoIC"),
         QStringLiteral("515361-469"), QStringLiteral("P1O36L-46K")},
    };
    for (const Caso& c : casos) {
        Cls2001Criptar a;
        a.DoEncrypta(c.texto, c.chave);
        cls0000Criptar b;
        b.DoEncrypta(c.texto, c.chave);
        EXPECT_EQ(a.Texto, c.c2001);
        EXPECT_EQ(a.CodigoSeguranca(), c.seg2001);
        EXPECT_EQ(b.Texto, c.c0000);
        EXPECT_EQ(b.CodigoSeguranca(), c.seg0000);
        // The second, fourth, fifth, seventh and eighth digits of the security code pass through
        // as they are and the other four places become letters: 278349-993 gives K7N34R-99S.
        EXPECT_EQ(b.Seguranca(), c.segur);
    }
    // After a failed reading every digit is 0: the letters at their distances from the fixed
    // letters, and the fixed letter for the zeros left.
    cls0000Criptar b;
    b.DoDescrypta(QStringLiteral("segredo?"), QStringLiteral("k"));
    ASSERT_FALSE(b.Valido());
    EXPECT_EQ(b.CodigoSeguranca(), QStringLiteral("000000-000"));
    EXPECT_EQ(b.Seguranca(), QStringLiteral("EQZQQE-QQZ"));
}
