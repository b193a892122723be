// A report section and its controls.
#include "reports/Seccao.h"

namespace reports {

Seccao::Seccao(TipoSeccao tipo, const QString& nome, int nivel) : tipo_(tipo), nome_(nome), nivel_(nivel) {}

// Searches in the order the controls were added, so of two with the same name the first is found.
Controlo* Seccao::Controls(const QString& nome) {
    for (Controlo& c : controlos_)
        if (c.Name().compare(nome, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Names are not checked for duplicates. The deque grows at its end without moving its elements,
// which keeps earlier references valid.
Controlo& Seccao::Add(TipoControlo tipo, const QString& nome) { return controlos_.emplace_back(tipo, nome); }

Controlo* Seccao::AddClass(const QString& classe, const QString& nome) {
    static const std::pair<const char*, TipoControlo> classes[] = {
        {"DDActiveReports.Label", TipoControlo::Label},       {"DDActiveReports.Field", TipoControlo::Field},
        {"DDActiveReports.CheckBox", TipoControlo::CheckBox}, {"DDActiveReports.Image", TipoControlo::Image},
        {"DDActiveReports.Line", TipoControlo::Line},
    };
    // The whole class name must match, letter case aside; an unknown class leaves the section
    // unchanged.
    for (const auto& [n, t] : classes)
        if (classe.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return &Add(t, nome);
    return nullptr;
}

}  // namespace reports
