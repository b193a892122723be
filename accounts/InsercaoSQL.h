// The column and value lists of one INSERT or UPDATE of the accounts' statements, kept side by
// side so that a column and its value are always added together.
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
    // UPDATE tabela SET coluna = valor, ... followed by the condition given (" WHERE ...").
    QString actualizacao(const QString& tabela, const QString& condicao) const {
        QStringList a;
        for (qsizetype i = 0; i < colunas_.size(); ++i) a << colunas_[i] + QStringLiteral(" = ") + valores_[i];
        return QStringLiteral("UPDATE %1 SET %2").arg(tabela, a.join(QStringLiteral(", "))) + condicao;
    }

private:
    QStringList colunas_, valores_;
};

}  // namespace accounts
