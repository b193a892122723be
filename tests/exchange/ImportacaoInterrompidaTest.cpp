// An import killed (SIGKILL) at each point of its run, then a plain new load and run of the same
// file (no clean-up by hand): every document of the file central once, in the state a clean run
// leaves it, nothing half-inserted, no bank or cash movement doubled, and the stock
// cards, ledger, current account and accounts' totals those of a clean run of the same company
// and file, the cards agreeing with their ledger. The run that is killed is a child process
// (tests/exchange/filho), which kills itself at the point it is given.
#include "common/FicheiroExportacao.h"
#include "common/ImportacaoFixture.h"
#include "common/ProcessoFilho.h"
#include "common/PostoSintetico.h"
#include "common/RetratoStock.h"
#include "common/SomasImportacao.h"
#include "platform/Today.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace testsupport;

namespace {

// What an import leaves in the central database, by natural keys (codes, references, post ids,
// document type and number), never by the ids the database gave: table -> rows as text.
using Quadro = std::map<QString, QStringList>;

// Generated ids, and what says when and by whom a row was written, differ between two runs.
const QRegularExpression Gerada(QStringLiteral("^(id.*|controlo.*|registo)$"), QRegularExpression::CaseInsensitiveOption);

// The day the first import of this process began: a row stamped with the day it was posted on
// (a payment's due date left blank) reads the same in runs on either side of a midnight.
const QDate& primeiroDia() {
    static const QDate dia = platform::today();
    return dia;
}
QString semDiaDaCorrida(const QString& valor) {
    const QDate d = QDate::fromString(valor.left(10), Qt::ISODate);
    if (!d.isValid() || d < primeiroDia() || d > platform::today()) return valor;
    return QStringLiteral("<dia da corrida>") + valor.mid(10);
}

QStringList linhas(platform::Connection& cn, const QString& sql) {
    QStringList r;
    std::vector<platform::Record> recs;
    try {
        recs = cn.select(sql);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << qPrintable(sql);
    }
    for (const platform::Record& rec : recs) {
        QStringList v;
        for (int i = 0; i < rec.count(); ++i)
            if (!Gerada.match(rec.name(i)).hasMatch())
                v << rec.name(i).toLower() + QLatin1Char('=') + semDiaDaCorrida(rec.text(rec.name(i)));
        r << v.join(QLatin1Char('|'));
    }
    r.sort();
    return r;
}

// A document by its type and number.
QString documento(const QString& coluna) { return chaveDocumento(coluna); }
// The code of the customer or entity of a current-account or stock row.
QString entidade(const QString& id) {
    return QStringLiteral("COALESCE((SELECT CodEntidade FROM Cliente WHERE IdEntidade = %1), '') || '/' || "
                          "COALESCE((SELECT CodEntidade FROM Entidade WHERE IdEntidade = %1), '')")
        .arg(id);
}

Quadro quadro(platform::Connection& cn) {
    Quadro q;
    q["Documento"] = linhas(cn, QStringLiteral("SELECT %1 AS doc, D.* FROM Documento D").arg(documento(QStringLiteral("D.IdDocumento"))));
    q["LinhaDocumento"] =
        linhas(cn, QStringLiteral("SELECT %1 AS doc, %2 AS docorigem, (SELECT O.NumLinhaDoc FROM LinhaDocumento O "
                                  "WHERE O.IdLinhaDoc = L.IdLinOrigem) AS linorigem, L.* FROM LinhaDocumento L")
                       .arg(documento(QStringLiteral("L.IdDocumento")), documento(QStringLiteral("L.IdDocOrigem"))));
    q["Cliente"] = linhas(cn, QStringLiteral("SELECT CodEntidade, NomeEntidade FROM Cliente"));
    q["Entidade"] = linhas(cn, QStringLiteral("SELECT CodEntidade, NomeEntidade FROM Entidade"));
    q["Sessao"] = linhas(cn, QStringLiteral("SELECT * FROM Sessao"));
    q["ProdutoLote"] = linhas(cn, QStringLiteral("SELECT P.RefProduto, L.* FROM ProdutoLote L INNER JOIN Produto P ON P.IdProduto = L.IdProduto"));
    q["Produto"] = linhas(cn, QStringLiteral("SELECT * FROM Produto"));
    q["ArmProd"] = linhas(cn, QStringLiteral("SELECT P.RefProduto, A.CodArmazem, AP.* FROM ArmProd AP "
                                             "INNER JOIN Produto P ON P.IdProduto = AP.IdProduto "
                                             "INNER JOIN Armazem A ON A.IdArmazem = AP.IdArmazem"));
    q["Movimento"] = linhas(cn, QStringLiteral("SELECT P.RefProduto, A.CodArmazem, %1 AS doc, %2 AS docvalor, %3 AS ent, M.* "
                                               "FROM Movimento M INNER JOIN Produto P ON P.IdProduto = M.IdProduto "
                                               "INNER JOIN Armazem A ON A.IdArmazem = M.IdArmazemMov")
                                    .arg(documento(QStringLiteral("M.IdDocQtMov")), documento(QStringLiteral("M.IdDocValMov")),
                                         entidade(QStringLiteral("M.IdEntidade"))));
    q["CCorrente"] = linhas(cn, QStringLiteral("SELECT %1 AS ent, %2 AS doc, C.* FROM CCorrente C")
                                    .arg(entidade(QStringLiteral("C.IdEntidade")), documento(QStringLiteral("C.IdDocumento"))));
    q["MovimentoContaB"] =
        linhas(cn, QStringLiteral("SELECT M.IdMovConta AS conta, M.IdMovOld AS old, M.* FROM MovimentoContaB M"));
    q["Contabanco"] = linhas(cn, QStringLiteral("SELECT IdContaB AS conta, AcumDebContaB, AcumCreContaB, AcumDebPendente, "
                                                "AcumCrePendente FROM Contabanco"));
    return q;
}

QString diferencas(const Quadro& esperado, const Quadro& obtido) {
    QStringList d;
    for (const auto& [tabela, rows] : esperado) {
        const QStringList outras = obtido.count(tabela) ? obtido.at(tabela) : QStringList();
        for (const QString& l : rows)
            if (!outras.contains(l)) d << tabela + QStringLiteral(" - ") + l;
        for (const QString& l : outras)
            if (!rows.contains(l)) d << tabela + QStringLiteral(" + ") + l;
    }
    return d.join(QLatin1Char('\n'));
}

PostoSintetico postoDoTeste() {
    PostoSintetico posto;
    posto.documentos = 24;
    posto.linhasMax = 6;
    posto.clientesNovos = 3;
    posto.entidadesNovas = 2;
    posto.lotes = 4;
    posto.sessoes = 3;
    posto.movimentosLivres = 4;
    return posto;
}

// The file every case imports; half its documents printed at the post, a mark the import keeps.
ResumoPosto escrevePostoDoTeste(const QString& caminho, const EmpresaSintetica& empresa) {
    const ResumoPosto r = escrevePostoSintetico(caminho, empresa, postoDoTeste());
    platform::Connection f;
    abreFicheiroTroca(f, caminho);
    f.execute("UPDATE Documento SET PrintDoc = IdDocumento % 2");
    f.close();
    return r;
}

using Fim = FimFilho;

Fim correFilho(const QString& ligacao, const QString& ficheiro, const QString& saida, const QStringList& ponto) {
    QList<QByteArray> args{QByteArray(VELMORA_IMPORTADOR_FILHO), ligacao.toUtf8(), ficheiro.toUtf8(),
                           Config().ContribuinteEmpresa.toUtf8()};
    for (const QString& p : ponto) args << p.toUtf8();
    return testsupport::correFilho(args, saida);
}

class ImportacaoInterrompida : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        // The invoices listed first: an invoice made from a delivery note posts after it.
        sede("DOC=FT\r\nDOC=GT\r\nDOC=NC\r\n", empresa.contribuinte);
        presenter.infoAnswer = true;
        gravaEmpresaQuePosta(cn, empresa);
        armazensDaEmpresa();
        resumo = escrevePostoDoTeste(dados.FicheiroPosto, empresa);
    }

    // The clean run of the same company and file, in a database of its own, once per process.
    const Quadro& limpo() {
        static std::optional<Quadro> feito;
        if (feito) return *feito;
        primeiroDia();
        Quadro& q = feito.emplace();
        ScratchDb outra(Motor::PostgreSQL);
        platform::Connection c;
        c.open(outra.connectString());
        EmpresaSintetica e;
        gravaEmpresaQuePosta(c, e);
        const QString ficheiro = outra.folder() + "/DadosPosto.mdb";
        escrevePostoDoTeste(ficheiro, e);
        const Fim fim = correFilho(outra.connectString(), ficheiro, outra.folder() + "/filho.txt", {QStringLiteral("nenhum")});
        EXPECT_EQ(fim.codigo, 0) << qPrintable(fim.saida);
        q = quadro(c);
        // Every document the file holds closed or annulled came in; the clean run also keeps
        // its cards as its ledger sums them.
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01'").toLongLong(), resumo.documentosFechados);
        // Every one of them posted or annulled, or left open with the reason listed (this
        // company's delivery notes value their stock, so an invoice made from one finds no row
        // to value); stock, current-account and treasury rows made, the movements of no
        // document copied.
        EXPECT_EQ(linhas(c, "SELECT D.TxtNumDocumento, D.Facturado, E.DescErro FROM Documento D LEFT JOIN Tmp_Erros E "
                            "ON E.Id = D.IdDocumentoOld WHERE D.Facturado NOT IN (1, 2) "
                            "AND (D.Facturado <> 0 OR COALESCE(E.DescErro, '') = '')"),
                  QStringList());
        EXPECT_GT(c.scalar("SELECT COUNT(*) FROM Documento WHERE Facturado = 1").toLongLong(), resumo.documentosFechados / 2);
        // Stock really moved (quantities and values in the ledger, cards holding stock), so the
        // comparisons below compare stock that moved.
        EXPECT_EQ(stockParado(c), QString());
        for (const char* sql : {"SELECT COUNT(*) FROM CCorrente",
                                "SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC > 0",
                                "SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC = 0 AND CodPosto = 'P01'"})
            EXPECT_GT(c.scalar(QString::fromLatin1(sql)).toLongLong(), 0) << sql;
        EXPECT_EQ(incoerencias(c), QString());
        c.close();
        return q;
    }

    void importa() {
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(dados.CodigoPosto, QStringLiteral("P01")) << qPrintable(dados.TextoLog);
        ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
    }

    // What the central database shows right after the kill: the new customers in, the post's
    // headers in (committed), some of them still unfinished.
    struct Depois {
        bool cabecalhos;
        bool porAcabar;
    };

    // The whole case: the clean run; the run killed at the point; the same file imported again,
    // plainly; then the same file once more, which changes nothing.
    void verifica(const QStringList& ponto, Depois depoisDaMorte) {
        const Quadro& esperado = limpo();
        ASSERT_FALSE(HasFailure());

        const Fim fim = correFilho(db->connectString(), dados.FicheiroPosto, db->folder() + "/filho.txt", ponto);
        ASSERT_EQ(fim.sinal, SIGKILL) << "código " << fim.codigo << "\n" << qPrintable(fim.saida);
        ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORTO ") + ponto[0])) << qPrintable(fim.saida);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Cliente"), empresa.clientes + postoDoTeste().clientesNovos);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE CodPosto = 'P01'") > 0, depoisDaMorte.cabecalhos);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Documento WHERE Facturado < 0") > 0, depoisDaMorte.porAcabar);

        importa();
        if (HasFatalFailure()) return;
        EXPECT_EQ(presenter.count(QStringLiteral("erro")), 0) << qPrintable(presenter.texts(QStringLiteral("erro")).join('\n'));
        // What the killed run left unfinished was imported afresh by the run itself.
        EXPECT_EQ(dados.TextoLog.contains(QStringLiteral("importação anterior não concluída: importados de novo")),
                  depoisDaMorte.porAcabar)
            << qPrintable(dados.TextoLog);
        EXPECT_EQ(incoerencias(cn), QString());
        const Quadro depois = quadro(cn);
        EXPECT_EQ(diferencas(esperado, depois), QString());

        importa();
        if (HasFatalFailure()) return;
        // Nothing posted or annulled again; only the documents left open are tried again.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc IN (2, 4, 5)"), 0);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Tmp_Documento WHERE ImportDoc = 3"), conta("SELECT COUNT(*) FROM Documento WHERE Facturado = 0"));
        EXPECT_EQ(diferencas(depois, quadro(cn)), QString());
    }

    EmpresaSintetica empresa;
    ResumoPosto resumo;
};
VELMORA_PG_TEST(ImportacaoInterrompida);

// After the new customers and entities went in, as the insertion transaction opens.
TEST_P(ImportacaoInterrompida, DepoisDosClientesNovos) { verifica({"clientes"}, {.cabecalhos = false, .porAcabar = false}); }

// Inside the insertion transaction: sessions, lots and headers in, the lines going in.
TEST_P(ImportacaoInterrompida, DentroDaInsercao) { verifica({"insercao"}, {.cabecalhos = false, .porAcabar = false}); }

// Inside the posting transaction of a document, after its first stock or current-account row:
// an invoice, posted after every delivery note, and the first delivery note, before any invoice
// made from one was posted.
TEST_P(ImportacaoInterrompida, DentroDoLancamentoDeUmaFactura) {
    verifica({"lancamento", "2", "FT"}, {.cabecalhos = true, .porAcabar = true});
}
TEST_P(ImportacaoInterrompida, DentroDoLancamentoDeUmaGuia) {
    verifica({"lancamento", "1", "GT"}, {.cabecalhos = true, .porAcabar = true});
}

// Between two postings: after a document's commit, as the next one begins.
TEST_P(ImportacaoInterrompida, EntreDoisLancamentos) { verifica({"entre", "2"}, {.cabecalhos = true, .porAcabar = true}); }

// Right after a document's commit, before anything else of the run: the document stays as its
// posting left it, the post's print mark with it.
TEST_P(ImportacaoInterrompida, LogoDepoisDeConfirmarUmLancamento) {
    verifica({"confirmado", "2"}, {.cabecalhos = true, .porAcabar = true});
}

// In the treasury phase: after its first write (the posted documents' movements completed), and
// after the copy of the movements of no document.
TEST_P(ImportacaoInterrompida, NaTesourariaDepoisDaPrimeiraEscrita) {
    verifica({"tesouraria", "1"}, {.cabecalhos = true, .porAcabar = false});
}
TEST_P(ImportacaoInterrompida, NaTesourariaDepoisDaCopiaDosMovimentos) {
    verifica({"tesouraria", "2"}, {.cabecalhos = true, .porAcabar = false});
}
// Right after the copy of the movements of no document, before they are relinked.
TEST_P(ImportacaoInterrompida, LogoDepoisDaCopiaDosMovimentosLivres) {
    verifica({"livres"}, {.cabecalhos = true, .porAcabar = false});
}

}  // namespace
