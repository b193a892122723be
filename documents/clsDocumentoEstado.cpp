// The state change of a stored document with its consequences: the export and print flags, the
// audit row, the web order it was made from and, on annulment, the treasury data held for it.
#include "accounts/clsTesouraria.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/EstadosDocumento.h"
#include "doctypes/LeitorRegisto.h"
#include "documents/ClsEncWeb.h"
#include "documents/clsDocumento.h"
#include "platform/Failure.h"
#include "platform/Passo.h"
#include "platform/UndoneAlone.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/clsControloLog.h"

#include <exception>
#include <optional>

using KV2004RotinasBase::NumeroSQL;

bool clsDocumento::MudarEstado(int mIdDocumento, short iEstadoAnterior, short iNovoEstado, bool Livre) {
    try {
        if (!Ligado()) return false;
        platform::Connection& cn = *AdoDoc;

        // The header its posting just read, when this change follows the posting; else read now.
        std::optional<CabecalhoEstado> cab;
        cab.swap(cabecalhoPostado_);
        if (!cab || cab->id != mIdDocumento) {
            const auto linha = cn.selectOne(QStringLiteral(" SELECT IdTipoDoc, DataEmiDocumento, EstadoComissaoDoc, TotDoc, ") +
                                            QStringLiteral(" TipoOriDocumento, IdOriDocumento ") + QStringLiteral(" FROM ") +
                                            NomeTabDocumento + QStringLiteral(" WHERE IdDocumento = ") + NumeroSQL(mIdDocumento));
            if (!linha) return false;
            const doctypes::LeitorRegisto r(*linha);
            cab = CabecalhoEstado{mIdDocumento,
                                  r.Longo(QStringLiteral("IdTipoDoc")),
                                  r.Data(QStringLiteral("DataEmiDocumento")),
                                  r.Inteiro(QStringLiteral("EstadoComissaoDoc")),
                                  r.Valor(QStringLiteral("TotDoc")),
                                  r.Inteiro(QStringLiteral("TipoOriDocumento")),
                                  r.Longo(QStringLiteral("IdOriDocumento"))};
        }
        const QDate emissao = cab->emissao;
        const int idTipoDoc = cab->idTipoDoc;
        const short comissao = cab->comissao;
        const platform::Money totDoc = cab->totDoc;
        const short tipoOrigem = cab->tipoOrigem;
        const int idOrigem = cab->idOrigem;

        if (comissao != 0) {
            DescErro = QStringLiteral("Documento já processou comissão. Não pode efectuar alteração!");
            return false;
        }
        Cls2004Numeracao tipo;
        tipo.adoNum = AdoDoc;
        if (!tipo.CarregaDocumento(idTipoDoc)) {
            DescErro = tipo.DescErro();
            return false;
        }
        // The period comes before the user: a closed period refuses every user alike.
        if (!tipo.ValidarDataDocumento(emissao)) {
            DescErro = QStringLiteral("Período Encerrado para este Documento. Não pode efectuar esta operação.");
            return false;
        }
        if (!tipo.TodosUsers && !UtilizadorPodeUsarTipoDoc(idTipoDoc)) {
            DescErro = QStringLiteral("Utilizador actual não pode manipular ") + tipo.CODIGO();
            return false;
        }

        // Changes only a row still in the expected state: of two changes from the same state one
        // wins, and a document the caller already moved is refused without a message.
        const QString mudanca = QStringLiteral(" UPDATE ") + NomeTabDocumento +
                                QStringLiteral(" SET ExportDoc = 0, PrintDoc = 0, Facturado = ") + NumeroSQL(iNovoEstado) +
                                QStringLiteral(" WHERE IdDocumento = ") + NumeroSQL(mIdDocumento) +
                                QStringLiteral(" AND Facturado = ") + NumeroSQL(iEstadoAnterior) + QStringLiteral(" ");
        clsControloLog log;
        log.AdoCn = AdoDoc;
        const QString descricao = Livre ? QStringLiteral("ESTADO(*)") : QStringLiteral("ESTADO");

        // The change and its audit row in one statement where the server writes inside a query;
        // should it fail, the two steps run one by one (a failed statement undoes only itself),
        // so that each fails, or recovers a missing log table, as it does alone.
        bool registado = false;
        if (cn.engine() == platform::Engine::PostgreSQL) {
            std::optional<platform::Record> contagem;
            try {
                // Refused, it is undone alone and the steps one by one run after it.
                platform::UndoneAlone sozinha(cn);
                // Run once per document posted: the server keeps a plan per shape of it.
                contagem = cn.selectOneByShape(
                    QStringLiteral("WITH Mudado AS (%1 RETURNING IdDocumento), Registado AS (%2 RETURNING 1) "
                                   "SELECT (SELECT COUNT(*) FROM Mudado), (SELECT COUNT(*) FROM Registado)")
                        .arg(mudanca, log.InsercaoDocFacturacao(iNovoEstado, mIdDocumento, totDoc, descricao, QStringLiteral("Mudado"))));
            } catch (const platform::Failure&) {
                platform::registaFalha(QStringLiteral("Mudança de estado: mudança e registo numa só instrução (feitos um a um)"));
            }
            if (contagem) {
                if (contagem->value(0).toLongLong() == 0) return false;
                if (contagem->value(1).toLongLong() != 1) {
                    DescErro = QStringLiteral("Falha ao inserir registo(002).");
                    return false;
                }
                registado = true;
            }
        }
        if (!registado) {
            if (cn.execute(mudanca) == 0) return false;
            if (!log.LogDocFacturacao(iNovoEstado, mIdDocumento, totDoc, descricao)) {
                DescErro = log.Message;
                return false;
            }
        }

        // A document made from a web order carries the order along: reopened, confirmed or
        // cancelled with it.
        if (tipoOrigem == ClsEncWeb::OrigemEncomendaWeb) {
            ClsEncWeb encomenda;
            encomenda.AdoCn = AdoDoc;
            bool feito = true;
            if (iNovoEstado == doctypes::Facturado::Aberto)
                feito = encomenda.CloseEncomenda(idOrigem, false);
            else if (iNovoEstado == doctypes::Facturado::Encerrado)
                feito = encomenda.CloseEncomenda(idOrigem, true);
            else if (iNovoEstado == doctypes::Facturado::Anulado)
                feito = encomenda.AnulaEncomenda(idOrigem);
            if (!feito) {
                DescErro = encomenda.Mensagem;
                return false;
            }
        }

        // An annulled document will not be posted again: the treasury data held for a later
        // posting goes. It is a clean-up whose failure leaves the annulment as it is.
        if (iNovoEstado == doctypes::Facturado::Anulado && tipo.FazMovTesouraria) {
            clsTesouraria tesouraria;
            tesouraria.setAdoCn(AdoDoc);
            platform::passo(QStringLiteral("Anulação: apagar a tesouraria guardada do documento"),
                            [&] { tesouraria.EliminarMovimentoSaco(0, mIdDocumento); });
        }
        return true;
    } catch (const std::exception& e) {
        shell::ErrorInfo erro{0, QString::fromUtf8(e.what())};
        if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) erro = {f->Number, f->Description};
        const QString texto = QStringLiteral("(MUDDOC) - Alteração de Estado ao Documento está bloqueada.");
        DescErro = texto + QStringLiteral("\r") + erro.Description;
        KV2004RotinasBase::MostraErro(texto, 0, erro);
        return false;
    }
}
