// The column and value lists of one INSERT or UPDATE of the accounts' statements, kept side by
// side so that a column and its value are always added together.
#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <vector>

namespace accounts {

// A value as a statement of literals writes it, and as a statement with markers takes it: the
// marker ("?", or the expression that types it) and the value bound to it.
struct ValorSQL {
    QString literal;
    QString marcador;
    QVariant ligado;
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
// them: as their literals, or as markers with the values bound to them (ligados()).
class EscritaSQL {
public:
    explicit EscritaSQL(bool comMarcadores) : marcadores_(comMarcadores) {}
    QString operator()(const ValorSQL& v) {
        if (!marcadores_) return v.literal;
        ligados_ << v.ligado;
        return v.marcador;
    }
    const QVariantList& ligados() const { return ligados_; }

private:
    bool marcadores_;
    QVariantList ligados_;
};

class Insercao {
public:
    void add(const char* coluna, const QString& valor) {
        colunas_ << QString::fromLatin1(coluna);
        valores_ << valor;
        ligados_.emplace_back(std::nullopt);
    }
    // A value the statement with markers binds; the statement of literals writes its literal.
    void add(const char* coluna, const ValorSQL& valor) {
        colunas_ << QString::fromLatin1(coluna);
        valores_ << valor.literal;
        ligados_.emplace_back(std::pair{valor.marcador, valor.ligado});
    }
    QString sql(const QString& tabela) const {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabela, colunas_.join(QStringLiteral(", ")), valores_.join(QStringLiteral(", ")));
    }
    // The same INSERT with a marker for each bound value (the others as literals), its text the
    // same for every row of the same columns; ligados() gives the values, in order.
    QString sqlComMarcadores(const QString& tabela) const {
        QStringList v;
        for (std::size_t i = 0; i < ligados_.size(); ++i)
            v << (ligados_[i] ? ligados_[i]->first : valores_[static_cast<qsizetype>(i)]);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabela, colunas_.join(QStringLiteral(", ")), v.join(QStringLiteral(", ")));
    }
    QVariantList ligados() const {
        QVariantList l;
        for (const auto& v : ligados_)
            if (v) l << v->second;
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
    std::vector<std::optional<std::pair<QString, QVariant>>> ligados_;
};

}  // namespace accounts
