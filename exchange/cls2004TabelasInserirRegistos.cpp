// The copy engine's insertion of filtered rows (operation 4): the import's way of moving the
// rows of its Tmp_ work tables into the central tables, each row under a new identifier.
#include "exchange/cls2004Tabelas.h"

#include "exchange/TabelasInterno.h"
#include "platform/Money.h"
#include "shell/KV2004RotinasBase.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <optional>

using exchange::CampoTabela;
using exchange::TipoCampo;
using namespace exchange::interno;

namespace {



bool eInteiro(TipoCampo t) {
    return t == TipoCampo::SmallInt || t == TipoCampo::Integer || t == TipoCampo::UnsignedTinyInt;
}

bool eTexto(TipoCampo t) {
    return t == TipoCampo::VarChar || t == TipoCampo::LongVarChar || t == TipoCampo::VarWChar ||
           t == TipoCampo::LongVarWChar || t == TipoCampo::Char;
}

// A decimal number of the source that may carry more than four decimals: rounded as the money
// type reads it.
bool ArredondaDecimais(const CampoTabela& c) { return c.Tipo == TipoCampo::Numeric && !(c.Tamanho > 0 && c.Escala <= 4); }

}  // namespace

platform::Money exchange::interno::ValorNumerico(const QVariant& valor) {
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return platform::Money::fromDouble(valor.toDouble());
    const QString texto = valor.isNull() ? QString() : valor.toString();
    // A floating column's text may come in exponent form ("1e+16", "1e-05"), or be infinite:
    // its leading number alone would be another number. The decimal it writes is read exactly,
    // rounded once to four decimals, as a text without an exponent is.
    bool ok = false;
    const double d = texto.trimmed().toDouble(&ok);
    if (ok && !std::isfinite(d)) return platform::Money::fromDouble(d);
    if (ok && texto.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        if (const std::optional<platform::Money> m = platform::Money::tryParse(texto)) return *m;
        return platform::Money::fromDouble(d);
    }
    return KV2004RotinasBase::TextoParaValor(texto);
}

bool cls2004Tabelas::InserirRegistos(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
    NumRegistos = 0;
    if (!LigacoesAceites(sOrigem, sDestino)) return false;

    const auto falha = [&](const QString& inicio, const QString& descricao) {
        MsgErro = inicio + CR + descricao;
        return false;
    };
    const QString falhaOrigem = QStringLiteral("FALHA PESQUISA TABELA ") + sOrigem;
    const QString falhaDestino = QStringLiteral("FALHA PESQUISA TABELA ") + sDestino;
    const QString falhaCopia = QStringLiteral("FALHA COPIAR DADOS DE ") + sOrigem + QStringLiteral(" PARA ") + sDestino;

    // Step 2: the source's rows, counted for the bar, and its columns.
    const QString onde = sFiltroOrigem.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + sFiltroOrigem;
    long long total = 0;
    std::vector<CampoTabela> origem;
    try {
        total = AdoOri->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + platform::sqlName(sOrigem) + onde).toLongLong();
        origem = exchange::CamposTabela(*AdoOri, sOrigem);
    } catch (const std::exception& e) {
        return falha(falhaOrigem, Descricao(e));
    }
    if (origem.empty()) return falha(falhaOrigem, QStringLiteral("A tabela não se encontra na base de dados."));

    // Steps 3 and 4: the destination's columns, and the source columns that feed them. A name
    // from the post's file reaches the statement only when it is a plain identifier that names
    // a destination column. The destination's identity column is never written: the
    // destination numbers the rows itself.
    std::vector<CampoTabela> destino;
    try {
        destino = exchange::CamposTabela(*AdoDest, sDestino);
    } catch (const std::exception& e) {
        return falha(falhaDestino, Descricao(e));
    }
    if (destino.empty()) return falha(falhaDestino, QStringLiteral("A tabela não se encontra na base de dados."));
    CamposInserir.clear();
    for (size_t i = 0; i < origem.size(); ++i) {
        const CampoTabela& o = origem[i];
        if (!IdentificadorValido(o.Nome)) continue;
        const auto d = std::find_if(destino.begin(), destino.end(), [&](const CampoTabela& c) {
            return c.Nome.toUpper() == o.Nome.toUpper();
        });
        if (d == destino.end() || d->Identidade) continue;
        CampoInserir campo;
        campo.Nome = o.Nome;
        campo.Origem = static_cast<int>(i);
        campo.CampoOrigem = o;
        campo.TipoDestino = d->Tipo;
        campo.DiaEmTexto = d->DiaEmTexto;
        // The central schema writes every text as citext, which the catalogue reports as a
        // text without a length: both kinds of text are carried.
        if (eNumero(d->Tipo))
            campo.Valor = TipoValor::Numero;
        else if (d->Tipo == TipoCampo::DBTimeStamp)
            campo.Valor = TipoValor::Data;
        else if (d->Tipo == TipoCampo::VarWChar || d->Tipo == TipoCampo::LongVarWChar)
            campo.Valor = TipoValor::Texto;
        else
            continue;
        CamposInserir.push_back(campo);
    }

    // Step 5 to 9: the rows.
    IniciarBarra(total, 1);
    if (CamposInserir.empty()) {
        FecharBarra(1);
        return true;
    }
    // Within one database the rows go in one statement. Should it fail (a row the destination
    // refuses), nothing of it stays and the rows go again one by one, so that the rows before
    // the failing one stay, as row-by-row inserts leave them.
    std::optional<long long> n;
    if (AdoOri == AdoDest) n = InserirRegistosNaBase(sOrigem, sDestino, onde);
    if (n) {
        NumRegistos = static_cast<int>(*n);
        AvancarBarra(*n, 1);
    } else {
        QString erro;
        if (!InserirRegistosLinhas(sOrigem, sDestino, onde, erro)) return falha(falhaCopia, erro);
    }
    FecharBarra(1);
    return true;
}

std::optional<long long> cls2004Tabelas::InserirRegistosNaBase(const QString& sOrigem, const QString& sDestino,
                                                               const QString& onde) {
    if (AdoDest->engine() != platform::Engine::PostgreSQL) return std::nullopt;
    const cls2004MotorSQL& m = Dialecto(AdoDest);
    QStringList colunas, valores, foraDaMoeda;
    for (const CampoInserir& c : CamposInserir) {
        const QString x = platform::sqlName(c.Nome);
        const TipoCampo tipo = c.CampoOrigem.Tipo;
        QString valor;
        switch (c.Valor) {
        case TipoValor::Numero:
            // A text into a number is read by the program's own rules, row by row; so is a floating
            // number, whose value as the work column holds it the server's cast to NUMERIC would
            // cut to 6 or 15 significant digits before the one rounding to four decimals.
            if (!eNumero(tipo) || tipo == TipoCampo::Single || tipo == TipoCampo::Double) return std::nullopt;
            if (!eInteiro(tipo)) foraDaMoeda << QStringLiteral("ABS(%1) > %2").arg(x, MaximoMoeda);
            if (ArredondaDecimais(c.CampoOrigem)) {
                // Four decimals, a half going to the even neighbour, as the money type reads a number.
                valor = platform::sqlRound(QStringLiteral("COALESCE(%1, 0)").arg(x), platform::Money::Decimals);
            } else {
                valor = QStringLiteral("COALESCE(%1, 0)").arg(x);
            }
            break;
        case TipoValor::Texto: {
            // A date-time into a day kept as text is written as its day, the column's own form.
            if (tipo == TipoCampo::DBTimeStamp && c.DiaEmTexto) {
                valor = QStringLiteral("COALESCE(to_char(%1, 'YYYY-MM-DD'), '')").arg(x);
                break;
            }
            if (!eTexto(tipo)) return std::nullopt;
            // A text source is cut to its own size; apostrophes are written as the program writes them.
            QString texto = x + QStringLiteral("::text");
            if (c.CampoOrigem.Tamanho > 0) texto = QStringLiteral("LEFT(%1, %2)").arg(texto).arg(c.CampoOrigem.Tamanho);
            valor = QStringLiteral("REPLACE(COALESCE(%1, ''), '''', '´')").arg(texto);
            break;
        }
        case TipoValor::Data:
            if (tipo != TipoCampo::DBTimeStamp) return std::nullopt;
            valor = x;
            break;
        }
        colunas << m.Nome(c.Nome);
        valores << valor;
    }
    const QString tabelaOrigem = platform::sqlName(sOrigem);
    try {
        // A number beyond the money type fails its row: the rows go one by one to find it.
        if (!foraDaMoeda.isEmpty()) {
            const QString condicao = QLatin1Char('(') + foraDaMoeda.join(QStringLiteral(" OR ")) + QLatin1Char(')');
            const QString filtro = onde.isEmpty() ? QStringLiteral(" WHERE ") + condicao
                                                  : QStringLiteral(" WHERE (") + onde.mid(7) + QStringLiteral(") AND ") + condicao;
            if (AdoOri->selectOne(QStringLiteral("SELECT 1 FROM ") + tabelaOrigem + filtro + m.Limite(1))) return std::nullopt;
        }
        return AdoDest->execute(QStringLiteral("INSERT INTO ") + platform::sqlName(sDestino) + QStringLiteral(" ( ") +
                                colunas.join(QStringLiteral(", ")) + QStringLiteral(" ) SELECT ") +
                                valores.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabelaOrigem + onde);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool cls2004Tabelas::InserirRegistosLinhas(const QString& sOrigem, const QString& sDestino, const QString& onde,
                                           QString& erro) {
    QStringList colunas;
    for (const CampoInserir& c : CamposInserir) colunas << c.Nome;

    // A row's values by the program's literal rules, bound rather than written into the statement.
    const auto valores = [&](const platform::Record& linha) {
        QVariantList v;
        v.reserve(static_cast<qsizetype>(CamposInserir.size()));
        for (const CampoInserir& c : CamposInserir) {
            const QVariant bruto = linha.value(c.Origem);
            const QString texto = bruto.isNull() ? QString() : bruto.toString();
            switch (c.Valor) {
            case TipoValor::Numero: {
                v << exchange::ValorParaCampo(KV2004RotinasBase::NumeroSQL(ValorNumerico(bruto)), c.TipoDestino, false);
                break;
            }
            case TipoValor::Texto: {
                // Only a text source is cut to its size: an integer's digits stay whole. A date-time
                // into a day kept as text is written as its day, the column's own form.
                const bool corta = eTexto(c.CampoOrigem.Tipo) && c.CampoOrigem.Tamanho > 0;
                QString t = corta ? texto.left(c.CampoOrigem.Tamanho) : texto;
                if (c.DiaEmTexto && c.CampoOrigem.Tipo == TipoCampo::DBTimeStamp && !bruto.isNull()) {
                    const QVariant d = exchange::ValorParaCampo(bruto, TipoCampo::DBTimeStamp, false);
                    if (d.typeId() == QMetaType::QDateTime) t = d.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
                }
                t.replace(QLatin1Char('\''), QStringLiteral("´"));
                v << exchange::ValorParaCampo(t, TipoCampo::VarWChar, false);
                break;
            }
            case TipoValor::Data: {
                // A missing date stays missing: the column's nullability decides.
                if (texto.trimmed().isEmpty()) {
                    v << QVariant(QMetaType::fromType<QDateTime>());
                    break;
                }
                const QVariant d = exchange::ValorParaCampo(bruto, TipoCampo::DBTimeStamp, false);
                if (d.typeId() != QMetaType::QDateTime)
                    throw platform::Failure(platform::ErrTypeMismatch,
                                            QStringLiteral("Data inválida na coluna %1: %2").arg(c.Nome, texto));
                const QDateTime dt = d.toDateTime();
                v << QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
                break;
            }
            }
        }
        return v;
    };

    std::vector<QVariantList> lote;
    const std::size_t porLote = LinhasPorLoteDe(static_cast<std::size_t>(colunas.size()));
    lote.reserve(porLote);
    // Each batch is a savepoint inside the caller's transaction: a failing statement is undone
    // alone and the caller's transaction goes on.
    long long enviadas = 0;
    const auto enviar = [&] {
        const bool ok = EnviarLote(sDestino, colunas, lote, enviadas, erro);
        NumRegistos = static_cast<int>(enviadas);
        return ok;
    };

    try {
        platform::Cursor linhas = AdoOri->cursor(QStringLiteral(" SELECT * FROM ") + platform::sqlName(sOrigem) + onde);
        platform::Record linha;
        while (linhas.next(linha)) {
            QVariantList v;
            try {
                v = valores(linha);
            } catch (const std::exception& e) {
                // The rows before this one go in first.
                if (!lote.empty() && !enviar()) return false;
                erro = Descricao(e);
                return false;
            }
            lote.push_back(std::move(v));
            if (lote.size() >= porLote && !enviar()) return false;
        }
    } catch (const std::exception& e) {
        erro = Descricao(e);
        return false;
    }
    return lote.empty() || enviar();
}
