// The product record's load of a search row: identity, texts, units, stock, the VAT rate at the
// document's date, the associated product, the base discounts, the average cost at the date, the
// price slots from the product card or the warehouse price schemes, the discounts of the line,
// the linear units, the document text in lines, the seller's commission; and the choice of a
// periodical's edition through the presenter's batch dialog.
#include "catalogue/clsProduto.h"

#include "config/ConfigBase.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Presenter.h"

namespace catalogue {

using KV2004RotinasBase::TextoParaValor;
using platform::Money;
using platform::Record;
using platform::Rounding;

namespace {

QString coluna(const char* nome, int i = -1) { return QString::fromLatin1(nome) + (i >= 0 ? QString::number(i) : QString()); }
// A number read as the program reads amounts (NULL and text without a number read 0).
Money N(const Record& r, const QString& c) { return TextoParaValor(r.text(c)); }
Money N(const Record& r, const char* c) { return N(r, coluna(c)); }
// A whole number (an identifier, a class, a flag): the number rounded, a half to the even one.
long long Inteiro(const Record& r, const QString& c) { return N(r, c).round(0, Rounding::HalfEven).raw() / Money::Scale; }
int L(const Record& r, const char* c) { return platform::toLong32(Inteiro(r, coluna(c))); }
short I(const Record& r, const QString& c) { return platform::toInteger16(Inteiro(r, c)); }
short I(const Record& r, const char* c) { return I(r, coluna(c)); }
// A flag read as an absolute value: the -1 of some databases counts as 1.
short Abs(const Record& r, const char* c) { return static_cast<short>(qAbs(I(r, c))); }
bool Um(const Record& r, const char* c) { return N(r, c) == Money::fromInt(1); }
QString T(const Record& r, const char* c) { return r.text(coluna(c)).trimmed(); }

}  // namespace

QString clsProduto::Descricao(const std::exception& e) {
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) return f->Description;
    return QString::fromLocal8Bit(e.what());
}

void clsProduto::FalhouCarga(const QString& texto, const QString& descricao) {
    MsgErro_ = texto;
    if (EnableEvent && OnErro) {
        QString d = descricao;
        QString m = MsgErro_;
        OnErro(d, m);
    }
    TimeOut = false;
}

void clsProduto::CarregarDadosProduto(bool PrecosFicha) {
    try {
        const Record& r = RSLINHA_.front();
        AcordoCompra_ = false;
        RefProduto = T(r, "RefDoProduto");
        RefFornecedor = T(r, "RefFornecedor");
        ID = L(r, "IdProduto");
        if (Recolha == 2) {
            rsFornecedor_ = cmdFornecedorProduto_.select({qlonglong(FornecedorID_), qlonglong(ID)}, 1);
            if (RefFornecedor.isEmpty() && FornecedorUsa && !rsFornecedor_.empty()) {
                RefFornecedor = T(rsFornecedor_.front(), "RefFornecedor");
                Referencia = RefFornecedor;
            }
        } else {
            rsFornecedor_.clear();
            Referencia = RefProduto;
        }
        rsFamilia_ = cmdFamilia_.select({qlonglong(L(r, "FamProduto"))}, 1);
        rsTipoProduto_ = cmdTipoProduto_.select({qlonglong(L(r, "TipoProd"))}, 1);
        TipoProduto = rsTipoProduto_.empty() ? QString() : T(rsTipoProduto_.front(), "CodTipoProduto");

        Designacao = T(r, "DescProduto");
        unidade_ = T(r, "UnidProduto");
        QtStock = N(r, "QtExiste");
        QtDisponivel = N(r, "QtDisponivel");
        // A weight barcode gave the quantity already.
        if (!CodBarPeso) QtDefault_ = N(r, "DefQuantDocProduto");
        QtComposto = N(r, "QtBaseCompostoProduto");
        CompostoProduto = Um(r, "CompostoProduto");
        Peso = N(r, "PesoUnidProduto");
        ComPeso = I(r, "ComPeso");
        ControlaStock = I(r, "ControlaStock");
        ExistenciaNegativa = I(r, "StockNegativo");
        UsaIvaCmp = Um(r, "UsaTxIvaCmpProduto");
        TextoObs1 = T(r, "Obs1Produto");
        TextoObs2 = T(r, "Obs2Produto");

        // The VAT rate in force at the document's date: the purchase rate for a purchase of a
        // product that has one, else the sale rate; the old rate before the date of the change.
        const bool compra = Recolha == 2 && UsaIvaCmp;
        const QString mudanca = T(r, compra ? "DtTxIvaCmp" : "DtTxIva");
        const Money actual = N(r, compra ? "TIVACmpProduto" : "TIVAProduto");
        if (mudanca.isEmpty() || DataMov >= KV2004RotinasBase::TextoParaData(mudanca)) TaxaIva = actual;
        else TaxaIva = N(r, compra ? "TxIvaOldCmp" : "TxIvaOld");

        IncIvaCmp = Abs(r, "IvaIncCmpProduto");
        ClasseDescontoProduto = I(r, "TipoDescProduto");
        Familia = L(r, "FamProduto");
        UsaDescontoFamilia = Um(r, "TemDescFamilia");
        Activo = Abs(r, "ActivoProduto");
        Actualizado = Abs(r, "ActProduto");
        QtAssociada = N(r, "QtAssProduto");
        IdAssociado = L(r, "IdAssProduto");
        EditAssociado = I(r, "EditQtAssProduto");
        RefAssociada.clear();
        PVPAssociado = Money();
        MolduraDp_ = N(r, "DpMolduraProduto");
        MolduraLg_ = N(r, "LgMolduraProduto");
        MolduraTp_ = I(r, "TpMolduraProduto");
        MolduraMinimo_ = N(r, "MinMolduraProduto");

        // The associated product goes with the line on customers' sales and orders, where the
        // document type asks for it, or when the product says it goes with every line.
        if (IdAssociado > 0 && !IgnoraTaxas_ && (VendaCliente || EncomendaCliente || VendaTaxas_ || I(r, "AssVendProduto") == 0)) {
            rsAssociado_ = cmdProdutoAssociado_.select({qlonglong(IdAssociado)}, 1);
            if (!rsAssociado_.empty()) {
                RefAssociada = T(rsAssociado_.front(), "RefProduto");
                PVPAssociado = N(rsAssociado_.front(), "PvpProduto");
            } else {
                IdAssociado = 0;
                QtAssociada = Money();
            }
        } else {
            IdAssociado = 0;
            RefAssociada.clear();
            QtAssociada = Money();
            EditAssociado = 0;
        }

        // Base discounts: the family's (whole percentages) when the product takes them, else its own.
        if (Familia > 0 && UsaDescontoFamilia) {
            if (!rsFamilia_.empty()) {
                const Record& f = rsFamilia_.front();
                Desconto1BaseFamilia = N(f, "DescBaseFam").round(0, Rounding::HalfEven);
                Desconto2BaseFamilia = N(f, "D2BaseFam").round(0, Rounding::HalfEven);
                ClasseDescontoFamilia = I(f, "ClasseFamilia");
            } else {
                Desconto1BaseFamilia = Desconto2BaseFamilia = Money();
                ClasseDescontoFamilia = 0;
            }
        } else {
            Desconto1BaseProduto = N(r, "DescBaseProduto");
            Desconto2BaseProduto = N(r, "D2BaseProduto");
            ClasseDescontoProduto = I(r, "ClasseProduto");
        }

        if (QtLinDocumento == Money()) QtLinDocumento = QtDefault();
        if (QtLinDocumento == Money()) QtLinDocumento = Money::fromInt(1);

        if (PMCOnLine) CalcularPMCData();

        // A failing price routine reports itself; the discounts are still looked up.
        if (PrecosFicha) CarregarPrecosFicha();
        else CarregarPrecosArmazem();
        ObterDescontos();

        if (I(r, "UnidLinProduto") == 1) {
            UniLinearUsa = true;
            UniLinearDesc = T(r, "DescUniLinProduto");
            UniLinearMedida = N(r, "DimXProduto");
        } else {
            UniLinearUsa = false;
            UniLinearDesc.clear();
            UniLinearMedida = Money();
        }

        // The product's text for the document, in lines the document's layout can print.
        if (I(r, "UsaDescProduto") == 1) {
            DescDocUsa = true;
            DividirTextoDoc(T(r, "TextoDocProduto"));
            DescDocUsa = DescDocNumLinhas > 0;
        } else {
            DescDocUsa = false;
            DescDocNumLinhas = 0;
            DescDocLinhas.clear();
        }

        // The commission basis of a sale: the family's class and rate, the product's own; then
        // the seller's rate.
        Comissao = Money();
        if (Recolha == 1) {
            ComissaoClasseFam = rsFamilia_.empty() ? short(0) : I(rsFamilia_.front(), "ClasseComissaoFamilia");
            ComissaoFamilia = rsFamilia_.empty() ? Money() : N(rsFamilia_.front(), "ComissaoFamilia");
            ComissaoClasseProd = I(r, "ClasseComiProduto");
            ComissaoProdUsaFamilia = N(r, "UsaComissaoFamilia") != Money();
            ComissaoProduto = N(r, "ComiBaseProduto");
            CarregaComissaoVendedor();
        }
    } catch (const std::exception& e) {
        FalhouCarga(QStringLiteral("Falha carregar dados iniciais do produto"), Descricao(e));
    }
}

namespace {

// Spaces only, as the stored texts are padded.
QString TiraEspacos(const QString& t, bool esquerda = true, bool direita = true) {
    qsizetype i = 0, j = t.size();
    if (esquerda)
        while (i < j && t.at(i) == QLatin1Char(' ')) ++i;
    if (direita)
        while (j > i && t.at(j - 1) == QLatin1Char(' ')) --j;
    return t.mid(i, j - i);
}

}  // namespace

void clsProduto::DividirTextoDoc(const QString& Texto) {
    constexpr int Largura = 50;
    const QString quebra = QStringLiteral("\r\n");
    DescDocLinhas.clear();
    int n = 0;
    QString resto = Texto;
    // A line break was met: a cut line then keeps its spaces, as typed.
    bool quebrou = false;
    while (!resto.isEmpty()) {
        QString linha;
        const qsizetype p = resto.indexOf(quebra);
        if (p == 0) {
            // Empty lines vanish.
            resto.remove(0, 2);
            quebrou = true;
            continue;
        }
        if (p > 0) {
            linha = resto.left(p);
            resto = resto.mid(p);
            quebrou = true;
        } else {
            linha = resto;
            resto.clear();
        }
        if (linha.size() > Largura) {
            const QString h = linha;
            if (h.at(Largura - 1) != QLatin1Char(' ') && h.at(Largura) != QLatin1Char(' ')) {
                // Cut at the last space before the 50th character; a word longer than the
                // line is left whole.
                const qsizetype k = h.lastIndexOf(QLatin1Char(' '), Largura - 2) + 1;
                if (k > 0) {
                    if (quebrou) {
                        linha = h.left(k);
                        resto = h.mid(k) + resto;
                    } else {
                        linha = TiraEspacos(h.left(k));
                        resto = TiraEspacos(h.mid(k - 1), true, false) + resto;
                    }
                }
            } else if (quebrou) {
                linha = h.left(Largura);
                QString depois = h.mid(Largura);
                if (depois.startsWith(QLatin1Char(' '))) depois.remove(0, 1);
                resto = depois + resto;
            } else {
                linha = TiraEspacos(h.left(Largura));
                resto = TiraEspacos(h.mid(Largura), true, false) + resto;
            }
            quebrou = false;
        }
        ++n;
        DescDocLinhas.append(linha);
    }
    // Blank lines at the end are not counted; the first line always is.
    while (n >= 2 && TiraEspacos(DescDocLinhas.at(n - 1)).isEmpty()) --n;
    DescDocNumLinhas = static_cast<short>(n);
}

Money clsProduto::FactorIvaCompra(int Ignorar) const {
    if (Ignorar == 0 && IncIvaCmp == 1) return TaxaIva.divide(Money::fromInt(100), Rounding::HalfEven);
    return Money();
}

void clsProduto::CarregarPrecosFornecedor() {
    PVPFornecedor = PUCFornecedor = PUCFornecedorSemDesc = Desconto1Forn = Desconto2Forn = Money();
    Precos[4].Valor = Precos[5].Valor = Precos[8].Valor = Money();
    if (Recolha != 2 || rsFornecedor_.empty()) return;
    const Record& f = rsFornecedor_.front();
    const Money factor = Money::fromInt(1) + FactorIvaCompra(0);
    PVPFornecedor = N(f, "Pvp4Produto");
    Precos[4].Valor = PVPFornecedor.multiply(factor, Rounding::HalfEven);
    if (I(f, "PUCIvaInc") != 1) {
        PUCFornecedor = N(f, "Pvp5Produto");
        Precos[5].Valor = PUCFornecedor.multiply(factor, Rounding::HalfEven);
    } else {
        PUCFornecedor = N(f, "PUCArtFornSemDesc");
        Precos[5].Valor = PUCFornecedor;
    }
    PUCFornecedorSemDesc = N(f, "PUCArtFornSemDesc");
    Precos[8].Valor = PUCFornecedorSemDesc;
    Desconto1Forn = N(f, "Desc1Forn");
    Desconto2Forn = N(f, "Desc2Forn");
}

void clsProduto::CarregarCustos(const Record& r) {
    PUC = N(r, "Pvp6Produto");
    Precos[6].Valor = PUC;
    PMC = PMCOnLine ? ValorPMCData : N(r, "Pvp7Produto");
    Precos[7].Valor = PMC;
    CarregarPrecosFornecedor();
}

void clsProduto::GuardarPrecosVenda(const std::array<Money, 4>& precos, const std::array<short, 4>& iva) {
    Pvp = precos[0];
    Pvp1 = precos[1];
    Pvp2 = precos[2];
    Pvp3 = precos[3];
    IncIvaPvp = iva[0];
    IncIvaPvp1 = iva[1];
    IncIvaPvp2 = iva[2];
    IncIvaPvp3 = iva[3];
    for (int i = 0; i < 4; ++i) Precos[i] = {precos[i], iva[i]};
}

void clsProduto::CarregarPrecosFicha() {
    try {
        const Record& r = RSLINHA_.front();
        const char* nomes[] = {"PvpProduto", "Pvp1Produto", "Pvp2Produto", "Pvp3Produto"};
        std::array<Money, 4> precos;
        for (int i = 0; i < 4; ++i) precos[i] = N(r, nomes[i]);
        // The prices first, as the slots take them; their flags after the costs.
        Pvp = precos[0];
        Pvp1 = precos[1];
        Pvp2 = precos[2];
        Pvp3 = precos[3];
        for (int i = 0; i < 4; ++i) Precos[i].Valor = precos[i];
        CarregarCustos(r);
        std::array<short, 4> iva;
        for (int i = 0; i < 4; ++i) iva[i] = I(r, coluna("PvpIvaInc", i == 0 ? -1 : i));
        GuardarPrecosVenda(precos, iva);
        for (int i = 4; i <= 8; ++i) Precos[i].IvaIncluido = IncIvaCmp;
    } catch (const std::exception& e) {
        FalhouCarga(QStringLiteral("Falha carregar preços da ficha do produto"), Descricao(e));
    }
}

Money clsProduto::PrecoPorCodigo(const Record& r, int codigo) const {
    const int fonte = codigo % 10;
    if (fonte > 3) return Money();
    const Money preco = N(r, coluna("PvpProd", fonte));
    const bool comIva = I(r, coluna("PvpIvaInc", fonte)) == 1;
    const int decimais = KV2004RotinasBase::NumDecimais(Config().PvpFormato);
    const Money cem = Money::fromInt(100);
    if (codigo / 10 == 1) return comIva ? preco : preco.multiplyDivide(cem + TaxaIva, cem, Rounding::HalfEven, decimais);
    return comIva ? preco.multiplyDivide(cem, cem + TaxaIva, Rounding::HalfEven, decimais) : preco;
}

void clsProduto::CarregarPrecosArmazem() {
    try {
        const Record& r = RSLINHA_.front();
        // The first switch on (value 1) decides all four prices: the warehouse row's own prices,
        // the row's scheme, the warehouse's scheme, or the product card's.
        const bool directos = Um(r, "ProdPrecosDirectos");
        const bool esquemaProduto = Um(r, "ProdComEsquema");
        const bool esquemaArmazem = Um(r, "ArmComEsquema");
        std::array<Money, 4> precos;
        std::array<short, 4> iva;
        for (int i = 0; i < 4; ++i) {
            if (directos) {
                precos[i] = N(r, coluna("PvpArm", i));
                iva[i] = I(r, coluna("ProdIvaInc", i));
            } else if (esquemaProduto) {
                precos[i] = PrecoPorCodigo(r, I(r, coluna("OrigPvp", i)));
                iva[i] = I(r, coluna("ProdIvaInc", i));
            } else if (esquemaArmazem) {
                precos[i] = PrecoPorCodigo(r, I(r, coluna("IgualPvp", i)));
                iva[i] = I(r, coluna("ArmIvaInc", i));
            } else {
                precos[i] = N(r, coluna("PvpProd", i));
                iva[i] = I(r, coluna("PvpIvaInc", i));
            }
        }
        Pvp = precos[0];
        Pvp1 = precos[1];
        Pvp2 = precos[2];
        Pvp3 = precos[3];
        for (int i = 0; i < 4; ++i) Precos[i].Valor = precos[i];
        CarregarCustos(r);
        GuardarPrecosVenda(precos, iva);
        for (int i = 4; i <= 8; ++i) Precos[i].IvaIncluido = IncIvaCmp;
    } catch (const std::exception& e) {
        FalhouCarga(QStringLiteral("Falha carregar preços por armazem"), Descricao(e));
    }
}

bool clsProduto::EscolherLote() {
    shell::PedidoLote pedido;
    pedido.Dono = Dono_;
    pedido.AdoCn = AdoCn;
    pedido.ID = ID;
    pedido.Designacao = Designacao;
    pedido.DataMov = DataMov;
    pedido.Recolha = Recolha;
    pedido.FornecedorID = FornecedorID_;
    pedido.LoteFreq = LoteFreq_;
    pedido.LoteFreqTipo = LoteFreqTipo_;
    pedido.LoteFreqOpcoes = LoteFreqOpcoes_;
    pedido.LoteFreqTam = LoteFreqTam_;
    pedido.LoteFreqSeq = LoteFreqSeq_;
    pedido.LoteFreqDev = LoteFreqDev_;
    pedido.LoteID = LoteID;
    pedido.LoteCodigo = LoteCodigo;
    const shell::RespostaLote resposta = shell::presenter().EscolheLote(pedido);
    if (resposta.Resposta) {
        LoteID = resposta.LoteID;
        LoteCodigo = resposta.LoteCodigo;
    } else {
        LoteCodigo.clear();
        LoteID = 0;
    }
    return resposta.Resposta;
}

}  // namespace catalogue
