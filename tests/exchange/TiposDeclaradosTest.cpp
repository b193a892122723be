// Generated post's files whose columns are declared with a type of every kind a file may declare,
// holding values from the edges of each central kind, in rows the import writes and rows it never
// writes, each loaded and imported on the server and judged against the program's stated rules.
//
// Each file is one seed of std::mt19937: the post's rows of every role (closed, annulled and open
// documents with their lines and payments, documents of a type not listed and already imported,
// known and new customers and entities, movements of no document, a cash session, the post's lot
// and one of the head office's), one to three columns declared anew, and a value in each row of
// them. The expectation is this file's own, from the rules the program states: which rows the
// import writes, what a column of the head office holds, what a value means. A file is refused
// exactly when a row the import writes holds a value its central column cannot hold, or a row
// any value its work column cannot hold, the refusal naming such a row, and nothing central moves;
// an accepted file imports without a server error, documents held only for a business reason, and
// every value written is what it means, an amount rounded once to four decimals.
//
// VELMORA_TIPOS_SEMENTE=n replays seed n alone, printing its file; VELMORA_TIPOS_FICHEIROS=n runs
// seeds 1 to n in place of the default ones (VELMORA_TIPOS_PRIMEIRA=m starts them at m);
// VELMORA_TIPOS_SO_PLANOS prints each file and its expectation without loading it;
// VELMORA_TIPOS_RESUMO prints a line per seed (its columns, what is expected, what happened).
#include "common/Catalogo.h"
#include "common/ContasTeste.h"
#include "common/Documentos.h"
#include "common/FicheiroPosto.h"
#include "common/Importacao.h"
#include "common/ImportacaoFixture.h"
#include "common/LinhasTipoDocumento.h"
#include "platform/SqliteFile.h"
#include "shell/Globais.h"

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

using namespace testsupport;

namespace {

// ---- The kinds a file declares, and the work column each makes at the head office

// What the staging makes of a declared type: the central work column the copy writes into.
enum class Trabalho { Inteiro16, Inteiro32, Simples, Duplo, Numerico, Moeda, Texto, Bytes, Data, Nenhum };

struct Declarado {
    QString tipo;  // as the file declares it
    Trabalho trabalho;
    int largura = 0;  // a text's characters
    // A text or binary data staged as the number (or the day) it writes, as the program reads one.
    bool deTexto = false;
};

// The declared types a file's column is drawn from: every kind a post's file may declare.
const std::vector<Declarado>& Declarados() {
    static const std::vector<Declarado> d = {
        {"INTEGER", Trabalho::Inteiro32},    {"SMALLINT", Trabalho::Inteiro16},  {"REAL", Trabalho::Simples},
        {"DOUBLE", Trabalho::Duplo},         {"NUMERIC", Trabalho::Numerico},    {"DECIMAL(19,4)", Trabalho::Moeda},
        {"TEXT", Trabalho::Texto, 2500},     {"VARCHAR(10)", Trabalho::Texto, 10}, {"VARCHAR(60)", Trabalho::Texto, 60},
        {"BLOB", Trabalho::Bytes},           {"DATE", Trabalho::Data},           {"DATETIME", Trabalho::Data},
        {"NUMERIC(19,4)", Trabalho::Moeda},  {"TIMESTAMP", Trabalho::Data},      {"BOOLEAN", Trabalho::Nenhum}};
    return d;
}

const Declarado& DeclaradoDe(const QString& tipo) {
    for (const Declarado& d : Declarados())
        if (d.tipo == tipo) return d;
    std::abort();
}

bool DeTexto(const Declarado& d) { return d.trabalho == Trabalho::Texto || d.trabalho == Trabalho::Bytes; }

// ---- The columns the generator declares anew, and what their central column means

// What a central column holds: a whole number (its bits), an amount of four decimals, a text (its
// characters), a code (a text by which the import finds a row), a day, or a day written as a
// 'yyyy-MM-dd' text.
enum class Sentido { Inteiro, Quantia, Texto, Codigo, Dia, DiaTexto };

struct Sonda {
    const char* tabela;
    const char* coluna;
    Sentido sentido;
    int largura;          // Inteiro: 16 or 32 bits; Texto, Codigo, DiaTexto: characters (0: no bound)
    const char* natural;  // as a post's program declares it
    // The import compares, joins or computes it on the server: declared a text or binary data, it
    // must import as if declared as its natural kind (or be refused naming its declared type).
    bool usada = false;
    // It says whether the import writes the row, or what row a row names: each row keeps its own
    // value, in the forms that mean it, or one no work column of its kind holds.
    bool papel = false;
    bool semVazio = false;  // never blank nor NULL
    // How often the generator picks it: a day the import holds a document or refuses a row for
    // lacking, and a text the head office keeps shorter than the file, more often.
    int peso = 1;
};

const std::vector<Sonda>& Sondas() {
    static const std::vector<Sonda> s = {
        {"Documento", "TotDoc", Sentido::Quantia, 0, "NUMERIC(19,4)"},
        {"Documento", "ObsDoc", Sentido::Texto, 0, "TEXT"},
        {"Documento", "DataEmiDocumento", Sentido::Dia, 0, "DATE", false, false, false, 2},
        {"Documento", "NumDocumento", Sentido::Inteiro, 32, "INTEGER", true, true},
        {"Documento", "Facturado", Sentido::Inteiro, 16, "SMALLINT", true, true},
        {"Documento", "IdDocumento", Sentido::Inteiro, 32, "INTEGER", true, true},
        {"Documento", "IdSessao", Sentido::Inteiro, 32, "INTEGER", true, true},
        {"Documento", "CodTipoDoc", Sentido::Codigo, 20, "TEXT", true, true},
        {"LinhaDocumento", "QuantLinhaDoc", Sentido::Quantia, 0, "NUMERIC(19,4)"},
        {"LinhaDocumento", "DesProduto", Sentido::Texto, 0, "TEXT"},
        {"LinhaDocumento", "IdArmazemLinhaDoc", Sentido::Inteiro, 32, "INTEGER", true, true},
        {"LinhaDocumento", "IdDocumento", Sentido::Inteiro, 32, "INTEGER", true, true},
        {"LinhaDocumento", "IdLinhaDoc", Sentido::Inteiro, 32, "INTEGER", true, true},
        {"LinhaDocumento", "DtLimiteEncLinhaDoc", Sentido::DiaTexto, 10, "VARCHAR(10)"},
        {"Cliente", "NomeEntidade", Sentido::Texto, 50, "TEXT", false, false, false, 2},
        {"Cliente", "CodEntidade", Sentido::Codigo, 20, "TEXT", true, true},
        {"Entidade", "NomeEntidade", Sentido::Texto, 50, "TEXT"},
        {"MovimentoContaB", "DtMovConta", Sentido::Dia, 0, "DATE", false, false, false, 4},
        {"MovimentoContaB", "DebMovConta", Sentido::Quantia, 0, "NUMERIC(19,4)"},
        {"MovimentoContaB", "DescMovInterno", Sentido::Texto, 50, "TEXT"},
        {"MovimentoContaB", "IdMovCC", Sentido::Inteiro, 32, "INTEGER", true, true},
        {"MovimentoContaB", "IdSessao", Sentido::Inteiro, 32, "INTEGER", true, true},
        {"Sessao", "NSeqSessao", Sentido::Inteiro, 32, "INTEGER", true, true},
        {"Sessao", "DtIniSessao", Sentido::Dia, 0, "TIMESTAMP", true, false, true},
        {"ProdutoLote", "CodLote", Sentido::Codigo, 30, "TEXT", true, true},
        {"ProdutoLote", "QtInLote", Sentido::Quantia, 0, "NUMERIC(19,4)", true},
        {"ProdutoLote", "DtValLote", Sentido::Dia, 0, "DATE", true},
    };
    return s;
}

// The work column a column of the probe declared so makes, as the rules say it must: a column
// the import uses on the server is staged as its natural kind whatever the file declares, where
// the declared kind could not be read so (a code, as a text): a number declared a text, binary
// data or a day; a whole number declared a fraction; an amount declared a float; a day declared
// binary data or a number.
Declarado TrabalhoDe(const Sonda& s, const Declarado& d) {
    if (!s.usada) return d;
    const bool numero = d.trabalho == Trabalho::Inteiro16 || d.trabalho == Trabalho::Inteiro32 || d.trabalho == Trabalho::Simples ||
                        d.trabalho == Trabalho::Duplo || d.trabalho == Trabalho::Numerico || d.trabalho == Trabalho::Moeda;
    const bool flutuante = d.trabalho == Trabalho::Simples || d.trabalho == Trabalho::Duplo;
    bool natural = DeTexto(d);
    switch (s.sentido) {
    // A code, and a day the import reads from a text itself, is a text: only binary data is staged
    // as one.
    case Sentido::Codigo:
        if (d.trabalho == Trabalho::Bytes) return {"TEXT", Trabalho::Texto, 2500};
        return d;
    case Sentido::Dia: natural = d.trabalho == Trabalho::Bytes || numero; break;
    case Sentido::Inteiro:
        natural = natural || d.trabalho == Trabalho::Data || flutuante || d.trabalho == Trabalho::Numerico || d.trabalho == Trabalho::Moeda;
        break;
    case Sentido::Quantia: natural = natural || d.trabalho == Trabalho::Data || flutuante; break;
    default: break;
    }
    if (!natural) return d;
    Declarado n = DeclaradoDe(QLatin1String(s.natural));
    n.deTexto = true;
    return n;
}

// Whether a usada column declared so may instead be refused naming its table, column and type.
bool TipoRecusavel(const Sonda& s, const Declarado& d) {
    return s.usada && DeTexto(d) && !((s.sentido == Sentido::Codigo || s.sentido == Sentido::Dia) && d.trabalho == Trabalho::Texto);
}

// ---- The post's rows, each with the role that tells whether the import writes it

struct Linha {
    QString tabela;
    int id = 0;           // the key: IdDocumento, IdLinhaDoc, IdMovBanco, IdSessao, IdLote (Cliente, Entidade: 0)
    QString codigo;       // Cliente, Entidade, ProdutoLote: the code
    QString papel;        // what it is, for the messages
    int documento = 0;    // a line's or a movement's document (0: a movement of no document)
    QVariantMap valores;  // the row as written before the columns declared anew get their values
    qint64 rowid = 0;
};

struct DocumentoPosto {
    int id;
    const char* tipo;
    int facturado;
    const char* cliente;
    const char* papel;
};

// Closed, annulled and open documents; one of a type the head office has but does not list, and
// one whose type and number a central document has already.
const DocumentoPosto Documentos[] = {
    {1, "FT", 1, "C1", "FT 1 fechada, cliente da sede"},
    {2, "FT", 1, "C9", "FT 2 fechada, cliente novo"},
    {3, "GT", 2, "C1", "GT 3 anulada"},
    {4, "FT", 0, "C1", "FT 4 aberta"},
    {5, "NC", 1, "C1", "NC 5 fechada, de um tipo que não se importa"},
    {6, "FT", 1, "C1", "FT 6 fechada, já importada"},
    {7, "GT", 1, "C1", "GT 7 fechada"},
};

const QDateTime Dia(QDate(2026, 3, 2), QTime(0, 0));

std::vector<Linha> LinhasDoPosto(int armazem, int produto) {
    std::vector<Linha> l;
    for (const DocumentoPosto& d : Documentos) {
        Linha x{"Documento", d.id, {}, QString::fromUtf8(d.papel)};
        x.valores = {{"IdDocumento", d.id},
                     {"CodTipoDoc", d.tipo},
                     {"IdTipoDoc", 90},
                     {"NumDocumento", d.id},
                     {"TxtNumDocumento", QStringLiteral("%1 %2").arg(QLatin1String(d.tipo)).arg(d.id)},
                     {"TipoDestDocumento", 1},
                     {"Facturado", d.facturado},
                     {"DataEmiDocumento", Dia},
                     {"CodEntidade", d.cliente},
                     {"TotDoc", "10"},
                     {"IdSessao", 3}};
        l.push_back(x);
    }
    for (const DocumentoPosto& d : Documentos) {
        Linha x{"LinhaDocumento", d.id * 10, {}, QStringLiteral("linha de %1").arg(QString::fromUtf8(d.papel).section(',', 0, 0)), d.id};
        x.valores = {{"IdLinhaDoc", d.id * 10},    {"IdDocumento", d.id},       {"QuantLinhaDoc", 1},
                     {"IdArmazemLinhaDoc", armazem}, {"DesProduto", "Linha"}, {"DtLimiteEncLinhaDoc", "2026-03-05"}};
        l.push_back(x);
    }
    for (const auto& [codigo, papel] : {std::pair{"C1", "cliente da sede"}, std::pair{"C9", "cliente novo"}})
        l.push_back({"Cliente", 0, codigo, papel, 0, {{"CodEntidade", codigo}, {"NomeEntidade", "Cliente"}}});
    for (const auto& [codigo, papel] : {std::pair{"E1", "entidade da sede"}, std::pair{"E9", "entidade nova"}})
        l.push_back({"Entidade", 0, codigo, papel, 0, {{"CodEntidade", codigo}, {"NomeEntidade", "Entidade"}}});
    for (const DocumentoPosto& d : Documentos) {
        if (QLatin1String(d.tipo) == QLatin1String("GT")) continue;
        Linha x{"MovimentoContaB", 50 + d.id, {}, QStringLiteral("pagamento de %1").arg(QString::fromUtf8(d.papel).section(',', 0, 0)),
                d.id};
        x.valores = {{"IdMovBanco", 50 + d.id}, {"IdMovCC", d.id},     {"IdMovConta", 1},  {"IdTipoMovInterno", 1},
                     {"TotalMov", "10"},        {"DebMovConta", "10"}, {"DtMovConta", Dia},      {"IdSessao", 3},
                     {"DescMovInterno", "Pagamento"}};
        l.push_back(x);
    }
    for (int conta : {1, 2}) {
        Linha x{"MovimentoContaB", 59 + conta, {}, QStringLiteral("movimento sem documento da conta %1").arg(conta), 0};
        x.valores = {{"IdMovBanco", 59 + conta}, {"IdMovCC", 0},     {"IdMovConta", conta},   {"IdTipoMovInterno", 1},
                     {"DebMovConta", "3"},       {"DtMovConta", Dia}, {"IdSessao", 3},        {"DescMovInterno", "Depósito"}};
        l.push_back(x);
    }
    l.push_back({"Sessao", 3, {}, "sessão de caixa", 0,
                 {{"IdSessao", 3}, {"IdCaixaSessao", 1}, {"NSeqSessao", 1}, {"DtIniSessao", QDateTime(QDate(2026, 3, 2), QTime(8, 0))},
                  {"StatusSessao", 1}}});
    l.push_back({"ProdutoLote", -1, "L1", "lote do posto", 0,
                 {{"IdLote", -1}, {"IdProduto", produto}, {"CodLote", "L1"}, {"QtInLote", 5}, {"DtValLote", "2027-01-01"}}});
    l.push_back({"ProdutoLote", 5, "L5", "lote da sede", 0,
                 {{"IdLote", 5}, {"IdProduto", produto}, {"CodLote", "L5"}, {"QtInLote", 5}, {"DtValLote", "2027-01-01"}}});
    return l;
}

// ---- A value written into a cell, and the cell as SQLite keeps it

struct Valor {
    enum class Forma { Nulo, Inteiro, Real, Texto, Bytes } forma = Forma::Nulo;
    qint64 inteiro = 0;
    double real = 0;
    QByteArray bytes;  // a text's bytes (any: NUL, not UTF-8) or binary data
    static Valor nulo() { return {}; }
    static Valor de(qint64 i) { return {Forma::Inteiro, i}; }
    static Valor deReal(double d) { return {Forma::Real, 0, d}; }
    static Valor texto(const QByteArray& b) { return {Forma::Texto, 0, 0, b}; }
    static Valor binario(const QByteArray& b) { return {Forma::Bytes, 0, 0, b}; }
};

// A cell as the file holds it, read back: SQLite's storage class and its value.
using Guardado = Valor;

QString Hex(const QByteArray& b) { return QString::fromLatin1(b.toHex().toUpper()); }

QString MostraBytes(const QByteArray& b) {
    if (!b.isValidUtf8() || b.contains('\0') || b.size() > 80)
        return QStringLiteral("X'%1'%2 (%3 bytes)").arg(Hex(b.left(40)), b.size() > 40 ? "…" : "").arg(b.size());
    return QLatin1Char('\'') + QString::fromUtf8(b) + QLatin1Char('\'');
}

QString Mostra(const Valor& v) {
    switch (v.forma) {
    case Valor::Forma::Nulo: return QStringLiteral("NULL");
    case Valor::Forma::Inteiro: return QStringLiteral("inteiro %1").arg(v.inteiro);
    case Valor::Forma::Real: return QStringLiteral("real %1").arg(QString::number(v.real, 'g', 17));
    case Valor::Forma::Texto: return QStringLiteral("texto ") + MostraBytes(v.bytes);
    case Valor::Forma::Bytes: return QStringLiteral("binário X'%1'").arg(Hex(v.bytes.left(40)));
    }
    return {};
}

// ---- What a value means, by the program's stated rules

bool BrancoDoPrograma(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

QByteArray Aparado(const QByteArray& b) {
    qsizetype a = 0, z = b.size();
    while (a < z && BrancoDoPrograma(b.at(a))) ++a;
    while (z > a && BrancoDoPrograma(b.at(z - 1))) --z;
    return b.mid(a, z - a);
}

// A number as a value means it: exact decimal digits, or a double (a float of the file, or a text
// in exponent form, which the program reads as one).
struct Numero {
    enum class Tipo { Nenhum, NaN, Infinito, Decimal, Duplo } tipo = Tipo::Nenhum;
    QByteArray decimal;  // "-123.45"
    double duplo = 0;
};

Numero NumeroDoTexto(const QByteArray& bytes) {
    Numero n;
    if (bytes.contains('\0') || !bytes.isValidUtf8()) return n;
    const QByteArray t = Aparado(bytes);
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]*([.,][0-9]*)?$"));
    if (!t.isEmpty() && decimal.match(QString::fromLatin1(t)).hasMatch() && std::any_of(t.cbegin(), t.cend(), [](char c) { return c >= '0' && c <= '9'; })) {
        n.tipo = Numero::Tipo::Decimal;
        n.decimal = t;
        n.decimal.replace(',', '.');
        if (n.decimal.startsWith('+')) n.decimal.remove(0, 1);
        return n;
    }
    const QByteArray baixo = t.toLower();
    if (baixo == "nan") return {Numero::Tipo::NaN};
    for (const char* w : {"inf", "+inf", "-inf", "infinity", "+infinity", "-infinity"})
        if (baixo == w) return {Numero::Tipo::Infinito};
    if (t.contains('e') || t.contains('E')) {
        char* fim = nullptr;
        const double d = std::strtod(t.constData(), &fim);
        if (fim && *fim == '\0' && std::isfinite(d)) return {Numero::Tipo::Duplo, {}, d};
    }
    return n;
}

// What a cell means as a number: a whole number, a double, a text's number (binary data as its
// text); nothing for NULL.
std::optional<Numero> NumeroDe(const Guardado& g) {
    switch (g.forma) {
    case Valor::Forma::Nulo: return std::nullopt;
    case Valor::Forma::Inteiro: return Numero{Numero::Tipo::Decimal, QByteArray::number(g.inteiro)};
    case Valor::Forma::Real:
        if (std::isnan(g.real)) return Numero{Numero::Tipo::NaN};
        if (std::isinf(g.real)) return Numero{Numero::Tipo::Infinito};
        return Numero{Numero::Tipo::Duplo, {}, g.real};
    case Valor::Forma::Texto:
    case Valor::Forma::Bytes: return NumeroDoTexto(g.bytes);
    }
    return std::nullopt;
}

// The whole number a number is, when it is one that fits 64 bits.
std::optional<qint64> Inteiro(const Numero& n) {
    if (n.tipo == Numero::Tipo::Duplo) {
        if (n.duplo != std::trunc(n.duplo) || std::fabs(n.duplo) >= 9.2e18) return std::nullopt;
        return static_cast<qint64>(n.duplo);
    }
    if (n.tipo != Numero::Tipo::Decimal) return std::nullopt;
    QByteArray t = n.decimal;
    const qsizetype ponto = t.indexOf('.');
    if (ponto >= 0) {
        for (qsizetype k = ponto + 1; k < t.size(); ++k)
            if (t.at(k) != '0') return std::nullopt;
        t.truncate(ponto);
    }
    if (t.isEmpty() || t == "-") return 0;
    bool ok = false;
    const qint64 i = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return i;
}

// A number rounded once to four decimals, written as the central NUMERIC(19,4) writes it; nothing
// past the largest amount the program carries (922337203685477.5807), NaN or an infinity.
std::optional<QByteArray> Quantia(const Numero& n) {
    QByteArray t;
    if (n.tipo == Numero::Tipo::Duplo) {
        // The double's exact value rounded once to four decimals, halves to even.
        char b[400];
        std::snprintf(b, sizeof b, "%.4f", n.duplo);
        t = b;
    } else if (n.tipo == Numero::Tipo::Decimal) {
        // Its digits rounded once to four decimals (a text the file holds has more only where
        // SQLite wrote a float as a text, never with a half to round).
        t = n.decimal;
        bool menos = t.startsWith('-');
        if (menos) t.remove(0, 1);
        qsizetype ponto = t.indexOf('.');
        if (ponto < 0) t += '.', ponto = t.size() - 1;
        if (t.size() - ponto - 1 > 4) {
            const bool acima = t.at(ponto + 5) >= '5';
            t.truncate(ponto + 5);
            for (qsizetype k = t.size() - 1; acima && k >= 0; --k) {
                if (t.at(k) == '.') continue;
                if (t.at(k) != '9') {
                    t[k] = static_cast<char>(t.at(k) + 1);
                    break;
                }
                t[k] = '0';
                if (k == 0) t.prepend('1');
            }
            ponto = t.indexOf('.');
        }
        t += QByteArray(4 - (t.size() - ponto - 1), '0');
        if (ponto == 0) t.prepend('0');
        while (t.size() > 6 && t.at(0) == '0' && t.at(1) != '.') t.remove(0, 1);
        if (menos) t.prepend('-');
    } else {
        return std::nullopt;
    }
    if (t == "-0.0000") t = "0.0000";
    const bool menos = t.startsWith('-');
    const QByteArray semSinal = menos ? t.mid(1) : t;
    const QByteArray inteiros = semSinal.left(semSinal.indexOf('.'));
    const QByteArray maximo = "922337203685477.5807";
    if (inteiros.size() > 15 || (inteiros.size() == 15 && semSinal > maximo)) return std::nullopt;
    return t;
}

// A day or a date-time as the program writes and reads them: yyyy-MM-dd, then a blank or a T and
// HH:mm, HH:mm:ss or HH:mm:ss.zzz; blanks around it.
std::optional<QDateTime> DiaDoPrograma(const QByteArray& bytes) {
    if (bytes.contains('\0') || !bytes.isValidUtf8()) return std::nullopt;
    static const QRegularExpression forma(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[ T]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\\.([0-9]{1,3}))?)?)?$"));
    const QRegularExpressionMatch m = forma.match(QString::fromUtf8(Aparado(bytes)));
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime h = m.captured(4).isEmpty() ? QTime(0, 0) : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || d.year() < 1 || !h.isValid()) return std::nullopt;
    return QDateTime(d, h);
}

// A day as the central database reads digits alone: yyyyMMdd.
std::optional<QDateTime> DiaDeAlgarismos(const QByteArray& t) {
    if (t.size() != 8 || !std::all_of(t.cbegin(), t.cend(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.right(2).toInt());
    if (!d.isValid() || d.year() < 1) return std::nullopt;
    return QDateTime(d, QTime(0, 0));
}

// The text of a cell holding text or binary data.
std::optional<QByteArray> TextoDe(const Guardado& g) {
    if (g.forma == Valor::Forma::Texto || g.forma == Valor::Forma::Bytes) return g.bytes;
    return std::nullopt;
}

// The characters of a text as the central columns count them: the byte order mark the copy drops
// is none of them.
qsizetype Caracteres(const QByteArray& b) {
    QByteArray t = b;
    if (t.startsWith("\xEF\xBB\xBF")) t.remove(0, 3);
    return QString::fromUtf8(t).size();
}

// Characters up to the last that is not a blank: a work column of a length drops blanks beyond it.
qsizetype CaracteresUteis(const QByteArray& b) {
    QByteArray t = b;
    if (t.startsWith("\xEF\xBB\xBF")) t.remove(0, 3);
    QString s = QString::fromUtf8(t);
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s.size();
}

// ---- The work column: what the staging can hold, whatever row the value is in

// Why the work column cannot hold the cell; empty when it can.
QString SemLugarNoTrabalho(const Declarado& d, const Guardado& g) {
    if (g.forma == Valor::Forma::Nulo) return {};
    switch (d.trabalho) {
    // The whole column refuses the file, whatever it holds.
    case Trabalho::Nenhum: return {};
    case Trabalho::Bytes: return {};
    case Trabalho::Inteiro16:
    case Trabalho::Inteiro32: {
        const qint64 maximo = d.trabalho == Trabalho::Inteiro16 ? 32767 : 2147483647;
        std::optional<qint64> n;
        if (g.forma == Valor::Forma::Inteiro) n = g.inteiro;
        else if (g.forma == Valor::Forma::Real && g.real == std::trunc(g.real) && std::fabs(g.real) < 9e18) n = static_cast<qint64>(g.real);
        else if (d.deTexto) {
            // A text staged as the whole number it writes.
            const std::optional<Numero> x = NumeroDe(g);
            if (x) n = Inteiro(*x);
        } else if (const auto t = TextoDe(g)) {
            // Digits with a sign or not, blanks around; the digits before the character NUL, which
            // the staging's reading of a whole number stops at.
            QByteArray x = t->contains('\0') ? t->left(t->indexOf('\0')) : *t;
            x = x.trimmed();
            static const QRegularExpression inteiro(QStringLiteral("^[+-]?[0-9]{1,18}$"));
            if (x.isValidUtf8() && inteiro.match(QString::fromLatin1(x)).hasMatch()) n = x.toLongLong();
        }
        if (!n) return QStringLiteral("não é um número inteiro");
        if (*n < -maximo - 1 || *n > maximo) return QStringLiteral("inteiro fora do alcance");
        return {};
    }
    case Trabalho::Simples:
    case Trabalho::Duplo:
    case Trabalho::Numerico:
    case Trabalho::Moeda: {
        double valor = 0;
        if (g.forma == Valor::Forma::Inteiro) valor = static_cast<double>(g.inteiro);
        else if (g.forma == Valor::Forma::Real) valor = g.real;
        else if (d.deTexto) {
            // A text staged as the number it writes.
            const std::optional<Numero> x = NumeroDe(g);
            if (!x || x->tipo == Numero::Tipo::Nenhum) return QStringLiteral("não é um número");
            if (x->tipo == Numero::Tipo::NaN) return {};
            if (x->tipo == Numero::Tipo::Infinito) return QStringLiteral("infinito");
            valor = x->tipo == Numero::Tipo::Duplo ? x->duplo : x->decimal.toDouble();
        } else {
            // A text SQLite did not take for a number: NaN is one to the server, nothing else is.
            const QByteArray t = Aparado(*TextoDe(g)).toLower();
            if (t == "nan") return {};
            return QStringLiteral("não é um número");
        }
        if (!std::isfinite(valor)) return QStringLiteral("infinito");
        if (d.trabalho == Trabalho::Moeda) {
            char b[400];
            std::snprintf(b, sizeof b, "%.4f", std::fabs(valor));
            if (QByteArray(b).indexOf('.') > 15) return QStringLiteral("fora do alcance de um NUMERIC(19,4)");
        }
        return {};
    }
    case Trabalho::Texto: {
        const QByteArray t = g.forma == Valor::Forma::Inteiro ? QByteArray::number(g.inteiro)
                             : g.forma == Valor::Forma::Real  ? QByteArray::number(g.real, 'g', 17)
                                                              : *TextoDe(g);
        if (!t.isValidUtf8()) return QStringLiteral("texto que não é UTF-8");
        if (t.contains('\0')) return QStringLiteral("texto com NUL");
        if (CaracteresUteis(t) > d.largura) return QStringLiteral("texto mais comprido que a coluna de trabalho");
        return {};
    }
    case Trabalho::Data: {
        if (g.forma == Valor::Forma::Inteiro) return DiaDeAlgarismos(QByteArray::number(g.inteiro)) ? QString() : QStringLiteral("não é um dia");
        if (g.forma == Valor::Forma::Real) return QStringLiteral("não é um dia");
        const QByteArray t = *TextoDe(g);
        if (DiaDoPrograma(t) || DiaDeAlgarismos(Aparado(t))) return {};
        return QStringLiteral("não é um dia");
    }
    }
    return {};
}

// ---- The central column: what the head office can hold of what the value means

// Why the central column cannot hold what the cell means; empty when it can.
QString SemLugarNaSede(const Sonda& s, const Declarado& trabalho, const Guardado& g) {
    if (g.forma == Valor::Forma::Nulo) return {};
    switch (s.sentido) {
    case Sentido::Inteiro:
    case Sentido::Quantia: {
        if (trabalho.trabalho == Trabalho::Data) return QStringLiteral("um dia não é um número");
        const std::optional<Numero> n = NumeroDe(g);
        if (!n || n->tipo == Numero::Tipo::Nenhum) return QStringLiteral("não é um número");
        if (s.sentido == Sentido::Quantia) return Quantia(*n) ? QString() : QStringLiteral("não é uma quantia que a sede guarde");
        const std::optional<qint64> i = Inteiro(*n);
        if (!i) return QStringLiteral("não é um número inteiro");
        const qint64 maximo = s.largura == 16 ? 32767 : 2147483647;
        if (*i < -maximo - 1 || *i > maximo) return QStringLiteral("inteiro fora do alcance da sede");
        return {};
    }
    case Sentido::Texto:
    case Sentido::Codigo: {
        const std::optional<QByteArray> t = TextoDe(g);
        // A number the insertion writes as its own text.
        if (!t || (trabalho.trabalho != Trabalho::Texto && trabalho.trabalho != Trabalho::Bytes)) return {};
        if (!t->isValidUtf8()) return QStringLiteral("não é um texto em UTF-8");
        if (t->contains('\0')) return QStringLiteral("texto com NUL");
        qsizetype n = Caracteres(*t);
        if (trabalho.trabalho == Trabalho::Texto) n = std::min<qsizetype>(n, trabalho.largura);
        if (s.largura > 0 && n > s.largura) return QStringLiteral("texto mais comprido que a coluna da sede");
        return {};
    }
    case Sentido::Dia: {
        if (trabalho.trabalho == Trabalho::Data) return {};
        const std::optional<QByteArray> t = TextoDe(g);
        if (!t) return QStringLiteral("um número não é um dia");
        if (Aparado(*t).isEmpty() && !t->contains('\0')) return {};
        return DiaDoPrograma(*t) ? QString() : QStringLiteral("não é um dia que o programa leia");
    }
    case Sentido::DiaTexto: {
        if (trabalho.trabalho == Trabalho::Data) return {};
        const std::optional<QByteArray> t = TextoDe(g);
        if (!t) return {};
        if (!t->isValidUtf8() || t->contains('\0')) return QStringLiteral("texto que a sede não guarda");
        return Caracteres(*t) > s.largura ? QStringLiteral("texto mais comprido que a coluna da sede") : QString();
    }
    }
    return {};
}

// A cell that means no day: NULL, or a blank text where a text goes.
bool SemDia(const Declarado& trabalho, const Guardado& g) {
    if (g.forma == Valor::Forma::Nulo) return true;
    if (trabalho.trabalho == Trabalho::Data) return false;
    const std::optional<QByteArray> t = TextoDe(g);
    return t && Aparado(*t).isEmpty();
}

// What the central column holds once the value is written, as text (CAST(... AS text)); nothing
// for a value the insertion writes by rules of its own (a number into a text).
std::optional<QString> Escrito(const Sonda& s, const Declarado& trabalho, const Guardado& g) {
    switch (s.sentido) {
    case Sentido::Inteiro: {
        if (g.forma == Valor::Forma::Nulo) return QStringLiteral("0");
        return QString::number(*Inteiro(*NumeroDe(g)));
    }
    case Sentido::Quantia: {
        if (g.forma == Valor::Forma::Nulo) return QStringLiteral("0.0000");
        return QString::fromLatin1(*Quantia(*NumeroDe(g)));
    }
    case Sentido::Texto:
    case Sentido::Codigo: {
        if (g.forma == Valor::Forma::Nulo) return s.sentido == Sentido::Texto ? std::optional<QString>(QString()) : std::nullopt;
        const std::optional<QByteArray> b = TextoDe(g);
        if (!b || (trabalho.trabalho != Trabalho::Texto && trabalho.trabalho != Trabalho::Bytes)) return std::nullopt;
        QByteArray t = *b;
        if (t.startsWith("\xEF\xBB\xBF")) t.remove(0, 3);
        QString x = QString::fromUtf8(t);
        if (trabalho.trabalho == Trabalho::Texto) x = x.left(trabalho.largura);
        // The program writes an apostrophe as ´; the head office keeps a code without trailing blanks.
        x.replace(QLatin1Char('\''), QChar(0x00B4));
        if (s.sentido == Sentido::Codigo)
            while (x.endsWith(QLatin1Char(' '))) x.chop(1);
        return x;
    }
    case Sentido::Dia: {
        if (SemDia(trabalho, g)) return std::nullopt;
        std::optional<QDateTime> d;
        if (g.forma == Valor::Forma::Inteiro) d = DiaDeAlgarismos(QByteArray::number(g.inteiro));
        else if (const auto t = TextoDe(g)) d = DiaDoPrograma(*t) ? DiaDoPrograma(*t) : DiaDeAlgarismos(Aparado(*t));
        if (!d) return std::nullopt;
        return QLatin1String(s.natural) == QLatin1String("TIMESTAMP") ? d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                                      : d->toString(QStringLiteral("yyyy-MM-dd"));
    }
    case Sentido::DiaTexto: {
        if (trabalho.trabalho == Trabalho::Data) {
            if (g.forma == Valor::Forma::Nulo) return std::nullopt;
            std::optional<QDateTime> d;
            if (g.forma == Valor::Forma::Inteiro) d = DiaDeAlgarismos(QByteArray::number(g.inteiro));
            else if (const auto t = TextoDe(g)) d = DiaDoPrograma(*t) ? DiaDoPrograma(*t) : DiaDeAlgarismos(Aparado(*t));
            return d ? std::optional<QString>(d->toString(QStringLiteral("yyyy-MM-dd"))) : std::nullopt;
        }
        if (g.forma == Valor::Forma::Nulo) return QString();
        const std::optional<QByteArray> t = TextoDe(g);
        if (!t) return std::nullopt;
        return QString::fromUtf8(*t);
    }
    }
    return std::nullopt;
}

// ---- The generator

using Gerador = std::mt19937;

int Sorteia(Gerador& g, int n) { return std::uniform_int_distribution<int>(0, n - 1)(g); }
bool Chance(Gerador& g, double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; }
template <typename T>
T Um(Gerador& g, const std::vector<T>& v) {
    return v[static_cast<size_t>(Sorteia(g, static_cast<int>(v.size())))];
}

// A text as the declared type takes it: binary data in a column declared binary, now and then.
Valor ComoTexto(Gerador& g, const Declarado& d, const QByteArray& b) {
    return d.trabalho == Trabalho::Bytes && Chance(g, 0.7) ? Valor::binario(b) : Valor::texto(b);
}

// The row's own value of a column that tells a row's role, in one of the forms that mean it.
Valor FormaDoProprio(Gerador& g, const Sonda& s, const Declarado& d, const QVariant& proprio) {
    if (s.sentido == Sentido::Codigo) {
        const QByteArray c = proprio.toString().toUtf8();
        std::vector<QByteArray> formas = {c, c + " ", c.toLower()};
        // A type's code is found without blanks at its start too.
        if (QLatin1String(s.coluna) == QLatin1String("CodTipoDoc")) formas.push_back(" " + c);
        return ComoTexto(g, d, Um(g, formas));
    }
    const qint64 n = proprio.toLongLong();
    const QByteArray t = QByteArray::number(n);
    switch (Sorteia(g, 8)) {
    case 0: return Valor::de(n);
    case 1: return Valor::deReal(static_cast<double>(n));
    case 2: return ComoTexto(g, d, " " + t + " ");
    case 3: return ComoTexto(g, d, t + ".0");
    case 4: return ComoTexto(g, d, t + "e0");
    case 5: return ComoTexto(g, d, n >= 0 ? "+" + t : t);
    default: return ComoTexto(g, d, t);
    }
}

// A value of such a column that no work column of its kind holds (or, for a state, one the head
// office does not), or a code too long for its central column. A word or a blank in two rows of a
// key repeats it; the check of values, which runs first, refuses either.
Valor FormaErrada(Gerador& g, const Sonda& s, const Declarado& d, const QVariant& proprio) {
    if (s.sentido == Sentido::Codigo) return ComoTexto(g, d, proprio.toString().toUtf8() + QByteArray(s.largura, 'X'));
    switch (Sorteia(g, 5)) {
    case 0: return ComoTexto(g, d, "doze");
    case 1: return ComoTexto(g, d, Chance(g, 0.5) ? QByteArray() : QByteArray("   "));
    case 2: return Valor::deReal(static_cast<double>(proprio.toLongLong()) + 0.5);
    // Past the central column, each row's its own: two rows of one key would refuse the file for
    // that alone.
    case 3: return Valor::de((s.largura == 16 ? 70000 : qint64(1) << 31) + proprio.toLongLong());
    default: return ComoTexto(g, d, QByteArray::number((qint64(1) << 31) + proprio.toLongLong()));
    }
}

Valor QuantiaBoa(Gerador& g, const Declarado& d, bool negativa) {
    // Floats with many digits, written as a post's REAL or DOUBLE column holds them.
    const std::vector<double> reais = {1234.5678, 57603871.68, 123456789012.34567, 30.136, 0.1 + 0.2, 2.5, 99.99, 1e-5, 7.0};
    const std::vector<QByteArray> textos = {"30.136", "0.5", "1234.5678", "999999999.9999", "10", "3.0136e1", "2e0", "1.5E2",
                                            "12,5", " 12.5 ", "+3", "0,75", "57603871.68"};
    // Where the file declares a float, mostly a float with more digits than a REAL's six or a
    // DOUBLE's fifteen.
    if ((d.trabalho == Trabalho::Simples || d.trabalho == Trabalho::Duplo) && Chance(g, 0.6))
        return Valor::deReal(Um(g, std::vector<double>{1234.5678, 57603871.68, 123456789012.34567, 9876.54321}));
    switch (Sorteia(g, d.trabalho == Trabalho::Simples || d.trabalho == Trabalho::Duplo ? 5 : 3)) {
    case 0: return Valor::de(Um(g, std::vector<qint64>{0, 10, 250, 100000}));
    case 1: {
        QByteArray t = Um(g, textos);
        if (negativa && Chance(g, 0.2)) t = "-7.25";
        return ComoTexto(g, d, t);
    }
    default: return Valor::deReal(Um(g, reais));
    }
}

Valor QuantiaErrada(Gerador& g, const Declarado& d) {
    switch (Sorteia(g, 9)) {
    case 0: return ComoTexto(g, d, "doze");
    case 1: return ComoTexto(g, d, Chance(g, 0.5) ? QByteArray() : QByteArray("  "));
    case 2: return ComoTexto(g, d, Um(g, std::vector<QByteArray>{"NaN", "Infinity", "-inf"}));
    case 3: return Valor::deReal(Um(g, std::vector<double>{1e15, -1e16, 1e300}));
    case 4: return ComoTexto(g, d, Um(g, std::vector<QByteArray>{"922337203685477.5808", "1e16"}));
    case 5:
        // A character NUL inside a whole number: only where the file declares a whole number.
        if (d.trabalho == Trabalho::Inteiro32 || d.trabalho == Trabalho::Inteiro16) return Valor::texto(QByteArray("1\0" "9", 3));
        return ComoTexto(g, d, "doze");
    case 6: return Valor::deReal(12.5);
    default: return Valor::nulo();
    }
}

Valor TextoBom(Gerador& g, const Sonda& s, const Declarado& d) {
    std::vector<QByteArray> t = {"Loja do Centro", "ação e coração", "D'Ouro", "", "   ", "123"};
    if (s.largura > 0) t.push_back(QByteArray(s.largura, 'N'));
    if (Chance(g, 0.1)) return Valor::nulo();
    return ComoTexto(g, d, Um(g, t));
}

Valor TextoErrado(Gerador& g, const Sonda& s, const Declarado& d) {
    switch (Sorteia(g, 5)) {
    case 0: return ComoTexto(g, d, QByteArray(s.largura > 0 ? s.largura + 1 + Sorteia(g, 15) : 2501, 'L'));
    case 1: return ComoTexto(g, d, QByteArray("ab\0cd", 5));
    case 2: return ComoTexto(g, d, QByteArray("A\xFF" "B", 3));
    case 3: return ComoTexto(g, d, QByteArray("\xEF\xBB\xBF" "Loja"));
    default: return ComoTexto(g, d, QByteArray(61 + Sorteia(g, 10), 'M'));
    }
}

Valor DiaBom(Gerador& g, const Sonda& s, const Declarado& d) {
    const QDate dia = QDate(2026, 1, 5).addDays(Sorteia(g, 300));
    const QByteArray x = dia.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    if (s.sentido == Sentido::DiaTexto) {
        switch (Sorteia(g, 4)) {
        case 0: return Valor::de(x.left(4).toLongLong() * 10000 + x.mid(5, 2).toLongLong() * 100 + x.right(2).toLongLong());
        case 1: return ComoTexto(g, d, x + " 00:00:00");
        default: return ComoTexto(g, d, x);
        }
    }
    switch (Sorteia(g, 6)) {
    case 0: return ComoTexto(g, d, x + " 10:15:00");
    case 1: return ComoTexto(g, d, x + "T10:15:00");
    case 2: return ComoTexto(g, d, x + " 10:15");
    case 3: return ComoTexto(g, d, " " + x + " ");
    case 4: return Valor::de(x.left(4).toLongLong() * 10000 + x.mid(5, 2).toLongLong() * 100 + x.right(2).toLongLong());
    default: return ComoTexto(g, d, x);
    }
}

Valor DiaErrado(Gerador& g, const Sonda& s, const Declarado& d) {
    if (s.sentido == Sentido::DiaTexto) {
        switch (Sorteia(g, 3)) {
        case 0: return ComoTexto(g, d, "amanhã");
        case 1: return ComoTexto(g, d, "2026-03-05 10:00:00");
        default: return ComoTexto(g, d, "2026-02-30");
        }
    }
    // No day (NULL or a blank text) as often as every other edge together.
    if (!s.semVazio && Chance(g, 0.5)) return Um(g, std::vector<Valor>{Valor::nulo(), ComoTexto(g, d, QByteArray()), ComoTexto(g, d, "  ")});
    switch (Sorteia(g, 6)) {
    case 0: return ComoTexto(g, d, "ontem");
    case 1: return ComoTexto(g, d, "2026-02-30");
    case 2: return ComoTexto(g, d, "0000-01-01");
    case 3: return Valor::deReal(45352.5);
    case 4: return ComoTexto(g, d, "10:30:00");
    default: return ComoTexto(g, d, "02/03/2026");
    }
}

// ---- One file: its columns declared anew and the value of each of their cells

struct Coluna {
    const Sonda* sonda;
    Declarado declarado;
    // Where values from the edges of the kind go: nowhere, only in rows the import never writes,
    // only in rows it writes, or in any row.
    enum class Modo { Limpo, SoNaoEscritas, SoEscritas, Todas } modo;
};

struct Celula {
    const Coluna* coluna;
    Linha* linha;
    Valor escrito;
    Guardado guardado;
    bool errado = false;  // drawn from the kind's edges
};

struct Plano {
    unsigned semente = 0;
    std::vector<Coluna> colunas;
    std::vector<Linha> linhas;
    std::vector<Celula> celulas;
};

// ---- The expectation of a file

struct Recusa {
    const Celula* celula;  // nullptr: a column's declared type
    const Coluna* coluna;
    QString porque;
};

struct Expectativa {
    std::vector<Recusa> recusas;      // any of them refuses the file; one must be named
    // Values a rule may take either way, refused naming their row or not: a whole number the
    // import uses, declared another number, that its declared kind holds and the central one does
    // not (12.5 in a state declared NUMERIC), in a row the import never writes.
    std::vector<Recusa> talvez;
    std::vector<const Coluna*> tipos;  // a refusal naming one of these, its table and declared type, is right too
    std::set<int> retidos;            // documents held for a business reason
    // Documents that may wait or post: a closed document without a day of emission, which the
    // posting holds only where its type moves stock (these types move none).
    std::set<int> talvezRetidos;
    std::map<const Linha*, bool> escrita;
    QStringList notas;
};

const Celula* CelulaDe(const Plano& p, const Linha& l, const QString& coluna) {
    for (const Celula& c : p.celulas)
        if (c.linha == &l && QLatin1String(c.coluna->sonda->coluna) == coluna) return &c;
    return nullptr;
}

// The value a row's column means: the cell's, when the column was declared anew, else the row's own.
Guardado GuardadoDe(const Plano& p, const Linha& l, const QString& coluna) {
    if (const Celula* c = CelulaDe(p, l, coluna)) return c->guardado;
    const QVariant v = l.valores.value(coluna);
    if (v.isNull()) return Valor::nulo();
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) return Valor::de(v.toLongLong());
    return Valor::texto(v.toString().toUtf8());
}

std::optional<qint64> InteiroDe(const Plano& p, const Linha& l, const QString& coluna) {
    const std::optional<Numero> n = NumeroDe(GuardadoDe(p, l, coluna));
    return n ? Inteiro(*n) : std::nullopt;
}

QString CodigoDe(const Plano& p, const Linha& l, const QString& coluna) {
    const std::optional<QByteArray> t = TextoDe(GuardadoDe(p, l, coluna));
    QString c = t ? QString::fromUtf8(*t) : QString();
    while (c.endsWith(QLatin1Char(' '))) c.chop(1);
    return c;
}

Declarado TrabalhoDaCelula(const Celula& c) { return TrabalhoDe(*c.coluna->sonda, c.coluna->declarado); }

// Which rows the import writes, by its rule: new customers and entities (a code the head office
// lacks); documents of a listed type the head office has, arrived in a state above 0, not imported
// already (its type and number central), and their lines; the first payment of each such document
// that arrived closed, and every movement of no document; every cash session the head office
// lacks; the post's lots (negative id) of a central product whose code it lacks.
std::map<const Linha*, bool> Escritas(const Plano& p) {
    std::map<const Linha*, bool> e;
    std::map<qint64, bool> documentoEscrito;
    std::map<qint64, qint64> facturado;
    for (const Linha& l : p.linhas) {
        if (l.tabela != QLatin1String("Documento")) continue;
        const QString tipo = CodigoDe(p, l, "CodTipoDoc").trimmed().toUpper();
        const std::optional<qint64> estado = InteiroDe(p, l, "Facturado");
        const std::optional<qint64> numero = InteiroDe(p, l, "NumDocumento");
        const std::optional<qint64> id = InteiroDe(p, l, "IdDocumento");
        const bool escrito = estado && *estado > 0 && (tipo == QLatin1String("FT") || tipo == QLatin1String("GT")) &&
                             !(tipo == QLatin1String("FT") && numero == 6);
        e[&l] = escrito;
        if (id) documentoEscrito[*id] = escrito, facturado[*id] = estado.value_or(0);
    }
    std::map<qint64, qint64> primeiroPagamento;
    for (const Linha& l : p.linhas) {
        if (l.tabela != QLatin1String("MovimentoContaB")) continue;
        const qint64 doc = InteiroDe(p, l, "IdMovCC").value_or(-1);
        if (doc > 0 && (!primeiroPagamento.count(doc) || l.id < primeiroPagamento[doc])) primeiroPagamento[doc] = l.id;
    }
    for (const Linha& l : p.linhas) {
        if (l.tabela == QLatin1String("LinhaDocumento")) {
            const std::optional<qint64> doc = InteiroDe(p, l, "IdDocumento");
            e[&l] = doc && documentoEscrito[*doc];
        } else if (l.tabela == QLatin1String("MovimentoContaB")) {
            const std::optional<qint64> doc = InteiroDe(p, l, "IdMovCC");
            e[&l] = doc && (*doc == 0 || (documentoEscrito[*doc] && facturado[*doc] == 1 && primeiroPagamento[*doc] == l.id));
        } else if (l.tabela == QLatin1String("Cliente") || l.tabela == QLatin1String("Entidade")) {
            const QString codigo = CodigoDe(p, l, "CodEntidade");
            const QString sede = l.tabela == QLatin1String("Cliente") ? QStringLiteral("C1") : QStringLiteral("E1");
            e[&l] = codigo.compare(sede, Qt::CaseInsensitive) != 0;
        } else if (l.tabela == QLatin1String("Sessao")) {
            e[&l] = true;
        } else if (l.tabela == QLatin1String("ProdutoLote")) {
            e[&l] = l.id < 0;
        }
    }
    return e;
}

Expectativa Espera(const Plano& p) {
    Expectativa x;
    x.escrita = Escritas(p);
    for (const Coluna& c : p.colunas) {
        if (c.declarado.trabalho == Trabalho::Nenhum)
            x.recusas.push_back({nullptr, &c, QStringLiteral("coluna de um tipo que a cópia não leva")});
        if (TipoRecusavel(*c.sonda, c.declarado)) x.tipos.push_back(&c);
    }
    for (const Celula& c : p.celulas) {
        const Declarado t = TrabalhoDaCelula(c);
        QString porque = SemLugarNoTrabalho(t, c.guardado);
        // A payment's debit is not written: the posting writes the movement from its document.
        const bool escrita = x.escrita[c.linha] && !(c.linha->tabela == QLatin1String("MovimentoContaB") && c.linha->documento != 0 &&
                                                     QLatin1String(c.coluna->sonda->coluna) == QLatin1String("DebMovConta"));
        if (porque.isEmpty() && escrita) porque = SemLugarNaSede(*c.coluna->sonda, t, c.guardado);
        if (!porque.isEmpty()) {
            x.recusas.push_back({&c, c.coluna, porque});
            continue;
        }
        // A whole number declared another number, which the import may stage as its own kind; a
        // number declared a text, which it may judge by that text's length first.
        const Sonda& s = *c.coluna->sonda;
        if (s.usada && s.sentido == Sentido::Inteiro && !t.deTexto) {
            const QString natural = SemLugarNoTrabalho(DeclaradoDe(QLatin1String(s.natural)), c.guardado);
            if (!natural.isEmpty()) x.talvez.push_back({&c, c.coluna, natural + QStringLiteral(" no seu tipo natural")});
        }
        if (t.deTexto) {
            const QString declarado = SemLugarNoTrabalho(c.coluna->declarado, c.guardado);
            if (!declarado.isEmpty()) x.talvez.push_back({&c, c.coluna, declarado + QStringLiteral(" no tipo declarado")});
        }
        // A day in digits alone, staged from binary data as the day it writes: the program does not
        // read digits as a day, the head office's date column does.
        if (t.deTexto && t.trabalho == Trabalho::Data && c.guardado.forma != Valor::Forma::Nulo &&
            !(TextoDe(c.guardado) && DiaDoPrograma(*TextoDe(c.guardado))))
            x.talvez.push_back({&c, c.coluna, QStringLiteral("um número num dia de dados binários")});
    }
    // A movement of no document that has no day is refused naming its row; a document whose
    // payment has none waits; one with no day of emission may.
    for (const Linha& l : p.linhas) {
        if (!x.escrita[&l]) continue;
        if (l.tabela == QLatin1String("MovimentoContaB")) {
            const Celula* c = CelulaDe(p, l, "DtMovConta");
            if (!c || !SemDia(TrabalhoDaCelula(*c), c->guardado) || !SemLugarNoTrabalho(TrabalhoDaCelula(*c), c->guardado).isEmpty())
                continue;
            if (InteiroDe(p, l, "IdMovCC") == 0) x.recusas.push_back({c, c->coluna, QStringLiteral("movimento sem documento sem dia")});
            else x.retidos.insert(static_cast<int>(InteiroDe(p, l, "IdMovCC").value_or(0)));
        }
        if (l.tabela == QLatin1String("Documento") && InteiroDe(p, l, "Facturado") == 1) {
            const Celula* c = CelulaDe(p, l, "DataEmiDocumento");
            if (c && SemDia(TrabalhoDaCelula(*c), c->guardado) && SemLugarNoTrabalho(TrabalhoDaCelula(*c), c->guardado).isEmpty())
                x.talvezRetidos.insert(l.id);
        }
    }
    return x;
}

// ---- Writing the file

Plano Gera(unsigned semente, int armazem, int produto) {
    Gerador g(semente);
    Plano p;
    p.semente = semente;
    p.linhas = LinhasDoPosto(armazem, produto);
    const int n = Chance(g, 0.5) ? 1 : Chance(g, 0.7) ? 2 : 3;
    std::set<QString> escolhidas;
    while (static_cast<int>(p.colunas.size()) < n) {
        int total = 0;
        for (const Sonda& x : Sondas()) total += x.peso;
        int k = Sorteia(g, total);
        size_t i = 0;
        while (k >= Sondas()[i].peso) k -= Sondas()[i++].peso;
        const Sonda& s = Sondas()[i];
        const QString nome = QStringLiteral("%1.%2").arg(QLatin1String(s.tabela), QLatin1String(s.coluna));
        if (escolhidas.count(nome)) continue;
        escolhidas.insert(nome);
        // Every kind a file may declare, mostly one that can hold the column's values (its own, a
        // text, binary data, another number or a date-time); a kind the copy never carries, now
        // and then.
        std::vector<Declarado> tipos, proximos;
        for (const Declarado& d : Declarados()) {
            if (d.trabalho == Trabalho::Nenhum) continue;
            // A whole number the import uses is declared a number or a text, never a date.
            if (s.usada && s.sentido == Sentido::Inteiro && d.trabalho == Trabalho::Data) continue;
            tipos.push_back(d);
            const bool numero = d.trabalho != Trabalho::Texto && d.trabalho != Trabalho::Bytes && d.trabalho != Trabalho::Data;
            const bool proximo = DeTexto(d) || (d.trabalho == Trabalho::Data ? s.sentido == Sentido::Dia || s.sentido == Sentido::DiaTexto
                                                                             : numero && (s.sentido == Sentido::Inteiro || s.sentido == Sentido::Quantia));
            if (proximo) proximos.push_back(d);
        }
        proximos.push_back(DeclaradoDe(QLatin1String(s.natural)));
        // An amount, now and then declared a float: the kinds whose digits the insertion may lose.
        const Declarado d = Chance(g, 0.03)                                    ? DeclaradoDe("BOOLEAN")
                            : s.sentido == Sentido::Quantia && Chance(g, 0.3) ? DeclaradoDe(Chance(g, 0.5) ? "REAL" : "DOUBLE")
                            : Chance(g, 0.2)                                  ? Um(g, tipos)
                                                                              : Um(g, proximos);
        p.colunas.push_back({&s, d, Um(g, std::vector<Coluna::Modo>{Coluna::Modo::Limpo, Coluna::Modo::SoNaoEscritas, Coluna::Modo::SoEscritas,
                                                                    Coluna::Modo::Todas})});
    }
    const std::map<const Linha*, bool> escritas = Escritas(p);
    for (const Coluna& c : p.colunas) {
        const Sonda& s = *c.sonda;
        for (Linha& l : p.linhas) {
            if (l.tabela != QLatin1String(s.tabela)) continue;
            const bool escrita = escritas.at(&l);
            const bool podeErrar = c.modo == Coluna::Modo::Todas || (c.modo == Coluna::Modo::SoNaoEscritas && !escrita) ||
                                   (c.modo == Coluna::Modo::SoEscritas && escrita);
            const bool errado = podeErrar && Chance(g, s.papel ? 0.15 : 0.3);
            Valor v;
            const QVariant proprio = l.valores.value(QLatin1String(s.coluna));
            switch (s.sentido) {
            case Sentido::Inteiro:
            case Sentido::Codigo:
                v = errado ? FormaErrada(g, s, c.declarado, proprio) : FormaDoProprio(g, s, c.declarado, proprio);
                break;
            case Sentido::Quantia:
                v = errado ? QuantiaErrada(g, c.declarado)
                           : QuantiaBoa(g, c.declarado, QLatin1String(s.coluna) == QLatin1String("DebMovConta"));
                break;
            case Sentido::Texto: v = errado ? TextoErrado(g, s, c.declarado) : TextoBom(g, s, c.declarado); break;
            case Sentido::Dia:
            case Sentido::DiaTexto: v = errado ? DiaErrado(g, s, c.declarado) : DiaBom(g, s, c.declarado); break;
            }
            p.celulas.push_back({&c, &l, v, {}, errado});
        }
    }
    return p;
}

// Writes the file: the rows through the fixture, then each cell of a column declared anew with its
// value exactly (a text's bytes as they are), and reads back what SQLite keeps of each.
void Escreve(Plano& p, const QString& caminho) {
    // Each column declared anew goes last in its table with its type, as an older post's program
    // adds it (the post's own columns of Documento too, which the fixture's types would repeat).
    FicheiroPosto::Opcoes o;
    for (const Coluna& c : p.colunas) o.semColunas[QLatin1String(c.sonda->tabela)] << QLatin1String(c.sonda->coluna);
    {
        FicheiroPosto f(caminho, o);
        for (const Coluna& c : p.colunas)
            f.cn.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(QLatin1String(c.sonda->tabela), QLatin1String(c.sonda->coluna), c.declarado.tipo));
        for (const Linha& l : p.linhas) f.insere(l.tabela, l.valores);
        f.carimbo("Exportação", "PT500100200", "P01");
        f.fecha();
    }
    platform::SqliteFile s;
    s.open(caminho, platform::SqliteFile::Mode::ReadWrite);
    std::map<QString, std::vector<qint64>> rowids;
    for (const QString& t : FicheiroPosto::Tabelas()) {
        platform::SqliteStatement q(s, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(t));
        while (q.step()) rowids[t].push_back(q.value(0).toLongLong());
    }
    std::map<QString, size_t> proxima;
    for (Linha& l : p.linhas) l.rowid = rowids[l.tabela].at(proxima[l.tabela]++);
    for (Celula& c : p.celulas) {
        const QString coluna = QLatin1String(c.coluna->sonda->coluna), tabela = c.linha->tabela;
        const bool texto = c.escrito.forma == Valor::Forma::Texto;
        platform::SqliteStatement u(s, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = ?").arg(tabela, coluna, texto ? "CAST(? AS TEXT)" : "?"));
        switch (c.escrito.forma) {
        case Valor::Forma::Nulo: u.bind(0, QVariant()); break;
        case Valor::Forma::Inteiro: u.bind(0, c.escrito.inteiro); break;
        case Valor::Forma::Real: u.bind(0, c.escrito.real); break;
        case Valor::Forma::Texto:
        case Valor::Forma::Bytes: u.bind(0, c.escrito.bytes); break;
        }
        u.bind(1, c.linha->rowid);
        u.step();
        platform::SqliteStatement r(s, QStringLiteral("SELECT typeof(%2), %2 FROM %1 WHERE rowid = ?").arg(tabela, coluna));
        r.bind(0, c.linha->rowid);
        r.step();
        const QString classe = r.text(0);
        if (classe == QLatin1String("integer")) c.guardado = Valor::de(r.value(1).toLongLong());
        else if (classe == QLatin1String("real")) c.guardado = Valor::deReal(r.value(1).toDouble());
        else if (classe == QLatin1String("text")) c.guardado = Valor::texto(r.bytes(1).toByteArray());
        else if (classe == QLatin1String("blob")) c.guardado = Valor::binario(r.bytes(1).toByteArray());
        else c.guardado = Valor::nulo();
    }
}

QString Descreve(const Plano& p, const Expectativa& x) {
    QStringList t;
    t << QStringLiteral("semente %1 (VELMORA_TIPOS_SEMENTE=%1 repete-a)").arg(p.semente);
    for (const Coluna& c : p.colunas) {
        const char* modo = c.modo == Coluna::Modo::Limpo           ? "valores bons"
                           : c.modo == Coluna::Modo::SoNaoEscritas ? "extremos só em linhas não escritas"
                           : c.modo == Coluna::Modo::SoEscritas    ? "extremos só em linhas escritas"
                                                                   : "extremos em qualquer linha";
        t << QStringLiteral("  %1.%2 declarada %3 (%4)").arg(QLatin1String(c.sonda->tabela), QLatin1String(c.sonda->coluna), c.declarado.tipo,
                                                            QLatin1String(modo));
        for (const Celula& cel : p.celulas) {
            if (cel.coluna != &c) continue;
            const Linha& l = *cel.linha;
            QString s = QStringLiteral("    %1 %2 [%3]: %4").arg(l.tabela, l.codigo.isEmpty() ? QString::number(l.id) : l.codigo, l.papel,
                                                               Mostra(cel.guardado));
            if (Mostra(cel.escrito) != Mostra(cel.guardado)) s += QStringLiteral(" (escrito como %1)").arg(Mostra(cel.escrito));
            s += x.escrita.at(&l) ? QStringLiteral(" — escrita") : QStringLiteral(" — não escrita");
            const QString trabalho = SemLugarNoTrabalho(TrabalhoDaCelula(cel), cel.guardado);
            if (!trabalho.isEmpty()) s += QStringLiteral("; a coluna de trabalho não o guarda: ") + trabalho;
            else if (x.escrita.at(&l)) {
                const QString sede = SemLugarNaSede(*c.sonda, TrabalhoDaCelula(cel), cel.guardado);
                if (!sede.isEmpty()) s += QStringLiteral("; a sede não o guarda: ") + sede;
            }
            t << s;
        }
    }
    if (!x.recusas.empty()) {
        QStringList r;
        for (const Recusa& k : x.recusas)
            r << (k.celula ? QStringLiteral("%1 %2 coluna %3 (%4)")
                                 .arg(k.celula->linha->tabela,
                                      k.celula->linha->codigo.isEmpty() ? QString::number(k.celula->linha->id) : k.celula->linha->codigo,
                                      QLatin1String(k.coluna->sonda->coluna), k.porque)
                           : QStringLiteral("%1 coluna %2 (%3)").arg(QLatin1String(k.coluna->sonda->tabela), QLatin1String(k.coluna->sonda->coluna), k.porque));
        t << QStringLiteral("  esperado: recusado, nomeando uma destas linhas: ") + r.join(QStringLiteral("; "));
    } else {
        QStringList r;
        for (int d : x.retidos) r << QString::number(d);
        QStringList v;
        for (int d : x.talvezRetidos) v << QString::number(d);
        t << QStringLiteral("  esperado: importado%1%2")
                 .arg(r.isEmpty() ? QString() : QStringLiteral(", retidos os documentos ") + r.join(QStringLiteral(", ")),
                      v.isEmpty() ? QString() : QStringLiteral(", lançados ou retidos os documentos ") + v.join(QStringLiteral(", ")));
    }
    for (const Coluna* c : x.tipos)
        t << QStringLiteral("  (ou recusado nomeando %1.%2 e o tipo %3)").arg(QLatin1String(c->sonda->tabela), QLatin1String(c->sonda->coluna), c->declarado.tipo);
    for (const Recusa& r : x.talvez)
        t << QStringLiteral("  (ou recusado nomeando %1 %2 coluna %3: %4)")
                 .arg(r.celula->linha->tabela, QString::number(r.celula->linha->id), QLatin1String(r.coluna->sonda->coluna), r.porque);
    return t.join(QLatin1Char('\n'));
}

// ---- Judging the refusal

// The key a refusal shows, read as the row's: a number in any of the forms the file holds it, a
// code without trailing blanks in any case.
bool MesmaChave(const QString& mostrada, const Linha& l) {
    QString k = mostrada.trimmed();
    if (k.startsWith(QLatin1String("X'")) && k.endsWith(QLatin1Char('\''))) k = QString::fromUtf8(QByteArray::fromHex(k.mid(2, k.size() - 3).toLatin1())).trimmed();
    if (!l.codigo.isEmpty() && l.id == 0) return k.compare(l.codigo, Qt::CaseInsensitive) == 0 || k.startsWith(l.codigo, Qt::CaseInsensitive);
    bool ok = false;
    const double d = k.toDouble(&ok);
    return ok && d == l.id;
}

// The column that names a row of each table in a refusal.
QString ColunaChave(const QString& tabela) {
    static const QMap<QString, QString> chaves = {{"Documento", "IdDocumento"},   {"LinhaDocumento", "IdLinhaDoc"},
                                                  {"Cliente", "CodEntidade"},     {"Entidade", "CodEntidade"},
                                                  {"MovimentoContaB", "IdMovBanco"}, {"Sessao", "IdSessao"},
                                                  {"ProdutoLote", "IdLote"}};
    return chaves.value(tabela);
}

// Whether a key shown is the value the file holds in the key column of a row, when that column
// is one declared anew: a number equal to it, or the same text.
bool MostraGuardado(const QString& mostrada, const Guardado& g) {
    QString k = mostrada.trimmed();
    if (k.endsWith(QChar(0x2026))) k.chop(1);
    switch (g.forma) {
    case Valor::Forma::Nulo: return k.isEmpty();
    case Valor::Forma::Inteiro: return k == QString::number(g.inteiro);
    case Valor::Forma::Real: {
        bool ok = false;
        return k.toDouble(&ok) == g.real && ok;
    }
    case Valor::Forma::Texto:
    case Valor::Forma::Bytes:
        if (k.startsWith(QLatin1String("X'"))) {
            k = k.mid(2);
            // Shown whole (X'...'), or its beginning.
            const bool inteiro = k.endsWith(QLatin1Char('\''));
            if (inteiro) k.chop(1);
            if (inteiro && k.isEmpty()) return g.bytes.isEmpty();
            return !k.isEmpty() && QString::fromLatin1(g.bytes.toHex()).startsWith(k.toLower());
        }
        return QString::fromUtf8(g.bytes).trimmed().startsWith(k);
    }
    return false;
}

bool NomeiaLinha(const Plano& p, const QString& texto, const Recusa& r) {
    const QString coluna = QLatin1String(r.coluna->sonda->coluna);
    const QString tabela = QLatin1String(r.coluna->sonda->tabela);
    if (!r.celula) return texto.contains(QStringLiteral("tabela %1 tem a coluna %2").arg(tabela, coluna));
    const Linha& l = *r.celula->linha;
    const Celula* daChave = CelulaDe(p, l, ColunaChave(tabela));
    static const QRegularExpression chave(QStringLiteral("tabela (\\w+) \\((\\w+) = (.*?)\\) tem na coluna (\\w+)"));
    for (auto m = chave.globalMatch(texto); m.hasNext();) {
        const QRegularExpressionMatch x = m.next();
        if (x.captured(1) == tabela && x.captured(4) == coluna &&
            (daChave ? MostraGuardado(x.captured(3), daChave->guardado) : MesmaChave(x.captured(3), l)))
            return true;
    }
    // Rows that repeat a key: named by the key's value, when the key is the cell's column.
    static const QRegularExpression repetida(QStringLiteral("A tabela (\\w+) tem \\d+ linhas com a mesma chave: (\\w+) = (.*)\\."));
    if (const QRegularExpressionMatch x = repetida.match(texto);
        x.hasMatch() && daChave == r.celula && x.captured(1) == tabela && x.captured(2) == coluna && MostraGuardado(x.captured(3), r.celula->guardado))
        return true;
    // The forms the refusal after the staging names a row by.
    QString nome;
    if (tabela == QLatin1String("Documento")) nome = QStringLiteral("O documento %1 ").arg(l.valores.value("TxtNumDocumento").toString());
    else if (tabela == QLatin1String("LinhaDocumento")) nome = QStringLiteral("(linha %1)").arg(l.id);
    else if (tabela == QLatin1String("Cliente")) nome = QStringLiteral("O cliente %1").arg(l.codigo);
    else if (tabela == QLatin1String("Entidade")) nome = QStringLiteral("A entidade %1").arg(l.codigo);
    else if (tabela == QLatin1String("MovimentoContaB")) nome = QStringLiteral("O movimento %1").arg(l.id);
    else if (tabela == QLatin1String("Sessao")) nome = QStringLiteral("A sessão %1").arg(l.id);
    else if (tabela == QLatin1String("ProdutoLote")) nome = QStringLiteral("O lote %1").arg(l.codigo);
    if (texto.contains(nome, Qt::CaseInsensitive) && texto.contains(QStringLiteral("coluna %1").arg(coluna))) return true;
    // A movement of no document without a day: its row and the column, in any words.
    return tabela == QLatin1String("MovimentoContaB") && texto.contains(coluna) &&
           texto.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(l.id))) && texto.contains(QStringLiteral("movimento"), Qt::CaseInsensitive);
}

bool NomeiaTipo(const QString& texto, const Coluna& c) {
    return texto.contains(QLatin1String(c.sonda->tabela)) && texto.contains(QLatin1String(c.sonda->coluna)) &&
           texto.contains(c.declarado.tipo, Qt::CaseInsensitive);
}

// ---- The company and one file's run

class TiposDeclarados : public ImportacaoTest {
protected:
    // Every central table but the import's work tables, each as a digest of its rows.
    static std::map<QString, QString> Retrato(platform::Connection& c) {
        std::map<QString, QString> r;
        for (const platform::Record& l : c.select(QStringLiteral(
                 "SELECT table_name, (xpath('/row/h/text()', query_to_xml(format('SELECT md5(COALESCE(string_agg(x::text, ''|'' ORDER BY "
                 "x::text), '''')) AS h FROM %I AS x', table_name), false, true, '')))[1]::text FROM information_schema.tables "
                 "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' AND lower(table_name) NOT LIKE 'tmp\\_%' "
                 "AND lower(table_name) NOT LIKE 'z\\_tmp%'")))
            r[l.value(0).toString()] = l.value(1).toString();
        return r;
    }

    // The head office: FT paid at the post (current account and treasury), GT posting alone, NC
    // known but not listed; customer C1, entity E1, accounts 1 and 2, a warehouse, a product, and
    // FT 6 already imported.
    struct Sede {
        int armazem = 0, produto = 0;
    };
    static Sede Empresa(platform::Connection& c) {
        LinhaTipoDocumento(1, "FT").com("DestTipoDoc", 1).com("TipoCCDoc", 1).com("FazMovTesDoc", 1).grava(c);
        LinhaTipoDocumento(2, "GT").com("TipoStockDoc", 0).grava(c);
        LinhaTipoDocumento(3, "NC").com("DestTipoDoc", 1).grava(c);
        criaConta(c, {.id = 1});
        criaConta(c, {.id = 2});
        criaEntidadeCodigo(c, "Cliente", "C1");
        criaEntidadeCodigo(c, "Entidade", "E1");
        Sede s;
        s.armazem = gravaArmazem(c, "A1", "Armazém 1");
        ProdutoCatalogo produto;
        produto.RefProduto = "P1";
        produto.DescProduto = "Produto com lotes";
        s.produto = gravaProdutoCatalogo(c, produto);
        DocumentoTeste ja;
        ja.IdTipoDoc = 1;
        ja.NumDocumento = 6;
        ja.TxtNumDocumento = "FT 6";
        ja.Facturado = 1;
        ja.IdEntidade = c.scalar("SELECT IdEntidade FROM Cliente WHERE CodEntidade = 'C1'").toInt();
        gravaDocumento(c, ja);
        return s;
    }

    // One seed: a company of its own, the file, its load and import; what is wrong, or nothing.
    QString Corre(unsigned semente, bool mostra) {
        if (qEnvironmentVariableIsSet("VELMORA_TIPOS_SO_PLANOS")) {
            // The file and what is expected of it, the head office's warehouse and product being
            // the first of a fresh company.
            QTemporaryDir pasta;
            Plano p = Gera(semente, 1, 1);
            Escreve(p, pasta.filePath("DadosPosto.mdb"));
            std::printf("%s\n", qPrintable(Descreve(p, Espera(p))));
            return {};
        }
        ScratchDb base(Motor::PostgreSQL);
        platform::Connection c;
        c.open(base.connectString());
        Globais::LigacaoEmpresa = base.connectString();
        const Sede sede = Empresa(c);
        Plano p = Gera(semente, sede.armazem, sede.produto);
        const QString caminho = base.folder() + "/DadosPosto.mdb";
        Escreve(p, caminho);
        const Expectativa x = Espera(p);
        const QString descricao = Descreve(p, x);
        if (mostra) std::printf("%s\n", qPrintable(descricao));
        if (qEnvironmentVariableIsSet("VELMORA_TIPOS_RESUMO")) {
            QStringList c;
            for (const Coluna& k : p.colunas) c << QStringLiteral("%1.%2:%3").arg(QLatin1String(k.sonda->tabela), QLatin1String(k.sonda->coluna), k.declarado.tipo);
            std::printf("PLANO %u %s %s\n", semente, x.recusas.empty() ? "importa" : "recusa", qPrintable(c.join(' ')));
        }

        QStringList faltas;
        const auto falta = [&](const QString& f) { faltas << f; };
        presenter.entries.clear();
        const std::map<QString, QString> antes = Retrato(c);
        QString log;
        {
            exchange::DadosImp d;
            d.FicheiroPosto = caminho;
            int controlos = -1;
            d.Vista.ActivarControlos = [&](bool a) { controlos = a; };
            d.CarregarFicheiroPosto();
            const QStringList infos = presenter.texts("info");
            QString recusa;
            for (const QString& i : infos)
                if (i.startsWith(QStringLiteral("FICHEIRO DO POSTO RECUSADO"))) recusa = i;
            const bool aceite = controlos == 1;
            if (!aceite) {
                if (recusa.isEmpty()) {
                    QStringList erros;
                    for (const auto& e : presenter.entries)
                        if (e.kind == QLatin1String("erro")) erros << e.text + QStringLiteral(" (") + e.description + QLatin1Char(')');
                    falta(QStringLiteral("A carga falhou sem recusar o ficheiro: %1 | %2").arg(erros.join(" / "), infos.join(" / ")));
                } else {
                    bool nomeada = false;
                    for (const Recusa& r : x.recusas) nomeada = nomeada || NomeiaLinha(p, recusa, r);
                    for (const Coluna* t : x.tipos) nomeada = nomeada || NomeiaTipo(recusa, *t);
                    for (const Recusa& r : x.talvez) nomeada = nomeada || NomeiaLinha(p, recusa, r);
                    if (x.recusas.empty() && !nomeada)
                        falta(QStringLiteral("Recusado, e devia importar-se: %1").arg(recusa));
                    else if (!nomeada)
                        falta(QStringLiteral("Recusado sem nomear uma linha que o justifique: %1").arg(recusa));
                }
                if (Retrato(c) != antes) falta(QStringLiteral("Um ficheiro recusado mudou tabelas da sede."));
            } else {
                if (!x.recusas.empty()) falta(QStringLiteral("Aceite na carga, e devia ser recusado."));
                presenter.entries.clear();
                const bool ok = d.ImportarDados();
                const QStringList erros = presenter.texts("erro");
                if (!ok || !erros.isEmpty() || d.TextoLog.contains(QStringLiteral("ANOMALIA")))
                    falta(QStringLiteral("A importação não terminou bem: %1%2").arg(ok ? QString() : QStringLiteral("ImportarDados falso; "), d.TextoFase));
                else if (x.recusas.empty())
                    Confere(c, p, x, d.TextoLog, falta);
                else
                    Chegadas(c, x, falta);
                for (const auto& e : presenter.entries)
                    if (e.kind == QLatin1String("erro")) falta(QStringLiteral("Janela de erro: %1 (%2)").arg(e.text, e.description));
            }
            log = d.TextoLog;
            if (d.AdoImp.isOpen()) d.AdoImp.close();
        }
        c.close();
        if (faltas.isEmpty()) return {};
        return descricao + QStringLiteral("\n  aconteceu:\n    ") + faltas.join(QStringLiteral("\n    ")) +
               QStringLiteral("\n  registo (fim):\n") + log.right(1500);
    }

    // After a file that should have been refused was imported: what each row it should have been
    // refused for made at the head office.
    static void Chegadas(platform::Connection& c, const Expectativa& x, const std::function<void(const QString&)>& falta) {
        std::set<const Linha*> vistas;
        for (const Recusa& r : x.recusas) {
            if (!r.celula || vistas.count(r.celula->linha)) continue;
            const Linha& l = *r.celula->linha;
            vistas.insert(&l);
            QString onde;
            if (l.tabela == QLatin1String("Documento")) onde = QStringLiteral("FROM Documento WHERE CodPosto = 'P01' AND IdDocumentoOld = %1").arg(l.id);
            else if (l.tabela == QLatin1String("LinhaDocumento")) onde = QStringLiteral("FROM LinhaDocumento WHERE CodPosto = 'P01' AND IdLinhaDocOld = %1").arg(l.id);
            else if (l.tabela == QLatin1String("MovimentoContaB")) onde = QStringLiteral("FROM MovimentoContaB WHERE IdMovOld = %1").arg(l.id);
            else continue;
            const QString coluna = QLatin1String(r.coluna->sonda->coluna);
            const bool tem = c.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = current_schema() "
                                                     "AND table_name = lower(?) AND column_name = lower(?)"),
                                      {l.tabela, coluna})
                                 .toInt() > 0;
            for (const platform::Record& v : c.select(QStringLiteral("SELECT %1 ").arg(tem ? QStringLiteral("CAST(%1 AS text)").arg(coluna) : QStringLiteral("NULL")) + onde))
                falta(QStringLiteral("%1 chegou à sede%2").arg(l.papel, tem ? QStringLiteral(" com %1 %2").arg(coluna, v.value(0).isNull() ? QStringLiteral("NULL") : v.value(0).toString()) : QString()));
        }
    }

    // After an accepted file: each row the import writes is central with what its values mean, a
    // document posted, annulled or held as it must be; no row it never writes is.
    void Confere(platform::Connection& c, const Plano& p, const Expectativa& x, const QString& registo,
                 const std::function<void(const QString&)>& falta) {
        const auto uma = [&](const QString& sql, const QString& oque) -> std::optional<platform::Record> {
            const std::vector<platform::Record> r = c.select(sql);
            if (r.size() != 1) {
                falta(QStringLiteral("%1: %2 linhas centrais, e devia haver 1").arg(oque).arg(r.size()));
                return std::nullopt;
            }
            return r.front();
        };
        const auto nenhuma = [&](const QString& sql, const QString& oque) {
            const long long n = c.scalar(sql).toLongLong();
            if (n != 0) falta(QStringLiteral("%1 chegou à sede (%2 linhas), e a importação não a escreve").arg(oque).arg(n));
        };
        const auto compara = [&](const Linha& l, const QString& coluna, const platform::Record& r, const QString& central) {
            const Celula* cel = CelulaDe(p, l, coluna);
            if (!cel) return;
            const std::optional<QString> esperado = Escrito(*cel->coluna->sonda, TrabalhoDaCelula(*cel), cel->guardado);
            if (!esperado) return;
            const QVariant v = r.value(central);
            const QString lido = v.isNull() ? QStringLiteral("NULL") : v.toString();
            if (lido != *esperado)
                falta(QStringLiteral("%1 %2 [%3]: %4 escrito %5, e devia ser %6 (o ficheiro tem %7)")
                          .arg(l.tabela, l.codigo.isEmpty() ? QString::number(l.id) : l.codigo, l.papel, coluna, lido, *esperado,
                               Mostra(cel->guardado)));
        };
        const QString sessao = c.scalar("SELECT MIN(IdSessao) FROM Sessao").toString();
        // The documents held: those the rules hold, and those they may hold that the posting held.
        std::set<int> retidos = x.retidos;
        for (int d : x.talvezRetidos)
            if (c.scalar(QStringLiteral("SELECT Facturado FROM Documento WHERE CodPosto = 'P01' AND IdDocumentoOld = %1").arg(d)).toInt() == 0)
                retidos.insert(d);
        std::map<int, QString> documentos;  // the central id of each of the file's documents
        for (const Linha& l : p.linhas) {
            const bool escrita = x.escrita.at(&l);
            if (l.tabela == QLatin1String("Documento")) {
                const QString onde =
                    QStringLiteral("FROM Documento AS D LEFT JOIN TipoDocumento AS T ON T.IdTipoDoc = D.IdTipoDoc WHERE D.CodPosto = 'P01' "
                                   "AND D.IdDocumentoOld = %1")
                        .arg(l.id);
                if (!escrita) {
                    nenhuma("SELECT COUNT(*) " + onde, l.papel);
                    continue;
                }
                const auto r = uma(QStringLiteral("SELECT D.IdDocumento, D.Facturado, D.NumDocumento, D.IdDocumentoOld, CAST(D.TotDoc AS text) AS TotDoc, "
                                                  "CAST(D.ObsDoc AS text) AS ObsDoc, CAST(D.DataEmiDocumento AS text) AS DataEmiDocumento, "
                                                  "D.IdSessao, CAST(T.CodTipoDoc AS text) AS CodTipoDoc ") + onde,
                                   l.papel);
                if (!r) continue;
                documentos[l.id] = r->value("IdDocumento").toString();
                const int estado = r->value("Facturado").toInt();
                const int esperado = InteiroDe(p, l, "Facturado") == 2 ? 2 : retidos.count(l.id) ? 0 : 1;
                if (estado != esperado)
                    falta(QStringLiteral("%1: estado central %2, e devia ser %3%4").arg(l.papel).arg(estado).arg(esperado)
                              .arg(esperado == 0 ? QStringLiteral(" (retido por não ter dia)") : QString()));
                if (r->value("CodTipoDoc").toString() != l.valores.value("CodTipoDoc").toString())
                    falta(QStringLiteral("%1: do tipo %2").arg(l.papel, r->value("CodTipoDoc").toString()));
                if (r->value("IdSessao").toString() != sessao)
                    falta(QStringLiteral("%1: na sessão %2, e devia estar na %3").arg(l.papel, r->value("IdSessao").toString(), sessao));
                compara(l, "TotDoc", *r, "TotDoc");
                compara(l, "ObsDoc", *r, "ObsDoc");
                compara(l, "DataEmiDocumento", *r, "DataEmiDocumento");
                compara(l, "NumDocumento", *r, "NumDocumento");
                compara(l, "IdDocumento", *r, "IdDocumentoOld");
                if (esperado == 0 && estado == 0) {
                    // Held for a day it lacks: its outcome says what is wrong, never that tables are
                    // locked; for its payment's, naming the payment's column.
                    const QString resultado = c.scalar(QStringLiteral("SELECT DescErro FROM Tmp_Erros WHERE Id = %1").arg(l.id)).toString();
                    if (resultado.contains(QStringLiteral("BLOQUEADAS")) || resultado.isEmpty())
                        falta(QStringLiteral("%1 retido com o resultado «%2»").arg(l.papel, resultado));
                    else if (x.retidos.count(l.id) && !resultado.contains(QStringLiteral("DtMovConta")) && !registo.contains(QStringLiteral("DtMovConta")))
                        falta(QStringLiteral("%1 retido sem nomear a coluna DtMovConta do pagamento: «%2»").arg(l.papel, resultado));
                }
            }
        }
        for (const Linha& l : p.linhas) {
            const bool escrita = x.escrita.at(&l);
            if (l.tabela == QLatin1String("LinhaDocumento")) {
                const QString onde = QStringLiteral("FROM LinhaDocumento WHERE CodPosto = 'P01' AND IdLinhaDocOld = %1").arg(l.id);
                if (!escrita) {
                    nenhuma("SELECT COUNT(*) " + onde, l.papel);
                    continue;
                }
                const auto r = uma(QStringLiteral("SELECT IdDocumento, IdLinhaDocOld, CAST(QuantLinhaDoc AS text) AS QuantLinhaDoc, "
                                                  "CAST(DesProduto AS text) AS DesProduto, IdArmazemLinhaDoc, "
                                                  "CAST(DtLimiteEncLinhaDoc AS text) AS DtLimiteEncLinhaDoc ") + onde,
                                   l.papel);
                if (!r) continue;
                if (r->value("IdDocumento").toString() != documentos[l.documento])
                    falta(QStringLiteral("%1: no documento central %2, e devia estar no %3")
                              .arg(l.papel, r->value("IdDocumento").toString(), documentos[l.documento]));
                compara(l, "QuantLinhaDoc", *r, "QuantLinhaDoc");
                compara(l, "DesProduto", *r, "DesProduto");
                compara(l, "IdArmazemLinhaDoc", *r, "IdArmazemLinhaDoc");
                compara(l, "IdLinhaDoc", *r, "IdLinhaDocOld");
                compara(l, "DtLimiteEncLinhaDoc", *r, "DtLimiteEncLinhaDoc");
            } else if (l.tabela == QLatin1String("Cliente") || l.tabela == QLatin1String("Entidade")) {
                if (!escrita) {
                    // The head office's own row, once and as it was.
                    const auto r = c.selectOne(QStringLiteral("SELECT COUNT(*), COUNT(*) FILTER (WHERE NomeEntidade IS NULL) FROM %1 WHERE CodEntidade = '%2'")
                                                   .arg(l.tabela, l.codigo));
                    if (r->value(0).toLongLong() != 1 || r->value(1).toLongLong() != 1)
                        falta(QStringLiteral("%1 %2: %3 linhas centrais com o código, e a importação não o escreve")
                                  .arg(l.tabela, l.codigo, r->value(0).toString()));
                    continue;
                }
                const auto r = uma(QStringLiteral("SELECT CAST(CodEntidade AS text) AS CodEntidade, CAST(NomeEntidade AS text) AS NomeEntidade "
                                                  "FROM %1 WHERE CodEntidade = '%2'")
                                       .arg(l.tabela, l.codigo),
                                   l.papel);
                if (!r) continue;
                compara(l, "NomeEntidade", *r, "NomeEntidade");
                compara(l, "CodEntidade", *r, "CodEntidade");
            } else if (l.tabela == QLatin1String("MovimentoContaB")) {
                const QString onde = QStringLiteral("FROM MovimentoContaB WHERE IdMovOld = %1").arg(l.id);
                const bool pagamento = l.documento != 0;
                // A payment arrives with its document's posting: a document held for a business
                // reason brings none.
                if (!escrita || (pagamento && retidos.count(l.documento))) {
                    const QString datas = c.scalar("SELECT string_agg(COALESCE(CAST(DtMovConta AS text), 'sem dia'), ', ') " + onde).toString();
                    if (!datas.isEmpty()) falta(QStringLiteral("%1 chegou à sede, datado de %2, e a importação não o escreve").arg(l.papel, datas));
                    continue;
                }
                const auto r = uma(QStringLiteral("SELECT IdMovCC, CAST(DebMovConta AS text) AS DebMovConta, CAST(CreMovConta AS text) AS CreMovConta, "
                                                  "CAST(DtMovConta AS text) AS DtMovConta, CAST(DescMovInterno AS text) AS DescMovInterno, IdSessao ") +
                                       onde,
                                   l.papel);
                if (!r) continue;
                compara(l, "DtMovConta", *r, "DtMovConta");
                if (r->value("IdSessao").toString() != sessao)
                    falta(QStringLiteral("%1: na sessão %2, e devia estar na %3").arg(l.papel, r->value("IdSessao").toString(), sessao));
                if (pagamento) {
                    if (r->value("IdMovCC").toInt() == 0) falta(l.papel + QStringLiteral(": sem a conta corrente do documento"));
                    // The posting credits the account with the document's total.
                    const Linha* doc = nullptr;
                    for (const Linha& d : p.linhas)
                        if (d.tabela == QLatin1String("Documento") && d.id == l.documento) doc = &d;
                    const Celula* total = doc ? CelulaDe(p, *doc, "TotDoc") : nullptr;
                    if (total) {
                        const std::optional<QString> t = Escrito(*total->coluna->sonda, TrabalhoDaCelula(*total), total->guardado);
                        if (t && *t != QLatin1String("0.0000") && r->value("CreMovConta").toString() != *t)
                            falta(QStringLiteral("%1: o crédito %2, e devia ser o total do documento %3")
                                      .arg(l.papel, r->value("CreMovConta").toString(), *t));
                    }
                } else {
                    if (r->value("IdMovCC").toInt() != 0) falta(l.papel + QStringLiteral(": ligado a um documento"));
                    compara(l, "DebMovConta", *r, "DebMovConta");
                    compara(l, "DescMovInterno", *r, "DescMovInterno");
                }
            } else if (l.tabela == QLatin1String("Sessao")) {
                const auto r = uma(QStringLiteral("SELECT NSeqSessao, CAST(DtIniSessao AS text) AS DtIniSessao FROM Sessao"), l.papel);
                if (!r) continue;
                compara(l, "NSeqSessao", *r, "NSeqSessao");
                compara(l, "DtIniSessao", *r, "DtIniSessao");
            } else if (l.tabela == QLatin1String("ProdutoLote")) {
                if (!escrita) {
                    nenhuma(QStringLiteral("SELECT COUNT(*) FROM ProdutoLote WHERE CodLote = '%1'").arg(l.codigo), l.papel);
                    continue;
                }
                const auto r = uma(QStringLiteral("SELECT CAST(CodLote AS text) AS CodLote, CAST(QtInLote AS text) AS QtInLote, "
                                                  "CAST(DtValLote AS text) AS DtValLote FROM ProdutoLote"),
                                   l.papel);
                if (!r) continue;
                compara(l, "CodLote", *r, "CodLote");
                compara(l, "DtValLote", *r, "DtValLote");
                // What the post received is the lot's opening entry; nothing, when it received less.
                const Celula* q = CelulaDe(p, l, "QtInLote");
                if (q) {
                    std::optional<QString> e = Escrito(*q->coluna->sonda, TrabalhoDaCelula(*q), q->guardado);
                    if (e && e->startsWith(QLatin1Char('-'))) e = QStringLiteral("0.0000");
                    if (e && r->value("QtInLote").toString() != *e)
                        falta(QStringLiteral("%1: QtInLote escrito %2, e devia ser %3 (o ficheiro tem %4)")
                                  .arg(l.papel, r->value("QtInLote").toString(), *e, Mostra(q->guardado)));
                }
            }
        }
        // The first file of a company: FT 6 stays the head office's only.
        if (c.scalar("SELECT COUNT(*) FROM Documento WHERE NumDocumento = 6 AND IdTipoDoc = 1").toLongLong() != 1)
            falta(QStringLiteral("A FT 6 já importada entrou de novo."));
    }
};
VELMORA_PG_TEST(TiposDeclarados);

// The default seeds, about a minute: the first thirty, and files that each hold one of the faults
// this test was written against, on the load and import that judged each value by its central
// column in every row the copy might take:
//   rows the import never writes refusing the file: 29 (a closed document of a type not listed,
//     its day in digits), 98 (the entity the head office has, its name of 56 characters), 826 (the
//     customer it has, of 58), 226 (a line of a document imported already);
//   a declared type reaching the server as a type error: 20 and 26 (a document's or movement's
//     session as binary data or a text), 63 (a line's document as binary data), 136 (the state as
//     a text), 349 (a line's warehouse as binary data); 226 and 372 (a whole number in exponent
//     form, taken before the staging and refused after it);
//   an amount written with a float's digits: 2 (a total declared DOUBLE), 42 (a movement's amount
//     declared REAL); 177 (a day declared DATE refused for the 'yyyy-MM-dd' text it goes into);
//   a payment without a day posted on the day of the import: 3 (NULL), 72 (a blank text); 1396 (a
//     movement of no document without one, loaded);
//   and, of the same kind: 13 (a text declared binary data measured as its hexadecimal form), 69
//     (the document a payment pays declared NUMERIC(19,4): the payment not found), 122 (a type's
//     code as binary data: every document left out as of a type the head office lacks), 247 (a
//     lot's code as binary data, written as its hexadecimal form), 312 (a line's id past the
//     whole numbers in a row never written: the run stops), 354 (a customer's code as binary data:
//     the customer never arrives), 2622 (an amount declared INTEGER: the load fails on its own
//     statement), 482 (a lot's quantity declared DOUBLE written with 15 digits), 1272 (a post's lot
//     whose day, declared a text, is blank: the run stops).
const std::vector<unsigned> SementesPorOmissao = [] {
    std::vector<unsigned> s;
    for (unsigned i = 1; i <= 30; ++i) s.push_back(i);
    for (unsigned i : {42u, 63u, 69u, 72u, 98u, 122u, 136u, 177u, 226u, 247u, 312u, 349u, 354u, 372u, 826u, 1396u, 2622u, 482u, 1272u}) s.push_back(i);
    return s;
}();

TEST_P(TiposDeclarados, EachDeclaredTypeAndValueImportsAsItsRulesSay) {
    sede("DOC=FT\r\nDOC=GT\r\n");
    std::vector<unsigned> sementes = SementesPorOmissao;
    const bool uma = qEnvironmentVariableIsSet("VELMORA_TIPOS_SEMENTE");
    if (uma) {
        sementes = {static_cast<unsigned>(qEnvironmentVariableIntValue("VELMORA_TIPOS_SEMENTE"))};
    } else if (qEnvironmentVariableIsSet("VELMORA_TIPOS_FICHEIROS")) {
        const unsigned primeira = qEnvironmentVariableIsSet("VELMORA_TIPOS_PRIMEIRA") ? qEnvironmentVariableIntValue("VELMORA_TIPOS_PRIMEIRA") : 1;
        sementes.clear();
        for (int i = 0; i < qEnvironmentVariableIntValue("VELMORA_TIPOS_FICHEIROS"); ++i) sementes.push_back(primeira + i);
    }
    QStringList falhadas;
    for (unsigned s : sementes) {
        const QString falha = Corre(s, uma);
        if (qEnvironmentVariableIsSet("VELMORA_TIPOS_RESUMO")) std::printf("RESUMO %u %s\n", s, falha.isEmpty() ? "bem" : "FALTA");
        if (falha.isEmpty()) continue;
        falhadas << QString::number(s);
        ADD_FAILURE() << qPrintable(falha);
    }
    if (!falhadas.isEmpty()) std::printf("Sementes com faltas: %s\n", qPrintable(falhadas.join(' ')));
}

}  // namespace

