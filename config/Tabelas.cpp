// The configuration's tables in the schema registry.
#include "config/Tabelas.h"

#include "config/ColunasConfigBase.h"
#include "shell/Schema.h"

namespace config {

namespace {

using schema::Column;
using schema::Type;

Column col(const char* name, Type t, int size = 0) { return Column{QString::fromLatin1(name), t, size, true, false}; }
Column key(const char* name, Type t, int size = 0) { return Column{QString::fromLatin1(name), t, size, false, true}; }

// The parameter tables share their layout; only the width of the value differs.
schema::Table parametros(const char* nome, int largura) {
    return {QString::fromLatin1(nome),
            {key("FieldCFG", Type::Varchar, 20), col("ValueCFG", Type::Varchar, largura), col("RegistoCFG", Type::Varchar, 10),
             col("UserCFG", Type::Varchar, 10)}};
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
                           {key("CodModelo", Type::Text, 20), col("DescModelo", Type::Text, 100), col("MInfModelo", Type::Money),
                            col("MTopModelo", Type::Money), col("MEsqModelo", Type::Money), col("MDirModelo", Type::Money),
                            col("TipoModelo", Type::SmallInt), col("ConfModelo", Type::Text)}});

    // The warehouses, read by the default values. The stock subsystem takes this table over
    // when its library registers its own tables.
    schema::registerTable({QStringLiteral("Armazem"),
                           {col("IdArmazem", Type::Identity), col("CodArmazem", Type::Text), col("DescArmazem", Type::Text)}});
}

}  // namespace config
