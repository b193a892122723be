// Test fixture of a post's data file.
#include "common/FicheiroPosto.h"

#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace testsupport {

namespace {

using schema::Column;
using schema::Type;

Column coluna(const char* nome, Type tipo, int tamanho = 0) { return Column{QLatin1String(nome), tipo, tamanho}; }

// The tables a post's file holds that the central schema does not register (yet): the columns
// the import relies on, with the kinds the central tables give them.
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

const QStringList& FicheiroPosto::Tabelas() {
    static const QStringList t = {QStringLiteral("Documento"),   QStringLiteral("LinhaDocumento"),
                                  QStringLiteral("Cliente"),     QStringLiteral("Entidade"),
                                  QStringLiteral("MovimentoContaB"), QStringLiteral("ProdutoLote"),
                                  QStringLiteral("Sessao"),      QStringLiteral("INFOEXPORT")};
    return t;
}

FicheiroPosto::FicheiroPosto(const QString& caminho, const Opcoes& opcoes) : caminho_(caminho) {
    QFile::remove(caminho);
    cn.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + caminho, 0, 0, true);
    const cls2004MotorSQL& m = MotorSQL(cn);
    for (const QString& nome : Tabelas()) {
        if (opcoes.semTabelas.contains(nome)) continue;
        const schema::Table* registada = schema::findTable(nome);
        schema::Table t = registada && nome != QLatin1String("INFOEXPORT") ? *registada : TabelaPropria(nome);
        t.rows.clear();
        t.indexes.clear();
        const QStringList sem = opcoes.semColunas.value(nome);
        QVector<Column> colunas;
        for (Column c : t.columns) {
            if (sem.contains(c.name, Qt::CaseInsensitive)) continue;
            // A post's program fills what it fills: nothing is required of a row.
            if (c.type != Type::Identity) c.nullable = true;
            colunas << c;
        }
        for (Column c : ColunasDoPosto(nome)) {
            const bool tem = std::any_of(colunas.cbegin(), colunas.cend(),
                                         [&](const Column& x) { return x.name.compare(c.name, Qt::CaseInsensitive) == 0; });
            if (!tem && !sem.contains(c.name, Qt::CaseInsensitive)) colunas << c;
        }
        t.columns = colunas;
        QString sql = schema::createTableSql(t, m).trimmed();
        for (const QString& extra : opcoes.colunasExtra.value(nome)) {
            sql.chop(1);  // the closing ")"
            sql += QStringLiteral(", \"") + QString(extra).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                   QStringLiteral("\" TEXT)");
        }
        cn.execute(sql);
    }
}

void FicheiroPosto::insere(const QString& tabela, const QVariantMap& valores) {
    QStringList nomes, marcas;
    QVariantList binds;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        nomes << QLatin1Char('"') + QString(it.key()).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        marcas << QStringLiteral("?");
        binds << it.value();
    }
    cn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QStringLiteral(", ")),
                                                                      marcas.join(QStringLiteral(", "))),
               binds);
}

void FicheiroPosto::documento(int id, const QString& tipo, int numero, int facturado, const QVariantMap& extra) {
    QVariantMap v{{QStringLiteral("IdDocumento"), id},
                  {QStringLiteral("CodTipoDoc"), tipo},
                  {QStringLiteral("IdTipoDoc"), 90},
                  {QStringLiteral("NumDocumento"), numero},
                  {QStringLiteral("TxtNumDocumento"), QStringLiteral("%1 %2").arg(tipo).arg(numero)},
                  {QStringLiteral("TipoDestDocumento"), 1},
                  {QStringLiteral("Facturado"), facturado},
                  {QStringLiteral("DataEmiDocumento"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))}};
    v.insert(extra);
    insere(QStringLiteral("Documento"), v);
}

void FicheiroPosto::pagamento(int id, int documento, const QString& total) {
    insere(QStringLiteral("MovimentoContaB"), {{QStringLiteral("IdMovBanco"), id},
                                               {QStringLiteral("IdMovCC"), documento},
                                               {QStringLiteral("IdMovConta"), 1},
                                               {QStringLiteral("IdTipoMovInterno"), 1},
                                               {QStringLiteral("TotalMov"), total},
                                               {QStringLiteral("DebMovConta"), total},
                                               {QStringLiteral("DtMovConta"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))}});
}

void FicheiroPosto::carimbo(const QString& descricao, const QString& contribuinte, const QString& posto) {
    insere(QStringLiteral("INFOEXPORT"),
           {{QStringLiteral("DESCRICAO"), descricao}, {QStringLiteral("CTR"), contribuinte}, {QStringLiteral("Posto"), posto}});
}

bool FicheiroPosto::zip(const QString& zipPath, const QString& entrada) {
    cn.close();
    QFile origem(caminho_);
    if (!origem.open(QIODevice::ReadOnly)) return false;
    const QByteArray dados = origem.readAll();
    QFile::remove(zipPath);
    QuaZip z(zipPath);
    if (!z.open(QuaZip::mdCreate)) return false;
    QuaZipFile f(&z);
    const QString nome = entrada.isEmpty() ? QFileInfo(caminho_).fileName() : entrada;
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(nome, caminho_))) return false;
    const bool escrito = f.write(dados) == dados.size();
    f.close();
    z.close();
    return escrito && f.getZipError() == 0 && z.getZipError() == 0;
}

}  // namespace testsupport
