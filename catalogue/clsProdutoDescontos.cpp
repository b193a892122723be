// The pricing of a document line: the customer's special price and the promotions, the discount
// cascade of a sale or purchase, the seller's commission rate and the average cost at the
// movement date. Everything reads on the caller's connection and writes nothing.
#include "catalogue/clsProduto.h"

#include "config/ConfigBase.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/KV2004RotinasBase.h"

namespace catalogue {

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoParaValor;
using platform::Money;
using platform::Record;
using platform::Rounding;

namespace {

// Each query below hands back its columns as text, so amounts, percentages and whole numbers alike
// are read through here.
Money N(const Record& r, const char* c) { return TextoParaValor(r.text(QString::fromLatin1(c))); }
// Rounds before dividing the scaled raw value, so the division has no remainder to drop: 2.6 gives
// 3, and 2.5 goes to the even 2.
long long Inteiro(const Record& r, const char* c) { return N(r, c).round(0, Rounding::HalfEven).raw() / Money::Scale; }
// Identifiers and classes enter the SQL texts through this, as plain digits with at most a minus
// sign, so they need no quoting.
QString Id(long long v) { return QString::number(v); }

// The net of a price and two cascaded discounts, worked in floating point as the price lists
// are, and held as money.
Money Liquido(Money preco, Money d1, Money d2) {
    // The second discount is taken on what the first one leaves, not added to it: 100 with 10 and
    // 5 gives 0.9 * 100 * 0.95 = 85.50, where a single 15 would give 85.
    return Money::fromDouble((1.0 - d1.toDouble() / 100.0) * preco.toDouble() * (1.0 - d2.toDouble() / 100.0));
}

}  // namespace

// Reports a failed lookup. Unlike FalhouCarga, which clears TimeOut, it raises the flag when asked
// and otherwise leaves it as it was, so a mark set by an earlier failure survives a later report.
void clsProduto::FalhouFonte(const QString& texto, const QString& descricao, bool comTimeOut) {
    // The message and the flag are set before the event is tested, so they hold the failure even
    // when events are off or no handler is attached, and a handler already finds them in place.
    MsgErro_ = texto;
    if (comTimeOut) TimeOut = true;
    if (EnableEvent && OnErro) {
        // The handler gets local copies, so whatever it writes into its arguments does not reach
        // MsgErro_.
        QString d = descricao;
        QString m = MsgErro_;
        OnErro(d, m);
    }
}

// Gives the caller's connection or throws when none is set. The pricing methods call it inside
// their try blocks, so a line without a connection ends as a reported failure and not as a null
// dereference.
platform::Connection& clsProduto::Ligacao() const {
    if (!AdoCn) throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return *AdoCn;
}

// ---- Special price and promotions ---------------------------------------------------------------

bool clsProduto::CarregaPvpEspecial() {
    // Cleared before the test on Recolha, so a purchase line leaves here with the triplet at 0 and
    // not with the values of an earlier line.
    PvpEspecial = Desc1Especial = Desc2Especial = Money();
    if (Recolha != 1) return false;
    bool found = false;
    // Stays 0 unless a special price is found; CarregaPvpPromocao compares its own net with it.
    Money net;
    try {
        // Rows of this customer and of customer 0 both qualify. Sorting by IdCliente first puts
        // the customer's own row ahead of the general one whatever their quantities; among rows of
        // the same customer the highest Quantidade below the line's quantity wins. With rows at 0
        // and 10, a line of 5 takes the first and a line of 12 the second.
        const auto r = Ligacao().selectOne(
            QStringLiteral("SELECT DescProduto, D2Produto, PrecoProduto ") + QStringLiteral(" FROM ") + NomeTabClienteDesconto +
            QStringLiteral(" WHERE IdProduto = ") + Id(ID) + QStringLiteral(" AND IdCliente IN ( ") + Id(ClienteID) +
            QStringLiteral(", 0 ) ") + QStringLiteral(" AND Quantidade < ") + NumeroSQL(QtLinDocumento) +
            QStringLiteral(" ORDER BY IdCliente DESC, Quantidade DESC ") + MotorSQL(Ligacao()).Limite(1));
        if (r) {
            Desc1Especial = N(*r, "DescProduto");
            Desc2Especial = N(*r, "D2Produto");
            PvpEspecial = N(*r, "PrecoProduto");
            found = true;
            // The net is worked out here because promotions are weighed by what the customer pays
            // after discounts, not by the listed price.
            net = Liquido(PvpEspecial, Desc1Especial, Desc2Especial);
        }
    } catch (const std::exception& e) {
        // A failure ends this source without looking at promotions; ObterDescontos takes the false
        // as no answer and goes on to the family's discounts.
        FalhouFonte(QStringLiteral("Falha ao carregar pvp especial de produto"), Descricao(e));
        return false;
    }
    // Called on its own line and not inside the ||, which would skip the promotions as soon as a
    // special price was found. A promotion may still replace that price when it is cheaper.
    const bool promocao = CarregaPvpPromocao(net, found);
    return found || promocao;
}

// Looks for a promotion of the product and writes the triplet only if it beats what
// CarregaPvpEspecial found; false means that the fields are as the caller left them. Candidates
// must be active on DataMov, with both end dates included, and reach the line's quantity.
// TabelaPromo 0 fits every price table, else it counts from 1: TipoPreco 0 matches table 1. The
// highest IdPromo comes first, then its highest quantity, and only that one row is weighed.
bool clsProduto::CarregaPvpPromocao(const Money& net, const bool& found) {
    try {
        const QString data = DataSQL(DataMov);
        const QString tipo = Id(TipoCliente);
        const QString armazem = Id(Armazem_);
        // Client-type and warehouse codes compare without case, as the codes are kept. A blank
        // lower bound (or none) is the promotion for customers without a type, or lines
        // without a warehouse.
        const auto r = Ligacao().selectOne(
            QStringLiteral("SELECT L.IdPromo, PvpLinPromo, D1LinPromo, D2LinPromo ") + QStringLiteral(" FROM Promocao AS P ") +
            QStringLiteral(" INNER JOIN PromocaoLinha as L ON P.IdPromo = L.IdPromo ") + QStringLiteral(" WHERE L.IdProduto = ") +
            Id(ID) + QStringLiteral(" AND P.ActivaPromo = 1 AND P.DtIniPromo <= ") + data + QStringLiteral(" AND P.DtFimPromo >= ") +
            data + QStringLiteral(" AND L.QuantLinPromo <= ") + NumeroSQL(QtLinDocumento) +
            QStringLiteral(" AND ( TabelaPromo = 0 OR TabelaPromo = ") + Id(TipoPreco + 1) + QStringLiteral(" ) ") +
            QStringLiteral(" AND ( ") + tipo + QStringLiteral(" IN ( ") + QStringLiteral(" SELECT IdTipoCliente FROM ") +
            NomeTabTipoCliente + QStringLiteral(" WHERE CodTipoCliente >= P.ClInfPromo AND CodTipoCliente <= P.ClSupPromo ) ") +
            QStringLiteral(" OR ( ") + tipo + QStringLiteral(" = 0 AND COALESCE(RTRIM(P.ClInfPromo), '') = '' ) ) ") +
            QStringLiteral(" AND ( ") + armazem + QStringLiteral(" IN (  ") + QStringLiteral(" SELECT IdArmazem FROM ") + NomeTabArmazem +
            QStringLiteral(" WHERE CodArmazem >= P.ArmInfPromo AND CodArmazem <= P.ArmSupPromo ) ") + QStringLiteral(" OR ( ") +
            armazem + QStringLiteral(" = 0 AND COALESCE(RTRIM(P.ArmInfPromo), '') = '' )  ") + QStringLiteral(" ) ") +
            QStringLiteral(" ORDER BY P.IdPromo DESC, QuantLinPromo DESC ") + MotorSQL(Ligacao()).Limite(1));
        if (!r) return false;
        // Held in locals until the comparison is done, since the fields still carry the customer's
        // own price.
        const Money d1 = N(*r, "D1LinPromo");
        const Money d2 = N(*r, "D2LinPromo");
        // With a net of 85.50 already found, a promotion at 90 less 10 gives 81 and wins, while 90
        // less 5 gives 85.50 and loses. A promotion without a price, only discounts, has no net to
        // compare, so it applies only when nothing was found or the net found is 0.
        const Money p = N(*r, "PvpLinPromo");
        // On a tie the customer's own price stays.
        const bool aplica = !found || net == Money() || (p != Money() && Liquido(p, d1, d2) < net);
        if (!aplica) return false;
        Desc1Especial = d1;
        Desc2Especial = d2;
        PvpEspecial = p;
        // Tells which promotion priced the line. ObterDescontos sets it to 0 before each run, so
        // it is non-zero only when a promotion was taken in that run.
        PromocaoID = platform::toLong32(Inteiro(*r, "IdPromo"));
        return true;
    } catch (const std::exception& e) {
        FalhouFonte(QStringLiteral("Falha ao carregar pvp promoção do produto"), Descricao(e));
        return false;
    }
}

// ---- The discount cascade ---------------------------------------------------------------------------

bool clsProduto::ProcurarDescontosEspeciais(int /*IdProd*/) {
    // Runs the whole cascade again for the product held in ID; the argument is not used.
    ObterDescontos();
    // True for any positive price or discount, whichever source gave it, so the base discounts of
    // the customer, family or product count as well as a special price.
    return Desc1Especial > Money() || Desc2Especial > Money() || PvpEspecial > Money();
}

// Fills Desc1Especial, Desc2Especial and PvpEspecial for the line from the first source that
// answers. The sources compare their quantity breaks with QtLinDocumento, so it must be set
// beforehand; CarregarDadosProduto gives it the default quantity, or 1, before calling.
void clsProduto::ObterDescontos() {
    try {
        // Both marks belong to the previous run; a line that finds no agreement or promotion must
        // not inherit them.
        AcordoCompra_ = false;
        PromocaoID = 0;
        if (Recolha == 1) {
            // The order is the priority, and || stops at the first true. What counts is that a
            // source answered, not that it gave something: a row found with discounts of 0 also
            // ends the search. A source that fails reports itself and returns false, so the next
            // one is tried.
            const bool respondeu = CarregaPvpEspecial() || CarregaDescontosFamilia() || CarregaDescontosClasse() ||
                                   CarregaDescontosCruzados() || CarregaPUVData() || CarregaDescontosSQL();
            if (!respondeu) {
                // Last resort of a sale: the customer's own pair when its first discount is above
                // 0, else the family's or the product's. PvpEspecial is 0 by now, cleared by
                // CarregaDescontosSQL, so this step brings discounts only.
                if (Desconto1BaseCliente > Money()) {
                    Desc1Especial = Desconto1BaseCliente;
                    Desc2Especial = Desconto2BaseCliente;
                } else if (UsaDescontoFamilia) {
                    Desc1Especial = Desconto1BaseFamilia;
                    Desc2Especial = Desconto2BaseFamilia;
                } else {
                    Desc1Especial = Desconto1BaseProduto;
                    Desc2Especial = Desconto2BaseProduto;
                }
            }
        } else if (!CarregaDescontosCompras()) {
            // Purchases have no base discounts to fall back on: without an agreement or a query
            // row, all three values stay 0. A Recolha that is neither 1 nor 2 also lands here, as
            // CarregaDescontosCompras refuses it.
            CarregaDescontosSQL();
        }
        // Drops the discounts from whichever source, but keeps a special price together with its
        // PromocaoID or AcordoCompra_.
        if (CancelDescontos) Desc1Especial = Desc2Especial = Money();
    } catch (const std::exception& e) {
        // The sources catch their own failures, so this sees only what escapes them, such as an
        // exception thrown by the OnErro handler.
        FalhouFonte(QStringLiteral("Falha ao obter informações de descontos"), Descricao(e), true);
    }
}

bool clsProduto::CarregaDescontosFamilia() {
    PvpEspecial = Desc1Especial = Desc2Especial = Money();
    if (!UsaDescontoFamilia || Recolha != 1) return false;
    try {
        // As with special prices, the customer's own row goes before the row of customer 0, then
        // the highest break counts. Here the break itself is included: a row at 10 serves a line
        // of exactly 10.
        const auto r = Ligacao().selectOne(
            QStringLiteral("SELECT Desconto, Desconto2 ") + QStringLiteral(" FROM ") + NomeTabFamiliaDesconto +
            QStringLiteral(" WHERE IdFamilia = ") + Id(Familia) + QStringLiteral(" AND  IdCliente IN ( ") + Id(ClienteID) +
            QStringLiteral(", 0 ) ") + QStringLiteral(" AND Quantidade <= ") + NumeroSQL(QtLinDocumento) +
            QStringLiteral(" ORDER BY IdCliente DESC, Quantidade DESC ") + MotorSQL(Ligacao()).Limite(1));
        if (!r) return false;
        Desc1Especial = N(*r, "Desconto");
        Desc2Especial = N(*r, "Desconto2");
        PvpEspecial = Money();
        return true;
    } catch (const std::exception& e) {
        FalhouFonte(QStringLiteral("Falha ao carregar descontos especiais por familia"), Descricao(e));
        return false;
    }
}

// Discounts by client type, in two steps: first a row for the type and the quantity, for this
// product or for product 0, which may also bring a price; then, only for a type whose
// ClasseDescontoClasse is 0, the two discounts on the type's own record.
bool clsProduto::CarregaDescontosClasse() {
    PvpEspecial = Desc1Especial = Desc2Especial = Money();
    if (!UsaDescontoClasse || Recolha != 1) return false;
    try {
        auto r = Ligacao().selectOne(
            QStringLiteral("SELECT Desconto, Desconto2, Preco ") + QStringLiteral(" FROM ") + NomeTabTipoClienteDesconto +
            QStringLiteral(" WHERE IdTipoCliente = ") + Id(TipoCliente) + QStringLiteral(" AND ( IdProduto = ") + Id(ID) +
            QStringLiteral(" OR IdProduto = 0 ) ") + QStringLiteral(" AND Quantidade < ") + NumeroSQL(QtLinDocumento) +
            QStringLiteral(" ORDER BY Quantidade DESC ") + MotorSQL(Ligacao()).Limite(1));
        if (r) {
            Desc1Especial = N(*r, "Desconto");
            Desc2Especial = N(*r, "Desconto2");
            PvpEspecial = N(*r, "Preco");
            return true;
        }
        // A client type without a discount class answers with its own two discounts.
        if (ClasseDescontoClasse != 0) return false;
        r = Ligacao().selectOne(QStringLiteral("SELECT DescontoTipoCliente, D2TipoCliente ") + QStringLiteral(" FROM ") +
                                NomeTabTipoCliente + QStringLiteral(" WHERE IdTipoCliente = ") + Id(TipoCliente));
        if (!r) return false;
        // Once the type's record is found, it answers even when both discounts are 0, and the
        // later sources and the base discounts are then not tried.
        Desc1Especial = N(*r, "DescontoTipoCliente");
        Desc2Especial = N(*r, "D2TipoCliente");
        PvpEspecial = Money();
        return true;
    } catch (const std::exception& e) {
        // The reads above write straight into the fields, so a failure halfway could leave one
        // discount without the other; clearing keeps half a row out of the next source.
        PvpEspecial = Desc1Especial = Desc2Especial = Money();
        FalhouFonte(QStringLiteral("Falha ao carregar descontos por classe"), Descricao(e));
        return false;
    }
}

bool clsProduto::CarregaDescontosCruzados() {
    // PvpEspecial is not touched: this source gives discounts only, and CarregaDescontosClasse,
    // which runs just before it, has left the price at 0.
    Desc1Especial = Desc2Especial = Money();
    if (Recolha != 1) return false;
    // The two flags choose one of four tables and the classes crossed in it.
    const int tabela = 1 + (UsaDescontoClasse ? 2 : 0) + (UsaDescontoFamilia ? 1 : 0);
    // The classes must follow the same two flags as the table number: neither flag gives table 1
    // with the customer's and product's classes, family alone 2, client type alone 3, both 4. A
    // change to one choice without the others would look up a class in a table built for another
    // kind.
    const int classeCliente = UsaDescontoClasse ? ClasseDescontoClasse : ClasseDescontoCliente;
    const int classeProduto = UsaDescontoFamilia ? ClasseDescontoFamilia : ClasseDescontoProduto;
    // A class of 0 means that one side has no discount class, so there is nothing to cross.
    if (classeCliente <= 0 || classeProduto <= 0) return false;
    try {
        const auto r = Ligacao().selectOne(
            QStringLiteral("SELECT PercDesconto, PercDesconto2 ") + QStringLiteral(" FROM ") + NomeTabTabDescontos2 +
            QStringLiteral(" WHERE IDTipoProduto = ") + Id(classeProduto) + QStringLiteral(" AND IDTipoCliente = ") + Id(classeCliente) +
            QStringLiteral(" and IdTabela = ") + Id(tabela) + MotorSQL(Ligacao()).Limite(1));
        if (!r) return false;
        Desc1Especial = N(*r, "PercDesconto");
        Desc2Especial = N(*r, "PercDesconto2");
        return true;
    } catch (const std::exception& e) {
        FalhouFonte(QStringLiteral("Falha ao carregar descontos cruzados"), Descricao(e));
        return false;
    }
}

// Offers the price and discounts the customer last had. The day is found first and the highest
// IdMov only within it, as numbers need not follow dates: with movements 40 and 41 on the 3rd and
// 50 entered later for the 1st, movement 41 is used.
bool clsProduto::CarregaPUVData() {
    // Nothing is cleared here; when the option is off or no sale is found, the triplet keeps what
    // the earlier sources left.
    if (!UsaPUV()) return false;
    try {
        // The customer's latest sale of the product valued by a document, on or before the
        // line's date; on that day the last movement; then the line that valued it.
        const auto r = Ligacao().selectOne(
            QStringLiteral("SELECT M.PvpMov, L.PvpLinhaDoc As PVP, L.Desc1LinhaDoc AS D1, L.Desc2LinhaDoc AS D2 ") +
            QStringLiteral("FROM (") + QStringLiteral("SELECT Max(MM.IdMov) As PtMov, T.IdProduto ") + QStringLiteral(" FROM (") +
            QStringLiteral("SELECT Max(DataMov) As DtMov, IdProduto, IdEntidade ") + QStringLiteral(" FROM ") + NomeTabMovimento +
            QStringLiteral(" WHERE DataMov <= ") + DataSQL(DataMov) + QStringLiteral(" AND IdDocvalMov > 0 and PvpMov > 0") +
            QStringLiteral(" AND IdProduto = ") + Id(ID) + QStringLiteral(" AND IdEntidade = ") + Id(ClienteID) +
            QStringLiteral(" AND TipoEntMov = 1 AND TipoOpMov = 4 ") + QStringLiteral(" GROUP BY IdProduto, IdEntidade ") +
            QStringLiteral(" ) AS T ") + QStringLiteral(" INNER JOIN ") + NomeTabMovimento + QStringLiteral(" AS MM ON ") +
            QStringLiteral(" ( T.DtMov = MM.DataMov AND T.IdProduto = MM.IdProduto ") +
            QStringLiteral("    AND T.IdEntidade = MM.IdEntidade AND MM.TipoOpMov = 4 AND MM.TipoEntMov = 1) ") +
            QStringLiteral(" WHERE MM.IdDocvalMov > 0 and MM.PvpMov > 0 ") + QStringLiteral(" GROUP BY T.IdProduto, MM.IdEntidade ") +
            QStringLiteral(" ) AS A ") + QStringLiteral(" INNER JOIN ") + NomeTabMovimento +
            QStringLiteral(" AS M ON ( A.PtMov = M.IdMov AND A.IdProduto = M.IdProduto ) ") + QStringLiteral(" INNER JOIN ") +
            NomeTabLinhaDocumento + QStringLiteral(" AS L ON M.IdLinDocValMov = L.IdLinhaDoc "));
        if (!r) return false;
        // The price comes from the document line that valued the movement, not from PvpMov, so
        // that it matches the two discounts read from the same line.
        PvpEspecial = N(*r, "PVP");
        Desc1Especial = N(*r, "D1");
        Desc2Especial = N(*r, "D2");
        return true;
    } catch (const std::exception& e) {
        // Asks for TimeOut as well, which the other sources of the cascade do not.
        FalhouFonte(QStringLiteral("Falha ao processar P.U.V à data"), Descricao(e), true);
        return false;
    }
}

bool clsProduto::CarregaDescontosSQL() {
    PvpEspecial = Desc1Especial = Desc2Especial = Money();
    // A document type without a query of its own simply gives no answer.
    if (SQL_Descontos_.trimmed().isEmpty()) return false;
    try {
        // The document type's query, with its placeholders for the product and the entity
        // (written exactly so; other spellings stay), filled with whole numbers only.
        QString sql = SQL_Descontos_;
        const QString produto = Id(ID);
        // Only a purchase puts the supplier in the entity's place; every other value of Recolha
        // uses the customer.
        const QString entidade = Id(Recolha == 2 ? FornecedorID_ : ClienteID);
        // The replacements are digits, so one pass cannot create a placeholder for the next. For
        // product 123, "IdProduto = ![P]" becomes "IdProduto = 123".
        sql.replace(QStringLiteral("![P]"), produto, Qt::CaseSensitive);
        sql.replace(QStringLiteral("![p]"), produto, Qt::CaseSensitive);
        sql.replace(QStringLiteral("![E]"), entidade, Qt::CaseSensitive);
        sql.replace(QStringLiteral("![e]"), entidade, Qt::CaseSensitive);
        const auto rows = Ligacao().select(sql);
        if (rows.empty()) return false;
        // Only the first row counts, so when the query can return several, its own ORDER BY
        // decides which one prices the line.
        const Record& r = rows.front();
        // Every column is read before any is written: a text lacking one leaves the triplet at 0.
        const Money d1 = N(r, "D1");
        const Money d2 = N(r, "D2");
        const Money pvp = N(r, "Pvp");
        Desc1Especial = d1;
        Desc2Especial = d2;
        PvpEspecial = pvp;
        return true;
    } catch (const std::exception& e) {
        FalhouFonte(QStringLiteral("Falha ao carregar descontos via SQL"), Descricao(e));
        return false;
    }
}

bool clsProduto::CarregaDescontosCompras() {
    PvpEspecial = Desc1Especial = Desc2Especial = Money();
    if (Recolha != 2) return false;
    try {
        // The highest quantity break that the line reaches wins, itself included: with breaks at 1
        // and 100, a line of 99 takes the first and a line of 100 the second.
        const auto r = Ligacao().selectOne(
            QStringLiteral("SELECT PvpFornCmp, D1FornCmp, D2FornCmp ") + QStringLiteral(" FROM ") + NomeTabFornecedorCompra +
            QStringLiteral(" WHERE IdEntidade = ") + Id(FornecedorID_) + QStringLiteral(" AND  Idproduto =  ") + Id(ID) +
            QStringLiteral(" AND QtFornCmp <= ") + NumeroSQL(QtLinDocumento) + QStringLiteral(" ORDER BY QtFornCmp DESC ") +
            MotorSQL(Ligacao()).Limite(1));
        if (!r) return false;
        Desc1Especial = N(*r, "D1FornCmp");
        Desc2Especial = N(*r, "D2FornCmp");
        PvpEspecial = N(*r, "PvpFornCmp");
        // Set last, so that a failed read leaves it false; it tells that the values come from the
        // supplier's agreement and not from the document type's query.
        AcordoCompra_ = true;
        return true;
    } catch (const std::exception& e) {
        FalhouFonte(QStringLiteral("Falha ao carregar descontos de compras"), Descricao(e));
        return false;
    }
}

// ---- Sellers' commissions --------------------------------------------------------------------------

bool clsProduto::CarregaComissaoVendedor() {
    try {
        // A rate on the product itself overrides everything else, and the seller's record is not
        // even read.
        if (ComissaoProduto > Money()) {
            Comissao = ComissaoProduto;
            return true;
        }
        const auto r = Ligacao().selectOne(QStringLiteral("SELECT ComiBaseVendedor, TipoComiVendedor, ClasseComiVendedor ") +
                                           QStringLiteral(" FROM ") + NomeTabVendedor + QStringLiteral(" WHERE IdVendedor = ") +
                                           Id(VendedorID));
        // No such seller is not a failure: Comissao keeps its value, which CarregarDadosProduto
        // has set to 0 before calling.
        if (!r) return true;
        ComissaoVendedor = N(*r, "ComiBaseVendedor");
        // Must be read before CarregaComissaoClasse runs, which takes the seller's class from this
        // field and not as an argument.
        ComissaoClasseVend = platform::toInteger16(Inteiro(*r, "ClasseComiVendedor"));
        ComissaoTipoVend = platform::toInteger16(Inteiro(*r, "TipoComiVendedor"));
        Money classe;
        // The type chooses what is added up. With a base rate of 3 and a class rate of 2, type 0
        // gives 2, type 2 gives 5, and any other type gives the base rate of 3 alone.
        if (ComissaoTipoVend == 0) {
            classe = CarregaComissaoClasse();
            // Zeroed after the lookup so that the sum below holds the class rate only.
            ComissaoVendedor = Money();
        } else if (ComissaoTipoVend == 2) {
            classe = CarregaComissaoClasse();
        }
        Comissao = ComissaoVendedor + classe;
        return true;
    } catch (const std::exception& e) {
        TimeOut = true;
        FalhouFonte(QStringLiteral("Falha ao carregar informação de comissão de vendedor"), Descricao(e));
        return false;
    }
}

// Finds the rate where the seller's class crosses the class of the product or its family. No row
// gives 0; a failure is reported and also gives 0, so CarregaComissaoVendedor still completes with
// what it has.
Money clsProduto::CarregaComissaoClasse() {
    try {
        // The flag picks both the class and the table, which belong together: the family's class
        // goes with table 2, the product's own with table 1.
        const int classe = ComissaoProdUsaFamilia ? ComissaoClasseFam : ComissaoClasseProd;
        const int tabela = ComissaoProdUsaFamilia ? 2 : 1;
        const auto r = Ligacao().selectOne(QStringLiteral("SELECT PercComi FROM ") + NomeTabComissoes + QStringLiteral(" WHERE ClasseVend = ") +
                                           Id(ComissaoClasseVend) + QStringLiteral(" AND ClasseProd = ") + Id(classe) +
                                           QStringLiteral(" AND IdTabela = ") + Id(tabela) + MotorSQL(Ligacao()).Limite(1));
        return r ? N(*r, "PercComi") : Money();
    } catch (const std::exception& e) {
        TimeOut = true;
        FalhouFonte(QStringLiteral("Falha ao carregar comissão por classe de produto"), Descricao(e));
        return Money();
    }
}

// ---- Average cost at the movement date --------------------------------------------------------------

int clsProduto::CalcularPMCData() {
    try {
        // From the company's control date: the opening balance closed the day before it, and the
        // valued entries (transfers aside) from it through the movement date. A company without a
        // control date counts every entry and has no opening balance.
        const QDate controlo = KV2004RotinasBase::TextoParaData(Config().PmcData);
        const QString n = Id(ID);
        const QString desde = controlo.isValid() ? QStringLiteral(" AND DataMov >= ") + DataSQL(controlo) : QString();
        // With control on 1 January, the opening balance is the one dated 31 December, and entries
        // count from 1 January on, so no day is counted twice. Without a control date, "1 = 0"
        // keeps the query in the same shape but matches no balance, and the opening columns read
        // 0.
        const QString abertura = controlo.isValid() ? QStringLiteral(" AND DataPMC = ") + DataSQL(controlo.addDays(-1))
                                                    : QStringLiteral(" AND 1 = 0");
        // The product row is the base and the totals are joined to it with LEFT JOIN, so a product
        // without entries or opening balance still returns one row, of zeros. No row at all means
        // that the product itself is not in the table.
        const auto rows = Ligacao().select(
            QStringLiteral("SELECT COALESCE(ValorIN,0) AS ValIn, COALESCE(QuantIN,0) As QtIn, ") +
            QStringLiteral(" COALESCE(QuantABT, 0) AS QtABT, ") + QStringLiteral(" COALESCE(ValorABT,0) AS ValABT, COALESCE(PMC,0) AS PmcABT ") +
            QStringLiteral(" FROM ( SELECT Idproduto FROM ") + NomeTabProduto + QStringLiteral(" WHERE Idproduto = ") + n +
            QStringLiteral(" )  AS P ") + QStringLiteral(" LEFT JOIN ( ") + QStringLiteral(" SELECT IdProduto, SUM(ValInMov) as ValorIn, ") +
            QStringLiteral(" SUM(QtInMov) as QuantIN ") + QStringLiteral(" FROM ") + NomeTabMovimento + QStringLiteral(" WHERE DataMov <= ") +
            DataSQL(DataMov) + desde + QStringLiteral(" AND TipoOpMov <> 9 AND IdDocValMov > 0 ") + QStringLiteral(" AND IdProduto = ") + n +
            QStringLiteral(" GROUP BY IdProduto ") + QStringLiteral(" ) AS R ON P.Idproduto = R.IdProduto ") +
            QStringLiteral(" LEFT JOIN ( ") + QStringLiteral(" SELECT IdProduto, DataPMC, QtAcIniPMC AS QuantABT, ") +
            QStringLiteral(" ValAcIniPMC AS ValorABT, PmcIni as PMC") + QStringLiteral(" FROM ProdutoPmc ") +
            QStringLiteral(" WHERE IdProduto = ") + n + abertura + QStringLiteral(" ) AS M ON P.IdProduto = M.IdProduto "));
        if (rows.empty()) {
            ValorPMCData = Money();
            return 0;
        }
        const Record& r = rows.front();
        // Opening balance and entries are weighted together: 10 units worth 50 at the opening and
        // 5 entered for 40 give 90 / 15 = 6.
        const Money q = N(r, "QtIn") + N(r, "QtABT");
        const Money v = N(r, "ValIn") + N(r, "ValABT");
        // With no quantity, or a negative one, there is nothing to divide by, so the average cost
        // stored with the opening balance stands, or 0 when there is none.
        if (q <= Money()) ValorPMCData = N(r, "PmcABT");
        else ValorPMCData = v.divide(q, Rounding::HalfEven, KV2004RotinasBase::NumDecimais(Config().PrFinFormato));
    } catch (const std::exception& e) {
        FalhouFonte(QStringLiteral("Falha ao processar PMC à data"), Descricao(e));
        TimeOut = true;
    }
    // The 0 says nothing about success; the result travels in ValorPMCData. CarregarCustos copies
    // it to PMC and price slot 7 when PMCOnLine is on, so this must run before the prices are
    // loaded.
    return 0;
}

}  // namespace catalogue
