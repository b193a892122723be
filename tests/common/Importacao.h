// Test fixture of the import's work tables in the central database: staged documents
// (Tmp_Documento, with the columns the document list reads) and posting outcomes (Tmp_Erros);
// and the central rows the import matches by their natural keys.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace testsupport {

struct DocumentoEstagiado {
    int IdDocumento = 0;  // the post's identifier
    QString TxtNumDocumento;
    int ImportDoc = 0;
    QDate DataEmiDocumento;
};

struct ErroEstagiado {
    int ID = 0;  // the post's IdDocumento
    QString DescErro;
};

// Re-creates Tmp_Documento and Tmp_Erros holding these rows.
void estagiaDocumentos(platform::Connection& cn, const std::vector<DocumentoEstagiado>& documentos,
                       const std::vector<ErroEstagiado>& erros = {});

// A bank or cash movement, staged (IdMovBanco the post's id) or central (IdMovBanco left 0
// takes a new id).
struct MovimentoTeste {
    int IdMovBanco = 0;
    int IdMovConta = 1;
    int IdMovCC = 0;
    int IdMovAss = 0;
    int IdMovRef = 0;
    short PendenteMov = 0;
    platform::Money Debito{}, Credito{};
    QString NExtrConta{};
    QString DtConsConta{};
    short VerificadoMov = 0;
    int NDiasAdiadoMov = 0;
    QDate DtBaseMov{};
    short FlagImpMov = 0;
    int IdMovOld = 0;
    QString CodPosto{};  // empty: NULL
};

// Re-creates Tmp_MovimentoContaB as the staging leaves it (the post's columns, without the
// central CodPosto) holding these rows.
void estagiaMovimentos(platform::Connection& cn, const std::vector<MovimentoTeste>& movimentos);
// A central movement; answers its IdMovBanco.
int criaMovimento(platform::Connection& cn, const MovimentoTeste& m);

// A cash session by its natural key, staged or central.
struct SessaoTeste {
    int IdCaixaSessao = 1;
    int NSeqSessao = 1;
    QDate DtIniSessao = QDate(2026, 1, 5);
    short StatusSessao = 1;
    int IdFechoSessao = 0;
};
// Re-creates Tmp_Sessao holding these rows.
void estagiaSessoes(platform::Connection& cn, const std::vector<SessaoTeste>& sessoes);
// A central session; answers its IdSessao.
int criaSessaoCentral(platform::Connection& cn, const SessaoTeste& s);

// ---- Central rows the import matches by natural key; each answers the new row's identifier.

// A row of Cliente or Entidade (tabela) with this code; a null code writes NULL.
int criaEntidadeCodigo(platform::Connection& cn, const QString& tabela, const QString& codigo);
// A cash session of register caixa, sequence nSeq, started at inicio.
int criaSessaoNatural(platform::Connection& cn, int caixa, int nSeq, const QDateTime& inicio);
// A lot of product idProduto with code codLote.
int criaLoteCentral(platform::Connection& cn, int idProduto, const QString& codLote);

// ---- Rows a post's file names by their central id that the head office may lack until it
// makes them, each made with that id.

// A product of reference ref, its stock controlled and allowed below zero, as the posts' products
// of the synthetic company are.
void criaProdutoComId(platform::Connection& cn, int id, const QString& ref);
// A warehouse of code codigo.
void criaArmazemComId(platform::Connection& cn, int id, const QString& codigo);
// A currency: the euro under another id.
void criaMoedaComId(platform::Connection& cn, int id);

// The delivery notes (GT) and invoices (FT) of a company that invoices its delivery notes: both
// move stock, the notes the quantity only and the invoices its value, so an invoice line made
// from a note's line values the ledger row of the note's line.
void guiasFacturadas(platform::Connection& cn);

}  // namespace testsupport
