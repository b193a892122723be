// Routines shared by the forms.
#include "shell/forms/KV2004RotinasForms.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace KV2004RotinasForms {

namespace {
// Borrowed, not copied: the owner resets it through setImagensBarra before its list goes.
const ListaImagens* gImagensBarra = nullptr;
}

const QStringList& ChavesIconesBarra() {
    static const QStringList chaves = {
        QStringLiteral("CARTAO"), QStringLiteral("GRUPO"),   QStringLiteral("ABRIR"),  QStringLiteral("FECHAR"),
        QStringLiteral("VERCFG"), QStringLiteral("VERLST"),  QStringLiteral("VERCMD"), QStringLiteral("VERGRAF"),
        QStringLiteral("GERAL"),  QStringLiteral("OUTROS"),  QStringLiteral("ANEXO"),  QStringLiteral("DATA"),
        QStringLiteral("SIMDOC"), QStringLiteral("NAODOC")};
    return chaves;
}

void CarregaIconesBarra(QWidget* janela, BarraBotoes* barra, const ListaImagens& imagens) {
    // The search by name is only the fallback; a bar passed in is used as it is, even when janela
    // is null.
    if (!barra && janela) barra = janela->findChild<BarraBotoes*>(QStringLiteral("BTBar"));
    if (!barra) return;
    for (const QString& chave : ChavesIconesBarra()) {
        // Removing comes first, so a key without a picture in imagens ends with no icon rather
        // than with an old one.
        barra->removeIconeGrande(chave);
        const auto imagem = imagens.constFind(chave);
        if (imagem != imagens.cend()) barra->addIconeGrande(chave, imagem.value());
    }
}

void CarregaIconesBarra(QWidget* janela, BarraBotoes* barra) {
    // The empty temporary list lives until the call returns, which is long enough for the
    // reference.
    CarregaIconesBarra(janela, barra, gImagensBarra ? *gImagensBarra : ListaImagens());
}

void setImagensBarra(const ListaImagens* imagens) { gImagensBarra = imagens; }

void DesligaFilhos(QWidget* janela) {
    if (!janela) return;
    // findChildren goes down through all levels, so boxes inside frames are cut off too. Only
    // connections received by janela are dropped; those between children remain.
    for (QObject* filho : janela->findChildren<QObject*>()) QObject::disconnect(filho, nullptr, janela, nullptr);
}

QMdiSubWindow* AoActivar(QWidget* janela, std::function<void()> activar) {
    auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget());
    if (!sub) return nullptr;
    // Passing janela as the context ends the connection when the window is destroyed, so activar
    // cannot run for a window already gone.
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, janela,
                     [activar = std::move(activar)](Qt::WindowStates antes, Qt::WindowStates agora) {
                         // The signal also comes for maximising and minimising; only the change
                         // from inactive to active counts.
                         if ((agora & Qt::WindowActive) && !(antes & Qt::WindowActive)) activar();
                     });
    return sub;
}

}  // namespace KV2004RotinasForms
