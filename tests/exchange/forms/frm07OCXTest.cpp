// The check of the program's runtime parts and the message of a missing part, shown offscreen
// as the program shows them.
#include "exchange/ComponentesPrograma.h"
#include "exchange/forms/frm07OCX.h"
#include "exchange/forms/frm07OcxMsg.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

TEST(Componentes, EveryPartOfThisInstallationIsThere) { EXPECT_EQ(exchange::ComponenteEmFalta(), QString()); }

// With every part there the form hides itself within a moment, answering Ok; with a part
// missing it stays, showing which, until "Fechar", answering not Ok.
TEST(frm07OCX, HidesItselfWhenEveryPartIsThereAndShowsTheMissingOneOtherwise) {
    struct Caso {
        const char* nome;
        QString falta;
        bool modoOFF;
    };
    for (const Caso& c : {Caso{"TudoPresente", QString(), false}, Caso{"TudoPresenteOFF", QString(), true},
                          Caso{"FaltaDriver", QStringLiteral("O controlador ODBC do SQLite não está registado."), false}}) {
        SCOPED_TRACE(c.nome);
        frm07OCX f;
        f.ModoOFF = c.modoOFF;
        f.Verificar = [&] { return c.falta; };
        f.show();
        if (c.falta.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 2000));
            EXPECT_TRUE(f.Ok);
            EXPECT_FALSE(f.frErro->isVisible());
            continue;
        }
        // It stays: the timer never runs.
        QTest::qWait(50);
        ASSERT_TRUE(f.isVisible());
        EXPECT_TRUE(f.frErro->isVisible());
        EXPECT_TRUE(f.Command1->isVisible());
        EXPECT_EQ(f.Label1_0->text(), QStringLiteral("Foram detectados OCX em falta, contacte os seus serviços técnicos de apoio"));
        EXPECT_EQ(f.Mensagem, c.falta);
        EXPECT_EQ(f.LblErro->text(), QStringLiteral("Erro : \r\n") + c.falta);
        EXPECT_EQ(f.Command1->text(), "Fechar");
        f.Ok = true;
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.Ok);
    }
}

TEST(frm07OcxMsg, ShowsItsTitleAndExplanationAndLeavesOnAbandonar) {
    for (const QString& mensagem : {QString(), QStringLiteral("Falta o controlador ODBC do PostgreSQL.")}) {
        SCOPED_TRACE(mensagem.toStdString());
        frm07OcxMsg f;
        f.Mensagem = mensagem;
        f.show();
        EXPECT_EQ(f.Label2->text(), "PROBLEMA GRAVE");
        EXPECT_TRUE(f.Label1_0->text().startsWith(QStringLiteral("O aparecimento deste ecrã significa que foi detectada a falta de, "
                                                                 "pelo menos, uma componente OCX/DLL fundamental")));
        EXPECT_TRUE(f.Label1_0->isVisible());
        EXPECT_EQ(f.lblMsg->text(), mensagem);
        f.Ok = true;
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.Ok);
    }
}

}  // namespace
