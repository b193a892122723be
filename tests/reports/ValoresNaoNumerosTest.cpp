// Values of a report's rows that stand for no number (NaN and the infinities, as a text the server
// writes or as a floating value) and totals beyond the amounts' range: the field prints "(n/a)",
// the spreadsheet never holds such a value in a number cell, and a total over them stops the run
// naming its field and the value.
#include "Listagem.h"
#include "common/TestDb.h"
#include "platform/Transaction.h"
#include "reports/FiltrosExportacao.h"
#include "reports/Relatorio.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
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

// Three lines, the middle one holding the value; the amounts under a number mask.
void listagemCom(Relatorio& r, const QVariant& valor) {
    prepara(r, 10 * AlturaLinha);
    r.Detail().Controls(QStringLiteral("fValor"))->OutputFormat = QStringLiteral("#,##0.00");
    r.setDataRows({linhaCom(QStringLiteral("1.5000"), QStringLiteral("Linha 1")), linhaCom(valor, QStringLiteral("Linha 2")),
                   linhaCom(QStringLiteral("2.0000"), QStringLiteral("Linha 3"))});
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
        r.setDataRows(linhas);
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
