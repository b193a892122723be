// A list window's handle on its saved views (table Layout): it lists the window's views in
// the view combo, loads one (the first, by id or by name) into its layout text, applies that
// text to the live grid, sets up the grid's print page and turns the live grid's column
// filters into an SQL condition with bound values, and a list's query into its filtered one.
#pragma once

#include "views/ComboVistas.h"
#include "views/FiltroColuna.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QObject;

namespace platform {
class Connection;
}

namespace views {

class ColunaGrelha;
class ModeloGrelha;

// The default printer's page as the print page set-up needs it, in twips.
struct MedidasImpressora {
    double PaperHeight = 16838;  // A4
    double PaperWidth = 11906;
    double PrintableHeight = 16838;
};
// The forms install the system's default printer; without one an A4 page stands in. A printer
// that cannot be read raises a failure.
void setImpressoraPredefinida(std::function<MedidasImpressora()> impressora);
MedidasImpressora ImpressoraPredefinida();

// The database that an owner object's property "BaseDados" names, when it is a plain name; ""
// otherwise (no owner, no such property, blanks, or a text that could change a statement or a
// connection). The views are then read and written on a connection of their own to it.
QString BaseDadosDono(const QObject* dono);
// The connection string of that database: the company's with its database replaced.
QString LigacaoBaseDados(const QString& ligacao, const QString& baseDados);

class cls2004ViewGrelha {
public:
    // Owner object: only its property "BaseDados" is read (the database holding the views).
    QObject* Dono = nullptr;
    short Uso = 0;
    bool DefValue = false;
    bool ConfImp = false;
    QString LocalUser;
    bool Activa = false;
    ComboVistas* Combo = nullptr;
    ModeloGrelha* grelha = nullptr;
    // The open connection to the company database; never opened, closed or put in a
    // transaction here.
    platform::Connection* AdoCn = nullptr;
    qint32 IdLayout = 0;

    qint32 IdForm() const { return idForm_; }
    // Also clears LocalUser.
    void setIdForm(qint32 valor);

    QString StringLayout() const { return stringLayout_; }
    // Stores the text, sets up the print page when ConfImp, and makes the object active.
    void setStringLayout(const QString& texto);

    // The SQL condition of the live grid's column filters while a view is active (built again
    // on each read; "" when no view is active or the build fails). Its values are bound: the
    // text holds a "?" marker for each, and ValoresFiltro() the values of the last build, in
    // order. Names come from the live grid's columns, the dialect from the grid's connection.
    QString SQLFiltro();
    void setSQLFiltro(const QString& texto) {
        sqlFiltro_ = texto;
        valoresFiltro_.clear();
    }
    const QVariantList& ValoresFiltro() const { return valoresFiltro_; }
    QString ConstroiFiltroSQL();
    // A list's query narrowed by the filter: the query kept whole as a subquery, the condition
    // and its values added; the query itself when there is no condition.
    InstrucaoFiltro ConsultaFiltrada(const QString& sql);
    // Reads one column's filter definition; a malformed one shows its message.
    bool LeFiltroColuna(const QVariant& texto, short& linha, short& operador, QString& valor, QString& limite, short& juncao);

    // Lists the window's views (the owner's and the system's) in the combo and loads the first.
    bool OpenLayoutForm();
    // Loads the view with that id (of any window or owner); only once a view is active.
    bool SetLayout(const QVariant& idLayout);
    // Loads the view of that name and binds the combo to it alone (disabled).
    bool ActivarVista(const QString& sCodVista, bool bEspecial);
    // Applies the layout text to the live grid: per column of the layout, matched by key, its
    // filter, caption, visibility, width, totals, alignments, formats and position (the SQL
    // qualifier too when DefValue); then the grid's look, groups, sort keys, print titles and
    // options, fonts, colours and heights. Every step goes on past a failure of its own.
    void ConfiguraGrelha();
    // Sets up the live grid's print page: the printer's paper, the user's margins, the
    // company name, the application's footer and the issue date.
    void ConfiguraPagina();

    // The table named by every statement.
    QString NomeTabelaLayout() const;
    // The database of Dono's BaseDados when it is a plain name ("" otherwise): the views are
    // then read on a connection of their own to that database.
    QString BaseDadosLayout() const;

private:
    // The rows of a query on the connection that holds the views.
    std::vector<platform::Record> consulta(const QString& sql);
    QString literalDono() const;
    // The SQL name of a live column: its plain field, qualified by a plain table name or
    // alias, or the window's own expression. Raises a Failure naming the column when its field
    // is no plain name or its qualifier none of these: its filter is never left out unsaid.
    static QString nomeSQLColuna(const ColunaGrelha& coluna);
    void carrega(const platform::Record& linha);
    void ligaCombo(const std::vector<platform::Record>& linhas);

    qint32 idForm_ = 0;
    QString stringLayout_;
    QString sqlFiltro_;
    QVariantList valoresFiltro_;
};

}  // namespace views
