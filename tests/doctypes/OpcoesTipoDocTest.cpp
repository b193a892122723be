// The option columns of a document type: every position reaches its own property by its rule.
#include "doctypes/Cls2004Numeracao.h"
#include "doctypes/Cls2004NumeracaoCarga.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

enum class Regra { EUm, EZero, Digito, UmOuZero, MenosUmOuZero };

struct Posicao {
    int n;
    const char* nome;
    Regra regra;
    std::function<int(const Cls2004Numeracao&)> ler;
};

#define POS(n, nome, regra) Posicao{n, #nome, Regra::regra, [](const Cls2004Numeracao& t) { return int(t.nome); }}
#define POSF(n, nome, regra) Posicao{n, #nome, Regra::regra, [](const Cls2004Numeracao& t) { return int(t.nome()); }}

// Position 2 (warehouse) and 17 (shared series) have rules of their own, tested below.
const std::vector<Posicao>& posicoesExtra3() {
    static const std::vector<Posicao> p = {
        POS(1, PodeMudarData, EZero),          POS(3, NumeraEntidade, EUm),
        POS(4, DadosEntBloqueados, EUm),       POSF(5, PrecosBloqueados, EUm),
        POSF(6, ProcessarAuto, EUm),           POSF(7, VariosArmazens, EUm),
        POSF(8, Dualidade, EUm),               POSF(9, ValidarCompra, EUm),
        POSF(10, DescontosEspeciais, EUm),     POSF(11, EspecialOp, EUm),
        POSF(12, OpEspecial1, UmOuZero),       POSF(13, AvisoCredito, EUm),
        POSF(14, OpEspecial2, UmOuZero),       POSF(15, PMCOnLine, EUm),
        POSF(16, PuxaDataDisp, EUm),           POSF(18, ForcaIvaInc, EUm),
        POSF(19, MantemIliquido, EUm),         POSF(20, StockData, EUm),
        POSF(21, AvisoPMVMMV, EUm),            POSF(22, Bloqueado, EUm),
        POSF(23, AnulaComissao, EUm),          POSF(24, GravarAberto, EZero),
        POSF(25, DefaultImp, Digito),          POSF(26, DefaultVer, Digito),
        POSF(27, IncluirTaxasPvp, EUm),        POSF(28, AlteraEstado, EUm),
        POSF(29, PesqCodBar, EUm),             POSF(30, LinhaDupla, EUm),
        POSF(31, LimitaValores, EUm),          POSF(32, UsaCodBarEspeciais, EUm),
        POSF(33, UsaDescontosFin, EUm),        POSF(34, DocumentoRemoto, EUm),
        POSF(35, TaxasForca, MenosUmOuZero),   POSF(36, TaxasCancela, MenosUmOuZero),
        POSF(37, NumeraGT, EUm),               POSF(38, EcraSuplementar, EUm),
        POSF(39, DesligaFiltroEnt, EUm),       POSF(40, Periodico, EUm),
        POSF(42, DescontoFrete, EUm),          POSF(43, PlanoEnc, EUm),
        POSF(44, TruncaDescontos, EUm),        POSF(45, DtEDtV, EUm),
        POSF(46, IgnoraLotes, EUm),            POSF(47, LotesPorArmazem, EUm),
        POSF(48, DeveAnexar, EZero),           POSF(49, IgnoraComposto, EZero),
        POSF(50, UsaPUV, EUm),
    };
    return p;
}

const std::vector<Posicao>& posicoesOpcoes() {
    static const std::vector<Posicao> p = {
        POSF(1, VerVendedor, MenosUmOuZero), POSF(2, EcraQualidade, EUm), POSF(3, UsaNumerosSerie, EUm),
        POSF(4, PassaObsProduto, EUm),       POSF(5, DescEspParaCCTes, EUm),
    };
    return p;
}

#undef POS
#undef POSF

// What a property holds for the value of its position (a Boolean True reads 1 here).
int esperado(Regra r, int valor) {
    switch (r) {
    case Regra::EUm: return valor == 1;
    case Regra::EZero: return valor == 0;
    case Regra::Digito: return valor;
    case Regra::UmOuZero: return valor == 1 ? 1 : 0;
    case Regra::MenosUmOuZero: return valor == 1 ? -1 : 0;
    }
    return -99;
}

// The value a position's character stands for: its digit, else 0.
int valorDe(QChar c) { return c.isDigit() && c.unicode() < 128 ? c.digitValue() : 0; }

// The text `fundo` repeated to `tamanho` characters, with `c` at position `n` (from 1).
QString comCaracter(int tamanho, QChar fundo, int n, QChar c) {
    QString s(tamanho, fundo);
    if (n >= 1 && n <= tamanho) s[n - 1] = c;
    return s;
}

void verificaTodas(const std::vector<Posicao>& posicoes, const Cls2004Numeracao& t, const QString& texto, int n,
                   QChar c) {
    for (const auto& p : posicoes) {
        const int valor = p.n == n ? valorDe(c) : 0;
        EXPECT_EQ(p.ler(t), esperado(p.regra, valor))
            << p.nome << " (position " << p.n << ") in \"" << texto.toStdString() << "\"";
    }
}

}  // namespace

// One character at a time in a text of letters: the property of that position follows its
// rule, and every other property reads its position as 0, so no position is wired to another.
TEST(OpcoesTipoDoc, Extra3DocEachPositionReachesItsOwnProperty) {
    for (QChar c : {QChar(u'1'), QChar(u'0'), QChar(u'2'), QChar(u'7'), QChar(u'x')}) {
        for (int n = 1; n <= 52; ++n) {
            if (n == 2 || n == 17) continue;
            Cls2004Numeracao t;
            t.Armazem = 3;
            const QString texto = comCaracter(52, u'x', n, c);
            Cls2004NumeracaoCarga(t).DescodificaExtra3Doc(texto);
            verificaTodas(posicoesExtra3(), t, texto, n, c);
        }
    }
}

TEST(OpcoesTipoDoc, OpcoesTipoDocEachPositionReachesItsOwnProperty) {
    for (QChar c : {QChar(u'1'), QChar(u'0'), QChar(u'2'), QChar(u'x')}) {
        for (int n = 1; n <= 7; ++n) {
            Cls2004Numeracao t;
            const QString texto = comCaracter(7, u'x', n, c);
            Cls2004NumeracaoCarga(t).DescodificaOpcoesTipoDoc(texto);
            verificaTodas(posicoesOpcoes(), t, texto, n, c);
        }
    }
}

// An empty or NULL column reads blank everywhere: the is-0 options are on, the rest off.
TEST(OpcoesTipoDoc, EmptyAndNullColumnsReadAsBlanks) {
    for (const QString& texto : {QString(), QString(""), QString("     ")}) {
        Cls2004Numeracao t;
        t.Armazem = 3;
        t.DocAssociado = 12;
        Cls2004NumeracaoCarga c(t);
        c.DescodificaExtra3Doc(texto);
        c.DescodificaOpcoesTipoDoc(texto);
        verificaTodas(posicoesExtra3(), t, texto, 0, u' ');
        verificaTodas(posicoesOpcoes(), t, texto, 0, u' ');
        EXPECT_TRUE(t.PodeMudarArmazem);
        EXPECT_EQ(t.DocAssociado, 0);
    }
}

// Leading blanks are dropped and move every later option forward; other white space stays.
TEST(OpcoesTipoDoc, LeadingBlanksShiftThePositions) {
    struct Caso {
        QString texto;
        bool podeMudarData, podeMudarArmazem;
    } casos[] = {
        {" 11", false, false},
        {"   01", true, false},
        {"x1", true, false},
        {"\t1", true, false},
        {"11   ", false, false},
        {" 10", false, true},
    };
    for (const auto& k : casos) {
        Cls2004Numeracao t;
        t.Armazem = 3;
        Cls2004NumeracaoCarga(t).DescodificaExtra3Doc(k.texto);
        EXPECT_EQ(t.PodeMudarData, k.podeMudarData) << k.texto.toStdString();
        EXPECT_EQ(t.PodeMudarArmazem, k.podeMudarArmazem) << k.texto.toStdString();
    }
}

// Position 2 allows a change of warehouse also whenever the type has no default warehouse.
TEST(OpcoesTipoDoc, PodeMudarArmazemWithoutAWarehouse) {
    struct Caso {
        int armazem;
        QChar c;
        bool esperado;
    } casos[] = {{0, u'1', true}, {0, u'0', true}, {4, u'1', false}, {4, u'0', true}, {4, u'5', false}};
    for (const auto& k : casos) {
        Cls2004Numeracao t;
        t.Armazem = k.armazem;
        Cls2004NumeracaoCarga(t).DescodificaExtra3Doc(comCaracter(50, u'0', 2, k.c));
        EXPECT_EQ(t.PodeMudarArmazem, k.esperado) << k.armazem << " " << QString(k.c).toStdString();
    }
}

// Position 17 keeps the shared series only when it is switched on and names a type.
TEST(OpcoesTipoDoc, DocAssociadoNeedsPosition17AndAType) {
    struct Caso {
        QString texto;
        int idDocAssDoc, esperado;
    } casos[] = {
        {comCaracter(50, u'0', 17, u'1'), 12, 12},
        {comCaracter(50, u'0', 17, u'1'), 0, 0},
        {comCaracter(50, u'0', 17, u'1'), -5, 0},
        {comCaracter(50, u'0', 17, u'0'), 12, 0},
        {comCaracter(50, u'0', 17, u'2'), 12, 0},
        {QStringLiteral("1111111111111111"), 12, 0},  // position 17 blank
    };
    for (const auto& k : casos) {
        Cls2004Numeracao t;
        t.DocAssociado = k.idDocAssDoc;
        Cls2004NumeracaoCarga(t).DescodificaExtra3Doc(k.texto);
        EXPECT_EQ(t.DocAssociado, k.esperado) << k.texto.toStdString() << " " << k.idDocAssDoc;
    }
}
