// The column and value lists of one INSERT of the accounts' statements, kept side by side so
// that a column and its value are always added together.
#pragma once

#include <QString>
#include <QStringList>

namespace accounts {

class Insercao {
public:
    void add(const char* coluna, const QString& valor) {
        colunas_ << QString::fromLatin1(coluna);
        valores_ << valor;
    }
    QString sql(const QString& tabela) const {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabela, colunas_.join(QStringLiteral(", ")), valores_.join(QStringLiteral(", ")));
    }

private:
    QStringList colunas_, valores_;
};

}  // namespace accounts
