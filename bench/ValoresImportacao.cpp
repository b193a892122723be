// The benchmark's check of the values an import leaves: the central figures before and after a
// post's file, against the sums of the file read with SQLite's own library, in exact decimals.
#include "bench/ValoresImportacao.h"

#include "platform/SqliteFile.h"
#include "shell/KV2004RotinasBase.h"

#include <QStringList>

#include <stdexcept>

namespace bench {

using platform::Money;

namespace {

// The checks, by name: what each compares.
const char* const StockArmazem = "existências do produto no armazém (ArmProd)";
const char* const StockProduto = "existências do produto (Produto)";
const char* const VendidoArmazem = "quantidade vendida do produto no armazém (ArmProd)";
const char* const ValorArmazem = "valor vendido do produto no armazém (ArmProd)";
const char* const ValorProduto = "valor vendido do produto (Produto)";
const char* const RazaoQuantidade = "razão: quantidade do produto no armazém (Movimento)";
const char* const RazaoValor = "razão: valor vendido do produto (Movimento)";
const char* const DebitoCliente = "débitos do cliente (Cliente)";
const char* const CreditoCliente = "créditos do cliente (Cliente)";
const char* const SaldoCliente = "saldo do cliente (Cliente)";
const char* const SaldoContaCorrente = "saldo do cliente na conta corrente (CCorrente)";
const char* const DebitoConta = "débitos da conta (Contabanco)";
const char* const CreditoConta = "créditos da conta (Contabanco)";
const char* const PendenteConta = "pendente da conta (Contabanco)";
const char* const DebitoSessao = "débitos da sessão (Sessao)";
const char* const CreditoSessao = "créditos da sessão (Sessao)";
const char* const FechoSessao = "fecho da sessão fechada (Sessao)";
const char* const EstadoDocumento = "estado do documento (Documento)";

// Checks whose figures may all stay where they were: nothing else must move them.
const char* const PodemFicar[] = {PendenteConta};

QString chaveProdutoArmazem(long long produto, long long armazem) {
    return QStringLiteral("produto %1, armazém %2").arg(produto).arg(armazem);
}
QString chaveProduto(long long produto) { return QStringLiteral("produto %1").arg(produto); }
QString chaveCliente(const QString& codigo) { return QStringLiteral("cliente %1").arg(codigo.trimmed()); }
QString chaveConta(long long conta) { return QStringLiteral("conta %1").arg(conta); }
QString chaveDocumento(long long id) { return QStringLiteral("documento %1 do posto").arg(id); }
// A session as the import matches it: register, sequence and start (to the second).
QString chaveSessao(long long caixa, long long sequencia, const QString& inicio) {
    return QStringLiteral("sessão %1/%2 de %3").arg(caixa).arg(sequencia).arg(QString(inicio).replace(QLatin1Char('T'), QLatin1Char(' ')).left(19));
}

// A number of the post's file as its text (a real column reads as the shortest text that gives
// it back), exactly; NULL is 0.
Money numero(const platform::SqliteStatement& s, int i) { return s.isNull(i) ? Money() : Money::parse(s.text(i)); }

// What a document type does, as the company has it.
struct Tipo {
    int cc = 0, tesouraria = 0, stock = 0, movimento = 0, quantidade = 0, valor = 0;
};

struct Documento {
    QString tipo, entidade;
    int destino = 0, facturado = 0;
    Money total;
};

}  // namespace

ValoresImportacao::ValoresImportacao(platform::Connection& cn, const QString& posto) : cn_(cn), posto_(posto), antes_(le()) {}

ValoresImportacao::Figuras ValoresImportacao::le() {
    Figuras f;
    // Each statement answers the key's text and the figure's, read exactly.
    const auto junta = [&](const char* nome, const QString& sql) {
        auto& figuras = f[QString::fromUtf8(nome)];
        for (const platform::Record& r : cn_.select(sql)) figuras[r.value(0).toString()] = Money::parse(r.value(1).toString());
    };
    const QString produtoArmazem = QStringLiteral("'produto ' || IdProduto || ', armazém ' || IdArmazem");
    const auto texto = [](const QString& coluna) { return QStringLiteral("CAST(COALESCE(%1, 0) AS TEXT)").arg(coluna); };
    junta(StockArmazem, QStringLiteral("SELECT %1, %2 FROM ArmProd").arg(produtoArmazem, texto(QStringLiteral("QtStockProduto"))));
    junta(VendidoArmazem, QStringLiteral("SELECT %1, %2 FROM ArmProd").arg(produtoArmazem, texto(QStringLiteral("AcQtVendProduto"))));
    junta(ValorArmazem, QStringLiteral("SELECT %1, %2 FROM ArmProd").arg(produtoArmazem, texto(QStringLiteral("ValAcVendProduto"))));
    junta(StockProduto, QStringLiteral("SELECT 'produto ' || IdProduto, %1 FROM Produto").arg(texto(QStringLiteral("QtStockProduto"))));
    junta(ValorProduto, QStringLiteral("SELECT 'produto ' || IdProduto, %1 FROM Produto").arg(texto(QStringLiteral("ValAcVendProduto"))));
    junta(RazaoQuantidade, QStringLiteral("SELECT 'produto ' || IdProduto || ', armazém ' || COALESCE(IdArmazemMov, 0), "
                                          "CAST(SUM(QtInMov - QtOutMov) AS TEXT) FROM Movimento GROUP BY IdProduto, COALESCE(IdArmazemMov, 0)"));
    junta(RazaoValor, QStringLiteral("SELECT 'produto ' || IdProduto, CAST(SUM(ValOutMov - ValInMov) AS TEXT) FROM Movimento GROUP BY IdProduto"));
    const QString cliente = QStringLiteral("'cliente ' || TRIM(CodEntidade)");
    junta(DebitoCliente, QStringLiteral("SELECT %1, %2 FROM Cliente").arg(cliente, texto(QStringLiteral("AcDebitoEntidade"))));
    junta(CreditoCliente, QStringLiteral("SELECT %1, %2 FROM Cliente").arg(cliente, texto(QStringLiteral("AcCreditoEntidade"))));
    junta(SaldoCliente, QStringLiteral("SELECT %1, %2 FROM Cliente").arg(cliente, texto(QStringLiteral("CreditoActualEntidade"))));
    junta(SaldoContaCorrente, QStringLiteral("SELECT 'cliente ' || TRIM(C.CodEntidade), CAST(SUM(CC.ValorDebCC - CC.ValorCreCC) AS TEXT) "
                                             "FROM CCorrente CC INNER JOIN Cliente C ON C.IdEntidade = CC.IdEntidade "
                                             "WHERE CC.TipoEntidadeCC = 1 AND CC.SituacaoCC <> -1 GROUP BY TRIM(C.CodEntidade)"));
    const QString conta = QStringLiteral("'conta ' || IdContaB");
    junta(DebitoConta, QStringLiteral("SELECT %1, %2 FROM Contabanco").arg(conta, texto(QStringLiteral("AcumDebContaB"))));
    junta(CreditoConta, QStringLiteral("SELECT %1, %2 FROM Contabanco").arg(conta, texto(QStringLiteral("AcumCreContaB"))));
    junta(PendenteConta, QStringLiteral("SELECT %1, CAST(COALESCE(AcumDebPendente, 0) - COALESCE(AcumCrePendente, 0) AS TEXT) "
                                        "FROM Contabanco").arg(conta));
    const QString sessao = QStringLiteral("'sessão ' || IdCaixaSessao || '/' || NSeqSessao || ' de ' || "
                                          "TO_CHAR(DtIniSessao, 'YYYY-MM-DD HH24:MI:SS')");
    junta(DebitoSessao, QStringLiteral("SELECT %1, %2 FROM Sessao").arg(sessao, texto(QStringLiteral("DebitoSessao"))));
    junta(CreditoSessao, QStringLiteral("SELECT %1, %2 FROM Sessao").arg(sessao, texto(QStringLiteral("CreditoSessao"))));
    junta(FechoSessao, QStringLiteral("SELECT %1, %2 FROM Sessao WHERE StatusSessao = 1").arg(sessao, texto(QStringLiteral("FechoSessao"))));
    junta(EstadoDocumento, QStringLiteral("SELECT 'documento ' || IdDocumentoOld || ' do posto', CAST(Facturado AS TEXT) "
                                          "FROM Documento WHERE CodPosto = %1")
                               .arg(KV2004RotinasBase::TextoSQL(posto_)));
    return f;
}

long long ValoresImportacao::verifica(const QString& ficheiro) {
    Figuras esperado;
    for (const auto& [nome, figuras] : antes_) esperado[nome];
    const auto soma = [&](const char* nome, const QString& chave, Money v) { esperado[QString::fromUtf8(nome)][chave] += v; };

    // What each type does, as the posting reads it.
    std::map<QString, Tipo> tipos;
    for (const platform::Record& r : cn_.select(QStringLiteral("SELECT CodTipoDoc, TipoCCDoc, FazMovTesDoc, MovStockDoc, TipoMovDoc, "
                                                               "ActQuantDoc, ActValorDoc FROM TipoDocumento")))
        tipos[r.value(0).toString().trimmed()] = {r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt(),
                                                  r.value(4).toInt(), r.value(5).toInt(), r.value(6).toInt()};

    platform::SqliteFile f;
    f.open(ficheiro, platform::SqliteFile::Mode::ReadOnly);

    // The documents: a closed one (1) posted, an annulled one (2) in as annulled, an open one out.
    std::map<long long, Documento> docs;
    {
        platform::SqliteStatement s(f, QStringLiteral("SELECT IdDocumento, CodTipoDoc, TipoDestDocumento, CodEntidade, Facturado, TotDoc "
                                                      "FROM Documento"));
        while (s.step()) {
            Documento d{s.text(1).trimmed(), s.text(3), s.value(2).toInt(), s.value(4).toInt(), numero(s, 5)};
            const long long id = s.value(0).toLongLong();
            if (d.facturado > 0) soma(EstadoDocumento, chaveDocumento(id), Money::fromInt(d.facturado));
            // A customer's posted document: a debit entry (1) adds its total to what the customer
            // owes, a credit entry (2) takes it off, one settled on the spot (3) is both at once.
            const auto t = tipos.find(d.tipo);
            if (d.facturado == 1 && d.destino == 1 && t != tipos.end()) {
                const QString c = chaveCliente(d.entidade);
                if (t->second.cc == 1 || t->second.cc == 3) soma(DebitoCliente, c, d.total);
                if (t->second.cc == 2 || t->second.cc == 3) soma(CreditoCliente, c, d.total);
                const Money saldo = t->second.cc == 1 ? d.total : t->second.cc == 2 ? -d.total : Money();
                soma(SaldoCliente, c, saldo);
                soma(SaldoContaCorrente, c, saldo);
            }
            docs.emplace(id, std::move(d));
        }
    }

    // The lines of the posted documents whose type moves stock: an exit (movement 1) takes the
    // quantity out of the line's warehouse, an entry brings it in; a line made from an earlier
    // line (an invoice of a delivery note's goods) moves no quantity again, only the value. To a
    // customer, an exit is a sale and an entry a return, in quantity and in value.
    {
        platform::SqliteStatement s(f, QStringLiteral("SELECT IdDocumento, IdProduto, IdArmazemLinhaDoc, QuantLinhaDoc, LiquidoLinhaDoc, "
                                                      "LinProcOrigem, IdLinOrigem FROM LinhaDocumento"));
        while (s.step()) {
            const auto d = docs.find(s.value(0).toLongLong());
            const long long produto = s.value(1).toLongLong();
            if (d == docs.end() || d->second.facturado != 1 || produto <= 0) continue;
            const auto t = tipos.find(d->second.tipo);
            if (t == tipos.end() || t->second.stock != 1) continue;
            const bool saida = t->second.movimento == 1;
            const bool processada = s.value(5).toInt() == 1 && s.value(6).toLongLong() > 0;
            const bool venda = d->second.destino == 1;
            const QString pa = chaveProdutoArmazem(produto, s.value(2).toLongLong());
            const QString p = chaveProduto(produto);
            if (t->second.quantidade == 1 && !processada) {
                const Money q = numero(s, 3);
                soma(StockArmazem, pa, saida ? -q : q);
                soma(StockProduto, p, saida ? -q : q);
                soma(RazaoQuantidade, pa, saida ? -q : q);
                if (venda) soma(VendidoArmazem, pa, saida ? q : -q);
            }
            if (t->second.valor == 1 && venda) {
                const Money v = numero(s, 4);
                soma(ValorArmazem, pa, saida ? v : -v);
                soma(ValorProduto, p, saida ? v : -v);
                soma(RazaoValor, p, saida ? v : -v);
            }
        }
    }

    // The sessions of the file, by the key the import matches them by.
    std::map<long long, std::pair<QString, bool>> sessoes;  // the post's id: key, closed
    {
        platform::SqliteStatement s(f, QStringLiteral("SELECT IdSessao, IdCaixaSessao, NSeqSessao, DtIniSessao, StatusSessao FROM Sessao"));
        while (s.step())
            sessoes[s.value(0).toLongLong()] = {chaveSessao(s.value(1).toLongLong(), s.value(2).toLongLong(), s.text(3)),
                                                s.value(4).toInt() == 1};
    }

    // The movements that reach the central treasury: those of no document (the sessions'
    // closings among them) and the payments of the posted documents whose type moves cash.
    {
        platform::SqliteStatement s(f, QStringLiteral("SELECT IdMovConta, DebMovConta, CreMovConta, IdMovCC, IdSessao, PendenteMov "
                                                      "FROM MovimentoContaB"));
        while (s.step()) {
            const long long doc = s.value(3).toLongLong();
            if (doc > 0) {
                const auto d = docs.find(doc);
                if (d == docs.end() || d->second.facturado != 1) continue;
                const auto t = tipos.find(d->second.tipo);
                if (t == tipos.end() || t->second.tesouraria != 1) continue;
            }
            const Money debito = numero(s, 1), credito = numero(s, 2);
            const QString c = chaveConta(s.value(0).toLongLong());
            if (s.value(5).toInt() != 0) {
                soma(PendenteConta, c, debito - credito);
            } else {
                soma(DebitoConta, c, debito);
                soma(CreditoConta, c, credito);
            }
            const auto sessao = sessoes.find(s.value(4).toLongLong());
            if (sessao == sessoes.end()) continue;
            soma(DebitoSessao, sessao->second.first, debito);
            soma(CreditoSessao, sessao->second.first, credito);
            if (sessao->second.second) soma(FechoSessao, sessao->second.first, debito - credito);
        }
    }
    f.close();

    // Each central figure moved by what the file says, and nothing else moved.
    const Figuras depois = le();
    QStringList erros;
    long long certas = 0;
    for (const auto& [nome, figuras] : esperado) {
        const auto& a = antes_[nome];
        const auto& d = depois.at(nome);
        std::map<QString, Money> chaves = figuras;
        for (const auto& [k, v] : a) chaves[k];
        for (const auto& [k, v] : d) chaves[k];
        bool moveu = false;
        for (const auto& [k, v] : chaves) {
            const auto e = figuras.find(k);
            const Money esperada = e == figuras.end() ? Money() : e->second;
            const auto ia = a.find(k), id = d.find(k);
            const Money antes = ia == a.end() ? Money() : ia->second;
            const Money agora = id == d.end() ? Money() : id->second;
            if (esperada != Money()) moveu = true;
            if (agora - antes == esperada) {
                ++certas;
                continue;
            }
            if (erros.size() < 20)
                erros << QStringLiteral("%1, %2: o ficheiro diz %3, a base central mudou %4 (de %5 para %6)")
                             .arg(nome, k, esperada.toSql(), (agora - antes).toSql(), antes.toSql(), agora.toSql());
            else if (erros.size() == 20)
                erros << QStringLiteral("...");
        }
        bool podeFicar = false;
        for (const char* p : PodemFicar) podeFicar = podeFicar || nome == QString::fromUtf8(p);
        if (!moveu && !podeFicar) erros << QStringLiteral("%1: o ficheiro não move nada, nada se verifica").arg(nome);
    }
    if (!erros.isEmpty())
        throw std::runtime_error(QStringLiteral("valores errados depois da importação:\n  %1").arg(erros.join(QStringLiteral("\n  "))).toStdString());
    return certas;
}

}  // namespace bench
