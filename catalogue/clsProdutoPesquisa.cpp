// The product record's searches: by id, by reference, barcode, weight barcode, supplier code or
// extra barcode, and the load of a row the caller found; the operator may retry a failed search.
#include "catalogue/clsProduto.h"

#include "config/ConfigBase.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

namespace catalogue {

using KV2004RotinasBase::TextoParaValor;
using platform::Failure;
using platform::Money;
using platform::Record;

namespace {

const QString FalhaReferencia = QStringLiteral("Falha ao pesquisar referência do produto");
const QString FalhaID = QStringLiteral("Falha ao pesquisar ID do produto");
const QString Duplicado = QStringLiteral("Código de Barras duplicado.");

// A weight barcode: 13 characters starting "29" (the product in the first seven, the weight in
// the next five, a check digit last).
bool CodigoDePeso(const QString& codigo) { return codigo.size() == 13 && codigo.startsWith(QLatin1String("29")); }

// The whole number in a column, a half going to the even one.
short InteiroPar(const Record& r, const char* coluna) {
    // Rounding comes first, while the value is still scaled, so that the division by Scale is
    // exact: 2.5 gives 2 and 3.5 gives 4, where dividing 3.5 at once would cut it to 3.
    return platform::toInteger16(TextoParaValor(r.text(QString::fromLatin1(coluna))).round(0, platform::Rounding::HalfEven).raw() /
                                 Money::Scale);
}

// A flag column counts as set when its value is exactly 1; another non-zero number reads as false.
bool Um(const Record& r, const char* coluna) { return TextoParaValor(r.text(QString::fromLatin1(coluna))) == Money::fromInt(1); }

}  // namespace

void clsProduto::FalhouPesquisa(const QString& texto, const QString& descricao) { Falhou(texto, descricao, UsoTeste); }

// DadosLidos is cleared before the query, so an empty or duplicate result leaves it false without
// further work. It becomes true again in ConcluirLeitura.
bool clsProduto::ProcurarPorReferencia(const QString& codigo, bool bLote) {
    DadosLidos = false;
    QtLinDocumento = Money();
    try {
        // Decides whether the warehouse query runs before the one on the product record. Recolha 1
        // with a warehouse set qualifies here without asking for TemArmazems, while ProcurarPorID
        // asks for it in both cases.
        const bool armazemPrimeiro = ((Recolha == 3 || VendaCliente) && TemArmazems) || (Recolha == 1 && Armazem_ > 0);
        bool naFicha = true;
        // Two rows at most: a second one is enough to refuse the code.
        if (armazemPrimeiro) {
            RSLINHA_ = cmdProdutoRefArmazem_.select({codigo, codigo}, 2);
            naFicha = false;
        }
        // The product record is searched when the warehouse was skipped or gave no row. Two
        // warehouse rows do not fall back: they stay in RSLINHA_ and are refused below as a
        // duplicate. naFicha follows the query that supplied the row and reaches
        // CarregarDadosProduto as PrecosFicha.
        if (!armazemPrimeiro || RSLINHA_.empty()) {
            naFicha = true;
            RSLINHA_ = FornecedorUsa ? cmdProdutoCodForn_.select({codigo}, 2) : cmdProdutoRef_.select({codigo, codigo}, 2);
        }
        if (RSLINHA_.empty()) return false;
        if (RSLINHA_.size() > 1) {
            FalhouPesquisa(Duplicado, QString());
            return false;
        }
        ConcluirLeitura(naFicha, bLote);
        // Returns the flag and not a plain true, because ConcluirLeitura takes it back when the
        // operator leaves the batch unchosen.
        return DadosLidos;
    } catch (const std::exception& e) {
        FalhouPesquisa(FalhaReferencia, Descricao(e));
        return false;
    }
}

// Follows the same two steps as ProcurarPorReferencia, but leaves QtLinDocumento alone and sets ID
// to 0 when no row is found.
bool clsProduto::ProcurarPorID(int id, bool bLote) {
    try {
        const bool armazemPrimeiro = TemArmazems && ((Recolha == 1 && Armazem_ > 0) || Recolha == 3 || VendaCliente);
        bool naFicha = true;
        if (armazemPrimeiro) {
            RSLINHA_ = cmdProdutoIDArmazem_.select({qlonglong(id)}, 2);
            naFicha = false;
        }
        if (!armazemPrimeiro || RSLINHA_.empty()) {
            naFicha = true;
            RSLINHA_ = cmdProdutoID_.select({qlonglong(id)}, 2);
        }
        if (RSLINHA_.empty()) {
            DadosLidos = false;
            ID = 0;
            return false;
        }
        if (RSLINHA_.size() > 1) {
            DadosLidos = false;
            FalhouPesquisa(Duplicado, QString());
            return false;
        }
        ConcluirLeitura(naFicha, bLote);
        return DadosLidos;
    } catch (const std::exception& e) {
        FalhouPesquisa(FalhaID, Descricao(e));
        return false;
    }
}

// Needs exactly one row in RSLINHA_, which both searches check before calling: front() on an empty
// set is undefined. The batch comes last because the choice depends on the product data loaded
// above it.
void clsProduto::ConcluirLeitura(bool PrecosFicha, bool bLote) {
    CarregarDadosProduto(PrecosFicha);
    DadosLidos = true;
    const Record& r = RSLINHA_.front();
    Papelaria_ = Um(r, "PapelariaProduto");
    LoteFreq_ = InteiroPar(r, "FreqPeriodProduto");
    LoteFreqTipo_ = InteiroPar(r, "TipoPeriodProduto");
    LoteFreqOpcoes_ = InteiroPar(r, "DiaPeriodProduto");
    LoteFreqTam_ = InteiroPar(r, "TamPeriodProduto");
    LoteFreqSeq_ = Um(r, "SeqPeriodProduto");
    LoteFreqDev_ = Um(r, "DevPeriodProduto");
    if (bLote && Papelaria()) {
        // Without a chosen batch the product was found but the search still counts as not read.
        // ComLote_ tells PesquisaRef that this was the cause, so it does not go on to the extra
        // barcodes.
        const bool escolhido = EscolherLote();
        ComLote_ = !escolhido;
        DadosLidos = escolhido;
    } else {
        // Drops the batch of an earlier product, which would otherwise stay attached to this one.
        LoteID = 0;
        LoteCodigo.clear();
    }
}

// Returns the product's id, or 0 when the code is not in the table. Quantity and unit are written
// only on a hit and keep older values otherwise, so read them only while CodBarTabela is true. One
// row is asked for, so a repeated code goes unnoticed here. A database failure is left to the
// caller.
int clsProduto::ProcurarCodBarras(const QString& codigo) {
    CodBarTabela = false;
    const auto rs = cmdProdutoCodBar_.select({codigo}, 1);
    if (rs.empty()) return 0;
    const Record& r = rs.front();
    const int id = platform::toLong32(TextoParaValor(r.text(QStringLiteral("IdProduto"))).round(0, platform::Rounding::HalfEven).raw() /
                                      Money::Scale);
    QtCodBar = TextoParaValor(r.text(QStringLiteral("QtProduto")));
    UniCodBar = r.text(QStringLiteral("UniBarProduto")).trimmed();
    CodBarTabela = true;
    return id;
}

bool clsProduto::PesquisaRef(const QString& CODIGO, bool bLote) {
    CodBarTabela = false;
    ComLote_ = false;
    CodBarPeso = false;
    QString codigo = CODIGO;
    if (CodigoDePeso(codigo) && UsaCodBarEspeciais) {
        // For 2912345012508 the kilos are "01" and the thousandths "250", so QtDefault_ becomes 1
        // + 250/1000 = 1.250, and the searches below use 2912345, prefix included.
        const Money inteiros = TextoParaValor(codigo.mid(7, 2));
        const Money milesimas = TextoParaValor(codigo.mid(9, 3));
        QtDefault_ = inteiros + milesimas.divide(Money::fromInt(1000), platform::Rounding::HalfEven);
        codigo = codigo.left(7);
        CodBarPeso = true;
    }
    bool resultado = false;
    bool falhou = false;
    for (;;) {
        // Cleared before each attempt, since the loop reads it afterwards to tell a failed query
        // from a product that does not exist.
        TimeOut = false;
        resultado = ProcurarPorReferencia(codigo, bLote);
        if (ComLote_) return resultado;
        if (!TimeOut) break;
        // Stays true when the loop ends on a failure, which keeps the extra barcodes from being
        // searched after it; a retry clears it.
        falhou = true;
        if (EnableEvent) break;
        // The operator's "TERMINAR" asks for another attempt.
        if (!KV2004RotinasBase::MostraErro(QStringLiteral("ERRO:") + MsgErro_, 1)) break;
        falhou = false;
    }
    if (UsaMultCodBar && !falhou && !resultado) {
        // A database without the extra barcodes table ends here as a failed search.
        int id = 0;
        try {
            id = ProcurarCodBarras(codigo);
        } catch (const std::exception& e) {
            FalhouPesquisa(FalhaReferencia, Descricao(e));
            return false;
        }
        if (id > 0) resultado = ProcurarPorID(id, bLote);
    }
    return resultado;
}

// Repeats the search under the same conditions as PesquisaRef, but resets the flags on every
// attempt and never looks at the extra barcodes.
bool clsProduto::PesquisaID(int IdProduto, bool bLote) {
    for (;;) {
        CodBarTabela = false;
        ComLote_ = false;
        CodBarPeso = false;
        TimeOut = false;
        const bool resultado = ProcurarPorID(IdProduto, bLote);
        if (!TimeOut || EnableEvent) return resultado;
        if (!KV2004RotinasBase::MostraErro(QStringLiteral("ERRO:") + MsgErro_, 1)) return resultado;
    }
}

// Takes rows already read, so there is no query and no retry. It does not pass through
// ConcluirLeitura: the batch choice and the period fields set there are not touched.
bool clsProduto::LoadDadosLinhaExterna(const std::vector<Record>& RST) {
    RSLINHA_ = RST;
    if (RSLINHA_.empty()) {
        DadosLidos = false;
        return false;
    }
    if (RSLINHA_.size() > 1) {
        DadosLidos = false;
        MsgErro_ = QStringLiteral("Código de barras em duplicado.");
        if (EnableEvent && OnErro) {
            QString d, m = MsgErro_;
            OnErro(d, m);
        }
        return false;
    }
    try {
        // No search has told where the row came from, so the price source is worked out from
        // Recolha and the configuration.
        CarregarDadosProduto(Recolha == 2 || !Config().TemArmazens);
        DadosLidos = true;
        return true;
    } catch (const std::exception& e) {
        Falhou(QStringLiteral("Falha ao carregar dados do produto"), Descricao(e));
        return false;
    }
}

}  // namespace catalogue
