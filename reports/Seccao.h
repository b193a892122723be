// A report section (report and page headers and footers, group headers and footers, the detail)
// with its controls, found by name, and its format event.
#pragma once

#include "reports/Controlo.h"

#include <QString>

#include <deque>
#include <functional>

namespace reports {

enum class TipoSeccao { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

// Repeat on every page (any value but 0 repeats a group header at the top of each page its group
// runs on); a new page before, after, or before and after the section.
enum RepeticaoSeccao { RepeteNunca = 0, RepeteNaPagina = 1, RepeteNaColuna = 2, RepeteSempre = 3 };
enum NovaPagina { NovaPaginaNenhuma = 0, NovaPaginaAntes = 1, NovaPaginaDepois = 2, NovaPaginaAntesDepois = 3 };
// A group header's keep-together setting: the group may break anywhere, the whole group on one
// page when it fits, or the header on the same page as the group's first line.
enum GrupoJunto { JuntoNenhum = 0, JuntoTudo = 1, JuntoPrimeiraLinha = 2 };

class Seccao {
public:
    Seccao(TipoSeccao tipo, const QString& nome, int nivel = 0);

    TipoSeccao Kind() const { return tipo_; }
    QString Name() const { return nome_; }
    void setName(const QString& nome) { nome_ = nome; }
    // 1..6 for group headers and footers, 0 otherwise.
    int Level() const { return nivel_; }

    bool Visible = true;
    int Height = 360;  // twips; a field that can grow makes the printed section taller
    // A group header starts a new group whenever this field's value changes from one row to the
    // next; a group header without one forms no group.
    QString DataField;
    QString DataSource;
    int RepeatStyle = RepeteNunca;
    int NewPage = NovaPaginaNenhuma;
    // Group headers: a GrupoJunto. Other sections are never split across pages whatever it holds.
    int KeepTogether = JuntoNenhum;
    int BackStyle = 0;
    QColor BackColor = Qt::white;

    // Raised before the section prints; repeated is true for a group header printed again at
    // the top of a following page. Controls changed here print as changed.
    std::function<void(Seccao& seccao, bool repeated)> Format;

    int ControlCount() const { return static_cast<int>(controlos_.size()); }
    Controlo& Control(int i) { return controlos_.at(static_cast<size_t>(i)); }
    const Controlo& Control(int i) const { return controlos_.at(static_cast<size_t>(i)); }
    // nullptr when the section has no control of that name (letter case aside).
    Controlo* Controls(const QString& nome);
    // A new control of the kind, at the end (drawn over the ones before it). References to the
    // section's controls stay valid as controls are added.
    Controlo& Add(TipoControlo tipo, const QString& nome = {});
    // By the engine's class name ("DDActiveReports.Label", ".Field", ".CheckBox", ".Image",
    // ".Line"); nullptr for a class it does not know.
    Controlo* AddClass(const QString& classe, const QString& nome = {});

private:
    TipoSeccao tipo_;
    QString nome_;
    int nivel_;
    std::deque<Controlo> controlos_;
};

}  // namespace reports
