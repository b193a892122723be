// The writers of a generated production document: its header, its lines and its totals.
#include "production/ClsAutoDocProd.h"

#include "config/ConfigBase.h"
#include "platform/Conversao.h"
#include "platform/Failure.h"
#include "shell/Formato.h"
#include "shell/Globais.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"
#include "stock/LiteraisStock.h"

#include <QStringList>
#include <utility>
#include <vector>

using platform::Money;
using namespace KV2004RotinasBase;

namespace {

const QChar CR(13);
const QString LF(QChar(10));

// Column names and their SQL values side by side, in statement order.
class Colunas {
public:
    // Taking the name and its value in one call keeps the two lists equal in length and order, and
    // returning the object lets the calls be chained. The value goes into the statement as given,
    // so it must already be an SQL literal, quoted where needed.
    Colunas& operator()(const char* coluna, const QString& valor) {
        nomes_ << QString::fromLatin1(coluna);
        valores_ << valor;
        return *this;
    }
    QString nomes() const { return nomes_.join(QLatin1Char(',')); }
    QString valores() const { return valores_.join(QLatin1Char(',')); }

private:
    QStringList nomes_;
    QStringList valores_;
};

// The overloads choose the conversion by the argument's type. The short members, such as
// mTipoDestino, reach the int one by promotion.
QString N(Money m) { return NumeroSQL(m); }
QString N(int v) { return NumeroSQL(v); }
// A quantity or dimension held as a double, brought to four decimals once at the door.
QString N(double d) { return NumeroSQL(Money::fromDouble(d)); }

// Gives a quoted SQL text with both parts padded to two digits: 9 and 5 become '09:05'.
QString hora(short h, short m) {
    return QStringLiteral("'%1:%2'").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

// The document total in euros: the total itself in a euro company, else converted from escudos
// to two decimals with halves to even.
Money totalEuros(Money totDoc) {
    return Config().MoedaBaseEmpresa == 1 ? ConverteEuro(totDoc, 2, QStringLiteral("0.00")) : totDoc;
}

// The description of an unexpected failure.
QString descricao(const std::exception& e) {
    // Twin of the function in ClsAutoDocProdGerar.cpp, each private to its file, so a change to
    // one does not reach the other.
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) return f->Description;
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

// Needs the number already drawn, the type loaded and the order's data in mFichaEntidade. The
// totals it inserts are whatever the members hold at this point; GravaLinhas counts them anew and
// GravaTotais writes the final ones over them.
bool ClsAutoDocProd::GravaCabecalho() {
    const Money totIli = mTotIliquido, totDesc = mTotDesconto, totIva = mTotIva, totOutrosDesc;
    try {
        const Money totDoc = totIli - totDesc + totIva - totOutrosDesc;
        const Money totDocEuros = totalEuros(totDoc);
        // Set before anything is written, so the number shows even when the insert fails.
        DocTexto = shell::Formato(static_cast<long long>(DocNumero), mNumeracao->FormatoDoc).left(50);
        if (!AdoCn_) stock::SemLigacao();

        const QString user = UserFact().CODIGO;
        // The rate depends on the base currency of the currency context. Being a double, it passes
        // through the N that brings it to four decimals before it is written.
        const double cambio = mMoeda.MoedaBase == 1 ? mMoeda.TaxaConvActualEsc : mMoeda.TaxaConvActualEuro;
        Colunas c;
        // Issue, due, loading and unloading dates are all DocData; the payment days are written
        // beside them and not added to the due date.
        c("TipoDestDocumento", N(mTipoDestino))("NumDocumento", N(DocNumero))("TxtNumDocumento", TextoSQL(DocTexto))
            ("IDTipoDoc", N(mNumeracao->IdTipoDoc))
            // The entity's id is written as the number its digits make, never as text spliced in.
            ("IDEntidade", N(platform::clng(platform::val(EntidadeID))))
            ("NomeCliente", TextoSQLTam(mFichaEntidade.mNomeEntidade, 50))
            ("MoradaCliente", TextoSQLTam(mFichaEntidade.mMoraEntidade, 50))
            ("LocalidadeCliente", TextoSQLTam(mFichaEntidade.mLocaEntidade, 50))
            ("CPostalCliente", TextoSQLTam(mFichaEntidade.mCPostalEntidade, 50))
            ("NContribuinteCliente", TextoSQLTam(mFichaEntidade.mNCtrEntidade, 11))
            ("DataEmiDocumento", DataSQLNula(DocData))("DataVencDocumento", DataSQLNula(DocData))
            ("LocalCarga", TextoSQLTam(mLocalCarga, 50))("DataCarga", DataSQLNula(DocData))
            ("HoraCarga", hora(mHoraCarga, mMinutoCarga))("LocalDescarga", TextoSQLTam(mLocalDescarga, 50))
            ("DataDescarga", DataSQLNula(DocData))("HoraDescarga", hora(mHoraDescarga, mMinutoDescarga))
            ("DescPagDocumento", TextoSQLTam(mDescPagamento, 50))("NDiasPagDocumento", N(mDiasPagamento))
            ("Facturado", N(0))("TotIli", N(totIli))("TotDesc", N(totDesc))("TotIva", N(totIva))("TotDoc", N(totDoc))
            ("TotDocEuros", N(totDocEuros));
        // The three name lists and mIvas must keep the same length, four, which the loops below
        // rely on.
        static const char* const iva[] = {"Iva1", "Iva2", "Iva3", "Iva4"};
        static const char* const incIva[] = {"IncIva1", "IncIva2", "IncIva3", "IncIva4"};
        static const char* const valIva[] = {"ValIva1", "ValIva2", "ValIva3", "ValIva4"};
        for (int i = 0; i < 4; ++i) c(iva[i], N(mIvas[i].Taxa));
        for (int i = 0; i < 4; ++i) c(incIva[i], N(mIvas[i].Incidencia));
        for (int i = 0; i < 4; ++i) c(valIva[i], N(mIvas[i].Valor));
        // MoedaDocumento is written one below MoedaActual, so currency 1 is stored as 0. Weight,
        // area and volume go in as 0 because they depend on lines not yet written; GravaTotais
        // fills them in.
        c("TipoPvpDocumento", N(mTipoPvp))("TipoDescDocumento", N(mTipoDesconto))
            ("MeioExpDocumento", TextoSQL(mMeioExpedicao))("IsentoIva", N(mIsentoIva))("MercCEEDoc", N(mMercadoCEE))
            ("ValDesc1", N(0))("ValDesc2", N(0))("MoedaDocumento", N(mMoeda.MoedaActual - 1))
            ("RefExtDocumento", TextoSQLTam(RefExterna, 50))("RefIntDocumento", TextoSQLTam(RefInterna, 50))
            ("ControloUser", TextoSQL(user))("ControloData", DataSQLNula(Globais::DataTrabalho))
            ("Registo", DataSQLNula(Globais::DataTrabalho))("PesoTotDoc", N(0))("AreaTotDoc", N(0))("VolTotDoc", N(0))
            ("NVolumeDoc", N(0))("ObsDoc", TextoSQLTam(Observacoes, 250))("IdArmazemRef", N(ArmazemID))
            ("IdVendedor", N(mIdFase))("ImportDoc", N(0))("ExportDoc", N(0))("CalculoIvaDoc", N(mCalculoIva))
            ("IntegradoDoc", N(0))("PrintDoc", N(0))("CambioDocumento", N(cambio))
            ("IdMoedaDocumento", N(mMoeda.IdMoedaActual))("TotIliMd", N(0))("TotDescMd", N(0))("TotIvaMd", N(0))
            ("TotDocMd", N(0))("IncIva1Md", N(0))("IncIva2Md", N(0))("IncIva3Md", N(0))("IncIva4Md", N(0))
            ("ValIva1Md", N(0))("valIva2md", N(0))("ValIva3Md", N(0))("ValIva4Md", N(0))
            ("NumSeqEntidadeDoc", N(mNumeracao->NumeroGeradoEntidade))("TotOutrosDesc", N(0))("TotOutrosDescMd", N(0))
            ("ST1Doc", N(0));

        const long long inseridas = AdoCn_->execute(QStringLiteral(" INSERT INTO Documento (") + c.nomes() +
                                                    QStringLiteral(") VALUES ( ") + c.valores() + QStringLiteral(")"));
        // The insert gives back only a row count, so the new key is looked up by number and type.
        // This relies on a number occurring once within its type.
        const auto r = AdoCn_->selectOne(QStringLiteral(" SELECT IDDocumento FROM Documento WHERE NumDocumento = ") +
                                         N(DocNumero) + QStringLiteral(" AND IdTipoDoc = ") + N(mNumeracao->IdTipoDoc));
        // Raised as a Failure so that the handler below puts this text in parentheses after its
        // own message.
        if (!r) throw platform::Failure(platform::ErrDatabase, QStringLiteral("Either BOF or EOF is True, or the current "
                                                                              "record has been deleted."));
        DocID = platform::clng(platform::val(r->text(QStringLiteral("IDDocumento"))));
        // Checked after the key was read, so DocID is already set when this refusal returns. The
        // message is set directly and not through Falha, so OnErro is not raised for it.
        if (inseridas != 1) {
            MsgErro = QStringLiteral("Documentos nao foi inserido.") + CR + QStringLiteral("Efectue a gravação posteriormente.");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Falha(QStringLiteral("Falha ao gravar cabeçalho do Documento.") + CR + LF + QStringLiteral("(") + descricao(e) +
              QStringLiteral(")"));
        return false;
    }
}

// Writes the loaded lines under the DocID that GravaCabecalho read back, adds up the document's
// totals on the way and ends with GravaTotais, which needs both. A difference between rows sent
// and rows reported stops it before the totals.
bool ClsAutoDocProd::GravaLinhas() {
    // The lines go in multi-row inserts of about 10,000 characters each; every row the database
    // reports is counted against the lines sent.
    constexpr int TamanhoLote = 10000;
    // Started from zero here so that the totals cover exactly the lines written below, whatever an
    // earlier document left in them.
    mTotIliquido = Money();
    mTotDesconto = Money();
    mTotIva = Money();
    const int n = mNumLinhas;
    // Declared outside the try so that the handler can name the line that had been reached.
    int p = 1;
    try {
        if (!AdoCn_) stock::SemLigacao();
        const int decimais = NumDecimais(Config().VendasFormato);
        // This and the next two values are the same on every row, so their SQL text is made once,
        // outside the loop.
        const QString user = TextoSQL(UserFact().CODIGO);
        const QString hoje = DataSQL(QDate::currentDate());
        const QString limite = TextoSQL(DocData.toString(QStringLiteral("yyyy-MM-dd")));
        QString nomes;
        QStringList lote;
        int tamanho = 0;
        long long enviadas = 0, inseridas = 0;
        // Sends the rows gathered so far and starts a new batch. The check for an empty list keeps
        // a document without writable lines from sending an INSERT with no rows; both counters
        // then stay at 0 and agree.
        const auto envia = [&] {
            if (lote.isEmpty()) return;
            inseridas += AdoCn_->execute(QStringLiteral("INSERT INTO LinhaDocumento (") + nomes + QStringLiteral(") VALUES ") +
                                         lote.join(QLatin1Char(',')));
            enviadas += lote.size();
            lote.clear();
            tamanho = 0;
        };
        for (p = 1; p <= n; ++p) {
            const LinhaDocProd& l = mLinhas.at(p);
            if (l.IdProduto <= 0 && l.DesProduto.trimmed().isEmpty()) continue;
            mTotIliquido += l.Iliquido;
            mTotDesconto += l.TotDesc;
            mTotIva += l.TotIva;
            // The rate is a percentage of the net value. A net value of 30.50 at 5 percent is
            // 1.525, which at two decimals becomes 1.52 by the rule of halves to even.
            const Money comissao = l.Liquido.multiplyDivide(l.Comissao, Money::fromInt(100), platform::Rounding::HalfEven, decimais);
            Colunas c;
            // The origin columns tie a valuation line to the movement it values, as loaded by
            // CarregaMovimentos; the lines of kinds 0 and 3 leave them at 0. The line's quantity
            // is written twice, in QuantLinhaDoc and in QtRealLinhaDoc.
            c("IDDocumento", N(DocID))("IDProduto", N(l.IdProduto))("TipoCalUniLinhadoc", N(0))
                ("RefProduto", TextoSQL(l.RefProduto))("DesProduto", TextoSQLTam(l.DesProduto, 50))
                ("QuantLinhaDoc", N(l.Quantidade))("QuantGastaLinhaDoc", N(0))("UnidLinhaDoc", TextoSQLTam(l.Unidade, 10))
                ("PVPLinhadoc", N(l.Preco))("Desc1LinhaDoc", N(l.Desc1))("Desc2LinhaDoc", N(l.Desc2))
                ("ValDesc1LinhaDoc", N(l.ValDesc1))("ValDesc2LinhaDoc", N(l.ValDesc2))("IvaLinhaDoc", N(l.Iva))
                ("IliquidoLinhaDoc", N(l.Iliquido))("NumLinhaDoc", N(p))("LiquidoLinhaDoc", N(l.Liquido))
                ("IvaIncLinhaDoc", N(l.IvaInc))("TotIvaLinhaDoc", N(l.TotIva))("TotDescLinhaDoc", N(l.TotDesc))
                ("PVPRefLinhaDoc", N(-1))("NumElemLinhaDoc", N(0))("DescElemLinhaDoc", TextoSQLTam(l.DescElem, 20))
                ("DimXLinhaDoc", N(0))("DimYLinhaDoc", N(l.DimY))("DimZLinhaDoc", N(l.DimZ))
                ("IdDocOrigem", N(l.IdDocOrigem))("IdLinOrigem", N(l.IdLinOrigem))("QtProcOrigem", N(l.QtProcOrigem))
                ("LinProcOrigem", N(l.LinProcOrigem))("DescDocOrigem", TextoSQLTam(l.DescDocOrigem, 30))
                ("FoiResLinhaDoc", N(0))("DtLimiteEncLinhaDoc", limite)("ProcLinhaDoc", N(0))
                ("IdArmazemLinhaDoc", N(l.IdArmazem))
                // A number column: no volume is written.
                ("VolumeLinhaDoc", N(0))("ObsLinhaDoc", TextoSQL(QString()))("ControloUser", user)("ControloData", hoje)
                ("Registo", hoje)("PvpLinhaDocMd", N(0))("IliquidoLinhaDocMd", N(0))("LiquidoLinhaDocMd", N(0))
                ("TotIvaLinhaDocMd", N(0))("TotDescLinhaDocMd", N(0))("ComiLinhaDoc", N(l.Comissao))
                ("ValComiLinhaDoc", N(comissao))("ValDesc1LinhaDocMd", N(0))("ValDesc2LinhaDocMd", N(0))
                ("QtRealLinhaDoc", N(l.Quantidade))("FactorLinhaDoc", N(1))("AEspLinhaDoc", N(0));
            // Tested before the row is added, so a batch may pass the limit by one row. With 9,500
            // characters gathered, a row of 900 still joins and makes 10,400, and the next line
            // sends the batch first. A single row longer than the limit is therefore still sent.
            if (tamanho > TamanhoLote) envia();
            // The first row's column names serve every batch, so each row has to list the same
            // columns in the same order. A column added only under some condition would shift the
            // values of the others.
            if (nomes.isEmpty()) nomes = c.nomes();
            const QString valores = QStringLiteral("( ") + c.valores() + QStringLiteral(")");
            lote << valores;
            tamanho += valores.size();
        }
        // Sends the last batch, which no further line would push out.
        envia();
        if (inseridas != enviadas) {
            MsgErro = QStringLiteral("Total de Linhas a gravar é diferente do nº linhas gravadas.") + CR +
                      QStringLiteral("Efectue a gravação posteriormente.");
            return false;
        }
    } catch (const std::exception&) {
        Falha(QStringLiteral("FALHA AO INSERIR Linha nº ") + QString::number(p) + QStringLiteral(" no Documento ") +
              QStringLiteral("(") + CR + QStringLiteral(")"));
        return false;
    }
    // Called outside the try, because GravaTotais handles its own failures and its message should
    // not be mixed with the one that names a line.
    return GravaTotais(DocID);
}

// Weight, area, volume and commission are summed by the database from the rows just written, while
// the money totals come from the members that GravaLinhas filled, so it has to run after the last
// batch. The join with Produto means that a line matching no product adds nothing to the four
// sums.
bool ClsAutoDocProd::GravaTotais(int IdDocumento) {
    try {
        if (!AdoCn_) stock::SemLigacao();
        const auto r = AdoCn_->selectOne(
            QStringLiteral("SELECT  SUM( BaseProd.PesoUnidProduto * BaseLinha.QuantLinhaDoc ) AS TotalPeso"
                           ", SUM( BaseProd.DimYProduto * BaseLinha.QuantLinhaDoc ) AS TotalArea"
                           ", SUM( BaseProd.DimZProduto * BaseLinha.QuantLinhaDoc ) AS TotalVolume"
                           ", SUM( BaseLinha.ValComiLinhaDoc ) AS TotalComissao"
                           " FROM LinhaDocumento AS BaseLinha "
                           " INNER JOIN Produto AS BaseProd ON BaseLinha.IdProduto = BaseProd.IdProduto "
                           " WHERE BaseLinha.IdDocumento = ") +
            N(IdDocumento));
        const auto soma = [&](const char* campo) { return r ? TextoParaValor(r->text(QString::fromLatin1(campo))) : Money(); };
        // The loaders leave each line's discount and VAT at zero, so for a generated document this
        // equals the sum of the gross values: lines of 33.33, 33.33 and 33.34 give 100.
        const Money totDoc = mTotIliquido - mTotDesconto + mTotIva;
        // The euro total follows the final total, not the running totals the header was inserted with.
        AdoCn_->execute(QStringLiteral("UPDATE Documento SET PesoTotDoc = ") + N(soma("TotalPeso")) +
                        QStringLiteral(", AreaTotDoc = ") + N(soma("TotalArea")) + QStringLiteral(", VolTotDoc = ") +
                        N(soma("TotalVolume")) + QStringLiteral(", NVolumeDoc = 0, TotalComiDoc = ") +
                        N(soma("TotalComissao")) +
                        QStringLiteral(", PagasComiDoc = 0, EstadoComissaoDoc = 0, TotDoc = ") + N(totDoc) +
                        QStringLiteral(", TotIli = ") + N(mTotIliquido) + QStringLiteral(", TotDesc = ") + N(mTotDesconto) +
                        QStringLiteral(", TotIva = ") + N(mTotIva) + QStringLiteral(", TotDocEuros = ") +
                        N(totalEuros(totDoc)) + QStringLiteral(" WHERE IdDocumento = ") + N(IdDocumento));
        return true;
    } catch (const std::exception&) {
        Falha(QStringLiteral("Falha ao gravar totais do documento.") + QStringLiteral("(") + CR + QStringLiteral(")"));
        return false;
    }
}
