// Document type rows and the older TipoDocumento layout for tests.
#include "common/LinhasTipoDocumento.h"

#include "platform/Failure.h"
#include "shell/Schema.h"

namespace testsupport {

LinhaTipoDocumento::LinhaTipoDocumento(int idTipoDoc, const QString& codigo) : id_(idTipoDoc) {
    // The number and the code go in as given and the description is built from the code, so code
    // "FT" gives "Tipo FT". These columns are not entered in escolhidas_, which is what lets grava
    // drop them on a table that lacks them.
    valores_ = {{QStringLiteral("IdTipoDoc"), idTipoDoc},
                {QStringLiteral("CodTipoDoc"), codigo},
                {QStringLiteral("DesTipoDoc"), QStringLiteral("Tipo ") + codigo},
                {QStringLiteral("DestTipoDoc"), 0},
                {QStringLiteral("MovStockDoc"), 0},
                {QStringLiteral("TipoCCDoc"), 0},
                {QStringLiteral("TipoDoc"), 0},
                {QStringLiteral("NDigNumDoc"), 8},
                {QStringLiteral("ActivoDoc"), 1},
                {QStringLiteral("TodosUsamDoc"), 1},
                {QStringLiteral("TodasEntUsamDoc"), 1}};
}

LinhaTipoDocumento& LinhaTipoDocumento::com(const QString& coluna, const QVariant& valor) {
    // The name is checked against the registered layout, so a misspelt column raises here, at the
    // call that names it. Whether the table in the database has the column is checked later, in
    // grava.
    if (!schema::findTable(QStringLiteral("TipoDocumento")) || !schema::findTable(QStringLiteral("TipoDocumento"))->column(coluna))
        throw platform::Failure(platform::ErrDbNoColumn, QStringLiteral("TipoDocumento não tem a coluna ") + coluna);
    // Keeps id() equal to the number that will be inserted when a test changes the key column
    // itself.
    if (coluna.compare(QStringLiteral("IdTipoDoc"), Qt::CaseInsensitive) == 0) id_ = valor.toInt();
    bool achada = false;
    // Names are compared without regard to case, as the database does with unquoted names.
    // Otherwise "codtipodoc" would be added beside "CodTipoDoc" and the INSERT would name the same
    // column twice.
    for (auto& [nome, v] : valores_)
        if (nome.compare(coluna, Qt::CaseInsensitive) == 0) {
            v = valor;
            achada = true;
        }
    if (!achada) valores_.emplace_back(coluna, valor);
    escolhidas_ << coluna;
    return *this;
}

LinhaTipoDocumento& LinhaTipoDocumento::opcoes(std::initializer_list<int> ligadas) {
    QString texto(50, QLatin1Char('0'));
    // Position p is the character at index p - 1, so opcoes({1, 50}) turns on the first and the
    // last character. Positions must lie between 1 and 50, the length of the text. A second call
    // starts again from all zeros and replaces the first.
    for (int p : ligadas) texto[p - 1] = QLatin1Char('1');
    return com(QStringLiteral("Extra3Doc"), texto);
}

void LinhaTipoDocumento::grava(platform::Connection& cn) const {
    // The columns are read from the database at each call, so the same row can be written to the
    // full table and to one re-created by criaTipoDocumentoSem.
    const QStringList existentes = cn.columnNames(QStringLiteral("TipoDocumento"));
    QStringList colunas;
    QVariantList linha;
    for (const auto& [nome, valor] : valores_) {
        // This test comes before the one for null values, so a column set to null with com() still
        // raises when the table lacks it.
        if (!existentes.contains(nome, Qt::CaseInsensitive)) {
            if (escolhidas_.contains(nome, Qt::CaseInsensitive))
                throw platform::Failure(platform::ErrDbNoColumn, QStringLiteral("A tabela TipoDocumento não tem ") + nome);
            continue;
        }
        // NULL is what a column left out holds (the counters keep their default 0).
        if (valor.isNull()) continue;
        colunas << nome;
        linha << valor;
    }
    // The two lists are filled in step, so each value stands at the position of its column.
    cn.insertRows(QStringLiteral("TipoDocumento"), colunas, {linha});
}

void autorizaUtilizador(platform::Connection& cn, int idTipoDoc, const QString& codigo) {
    cn.execute(QStringLiteral("INSERT INTO UserDoc (IdTipoDoc, CodUser) VALUES (?, ?)"), {idTipoDoc, codigo});
}

QStringList colunasRecentesTipoDocumento() {
    return {QStringLiteral("UsoLetraTipoDoc"),  QStringLiteral("ListagemTipoDoc"),    QStringLiteral("TextImp1TipoDoc"),
            QStringLiteral("TextImp2TipoDoc"),  QStringLiteral("TpPvpTipoDoc"),       QStringLiteral("DefCargaTipoDoc"),
            QStringLiteral("DefDescargaTipoDoc"), QStringLiteral("DefExpTipoDoc"),    QStringLiteral("SQL1TipoDoc"),
            QStringLiteral("SQL2TipoDoc"),      QStringLiteral("SQL3TipoDoc"),        QStringLiteral("Ecra1TipoDoc"),
            QStringLiteral("RegraTipoDoc"),     QStringLiteral("Ecra3TipoDoc"),       QStringLiteral("IdAtalho1"),
            QStringLiteral("IdAtalho2"),        QStringLiteral("IdPasta"),            QStringLiteral("IdSp"),
            QStringLiteral("RefTresk"),         QStringLiteral("IdD1"),               QStringLiteral("IdD2"),
            QStringLiteral("PesoTipoDoc"),      QStringLiteral("DImpTipoDoc"),        QStringLiteral("CEPvpTipoDoc"),
            QStringLiteral("EXPvpTipoDoc"),     QStringLiteral("Pesq1TipoDoc"),       QStringLiteral("Pesq2TipoDoc"),
            QStringLiteral("LoteTipoDoc")};
}

void criaTipoDocumentoSem(platform::Connection& cn, const QStringList& colunas) {
    const schema::Table* registada = schema::findTable(QStringLiteral("TipoDocumento"));
    if (!registada) throw platform::Failure(platform::ErrDbStatement, QStringLiteral("TipoDocumento não registada"));
    // Works on a copy, so the registered layout stays whole for the other users of the schema.
    schema::Table antiga = *registada;
    for (const QString& c : colunas) {
        // The check looks at the copy as already shortened, so naming the same column twice raises
        // too.
        if (!antiga.column(c)) throw platform::Failure(platform::ErrDbNoColumn, QStringLiteral("TipoDocumento não tem a coluna ") + c);
        antiga.columns.removeIf([&](const schema::Column& k) { return k.name.compare(c, Qt::CaseInsensitive) == 0; });
    }
    // An index goes as a whole when even one of its columns was removed, because it could not be
    // created on a missing column.
    antiga.indexes.removeIf([&](const schema::Index& i) {
        for (const QString& c : i.columns)
            if (colunas.contains(c, Qt::CaseInsensitive)) return true;
        return false;
    });
    // The old table is dropped only after every name has been checked, so a wrong name raises with
    // the table and its rows still in place.
    cn.execute(QStringLiteral("DROP TABLE TipoDocumento"));
    schema::createTable(cn, antiga);
}

}  // namespace testsupport
