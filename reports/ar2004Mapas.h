// The listing of a list grid: a report that follows the grid's layout (columns, groups, sort
// keys, titles, print options) and reads its rows again from the company database with the
// list's own SQL, ordered by the grid's groups and sort keys.
#pragma once

#include "reports/Relatorio.h"
#include "views/LayoutGrelha.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace reports {

class Controlo;

// The SQL of the list a listing prints: the requesting window sets it; the listing turns its
// line breaks into blanks in place and reads it once per set-up.
QString& SQLMapa();

class ar2004Mapas : public Relatorio {
public:
    ar2004Mapas();

    // State set by the set-up and read while the listing is laid out and formatted.
    bool bConfigurado = false;
    QString sImpressora;
    // The listing's own copy of the scratch layout, taken at set-up: later uses of the scratch
    // layout cannot change a listing that is still making pages.
    views::LayoutGrelha Grelha;
    QString sOpcoes;  // the print-flags text
    float PosicaoX = 1;
    int nGrupos = 0;
    int nColunasLista = 0;
    // Per value-list column: its detail text field and its picture control.
    std::array<std::pair<Controlo*, Controlo*>, 10> Campos{};
    int nAlias = 0;
    // (alias, expression) of the SELECT list's named items, as written in the list's SQL.
    std::vector<std::pair<QString, QString>> aAlias;

    // The clock of the "today" and "now" title constants.
    std::function<QDateTime()> Relogio = [] { return QDateTime::currentDateTime(); };

    // Runs the whole set-up for a printer device name (blank: the system's default printer).
    void setPrinterDevice(const QString& dispositivo);

    // Every CR and LF becomes one blank; the length does not change.
    static void LimpaQuebrasLinha(QString& texto);
    // Collects the aliases of the SELECT list of an SQL into aAlias.
    void LeAliasSQL(const QString& sql);
    // The expression of an alias (letter case aside); false and "" when there is none.
    bool ProcuraAlias(const QString& alias, QString& expressao) const;
    // The name a grid column sorts by in the listing's SQL, or "" when the column's qualifier
    // and data field do not make a name that can be written into SQL.
    QString NomeColunaSQL(const QString& qualificador, const QString& campo) const;
    // The listing's SQL: the list's SQL ordered by the grid's groups (at most four), then its
    // sort keys, then the list's own order.
    QString ConstroiSQLGrupos(const QString& sql);
    // The condition (WHERE clause) of an SQL, "" without one.
    static QString CondicaoSQL(const QString& sql);
    // The text with the title constants replaced by their values.
    QString SubstituiConstantes(const QString& texto) const;

    // The two steps of the set-up that build the layout from the grid; the layout of the
    // columns, groups and fixed items is added on top of these.
    void ColocaItensFixos();
    void CriaControlosColunas();

    // "(n/a)" for an empty or blank text, else the text.
    static QString TextoOuNA(const QString& texto);

private:
    void EscondeGrupos();
    // Shows and binds the sections of group level i for the grid column c (nullptr: a column
    // that cannot be read, whose settings are left as they were).
    void PreparaGrupo(int i, const views::ColunaGrelha* c);
    void FormataGrupo(int n, bool repetido);
    void FormataLinhas();
    Controlo& Controlo_(Seccao& s, const QString& nome);
};

// A window asks for a listing of its grid with the list's SQL and the grid's layout text; the
// listing comes back for the preview window, which runs it. Shows the hourglass meanwhile.
// A layout text the scratch layout refuses raises a failure.
std::unique_ptr<ar2004Mapas> PedeListagem(const QString& sql, const QString& layout);
// The same, printed at once on the default printer (or on the printer given, such as a PDF
// file standing in for it); a failure is shown in the error window.
bool ImprimeListagem(const QString& sql, const QString& layout, const Impressora* impressora = nullptr);

}  // namespace reports
