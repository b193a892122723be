// The posting of the imported documents: each document this run copied, type by type in the
// order of the types to import and within a type in the post's order, either set annulled or
// posted through the document engine in a transaction of its own, with its outcome written back
// (a posted document's in the last statement of its transaction).
#include "exchange/DadosImp.h"
#include "platform/Passo.h"

#include "accounts/clsDadTesouraria.h"
#include "accounts/clsTesouraria.h"
#include "doctypes/CacheTiposDocumento.h"
#include "documents/clsDocumento.h"
#include "exchange/TabelasInterno.h"
#include "platform/Transaction.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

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
    // A line of it is made from a line of a document of the file that is not central yet.
    bool semOrigem = false;
    // Its entry would go to an entity of another kind than the document's own (below).
    bool outraEntidade = false;
    int tipoDestino = 0;
    int tipoEntidadeTipo = 0;
    QString codEntidade;
    int idEntidade = 0;
    QString codTipo;
};

// An entity kind as the refusal names it: one of the document, or those a type posts to.
QString NomeTipoEntidade(int tipo, bool plural) {
    switch (tipo) {
    case 0: return plural ? QStringLiteral("ENTIDADES INTERNAS") : QStringLiteral("ENTIDADE INTERNA");
    case 1: return plural ? QStringLiteral("CLIENTES") : QStringLiteral("CLIENTE");
    case 2: return plural ? QStringLiteral("FORNECEDORES") : QStringLiteral("FORNECEDOR");
    case 3: return plural ? QStringLiteral("ARMAZÉNS") : QStringLiteral("ARMAZÉM");
    case 4: return plural ? QStringLiteral("ORDENS DE PRODUÇÃO") : QStringLiteral("ORDEM DE PRODUÇÃO");
    case 5: return plural ? QStringLiteral("OBRAS") : QStringLiteral("OBRA");
    default: return QStringLiteral("ENTIDADE DO TIPO %1").arg(tipo);
    }
}

// Why the document is not posted; empty when nothing stands in the way of its posting.
QString MotivoRecusa(const DocumentoActualizar& d) {
    if (d.outraEntidade) {
        const QString quem = d.codEntidade.isEmpty() ? QStringLiteral("ID %1").arg(d.idEntidade) : d.codEntidade;
        return QStringLiteral("DOCUMENTO DE %1 %2: O TIPO %3 LANÇA EM CONTA CORRENTE DE %4")
            .arg(NomeTipoEntidade(d.tipoDestino, false), quem, d.codTipo, NomeTipoEntidade(d.tipoEntidadeTipo, true));
    }
    if (d.semOrigem) return QStringLiteral("ORIGEM POR IMPORTAR: DOCUMENTO FEITO DE OUTRO AINDA NÃO IMPORTADO");
    return {};
}

// The documents the posting takes, central row D with its staged header DT and its type T: those
// this run copied (still unfinished), and those an earlier run of the post left open, its
// posting failed, which the run marked to try again (PodeImportar 2).
QString DocumentosActualizar(const QString& posto) {
    return QStringLiteral("FROM Documento AS D INNER JOIN Tmp_Documento AS DT ON D.IdDocumentoOld = DT.IdDocumento "
                          "INNER JOIN TipoDocumento AS T ON T.IdTipoDoc = D.IdTipoDoc "
                          "WHERE D.CodPosto = %1 AND ((DT.PodeImportar = 1 AND D.Facturado < 0) OR "
                          "(DT.PodeImportar = 2 AND D.Facturado = 0 AND D.IdTipoDoc = DT.IdTipoDoc "
                          "AND D.NumDocumento = DT.NumDocumento))")
        .arg(posto);
}

// The documents whose staged payment movements are read together, ahead of their posting.
constexpr size_t LoteTesouraria = 250;
// The documents of the list held at a time by the walk over a type's documents: whole groups
// of the treasury's reading.
constexpr size_t DocumentosPorPagina = 4 * LoteTesouraria;
// The session's own table that holds the list of a type's documents to post while it is walked.
const QLatin1String ListaActualizar("Tmp_ListaActualizar");

// Several statements sent as one, in one round trip: the last one's, with the others as its
// data-modifying steps (each on a table of its own; they see the rows as they were before it).
QString Juntas(const QStringList& instrucoes) {
    if (instrucoes.size() == 1) return instrucoes.first();
    QStringList passos;
    for (int i = 0; i + 1 < instrucoes.size(); ++i) passos << QStringLiteral("P%1 AS ( %2 )").arg(i + 1).arg(instrucoes[i]);
    return QStringLiteral("WITH ") + passos.join(QStringLiteral(", ")) + QLatin1Char(' ') + instrucoes.last();
}

}  // namespace

void DadosImp::LerTiposOrigem() {
    TiposOrigem.clear();
    for (const platform::Record& r : AdoImp.select(QStringLiteral(
             "SELECT DISTINCT CAST(D.CodTipoDoc AS citext) AS Tipo, CAST(O.CodTipoDoc AS citext) AS Origem "
             "FROM Tmp_LinhaDocumento AS L INNER JOIN Tmp_Documento AS D ON D.IdDocumento = L.IdDocumento "
             "INNER JOIN Tmp_Documento AS O ON O.IdDocumento = L.IdDocOrigem "
             "WHERE L.LinProcOrigem = 1 AND L.IdDocOrigem > 0 AND CAST(D.CodTipoDoc AS citext) <> CAST(O.CodTipoDoc AS citext)")))
        TiposOrigem.emplace_back(r.value(0).toString().toCaseFolded(), r.value(1).toString().toCaseFolded());
}

QStringList DadosImp::OrdemActualizacao() {
    // Pairs of types (document, source) among the documents to post: a line made from a line of
    // another document to post, pointed at its central source by the copy of the lines.
    const QString docs = QStringLiteral("SELECT D.IdDocumento, CAST(T.CodTipoDoc AS citext) AS Tipo ") +
                         DocumentosActualizar(KV2004RotinasBase::TextoSQL(CodigoPosto));
    std::vector<std::pair<QString, QString>> pares = TiposOrigem;
    for (const platform::Record& r :
         AdoImp.select(QStringLiteral("SELECT DISTINCT PA.Tipo, PB.Tipo AS Origem FROM (%1) AS PA "
                                      "INNER JOIN LinhaDocumento AS L ON L.IdDocumento = PA.IdDocumento "
                                      "INNER JOIN (%1) AS PB ON PB.IdDocumento = L.IdDocOrigem "
                                      "WHERE L.LinProcOrigem = 1 AND L.FlagLinhaDoc = 0 AND PA.Tipo <> PB.Tipo")
                           .arg(docs)))
        pares.emplace_back(r.value(0).toString().toCaseFolded(), r.value(1).toString().toCaseFolded());
    if (pares.empty()) return TiposImportar;

    // The list's order, each type put off until the types its documents are made from are done.
    QStringList restantes = TiposImportar;
    QStringList ordem;
    const auto pendente = [&](const QString& origem, int excepto) {
        for (int j = 0; j < restantes.size(); ++j)
            if (j != excepto && restantes[j].toCaseFolded() == origem) return true;
        return false;
    };
    while (!restantes.isEmpty()) {
        int escolhido = -1;
        QString origemPendente;
        for (int i = 0; i < restantes.size() && escolhido < 0; ++i) {
            const QString tipo = restantes[i].toCaseFolded();
            bool pronto = true;
            for (const auto& [t, o] : pares)
                if (t == tipo && pendente(o, i)) {
                    pronto = false;
                    if (i == 0) origemPendente = o;
                    break;
                }
            if (pronto) escolhido = i;
        }
        if (escolhido < 0) {
            // Each of the types left waits for another: they go in the list's order, and a
            // document whose source is not posted yet stays open, for the next import to post.
            escolhido = 0;
            EscreverLog(QStringLiteral("«Documentos do tipo %1 e do tipo %2 feitos uns dos outros: os que não encontrarem "
                                       "a origem lançada ficam para a próxima importação»")
                            .arg(restantes[0], origemPendente.toUpper()));
        }
        ordem << restantes.takeAt(escolhido);
    }
    if (ordem != TiposImportar)
        EscreverLog(QStringLiteral(">Ordem de actualização (documentos depois das suas origens): ") +
                    ordem.join(QStringLiteral(", ")));
    return ordem;
}

int DadosImp::ActualizarDocumentos() {
    CriarTabelaErros();
    IndexarTabelasPostagem();
    // The posting loads its document's type twice per document; the walk writes no type, so
    // each type's row is read once.
    const CacheTiposDocumento tipos(AdoImp);
    int falhas = 0;
    // A document made from documents of the same file posts after them, whatever the list's
    // order: its posting processes the movements its sources made.
    QStringList ordem = TiposImportar;
    try {
        ordem = OrdemActualizacao();
    } catch (const std::exception& e) {
        EscreverLog(QStringLiteral("«Ordem de actualização da lista: ") + Descricao(e) + QStringLiteral("»"));
    }
    for (const QString& tipo : ordem)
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

        // The central headers this run copied (still unfinished) of the type, and those an
        // earlier run left open, in the post's order. The list is taken whole when the walk
        // starts (each document as it was then: each document's transaction ends before the
        // next, and a posting must not change which documents follow it or what the walk knows
        // of them), into a table of this session on the server; the walk holds a page of it at a
        // time, so its memory stays the same whatever the file's size.
        const auto largaLista = [&] {
            sql = QStringLiteral("DROP TABLE IF EXISTS ") + ListaActualizar;
            AdoImp.execute(sql);
        };
        largaLista();
        sql = QStringLiteral("CREATE TEMPORARY TABLE ") + ListaActualizar +
              QStringLiteral(" AS SELECT ROW_NUMBER() OVER (ORDER BY DT.CodTipoDoc, DT.IdDocumento) AS Ordem, "
                             "T.FazMovTesDoc, D.IdDocumento, D.IdDocumentoOld, D.TxtNumDocumento, D.Facturado, "
                             "DT.PrintDoc, EXISTS (SELECT 1 FROM LinhaDocumento AS L WHERE L.IdDocumento = D.IdDocumento "
                             "AND L.LinProcOrigem = 1 AND L.FlagLinhaDoc = 1 AND L.IdLinOrigem > 0 AND EXISTS (SELECT 1 FROM "
                             "Tmp_Documento AS O WHERE O.IdDocumento = L.IdDocOrigem)) AS SemOrigem, "
                             // The current-account entry takes its entity's kind from the type: a
                             // document whose own kind differs (an invoice a post issued to an
                             // internal entity) would charge the customer or supplier that happens to
                             // have the same id.
                             "(COALESCE(T.TipoCCDoc, 0) <> 0 AND COALESCE(D.IdEntidade, 0) > 0 "
                             "AND COALESCE(D.TipoDestDocumento, 0) <> COALESCE(T.DestTipoDoc, 0)) AS OutraEntidade, "
                             "COALESCE(D.TipoDestDocumento, 0) AS TipoDestino, COALESCE(T.DestTipoDoc, 0) AS TipoEntidadeTipo, "
                             "TRIM(CAST(DT.CodEntidade AS text)) AS CodEntidadeTipo, COALESCE(D.IdEntidade, 0) AS IdEntidadeDoc, "
                             "TRIM(CAST(T.CodTipoDoc AS text)) AS CodTipo ") +
              DocumentosActualizar(KV2004RotinasBase::TextoSQL(CodigoPosto)) +
              QStringLiteral(" AND %1 = CAST(%2 AS citext)")
                  .arg(interno::CodigoGuardado(QStringLiteral("DT.CodTipoDoc")), KV2004RotinasBase::TextoSQL(codigo));
        AdoImp.execute(sql);
        sql = QStringLiteral("SELECT COUNT(*) FROM ") + ListaActualizar;
        const size_t total = static_cast<size_t>(AdoImp.scalar(sql).toLongLong());
        // The page of the list that holds the i-th document.
        std::vector<DocumentoActualizar> pagina;
        size_t inicioPagina = 0;
        const auto daLista = [&](size_t i) -> const DocumentoActualizar& {
            if (i < inicioPagina || i >= inicioPagina + pagina.size()) {
                pagina.clear();
                inicioPagina = i - i % DocumentosPorPagina;
                sql = QStringLiteral("SELECT * FROM %1 WHERE Ordem > %2 ORDER BY Ordem LIMIT %3")
                          .arg(ListaActualizar)
                          .arg(inicioPagina)
                          .arg(DocumentosPorPagina);
                platform::Cursor c = AdoImp.cursor(sql);
                platform::Record r;
                while (c.next(r)) {
                    DocumentoActualizar d;
                    d.fazTesouraria = r.value(QStringLiteral("FazMovTesDoc")).toInt() == 1;
                    d.central = r.value(QStringLiteral("IdDocumento")).toInt();
                    d.posto = r.value(QStringLiteral("IdDocumentoOld")).toInt();
                    d.numero = r.text(QStringLiteral("TxtNumDocumento")).trimmed();
                    d.facturado = r.value(QStringLiteral("Facturado")).toInt();
                    d.printDoc = r.value(QStringLiteral("PrintDoc"));
                    d.semOrigem = r.value(QStringLiteral("SemOrigem")).toBool();
                    d.outraEntidade = r.value(QStringLiteral("OutraEntidade")).toBool();
                    d.tipoDestino = r.value(QStringLiteral("TipoDestino")).toInt();
                    d.tipoEntidadeTipo = r.value(QStringLiteral("TipoEntidadeTipo")).toInt();
                    d.codEntidade = r.value(QStringLiteral("CodEntidadeTipo")).toString();
                    d.idEntidade = r.value(QStringLiteral("IdEntidadeDoc")).toInt();
                    d.codTipo = r.value(QStringLiteral("CodTipo")).toString();
                    pagina.push_back(std::move(d));
                }
                if (i >= inicioPagina + pagina.size())
                    throw std::runtime_error("A lista dos documentos a actualizar perdeu o documento " + std::to_string(i + 1));
            }
            return pagina[i - inicioPagina];
        };
        if (total == 0) {
            largaLista();
            EscreverLog(QStringLiteral("»Sem Documentos para actualizar«"));
            return true;
        }

        progresso = 100;
        MostrarBarra(DBar, static_cast<int>(total));
        MostrarEstado(2, QString::number(total));
        MostrarEstado(3, QString());
        EscreverLog(QStringLiteral(">Documentos para Actualizar: %1").arg(total));
        int actualizados = 0;
        int feitos = 0;

        // Each statement is written once: the text that runs is the text the error log shows.
        const auto correr = [&](const QString& instrucao) {
            sql = instrucao;
            AdoImp.execute(sql);
        };
        // A statement every posted document runs with its own numbers: the server keeps one plan
        // of its shape instead of planning it for each document.
        const auto correrPorForma = [&](const QString& instrucao) {
            sql = instrucao;
            return AdoImp.selectOneByShape(sql);
        };
        const auto estado = [&](int idCentral, int novo) {
            correr(QStringLiteral("UPDATE Documento SET Facturado = %1 WHERE IdDocumento = %2")
                       .arg(KV2004RotinasBase::NumeroSQL(novo), KV2004RotinasBase::NumeroSQL(idCentral)));
        };
        // Statements that go together, outside a document's transaction, sent as one; when that
        // fails nothing of it was done, and each runs alone in order at its own step, so that the
        // anomaly names the statement and the step that fail alone.
        const auto juntas = [&](const std::vector<std::pair<QString, int>>& instrucoes) {
            QStringList textos;
            for (const auto& i : instrucoes) textos << i.first;
            try {
                correr(Juntas(textos));
                return;
            } catch (const std::exception&) {
                platform::registaFalha(QStringLiteral("Importação: instruções do documento numa só (corridas uma a uma)"));
            }
            for (const auto& [instrucao, p] : instrucoes) {
                passo = p;
                correr(instrucao);
            }
        };
        // A document's outcome: its row in Tmp_Erros and its import code.
        const auto resultado = [&](int idPosto, const QString& texto, int passoTexto, int codigoImp, int passoCodigo) {
            juntas({{InstrucaoResultado(idPosto, texto), passoTexto}, {InstrucaoCodigo(idPosto, codigoImp), passoCodigo}});
        };
        // The staged payment movements of the documents from the i-th on, read when the walk
        // reaches the first of them that makes treasury movements.
        std::unordered_map<int, platform::Record> movimentos;
        size_t movimentosAte = 0;
        const auto infoTesouraria = [&](size_t i, clsDadTesouraria& dadosTes) {
            if (i >= movimentosAte) {
                // Within the page of the i-th document (a page holds whole groups).
                movimentosAte = std::min({total, i + LoteTesouraria, i - i % DocumentosPorPagina + DocumentosPorPagina});
                std::vector<int> ids;
                for (size_t j = i; j < movimentosAte; ++j)
                    if (daLista(j).fazTesouraria) ids.push_back(daLista(j).posto);
                sql = InstrucaoInfoTesouraria(ids);
                LerInfoTesouraria(sql, movimentos);
            }
            const auto it = movimentos.find(daLista(i).posto);
            if (it == movimentos.end()) return false;
            PreencherInfoTesouraria(it->second, dadosTes);
            return true;
        };
        // The treasury data of a document whose posting failed, held for a later posting: one
        // row per document, a failed retry replacing what an earlier failure held.
        const auto guardarSaco = [&](int idCentral, const clsDadTesouraria& dadosTes) {
            try {
                tesouraria.EliminarMovimentoSaco(0, idCentral);
            } catch (const std::exception&) {
                platform::registaFalha(QStringLiteral("Importação: tesouraria guardada do documento"));
            }
            tesouraria.GuardarMovimentoSaco(idCentral, dadosTes);
        };
        // After a rollback: the document open (state 0), outside the transaction, so it stays.
        const auto desfazer = [&](int idCentral) {
            transaccao->rollback();
            transaccao.reset();
            estado(idCentral, 0);
        };

        for (size_t i = 0; i < total; ++i) {
            const DocumentoActualizar d = daLista(i);
            ++progresso;
            passo = 1;
            const int idCentral = d.central;
            const int idPosto = d.posto;
            passo = 2;
            // An open one was left so by an earlier run whose posting failed: it came closed.
            const bool deNovo = d.facturado == 0;
            const int estadoPosto = deNovo ? 1 : d.facturado + 3;
            EscreverLog(QStringLiteral(">Actualizar : ") + d.numero);
            MostrarEstado(1, QStringLiteral("ACTUALIZAR :") + d.numero);
            passo = 3;

            if (estadoPosto == 1) {
                EscreverLog(QStringLiteral("-Documento veio fechado"));
                if (deNovo) EscreverLog(QStringLiteral("-Em aberto de uma importação anterior: nova tentativa"));
                passo = 4;
                if (const QString motivo = MotivoRecusa(d); !motivo.isEmpty()) {
                    // Made from a document of the file not imported (of a type not listed): its
                    // line still holds the post's ids of its source, which name no central line;
                    // it stays open, listed, for the import that brings the source to post it.
                    // Issued to an entity of another kind than its type posts to: it stays open,
                    // listed, for the head office to settle; nothing of it is posted.
                    estado(idCentral, 0);
                    passo = 5;
                    if (d.fazTesouraria) {
                        clsDadTesouraria dadosTes;
                        if (infoTesouraria(i, dadosTes)) guardarSaco(idCentral, dadosTes);
                    }
                    EscreverLog(QStringLiteral("«Falha ao actualizar:") + motivo + QStringLiteral("»"));
                    resultado(idPosto, motivo, 5, 3, 6);
                    ++falhas;
                } else {
                    const QString sucesso = QStringLiteral("Importado Com Sucesso");
                    std::unique_ptr<clsDadTesouraria> dadosTes;
                    // Posts the document in its transaction, left open on a refusal. With its
                    // outcome, the last statement before the commit writes that too, so that a
                    // posted document is never without it; when that statement fails, the
                    // transaction is rolled back (SemResultado).
                    enum class Fim { Postado, SemTesouraria, Recusado, EstadoRecusado, SemResultado };
                    const auto postar = [&](bool comResultado) {
                        // State 0 is the document's first statement inside its transaction: a
                        // process that dies before the commit leaves it unfinished (negative),
                        // for the clean-up and a later run, never open and unposted.
                        transaccao.emplace(AdoImp);
                        passo = 4;
                        // The header as it now stands comes back with it, the columns the
                        // posting reads: the posting reads it from there.
                        const std::optional<platform::Record> cabecalho =
                            correrPorForma(QStringLiteral("UPDATE Documento SET Facturado = 0 WHERE IdDocumento = %1 RETURNING %2")
                                               .arg(KV2004RotinasBase::NumeroSQL(idCentral), clsDocumento::ColunasActualizar()));
                        dadosTes = std::make_unique<clsDadTesouraria>();
                        // A type without treasury movements posts with the cleared record.
                        if (d.fazTesouraria && !infoTesouraria(i, *dadosTes)) return Fim::SemTesouraria;
                        if (!documento.ActualizarDoc(idCentral, dadosTes, true, false, &cabecalho)) return Fim::Recusado;
                        if (!documento.MudarEstado(idCentral, 0, 1, false)) return Fim::EstadoRecusado;
                        passo = 9;
                        // The state change cleared the print mark: the post's goes back, in the
                        // document's own transaction, so that a run dying right after the commit
                        // never leaves a posted document with its mark cleared.
                        const QString marca =
                            QStringLiteral("UPDATE Documento SET PrintDoc = %1 WHERE IdDocumento = %2")
                                .arg(d.printDoc.isNull() ? QStringLiteral("NULL") : KV2004RotinasBase::NumeroSQL(d.printDoc.toInt()),
                                     KV2004RotinasBase::NumeroSQL(idCentral));
                        if (!comResultado) {
                            correr(marca);
                        } else {
                            try {
                                correrPorForma(Juntas({InstrucaoResultado(idPosto, sucesso), InstrucaoCodigo(idPosto, 2), marca}));
                            } catch (const std::exception&) {
                                transaccao->rollback();
                                transaccao.reset();
                                return Fim::SemResultado;
                            }
                        }
                        passo = 7;
                        transaccao->commit();
                        transaccao.reset();
                        return Fim::Postado;
                    };
                    Fim fim = postar(true);
                    // Its outcome could not be written with it: posted again, the outcome after.
                    const bool semResultado = fim == Fim::SemResultado;
                    if (semResultado) fim = postar(false);
                    if (fim == Fim::SemTesouraria) {
                        passo = 50;
                        desfazer(idCentral);
                        EscreverLog(QStringLiteral("«Falha ao carregar info. tesouraria»"));
                        resultado(idPosto, QStringLiteral("FALHA AO CARREGAR TESOURARIA"), 50, 3, 6);
                        ++falhas;
                    } else if (fim == Fim::Recusado) {
                        passo = 5;
                        desfazer(idCentral);
                        // Kept for a later posting of the document, which reads it from there.
                        if (d.fazTesouraria && dadosTes) guardarSaco(idCentral, *dadosTes);
                        EscreverLog(QStringLiteral("«Falha ao actualizar:") + documento.DescErro + QStringLiteral("»"));
                        resultado(idPosto, documento.DescErro, 5, 3, 6);
                        ++falhas;
                    } else if (fim == Fim::EstadoRecusado) {
                        passo = 10;
                        // The posting goes with it.
                        desfazer(idCentral);
                        EscreverLog(QStringLiteral("«Falha ao mudar estado:") + documento.DescErro + QStringLiteral("»"));
                        if (d.fazTesouraria && dadosTes) guardarSaco(idCentral, *dadosTes);
                        resultado(idPosto, documento.DescErro, 10, 4, 11);
                        ++falhas;
                    } else {
                        EscreverLog(QStringLiteral("»Importado com Sucesso«"));
                        if (semResultado) {
                            correr(InstrucaoResultado(idPosto, sucesso));
                            passo = 8;
                            correr(InstrucaoCodigo(idPosto, 2));
                        }
                        ++actualizados;
                    }
                }
            } else if (estadoPosto == 2) {
                EscreverLog(QStringLiteral("Documento veio anulado"));
                passo = 12;
                juntas({{InstrucaoCodigo(idPosto, 5), 12},
                        {QStringLiteral("UPDATE Documento SET Facturado = 2 WHERE IdDocumento = %1").arg(KV2004RotinasBase::NumeroSQL(idCentral)),
                         13}});
                ++actualizados;
            }
            passo = 11;
            ++feitos;
            ValorBarra(DBar, feitos);
            MostrarEstado(3, QString::number(feitos));
        }

        largaLista();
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
                platform::registaFalha(QStringLiteral("Importação: anular a transacção do documento"));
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
