// The column and value lists of one INSERT or UPDATE of the accounts' statements, kept side by
// side so that a column and its value are always added together.
#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace accounts {

// A value as a statement of literals writes it, and the marker ("?", or the expression that types
// it) a statement with markers holds in its place, its literal given beside the statement.
struct ValorSQL {
    QString literal;
    QString marcador;
};

// The values of the accounts' columns in both forms: a whole number; an amount, exact and typed
// as an amount's literal is; the first `maximo` characters of a text (all of it when maximo is
// negative) with its apostrophes turned as every literal text turns them; a date, NULL for the
// zero date.
ValorSQL numeroSQL(long long valor);
ValorSQL valorSQL(platform::Money valor);
ValorSQL textoSQL(const QString& texto, int maximo = -1);
ValorSQL dataSQL(const QDate& data);

// Writes values into a statement one after another, in the order the statement's text holds
// them: as their literals, or as markers with their literals kept aside (literais()).
class EscritaSQL {
public:
    explicit EscritaSQL(bool comMarcadores) : marcadores_(comMarcadores) {}
    QString operator()(const ValorSQL& v) {
        if (!marcadores_) return v.literal;
        literais_ << v.literal;
        return v.marcador;
    }
    // The literals of the values behind the markers, in order.
    const QStringList& literais() const { return literais_; }

private:
    bool marcadores_;
    QStringList literais_;
};

class Insercao {
public:
    void add(const char* coluna, const QString& valor) {
        colunas_ << QString::fromLatin1(coluna);
        valores_ << valor;
        marcadores_.emplace_back(std::nullopt);
    }
    // A value the statement with markers takes beside its text; the statement of literals writes
    // its literal.
    void add(const char* coluna, const ValorSQL& valor) {
        colunas_ << QString::fromLatin1(coluna);
        valores_ << valor.literal;
        marcadores_.emplace_back(valor.marcador);
    }
    QString sql(const QString& tabela) const {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabela, colunas_.join(QStringLiteral(", ")), valores_.join(QStringLiteral(", ")));
    }
    // The same INSERT with a marker for each value added as a ValorSQL (the others as literals),
    // its text the same for every row of the same columns; literais() gives those values, in order.
    QString sqlComMarcadores(const QString& tabela) const {
        QStringList v;
        for (std::size_t i = 0; i < marcadores_.size(); ++i)
            v << (marcadores_[i] ? *marcadores_[i] : valores_[static_cast<qsizetype>(i)]);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabela, colunas_.join(QStringLiteral(", ")), v.join(QStringLiteral(", ")));
    }
    QStringList literais() const {
        QStringList l;
        for (std::size_t i = 0; i < marcadores_.size(); ++i)
            if (marcadores_[i]) l << valores_[static_cast<qsizetype>(i)];
        return l;
    }
    // UPDATE tabela SET coluna = valor, ... followed by the condition given (" WHERE ...").
    QString actualizacao(const QString& tabela, const QString& condicao) const {
        QStringList a;
        for (qsizetype i = 0; i < colunas_.size(); ++i) a << colunas_[i] + QStringLiteral(" = ") + valores_[i];
        return QStringLiteral("UPDATE %1 SET %2").arg(tabela, a.join(QStringLiteral(", "))) + condicao;
    }

private:
    QStringList colunas_, valores_;
    std::vector<std::optional<QString>> marcadores_;
};

}  // namespace accounts
