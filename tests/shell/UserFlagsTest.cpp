// Levels, rights, saved copies and log-off of the user classes, without a database.
#include "platform/Failure.h"
#include "shell/cls2004User.h"
#include "shell/cls2004UserFact.h"
#include "shell/clsTreskUsr.h"

#include <gtest/gtest.h>

namespace {

// Exercises three user classes in memory: how a level text sets the flags, how a right's number is
// looked up in the Propriedades string, and how state is saved, reset and restored. The session
// user holds a document manager's user, reached through TreskUsr(), and its save, restore and
// log-off act on that inner user too. Earlier state decides the lookups: the supervisor flag can
// answer without the string, and right 399 of the session user opens the document manager's
// rights.
struct Flags {
    bool Supervisor, Iva, Reflete, AnularDoc, RECLASSIFICA;
};

// Serves both classes that carry these five member names. cls2004User is read through Anular
// instead, so its tests compare field by field.
template <class U>
Flags flagsOf(const U& u) {
    return {u.Supervisor, u.Iva, u.Reflete, u.AnularDoc, u.RECLASSIFICA};
}

void expectFlags(const Flags& got, const Flags& want) {
    EXPECT_EQ(got.Supervisor, want.Supervisor);
    EXPECT_EQ(got.Iva, want.Iva);
    EXPECT_EQ(got.Reflete, want.Reflete);
    EXPECT_EQ(got.AnularDoc, want.AnularDoc);
    EXPECT_EQ(got.RECLASSIFICA, want.RECLASSIFICA);
}

// A level is read as a number whose digits count only when they are 1: hundreds give Supervisor,
// tens give Iva and Reflete, units give AnularDoc and RECLASSIFICA. So "200" sets nothing, "10.6"
// rounds to 11 and acts like "011", and an empty text or letters count as 0.
struct LevelCase {
    const char* level;
    Flags flags;
};

// The session user and the document manager's user read a level alike.
const LevelCase kLevels[] = {
    {"111", {true, true, true, true, true}},   {"010", {false, true, true, false, false}},
    {"200", {false, false, false, false, false}}, {"011", {false, true, true, true, true}},
    {"", {false, false, false, false, false}},  {"abc", {false, false, false, false, false}},
    {"100", {true, false, false, false, false}}, {"10.6", {false, true, true, true, true}},
};

}  // namespace

TEST(UserFactLevel, EachLevelGivesItsFlagsAndLogsOn) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(c.level);
        cls2004UserFact u;
        EXPECT_FALSE(u.LogOn());
        // The two classes answer the same level differently: the session user returns false and
        // the document manager's user true, so the result does not tell whether a level was
        // accepted.
        EXPECT_FALSE(u.Permissao(QString::fromLatin1(c.level)));
        expectFlags(flagsOf(u), c.flags);
        // Any level that can be read logs the user on, even "" or "abc", which set no flag.
        EXPECT_TRUE(u.LogOn());

        clsTreskUsr t;
        EXPECT_TRUE(t.Permissao(QString::fromLatin1(c.level)));
        expectFlags(flagsOf(t), c.flags);
        EXPECT_TRUE(t.LogOn());
        // The manager's right follows the tens digit: "100" makes a supervisor who is not a
        // manager.
        EXPECT_EQ(t.GestorTresk(), t.Iva);
    }
}

TEST(UserFactLevel, ALowerLevelNeverClearsRefleteOrReclassifica) {
    cls2004UserFact u;
    u.Permissao("111");
    // Going from 111 to 000 on one object clears Supervisor, Iva and AnularDoc, while Reflete and
    // RECLASSIFICA stay set. Only LogOff brings those two back to false, which matters when an
    // object is reused for another user.
    u.Permissao("000");
    expectFlags(flagsOf(u), {false, false, true, false, true});

    clsTreskUsr t;
    t.Permissao("111");
    t.Permissao("000");
    expectFlags(flagsOf(t), {false, false, true, false, true});
}

TEST(UserFactLevel, ALevelBeyondSixteenBitsRaisesAfterClearingTheFlags) {
    cls2004UserFact u;
    u.Permissao("111");
    // u and t start with full flags to show which ones are cleared before the failure; fresh
    // starts with none, to show that a failed level does not log it on.
    cls2004UserFact fresh;
    clsTreskUsr t;
    t.Permissao("111");
    // 32768 is one more than a signed 16-bit number holds and -40000 lies below its minimum of
    // -32768. The 32767 at the end still passes.
    for (const char* level : {"32768", "-40000"}) {
        SCOPED_TRACE(level);
        try {
            u.Permissao(level);
            // Reached only when nothing was raised. The try block stands in for EXPECT_THROW
            // because the failure's number is checked as well.
            ADD_FAILURE() << "no failure";
        } catch (const platform::Failure& f) {
            EXPECT_EQ(f.Number, platform::ErrOverflow);
        }
        expectFlags(flagsOf(u), {false, false, true, false, true});
        EXPECT_THROW(fresh.Permissao(level), platform::Failure);
        EXPECT_FALSE(fresh.LogOn());
        EXPECT_THROW(t.Permissao(level), platform::Failure);
        expectFlags(flagsOf(t), {false, false, true, false, true});
    }
    EXPECT_NO_THROW(fresh.Permissao("32767"));
}

TEST(OlderUserLevel, TensGoWithReclassificaAndUnitsWithReflete) {
    struct Case {
        const char* level;
        bool Supervisor, Iva, RECLASSIFICA, Anular, Reflete;
    };
    // Here the tens digit sets Iva with RECLASSIFICA and the units digit sets Anular with Reflete.
    // "110" therefore gives RECLASSIFICA without Reflete, the reverse of the two classes above.
    const Case cases[] = {{"111", true, true, true, true, true},
                          {"110", true, true, true, false, false},
                          {"101", true, false, false, true, true},
                          {"011", false, true, true, true, true},
                          {"", false, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        cls2004User u;
        EXPECT_FALSE(u.Permissao(QString::fromLatin1(c.level)));
        EXPECT_EQ(u.Supervisor, c.Supervisor);
        EXPECT_EQ(u.Iva, c.Iva);
        EXPECT_EQ(u.RECLASSIFICA, c.RECLASSIFICA);
        EXPECT_EQ(u.Anular, c.Anular);
        EXPECT_EQ(u.Reflete, c.Reflete);
    }
    cls2004User u;
    u.Permissao("111");
    u.Permissao("000");
    // The same two flags survive a lower level in this class too.
    EXPECT_TRUE(u.Reflete && u.RECLASSIFICA);
    EXPECT_FALSE(u.Supervisor || u.Iva || u.Anular);
    EXPECT_THROW(u.Permissao("99999"), platform::Failure);
}

TEST(UserFactRights, SupervisorHoldsAllButTheReservedRights) {
    cls2004UserFact u;
    u.Permissao("100");
    // The string is still all zeros, so every right granted here comes from the supervisor flag,
    // even 2000, which lies beyond the string's 500 characters.
    for (long n : {1L, 312L, 400L, 442L, 453L, 500L, 2000L}) EXPECT_TRUE(u.StatusProp(n)) << n;
    // For these numbers being a supervisor is not enough. They do not form one unbroken range: 453
    // is granted although 452 and 454 are not.
    for (long n : {313L, 329L, 330L, 340L, 370L, 371L, 399L, 443L, 445L, 452L, 454L}) EXPECT_FALSE(u.StatusProp(n)) << n;
    // Rights count from 1 and the string from 0, so index 398 is right 399 and index 444 is right
    // 445. With a '1' there, even a reserved right is granted.
    u.Propriedades[398] = '1';
    u.Propriedades[444] = '1';
    EXPECT_TRUE(u.StatusProp(399));
    EXPECT_TRUE(u.StatusProp(445));
}

TEST(UserFactRights, NonSupervisorReadsTheStringAndNothingBeyondIt) {
    cls2004UserFact u;
    EXPECT_EQ(u.Propriedades, QString(500, '0'));
    EXPECT_FALSE(u.StatusProp(1));
    EXPECT_FALSE(u.StatusProp(501));
    u.Propriedades = QString(500, '1');
    EXPECT_TRUE(u.StatusProp(500));
    // Numbers outside the string, 501 above and 0 below, are refused rather than read.
    EXPECT_FALSE(u.StatusProp(501));
    EXPECT_FALSE(u.StatusProp(0));
    // Only the character '1' grants a right; the '2' in second place does not.
    u.Propriedades = "12";
    EXPECT_TRUE(u.StatusProp(1));
    EXPECT_FALSE(u.StatusProp(2));
}

TEST(UserFactRights, DocumentManagerRightsNeedRight399) {
    cls2004UserFact u;
    u.TreskUsr().Permissao("111");  // the document manager's own supervisor and manager
    EXPECT_FALSE(u.UseTresk());
    EXPECT_FALSE(u.GestorTresk());
    EXPECT_FALSE(u.PropTresk(1));
    // Setting right 399 in the session user's string is the only change, and it lets the inner
    // user's answers through. 1234 lies beyond that user's 1000 characters, so it is granted by
    // the inner supervisor flag.
    u.Propriedades[398] = '1';
    EXPECT_TRUE(u.UseTresk());
    EXPECT_TRUE(u.GestorTresk());
    EXPECT_TRUE(u.PropTresk(1234));

    // With the inner user reset, its supervisor flag no longer answers and the string "01"
    // decides: right 1 is refused, 2 is granted and 3 is past the end. Right 399 is still set in
    // the session user.
    u.TreskUsr().Iniciar();
    u.setPropriedadesTresk("01");
    EXPECT_EQ(u.TreskUsr().Propriedades, "01");
    EXPECT_FALSE(u.GestorTresk());
    EXPECT_FALSE(u.PropTresk(1));
    EXPECT_TRUE(u.PropTresk(2));
    EXPECT_FALSE(u.PropTresk(3));
}

TEST(TreskUsrRights, FreshUserHasNoRightAndSupervisorHasThemAll) {
    clsTreskUsr t;
    EXPECT_EQ(t.Propriedades, QString(1000, '0'));
    for (float m : {t.LeftMargin, t.RightMargin, t.TopMargin, t.BottomMargin}) EXPECT_EQ(m, 560);
    for (long n : {1L, 1000L, 1001L}) EXPECT_FALSE(t.PropTresk(n)) << n;
    EXPECT_FALSE(t.GestorTresk());
    t.Propriedades = "1";
    EXPECT_TRUE(t.PropTresk(1));
    EXPECT_FALSE(t.PropTresk(2));
    // No number tried here is reserved, unlike StatusProp of the session user, which holds some
    // back from a supervisor.
    t.Supervisor = true;
    for (long n : {1L, 2L, 5000L}) EXPECT_TRUE(t.PropTresk(n)) << n;
}

TEST(UserFactState, GuardaValoresAndReporValoresRestoreEverySavedField) {
    cls2004UserFact u;
    u.CODIGO = "ANA";
    u.nome = "Ana";
    u.Permissao("111");
    u.LeftMargin = 1;
    u.RightMargin = 2;
    u.TopMargin = 3;
    u.BottomMargin = 4;
    u.Propriedades = "101";
    u.OnLine = true;
    u.Activo = true;
    u.AlteraPWD = true;
    u.Notas = "notas";
    u.Email = "ana@exemplo.pt";
    u.TreskUsr().CODIGO = "T";
    u.TreskUsr().Permissao("111");
    u.GuardaValores();

    // LogOff clears the live fields and the texts then get other values, so each one checked below
    // must come from the saved copy. Notas and Email need this most, as LogOff leaves them alone.
    u.LogOff();
    u.CODIGO = "RUI";
    u.nome = "Rui";
    u.Notas = "outras";
    u.Email = "rui@exemplo.pt";
    u.TreskUsr().CODIGO = "X";
    u.ReporValores();

    EXPECT_EQ(u.CODIGO, "ANA");
    EXPECT_EQ(u.nome, "Ana");
    expectFlags(flagsOf(u), {true, true, true, true, true});
    EXPECT_EQ(u.LeftMargin, 1);
    EXPECT_EQ(u.RightMargin, 2);
    EXPECT_EQ(u.TopMargin, 3);
    EXPECT_EQ(u.BottomMargin, 4);
    EXPECT_EQ(u.Propriedades, "101");
    EXPECT_TRUE(u.OnLine);
    // LogOn was set by Permissao before the save and cleared by LogOff, so it belongs to the saved
    // copy too.
    EXPECT_TRUE(u.LogOn());
    EXPECT_TRUE(u.Activo);
    EXPECT_TRUE(u.AlteraPWD);
    EXPECT_EQ(u.Notas, "notas");
    EXPECT_EQ(u.Email, "ana@exemplo.pt");
    EXPECT_EQ(u.TreskUsr().CODIGO, "T");
    expectFlags(flagsOf(u.TreskUsr()), {true, true, true, true, true});
    EXPECT_TRUE(u.TreskUsr().LogOn());
}

TEST(UserFactState, LogOffResetsAllButEmailAndNotas) {
    cls2004UserFact u;
    u.CODIGO = "ANA";
    u.nome = "Ana";
    u.Permissao("111");
    u.Activo = u.AlteraPWD = u.OnLine = true;
    u.LeftMargin = 100;
    u.Propriedades = "1";
    u.Email = "ana@exemplo.pt";
    u.Notas = "notas";
    u.TreskUsr().Permissao("111");
    u.LogOff();
    EXPECT_TRUE(u.CODIGO.isEmpty() && u.nome.isEmpty());
    // Here Reflete and RECLASSIFICA do go back to false, which a lower level does not achieve.
    expectFlags(flagsOf(u), {false, false, false, false, false});
    EXPECT_FALSE(u.Activo || u.AlteraPWD || u.OnLine || u.LogOn());
    EXPECT_EQ(u.LeftMargin, 560);
    EXPECT_EQ(u.Propriedades, QString(500, '0'));
    EXPECT_EQ(u.CodeErro(), "");
    EXPECT_EQ(u.Email, "ana@exemplo.pt");
    EXPECT_EQ(u.Notas, "notas");
    EXPECT_FALSE(u.TreskUsr().Supervisor || u.TreskUsr().LogOn());
}

TEST(TreskUsrState, GuardaValoresAndReporValoresRestoreEveryMember) {
    clsTreskUsr t;
    t.CODIGO = "ANA";
    t.nome = "Ana";
    t.Permissao("111");
    t.Propriedades = "11";
    t.OnLine = true;
    t.LeftMargin = 1;
    t.RightMargin = 2;
    t.TopMargin = 3;
    t.BottomMargin = 4;
    t.GuardaValores();
    t.LogOff();
    EXPECT_FALSE(t.LogOn() || t.Reflete || t.RECLASSIFICA);
    t.ReporValores();
    EXPECT_EQ(t.CODIGO, "ANA");
    EXPECT_EQ(t.nome, "Ana");
    expectFlags(flagsOf(t), {true, true, true, true, true});
    EXPECT_TRUE(t.LogOn());
    EXPECT_TRUE(t.OnLine);
    EXPECT_EQ(t.Propriedades, "11");
    EXPECT_EQ(t.LeftMargin, 1);
    EXPECT_EQ(t.RightMargin, 2);
    EXPECT_EQ(t.TopMargin, 3);
    EXPECT_EQ(t.BottomMargin, 4);
}

TEST(OlderUserState, FreshMarginsAndSaveRestoreRoundTrip) {
    cls2004User u;
    // The right margin starts at 0 in this class, while its other three start at 560.
    EXPECT_EQ(u.RightMargin, 0);
    EXPECT_EQ(u.LeftMargin, 560);
    EXPECT_EQ(u.TopMargin, 560);
    EXPECT_EQ(u.BottomMargin, 560);
    u.CODIGO = "ANA";
    u.nome = "Ana";
    u.Permissao("111");
    u.LeftMargin = 1;
    u.RightMargin = 2;
    u.TopMargin = 3;
    u.BottomMargin = 4;
    u.GuardaValores();
    cls2004User other;
    u.CODIGO = other.CODIGO;
    u.nome = "x";
    // The fields are overwritten by hand with values that differ from the saved ones, so a field
    // the restore skipped would show.
    u.Supervisor = u.Iva = u.Anular = u.Reflete = u.RECLASSIFICA = false;
    u.LeftMargin = u.RightMargin = u.TopMargin = u.BottomMargin = 9;
    u.ReporValores();
    EXPECT_EQ(u.CODIGO, "ANA");
    EXPECT_EQ(u.nome, "Ana");
    EXPECT_TRUE(u.Supervisor && u.Iva && u.Anular && u.Reflete && u.RECLASSIFICA);
    EXPECT_EQ(u.LeftMargin, 1);
    EXPECT_EQ(u.RightMargin, 2);
    EXPECT_EQ(u.TopMargin, 3);
    EXPECT_EQ(u.BottomMargin, 4);
}

TEST(UserState, RestoringBeforeAnySaveGivesEmptyTextsFalseFlagsAndZeroMargins) {
    cls2004UserFact u;
    u.CODIGO = "ANA";
    u.nome = "Ana";
    u.Permissao("111");
    u.Activo = u.AlteraPWD = u.OnLine = true;
    u.Email = "ana@exemplo.pt";
    u.Notas = "notas";
    // Without a save the restore is not a no-op: it copies the blank saved state over the live
    // one. The margins become 0 and not 560, and Propriedades becomes empty and not a row of
    // zeros.
    u.ReporValores();
    EXPECT_TRUE(u.CODIGO.isEmpty() && u.nome.isEmpty() && u.Propriedades.isEmpty());
    EXPECT_TRUE(u.Email.isEmpty() && u.Notas.isEmpty());
    expectFlags(flagsOf(u), {false, false, false, false, false});
    EXPECT_FALSE(u.Activo || u.AlteraPWD || u.OnLine || u.LogOn());
    for (float m : {u.LeftMargin, u.RightMargin, u.TopMargin, u.BottomMargin}) EXPECT_EQ(m, 0);

    cls2004User v;
    v.CODIGO = "ANA";
    v.Permissao("111");
    v.ReporValores();
    EXPECT_TRUE(v.CODIGO.isEmpty() && v.nome.isEmpty());
    EXPECT_FALSE(v.Supervisor || v.Iva || v.Anular || v.Reflete || v.RECLASSIFICA);
    for (float m : {v.LeftMargin, v.RightMargin, v.TopMargin, v.BottomMargin}) EXPECT_EQ(m, 0);
}
