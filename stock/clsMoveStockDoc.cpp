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

// A product line of the document as the posting reads it, once: the amounts as exact decimals,
// the quantities as the floating values the record holds.
struct LinhaDoc {
    int Entidade = 0;
    Isencoes isencoes;
    int ArmazemOrigem = 0;
    int Produto = 0;
    double Quantidade = 0;
    int IdLote = 0;
    double QtAssociada = 0;
    platform::Money CustosAssociados;
    int IdAssociado = 0;
    platform::Money Liquido, Pvp;
    short NumLinha = 0;
    int IdLinha = 0;
    QString RefProduto;
    platform::Money Iliquido, LiquidoMd, IliquidoMd;
    bool IvaIncluido = false;
    platform::Money Desconto1, Desconto2, PvpMd;
    int IdMoeda = 0;
    platform::Money Cambio;
    QString CodMoeda;
    bool ProcOrigem = false;
    int IdDocOrigem = 0;
    int IdLinOrigem = 0;
    double QtProcOrigem = 0;
    int ArmazemProc = 0;
    short OpStockProc = 0;
    QString DataEntrega;
    bool FoiReservada = false;
    platform::Money Pmc;
    // The product's margin and minimum-price control flags as their leading numbers.
    double CtrMargem = 0;
    double CtrPvp = 0;
    short CtrStock = 0;
    platform::Money MargemMinima;
    bool ControlaStock = false;
    bool StockNegativo = false;
    double NumElementos = 0;
    double DimX = 0;
    QString DescElementos;
    bool Reservada = false;
    QString DataLimiteEnc;
    // A composite whose components are posted: the product is one and the type does not
    // post it whole.
    bool Composto = false;
    double QtBase = 0;
};

LinhaDoc LeLinha(const platform::Record& r) {
    const auto Q = [](const char* campo) { return QString::fromLatin1(campo); };
    const doctypes::LeitorRegisto l(r);
    LinhaDoc d;
    d.Entidade = l.Longo(Q("IdEntidade"));
    d.Produto = l.Longo(Q("Idproduto"));
    if (d.Produto <= 0) return d;
    d.isencoes = LerIsencoes(l.Longo(Q("AEspLinhaDoc")));
    d.ArmazemOrigem = l.Longo(Q("ArmazemOrigem"));
    d.Quantidade = l.Duplo(Q("QuantLinhaDoc"));
    d.IdLote = l.Longo(Q("IdLote"));
    d.QtAssociada = l.Duplo(Q("QtAssLinhaDoc"));
    d.CustosAssociados = l.Valor(Q("CustosAdicLinhaDoc"));
    d.IdAssociado = l.Longo(Q("IdAssLinhaDoc"));
    d.Liquido = l.Valor(Q("LiquidoLinhaDoc"));
    d.Pvp = l.Valor(Q("PvpLinhaDoc"));
    d.NumLinha = l.Inteiro(Q("NumLinhaDoc"));
    d.IdLinha = l.Longo(Q("IdLinhaDoc"));
    d.RefProduto = l.TextoLimpo(Q("RefProduto"));
    d.Iliquido = l.Valor(Q("IliquidoLinhaDoc"));
    d.LiquidoMd = l.Valor(Q("LiquidoLinhaDocMd"));
    d.IliquidoMd = l.Valor(Q("IliquidoLinhaDocMd"));
    d.IvaIncluido = l.Sim(Q("IvaIncLinhaDoc"));
    d.Desconto1 = l.Valor(Q("Desc1LinhaDoc"));
    d.Desconto2 = l.Valor(Q("Desc2LinhaDoc"));
    d.PvpMd = l.Valor(Q("PvpLinhaDocMd"));
    d.IdMoeda = l.Longo(Q("IdMoedaDocumento"));
    d.Cambio = l.Valor(Q("CambioDocumento"));
    d.CodMoeda = l.TextoLimpo(Q("CodMoeda"));
    d.ProcOrigem = l.Sim(Q("LinProcOrigem"));
    d.IdDocOrigem = l.Longo(Q("IdDocOrigem"));
    d.IdLinOrigem = l.Longo(Q("IdLinOrigem"));
    d.QtProcOrigem = l.Duplo(Q("QtProcOrigem"));
    d.ArmazemProc = l.Longo(Q("ArmazemProc"));
    d.OpStockProc = l.Inteiro(Q("OpStockProc"));
    d.DataEntrega = l.DataTexto(Q("DataEntrega"));
    d.FoiReservada = l.Sim(Q("FoiReservada"));
    d.Pmc = l.Valor(Q("PMCProduto"));
    d.CtrMargem = platform::val(l.Texto(Q("CtrMargMinProduto")));
    d.CtrPvp = platform::val(l.Texto(Q("CtrPVPMinProduto")));
    d.CtrStock = l.Inteiro(Q("CtrStockProduto"));
    d.MargemMinima = l.Valor(Q("MargMinProduto"));
    d.ControlaStock = l.Sim(Q("ControlaStock"));
    d.StockNegativo = l.Sim(Q("StockNegativo"));
    d.NumElementos = l.Duplo(Q("NumElemLinhaDoc"));
    d.DimX = l.Duplo(Q("DimXLinhaDoc"));
    d.DescElementos = l.TextoLimpo(Q("DescElemLinhaDoc"));
    d.Reservada = l.Valor(Q("FoiResLinhaDoc")) != platform::Money();
    d.DataLimiteEnc = l.DataTexto(Q("DtLimiteEncLinhaDoc"));
    d.Composto = l.Sim(Q("CompostoProduto")) && !l.Sim(Q("UseComposto"));
    d.QtBase = l.Duplo(Q("QtBaseCompostoProduto"));
    return d;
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

// The most lines a run writes in one message: each line's statement is one of a handful of
// shapes the server prepares and plans once, so a longer run costs no planning, only the size of
// the message and the work undone when a line refuses.
constexpr size_t MaxLinhasCorrida = 32;

}  // namespace

bool clsMoveStock::ActualizarStockDoc(int IdDoc, Cls2004Numeracao& myDoc, clsProcessa& myProc, short myRecolha,
                                      const QDate& myData, int FaseControlo, short mRowCount) {
    try {
        LimparLinhasErro();
        if (!AdoST_) stock::SemLigacao();
        // Each line is read once, its amounts as exact decimals, and posted (again, when its run
        // is refused) from what was read.
        std::vector<LinhaDoc> linhas;
        for (const platform::Record& r : AdoST_->selectByShape(ConsultaLinhas(*AdoST_, IdDoc))) linhas.push_back(LeLinha(r));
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

        // The line read loaded into the record.
        const auto carrega = [&](const LinhaDoc& d) {
            Entidade = d.Entidade;
            TemArmazens = Config().TemArmazens;
            ArmazemID = d.ArmazemOrigem;
            Produto = d.Produto;
            qt = d.Quantidade;
            LoteID = d.IdLote;
            QtAssociada = d.QtAssociada;
            CustosAssociados = d.CustosAssociados;
            IdAssociado = d.IdAssociado;
            ValorLiq = d.Liquido;
            Preco = d.Pvp;
            Linha = d.NumLinha;
            LinActual = d.IdLinha;
            RefProduto = d.RefProduto;
            ValorIli = d.Iliquido;
            ValorLiqMd = d.LiquidoMd;
            ValorIliMd = d.IliquidoMd;
            PrecoUltCompIVA = d.IvaIncluido;
            Desconto1 = d.Desconto1;
            Desconto2 = d.Desconto2;
            PrecoMd = d.PvpMd;
            IdMoeda = d.IdMoeda;
            CambioMoeda = d.Cambio;
            SiglaMoeda = d.CodMoeda;
            FazProc = d.ProcOrigem;
            DocProc = d.IdDocOrigem;
            LinProc = d.IdLinOrigem;
            qtProc = d.QtProcOrigem;
            ArmazemProc = d.ArmazemProc;
            OpStockProc = d.OpStockProc;
            DataEntrega = d.DataEntrega;
            ReservaProc = d.FoiReservada;
            PMCVenda = d.Pmc;

            if (SemControlo) {
                SemControlos();
            } else {
                const int fator = std::abs(1 - d.isencoes.unidades);
                ControloMargem = platform::cint(d.CtrMargem * myDoc.ControlaMargemMinima * fator);
                ControloPVP = platform::cint(d.CtrPvp * myDoc.ControlaPvpMinimo * fator);
                ControloStockMinimo = d.CtrStock;
                MargemMinima = d.MargemMinima;
                ControloCompra = myDoc.ValidarCompra() && d.isencoes.dezenas == 0 ? 1 : 0;
                GereStock = d.ControlaStock;
                setExistenciaNegativa(d.StockNegativo);
            }

            UniLinear = d.NumElementos > 0;
            ElementoQt = d.NumElementos;
            ElementoDimX = d.DimX;
            ElementoDesc = d.DescElementos;
            Reserva = d.Reservada;
            DataEntregaEnc = d.DataLimiteEnc;
            Composto = d.Composto;
            setQtBaseproduto(d.QtBase);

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
        // Loads the line and posts it.
        const auto posta = [&](const LinhaDoc& d, bool adiar) {
            carrega(d);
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
        // run written by one message to the server: before any other line, before a second line
        // of one of its products (whose posting reads the first one's cards), when full, and at
        // the end. A run the server refuses is posted again line by line, so every refusal keeps
        // its message and number.
        struct Adiada {
            const LinhaDoc* registo;
            short linha;
            int idLinha;
            int produto;
        };
        std::vector<Adiada> corrida;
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
        for (const LinhaDoc& r : linhas) {
            if (r.Produto > 0) {
                carrega(r);
                const bool adiar = podeAdiar && LinhaAdiavel();
                const bool repetido = std::any_of(corrida.begin(), corrida.end(), [&](const Adiada& a) { return a.produto == Produto; });
                // Writing a run posts its lines again when refused, which loads them.
                bool carregada = true;
                if (!adiar || repetido || corrida.size() >= MaxLinhasCorrida) {
                    carregada = corrida.empty();
                    escreveCorrida();
                }
                bool feito = false;
                if (adiar) {
                    const qsizetype antes = FichasAdiadas_.size();
                    const bool ok = carregada ? postaCarregada(true) : posta(r, true);
                    if (ok && !AdiamentoRecusado_ && FichasAdiadas_.size() == antes + 1) {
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
                Entidade = r.Entidade;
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
