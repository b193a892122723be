// The checks a loaded document type makes on a document: closed periods, the order of its
// number series, the entity filter, the value limits and the print control per entity.
#include "doctypes/Cls2004Numeracao.h"

#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

#include <exception>

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;

namespace {

// The failure raised here reaches the caller from the date and numbering checks, which do not
// catch it; EntidadeValida and PodeImprimir turn it into a message on screen.
platform::Connection& ligacao(platform::Connection* cn) {
    if (!cn)
        throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Ligação à base de dados não foi estabelecida."));
    return *cn;
}

shell::ErrorInfo erroDe(const std::exception& e) {
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) return {f->Number, f->Description};
    return {0, QString::fromUtf8(e.what())};
}

}  // namespace

// Scans the filter once, stepping over quoted text so that a semicolon or parenthesis inside it
// counts as plain text: Nome = 'a;(b' passes. It judges only the form, not whether the columns
// exist or the SQL is valid, and an empty filter passes.
bool doctypes::FiltroEntidadeSeguro(const QString& filtro) {
    const qsizetype n = filtro.size();
    int nivel = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = filtro.at(i);
        const QChar seguinte = i + 1 < n ? filtro.at(i + 1) : QChar();
        // Refused inside quotes as well: where a database reads the backslash as an escape, the
        // quoted text would end at a different place than this scan finds.
        if (c == QLatin1Char('\\')) return false;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text (or quoted name) ends at the next lone quote of its kind; a doubled
            // one stands for the quote itself.
            bool fechada = false;
            // The loop leaves i on the closing quote, and the outer loop's increment then moves
            // past it. In 'D''Ouro' the doubled quote is skipped as a pair and the last one
            // closes.
            for (++i; i < n; ++i) {
                if (filtro.at(i) == QLatin1Char('\\')) return false;
                if (filtro.at(i) != c) continue;
                if (i + 1 < n && filtro.at(i + 1) == c) {
                    ++i;
                    continue;
                }
                fechada = true;
                break;
            }
            if (!fechada) return false;
        } else if (c == QLatin1Char(';') || c == QLatin1Char('$')) {
            return false;
        } else if ((c == QLatin1Char('-') && seguinte == QLatin1Char('-')) ||
                   (c == QLatin1Char('/') && seguinte == QLatin1Char('*'))) {
            return false;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            // Checked at each closing parenthesis, because the final total is not enough: A = 1)
            // OR (B = 2 ends at zero but would close the parentheses that EntidadeValida puts
            // around the filter.
            if (--nivel < 0) return false;
        }
    }
    return nivel == 0;
}

// Counts the periods that refuse the date, through an update that writes Registo over itself. A
// date that falls in no period is accepted. In an open period with only NaoStocks at 1,
// ControloData 2 refuses the date and ControloData 1 accepts it. DescErro is written only on
// refusal, so an earlier text remains after a success.
bool Cls2004Numeracao::ValidarDataDocumento(const QDate& DataEmissao) {
    if (ControloData == 0) return true;
    const char* area = ControloData == 1   ? "NaoFacturar"
                       : ControloData == 2 ? "NaoStocks"
                       : ControloData == 3 ? "NaoCCorrente"
                                           : "NaoTesouraria";
    const QString data = DataSQL(DataEmissao);
    const long long n = ligacao(adoNum).execute(
        QStringLiteral("UPDATE ") + NomeTabPeriodo + QStringLiteral(" SET Registo = Registo ") +
        QStringLiteral(" WHERE ( ActivoPeriodo = 0 OR AbertoPeriodo = 0 OR ") + QStringLiteral(" ( AbertoPeriodo = 1 AND ") +
        QLatin1String(area) + QStringLiteral(" = 1  ) ) ") + QStringLiteral(" AND DtIniPeriodo <= ") + data +
        QStringLiteral(" AND DtFimPeriodo >= ") + data);
    if (n == 0) return true;
    v_.DescErro = QStringLiteral("Data pertence a um período encerrado ou inactivo.!");
    return false;
}

// The period check runs even when the sequence is not controlled, and its refusal keeps its own
// message. Otherwise a document conflicts if it has a lower number and a later date, or a higher
// number and an earlier date. For number 10 on 5 March, a 9 dated 6 March or an 11 dated 4 March
// refuses; equal dates never conflict.
bool Cls2004Numeracao::ValidarNumeracao(int Numero, const QDate& DataEmissao) {
    const bool dataValida = ValidarDataDocumento(DataEmissao);
    if (!NumeracaoSeq || !dataValida) return dataValida;
    const QString numero = NumeroSQL(Numero);
    const QString data = DataSQL(DataEmissao);
    QString sql;
    if (TipoDocumento != 0) {
        sql = QStringLiteral("UPDATE ") + NomeTabCCorrente + QStringLiteral(" SET Registo = Registo ") +
              QStringLiteral(" WHERE IdTipoDocCC = ") + NumeroSQL(IdTipoDoc) + QStringLiteral(" AND ") +
              QStringLiteral(" ( ") + QStringLiteral(" ( NumDocCC < ") + numero + QStringLiteral(" AND DatEmiDocCC > ") +
              data + QStringLiteral(" ) ") + QStringLiteral(" OR ") + QStringLiteral(" ( NumDocCC > ") + numero +
              QStringLiteral(" AND DatEmiDocCC < ") + data + QStringLiteral(" ) ") + QStringLiteral(")");
    } else {
        sql = QStringLiteral("UPDATE ") + NomeTabDocumento + QStringLiteral(" SET Registo = Registo ") +
              QStringLiteral(" WHERE IdTipoDoc = ") + NumeroSQL(IdTipoDoc) + QStringLiteral(" AND ( ") +
              QStringLiteral(" ( NumDocumento < ") + numero + QStringLiteral(" AND DataEmiDocumento > ") + data +
              QStringLiteral(" ) ") + QStringLiteral(" OR ( NumDocumento > ") + numero +
              QStringLiteral(" AND DataEmiDocumento < ") + data + QStringLiteral(" ) ") + QStringLiteral(" ) ");
    }
    if (ligacao(adoNum).execute(sql) == 0) return true;
    v_.DescErro = QStringLiteral("Sequência de numeração/Data de emissão é inválida.");
    return false;
}

// Tells whether the entity meets the type's filter; a blank filter or TodasEntidades accepts it
// without touching the database. Any failure, an unknown entity kind included, is shown and
// refuses the entity.
bool Cls2004Numeracao::EntidadeValida(int mEntidade) {
    const QString erro = QStringLiteral("ERRO NO SQL DE FILTRO DA ENTIDADE");
    try {
        if (FiltroEntSQL.trimmed().isEmpty() || TodasEntidades) return true;
        QString tabela;
        switch (v_.TipoEntidade) {
        case 0: tabela = NomeTabEntidade; break;
        case 1: tabela = NomeTabCliente; break;
        case 2: tabela = NomeTabFornecedor; break;
        default:
            throw platform::Failure(platform::ErrDatabase,
                                    QStringLiteral("Tipo de entidade %1 sem tabela de entidades.").arg(v_.TipoEntidade));
        }
        // The apostrophes are restored before the check, so that the text examined is exactly the
        // text that runs.
        const QString filtro = KV2004RotinasBase::RepoeApostrofos(FiltroEntSQL);
        // The filter is kept by the back office as text: it runs only as a condition of a
        // read-only count, and never when it could end the statement or escape its parentheses.
        if (!doctypes::FiltroEntidadeSeguro(filtro))
            throw platform::Failure(platform::ErrDatabase,
                                    QStringLiteral("Filtro recusado: tem \";\", um comentário, \"$\", \"\\\", "
                                                   "aspas por fechar ou parênteses desequilibrados."));
        // The parentheses keep an OR in the filter from swallowing the entity condition. Without
        // them, Zona = 1 OR Zona = 2 would count every entity of zone 1, whatever mEntidade is.
        const QVariant contagem = ligacao(adoNum).scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela +
                                                         QStringLiteral(" WHERE ( ") + filtro +
                                                         QStringLiteral(" ) AND IdEntidade = ") + NumeroSQL(mEntidade));
        return contagem.toLongLong() >= 1;
    } catch (const std::exception& e) {
        KV2004RotinasBase::MostraErro(erro, 0, erroDe(e));
        return false;
    }
}

// Both limits are inclusive, and a maximum of zero means no upper limit, while a minimum of zero
// still refuses negative values. With minimum 10 and maximum 0, 9.99 is refused and 5000 accepted.
bool Cls2004Numeracao::ValorValido(platform::Money vValor) {
    if (!v_.LimitaValores) return true;
    if (vValor < v_.MinimoValorDoc) return false;
    if (v_.MaximoValorDoc != platform::Money() && vValor > v_.MaximoValorDoc) return false;
    return true;
}

// TipoImpressao 0 prints for every entity, 1 only for those listed as allowed, and any other value
// for all except those listed as barred. An entity with no row is therefore refused under 1 and
// accepted under the others.
bool Cls2004Numeracao::PodeImprimir(int EntID) {
    try {
        if (v_.TipoImpressao == 0) return true;
        const bool soAutorizadas = v_.TipoImpressao == 1;
        const long long n = ligacao(adoNum).execute(
            QStringLiteral("UPDATE EntidadeImp SET Registo=Registo ") +
            (soAutorizadas ? QStringLiteral(" WHERE TipoDoc  = 0 AND StatusImp = 1 ")
                           : QStringLiteral(" WHERE TipoDoc  = 0 AND StatusImp = 0 ")) +
            QStringLiteral(" AND IdEntidade = ") + NumeroSQL(EntID) + QStringLiteral(" AND IdTipoDoc = ") +
            NumeroSQL(IdTipoDoc));
        // Listed twice as allowed is as doubtful as not listed.
        return soAutorizadas ? n == 1 : n == 0;
    } catch (const std::exception& e) {
        // An error is shown but does not stop the printing, the opposite of EntidadeValida, which
        // refuses on failure.
        KV2004RotinasBase::MostraErro(QStringLiteral("CONTROLO DE IMPRESSÃO EM TIPO DE DOCUMENTO"), 0, erroDe(e));
        return true;
    }
}
