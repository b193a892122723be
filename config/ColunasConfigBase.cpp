// The column table of ConfigBase and the reading and writing of one column by its kinds.
#include "config/ColunasConfigBase.h"

#include "config/ConfigBase.h"
#include "platform/Conversao.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <QDate>

using platform::Money;

namespace config {

// The company row's print margins have no public member.
struct AcessoPrivado {
    // The non-const overloads return a reference, so an assignment through them lands in the
    // margin member itself, while the const ones return a copy. Which one runs depends on the
    // constness of the ConfigBase passed, and MARGEM relies on that to use one name for both
    // reading and writing.
    static float& inferior(ConfigBase& c) { return c.margemInferior_; }
    static float& superior(ConfigBase& c) { return c.margemSuperior_; }
    static float& esquerda(ConfigBase& c) { return c.margemEsquerda_; }
    static float& direita(ConfigBase& c) { return c.margemDireita_; }
    static float inferior(const ConfigBase& c) { return c.margemInferior_; }
    static float superior(const ConfigBase& c) { return c.margemSuperior_; }
    static float esquerda(const ConfigBase& c) { return c.margemEsquerda_; }
    static float direita(const ConfigBase& c) { return c.margemDireita_; }
};

namespace {

using L = Leitura;
using A = Ajuste;
using G = Grupo;
using E = Escrita;
using T = Tipo;
using S = schema::Type;

// Each of these macros expands to two lambdas separated by a comma, a reader and then a writer,
// and so fills the last two parameters of col. The member name is pasted in as code, so a renamed
// or missing member stops the build instead of failing at run time.
#define TXT(m) [](const ConfigBase& c) { return QVariant(c.m); }, [](ConfigBase& c, const QVariant& v) { c.m = v.toString(); }
// For texts held by index behind a getter and a setter: TXTI(OBSProd, 1) reads c.OBSProd(1) and
// writes c.setOBSProd(1, text). The setter has to be named set plus the getter's name, because the
// macro joins the two.
#define TXTI(P, i) \
    [](const ConfigBase& c) { return QVariant(c.P(i)); }, [](ConfigBase& c, const QVariant& v) { c.set##P(i, v.toString()); }
#define BOOL(m) [](const ConfigBase& c) { return QVariant(c.m); }, [](ConfigBase& c, const QVariant& v) { c.m = v.toBool(); }
// The value travels as a 64-bit integer whatever the member's width and is cast back to the
// member's declared type on writing. That cast has no range check.
#define INTEIRO(m)                                                         \
    [](const ConfigBase& c) { return QVariant(qlonglong(c.m)); },         \
        [](ConfigBase& c, const QVariant& v) { c.m = static_cast<decltype(c.m)>(v.toLongLong()); }
#define DUPLO(m)                                                          \
    [](const ConfigBase& c) { return QVariant(double(c.m)); },           \
        [](ConfigBase& c, const QVariant& v) { c.m = static_cast<decltype(c.m)>(v.toDouble()); }
// The Money travels inside the variant as itself, with no detour through double. A column using
// this pair needs Tipo::Currency, since that is the one type for which lerColuna delivers a Money
// and literalColuna takes one out.
#define MOEDA(m) \
    [](const ConfigBase& c) { return QVariant::fromValue(c.m); }, [](ConfigBase& c, const QVariant& v) { c.m = v.value<Money>(); }
#define MARGEM(qual)                                                                     \
    [](const ConfigBase& c) { return QVariant(double(AcessoPrivado::qual(c))); },       \
        [](ConfigBase& c, const QVariant& v) { AcessoPrivado::qual(c) = static_cast<float>(v.toDouble()); }
// Two null pointers, which become empty functions: the column has no member behind it. Calling an
// empty std::function throws, so whoever uses ler or gravar must test it first, as literalColuna
// does.
#define NADA nullptr, nullptr

// Builds one row of the table, deriving the schema declaration from the same name, type and size
// so that the two cannot drift apart. The braces fill ColunaConfigBase by position, so their order
// has to follow the order of its fields.
ColunaConfigBase col(const char* nome, S tipoColuna, int tamanho, L l, A a, G g, E e, T t,
                     std::function<QVariant(const ConfigBase&)> ler, std::function<void(ConfigBase&, const QVariant&)> gravar) {
    return {QString::fromLatin1(nome), l, a, g, e, t, std::move(ler), std::move(gravar),
            schema::coluna(QString::fromLatin1(nome), tipoColuna, tamanho)};
}

QVector<ColunaConfigBase> construir() {
    QVector<ColunaConfigBase> t;
    // The row's key, first in the table.
    ColunaConfigBase id = col("IdConf", S::Integer, 0, L::NaoLida, A::Nenhum, G::Nenhum, E::NaoEscrita, T::Nenhum, NADA);
    // col has already given the row an ordinary column declaration; it is replaced here by a key
    // declaration. The key is neither read into ConfigBase nor given a literal.
    id.declaracao = schema::chave(QStringLiteral("IdConf"), S::Integer);
    t << id;

    // The margins are declared as Money in the schema but held as float. On reading, the text goes
    // through Money and double down to float; on writing, seven significant digits are used, so a
    // margin of 0.1 gives 0.1 and not 0.100000001490116.
    t << col("MargInf", S::Money, 0, L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Single, MARGEM(inferior))
      << col("MargSup", S::Money, 0, L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Single, MARGEM(superior))
      << col("MargEsq", S::Money, 0, L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Single, MARGEM(esquerda))
      << col("MargDir", S::Money, 0, L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Single, MARGEM(direita));

    // The captions use RTrim, which leaves leading blanks alone, while the formats use Trim. The
    // adjustment SeNaoVazio is only recorded in the row: lerColuna returns an empty text as it is
    // and leaves acting on the adjustment to its caller.
    t << col("TextPVP", S::Text, 0, L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(TxtPVP))
      << col("TextPVP1", S::Text, 0, L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(txtPvp1))
      << col("TextPVP2", S::Text, 0, L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(txtPvp2))
      << col("TextPVP3", S::Text, 0, L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(txtPvp3))
      << col("TextObs1", S::Text, 0, L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXTI(OBSProd, 1))
      << col("TextObs2", S::Text, 0, L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXTI(OBSProd, 2))
      << col("TextObs3", S::Text, 0, L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXTI(OBSProd, 3))
      << col("FormatoBasePercentagem", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PercentagemFormato))
      << col("FormatoBasePrecoUnitario", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PesoFormato))
      << col("FormatoBaseQuantidade", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(QuantidadeFormato))
      << col("FormatoPVPEsc", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PVPEscudos))
      << col("FormatoPVPEuro", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PVPEuros))
      << col("FormatoPVPOutras", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PVPOutras))
      << col("FormatoPMCEsc", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PrFinEscudos))
      << col("FormatoPMCEuro", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PRFinEuros))
      << col("FormatoPMCOutras", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PrFinOutras))
      << col("FormatoVendasEsc", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(VendasEscudos))
      << col("FormatoVendasEuro", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(VendasEuros))
      << col("FormatoVendasOutras", S::Text, 0, L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(VendasOutras));

    // The flags in this block use Flag1, so a stored -1 reads as False. Obs1 and Obs2 are written
    // with one blank added and read with RTrim, which takes it off again; changing one side
    // without the other would make the text gain a blank at each save.
    t << col("IncIvaPvp", S::SmallInt, 0, L::Numero, A::Nenhum, G::Nenhum, E::Numero, T::Integer, INTEIRO(IncIvaPvp))
      << col("IncIvaPvp1", S::SmallInt, 0, L::Numero, A::Nenhum, G::Nenhum, E::Numero, T::Integer, INTEIRO(IncIvaPvp1))
      << col("IncIvaPvp2", S::SmallInt, 0, L::Numero, A::Nenhum, G::Nenhum, E::Numero, T::Integer, INTEIRO(IncIvaPvp2))
      << col("IncIvaPvp3", S::SmallInt, 0, L::Numero, A::Nenhum, G::Nenhum, E::Numero, T::Integer, INTEIRO(IncIvaPvp3))
      << col("CalcIvaFinal", S::SmallInt, 0, L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(CalculoIvaFinal))
      << col("LimiteCredito", S::Money, 0, L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Double, DUPLO(LimiteCredito))
      << col("NDiasCredito", S::SmallInt, 0, L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Integer, INTEIRO(MaxDiasCredito))
      << col("UsaLimiteCredito", S::SmallInt, 0, L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(UsaLimiteCredito))
      << col("GestaoStock", S::SmallInt, 0, L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(GestaoStock))
      << col("ExistNegativa", S::SmallInt, 0, L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(ExistenciaNegativa))
      << col("FlagConf1", S::SmallInt, 0, L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(RefFornecedor))
      << col("Obs1", S::Text, 0, L::RTrim, A::Nenhum, G::Nenhum, E::TextoMaisBranco, T::Texto, TXT(TextoArea))
      << col("Obs2", S::Text, 0, L::RTrim, A::Nenhum, G::Nenhum, E::TextoMaisBranco, T::Texto, TXT(TextoVolume))
      << col("ControloData", S::Varchar, 10, L::Trim, A::VazioPara1900, G::Nenhum, E::Texto, T::Texto, TXT(PmcData))
      << col("CtrPrint", S::SmallInt, 0, L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(CtrPrint))
      << col("DirFiles", S::Varchar, 150, L::Trim, A::VazioParaPastaPrograma, G::Nenhum, E::Texto, T::Texto, TXT(DirFiles))
      << col("DirImagens", S::Varchar, 150, L::Trim, A::VazioParaPastaPrograma, G::Nenhum, E::Texto, T::Texto, TXT(DirImagens))
      << col("FileLogo", S::Varchar, 150, L::Trim, A::Nenhum, G::Nenhum, E::Texto, T::Texto, TXT(FileLogo))
      << col("ChaveLogo", S::Varchar, 20, L::Trim, A::Nenhum, G::Nenhum, E::Texto, T::Texto, TXT(ChaveLogo))
      << col("LigacaoCTB", S::Varchar, 150, L::Trim, A::Nenhum, G::Nenhum, E::Texto, T::Texto, TXT(LigacaoCTB))
      << col("TpLigCTB", S::SmallInt, 0, L::Numero, A::Nenhum, G::Nenhum, E::Digitos, T::Integer, INTEIRO(TipoLigacao));

    // The first three flags accept -1 as well as 1, yet are written as 1 or 0, so a stored -1
    // turns into 1 after a save. ReservasData, in the same block, accepts only 1. FlagConf2 and
    // FlagConf3 are Long and are therefore converted with clng instead of cint.
    t << col("AutoEncCliente", S::SmallInt, 0, L::FlagMais1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(AutoEncCliente))
      << col("AutoEncFornecedor", S::SmallInt, 0, L::FlagMais1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(AutoEncFornecedor))
      << col("TemArmazens", S::SmallInt, 0, L::FlagMais1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(TemArmazens))
      << col("PeriodoDias", S::SmallInt, 0, L::Numero, A::ZeroPara30, G::Periodo, E::Digitos, T::Integer, INTEIRO(PeriodoDias))
      << col("ReservasData", S::SmallInt, 0, L::Flag1, A::Nenhum, G::Reservas, E::UmZero, T::Booleano, BOOL(ReservaData))
      << col("MargemMinima", S::Money, 0, L::Valor, A::Nenhum, G::ControloMargem, E::Numero, T::Currency, MOEDA(MargemMinima))
      << col("CtrMargemMinima", S::SmallInt, 0, L::Valor, A::Nenhum, G::ControloMargem, E::Digitos, T::Integer, INTEIRO(ControlaMargMin))
      << col("CtrPVPMinimo", S::SmallInt, 0, L::Valor, A::Nenhum, G::ControloMargem, E::Digitos, T::Integer, INTEIRO(ControlaPVPMin))
      << col("FlagConf2", S::Integer, 0, L::Numero, A::Nenhum, G::Nenhum, E::Numero, T::Long, INTEIRO(Comissoes))
      << col("FlagConf3", S::Integer, 0, L::Numero, A::ZeroPara90, G::Nenhum, E::Numero, T::Long, INTEIRO(DiasComissoes));

    // The size 20 appears twice for each column, in the schema declaration and in the writing kind
    // Texto20. Widening a column means changing both. The last argument is the index handed to the
    // getter and setter, counted from 1.
    t << col("DescObs1Ent", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(OBSCli, 1))
      << col("DescObs2Ent", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(OBSCli, 2))
      << col("DescObs3Ent", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(OBSCli, 3))
      << col("DescSt1Ent", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(StCli, 1))
      << col("DescSt2Ent", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(StCli, 2))
      << col("DescSt3Ent", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(StCli, 3));

    // The document and current texts at the end of the Desc columns are 50 wide and pair with
    // Texto50. The three IntMerc columns are read but never written: literalColuna returns a null
    // string for them, so a change made in ConfigBase does not reach the row by this path.
    t << col("DescSt4Ent", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StCli, 4))
      << col("DescSt5Ent", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StCli, 5))
      << col("DescObs1For", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(OBSFor, 1))
      << col("DescObs2For", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(OBSFor, 2))
      << col("DescObs3For", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(OBSFor, 3))
      << col("DescSt1For", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StFor, 1))
      << col("DescSt2For", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StFor, 2))
      << col("DescSt3For", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StFor, 3))
      << col("DescSt4For", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StFor, 4))
      << col("DescSt5For", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StFor, 5))
      << col("DescSt1Prod", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StProd, 1))
      << col("DescSt2Prod", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StProd, 2))
      << col("TextObs4", S::Text, 20, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(OBSProd, 4))
      << col("DescSt1Doc", S::Text, 50, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(DocSt, 1))
      << col("DescSt2Doc", S::Text, 50, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(DocSt, 2))
      << col("DescSt3Doc", S::Text, 50, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(DocSt, 3))
      << col("DescSt1CC", S::Text, 50, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(StCC, 1))
      << col("DescSt2CC", S::Text, 50, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(StCC, 2))
      << col("DescSt3CC", S::Text, 50, L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(StCC, 3))
      << col("IntMercNac", S::Text, 0, L::Trim, A::Nenhum, G::Descricoes2, E::NaoEscrita, T::Texto, TXTI(ContaInt, 1))
      << col("IntMercCEE", S::Text, 0, L::Trim, A::Nenhum, G::Descricoes2, E::NaoEscrita, T::Texto, TXTI(ContaInt, 2))
      << col("IntMercTerc", S::Text, 0, L::Trim, A::Nenhum, G::Descricoes2, E::NaoEscrita, T::Texto, TXTI(ContaInt, 3));

    t << col("UsaLetraCliente", S::SmallInt, 0, L::Flag1, A::Nenhum, G::Letras, E::UmZero, T::Booleano, BOOL(LetraCliente));

    // These columns have no member in ConfigBase and lerColuna gives an invalid variant for them.
    // The first two get their literal from the moment of writing, today's date and the session
    // user's code; NumMapa is declared for the schema and has no literal.
    t << col("Registo", S::Date, 0, L::NaoLida, A::Nenhum, G::Nenhum, E::DataGravacao, T::Nenhum, NADA)
      << col("ControloUser", S::Text, 10, L::NaoLida, A::Nenhum, G::Nenhum, E::UtilizadorSessao, T::Nenhum, NADA)
      << col("NumMapa", S::Integer, 0, L::NaoLida, A::Nenhum, G::Nenhum, E::NaoEscrita, T::Nenhum, NADA);
    return t;
}

#undef TXT
#undef TXTI
#undef BOOL
#undef INTEIRO
#undef DUPLO
#undef MOEDA
#undef MARGEM
#undef NADA

// Only Long takes the clng conversion; any other type falls to cint. Both results are widened to
// the same 64-bit variant, which is what the writers made by INTEIRO expect.
QVariant inteiroDoTipo(Tipo t, double v) {
    return t == Tipo::Long ? QVariant(qlonglong(platform::clng(v))) : QVariant(qlonglong(platform::cint(v)));
}

}  // namespace

// The table is built on the first call and then kept until the program ends, so references to it
// or to its rows stay valid. The language guarantees that the static is initialised once even when
// threads race to the first call.
const QVector<ColunaConfigBase>& colunasConfigBase() {
    static const QVector<ColunaConfigBase> t = construir();
    return t;
}

// Searches the table in order, ignoring case, so "marginf" finds MargInf. An unknown name raises a
// Failure instead of returning an empty row, and callers need no check of the result.
const ColunaConfigBase& colunaConfigBase(const QString& nome) {
    for (const ColunaConfigBase& c : colunasConfigBase())
        if (c.coluna.compare(nome, Qt::CaseInsensitive) == 0) return c;
    throw platform::Failure(platform::ErrDbNoColumn, QStringLiteral("Coluna desconhecida: %1").arg(nome));
}

// Converts the column's text by its reading kind and returns the value without storing it. The
// caller applies the adjustment and passes the result to gravar, so the variant's content has to
// suit the writer chosen in the table.
QVariant lerColuna(const ColunaConfigBase& c, const platform::Record& linha) {
    const QString texto = linha.text(c.coluna);
    switch (c.leitura) {
    case Leitura::RTrim: return KV2004RotinasBase::SemBrancosFinais(texto);
    case Leitura::Trim: return KV2004RotinasBase::SemBrancos(texto);
    case Leitura::Numero: return inteiroDoTipo(c.tipo, platform::val(texto));
    // The text is parsed as Money first even when the member is a double or an integer, so the
    // result carries no more decimals than Money holds.
    case Leitura::Valor: {
        const Money m = KV2004RotinasBase::TextoParaValor(texto);
        switch (c.tipo) {
        // Kept as Money because the writer made by MOEDA extracts exactly that type from the
        // variant.
        case Tipo::Currency: return QVariant::fromValue(m);
        case Tipo::Single:
        case Tipo::Double: return m.toDouble();
        default: return inteiroDoTipo(c.tipo, m.toDouble());
        }
    }
    // Only the exact value 1 is True: 1 gives True, while 2 and -1 give False.
    case Leitura::Flag1: return platform::val(texto) == 1.0;
    case Leitura::FlagMais1: {
        const double v = platform::val(texto);
        return v == 1.0 || v == -1.0;
    }
    case Leitura::NaoLida: break;
    }
    return QVariant();
}

// Produces the SQL text of one column from the current settings. The two stamp kinds ignore the
// settings altogether, and a null string means that the column has no literal to write.
QString literalColuna(const ColunaConfigBase& c, const ConfigBase& cfg) {
    using namespace KV2004RotinasBase;
    // Columns declared with NADA have an empty ler, and calling it would throw; they go on with an
    // invalid variant, which their writing kinds never look at.
    const QVariant v = c.ler ? c.ler(cfg) : QVariant();
    switch (c.escrita) {
    case Escrita::Texto: return TextoSQL(v.toString());
    case Escrita::Texto20: return TextoSQLTam(v.toString(), 20);
    case Escrita::Texto50: return TextoSQLTam(v.toString(), 50);
    // The added blank means that even an empty text is written as a single blank and not as an
    // empty literal.
    case Escrita::TextoMaisBranco: return TextoSQL(v.toString() + QLatin1Char(' '));
    // The type decides how the digits are made, so it has to agree with the macro used in the
    // table: a Currency must hold a Money, and a Single or Double a floating value.
    case Escrita::Numero:
        switch (c.tipo) {
        case Tipo::Currency: return NumeroSQL(v.value<Money>());
        // A Single is written with the digits it holds, not those of its double widening.
        case Tipo::Single: return NumeroSQL(QString::number(static_cast<float>(v.toDouble()), 'g', 7));
        // Fifteen significant digits are as many as a double is sure to keep, so 0.1 is written as
        // 0.1 without the noise that seventeen digits would show.
        case Tipo::Double: return NumeroSQL(QString::number(v.toDouble(), 'g', 15));
        default: return QString::number(v.toLongLong());
        }
    case Escrita::Digitos: return QString::number(v.toLongLong());
    // A Booleano is tested as such; for other types any value but zero counts as 1.
    case Escrita::UmZero: return (c.tipo == Tipo::Booleano ? v.toBool() : v.toLongLong() != 0) ? QStringLiteral("1")
                                                                                                  : QStringLiteral("0");
    case Escrita::DataGravacao: return DataSQL(QDate::currentDate());
    case Escrita::UtilizadorSessao: return TextoSQL(UserFact().CODIGO);
    case Escrita::NaoEscrita: break;
    }
    return QString();
}

}  // namespace config
