// Document type rows for tests: a TipoDocumento row with the values of a plain type and the
// columns a test changes, and TipoDocumento as an older database has it.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>
#include <vector>

namespace testsupport {

// A row of TipoDocumento. Unless changed, the type is an active internal type that every user
// and every entity may use, that moves no stock, makes no current-account entry and prints
// its numbers with 8 digits; every other column is left NULL (0 or empty to the load).
class LinhaTipoDocumento {
public:
    LinhaTipoDocumento(int idTipoDoc, const QString& codigo);

    // Sets a column (a number, or a text stored exactly as given); replaces its earlier value.
    // A null QVariant leaves the column NULL.
    LinhaTipoDocumento& com(const QString& coluna, const QVariant& valor);
    // Sets the options column Extra3Doc with these positions (counted from 1) on and the other
    // 49 off.
    LinhaTipoDocumento& opcoes(std::initializer_list<int> ligadas);

    // Inserts the row. Columns of the plain type that the table lacks (an older layout) are left
    // out; a column set with com() that the table lacks raises, since the test relies on it.
    void grava(platform::Connection& cn) const;

    int id() const { return id_; }

private:
    int id_;
    // Column, value, and whether a test set it.
    std::vector<std::pair<QString, QVariant>> valores_;
    QStringList escolhidas_;
};

// Lets user codigo work on documents of type idTipoDoc (a row of UserDoc), for types not open
// to every user.
void autorizaUtilizador(platform::Connection& cn, int idTipoDoc, const QString& codigo);

// The columns of TipoDocumento that later versions added, which the load reads group by group
// and an older database may lack: a type loads without any of them.
QStringList colunasRecentesTipoDocumento();

// Re-creates TipoDocumento, empty, as an older database has it: the registered table without
// the columns named (each must be a registered column). Rows written before are lost.
void criaTipoDocumentoSem(platform::Connection& cn, const QStringList& colunas);

}  // namespace testsupport
