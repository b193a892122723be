// A post's document issued to an entity of another kind than its type posts to (an invoice or a
// credit note to an internal entity, of types whose entries are a customer's): the import posts
// nothing of it, lists it with the reason and leaves it open, so that the customer who happens
// to share the entity's id is charged nothing; the post's other documents post as always, and a
// plain re-import refuses it again without doubling anything.
#include "common/ImportacaoFixture.h"
#include "common/PostoSintetico.h"

using namespace testsupport;

namespace {

// A document of the post's file: type, destination kind (1 customer, 0 internal entity), the
// entity's code, the quantity of its one line, its total (VAT included) and whether the post
// received it in cash.
struct DocFicheiro {
    int id;
    const char* tipo;
    int destino;
    const char* entidade;
    int quantidade;
    const char* total;
    bool pago;
};

const DocFicheiro Documentos[] = {
    {1, "FT", 1, "C00002", 2, "24.60", true},
    {2, "FT", 0, "E00002", 3, "50.00", true},
    {3, "NC", 0, "E00002", 1, "12.30", false},
    {4, "GT", 0, "E00002", 1, "0", false},
};

class EntidadeDoDocumento : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        presenter.infoAnswer = true;
        empresa.tipos = {QStringLiteral("GT"), QStringLiteral("FT"), QStringLiteral("NC")};
        gravaEmpresaQuePosta(cn, empresa);
        armazensDaEmpresa();
        sede("DOC=GT\r\nDOC=FT\r\nDOC=NC\r\n", empresa.contribuinte);
        produto = empresa.IdProdutos[0];
        armazem = empresa.IdArmazens[0];

        FicheiroPosto f(dados.FicheiroPosto);
        for (const DocFicheiro& d : Documentos) {
            f.documento(d.id, d.tipo, d.id, 1,
                        {{"TipoDestDocumento", d.destino},
                         {"CodEntidade", d.entidade},
                         {"IdEntidade", 900 + d.id},
                         {"NomeCliente", QStringLiteral("Nome de %1").arg(QLatin1String(d.entidade))},
                         {"DataVencDocumento", QDateTime(QDate(2026, 4, 1), QTime(0, 0))},
                         {"TotDoc", d.total},
                         {"TotDocMd", d.total},
                         {"MoedaDocumento", 2},
                         {"CambioDocumento", 1}});
            f.insere("LinhaDocumento", {{"IdLinhaDoc", d.id * 10},
                                        {"IdDocumento", d.id},
                                        {"NumLinhaDoc", 1},
                                        {"IdProduto", produto},
                                        {"RefProduto", "R00001"},
                                        {"QuantLinhaDoc", d.quantidade},
                                        {"QtRealLinhaDoc", d.quantidade},
                                        {"FactorLinhaDoc", 1},
                                        {"PvpLinhaDoc", "10"},
                                        {"IvaLinhaDoc", 23},
                                        {"IliquidoLinhaDoc", "10"},
                                        {"LiquidoLinhaDoc", "10"},
                                        {"TotIvaLinhaDoc", "2.30"},
                                        {"IdArmazemLinhaDoc", armazem}});
            if (d.pago) f.pagamento(50 + d.id, d.id, QLatin1String(d.total));
        }
        f.carimbo("Exportação", empresa.contribuinte, "P01");
        f.fecha();
    }

    void importa() {
        presenter.entries.clear();
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(dados.CodigoPosto, "P01") << qPrintable(dados.TextoLog);
        ASSERT_TRUE(dados.ImportarDados()) << qPrintable(dados.TextoLog);
    }

    int central(int idPosto) {
        return cn.scalar("SELECT IdDocumento FROM Documento WHERE IdDocumentoOld = ? AND CodPosto = 'P01'", {idPosto}).toInt();
    }
    // Debits, credits and balance of an entity's row, to the cent.
    QString saldos(const char* tabela, int id) {
        const auto r = cn.selectOne(
            QStringLiteral("SELECT CONCAT_WS('|', %2, %3, %4) FROM %1 WHERE IdEntidade = ?")
                .arg(QLatin1String(tabela), centimos("AcDebitoEntidade"), centimos("AcCreditoEntidade"), centimos("CreditoActualEntidade")),
            {id});
        return r ? r->value(0).toString() : QStringLiteral("(sem linha)");
    }
    static QString centimos(const char* coluna) {
        return QStringLiteral("CAST(ROUND(CAST(%1 AS numeric), 2) AS text)").arg(QLatin1String(coluna));
    }

    // What the customer, the cash account and the stock hold; the same after a re-import.
    void confere() {
        const int cliente = conta("SELECT IdEntidade FROM Cliente WHERE CodEntidade = 'C00002'");
        // The invoice to the customer posted: settled on the spot, the customer's debit and
        // credit both 24.60, its cash in account 1, its goods out of the warehouse with the
        // delivery note's to the internal entity.
        EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central(1)}), 1);
        EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central(4)}), 1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ? AND TipoEntidadeCC = 1 AND IdEntidade = ?",
                        {central(1), cliente}),
                  1);
        EXPECT_EQ(saldos("Cliente", cliente), "24.60|24.60|0.00");
        EXPECT_EQ(cn.scalar(QStringLiteral("SELECT %1 FROM Contabanco WHERE IdContaB = 1").arg(centimos("AcumDebContaB"))).toString(),
                  "24.60");
        EXPECT_EQ(cn.scalar("SELECT QtStockProduto FROM ArmProd WHERE IdProduto = ? AND IdArmazem = ?", {produto, armazem})
                      .toDouble(),
                  -3.0);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = ? AND TipoEntMov = 0", {central(4)}), 1);

        // The two documents to the internal entity of customer types: open, listed with the
        // reason, nothing of them posted anywhere; the invoice's cash held for its posting.
        for (const auto& [id, tipo] : {std::pair{2, "FT"}, std::pair{3, "NC"}}) {
            SCOPED_TRACE(tipo);
            const QString motivo =
                QStringLiteral("DOCUMENTO DE ENTIDADE INTERNA E00002: O TIPO %1 LANÇA EM CONTA CORRENTE DE CLIENTES").arg(tipo);
            EXPECT_EQ(conta("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {central(id)}), 0);
            EXPECT_EQ(conta("SELECT ImportDoc FROM Tmp_Documento WHERE IdDocumento = ?", {id}), 3);
            EXPECT_EQ(cn.scalar("SELECT DescErro FROM Tmp_Erros WHERE ID = ?", {id}).toString(), motivo);
            EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("«Falha ao actualizar:") + motivo + QStringLiteral("»")))
                << qPrintable(dados.TextoLog);
            EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = ?", {central(id)}), 0);
            EXPECT_EQ(conta("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = ?", {central(id)}), 0);
        }
        EXPECT_EQ(conta("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovOld = 52"), 0);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM SacoTes WHERE IdDocumento = ?", {central(2)}), 1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CCorrente"), 1);
        EXPECT_EQ(saldos("Entidade", cliente), "0.00|0.00|0.00");
        EXPECT_EQ(conta("SELECT COUNT(*) FROM Fornecedor"), 0);
        EXPECT_EQ(presenter.texts("msgbox").last(),
                  QStringLiteral("IMPORTAÇÃO TERMINADA COM 2 DOCUMENTO(S) POR LANÇAR\rConsulte a Lista de Erros: uma nova "
                                 "importação do mesmo ficheiro tenta lançá-los de novo."));
    }

    EmpresaSintetica empresa;
    int produto = 0;
    int armazem = 0;
};
VELMORA_PG_TEST(EntidadeDoDocumento);

TEST_P(EntidadeDoDocumento, ADocumentToAnInternalEntityOfACustomersTypeIsRefusedAndChargesNoCustomer) {
    // The customer and the internal entity share the id the documents carry once renumbered.
    ASSERT_EQ(conta("SELECT IdEntidade FROM Cliente WHERE CodEntidade = 'C00002'"),
              conta("SELECT IdEntidade FROM Entidade WHERE CodEntidade = 'E00002'"));

    importa();
    {
        SCOPED_TRACE("primeira importação");
        confere();
    }

    importa();
    {
        SCOPED_TRACE("a mesma outra vez");
        EXPECT_TRUE(dados.TextoLog.contains(QStringLiteral("»» 2 Documento(s) em aberto de importações anteriores: nova tentativa "
                                                           "de actualização ««")))
            << qPrintable(dados.TextoLog);
        confere();
    }
}

}  // namespace
