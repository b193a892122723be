// Generated sequences of one post's files (seeded, repeatable): documents held for random reasons,
// the post's next files setting them right, dropping, annulling or changing them, the head office
// acting between files, imports killed on the way and run again plainly; after every step the
// central database keeps what no import may lose, and a sequence without the head office's acts
// ends as a company that received its last file alone.
//
// The run by default: the seeds of SementesPorOmissao, about a minute. Environment:
//   VELMORA_SEQUENCIAS_SEMENTE=n    the sequence of seed n alone (to replay one);
//   VELMORA_SEQUENCIAS=n (or a-b)   the seeds 1..n (or a..b);
//   VELMORA_SEQUENCIAS_SEGUNDOS=s   the seeds 1, 2, ... until s seconds have gone;
//   VELMORA_SEQUENCIAS_PASSOS=1     the steps of every sequence printed, not only of one that fails.
// A sequence stops at its first step that breaks a rule; the failure names the seed, the steps
// taken (files, acts, kills) and the rows that break it.
#include "accounts/clsDadTesouraria.h"
#include "common/Documentos.h"
#include "common/Importacao.h"
#include "common/ImportacaoFixture.h"
#include "common/LinhasTipoDocumento.h"
#include "common/Lotes.h"
#include "common/ProcessoFilho.h"
#include "common/PostoSintetico.h"
#include "common/RetratoStock.h"
#include "common/SomasImportacao.h"
#include "config/ConfigBase.h"
#include "documents/clsDocumento.h"
#include "platform/Transaction.h"
#include "shell/Globais.h"
#include "shell/KV2004RotinasBase.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

using namespace testsupport;
using KV2004RotinasBase::TextoSQL;

namespace {

using platform::Money;

// The seeds of the run in the suite, each the sequence of a fault these rules found in the import
// (what its first failing step breaks, on the code that had the fault), and some that exercise the
// clean-up and the kills in every phase:
//    13  an invoice whose header says supplier with a code a supplier and a customer share is
//        posted to the customer;
//    25  a held invoice's parked payment names the copy the recovery deleted: the run killed in an
//        invoice's posting, after the copy was committed, then run again plainly;
//     1  the same through "Limpar Documentos c/ Erros" before the run again;
//     6  a held delivery note taken again after the head office posted an invoice of its lines
//        made from one of them: the new line shows nothing consumed, and the record of what was
//        consumed names the line that is gone;
//     4  a document a killed run left unfinished, whose type and number the head office then gave
//        a document of its own, is gone after the run again;
//    17  a held delivery note is never taken again once the post's annulled invoice made from its
//        line names a line the next file dropped: the end is not a clean import's;
//    46  a head-office invoice's line made from a held note's line names the copy the recovery
//        deleted after a run killed as its posting began;
//    18, 14  clean-ups, kills at every phase, rows the head office makes and the post's file
//        brings, between the post's files.
const unsigned SementesPorOmissao[] = {13, 25, 1, 6, 4, 17, 46, 18, 14};

const char* const ListaTipos = "DOC=GT\r\nDOC=FT\r\nDOC=VD\r\nDOC=NC\r\nDOC=RC\r\nDOC=TR\r\nDOC=QB\r\n";
const QString Posto = QStringLiteral("P01");

// The dice: mt19937's sequence is fixed by the standard and the ranges are taken by modulo, so a
// seed draws the same numbers everywhere.
class Dado {
public:
    explicit Dado(unsigned semente) : g_(semente) {}
    // From a to b, both included.
    int entre(int a, int b) { return b <= a ? a : a + static_cast<int>(g_() % static_cast<unsigned>(b - a + 1)); }
    // True in pct cases of 100.
    bool em(int pct) { return static_cast<int>(g_() % 100u) < pct; }
    // An element of v by one draw made whatever v holds: the draws after it are the same however
    // many candidates the state of the database gave.
    template <class T>
    std::optional<T> escolhe(const std::vector<T>& v) {
        const int r = entre(0, 9999);
        if (v.empty()) return std::nullopt;
        return v[static_cast<size_t>(r) % v.size()];
    }

private:
    std::mt19937 g_;
};

// ---- The post's week as its program wrote it, before any fault.

struct LinhaBase {
    int id = 0, doc = 0, produto = 0, armazem = 0, lote = 0, docOrigem = 0, linOrigem = 0;
    QString quant;
};
struct DocBase {
    int id = 0;
    QString tipo;
    int numero = 0, facturado = 0, tipoDest = 0;
    QString codigo;
    bool pago = false;
    std::vector<int> linhas;
};
struct Semana {
    std::map<int, DocBase> docs;
    std::map<int, LinhaBase> linhas;
    // The documents with a line made from a line of the document.
    std::map<int, std::set<int>> feitosDe;
};

PostoSintetico semanaDoPosto(unsigned semente) { return semanaDeLoja(Posto, semente, 36, 2); }

void abreFicheiro(platform::Connection& f, const QString& caminho) { f.open(QStringLiteral("DRIVER=SQLite3;DATABASE=") + caminho); }

Semana leSemana(const QString& caminho) {
    Semana s;
    platform::Connection f;
    abreFicheiro(f, caminho);
    for (const platform::Record& r : f.select("SELECT D.IdDocumento, D.CodTipoDoc, D.NumDocumento, D.Facturado, "
                                              "COALESCE(D.TipoDestDocumento, 0), COALESCE(D.CodEntidade, ''), "
                                              "EXISTS (SELECT 1 FROM MovimentoContaB M WHERE M.IdMovCC = D.IdDocumento) "
                                              "FROM Documento D ORDER BY D.IdDocumento")) {
        DocBase d;
        d.id = r.value(0).toInt();
        d.tipo = r.value(1).toString();
        d.numero = r.value(2).toInt();
        d.facturado = r.value(3).toInt();
        d.tipoDest = r.value(4).toInt();
        d.codigo = r.value(5).toString();
        d.pago = r.value(6).toInt() != 0;
        s.docs[d.id] = d;
    }
    for (const platform::Record& r : f.select("SELECT IdLinhaDoc, IdDocumento, COALESCE(IdProduto, 0), COALESCE(IdArmazemLinhaDoc, 0), "
                                              "COALESCE(IdLote, 0), COALESCE(IdDocOrigem, 0), COALESCE(IdLinOrigem, 0), "
                                              "CAST(QuantLinhaDoc AS TEXT) FROM LinhaDocumento ORDER BY IdLinhaDoc")) {
        LinhaBase l;
        l.id = r.value(0).toInt();
        l.doc = r.value(1).toInt();
        l.produto = r.value(2).toInt();
        l.armazem = r.value(3).toInt();
        l.lote = r.value(4).toInt();
        l.docOrigem = r.value(5).toInt();
        l.linOrigem = r.value(6).toInt();
        l.quant = r.value(7).toString();
        s.linhas[l.id] = l;
        s.docs[l.doc].linhas.push_back(l.id);
        if (l.docOrigem > 0 && l.docOrigem != l.doc) s.feitosDe[l.docOrigem].insert(l.doc);
    }
    return s;
}

// ---- What the post changed in its file since its week: faults, the corrections, the documents it
// dropped, annulled or changed. Its next file is its week with these.

// Why a document waits: what it names that the head office lacks, or a header's kind and code
// that two tables of the head office share. A cash session the file does not carry holds nothing
// back: the document and its payment come in without one.
enum class Motivo { Produto, Armazem, Cliente, Entidade, Lote, Moeda, Sessao, EntidadeInterna, Fornecedor };

const char* nomeMotivo(Motivo m) {
    switch (m) {
    case Motivo::Produto: return "um produto que a sede não tem";
    case Motivo::Armazem: return "um armazém que a sede não tem";
    case Motivo::Cliente: return "um cliente que a sede não tem";
    case Motivo::Entidade: return "uma entidade interna que a sede não tem";
    case Motivo::Lote: return "um lote que nem a sede nem o ficheiro têm";
    case Motivo::Moeda: return "uma moeda que a sede não tem";
    case Motivo::Sessao: return "uma sessão de caixa que nenhum ficheiro traz";
    case Motivo::EntidadeInterna: return "o cabeçalho de entidade interna com o código C00097 (cliente e entidade interna na sede)";
    case Motivo::Fornecedor: return "o cabeçalho de fornecedor com o código C00098 (cliente e fornecedor na sede)";
    }
    return "";
}

bool deLinha(Motivo m) { return m == Motivo::Produto || m == Motivo::Armazem || m == Motivo::Lote; }
bool deCabecalho(Motivo m) {
    return m == Motivo::Cliente || m == Motivo::Entidade || m == Motivo::EntidadeInterna || m == Motivo::Fornecedor;
}

struct Falta {
    Motivo motivo;
    int n = 0;  // its number in the sequence: the missing row's id or code is made of it
    int doc = 0;
    int linha = 0;
    bool activa = true;
    bool trazida = false;  // the file brings the row it named (a customer, an entity, a lot)

    int idEmFalta() const { return 990 + n; }
    QString codigo() const {
        if (motivo == Motivo::Cliente) return QStringLiteral("C%1").arg(70 + n, 5, 10, QLatin1Char('0'));
        if (motivo == Motivo::Entidade) return QStringLiteral("E%1").arg(70 + n, 5, 10, QLatin1Char('0'));
        if (motivo == Motivo::EntidadeInterna) return QStringLiteral("C00097");
        if (motivo == Motivo::Fornecedor) return QStringLiteral("C00098");
        return {};
    }
    int tipoDest() const {
        if (motivo == Motivo::Entidade || motivo == Motivo::EntidadeInterna) return 0;
        if (motivo == Motivo::Fornecedor) return 2;
        return 1;
    }
};

struct EdicoesPosto {
    std::vector<Falta> faltas;
    std::set<int> linhasLargadas, docsLargados, anulados, semPagamento, maisUm;
};

// ---- The head office of every sequence: the synthetic company, codes that two of its tables share
// and its own documents, sessions and lots first, so that no central id of the post's rows is the
// post's own.

void sedeDaSequencia(platform::Connection& cn, EmpresaSintetica& empresa) {
    gravaEmpresaQuePosta(cn, empresa);
    criaEntidadeCodigo(cn, QStringLiteral("Cliente"), QStringLiteral("C00097"));
    criaEntidadeCodigo(cn, QStringLiteral("Entidade"), QStringLiteral("C00097"));
    criaEntidadeCodigo(cn, QStringLiteral("Cliente"), QStringLiteral("C00098"));
    criaEntidadeCodigo(cn, QStringLiteral("Fornecedor"), QStringLiteral("C00098"));
    // The head office's invoice of delivery notes: it closes the lines it is made from without
    // moving stock (the notes' goods left with them), so it posts also from a note that did not.
    LinhaTipoDocumento(20, QStringLiteral("FG")).com("DestTipoDoc", 1).com("MovStockDoc", 1).com("TipoMovDoc", 1).com("TipoStockDoc", 1).grava(cn);
    const int cliente = cn.scalar("SELECT MIN(IdEntidade) FROM Cliente").toInt();
    const int gt = cn.scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'GT'").toInt();
    const int ft = cn.scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FT'").toInt();
    // Quotes and notes the head office keeps open: 60 documents of 3 lines.
    for (int i = 0; i < 60; ++i) {
        DocumentoTeste d;
        d.IdTipoDoc = i % 2 ? ft : gt;
        d.NumDocumento = 8000001 + i;
        d.TxtNumDocumento = QStringLiteral("%1 %2").arg(i % 2 ? "FT" : "GT").arg(d.NumDocumento);
        d.IdEntidade = cliente;
        d.Data = QDate(2025, 12, 1);
        for (int k = 0; k < 3; ++k) {
            LinhaTeste l;
            l.IdProduto = empresa.IdProdutos[static_cast<size_t>((i + k) % empresa.IdProdutos.size())];
            l.Quantidade = Money::fromInt(1);
            l.IdArmazem = empresa.IdArmazens.front();
            d.linhas.push_back(l);
        }
        gravaDocumento(cn, d);
    }
    for (int i = 1; i <= 4; ++i) criaSessaoCentral(cn, {.IdCaixaSessao = 9, .NSeqSessao = i, .DtIniSessao = QDate(2025, 11, i)});
    for (int i = 0; i < 4; ++i) {
        LoteTeste l;
        l.CodLote = QStringLiteral("LS-%1").arg(i + 1);
        gravaLote(cn, empresa.IdProdutos[static_cast<size_t>(i)], l);
    }
}

// ---- Acts of the head office through the document engine, as the import's walk posts.

// Posts the open document in one transaction: the posting, then the state change; false, and
// nothing changed, when either refuses. tesouraria: the treasury data of its payment; none: what
// the holding table keeps for it.
bool lancaNaSede(platform::Connection& cn, int id, QString& motivo, std::unique_ptr<clsDadTesouraria> tesouraria = {}) {
    clsDocumento doc;
    doc.AdoDoc = &cn;
    platform::Transaction t(cn);
    if (!doc.ActualizarDoc(id, tesouraria, true, false)) {
        motivo = doc.DescErro;
        return false;
    }
    if (!doc.MudarEstado(id, 0, 1, false)) {
        motivo = doc.DescErro.isEmpty() ? QStringLiteral("a mudança de estado recusou") : doc.DescErro;
        return false;
    }
    t.commit();
    return true;
}

// Annuls a document: an open one by its state change; a posted one undone first.
bool anulaNaSede(platform::Connection& cn, int id, int estado, QString& motivo) {
    clsDocumento doc;
    doc.AdoDoc = &cn;
    platform::Transaction t(cn);
    if (estado == 1 && !doc.Anular(id, false, true, false)) {
        motivo = doc.DescErro;
        return false;
    }
    if (!doc.MudarEstado(id, static_cast<short>(estado), 2, false)) {
        motivo = doc.DescErro.isEmpty() ? QStringLiteral("a mudança de estado recusou") : doc.DescErro;
        return false;
    }
    t.commit();
    return true;
}

// ---- The rules checked after every step, each a query whose rows break it.

enum class Momento {
    // Right after an import killed on its way: unfinished documents may stay, the treasury
    // phase may be half done.
    DepoisDaMorte,
    // After an act of the head office between imports.
    DepoisDoActo,
    // After an import that ran to its end.
    DepoisDaImportacao,
};

void junta(QStringList& d, platform::Connection& cn, const QString& regra, const QString& sql) {
    for (const platform::Record& r : cn.select(sql)) {
        QStringList v;
        for (int i = 0; i < r.count(); ++i) v << r.name(i).toLower() + QLatin1Char('=') + (r.value(i).isNull() ? QString() : r.value(i).toString());
        d << QStringLiteral("«%1» %2").arg(regra, v.join(QStringLiteral(", ")));
    }
}

// A document by its type and number, and its post's id when it has one.
QString nomeDoc(const QString& id) {
    return QStringLiteral("(SELECT TRIM(CAST(TK.CodTipoDoc AS text)) || ' ' || CAST(DK.NumDocumento AS text) || "
                          "CASE WHEN COALESCE(DK.CodPosto, '') <> '' THEN ' (posto ' || CAST(DK.IdDocumentoOld AS text) || ')' ELSE '' END "
                          "FROM Documento DK INNER JOIN TipoDocumento TK ON TK.IdTipoDoc = DK.IdTipoDoc WHERE DK.IdDocumento = %1)")
        .arg(id);
}

// No central row names a row that is gone.
QStringList linhasApagadas(platform::Connection& cn, Momento m) {
    QStringList d;
    const QString regra = QStringLiteral("nomeia o que já não existe");
    const auto existe = [](const char* tabela, const char* chave, const QString& valor) {
        return QStringLiteral("EXISTS (SELECT 1 FROM %1 X WHERE X.%2 = %3)").arg(QLatin1String(tabela), QLatin1String(chave), valor);
    };
    junta(d, cn, regra,
          QStringLiteral("SELECT 'LinhaDocumento' AS tabela, %1 AS documento, L.IdLinhaDoc, L.IdLinhaDocOld, L.IdLinOrigem, L.IdDocOrigem, "
                         "(SELECT O.IdDocumento FROM LinhaDocumento O WHERE O.IdLinhaDoc = L.IdLinOrigem) AS doc_da_origem "
                         "FROM LinhaDocumento L WHERE COALESCE(L.FlagLinhaDoc, 0) = 0 AND ((L.IdLinOrigem > 0 AND NOT %2) "
                         "OR (L.IdDocOrigem > 0 AND NOT %3) OR (L.IdLinOrigem > 0 AND L.IdDocOrigem > 0 AND EXISTS "
                         "(SELECT 1 FROM LinhaDocumento O WHERE O.IdLinhaDoc = L.IdLinOrigem AND O.IdDocumento <> L.IdDocOrigem))) "
                         "ORDER BY L.IdLinhaDoc")
              .arg(nomeDoc("L.IdDocumento"), existe("LinhaDocumento", "IdLinhaDoc", "L.IdLinOrigem"),
                   existe("Documento", "IdDocumento", "L.IdDocOrigem")));
    // A line that still holds the post's ids of its source waits to be relinked: its link too.
    junta(d, cn, regra,
          QStringLiteral("SELECT 'Processa' AS tabela, P.IdDocOrigem, P.IdLinOrigem, P.IdDocDestino, P.IdLinDestino, P.QtProc, "
                         "%1 AS destino FROM Processa P LEFT JOIN LinhaDocumento L ON L.IdLinhaDoc = P.IdLinDestino "
                         "WHERE COALESCE(L.FlagLinhaDoc, 0) = 0 AND (L.IdLinhaDoc IS NULL OR (P.IdLinOrigem > 0 AND NOT %2) "
                         "OR (P.IdDocOrigem > 0 AND NOT %3) OR NOT %4) "
                         "ORDER BY P.IdLinDestino")
              .arg(nomeDoc("P.IdDocDestino"), existe("LinhaDocumento", "IdLinhaDoc", "P.IdLinOrigem"),
                   existe("Documento", "IdDocumento", "P.IdDocOrigem"), existe("Documento", "IdDocumento", "P.IdDocDestino")));
    junta(d, cn, regra,
          QStringLiteral("SELECT 'SacoTes' AS tabela, S.IdSacoTes, S.IdDocumento, S.IdSessao, S.TotalMov FROM SacoTes S "
                         "WHERE (S.IdDocumento > 0 AND NOT %1) OR (S.IdSessao > 0 AND NOT %2) ORDER BY 2")
              .arg(existe("Documento", "IdDocumento", "S.IdDocumento"), existe("Sessao", "IdSessao", "S.IdSessao")));
    junta(d, cn, regra,
          QStringLiteral("SELECT 'Movimento' AS tabela, M.IdMov, M.IdDocQtMov, M.IdLinDocQtMov, M.IdDocValMov, M.IdLinDocValMov "
                         "FROM Movimento M WHERE (M.IdDocQtMov > 0 AND NOT %1) OR (M.IdDocValMov > 0 AND NOT %2) "
                         "OR (M.IdLinDocQtMov > 0 AND NOT %3) OR (M.IdLinDocValMov > 0 AND NOT %4) ORDER BY 2")
              .arg(existe("Documento", "IdDocumento", "M.IdDocQtMov"), existe("Documento", "IdDocumento", "M.IdDocValMov"),
                   existe("LinhaDocumento", "IdLinhaDoc", "M.IdLinDocQtMov"), existe("LinhaDocumento", "IdLinhaDoc", "M.IdLinDocValMov")));
    junta(d, cn, regra,
          QStringLiteral("SELECT 'MovimentoLote' AS tabela, M.IdLote, M.IdLinhaDoc FROM MovimentoLote M "
                         "WHERE (M.IdLinhaDoc > 0 AND NOT %1) OR NOT %2 ORDER BY 2, 3")
              .arg(existe("LinhaDocumento", "IdLinhaDoc", "M.IdLinhaDoc"), existe("ProdutoLote", "IdLote", "M.IdLote")));
    junta(d, cn, regra,
          QStringLiteral("SELECT 'CCorrente' AS tabela, C.IdCC, C.IdDocumento, C.TxtNumDocCC FROM CCorrente C "
                         "WHERE C.IdDocumento > 0 AND NOT %1 ORDER BY 2")
              .arg(existe("Documento", "IdDocumento", "C.IdDocumento")));
    junta(d, cn, regra,
          QStringLiteral("SELECT 'MovimentoContaB' AS tabela, M.IdMovBanco, M.IdMovOld, M.IdMovCC, M.IdDocTes, M.IdSessao "
                         "FROM MovimentoContaB M WHERE (M.IdMovCC > 0 AND NOT %1) OR (M.IdDocTes > 0 AND NOT %2) "
                         "OR (M.IdSessao > 0 AND NOT %3) ORDER BY 2")
              .arg(existe("CCorrente", "IdCC", "M.IdMovCC"), existe("Documento", "IdDocumento", "M.IdDocTes"),
                   existe("Sessao", "IdSessao", "M.IdSessao")));
    junta(d, cn, regra,
          QStringLiteral("SELECT 'Documento' AS tabela, %1 AS documento, D.IdSessao FROM Documento D "
                         "WHERE D.IdSessao > 0 AND NOT %2 ORDER BY D.IdDocumento")
              .arg(nomeDoc("D.IdDocumento"), existe("Sessao", "IdSessao", "D.IdSessao")));
    // The treasury phase relinks a run's movements at its end: a run killed in it leaves them for
    // the next run to complete.
    if (m != Momento::DepoisDaMorte) {
        junta(d, cn, regra,
              QStringLiteral("SELECT 'MovimentoContaB' AS tabela, M.IdMovBanco, M.IdMovOld, M.IdMovAss, M.IdMovRef FROM MovimentoContaB M "
                             "WHERE (M.IdMovAss > 0 AND NOT %1) OR (M.IdMovRef > 0 AND NOT %2) ORDER BY 2")
                  .arg(existe("MovimentoContaB", "IdMovBanco", "M.IdMovAss"), existe("MovimentoContaB", "IdMovBanco", "M.IdMovRef")));
        junta(d, cn, regra,
              QStringLiteral("SELECT 'Sessao' AS tabela, S.IdSessao, S.IdFechoSessao FROM Sessao S "
                             "WHERE S.IdFechoSessao > 0 AND NOT %1 ORDER BY 2")
                  .arg(existe("MovimentoContaB", "IdMovBanco", "S.IdFechoSessao")));
    }
    return d;
}

// No document of the post central twice.
QStringList documentosRepetidos(platform::Connection& cn) {
    QStringList d;
    junta(d, cn, QStringLiteral("documento do posto central duas vezes"),
          QStringLiteral("SELECT D.CodPosto, TRIM(CAST(T.CodTipoDoc AS text)) AS tipo, D.NumDocumento, COUNT(*) AS vezes, "
                         "string_agg(CAST(D.IdDocumento AS text) || ':' || CAST(D.Facturado AS text), ' ') AS copias "
                         "FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE COALESCE(D.CodPosto, '') <> '' "
                         "GROUP BY D.CodPosto, T.CodTipoDoc, D.NumDocumento HAVING COUNT(*) > 1 ORDER BY 2, 3"));
    return d;
}

// Every card is its ledger (incoerencias, lotesIncoerentes), but what the rules below say apart:
// unfinished documents (a killed run leaves them), lines' origins (a waiting line holds the
// post's ids), and a type and number the head office gave a document of its own on purpose.
QStringList fichasERazao(platform::Connection& cn, Momento m, const std::set<QString>& numerosDaSede) {
    QStringList d;
    for (const QString& l : incoerencias(cn).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (l.startsWith(QLatin1String("por acabar:")) || l.startsWith(QLatin1String("origem perdida:"))) continue;
        if (l.startsWith(QLatin1String("documento repetido:")) && numerosDaSede.count(l.mid(20).trimmed())) continue;
        // The accounts' totals are recomputed at the treasury phase's end.
        if (m == Momento::DepoisDaMorte && l.startsWith(QLatin1String("conta <> movimentos:"))) continue;
        d << QStringLiteral("«ficha ou total que não é o seu razão» ") + l;
    }
    for (const QString& l : lotesIncoerentes(cn).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        d << QStringLiteral("«lote que não é o seu razão» ") + l;
    return d;
}

// Each line's consumed quantity is what the posted lines made from it took (the links naming it
// as their source, and the links of the lines that name it as theirs), and its processing state
// and its document's agree with it.
QStringList consumos(platform::Connection& cn) {
    QStringList d;
    junta(d, cn, QStringLiteral("quantidade gasta que não é a que as linhas feitas dela levaram"),
          QStringLiteral("WITH P AS (SELECT IdLinOrigem, SUM(QtProc) AS Q FROM Processa GROUP BY IdLinOrigem), "
                         "K AS (SELECT L.IdLinOrigem, SUM(P.QtProc) AS Q FROM Processa P INNER JOIN LinhaDocumento L "
                         "ON L.IdLinhaDoc = P.IdLinDestino WHERE COALESCE(L.FlagLinhaDoc, 0) = 0 AND L.IdLinOrigem > 0 GROUP BY L.IdLinOrigem) "
                         "SELECT %1 AS documento, O.IdLinhaDoc, O.IdLinhaDocOld, O.QuantLinhaDoc, O.QuantGastaLinhaDoc, O.ProcLinhaDoc, "
                         "P.Q AS processa_que_a_nomeia, K.Q AS processa_das_linhas_feitas_dela FROM LinhaDocumento O "
                         "LEFT JOIN P ON P.IdLinOrigem = O.IdLinhaDoc LEFT JOIN K ON K.IdLinOrigem = O.IdLinhaDoc "
                         "WHERE COALESCE(O.QuantGastaLinhaDoc, 0) <> COALESCE(P.Q, 0) OR COALESCE(O.QuantGastaLinhaDoc, 0) <> COALESCE(K.Q, 0) "
                         "OR (COALESCE(O.ProcLinhaDoc, 0) <> 3 AND COALESCE(O.ProcLinhaDoc, 0) <> CASE WHEN COALESCE(O.QuantGastaLinhaDoc, 0) = 0 "
                         "THEN 0 WHEN O.QuantGastaLinhaDoc < O.QuantLinhaDoc THEN 1 ELSE 2 END) ORDER BY O.IdLinhaDoc")
              .arg(nomeDoc("O.IdDocumento")));
    junta(d, cn, QStringLiteral("documento processado sem linha gasta, ou o contrário"),
          QStringLiteral("SELECT %1 AS documento, D.JaProcDoc FROM Documento D WHERE (COALESCE(D.JaProcDoc, 0) <> 0) <> EXISTS "
                         "(SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento AND COALESCE(L.QuantGastaLinhaDoc, 0) <> 0) "
                         "ORDER BY D.IdDocumento")
              .arg(nomeDoc("D.IdDocumento")));
    return d;
}

// Each parked payment names an open document; right after a killed run, one of its unfinished
// copies too, and at any time an unfinished copy the recovery keeps because another central
// document has its type and number.
QStringList sacos(platform::Connection& cn, Momento m) {
    QStringList d;
    junta(d, cn, QStringLiteral("pagamento guardado de um documento que não está em aberto"),
          QStringLiteral("SELECT S.IdSacoTes, S.IdDocumento, %1 AS documento, D.Facturado, S.TotalMov FROM SacoTes S "
                         "LEFT JOIN Documento D ON D.IdDocumento = S.IdDocumento WHERE S.IdDocumento > 0 "
                         "AND NOT COALESCE(D.Facturado = 0 OR (D.Facturado < 0 AND (%2 OR EXISTS (SELECT 1 FROM Documento X "
                         "WHERE X.IdTipoDoc = D.IdTipoDoc AND X.NumDocumento = D.NumDocumento AND X.IdDocumento <> D.IdDocumento))), FALSE) "
                         "ORDER BY 1")
              .arg(nomeDoc("S.IdDocumento"), m == Momento::DepoisDaMorte ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    return d;
}

// The header of a post's document as the file that posted it had it.
struct Cabecalho {
    int tipo = 0;
    QString codigo;
};

// No document charged to a party of another kind (or another row) than the one its file's header
// names by kind and code, where the head office has a row of that kind with that code; and every
// current-account entry is its document's party's.
QStringList partes(platform::Connection& cn, const std::map<int, Cabecalho>& postados) {
    QStringList d;
    QStringList valores;
    for (const auto& [id, c] : postados)
        if (c.tipo >= 0 && c.tipo <= 2 && !c.codigo.trimmed().isEmpty())
            valores << QStringLiteral("(%1, %2, %3)").arg(id).arg(c.tipo).arg(TextoSQL(c.codigo));
    if (!valores.isEmpty())
        junta(d, cn, QStringLiteral("documento lançado a outra parte que a do código do seu cabeçalho"),
              QStringLiteral("WITH C (IdPosto, Tipo, Codigo) AS (VALUES %1), R AS (SELECT C.*, CASE C.Tipo "
                             "WHEN 0 THEN (SELECT MIN(E.IdEntidade) FROM Entidade E WHERE E.CodEntidade = C.Codigo) "
                             "WHEN 1 THEN (SELECT MIN(E.IdEntidade) FROM Cliente E WHERE E.CodEntidade = C.Codigo) "
                             "ELSE (SELECT MIN(E.IdEntidade) FROM Fornecedor E WHERE E.CodEntidade = C.Codigo) END AS Id FROM C) "
                             "SELECT %2 AS documento, R.Tipo AS tipo_no_ficheiro, R.Codigo AS codigo, R.Id AS dessa_parte_na_sede, "
                             "D.TipoDestDocumento AS tipo_lancado, D.IdEntidade AS lancado_a FROM R INNER JOIN Documento D "
                             "ON D.IdDocumentoOld = R.IdPosto AND D.CodPosto = %3 AND D.Facturado = 1 WHERE R.Id IS NOT NULL "
                             "AND (D.TipoDestDocumento IS DISTINCT FROM R.Tipo OR D.IdEntidade IS DISTINCT FROM R.Id) ORDER BY 1")
                  .arg(valores.join(QStringLiteral(", ")), nomeDoc("D.IdDocumento"), TextoSQL(Posto)));
    junta(d, cn, QStringLiteral("entrada em conta corrente de outra parte que a do documento"),
          QStringLiteral("SELECT %1 AS documento, D.TipoDestDocumento, D.IdEntidade, C.TipoEntidadeCC, C.IdEntidade AS entidade_cc "
                         "FROM CCorrente C INNER JOIN Documento D ON D.IdDocumento = C.IdDocumento "
                         "WHERE C.TipoEntidadeCC IS DISTINCT FROM D.TipoDestDocumento OR C.IdEntidade IS DISTINCT FROM D.IdEntidade ORDER BY 1")
              .arg(nomeDoc("D.IdDocumento")));
    return d;
}

// ---- One sequence.

// How an import was stopped on its way: a child process killed at one of the named points
// (ImportadorFilho), or the import's connection ended at a line of its log.
struct Morte {
    QStringList ponto;  // the child's point and its arguments; empty: the connection at linha
    QString linha;
    QString texto() const {
        return ponto.isEmpty() ? QStringLiteral("a ligação da importação cortada em «%1»").arg(linha)
                               : QStringLiteral("a importação morta em %1").arg(ponto.join(QLatin1Char(' ')));
    }
};

class Sequencia {
public:
    Sequencia(unsigned semente, RecordingPresenter& presenter) : dado_(semente), presenter_(presenter) {}

    // The whole sequence; the failure of its first step that breaks a rule, else empty.
    QString corre() {
        prepara();
        comActos_ = dado_.em(50);
        const int ficheiros = dado_.entre(2, 4);
        const unsigned sementePosto = static_cast<unsigned>(dado_.entre(1, 100000));
        semanaPosto_ = semanaDoPosto(sementePosto);
        escrevePostoSintetico(ficheiro_, empresa_, semanaPosto_);
        semana_ = leSemana(ficheiro_);
        passo(QStringLiteral("semana do posto: semente %1, %2 documentos; %3").arg(sementePosto).arg(semana_.docs.size())
                  .arg(comActos_ ? QStringLiteral("com actos da sede") : QStringLiteral("sem actos da sede")));
        // The post's documents up to limites[f] are in its file f: each file brings the ones before
        // and those made since; the last brings the whole week.
        const int total = semana_.docs.rbegin()->first;
        std::vector<int> limites(static_cast<size_t>(ficheiros) + 1, total);
        limites[0] = 0;
        for (int f = 1; f < ficheiros; ++f)
            limites[static_cast<size_t>(f)] = std::min(total, limites[static_cast<size_t>(f) - 1] + total * dado_.entre(35, 70) / 100 / f);
        const int iniciais = dado_.entre(2, 4);
        for (int i = 0; i < iniciais; ++i) novaFalta(0, limites[1]);
        anulaFeitosDeRetidos();
        for (int f = 1; f <= ficheiros; ++f) {
            limite_ = limites[static_cast<size_t>(f)];
            if (f > 1) {
                edicoes(limites[static_cast<size_t>(f) - 1], limite_);
                if (comActos_) {
                    const int actos = dado_.entre(0, 2);
                    for (int a = 0; a < actos; ++a) {
                        acto();
                        if (!verifica(Momento::DepoisDoActo)) return falha_;
                    }
                }
            }
            escreveFicheiro(ficheiro_, false);
            passo(QStringLiteral("ficheiro %1: os documentos 1 a %2").arg(f).arg(limite_));
            if (!importaFicheiro(f)) return falha_;
        }
        if (!comActos_ && !comparaComLimpa()) return falha_;
        return {};
    }

    // The steps taken, one a line.
    QStringList passos;

private:
    // ---- Set-up

    void prepara() {
        db_ = std::make_unique<ScratchDb>(Motor::PostgreSQL);
        cn_.open(db_->connectString());
        sedeDaSequencia(cn_, empresa_);
        Globais::LigacaoEmpresa = db_->connectString();
        Config().TemArmazens = cn_.scalar("SELECT COALESCE(MAX(TemArmazens), 0) FROM ConfigBase").toInt() == 1;
        ficheiro_ = db_->folder() + QStringLiteral("/DadosPosto.mdb");
        dados_ = std::make_unique<exchange::DadosImp>();
        dados_->FicheiroPosto = ficheiro_;
    }

    void passo(const QString& texto) { passos << QStringLiteral("%1. %2").arg(passos.size() + 1).arg(texto); }

    QString numeroDoc(int idPosto) const {
        const auto it = semana_.docs.find(idPosto);
        return it == semana_.docs.end() ? QString::number(idPosto)
                                        : QStringLiteral("%1 %2 (posto %3)").arg(it->second.tipo).arg(it->second.numero).arg(idPosto);
    }

    // ---- The post's file

    bool docVivo(int id) const {
        const DocBase& d = semana_.docs.at(id);
        return d.facturado == 1 && !edicoes_.docsLargados.count(id) && !edicoes_.anulados.count(id);
    }
    bool comFaltaDeCabecalho(int doc) const {
        for (const Falta& f : edicoes_.faltas)
            if (f.activa && f.doc == doc && deCabecalho(f.motivo)) return true;
        return false;
    }
    bool linhaComFalta(int linha) const {
        for (const Falta& f : edicoes_.faltas)
            if (f.linha == linha) return true;
        return false;
    }

    // A fault put into the file, in a document the post's earlier files did not bring (it cannot
    // change what the head office already has): its reason, then its document or line, by the
    // draws alone.
    void novaFalta(int desde, int ate) {
        const int r = dado_.entre(0, 99);
        const int alvo = dado_.entre(0, 9999);
        const bool feitaDela = dado_.em(60);
        if (edicoes_.faltas.size() >= 10) return;
        Motivo m = Motivo::Produto;
        if (r < 20) m = Motivo::Produto;
        else if (r < 32) m = Motivo::Armazem;
        else if (r < 46) m = Motivo::Cliente;
        else if (r < 54) m = Motivo::Entidade;
        else if (r < 63) m = Motivo::Lote;
        else if (r < 73) m = Motivo::Moeda;
        else if (r < 80) m = Motivo::Sessao;
        else if (r < 94) m = Motivo::EntidadeInterna;
        else m = Motivo::Fornecedor;
        Falta f;
        f.motivo = m;
        f.n = static_cast<int>(edicoes_.faltas.size());
        if (deLinha(m)) {
            std::vector<int> linhas, usadas;
            for (const auto& [id, l] : semana_.linhas) {
                if (l.doc <= desde || l.doc > ate) continue;
                if (!docVivo(l.doc) || l.produto <= 0 || linhaComFalta(id) || edicoes_.linhasLargadas.count(id)) continue;
                if (m == Motivo::Lote && (l.lote != 0 || semana_.docs.at(l.doc).tipo == QLatin1String("TR"))) continue;
                linhas.push_back(id);
                bool usada = false;
                for (const auto& [j, o] : semana_.linhas) usada = usada || o.linOrigem == id;
                if (usada) usadas.push_back(id);
            }
            const std::vector<int>& de = feitaDela && !usadas.empty() ? usadas : linhas;
            if (de.empty()) return;
            f.linha = de[static_cast<size_t>(alvo) % de.size()];
            f.doc = semana_.linhas.at(f.linha).doc;
        } else {
            QStringList tipos;
            if (m == Motivo::Cliente) tipos = {"FT", "VD", "NC", "RC", "GT"};
            else if (m == Motivo::Entidade) tipos = {"GT", "QB"};
            else if (m == Motivo::EntidadeInterna) tipos = {"FT", "VD", "NC"};
            else if (m == Motivo::Fornecedor) tipos = {"FT", "VD", "NC", "GT"};
            std::vector<int> docs;
            for (const auto& [id, d] : semana_.docs) {
                if (id <= desde || id > ate) continue;
                if (!docVivo(id) || (!tipos.isEmpty() && !tipos.contains(d.tipo))) continue;
                if (deCabecalho(m) && comFaltaDeCabecalho(id)) continue;
                if (m == Motivo::Cliente && d.tipoDest != 1) continue;
                docs.push_back(id);
            }
            if (docs.empty()) return;
            f.doc = docs[static_cast<size_t>(alvo) % docs.size()];
        }
        edicoes_.faltas.push_back(f);
        passo(QStringLiteral("o posto escreve %1 com %2%3").arg(numeroDoc(f.doc), QString::fromUtf8(nomeMotivo(m)),
                                                                 f.linha ? QStringLiteral(" na linha %1").arg(f.linha) : QString()));
    }

    // The post annuls documents made from a document of its that waits, at random.
    void anulaFeitosDeRetidos() {
        std::set<int> retidos;
        for (const Falta& f : edicoes_.faltas)
            if (retem(f)) retidos.insert(f.doc);
        for (int doc : retidos) {
            const auto it = semana_.feitosDe.find(doc);
            if (it == semana_.feitosDe.end()) continue;
            for (int feito : it->second) {
                if (!dado_.em(40) || !docVivo(feito)) continue;
                edicoes_.anulados.insert(feito);
                passo(QStringLiteral("o posto anula %1, feito de %2").arg(numeroDoc(feito), numeroDoc(doc)));
            }
        }
    }

    // A fault that still holds its document back, as far as the post knows: not set right, the row
    // it named not brought, the document neither annulled nor dropped. Once it is not, the head
    // office may have posted the document: the post changes it no more. A delivery note whose
    // header names a supplier (whose code a customer shares) is that supplier's, and posts: no
    // fault holds it back.
    bool retem(const Falta& f) const {
        return f.activa && !f.trazida && f.motivo != Motivo::Sessao && !edicoes_.anulados.count(f.doc) &&
               !edicoes_.docsLargados.count(f.doc) &&
               !(f.motivo == Motivo::Fornecedor && semana_.docs.at(f.doc).tipo == QLatin1String("GT"));
    }

    bool temFeitos(int doc) const {
        const auto it = semana_.feitosDe.find(doc);
        return it != semana_.feitosDe.end() && !it->second.empty();
    }

    // What the post changes before its next file: for each fault, set right (restored, or the row
    // it named brought, or its line dropped), the document annulled, dropped, without its payment
    // or with a line changed, or kept; documents made from those annulled; a new fault.
    void edicoes(int desde, int ate) {
        for (Falta& f : edicoes_.faltas) {
            const int r = dado_.entre(0, 99);
            const int q = dado_.entre(0, 99);
            if (!retem(f)) continue;
            const QString doc = numeroDoc(f.doc);
            if (r < 28) {
                bool feitaAnulada = false;
                for (const auto& [j, o] : semana_.linhas)
                    feitaAnulada = feitaAnulada || (o.linOrigem == f.linha && f.linha > 0 && edicoes_.anulados.count(o.doc));
                if ((f.motivo == Motivo::Cliente || f.motivo == Motivo::Entidade || f.motivo == Motivo::Lote) && !f.trazida && q < 45) {
                    f.trazida = true;
                    passo(QStringLiteral("o posto traz no ficheiro o que %1 indica (%2)").arg(doc, QString::fromUtf8(nomeMotivo(f.motivo))));
                } else if (deLinha(f.motivo) && q < (feitaAnulada ? 75 : 35)) {
                    f.activa = false;
                    edicoes_.linhasLargadas.insert(f.linha);
                    passo(QStringLiteral("o posto tira de %1 a linha %2").arg(doc).arg(f.linha));
                } else {
                    f.activa = false;
                    passo(QStringLiteral("o posto corrige %1 (%2)").arg(doc, QString::fromUtf8(nomeMotivo(f.motivo))));
                }
            } else if (r < 36) {
                if (!edicoes_.anulados.count(f.doc)) {
                    edicoes_.anulados.insert(f.doc);
                    passo(QStringLiteral("o posto anula %1").arg(doc));
                }
            } else if (r < 41) {
                if (!temFeitos(f.doc) && !edicoes_.docsLargados.count(f.doc)) {
                    edicoes_.docsLargados.insert(f.doc);
                    passo(QStringLiteral("o posto deixa de trazer %1").arg(doc));
                }
            } else if (r < 49) {
                if (semana_.docs.at(f.doc).pago && !edicoes_.semPagamento.count(f.doc)) {
                    edicoes_.semPagamento.insert(f.doc);
                    passo(QStringLiteral("o posto deixa de trazer o pagamento de %1").arg(doc));
                }
            } else if (r < 56) {
                for (int l : semana_.docs.at(f.doc).linhas) {
                    const LinhaBase& b = semana_.linhas.at(l);
                    if (b.lote != 0 || b.produto <= 0 || linhaComFalta(l) || edicoes_.linhasLargadas.count(l) || edicoes_.maisUm.count(l))
                        continue;
                    edicoes_.maisUm.insert(l);
                    passo(QStringLiteral("o posto acrescenta uma unidade à linha %1 de %2").arg(l).arg(doc));
                    break;
                }
            }
        }
        anulaFeitosDeRetidos();
        if (dado_.em(40)) novaFalta(desde, ate);
    }

    // The post's week with its changes; with todosOsPagamentos, the payments it stopped bringing
    // back in (the file a company that never held its documents is compared through).
    void escreveFicheiro(const QString& caminho, bool todosOsPagamentos) {
        escrevePostoSintetico(caminho, empresa_, semanaPosto_);
        platform::Connection f;
        abreFicheiro(f, caminho);
        const auto lista = [](const std::set<int>& s) {
            QStringList l;
            for (int i : s) l << QString::number(i);
            return l.isEmpty() ? QStringLiteral("NULL") : l.join(QLatin1Char(','));
        };
        for (const Falta& x : edicoes_.faltas) {
            if (!x.activa) continue;
            switch (x.motivo) {
            case Motivo::Produto:
                f.execute("UPDATE LinhaDocumento SET IdProduto = ? WHERE IdLinhaDoc = ?", {x.idEmFalta(), x.linha});
                break;
            case Motivo::Armazem:
                f.execute("UPDATE LinhaDocumento SET IdArmazemLinhaDoc = ? WHERE IdLinhaDoc = ?", {x.idEmFalta(), x.linha});
                break;
            case Motivo::Lote:
                f.execute("UPDATE LinhaDocumento SET IdLote = ? WHERE IdLinhaDoc = ?", {-(70 + x.n), x.linha});
                if (x.trazida) {
                    const LinhaBase& l = semana_.linhas.at(x.linha);
                    f.execute("INSERT INTO ProdutoLote (IdLote, IdProduto, CodLote, dtLote, DtValLote, QtInLote, QtOutLote, QtDevLote, "
                              "CloseLote) VALUES (?, ?, ?, '2026-01-02', '2027-01-02', ?, 0, 0, 0)",
                              {-(70 + x.n), l.produto, QStringLiteral("LP01-%1").arg(70 + x.n), l.quant});
                }
                break;
            case Motivo::Moeda:
                f.execute("UPDATE Documento SET IdMoedaDocumento = ? WHERE IdDocumento = ?", {x.idEmFalta(), x.doc});
                break;
            case Motivo::Sessao:
                f.execute("UPDATE Documento SET IdSessao = 9 WHERE IdDocumento = ?", {x.doc});
                f.execute("UPDATE MovimentoContaB SET IdSessao = 9 WHERE IdMovCC = ?", {x.doc});
                break;
            case Motivo::Cliente:
            case Motivo::Entidade:
            case Motivo::EntidadeInterna:
            case Motivo::Fornecedor:
                f.execute("UPDATE Documento SET TipoDestDocumento = ?, CodEntidade = ? WHERE IdDocumento = ?", {x.tipoDest(), x.codigo(), x.doc});
                if (x.trazida)
                    f.execute(QStringLiteral("INSERT INTO %1 (CodEntidade, NomeEntidade, ExportEntidade) VALUES (?, ?, 0)")
                                  .arg(x.motivo == Motivo::Cliente ? QStringLiteral("Cliente") : QStringLiteral("Entidade")),
                              {x.codigo(), QStringLiteral("Nova no posto ") + x.codigo()});
                break;
            }
        }
        f.execute(QStringLiteral("UPDATE LinhaDocumento SET QuantLinhaDoc = QuantLinhaDoc + 1, QtRealLinhaDoc = QtRealLinhaDoc + 1 "
                                 "WHERE IdLinhaDoc IN (%1)")
                      .arg(lista(edicoes_.maisUm)));
        f.execute(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdLinhaDoc IN (%1)").arg(lista(edicoes_.linhasLargadas)));
        f.execute(QStringLiteral("UPDATE Documento SET Facturado = 2 WHERE IdDocumento IN (%1)").arg(lista(edicoes_.anulados)));
        std::set<int> semPagamento = edicoes_.anulados;
        if (!todosOsPagamentos) semPagamento.insert(edicoes_.semPagamento.begin(), edicoes_.semPagamento.end());
        semPagamento.insert(edicoes_.docsLargados.begin(), edicoes_.docsLargados.end());
        f.execute(QStringLiteral("DELETE FROM MovimentoContaB WHERE IdMovCC IN (%1)").arg(lista(semPagamento)));
        f.execute(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento IN (%1)").arg(lista(edicoes_.docsLargados)));
        f.execute(QStringLiteral("DELETE FROM Documento WHERE IdDocumento IN (%1)").arg(lista(edicoes_.docsLargados)));
        // What the post had not written yet.
        f.execute("DELETE FROM MovimentoContaB WHERE IdMovCC > ?", {limite_});
        f.execute("DELETE FROM LinhaDocumento WHERE IdDocumento > ?", {limite_});
        f.execute("DELETE FROM Documento WHERE IdDocumento > ?", {limite_});
        // What the file's headers say, by the post's id.
        cabecalhosFicheiro_.clear();
        for (const platform::Record& r : f.select("SELECT IdDocumento, COALESCE(TipoDestDocumento, -1), COALESCE(CodEntidade, ''), Facturado "
                                                  "FROM Documento"))
            cabecalhosFicheiro_[r.value(0).toInt()] = {r.value(1).toInt(), r.value(2).toString()};
        docsFicheiro_.clear();
        for (const platform::Record& r : f.select("SELECT IdDocumento FROM Documento WHERE Facturado IN (1, 2)"))
            docsFicheiro_.insert(r.value(0).toInt());
        f.close();
    }

    // ---- The head office's acts

    // The open documents of the post that a file brought, now central.
    std::vector<int> retidos(const QString& tipo = {}) {
        std::vector<int> v;
        for (const platform::Record& r :
             cn_.select(QStringLiteral("SELECT D.IdDocumento FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                       "WHERE D.CodPosto = %1 AND D.Facturado = 0%2 ORDER BY D.IdDocumento")
                            .arg(TextoSQL(Posto), tipo.isEmpty() ? QString() : QStringLiteral(" AND T.CodTipoDoc = ") + TextoSQL(tipo))))
            v.push_back(r.value(0).toInt());
        return v;
    }
    QString nomeCentral(int id) { return cn_.scalar(QStringLiteral("SELECT ") + nomeDoc(QString::number(id))).toString(); }

    void acto() {
        const int r = dado_.entre(0, 99);
        if (r < 22) criaEmFalta();
        else if (r < 40) lancaRetido();
        else if (r < 64) facturaDaGuia();
        else if (r < 80) anula();
        else limpa();
    }

    // The head office makes a row a document of the post waits for.
    void criaEmFalta() {
        std::vector<size_t> podem;
        for (size_t i = 0; i < edicoes_.faltas.size(); ++i) {
            const Falta& f = edicoes_.faltas[i];
            if (f.activa && (f.motivo == Motivo::Produto || f.motivo == Motivo::Armazem || f.motivo == Motivo::Moeda ||
                             ((f.motivo == Motivo::Cliente || f.motivo == Motivo::Entidade) && !f.trazida)))
                podem.push_back(i);
        }
        const std::optional<size_t> i = dado_.escolhe(podem);
        if (!i) return passo(QStringLiteral("a sede não tem linha em falta a criar"));
        const Falta& f = edicoes_.faltas[*i];
        const QString existe = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?");
        switch (f.motivo) {
        case Motivo::Produto:
            if (cn_.scalar(existe.arg("Produto", "IdProduto"), {f.idEmFalta()}).toInt() == 0)
                criaProdutoComId(cn_, f.idEmFalta(), QStringLiteral("R%1").arg(f.idEmFalta(), 5, 10, QLatin1Char('0')));
            break;
        case Motivo::Armazem:
            if (cn_.scalar(existe.arg("Armazem", "IdArmazem"), {f.idEmFalta()}).toInt() == 0)
                criaArmazemComId(cn_, f.idEmFalta(), QStringLiteral("A%1").arg(f.idEmFalta()));
            break;
        case Motivo::Moeda:
            if (cn_.scalar(existe.arg("Moeda", "IdMoeda"), {f.idEmFalta()}).toInt() == 0) criaMoedaComId(cn_, f.idEmFalta());
            break;
        case Motivo::Cliente:
        case Motivo::Entidade: {
            const QString tabela = f.motivo == Motivo::Cliente ? QStringLiteral("Cliente") : QStringLiteral("Entidade");
            if (cn_.scalar(existe.arg(tabela, "CodEntidade"), {f.codigo()}).toInt() == 0) criaEntidadeCodigo(cn_, tabela, f.codigo());
            break;
        }
        default:
            break;
        }
        passo(QStringLiteral("a sede cria o que %1 indica (%2)").arg(numeroDoc(f.doc), QString::fromUtf8(nomeMotivo(f.motivo))));
    }

    // The head office posts by hand a document of the post that waits, one whose header is of its
    // type's kind and names nothing it lacks.
    void lancaRetido() {
        std::vector<int> podem;
        for (const platform::Record& r : cn_.select(
                 QStringLiteral("SELECT D.IdDocumento FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                "WHERE D.CodPosto = %1 AND D.Facturado = 0 AND COALESCE(D.TipoDestDocumento, 0) = COALESCE(T.DestTipoDoc, 0) "
                                "AND (COALESCE(D.IdEntidade, 0) > 0 OR COALESCE(T.DestTipoDoc, 0) = 3 OR T.CodTipoDoc = 'QB') "
                                "AND (COALESCE(D.IdMoedaDocumento, 0) = 0 OR EXISTS (SELECT 1 FROM Moeda M WHERE M.IdMoeda = D.IdMoedaDocumento)) "
                                "AND NOT EXISTS (SELECT 1 FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento AND ("
                                "(L.IdProduto > 0 AND NOT EXISTS (SELECT 1 FROM Produto P WHERE P.IdProduto = L.IdProduto)) "
                                "OR (COALESCE(L.IdArmazemLinhaDoc, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM Armazem A WHERE A.IdArmazem = L.IdArmazemLinhaDoc)) "
                                "OR (COALESCE(L.IdLote, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM ProdutoLote P WHERE P.IdLote = L.IdLote)) "
                                "OR (L.LinProcOrigem = 1 AND L.IdLinOrigem > 0 AND COALESCE(L.FlagLinhaDoc, 0) = 1))) "
                                "ORDER BY D.IdDocumento")
                     .arg(TextoSQL(Posto))))
            podem.push_back(r.value(0).toInt());
        const std::optional<int> id = dado_.escolhe(podem);
        if (!id) return passo(QStringLiteral("a sede não tem documento retido que possa lançar"));
        const QString nome = nomeCentral(*id);
        QString motivo;
        presenter_.entries.clear();
        if (lancaNaSede(cn_, *id, motivo)) passo(QStringLiteral("a sede lança à mão %1").arg(nome));
        else passo(QStringLiteral("a sede tenta lançar à mão %1, recusado: %2").arg(nome, motivo));
    }

    // The head office makes an invoice of delivery notes of its own from a line of a note of the
    // post that waits, and posts it (the note's line is consumed) or keeps it open.
    void facturaDaGuia() {
        std::vector<int> podem;
        for (const platform::Record& r : cn_.select(
                 QStringLiteral("SELECT L.IdLinhaDoc FROM LinhaDocumento L INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento "
                                "INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE D.CodPosto = %1 AND D.Facturado = 0 "
                                "AND T.CodTipoDoc = 'GT' AND L.QuantLinhaDoc - COALESCE(L.QuantGastaLinhaDoc, 0) >= 1 "
                                "AND EXISTS (SELECT 1 FROM Produto P WHERE P.IdProduto = L.IdProduto) "
                                "AND EXISTS (SELECT 1 FROM Armazem A WHERE A.IdArmazem = L.IdArmazemLinhaDoc) AND COALESCE(L.IdLote, 0) = 0 "
                                "ORDER BY L.IdLinhaDoc")
                     .arg(TextoSQL(Posto))))
            podem.push_back(r.value(0).toInt());
        const std::optional<int> linha = dado_.escolhe(podem);
        // Posted, or kept open for a while, as the head office does with an invoice it drafts.
        const bool lanca = dado_.em(60);
        if (!linha) return passo(QStringLiteral("a sede não tem guia retida de que facturar uma linha"));
        const platform::Record l = *cn_.selectOne("SELECT L.IdDocumento, L.IdProduto, L.IdArmazemLinhaDoc, D.TipoDestDocumento, D.IdEntidade "
                                                  "FROM LinhaDocumento L INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento "
                                                  "WHERE L.IdLinhaDoc = ?",
                                                  {*linha});
        DocumentoTeste d;
        d.IdTipoDoc = cn_.scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FG'").toInt();
        d.NumDocumento = 9100001 + facturasSede_++;
        d.TxtNumDocumento = QStringLiteral("FG %1").arg(d.NumDocumento);
        d.IdEntidade = l.value(3).toInt() == 1 && l.value(4).toInt() > 0 ? l.value(4).toInt()
                                                                           : cn_.scalar("SELECT MIN(IdEntidade) FROM Cliente").toInt();
        d.Data = QDate(2026, 2, 2);
        d.TotIli = d.TotDoc = d.TotDocEuros = Money::fromInt(10);
        LinhaTeste x;
        x.IdProduto = l.value(1).toInt();
        x.Quantidade = x.QtProcOrigem = Money::fromInt(1);
        x.Preco = x.Iliquido = x.Liquido = Money::fromInt(10);
        x.IdArmazem = l.value(2).toInt();
        x.IdDocOrigem = l.value(0).toInt();
        x.IdLinOrigem = *linha;
        x.LinProcOrigem = 1;
        d.linhas = {x};
        const QString guia = nomeCentral(l.value(0).toInt());
        const int id = gravaDocumento(cn_, d);
        QString motivo;
        presenter_.entries.clear();
        // Paid in cash, into account 1.
        auto pagamento = std::make_unique<clsDadTesouraria>();
        pagamento->MovConta = 1;
        pagamento->MovInterno = 1;
        pagamento->ValorEntregue = d.TotDoc;
        pagamento->DataLancamento = pagamento->DataValor = pagamento->DataVencimento = d.Data;
        pagamento->DescMovInterno = QStringLiteral("Pagamento");
        if (!lanca) {
            passo(QStringLiteral("a sede faz a factura %1 da linha %2 de %3 e deixa-a em aberto").arg(d.TxtNumDocumento).arg(*linha).arg(guia));
        } else if (lancaNaSede(cn_, id, motivo, std::move(pagamento))) {
            facturasLancadas_.push_back(id);
            passo(QStringLiteral("a sede faz a factura %1 da linha %2 de %3 e lança-a").arg(d.TxtNumDocumento).arg(*linha).arg(guia));
        } else {
            passo(QStringLiteral("a sede faz a factura %1 da linha %2 de %3; o lançamento recusa: %4")
                      .arg(d.TxtNumDocumento).arg(*linha).arg(guia, motivo));
        }
    }

    // The head office annuls a document of the post that waits, or one of its invoices made from
    // a delivery note that waited.
    void anula() {
        std::vector<int> podem = retidos();
        for (int id : facturasLancadas_)
            if (cn_.scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {id}).toInt() == 1) podem.push_back(id);
        const std::optional<int> id = dado_.escolhe(podem);
        if (!id) return passo(QStringLiteral("a sede não tem documento a anular"));
        const int estado = cn_.scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {*id}).toInt();
        const QString nome = nomeCentral(*id);
        QString motivo;
        presenter_.entries.clear();
        if (anulaNaSede(cn_, *id, estado, motivo)) passo(QStringLiteral("a sede anula %1").arg(nome));
        else passo(QStringLiteral("a sede tenta anular %1, recusado: %2").arg(nome, motivo));
    }

    // "Limpar Documentos c/ Erros".
    void limpa() {
        presenter_.entries.clear();
        dados_->LimparDocumentosErros();
        passo(QStringLiteral("a sede limpa os documentos com erros: %1").arg(presenter_.texts(QStringLiteral("info")).join(QLatin1Char(' '))));
        // What the clean-up deleted was never finished: it is as if never imported.
        std::set<int> centrais = centraisDoPosto();
        std::erase_if(jaCentrais_, [&](int id) { return !centrais.count(id); });
    }

    // ---- Imports

    std::set<int> centraisDoPosto() {
        std::set<int> s;
        for (const platform::Record& r : cn_.select(QStringLiteral("SELECT IdDocumentoOld FROM Documento WHERE CodPosto = %1").arg(TextoSQL(Posto))))
            s.insert(r.value(0).toInt());
        return s;
    }

    // The load and the run of the file, in this process; false when the load refused it.
    bool carregaEImporta(bool& ok) {
        presenter_.entries.clear();
        dados_->CarregarFicheiroPosto();
        if (dados_->CodigoPosto != Posto) {
            falha({QStringLiteral("«o ficheiro não carregou» ") + dados_->TextoLog});
            return false;
        }
        guardaSessoesDoFicheiro(cn_, Posto);
        ok = dados_->ImportarDados();
        return true;
    }

    // Waits until no other session works on the database (a killed child's, which the server ends
    // when it sees the process gone).
    void esperaSozinho() {
        for (int i = 0; i < 500; ++i) {
            if (cn_.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
                           "AND backend_type = 'client backend'")
                    .toInt() == 0)
                return;
            QThread::msleep(20);
        }
    }

    Morte sorteiaMorte() {
        const int r = dado_.entre(0, 99);
        const int n = dado_.entre(1, 3);
        const QStringList tipos = {QString(), QStringLiteral("GT"), QStringLiteral("FT"), QStringLiteral("VD")};
        const QString tipo = tipos[dado_.entre(0, 3)];
        const QString comeco = QStringLiteral(">Inicio da actualização: ") + (tipo.isEmpty() ? QStringLiteral("GT") : tipo);
        Morte m;
        if (r < 8) m.ponto = {QStringLiteral("clientes")};
        else if (r < 15) m.ponto = {QStringLiteral("insercao")};
        else if (r < 35) m.ponto = {QStringLiteral("lancamento"), QString::number(std::min(n, 2))};
        else if (r < 45) m.ponto = {QStringLiteral("entre"), QString::number(n)};
        else if (r < 53) m.ponto = {QStringLiteral("confirmado"), QString::number(n)};
        else if (r < 60) m.ponto = {QStringLiteral("tesouraria"), QString::number(std::min(n, 2))};
        else if (r < 65) m.ponto = {QStringLiteral("livres")};
        else m.linha = comeco;
        if (!tipo.isEmpty() && (m.ponto.value(0) == QLatin1String("lancamento") || m.ponto.value(0) == QLatin1String("entre") ||
                                m.ponto.value(0) == QLatin1String("confirmado")))
            m.ponto << tipo;
        return m;
    }

    // How a stopped import ended.
    enum class Paragem { Parada, Inteira, Recusada };

    // Runs the import stopped by m: stopped, run to its end (the point never came), or the file
    // refused by the load (the failure then set).
    Paragem importaMorta(const Morte& m) {
        if (!m.ponto.isEmpty()) {
            if (dados_->AdoImp.isOpen()) dados_->AdoImp.close();
            esperaSozinho();
            QList<QByteArray> args{QByteArray(VELMORA_IMPORTADOR_FILHO), db_->connectString().toUtf8(), ficheiro_.toUtf8(),
                                   Config().ContribuinteEmpresa.toUtf8()};
            for (const QString& p : m.ponto) args << p.toUtf8();
            const FimFilho fim = correFilho(args, db_->folder() + QStringLiteral("/filho.txt"));
            esperaSozinho();
            if (fim.sinal == SIGKILL && fim.saida.contains(QStringLiteral("MORTO "))) return Paragem::Parada;
            // Run to its end: it may have failed as a run may (an exit status of 1), never broken.
            if (fim.sinal != 0 || fim.codigo < 0 || fim.codigo == 2 || fim.saida.contains(QStringLiteral("ANOMALIA")) ||
                fim.saida.contains(QStringLiteral("não terminou")))
                anomaliaFilho_ << QStringLiteral("«a importação do processo filho acabou mal» sinal %1, código %2\n%3")
                                      .arg(fim.sinal)
                                      .arg(fim.codigo)
                                      .arg(fim.saida.right(4000));
            return Paragem::Inteira;
        }
        bool cortada = false;
        dados_->Vista.EscreverLog = [&](const QString& l) {
            if (cortada || l != m.linha) return;
            cortada = true;
            cn_.execute("SELECT pg_terminate_backend(?)", {dados_->AdoImp.scalar("SELECT pg_backend_pid()")});
        };
        bool ok = false;
        const bool carregou = carregaEImporta(ok);
        dados_->Vista.EscreverLog = nullptr;
        if (!carregou) return Paragem::Recusada;
        esperaSozinho();
        return cortada ? Paragem::Parada : Paragem::Inteira;
    }

    // The file imported as this step says: plainly, or stopped on its way and then run again
    // plainly (the head office acting in between, when the sequence has acts). False once a rule
    // breaks.
    bool importaFicheiro(int f) {
        const bool morre = dado_.em(f == 1 ? 25 : 45);
        const Morte morte = sorteiaMorte();
        const bool numeroNaSede = dado_.em(50);
        const bool limpar = dado_.em(30);
        if (morre) {
            anomaliaFilho_.clear();
            const Paragem parou = importaMorta(morte);
            if (parou == Paragem::Recusada) return false;
            passo(morte.texto() + (parou == Paragem::Parada ? QString() : QStringLiteral(" (não chegou: a importação correu até ao fim)")));
            if (!anomaliaFilho_.isEmpty()) return falha(anomaliaFilho_);
            if (!verifica(Momento::DepoisDaMorte)) return false;
            if (comActos_ && numeroNaSede) {
                numeroDaSede();
                if (!verifica(Momento::DepoisDaMorte)) return false;
            }
            if (comActos_ && limpar) {
                limpa();
                if (!verifica(Momento::DepoisDaMorte)) return false;
            }
        }
        bool ok = false;
        if (!carregaEImporta(ok)) return false;
        passo(QStringLiteral("importação %1: %2").arg(morre ? QStringLiteral("repetida") : QStringLiteral("simples"),
                                                       ok ? QStringLiteral("terminada") : QStringLiteral("falhou: ") + dados_->TextoFase));
        return verifica(Momento::DepoisDaImportacao, &ok);
    }

    // After a killed run: the head office writes a document of its own with the type and number
    // of one of the post's documents that run left unfinished.
    void numeroDaSede() {
        std::vector<int> podem;
        for (const platform::Record& r : cn_.select(QStringLiteral("SELECT IdDocumento FROM Documento WHERE CodPosto = %1 AND Facturado < 0 "
                                                                   "ORDER BY IdDocumento")
                                                        .arg(TextoSQL(Posto))))
            podem.push_back(r.value(0).toInt());
        const std::optional<int> id = dado_.escolhe(podem);
        if (!id) return passo(QStringLiteral("a sede não tem documento por acabar cujo número usar"));
        const platform::Record p = *cn_.selectOne("SELECT D.IdTipoDoc, D.NumDocumento, TRIM(CAST(T.CodTipoDoc AS text)) FROM Documento D "
                                                  "INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE D.IdDocumento = ?",
                                                  {*id});
        DocumentoTeste d;
        d.IdTipoDoc = p.value(0).toInt();
        d.NumDocumento = p.value(1).toInt();
        d.TxtNumDocumento = QStringLiteral("%1 %2").arg(p.value(2).toString()).arg(d.NumDocumento);
        d.IdEntidade = cn_.scalar("SELECT MIN(IdEntidade) FROM Cliente").toInt();
        d.Data = QDate(2026, 2, 3);
        LinhaTeste l;
        l.IdProduto = empresa_.IdProdutos.front();
        l.Quantidade = Money::fromInt(1);
        l.IdArmazem = empresa_.IdArmazens.front();
        d.linhas = {l};
        gravaDocumento(cn_, d);
        numerosDaSede_.insert(QStringLiteral("%1|%2").arg(d.IdTipoDoc).arg(d.NumDocumento));
        passo(QStringLiteral("a sede escreve um documento seu %1, o tipo e o número de %2, que a importação deixou por acabar")
                  .arg(d.TxtNumDocumento, nomeCentral(*id)));
    }

    // ---- The rules

    bool falha(const QStringList& violacoes) {
        falha_ = violacoes.join(QLatin1Char('\n'));
        return false;
    }

    bool verifica(Momento m, const bool* importacaoOk = nullptr) {
        QStringList v;
        v << linhasApagadas(cn_, m) << documentosRepetidos(cn_) << fichasERazao(cn_, m, numerosDaSede_) << consumos(cn_) << sacos(cn_, m);
        // The header each posted document of the post had in the file that posted it.
        for (const platform::Record& r : cn_.select(QStringLiteral("SELECT IdDocumentoOld FROM Documento WHERE CodPosto = %1 AND Facturado = 1")
                                                        .arg(TextoSQL(Posto)))) {
            const int id = r.value(0).toInt();
            if (!cabecalhoPostado_.count(id) && cabecalhosFicheiro_.count(id)) cabecalhoPostado_[id] = cabecalhosFicheiro_.at(id);
        }
        v << partes(cn_, cabecalhoPostado_);
        if (m == Momento::DepoisDaImportacao) {
            v << sessoesDesligadasDoPosto();
            // Every document of the file that was central as the post's copy still is.
            const std::set<int> centrais = centraisDoPosto();
            QStringList perdidos;
            for (int id : jaCentrais_)
                if (docsFicheiro_.count(id) && !centrais.count(id)) perdidos << numeroDoc(id);
            if (!perdidos.isEmpty())
                v << QStringLiteral("«documento do posto que estava na sede e já não está» ") + perdidos.join(QStringLiteral(", "));
            // A run that ran to its end leaves nothing of its file unfinished, but a copy whose type
            // and number another central document holds (the recovery keeps it).
            junta(v, cn_, QStringLiteral("documento por acabar depois de uma importação terminada"),
                  QStringLiteral("SELECT %1 AS documento, D.Facturado FROM Documento D WHERE D.Facturado < 0 AND NOT EXISTS "
                                 "(SELECT 1 FROM Documento X WHERE X.IdTipoDoc = D.IdTipoDoc AND X.NumDocumento = D.NumDocumento "
                                 "AND X.IdDocumento <> D.IdDocumento) ORDER BY D.IdDocumento")
                      .arg(nomeDoc("D.IdDocumento")));
            if (dados_->TextoLog.contains(QStringLiteral("ANOMALIA")))
                v << QStringLiteral("«anomalia na importação» ") + dados_->TextoLog.right(4000);
            if (importacaoOk && !*importacaoOk &&
                cn_.scalar("SELECT COUNT(*) FROM Documento D WHERE D.Facturado < 0 AND EXISTS (SELECT 1 FROM Documento X "
                           "WHERE X.IdTipoDoc = D.IdTipoDoc AND X.NumDocumento = D.NumDocumento AND X.IdDocumento <> D.IdDocumento)")
                        .toInt() == 0)
                v << QStringLiteral("«importação que falhou» ") + dados_->TextoFase;
        }
        const std::set<int> centrais = centraisDoPosto();
        jaCentrais_.insert(centrais.begin(), centrais.end());
        if (v.isEmpty()) return true;
        return falha(v);
    }

    // The sessions' rules of the import (sessoesDesligadas) on the staged file of the last load.
    QStringList sessoesDesligadasDoPosto() {
        QStringList v;
        for (const QString& l : sessoesDesligadas(cn_, Posto).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            v << QStringLiteral("«sessão» ") + l;
        return v;
    }

    // ---- The end of a sequence without the head office's acts: as a company set up alike that
    // received the last file alone (with the payments the post stopped bringing back in: one kept
    // aside for a held document posts with it), but the documents the last file does not bring
    // that an earlier one left held, which stay held.

    bool comparaComLimpa() {
        const QString referencia = db_->folder() + QStringLiteral("/Referencia.mdb");
        escreveFicheiro(referencia, true);
        ScratchDb limpa(Motor::PostgreSQL);
        platform::Connection cl;
        cl.open(limpa.connectString());
        EmpresaSintetica e;
        sedeDaSequencia(cl, e);
        {
            const QString ligacao = Globais::LigacaoEmpresa;
            Globais::LigacaoEmpresa = limpa.connectString();
            exchange::DadosImp d;
            d.FicheiroPosto = referencia;
            d.CarregarFicheiroPosto();
            const bool ok = d.ImportarDados();
            Globais::LigacaoEmpresa = ligacao;
            if (!ok) return falha({QStringLiteral("«a empresa limpa não importou o ficheiro» ") + d.TextoFase});
        }
        // Held documents the last file no longer brings.
        QStringList fora;
        for (const platform::Record& r : cn_.select(QStringLiteral("SELECT IdDocumentoOld, %1 FROM Documento D WHERE CodPosto = %2")
                                                        .arg(chaveDocumento("D.IdDocumento"), TextoSQL(Posto))))
            if (!docsFicheiro_.count(r.value(0).toInt())) fora << r.value(1).toString();
        const bool semPagamentos = !edicoes_.semPagamento.empty();
        // The post's lots none of whose lines has posted here: each keeps its opening in the
        // warehouse the file that first brought it chose (the first line of the lot that file was
        // to post, else of any lot), which a file of more documents may choose otherwise; it
        // follows the lot's first posted line only once one posts.
        QStringList semLinhas;
        for (const platform::Record& r : cn_.select("SELECT CAST(P.CodLote AS text) || '/' || CAST(P.IdProduto AS text) FROM ProdutoLote P "
                                                    "WHERE EXISTS (SELECT 1 FROM MovimentoLote M WHERE M.IdLote = P.IdLote AND M.IdLinhaDoc = 0 "
                                                    "AND M.CodPosto = 'P01') AND NOT EXISTS (SELECT 1 FROM MovimentoLote M "
                                                    "WHERE M.IdLote = P.IdLote AND M.IdLinhaDoc > 0)"))
            semLinhas << QStringLiteral("lote=") + r.value(0).toString() + QLatin1Char('|');
        const auto filtra = [&](std::map<QString, QStringList> r, bool comPagamentos) {
            if (semPagamentos && !comPagamentos) {
                // A payment kept aside posts as a movement of no post's id.
                r.erase(QStringLiteral("MovimentoContaB"));
                r.erase(QStringLiteral("SacoTes"));
            }
            for (const QString& lote : semLinhas) {
                if (r.count(QStringLiteral("ArmazemLote"))) r[QStringLiteral("ArmazemLote")].removeIf([&](const QString& l) { return l.startsWith(lote); });
                if (r.count(QStringLiteral("MovimentoLote")))
                    for (QString& l : r[QStringLiteral("MovimentoLote")])
                        if (l.startsWith(lote)) l.replace(QRegularExpression(QStringLiteral("\\|idarmazem=[^|]*\\|")), QStringLiteral("|idarmazem=?|"));
            }
            for (auto& [tabela, linhas] : r)
                linhas.removeIf([&](const QString& l) {
                    for (const QString& d : fora)
                        if (l.contains(QStringLiteral("documento=") + d + QLatin1Char('|'), Qt::CaseInsensitive) ||
                            l.contains(QStringLiteral("linha=") + d + QLatin1Char('#'), Qt::CaseInsensitive))
                            return true;
                    return false;
                });
            return r;
        };
        const std::map<QString, QStringList> limpo = retratoImportacao(cl), daSequencia = retratoImportacao(cn_);
        const QString diferencas = diferencasRetrato(filtra(limpo, false), filtra(daSequencia, false));
        passo(QStringLiteral("comparação com uma empresa que recebeu só o último ficheiro%1")
                  .arg(fora.isEmpty() ? QString() : QStringLiteral(" (fora: retidos que o ficheiro já não traz: ") + fora.join(QStringLiteral(", ")) + QLatin1Char(')')));
        if (diferencas.isEmpty()) return true;
        // Why the documents each company left open wait, as its last run said.
        const auto porLancar = [](platform::Connection& c) {
            QStringList l;
            for (const platform::Record& r : c.select(QStringLiteral("SELECT %1, COALESCE(E.DescErro, '') FROM Documento D LEFT JOIN Tmp_Erros E "
                                                                     "ON E.ID = D.IdDocumentoOld WHERE D.CodPosto = %2 AND D.Facturado = 0 "
                                                                     "ORDER BY D.IdDocumentoOld")
                                                          .arg(nomeDoc("D.IdDocumento"), TextoSQL(Posto))))
                l << r.value(0).toString() + QStringLiteral(": ") + r.value(1).toString();
            return l.join(QStringLiteral("; "));
        };
        // The movements and what was kept aside for payments, apart when they are left out.
        const auto so = [](const std::map<QString, QStringList>& r) {
            std::map<QString, QStringList> t;
            for (const char* n : {"MovimentoContaB", "SacoTes"})
                if (r.count(QLatin1String(n))) t[QLatin1String(n)] = r.at(QLatin1String(n));
            return t;
        };
        return falha({QStringLiteral("«o fim não é o de uma empresa que recebeu só o último ficheiro» (- a empresa limpa, + a da sequência)\n") +
                      diferencas + QStringLiteral("\nPor lançar na empresa limpa: ") + porLancar(cl) +
                      QStringLiteral("\nPor lançar na da sequência: ") + porLancar(cn_) +
                      (semPagamentos ? QStringLiteral("\nMovimentos e pagamentos guardados (não comparados: o posto deixou de trazer pagamentos):\n") +
                                           diferencasRetrato(filtra(so(limpo), true), filtra(so(daSequencia), true))
                                     : QString())});
    }

    Dado dado_;
    RecordingPresenter& presenter_;
    std::unique_ptr<ScratchDb> db_;
    platform::Connection cn_;
    EmpresaSintetica empresa_;
    std::unique_ptr<exchange::DadosImp> dados_;
    QString ficheiro_;
    PostoSintetico semanaPosto_;
    Semana semana_;
    EdicoesPosto edicoes_;
    bool comActos_ = false;
    // The post's last document its file brings.
    int limite_ = 0;
    std::map<int, Cabecalho> cabecalhosFicheiro_;
    std::set<int> docsFicheiro_;
    std::map<int, Cabecalho> cabecalhoPostado_;
    std::set<int> jaCentrais_;
    std::set<QString> numerosDaSede_;
    std::vector<int> facturasLancadas_;
    int facturasSede_ = 0;
    QStringList anomaliaFilho_;
    QString falha_;
};

std::vector<unsigned> sementesDaCorrida(int& segundos) {
    segundos = 0;
    const QByteArray uma = qgetenv("VELMORA_SEQUENCIAS_SEMENTE");
    if (!uma.isEmpty()) return {uma.toUInt()};
    const QString n = qEnvironmentVariable("VELMORA_SEQUENCIAS");
    if (!n.isEmpty()) {
        // "n": the seeds 1..n; "a-b": a..b.
        const QStringList ab = n.split(QLatin1Char('-'));
        std::vector<unsigned> v;
        for (unsigned i = ab.size() > 1 ? ab[0].toUInt() : 1; i <= ab.last().toUInt(); ++i) v.push_back(i);
        return v;
    }
    segundos = qEnvironmentVariableIntValue("VELMORA_SEQUENCIAS_SEGUNDOS");
    if (segundos > 0) {
        std::vector<unsigned> v;
        for (unsigned i = 1; i <= 1000000; ++i) v.push_back(i);
        return v;
    }
    return std::vector<unsigned>(std::begin(SementesPorOmissao), std::end(SementesPorOmissao));
}

class SequenciasPosto : public SedeTest {
protected:
    void SetUp() override {
        SedeTest::SetUp();
        presenter.infoAnswer = true;
        sede(ListaTipos);
    }
    void TearDown() override {
        Globais::LigacaoEmpresa = ligacao;
        SedeTest::TearDown();
    }
    QString ligacao = Globais::LigacaoEmpresa;
};
VELMORA_PG_TEST(SequenciasPosto);

TEST_P(SequenciasPosto, EveryStepOfAGeneratedSequenceOfAPostsFilesKeepsTheCentralRowsSound) {
    int segundos = 0;
    const std::vector<unsigned> sementes = sementesDaCorrida(segundos);
    QElapsedTimer relogio;
    relogio.start();
    int corridas = 0;
    for (unsigned semente : sementes) {
        if (segundos > 0 && relogio.elapsed() > segundos * 1000LL) break;
        QElapsedTimer t;
        t.start();
        Sequencia s(semente, presenter);
        QString falha;
        try {
            falha = s.corre();
        } catch (const std::exception& e) {
            falha = QStringLiteral("«excepção» ") + QString::fromUtf8(e.what());
        }
        ++corridas;
        // One line a seed: how it ended, with the rules its failing step broke.
        QStringList regras;
        for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("«([^»]+)»")).globalMatch(falha))
            if (!regras.contains(m.captured(1))) regras << m.captured(1);
        std::printf("semente %u: %s (%d passos, %.1f s)%s\n", semente, falha.isEmpty() ? "bem" : "FALHA",
                    static_cast<int>(s.passos.size()), t.elapsed() / 1000.0,
                    regras.isEmpty() ? "" : qPrintable(QStringLiteral(": ") + regras.join(QStringLiteral("; "))));
        if (qEnvironmentVariableIsSet("VELMORA_SEQUENCIAS_PASSOS") && falha.isEmpty())
            std::printf("%s\n", qPrintable(s.passos.join(QLatin1Char('\n'))));
        std::fflush(stdout);
        if (!falha.isEmpty())
            ADD_FAILURE() << "Semente " << semente << " (repetir: VELMORA_SEQUENCIAS_SEMENTE=" << semente << ")\nPassos:\n"
                          << qPrintable(s.passos.join(QLatin1Char('\n'))) << "\nRegras quebradas no último passo:\n" << qPrintable(falha);
    }
    // The work was done: sequences ran.
    EXPECT_GT(corridas, 0);
}

}  // namespace
