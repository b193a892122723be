// Synthetic central company and post's data file for the import at scale.
#include "common/PostoSintetico.h"

#include "common/ContasTeste.h"
#include "common/FicheiroPosto.h"
#include "common/LinhasTipoDocumento.h"
#include "common/ProdutosExportacao.h"
#include "platform/Failure.h"
#include "platform/Transaction.h"

#include <QDateTime>

#include <map>
#include <random>

namespace testsupport {

namespace {

// An amount in cents as the decimal text a post's file holds.
QString euros(long long cents) {
    // The sign is set apart because division truncates towards zero: -5 / 100 is 0 and would lose
    // it. So -5 gives "-0.05", and 1205 gives "12.05", its remainder padded to two digits.
    const QString sinal = cents < 0 ? QStringLiteral("-") : QString();
    const long long a = cents < 0 ? -cents : cents;
    return sinal + QStringLiteral("%1.%2").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The internal movement type of every movement of the file: the posting of a paid document
// takes its treasury movement's type from the payment, and needs one.
constexpr int TipoMovimento = 1;

// codigo("C", 7) is "C00007". It must agree with the codes gravaEntidadesSerie builds in SQL,
// which holds up to 99999: beyond that this text grows to six digits while LPAD cuts to five.
QString codigo(const char* prefixo, int n) { return QString::fromLatin1(prefixo) + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

// The central entities of one table, coded prefixo + five digits, in one statement.
void gravaEntidadesSerie(platform::Connection& cn, const QString& tabela, const char* prefixo, int n) {
    if (n <= 0) return;
    // A table name cannot be bound as a parameter, so it is put into the text, and callers must
    // pass names of their own. Each row is named "Entidade " and its number, with ExportEntidade
    // 1.
    cn.execute(QStringLiteral("INSERT INTO %1 (CodEntidade, NomeEntidade, ExportEntidade) "
                              "SELECT '%2' || LPAD(CAST(g AS TEXT), 5, '0'), 'Entidade ' || g, 1 FROM generate_series(1, %3) AS g")
                   .arg(tabela, QString::fromLatin1(prefixo))
                   .arg(n));
}

// Takes the first column of each row and keeps the query's order, which callers rely on when they
// use a position in the list as a number.
std::vector<int> ids(platform::Connection& cn, const QString& sql) {
    std::vector<int> v;
    platform::Cursor c = cn.cursor(sql);
    platform::Record r;
    while (c.next(r)) v.push_back(r.value(0).toInt());
    return v;
}

// A repeatable stream of numbers: mt19937's sequence is fixed by the standard, and the ranges
// are taken by modulo rather than by a library's distributions, which may differ.
class Sorteio {
public:
    // The same seed gives the same file as long as the draws are made in the same order. Adding,
    // dropping or moving one draw changes what comes after it. entre makes no draw when b <= a.
    explicit Sorteio(unsigned semente) : g_(semente) {}
    // From a to b, both included.
    int entre(int a, int b) { return b <= a ? a : a + static_cast<int>(g_() % static_cast<unsigned>(b - a + 1)); }
    // True in pct cases of 100.
    bool em(int pct) { return static_cast<int>(g_() % 100u) < pct; }

private:
    std::mt19937 g_;
};

// Rows of one table gathered and written in batches.
struct Tabela {
    QString nome;
    QStringList colunas;
    // Each row holds its values in the order of colunas, with nothing but position to tie them
    // together.
    std::vector<QVariantList> linhas;
    // Empties the rows once written, so it can be called again and again as rows gather and once
    // more for the remainder. With nothing gathered it does nothing.
    void escreve(platform::Connection& cn) {
        if (!linhas.empty()) cn.insertRows(nome, colunas, linhas);
        linhas.clear();
    }
};

}  // namespace

// Fills the central company and then e.IdProdutos and e.IdArmazens, which escrevePostoSintetico
// refuses to find empty; so this runs first, with the same object.
void gravaEmpresaSintetica(platform::Connection& cn, EmpresaSintetica& e) {
    gravaProdutosSerie(cn, QStringLiteral("R"), e.produtos);
    for (int i = 1; i <= e.armazens; ++i)
        cn.execute(QStringLiteral("INSERT INTO Armazem (CodArmazem, DescArmazem) VALUES (?, ?)"),
                   {QStringLiteral("A%1").arg(i), QStringLiteral("Armazém %1").arg(i)});
    gravaEntidadesSerie(cn, QStringLiteral("Cliente"), "C", e.clientes);
    gravaEntidadesSerie(cn, QStringLiteral("Entidade"), "E", e.entidades);
    // Types get the ids 1, 2, 3 and so on, in the order of e.tipos.
    for (int i = 0; i < e.tipos.size(); ++i) LinhaTipoDocumento(i + 1, e.tipos[i]).com(QStringLiteral("TipoStockDoc"), 0).grava(cn);
    // Reference order matters: the post's lines name the product at index i by codigo("R", i + 1),
    // so index 0 must be R00001. Another product whose reference starts with R would enter the
    // list and shift the pairs.
    e.IdProdutos = ids(cn, QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto LIKE 'R%' ORDER BY RefProduto"));
    // Takes the whole table, warehouses written earlier by a test included.
    e.IdArmazens = ids(cn, QStringLiteral("SELECT IdArmazem FROM Armazem ORDER BY CodArmazem"));
}

// Writes the post's file from the company's ids and codes, counting in resumo what goes in.
// Customers, entities, sessions and lots come first, then documents with their lines and payments,
// then loose movements; the stamp closes the file.
ResumoPosto escrevePostoSintetico(const QString& caminho, const EmpresaSintetica& empresa, const PostoSintetico& p) {
    // Checked before the file is opened. With an empty list entre(0, -1) answers 0, an index past
    // the end; with no customers a document would name C00001, which does not exist.
    if (empresa.IdProdutos.empty() || empresa.IdArmazens.empty() || empresa.tipos.isEmpty() || empresa.clientes <= 0)
        throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Empresa sintética sem produtos, armazéns, tipos ou clientes"));
    Sorteio s(p.semente);
    ResumoPosto resumo;
    FicheiroPosto f(caminho);
    platform::Transaction t(f.cn);

    Tabela clientes{QStringLiteral("Cliente"), {QStringLiteral("CodEntidade"), QStringLiteral("NomeEntidade"), QStringLiteral("ExportEntidade")}};
    Tabela entidades{QStringLiteral("Entidade"), clientes.colunas};
    // New at the post: codes beyond the company's; the file also carries a few central ones.
    for (int i = 1; i <= p.clientesNovos; ++i)
        clientes.linhas.push_back({codigo("C", empresa.clientes + i), QStringLiteral("Cliente novo %1 d'Ávila; \"x\"").arg(i), 0});
    // These repeat the code, name and ExportEntidade 1 that gravaEntidadesSerie gave them, while
    // new ones carry 0.
    for (int i = 1; i <= qMin(3, empresa.clientes); ++i)
        clientes.linhas.push_back({codigo("C", i), QStringLiteral("Entidade %1").arg(i), 1});
    // With 4 central entities the first new one is E00005.
    for (int i = 1; i <= p.entidadesNovas; ++i)
        entidades.linhas.push_back({codigo("E", empresa.entidades + i), QStringLiteral("Entidade nova %1").arg(i), 0});
    // Counted before escreve, which empties the rows. The customers' count includes the central
    // ones: 20 new and 3 central make 23.
    resumo.clientes = static_cast<long long>(clientes.linhas.size());
    resumo.entidades = static_cast<long long>(entidades.linhas.size());
    clientes.escreve(f.cn);
    entidades.escreve(f.cn);

    // Cash sessions of register 1, one a day from 2026-01-05, all but the last closed.
    Tabela sessoes{QStringLiteral("Sessao"), {QStringLiteral("IdSessao"), QStringLiteral("IdCaixaSessao"), QStringLiteral("NSeqSessao"),
                                              QStringLiteral("DtIniSessao"), QStringLiteral("StatusSessao"),
                                              QStringLiteral("IdFechoSessao")}};
    for (int i = 1; i <= p.sessoes; ++i)
        sessoes.linhas.push_back({i, 1, i, QDateTime(QDate(2026, 1, 4).addDays(i), QTime(8, 0)), i < p.sessoes ? 1 : 0, 0});
    resumo.sessoes = p.sessoes;
    sessoes.escreve(f.cn);

    // Lots created at the post: negative ids, each of one product.
    Tabela lotes{QStringLiteral("ProdutoLote"), {QStringLiteral("IdLote"), QStringLiteral("IdProduto"), QStringLiteral("CodLote"),
                                                 QStringLiteral("dtLote"), QStringLiteral("DtValLote"), QStringLiteral("QtInLote"),
                                                 QStringLiteral("QtOutLote"), QStringLiteral("QtDevLote"), QStringLiteral("CloseLote")}};
    std::vector<std::pair<int, int>> loteProduto;  // (lot id, product id)
    for (int i = 1; i <= p.lotes; ++i) {
        // Products are drawn with repetition, so one may get several lots and another none.
        const int produto = empresa.IdProdutos[static_cast<size_t>(s.entre(0, static_cast<int>(empresa.IdProdutos.size()) - 1))];
        loteProduto.emplace_back(-i, produto);
        lotes.linhas.push_back({-i, produto, QStringLiteral("L%1-%2").arg(p.posto).arg(i), QDate(2026, 1, 2), QDate(2027, 1, 2), 0, 0, 0, 0});
    }
    resumo.lotes = p.lotes;
    lotes.escreve(f.cn);

    // The rows pushed below follow this column order, and so do those of linhas and movs: a column
    // added here needs its value at the same place there.
    Tabela docs{QStringLiteral("Documento"),
                {QStringLiteral("IdDocumento"), QStringLiteral("IdTipoDoc"), QStringLiteral("CodTipoDoc"), QStringLiteral("NumDocumento"),
                 QStringLiteral("TxtNumDocumento"), QStringLiteral("TipoDestDocumento"), QStringLiteral("IdEntidade"),
                 QStringLiteral("CodEntidade"), QStringLiteral("NomeCliente"), QStringLiteral("IdArmazemRef"), QStringLiteral("IdSessao"),
                 QStringLiteral("DataEmiDocumento"), QStringLiteral("DataVencDocumento"), QStringLiteral("Facturado"),
                 QStringLiteral("TotIli"), QStringLiteral("TotIva"), QStringLiteral("TotDoc"), QStringLiteral("TotDocEuros"),
                 QStringLiteral("TotIliMd"), QStringLiteral("TotIvaMd"), QStringLiteral("TotDocMd"), QStringLiteral("Iva1"),
                 QStringLiteral("IncIva1"), QStringLiteral("ValIva1"), QStringLiteral("MoedaDocumento"),
                 QStringLiteral("CambioDocumento"), QStringLiteral("ImportDoc"), QStringLiteral("ControloUser")}};
    Tabela linhas{QStringLiteral("LinhaDocumento"),
                  {QStringLiteral("IdLinhaDoc"), QStringLiteral("IdDocumento"), QStringLiteral("NumLinhaDoc"), QStringLiteral("IdProduto"),
                   QStringLiteral("RefProduto"), QStringLiteral("DesProduto"), QStringLiteral("QuantLinhaDoc"),
                   QStringLiteral("QtRealLinhaDoc"), QStringLiteral("FactorLinhaDoc"), QStringLiteral("PvpLinhaDoc"),
                   QStringLiteral("IvaLinhaDoc"), QStringLiteral("IliquidoLinhaDoc"), QStringLiteral("LiquidoLinhaDoc"),
                   QStringLiteral("TotIvaLinhaDoc"), QStringLiteral("IdArmazemLinhaDoc"), QStringLiteral("IdLote"),
                   QStringLiteral("IdDocOrigem"), QStringLiteral("IdLinOrigem"), QStringLiteral("LinProcOrigem"),
                   QStringLiteral("QtProcOrigem"), QStringLiteral("ProcLinhaDoc"), QStringLiteral("FlagLinhaDoc")}};
    Tabela movs{QStringLiteral("MovimentoContaB"),
                {QStringLiteral("IdMovBanco"), QStringLiteral("IdMovConta"), QStringLiteral("NumDocInterno"),
                 QStringLiteral("DescMovInterno"), QStringLiteral("DtMovConta"), QStringLiteral("DtValorConta"),
                 QStringLiteral("TipoEntMovConta"), QStringLiteral("DebMovConta"), QStringLiteral("CreMovConta"),
                 QStringLiteral("IdMovCC"), QStringLiteral("IdSessao"), QStringLiteral("TotalMov"), QStringLiteral("TrocoMov"),
                 QStringLiteral("PendenteMov"), QStringLiteral("SituacaoMov"), QStringLiteral("IdTipoMovInterno")}};

    std::map<QString, int> numeros;  // the last number of each type
    // The last closed delivery note, which the next invoice may be made from: the invoice then
    // names its customer or entity and warehouse, and takes the whole quantity of its lines,
    // as an invoice made from a delivery note does. Each note is invoiced once.
    struct LinhaGuia {
        int id, produto, quant;  // line id, product index, quantity
    };
    // 0 means no note is waiting; the other guia variables count only while this is above 0.
    int guiaId = 0;
    bool guiaCliente = true;
    QString guiaEntidade;
    int guiaArmazem = 0;
    std::vector<LinhaGuia> guiaLinhas;
    long long idLinha = 0;
    int idMov = 0;
    const int nProdutos = static_cast<int>(empresa.IdProdutos.size());
    for (int d = 1; d <= p.documentos; ++d) {
        const QString tipo = empresa.tipos[s.entre(0, static_cast<int>(empresa.tipos.size()) - 1)];
        const int numero = ++numeros[tipo];
        // Of 100 documents about 85 get 1, 9 get 2 (60% of the other 15) and 6 get 0.
        const int facturado = s.em(85) ? 1 : (s.em(60) ? 2 : 0);
        // About one document in ten goes to an entity. The draw comes before the test for a
        // company without entities, so it is made either way.
        bool cliente = !s.em(10) || empresa.entidades <= 0;
        QString codEntidade;
        if (cliente)
            codEntidade = p.clientesNovos > 0 && s.em(10) ? codigo("C", empresa.clientes + s.entre(1, p.clientesNovos))
                                                         : codigo("C", s.entre(1, empresa.clientes));
        else
            codEntidade = p.entidadesNovas > 0 && s.em(20) ? codigo("E", empresa.entidades + s.entre(1, p.entidadesNovas))
                                                          : codigo("E", s.entre(1, empresa.entidades));
        // About 70% of documents get a session, drawn without regard to the document's date; 0 is
        // stored as null further down.
        const int sessao = p.sessoes > 0 && s.em(70) ? s.entre(1, p.sessoes) : 0;
        // Spreads the documents over 60 days in whole-number steps: of 100, the first falls on 5
        // January, the 51st on 4 February (50 * 60 / 100 = 30) and the last on 5 March. Dates
        // never go back as d grows, so an invoice is not dated before its note.
        const QDate data = QDate(2026, 1, 5).addDays((d - 1) * 60 / qMax(1, p.documentos));
        int armazem = empresa.IdArmazens[static_cast<size_t>(s.entre(0, static_cast<int>(empresa.IdArmazens.size()) - 1))];
        // The customer and warehouse drawn above are replaced when the invoice comes from a note,
        // so the header and lines below agree with it.
        const bool daGuia = tipo == QLatin1String("FT") && guiaId > 0 && s.em(30);
        if (daGuia) {
            cliente = guiaCliente;
            codEntidade = guiaEntidade;
            armazem = guiaArmazem;
        }

        const int nLinhas = s.entre(p.linhasMin, p.linhasMax);
        // Totals are kept in whole cents and become text only when the row is built, so no
        // rounding creeps in.
        long long totIli = 0, totIva = 0;
        std::vector<LinhaGuia> estas;
        for (int n = 1; n <= nLinhas; ++n) {
            ++idLinha;
            int iProduto = s.entre(0, nProdutos - 1);
            QVariant origemDoc = 0, origemLinha = 0;
            int procOrigem = 0;
            int quant = s.entre(1, 12);
            // Lines are matched by position. For a note of four lines, an invoice of two takes the
            // first two and the rest stay uninvoiced; an invoice of six takes all four and adds
            // two of its own, with origin 0.
            if (daGuia && n <= static_cast<int>(guiaLinhas.size())) {
                const LinhaGuia& g = guiaLinhas[static_cast<size_t>(n - 1)];
                iProduto = g.produto;
                quant = g.quant;
                origemDoc = guiaId;
                origemLinha = g.id;
                procOrigem = 1;
            }
            const int idProduto = empresa.IdProdutos[static_cast<size_t>(iProduto)];
            int lote = 0;
            // The last match wins, so a product with lots -2 and -7 uses -7, and one without lots
            // gets 0. The choice depends on the product alone, so an invoice line carries the same
            // lot as its note's line.
            for (const auto& [idLote, produtoLote] : loteProduto)
                if (produtoLote == idProduto) lote = idLote;
            const long long preco = s.entre(50, 9999);
            const long long liquido = quant * preco;
            // VAT at 23%, rounded half up to the cent on each line: 50 cents give (1150 + 50) /
            // 100 = 12. The document's VAT is the sum of its lines', so two such lines make 24,
            // not the 23 of their total.
            const long long iva = (liquido * 23 + 50) / 100;
            totIli += liquido;
            totIva += iva;
            linhas.linhas.push_back({idLinha, d, n, idProduto, codigo("R", iProduto + 1), QStringLiteral("Produto «%1»").arg(iProduto + 1),
                                     quant, quant, 1, euros(preco), 23, euros(liquido), euros(liquido), euros(iva), armazem, lote,
                                     origemDoc, origemLinha, procOrigem, procOrigem ? quant : 0, 0,
                                     0});
            estas.push_back({static_cast<int>(idLinha), iProduto, quant});
        }
        const long long total = totIli + totIva;
        // Braces evaluate their values left to right, which keeps the two draws in this row in a
        // fixed order. The type and entity ids are drawn at random and match nothing central:
        // CodTipoDoc and CodEntidade tell which ones are meant.
        docs.linhas.push_back({d, s.entre(1, 99), tipo, numero, QStringLiteral("%1 %2/%3").arg(tipo).arg(numero).arg(p.posto),
                               cliente ? 1 : 0, s.entre(1, 500), codEntidade, QStringLiteral("Nome de %1").arg(codEntidade), armazem,
                               sessao ? QVariant(sessao) : QVariant(), QDateTime(data, QTime(10, 0)), QDateTime(data.addDays(30), QTime(0, 0)),
                               facturado, euros(totIli), euros(totIva), euros(total),
                               euros(total), euros(totIli), euros(totIva), euros(total), 23,
                               euros(totIli), euros(totIva), 2, 1, 0, QStringLiteral("POSTO")});
        ++resumo.documentos;
        resumo.linhas += nLinhas;
        // Both 1 and 2 count as closed here, but a note waits for an invoice, and a document gets
        // a payment, only with 1.
        if (facturado > 0) {
            ++resumo.documentosFechados;
            resumo.linhasFechadas += nLinhas;
        }
        // Cleared whether or not the invoice is closed. A newer closed note also takes the place
        // of one still waiting, so at most one waits at a time.
        if (daGuia) guiaId = 0;
        if (tipo == QLatin1String("GT") && facturado == 1) {
            guiaId = d;
            guiaCliente = cliente;
            guiaEntidade = codEntidade;
            guiaArmazem = armazem;
            guiaLinhas = estas;
        }
        // Every closed invoice is paid at the post, so that every one can post with its
        // treasury movement; a share of the other closed customer documents too.
        if (facturado == 1 && (tipo == QLatin1String("FT") || (cliente && s.em(40)))) {
            ++idMov;
            // The payment covers the whole total in the document's own session, and IdMovCC holds
            // the document's id. IdMovConta is 1 or 2, the accounts gravaEmpresaQuePosta creates.
            movs.linhas.push_back({idMov, s.entre(1, 2), QStringLiteral("%1 %2").arg(tipo).arg(numero), QStringLiteral("Pagamento"),
                                   QDateTime(data, QTime(10, 5)), QDateTime(data, QTime(0, 0)), 1, euros(total), 0, d,
                                   sessao ? QVariant(sessao) : QVariant(), euros(total), 0, 0, 0, TipoMovimento});
        }
        // Limits the rows held in memory. The two tables fill at their own pace: at ten lines a
        // document, lines go out after 500 documents and before their headers, so the file must
        // accept that inside the transaction.
        if (docs.linhas.size() >= 2000) docs.escreve(f.cn);
        if (linhas.linhas.size() >= 5000) linhas.escreve(f.cn);
    }
    // Movements of no document: cash in and out of the sessions.
    for (int i = 1; i <= p.movimentosLivres; ++i) {
        ++idMov;
        const bool entrada = s.em(50);
        const long long valor = s.entre(100, 50000);
        // TipoEntMovConta and IdMovCC are 0 where a payment has 1 and its document. The days run
        // through a cycle of 30, from 5 January to 3 February.
        movs.linhas.push_back({idMov, s.entre(1, 2), QString(), entrada ? QStringLiteral("Entrada de caixa") : QStringLiteral("Saída de caixa"),
                               QDateTime(QDate(2026, 1, 5).addDays(i % 30), QTime(18, 0)), QDateTime(QDate(2026, 1, 5).addDays(i % 30), QTime(0, 0)),
                               0, entrada ? euros(valor) : QStringLiteral("0"), entrada ? QStringLiteral("0") : euros(valor),
                               0, p.sessoes > 0 ? QVariant(s.entre(1, p.sessoes)) : QVariant(), 0, 0, 0, 0, TipoMovimento});
    }
    // idMov rose by one for each payment and each loose movement, so its last value is their
    // count.
    resumo.movimentos = idMov;
    // Writes what the batches left over, and the movements, which were held until now. It must
    // come before the commit.
    docs.escreve(f.cn);
    linhas.escreve(f.cn);
    movs.escreve(f.cn);
    t.commit();
    // The stamp comes after the commit, so a failure while writing rows leaves the file without
    // one.
    f.carimbo(QStringLiteral("Exportação do posto ") + p.posto, empresa.contribuinte, p.posto);
    f.fecha();
    return resumo;
}

// Sets its own counts of products, customers and entities over the caller's; warehouses and
// document types stay as the caller chose and must be filled in beforehand.
void gravaEmpresaQuePosta(platform::Connection& cn, EmpresaSintetica& empresa) {
    empresa.produtos = 30;
    empresa.clientes = 10;
    empresa.entidades = 4;
    gravaEmpresaSintetica(cn, empresa);
    // These updates work on the rows just inserted, so they must follow gravaEmpresaSintetica. A
    // type missing from empresa.tipos is passed over silently.
    cn.execute("UPDATE TipoDocumento SET DestTipoDoc = 1, TipoCCDoc = 1, FazMovTesDoc = 1 WHERE CodTipoDoc = 'FT'");
    cn.execute("UPDATE TipoDocumento SET MovStockDoc = 1, TipoMovDoc = 1, TipoStockDoc = 0 WHERE CodTipoDoc IN ('FT', 'GT')");
    cn.execute("UPDATE TipoDocumento SET DestTipoDoc = 1, TipoCCDoc = 1 WHERE CodTipoDoc = 'NC'");
    cn.execute("UPDATE Produto SET ControlaStock = 1, StockNegativo = 1");
    // Ids 1 and 2 are the ones the file's movements draw for IdMovConta; widening that draw needs
    // more accounts here.
    criaConta(cn, {.id = 1});
    criaConta(cn, {.id = 2});
}

}  // namespace testsupport
