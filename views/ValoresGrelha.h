// The values of a list grid: the kind of each field, the typed comparison that sorting and
// finding share, and the compact storage of a bound query's rows (one typed vector per field,
// no object per cell).
#pragma once

#include "platform/Money.h"

#include <QSqlField>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace views {

// How a field's values compare and how a typed find value is read for it.
enum class TipoValor {
    Texto,     // case-insensitive
    Inteiro,   // whole numbers
    Decimal,   // exact decimals (NUMERIC), held as platform::Money
    Real,      // floating columns
    Data,
    DataHora,
    Hora,
    Logico,
    Outro,     // anything else: compared as text
};

// The kind of a query's field as the driver describes it: NUMERIC and DECIMAL are Decimal,
// other floating columns Real.
TipoValor tipoDoCampo(const QSqlField& campo);
// The kind of a single value (an unbound grid's cells, which carry no field description).
TipoValor tipoDoValor(const QVariant& valor);
// Numbers compare as numbers.
bool tipoNumerico(TipoValor tipo);

// Typed comparison of two values of one kind: NULL before every value (so NULLs come first in
// ascending order and last in descending order), numbers numerically, dates and times in time,
// texts without regard to case. Negative, zero or positive.
int comparaValores(const QVariant& a, const QVariant& b, TipoValor tipo);

// A value as the database writes it as text (what "contains" looks in): numbers plainly with a
// decimal's own places ("12.5000" for a NUMERIC(19,4)), dates as yyyy-MM-dd, date-times as
// yyyy-MM-dd hh:mm:ss; NULL is an empty text.
QString textoDoValor(const QVariant& valor, TipoValor tipo, int casas = 4);

// One field of a bound query: its values in reading order, one compact typed vector.
class CampoGrelha {
public:
    CampoGrelha(const QString& nome, TipoValor tipo, int casas = 4);

    const QString& Nome() const { return nome_; }
    TipoValor Tipo() const { return tipo_; }
    int Casas() const { return casas_; }
    int Linhas() const { return static_cast<int>(nulos_.size()); }

    // Appends a value as the driver read it (NUMERIC as text, read exactly). A value that does
    // not suit the field's kind raises the type-mismatch failure.
    void Acrescenta(const QVariant& valor);
    void Reserva(int linhas);
    void Limpa();
    // Keeps the first n rows.
    void Trunca(int linhas);

    bool Nulo(int linha) const { return nulos_[static_cast<size_t>(linha)]; }
    // The value as the grid hands it out: qlonglong, platform::Money, double, QDate,
    // QDateTime, QTime, bool or QString; a null QVariant for NULL.
    QVariant Valor(int linha) const;
    // Compares two rows of this field as comparaValores does, without building values.
    int Compara(int a, int b) const;

private:
    QString nome_;
    TipoValor tipo_;
    int casas_;
    std::vector<bool> nulos_;
    std::vector<qint64> inteiros_;  // Inteiro, Decimal (ten-thousandths), Data (Julian day),
                                    // DataHora (ms since the epoch), Hora (ms of the day), Logico
    std::vector<double> reais_;
    std::vector<QString> textos_;
    std::vector<QVariant> outros_;
};

}  // namespace views
