// The valuation of a phase at its end: its consumption, then its production (whose cost takes
// in the consumption just valued), each through a document generated for the phase.
#include "production/SituacoesFase.h"

#include "production/ClsAutoDocProd.h"
#include "production/Interno.h"
#include "production/NumerosErroProducao.h"
#include "production/Producao.h"

#include "config/ConfigBase.h"
#include "doctypes/Cls2004Numeracao.h"
#include "platform/Failure.h"
#include "shell/KV2004RotinasBase.h"

namespace production {

using namespace interno;
using platform::Failure;

namespace {

void PassoDetalhe(clsMoveStock& r, const char* texto) {
    QString t = QString::fromUtf8(texto);
    if (r.OnExecuteDetail) r.OnExecuteDetail(t);
}

// Loads the company's valuation type `codigo` and generates the document of kind `tipo`; a phase
// with nothing to value counts as valued unless `estrito`.
bool Valoriza(clsMoveStock& r, Cls2004Numeracao& numeracao, ClsAutoDocProd& doc, const QString& codigo, int ordem, int fase,
              int tipo, bool estrito, const char* carregar, const char* valorizar) {
    PassoDetalhe(r, carregar);
    if (!numeracao.CarregaDocumento(0, codigo)) return falha(r, numeracao.DescErro());
    PassoDetalhe(r, valorizar);
    if (doc.GeraDocumentoProducao(numeracao, ordem, fase, tipo, platform::Money())) return true;
    if (doc.FalhaValorizar() && !estrito) return true;
    return falha(r, doc.MsgErro);
}

}  // namespace

bool ValorizarFase(clsMoveStock& r, int ordem, int fase, bool estrito) {
    try {
        platform::Connection& cn = ligacao(r);
        Cls2004Numeracao numeracao;
        numeracao.adoNum = &cn;
        ClsAutoDocProd doc;
        doc.setAdoCn(&cn);
        doc.DocData = KV2004RotinasBase::TextoParaData(r.DATA);
        return Valoriza(r, numeracao, doc, Config().DocOutVal, ordem, fase, 1, estrito, "Carregar informação para valorizar saídas.",
                        "Valorizar consumos na produção.") &&
               Valoriza(r, numeracao, doc, Config().DocInVal, ordem, fase, 2, estrito, "Carregar informação para valorizar entradas.",
                        "Valorizar material produzido.");
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha inesperada a processar valorização."), erros::ValorizarFase, f.Description);
        return false;
    }
}

}  // namespace production
