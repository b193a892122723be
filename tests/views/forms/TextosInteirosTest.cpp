// The texts of the list grids' windows shown whole at the font in use: the filter dialog's first
// row, the group-by box's hint in a grid as narrow as the address book's, and the title bands of
// the group and sort dialogs.
#include "common/ColunasTeste.h"
#include "common/RecordingPresenter.h"
#include "views/forms/GrelhaLista.h"
#include "views/forms/frm2004Filtrar.h"
#include "views/forms/frm2004Ordenar.h"
#include "views/forms/frmAgrupar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <functional>
#include <memory>

namespace {

// What of a label is not shown: narrower or lower than its text, out of its parent, or under a
// visible sibling laid over it. "" when the whole text shows.
QString cortado(const QLabel* l) {
    QString nome = l->objectName() + QStringLiteral(" \"") + l->text() + QStringLiteral("\"");
    if (!l->isVisible()) return nome + QStringLiteral(" escondido");
    const QSize texto = l->sizeHint();
    if (l->wordWrap()) {
        if (l->height() < l->heightForWidth(l->width())) return nome + QStringLiteral(" mais baixo do que as suas linhas");
        if (l->width() < l->minimumSizeHint().width()) return nome + QStringLiteral(" mais estreito do que uma palavra");
    } else if (l->width() < texto.width() || l->height() < texto.height()) {
        return nome + QStringLiteral(" com %1x%2 para um texto de %3x%4")
                          .arg(l->width())
                          .arg(l->height())
                          .arg(texto.width())
                          .arg(texto.height());
    }
    const QWidget* pai = l->parentWidget();
    if (pai && !pai->rect().contains(l->geometry())) return nome + QStringLiteral(" fora do seu quadro");
    bool depois = false;
    for (const QObject* o : pai ? pai->children() : QObjectList()) {
        if (o == l) {
            depois = true;
            continue;
        }
        const auto* irmao = qobject_cast<const QWidget*>(o);
        if (depois && irmao && irmao->isVisible() && irmao->geometry().intersects(l->geometry()))
            return nome + QStringLiteral(" debaixo de ") + irmao->objectName();
    }
    return {};
}

struct Grelha {
    Grelha() {
        testsupport::adicionaColunas(g.Columns(), {{"Numero", "Documento", true, 1500}, {"Total", "Valor", true, 1200}});
        g.Modelo().ColunasAlteradas();
    }
    views::GrelhaLista g;
};

}  // namespace

TEST(TextosInteiros, CadaTextoMostraSeInteiro) {
    testsupport::RecordingPresenter presenter;
    Grelha grelha;
    const struct {
        const char* nome;
        // The window shown, and the labels of it to check.
        std::function<std::pair<std::shared_ptr<QWidget>, QList<QLabel*>>()> abre;
    } casos[] = {
        {"primeira linha do filtro",
         [&] {
             auto d = std::make_shared<views::frm2004Filtrar>();
             d->grid = &grelha.g.Columns();
             d->Obj = &grelha.g.Modelo();
             return std::pair{std::shared_ptr<QWidget>(d), QList<QLabel*>{d->linhas[0].lblComecar}};
         }},
        {"indicação da caixa de grupos do livro de endereços",
         [] {
             // The address book's grid, placed in its window 4305 by 4425 twips.
             auto janela = std::make_shared<QWidget>();
             janela->resize(400, 340);
             auto* g = new views::GrelhaLista(janela.get());
             g->setGeometry(0, 22, 287, 295);
             g->setGroupByBoxInfoText(QStringLiteral("Arrastar para aqui a coluna pela qual quer agrupar"));
             g->setGroupByBoxVisible(true);
             return std::pair{janela, QList<QLabel*>{g->findChild<QLabel*>(QStringLiteral("TextoCaixaGrupos"))}};
         }},
        {"faixa do título de Agrupar",
         [&] {
             auto d = std::make_shared<views::frmAgrupar>();
             d->grid = &grelha.g.Columns();
             d->myGroup = &grelha.g.Groups();
             return std::pair{std::shared_ptr<QWidget>(d), QList<QLabel*>{d->lblTitulo}};
         }},
        {"faixa do título de Ordenar",
         [&] {
             auto d = std::make_shared<views::frm2004Ordenar>();
             d->grid = &grelha.g.Columns();
             d->mySort = &grelha.g.SortKeys();
             return std::pair{std::shared_ptr<QWidget>(d), QList<QLabel*>{d->lblTitulo}};
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto [janela, rotulos] = c.abre();
        janela->show();
        QApplication::processEvents();
        for (QLabel* l : rotulos) {
            ASSERT_NE(l, nullptr);
            EXPECT_FALSE(l->text().trimmed().isEmpty());
            EXPECT_EQ(cortado(l), QString());
        }
        janela->close();
    }
}
