// Column filter definitions and the SQL of one condition.
#include "views/FiltroColuna.h"

#include "platform/Conversao.h"
#include "shell/cls2004MotorSQL.h"
#include "views/ProcuraGrelha.h"

#include <QDateTime>

namespace views {

namespace {

const QChar CR(13);

// The number at the start of a piece as a 16-bit whole number; raises overflow beyond it.
short numero(const QString& pedaco) { return platform::cint(platform::val(pedaco)); }

}  // namespace

TipoQualificador LeQualificador(const QString& qualificador) {
    const QString t = qualificador.trimmed();
    if (t.isEmpty()) return TipoQualificador::Nenhum;
    if (t == QLatin1String("-")) return TipoQualificador::ForaDosFiltros;
    if (t.startsWith(QLatin1Char('('))) return TipoQualificador::Expressao;
    return IdentificadorValido(t) ? TipoQualificador::Nome : TipoQualificador::Invalido;
}

bool QualificadorAceite(const QString& qualificador) {
    switch (LeQualificador(qualificador)) {
    case TipoQualificador::Nenhum:
    case TipoQualificador::ForaDosFiltros:
    case TipoQualificador::Nome: return true;
    case TipoQualificador::Expressao:
    case TipoQualificador::Invalido: return false;
    }
    return false;
}

const QStringList& OperadoresFiltro() {
    static const QStringList textos = {
        QStringLiteral("No Intervalo "),     QStringLiteral("Contem "),          QStringLiteral("Iqual a "),
        QStringLiteral("Maior ou Iqual a "), QStringLiteral("Menor ou Iqual a "), QStringLiteral("Maior do que "),
        QStringLiteral("Menor do que "),     QStringLiteral("Diferente de "),     QStringLiteral("Fora do Intervalo "),
        QStringLiteral("Não Contem "),
    };
    return textos;
}

LeituraFiltro LeDefinicaoFiltro(const QString& texto, DefinicaoFiltro& def) {
    if (texto.trimmed().isEmpty() || !texto.startsWith(QLatin1Char('('))) return LeituraFiltro::Nenhuma;
    const qsizetype p1 = texto.indexOf(CR);
    const qsizetype p2 = p1 < 0 ? -1 : texto.indexOf(CR, p1 + 1);
    const qsizetype p3 = p2 < 0 ? -1 : texto.indexOf(CR, p2 + 1);
    const qsizetype p4 = p3 < 0 ? -1 : texto.indexOf(CR, p3 + 1);
    const qsizetype p5 = p4 < 0 ? -1 : texto.indexOf(QLatin1Char(')'), p4 + 1);
    if (p5 < 0) return LeituraFiltro::Malformada;
    try {
        DefinicaoFiltro d;
        d.Linha = numero(texto.mid(1, p1 - 1));
        d.Operador = numero(texto.mid(p1 + 1, p2 - p1 - 1));
        d.Valor = texto.mid(p2 + 1, p3 - p2 - 1);
        d.Limite = texto.mid(p3 + 1, p4 - p3 - 1);
        d.Juncao = numero(texto.mid(p4 + 1, p5 - p4 - 1));
        def = d;
        return LeituraFiltro::Lida;
    } catch (const platform::Failure&) {
        return LeituraFiltro::ForaDeAlcance;
    }
}

QString TextoDefinicaoFiltro(const DefinicaoFiltro& d) {
    return QLatin1Char('(') + QString::number(d.Linha) + CR + QString::number(d.Operador) + CR + d.Valor + CR + d.Limite + CR +
           QString::number(d.Juncao) + QLatin1Char(')');
}

namespace {

// How a comparison of the column is written: the column's expression, the marker that takes
// the value, and the value bound to it.
struct Comparacao {
    QString coluna;
    QString marcador;
    QVariant valor;
};

// A text as the program writes texts: "'" as "´" (what a stored text holds in its place); NUL,
// which no database text holds, left out.
QString textoDoFiltro(QString v) {
    v.replace(QLatin1Char('\''), QStringLiteral("´"));
    v.remove(QChar(0));
    return v;
}

bool colunaData(TipoValor campo) { return campo == TipoValor::Data || campo == TipoValor::DataHora; }

bool colunaNumero(int tipoValor, TipoValor campo) {
    return tipoNumerico(campo) || (tipoValor == 2 && (campo == TipoValor::Texto || campo == TipoValor::Outro));
}

// A day, or on a date-time column a day and a time; invalid when the text is neither.
QDateTime momentoEscrito(const QString& texto, TipoValor campo, bool& soDia) {
    const QString t = texto.trimmed();
    const qsizetype espaco = t.indexOf(QLatin1Char(' '));
    soDia = espaco < 0;
    if (soDia) {
        const QDate d = DataEscrita(t);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    if (campo != TipoValor::DataHora) return {};
    const QDate d = DataEscrita(t.left(espaco));
    QTime h;
    for (const char* f : {"HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        h = QTime::fromString(t.mid(espaco + 1).trimmed(), QLatin1String(f));
        if (h.isValid()) break;
    }
    return d.isValid() && h.isValid() ? QDateTime(d, h) : QDateTime();
}

QString erroData(const QString& valor) {
    return QStringLiteral("Data inválida no filtro: \"%1\". Escreva a data como dd-mm-aaaa.").arg(valor.left(40));
}

// A value holding half of a UTF-16 pair alone: no database text can hold it, and the server would
// refuse the statement in its own words. "" when the values are whole text.
QString erroTextoIncompleto(const QString& valor, const QString& limite) {
    for (const QString& v : {valor, limite}) {
        if (QStringView(v).isValidUtf16()) continue;
        QString visivel = v.left(40);
        for (QChar& c : visivel)
            if (c.isSurrogate()) c = QChar::ReplacementCharacter;
        return QStringLiteral("Valor inválido no filtro: \"%1\" tem um carácter incompleto, que nenhum texto guarda. "
                              "Escreva o valor de novo.")
            .arg(visivel);
    }
    return QString();
}

// The limit a definition reads: only the ranges have one.
QString limiteUsado(const DefinicaoFiltro& def) {
    return def.Operador == FiltroNoIntervalo || def.Operador == FiltroForaIntervalo ? def.Limite.trimmed() : QString();
}

// One value of the definition compared on the column.
Comparacao comparacao(const QString& nome, const QString& valor, int tipoValor, TipoValor campo, bool comoTexto,
                      const cls2004MotorSQL& motor) {
    if (colunaData(campo)) {
        bool soDia = true;
        const QDateTime m = momentoEscrito(valor, campo, soDia);
        if (!m.isValid()) throw platform::Failure(platform::ErrTypeMismatch, erroData(valor));
        if (soDia) return {motor.Dia(nome), motor.Dia(QStringLiteral("?")), m.date().toString(QStringLiteral("yyyy-MM-dd"))};
        return {motor.Momento(nome), motor.Momento(QStringLiteral("?")), m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    }
    if (colunaNumero(tipoValor, campo) && !comoTexto)
        return {nome, QStringLiteral("CAST(? AS NUMERIC)"), NumeroEscrito(valor)};
    return {motor.SemCaixa(nome), motor.SemCaixa(QStringLiteral("?")), textoDoFiltro(valor)};
}

}  // namespace

QString ErroDefinicaoFiltro(const DefinicaoFiltro& def, TipoValor tipoCampo) {
    if (const QString erro = erroTextoIncompleto(def.Valor.trimmed(), limiteUsado(def)); !erro.isEmpty()) return erro;
    if (!colunaData(tipoCampo)) return QString();
    const bool intervalo = def.Operador == FiltroNoIntervalo || def.Operador == FiltroForaIntervalo;
    const bool compara = intervalo || (def.Operador >= FiltroIgual && def.Operador <= FiltroDiferente);
    if (!compara) return QString();
    for (const QString& v : {def.Valor.trimmed(), intervalo ? def.Limite.trimmed() : QString()}) {
        bool soDia = true;
        if (!v.isEmpty() && !momentoEscrito(v, tipoCampo, soDia).isValid()) return erroData(v);
    }
    return QString();
}

InstrucaoFiltro CondicaoFiltro(const QString& nome, const DefinicaoFiltro& def, int tipoValor, TipoValor tipoCampo,
                               const cls2004MotorSQL& motor) {
    const QString v = def.Valor.trimmed();
    // Only the ranges read the limit: any other operator ignores a text left in it.
    const QString l = limiteUsado(def);
    if (const QString erro = erroTextoIncompleto(v, l); !erro.isEmpty()) throw platform::Failure(platform::ErrTypeMismatch, erro);
    // A number column given a value that is no number is compared as text: the statement
    // still runs (it finds no row rather than failing).
    const bool comoTexto = colunaNumero(tipoValor, tipoCampo) && !colunaData(tipoCampo) &&
                           ((!v.isEmpty() && NumeroEscrito(v).isEmpty()) || (!l.isEmpty() && NumeroEscrito(l).isEmpty()));
    InstrucaoFiltro r;
    const auto compara = [&](const QString& valor, const char* sinal) {
        const Comparacao c = comparacao(nome, valor, tipoValor, tipoCampo, comoTexto, motor);
        r.Valores << c.valor;
        return c.coluna + QString::fromLatin1(sinal) + c.marcador;
    };
    const QString B = QStringLiteral(" ");
    switch (def.Operador) {
    case FiltroNoIntervalo:
    case FiltroForaIntervalo: {
        if (v.isEmpty() && l.isEmpty()) return {};
        const bool dentro = def.Operador == FiltroNoIntervalo;
        QString c;
        if (!v.isEmpty()) c = QStringLiteral("( ") + compara(v, dentro ? " >= " : " < ") + B;
        if (!l.isEmpty()) {
            c = c.isEmpty() ? QStringLiteral(" ( ") : c + (dentro ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
            c += B + compara(l, dentro ? " <= " : " > ") + B;
        }
        r.Texto = c + QStringLiteral(" ) ");
        return r;
    }
    case FiltroContem:
    case FiltroNaoContem: {
        if (v.isEmpty()) return {};
        // The value is searched as typed: its wildcards are escaped.
        QString padrao = textoDoFiltro(v);
        padrao.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
        r.Valores << QLatin1Char('%') + padrao + QLatin1Char('%');
        r.Texto = B + motor.Contem(nome, QStringLiteral("CAST(? AS TEXT)"), def.Operador == FiltroNaoContem) + B;
        return r;
    }
    case FiltroIgual:
    case FiltroMaiorIgual:
    case FiltroMenorIgual:
    case FiltroMaior:
    case FiltroMenor:
    case FiltroDiferente: {
        if (v.isEmpty()) return {};
        static const char* const sinais[] = {"", "", " = ", " >= ", " <= ", " > ", " < ", " <> "};
        r.Texto = B + compara(v, sinais[def.Operador]) + B;
        return r;
    }
    default: return {};
    }
}

DisposicaoValores DispoeValores(bool modoLista, bool comLimite, int W, int X, int larguraRotulo) {
    DisposicaoValores d;
    d.ComLimite = comLimite;
    if (!comLimite) {
        // A box a little wider than a list, which shows its drop-down button inside.
        d.LarguraValor = W - 240 - X + (modoLista ? 0 : 100);
        return d;
    }
    d.LarguraValor = (W - 450 - X) / 2 + (modoLista ? 0 : 40);
    d.EsquerdaRotulo = X + 30 + d.LarguraValor;
    d.LarguraLimite = d.LarguraValor;
    d.EsquerdaLimite = X + 30 + d.LarguraValor + larguraRotulo + 60;
    return d;
}

}  // namespace views
