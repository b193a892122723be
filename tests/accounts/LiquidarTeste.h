// The fixture of the settlement tests: a company with a euro base and known number formats, a
// customer and a supplier, entries made to measure, and a settlement object on the fixture's
// connection; and the tests' door to the settlement's currency amounts.
#pragma once

#include "TesourariaTeste.h"
#include "accounts/clsLiquidar.h"
#include "common/EntidadesTeste.h"
#include "config/ConfigBase.h"

namespace testsupport {

// The base currency and the formats a settlement reads, set for one test and put back after it
// (the configuration is one object for the whole run). Euro base; base and euro amounts with 2
// decimals, escudos with 0, other currencies with 3; percentages without decimals.
class ConfigLiquidacao {
public:
    explicit ConfigLiquidacao(short base = 2) : guardado_(ler()) {
        ConfigBase& c = Config();
        c.MoedaBaseEmpresa = base;
        c.VendasFormato = base == 1 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00");
        c.VendasEscudos = QStringLiteral("#,##0");
        c.VendasEuros = QStringLiteral("#,##0.00");
        c.VendasOutras = QStringLiteral("#,##0.000");
        c.PercentagemFormato = QStringLiteral("#0");
    }
    ~ConfigLiquidacao() { escrever(guardado_); }
    ConfigLiquidacao(const ConfigLiquidacao&) = delete;
    ConfigLiquidacao& operator=(const ConfigLiquidacao&) = delete;

private:
    struct Valores {
        short base;
        QString formatos[5];
    };
    static Valores ler() {
        const ConfigBase& c = Config();
        return {c.MoedaBaseEmpresa, {c.VendasFormato, c.VendasEscudos, c.VendasEuros, c.VendasOutras, c.PercentagemFormato}};
    }
    static void escrever(const Valores& v) {
        ConfigBase& c = Config();
        c.MoedaBaseEmpresa = v.base;
        QString* campos[] = {&c.VendasFormato, &c.VendasEscudos, &c.VendasEuros, &c.VendasOutras, &c.PercentagemFormato};
        for (int i = 0; i < 5; ++i) *campos[i] = v.formatos[i];
    }
    Valores guardado_;
};

class LiquidarTeste : public PgTest {
protected:
    void SetUp() override {
        PgTest::SetUp();
        UserFact().CODIGO = QStringLiteral("OPERADOR");
        liq.setAdoLiq(&cn);
        cliente = criaEntidade(cn, NomeTabCliente);
        fornecedor = criaEntidade(cn, NomeTabFornecedor);
    }
    void TearDown() override {
        UserFact().CODIGO.clear();
        PgTest::TearDown();
    }

    // An effective (or, with tipoMov 1, pending) entry of kind tipoLanc (1 debit, 2 credit) of
    // the customer (tipoEntidade 1) or the supplier, of valor in both currency columns.
    int entrada(short tipoEntidade, short tipoLanc, const QString& valor, const QString& numero, const QDate& emissao,
                short tipoMov = 0) {
        LancamentoCC l;
        l.tipoEntidade = tipoEntidade;
        l.idEntidade = tipoEntidade == 1 ? cliente : fornecedor;
        l.tipoLanc = tipoLanc;
        l.tipoMov = tipoMov;
        l.txtNumDoc = numero;
        l.datEmi = emissao;
        const platform::Money v = platform::Money::parse(valor);
        (tipoLanc == 2 ? l.valorCre : l.valorDeb) = v;
        (tipoLanc == 2 ? l.valorCreMd : l.valorDebMd) = v;
        return criaLancamentoCC(cn, l);
    }
    platform::Record entrada(int id) {
        auto r = cn.selectOne(QStringLiteral("SELECT * FROM CCorrente WHERE IdCC = %1").arg(id));
        if (!r) throw platform::Failure(0, QStringLiteral("Lançamento %1 inexistente").arg(id));
        return *r;
    }
    std::vector<platform::Record> liquidacoes() {
        return cn.select(QStringLiteral("SELECT * FROM LiquidaCC ORDER BY IdCCLiquidador, IdCCLiquidado"));
    }
    // A base-currency (euro) settlement of valor, discount desconto at taxa percent.
    bool liquida(int liquidador, int liquidado, double valor, double desconto = 0, double taxa = 0, short tipoDesc = 0) {
        return liq.Liquidar(QDate(2026, 3, 20), platform::Money::fromDouble(valor), platform::Money::fromDouble(desconto),
                            taxa, liquidador, liquidado, tipoDesc, 2, 2, 1, 2, 1);
    }

    ConfigLiquidacao cfg;  // before the settlement object, which reads the configuration
    clsLiquidar liq;
    int cliente = 0;
    int fornecedor = 0;
};

}  // namespace testsupport

// The door the tests use to the settlement's currency amounts and context.
class LiquidarAcesso {
public:
    struct Valores {
        platform::Money pagoBase, descontoBase, pagoMd, descontoMd, pagoMdDocLiq, descontoMdDocLiq;
    };
    // ConverterValores for a settling entry of entity type tipoEntidade and kind tipoLanc.
    static Valores Converter(clsLiquidar& l, double pago, double desc, short moedaActual, short moedaLinha,
                             double cambioLinha, short moedaDoc, double cambioDoc, short tipoEntidade = 1,
                             short tipoLanc = 2) {
        clsLiquidar::RegistoLiquidacao a, b;
        a.TipoEntidadeCC = tipoEntidade;
        a.TipoLancCC = tipoLanc;
        l.ConverterValores(platform::Money::fromDouble(pago), platform::Money::fromDouble(desc), moedaActual, moedaLinha, cambioLinha, moedaDoc, cambioDoc, a, b);
        return {l.PagoBase, l.DescontoBase, l.PagoMd, l.DescontoMd, l.PagoMdDocLiq, l.DescontoMdDocLiq};
    }
    static const clsMoeda& Moeda(const clsLiquidar& l) { return l.moeda_; }
};
