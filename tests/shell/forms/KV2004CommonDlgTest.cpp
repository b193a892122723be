// The file dialogs driven as a user would, the ".CFS" dialogs and the toolbar pictures.
#include "shell/forms/KV2004CommonDlg.h"
#include "config/ConfigBase.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <QPointer>

#include <functional>
#include <memory>

using namespace KV2004CommonDlg;

namespace {

// Answers the next file dialog that opens, as the user would. The step is repeated until
// that dialog closes: Qt's dialog reads its folder in the background and may still reset
// the typed name on the first try.
void responde(std::function<void(QFileDialog*)> passo) {
    // The dialog functions block until their dialog closes, so this is called before them and the
    // timer answers from inside the dialog's event loop. The timer lives on the heap because it
    // outlasts this function; it deletes itself once its dialog is gone.
    auto* t = new QTimer;
    t->setInterval(10);
    // The dialog being answered and whether one was seen yet must last from one tick to the next,
    // so the slot holds them through shared pointers. The QPointer turns null if the dialog is
    // destroyed between ticks.
    auto alvo = std::make_shared<QPointer<QFileDialog>>();
    auto visto = std::make_shared<bool>(false);
    QObject::connect(t, &QTimer::timeout, [t, passo, alvo, visto] {
        // Finished only after a dialog was seen and then closed; until one appears the timer just
        // keeps ticking.
        if (*visto && (alvo->isNull() || !(*alvo)->isVisible())) {
            t->stop();
            t->deleteLater();
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        auto* d = qobject_cast<QFileDialog*>(w);
        // A modal window of another kind would keep the call under test waiting, so it is reported
        // as a failure and dismissed to let the test go on.
        if (w && !d) {
            auto* m = qobject_cast<QMessageBox*>(w);
            ADD_FAILURE() << "unexpected window: " << w->metaObject()->className() << " "
                          << (m ? m->text().toStdString() : std::string());
            static_cast<QDialog*>(w)->reject();
            return;
        }
        // One call answers one dialog: after the first is seen, a different one is left alone.
        if (!d || (*visto && d != alvo->data())) return;
        *alvo = d;
        *visto = true;
        passo(d);
    });
    t->start();
}

// Types the path in the dialog's name box, as the user would.
void escreveNome(QFileDialog* d, const QString& caminho) {
    // This is the object name of the name box inside Qt's own dialog; a native dialog has no such
    // child. A failed ASSERT leaves only this helper, not the step that called it.
    auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(nome);
    nome->setText(caminho);
}

void escolhe(const QString& caminho, const QString& filtro = QString()) {
    responde([caminho, filtro](QFileDialog* d) {
        if (!filtro.isEmpty()) d->selectNameFilter(filtro);
        escreveNome(d, caminho);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own checks still run.
        static_cast<QDialog*>(d)->accept();
    });
}

void cancela() {
    responde([](QFileDialog* d) { d->reject(); });
}

// Answers Yes to each message box that opens while it lives, and keeps their texts.
class RespondeSim {
public:
    // Polls every 10 ms for a visible message box and stops when the object goes out of scope, as
    // the timer is a member. It has to exist before the blocking call whose question it answers.
    RespondeSim() {
        t_.setInterval(10);
        QObject::connect(&t_, &QTimer::timeout, [this] {
            auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!m || !m->isVisible()) return;
            textos << m->text();
            // A box without a Yes button is accepted instead, so that it doesn't stay open and
            // hold up the test.
            if (QAbstractButton* sim = m->button(QMessageBox::Yes)) sim->click();
            else m->accept();
        });
        t_.start();
    }
    QStringList textos;

private:
    QTimer t_;
};

class DialogosFicheiro : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Empty files are enough: the dialogs only need names that exist on disk.
        for (const char* n : {"Lista.cfs", "notas.txt", "Posto.mdb"}) {
            QFile f(dir.filePath(QString::fromUtf8(n)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(DialogosFicheiro, AbrirDevolveCaminhoTituloEFiltro) {
    const QChar nul(0);
    QString nome, titulo;
    // The filter is a list of description and pattern pairs split by "|". The second pattern
    // begins with a blank on purpose: the returned filter keeps it, while the name shown in the
    // dialog doesn't.
    QString filtro = QStringLiteral("Texto (*.txt)|*.txt|Microsoft Access (*.Mdb)| *.Mdb");
    long indice = 1;
    long flags = FlagsFicheiros | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    bool soLeitura = true;
    QString tituloVisto;
    responde([&](QFileDialog* d) {
        tituloVisto = d->windowTitle();
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(d->directory().absolutePath(), QDir(dir.path()).absolutePath());
        // Qt shows each pair as the description followed by its pattern in brackets, so "(*.Mdb)"
        // appears twice. Choosing this second pair moves indice from 1 to 2, as it counts from 1.
        d->selectNameFilter(QStringLiteral("Microsoft Access (*.Mdb) (*.Mdb)"));
        escreveNome(d, dir.filePath(QStringLiteral("Posto.mdb")));
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(DialogoAbrirFicheiro(nome, titulo, true, false, soLeitura, true, filtro, indice, dir.path(),
                                     QStringLiteral("Ficheiro do Posto"), QStringLiteral("mdb"), nullptr, flags));
    EXPECT_EQ(tituloVisto, QStringLiteral("Ficheiro do Posto"));
    EXPECT_EQ(nome, dir.filePath(QStringLiteral("Posto.mdb")));
    EXPECT_EQ(titulo, QStringLiteral("Posto.mdb"));
    EXPECT_EQ(indice, 2);
    EXPECT_EQ(filtro, QStringLiteral("Microsoft Access (*.Mdb)") + nul + QStringLiteral(" *.Mdb"));
    // The hook and template bits passed in are gone, and the file-must-exist and read-only bits
    // have been added.
    EXPECT_EQ(flags, FlagsFicheiros | OFN_FILEMUSTEXIST | OFN_READONLY);
    EXPECT_TRUE(soLeitura);
}

TEST_F(DialogosFicheiro, CancelarLimpaAsSaidas) {
    struct {
        bool gravar;
        // The filter index after a cancel differs between the two dialogs: -1 from opening, 0 from
        // saving.
        long indice;
    } casos[] = {{false, -1}, {true, 0}};
    for (const auto& c : casos) {
        // Every text output starts with a value, so an empty one afterwards shows that the call
        // cleared it.
        QString nome = dir.filePath(QStringLiteral("notas.txt")), titulo = QStringLiteral("notas.txt");
        QString filtro = QStringLiteral("Texto|*.txt");
        long indice = 1, flags = FlagsFicheiros;
        bool soLeitura = false;
        cancela();
        const bool ok = c.gravar ? DialogoGravarFicheiro(nome, titulo, true, filtro, indice, QString(), QStringLiteral("Gravar"),
                                                         QString(), nullptr, flags)
                                 : DialogoAbrirFicheiro(nome, titulo, true, false, soLeitura, true, filtro, indice, QString(),
                                                        QStringLiteral("Abrir"), QString(), nullptr, flags);
        EXPECT_FALSE(ok);
        EXPECT_EQ(nome, QString());
        EXPECT_EQ(titulo, QString());
        EXPECT_EQ(filtro, QString());
        EXPECT_EQ(indice, c.indice);
        EXPECT_EQ(flags, 0);
        EXPECT_FALSE(soLeitura);
    }
}

TEST_F(DialogosFicheiro, GravarPerguntaAntesDeSubstituirSoQuandoPedido) {
    for (const bool pergunta : {true, false}) {
        SCOPED_TRACE(pergunta);
        const QString existente = dir.filePath(QStringLiteral("notas.txt"));
        QString nome, titulo;
        QString filtro = QStringLiteral("Texto|*.txt");
        long indice = 1;
        // OFN_HIDEREADONLY is left out here, so finding it in the flags afterwards shows that the
        // call adds it.
        long flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
        RespondeSim sim;
        escolhe(existente);
        ASSERT_TRUE(DialogoGravarFicheiro(nome, titulo, pergunta, filtro, indice, dir.path(), QStringLiteral("Gravar"),
                                          QStringLiteral("txt"), nullptr, flags));
        EXPECT_EQ(nome, existente);
        EXPECT_EQ(titulo, QStringLiteral("notas.txt"));
        EXPECT_EQ(indice, 1);
        // The size tells the two rounds apart: one question when asked for, none when the file is
        // to be replaced silently.
        EXPECT_EQ(sim.textos.size(), pergunta ? 1 : 0);
        // Hook and template bits dropped; the read-only box is always hidden.
        EXPECT_EQ(flags, OFN_EXPLORER | OFN_HIDEREADONLY | (pergunta ? OFN_OVERWRITEPROMPT : 0));
    }
}

TEST_F(DialogosFicheiro, VariosFicheirosDevolvemAPasta) {
    QString nome, titulo, filtro;
    long indice = 0;
    long flags = FlagsFicheiros;
    bool soLeitura = false;
    responde([](QFileDialog* d) {
        // Several names are typed the way Qt's dialog reads them, each in quotes with a blank
        // between.
        escreveNome(d, QStringLiteral("\"notas.txt\" \"Posto.mdb\""));
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(DialogoAbrirFicheiro(nome, titulo, true, true, soLeitura, true, filtro, indice, dir.path(),
                                     QStringLiteral("Abrir"), QString(), nullptr, flags));
    // With two files chosen there is no single path to return, so nome holds their folder and
    // titulo stays empty.
    EXPECT_EQ(QDir(nome).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(titulo, QString());
    EXPECT_EQ(flags, FlagsFicheiros | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT);
    EXPECT_FALSE(soLeitura);
}

TEST_F(DialogosFicheiro, FicheirosCFS) {
    // Import: an empty path opens in the configured files folder.
    Config().DirFiles = dir.path();
    // Two blanks instead of nothing: a path made only of blanks must count as empty too.
    QString caminho = QStringLiteral("  ");
    QString pasta, titulo;
    responde([&](QFileDialog* d) {
        pasta = d->directory().absolutePath();
        titulo = d->windowTitle();
        escreveNome(d, dir.filePath(QStringLiteral("Lista.cfs")));
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_TRUE(KV2004RotinasBase::AbrirFicheiroCFS(caminho, nullptr));
    // The path comes back whole: names are case-sensitive, so "Lista.cfs" is the file chosen.
    EXPECT_EQ(caminho, dir.filePath(QStringLiteral("Lista.cfs")));
    EXPECT_EQ(pasta, QDir(dir.path()).absolutePath());
    EXPECT_EQ(titulo, QStringLiteral("Importar Configuracao "));

    caminho.clear();
    cancela();
    EXPECT_FALSE(KV2004RotinasBase::AbrirFicheiroCFS(caminho, nullptr));
    EXPECT_EQ(caminho, QString());

    // Export: ".CFS" is added only to a file name without it, in any case; a folder's name
    // holding ".cfs" does not count.
    QDir(dir.path()).mkdir(QStringLiteral("a.cfs.d"));
    // Both names are relative to the test folder: escrito is typed in the dialog, esperado is the
    // path that must come back.
    struct Caso {
        QString escrito, esperado;
    };
    const Caso casos[] = {
        {QStringLiteral("x.cfs"), QStringLiteral("x.cfs")},
        {QStringLiteral("x.CFS"), QStringLiteral("x.CFS")},
        {QStringLiteral("x"), QStringLiteral("x.CFS")},
        {QStringLiteral("a.cfs.d/x"), QStringLiteral("a.cfs.d/x.CFS")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito.toStdString());
        // Cleared so that the path returned by the round before doesn't become the starting point
        // of this one.
        caminho.clear();
        responde([&](QFileDialog* d) {
            titulo = d->windowTitle();
            escreveNome(d, dir.filePath(c.escrito));
            static_cast<QDialog*>(d)->accept();
        });
        EXPECT_TRUE(KV2004RotinasBase::GravarFicheiroCFS(caminho, nullptr));
        EXPECT_EQ(caminho, dir.filePath(c.esperado));
        EXPECT_EQ(titulo, QStringLiteral("Exportar para CFS "));
    }
}

TEST(BarraFerramentas, ImagensPelaChaveDoBotao) {
    // Each call paints a new pixmap, so each icon has its own cacheKey; copies of an icon share
    // it. Comparing keys therefore tells which icon a button holds without comparing pixels.
    auto icone = [](Qt::GlobalColor cor) {
        QPixmap p(16, 16);
        p.fill(cor);
        return QIcon(p);
    };
    const QIcon antigo = icone(Qt::gray);
    ListaImagens lista{{QStringLiteral("NOVO"), icone(Qt::red)},
                                          {QStringLiteral("IMPRIMIR"), icone(Qt::green)},
                                          {QStringLiteral("FILTRAR"), icone(Qt::blue)}};
    QToolBar barra;
    // The object name is the key that picks the image; the text is set to the same word.
    auto accao = [&](const char* chave) {
        QAction* a = barra.addAction(antigo, QString::fromLatin1(chave));
        a->setObjectName(QString::fromLatin1(chave));
        return a;
    };
    QAction* novo = accao("NOVO");
    QAction* imprimir = accao("IMPRIMIR");
    QMenu menu;
    imprimir->setMenu(&menu);
    QAction* filtrar = accao("FILTRAR");
    // FILTRAR has an image in the list, yet being checkable it must keep its old icon. CARTAO
    // keeps its own for another reason: the list has no such key.
    filtrar->setCheckable(true);
    QAction* cartao = accao("CARTAO");
    barra.addSeparator();
    // A separator and an embedded widget are also actions of the bar. The widget's action even
    // bears a listed key, so the call has to get past both kinds.
    barra.addWidget(new QToolButton)->setObjectName(QStringLiteral("NOVO"));

    // The list is handed over by address, so it must stay alive while registered; it is set back
    // to null before this local one is destroyed.
    KV2004RotinasBase::setListaImgGlobal(&lista);
    KV2004RotinasBase::ConfiguraBarraFerramentas(&barra);
    KV2004RotinasBase::setListaImgGlobal(nullptr);

    EXPECT_EQ(novo->icon().cacheKey(), lista.value(QStringLiteral("NOVO")).cacheKey());
    EXPECT_EQ(imprimir->icon().cacheKey(), lista.value(QStringLiteral("IMPRIMIR")).cacheKey());
    EXPECT_EQ(filtrar->icon().cacheKey(), antigo.cacheKey());
    EXPECT_EQ(cartao->icon().cacheKey(), antigo.cacheKey());
    // A null bar with a list given directly: the check is only that the call returns.
    KV2004RotinasBase::ConfiguraBarraFerramentas(nullptr, lista);
}
