// Synthetic central company and post's data file for the import at scale and for the demo.
#include "app/demo/PostoSintetico.h"

#include "app/demo/FicheiroPosto.h"
#include "platform/Failure.h"
#include "platform/SqliteFile.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <utility>

namespace demo {

namespace {

// An amount in cents as the decimal text a post's file holds.
QString euros(long long cents) {
    const QString sinal = cents < 0 ? QStringLiteral("-") : QString();
    const long long a = cents < 0 ? -cents : cents;
    return sinal + QStringLiteral("%1.%2").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

// A quantity in thousandths as decimal text.
QString milesimas(long long mil) { return QStringLiteral("%1.%2").arg(mil / 1000).arg(mil % 1000, 3, 10, QLatin1Char('0')); }

// The internal movement types of the payments: the posting of a paid document takes its
// treasury movement's type from the payment, and needs one.
constexpr int MovimentoNumerario = 1;
constexpr int MovimentoCheque = 2;

QString codigo(const char* prefixo, int n) { return QString::fromLatin1(prefixo) + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

// The central entities of one table, coded prefixo + five digits, in one statement.
void gravaEntidadesSerie(platform::Connection& cn, const QString& tabela, const char* prefixo, int n) {
    if (n <= 0) return;
    cn.execute(QStringLiteral("INSERT INTO %1 (CodEntidade, NomeEntidade, ExportEntidade) "
                              "SELECT '%2' || LPAD(CAST(g AS TEXT), 5, '0'), 'Entidade ' || g, 1 FROM generate_series(1, %3) AS g")
                   .arg(tabela, QString::fromLatin1(prefixo))
                   .arg(n));
}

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
    explicit Sorteio(unsigned semente) : g_(semente) {}
    // From a to b, both included.
    int entre(int a, int b) { return b <= a ? a : a + static_cast<int>(g_() % static_cast<unsigned>(b - a + 1)); }
    // True in pct cases of 100.
    bool em(int pct) { return static_cast<int>(g_() % 100u) < pct; }

private:
    std::mt19937 g_;
};

// A value as a post's file keeps it, in the forms its ODBC driver writes: a date 'yyyy-MM-dd', a
// date-time 'yyyy-MM-dd HH:mm:ss.zzz', a null text as NULL.
QVariant valorDoFicheiro(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QString: return v.toString().isNull() ? QVariant() : v;
    default: return v;
    }
}

// Rows of one table gathered and written in batches, by one insert prepared once, through
// SQLite's own library: a file of thousands of documents is written in a moment.
struct Tabela {
    Tabela(QString n, QStringList c) : nome(std::move(n)), colunas(std::move(c)) {}
    QString nome;
    QStringList colunas;
    std::vector<QVariantList> linhas;
    std::optional<platform::SqliteStatement> insercao;
    void escreve(platform::SqliteFile& f) {
        if (linhas.empty()) return;
        if (!insercao) {
            QStringList nomes;
            for (const QString& c : colunas) nomes << platform::sqlName(c);
            insercao.emplace(f, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(platform::sqlName(nome), nomes.join(QStringLiteral(", ")),
                                         QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
        }
        for (const QVariantList& linha : linhas) {
            for (int j = 0; j < linha.size(); ++j) insercao->bind(j, valorDoFicheiro(linha[j]));
            insercao->step();
            insercao->reset();
        }
        linhas.clear();
    }
};

enum class Papel { Guia, Factura, VendaDinheiro, NotaCredito, Recibo, Transferencia, Quebra };

Papel papel(const QString& tipo) {
    if (tipo == QLatin1String("GT") || tipo == QLatin1String("GR")) return Papel::Guia;
    if (tipo == QLatin1String("VD")) return Papel::VendaDinheiro;
    if (tipo == QLatin1String("NC")) return Papel::NotaCredito;
    if (tipo == QLatin1String("RC")) return Papel::Recibo;
    if (tipo == QLatin1String("TR")) return Papel::Transferencia;
    if (tipo == QLatin1String("QB")) return Papel::Quebra;
    return Papel::Factura;
}

// The options of a type by what it does: destination (0 internal, 1 customer, 3 warehouse),
// current account (1 debit, 2 credit, 3 settled on the spot), treasury, stock (movement 1 out,
// 0 in; field 4 a transfer) and the parts of the stock it posts (quantity, value).
struct OpcoesTipo {
    int dest, cc, tesouraria, stock, movimento, campo, quantidade, valor;
};

OpcoesTipo opcoes(Papel p) {
    switch (p) {
    case Papel::Guia: return {1, 0, 0, 1, 1, 0, 1, 0};
    case Papel::Factura:
    case Papel::VendaDinheiro: return {1, 3, 1, 1, 1, 0, 1, 1};
    case Papel::NotaCredito: return {1, 2, 0, 1, 0, 0, 1, 1};
    case Papel::Recibo: return {1, 2, 1, 0, 0, 0, 0, 0};
    case Papel::Transferencia: return {3, 0, 0, 1, 0, 4, 1, 1};
    case Papel::Quebra: return {0, 0, 0, 1, 1, 0, 1, 1};
    }
    return {};
}

}  // namespace

void gravaEmpresaSintetica(platform::Connection& cn, EmpresaSintetica& e) {
    cn.execute(QStringLiteral("INSERT INTO Produto (RefProduto, ExportProduto) "
                              "SELECT 'R' || LPAD(CAST(g AS TEXT), 5, '0'), 0 FROM generate_series(1, %1) AS g")
                   .arg(e.produtos));
    for (int i = 1; i <= e.armazens; ++i)
        cn.execute(QStringLiteral("INSERT INTO Armazem (CodArmazem, DescArmazem) VALUES (?, ?)"),
                   {QStringLiteral("A%1").arg(i), QStringLiteral("Armazém %1").arg(i)});
    gravaEntidadesSerie(cn, QStringLiteral("Cliente"), "C", e.clientes);
    gravaEntidadesSerie(cn, QStringLiteral("Entidade"), "E", e.entidades);
    // Plain types: active, open to every user and entity, numbers of 8 digits, moving nothing.
    for (int i = 0; i < e.tipos.size(); ++i)
        cn.execute(QStringLiteral("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc, DestTipoDoc, MovStockDoc, "
                                  "TipoCCDoc, TipoDoc, NDigNumDoc, ActivoDoc, TodosUsamDoc, TodasEntUsamDoc, TipoStockDoc) "
                                  "VALUES (?, ?, ?, 0, 0, 0, 0, 8, 1, 1, 1, 0)"),
                   {i + 1, e.tipos[i], QStringLiteral("Tipo ") + e.tipos[i]});
    e.IdProdutos = ids(cn, QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto LIKE 'R%' ORDER BY RefProduto"));
    e.IdArmazens = ids(cn, QStringLiteral("SELECT IdArmazem FROM Armazem ORDER BY CodArmazem"));
}

void gravaOpcoesTiposPosto(platform::Connection& cn) {
    for (const platform::Record& r : cn.select(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc FROM TipoDocumento"))) {
        const OpcoesTipo o = opcoes(papel(r.text(QStringLiteral("CodTipoDoc")).trimmed()));
        cn.execute(QStringLiteral("UPDATE TipoDocumento SET DestTipoDoc = ?, TipoCCDoc = ?, FazMovTesDoc = ?, MovStockDoc = ?, "
                                  "TipoMovDoc = ?, TipoStockDoc = ?, ActQuantDoc = ?, ActValorDoc = ?, ActExiDoc = 0 "
                                  "WHERE IdTipoDoc = ?"),
                   {o.dest, o.cc, o.tesouraria, o.stock, o.movimento, o.campo, o.quantidade, o.valor, r.value(0)});
    }
    cn.execute(QStringLiteral("UPDATE Produto SET ControlaStock = 1, StockNegativo = 1"));
    cn.execute(QStringLiteral("UPDATE ConfigBase SET TemArmazens = 1"));
}

void gravaEmpresaQuePosta(platform::Connection& cn, EmpresaSintetica& empresa) {
    empresa.produtos = 30;
    empresa.clientes = 10;
    empresa.entidades = 4;
    gravaEmpresaSintetica(cn, empresa);
    gravaOpcoesTiposPosto(cn);
    for (int conta : {1, 2})
        cn.execute(QStringLiteral("INSERT INTO Contabanco (idContaB, MaxSaldoContaB, CtrSaldoContaB, MaxPendContaB, CtrPendContaB, "
                                  "CtrCreContaB, AcumDebContaB, AcumCreContaB, AcumDebPendente, AcumCrePendente, ExportContaB, "
                                  "SaldoIniContaB) VALUES (?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                   {conta});
}

ResumoPosto escrevePostoSintetico(const QString& caminho, const EmpresaSintetica& empresa, const PostoSintetico& p) {
    if (empresa.IdProdutos.empty() || empresa.IdArmazens.empty() || empresa.tipos.isEmpty() || empresa.clientes <= 0)
        throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Empresa sintética sem produtos, armazéns, tipos ou clientes"));
    Sorteio s(p.semente);
    ResumoPosto resumo;
    QFile::remove(caminho);
    {
        platform::Connection cn;
        cn.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + caminho, 0, 0, true);
        criaTabelasPosto(cn);
    }
    // The rows in one transaction: a failure leaves the tables empty.
    platform::SqliteFile f;
    f.open(caminho, platform::SqliteFile::Mode::ReadWrite);
    f.execute(QStringLiteral("BEGIN IMMEDIATE"));

    Tabela clientes{QStringLiteral("Cliente"), {QStringLiteral("CodEntidade"), QStringLiteral("NomeEntidade"), QStringLiteral("ExportEntidade")}};
    Tabela entidades{QStringLiteral("Entidade"), clientes.colunas};
    // New at the post: codes beyond the company's; the file also carries a few central ones.
    for (int i = 1; i <= p.clientesNovos; ++i)
        clientes.linhas.push_back({codigo("C", empresa.clientes + i), QStringLiteral("Cliente novo %1 d'Ávila; \"x\"").arg(i), 0});
    for (int i = 1; i <= qMin(3, empresa.clientes); ++i)
        clientes.linhas.push_back({codigo("C", i), QStringLiteral("Entidade %1").arg(i), 1});
    for (int i = 1; i <= p.entidadesNovas; ++i)
        entidades.linhas.push_back({codigo("E", empresa.entidades + i), QStringLiteral("Entidade nova %1").arg(i), 0});
    resumo.clientes = static_cast<long long>(clientes.linhas.size());
    resumo.entidades = static_cast<long long>(entidades.linhas.size());
    clientes.escreve(f);
    entidades.escreve(f);

    // Cash sessions of register 1, one a day from 2026-01-05, all but the last closed.
    Tabela sessoes{QStringLiteral("Sessao"), {QStringLiteral("IdSessao"), QStringLiteral("IdCaixaSessao"), QStringLiteral("NSeqSessao"),
                                              QStringLiteral("DtIniSessao"), QStringLiteral("StatusSessao"),
                                              QStringLiteral("IdFechoSessao")}};
    resumo.sessoes = p.sessoes;

    // Lots created at the post: negative ids, each of one product.
    Tabela lotes{QStringLiteral("ProdutoLote"), {QStringLiteral("IdLote"), QStringLiteral("IdProduto"), QStringLiteral("CodLote"),
                                                 QStringLiteral("dtLote"), QStringLiteral("DtValLote"), QStringLiteral("QtInLote"),
                                                 QStringLiteral("QtOutLote"), QStringLiteral("QtDevLote"), QStringLiteral("CloseLote")}};
    std::vector<std::pair<int, int>> loteProduto;  // (lot id, product id)
    std::vector<int> loteArmazem;  // the warehouse each lot is received in, when lots are received
    std::map<int, long long> recebido;  // a received lot's quantity in thousandths, by lot id
    for (int i = 1; i <= p.lotes; ++i) {
        const int indice = empresa.comLotes.empty() ? s.entre(0, static_cast<int>(empresa.IdProdutos.size()) - 1)
                                                    : empresa.comLotes[static_cast<size_t>(i - 1) % empresa.comLotes.size()];
        const int produto = empresa.IdProdutos[static_cast<size_t>(indice)];
        loteProduto.emplace_back(-i, produto);
        const size_t volta = static_cast<size_t>(i - 1) / std::max<size_t>(1, empresa.comLotes.size());
        loteArmazem.push_back(empresa.IdArmazens[volta % empresa.IdArmazens.size()]);
        lotes.linhas.push_back({-i, produto, QStringLiteral("L%1-%2").arg(p.posto).arg(i), QDate(2026, 1, 2), QDate(2027, 1, 2), 0, 0, 0, 0});
    }
    resumo.lotes = p.lotes;
    // Received lots are written once their lines are known.
    if (!p.lotesRecebidos) lotes.escreve(f);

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
                 QStringLiteral("PendenteMov"), QStringLiteral("SituacaoMov"), QStringLiteral("IdTipoMovInterno"),
                 QStringLiteral("Banco"), QStringLiteral("Balcao")}};
    int idMov = 0;
    const QDate inicio(2026, 1, 5);

    std::map<QString, int> numeros;  // the last number of each type
    // The last closed delivery note, which the next invoice may be made from: the invoice then
    // names its customer or entity and warehouse, and takes the whole quantity of its lines,
    // as an invoice made from a delivery note does. Each note is invoiced once.
    struct LinhaGuia {
        int id, produto;
        long long mil;  // line id, product index, quantity in thousandths
    };
    int guiaId = 0;
    bool guiaCliente = true;
    QString guiaEntidade;
    int guiaArmazem = 0;
    std::vector<LinhaGuia> guiaLinhas;
    long long idLinha = 0;
    const int nProdutos = static_cast<int>(empresa.IdProdutos.size());
    const int nArmazens = static_cast<int>(empresa.IdArmazens.size());
    // What the customers bought (closed sales and delivery notes to a customer) and has not been
    // taken back yet, by product and warehouse: what a credit note may return.
    struct Vendido {
        int produto, armazem;
        long long mil, preco;
    };
    std::vector<Vendido> vendidos;
    const auto pesado = [&](int i) { return std::find(empresa.pesados.begin(), empresa.pesados.end(), i) != empresa.pesados.end(); };
    for (int d = 1; d <= p.documentos; ++d) {
        QString tipo = empresa.tipos[s.entre(0, static_cast<int>(empresa.tipos.size()) - 1)];
        // A credit note takes back only goods sold before; while nothing is left to take back
        // the post issues an invoice instead (when it has the type).
        if (papel(tipo) == Papel::NotaCredito && vendidos.empty()) {
            for (const QString& t : empresa.tipos)
                if (papel(t) == Papel::Factura) {
                    tipo = t;
                    break;
                }
        }
        const Papel pp = papel(tipo);
        const int numero = ++numeros[tipo];
        const int facturado = s.em(85) ? 1 : (s.em(60) ? 2 : 0);
        bool cliente = !s.em(p.pctEntidades) || empresa.entidades <= 0;
        QString codEntidade;
        if (cliente)
            codEntidade = p.clientesNovos > 0 && s.em(10) ? codigo("C", empresa.clientes + s.entre(1, p.clientesNovos))
                                                         : codigo("C", s.entre(1, empresa.clientes));
        else
            codEntidade = p.entidadesNovas > 0 && s.em(20) ? codigo("E", empresa.entidades + s.entre(1, p.entidadesNovas))
                                                          : codigo("E", s.entre(1, empresa.entidades));
        const int sessao = p.sessoes > 0 && s.em(70) ? s.entre(1, p.sessoes) : 0;
        const QDate data = inicio.addDays((d - 1) * p.dias / qMax(1, p.documentos));
        int armazem = empresa.IdArmazens[static_cast<size_t>(s.entre(0, nArmazens - 1))];
        if (!cliente && !p.facturasEntidades && (pp == Papel::Factura || pp == Papel::NotaCredito)) {
            cliente = true;
            codEntidade = codigo("C", s.entre(1, empresa.clientes));
        }
        const bool daGuia = pp == Papel::Factura && guiaId > 0 && s.em(30) && (guiaCliente || p.facturasEntidades);
        if (daGuia) {
            cliente = guiaCliente;
            codEntidade = guiaEntidade;
            armazem = guiaArmazem;
        }
        // What names the document's other party: a customer or entity by its code, the
        // destination warehouse of a transfer by its id, nobody for a breakage.
        int destino = cliente ? 1 : 0;
        QVariant idEntidade = s.entre(1, 500);
        if (pp == Papel::Transferencia && nArmazens > 1) {
            destino = 3;
            const int i = static_cast<int>(std::find(empresa.IdArmazens.begin(), empresa.IdArmazens.end(), armazem) - empresa.IdArmazens.begin());
            idEntidade = empresa.IdArmazens[static_cast<size_t>((i + 1) % nArmazens)];
            codEntidade.clear();
        } else if (pp == Papel::Quebra) {
            destino = 0;
            idEntidade = 0;
            codEntidade.clear();
        } else if (pp != Papel::Factura && pp != Papel::Guia && pp != Papel::NotaCredito && !cliente) {
            // Cash sales and receipts are a customer's.
            cliente = true;
            destino = 1;
            codEntidade = codigo("C", s.entre(1, empresa.clientes));
        }

        int nLinhas = pp == Papel::Recibo ? 0 : s.entre(p.linhasMin, p.linhasMax);
        // A line for each goods taken back, at most one for each thing sold.
        if (pp == Papel::NotaCredito && !vendidos.empty()) nLinhas = std::min(nLinhas, static_cast<int>(vendidos.size()));
        long long totIli = 0, totIva = 0;
        std::vector<LinhaGuia> estas;
        for (int n = 1; n <= nLinhas; ++n) {
            ++idLinha;
            int iProduto = s.entre(0, nProdutos - 1);
            QVariant origemDoc = 0, origemLinha = 0;
            int procOrigem = 0;
            long long mil = 1000LL * s.entre(1, 12);
            if (pesado(iProduto)) mil = s.entre(150, 4500);
            int armazemLinha = armazem;
            long long precoVenda = 0;
            if (pp == Papel::NotaCredito && !vendidos.empty()) {
                const size_t i = static_cast<size_t>(s.entre(0, static_cast<int>(vendidos.size()) - 1));
                Vendido& v = vendidos[i];
                iProduto = v.produto;
                armazemLinha = v.armazem;
                precoVenda = v.preco;
                mil = std::min(v.mil, pesado(iProduto) ? static_cast<long long>(s.entre(100, 1000)) : 1000LL * s.entre(1, 3));
                v.mil -= mil;
                if (v.mil <= 0) vendidos.erase(vendidos.begin() + static_cast<long>(i));
            }
            if (daGuia && n <= static_cast<int>(guiaLinhas.size())) {
                const LinhaGuia& g = guiaLinhas[static_cast<size_t>(n - 1)];
                iProduto = g.produto;
                mil = g.mil;
                origemDoc = guiaId;
                origemLinha = g.id;
                procOrigem = 1;
            }
            const int idProduto = empresa.IdProdutos[static_cast<size_t>(iProduto)];
            int lote = 0;
            for (size_t k = 0; k < loteProduto.size(); ++k)
                if (loteProduto[k].second == idProduto && (!p.lotesRecebidos || loteArmazem[k] == armazemLinha))
                    lote = loteProduto[k].first;
            if (p.lotesRecebidos && lote != 0) recebido[lote] += mil;
            // Goods taken back at the price they were sold for.
            long long preco = s.entre(50, 9999);
            if (precoVenda > 0) preco = precoVenda;
            const long long liquido = (mil * preco + 500) / 1000;
            const long long iva = (liquido * 23 + 50) / 100;
            totIli += liquido;
            totIva += iva;
            const QString quant = milesimas(mil);
            linhas.linhas.push_back({idLinha, d, n, idProduto, codigo("R", iProduto + 1), QStringLiteral("Produto «%1»").arg(iProduto + 1),
                                     quant, quant, 1, euros(preco), 23, euros(liquido), euros(liquido), euros(iva), armazemLinha, lote,
                                     origemDoc, origemLinha, procOrigem, procOrigem ? quant : QStringLiteral("0"), 0, 0});
            estas.push_back({static_cast<int>(idLinha), iProduto, mil});
            // Sold with its value: an invoice's or cash sale's own line (a delivery note's goods
            // get their value only from the invoice made from it).
            const bool vende = (pp == Papel::Factura || pp == Papel::VendaDinheiro) && procOrigem == 0;
            if (vende && facturado == 1 && cliente && destino == 1) vendidos.push_back({iProduto, armazemLinha, mil, preco});
        }
        if (pp == Papel::Recibo) totIli = 100LL * s.entre(20, 500);
        const long long total = totIli + totIva;
        docs.linhas.push_back({d, s.entre(1, 99), tipo, numero, QStringLiteral("%1 %2/%3").arg(tipo).arg(numero).arg(p.posto),
                               destino, idEntidade, codEntidade.isEmpty() ? QVariant() : QVariant(codEntidade),
                               codEntidade.isEmpty() ? QString() : QStringLiteral("Nome de %1").arg(codEntidade), armazem,
                               sessao ? QVariant(sessao) : QVariant(), QDateTime(data, QTime(10, 0)), QDateTime(data.addDays(30), QTime(0, 0)),
                               facturado, euros(totIli), euros(totIva), euros(total),
                               euros(total), euros(totIli), euros(totIva), euros(total), 23,
                               euros(totIli), euros(totIva), 2, 1, 0, QStringLiteral("POSTO")});
        ++resumo.documentos;
        resumo.linhas += nLinhas;
        if (facturado > 0) {
            ++resumo.documentosFechados;
            resumo.linhasFechadas += nLinhas;
        }
        if (daGuia) guiaId = 0;
        if (pp == Papel::Guia && facturado == 1) {
            guiaId = d;
            guiaCliente = cliente;
            guiaEntidade = codEntidade;
            guiaArmazem = armazem;
            guiaLinhas = estas;
        }
        // Every closed invoice, cash sale and receipt is paid at the post, so that every one can
        // post with its treasury movement; a share of the other closed customer documents too.
        const bool pago = pp == Papel::Factura || pp == Papel::VendaDinheiro || pp == Papel::Recibo;
        if (facturado == 1 && (pago || (cliente && destino == 1 && s.em(40)))) {
            ++idMov;
            const bool cheque = pp != Papel::Factura && pp != Papel::NotaCredito && pp != Papel::Guia && s.em(30);
            movs.linhas.push_back({idMov, s.entre(1, 2), QStringLiteral("%1 %2").arg(tipo).arg(numero),
                                   cheque ? QStringLiteral("Cheque") : QStringLiteral("Pagamento"), QDateTime(data, QTime(10, 5)),
                                   QDateTime(data, QTime(0, 0)), 1, euros(total), 0, d, sessao ? QVariant(sessao) : QVariant(),
                                   euros(total), 0, 0, 0, cheque ? MovimentoCheque : MovimentoNumerario,
                                   cheque ? QVariant(QStringLiteral("Banco %1").arg(s.entre(1, 9))) : QVariant(),
                                   cheque ? QVariant(QStringLiteral("Balcão %1").arg(s.entre(1, 99))) : QVariant()});
        }
        if (docs.linhas.size() >= 2000) docs.escreve(f);
        if (linhas.linhas.size() >= 5000) linhas.escreve(f);
    }
    // Movements of no document: cash in and out of the sessions.
    for (int i = 1; i <= p.movimentosLivres; ++i) {
        ++idMov;
        const bool entrada = s.em(50);
        const long long valor = s.entre(100, 50000);
        const QDate dia = inicio.addDays(i % qMax(1, p.dias));
        movs.linhas.push_back({idMov, s.entre(1, 2), QString(), entrada ? QStringLiteral("Entrada de caixa") : QStringLiteral("Saída de caixa"),
                               QDateTime(dia, QTime(18, 0)), QDateTime(dia, QTime(0, 0)), 0,
                               entrada ? euros(valor) : QStringLiteral("0"), entrada ? QStringLiteral("0") : euros(valor), 0,
                               p.sessoes > 0 ? QVariant(s.entre(1, p.sessoes)) : QVariant(), 0, 0, 0, 0, MovimentoNumerario,
                               QVariant(), QVariant()});
    }
    // The sessions, each closed one with its closing movement when asked: the session's cash
    // leaves register 1 at the end of its day.
    for (int i = 1; i <= p.sessoes; ++i) {
        const QDate dia = inicio.addDays(i - 1);
        const bool fechada = i < p.sessoes;
        int fecho = 0;
        if (fechada && p.fechosSessao) {
            fecho = ++idMov;
            const long long valor = s.entre(5000, 90000);
            movs.linhas.push_back({fecho, 1, QStringLiteral("FECHO %1").arg(i), QStringLiteral("Fecho de caixa"),
                                   QDateTime(dia, QTime(20, 0)), QDateTime(dia, QTime(0, 0)), 0, QStringLiteral("0"),
                                   euros(valor), 0, i, 0, 0, 0, 0, MovimentoNumerario, QVariant(), QVariant()});
        }
        sessoes.linhas.push_back({i, 1, i, QDateTime(dia, QTime(8, 0)), fechada ? 1 : 0, fecho});
    }
    sessoes.escreve(f);
    if (p.lotesRecebidos) {
        for (QVariantList& l : lotes.linhas) l[5] = milesimas(recebido[l[0].toInt()]);
        lotes.escreve(f);
    }
    resumo.movimentos = idMov;
    docs.escreve(f);
    linhas.escreve(f);
    movs.escreve(f);
    f.execute(QStringLiteral("COMMIT"));
    carimbaPosto(f, QStringLiteral("Exportação do posto ") + p.posto, empresa.contribuinte, p.posto);
    return resumo;
}

}  // namespace demo
