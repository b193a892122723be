// The demo company and its program folder.
#include "app/demo/EmpresaDemo.h"

#include "accounts/clsDadTesouraria.h"
#include "app/demo/FicheiroPosto.h"
#include "config/ConfigBase.h"
#include "documents/clsDocumento.h"
#include "doctypes/EstadosDocumento.h"
#include "exchange/DefinicoesTroca.h"
#include "platform/Failure.h"
#include "platform/Settings.h"
#include "platform/Transaction.h"
#include "shell/Schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace demo {

namespace {

// The demo's document types: code and name, in the order the import posts them.
const std::vector<std::pair<QString, QString>>& TiposDemo() {
    // Built on the first call and then shared. eDemo, empresaDemo and preparaEmpresaDemo all read
    // this list, so a type added here also makes a company prepared earlier fail the eDemo check.
    static const std::vector<std::pair<QString, QString>> t = {
        {QStringLiteral("GT"), QStringLiteral("Guia de Transporte")},
        {QStringLiteral("FT"), QStringLiteral("Factura")},
        {QStringLiteral("VD"), QStringLiteral("Venda a Dinheiro")},
        {QStringLiteral("NC"), QStringLiteral("Nota de Crédito")},
        {QStringLiteral("RC"), QStringLiteral("Recibo")},
        {QStringLiteral("TR"), QStringLiteral("Transferência entre Armazéns")},
        {QStringLiteral("QB"), QStringLiteral("Quebras")}};
    return t;
}

// The position gives the customer: entry i goes to code C followed by i + 1 in five digits. The
// list must not be longer than the customer count in empresaDemo, or the surplus updates match no
// row.
const QStringList NomesClientes = {
    QStringLiteral("Mercearia Silva"),      QStringLiteral("Café Central"),        QStringLiteral("Restaurante O Lagar"),
    QStringLiteral("Padaria Nova"),         QStringLiteral("Hotel Miramar"),       QStringLiteral("Talho Ribeiro"),
    QStringLiteral("Frutaria do Largo"),    QStringLiteral("Pastelaria Aurora"),   QStringLiteral("Snack-Bar Estrela"),
    QStringLiteral("Minimercado Sol"),      QStringLiteral("Casa Fernandes"),      QStringLiteral("Adega Velha")};

// What makes a company hold data of its own: rows in any of these.
const QStringList TabelasProprias = {QStringLiteral("Produto"),    QStringLiteral("Cliente"),       QStringLiteral("Entidade"),
                                     QStringLiteral("Armazem"),    QStringLiteral("TipoDocumento"), QStringLiteral("Documento"),
                                     QStringLiteral("Contabanco")};

long long conta(platform::Connection& cn, const QString& sql) { return cn.scalar(sql).toLongLong(); }

// Whether the company is the demo as this set-up writes it: its taxpayer number, its types and
// its products.
bool eDemo(platform::Connection& cn, const EmpresaSintetica& e) {
    // MAX with COALESCE yields one value even when Empresa has no row: the empty text, which
    // differs from the demo's number.
    if (cn.scalar(QStringLiteral("SELECT COALESCE(MAX(ContribuinteEmpresa), '') FROM Empresa")).toString().trimmed() != e.contribuinte)
        return false;
    // Each code must be there exactly once. The opening stock type is not in the list, so its
    // presence plays no part in the answer.
    for (const auto& [codigo, nome] : TiposDemo())
        if (conta(cn, QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE CodTipoDoc = '%1'").arg(codigo)) != 1) return false;
    // The count must match exactly. With 36 products expected, a demo that gained one more
    // reference starting with R is no longer recognised, and preparaEmpresaDemo then reports it as
    // holding its own data.
    return conta(cn, QStringLiteral("SELECT COUNT(*) FROM Produto WHERE RefProduto LIKE 'R%'")) == e.produtos;
}

// The opening stock: one document of type EI with a line per product and warehouse, posted
// through the document engine and closed, so that the cards and the ledger agree.
void existenciasIniciais(platform::Connection& cn) {
    // The id is taken by hand as the highest plus one, or 1 in an empty table, so the demo's other
    // types must be written before this runs.
    const int idTipo = cn.scalar(QStringLiteral("SELECT COALESCE(MAX(IdTipoDoc), 0) + 1 FROM TipoDocumento")).toInt();
    cn.execute(QStringLiteral("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, DestTipoDoc, MovStockDoc, TipoCCDoc, "
                              "TipoDoc, NDigNumDoc, ActivoDoc, TodosUsamDoc, TodasEntUsamDoc, TipoMovDoc, TipoStockDoc, "
                              "ActQuantDoc, ActValorDoc, ActExiDoc) VALUES (?, ?, 'Existências Iniciais', 0, 1, 0, 0, 8, 1, 1, 1, "
                              "0, 0, 1, 1, 1)"),
               {idTipo, TipoExistenciasIniciais});
    // A fixed day, used for both issue and due date, keeps the opening document the same whenever
    // the set-up runs.
    const QDate dia(2026, 1, 2);
    // The header goes in first because its generated id, handed back by RETURNING, ties the lines,
    // the totals and the posting to this document.
    const int idDoc = cn.scalar(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, TxtNumDocumento, TipoDestDocumento, "
                                               "IdEntidade, DataEmiDocumento, DataVencDocumento, Facturado, MoedaDocumento, "
                                               "CambioDocumento) VALUES (?, 1, ?, 0, 0, ?, ?, 0, 2, 1) RETURNING IdDocumento"),
                                {idTipo, TipoExistenciasIniciais + QStringLiteral(" 1"), dia, dia})
                          .toInt();
    // Every product in every warehouse: 40 to 200 units (or kilos) at a cost of 0.50 to 20.00.
    cn.execute(QStringLiteral(
                   "INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, "
                   "QtRealLinhaDoc, FactorLinhaDoc, PvpLinhaDoc, IliquidoLinhaDoc, LiquidoLinhaDoc, IdArmazemLinhaDoc) "
                   "SELECT %1, ROW_NUMBER() OVER (ORDER BY A.IdArmazem, P.RefProduto), P.IdProduto, P.RefProduto, "
                   "'Produto ' || P.RefProduto, Q.Qt, Q.Qt, 1, Q.Custo, Q.Qt * Q.Custo, Q.Qt * Q.Custo, A.IdArmazem "
                   "FROM Produto P CROSS JOIN Armazem A CROSS JOIN LATERAL (SELECT CAST(40 + (P.IdProduto * 37 + A.IdArmazem * 11) % 161 "
                   "AS NUMERIC(19,4)) AS Qt, CAST(0.5 + ((P.IdProduto * 53) % 40) * 0.5 AS NUMERIC(19,4)) AS Custo) Q "
                   "WHERE P.RefProduto LIKE 'R%'")
                   .arg(idDoc));
    // The totals are summed from the stored lines, so this must follow their insertion. For
    // IdProduto 1 in IdArmazem 1 the line has 40 + (37 + 11) % 161 = 88 units at 0.5 + 13 * 0.5 =
    // 7.00, which adds 616.00. The sale price preparaEmpresaDemo sets for that product is 1 + 13 =
    // 14.00, twice the cost.
    cn.execute(QStringLiteral("UPDATE Documento SET TotIli = T.V, TotDoc = T.V, TotDocEuros = T.V, TotIliMd = T.V, TotDocMd = T.V "
                              "FROM (SELECT SUM(LiquidoLinhaDoc) AS V FROM LinhaDocumento WHERE IdDocumento = %1) T "
                              "WHERE IdDocumento = %1")
                   .arg(idDoc));
    // The engine borrows the caller's connection, so the posting runs inside the transaction that
    // preparaEmpresaDemo opened.
    clsDocumento doc;
    doc.AdoDoc = &cn;
    std::unique_ptr<clsDadTesouraria> tesouraria;
    // The engine reports failure by its return value and DescErro. Turning that into an exception
    // leaves preparaEmpresaDemo before its commit.
    if (!doc.ActualizarDoc(idDoc, tesouraria, false, false))
        throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Existências iniciais: ") + doc.DescErro);
    // The document is closed after it has been posted, and the call names both the state it leaves
    // and the state it enters.
    if (!doc.MudarEstado(idDoc, doctypes::Facturado::Aberto, doctypes::Facturado::Encerrado, false))
        throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Existências iniciais: ") + doc.DescErro);
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short write
// leaves no half-written file at caminho. The folder must exist already. Without the Text flag the
// bytes go out unchanged, line ends included.
void escreveTexto(const QString& caminho, const QByteArray& texto) {
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Não foi possível escrever o ficheiro ") + caminho);
}

}  // namespace

// The lists pesados and comLotes share no number and stay below produtos; keep both true when
// changing the counts. leEmpresaSintetica uses this same model to fill in what it cannot read from
// the database.
EmpresaSintetica empresaDemo() {
    EmpresaSintetica e;
    e.produtos = 36;
    e.armazens = 2;
    e.clientes = 24;
    e.entidades = 6;
    e.tipos.clear();
    for (const auto& [codigo, nome] : TiposDemo()) e.tipos << codigo;
    e.contribuinte = QStringLiteral("PT500100200");
    e.pesados = {4, 5, 6, 7, 8, 9};
    e.comLotes = {0, 1, 2, 3};
    return e;
}

PostoSintetico postoDemo() {
    PostoSintetico p;
    p.documentos = 300;
    p.linhasMin = 1;
    p.linhasMax = 8;
    p.clientesNovos = 4;
    p.entidadesNovas = 0;
    // Every document names a customer, so that the demo's import posts them all: an invoice a
    // post issued to an internal entity is refused and left open for the head office.
    p.pctEntidades = 0;
    p.lotes = 8;
    p.sessoes = 7;
    p.dias = 7;
    p.movimentosLivres = 6;
    p.fechosSessao = true;
    return p;
}

EstadoDemo preparaEmpresaDemo(platform::Connection& cn) {
    EmpresaSintetica e = empresaDemo();
    // This test has to come before the search for own data: a prepared demo has rows in those
    // tables and would otherwise be reported as DadosProprios.
    if (eDemo(cn, e)) return EstadoDemo::JaPreparada;
    for (const QString& t : TabelasProprias)
        if (conta(cn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)) > 0) return EstadoDemo::DadosProprios;

    // Everything up to the commit stands or falls together. A half-written demo would fail eDemo
    // yet have rows of its own, and a later run would then refuse to complete it.
    platform::Transaction tr(cn);
    gravaEmpresaSintetica(cn, e);
    gravaOpcoesTiposPosto(cn);
    // These updates rely on the rows gravaEmpresaSintetica has just inserted; a code without a row
    // would be passed over silently.
    for (const auto& [codigo, nome] : TiposDemo())
        cn.execute(QStringLiteral("UPDATE TipoDocumento SET DesTipoDoc = ? WHERE CodTipoDoc = ?"), {nome, codigo});
    cn.execute(QStringLiteral("UPDATE Empresa SET ContribuinteEmpresa = ?"), {e.contribuinte});
    // The number is padded to five digits: i = 0 gives C00001 and i = 11 gives C00012. Customers
    // C00013 to C00024 keep the names they were first written with.
    for (int i = 0; i < NomesClientes.size(); ++i)
        cn.execute(QStringLiteral("UPDATE Cliente SET NomeEntidade = ? WHERE CodEntidade = ?"),
                   {NomesClientes[i], QStringLiteral("C%1").arg(i + 1, 5, 10, QLatin1Char('0'))});
    // Sale prices (with VAT at 23 %).
    cn.execute(QStringLiteral("UPDATE Produto SET PVPProduto = CAST(1 + ((IdProduto * 53) % 40) AS NUMERIC(19,4)), TIvaProduto = 23"));
    // Cash registers 1 and 2 and the bank account 3, all sent to the posts.
    for (int conta : {1, 2, 3})
        cn.execute(QStringLiteral("INSERT INTO Contabanco (idContaB, ExportContaB, SaldoIniContaB, AcumDebContaB, AcumCreContaB, "
                                  "AcumDebPendente, AcumCrePendente, MaxSaldoContaB, CtrSaldoContaB, MaxPendContaB, CtrPendContaB, "
                                  "CtrCreContaB) VALUES (?, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                   {conta});
    // The posting keeps the stock per warehouse as the company's configuration, just written,
    // says; the session's configuration is loaded from it at the next login.
    Config().TemArmazens = true;
    // This needs the products and warehouses to be in place, since its lines come from crossing
    // the two tables.
    existenciasIniciais(cn);
    tr.commit();
    return EstadoDemo::Preparada;
}

// The fields of e are filled in as they are read, before the final check, so after a false result
// e holds partial data and should not be used.
bool leEmpresaSintetica(platform::Connection& cn, EmpresaSintetica& e, QString& motivo) {
    const auto ids = [&](const QString& sql) {
        std::vector<int> v;
        for (const platform::Record& r : cn.select(sql)) v.push_back(r.value(0).toInt());
        return v;
    };
    // Ordering by reference, not by id, makes the position in the list follow the R numbers, which
    // sort correctly as text while they have the same number of digits.
    e.IdProdutos = ids(QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto LIKE 'R%' ORDER BY RefProduto"));
    e.IdArmazens = ids(QStringLiteral("SELECT IdArmazem FROM Armazem ORDER BY CodArmazem"));
    e.produtos = static_cast<int>(e.IdProdutos.size());
    e.armazens = static_cast<int>(e.IdArmazens.size());
    // Each underscore stands for exactly one character, so C00001 counts while C001 and C000001 do
    // not.
    e.clientes = static_cast<int>(conta(cn, QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE CodEntidade LIKE 'C_____'")));
    e.entidades = static_cast<int>(conta(cn, QStringLiteral("SELECT COUNT(*) FROM Entidade WHERE CodEntidade LIKE 'E_____'")));
    e.tipos.clear();
    // The id order stands for the order in which the types were created. The opening stock type is
    // left out because a post does not send it.
    for (const platform::Record& r : cn.select(QStringLiteral("SELECT CodTipoDoc FROM TipoDocumento ORDER BY IdTipoDoc"))) {
        const QString c = r.text(QStringLiteral("CodTipoDoc")).trimmed();
        if (c != TipoExistenciasIniciais) e.tipos << c;
    }
    e.contribuinte = cn.scalar(QStringLiteral("SELECT COALESCE(MAX(ContribuinteEmpresa), '') FROM Empresa")).toString().trimmed();
    const EmpresaSintetica modelo = empresaDemo();
    // The weight and lot lists are not read from the database. They are taken from the model when
    // the product count matches it; otherwise e keeps the lists the caller passed in.
    if (e.produtos == modelo.produtos) {
        e.pesados = modelo.pesados;
        e.comLotes = modelo.comLotes;
    }
    // Entities may be zero and the taxpayer number empty; neither makes the company unfit here.
    if (e.IdProdutos.empty() || e.IdArmazens.empty() || e.clientes <= 0 || e.tipos.isEmpty()) {
        motivo = QStringLiteral("A empresa não tem os produtos (R00001...), armazéns, clientes (C00001...) e tipos de documento "
                                "de que o ficheiro de exemplo precisa: prepare-a primeiro com \"velmora-admin demo\".");
        return false;
    }
    return true;
}

// The table comes from the schema's work table definition, not from the column list
// criaTabelasPosto uses for a post's file.
void criaFicheiroExportacao(const QString& caminho) {
    platform::Connection f;
    f.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + caminho, 0, 0, true);
    schema::createTable(f, schema::workTable(QStringLiteral("INFOEXPORT")));
    f.close();
}

QStringList preparaPastaDemo(const QString& pasta, const EmpresaSintetica& empresa) {
    QStringList escritos;
    // Creates pasta as well as the subfolder, and does nothing if they exist. It must come first,
    // since the writes below do not create folders.
    QDir().mkpath(pasta + QStringLiteral("/posto"));
    // Only existence is tested, never content, so a file the user has edited is kept; deleting it
    // makes the next run write it again.
    const auto falta = [&](const QString& nome) { return !QFileInfo::exists(pasta + QLatin1Char('/') + nome); };
    if (falta(QStringLiteral("SedeKV.txt"))) {
        escreveTexto(pasta + QStringLiteral("/SedeKV.txt"), "DRIVER=SQLite3\r\n");
        escritos << QStringLiteral("SedeKV.txt");
    }
    // Both lists get the same text, built from the demo's own types. The empresa argument affects
    // nothing but the sample post's file.
    const QByteArray lista = DefinicoesTroca::TextoListaTipos(empresaDemo().tipos);
    for (const QString& nome : {DefinicoesTroca::FicheiroListaImportar, DefinicoesTroca::FicheiroListaExportar})
        if (falta(nome)) {
            escreveTexto(pasta + QLatin1Char('/') + nome, lista);
            escritos << nome;
        }
    const QString posto = QStringLiteral("posto/DadosPosto.mdb");
    if (falta(posto)) {
        escrevePostoSintetico(pasta + QLatin1Char('/') + posto, empresa, postoDemo());
        escritos << posto;
    }
    if (falta(QStringLiteral("DadosSede.mdb"))) {
        criaFicheiroExportacao(pasta + QStringLiteral("/DadosSede.mdb"));
        escritos << QStringLiteral("DadosSede.mdb");
    }
    // The import window opens on the sample post's file, unless a file was chosen already.
    if (!platform::hasSetting(DefinicoesTroca::Chave(DefinicoesTroca::ChaveImportacao))) {
        // The path is stored in absolute form so that it does not depend on the working directory.
        // The setting is also added to the returned list, in parentheses to tell it from a file.
        DefinicoesTroca::GravarFicheiroImportacao(QDir(pasta).absoluteFilePath(posto));
        escritos << QStringLiteral("(definição %1)").arg(DefinicoesTroca::Chave(DefinicoesTroca::ChaveImportacao));
    }
    return escritos;
}

}  // namespace demo
