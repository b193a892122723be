// The VAT summary of one document: one row per VAT rate (at most four) into which the
// document's lines are accumulated, and from which its four VAT slots are filled.
#pragma once

#include "platform/Money.h"

#include <QString>
#include <array>
#include <functional>

class clsGrupoIvas {
public:
    using Money = platform::Money;

    // Columns of a row.
    enum Coluna {
        ColTaxa = 1,         // rate in percent; -1 in a free row
        ColIncidencia,       // taxable amount of the lines priced without VAT
        ColValorIva,         // their VAT, or the VAT recomputed on column 2
        ColEditado,          // 1 when the user edited the row
        ColIncEditada,       // edited taxable amount
        ColIvaEditado,       // edited VAT
        ColDescFin,          // 1 when a financial discount was spread on the row
        ColIncDescFin,       // taxable amount after the financial discount
        ColIvaDescFin,       // VAT after the financial discount
        ColIvaIncluido,      // gross of the lines priced with VAT, when VAT is calculated at the end
        ColDescontos,        // line discounts
        ColPeso,             // weight of the goods, kilograms
        ColTon,              // 1 when the per-ton step ran for the row
        ColIncTon,           // taxable amount after the per-ton deduction
        ColIvaTon,           // VAT after the per-ton deduction
        ColDescPreco,        // per-ton price deduction
        ColDescFrete,        // per-ton freight deduction
    };
    static constexpr int Linhas = 5;    // row 5 never gets a rate: it marks a full summary
    static constexpr int Colunas = 17;

    clsGrupoIvas() { Inicializar(false, false); }

    // ---- Settings, read and written freely
    bool QtTonON = false;       // every row accumulated gets the per-ton step
    Money PvpTon;               // price per 1000 kg deducted by the per-ton step
    Money PvpFrete;             // freight per 1000 kg deducted by the per-ton step
    int CasasDecimais = 2;      // decimals of the summary's amounts

    // ---- Notifications; none is needed
    std::function<void()> OnExcessoTaxas;            // a line brought a fifth rate
    std::function<void()> OnEdicaoIva;               // a row was edited
    std::function<void()> OnAlteracaoIva;            // a financial discount was spread
    std::function<void()> OnEdicaoCancelada;         // edits and discounts were cancelled
    std::function<void(Money)> OnErroDescontoFrete;  // the per-ton step failed for the line's rate

    // ---- State
    QString Mensagem() const { return mensagem_; }
    bool IvaEditado() const { return ivaEditado_; }
    bool IvaAlterado() const { return ivaAlterado_; }
    bool CalculoIvaFinalDoc() const { return calculoIvaFinalDoc_; }
    // False after a refused fifth rate or a failed per-ton step.
    bool Status() const { return status_; }
    int NumeroLinhasIva() const { return proxima_ - 1; }
    // 2 when edited, 1 when VAT is calculated at the end of the document, 0 otherwise.
    int IvaFinalDoc() const { return ivaEditado_ ? 2 : (calculoIvaFinalDoc_ ? 1 : 0); }

    // Empties the summary; the per-ton prices and the message stay.
    void Inicializar(bool bCalcFim, bool bPvpTon);
    // Adds one line: its rate in percent (a double, read to four decimals) and its amounts as
    // they are. False when it brought a fifth rate (nothing added) or its row's per-ton step
    // failed; a negative rate is refused likewise (see the source).
    bool Acumular(double nTaxa, Money nIncidencia, Money nValorIva, Money nValorDesc, bool bIvaInc, bool bReCalcula,
                  Money Peso);

    // Rate, taxable amount and VAT of row 1 to 4: the edited figure, else the one after the
    // financial discount, else the calculated one; -1 for any other row.
    Money taxa(int LinhaIva) const;
    Money Incidencia(int LinhaIva) const;
    Money valor(int LinhaIva) const;
    // The stored cell of rows 1 to 4, columns 1 to 3; -1 outside.
    Money ArrayIvas(int LinhaIva, int ColIva) const;

    // User edits of a row in use (others are ignored).
    void setIncidencia_Editada(int LinhaIva, Money vData);
    void setValor_Editado(int LinhaIva, Money vData);
    void AnularEdicao();

    // Sorts the rows in use by rate, moving whole rows; returns False.
    bool Processar();
    // The VAT total after sorting and cancelling edits, discounts and earlier per-ton results;
    // sFormato's decimals become CasasDecimais.
    Money RecalcularIVA(const QString& sFormato);
    // With VAT at the end, recomputes each row's VAT on its whole taxable amount.
    Money RecalcularOLD(const QString& sFormato);
    // RecalcularOLD, then forces the totals onto the ones given through the last row in use;
    // True when nothing had to be forced.
    bool RecalcularAcertarX(const QString& sFormato, Money IvaIndicado, Money MercIndicado);

    // Spreads a settlement discount from the highest rate down; Tipo 0: the amount is without
    // VAT, any other: with VAT. False when it exceeds the goods (or goods and VAT).
    bool CalcularDescFinanceiro(Money valor, int Tipo);
    Money DescontoFinanceiro() const;
    Money DescontoFinanceiroIVA() const;

    Money Mercadoria() const;
    Money TotalIVA() const;
    bool HouveDescontos() const;
    Money TotalD1() const;      // per-ton price deductions
    Money TotalD2() const;      // per-ton freight deductions
    Money TotalKilos() const;

private:
    using Linha = std::array<Money, Colunas + 1>;  // index 0 unused: columns keep their numbers

    Money& c(int linha, int coluna) { return tabela_[linha - 1][coluna]; }
    Money c(int linha, int coluna) const { return tabela_[linha - 1][coluna]; }
    bool emUso(int linha) const { return linha >= 1 && linha <= 4 && c(linha, ColTaxa) >= Money(); }
    bool marcada(int linha, int coluna) const { return c(linha, coluna) == Money::fromInt(1); }
    void limpa(int linha, int de, int ate);
    Money ivaIncluido(int linha) const;

    Money IncidenciaTotal(int linha) const;
    Money ValorTotal(int linha) const;
    Money IncidenciaCalculada(int linha) const;
    Money ValorCalculado(int linha) const;
    bool CalcularPvpTon(int linha);
    int UltimaLinhaIva() const;

    std::array<Linha, Linhas> tabela_{};
    int proxima_ = 1;
    bool calculoIvaFinalDoc_ = false;
    bool ivaEditado_ = false;
    bool ivaAlterado_ = false;
    bool status_ = true;
    QString mensagem_;
};
