// Rewriting a current-account entry in place: its entity, document, amounts, dates, references,
// currency and class, the new amount applied to the entity's balances and, when asked, the
// treasury side posted again.
#include "accounts/clsContaCorrente.h"

#include "accounts/ColunasCCorrente.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"

#include <exception>

using platform::Money;

namespace {

using KV2004RotinasBase::DataSQLNula;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQLTam;

}  // namespace

bool clsContaCorrente::UpdateContaCorrente(int iIdDocumento, unsigned char iTipoEntidade, int iIdEntidade,
                                           const QString& mObs, const QDate& mDatEmi, const QDate& mDataVenc,
                                           Money iValorDoc, short iTipoMovCC, int iIdRef,
                                           const clsFichaEntidade& mFicha, const QString& mRefInt,
                                           const QString& mRefExt, bool bLancaTesouraria,
                                           clsDadTesouraria& DadosTesouraria, short MoedaDoc, int IdMoedaDoc,
                                           Money CambioDoc, Money iValorDocMd, short MovDeResponsabilidade,
                                           int mIdCC, short Imprimir) {
    try {
        IniciaLancamento();

        bool ok = false;
        if (iTipoMovCC >= 1 && iTipoMovCC <= 4) {
            const accounts::EntradaCC e =
                accounts::entradaCC(iIdDocumento, iTipoEntidade, iIdEntidade, mObs, mDatEmi, mDataVenc, iValorDoc, iTipoMovCC,
                                    iIdRef, mRefInt, mRefExt, MoedaDoc, IdMoedaDoc, CambioDoc, iValorDocMd);
            accounts::Insercao a;
            accounts::colunasEntradaCC(a, e, mFicha, DadosTesouraria);
            // The nature as given: the balance routine treats anything but 1 as effective.
            a.add("TipoMovCC", NumeroSQL(static_cast<int>(MovDeResponsabilidade)));
            a.add("PrintDoc", NumeroSQL(static_cast<int>(Imprimir)));
            const QString sql = a.actualizacao(NomeTabCCorrente, QStringLiteral(" WHERE IdCC = ") + NumeroSQL(mIdCC));
            // The new amount goes on top of whatever the entry had moved before.
            ok = ligacao().execute(sql) == 1 &&
                 GravarCreditoEntidade(static_cast<short>(iTipoEntidade), iIdEntidade, iValorDoc, iTipoMovCC,
                                       MovDeResponsabilidade);
        }
        if (!ok) {
            DescErro = QStringLiteral("(CC) - Documento de CC não pode ser actualizado.");
            return Recusa();
        }

        if (bLancaTesouraria) {
            if (DadosTesouraria.MovConta < 1 || DadosTesouraria.MovInterno < 1) {
                DescErro = QStringLiteral("(CC) - Dados insuficientes para actualizar movimento de tesouraria.");
                return Recusa();
            }
            // The record's owner fields are used as the caller left them.
            if (!LancarTesouraria(DadosTesouraria, mIdCC, iIdEntidade, iTipoMovCC, iValorDoc,
                                  static_cast<short>(iTipoEntidade))) {
                DescErro = tes_.MsgErro;
                return Recusa();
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
