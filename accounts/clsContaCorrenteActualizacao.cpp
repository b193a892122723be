// Rewriting a current-account entry in place: its entity, document, amounts, dates, references,
// currency and class, the new amount applied to the entity's balances and, when asked, the
// treasury side posted again.
#include "accounts/clsContaCorrente.h"

#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

#include <exception>

using platform::Money;

namespace {

using KV2004RotinasBase::DataSQLNula;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQLTam;

QString num(double v) { return NumeroSQL(Money::fromDouble(v)); }
QString num(Money v) { return NumeroSQL(v); }
QString num(int v) { return NumeroSQL(v); }

}  // namespace

bool clsContaCorrente::UpdateContaCorrente(int iIdDocumento, unsigned char iTipoEntidade, int iIdEntidade,
                                           const QString& mObs, const QDate& mDatEmi, const QDate& mDataVenc,
                                           double iValorDoc, short iTipoMovCC, int iIdRef,
                                           const clsFichaEntidade& mFicha, const QString& mRefInt,
                                           const QString& mRefExt, bool bLancaTesouraria,
                                           clsDadTesouraria& DadosTesouraria, short MoedaDoc, int IdMoedaDoc,
                                           double CambioDoc, double iValorDocMd, short MovDeResponsabilidade,
                                           int mIdCC, short Imprimir) {
    const auto recusa = [this] {
        Erro = 1;
        IDCC = 0;
        return false;
    };
    try {
        Erro = 0;
        DescErro = QStringLiteral("Vai actualizar Conta Corrente e Crédito/Débito.");
        Estorno = false;

        bool ok = false;
        if (iTipoMovCC >= 1 && iTipoMovCC <= 4) {
            const bool aPronto = iTipoMovCC == 3 || iTipoMovCC == 4;
            const QString v = num(iValorDoc), vMd = num(iValorDocMd), zero = num(Money());
            const bool debito = iTipoMovCC == 1 || aPronto;
            const bool credito = iTipoMovCC == 2 || aPronto;
            // Settled on the spot, or with nothing to settle.
            const int situacao = aPronto || Money::fromDouble(iValorDoc) == Money() ? 2 : 0;
            QStringList a;
            const auto col = [&a](const char* c, const QString& valor) { a << QString::fromLatin1(c) + QStringLiteral(" = ") + valor; };
            col("IdEntidade", num(iIdEntidade));
            col("TipoEntidadeCC", num(static_cast<int>(iTipoEntidade)));
            col("ObsDocCC", TextoSQLTam(mObs, 50));
            col("IdDocumento", num(iIdDocumento));
            col("SituacaoCC", num(situacao));
            col("PagoDebCC", aPronto ? v : zero);
            col("PagoCreCC", aPronto ? v : zero);
            col("ValorDebCC", debito ? v : zero);
            col("ValorCreCC", credito ? v : zero);
            col("DatEmiDocCC", DataSQLNula(mDatEmi));
            col("DatVencDocCC", DataSQLNula(mDataVenc));
            col("TipoLancCC", num(static_cast<int>(iTipoMovCC)));
            col("IdRef", num(iIdRef));
            col("NomeEntidade", TextoSQLTam(mFicha.mNomeEntidade, 50));
            col("MoraEntidade", TextoSQLTam(mFicha.mMoraEntidade, 50));
            col("LocaEntidade", TextoSQLTam(mFicha.mLocaEntidade, 50));
            col("CPostalEntidade", TextoSQLTam(mFicha.mCPostalEntidade, 50));
            col("NCtrEntidade", TextoSQLTam(mFicha.mNCtrEntidade, 15));
            col("RefInternaCC", TextoSQLTam(mRefInt, 50));
            col("RefExternaCC", TextoSQLTam(mRefExt, 50));
            col("DescDebCC", zero);
            col("DescCreCC", zero);
            col("MoedaDocumento", num(static_cast<int>(MoedaDoc)));
            col("IdMoedaDocumento", num(IdMoedaDoc));
            col("CambioDocumento", num(CambioDoc));
            col("ValorCreCCMd", credito ? vMd : zero);
            col("ValorDebCCMd", debito ? vMd : zero);
            // The nature as given: the balance routine treats anything but 1 as effective.
            col("TipoMovCC", num(static_cast<int>(MovDeResponsabilidade)));
            col("IdClasseCC", num(DadosTesouraria.IdClasseCC));
            col("IdVendedorCC", num(mFicha.mIdVendedor));
            col("IdCCustoCC", num(mFicha.mCCusto));
            col("ValorRetidoCC", num(DadosTesouraria.ValorReter));
            col("IdTipoRetencaoCC", num(DadosTesouraria.TipoRetencao));
            col("PrintDoc", num(static_cast<int>(Imprimir)));
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE IdCC = %3")
                                    .arg(NomeTabCCorrente, a.join(QStringLiteral(", ")), num(mIdCC));
            // The new amount goes on top of whatever the entry had moved before.
            ok = ligacao().execute(sql) == 1 &&
                 GravarCreditoEntidade(static_cast<short>(iTipoEntidade), iIdEntidade, iValorDoc, iTipoMovCC,
                                       MovDeResponsabilidade);
        }
        if (!ok) {
            DescErro = QStringLiteral("(CC) - Documento de CC não pode ser actualizado.");
            return recusa();
        }

        if (bLancaTesouraria) {
            if (DadosTesouraria.MovConta < 1 || DadosTesouraria.MovInterno < 1) {
                DescErro = QStringLiteral("(CC) - Dados insuficientes para actualizar movimento de tesouraria.");
                return recusa();
            }
            // The record's owner fields are used as the caller left them.
            if (!LancarTesouraria(DadosTesouraria, mIdCC, iIdEntidade, iTipoMovCC, iValorDoc,
                                  static_cast<short>(iTipoEntidade))) {
                DescErro = tes_.MsgErro;
                return recusa();
            }
        }
        Erro = 0;
        DescErro.clear();
        return true;
    } catch (const std::exception&) {
        // The last text set stays: it says how far the rewrite got.
        Erro = 2;
        return false;
    }
}
