// The shell's tables in the schema registry.
#include "shell/Tabelas.h"

#include "shell/ControloAcesso.h"
#include "shell/Schema.h"

namespace shell {

namespace {

using schema::chave;
using schema::coluna;
using schema::Type;

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // The company's own data, read at login and kept read-only for the session.
    schema::registerTable({QStringLiteral("Empresa"),
                           {chave("IdEmpresa", Type::Integer), coluna("DesignacaoEmpresa", Type::Text, 100),
                            coluna("ContribuinteEmpresa", Type::Text, 20), coluna("EnderecoEmpresa", Type::Text, 150),
                            coluna("CPostalEmpresa", Type::Text, 60), coluna("MoedaBaseEmpresa", Type::SmallInt)},
                           {QStringLiteral("INSERT INTO Empresa (IdEmpresa, DesignacaoEmpresa, ContribuinteEmpresa, "
                                           "EnderecoEmpresa, CPostalEmpresa, MoedaBaseEmpresa) VALUES (1, '', '', '', '', 2)")}});

    // The users. The login adds Permissoes and the four margins to an older table that lacks
    // them, with these declarations.
    schema::registerTable({QStringLiteral("Users"),
                           {chave("CodUsr", Type::Text, 10), coluna("NumUsr", Type::Text, 50), coluna("PwdUsr", Type::Text, 100),
                            coluna("CtrlUsr", Type::Varchar, 10), coluna("NomeUsr", Type::Text, 50), coluna("NivelUsr", Type::Text, 50),
                            coluna("Permissoes", Type::Varchar, 1000), coluna("MarginLeft", Type::Money),
                            coluna("MarginTop", Type::Money), coluna("MarginRight", Type::Money), coluna("MarginBottom", Type::Money),
                            coluna("ActivoUsr", Type::SmallInt), coluna("LivrePwdUsr", Type::SmallInt),
                            coluna("EmailUsr", Type::Text, 100), coluna("ObsUsr", Type::Text, 250)}});

    // Audit rows, written by the business objects.
    schema::registerTable({QStringLiteral("InfoBase"),
                           {coluna("IdST", Type::Identity), coluna("DataST", Type::Varchar, 10), coluna("UserST", Type::Varchar, 10),
                            coluna("HoraST", Type::Varchar, 10), coluna("LocalST", Type::SmallInt), coluna("IdRefST", Type::Integer),
                            coluna("DescST", Type::Varchar, 50), coluna("EstadoST", Type::SmallInt), coluna("ValorST", Type::Money),
                            coluna("ObsST", Type::Varchar, 250)}});

    // The schema version of the company database: one row, the number of the last upgrade the
    // database went through (see schema::upgradeCompanyDatabase).
    schema::registerTable({QStringLiteral("VersaoEsquema"),
                           {schema::obrigatoria(QStringLiteral("Versao")), coluna("DataVersao", Type::Timestamp)}});

    // 1: the version table itself; the users' rights and print margins, every user of an older
    // table granted rights 1 to 350 as the login's repair grants them; the audit log.
    schema::registerUpgrade(
        {1,
         QStringLiteral("Versão do esquema; direitos e margens dos utilizadores; registo de auditoria"),
         {QStringLiteral("VersaoEsquema"), QStringLiteral("InfoBase")},
         {{QStringLiteral("Users"), QStringLiteral("Permissoes")},
          {QStringLiteral("Users"), QStringLiteral("MarginLeft")},
          {QStringLiteral("Users"), QStringLiteral("MarginTop")},
          {QStringLiteral("Users"), QStringLiteral("MarginRight")},
          {QStringLiteral("Users"), QStringLiteral("MarginBottom")}},
         {},
         {},
         [](platform::Connection& cn, const QStringList& acrescentadas) {
             if (acrescentadas.contains(QStringLiteral("Users.Permissoes"))) ControloAcesso::PreenchePermissoes(cn);
         }});
}

}  // namespace shell
