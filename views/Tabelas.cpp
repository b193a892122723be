// The list views' tables: the saved views of the list grids, one row per view of a window.
#include "views/Tabelas.h"

#include "shell/Schema.h"

namespace views {

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    using schema::Type;
    // A view: the window (IdForm) and the usage inside it (UsoLayout), the owner (a user's code,
    // a code the window shares with everyone, or 'QNKV' for the system's own views), the name
    // shown in the view combo and the grid's layout text as its UTF-16LE bytes. The identity is
    // numbered by default only, so that a table copied from another database keeps its ids.
    schema::registerTable({QStringLiteral("Layout"),
                           {schema::chave(QStringLiteral("IdLayout")), schema::coluna(QStringLiteral("IdForm"), Type::Integer),
                            schema::coluna(QStringLiteral("UsoLayout"), Type::SmallInt),
                            schema::coluna(QStringLiteral("CodUsr"), Type::Text),
                            schema::coluna(QStringLiteral("DescLayout"), Type::Text),
                            schema::coluna(QStringLiteral("TxtLayout"), Type::Binary)},
                           {},
                           {schema::indice(QStringLiteral("IX_Layout_Form"), {QStringLiteral("IdForm"), QStringLiteral("UsoLayout")})}});

    schema::registerUpgrade({10, QStringLiteral("Vistas guardadas das grelhas"), {QStringLiteral("Layout")}});
}

}  // namespace views
