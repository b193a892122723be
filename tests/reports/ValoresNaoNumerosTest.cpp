// Values of a report's rows that stand for no number (NaN and the infinities, as a text the server
// writes or as a floating value) and totals beyond the amounts' range: the field prints "(n/a)",
// the spreadsheet never holds such a value in a number cell, and a total over them stops the run
// naming its field and the value.
#include "Listagem.h"
#include "common/TestDb.h"
#include "platform/Transaction.h"
#include "reports/FiltrosExportacao.h"
#include "reports/Relatorio.h"
#include "shell/cls2004MotorSQL.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlField>
#include <QTemporaryDir>

#include <limits>

#include <quazip/quazipfile.h>

using namespace reports;
using namespace listagem;

namespace {

// A value as the report's rows hold it, and how a message names it.
struct Valor {
    const char* nome;
    QVariant valor;
    QString escrito;
};

const std::vector<Valor>& valoresNaoNumeros() {
    static const double inf = std::numeric_limits<double>::infinity();
    static const std::vector<Valor> v = {
        {"texto NaN", QStringLiteral("NaN"), QStringLiteral("NaN")},
        {"texto Infinity", QStringLiteral("Infinity"), QStringLiteral("Infinity")},
        {"texto -Infinity", QStringLiteral(" -Infinity"), QStringLiteral("-Infinity")},
        {"duplo NaN", std::numeric_limits<double>::quiet_NaN(), QStringLiteral("NaN")},
        {"duplo infinito", inf, QStringLiteral("Infinity")},
        {"duplo menos infinito", -inf, QStringLiteral("-Infinity")},
    };
    return v;
}

platform::Record linhaCom(const QVariant& valor, const QString& artigo) {
    platform::Record r;
    r.append(QStringLiteral("zona"), QStringLiteral("N"));
    r.append(QStringLiteral("loja"), QStringLiteral("L"));
    r.append(QStringLiteral("valor"), valor);
    r.append(QStringLiteral("artigo"), artigo);
    return r;
}

// The listing's fields as a query over a NUMERIC amount describes them: the amounts' texts are
// a number column's values.
QSqlRecord camposComValor() {
    QSqlRecord campos;
    for (const char* nome : {"zona", "loja", "valor", "artigo"}) {
        const bool valor = qstrcmp(nome, "valor") == 0;
        QSqlField f(QString::fromLatin1(nome), QMetaType(valor ? QMetaType::Double : QMetaType::QString));
        f.setSqlType(valor ? 2 : 12);  // SQL_NUMERIC, SQL_VARCHAR
        campos.append(f);
    }
    return campos;
}

// Three lines, the middle one holding the value; the amounts under a number mask.
void listagemCom(Relatorio& r, const QVariant& valor) {
    prepara(r, 10 * AlturaLinha);
    r.Detail().Controls(QStringLiteral("fValor"))->OutputFormat = QStringLiteral("#,##0.00");
    r.setDataRows({linhaCom(QStringLiteral("1.5000"), QStringLiteral("Linha 1")), linhaCom(valor, QStringLiteral("Linha 2")),
                   linhaCom(QStringLiteral("2.0000"), QStringLiteral("Linha 3"))},
                  camposComValor());
}

Controlo& totalGeral(Relatorio& r, int funcao) {
    r.ReportFooter().Height = AlturaLinha;
    return total(r.ReportFooter(), QStringLiteral("fTotal"), ResumoGeral, funcao, 3300);
}

QString parteXlsx(const QString& ficheiro, const QString& parte) {
    QuaZipFile f(ficheiro, parte);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<sem %1>").arg(parte);
    return QString::fromUtf8(f.readAll());
}

// The values of the sheet's number cells.
QStringList numerosDaFolha(const QString& folha) {
    QStringList v;
    for (const auto& m : QRegularExpression(QStringLiteral("<c [^>]*>(?:<f>[^<]*</f>)?<v>([^<]*)</v>")).globalMatch(folha)) {
        const QString c = m.captured(0);
        if (!c.contains(QLatin1String("t=\"s\""))) v << m.captured(1);
    }
    return v;
}

const QString TotalNaoNumero = QStringLiteral("O total do campo valor não pode ser calculado: o valor %1 não é um número.");
const QString TotalExcede =
    QStringLiteral("O total do campo valor não pode ser calculado: com o valor %1 ultrapassa o maior valor possível.");

TEST(ValoresNaoNumeros, OCampoMostraNAEAFolhaDeCalculoNuncaOTemNumaCelulaDeNumero) {
    for (const Valor& caso : valoresNaoNumeros()) {
        SCOPED_TRACE(caso.nome);
        Relatorio r;
        listagemCom(r, caso.valor);
        ASSERT_TRUE(r.Run()) << r.ErrorText.toStdString();
        const QString texto = r.Pages.Item(0)->TextoPagina();
        EXPECT_TRUE(texto.contains(QStringLiteral("Linha 1 1.50\nLinha 2 (n/a)\nLinha 3 2.00"))) << texto.toStdString();

        QTemporaryDir dir;
        FiltroExcel xls;
        xls.FileName = dir.filePath(QStringLiteral("Mapa.xlsx"));
        xls.Export(r.Pages, &r);
        const QString folha = parteXlsx(xls.FileName, QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_EQ(numerosDaFolha(folha), (QStringList{"1.5", "2"})) << folha.toStdString();
        EXPECT_TRUE(parteXlsx(xls.FileName, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("<t>(n/a)</t>")));
    }
}

// A page made by another painter that holds the value itself, its text as the mask shows it: the
// spreadsheet still writes it as text.
TEST(ValoresNaoNumeros, AFolhaDeCalculoEscreveComoTextoUmValorQueNaoENumero) {
    for (const Valor& caso : valoresNaoNumeros()) {
        SCOPED_TRACE(caso.nome);
        auto pagina = std::make_shared<Pagina>(11906, 16838, 1, std::make_shared<int>(1));
        ItemPagina numero;
        numero.Rect = QRect(300, 300, 2000, 250);
        numero.Text = QStringLiteral("7.00");
        numero.Value = QStringLiteral("7.0000");
        numero.OutputFormat = QStringLiteral("#,##0.00");
        ItemPagina item = numero;
        item.Rect.moveTop(600);
        item.Value = caso.valor;
        item.Text = caso.valor.toString();
        pagina->Items = {numero, item};
        Paginas paginas;
        paginas.Add(pagina);
        QTemporaryDir dir;
        FiltroExcel xls;
        xls.FileName = dir.filePath(QStringLiteral("Mapa.xlsx"));
        xls.Export(paginas);
        const QString folha = parteXlsx(xls.FileName, QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_EQ(numerosDaFolha(folha), QStringList{"7"}) << folha.toStdString();
    }
}

// Every function that needs numbers stops at such a value, naming the field and the value; the
// pages made before the total stay, the value shown as "(n/a)". A count is made; a total in a
// hidden section prints nothing and stops nothing.
TEST(ValoresNaoNumeros, UmTotalSobreEleParaORelatorioNomeandoOCampoEOValor) {
    for (const Valor& caso : valoresNaoNumeros()) {
        for (const int funcao : {FuncaoSoma, FuncaoMedia, FuncaoMinimo, FuncaoMaximo}) {
            SCOPED_TRACE(testing::Message() << caso.nome << " / " << funcao);
            Relatorio r;
            listagemCom(r, caso.valor);
            totalGeral(r, funcao);
            EXPECT_FALSE(r.Run());
            EXPECT_EQ(r.ErrorText, TotalNaoNumero.arg(caso.escrito));
            ASSERT_EQ(r.Pages.Count(), 1);
            EXPECT_TRUE(r.Pages.Item(0)->TextoPagina().contains(QStringLiteral("Linha 2 (n/a)")));
        }
        SCOPED_TRACE(caso.nome);
        Relatorio conta;
        listagemCom(conta, caso.valor);
        totalGeral(conta, FuncaoConta);
        ASSERT_TRUE(conta.Run()) << conta.ErrorText.toStdString();
        EXPECT_EQ(conta.ReportFooter().Controls(QStringLiteral("fTotal"))->Text, QStringLiteral("3"));
        Relatorio escondido;
        listagemCom(escondido, caso.valor);
        totalGeral(escondido, FuncaoSoma);
        escondido.ReportFooter().Visible = false;
        EXPECT_TRUE(escondido.Run()) << escondido.ErrorText.toStdString();
    }
}

// A total beyond the amounts' range, or over a value beyond it, names the field and the value with
// which it is left; the values themselves still print.
TEST(ValoresNaoNumeros, UmTotalForaDoAlcanceNomeiaOCampoEOValor) {
    struct Caso {
        const char* nome;
        std::vector<QString> valores;
        int funcao;
        QString valor;  // named by the message; empty: the total is made
        QString total;
    };
    const QString metade = QStringLiteral("500000000000000.0000");
    const QString enorme = QStringLiteral("999999999999999.9999");
    const Caso casos[] = {
        {"soma", {metade, QStringLiteral("1.0000"), metade}, FuncaoSoma, metade, {}},
        {"média", {metade, metade}, FuncaoMedia, metade, {}},
        {"valor fora", {QStringLiteral("1.0000"), enorme}, FuncaoSoma, enorme, {}},
        {"máximo de um valor fora", {QStringLiteral("1.0000"), enorme}, FuncaoMaximo, enorme, {}},
        {"máximo dos que cabem", {metade, metade}, FuncaoMaximo, {}, metade},
        {"conta", {metade, enorme}, FuncaoConta, {}, QStringLiteral("2")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Relatorio r;
        prepara(r, 10 * AlturaLinha);
        std::vector<platform::Record> linhas;
        for (const QString& v : c.valores) linhas.push_back(linha(QStringLiteral("N"), QStringLiteral("L"), v, QStringLiteral("Linha")));
        r.setDataRows(linhas, camposComValor());
        totalGeral(r, c.funcao);
        if (c.valor.isEmpty()) {
            ASSERT_TRUE(r.Run()) << r.ErrorText.toStdString();
            EXPECT_EQ(r.ReportFooter().Controls(QStringLiteral("fTotal"))->Text, c.total);
            continue;
        }
        EXPECT_FALSE(r.Run());
        EXPECT_EQ(r.ErrorText, TotalExcede.arg(c.valor));
        ASSERT_EQ(r.Pages.Count(), 1);
        EXPECT_TRUE(r.Pages.Item(0)->TextoPagina().contains(c.valor));
    }
}

// Only a number column's values are numbers or not. In a text column a name "Nan" or a word
// "Infinity" is a text: a masked field prints it as it stands, and the minimum and the maximum
// compare it as a text. In a number column every spelling of a value that is no number prints
// "(n/a)" and stops a total over it, naming it as it was read.
TEST(ValoresNaoNumeros, SoOsValoresDeUmaColunaDeNumerosSaoOuNaoNumeros) {
    struct Caso {
        const char* nome;
        bool numerica;  // a NUMERIC column as the query describes it; else texts in memory
        QString valor;  // the middle row's
        QString impresso;
        QString minimo, maximo;  // empty: every total over numbers stops naming the value
    };
    const Caso casos[] = {
        {"nome Nan", false, "Nan", "Nan", "Ana", "Nan"},
        {"palavra Infinity", false, "Infinity", "Infinity", "Ana", "Maria"},
        {"inf", true, "inf", TextoNA, {}, {}},
        {"+Infinity", true, "+Infinity", TextoNA, {}, {}},
        {"-NaN", true, "-NaN", TextoNA, {}, {}},
        {"Inf do SQLite", true, "Inf", TextoNA, {}, {}},
        {"-Inf do SQLite", true, " -Inf ", TextoNA, {}, {}},
    };
    for (const Caso& c : casos) {
        const QString primeiro = c.numerica ? QStringLiteral("1.5000") : QStringLiteral("Maria");
        const QString ultimo = c.numerica ? QStringLiteral("2.0000") : QStringLiteral("Ana");
        for (const int funcao : {FuncaoMinimo, FuncaoMaximo, FuncaoSoma, FuncaoMedia}) {
            if (!c.numerica && funcao != FuncaoMinimo && funcao != FuncaoMaximo) continue;
            SCOPED_TRACE(testing::Message() << c.nome << " / " << funcao);
            Relatorio r;
            prepara(r, 10 * AlturaLinha);
            r.Detail().Controls(QStringLiteral("fValor"))->OutputFormat = QStringLiteral("#,##0.00");
            std::vector<platform::Record> linhas = {linhaCom(primeiro, QStringLiteral("Linha 1")),
                                                    linhaCom(c.valor, QStringLiteral("Linha 2")),
                                                    linhaCom(ultimo, QStringLiteral("Linha 3"))};
            r.setDataRows(std::move(linhas), c.numerica ? camposComValor() : QSqlRecord());
            totalGeral(r, funcao);
            const bool feito = r.Run();
            ASSERT_EQ(r.Pages.Count(), 1);
            EXPECT_TRUE(r.Pages.Item(0)->TextoPagina().contains(QStringLiteral("Linha 2 ") + c.impresso))
                << r.Pages.Item(0)->TextoPagina().toStdString();
            if (c.numerica) {
                EXPECT_FALSE(feito);
                EXPECT_EQ(r.ErrorText, TotalNaoNumero.arg(c.valor.trimmed()));
                continue;
            }
            EXPECT_TRUE(feito) << r.ErrorText.toStdString();
            EXPECT_EQ(r.ReportFooter().Controls(QStringLiteral("fTotal"))->Text, funcao == FuncaoMinimo ? c.minimo : c.maximo);
        }
    }
}

// The same over a query's rows on each engine, the fields as the driver describes them: a text
// column's names "Nan" and "Infinity" are texts; a floating column's values that are no number,
// as each engine spells them (SQLite keeps a text its REAL column cannot read as a number, and
// writes an infinity "Inf"), stop a total naming them.
class TotaisDaConsulta : public testsupport::DbTest {};
VELMORA_LAYER_TEST(TotaisDaConsulta);

TEST_P(TotaisDaConsulta, SoOsValoresDeUmaColunaDeNumerosSaoOuNaoNumeros) {
    cn.execute(QStringLiteral("CREATE TABLE TotaisTeste (Id INTEGER, Nome %1, Valor %2)")
                   .arg(MotorSQL(cn).TypeText, isPg() ? QStringLiteral("FLOAT8") : QStringLiteral("REAL")));
    struct Valor {
        const char* literal;
        const char* escrito;
    };
    const std::vector<Valor> valores = isPg() ? std::vector<Valor>{{"'NaN'", "NaN"}, {"'inf'", "Infinity"}, {"'-inf'", "-Infinity"}}
                                              : std::vector<Valor>{{"'inf'", "inf"},
                                                                   {"'+Infinity'", "+Infinity"},
                                                                   {"'-NaN'", "-NaN"},
                                                                   {"9e999", "Inf"},
                                                                   {"-9e999", "-Inf"}};
    const auto listagem = [&](Relatorio& r) {
        prepara(r, 10 * AlturaLinha);
        r.Connection = &cn;
        r.Source = QStringLiteral("SELECT Id, Nome AS artigo, Valor FROM TotaisTeste ORDER BY Id");
        r.Detail().Controls(QStringLiteral("fArtigo"))->OutputFormat = QStringLiteral("#,##0.00");
        r.Detail().Controls(QStringLiteral("fValor"))->OutputFormat = QStringLiteral("#,##0.00");
        r.ReportFooter().Height = AlturaLinha;
    };
    for (const Valor& v : valores) {
        SCOPED_TRACE(v.literal);
        cn.execute(QStringLiteral("DELETE FROM TotaisTeste"));
        cn.execute(QStringLiteral("INSERT INTO TotaisTeste (Id, Nome, Valor) VALUES (1, 'Maria', 1.5), (2, 'Nan', %1), "
                                  "(3, 'Infinity', 2), (4, 'Ana', 3)")
                       .arg(QLatin1String(v.literal)));
        // The names as they stand, under a number mask too; the minimum and the maximum of texts.
        Relatorio nomes;
        listagem(nomes);
        Controlo& minimo = total(nomes.ReportFooter(), QStringLiteral("fMinimo"), ResumoGeral, FuncaoMinimo, 300);
        Controlo& maximo = total(nomes.ReportFooter(), QStringLiteral("fMaximo"), ResumoGeral, FuncaoMaximo, 3300);
        minimo.DataField = maximo.DataField = QStringLiteral("artigo");
        EXPECT_TRUE(nomes.Run()) << nomes.ErrorText.toStdString();
        ASSERT_GE(nomes.Pages.Count(), 1);
        const QString pagina = nomes.Pages.Item(0)->TextoPagina();
        EXPECT_TRUE(pagina.contains(QStringLiteral("Maria 1.50\nNan (n/a)\nInfinity 2.00\nAna 3.00"))) << pagina.toStdString();
        EXPECT_EQ(minimo.Text, QStringLiteral("Ana"));
        EXPECT_EQ(maximo.Text, QStringLiteral("Nan"));
        // A total over the floating column stops naming the value as the engine spelt it.
        for (const int funcao : {FuncaoSoma, FuncaoMaximo}) {
            Relatorio valor;
            listagem(valor);
            total(valor.ReportFooter(), QStringLiteral("fTotal"), ResumoGeral, funcao, 3300);
            EXPECT_FALSE(valor.Run());
            EXPECT_EQ(valor.ErrorText, TotalNaoNumero.arg(QLatin1String(v.escrito))) << funcao;
        }
    }
}

// The same values as the server hands them over in a listing's rows: a NUMERIC and a floating
// column's NaN and infinities.
class ValoresNaoNumerosServidor : public testsupport::PgTest {};
VELMORA_PG_TEST(ValoresNaoNumerosServidor);

TEST_P(ValoresNaoNumerosServidor, ValoresDoServidorMostramNAEOTotalNomeiaOValor) {
    const struct {
        const char* expressao;
        const char* escrito;
    } casos[] = {
        {"'NaN'::numeric", "NaN"},
        {"'Infinity'::numeric", "Infinity"},
        {"'-Infinity'::numeric", "-Infinity"},
        {"'NaN'::float8", "NaN"},
        {"'Infinity'::float8", "Infinity"},
        {"'-Infinity'::float8", "-Infinity"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.expressao);
        const QString sql = QStringLiteral("SELECT 'N' AS zona, 'L' AS loja, 'Linha ' || n AS artigo, "
                                           "CASE n WHEN 2 THEN %1 ELSE n END AS valor FROM generate_series(1, 3) AS n ORDER BY n")
                                .arg(QLatin1String(c.expressao));
        for (const bool comTotal : {false, true}) {
            platform::Transaction t(cn);
            Relatorio r;
            prepara(r, 10 * AlturaLinha);
            r.Detail().Controls(QStringLiteral("fValor"))->OutputFormat = QStringLiteral("#,##0.00");
            r.Connection = &cn;
            r.Source = sql;
            if (comTotal) totalGeral(r, FuncaoSoma);
            EXPECT_EQ(r.Run(), !comTotal) << r.ErrorText.toStdString();
            ASSERT_GE(r.Pages.Count(), 1);
            EXPECT_TRUE(r.Pages.Item(0)->TextoPagina().contains(QStringLiteral("Linha 1 1.00\nLinha 2 (n/a)\nLinha 3 3.00")))
                << r.Pages.Item(0)->TextoPagina().toStdString();
            if (comTotal) EXPECT_EQ(r.ErrorText, TotalNaoNumero.arg(QLatin1String(c.escrito)));
        }
    }
}

}  // namespace
