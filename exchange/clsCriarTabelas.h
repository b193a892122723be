// The creation scripts of the sellers' and warehouses' tables (Vendedor, Comissao,
// GrupoVendedores, Armazem, ProdutoArm): one table at a time, under its own name, a name given or
// its name with a year, in the column types of the connection's engine, replacing a table of
// that name.
#pragma once

#include "platform/Db.h"

#include <QString>

class clsCriarTabelas {
public:
    // Text of the last failure; a success leaves it as it was.
    QString MsgErro;
    // The caller's open connection on which the tables are made; the object never opens,
    // closes or begins anything on it.
    platform::Connection* AdoCn = nullptr;

    // Creates table eNumtabela (0 Vendedor ... 46 ProdutoArm; scripts for 0, 1, 2, 45 and 46)
    // under its own name followed by the digits of iAnoDados (0 and 2010: Vendedor2010), under
    // sNomeTabela, or under its own name. A table of that name is dropped first. False with
    // MsgErro set; nothing raises.
    bool CreateTableAno(int eNumtabela, short iAnoDados);
    bool CreateTableNome(int eNumtabela, const QString& sNomeTabela);
    bool CreateTable(int eNumtabela);

private:
    QString NomeTabelaAno(int eNumtabela, short iAnoDados) const;
    // The table's own name; "" for a number outside 0 to 46.
    QString NomeTabela(int eNumtabela) const;
    // The CREATE TABLE statement of the table under sNomeTabela in the connection's types; ""
    // for a table without a script.
    QString ComandoTabela(int eNumtabela, const QString& sNomeTabela) const;
    bool ExecutarComando(const QString& sql);
    bool EliminarTabela(const QString& nome);
    bool ExisteTabela(const QString& nome);
    // The steps every creation shares, under the name made by the caller.
    bool Criar(int eNumtabela, const QString& nome);
};
