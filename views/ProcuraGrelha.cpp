// A list grid's find condition.
#include "views/ProcuraGrelha.h"

#include "platform/Failure.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <optional>

namespace views {

namespace {

// Kinds whose values are compared as text. Confere and Sql both ask this, and for these kinds both
// treat a NULL as empty text.
bool textual(TipoValor tipo) { return tipo == TipoValor::Texto || tipo == TipoValor::Outro; }

// A comma becomes the decimal point only when the text has no point: "1,5" gives "1.5", while
// "1.234,5" keeps its comma and so fails the pattern in NumeroEscrito.
QString comPonto(QString t) {
    t = t.trimmed();
    if (!t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

// Answers nothing both for text that is not a number and for a number money cannot hold, so typed
// treats the two alike.
std::optional<platform::Money> numeroDeTexto(const QString& texto, platform::Rounding modo) {
    try {
        return platform::Money::tryParse(comPonto(texto), modo);
    } catch (const platform::Failure&) {
        return std::nullopt;  // beyond money's range
    }
}

// The first pattern that fits the whole trimmed text wins; an invalid time tells the caller that
// none did.
QTime horaDeTexto(const QString& texto) {
    static const char* const formatos[] = {"HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm", "HH:mm:ss.zzz"};
    const QString t = texto.trimmed();
    for (const char* f : formatos) {
        const QTime h = QTime::fromString(t, QLatin1String(f));
        if (h.isValid()) return h;
    }
    return {};
}

// QString::compare promises only the sign of its result, so it is reduced to -1, 0 or 1.
int sinal(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

}  // namespace

// Day-first patterns are tried before year-first ones, with the day ahead of the month:
// "05-03-2024" is 5 March. When no pattern fits, the date returned is invalid.
QDate DataEscrita(const QString& texto) {
    static const char* const formatos[] = {"dd-MM-yyyy", "dd/MM/yyyy", "dd.MM.yyyy", "yyyy-MM-dd",
                                           "d-M-yyyy",   "d/M/yyyy",   "yyyy/MM/dd"};
    const QString t = texto.trimmed();
    for (const char* f : formatos) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}

// The number's own digits with a decimal point, or an empty text when it is not plain decimal
// notation: "-3", "2," and ",5" pass, "1e3" does not. Sql takes an empty result as the sign to
// bind the converted value instead.
QString NumeroEscrito(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = comPonto(texto);
    return numero.match(t).hasMatch() ? t : QString();
}

// valida_ is set only once the code and every value it needs have been accepted; without it
// Confere answers false and Sql gives FALSE. The range test relies on the search codes being
// contiguous from ProcuraIgual to ProcuraNaoContem.
CondicaoProcura::CondicaoProcura(int codigo, const QString& valor, const QString& limite, TipoValor tipo, int casas)
    : codigo_(codigo), tipo_(tipo), casas_(casas), texto_(valor) {
    if (codigo < ProcuraIgual || codigo > ProcuraNaoContem) return;
    // The contains codes look for the text as typed in a value's written form, so it need not
    // convert to the column's kind: "12" can be sought in a date column.
    if (codigo == ProcuraContem || codigo == ProcuraNaoContem) {
        valida_ = true;
        return;
    }
    bool ok = false;
    valor_ = typed(valor, ok, restoValor_, numeroValor_);
    if (!ok) return;
    if (codigo == ProcuraEntre || codigo == ProcuraFora) {
        // typed overwrites soData_ on each call for a date-time column, so the first end's reading
        // is kept before the second is converted. "01-02-2024" with "03-02-2024 10:00" is refused.
        const bool diaValor = soData_;
        limite_ = typed(limite, ok, restoLimite_, numeroLimite_);
        if (!ok) return;
        // Both ends must be read alike: a day and a moment do not make a range.
        if (soData_ != diaValor) return;
    }
    valida_ = true;
}

// Converts a typed text to the column's kind, with ok telling whether it could. Only the number
// kinds write resto and numero, and only the date-time kind changes soData_.
QVariant CondicaoProcura::typed(const QString& texto, bool& ok, bool& resto, QString& numero) {
    ok = false;
    switch (tipo_) {
    case TipoValor::Texto:
    case TipoValor::Outro: ok = true; return texto;
    case TipoValor::Inteiro:
    case TipoValor::Decimal: {
        // Cut toward minus infinity, and marked when digits were cut: "> -0,00001" still
        // finds 0, which rounding the value to 0 would miss.
        const auto abaixo = numeroDeTexto(texto, platform::Rounding::Floor);
        const auto acima = numeroDeTexto(texto, platform::Rounding::Ceiling);
        if (!abaixo || !acima) return {};
        ok = true;
        // Floor and ceiling agree exactly when money can hold the number without cutting digits.
        resto = *abaixo != *acima;
        numero = NumeroEscrito(texto);
        return QVariant::fromValue(*abaixo);
    }
    case TipoValor::Real: {
        QString t = texto.trimmed();
        if (!t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
        const double d = t.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case TipoValor::Data: {
        const QDate d = DataEscrita(texto);
        ok = d.isValid();
        return d;
    }
    case TipoValor::DataHora: {
        const QString t = texto.trimmed();
        const qsizetype espaco = t.indexOf(QLatin1Char(' '));
        // Without a space the text is a day alone, and soData_ makes both Confere and Sql compare
        // whole days.
        if (espaco < 0) {
            const QDate d = DataEscrita(t);
            ok = d.isValid();
            soData_ = true;
            return d;
        }
        const QDate d = DataEscrita(t.left(espaco));
        const QTime h = horaDeTexto(t.mid(espaco + 1));
        ok = d.isValid() && h.isValid();
        soData_ = false;
        return QDateTime(d, h);
    }
    case TipoValor::Hora: {
        const QTime h = horaDeTexto(texto);
        ok = h.isValid();
        return h;
    }
    // A word in neither list leaves ok false, so a mistyped value invalidates the condition
    // instead of counting as false.
    case TipoValor::Logico: {
        const QString t = texto.trimmed().toLower();
        static const QStringList sim = {QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("true"),
                                        QStringLiteral("sim"), QStringLiteral("s"), QStringLiteral("verdadeiro")};
        static const QStringList nao = {QStringLiteral("0"), QStringLiteral("false"), QStringLiteral("não"),
                                        QStringLiteral("nao"), QStringLiteral("n"), QStringLiteral("falso")};
        if (sim.contains(t)) {
            ok = true;
            return true;
        }
        if (nao.contains(t)) {
            ok = true;
            return false;
        }
        return {};
    }
    }
    return {};
}

// c places the row's value against the first value and lim against the limit. Between 10 and 20, a
// value of 20 gives c = 1 and lim = 0 and is inside, since both ends count. Ends are not swapped:
// from 20 to 10 nothing lies between and everything lies outside.
bool CondicaoProcura::compara(int c, int lim) const {
    switch (codigo_) {
    case ProcuraIgual: return c == 0;
    case ProcuraDiferente: return c != 0;
    case ProcuraMaior: return c > 0;
    case ProcuraMenor: return c < 0;
    case ProcuraMaiorOuIgual: return c >= 0;
    case ProcuraMenorOuIgual: return c <= 0;
    case ProcuraEntre: return c >= 0 && lim <= 0;
    case ProcuraFora: return c < 0 || lim > 0;
    default: return false;
    }
}

bool CondicaoProcura::Confere(const QVariant& valor) const {
    if (!valida_) return false;
    const bool texto = textual(tipo_);
    // As in SQL, a NULL of a non-text kind satisfies no condition, not even "different" or "does
    // not contain".
    if (valor.isNull() && !texto) return false;
    if (codigo_ == ProcuraContem || codigo_ == ProcuraNaoContem) {
        const bool tem = textoDoValor(valor, tipo_, casas_).contains(texto_, Qt::CaseInsensitive);
        return codigo_ == ProcuraContem ? tem : !tem;
    }
    if (texto) {
        const QString v = valor.isNull() ? QString() : valor.toString();
        const int c = sinal(QString::compare(v, valor_.toString(), Qt::CaseInsensitive));
        const int lim = limite_.isNull() ? 0 : sinal(QString::compare(v, limite_.toString(), Qt::CaseInsensitive));
        return compara(c, lim);
    }
    QVariant v = valor;
    TipoValor tipo = tipo_;
    // The time is dropped so that 5 March 14:30 equals "05-03-2024" and is not greater than it.
    // The kind changes too, because both sides are now dates.
    if (soData_) {
        v = v.toDateTime().date();
        tipo = TipoValor::Data;
    }
    int c = comparaValores(v, valor_, tipo);
    int lim = limite_.isNull() ? 0 : comparaValores(v, limite_, tipo);
    // A value equal to a number cut down lies below the number as typed.
    if (restoValor_ && c == 0) c = -1;
    if (restoLimite_ && lim == 0) lim = -1;
    return compara(c, lim);
}

// Writes a converted value as text the server can cast back, independent of the user's locale.
// Times keep their milliseconds, and a double takes the shortest digits that read back as the same
// number.
QVariant CondicaoProcura::bind(const QVariant& v) const {
    if (v.metaType() == QMetaType::fromType<platform::Money>()) return v.value<platform::Money>().toSql();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (v.metaType().id() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.metaType().id() == QMetaType::Double) return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

// Must agree with what typed produced: a day alone is cast to date even on a date-time column.
// Integer columns use numeric so that a typed 2,5 can still be compared.
QString CondicaoProcura::cast() const {
    switch (tipo_) {
    case TipoValor::Inteiro:
    case TipoValor::Decimal: return QStringLiteral("numeric");
    case TipoValor::Real: return QStringLiteral("double precision");
    case TipoValor::Data: return QStringLiteral("date");
    case TipoValor::DataHora: return soData_ ? QStringLiteral("date") : QStringLiteral("timestamp");
    case TipoValor::Hora: return QStringLiteral("time");
    case TipoValor::Logico: return QStringLiteral("boolean");
    default: return QStringLiteral("text");
    }
}

// The in-memory test of Confere written as SQL, so a change to one needs the same change in the
// other. Values are appended to binds in the order of their question marks, first value before
// limit.
QString CondicaoProcura::Sql(const QString& campo, QVariantList& binds) const {
    if (!valida_) return QStringLiteral("FALSE");
    const bool texto = textual(tipo_);
    // Every value is bound as text and cast to the column's kind on the server.
    const QString p = QStringLiteral("CAST(? AS %1)").arg(cast());
    if (codigo_ == ProcuraContem || codigo_ == ProcuraNaoContem) {
        // For text, COALESCE lets a NULL satisfy "does not contain"; for other kinds the NULL
        // stays, and NOT of NULL selects no row.
        const QString e = texto ? QStringLiteral("COALESCE(CAST(%1 AS text), '')").arg(campo)
                                : QStringLiteral("CAST(%1 AS text)").arg(campo);
        binds << texto_;
        // strpos searches literally, so a typed % or _ is an ordinary character, unlike in LIKE.
        const QString tem = QStringLiteral("strpos(lower(%1), lower(CAST(? AS text))) > 0").arg(e);
        return codigo_ == ProcuraContem ? tem : QStringLiteral("NOT (%1)").arg(tem);
    }
    QString e, v = p, lim = p;
    if (texto) {
        // Compared by character, case aside, as the grid compares in memory.
        e = QStringLiteral("(lower(COALESCE(CAST(%1 AS text), '')) COLLATE \"C\")").arg(campo);
        v = lim = QStringLiteral("lower(CAST(? AS text))");
    } else if (soData_) {
        e = QStringLiteral("CAST(%1 AS date)").arg(campo);
    } else {
        e = campo;
    }
    // A number goes to the server as typed, every digit kept (NUMERIC is exact).
    binds << (numeroValor_.isEmpty() ? bind(valor_) : QVariant(numeroValor_));
    // The multi-argument arg fills all places in one pass, so a percent sign inside the field's
    // expression is not taken for a placeholder.
    switch (codigo_) {
    case ProcuraIgual: return QStringLiteral("%1 = %2").arg(e, v);
    case ProcuraDiferente: return QStringLiteral("%1 <> %2").arg(e, v);
    case ProcuraMaior: return QStringLiteral("%1 > %2").arg(e, v);
    case ProcuraMenor: return QStringLiteral("%1 < %2").arg(e, v);
    case ProcuraMaiorOuIgual: return QStringLiteral("%1 >= %2").arg(e, v);
    case ProcuraMenorOuIgual: return QStringLiteral("%1 <= %2").arg(e, v);
    // Between 10 and 20 on a decimal column becomes (field >= CAST(? AS numeric) AND field <=
    // CAST(? AS numeric)), bound with "10" and "20". The limit is bound only for the two range
    // codes, as the others have a single question mark.
    case ProcuraEntre: binds << (numeroLimite_.isEmpty() ? bind(limite_) : QVariant(numeroLimite_)); return QStringLiteral("(%1 >= %2 AND %1 <= %3)").arg(e, v, lim);
    case ProcuraFora: binds << (numeroLimite_.isEmpty() ? bind(limite_) : QVariant(numeroLimite_)); return QStringLiteral("(%1 < %2 OR %1 > %3)").arg(e, v, lim);
    }
    return QStringLiteral("FALSE");
}

}  // namespace views
