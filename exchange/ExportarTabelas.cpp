// The export's copies of whole tables, of the customer and family discounts, and of the
// customers and entities into the export file for the posts.
#include "exchange/CamposTabela.h"
#include "exchange/TabelasInterno.h"
#include "exchange/clsMasterExport.h"
#include "shell/Schema.h"

using exchange::interno::CR;
using exchange::interno::Descricao;
using exchange::interno::TransaccaoPasso;

namespace {

// A table of the export file is spelt as the schema registry spells it, whatever spelling the
// caller (or PostgreSQL's catalogue) gives.
QString NomeFicheiro(const QString& tabela) {
    if (const schema::Table* t = exchange::TabelaRegistada(tabela)) return t->name;
    return tabela;
}

}  // namespace

void clsMasterExport::ligaMotorFicheiro() {
    if (!Tabelas) {
        Tabelas = std::make_unique<cls2004Tabelas>();
        Tabelas->ObjBarra = BARRA;
    }
    Tabelas->AdoOri = &AdoCentral;
    Tabelas->TipoBDOri = cls2004Tabelas::BDCentral;
    Tabelas->AdoDest = &AdoExport;
    Tabelas->TipoBDDest = cls2004Tabelas::BDFicheiro;
}

bool clsMasterExport::PassarTabela(const QString& tabela, const QString& filtro) {
    mostraPainel(QStringLiteral("PASSAGEM DA TABELA :") + tabela + QStringLiteral("..."));
    ligaMotorFicheiro();
    if (Tabelas->OperacaoTabela(tabela, NomeFicheiro(tabela), 0, filtro, QString())) return true;
    ErroExportacao = Tabelas->MsgErro;
    return false;
}

bool clsMasterExport::PassarDescontosCliente() { return PassarDescontos(QStringLiteral("ClienteDesconto")); }

bool clsMasterExport::PassarDescontosFamilia() { return PassarDescontos(QStringLiteral("FamiliaDesconto")); }

bool clsMasterExport::PassarDescontos(const QString& tabela) {
    mostraPainel(QStringLiteral("PASSAGEM DA TABELA :") + tabela + QStringLiteral("..."));
    const QString trabalho = NomeTrabalho(tabela);
    // The work table has the discount table's columns in order, then CodEntidade: the INSERT
    // names no columns. A failing statement ends the copy with the database's own text.
    try {
        // The work table emptied and filled with one commit, before the copy reads it.
        TransaccaoPasso passo(AdoCentral);
        AdoCentral.execute(QStringLiteral("DELETE FROM ") + trabalho);
        AdoExport.execute(QStringLiteral("DELETE FROM ") + NomeFicheiro(tabela));
        AdoCentral.execute(QStringLiteral("INSERT INTO ") + trabalho + QStringLiteral(" SELECT D.*, C.CodEntidade FROM ") + tabela +
                           QStringLiteral(" AS D  LEFT JOIN Cliente AS C ON D.IdCliente = C.IdEntidade "));
        passo.conclui();
    } catch (const std::exception& e) {
        ErroExportacao = Descricao(e);
        return false;
    }
    ligaMotorFicheiro();
    TransaccaoPasso leitura(AdoCentral);
    if (Tabelas->OperacaoTabela(trabalho, NomeFicheiro(tabela), 0, QString(), QString())) return true;
    ErroExportacao = Tabelas->MsgErro;
    return false;
}

bool clsMasterExport::ExportarClientesEntidades() {
    static const char* const textos[] = {
        "] Na eliminação de dados de Cliente.",    "] Na passagem de dados de Cliente.",
        "] Na actualização de dados de Cliente.",  "] Na eliminação de dados de Entidades.",
        "] Na passagem de dados de Entidades.",    "] Na actualização de dados de Entidades.",
    };
    // The bar's value is kept here too: the copy engine drives the same bar during the copies,
    // and the failure's number is the routine's own count.
    int valor = 0;
    int passo = 0;
    const auto avanca = [&] { avancaBarra(valor); };
    const auto fechaBarra = [&] {
        if (BARRA) BARRA->setVisible(false);
        mostra(Painel3, QString());
        mostra(Painel2, QString());
    };
    const auto falha = [&](int passoTexto) {
        ErroExportacao = QStringLiteral("ANOMALIA Nº[E-") + QStringLiteral("%1").arg(valor, 3, 10, QLatin1Char('0')) +
                         QString::fromUtf8(textos[passoTexto]) + CR +
                         QStringLiteral("Terminar a Aplicação e Contactar os seus serviços técnicos.");
        fechaBarra();
        return false;
    };

    iniciaBarra(8);
    if (BARRA) BARRA->setVisible(true);
    mostraPainel(QStringLiteral("PASSAGEM DE ENTIDADES..."));
    mostra(Painel2, QStringLiteral("6"));
    mostra(Painel3, QString());

    const QString alterados = QStringLiteral(" WHERE ExportEntidade = 0 OR ExportEntidade is Null ");
    const QString condicaoClientes = TodosClientes ? QString() : alterados;
    const QString condicaoEntidades = TodasEntidades ? QString() : alterados;

    // Steps 0 to 5 with one commit, before the copies read the work tables.
    TransaccaoPasso escrita(AdoCentral);
    try {
        passo = 0;
        mostraPainel(QStringLiteral("LIMPAR CLIENTES ANTERIORES..."));
        AdoCentral.execute(QStringLiteral("DELETE FROM ZTmp_Cliente "));
        AdoCentral.execute(QStringLiteral("DELETE FROM ZTmp_ClienteRCC "));
        avanca();

        passo = 1;
        mostraPainel(QStringLiteral("COPIAR CLIENTES NOVOS/ALTERADOS..."));
        // With the copy, the customers to mark once their rows are where the posts read them.
        prepararMarcas();
        const QString deClientes = QStringLiteral("   FROM Cliente AS BASEENT ") + condicaoClientes;
        const long long clientes = AdoCentral.execute(
            (MarcarClientes ? registoMarcas(QStringLiteral("Cliente"), QStringLiteral("BASEENT"), QStringLiteral("IdEntidade"), deClientes)
                            : QString()) +
            QStringLiteral("INSERT INTO ZTmp_Cliente   SELECT BASEENT.* ") + deClientes);
        mostra(nCli, QString::number(clientes));
        mostraPainel(QStringLiteral("COPIAR CLIENTES NOVOS/ALTERADOS..."));
        // Each exported customer with an open or partly settled debit still owing more than
        // 0.99: the emission date of the oldest such debit.
        AdoCentral.execute(
            QStringLiteral(" INSERT INTO ZTmp_ClienteRCC (CodEntidade, DtDocAntigo )  "
                           " SELECT E.CodEntidade, MIN(DatEmiDocCC) AS DtDocs "
                           " FROM (  SELECT IdEntidade, CodEntidade FROM CLIENTE ") +
            condicaoClientes +
            QStringLiteral(" ) AS E "
                           " INNER JOIN CCorrente AS CC ON ( E.IdEntidade = CC.IdEntidade  AND TipoEntidadeCC = 1 ) "
                           " WHERE ( SituacaoCC = 0 OR SituacaoCC = 1 ) AND TipoLancCC = 1 "
                           " AND ( ABS(ValorDebCC - ValorCreCC) - ABS(PagoDebCC-PagoCreCC)  "
                           " - ABS(PagPendDebCC-PagPendCreCC) - ABS(DifCambDeb-DifCambCre) ) > 0.99 "
                           " GROUP BY E.IdEntidade, E.CodEntidade "));
        avanca();

        // The marking waits until the file has the rows (below): a copy that fails must not
        // leave customers marked as sent.
        passo = 2;
        mostraPainel(QStringLiteral("SINALIZAR CLIENTES EXPORTADOS..."));
        avanca();

        passo = 3;
        mostraPainel(QStringLiteral("LIMPAR ENTIDADES ANTERIORES..."));
        AdoCentral.execute(QStringLiteral("DELETE FROM ZTmp_Entidade "));
        avanca();

        passo = 4;
        mostraPainel(QStringLiteral("COPIAR ENTIDADES NOVAS/ALTERADAS..."));
        const QString deEntidades = QStringLiteral("  FROM Entidade AS BASEENT ") + condicaoEntidades;
        const long long entidades = AdoCentral.execute(
            (MarcarEntidades ? registoMarcas(QStringLiteral("Entidade"), QStringLiteral("BASEENT"), QStringLiteral("IdEntidade"), deEntidades)
                             : QString()) +
            QStringLiteral("INSERT INTO ZTmp_Entidade  SELECT BASEENT.* ") + deEntidades);
        avanca();
        mostra(nEnt, QString::number(entidades));

        passo = 5;
        mostraPainel(QStringLiteral("SINALIZAR ENTIDADES EXPORTADAS..."));
        avanca();
        escrita.conclui();
    } catch (const std::exception&) {
        return falha(passo);
    }

    if (BARRA) BARRA->setVisible(false);
    mostra(Painel3, QString());
    mostra(Painel2, QString());

    ligaMotorFicheiro();
    {
        // The three copies' reads of the central database with one commit.
        TransaccaoPasso leitura(AdoCentral);
        for (const QString& tabela : {QStringLiteral("Cliente"), QStringLiteral("ClienteRCC"), QStringLiteral("Entidade")}) {
            if (!Tabelas->OperacaoTabela(NomeTrabalho(tabela), NomeFicheiro(tabela), 0, QString(), QString())) return falha(5);
        }
    }

    // Only the rows that reached the file are marked, and only those no posting changed since
    // they were copied; in a run, once the file is in place.
    if (!emExecucao_ && !AplicarMarcas()) return falha(2);
    return true;
}
