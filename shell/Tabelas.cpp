// The shell's tables in the schema registry.
#include "shell/Tabelas.h"

#include "shell/Schema.h"

namespace shell {

namespace {

using schema::Column;
using schema::Type;

Column col(const char* name, Type t, int size = 0) { return Column{QString::fromLatin1(name), t, size, true, false}; }
Column key(const char* name, Type t, int size = 0) { return Column{QString::fromLatin1(name), t, size, false, true}; }

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // The company's own data, read at login and kept read-only for the session.
    schema::registerTable({QStringLiteral("Empresa"),
                           {key("IdEmpresa", Type::Integer), col("DesignacaoEmpresa", Type::Text, 100),
                            col("ContribuinteEmpresa", Type::Text, 20), col("EnderecoEmpresa", Type::Text, 150),
                            col("CPostalEmpresa", Type::Text, 60), col("MoedaBaseEmpresa", Type::SmallInt)},
                           {QStringLiteral("INSERT INTO Empresa (IdEmpresa, DesignacaoEmpresa, ContribuinteEmpresa, "
                                           "EnderecoEmpresa, CPostalEmpresa, MoedaBaseEmpresa) VALUES (1, '', '', '', '', 2)")}});

    // The users. The login adds Permissoes and the four margins to an older table that lacks
    // them, with these declarations.
    schema::registerTable({QStringLiteral("Users"),
                           {key("CodUsr", Type::Text, 10), col("NumUsr", Type::Text, 50), col("PwdUsr", Type::Text, 100),
                            col("CtrlUsr", Type::Varchar, 10), col("NomeUsr", Type::Text, 50), col("NivelUsr", Type::Text, 50),
                            col("Permissoes", Type::Varchar, 1000), col("MarginLeft", Type::Money),
                            col("MarginTop", Type::Money), col("MarginRight", Type::Money), col("MarginBottom", Type::Money),
                            col("ActivoUsr", Type::SmallInt), col("LivrePwdUsr", Type::SmallInt),
                            col("EmailUsr", Type::Text, 100), col("ObsUsr", Type::Text, 250)}});

    // Audit rows, written by the business objects.
    schema::registerTable({QStringLiteral("InfoBase"),
                           {col("IdST", Type::Identity), col("DataST", Type::Varchar, 10), col("UserST", Type::Varchar, 10),
                            col("HoraST", Type::Varchar, 10), col("LocalST", Type::SmallInt), col("IdRefST", Type::Integer),
                            col("DescST", Type::Varchar, 50), col("EstadoST", Type::SmallInt), col("ValorST", Type::Money),
                            col("ObsST", Type::Varchar, 250)}});
}

}  // namespace shell
