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

#define TXT(m) [](const ConfigBase& c) { return QVariant(c.m); }, [](ConfigBase& c, const QVariant& v) { c.m = v.toString(); }
#define TXTI(P, i) \
    [](const ConfigBase& c) { return QVariant(c.P(i)); }, [](ConfigBase& c, const QVariant& v) { c.set##P(i, v.toString()); }
#define BOOL(m) [](const ConfigBase& c) { return QVariant(c.m); }, [](ConfigBase& c, const QVariant& v) { c.m = v.toBool(); }
#define INTEIRO(m)                                                         \
    [](const ConfigBase& c) { return QVariant(qlonglong(c.m)); },         \
        [](ConfigBase& c, const QVariant& v) { c.m = static_cast<decltype(c.m)>(v.toLongLong()); }
#define DUPLO(m)                                                          \
    [](const ConfigBase& c) { return QVariant(double(c.m)); },           \
        [](ConfigBase& c, const QVariant& v) { c.m = static_cast<decltype(c.m)>(v.toDouble()); }
#define MOEDA(m) \
    [](const ConfigBase& c) { return QVariant::fromValue(c.m); }, [](ConfigBase& c, const QVariant& v) { c.m = v.value<Money>(); }
#define MARGEM(qual)                                                                     \
    [](const ConfigBase& c) { return QVariant(double(AcessoPrivado::qual(c))); },       \
        [](ConfigBase& c, const QVariant& v) { AcessoPrivado::qual(c) = static_cast<float>(v.toDouble()); }
#define NADA nullptr, nullptr

ColunaConfigBase col(const char* nome, L l, A a, G g, E e, T t, std::function<QVariant(const ConfigBase&)> ler,
                     std::function<void(ConfigBase&, const QVariant&)> gravar) {
    return {QString::fromLatin1(nome), l, a, g, e, t, std::move(ler), std::move(gravar)};
}

QVector<ColunaConfigBase> construir() {
    QVector<ColunaConfigBase> t;
    t << col("MargInf", L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Single, MARGEM(inferior))
      << col("MargSup", L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Single, MARGEM(superior))
      << col("MargEsq", L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Single, MARGEM(esquerda))
      << col("MargDir", L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Single, MARGEM(direita));

    t << col("TextPVP", L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(TxtPVP))
      << col("TextPVP1", L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(txtPvp1))
      << col("TextPVP2", L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(txtPvp2))
      << col("TextPVP3", L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(txtPvp3))
      << col("TextObs1", L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXTI(OBSProd, 1))
      << col("TextObs2", L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXTI(OBSProd, 2))
      << col("TextObs3", L::RTrim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXTI(OBSProd, 3))
      << col("FormatoBasePercentagem", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PercentagemFormato))
      << col("FormatoBasePrecoUnitario", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PesoFormato))
      << col("FormatoBaseQuantidade", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(QuantidadeFormato))
      << col("FormatoPVPEsc", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PVPEscudos))
      << col("FormatoPVPEuro", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PVPEuros))
      << col("FormatoPVPOutras", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PVPOutras))
      << col("FormatoPMCEsc", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PrFinEscudos))
      << col("FormatoPMCEuro", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PRFinEuros))
      << col("FormatoPMCOutras", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(PrFinOutras))
      << col("FormatoVendasEsc", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(VendasEscudos))
      << col("FormatoVendasEuro", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(VendasEuros))
      << col("FormatoVendasOutras", L::Trim, A::SeNaoVazio, G::Nenhum, E::Texto, T::Texto, TXT(VendasOutras));

    t << col("IncIvaPvp", L::Numero, A::Nenhum, G::Nenhum, E::Numero, T::Integer, INTEIRO(IncIvaPvp))
      << col("IncIvaPvp1", L::Numero, A::Nenhum, G::Nenhum, E::Numero, T::Integer, INTEIRO(IncIvaPvp1))
      << col("IncIvaPvp2", L::Numero, A::Nenhum, G::Nenhum, E::Numero, T::Integer, INTEIRO(IncIvaPvp2))
      << col("IncIvaPvp3", L::Numero, A::Nenhum, G::Nenhum, E::Numero, T::Integer, INTEIRO(IncIvaPvp3))
      << col("CalcIvaFinal", L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(CalculoIvaFinal))
      << col("LimiteCredito", L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Double, DUPLO(LimiteCredito))
      << col("NDiasCredito", L::Valor, A::Nenhum, G::Nenhum, E::Numero, T::Integer, INTEIRO(MaxDiasCredito))
      << col("UsaLimiteCredito", L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(UsaLimiteCredito))
      << col("GestaoStock", L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(GestaoStock))
      << col("ExistNegativa", L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(ExistenciaNegativa))
      << col("FlagConf1", L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(RefFornecedor))
      << col("Obs1", L::RTrim, A::Nenhum, G::Nenhum, E::TextoMaisBranco, T::Texto, TXT(TextoArea))
      << col("Obs2", L::RTrim, A::Nenhum, G::Nenhum, E::TextoMaisBranco, T::Texto, TXT(TextoVolume))
      << col("ControloData", L::Trim, A::VazioPara1900, G::Nenhum, E::Texto, T::Texto, TXT(PmcData))
      << col("CtrPrint", L::Flag1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(CtrPrint))
      << col("DirFiles", L::Trim, A::VazioParaPastaPrograma, G::Nenhum, E::Texto, T::Texto, TXT(DirFiles))
      << col("DirImagens", L::Trim, A::VazioParaPastaPrograma, G::Nenhum, E::Texto, T::Texto, TXT(DirImagens))
      << col("FileLogo", L::Trim, A::Nenhum, G::Nenhum, E::Texto, T::Texto, TXT(FileLogo))
      << col("ChaveLogo", L::Trim, A::Nenhum, G::Nenhum, E::Texto, T::Texto, TXT(ChaveLogo))
      << col("LigacaoCTB", L::Trim, A::Nenhum, G::Nenhum, E::Texto, T::Texto, TXT(LigacaoCTB))
      << col("TpLigCTB", L::Numero, A::Nenhum, G::Nenhum, E::Digitos, T::Integer, INTEIRO(TipoLigacao));

    t << col("AutoEncCliente", L::FlagMais1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(AutoEncCliente))
      << col("AutoEncFornecedor", L::FlagMais1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(AutoEncFornecedor))
      << col("TemArmazens", L::FlagMais1, A::Nenhum, G::Nenhum, E::UmZero, T::Booleano, BOOL(TemArmazens))
      << col("PeriodoDias", L::Numero, A::ZeroPara30, G::Periodo, E::Digitos, T::Integer, INTEIRO(PeriodoDias))
      << col("ReservasData", L::Flag1, A::Nenhum, G::Reservas, E::UmZero, T::Booleano, BOOL(ReservaData))
      << col("MargemMinima", L::Valor, A::Nenhum, G::ControloMargem, E::Numero, T::Currency, MOEDA(MargemMinima))
      << col("CtrMargemMinima", L::Valor, A::Nenhum, G::ControloMargem, E::Digitos, T::Integer, INTEIRO(ControlaMargMin))
      << col("CtrPVPMinimo", L::Valor, A::Nenhum, G::ControloMargem, E::Digitos, T::Integer, INTEIRO(ControlaPVPMin))
      << col("FlagConf2", L::Numero, A::Nenhum, G::Nenhum, E::Numero, T::Long, INTEIRO(Comissoes))
      << col("FlagConf3", L::Numero, A::ZeroPara90, G::Nenhum, E::Numero, T::Long, INTEIRO(DiasComissoes));

    t << col("DescObs1Ent", L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(OBSCli, 1))
      << col("DescObs2Ent", L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(OBSCli, 2))
      << col("DescObs3Ent", L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(OBSCli, 3))
      << col("DescSt1Ent", L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(StCli, 1))
      << col("DescSt2Ent", L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(StCli, 2))
      << col("DescSt3Ent", L::RTrim, A::Nenhum, G::Descricoes1, E::Texto20, T::Texto, TXTI(StCli, 3));

    t << col("DescSt4Ent", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StCli, 4))
      << col("DescSt5Ent", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StCli, 5))
      << col("DescObs1For", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(OBSFor, 1))
      << col("DescObs2For", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(OBSFor, 2))
      << col("DescObs3For", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(OBSFor, 3))
      << col("DescSt1For", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StFor, 1))
      << col("DescSt2For", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StFor, 2))
      << col("DescSt3For", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StFor, 3))
      << col("DescSt4For", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StFor, 4))
      << col("DescSt5For", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StFor, 5))
      << col("DescSt1Prod", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StProd, 1))
      << col("DescSt2Prod", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(StProd, 2))
      << col("TextObs4", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto20, T::Texto, TXTI(OBSProd, 4))
      << col("DescSt1Doc", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(DocSt, 1))
      << col("DescSt2Doc", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(DocSt, 2))
      << col("DescSt3Doc", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(DocSt, 3))
      << col("DescSt1CC", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(StCC, 1))
      << col("DescSt2CC", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(StCC, 2))
      << col("DescSt3CC", L::RTrim, A::Nenhum, G::Descricoes2, E::Texto50, T::Texto, TXTI(StCC, 3))
      << col("IntMercNac", L::Trim, A::Nenhum, G::Descricoes2, E::NaoEscrita, T::Texto, TXTI(ContaInt, 1))
      << col("IntMercCEE", L::Trim, A::Nenhum, G::Descricoes2, E::NaoEscrita, T::Texto, TXTI(ContaInt, 2))
      << col("IntMercTerc", L::Trim, A::Nenhum, G::Descricoes2, E::NaoEscrita, T::Texto, TXTI(ContaInt, 3));

    t << col("UsaLetraCliente", L::Flag1, A::Nenhum, G::Letras, E::UmZero, T::Booleano, BOOL(LetraCliente));

    t << col("Registo", L::NaoLida, A::Nenhum, G::Nenhum, E::DataGravacao, T::Nenhum, NADA)
      << col("ControloUser", L::NaoLida, A::Nenhum, G::Nenhum, E::UtilizadorSessao, T::Nenhum, NADA)
      << col("IdConf", L::NaoLida, A::Nenhum, G::Nenhum, E::NaoEscrita, T::Nenhum, NADA)
      << col("NumMapa", L::NaoLida, A::Nenhum, G::Nenhum, E::NaoEscrita, T::Nenhum, NADA);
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

QVariant inteiroDoTipo(Tipo t, double v) {
    return t == Tipo::Long ? QVariant(qlonglong(platform::clng(v))) : QVariant(qlonglong(platform::cint(v)));
}

}  // namespace

const QVector<ColunaConfigBase>& colunasConfigBase() {
    static const QVector<ColunaConfigBase> t = construir();
    return t;
}

const ColunaConfigBase& colunaConfigBase(const QString& nome) {
    for (const ColunaConfigBase& c : colunasConfigBase())
        if (c.coluna.compare(nome, Qt::CaseInsensitive) == 0) return c;
    throw platform::Failure(platform::ErrDbNoColumn, QStringLiteral("Coluna desconhecida: %1").arg(nome));
}

QVariant lerColuna(const ColunaConfigBase& c, const platform::Record& linha) {
    const QString texto = linha.text(c.coluna);
    switch (c.leitura) {
    case Leitura::RTrim: return KV2004RotinasBase::SemBrancosFinais(texto);
    case Leitura::Trim: return KV2004RotinasBase::SemBrancos(texto);
    case Leitura::Numero: return inteiroDoTipo(c.tipo, platform::val(texto));
    case Leitura::Valor: {
        const Money m = KV2004RotinasBase::TextoParaValor(texto);
        switch (c.tipo) {
        case Tipo::Currency: return QVariant::fromValue(m);
        case Tipo::Single:
        case Tipo::Double: return m.toDouble();
        default: return inteiroDoTipo(c.tipo, m.toDouble());
        }
    }
    case Leitura::Flag1: return platform::val(texto) == 1.0;
    case Leitura::FlagMais1: {
        const double v = platform::val(texto);
        return v == 1.0 || v == -1.0;
    }
    case Leitura::NaoLida: break;
    }
    return QVariant();
}

QString literalColuna(const ColunaConfigBase& c, const ConfigBase& cfg) {
    using namespace KV2004RotinasBase;
    const QVariant v = c.ler ? c.ler(cfg) : QVariant();
    switch (c.escrita) {
    case Escrita::Texto: return TextoSQL(v.toString());
    case Escrita::Texto20: return TextoSQLTam(v.toString(), 20);
    case Escrita::Texto50: return TextoSQLTam(v.toString(), 50);
    case Escrita::TextoMaisBranco: return TextoSQL(v.toString() + QLatin1Char(' '));
    case Escrita::Numero:
        switch (c.tipo) {
        case Tipo::Currency: return NumeroSQL(v.value<Money>());
        // A Single is written with the digits it holds, not those of its double widening.
        case Tipo::Single: return NumeroSQL(QString::number(static_cast<float>(v.toDouble()), 'g', 7));
        case Tipo::Double: return NumeroSQL(QString::number(v.toDouble(), 'g', 15));
        default: return QString::number(v.toLongLong());
        }
    case Escrita::Digitos: return QString::number(v.toLongLong());
    case Escrita::UmZero: return (c.tipo == Tipo::Booleano ? v.toBool() : v.toLongLong() != 0) ? QStringLiteral("1")
                                                                                                  : QStringLiteral("0");
    case Escrita::DataGravacao: return DataSQL(QDate::currentDate());
    case Escrita::UtilizadorSessao: return TextoSQL(UserFact().CODIGO);
    case Escrita::NaoEscrita: break;
    }
    return QString();
}

}  // namespace config
