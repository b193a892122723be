// The program's scratch layout.
#include "views/GrelhaLogo.h"

#include "platform/Failure.h"
#include "shell/GrelhaLogo.h"

namespace views {

LayoutGrelha& GrelhaLogo() {
    static LayoutGrelha grelha;
    // Nothing keeps a title in it: a layout applied from it must not carry one to a list.
    grelha.Tag.clear();
    return grelha;
}

void CarregaGrelhaLogo(const QString& layout) {
    LayoutGrelha& g = GrelhaLogo();
    QString motivo;
    if (!g.LoadLayoutString(layout, &motivo))
        throw platform::Failure(platform::ErrTypeMismatch, QStringLiteral("Configuração de grelha inválida: %1").arg(motivo));
    g.Tag.clear();
}

void InstalaGrelhaLogo() { shell::setGrelhaLogo(&CarregaGrelhaLogo); }

}  // namespace views
