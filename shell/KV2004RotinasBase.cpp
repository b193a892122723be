// SQL literals, number and date reading, rounding and the database helpers.
#include "shell/KV2004RotinasBase.h"

#include "platform/Conversao.h"
#include "shell/cls2004MotorSQL.h"

#include <cmath>

namespace KV2004RotinasBase {

namespace {
const QChar kApostrofo = QLatin1Char('\'');
const QChar kAcento = QChar(0x00B4);  // "´"

// The parameter is a copy, so the caller's text stays as it was. One character replaces one, so
// the length does not change and TextoSQLTam may cut before the exchange.
QString semApostrofos(QString t) { return t.replace(kApostrofo, kAcento); }

// The value times 10^n must stay within money's range, as the rounding routines promise their
// callers: the same overflow whether or not the rounded result would fit.
void verificaEscala(Money valor, int decimais) {
    // The products are thrown away; the loop runs only for the overflow that times raises on the
    // way. Zero stays zero at any scale, so it ends the loop at once, and with no decimals nothing
    // is multiplied.
    for (int i = 0; i < decimais && valor.raw() != 0; ++i) valor = valor.times(10);
}

// The number of a part of a date text, rounded to a whole number.
int parteData(const QString& t) { return static_cast<int>(std::nearbyint(platform::val(t))); }
}  // namespace

QString TextoSQL(QString& texto) {
    // A named, non-const QString selects this overload, so the caller's variable changes too: it
    // keeps the exchanged text, without the enclosing quotes. Pass a const text or a temporary to
    // leave the original alone.
    texto = semApostrofos(texto);
    return kApostrofo + texto + kApostrofo;
}

QString TextoSQL(const QString& texto) { return kApostrofo + semApostrofos(texto) + kApostrofo; }

// QString::left returns the whole text for a negative length, so the limit is raised to 0 first.
// The cut counts 16-bit units, unlike InicioTexto.
QString TextoSQLTam(const QString& texto, int maximo) { return TextoSQL(texto.left(qMax(0, maximo))); }

QString InicioTexto(const QString& texto, int maximo) {
    // A text never has more characters than 16-bit units, so one that fits by units needs no
    // counting.
    if (texto.size() <= maximo) return texto;
    qsizetype fim = 0;
    // n counts characters and fim 16-bit units. For a letter, an emoji and a letter (4 units) with
    // maximo 2, fim goes 0, 1, 3, and the cut falls after the whole emoji. A surrogate without its
    // partner counts as one character.
    for (int n = 0; n < maximo && fim < texto.size(); ++n)
        fim += texto.at(fim).isHighSurrogate() && fim + 1 < texto.size() && texto.at(fim + 1).isLowSurrogate() ? 2 : 1;
    return texto.left(fim);
}

QString RepoeApostrofos(QString& texto) {
    texto.replace(kAcento, kApostrofo);
    return texto;
}

QString RepoeApostrofos(const QString& texto) { return QString(texto).replace(kAcento, kApostrofo); }

QString NumeroSQL(const QString& texto) {
    QString t = texto;
    int i = t.indexOf(QLatin1Char(','));
    // Only the first comma changes: "1234,56" gives "1234.56", but "1.234,56" would give
    // "1.234.56", so thousands separators must be gone before the call.
    if (i >= 0) t[i] = QLatin1Char('.');
    return t;
}

QString NumeroSQL(Money valor) { return valor.toSql(); }

QString NumeroSQL(long long valor) { return QString::number(valor); }

// An invalid date formats as an empty text and gives ''; DataSQLNula is the form for dates that
// may be missing.
QString DataSQL(const QDate& data) { return kApostrofo + data.toString(QStringLiteral("yyyy-MM-dd")) + kApostrofo; }

QString DataSQLNula(const QDate& data) { return data.isValid() ? DataSQL(data) : QStringLiteral("NULL"); }

QString DataHoraSQL(const QDateTime& dataHora) {
    return kApostrofo + dataHora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + kApostrofo;
}

Money TextoParaValor(const QString& texto) {
    QString t = texto;
    int i = t.indexOf(QLatin1Char(','));
    if (i >= 0) t[i] = QLatin1Char('.');
    return platform::valMoney(t);
}

QDate TextoParaData(const QString& texto) {
    QString t = texto;
    // A blank text means today, written year first so that the branch below reads it.
    if (t.trimmed().isEmpty()) t = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    int ano, mes, dia;
    // A "-" at index 4 can only follow a four-digit year; in the day-first form that place holds a
    // digit of the month. The size is tested first because at(4) must lie inside the text. Day
    // (here) and year (below) are taken from the right end, so nothing, such as a time, may follow
    // the date.
    if (t.size() >= 5 && t.at(4) == QLatin1Char('-')) {
        ano = parteData(t.left(4));
        mes = parteData(t.mid(5, 2));
        dia = parteData(t.right(2));
    } else {
        dia = parteData(t.left(2));
        mes = parteData(t.mid(3, 2));
        ano = parteData(t.right(4));
    }
    // Month and day outside their ranges carry into the neighbouring months and years.
    QDate d(ano, 1, 1);
    // Starting from the first of January, addMonths never has to shorten a day. Day 31 of month 2
    // in a common year becomes 1 February plus 30 days, which is 3 March.
    return d.addMonths(mes - 1).addDays(dia - 1);
}

bool ValidaData(QString& texto) {
    // Padding to ten characters makes the fixed positions 0, 3 and 6 exist in a short text, for
    // reading and for the replacements. The separators are not checked, and a valid date leaves
    // the caller's text untouched.
    QString t = texto.leftJustified(10, QLatin1Char(' '));
    const int dia = static_cast<int>(platform::val(t.mid(0, 2)));
    const int mes = static_cast<int>(platform::val(t.mid(3, 2)));
    const int ano = static_cast<int>(platform::val(t.mid(6, 4)));
    const QDate hoje = QDate::currentDate();
    const bool diaOk = dia >= 1 && dia <= 31, mesOk = mes >= 1 && mes <= 12, anoOk = ano >= 1000 && ano <= 9999;
    auto dois = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (diaOk && mesOk && anoOk) {
        bool valido;
        if (dia <= 28) valido = true;
        else if (dia == 29) valido = !(mes == 2 && ano % 4 != 0);
        else if (dia == 30) valido = mes != 2;
        else valido = mes == 1 || mes == 3 || mes == 5 || mes == 7 || mes == 8 || mes == 10 || mes == 12;
        if (valido) return true;
        t.replace(0, 2, dois(hoje.day()));
        texto = t;
        return false;
    }
    // Each replacement is as wide as the part it replaces, so the later positions still hold.
    if (!diaOk) t.replace(0, 2, dois(hoje.day()));
    if (!mesOk) t.replace(3, 2, dois(hoje.month()));
    if (!anoOk) t.replace(6, 4, QStringLiteral("%1").arg(hoje.year(), 4, 10, QLatin1Char('0')));
    texto = t;
    return false;
}

Money ArredondaValor(Money valor, int decimais) {
    // Checked before rounding, so the overflow does not depend on the decimals that rounding would
    // drop.
    verificaEscala(valor, decimais);
    return valor.round(decimais, platform::Rounding::HalfUp);
}

Money ArredondaPar(Money valor, int decimais) { return valor.round(decimais, platform::Rounding::HalfEven); }

int NumDecimais(const QString& formato) {
    int i = formato.indexOf(QLatin1Char('.'));
    // Everything after the first point counts, so a format must end with its decimals; one without
    // a point means whole numbers.
    return i < 0 ? 0 : static_cast<int>(formato.size() - i - 1);
}

Money ConverteEuro(Money valor, int tipo, const QString& formato) {
    // 200.482 escudos to the euro, held exactly: the conversion rounds the exact product or
    // quotient once, so a half is told from its binary approximation (2.345 -> 2.34).
    const Money taxa = Money::fromRaw(2004820);
    const int d = NumDecimais(formato);
    // With two decimals, 10 euros give 2004.82 escudos; with none, 2005.
    if (tipo == 1) return valor.multiply(taxa, platform::Rounding::HalfEven, d);
    // With two decimals, 1000 escudos give 4.98797... and so 4.99 euros.
    if (tipo == 2) return valor.divide(taxa, platform::Rounding::HalfEven, d);
    return ArredondaPar(valor, d);
}

QString RetiraEspacos(const QString& texto) { return QString(texto).remove(QLatin1Char(' ')); }

QString SemBrancosFinais(const QString& texto) {
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1) == QLatin1Char(' ')) --n;
    return texto.left(n);
}

QString SemBrancos(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == QLatin1Char(' ')) ++i;
    // A text of blanks only reaches this with i at its size, and mid then gives an empty text.
    return SemBrancosFinais(texto.mid(i));
}

bool ExisteCampo(const QString& campo, const QString& tabela, platform::Connection& cn) {
    // The names are written into the statement as they are, so they must pass as identifiers
    // before it is built.
    if (!IdentificadorValido(campo) || !IdentificadorValido(tabela)) return false;
    try {
        const cls2004MotorSQL& m = MotorSQL(cn);
        // The row read is ignored: the answer is whether the statement fails, so one row is
        // enough.
        cn.selectOne(QStringLiteral("SELECT %1.%2 FROM %1").arg(tabela, m.Nome(campo)) + m.Limite(1));
        return true;
    } catch (const platform::Failure&) {
        return false;
    }
}

bool ApagaTabela(const QString& tabela, platform::Connection& cn) {
    if (!IdentificadorValido(tabela)) return false;
    try {
        // Without IF EXISTS, a missing table is a failure too: false does not tell it from a table
        // the server refused to drop.
        cn.execute(QStringLiteral("DROP TABLE ") + tabela);
        return true;
    } catch (const platform::Failure&) {
        return false;
    }
}

bool ApagaVista(const QString& vista, platform::Connection& cn) {
    // The name goes into the DROP as plain text, so it is checked first, as in ApagaTabela.
    if (!IdentificadorValido(vista)) return false;
    try {
        cn.execute(QStringLiteral("DROP VIEW ") + vista);
        return true;
    } catch (const platform::Failure&) {
        return false;
    }
}

}  // namespace KV2004RotinasBase

namespace KV2004CommonDlg {

platform::Money TruncaValor(platform::Money valor, int decimais) {
    // The helper sits in an unnamed namespace, so this qualified call works only within this
    // source file.
    KV2004RotinasBase::verificaEscala(valor, decimais);
    return valor.round(decimais, platform::Rounding::Floor);
}

}  // namespace KV2004CommonDlg

namespace ConfTabela {

QString NomeTabelaSQL(const QString& nome) {
    // Quotes inside the name are removed before it is wrapped, since one left there would end the
    // quoted name early. A name without a blank comes back as given.
    if (nome.contains(QLatin1Char(' '))) return QLatin1Char('"') + QString(nome).remove(QLatin1Char('"')) + QLatin1Char('"');
    return nome;
}

}  // namespace ConfTabela
