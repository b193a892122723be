// The posting of the imported documents: each document this run copied, type by type in the
// order of the types to import and within a type in the post's order, either set annulled or
// posted through the document engine in a transaction of its own, with its outcome written back.
#include "exchange/DadosImp.h"

#include "accounts/clsDadTesouraria.h"
#include "accounts/clsTesouraria.h"
#include "doctypes/CacheTiposDocumento.h"
#include "documents/clsDocumento.h"
#include "exchange/TabelasInterno.h"
#include "platform/Transaction.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

#include <optional>

namespace exchange {

namespace {

using interno::CR;
using interno::Descricao;
using interno::InfoErro;
using interno::MostrarBarra;
using interno::ValorBarra;

// One copied document of the type, as the selection reads it.
struct DocumentoActualizar {
    int central = 0;
    int posto = 0;
    QString numero;
    int facturado = 0;
    bool fazTesouraria = false;
    QVariant printDoc;
};

}  // namespace

int DadosImp::ActualizarDocumentos() {
    CriarTabelaErros();
    IndexarTabelasPostagem();
    // The posting loads its document's type twice per document; the walk writes no type, so
    // each type's row is read once.
    const CacheTiposDocumento tipos(AdoImp);
    int falhas = 0;
    for (const QString& tipo : TiposImportar)
        if (!ActualizarDocumentosTipo(tipo, falhas)) break;
    if (Vista.CarregarListaDocumentos) Vista.CarregarListaDocumentos();
    return falhas;
}

bool DadosImp::ActualizarDocumentosTipo(const QString& codigo, int& falhas) {
    // Where the walk is, for the anomaly: the document (0 setting up, 1 selecting, 100 + n the
    // n-th document) and the step within it.
    int progresso = 0;
    int passo = 0;
    // The last statement built, for the anomaly.
    QString sql;
    // The document's own transaction, open from its state 0 to its commit or rollback.
    std::optional<platform::Transaction> transaccao;
    try {
        clsTesouraria tesouraria;
        tesouraria.setAdoCn(&AdoImp);
        clsDocumento documento;
        documento.AdoDoc = &AdoImp;

        progresso = 1;
        EscreverLog(QStringLiteral(">Inicio da actualização: ") + codigo);
        MostrarEstado(1, QStringLiteral("ACTUALIZAR OS DOCUMENTOS DO TIPO :") + codigo);

        // The central headers this run copied (still unfinished) of the type, in the post's
        // order. The whole list is read first: each document's transaction ends before the next.
        sql = QStringLiteral(
                  "SELECT T.FazMovTesDoc, D.IdDocumento, D.IdDocumentoOld, D.TxtNumDocumento, D.Facturado, "
                  "DT.PrintDoc FROM Documento AS D "
                  "INNER JOIN Tmp_Documento AS DT ON D.IdDocumentoOld = DT.IdDocumento "
                  "INNER JOIN TipoDocumento AS T ON T.IdTipoDoc = D.IdTipoDoc "
                  "WHERE D.CodPosto = %1 AND DT.PodeImportar = 1 AND %3 = CAST(%2 AS citext) "
                  "AND D.Facturado < 0 ORDER BY DT.CodTipoDoc, DT.IdDocumento")
                  .arg(KV2004RotinasBase::TextoSQL(CodigoPosto), KV2004RotinasBase::TextoSQL(codigo),
                       interno::CodigoGuardado(QStringLiteral("DT.CodTipoDoc")));
        std::vector<DocumentoActualizar> documentos;
        {
            platform::Cursor c = AdoImp.cursor(sql);
            platform::Record r;
            while (c.next(r)) {
                DocumentoActualizar d;
                d.fazTesouraria = r.value(0).toInt() == 1;
                d.central = r.value(1).toInt();
                d.posto = r.value(2).toInt();
                d.numero = r.text(QStringLiteral("TxtNumDocumento")).trimmed();
                d.facturado = r.value(4).toInt();
                d.printDoc = r.value(5);
                documentos.push_back(d);
            }
        }
        if (documentos.empty()) {
            EscreverLog(QStringLiteral("»Sem Documentos para actualizar«"));
            return true;
        }

        progresso = 100;
        const int total = static_cast<int>(documentos.size());
        MostrarBarra(DBar, total);
        MostrarEstado(2, QString::number(total));
        MostrarEstado(3, QString());
        EscreverLog(QStringLiteral(">Documentos para Actualizar: %1").arg(total));
        int actualizados = 0;
        int feitos = 0;

        // Each statement is written once: the text that runs is the text the error log shows.
        const auto codigoImportacao = [&](int idPosto, int codigoImp) {
            sql = QStringLiteral("UPDATE Tmp_Documento SET ImportDoc = %1 WHERE IdDocumento = %2")
                      .arg(KV2004RotinasBase::NumeroSQL(codigoImp), KV2004RotinasBase::NumeroSQL(idPosto));
            AdoImp.execute(sql);
        };
        const auto resultado = [&](int idPosto, const QString& texto) {
            sql = InstrucaoResultado(idPosto, texto);
            AdoImp.execute(sql);
        };
        const auto estado = [&](int idCentral, int novo) {
            sql = QStringLiteral("UPDATE Documento SET Facturado = %1 WHERE IdDocumento = %2")
                      .arg(KV2004RotinasBase::NumeroSQL(novo), KV2004RotinasBase::NumeroSQL(idCentral));
            AdoImp.execute(sql);
        };
        // After a rollback: the document open (state 0), outside the transaction, so it stays.
        const auto desfazer = [&](int idCentral) {
            transaccao->rollback();
            transaccao.reset();
            estado(idCentral, 0);
        };

        for (const DocumentoActualizar& d : documentos) {
            ++progresso;
            passo = 1;
            const int idCentral = d.central;
            const int idPosto = d.posto;
            passo = 2;
            const int estadoPosto = d.facturado + 3;
            EscreverLog(QStringLiteral(">Actualizar : ") + d.numero);
            MostrarEstado(1, QStringLiteral("ACTUALIZAR :") + d.numero);
            passo = 3;

            if (estadoPosto == 1) {
                EscreverLog(QStringLiteral("-Documento veio fechado"));
                passo = 4;
                // State 0 is the document's first statement inside its transaction: a process
                // that dies before the commit leaves it unfinished (negative), for the clean-up
                // and a later run, never open and unposted.
                transaccao.emplace(AdoImp);
                estado(idCentral, 0);
                auto dadosTes = std::make_unique<clsDadTesouraria>();
                // A type without treasury movements posts with the cleared record.
                const bool carregado = !d.fazTesouraria || CarregarInfoTesouraria(idPosto, *dadosTes);
                if (!carregado) {
                    passo = 50;
                    desfazer(idCentral);
                    EscreverLog(QStringLiteral("«Falha ao carregar info. tesouraria»"));
                    resultado(idPosto, QStringLiteral("FALHA AO CARREGAR TESOURARIA"));
                    ++falhas;
                    passo = 6;
                    codigoImportacao(idPosto, 3);
                } else if (!documento.ActualizarDoc(idCentral, dadosTes, true, false)) {
                    passo = 5;
                    desfazer(idCentral);
                    // Kept for a later posting of the document, which reads it from there.
                    if (d.fazTesouraria && dadosTes) tesouraria.GuardarMovimentoSaco(idCentral, *dadosTes);
                    EscreverLog(QStringLiteral("«Falha ao actualizar:") + documento.DescErro + QStringLiteral("»"));
                    resultado(idPosto, documento.DescErro);
                    ++falhas;
                    passo = 6;
                    codigoImportacao(idPosto, 3);
                } else if (!documento.MudarEstado(idCentral, 0, 1, false)) {
                    passo = 10;
                    // The posting goes with it.
                    desfazer(idCentral);
                    EscreverLog(QStringLiteral("«Falha ao mudar estado:") + documento.DescErro + QStringLiteral("»"));
                    resultado(idPosto, documento.DescErro);
                    if (d.fazTesouraria && dadosTes) tesouraria.GuardarMovimentoSaco(idCentral, *dadosTes);
                    ++falhas;
                    passo = 11;
                    codigoImportacao(idPosto, 4);
                } else {
                    passo = 9;
                    // The state change cleared the print mark: the post's goes back, in the
                    // document's own transaction, so that a run dying right after the commit
                    // never leaves a posted document with its mark cleared.
                    sql = QStringLiteral("UPDATE Documento SET PrintDoc = %1 WHERE IdDocumento = %2")
                              .arg(d.printDoc.isNull() ? QStringLiteral("NULL") : KV2004RotinasBase::NumeroSQL(d.printDoc.toInt()),
                                   KV2004RotinasBase::NumeroSQL(idCentral));
                    AdoImp.execute(sql);
                    passo = 7;
                    transaccao->commit();
                    transaccao.reset();
                    EscreverLog(QStringLiteral("»Importado com Sucesso«"));
                    resultado(idPosto, QStringLiteral("Importado Com Sucesso"));
                    passo = 8;
                    codigoImportacao(idPosto, 2);
                    ++actualizados;
                }
            } else if (estadoPosto == 2) {
                EscreverLog(QStringLiteral("Documento veio anulado"));
                passo = 12;
                codigoImportacao(idPosto, 5);
                passo = 13;
                estado(idCentral, 2);
                ++actualizados;
            }
            passo = 11;
            ++feitos;
            ValorBarra(DBar, feitos);
            MostrarEstado(3, QString::number(feitos));
        }

        EscreverLog(QStringLiteral("»%1 Documento(s) actualizado(s)«").arg(actualizados));
        interno::EsconderBarra(DBar);
        MostrarEstado(3, QString());
        MostrarEstado(2, QString());
        return true;
    } catch (const std::exception& e) {
        if (transaccao) {
            try {
                transaccao->rollback();
            } catch (const std::exception&) {
                // A connection lost took the transaction with it.
            }
            transaccao.reset();
        }
        const QString t = QStringLiteral("ANOMALIA Nº[D-%1/%2] No Processo de Actualização de Documentos.")
                              .arg(progresso, 3, 10, QLatin1Char('0'))
                              .arg(passo, 2, 10, QLatin1Char('0'));
        EscreverLog(QStringLiteral("«") + t + CR + QLatin1Char('(') + sql + QStringLiteral(")-(") + Descricao(e) +
                    QStringLiteral(")»"));
        KV2004RotinasBase::MostraErro(t + CR + QLatin1Char('(') + sql + QLatin1Char(')'), 0, InfoErro(e));
        return false;
    }
}

}  // namespace exchange
