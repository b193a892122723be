// The generation of a production phase's documents: the type checked against the kind, the
// lines loaded from the phase or from its stock movements, the phase's cost spread over the
// production, then the number, the writing, the stock posting and the posted state.
#include "production/ClsAutoDocProd.h"

#include "config/ConfigBase.h"
#include "doctypes/LeitorRegisto.h"
#include "platform/Failure.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"
#include "stock/LiteraisStock.h"

#include <QTime>

using doctypes::LeitorRegisto;
using platform::Money;
using namespace KV2004RotinasBase;

namespace {

// A line's value: its price times its quantity (a floating value, as the line holds it), formed
// exactly and brought once to four decimals, halves to even.
platform::Money valorDaLinha(const LinhaDocProd& l) { return l.Preco.multiply(l.Quantidade, platform::Rounding::HalfEven); }


const QChar CR(13);

// A platform Failure carries its text in Description and is used as it stands; other exceptions
// offer only the bytes of what(), read in the local 8-bit encoding. The cast is made on a pointer,
// so a different type gives null instead of throwing inside a handler.
QString descricao(const std::exception& e) {
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) return f->Description;
    return QString::fromLocal8Bit(e.what());
}

// The product's columns every loader reads.
const char* const kColunasProduto = " P.IdProduto, P.RefProduto, P.DescProduto, P.UnidProduto";

// The stock movements of an order's phase that no document has valued yet, with the product's
// eight price slots (slot 2 is the second sale price column, slot 3 the first).
QString movimentosPorValorizar(int IdOrdem, int IdFase, const char* quantidade, const char* condicao) {
    // The condition IdDocValMov = 0 keeps out movements that already have a valuing document, so a
    // second run does not value them again. The phase is matched through the document's
    // IdVendedor, which the header writer fills with mIdFase. The order by IdMov fixes which line
    // comes last, and RepartirCusto gives that line the remainder. Slots 5 and 6 are the constant
    // 0, so a type using them yields lines with no price and no base value. quantidade and
    // condicao are spliced in as they are, so callers must pass fixed SQL.
    return QStringLiteral("SELECT") + QLatin1String(kColunasProduto) +
           QStringLiteral(", P.PvpProduto AS Preco1, P.Pvp2Produto AS Preco2, P.Pvp1Produto AS Preco3, "
                          "P.Pvp3Produto AS Preco4, 0 AS Preco5, 0 AS Preco6, P.PUCproduto AS Preco7, "
                          "P.PMCproduto AS Preco8, ") +
           QLatin1String(quantidade) +
           QStringLiteral(" AS Quantidade, M.IdDocQtMov, M.IdLinDocQtMov, M.IdArmazemMov, D.TxtNumDocumento "
                          "FROM OrdemProducao AS OP "
                          "INNER JOIN Movimento AS M ON ( OP.IdOrdem = M.IdEntidade AND M.TipoEntMov = 4 ) "
                          "INNER JOIN Documento AS D ON M.IdDocQtMov = D.IdDocumento "
                          "INNER JOIN Produto AS P ON M.IdProduto = P.IdProduto "
                          "WHERE OP.IdOrdem = ") +
           NumeroSQL(IdOrdem) + QStringLiteral(" AND M.IdDocValMov = 0 AND D.IdVendedor = ") + NumeroSQL(IdFase) +
           QStringLiteral(" AND ") + QLatin1String(condicao) + QStringLiteral(" ORDER BY M.IdMov");
}

}  // namespace

// Works in a fixed order: order record, type reload, check of the type against the kind, lines,
// number, header, lines and totals, stock posting, posted mark. Everything that can refuse the
// request without writing a document row comes before CarregaNovoNumero, so a wrong type or an
// empty phase asks for no number. Loaders and writers report through their return value and have
// already set the message or flag, so each False is simply passed on.
bool ClsAutoDocProd::GeraDocumentoProducao(Cls2004Numeracao& myDoc, int IdOrdem, int IdFase, int TipoDoc, Money QtProd) {
    // Both flags describe this run alone, so they are cleared before the first possible return.
    FaseVazia_ = false;
    FalhaValorizar_ = false;
    mTipoDestino = 4;
    clsProcessa processa;
    // The object keeps a bare pointer to the caller's type and no return path puts its own back,
    // so myDoc has to outlive later use of this object.
    mNumeracao = &myDoc;
    // Copied out first, because CarregaDocumento below runs on the very object the id is read
    // from.
    const int idTipoDoc = myDoc.IdTipoDoc;
    try {
        // The connection is dereferenced right after this, so the code relies on SemLigacao not
        // returning.
        if (!AdoCn_) stock::SemLigacao();
        const auto ordem =
            AdoCn_->selectOne(QStringLiteral("SELECT *  FROM OrdemProducao  WHERE IdOrdem = ") + NumeroSQL(IdOrdem));
        if (!ordem) {
            MsgErro = QStringLiteral("ORDEM DE PRODUÇÃO NÃO ENCONTRADA");
            return false;
        }
        const LeitorRegisto o(*ordem);
        mFichaEntidade.mIdEntidade = o.Longo(QStringLiteral("IdOrdem"));
        mFichaEntidade.mCodEntidade = o.Texto(QStringLiteral("CodOrdem"));
        mFichaEntidade.mNomeEntidade = o.Texto(QStringLiteral("DescOrdem"));
        mFichaEntidade.mIdVendedor = IdFase;
        EntidadeID = QString::number(mFichaEntidade.mIdEntidade);
        // The phase reaches the header's IdVendedor through this member. The valuation queries of
        // kinds 1 and 2 find a phase's movements by that column, so writing something else there
        // would hide the documents of kinds 0 and 3 from them.
        mIdFase = mFichaEntidade.mIdVendedor;
        const QTime carga = QTime::currentTime();
        mHoraCarga = static_cast<short>(carga.hour());
        mMinutoCarga = static_cast<short>(carga.minute());
        const QTime descarga = QTime::currentTime();
        mHoraDescarga = static_cast<short>(descarga.hour());
        mMinutoDescarga = static_cast<short>(descarga.minute());
        mLocalCarga = mLocalDescarga = QStringLiteral("AUTOMÁTICO");
        mMeioExpedicao = UserFact().CODIGO;
        mDescPagamento = QStringLiteral("-X-");
        mIsentoIva = 1;
        mMercadoCEE = 0;
        mTipoPvp = -1;
        mCalculoIva = Config().CalculoIvaFinal ? 1 : 0;

        if (!mNumeracao->CarregaDocumento(idTipoDoc, QString())) {
            MsgErro = mNumeracao->DescErro();
            return false;
        }
        const QString tipo = QStringLiteral("O Documento [") + mNumeracao->CODIGO();
        if (!mNumeracao->MovStock()) {
            MsgErro = tipo + QStringLiteral("] não movimenta stock.");
            return false;
        }
        const short operacao = mNumeracao->OperacaoStock();
        const bool valor = mNumeracao->ActValor();
        const bool quantidade = mNumeracao->ActQuantidade();
        // Returns false so that a check can set its message and leave in a single return. The
        // texts hold accented letters in a plain char literal, hence the reading as UTF-8. Each
        // one continues the "O Documento [" and code already in tipo, which is why they begin with
        // the closing bracket.
        const auto recusa = [&](const char* texto) {
            MsgErro = tipo + QString::fromUtf8(texto);
            return false;
        };
        bool carregado = false;
        // Each kind needs a matching type before its lines are read. Kinds 0 and 1 want an issue
        // operation, kinds 2 and 3 an entry. Kinds 0 and 3 move quantities, so the type must act
        // on quantity and not on value; kinds 1 and 2 must act on value, and their quantity
        // setting is not asked. For example, a type with OpEntradaStock that acts on quantity only
        // passes for kind 3 and is refused for kind 2 with "não valoriza o stock".
        switch (TipoDoc) {
        case 0:
            if (operacao != stock::OpSaidaStock) return recusa("] não regista consumos de stock.");
            if (valor) return recusa("] é de valorização de stock.");
            if (!quantidade) return recusa("] só valoriza stock.");
            carregado = CarregaEntradasFase(IdFase);
            break;
        case 1:
            if (operacao != stock::OpSaidaStock) return recusa("] não regista consumos de stock.");
            if (!valor) return recusa("] não valoriza o stock.");
            carregado = CarregaConsumosValorizar(IdOrdem, IdFase);
            break;
        case 2:
            if (operacao != stock::OpEntradaStock) return recusa("] não regista entradas em stock.");
            if (!valor) return recusa("] não valoriza o stock.");
            carregado = CarregaProduzidoValorizar(IdOrdem, IdFase);
            break;
        case 3:
            if (operacao != stock::OpEntradaStock) return recusa("] não regista entradas em stock.");
            if (valor) return recusa("] é de valorização de stock.");
            if (!quantidade) return recusa("] só valoriza stock.");
            carregado = CarregaSaidasFase(IdFase, QtProd);
            break;
        default:
            MsgErro = QStringLiteral("Operação inválida para documento de produção.");
            return false;
        }
        if (!carregado) return false;

        if (!mNumeracao->CarregaNovoNumero()) {
            MsgErro = mNumeracao->DescErro();
            return false;
        }
        DocNumero = mNumeracao->NumeroGerado();
        // The header has to come first: it reads back DocID, which GravaLinhas writes on every
        // line and the posting below uses to name the document.
        if (!GravaCabecalho()) return false;
        if (!GravaLinhas()) return false;

        mMoveStock.SemControlo = true;
        // The posting receives DocID and not the line list, so it must follow the writing of the
        // header and the lines.
        if (!mMoveStock.ActualizarStockDoc(DocID, *mNumeracao, processa, mTipoDestino, DocData, mIdFase, 0)) {
            MsgErro = mMoveStock.MsgErro();
            return false;
        }
        // The header was inserted with Facturado 0 and is raised to 1 only after the posting
        // succeeded. A return before this point leaves it at 0, for the owner of the transaction
        // to deal with.
        AdoCn_->execute(QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = ") + NumeroSQL(DocID));
        return true;
    } catch (const std::exception&) {
        Falha(QStringLiteral("Falha ao Gravar documento de produção.") + QStringLiteral("(") + CR + QStringLiteral(")"));
        return false;
    }
}

// Fills only what both loaders read under the same column names. Quantity, price and warehouse
// come from different columns in each, so the callers set them.
LinhaDocProd ClsAutoDocProd::LinhaDoProduto(const LeitorRegisto& r) {
    LinhaDocProd l;
    l.IdProduto = r.Longo(QStringLiteral("IdProduto"));
    l.RefProduto = r.TextoLimpo(QStringLiteral("RefProduto"));
    l.DesProduto = r.TextoLimpo(QStringLiteral("DescProduto"));
    l.Unidade = r.TextoLimpo(QStringLiteral("UnidProduto"));
    return l;
}

// Relies on the blank entry 0 that LimpaLinhas puts in place: with the count raised first, the
// pushed line lands exactly at index mNumLinhas. The conversion comes before the push, so a count
// beyond 32767 raises overflow while list and count still agree.
void ClsAutoDocProd::AcrescentaLinha(const LinhaDocProd& l) {
    // The list is numbered from 1 with a 16-bit count.
    mNumLinhas = platform::toInteger16(mNumLinhas + 1);
    mLinhas.push_back(l);
    ArmazemID = l.IdArmazem;
}

// Loads what is still to be done on each row of the phase, Qt less QtReal: with Qt 10 and QtReal 4
// the line takes 6, and a row with QtReal 10 or more is left out by the query. An empty result
// sets FaseVazia and no message, which is how the caller tells it from a refusal. tabela and
// condicao go into the statement unquoted, so they must stay fixed texts such as those of the two
// callers.
bool ClsAutoDocProd::CarregaLinhasFase(const QString& tabela, int IdFase, const QString& condicao, bool comQtProd,
                                       Money QtProd) {
    LimpaLinhas();
    ArmazemID = 0;
    const std::vector<platform::Record> linhas = AdoCn_->select(
        QStringLiteral("SELECT F.Qt, F.QtReal, (F.Qt - F.QtReal ) as Quantidade,") + QLatin1String(kColunasProduto) +
        QStringLiteral(", P.PUCProduto AS PUC, F.IdArmazem FROM ") + tabela +
        QStringLiteral(" AS F INNER JOIN Produto AS P ON F.IdProduto = P.IdProduto WHERE F.IdFase = ") + NumeroSQL(IdFase) +
        condicao + QStringLiteral(" AND (F.Qt - F.QtReal ) > 0 ORDER BY F.NumLinha"));
    if (linhas.empty()) {
        FaseVazia_ = true;
        return false;
    }
    for (const platform::Record& registo : linhas) {
        const LeitorRegisto r(registo);
        LinhaDocProd l = LinhaDoProduto(r);
        const Money pendente = r.Valor(QStringLiteral("Quantidade"));
        Money qt = pendente;
        // A QtProd above zero replaces the pending quantity on every row, so the row with the
        // least pending sets the limit. With 6 pending, QtProd 4 gives 4, QtProd 0 gives the full
        // 6, and QtProd 8 is refused. The refusal may come after earlier rows were loaded, but the
        // generation then stops before writing.
        if (comQtProd && QtProd > Money()) {
            if (QtProd > pendente) {
                MsgErro = QStringLiteral("Quantidade produzida é inválida.");
                return false;
            }
            qt = QtProd;
        }
        l.Quantidade = qt.toDouble();
        l.IdArmazem = r.Longo(QStringLiteral("IdArmazem"));
        l.Preco = r.Valor(QStringLiteral("PUC"));
        // No discount or VAT is set on the line, so gross and net are the same value. A price of
        // 1.2345 for 2.5 units gives 3.08625, held as 3.0862.
        l.Iliquido = l.Liquido = valorDaLinha(l);
        AcrescentaLinha(l);
    }
    return true;
}

// In the condition passed below, COALESCE makes a null flag count as not set, and ABS makes 1 and
// -1 both count as set.
bool ClsAutoDocProd::CarregaEntradasFase(int IdFase) {
    // Inputs taken from stock (not from an earlier phase), neither excluded nor kept off stock.
    return CarregaLinhasFase(QStringLiteral("OrdemFase_IN"), IdFase,
                             QStringLiteral(" AND ABS(COALESCE(F.NCatFaseIN,0)) <> 1 AND ABS(COALESCE(F.OffStFaseIN,0)) <> 1"
                                            " AND F.Origem = 0"),
                             false, Money());
}

bool ClsAutoDocProd::CarregaSaidasFase(int IdFase, Money QtProd) {
    return CarregaLinhasFase(QStringLiteral("OrdemFase_OUT"), IdFase, QString(), true, QtProd);
}

// Turns each unvalued movement into one line that points back to the document and line that moved
// the quantity. producao marks receipts, whose value here is only a weight for RepartirCusto; for
// issues it is the final value.
bool ClsAutoDocProd::CarregaMovimentos(const QString& sql, bool producao) {
    LimpaLinhas();
    ArmazemID = 0;
    const std::vector<platform::Record> linhas = AdoCn_->select(sql);
    if (linhas.empty()) {
        FalhaValorizar_ = true;
        MsgErro = QStringLiteral("Fase de produção sem consumos de material");
        return false;
    }
    const short slot = mNumeracao->TipoPreco();
    // The name is held to the eight columns the query returns. Slot 3 reads Preco3, which is
    // Pvp1Produto; a slot of 0 or 9 falls back to Preco8, which is PMCproduto.
    const QString preco = QStringLiteral("Preco%1").arg(slot >= 1 && slot <= 8 ? slot : 8);
    for (const platform::Record& registo : linhas) {
        const LeitorRegisto r(registo);
        LinhaDocProd l = LinhaDoProduto(r);
        l.Quantidade = r.Duplo(QStringLiteral("Quantidade"));
        l.QtProcOrigem = l.Quantidade;
        l.IdArmazem = r.Longo(QStringLiteral("IdArmazemMov"));
        l.Preco = r.Valor(preco);
        l.Iliquido = l.Liquido = valorDaLinha(l);
        // Kept apart from Iliquido because RepartirCusto overwrites the price and the value while
        // it still needs the original weights.
        if (producao) l.ValorBase = l.Iliquido;
        l.LinProcOrigem = 1;
        l.IdDocOrigem = r.Longo(QStringLiteral("IdDocQtMov"));
        l.IdLinOrigem = r.Longo(QStringLiteral("IdLinDocQtMov"));
        l.DescDocOrigem = r.TextoLimpo(QStringLiteral("TxtNumDocumento"));
        AcrescentaLinha(l);
    }
    return true;
}

// Unlike the loaders of kinds 0 and 3, this one handles its own exceptions, so the message keeps
// the failure's description. The generation then sees a plain False and adds nothing to it.
bool ClsAutoDocProd::CarregaConsumosValorizar(int IdOrdem, int IdFase) {
    try {
        if (!AdoCn_) stock::SemLigacao();
        // Issues of a plain product or of a composite itself, not of its components or of an
        // associated product.
        return CarregaMovimentos(movimentosPorValorizar(IdOrdem, IdFase, "M.QtOutMov", "M.TipoOpMov = 5 AND M.PcOPMov <= 1"),
                                 false);
    } catch (const std::exception& e) {
        Falha(QStringLiteral("Falha ao Ler registos para valorizar.") + CR + QStringLiteral("(") + descricao(e) +
              QStringLiteral(")"));
        return false;
    }
}

// Gathers the three parts of the cost that RepartirCusto shares out. Consumption counts only once
// a document has valued it (IdDocValMov > 0), so the phase's issues need a kind 1 run before kind
// 2 for their cost to be included. The parts are zeroed first, so nothing stays from an earlier
// phase.
bool ClsAutoDocProd::CustoFase(int IdOrdem, int IdFase) {
    mCustoConsumos = mCustoPessoal = mCustoEquipamento = Money();
    try {
        if (!AdoCn_) stock::SemLigacao();
        const auto consumos = AdoCn_->selectOne(
            QStringLiteral("SELECT SUM(M.ValOutMov) as Valor FROM OrdemProducao AS OP "
                           "INNER JOIN Movimento AS M ON ( OP.IdOrdem = M.IdEntidade AND M.TipoEntMov = 4 ) "
                           "INNER JOIN Documento AS D ON M.IdDocQtMov = D.IdDocumento "
                           "INNER JOIN Produto AS P ON M.IdProduto = P.IdProduto "
                           "WHERE M.IdDocValMov > 0 AND D.IdVendedor = ") +
            NumeroSQL(IdFase) + QStringLiteral(" AND M.TipoOpMov = 5 GROUP BY OP.IdOrdem HAVING OP.IdOrdem = ") +
            NumeroSQL(IdOrdem));
        // The query is grouped, so an order without valued consumption returns no row at all, and
        // the cost stays at the zero set above.
        if (consumos) mCustoConsumos = TextoParaValor(consumos->text(QStringLiteral("Valor")));

        // People's time at the person's rate (else their type's) raised by the booking's factor
        // in percent; equipment's at its rate (else its type's). Rows of closed bookings only.
        const auto tempos = AdoCn_->selectOne(
            QStringLiteral("SELECT SUM( (TP.DuracaoDecTempo - TP.ParagemTempo) * "
                           "(CASE WHEN COALESCE(R.ValorHoraPessoa, 0) <> 0 THEN R.ValorHoraPessoa "
                           "ELSE COALESCE(TR.ValorHoraTipoPessoa, 0) END) * "
                           "(1 + (CASE WHEN TP.FactorTempo = 0 THEN 0 ELSE TP.FactorTempo / 100 END)) ) AS CustoPessoal, "
                           "SUM( (TP.DuracaoDecTempo - TP.ParagemTempo) * "
                           "(CASE WHEN COALESCE(E.ValorHoraEquipamento, 0) <> 0 THEN E.ValorHoraEquipamento "
                           "ELSE COALESCE(TE.ValorHoraTipoEquipamento, 0) END) ) AS CustoEquipamento "
                           "FROM OrdemFase AS OFA "
                           "INNER JOIN TempoPessoa AS TP ON ( OFA.IdFase = TP.IdOrdemFase AND TP.TipoTempo = 0 ) "
                           "INNER JOIN RHumanos AS R ON TP.IdPessoa = R.IdPessoa "
                           "LEFT JOIN TipoPessoa AS TR ON R.IdTipoPessoa = TR.IdTipoPessoa "
                           "LEFT JOIN Equipamento AS E ON TP.IdEquip = E.IdEquipamento "
                           "LEFT JOIN TipoEquipamento AS TE ON E.IdTipoEquipamento = TE.IdTipoEquipamento "
                           "WHERE TP.SituacaoTempo >= 1 AND TP.EstadoInTempo = 2 AND TP.EstadoOutTempo = 2 "
                           "GROUP BY OFA.IdFase HAVING OFA.IdFase = ") +
            NumeroSQL(IdFase));
        // A booking of 8 hours with 1 of pause, a rate of 10 and a factor of 100 costs 7 x 10 x 2
        // = 140; equipment at a rate of 5 adds 7 x 5 = 35, without the factor. Equipment is joined
        // from the left, so a booking without any still counts for the person and adds 0 here.
        if (tempos) {
            mCustoPessoal = TextoParaValor(tempos->text(QStringLiteral("CustoPessoal")));
            mCustoEquipamento = TextoParaValor(tempos->text(QStringLiteral("CustoEquipamento")));
        }
        return true;
    } catch (const std::exception& e) {
        Falha(QStringLiteral("Falha ao processar custo fase.") + CR + QStringLiteral("(") + descricao(e) + QStringLiteral(")"));
        return false;
    }
}

// The cost is gathered before the lines, since the spread needs both. CustoFase and
// CarregaMovimentos set their own messages, so their False is passed on untouched, while a Failure
// raised by RepartirCusto is caught here and its text put in the message.
bool ClsAutoDocProd::CarregaProduzidoValorizar(int IdOrdem, int IdFase) {
    if (!CustoFase(IdOrdem, IdFase)) return false;
    try {
        if (!AdoCn_) stock::SemLigacao();
        if (!CarregaMovimentos(movimentosPorValorizar(IdOrdem, IdFase, "M.QtInMov", "M.TipoOpMov = 2"), true)) return false;
        RepartirCusto();
        return true;
    } catch (const std::exception& e) {
        Falha(QStringLiteral("Falha ao Ler registos para valorizar.") + CR + QStringLiteral("(") + descricao(e) +
              QStringLiteral(")"));
        return false;
    }
}

// Replaces each line's price and value so that the line values add up to the phase's cost exactly.
// Prices are rounded to the decimals of PrFinFormato and values to those of VendasFormato, and the
// last line absorbs what the rounding left over.
void ClsAutoDocProd::RepartirCusto() {
    const Money T = mCustoConsumos + mCustoPessoal + mCustoEquipamento;
    const int dP = NumDecimais(Config().PrFinFormato);
    const int dV = NumDecimais(Config().VendasFormato);
    const auto R = platform::Rounding::HalfUp;
    if (mNumLinhas == 0) return;
    // With no cost to share the lines stay, at price and value zero, and the document is still
    // written.
    if (T <= Money()) {
        for (int p = 1; p <= mNumLinhas; ++p) {
            LinhaDocProd& l = mLinhas[p];
            l.Preco = l.Iliquido = l.Liquido = Money();
        }
        return;
    }
    Money Q, B;
    bool porQuantidade = false;
    for (int p = 1; p <= mNumLinhas; ++p) {
        // The quantities are summed in the same Money form in which they are multiplied below, so
        // the divisor matches the parts.
        Q += Money::fromDouble(mLinhas[p].Quantidade);
        B += mLinhas[p].ValorBase;
        // One line without a base value switches the whole spread to quantities, because by value
        // that line would receive nothing.
        if (mLinhas[p].ValorBase == Money()) porQuantidade = true;
    }
    // A zero divisor is refused here with a description of its own, rather than left to the
    // division.
    if (porQuantidade && Q == Money())
        throw platform::Failure(platform::ErrDivisionByZero, QStringLiteral("Quantidade total a valorizar é nula."));
    if (!porQuantidade && B == Money())
        throw platform::Failure(platform::ErrDivisionByZero, QStringLiteral("Valor base total a valorizar é nulo."));
    Money repartido;
    for (int p = 1; p <= mNumLinhas; ++p) {
        LinhaDocProd& l = mLinhas[p];
        const Money qt = Money::fromDouble(l.Quantidade);
        const bool ultima = p == mNumLinhas;
        if (porQuantidade) {
            // All lines get the same unit price. With T 100 over three lines of quantity 1 and two
            // decimals, the price is 33.33 and the values are 33.33, 33.33 and 33.34; the last
            // value is therefore not always price times quantity.
            l.Preco = T.divide(Q, R, dP);
            l.Iliquido = ultima ? T - repartido : l.Preco.multiply(qt, R, dV);
        } else {
            // On this branch only the total base value was checked, and the unit price below
            // divides by this line's own quantity.
            if (qt == Money())
                throw platform::Failure(platform::ErrDivisionByZero,
                                        QStringLiteral("Linha %1 a valorizar sem quantidade.").arg(p));
            // The line's part of the cost in proportion to its base value: with T 100 and bases 30
            // and 60, B is 90 and the shares at two decimals are 33.33 and 66.67.
            const Money s = l.ValorBase.multiplyDivide(T, B, R, dV);
            // Taken from the rounded share on the last line too, not from the remainder it
            // receives as its value.
            l.Preco = s.divide(qt, R, dP);
            l.Iliquido = ultima ? T - repartido : s;
        }
        l.Liquido = l.Iliquido;
        // Adds the values as rounded and stored, which is what makes the last line's remainder
        // close the total exactly.
        repartido += l.Iliquido;
    }
}
