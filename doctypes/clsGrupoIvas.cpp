// The VAT summary of one document: accumulation, recalculations, edits, the financial
// discount and the per-ton deductions.
#include "doctypes/clsGrupoIvas.h"

#include "shell/Fact2004Rotinas.h"
#include "shell/Formato.h"
#include "shell/KV2004RotinasBase.h"

#include <algorithm>

using platform::Money;
using platform::Rounding;

namespace {
const Money Um = Money::fromInt(1);
const Money MenosUm = Money::fromInt(-1);
}  // namespace

void clsGrupoIvas::Inicializar(bool bCalcFim, bool bPvpTon) {
    ivaEditado_ = ivaAlterado_ = false;
    proxima_ = 1;
    CasasDecimais = 2;
    status_ = true;
    calculoIvaFinalDoc_ = bCalcFim;
    QtTonON = bPvpTon;
    for (Linha& l : tabela_) {
        l.fill(Money());
        l[ColTaxa] = MenosUm;
    }
}

void clsGrupoIvas::limpa(int linha, int de, int ate) {
    for (int k = de; k <= ate; ++k) c(linha, k) = Money();
}

// ---- Row figures

// The VAT contained in the row's VAT-inclusive gross (column 10).
Money clsGrupoIvas::ivaIncluido(int linha) const {
    return Fact2004Rotinas::CalculaIvaIncluido(false, c(linha, ColIvaIncluido), c(linha, ColTaxa).toDouble() * 0.01,
                                               CasasDecimais);
}

Money clsGrupoIvas::IncidenciaTotal(int linha) const {
    return c(linha, ColIncidencia) + (c(linha, ColIvaIncluido) - ivaIncluido(linha));
}

Money clsGrupoIvas::ValorTotal(int linha) const { return c(linha, ColValorIva) + ivaIncluido(linha); }

Money clsGrupoIvas::IncidenciaCalculada(int linha) const {
    return marcada(linha, ColTon) ? c(linha, ColIncTon) : IncidenciaTotal(linha);
}

Money clsGrupoIvas::ValorCalculado(int linha) const {
    return marcada(linha, ColTon) ? c(linha, ColIvaTon) : ValorTotal(linha);
}

Money clsGrupoIvas::taxa(int LinhaIva) const {
    if (LinhaIva < 1 || LinhaIva > 4) return MenosUm;
    return c(LinhaIva, ColTaxa);
}

Money clsGrupoIvas::Incidencia(int LinhaIva) const {
    if (LinhaIva < 1 || LinhaIva > 4) return MenosUm;
    if (marcada(LinhaIva, ColEditado)) return c(LinhaIva, ColIncEditada);
    if (marcada(LinhaIva, ColDescFin)) return c(LinhaIva, ColIncDescFin);
    return IncidenciaCalculada(LinhaIva);
}

Money clsGrupoIvas::valor(int LinhaIva) const {
    if (LinhaIva < 1 || LinhaIva > 4) return MenosUm;
    if (marcada(LinhaIva, ColEditado)) return c(LinhaIva, ColIvaEditado);
    if (marcada(LinhaIva, ColDescFin)) return c(LinhaIva, ColIvaDescFin);
    return ValorCalculado(LinhaIva);
}

Money clsGrupoIvas::ArrayIvas(int LinhaIva, int ColIva) const {
    if (LinhaIva < 1 || LinhaIva > 4 || ColIva < ColTaxa || ColIva > ColValorIva) return MenosUm;
    return c(LinhaIva, ColIva);
}

int clsGrupoIvas::UltimaLinhaIva() const {
    for (int l = 4; l >= 1; --l)
        if (emUso(l)) return l;
    return 0;
}

// ---- Accumulation

bool clsGrupoIvas::Acumular(double nTaxa, Money nIncidencia, Money nValorIva, Money nValorDesc, bool bIvaInc,
                            bool bReCalcula, Money Peso) {
    const Money taxaLinha = Money::fromDouble(nTaxa);
    // A negative rate would take a row that never counts as in use (a free row is marked by
    // -1), and every later rate would land behind it: refused as a rate the summary cannot hold.
    if (taxaLinha < Money()) {
        status_ = false;
        return false;
    }
    int l = 1;
    while (l < proxima_ && c(l, ColTaxa) != taxaLinha) ++l;
    if (l == Linhas) {
        status_ = false;
        if (OnExcessoTaxas) OnExcessoTaxas();
        return false;
    }
    if (l == proxima_) {
        ++proxima_;
        c(l, ColTaxa) = taxaLinha;
    }
    c(l, ColDescontos) += nValorDesc;
    if (bIvaInc && calculoIvaFinalDoc_) {
        c(l, ColIvaIncluido) += nIncidencia + nValorIva;
    } else {
        c(l, ColIncidencia) += nIncidencia;
        c(l, ColValorIva) += nValorIva;
        if (bReCalcula && calculoIvaFinalDoc_)
            c(l, ColValorIva) = c(l, ColIncidencia).multiplyDivide(nTaxa, 100.0, Rounding::HalfUp, CasasDecimais);
    }
    c(l, ColPeso) += Peso;
    if (QtTonON && !CalcularPvpTon(l)) {
        status_ = false;
        if (OnErroDescontoFrete) OnErroDescontoFrete(taxaLinha);
        return false;
    }
    return true;
}

// The per-ton step: the price and freight per 1000 kg of the row's weight are taken off its
// taxable amount, cut down to the summary's decimals, and the VAT recomputed on what is left.
// A deduction that would leave nothing taxable is not made, and the step fails.
bool clsGrupoIvas::CalcularPvpTon(int linha) {
    Money inc = IncidenciaTotal(linha);
    const Money iva = ValorTotal(linha);
    const Money kg = c(linha, ColPeso);
    Money preco, frete;
    bool certo = true;
    if (kg <= Money() || inc <= Money()) {
        c(linha, ColIncTon) = inc;
        c(linha, ColIvaTon) = iva;
    } else {
        // The price and the freight per 1000 kg, each share cut down once from its exact value.
        const Money mil = Money::fromInt(1000);
        const Money e = (PvpTon + PvpFrete).multiplyDivide(kg, mil, Rounding::Floor, CasasDecimais);
        Money deducao;
        if (e < inc) {
            deducao = e;
            frete = PvpFrete.multiplyDivide(kg, mil, Rounding::Floor, CasasDecimais);
            preco = e - frete;
        } else {
            certo = false;
        }
        inc -= deducao;
        c(linha, ColIncTon) = inc;
        c(linha, ColIvaTon) = Fact2004Rotinas::CalculaIva(
            false, inc, Money::fromDoubleProduct(c(linha, ColTaxa).toDouble(), 0.01), CasasDecimais);
    }
    c(linha, ColTon) = Um;
    c(linha, ColDescPreco) = preco;
    c(linha, ColDescFrete) = frete;
    return certo;
}

// ---- Edits

void clsGrupoIvas::setIncidencia_Editada(int LinhaIva, Money vData) {
    if (LinhaIva < 1 || LinhaIva > NumeroLinhasIva()) return;
    c(LinhaIva, ColEditado) = Um;
    c(LinhaIva, ColIncEditada) = vData;
    ivaEditado_ = true;
    if (OnEdicaoIva) OnEdicaoIva();
}

void clsGrupoIvas::setValor_Editado(int LinhaIva, Money vData) {
    if (LinhaIva < 1 || LinhaIva > NumeroLinhasIva()) return;
    c(LinhaIva, ColEditado) = Um;
    c(LinhaIva, ColIvaEditado) = vData;
    // The taxable amount stays what it was computed to be, even over an earlier edit of it.
    c(LinhaIva, ColIncEditada) = IncidenciaCalculada(LinhaIva);
    ivaEditado_ = true;
    if (OnEdicaoIva) OnEdicaoIva();
}

void clsGrupoIvas::AnularEdicao() {
    ivaEditado_ = ivaAlterado_ = false;
    for (int l = 1; l <= Linhas; ++l) limpa(l, ColEditado, ColIvaDescFin);
    if (OnEdicaoCancelada) OnEdicaoCancelada();
}

// ---- Recalculations

bool clsGrupoIvas::Processar() {
    std::stable_sort(tabela_.begin(), tabela_.begin() + NumeroLinhasIva(),
                     [](const Linha& a, const Linha& b) { return a[ColTaxa] < b[ColTaxa]; });
    return false;
}

Money clsGrupoIvas::RecalcularIVA(const QString& sFormato) {
    status_ = true;
    CasasDecimais = KV2004RotinasBase::NumDecimais(sFormato);
    ivaEditado_ = ivaAlterado_ = false;
    Processar();
    Money total;
    for (int l = 1; l <= 4; ++l) {
        limpa(l, ColEditado, ColIvaDescFin);
        limpa(l, ColTon, ColDescFrete);
        if (!emUso(l)) continue;
        if (QtTonON && !CalcularPvpTon(l)) {
            status_ = false;
            mensagem_ = QStringLiteral("Falha ao processar Incidência na Taxa de IVA ") +
                        shell::Formato(c(l, ColTaxa), QStringLiteral("#0.0"), Rounding::HalfAwayFromZero) +
                        QStringLiteral("%");
        }
        // In per-ton mode the row's VAT after its deduction, as valor reads it from now on.
        total += valor(l);
    }
    return total;
}

Money clsGrupoIvas::RecalcularOLD(const QString& sFormato) {
    CasasDecimais = KV2004RotinasBase::NumDecimais(sFormato);
    ivaEditado_ = ivaAlterado_ = false;
    Processar();
    Money total;
    for (int l = 1; l <= 4; ++l) {
        limpa(l, ColEditado, ColIvaDescFin);
        if (!emUso(l)) continue;
        if (!calculoIvaFinalDoc_) {
            total += valor(l);
            continue;
        }
        // The VAT of the whole taxable amount against the VAT accumulated line by line: the
        // greater one is kept, and when it is the recomputed one the taxable amount gives up
        // the difference, so that taxable amount plus VAT stays what the lines added up to.
        const Money v = KV2004RotinasBase::ArredondaPar(Incidencia(l), CasasDecimais);
        const Money b = valor(l);
        const Money e =
            Fact2004Rotinas::CalculaIva(false, v, Money::fromDoubleProduct(c(l, ColTaxa).toDouble(), 0.01), CasasDecimais);
        Money iva = b;
        if (e > b) {
            c(l, ColIncidencia) = v - (e - b);
            iva = e;
        } else if (e < b) {
            c(l, ColIncidencia) = v;
        } else if (c(l, ColIvaIncluido) != Money()) {
            c(l, ColIncidencia) = IncidenciaTotal(l);
        }
        // Columns 2 and 3 now hold the whole row, the VAT-inclusive lines' share included:
        // that share leaves column 10, or it would be counted again.
        c(l, ColIvaIncluido) = Money();
        c(l, ColValorIva) = iva;
        total += iva;
    }
    return total;
}

bool clsGrupoIvas::RecalcularAcertarX(const QString& sFormato, Money IvaIndicado, Money MercIndicado) {
    const Money t = RecalcularOLD(sFormato);
    // The whole difference goes to the last row in use, the highest rate after the sort; with
    // no row in use there is nothing to adjust, and a needed adjustment fails.
    const int u = UltimaLinhaIva();
    bool semAcerto = true;
    if (t != IvaIndicado) {
        if (u == 0) return false;
        c(u, ColValorIva) += IvaIndicado - t;
        semAcerto = false;
    }
    const Money m = Mercadoria();
    if (m != MercIndicado) {
        if (u == 0) return false;
        c(u, ColIncidencia) += MercIndicado - m;
        semAcerto = false;
    }
    return semAcerto;
}

// ---- Financial discount

bool clsGrupoIvas::CalcularDescFinanceiro(Money valor, int Tipo) {
    AnularEdicao();
    const Money mercadoria = Mercadoria();
    if (Tipo == 0 ? valor > mercadoria : valor > mercadoria + TotalIVA()) return false;
    Money resto = valor;
    for (int l = NumeroLinhasIva(); l >= 1 && resto > Money(); --l) {
        const Money montante = Tipo == 0 ? IncidenciaCalculada(l) : ValorCalculado(l) + IncidenciaCalculada(l);
        Money fica;
        if (resto >= montante) {
            resto -= montante;
        } else {
            fica = montante - resto;
            resto = Money();
        }
        c(l, ColDescFin) = Um;
        const Money taxaLinha = c(l, ColTaxa);
        if (Tipo == 0) {
            c(l, ColIncDescFin) = fica;
            c(l, ColIvaDescFin) = fica.multiplyDivide(taxaLinha, Money::fromInt(100), Rounding::HalfUp, CasasDecimais);
        } else {
            // The VAT inside the amount, fica − fica ÷ (1 + rate/100), is fica × rate ÷ (100 + rate).
            const Money iva =
                fica.multiplyDivide(taxaLinha, Money::fromInt(100) + taxaLinha, Rounding::HalfUp, CasasDecimais);
            c(l, ColIncDescFin) = fica - iva;
            c(l, ColIvaDescFin) = iva;
        }
        ivaAlterado_ = true;
    }
    if (OnAlteracaoIva) OnAlteracaoIva();
    return true;
}

Money clsGrupoIvas::DescontoFinanceiro() const {
    Money s;
    for (int l = 1; l <= 4; ++l)
        if (emUso(l) && marcada(l, ColDescFin)) s += IncidenciaCalculada(l) - c(l, ColIncDescFin);
    return s;
}

Money clsGrupoIvas::DescontoFinanceiroIVA() const {
    Money s;
    for (int l = 1; l <= 4; ++l)
        if (emUso(l) && marcada(l, ColDescFin)) s += ValorCalculado(l) - c(l, ColIvaDescFin);
    return s;
}

// ---- Totals

Money clsGrupoIvas::Mercadoria() const {
    Money s;
    for (int l = 1; l <= 4; ++l)
        if (emUso(l)) s += Incidencia(l);
    return s;
}

Money clsGrupoIvas::TotalIVA() const {
    Money s;
    for (int l = 1; l <= 4; ++l)
        if (emUso(l)) s += valor(l);
    return s;
}

bool clsGrupoIvas::HouveDescontos() const {
    Money s;
    for (int l = 1; l <= 4; ++l)
        if (emUso(l)) s += c(l, ColDescontos);
    return s != Money();
}

Money clsGrupoIvas::TotalD1() const {
    Money s;
    for (int l = 1; l <= 4; ++l)
        if (QtTonON && emUso(l)) s += c(l, ColDescPreco);
    return s;
}

Money clsGrupoIvas::TotalD2() const {
    Money s;
    for (int l = 1; l <= 4; ++l)
        if (QtTonON && emUso(l)) s += c(l, ColDescFrete);
    return s;
}

Money clsGrupoIvas::TotalKilos() const {
    Money s;
    for (int l = 1; l <= 4; ++l)
        if (QtTonON && emUso(l)) s += c(l, ColPeso);
    return s;
}
