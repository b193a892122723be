// The production plan of orders: production orders made for an order's lines follow the order
// when it is annulled and posted again with new lines, matched by each line's observation text.
#include "documents/clsDocumento.h"

#include "doctypes/Cls2004Numeracao.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

namespace {

// A production order made for an order document points at it through IdEntidade.
constexpr int DestinoEncomenda = 2;

const QString FalhaPlano = QStringLiteral("Falha a inserir controlo de plano:");

platform::Connection& ligacao(platform::Connection* cn) {
    if (!cn) throw platform::Failure(platform::ErrObjectNotSet, QStringLiteral("Ligação não estabelecida."));
    return *cn;
}

}  // namespace

bool clsDocumento::VerificarPlanoProducao(const Cls2004Numeracao& tipo, int mIdDocumento, bool IgnoraPlano) {
    if (!tipo.PlanoEnc()) return true;
    if (IgnoraPlano) return ReconstruirPlanoEncomenda(mIdDocumento);
    try {
        // A row touched without a change answers whether production orders were made for it.
        const long long feitas = ligacao(AdoDoc).execute(
            QStringLiteral("UPDATE OrdemProducao SET Registo = Registo WHERE IdEntidade = %1 AND TipoDestOrdem = %2")
                .arg(NumeroSQL(mIdDocumento), NumeroSQL(DestinoEncomenda)));
        if (feitas > 0) {
            DescErro = QStringLiteral("Encomenda já tem planeamento na produção.");
            return false;
        }
        return true;
    } catch (const platform::Failure& f) {
        DescErro = QStringLiteral("Falha a verificar produção: ") + f.Description;
        return false;
    }
}

bool clsDocumento::ReconstruirPlanoEncomenda(int IdDocumento) {
    try {
        platform::Connection& cn = ligacao(AdoDoc);
        const QString id = NumeroSQL(IdDocumento);
        if (cn.execute(QStringLiteral("UPDATE OrdemProducao SET Registo = Registo WHERE TipoDestOrdem = %1 "
                                      "AND IdEntidade = %2 AND StatusOrdem <> 0")
                           .arg(NumeroSQL(DestinoEncomenda), id)) > 0) {
            DescErro = QStringLiteral("Encomenda tem ordens já enviadas para a produção.");
            return false;
        }
        cn.execute(QStringLiteral("DELETE FROM OrdemPlano WHERE IdDocumento = %1").arg(id));
        // A production order whose line is gone has nothing to be found again by: it gets no
        // row and keeps its line id.
        const QString hoje = MotorSQL(cn).DataServidor();
        cn.execute(QStringLiteral("INSERT INTO OrdemPlano (IdDocumento, IdOrdem, EstadoPL, ObsLinhaDoc, IdNewLinha, "
                                  "Registo, ControloData, ControloUser) "
                                  "SELECT R.IdEntidade, R.IdOrdem, 0, L.ObsLinhaDoc, 0, %1, %1, %2 "
                                  "FROM OrdemProducao AS R INNER JOIN %3 AS L "
                                  "ON L.IdDocumento = R.IdEntidade AND L.IdLinhaDoc = R.IdLinhaDoc "
                                  "WHERE R.TipoDestOrdem = %4 AND R.IdEntidade = %5")
                       .arg(hoje, TextoSQL(UserFact().CODIGO), NomeTabLinhaDocumento, NumeroSQL(DestinoEncomenda), id));
        return true;
    } catch (const platform::Failure& f) {
        DescErro = FalhaPlano + f.Description;
        return false;
    }
}

bool clsDocumento::RegistarCorrigirPlano(int DocID) {
    try {
        platform::Connection& cn = ligacao(AdoDoc);
        const QString id = NumeroSQL(DocID);
        // Each plan row takes the current line with its observation text; of several such lines
        // the first one written. A row without a match keeps IdNewLinha 0.
        cn.execute(QStringLiteral("UPDATE OrdemPlano AS P SET IdNewLinha = L.IdLinha "
                                  "FROM (SELECT ObsLinhaDoc, MIN(IdLinhaDoc) AS IdLinha FROM %1 "
                                  "WHERE IdDocumento = %2 GROUP BY ObsLinhaDoc) AS L "
                                  "WHERE P.IdDocumento = %2 AND P.ObsLinhaDoc = L.ObsLinhaDoc")
                       .arg(NomeTabLinhaDocumento, id));
        cn.execute(QStringLiteral("UPDATE OrdemProducao AS O SET IdLinhaDoc = P.IdNewLinha FROM OrdemPlano AS P "
                                  "WHERE P.IdOrdem = O.IdOrdem AND P.IdDocumento = %1")
                       .arg(id));
        cn.execute(QStringLiteral("DELETE FROM OrdemPlano WHERE IdDocumento = %1").arg(id));
        return true;
    } catch (const platform::Failure& f) {
        DescErro = FalhaPlano + f.Description;
        return false;
    }
}
