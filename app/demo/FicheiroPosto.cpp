// A post's data file: its tables and its stamp.
#include "app/demo/FicheiroPosto.h"

#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"

#include <algorithm>

namespace demo {

namespace {

using schema::Column;
using schema::coluna;
using schema::Type;

// The tables a post's file holds that the central schema does not register: the columns the
// import relies on, with the kinds the central tables give them.
schema::Table TabelaPropria(const QString& nome) {
    if (nome == QLatin1String("Cliente") || nome == QLatin1String("Entidade")) {
        const QByteArray chave = nome == QLatin1String("Cliente") ? "IdCliente" : "IdEntidade";
        return {nome,
                {coluna(chave.constData(), Type::Identity), coluna("CodEntidade", Type::Text, 20),
                 coluna("NomeEntidade", Type::Text, 100), coluna("ContribEntidade", Type::Text, 20),
                 coluna("ExportEntidade", Type::SmallInt)}};
    }
    if (nome == QLatin1String("ProdutoLote"))
        return {nome,
                {coluna("IdLote", Type::Identity), coluna("IdProduto", Type::Integer), coluna("CodLote", Type::Text, 30),
                 coluna("dtLote", Type::Date), coluna("DtValLote", Type::Date), coluna("QtInLote", Type::Money),
                 coluna("QtOutLote", Type::Money), coluna("QtDevLote", Type::Money), coluna("CloseLote", Type::SmallInt),
                 coluna("IdEntidade", Type::Integer), coluna("Registo", Type::Timestamp),
                 coluna("ControloData", Type::Timestamp), coluna("ControloUser", Type::Text, 10)}};
    if (nome == QLatin1String("INFOEXPORT"))
        return {nome, {coluna("DESCRICAO", Type::Text, 100), coluna("CTR", Type::Text, 20), coluna("Posto", Type::Text, 10)}};
    return {nome, {}};
}

// Columns a post's table carries beyond the central table of the same name: the codes by
// which the import finds a document's central type and customer or entity.
QVector<Column> ColunasDoPosto(const QString& nome) {
    if (nome == QLatin1String("Documento")) return {coluna("CodTipoDoc", Type::Text, 20), coluna("CodEntidade", Type::Text, 20)};
    return {};
}

}  // namespace

const QStringList& TabelasPosto() {
    static const QStringList t = {QStringLiteral("Documento"),       QStringLiteral("LinhaDocumento"),
                                  QStringLiteral("Cliente"),         QStringLiteral("Entidade"),
                                  QStringLiteral("MovimentoContaB"), QStringLiteral("ProdutoLote"),
                                  QStringLiteral("Sessao"),          QStringLiteral("INFOEXPORT")};
    return t;
}

void criaTabelasPosto(platform::Connection& cn, const OpcoesFicheiroPosto& opcoes) {
    const cls2004MotorSQL& m = MotorSQL(cn);
    for (const QString& nome : TabelasPosto()) {
        if (opcoes.semTabelas.contains(nome)) continue;
        const schema::Table* registada = schema::findTable(nome);
        schema::Table t = registada && nome != QLatin1String("INFOEXPORT") ? *registada : TabelaPropria(nome);
        t.rows.clear();
        t.indexes.clear();
        const QStringList sem = opcoes.semColunas.value(nome);
        const QMap<QString, QString> tipos = opcoes.tipos.value(nome);
        QVector<Column> colunas;
        for (Column c : t.columns) {
            if (sem.contains(c.name, Qt::CaseInsensitive) || tipos.contains(c.name)) continue;
            // A post's program fills what it fills: nothing is required of a row.
            if (c.type != Type::Identity) c.nullable = true;
            colunas << c;
        }
        for (const Column& c : ColunasDoPosto(nome)) {
            const bool tem = std::any_of(colunas.cbegin(), colunas.cend(),
                                         [&](const Column& x) { return x.name.compare(c.name, Qt::CaseInsensitive) == 0; });
            // A column declared anew goes at the end, in its declared type.
            if (!tem && !sem.contains(c.name, Qt::CaseInsensitive) && !tipos.contains(c.name)) colunas << c;
        }
        t.columns = colunas;
        QString sql = schema::createTableSql(t, m).trimmed();
        QVector<std::pair<QString, QString>> extras;
        for (const QString& extra : opcoes.colunasExtra.value(nome)) extras.append({extra, QStringLiteral("TEXT")});
        for (auto t = tipos.cbegin(); t != tipos.cend(); ++t) extras.append({t.key(), t.value()});
        for (const auto& [coluna, tipo] : extras) {
            sql.chop(1);  // the closing ")"
            sql += QStringLiteral(", \"") + QString(coluna).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                   QStringLiteral("\" ") + tipo + QLatin1Char(')');
        }
        cn.execute(sql);
    }
}

namespace {
const QString InsereCarimbo = QStringLiteral("INSERT INTO INFOEXPORT (DESCRICAO, CTR, Posto) VALUES (?, ?, ?)");
}  // namespace

void carimbaPosto(platform::Connection& cn, const QString& descricao, const QString& contribuinte, const QString& posto) {
    cn.execute(InsereCarimbo, {descricao, contribuinte, posto});
}

void carimbaPosto(platform::SqliteFile& f, const QString& descricao, const QString& contribuinte, const QString& posto) {
    platform::SqliteStatement s(f, InsereCarimbo);
    const QString valores[] = {descricao, contribuinte, posto};
    for (int i = 0; i < 3; ++i) s.bind(i, valores[i].isNull() ? QVariant() : QVariant(valores[i]));
    s.step();
}

}  // namespace demo
