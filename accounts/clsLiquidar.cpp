// The settlement of entries: reading the pair, recording the LiquidaCC row with its discount
// text and exchange difference, and applying it to both entries and the entity's average days.
#include "accounts/clsLiquidar.h"

#include "accounts/InsercaoSQL.h"
#include "config/ConfigBase.h"
#include "platform/Conversao.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Formato.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <exception>

using platform::Failure;
using platform::Money;

namespace {

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;
using KV2004RotinasBase::TextoSQLTam;

Money abs(Money v) { return v < Money() ? -v : v; }

short inteiro(const platform::Record& r, const char* c) {
    return static_cast<short>(platform::cint(platform::val(r.text(QString::fromLatin1(c)))));
}

// Both kinds of exception reach the handlers below as std::exception. A Failure carries its text
// in Description, so it is looked for first; the pointer form of the cast gives null for other
// types instead of throwing.
QString descricao(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failure*>(&e)) return f->Description;
    return QString::fromLocal8Bit(e.what());
}

// "5% Desc. (MERC.) , FT 1": the rate through the company's percentage format, the kind of
// discount and the settled entry's number.
QString textoDesconto(double TxDesc, short mTipoDesc, const QString& numero) {
    // For kind 0 the text reads like "5% Desc. (DOC.), FT 1"; any other kind gives the (MERC.)
    // form. The callers write it with a size of 50.
    return shell::Formato(Money::fromDouble(TxDesc), Config().PercentagemFormato, platform::Rounding::HalfAwayFromZero) +
           QStringLiteral("% Desc. ") + (mTipoDesc == 0 ? QStringLiteral("(DOC.)") : QStringLiteral("(MERC.) ")) +
           QStringLiteral(", ") + numero;
}

// The exchange difference d of a settlement as its row records it. It is carried by the debit
// side for a customer and by the credit side for a supplier; its sign picks the column.
struct DiferencaCambial {
    // At most one of the two is non-zero, and neither is negative: the sign of the difference is
    // expressed by the column chosen.
    Money deb, cre;
    // Stays 0, with an empty obs, when there is no difference.
    int idCambial = 0;
    QString obs;
};
// For a customer, d = 3 gives deb 3 and cre 0, and d = -3 gives deb 0 and cre 3; for a supplier
// the columns are exchanged. The id and the text point at opposite entries: a customer's row takes
// the credit entry's id and names the debit entry's number, a supplier's the other way round.
DiferencaCambial diferenca(Money d, bool cliente, int idCredito, const QString& numCredito, int idDebito,
                           const QString& numDebito) {
    DiferencaCambial r;
    const bool positivo = d > Money();
    r.deb = (cliente ? positivo : !positivo) ? abs(d) : Money();
    r.cre = (cliente ? !positivo : positivo) ? abs(d) : Money();
    if (d != Money()) {
        r.idCambial = cliente ? idCredito : idDebito;
        r.obs = QStringLiteral("DIFERENÇAS CAMBIAIS ") + (cliente ? numDebito : numCredito);
    }
    return r;
}

}  // namespace

// The converter starts on the company's base currency, before any connection has been handed over
// by setAdoLiq. CalcularDifCambial later replaces MoedaActual with the currency of the settlement.
clsLiquidar::clsLiquidar() {
    const short base = Config().MoedaBaseEmpresa;
    moeda_.MoedaActual = base;
    moeda_.CarregaInfo(base, 0);
}

// The converter gets the same connection, so its reads run on the connection that writes the
// settlement. Only the pointer is kept: the connection must stay alive for as long as this object
// uses it.
void clsLiquidar::setAdoLiq(platform::Connection* cn) {
    adoLiq_ = cn;
    moeda_.mAdoCn = cn;
}

// Throws when no connection was set. The settling methods call it inside their try blocks, so
// their callers see false and a MsgErro rather than the exception.
platform::Connection& clsLiquidar::ligacao() const {
    if (!adoLiq_) throw Failure(platform::ErrDbNotOpen, QStringLiteral("Ligação à Base dados não estabelecida."));
    return *adoLiq_;
}

// Sets one of the converter's two rates, chosen by the company's base currency; the other keeps
// its earlier value. It has to be called before each conversion that needs a different rate.
void clsLiquidar::defineTaxa(double r) {
    if (Config().MoedaBaseEmpresa == 1) moeda_.TaxaConvActualEsc = r;
    else moeda_.TaxaConvActualEuro = r;
}

// Reads one entry into R, but stores its nature and issue date in Outro, because those decide how
// the opposite entry is paid. The records are complete only after two calls with the arguments
// exchanged, as in LeEntrada(IdDoc1, A, B) and LeEntrada(IdDoc2, B, A). When the entry does not
// exist, neither record is touched.
bool clsLiquidar::LeEntrada(int IdCC, RegistoLiquidacao& R, RegistoLiquidacao& Outro) {
    const auto r = ligacao().selectOne(
        QStringLiteral("SELECT SituacaoCC, TipoLancCC, TipoEntidadeCC, IdEntidade, DatEmiDocCC, TxtNumDocCC, TipoMovCC "
                       "FROM %1 WHERE IdCC = %2 ORDER BY IdCC")
            .arg(NomeTabCCorrente, NumeroSQL(IdCC)));
    if (!r) return false;
    R.IdCC = IdCC;
    R.TipoLancCC = inteiro(*r, "TipoLancCC");
    R.IdEntidade = platform::clng(platform::val(r->text(QStringLiteral("IdEntidade"))));
    R.TipoEntidadeCC = inteiro(*r, "TipoEntidadeCC");
    R.DatEmiDocCC = KV2004RotinasBase::TextoParaData(r->text(QStringLiteral("DatEmiDocCC")));
    R.TxtNumDocCC = r->text(QStringLiteral("TxtNumDocCC")).trimmed();
    // Only a customer's debit or a supplier's credit counts towards the entity's average days to
    // settlement; AplicarLiquidacao tests this flag.
    R.ContaPrazo = (R.TipoEntidadeCC == 1 && R.TipoLancCC == 1) || (R.TipoEntidadeCC == 2 && R.TipoLancCC == 2);
    // If this entry is pending, the other one is paid through its pending paid columns.
    // AlterarNatureza relies on this when it later moves those amounts to the paid columns.
    Outro.Natureza = inteiro(*r, "TipoMovCC");
    // The other entry's payment date is this entry's issue date, not the DataLanc of the
    // settlement row.
    Outro.DataPagCC = R.DatEmiDocCC;
    return true;
}

// Settles entry IdDoc2 with entry IdDoc1. It reads both, works out the exchange difference and the
// converted amounts, inserts the LiquidaCC row and then updates each entry through
// AplicarLiquidacao. MoedaDoc and CambioDoc belong to the settling entry, MoedaLinha and
// CambioLinha to the settled one. A false result may come after the row or the first entry was
// written, so the caller must roll back.
bool clsLiquidar::Liquidar(const QDate& DataLanc, Money ValorPago, Money ValorDesc, double TxDesc, int IdDoc1,
                           int IdDoc2, short mTipoDesc, short MoedaActual, short MoedaLinha, double CambioLinha,
                           short MoedaDoc, double CambioDoc) {
    try {
        MsgErro = QStringLiteral("Movimentos a liquidar não encontrados.");
        RegistoLiquidacao A;  // the settling entry
        RegistoLiquidacao B;  // the entry it settles
        if (!LeEntrada(IdDoc1, A, B)) {
            MsgErro = QStringLiteral("(LCC-24) Movimentos de Liquidação não encontrado.");
            return false;
        }
        MsgErro.clear();
        if (!LeEntrada(IdDoc2, B, A)) {
            MsgErro = QStringLiteral("(LCC-23) Movimentos a Liquidar não encontrado.");
            return false;
        }

        // Only one currency throughout can show a difference between the two entries' rates.
        Money d;
        if (MoedaActual == MoedaDoc && MoedaDoc == MoedaLinha)
            d = CalcularDifCambial(ValorPago, MoedaLinha, CambioLinha, MoedaDoc, CambioDoc, A.TipoEntidadeCC,
                                   A.TipoLancCC, MoedaActual);
        // The amounts used from here on are the members PagoBase, PagoMd, PagoMdDocLiq and their
        // Desconto counterparts, so this call must come before they are read.
        ConverterValores(ValorPago, ValorDesc, MoedaActual, MoedaLinha, CambioLinha, MoedaDoc, CambioDoc, A, B);

        // Any type other than 2 counts as the debit side. With two entries of one kind, credito
        // and debito are mere positions: for two credits, debito refers to B, which is a credit
        // too.
        const bool aCredito = A.TipoLancCC == 2;
        RegistoLiquidacao& credito = aCredito ? A : B;
        RegistoLiquidacao& debito = aCredito ? B : A;
        // The currencies follow the entries when the roles are exchanged: the settling entry keeps
        // MoedaDoc and the settled one MoedaLinha.
        const short moedaCredito = aCredito ? MoedaDoc : MoedaLinha;
        const short moedaDebito = aCredito ? MoedaLinha : MoedaDoc;
        // The discount lands on the settled entry: on its debit side's columns (named Cre...)
        // when it is the debit side, on the Deb... ones when it is the credit side.
        const bool liquidadoCredito = !aCredito;

        // Amounts are recorded net of discount. For 100 paid with a discount of 5, L is 95: the
        // settling entry has 95 used, and the settled one gets 95 paid plus 5 of discount, which
        // clears 100.
        const Money L = PagoBase - DescontoBase;
        const Money LM = PagoMd - DescontoMd;
        const Money LD = PagoMdDocLiq - DescontoMdDocLiq;
        const Money descBase = DescontoBase, descMd = DescontoMd, descDocLiq = DescontoMdDocLiq;
        const Money debDesc = liquidadoCredito ? descBase : Money();
        const Money creDesc = liquidadoCredito ? Money() : descBase;
        const Money debDescMd = liquidadoCredito ? descMd : Money();
        const Money creDescMd = liquidadoCredito ? Money() : descMd;
        const Money debDescDocLiq = liquidadoCredito ? descDocLiq : Money();
        const Money creDescDocLiq = liquidadoCredito ? Money() : descDocLiq;

        // Non-zero only when there is a discount; it then names the settling entry that gave it.
        const int idDesc = ValorDesc > Money() ? IdDoc1 : 0;
        const QString obs = ValorDesc > Money() ? textoDesconto(TxDesc, mTipoDesc, B.TxtNumDocCC) : QString();
        const bool cliente = credito.TipoEntidadeCC == 1;
        const DiferencaCambial dif =
            diferenca(d, cliente, credito.IdCC, credito.TxtNumDocCC, debito.IdCC, debito.TxtNumDocCC);
        const Money difDeb = dif.deb, difCre = dif.cre;
        // 1 marks two entries of the same kind, which are handled by their own branches further
        // down.
        const short tipoLiq = A.TipoLancCC == B.TipoLancCC ? 1 : 0;

        accounts::Insercao ins;
        // For entries of opposite kinds the pair is stored by side, credit first, not by who
        // settles whom. AlterarNatureza joins on these two columns in that sense, so exchanging
        // them would make it update the wrong entries.
        ins.add("IdCCLiquidador", NumeroSQL(credito.IdCC));
        ins.add("IdCCLiquidado", NumeroSQL(debito.IdCC));
        ins.add("ValorLiqCC", NumeroSQL(L));
        ins.add("DataLiqCC", DataSQL(DataLanc));
        ins.add("DescontoLiqCC", NumeroSQL(Money::fromDouble(TxDesc)));
        ins.add("IdCCDesc", NumeroSQL(idDesc));
        ins.add("DebDescLiqCC", NumeroSQL(debDesc));
        ins.add("CreDescLiqCC", NumeroSQL(creDesc));
        ins.add("ObsLiqCC", TextoSQLTam(obs, 50));
        ins.add("TipoDescLiqCC", NumeroSQL(static_cast<int>(mTipoDesc)));
        ins.add("DifCambDeb", NumeroSQL(difDeb));
        ins.add("DifCambCre", NumeroSQL(difCre));
        ins.add("ValorLiqCCMd", NumeroSQL(LM));
        ins.add("DebDescLiqCCMd", NumeroSQL(debDescMd));
        ins.add("CreDescLiqCCMd", NumeroSQL(creDescMd));
        ins.add("ValorLiqCCMdDocLiq", NumeroSQL(LD));
        ins.add("DebDescLiqCCMdDocLiq", NumeroSQL(debDescDocLiq));
        ins.add("CreDescLiqCCMdDocLiq", NumeroSQL(creDescDocLiq));
        ins.add("ControloUser", TextoSQL(UserFact().CODIGO));
        ins.add("ControloData", DataSQL(DataLanc));
        ins.add("Registo", DataSQL(DataLanc));
        ins.add("IdCambial", NumeroSQL(dif.idCambial));
        ins.add("ObsDifCamb", TextoSQL(dif.obs));
        // Keeps which entry did the settling, since the credit and debit ids above do not tell.
        ins.add("IdRefDocLiq", NumeroSQL(IdDoc1));
        ins.add("TipoLiqCC", NumeroSQL(static_cast<int>(tipoLiq)));
        if (ligacao().execute(ins.sql(NomeTabLiquidaCC)) != 1) {
            MsgErro = QStringLiteral("(LCC-22) Falha ao inserir registo de Liquidação.");
            return false;
        }

        const Money l = L, lm = LM, ld = LD, z;
        // The row's DifCambCre goes to the carrying entry's DifCambDeb, and the reverse.
        const Money dc = difCre, dd = difDeb;
        if (tipoLiq == 0) {
            // The references alias A and B, so comparing addresses tells which role this side has.
            // The settled entry B takes lm and the settling entry A takes ld.
            const Money pagoMdDeb = &debito == &B ? lm : ld;
            const Money pagoMdCre = &credito == &B ? lm : ld;
            // The row's creDesc goes into the debit entry's DescDeb and debDesc into the credit
            // entry's DescCre. If the first update fails, the second is not run and MsgErro keeps
            // the first one's text.
            return AplicarLiquidacao(debito, z, creDesc, l, z, z, creDescMd, pagoMdDeb, z, cliente ? dc : z,
                                     cliente ? dd : z, moedaDebito) &&
                   AplicarLiquidacao(credito, debDesc, z, z, l, debDescMd, z, z, pagoMdCre, cliente ? z : dc,
                                     cliente ? z : dd, moedaCredito);
        }
        // Two entries of one kind: the paid amount moves from the settling entry to the other.
        if (cliente && A.TipoLancCC == 2) {
            // With l = 40 and two customer credits of 100, B gets 40 paid and has 60 left, while A
            // gets -40 and has 140 left: the total open stays 200. Both sides use ld and MoedaDoc.
            return AplicarLiquidacao(B, z, z, z, l, z, z, z, ld, z, z, MoedaDoc) &&
                   AplicarLiquidacao(A, z, z, z, -l, z, z, z, -ld, z, z, MoedaDoc);
        }
        if (!cliente && A.TipoLancCC == 1) {
            // The supplier's counterpart, on the debit columns: the settling debit A loses the
            // paid amount and B gains it.
            return AplicarLiquidacao(A, z, z, -l, z, z, z, -ld, z, z, z, MoedaDoc) &&
                   AplicarLiquidacao(B, z, z, l, z, z, z, ld, z, z, z, MoedaDoc);
        }
        // Two credits of a supplier or two debits of a customer cannot settle each other; the
        // row just written is left to the caller's rollback.
        return false;
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("(LCC-6) Documentos de Conta Corrente em uso por outro utilizador.") + QChar(13) +
                  descricao(e);
        return false;
    }
}

// Settles a pair from amounts that the caller has already converted, with the exchange difference
// given in DifCamb instead of computed. It follows the same path as Liquidar: read both entries,
// insert the row, update both. One net foreign amount and one currency, MoedaLiq, serve both
// entries.
bool clsLiquidar::LiquidarOld(const QDate& DataLanc, Money ValorLiq, Money ValorLiqMd, Money ValorDesc,
                              Money ValorDescMd, double TxDesc, int IdDoc1, int IdDoc2, short mTipoDesc, Money DifCamb,
                              short MoedaLiq) {
    try {
        MsgErro = QStringLiteral("Movimentos a liquidar não encontrados.");
        RegistoLiquidacao A;  // the settling entry
        RegistoLiquidacao B;  // the entry it settles
        if (!LeEntrada(IdDoc1, A, B)) return false;
        MsgErro.clear();
        if (!LeEntrada(IdDoc2, B, A)) return false;
        // This form pays the effective columns whatever the entries' natures.
        A.Natureza = 0;
        // This must follow both LeEntrada calls, as each of them writes the other record's
        // Natureza.
        B.Natureza = 0;
        // Entries of one kind are not settled against each other here.
        if (A.TipoLancCC == B.TipoLancCC) return false;

        const bool aCredito = A.TipoLancCC == 2;
        RegistoLiquidacao& credito = aCredito ? A : B;
        RegistoLiquidacao& debito = aCredito ? B : A;
        const bool liquidadoCredito = !aCredito;
        const Money L = ValorLiq - ValorDesc;
        const Money LM = ValorLiqMd - ValorDescMd;
        const Money debDesc = liquidadoCredito ? ValorDesc : Money();
        const Money creDesc = liquidadoCredito ? Money() : ValorDesc;
        const Money debDescMd = liquidadoCredito ? ValorDescMd : Money();
        const Money creDescMd = liquidadoCredito ? Money() : ValorDescMd;
        const bool cliente = credito.TipoEntidadeCC == 1;
        // DifCamb needs the sign convention of CalcularDifCambial: credit less debit for a
        // customer, debit less credit for a supplier.
        const DiferencaCambial dif =
            diferenca(DifCamb, cliente, credito.IdCC, credito.TxtNumDocCC, debito.IdCC, debito.TxtNumDocCC);

        accounts::Insercao ins;
        ins.add("IdCCLiquidador", NumeroSQL(credito.IdCC));
        ins.add("IdCCLiquidado", NumeroSQL(debito.IdCC));
        ins.add("ValorLiqCC", NumeroSQL(L));
        ins.add("DataLiqCC", DataSQL(DataLanc));
        ins.add("DescontoLiqCC", NumeroSQL(Money::fromDouble(TxDesc)));
        ins.add("IdCCDesc", NumeroSQL(ValorDesc > Money() ? IdDoc1 : 0));
        ins.add("DebDescLiqCC", NumeroSQL(debDesc));
        ins.add("CreDescLiqCC", NumeroSQL(creDesc));
        ins.add("ObsLiqCC", TextoSQLTam(ValorDesc > Money() ? textoDesconto(TxDesc, mTipoDesc, B.TxtNumDocCC) : QString(), 50));
        ins.add("TipoDescLiqCC", NumeroSQL(static_cast<int>(mTipoDesc)));
        ins.add("DifCambDeb", NumeroSQL(dif.deb));
        ins.add("DifCambCre", NumeroSQL(dif.cre));
        ins.add("ValorLiqCCMd", NumeroSQL(LM));
        ins.add("DebDescLiqCCMd", NumeroSQL(debDescMd));
        ins.add("CreDescLiqCCMd", NumeroSQL(creDescMd));
        ins.add("ControloUser", TextoSQL(UserFact().CODIGO));
        ins.add("ControloData", DataSQL(DataLanc));
        ins.add("Registo", DataSQL(DataLanc));
        ins.add("IdCambial", NumeroSQL(dif.idCambial));
        ins.add("ObsDifCamb", TextoSQL(dif.obs));
        ins.add("MoedaLiq", NumeroSQL(static_cast<int>(MoedaLiq)));
        if (ligacao().execute(ins.sql(NomeTabLiquidaCC)) != 1) {
            MsgErro = QStringLiteral("Falha ao inserir registo de Liquidação.");
            return false;
        }

        const Money z;
        // The arguments are laid out as in Liquidar, except that LM goes to both entries, there
        // being no separate amount for the settling one.
        return AplicarLiquidacao(debito, z, creDesc, L, z, z, creDescMd, LM, z, cliente ? dif.cre : z,
                                 cliente ? dif.deb : z, MoedaLiq) &&
               AplicarLiquidacao(credito, debDesc, z, z, L, debDescMd, z, z, LM, cliente ? z : dif.cre,
                                 cliente ? z : dif.deb, MoedaLiq);
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("(LCC-6) Documentos de Conta Corrente em uso por outro utilizador.") + QChar(13) +
                  descricao(e);
        return false;
    }
}

// Adds one side of a settlement to the entry in R, marks it settled if nothing is left, and then
// updates the entity's average days. The amounts are increments, so negative ones take a payment
// back. K picks the columns that decide whether the entry is settled. R must come from both
// LeEntrada calls, since its nature and payment date are those of the opposite entry.
bool clsLiquidar::AplicarLiquidacao(RegistoLiquidacao& R, Money DescCre, Money DescDeb, Money PagoDeb, Money PagoCre,
                                    Money DescCreMd, Money DescDebMd, Money PagoDebMd, Money PagoCreMd,
                                    Money DifCambDeb, Money DifCambCre, short K) {
    try {
        platform::Connection& cn = ligacao();
        // Paid by an effective entry, or by a pending one (pending paid columns).
        const QString pre = R.Natureza == 0 ? QStringLiteral("Pago") : QStringLiteral("PagPend");
        const QString id = NumeroSQL(R.IdCC);
        const QString dataPag = DataSQL(R.DataPagCC);
        // The statement is built in two halves, each with its own numbering: %4 is the column
        // prefix in the first and the payment date in the second. SituacaoCC becomes 1 here even
        // if the entry turns out to be fully settled; the next UPDATE raises it to 2.
        const QString sql =
            QStringLiteral("UPDATE %1 SET DescCreCC = DescCreCC + %2, DescDebCC = DescDebCC + %3, "
                           "%4DebCC = %4DebCC + %5, %4CreCC = %4CreCC + %6, "
                           "DescCreCCMd = DescCreCCMd + %7, DescDebCCMd = DescDebCCMd + %8, ")
                .arg(NomeTabCCorrente, NumeroSQL(DescCre), NumeroSQL(DescDeb), pre, NumeroSQL(PagoDeb), NumeroSQL(PagoCre),
                     NumeroSQL(DescCreMd), NumeroSQL(DescDebMd)) +
            QStringLiteral("%1DebCCMd = %1DebCCMd + %2, %1CreCCMd = %1CreCCMd + %3, SituacaoCC = 1, DataPagCC = %4, "
                           "DifCambDeb = DifCambDeb + %5, DifCambCre = DifCambCre + %6 WHERE IdCC = %7")
                .arg(pre, NumeroSQL(PagoDebMd), NumeroSQL(PagoCreMd), dataPag, NumeroSQL(DifCambDeb), NumeroSQL(DifCambCre), id);
        if (cn.execute(sql) == 0) {
            MsgErro = QStringLiteral("Falha na Actualização dos Registos de Conta Corrente");
            return false;
        }

        // Settled when nothing of the entry's value is left: exact on the four-decimal columns.
        QString resto;
        // Currencies 1 and 2 are checked on the base columns, where exchange differences count as
        // well. Currency 3 is checked on the ...Md columns, without those differences. For any
        // other K resto stays empty and the entry is left at 1.
        if (K == 1 || K == 2)
            resto = QStringLiteral("(ValorDebCC + ValorCreCC) - (PagoDebCC + PagoCreCC + PagPendDebCC + PagPendCreCC + "
                                   "DescDebCC + DescCreCC + DifCambDeb + DifCambCre)");
        else if (K == 3)
            resto = QStringLiteral("(ValorDebCCMd + ValorCreCCMd) - (PagoDebCCMd + PagoCreCCMd + PagPendDebCCMd + "
                                   "PagPendCreCCMd + DescDebCCMd + DescCreCCMd)");
        long long liquidadas = 0;
        if (!resto.isEmpty()) {
            // This has to be a second statement: an UPDATE reads the old row values on its
            // right-hand sides, and the test needs the amounts just added. An entry of 100 with 95
            // paid and 5 discounted gives 0 and becomes 2; with 60 paid, 40 is left and it stays
            // at 1. An overpaid entry gives a negative remainder and stays at 1 too.
            liquidadas = cn.execute(QStringLiteral("UPDATE %1 SET SituacaoCC = 2, DataPagCC = %2 WHERE IdCC = %3 AND "
                                                   "%4 = 0")
                                        .arg(NomeTabCCorrente, dataPag, id, resto));
        }

        if (liquidadas == 1 && R.ContaPrazo) {
            // Days from the entry's issue to the issue of the opposite entry, so the number is
            // negative when the opposite entry is the older one. QDate::daysTo gives 0 if either
            // date is invalid.
            R.Dias = static_cast<int>(R.DatEmiDocCC.daysTo(R.DataPagCC));
            // The right-hand sides read the row before the update: the average takes the
            // entry's days in, kept with its fraction.
            cn.execute(QStringLiteral("UPDATE %1 SET NumDocLiqEntidade = NumDocLiqEntidade + 1, "
                                      "DiasMedLiqEntidade = (DiasMedLiqEntidade * NumDocLiqEntidade + %2) / "
                                      "(NumDocLiqEntidade + 1) WHERE IdEntidade = %3")
                           .arg(R.TipoEntidadeCC == 1 ? NomeTabCliente : NomeTabFornecedor, NumeroSQL(R.Dias),
                                NumeroSQL(R.IdEntidade)));
        }
        MsgErro.clear();
        return true;
    } catch (const std::exception& e) {
        MsgErro = QStringLiteral("(LCC-8) Documento Conta Corrente em uso por outro utilizador.") + QChar(13) +
                  descricao(e);
        return false;
    }
}

// Values the same ValorPago at both entries' rates and returns the gap in the sense that diferenca
// expects. If it converts to 100 at the line's rate and 103 at the document's, a customer's
// settling credit gives 103 - 100 = 3. The two currency parameters are ignored because Liquidar
// calls this only when all currencies are equal.
Money clsLiquidar::CalcularDifCambial(Money ValorPago, short /*MoedaLinha*/, double CambioLinha, short /*MoedaDoc*/,
                                       double CambioDoc, short TipoEntidade, short TipoLancCC, short MoedaActual) {
    moeda_.MoedaActual = MoedaActual;
    // ConversorBase takes no rate, so each one is set in moeda_ just before its conversion. The
    // document's rate is the one left there afterwards.
    defineTaxa(CambioLinha);
    const Money linha = moeda_.ConversorBase(ValorPago, 0);
    defineTaxa(CambioDoc);
    const Money documento = moeda_.ConversorBase(ValorPago, 0);
    // A customer's amount is valued at its credit entry's rate less its debit entry's; a
    // supplier's the other way round.
    const bool docMenosLinha = TipoEntidade == 1 ? TipoLancCC == 2 : TipoLancCC == 1;
    return docMenosLinha ? documento - linha : linha - documento;
}
