// Column filter definitions and the SQL of one condition.
#include "views/FiltroColuna.h"

#include "platform/Conversao.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"

#include <QRegularExpression>

namespace views {

namespace {

const QChar CR(13);

// The number at the start of a piece as a 16-bit whole number; raises overflow beyond it.
short numero(const QString& pedaco) { return platform::cint(platform::val(pedaco)); }

// A number as SQL may take it bare (point as the decimal separator).
bool ENumero(const QString& valor) {
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return numero.match(valor).hasMatch();
}

}  // namespace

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

QString ValorSQL(const QString& valor, int tipoValor) {
    // A number written bare; any other value only as a text literal, so that no value can
    // change the statement.
    if (tipoValor == 2 && ENumero(valor)) return valor;
    return KV2004RotinasBase::TextoSQL(valor);
}

QString CondicaoFiltro(const QString& nome, const DefinicaoFiltro& def, int tipoValor, const cls2004MotorSQL& motor) {
    const QString v = def.Valor.trimmed();
    const QString l = def.Limite.trimmed();
    // A number column given a value that is no number is compared as text: the value stays a
    // literal and the statement still runs (it finds no row rather than failing).
    const bool comoTexto = tipoValor == 2 && ((!v.isEmpty() && !ENumero(v)) || (!l.isEmpty() && !ENumero(l)));
    const QString n = comoTexto ? QStringLiteral("CAST(%1 AS TEXT)").arg(nome) : nome;
    const QString B = QStringLiteral(" ");
    switch (def.Operador) {
    case FiltroNoIntervalo:
    case FiltroForaIntervalo: {
        if (v.isEmpty() && l.isEmpty()) return QString();
        const bool dentro = def.Operador == FiltroNoIntervalo;
        QString c;
        if (!v.isEmpty()) c = QStringLiteral("( ") + n + (dentro ? QStringLiteral(" >= ") : QStringLiteral(" < ")) + ValorSQL(v, tipoValor) + B;
        if (!l.isEmpty()) {
            c = c.isEmpty() ? QStringLiteral(" ( ") : c + (dentro ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
            c += B + n + (dentro ? QStringLiteral(" <= ") : QStringLiteral(" > ")) + ValorSQL(l, tipoValor) + B;
        }
        return c + QStringLiteral(" ) ");
    }
    case FiltroContem:
    case FiltroNaoContem: {
        if (v.isEmpty()) return QString();
        // The value is searched as typed: its wildcards are escaped and its apostrophes rewritten.
        QString padrao = v;
        padrao.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
        return B + motor.Contem(n, KV2004RotinasBase::TextoSQL(QLatin1Char('%') + padrao + QLatin1Char('%')), def.Operador == FiltroNaoContem) + B;
    }
    case FiltroIgual:
    case FiltroMaiorIgual:
    case FiltroMenorIgual:
    case FiltroMaior:
    case FiltroMenor:
    case FiltroDiferente: {
        if (v.isEmpty()) return QString();
        static const char* const sinais[] = {"", "", " = ", " >= ", " <= ", " > ", " < ", " <> "};
        return B + n + QString::fromLatin1(sinais[def.Operador]) + ValorSQL(v, tipoValor) + B;
    }
    default: return QString();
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
