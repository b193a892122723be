// What stops the load of a post's file says what is missing and where it is set: the file's path,
// the settings file SedeKV.txt, the list ImportSede.txt, the numbers that differ; a driver's own
// text goes to the error log, the dialog says in the program's words that the file is not a post's.
#include "common/FicheiroPosto.h"
#include "common/ImportacaoFixture.h"
#include "platform/TextFiles.h"
#include "shell/KV2004Mensagens.h"

#include <QFile>

#include <functional>

using namespace testsupport;

namespace {

class MensagensImportacao : public ImportacaoTest {
protected:
    void SetUp() override {
        ImportacaoTest::SetUp();
        sede("DOC=FT\r\n");
        QFile::remove(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
        dados.Vista.EscreverLog = [this](const QString& l) { log << l; };
    }
    void postoValido() {
        FicheiroPosto f(dados.FicheiroPosto);
        f.carimbo("Exportação", "PT500100200", "P01");
    }
    static QString logErros() {
        QFile f(platform::inProgramFolder(KV2004RotinasBase::FicheiroLogErros));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList log;
};
VELMORA_PG_TEST(MensagensImportacao);

struct Caso {
    const char* nome;
    std::function<void()> prepara;
    const char* inicio;                        // the dialog's first line, as the program has always shown it
    std::function<std::vector<QString>()> nomeia;  // what the dialog must name besides
    const char* soNoLogErros;                  // a driver's text kept out of the dialog ("" none)
};

TEST_P(MensagensImportacao, CadaParagemNomeiaOQueFaltaEOndeSeDefine) {
    const auto programa = [](const char* f) { return platform::inProgramFolder(QString::fromLatin1(f)); };
    const QString posto = dados.FicheiroPosto;
    const std::vector<Caso> casos = {
        {"ficheiro do posto em falta", [] {}, "FICHEIRO DE IMPORTAÇÃO NÃO EXISTE OU CAMINHO ERRADO.",
         [&] { return std::vector<QString>{posto, "Configurar"}; }, ""},
        {"lista de tipos em falta",
         [&] {
             postoValido();
             QFile::remove(programa("ImportSede.txt"));
         },
         "Ficheiro [ImportSede.txt] não existente.", [&] { return std::vector<QString>{programa("ImportSede.txt"), "Configurar"}; },
         ""},
        {"SedeKV.txt em falta",
         [&] {
             postoValido();
             QFile::remove(programa("SedeKV.txt"));
         },
         "LIGAÇÃO Á BASE DE DADOS NÃO ESTABELECIDA ", [&] { return std::vector<QString>{programa("SedeKV.txt"), "DRIVER=SQLite3"}; },
         ""},
        {"ficheiro que não é base de dados", [&] { escreve(posto, QByteArray(4096, 'x')); }, "",
         [&] { return std::vector<QString>{posto, "não é um ficheiro de dados de um posto"}; }, "not a database"},
        {"ficheiro sem a tabela Documento", [&] { FicheiroPosto f(posto, {.semTabelas = {"Documento"}}); },
         "O ficheiro não é um ficheiro de dados de um posto: a tabela Documento", [&] { return std::vector<QString>{posto}; },
         "no such table"},
        // A value the central database would not read, a word in a column of decimal numbers, is
        // found before anything is staged, and named with its row.
        {"valor que a tabela de trabalho não aceita",
         [&] {
             FicheiroPosto f(posto);
             f.cn.execute("ALTER TABLE Cliente ADD Saldo NUMERIC(9,2)");
             f.insere("Cliente", {{"CodEntidade", "C9"}, {"Saldo", "doze"}});
             f.carimbo("Exportação", "PT500100200", "P01");
         },
         "FICHEIRO DO POSTO RECUSADO",
         [&] {
             return std::vector<QString>{posto, "tabela Cliente (CodEntidade = C9)", "coluna Saldo", "o valor doze, que a sede não lê como número"};
         },
         ""},
        // A name longer than the post's own column is declared for is found before anything is
        // staged, and named with its row.
        {"texto mais comprido que a sua coluna",
         [&] {
             FicheiroPosto f(posto);
             f.cn.execute("ALTER TABLE Cliente ADD Alcunha VARCHAR(5)");
             f.insere("Cliente", {{"CodEntidade", "C9"}, {"Alcunha", "demasiado comprido"}});
             f.carimbo("Exportação", "PT500100200", "P01");
         },
         "FICHEIRO DO POSTO RECUSADO",
         [&] {
             return std::vector<QString>{posto, "tabela Cliente (CodEntidade = C9)", "coluna Alcunha", "um texto de 18 caracteres",
                                         "5 no máximo"};
         },
         ""},
        // A work table of the load that the central database cannot re-create.
        {"tabela de trabalho que não se cria",
         [&] {
             postoValido();
             cn.execute("DROP TABLE IF EXISTS Tmp_Entidade");
             cn.execute("CREATE VIEW Tmp_Entidade AS SELECT 1 AS x");
         },
         "FALHA AO COPIAR DADOS DO FICHEIRO DO POSTO",
         [&] { return std::vector<QString>{posto, "tabela Entidade", KV2004RotinasBase::FicheiroLogErros}; }, "already exists"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sede("DOC=FT\r\n");
        QFile::remove(posto);
        QFile::remove(programa("LOG_ERROS_KV.txt"));
        presenter.entries.clear();
        c.prepara();
        dados.CarregarFicheiroPosto();
        ASSERT_EQ(presenter.entries.size(), 1u);
        const QString texto = presenter.entries[0].text;
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.inicio))) << qPrintable(texto);
        for (const QString& nome : c.nomeia()) EXPECT_TRUE(texto.contains(nome)) << qPrintable(nome) << "\n" << qPrintable(texto);
        const QString cru = QString::fromUtf8(c.soNoLogErros);
        if (!cru.isEmpty()) {
            EXPECT_FALSE(texto.contains(cru, Qt::CaseInsensitive)) << qPrintable(texto);
            EXPECT_TRUE(logErros().contains(cru, Qt::CaseInsensitive)) << qPrintable(logErros());
        }
        if (dados.AdoImp.isOpen()) dados.AdoImp.close();
        if (conta("SELECT COUNT(*) FROM pg_views WHERE viewname = 'tmp_entidade'") > 0) cn.execute("DROP VIEW Tmp_Entidade");
    }
}

TEST_P(MensagensImportacao, ContribuinteDiferenteDizOsDoisNumerosEDeOndeVem) {
    {
        FicheiroPosto f(dados.FicheiroPosto);
        f.carimbo("Exportação", "PT 999 888 777", "P01");
    }
    dados.CarregarFicheiroPosto();
    EXPECT_TRUE(log.contains("«Nº de Contribuinte Inválido»"));
    const QStringList detalhe = log.filter("PT 999 888 777");
    ASSERT_EQ(detalhe.size(), 1) << qPrintable(log.join('\n'));
    EXPECT_TRUE(detalhe[0].contains("PT500100200"));
    EXPECT_TRUE(detalhe[0].contains("velmora-admin contribuinte"));
}

}  // namespace
