// The stock movement record: its kind, its lists, its error recorder and its prepared lookups.
#include "stock/clsMoveStock.h"

#include "config/ConfigBase.h"
#include "platform/Failure.h"
#include "platform/Progress.h"
#include "shell/Fact2004Rotinas.h"

#include <algorithm>

using platform::Failure;

namespace {

// Kinds that depend on the service kind of a supplier's document type whose stock operation
// is not an entry, an exit or an order: a requisition, out for service, in from service.
int TipoPorRequisicao(short requisicao) {
    // No service kind (0 or below) gives -1, while a positive one outside 1 to 3 gives 0, which is
    // also the kind a record holds before any input is set.
    if (requisicao <= 0) return -1;
    switch (requisicao) {
    case 1: return 13;
    case 2: return 14;
    case 3: return 15;
    default: return 0;
    }
}

// The kind by entity type and stock operation (0 entry, 3 external entry, 4 transfer, 10 exit,
// 12 order, 13 external exit); a supplier's row defers the cells outside 0, 10 and 12 to the
// service kind. 99 marks those cells.
constexpr int PorRequisicao = 99;
// The rows below fill these fields by position, so the field order and the column order must
// change together. The field outra answers for any operation without a column of its own.
struct LinhaTipo {
    int entrada, entradaExterna, transferencia, saida, encomenda, saidaExterna, outra;
};
// The entity type is the row index, so rows cannot be reordered or removed without changing the
// codes. For example, entity type 2 with operation 10 reads saida in the third row and gives 3.
constexpr LinhaTipo TabelaTipos[] = {
    /* 0 internal   */ {2, 8, 9, 5, 12, 7, -1},
    /* 1 customer   */ {6, -1, -1, 4, 10, -1, -1},
    /* 2 supplier   */ {1, PorRequisicao, PorRequisicao, 3, 11, PorRequisicao, PorRequisicao},
    /* 3 warehouse  */ {0, 0, 9, 0, 0, 0, 0},
    /* 4 production */ {2, -1, -1, 5, 12, -1, -1},
    /* 5 works      */ {2, -1, -1, 5, 12, -1, -1},
};

int TipoDaTabela(short tipoEntidade, short operacao, short requisicao) {
    // The upper bound must follow the number of rows in TabelaTipos, since the next line indexes
    // it directly.
    if (tipoEntidade < 0 || tipoEntidade > 5) return -1;
    const LinhaTipo& l = TabelaTipos[tipoEntidade];
    int tipo;
    switch (operacao) {
    case 0: tipo = l.entrada; break;
    case 3: tipo = l.entradaExterna; break;
    case 4: tipo = l.transferencia; break;
    case 10: tipo = l.saida; break;
    case 12: tipo = l.encomenda; break;
    case 13: tipo = l.saidaExterna; break;
    default: tipo = l.outra; break;
    }
    // A supplier's external entry (entity type 2, operation 3) reads 99, so service kind 2 turns
    // it into 14 and service kind 0 into -1. The marker itself never leaves this function.
    return tipo == PorRequisicao ? TipoPorRequisicao(requisicao) : tipo;
}

constexpr size_t MaxDocsProcessados = 32767;

}  // namespace

// ---- ComandoStock ----------------------------------------------------------------------------

void ComandoStock::Preparar(platform::Connection* cn, const QString& texto) {
    if (!cn) throw Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    cn_ = cn;
    texto_ = texto;
}

// Runs on the connection bound by Preparar, so a record given another connection keeps querying
// the old one until PrepararComandos runs again.
std::vector<platform::Record> ComandoStock::Executar(const QVariantList& parametros) const {
    if (!cn_) throw Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return cn_->select(texto_, parametros);
}

// ---- clsMoveStock ----------------------------------------------------------------------------

bool clsMoveStock::ReservaDatas() const { return Config().ReservaData; }

void clsMoveStock::setTipoEntidade(short v) {
    TipoEntidade_ = v;
    RecalculaTipo();
}

void clsMoveStock::setOperacao(short v) {
    Operacao_ = v;
    RecalculaTipo();
}

void clsMoveStock::setRequisicao(short v) {
    Requisicao_ = v;
    RecalculaTipo();
}

// Runs after each single input changes, so while a caller sets the three in turn, the first two
// results mix new values with old ones.
void clsMoveStock::RecalculaTipo() {
    TipoMovStock_ = CalcularTipoMovimento(TipoEntidade_, Operacao_, Requisicao_);
    PrepararComandos();
}

// Besides returning the kind, this writes the flags. They are forced only for operations 0 and 10,
// and a later call that gives another kind does not put them back. Operacao_ starts at 0, so
// setting entity type 5 first already forces all three.
int clsMoveStock::CalcularTipoMovimento(short tipoEntidade, short operacao, short requisicao) {
    if (operacao == 0 || operacao == 10) {
        if (tipoEntidade == 4) {
            ActExi = false;
        } else if (tipoEntidade == 5) {
            ActExi = false;
            ActQt = true;
            ActValor = true;
        }
    }
    return TipoDaTabela(tipoEntidade, operacao, requisicao);
}

void clsMoveStock::setnLinhasErro(short n) {
    // Only ever shortens the list; a negative count is ignored too.
    if (n >= 0 && static_cast<size_t>(n) < LinhasErro_.size()) LinhasErro_.resize(static_cast<size_t>(n));
}

void clsMoveStock::LoadValoresErros(short nLin, int IdLin, short iErro) {
    // nLinhasErro returns the size as a short, so one more entry would no longer fit and would
    // break the bounds test in ReadValoresErros.
    if (LinhasErro_.size() >= 32767) platform::raiseOverflow();
    LinhasErro_.push_back({nLin, IdLin, iErro});
}

void clsMoveStock::ReadValoresErros(short iLinha, short& nLin, int& IdLin, short& iErro) const {
    if (iLinha < 1 || iLinha > nLinhasErro()) return;
    const LinhaErro& e = LinhasErro_[static_cast<size_t>(iLinha - 1)];
    nLin = e.nLin;
    IdLin = e.IdLin;
    iErro = e.iErro;
}

short clsMoveStock::GetLinhaUltimoErro() const {
    for (auto it = LinhasErro_.rbegin(); it != LinhasErro_.rend(); ++it)
        if (it->iErro != 0) return it->nLin;
    return 0;
}

void clsMoveStock::PrepararProcessamento() {
    // Emptied before the commands are bound, so the list is cleared even when the missing
    // connection raises.
    DocsProcessados_.clear();
    PrepararComandos();
}

void clsMoveStock::AddProcessamento(int nDoc) {
    // Tested before the limit, so a document already listed is accepted even when the list is
    // full.
    if (std::find(DocsProcessados_.begin(), DocsProcessados_.end(), nDoc) != DocsProcessados_.end()) return;
    if (DocsProcessados_.size() >= MaxDocsProcessados) platform::raiseOverflow();
    DocsProcessados_.push_back(nDoc);
}

// Ids come out in the order they were added. PostgreSQL rejects an empty IN list, so a caller has
// to test for "" before using the text.
QString clsMoveStock::ListaDocProcessados() const {
    QStringList ids;
    for (int d : DocsProcessados_) ids << QString::number(d);
    return ids.join(QStringLiteral(", "));
}

void clsMoveStock::PrepararComandos() {
    // Checked before any binding, so a missing connection leaves all four lookups as they were.
    if (!AdoST_) throw Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    // The LEFT JOINs keep a link whose source document or line is not found; its joined columns
    // then come back null.
    cmdProcessa_.Preparar(AdoST_, QStringLiteral(" SELECT BaseProc.*, BaseDoc.IdTipoDoc, "
                                                 " LinP.IdArmazemLinhaDoc, DtLimiteEncLinhaDoc as DataReserva "
                                                 " FROM ( %1 AS BaseProc "
                                                 " LEFT JOIN %2 AS BaseDoc ON BaseProc.IdDocOrigem = BaseDoc.IdDocumento ) "
                                                 " LEFT JOIN %3 AS LinP ON BaseProc.IdLinOrigem = LinP.IdLinhaDoc "
                                                 " WHERE IdLinDestino = ? ")
                                      .arg(NomeTabProcessa, NomeTabDocumento, NomeTabLinhaDocumento));
    // Builds the two-part operation code that TabelaTipos is read by: TipoMovDoc 1 with
    // TipoStockDoc 3 gives 13, an external exit.
    cmdOpStock_.Preparar(AdoST_, QStringLiteral(" SELECT (10 * BaseTipo.TipoMovDoc + BaseTipo.TipoStockDoc ) AS OpStock, "
                                                "ServicoTipoDoc As Requisicao "
                                                " FROM %1 AS BaseTipo "
                                                " WHERE IdTipoDoc = ? ")
                                     .arg(NomeTabTipoDocumento));
    // Ordered by the line and then by the row itself, so that of several unvalued rows of a
    // line the same one is valued first every time.
    cmdMovimentoPorValorizar_.Preparar(
        AdoST_, QStringLiteral(" SELECT IdMov, (QtInMov + QtOutMov) AS QtMov, (ValInMov + ValOutMov) as ValorMov "
                               " FROM %1 WHERE IdLinDocQtMov = ? AND IdArmazemMov = ? "
                               " AND IdProduto = ? AND IdLinDocValMov = 0 AND IdEntidade = ? "
                               " ORDER BY IdLinDocQtMov, IdMov ")
                    .arg(NomeTabMovimento));
    // A row with a null in either flag is left out as well, because ABS of null does not compare
    // equal to 0.
    cmdFaseEntrada_.Preparar(AdoST_, QStringLiteral("SELECT Qt, QtReal, Origem "
                                                    " FROM OrdemFase_In "
                                                    " WHERE IdFase = ? AND Idproduto = ? AND IdArmazem = ? "
                                                    " AND ABS(NCatfaseIn) = 0 AND ABS(OffStFaseIN) = 0  "));
}

// A later failure replaces the message and number of an earlier one. The number is padded to four
// digits (7 reads 0007) and formatted apart from the description, so a "%1" inside the description
// stays as it is.
void clsMoveStock::RegistaErroStock(short codigo, const QString& descricao) {
    MsgErro_ = QStringLiteral("Falha ao processar Stock.") + QChar(13) + QStringLiteral("(") + descricao + QStringLiteral(")") +
               QChar(13) + QStringLiteral("Processo de Actualização Stock Nº ") +
               QStringLiteral("%1").arg(static_cast<int>(codigo), 4, 10, QLatin1Char('0'));
    Erro = codigo;
    CancelarTudo = true;
}

bool clsMoveStock::AvancaBarra(short n) {
    if (!ObjBarra_) return false;
    try {
        // The step is relative to the bar's present value. The answer is True even when the bar
        // throws, as it only tells whether there is a bar.
        ObjBarra_->setValue(ObjBarra_->value() + n);
    } catch (...) {
        // A bar that refuses the value leaves the posting to go on.
    }
    return true;
}
