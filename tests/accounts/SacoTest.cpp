// The treasury movement record and the holding table: what a new and a cleared record hold,
// storing, copying, reading and deleting held rows, and reading a posted movement back.
#include "TesourariaTeste.h"
#include "common/Dinheiro.h"

using namespace testsupport;
using platform::Money;

namespace {

// A record with every field set to something other than its cleared value.
clsDadTesouraria preenchido() {
    // Different numbers, such as 37 for Categoria and 38 for CentroCusto, make a swapped field
    // show in the comparisons. A new field of the record belongs here with a value unlike its
    // cleared one, and in the checks of the Limpar test.
    clsDadTesouraria d;
    d.FazLigacao = 1;
    d.MovimentoID = 2;
    d.QuemUsa = 1;
    d.QuemUsaID = 4;
    d.LetraID = 5;
    d.LetraTopoOrigem = 6;
    d.LetraOrigem = 7;
    d.IDCCAss = 8;
    d.EstadoLetra = 9;
    d.IdMovAssTes = 10;
    d.ProcessaMov = 11;
    d.TrocarLado = 1;
    d.ImportadoID = 13;
    d.ValorEntregue = M("14.5");
    d.Troco = M("1.25");
    d.Sessao = 16;
    d.TipoRetencao = 17;
    d.ValorReter = M("18");
    d.Situacao = 1;
    d.Integrado = 1;
    d.IdClasseCC = 21;
    d.DataVencimento = QDate(2026, 2, 22);
    d.DataValor = QDate(2026, 2, 23);
    d.DataLancamento = QDate(2026, 2, 24);
    d.Observacoes = QStringLiteral("obs");
    d.DescMovInterno = QStringLiteral("desc");
    d.LancaTesouraria = 1;
    d.Pendente = 1;
    d.Letra = 1;
    d.MovActualizado = 1;
    d.MovBloqueado = 1;
    d.MovVerificado = 1;
    d.IdMov = 33;
    d.TxtNumDoc = QStringLiteral("num");
    d.Balcao = QStringLiteral("balcao");
    d.Banco = QStringLiteral("banco");
    d.Categoria = 37;
    d.CentroCusto = 38;
    d.MovInterno = 39;
    d.MovConta = 40;
    return d;
}

// The fields a held row gives a record, as text for comparison.
QStringList dadosMovimento(const clsDadTesouraria& d) {
    // The order matters, because the expected lists in the tests are written by position. Dates
    // and owner are left out: reading a held row does not set them, so the tests check them apart.
    return {d.TxtNumDoc, d.Balcao, d.Banco, QString::number(d.Categoria), QString::number(d.CentroCusto), d.DescMovInterno,
            d.Observacoes, d.ValorEntregue.toSql(), d.Troco.toSql(), QString::number(d.MovInterno),
            QString::number(d.MovConta), QString::number(d.Sessao), QString::number(d.Pendente), QString::number(d.Situacao)};
}

TEST(DadTesouraria, NewRecordHasNoOwner) {
    const clsDadTesouraria d;
    EXPECT_EQ(d.QuemUsa, 0);
    // Zero would be a usable key: a row copied for an entry can have IdDocumento 0 and is then
    // found with (0, 0). With -1 a fresh record matches no such row.
    EXPECT_EQ(d.QuemUsaID, -1);
    EXPECT_EQ(d.MovConta, 0);
    EXPECT_EQ(d.ValorEntregue, Money());
    EXPECT_TRUE(d.DataLancamento.isNull());
    EXPECT_TRUE(d.TxtNumDoc.isEmpty());
    EXPECT_EQ(KV2004RotinasBase::DataSQLNula(d.DataVencimento), QStringLiteral("NULL"));
}

TEST(DadTesouraria, LimparClearsOnlyTheDataOfOneUse) {
    clsDadTesouraria d = preenchido();
    d.Limpar();
    // Starts from the filled record and clears 16 of its 40 fields, so a field that Limpar wrongly
    // clears or wrongly keeps differs from its expected value.
    clsDadTesouraria esperado = preenchido();
    esperado.ValorReter = Money();
    esperado.TipoRetencao = 0;
    esperado.Sessao = 0;
    esperado.ImportadoID = 0;
    esperado.TrocarLado = 0;
    esperado.IDCCAss = 0;
    esperado.IdMovAssTes = 0;
    esperado.ProcessaMov = 0;
    esperado.Letra = 0;
    esperado.LetraOrigem = 0;
    esperado.LetraTopoOrigem = 0;
    esperado.LetraID = 0;
    esperado.QuemUsa = 0;
    esperado.MovimentoID = 0;
    esperado.FazLigacao = 0;
    esperado.QuemUsaID = -1;
    // Field by field, the 24 kept ones included.
    EXPECT_EQ(d.FazLigacao, esperado.FazLigacao);
    EXPECT_EQ(d.MovimentoID, esperado.MovimentoID);
    EXPECT_EQ(d.QuemUsa, esperado.QuemUsa);
    EXPECT_EQ(d.QuemUsaID, esperado.QuemUsaID);
    EXPECT_EQ(d.LetraID, esperado.LetraID);
    EXPECT_EQ(d.LetraTopoOrigem, esperado.LetraTopoOrigem);
    EXPECT_EQ(d.LetraOrigem, esperado.LetraOrigem);
    EXPECT_EQ(d.IDCCAss, esperado.IDCCAss);
    // LetraID, LetraOrigem, LetraTopoOrigem and Letra are cleared, but EstadoLetra survives.
    EXPECT_EQ(d.EstadoLetra, 9);
    EXPECT_EQ(d.IdMovAssTes, esperado.IdMovAssTes);
    EXPECT_EQ(d.ProcessaMov, esperado.ProcessaMov);
    EXPECT_EQ(d.TrocarLado, esperado.TrocarLado);
    EXPECT_EQ(d.ImportadoID, esperado.ImportadoID);
    EXPECT_EQ(d.ValorEntregue, M("14.5"));
    EXPECT_EQ(d.Troco, M("1.25"));
    EXPECT_EQ(d.Sessao, esperado.Sessao);
    EXPECT_EQ(d.TipoRetencao, esperado.TipoRetencao);
    EXPECT_EQ(d.ValorReter, esperado.ValorReter);
    EXPECT_EQ(d.Situacao, 1);
    EXPECT_EQ(d.Integrado, 1);
    EXPECT_EQ(d.IdClasseCC, 21);
    EXPECT_EQ(d.DataVencimento, QDate(2026, 2, 22));
    EXPECT_EQ(d.DataValor, QDate(2026, 2, 23));
    EXPECT_EQ(d.DataLancamento, QDate(2026, 2, 24));
    EXPECT_EQ(d.Observacoes, QStringLiteral("obs"));
    EXPECT_EQ(d.DescMovInterno, QStringLiteral("desc"));
    EXPECT_EQ(d.LancaTesouraria, 1);
    EXPECT_EQ(d.Pendente, 1);
    EXPECT_EQ(d.Letra, esperado.Letra);
    EXPECT_EQ(d.MovActualizado, 1);
    EXPECT_EQ(d.MovBloqueado, 1);
    EXPECT_EQ(d.MovVerificado, 1);
    EXPECT_EQ(d.IdMov, 33);
    EXPECT_EQ(d.TxtNumDoc, QStringLiteral("num"));
    EXPECT_EQ(d.Balcao, QStringLiteral("balcao"));
    EXPECT_EQ(d.Banco, QStringLiteral("banco"));
    EXPECT_EQ(d.Categoria, 37);
    EXPECT_EQ(d.CentroCusto, 38);
    EXPECT_EQ(d.MovInterno, 39);
    EXPECT_EQ(d.MovConta, 40);
}

class Saco : public TesourariaTeste {
protected:
    // The condition is pasted into the SQL as it is, so pass fixed text; the default counts the
    // whole table.
    long long guardados(const QString& where = QStringLiteral("1 = 1")) {
        return cn.scalar(QStringLiteral("SELECT COUNT(*) FROM SacoTes WHERE ") + where).toLongLong();
    }
};
VELMORA_TESOURARIA_TEST(Saco);

TEST_P(Saco, StoredRowBelongsToItsDocumentOnly) {
    // The apostrophe and the outer spaces exercise two text changes: the apostrophe is stored as
    // an acute accent and stays so on reading, while the spaces are stored and then trimmed on
    // reading.
    clsDadTesouraria d = preenchido();
    d.DescMovInterno = QStringLiteral("Pago d'Ana");
    d.TxtNumDoc = QStringLiteral("  CH 1  ");
    t.MsgErro = QStringLiteral("anterior");
    ASSERT_TRUE(t.GuardarMovimentoSaco(50, d)) << t.MsgErro.toStdString();
    EXPECT_EQ(t.MsgErro, QStringLiteral("anterior"));
    // The record given is only read.
    EXPECT_EQ(d.DescMovInterno, QStringLiteral("Pago d'Ana"));

    const auto r = cn.selectOne("SELECT * FROM SacoTes");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text("IdMovConta"), "40");
    EXPECT_EQ(r->text("IdContaDest"), "0");
    EXPECT_EQ(r->value("DtMovConta").toDate(), QDate(2026, 2, 24));
    EXPECT_EQ(r->text("IdTipoMovInterno"), "39");
    EXPECT_EQ(r->text("DescMovInterno"), QStringLiteral("Pago d´Ana"));
    EXPECT_EQ(r->text("NumDocInterno"), "  CH 1  ");
    EXPECT_EQ(KV2004RotinasBase::TextoParaValor(r->text("TrocoMov")), M("1.25"));
    EXPECT_EQ(KV2004RotinasBase::TextoParaValor(r->text("TotalMov")), M("14.5"));
    EXPECT_EQ(r->text("IdSessao"), "16");
    EXPECT_EQ(r->text("IdMovCC"), "0");
    EXPECT_EQ(r->text("IdDocumento"), "50");

    // Found through its document only, whatever the record's owner said.
    clsDadTesouraria lido;
    // The record said QuemUsa 1 and QuemUsaID 4, yet neither serves as a key: the row has IdMovCC
    // 0, and IdDocumento 50 from the first argument of GuardarMovimentoSaco.
    EXPECT_FALSE(t.ConsultaMovimentoSaco(1, 4, lido));
    EXPECT_FALSE(t.ConsultaMovimentoSaco(0, 4, lido));
    ASSERT_TRUE(t.ConsultaMovimentoSaco(0, 50, lido));
    EXPECT_EQ(dadosMovimento(lido), (QStringList{"CH 1", "balcao", "banco", "37", "38", QStringLiteral("Pago d´Ana"), "obs",
                                                 "14.5", "1.25", "39", "40", "16", "1", "1"}));
    // Only the held fields change: the dates and the owner stay.
    EXPECT_TRUE(lido.DataLancamento.isNull());
    EXPECT_EQ(lido.QuemUsaID, -1);
}

TEST_P(Saco, OwnerHeldTwiceReadsTheEarliestAndDeletesBoth) {
    clsDadTesouraria primeiro = preenchido();
    primeiro.MovConta = 1;
    clsDadTesouraria segundo = preenchido();
    segundo.MovConta = 2;
    // The later row gets the lower account, so that neither order of the values would do.
    ASSERT_TRUE(t.GuardarMovimentoSaco(50, segundo));
    ASSERT_TRUE(t.GuardarMovimentoSaco(50, primeiro));
    ASSERT_TRUE(t.GuardarMovimentoSaco(51, primeiro));
    EXPECT_EQ(guardados("IdDocumento = 50"), 2);

    clsDadTesouraria lido;
    ASSERT_TRUE(t.ConsultaMovimentoSaco(0, 50, lido));
    EXPECT_EQ(lido.MovConta, 2);

    // A fresh record's owner deletes nothing.
    EXPECT_TRUE(t.EliminarMovimentoSaco(lido.QuemUsa, lido.QuemUsaID));
    EXPECT_EQ(guardados(), 3);
    EXPECT_TRUE(t.EliminarMovimentoSaco(0, 50));
    EXPECT_EQ(guardados(), 1);
    EXPECT_EQ(guardados("IdDocumento = 51"), 1);
    // True again with nothing left to delete, so the result does not tell whether a row was
    // removed.
    EXPECT_TRUE(t.EliminarMovimentoSaco(0, 50));
}

TEST_P(Saco, CopiedMovementOfAnEntryIsFoundThroughEitherKey) {
    criaConta(cn, {});
    clsTesouraria::ArgumentosMov a = movimento();
    // The entry key travels with the movement, while the document key comes from the second
    // argument of CopiarMovimentoSaco: the held row ends with IdMovCC 88 and IdDocumento 0.
    a.MovCC = 88;
    a.NumMov = QStringLiteral(" N-5 ");
    a.TipoCodMov = 3;
    a.vEntregue = M("20");
    a.vTroco = M("2.5");
    a.PendMov = 1;
    a.Situacao = 1;
    a.nSessao = 6;
    a.IDCC = 4;
    a.IdCat = 9;
    ASSERT_TRUE(t.InserirMovSimples(a)) << t.MsgErro.toStdString();
    const int id = ultimoId();

    t.MsgErro = QStringLiteral("anterior");
    ASSERT_TRUE(t.CopiarMovimentoSaco(id, 0)) << t.MsgErro.toStdString();
    EXPECT_EQ(t.MsgErro, QStringLiteral("anterior"));
    const auto r = cn.selectOne("SELECT * FROM SacoTes");
    EXPECT_EQ(r->text("IdMovCC"), "88");
    EXPECT_EQ(r->text("IdDocumento"), "0");
    EXPECT_EQ(r->value("DtMovConta").toDate(), QDate(2026, 3, 10));

    // quem picks the key column: 0 searches IdDocumento, here 0, and 1 searches IdMovCC, here 88.
    // Both reach the same row.
    for (short quem : {short(0), short(1)}) {
        SCOPED_TRACE(quem);
        clsDadTesouraria lido;
        ASSERT_TRUE(t.ConsultaMovimentoSaco(quem, quem ? 88 : 0, lido)) << t.MsgErro.toStdString();
        // IdCat 9, IDCC 4 and TipoCodMov 3 of the posted movement come back as Categoria,
        // CentroCusto and MovInterno, and the number loses its outer spaces.
        EXPECT_EQ(dadosMovimento(lido),
                  (QStringList{"N-5", "", "", "9", "4", "", "", "20", "2.5", "3", "1", "6", "1", "1"}));
    }
}

TEST_P(Saco, CopyOfAMissingMovement) {
    EXPECT_FALSE(t.CopiarMovimentoSaco(12345, 50));
    // A missing movement gives this plain text, while a database failure gives one that starts
    // with (COPY-MOV-01):, as DatabaseFailures shows.
    EXPECT_EQ(t.MsgErro, QStringLiteral("Falha ao copiar movimento para Saco"));
    EXPECT_EQ(guardados(), 0);
}

TEST_P(Saco, NullColumnsReadAsZeroOrEmpty) {
    cn.execute("INSERT INTO SacoTes (IdDocumento) VALUES (50)");
    // Filled beforehand, so the expected zeros and empty texts prove that nulls overwrite old
    // values instead of being skipped.
    clsDadTesouraria lido = preenchido();
    ASSERT_TRUE(t.ConsultaMovimentoSaco(0, 50, lido)) << t.MsgErro.toStdString();
    EXPECT_EQ(dadosMovimento(lido), (QStringList{"", "", "", "0", "0", "", "", "0", "0", "0", "0", "0", "0", "0"}));
    // The rest of the record stays as it was.
    EXPECT_EQ(lido.DataLancamento, QDate(2026, 2, 24));
    EXPECT_EQ(lido.QuemUsaID, 4);
    EXPECT_EQ(lido.ImportadoID, 13);
    EXPECT_EQ(lido.Letra, 1);
}

TEST_P(Saco, NoRowLeavesRecordAndMessage) {
    clsDadTesouraria lido = preenchido();
    // A missing row and a database failure both return false, but the failure writes MsgErro and
    // the missing row leaves the old message. A caller that must tell them apart has to empty
    // MsgErro before the call.
    t.MsgErro = QStringLiteral("anterior");
    EXPECT_FALSE(t.ConsultaMovimentoSaco(0, 50, lido));
    EXPECT_EQ(t.MsgErro, QStringLiteral("anterior"));
    EXPECT_EQ(dadosMovimento(lido), dadosMovimento(preenchido()));
}

TEST_P(Saco, DatabaseFailures) {
    clsDadTesouraria lido = preenchido();
    cn.execute("INSERT INTO SacoTes (IdDocumento) VALUES (50)");
    // The wider column type lets the row hold 99999999999, far above the 2147483647 limit of a
    // 32-bit integer, so the failure arises from the value read and not from a missing row.
    cn.execute("ALTER TABLE SacoTes ALTER COLUMN IdCategoria TYPE NUMERIC(19,4)");
    cn.execute("UPDATE SacoTes SET IdCategoria = 99999999999");
    // A value that does not fit its field is a failure, and the record is left as it was.
    EXPECT_FALSE(t.ConsultaMovimentoSaco(0, 50, lido));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("(CONS-SACO-01):"))) << t.MsgErro.toStdString();
    // The row's other columns are null, so the texts would now be empty had the fields been
    // assigned one by one as they were read.
    EXPECT_EQ(dadosMovimento(lido), dadosMovimento(preenchido()));

    // Renaming the table away makes the statements on it fail while the connection itself stays
    // open.
    cn.execute("ALTER TABLE SacoTes RENAME TO SacoTesFora");
    EXPECT_FALSE(t.GuardarMovimentoSaco(50, lido));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("(COPY-MOV-02):"))) << t.MsgErro.toStdString();
    // The prefix alone is 14 characters long, so some detail of the failure must follow it.
    EXPECT_GT(t.MsgErro.size(), 14);
    EXPECT_FALSE(t.CopiarMovimentoSaco(1, 50));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("(COPY-MOV-01):"))) << t.MsgErro.toStdString();
    EXPECT_FALSE(t.ConsultaMovimentoSaco(0, 50, lido));
    EXPECT_TRUE(t.MsgErro.startsWith(QStringLiteral("(CONS-SACO-01):"))) << t.MsgErro.toStdString();
    // Unlike the three methods above, deleting lets the failure escape as an exception instead of
    // returning false, so its caller has to catch it.
    EXPECT_THROW(t.EliminarMovimentoSaco(0, 50), platform::Failure);
}

class PosteriorMovimento : public Saco {
protected:
    void SetUp() override {
        Saco::SetUp();
        // The entries and documents the posted movements belong to (their own tables hold more).
        cn.execute("CREATE TABLE IF NOT EXISTS CCorrente (IdCC INTEGER, IdDocumento INTEGER)");
        cn.execute("CREATE TABLE IF NOT EXISTS Documento (IdDocumento INTEGER)");
        // Entry 300 has no document and entry 301 belongs to document 50, so one movement is
        // reached by its entry and the other through its document.
        cn.execute("INSERT INTO CCorrente (IdCC, IdDocumento) VALUES (300, 0), (301, 50)");
        cn.execute("INSERT INTO Documento (IdDocumento) VALUES (50)");
        criaConta(cn, {});
        for (int cc : {300, 301}) {
            clsTesouraria::ArgumentosMov a = movimento();
            a.MovCC = cc;
            a.NumMov = QStringLiteral("N%1 ").arg(cc);
            a.DescMov = QStringLiteral("D%1").arg(cc);
            a.Banco = QStringLiteral("B");
            a.Balcao = QStringLiteral("C");
            a.ObsMov = QStringLiteral(" O ");
            // Gives 10 for entry 300 and 11 for entry 301, so the type read back tells which
            // movement was found.
            a.TipoCodMov = cc - 290;
            a.IDCC = 2;
            a.IdCat = 3;
            a.vEntregue = M("50");
            a.vTroco = M("0.75");
            a.PendMov = 1;
            a.Situacao = 1;
            a.nSessao = 8;
            // Throwing ends SetUp with the message, so the test body does not run without its
            // movements.
            if (!t.InserirMovSimples(a)) throw platform::Failure(0, t.MsgErro);
        }
    }
};
VELMORA_TESOURARIA_TEST(PosteriorMovimento);

TEST_P(PosteriorMovimento, ConsultaMovimentoReadsThePostedMovement) {
    struct Caso {
        short quem;
        int id;
        QString num, desc, tipo;
    };
    // Document 50 leads to entry 301 in CCorrente, and 301 to the movement posted with that MovCC;
    // for quem 1 the id is already the entry.
    for (const Caso& c : {Caso{1, 300, "N300", "D300", "10"}, Caso{0, 50, "N301", "D301", "11"}}) {
        SCOPED_TRACE(c.id);
        clsDadTesouraria lido;
        // The posted movements hold 8, 1 and 1 in these three fields, so the starting values would
        // change if they were read. ConsultaMovimentoSaco, by contrast, does fill them.
        lido.Sessao = 5;
        lido.Pendente = 0;
        lido.Situacao = 0;
        ASSERT_TRUE(t.ConsultaMovimento(c.quem, c.id, lido)) << t.MsgErro.toStdString();
        // Session, pending state and situation are not read from the movement.
        EXPECT_EQ(dadosMovimento(lido), (QStringList{c.num, "C", "B", "3", "2", c.desc, "O", "50", "0.75", c.tipo, "1", "5",
                                                     "0", "0"}));
    }
    // No entry, or a document without one: nothing read, nothing said.
    clsDadTesouraria lido = preenchido();
    t.MsgErro = QStringLiteral("anterior");
    // Both ids exist, but as the other kind of key: 50 is a document and 300 an entry.
    EXPECT_FALSE(t.ConsultaMovimento(1, 50, lido));
    EXPECT_FALSE(t.ConsultaMovimento(0, 300, lido));
    EXPECT_EQ(t.MsgErro, QStringLiteral("anterior"));
    EXPECT_EQ(dadosMovimento(lido), dadosMovimento(preenchido()));
}

}  // namespace
