// The report grid behind the main window.
#include "shell/GrelhaLogo.h"

namespace shell {

namespace {
CarregaLayout& carregador() {
    static CarregaLayout c;
    return c;
}
}  // namespace

void setGrelhaLogo(CarregaLayout carrega) { carregador() = std::move(carrega); }

void CarregaLayoutGrelhaLogo(const QString& layout) {
    if (carregador()) carregador()(layout);
}

}  // namespace shell
