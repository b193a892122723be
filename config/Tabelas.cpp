// The configuration's tables in the schema registry.
#include "config/Tabelas.h"

#include "config/ColunasConfigBase.h"
#include "platform/Db.h"
#include "shell/Schema.h"

namespace config {

namespace {

using schema::chave;
using schema::coluna;
using schema::Type;

// The parameter tables share their layout; only the width of the value differs.
schema::Table parametros(const char* nome, int largura) {
    return {QString::fromLatin1(nome),
            {chave("FieldCFG", Type::Varchar, 20), coluna("ValueCFG", Type::Varchar, largura), coluna("RegistoCFG", Type::Varchar, 10),
             coluna("UserCFG", Type::Varchar, 10)}};
}

}  // namespace

void registaTabelas() {
    static bool feito = false;
    if (feito) return;
    feito = true;

    // The company's configuration row (IdConf = 1), declared by the column list that the load
    // and the save share. ControloData holds the average-cost lock date.
    schema::Table configBase{QStringLiteral("ConfigBase"), {}, {QStringLiteral("INSERT INTO ConfigBase (IdConf) VALUES (1)")}};
    for (const ColunaConfigBase& c : colunasConfigBase()) configBase.columns << c.declaracao;
    schema::registerTable(configBase);

    schema::registerTable(parametros("ConfigParam", 20));
    schema::registerTable(parametros("ConfigBIG", 500));

    // Print models, written by the back office and read here.
    schema::registerTable({QStringLiteral("Modelos"),
                           {chave("CodModelo", Type::Text, 20), coluna("DescModelo", Type::Text, 100), coluna("MInfModelo", Type::Money),
                            coluna("MTopModelo", Type::Money), coluna("MEsqModelo", Type::Money), coluna("MDirModelo", Type::Money),
                            coluna("TipoModelo", Type::SmallInt), coluna("ConfModelo", Type::Text)}});

    // The warehouses, read by the default values. The stock library (stock/) takes this table over
    // when its library registers its own tables.
    schema::registerTable({QStringLiteral("Armazem"),
                           {coluna("IdArmazem", Type::Identity), coluna("CodArmazem", Type::Text), coluna("DescArmazem", Type::Text)}});

    // 2: the configuration's folders, logo and accounting link, its period, reservations and
    // margin control (each filled as the load's own repairs fill it), and the parameter tables.
    schema::Upgrade u{2, QStringLiteral("Configuração: pastas, logótipo, ligação à contabilidade, período, reservas, "
                                        "margem mínima e tabelas de parâmetros"),
                      {QStringLiteral("ConfigParam"), QStringLiteral("ConfigBIG")}};
    for (const char* c : {"DirFiles", "DirImagens", "TpLigCTB", "LigacaoCTB", "FileLogo", "ChaveLogo", "PeriodoDias",
                          "ReservasData", "MargemMinima", "CtrMargemMinima", "CtrPVPMinimo"})
        u.columns.append({QStringLiteral("ConfigBase"), QString::fromLatin1(c)});
    u.data = [](platform::Connection& cn, const QStringList&) {
        preenchePeriodoDias(cn);
        preencheReservasData(cn);
        preencheMargens(cn);
    };
    schema::registerUpgrade(u);
}

void preenchePeriodoDias(platform::Connection& cn) {
    cn.execute(QStringLiteral("UPDATE ConfigBase SET PeriodoDias = 30 WHERE PeriodoDias IS NULL"));
}

void preencheReservasData(platform::Connection& cn) {
    cn.execute(QStringLiteral("UPDATE ConfigBase SET ReservasData = 0 WHERE ReservasData IS NULL"));
}

void preencheMargens(platform::Connection& cn) {
    cn.execute(QStringLiteral("UPDATE ConfigBase SET MargemMinima = COALESCE(MargemMinima, 0), "
                              "CtrMargemMinima = COALESCE(CtrMargemMinima, 0), CtrPVPMinimo = COALESCE(CtrPVPMinimo, 0)"));
}

}  // namespace config
