// The editions (batches) of a periodical product: listing, next number, taking or creating one.
#include "catalogue/LotesProduto.h"

#include "platform/Transaction.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

namespace catalogue::LotesProduto {

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::DataSQLNula;
using KV2004RotinasBase::TextoParaValor;
using KV2004RotinasBase::TextoSQL;

namespace {

QString Id(long long v) { return QString::number(v); }

// The leading whole number of a code ("041" is 41).
long long ValorCodigo(const QString& codigo) {
    return TextoParaValor(codigo.trimmed()).round(0, platform::Rounding::TowardZero).raw() / platform::Money::Scale;
}

}  // namespace

std::vector<platform::Record> LotesAbertos(platform::Connection& cn, long long idProduto) {
    return cn.select(QStringLiteral("SELECT IdLote, CodLote, DtLote, DtValLote ") + QStringLiteral(" FROM ProdutoLote ") +
                     QStringLiteral(" WHERE IdProduto = ") + Id(idProduto) + QStringLiteral(" AND CloseLote = 0 ") +
                     QStringLiteral(" ORDER BY CodLote DESC "));
}

QString ProximoNumero(platform::Connection& cn, long long idProduto) {
    try {
        const auto r = cn.selectOne(
            QStringLiteral("SELECT Max(CodLote) as Maximo,  ") + QStringLiteral(" Max(TamPeriodproduto) as NDig, ") +
            QStringLiteral(" MAX(SeqPeriodProduto) AS NSeq  ") + QStringLiteral(" FROM ProdutoLote AS L ") +
            QStringLiteral(" INNER JOIN Produto AS P ON L.IdProduto = P.IdProduto") + QStringLiteral(" WHERE L.IdProduto = ") +
            Id(idProduto) + QStringLiteral(" GROUP BY L.IdProduto "));
        if (!r) return QString();
        const QString maximo = r->text(QStringLiteral("Maximo")).trimmed();
        const long long digitos = ValorCodigo(r->text(QStringLiteral("NDig")));
        if (TextoParaValor(r->text(QStringLiteral("NSeq"))) != platform::Money::fromInt(1)) return maximo;
        const long long seguinte = ValorCodigo(maximo) + 1;
        if (digitos <= 0) return QString::number(seguinte);
        return QStringLiteral("%1").arg(seguinte, static_cast<int>(digitos), 10, QLatin1Char('0'));
    } catch (const std::exception&) {
        // No proposal: the user types the number.
        return QString();
    }
}

std::optional<int> LoteAberto(platform::Connection& cn, long long idProduto, const QString& codigo) {
    try {
        // A code written twice before its creation was single (an older database) is read as
        // its first row, always the same one.
        const auto r = cn.selectOne(QStringLiteral(" SELECT IdLote  ") + QStringLiteral(" FROM ProdutoLote ") +
                                    QStringLiteral(" WHERE IdProduto = ") + Id(idProduto) + QStringLiteral(" AND CodLote = ") +
                                    TextoSQL(codigo) + QStringLiteral(" AND ABS(CloseLote) = 0 ORDER BY IdLote "));
        if (!r) return std::nullopt;
        return r->value(QStringLiteral("IdLote")).toInt();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

ResultadoRegisto RegistaLote(platform::Connection& cn, const PedidoRegisto& p) {
    const QString& num = p.CodLote;
    try {
        // The test for the code and the creation run under the server's lock on the product and
        // the code (letter case aside, as the table compares codes), held to the end of the
        // transaction: a second counter creating the same edition waits here until the first
        // one's row is written for good, then finds it and takes it.
        platform::Transaction tr(cn);
        if (cn.engine() == platform::Engine::PostgreSQL)
            cn.execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended("
                                      "'velmora.ProdutoLote/' || CAST(? AS TEXT) || '/' || LOWER(CAST(? AS TEXT)), 0))"),
                       {Id(p.IdProduto), TextoSQL(num).mid(1).chopped(1)});

        // A purchase restates the return date of an existing batch.
        QString sql = QStringLiteral("UPDATE ProdutoLote SET CloseLote = CloseLote ");
        if (p.Compra && p.DtValLote.isValid()) sql += QStringLiteral(", DtValLote = ") + DataSQL(p.DtValLote);
        sql += QStringLiteral(" WHERE IdProduto = ") + Id(p.IdProduto) + QStringLiteral(" AND CodLote = ") + TextoSQL(num);
        const long long existentes = cn.execute(sql);
        if (existentes >= 1) {
            ResultadoRegisto r{EstadoRegisto::Fechado, 0};
            // The listed entry counts only while it is the batch of the number typed (as stored:
            // the apostrophe written as the literal writes it).
            if (p.IdListado != 0 &&
                p.CodListado.trimmed().compare(TextoSQL(num).mid(1).chopped(1), Qt::CaseInsensitive) == 0)
                r = {EstadoRegisto::Existente, p.IdListado};
            else if (const std::optional<int> aberto = LoteAberto(cn, p.IdProduto, num))
                r = {EstadoRegisto::Existente, *aberto};
            tr.commit();
            return r;
        }

        const auto novo = cn.selectOne(
            QStringLiteral("INSERT INTO ProdutoLote (Idproduto, CodLote, ") + QStringLiteral(" DtLote, DtValLote, IdEntidade, ") +
            QStringLiteral(" ControloUser, Registo, ControloData ) ") + QStringLiteral(" VALUES ( ") + Id(p.IdProduto) +
            QStringLiteral(", ") + TextoSQL(num) + QStringLiteral(", ") + DataSQL(p.DtLote) + QStringLiteral(", ") +
            DataSQLNula(p.DtValLote) + QStringLiteral(", ") + Id(p.Compra ? p.IdFornecedor : 0) + QStringLiteral(", ") +
            TextoSQL(UserFact().CODIGO) + QStringLiteral(", CAST(") + MotorSQL(cn).DataServidor() + QStringLiteral(" AS DATE), CAST(") +
            MotorSQL(cn).DataServidor() + QStringLiteral(" AS DATE)) RETURNING IdLote"));
        if (!novo) return {EstadoRegisto::SemId, 0};
        const int id = novo->value(QStringLiteral("IdLote")).toInt();
        tr.commit();
        return {EstadoRegisto::Criado, id};
    } catch (const std::exception&) {
        // The transaction (a savepoint inside the caller's) went back with it.
        return {EstadoRegisto::Falhou, 0};
    }
}

}  // namespace catalogue::LotesProduto
