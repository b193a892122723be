// The stock posting of a stored document: every product line read in one joined query, copied
// into the record with its controls, posted by ActualizaStock (simple lines gathered in runs
// whose cards and batch movements are written by one statement), its result recorded; then the
// source documents the document processed are closed.
#include "stock/clsMoveStock.h"

#include "config/ConfigBase.h"
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/LeitorRegisto.h"
#include "doctypes/clsProcessa.h"
#include "platform/Conversao.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "stock/LiteraisStock.h"

#include <QDate>
#include <algorithm>
#include <cstdlib>

using KV2004RotinasBase::NumeroSQL;
using platform::Failure;

namespace {

// Everything the posting of a line needs, for all the document's product lines in line order:
// the line, its header, its product's stock columns, its currency's code, its type's option 49
// (the composite's expansion; a missing or short option text reads "0") and, for a line made
// from an earlier line, that line and the stock operation of its document's type.
// Run by its shape: the statement is planned once per connection, not per document, and each
// run is one round trip (a statement with a bound value costs the driver's savepoint a second one).
QString ConsultaLinhas(const platform::Connection& cn, int IdDoc) {
    const cls2004MotorSQL& m = MotorSQL(cn);
    return QStringLiteral(" SELECT D.IdEntidade, M.Idproduto, M.QuantLinhaDoc "
                          ", M.LiquidoLinhaDoc, M.IliquidoLinhaDoc, M.Desc1LinhaDoc "
                          ", M.Desc2LinhaDoc, M.LiquidoLinhaDocMd, M.IliquidoLinhaDocMd "
                          ", M.PvpLinhaDoc, M.PvpLinhaDocMd, M.NumLinhaDoc, M.IdLinhaDoc "
                          ", M.RefProduto, M.LinProcOrigem, M.DtLimiteEncLinhaDoc "
                          ", M.IdLinOrigem, M.QtProcOrigem, M.NumElemLinhaDoc "
                          ", M.DimXLinhaDoc, M.DescElemLinhaDoc, M.IdDocOrigem "
                          ", M.AEspLinhaDoc, M.IvaIncLinhaDoc "
                          ", P.ControlaStock, P.StockNegativo, M.FoiResLinhaDoc "
                          ", D.IdMoedaDocumento, D.CambioDocumento, BaseMoeda.CodMoeda "
                          ", P.CtrPVPMinProduto, P.CtrMargMinProduto, P.MargMinProduto, P.CtrStockProduto, P.PMCProduto "
                          ", (10 * BT.TipoMovDoc + BT.TipoStockDoc ) AS OpStockProc "
                          ", M.IdArmazemLinhaDoc AS ArmazemOrigem, LinP.IdArmazemLinhaDoc AS ArmazemProc "
                          ", ABS(LinP.FoiResLinhaDoc) AS FoiReservada "
                          ", LinP.DtLimiteEncLinhaDoc AS DataEntrega, P.CompostoProduto, P.QtBaseCompostoProduto "
                          ", M.CustosAdicLinhaDoc, M.IdAssLinhaDoc, M.QtAssLinhaDoc, M.IdLote "
                          ", %1(COALESCE(T.Extra3Doc, '')%2'%3', 49, 1) AS UseComposto "
                          " FROM %4 AS D "
                          " LEFT JOIN %5 AS M ON D.IdDocumento = M.IdDocumento "
                          " LEFT JOIN %6 AS T ON D.IdTipoDoc = T.IdTipoDoc "
                          " LEFT JOIN %7 AS P ON M.IdProduto = P.IdProduto "
                          " LEFT JOIN %4 AS DocP ON M.IdDocOrigem = DocP.IdDocumento "
                          " LEFT JOIN %5 AS LinP ON M.IdLinOrigem = LinP.IdLinhaDoc "
                          " LEFT JOIN %6 AS BT ON DocP.IdTipoDoc = BT.IdTipoDoc "
                          " LEFT JOIN %8 AS BaseMoeda ON D.IdMoedaDocumento = BaseMoeda.IdMoeda "
                          " WHERE D.IdDocumento = %9 AND M.IdProduto > 0 ORDER BY M.NumLinhaDoc ")
        .arg(m.Meio, m.Juntar, QString(50, QLatin1Char('0')), NomeTabDocumento, NomeTabLinhaDocumento,
             NomeTabTipoDocumento, NomeTabProduto, NomeTabMoeda, NumeroSQL(IdDoc));
}

// The control-exemption code of a line as its last three digits: the units digit switches the
// margin and minimum-price controls off at 1, the tens digit the purchase condition at any
// value but 0.
struct Isencoes {
    int unidades = 0;
    int dezenas = 0;
};

Isencoes LerIsencoes(int codigo) {
    // The code's digits, at least three; a sign plays no part in its last three.
    const QString digitos = QString::number(std::abs(static_cast<long long>(codigo))).rightJustified(3, QLatin1Char('0')).right(3);
    return {digitos.at(2).digitValue(), digitos.at(1).digitValue()};
}

// Removes the link a line's posting added to the caller's processing list, however the
// posting ends: the list goes back to the caller as it was given.
class LigacaoTemporaria {
public:
    LigacaoTemporaria(clsProcessa& lista, short linha, bool activa) : lista_(lista), linha_(linha), activa_(activa) {}
    ~LigacaoTemporaria() {
        if (activa_) lista_.EliminarLinha(linha_);
    }
    LigacaoTemporaria(const LigacaoTemporaria&) = delete;
    LigacaoTemporaria& operator=(const LigacaoTemporaria&) = delete;

private:
    clsProcessa& lista_;
    short linha_;
    bool activa_;
};

// The most lines a run writes in one statement. The server plans each new length and mix of
// lines several times before it keeps one plan: longer runs saved round trips but cost more in
// planning than they saved (a post's week of 3,000 documents posted 10% slower with 32 lines
// than with 8).
constexpr size_t MaxLinhasCorrida = 8;

}  // namespace

bool clsMoveStock::ActualizarStockDoc(int IdDoc, Cls2004Numeracao& myDoc, clsProcessa& myProc, short myRecolha,
                                      const QDate& myData, int FaseControlo, short mRowCount) {
    const auto Q = [](const char* campo) { return QString::fromLatin1(campo); };
    try {
        LimparLinhasErro();
        if (!AdoST_) stock::SemLigacao();
        const std::vector<platform::Record> linhas = AdoST_->selectByShape(ConsultaLinhas(*AdoST_, IdDoc));
        if (linhas.empty()) {
            AvancaBarra(mRowCount);
            return false;
        }
        AvancaBarra(static_cast<short>(mRowCount - static_cast<int>(linhas.size())));

        // The document's part of the record. Each of the three setters recomputes the movement
        // kind; for production and works the last one forces the type's flags set just before.
        ActExi = myDoc.ActExi();
        ActQt = myDoc.ActQuantidade();
        ActValor = myDoc.ActValor();
        setOperacao(myDoc.OperacaoStock());
        DATA = myData.toString(QStringLiteral("yyyy-MM-dd"));
        DocActual = IdDoc;
        setTipoEntidade(myRecolha);
        if (myRecolha == 4) this->FaseControlo = FaseControlo;
        setRequisicao(myDoc.Requisicao());
        PrepararProcessamento();
        setDocProcessados(&myProc);

        // The line of record r loaded into the record.
        const auto carrega = [&](const platform::Record& r) {
            const doctypes::LeitorRegisto l(r);
            Entidade = l.Longo(Q("IdEntidade"));
            const Isencoes isencoes = LerIsencoes(l.Longo(Q("AEspLinhaDoc")));

            TemArmazens = Config().TemArmazens;
            ArmazemID = l.Longo(Q("ArmazemOrigem"));
            Produto = l.Longo(Q("Idproduto"));
            qt = l.Duplo(Q("QuantLinhaDoc"));
            LoteID = l.Longo(Q("IdLote"));
            QtAssociada = l.Duplo(Q("QtAssLinhaDoc"));
            CustosAssociados = l.Valor(Q("CustosAdicLinhaDoc"));
            IdAssociado = l.Longo(Q("IdAssLinhaDoc"));
            ValorLiq = l.Duplo(Q("LiquidoLinhaDoc"));
            Preco = l.Duplo(Q("PvpLinhaDoc"));
            Linha = l.Inteiro(Q("NumLinhaDoc"));
            LinActual = l.Longo(Q("IdLinhaDoc"));
            RefProduto = l.TextoLimpo(Q("RefProduto"));
            ValorIli = l.Valor(Q("IliquidoLinhaDoc"));
            ValorLiqMd = l.Valor(Q("LiquidoLinhaDocMd"));
            ValorIliMd = l.Valor(Q("IliquidoLinhaDocMd"));
            PrecoUltCompIVA = l.Sim(Q("IvaIncLinhaDoc"));
            Desconto1 = l.Valor(Q("Desc1LinhaDoc"));
            Desconto2 = l.Valor(Q("Desc2LinhaDoc"));
            PrecoMd = l.Valor(Q("PvpLinhaDocMd"));
            IdMoeda = l.Longo(Q("IdMoedaDocumento"));
            CambioMoeda = l.Valor(Q("CambioDocumento"));
            SiglaMoeda = l.TextoLimpo(Q("CodMoeda"));
            FazProc = l.Sim(Q("LinProcOrigem"));
            DocProc = l.Longo(Q("IdDocOrigem"));
            LinProc = l.Longo(Q("IdLinOrigem"));
            qtProc = l.Duplo(Q("QtProcOrigem"));
            ArmazemProc = l.Longo(Q("ArmazemProc"));
            OpStockProc = l.Inteiro(Q("OpStockProc"));
            DataEntrega = l.DataTexto(Q("DataEntrega"));
            ReservaProc = l.Sim(Q("FoiReservada"));
            PMCVenda = l.Valor(Q("PMCProduto"));

            if (SemControlo) {
                SemControlos();
            } else {
                const int fator = std::abs(1 - isencoes.unidades);
                ControloMargem = platform::cint(platform::val(l.Texto(Q("CtrMargMinProduto"))) * myDoc.ControlaMargemMinima * fator);
                ControloPVP = platform::cint(platform::val(l.Texto(Q("CtrPVPMinProduto"))) * myDoc.ControlaPvpMinimo * fator);
                ControloStockMinimo = l.Inteiro(Q("CtrStockProduto"));
                MargemMinima = l.Valor(Q("MargMinProduto"));
                ControloCompra = myDoc.ValidarCompra() && isencoes.dezenas == 0 ? 1 : 0;
                GereStock = l.Sim(Q("ControlaStock"));
                setExistenciaNegativa(l.Sim(Q("StockNegativo")));
            }

            UniLinear = l.Duplo(Q("NumElemLinhaDoc")) > 0;
            ElementoQt = l.Duplo(Q("NumElemLinhaDoc"));
            ElementoDimX = l.Duplo(Q("DimXLinhaDoc"));
            ElementoDesc = l.TextoLimpo(Q("DescElemLinhaDoc"));
            Reserva = l.Valor(Q("FoiResLinhaDoc")) != platform::Money();
            DataEntregaEnc = l.DataTexto(Q("DtLimiteEncLinhaDoc"));
            Composto = l.Sim(Q("CompostoProduto")) && !l.Sim(Q("UseComposto"));
            setQtBaseproduto(l.Duplo(Q("QtBaseCompostoProduto")));

            // A line that processes nothing reserves and delivers on the movement's date.
            if (DataEntrega.size() < 8) DataEntrega = DATA;
        };
        // Posts the line loaded; adiar: to join the run of lines written together.
        const auto postaCarregada = [&](bool adiar) {
            // A line whose sources were not chosen one by one when the document was edited
            // processes the source it names itself, for the time of its posting.
            const bool propria = myProc.NumeroDocProcessados(Linha) == 0;
            if (propria) myProc.InserirProcessamento(Linha, DocProc, LinProc, qtProc);
            const LigacaoTemporaria ligacao(myProc, Linha, propria);
            // Gathering ends with the line, however it ends: the record's other callers write.
            struct FimAdiamento {
                bool& adiando;
                ~FimAdiamento() { adiando = false; }
            } fim{Adiando_};
            Adiando_ = adiar;
            AdiamentoRecusado_ = false;
            return ActualizaStock();
        };
        // Loads the line of record r and posts it.
        const auto posta = [&](const platform::Record& r, bool adiar) {
            carrega(r);
            return postaCarregada(adiar);
        };

        int falhas = 0;
        bool resultado = true;
        const auto regista = [&](short linha, int idLinha, bool ok) {
            LoadValoresErros(linha, idLinha, ok ? 0 : 1);
            if (!ok) ++falhas;
            resultado = ok;
        };
        // Lines whose only writes are their card statement and batch movement are gathered in a
        // run written by one statement: before any other line, before a second line of one of
        // its products (whose checks must see the first one's cards), when full, and at the end.
        // A run the server refuses is posted again line by line, so every refusal keeps its
        // message and number.
        struct Adiada {
            const platform::Record* registo;
            short linha;
            int idLinha;
            int produto;
        };
        std::vector<Adiada> corrida;
        // Whether the run's lines carry a batch. A run holds lines of one kind only: the server
        // keeps a plan per shape of a run's statement, and runs mixing lines with and without a
        // batch in any order would make hundreds of shapes, each planned anew at its first uses.
        bool corridaComLote = false;
        FichasAdiadas_.clear();
        const bool podeAdiar = AdoST_->engine() == platform::Engine::PostgreSQL;
        const auto escreveCorrida = [&] {
            if (corrida.empty()) return;
            const bool escrita = EscreveFichasAdiadas();
            FichasAdiadas_.clear();
            const std::vector<Adiada> adiadas = std::move(corrida);
            corrida.clear();
            for (const Adiada& a : adiadas) regista(a.linha, a.idLinha, escrita || posta(*a.registo, false));
        };
        for (const platform::Record& r : linhas) {
            if (doctypes::LeitorRegisto(r).Longo(Q("Idproduto")) > 0) {
                carrega(r);
                const bool adiar = podeAdiar && LinhaAdiavel();
                const bool repetido = std::any_of(corrida.begin(), corrida.end(), [&](const Adiada& a) { return a.produto == Produto; });
                const bool comLote = LoteID != 0;
                // Writing a run posts its lines again when refused, which loads them.
                bool carregada = true;
                if (!adiar || repetido || corrida.size() >= MaxLinhasCorrida || (!corrida.empty() && comLote != corridaComLote)) {
                    carregada = corrida.empty();
                    escreveCorrida();
                }
                bool feito = false;
                if (adiar) {
                    const size_t antes = FichasAdiadas_.size();
                    const bool ok = carregada ? postaCarregada(true) : posta(r, true);
                    if (ok && !AdiamentoRecusado_ && FichasAdiadas_.size() == antes + 1) {
                        if (corrida.empty()) corridaComLote = comLote;
                        corrida.push_back({&r, Linha, LinActual, Produto});
                        feito = true;
                    } else {
                        // What it ran so far only read or found its cards: posted again on its
                        // own, after the run before it (the posting changed some of its fields).
                        FichasAdiadas_.resize(antes);
                        escreveCorrida();
                        carregada = false;
                    }
                }
                if (!feito) {
                    const bool ok = carregada ? postaCarregada(false) : posta(r, false);
                    regista(Linha, LinActual, ok);
                }
            } else {
                Entidade = doctypes::LeitorRegisto(r).Longo(Q("IdEntidade"));
            }
            AvancaBarra(1);
        }
        escreveCorrida();

        if (falhas > 0) return false;
        if (!FecharProcessamentos()) return false;
        return resultado;
    } catch (const Failure& f) {
        FichasAdiadas_.clear();
        MsgErro_ = QStringLiteral("FALHA AO GRAVAR STOCK") + QChar(13) + f.Description;
        return false;
    }
}

void clsMoveStock::SemControlos() {
    ControloCompra = 0;
    ControloMargem = 0;
    ControloPVP = 0;
    ControloStockMinimo = 0;
    GereStock = false;
    setExistenciaNegativa(true);
}
