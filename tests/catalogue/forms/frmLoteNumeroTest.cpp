// The batch and edition dialog of a newsagent's periodicals: which edition is still in force,
// the next number, the week of a return date, confirming an edition that exists or a new one,
// the caller's transaction kept whole, and the dialog opened through the program's presenter.
#include "catalogue/clsProduto.h"
#include "catalogue/forms/DataOpcional.h"
#include "catalogue/forms/frmLoteNumero.h"
#include "common/Catalogo.h"
#include "common/Lotes.h"
#include "common/RecordingPresenter.h"
#include "common/Repor.h"
#include "common/TestDb.h"
#include "platform/Transaction.h"
#include "shell/cls2004UserFact.h"
#include "shell/forms/CampoNumerico.h"
#include "shell/forms/DialogPresenter.h"
#include "shell/forms/JanelaLote.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using catalogue::forms::frmLoteNumero;

namespace {

// With type 0 the frequency is a number of days: 7 from 14 December covers up to the 20th. Type 1
// takes a weekday mask, and the next marked day ends the period even with a frequency of two
// weeks. Type 2 takes a day of the month, cut to the month's length, or a code from 100: the units
// are the weekday from Sunday as 0, the tens the occurrence. So 111 is the second Monday and 145
// the last Friday. The day of the next edition is itself no longer covered.
TEST(LoteNumero, TheLatestEditionCoversTheMovementsOfItsPeriod) {
    struct Caso {
        const char* nome;
        QDate lote, movimento;
        short tipo, freq, opcoes;
        bool emVigor;
    } casos[] = {
        {"every day: its own day", {2026, 12, 14}, {2026, 12, 14}, 0, 1, 0, true},
        {"every day: the next day", {2026, 12, 14}, {2026, 12, 15}, 0, 1, 0, false},
        {"every 7 days: the 6th day after", {2026, 12, 14}, {2026, 12, 20}, 0, 7, 0, true},
        // Weekly on Mondays (mask 2), from Monday 4 January 2010.
        {"Mondays, 1 week: Sunday 10", {2010, 1, 4}, {2010, 1, 10}, 1, 1, 2, true},
        {"Mondays, 1 week: Monday 11", {2010, 1, 4}, {2010, 1, 11}, 1, 1, 2, false},
        {"Mondays, 2 weeks: Sunday 10", {2010, 1, 4}, {2010, 1, 10}, 1, 2, 2, true},
        {"Mondays, 2 weeks: Monday 11", {2010, 1, 4}, {2010, 1, 11}, 1, 2, 2, false},
        // No day in the mask: six days past the start (Monday 11 for two weeks).
        {"mask 0: Saturday 16", {2010, 1, 4}, {2010, 1, 16}, 1, 2, 0, true},
        {"mask 0: Sunday 17", {2010, 1, 4}, {2010, 1, 17}, 1, 2, 0, false},
        // Monthly on day 31: April has 30.
        {"day 31 in April: the 29th", {2026, 3, 31}, {2026, 4, 29}, 2, 1, 31, true},
        {"day 31 in April: the 30th", {2026, 3, 31}, {2026, 4, 30}, 2, 1, 31, false},
        {"day 30 in a leap February: the 28th", {2024, 1, 30}, {2024, 2, 28}, 2, 1, 30, true},
        {"day 30 in a leap February: the 29th", {2024, 1, 30}, {2024, 2, 29}, 2, 1, 30, false},
        {"day 30 in February: the 27th", {2026, 1, 30}, {2026, 2, 27}, 2, 1, 30, true},
        {"day 30 in February: the 28th", {2026, 1, 30}, {2026, 2, 28}, 2, 1, 30, false},
        // December 2026: last Friday the 25th, second Monday the 14th, first Sunday the 6th.
        {"last Friday: the 24th", {2026, 11, 27}, {2026, 12, 24}, 2, 1, 145, true},
        {"last Friday: the 25th", {2026, 11, 27}, {2026, 12, 25}, 2, 1, 145, false},
        {"second Monday: the 13th", {2026, 11, 9}, {2026, 12, 13}, 2, 1, 111, true},
        {"second Monday: the 14th", {2026, 11, 9}, {2026, 12, 14}, 2, 1, 111, false},
        {"first Sunday: the 5th", {2026, 11, 1}, {2026, 12, 5}, 2, 1, 100, true},
        {"first Sunday: the 6th", {2026, 11, 1}, {2026, 12, 6}, 2, 1, 100, false},
        // A weekday that does not exist: only the edition's own day.
        {"weekday 8: its own day", {2026, 11, 1}, {2026, 11, 1}, 2, 1, 107, true},
        {"weekday 8: the next day", {2026, 11, 1}, {2026, 11, 2}, 2, 1, 107, false},
        {"unknown periodicity", {2026, 12, 14}, {2026, 12, 14}, 3, 1, 0, false},
    };
    // The case's name is printed on a failure, since the five arguments alone say little about the
    // rule being tried.
    for (const Caso& c : casos) EXPECT_EQ(frmLoteNumero::LoteEmVigor(c.lote, c.movimento, c.tipo, c.freq, c.opcoes), c.emVigor) << c.nome;
}

TEST(LoteNumero, WeeksStartOnSundayWithWeekOneHoldingTheFirstOfJanuary) {
    // 1 January 2026 is a Thursday.
    EXPECT_EQ(frmLoteNumero::SemanaDoAno(QDate(2026, 1, 1)), 1);
    EXPECT_EQ(frmLoteNumero::SemanaDoAno(QDate(2026, 1, 3)), 1);
    // 4 January 2026 is a Sunday, so week 2 starts after a first week of only three days.
    EXPECT_EQ(frmLoteNumero::SemanaDoAno(QDate(2026, 1, 4)), 2);
    EXPECT_EQ(frmLoteNumero::SemanaDoAno(QDate(2026, 12, 31)), 53);
    // An invalid date gives week 0, and week 0 gives an invalid date below, so an empty value
    // stays empty in both directions.
    EXPECT_EQ(frmLoteNumero::SemanaDoAno(QDate()), 0);
    EXPECT_EQ(frmLoteNumero::DataDaSemana(1, 2026), QDate(2026, 1, 1));
    // The date is 1 January plus seven days for each further week, not the first day of the week:
    // week 2 gives Thursday the 8th, although that week starts on Sunday the 4th.
    EXPECT_EQ(frmLoteNumero::DataDaSemana(2, 2026), QDate(2026, 1, 8));
    EXPECT_FALSE(frmLoteNumero::DataDaSemana(0, 2026).isValid());
}

// Each test starts with one periodical and a matching request. Tests adjust the request before
// calling abre(), which copies it into the dialog.
class LoteNumeroDialogo : public testsupport::PgTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the product is written through cn just below.
        PgTest::SetUp();
        testsupport::ProdutoCatalogo jornal;
        jornal.RefProduto = QStringLiteral("DIARIO");
        jornal.DescProduto = QStringLiteral("Diário de Notícias");
        jornal.PapelariaProduto = true;
        produto = testsupport::gravaProdutoCatalogo(cn, jornal);
        // A daily paper numbered with three digits.
        sequencial(3);
        pedido.ID = produto;
        pedido.Designacao = jornal.DescProduto;
        // A Monday, and the day from which the tests place their editions: one dated the 13th is
        // already out of force, one dated the 14th still is in force.
        pedido.DataMov = QDate(2026, 12, 14);
        // 1 is a sale; the purchase test changes it to 2.
        pedido.Recolha = 1;
        // Type 0 with a frequency of 1 keeps an edition in force on its own day only.
        pedido.LoteFreqTipo = 0;
        pedido.LoteFreq = 1;
    }
    // Size and numbering go to both the product row and the request, so the two cannot disagree.
    // The product must already be written, as its id is used here.
    void sequencial(short tamanho, bool seq = true) {
        cn.execute("UPDATE Produto SET TamPeriodProduto = ?, SeqPeriodProduto = ? WHERE IdProduto = ?", {tamanho, seq ? 1 : 0, produto});
        pedido.LoteFreqTam = tamanho;
        pedido.LoteFreqSeq = seq;
    }
    // Returns the new row's id. By default the edition is open and its return date is left
    // invalid.
    int edicao(const QString& codigo, const QDate& data, bool fechada = false, const QDate& devolucao = {}) {
        testsupport::LoteTeste l;
        l.CodLote = codigo;
        l.DtLote = data;
        l.CloseLote = fechada;
        l.DtValLote = devolucao;
        return testsupport::gravaLote(cn, produto, l);
    }
    // A dialog as the opener leaves it, shown.
    std::unique_ptr<frmLoteNumero> abre() {
        // The request and the connection go in before show(), because the tests read the proposal
        // and the list straight after it. The caller owns the dialog and can still read its answer
        // once it is hidden.
        auto d = std::make_unique<frmLoteNumero>();
        d->Dono = pedido;
        d->AdoCn = &cn;
        d->show();
        return d;
    }
    QVariant coluna(const char* c, int idLote) {
        // A column name cannot be a bound parameter, so it is put into the text; pass only
        // literals here. The id is bound.
        return cn.scalar(QStringLiteral("SELECT %1 FROM ProdutoLote WHERE IdLote = ?").arg(QLatin1String(c)), {idLote});
    }
    // Collects the messages the dialog shows. A test that installs another presenter has to put
    // this one back before it ends.
    testsupport::RecordingPresenter ecra;
    int produto = 0;
    shell::PedidoLote pedido;
};
VELMORA_PG_TEST(LoteNumeroDialogo);

TEST_P(LoteNumeroDialogo, WithoutOpenEditionsNothingIsProposed) {
    // The closed edition neither appears in the list nor counts as the latest one; otherwise 041
    // would be proposed.
    edicao(QStringLiteral("040"), QDate(2026, 12, 1), true);
    auto d = abre();
    EXPECT_EQ(d->NumeroDoLote(), QString());
    EXPECT_EQ(d->EcrDataLote->date(), QDate(2026, 12, 14));
    EXPECT_EQ(d->ComboLote->count(), 0);
    EXPECT_EQ(d->ComboLote->currentIndex(), -1);
    EXPECT_TRUE(d->EcrNumLote->isVisible());
    EXPECT_FALSE(d->EcrCodLote->isVisible());
    EXPECT_FALSE(d->FrDevolucao->isEnabled());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Recolha de Informação do Nº "));

    // The first edition, typed, has no return date.
    d->setNumeroDoLote(QStringLiteral("1"));
    QTest::keyClick(d->EcrNumLote, Qt::Key_Enter);
    ASSERT_TRUE(d->Resposta);
    EXPECT_EQ(d->LoteCodigo, QStringLiteral("001"));
    // Compare the sale further down that follows an open edition: there the new row gets the
    // movement's date as its return date.
    EXPECT_TRUE(coluna("DtValLote", d->LoteID).isNull());
}

// The size is a minimum width: 41 plus 1 becomes 042 with size 3 and plain 42 with size 0, while
// 99 with size 2 grows to 100 instead of being cut.
TEST_P(LoteNumeroDialogo, TheNextNumberKeepsTheProductsSize) {
    struct Caso {
        short tamanho;
        const char* ultimo;
        const char* proposta;
    } casos[] = {{3, "041", "042"}, {0, "41", "42"}, {2, "99", "100"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ultimo);
        // The cases share one product, so the editions of the previous round must go or they would
        // take part in the next proposal.
        cn.execute("DELETE FROM ProdutoLote");
        sequencial(c.tamanho);
        // Dated the day before the movement, the edition is out of force, which is what makes the
        // dialog propose the next number instead of this one.
        edicao(QString::fromLatin1(c.ultimo), QDate(2026, 12, 13));
        auto d = abre();
        EXPECT_EQ(d->NumeroDoLote(), QString::fromLatin1(c.proposta));
        EXPECT_EQ(d->EcrDataLote->date(), QDate(2026, 12, 14));
        // The proposed number has no row yet, so nothing may be selected in the list.
        EXPECT_EQ(d->ComboLote->currentIndex(), -1);
    }
}

TEST_P(LoteNumeroDialogo, TheEditionInForceIsProposedAndListedFirst) {
    // Written first but listed second: the order follows the edition, latest first, and not the
    // insertion.
    edicao(QStringLiteral("040"), QDate(2026, 12, 13));
    const int hoje = edicao(QStringLiteral("041"), QDate(2026, 12, 14));
    auto d = abre();
    ASSERT_EQ(d->ComboLote->count(), 2);
    EXPECT_EQ(d->ComboLote->itemText(0), QStringLiteral("041 de 14-12-2026"));
    // The item carries the row's id, which is how a chosen entry leads back to its edition.
    EXPECT_EQ(d->ComboLote->itemData(0).toInt(), hoje);
    EXPECT_EQ(d->ComboLote->currentIndex(), 0);
    EXPECT_EQ(d->NumeroDoLote(), QStringLiteral("041"));
    EXPECT_EQ(d->EcrDataLote->date(), QDate(2026, 12, 14));

    // The line's own edition replaces the proposal.
    auto linha = std::make_unique<frmLoteNumero>();
    linha->Dono = pedido;
    linha->AdoCn = &cn;
    linha->LoteID = 7;
    // The line's code is set before show(), so opening the dialog must not replace it with 041,
    // the edition in force.
    linha->LoteCodigo = QStringLiteral("040");
    linha->show();
    EXPECT_EQ(linha->NumeroDoLote(), QStringLiteral("040"));
}

TEST_P(LoteNumeroDialogo, ConfirmingAnOpenEditionNotSelectedTakesIt) {
    const int antiga = edicao(QStringLiteral("040"), QDate(2026, 12, 12));
    edicao(QStringLiteral("041"), QDate(2026, 12, 13));
    auto d = abre();
    ASSERT_EQ(d->NumeroDoLote(), QStringLiteral("042"));
    // Typed without its leading zero, 40 is brought to the product's three digits and so matches
    // the stored 040.
    d->setNumeroDoLote(QStringLiteral("40"));
    QTest::keyClick(d->EcrNumLote, Qt::Key_F7);
    EXPECT_TRUE(d->Resposta);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->LoteID, antiga);
    EXPECT_EQ(d->LoteCodigo, QStringLiteral("040"));
    EXPECT_EQ(d->ComboLote->currentData().toInt(), antiga);
    // Still the two rows written above: taking an existing edition must not insert one.
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote").toInt(), 2);
}

TEST_P(LoteNumeroDialogo, AnEmptyOrClosedNumberKeepsTheDialogOpen) {
    edicao(QStringLiteral("039"), QDate(2026, 12, 1), true);
    auto d = abre();
    // With only a closed edition nothing is proposed, so OK is pressed on an empty number.
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
    EXPECT_FALSE(d->Resposta);
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(ecra.count(QStringLiteral("info")), 1);
    EXPECT_EQ(ecra.entries.last().text, QStringLiteral("Tem de indicar o código do Lote!"));
    EXPECT_EQ(ecra.entries.last().caption, QStringLiteral("Velmora"));

    // 39 is padded to 039 and finds the closed row. It must be refused, not created a second time
    // as a new edition.
    d->setNumeroDoLote(QStringLiteral("39"));
    QTest::keyClick(d->EcrNumLote, Qt::Key_Return);
    EXPECT_FALSE(d->Resposta);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ecra.entries.last().text, QStringLiteral("Lote existe mas está fechado."));
    EXPECT_EQ(ecra.entries.last().number, 200642);
    // The id stays 0, so a caller cannot pick up the closed edition from a dialog that was not
    // confirmed.
    EXPECT_EQ(d->LoteID, 0);
}

TEST_P(LoteNumeroDialogo, OkCreatesTheEditionEscapeCancelsAndF6GoesToTheList) {
    // The new row's ControloUser is expected to hold this user code.
    testsupport::Repor<QString> utilizador(UserFact().CODIGO, QStringLiteral("ANA"));
    edicao(QStringLiteral("041"), QDate(2026, 12, 13));
    auto d = abre();
    QTest::keyClick(d->EcrNumLote, Qt::Key_F6);
    EXPECT_EQ(d->focusWidget(), d->ComboLote);
    // The proposal 042 is confirmed untouched, so number and date both come from what the dialog
    // worked out on opening.
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
    ASSERT_TRUE(d->Resposta);
    EXPECT_EQ(d->LoteCodigo, QStringLiteral("042"));
    ASSERT_GT(d->LoteID, 0);
    EXPECT_EQ(coluna("CodLote", d->LoteID).toString(), QStringLiteral("042"));
    EXPECT_EQ(coluna("DtLote", d->LoteID).toDate(), QDate(2026, 12, 14));
    // A sale's new edition takes the movement's date as its return date.
    EXPECT_EQ(coluna("DtValLote", d->LoteID).toDate(), QDate(2026, 12, 14));
    EXPECT_EQ(coluna("CloseLote", d->LoteID).toInt(), 0);
    // A sale leaves the entity at 0; only the purchase test expects the supplier here.
    EXPECT_EQ(coluna("IdEntidade", d->LoteID).toInt(), 0);
    EXPECT_EQ(coluna("ControloUser", d->LoteID).toString(), QStringLiteral("ANA"));
    // The value depends on when the test runs, so only its being a valid date is checked.
    EXPECT_TRUE(coluna("Registo", d->LoteID).toDate().isValid());

    auto outra = abre();
    QTest::keyClick(outra->EcrNumLote, Qt::Key_Escape);
    EXPECT_FALSE(outra->Resposta);
    EXPECT_FALSE(outra->isVisible());
    // 041 and the 042 created above: escaping from the second dialog added nothing.
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote").toInt(), 2);
}

TEST_P(LoteNumeroDialogo, APurchaseWeekAndReturnDateFollowEachOther) {
    pedido.Recolha = 2;
    // Together with the purchase this enables the return frame, which is disabled in the sale
    // without open editions.
    pedido.LoteFreqDev = true;
    pedido.FornecedorID = 77;
    const int d041 = edicao(QStringLiteral("041"), QDate(2026, 12, 13), false, QDate(2026, 12, 20));
    auto d = abre();
    EXPECT_TRUE(d->FrDevolucao->isEnabled());
    // Not in force: the return date proposed is the movement's.
    EXPECT_EQ(d->EcrDtDev->Data(), QDate(2026, 12, 14));
    // Week 2 starts on 4 January, so week 51 starts 49 weeks later, on Sunday 13 December, and
    // holds the 14th.
    EXPECT_EQ(d->EcrSem->Value(), 51);
    // Week and date update each other. Week 1 gives 1 January, 0 empties the date, and 4 January
    // set as the date turns the week into 2.
    d->EcrSem->setValue(1);
    EXPECT_EQ(d->EcrDtDev->Data(), QDate(2026, 1, 1));
    d->EcrSem->setValue(0);
    EXPECT_FALSE(d->EcrDtDev->Data().isValid());
    d->EcrDtDev->setData(QDate(2026, 1, 4));
    EXPECT_EQ(d->EcrSem->Value(), 2);

    // An existing edition confirmed without a return date keeps its stored one...
    d->EcrDtDev->setData(QDate());
    d->setNumeroDoLote(QStringLiteral("41"));
    QTest::keyClick(d->EcrNumLote, Qt::Key_F7);
    ASSERT_TRUE(d->Resposta);
    EXPECT_EQ(d->LoteID, d041);
    EXPECT_EQ(coluna("DtValLote", d041).toDate(), QDate(2026, 12, 20));
    // ... and with one, takes it.
    auto outra = abre();
    outra->setNumeroDoLote(QStringLiteral("41"));
    outra->EcrDtDev->setData(QDate(2026, 12, 27));
    QTest::keyClick(outra->EcrNumLote, Qt::Key_F7);
    ASSERT_TRUE(outra->Resposta);
    EXPECT_EQ(coluna("DtValLote", d041).toDate(), QDate(2026, 12, 27));
    // A new edition of a purchase is the supplier's.
    auto nova = abre();
    // The proposal is 042, since 041 is dated the 13th, so F7 inserts a row instead of taking one.
    QTest::keyClick(nova->EcrNumLote, Qt::Key_F7);
    ASSERT_TRUE(nova->Resposta);
    EXPECT_EQ(coluna("IdEntidade", nova->LoteID).toInt(), 77);
}

// The product written inside the open transaction is the probe: a rollback by the dialog would
// lose it, and a commit would make it outlive the caller's own rollback.
TEST_P(LoteNumeroDialogo, TheCallersTransactionIsNeitherBrokenNorCommitted) {
    platform::Transaction tr(cn);
    testsupport::ProdutoCatalogo revista;
    revista.RefProduto = QStringLiteral("REVISTA");
    revista.DescProduto = QStringLiteral("Revista semanal");
    const int antes = testsupport::gravaProdutoCatalogo(cn, revista);

    auto cancelado = abre();
    QTest::mouseClick(cancelado->CancelButton, Qt::LeftButton);
    EXPECT_FALSE(cancelado->Resposta);
    // Cancelling must not undo the caller's pending work on the shared connection.
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Produto WHERE IdProduto = ?", {antes}).toInt(), 1);

    auto d = abre();
    d->setNumeroDoLote(QStringLiteral("1"));
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
    ASSERT_TRUE(d->Resposta);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote WHERE IdLote = ?", {d->LoteID}).toInt(), 1);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Produto WHERE IdProduto = ?", {antes}).toInt(), 1);

    // The edition created by the dialog has to disappear along with the product, which shows that
    // it was written within the caller's transaction.
    tr.rollback();
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM Produto WHERE IdProduto = ?", {antes}).toInt(), 0);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote").toInt(), 0);
}

TEST_P(LoteNumeroDialogo, ACodeWithAnApostropheIsStoredAndFoundAgain) {
    // A monthly magazine coded by name, its editions in force for a month.
    sequencial(0, false);
    pedido.LoteFreqTipo = 0;
    // As type 0 counts days, 31 keeps an edition of 14 December in force up to 13 January.
    pedido.LoteFreq = 31;
    auto d = abre();
    EXPECT_TRUE(d->EcrCodLote->isVisible());
    d->EcrCodLote->setText(QStringLiteral("Dezembro d'Ouro"));
    QTest::keyClick(d->EcrCodLote, Qt::Key_Return);
    ASSERT_TRUE(d->Resposta);
    // The apostrophe is stored as an acute accent. Any lookup has to apply the same change to the
    // typed text, or the edition would not be found and a second row would follow.
    EXPECT_EQ(coluna("CodLote", d->LoteID).toString(), QStringLiteral("Dezembro d´Ouro"));

    auto depois = abre();
    ASSERT_EQ(depois->ComboLote->count(), 1);
    EXPECT_EQ(depois->ComboLote->itemText(0), QStringLiteral("Dezembro d´Ouro"));
    // Still in force, the edition is proposed under its stored spelling; confirming it must give
    // back the same id and leave a single row.
    EXPECT_EQ(depois->NumeroDoLote(), QStringLiteral("Dezembro d´Ouro"));
    QTest::keyClick(depois->EcrCodLote, Qt::Key_Return);
    ASSERT_TRUE(depois->Resposta);
    EXPECT_EQ(depois->LoteID, d->LoteID);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote").toInt(), 1);
}

TEST_P(LoteNumeroDialogo, AnEditionOpenedMeanwhileOrHeldTwiceIsTakenNotWrittenAgain) {
    edicao(QStringLiteral("041"), QDate(2026, 12, 13));
    auto d = abre();
    // Makes sure that the list was already read with 041 alone before the next row is written.
    ASSERT_EQ(d->ComboLote->count(), 1);
    // Another counter opened edition 042 after this dialog listed the editions.
    const int outra = edicao(QStringLiteral("042"), QDate(2026, 12, 14));
    // The proposed 042 is missing from the dialog's list, so the confirmation has to look in the
    // table again before inserting.
    QTest::keyClick(d->EcrNumLote, Qt::Key_F7);
    ASSERT_TRUE(d->Resposta);
    EXPECT_EQ(d->LoteID, outra);
    EXPECT_EQ(d->LoteCodigo, QStringLiteral("042"));

    // A code two rows hold (an old import) is an existing edition: no third row.
    edicao(QStringLiteral("042"), QDate(2026, 12, 14));
    auto e = abre();
    e->setNumeroDoLote(QStringLiteral("42"));
    QTest::keyClick(e->EcrNumLote, Qt::Key_F7);
    ASSERT_TRUE(e->Resposta);
    EXPECT_EQ(cn.scalar("SELECT COUNT(*) FROM ProdutoLote WHERE CodLote = '042'").toInt(), 2);
}

TEST_P(LoteNumeroDialogo, PickingAListedEditionShowsIt) {
    edicao(QStringLiteral("040"), QDate(2026, 12, 10), false, QDate(2026, 12, 17));
    edicao(QStringLiteral("041"), QDate(2026, 12, 13));
    auto d = abre();
    ASSERT_EQ(d->NumeroDoLote(), QStringLiteral("042"));
    // Index 1 is 040, because the latest edition comes first. Qt emits activated only when the
    // user picks an entry, so the signal is sent by hand after the index is set.
    d->ComboLote->setCurrentIndex(1);
    emit d->ComboLote->activated(1);
    EXPECT_EQ(d->NumeroDoLote(), QStringLiteral("040"));
    EXPECT_EQ(d->EcrDataLote->date(), QDate(2026, 12, 10));
    EXPECT_EQ(d->EcrDtDev->Data(), QDate(2026, 12, 17));
    // 17 December falls in the week from the 13th to the 19th, which is week 51.
    EXPECT_EQ(d->EcrSem->Value(), 51);
}

TEST_P(LoteNumeroDialogo, TheProgramsPresenterOpensTheDialogThroughTheInstalledOpener) {
    DialogPresenter programa;
    shell::setPresenter(&programa);
    // Without the opener: a cancel.
    EXPECT_FALSE(shell::presenter().EscolheLote(pedido).Resposta);

    catalogue::forms::instalaJanelaLote();
    edicao(QStringLiteral("041"), QDate(2026, 12, 14));
    // The dialog is now created by the opener, so the connection has to travel in the request
    // instead of being set by abre().
    pedido.AdoCn = &cn;
    bool visto = false;
    // EscolheLote does not return until the dialog closes, so the click is queued beforehand and
    // runs from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmLoteNumero*>(QApplication::activeModalWidget());
        if (!d) {
            // If no modal widget of this type is active, the visible top-level windows are
            // searched instead.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<frmLoteNumero*>(w); f && f->isVisible()) d = f;
        }
        ASSERT_NE(d, nullptr);
        visto = d->isVisible();
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    const shell::RespostaLote r = shell::presenter().EscolheLote(pedido);
    // The opener and the presenter are global, and programa is a local: leaving it installed would
    // leave later tests with a dangling pointer.
    setJanelaLote(nullptr);
    shell::setPresenter(&ecra);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(r.Resposta);
    EXPECT_EQ(r.LoteCodigo, QStringLiteral("041"));
    EXPECT_EQ(r.LoteID, cn.scalar("SELECT IdLote FROM ProdutoLote WHERE CodLote = '041'").toInt());
}

TEST_P(LoteNumeroDialogo, EditionsThatCannotBeReadFailTheSearchNotTheProgram) {
    DialogPresenter programa;
    shell::setPresenter(&programa);
    catalogue::forms::instalaJanelaLote();
    // Gives the product a periodicity, so that the search by id goes on to ask for an edition.
    cn.execute("UPDATE Produto SET FreqPeriodProduto = 1 WHERE IdProduto = ?", {produto});
    // Renaming the column makes the reading of the editions fail while the product itself can
    // still be read.
    cn.execute("ALTER TABLE ProdutoLote RENAME COLUMN DtValLote TO DtValAntiga");
    catalogue::clsProduto p;
    p.AdoCn = &cn;
    p.Recolha = 1;
    p.DataMov = QDate(2026, 12, 14);
    p.UsoTeste = true;
    ASSERT_TRUE(p.PrepararComandos());
    // The dialog's failure has to come back as a failed search with its message, and not as an
    // exception reaching the caller.
    EXPECT_FALSE(p.PesquisaID(produto, true));
    setJanelaLote(nullptr);
    shell::setPresenter(&ecra);
    EXPECT_TRUE(p.Erro());
    EXPECT_EQ(p.MsgErro(), QStringLiteral("Falha ao pesquisar ID do produto"));
    EXPECT_EQ(p.LoteID, 0);
    // Shown on its own, the dialog ends as cancelled.
    auto d = abre();
    // The dialog closes itself only after being shown, so the event loop needs a moment to run
    // before its state is checked.
    QTest::qWait(20);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->Resposta);
}

}  // namespace
