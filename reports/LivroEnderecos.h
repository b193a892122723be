// The company's e-mail address lists (table ListaMail) on the address book's one connection.
#pragma once

#include "platform/Db.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace reports {

class LivroEnderecos {
public:
    struct Lista {
        QVariant id;
        QString descricao;
        // The stored query that gives the list's rows.
        QString sql;
    };

    // Opens the company connection the address book works on and reads its lists, by name. A
    // connection that does not open leaves no lists and none open; lists that cannot be read
    // leave none (the failure shows when a list's rows are asked for on the connection).
    void Abre(const QString& ligacao, int tempoLigacao, int tempoComando);
    const QVector<Lista>& Listas() const { return listas_; }
    // The connection the lists' rows are read on.
    platform::Connection& Ligacao() { return cn_; }

private:
    QVector<Lista> listas_;
    platform::Connection cn_;
};

}  // namespace reports
