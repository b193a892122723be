// The export window's engine: its two connections (the central database and the export file),
// its copy engine, the export's error text, the stamp table INFOEXPORT of the export file and
// the work tables of each run. No widgets: the window shows what it reports.
#pragma once

#include "exchange/cls2004Tabelas.h"
#include "platform/Db.h"
#include "platform/Progress.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class clsMasterExport {
public:
    // The window's caption: the title of its message boxes.
    inline static const QString Titulo = QStringLiteral("EXPORTAR DADOS DA SEDE");
    inline static const QString SemExportacao = QStringLiteral("SEM EXPORTAÇÃO DEFINIDA");
    inline static const QString PrimeiraExportacao = QStringLiteral("Primeira Exportação de Dados");

    // One row of the work tables: the central table, the text shown while its work table is
    // made, and whether the work table gets CodEntidade (with the text of that step).
    struct TabelaLigacao {
        QString tabela;
        QString textoCriar;
        QString textoAlterar;  // "" when no column is added
    };
    // The twelve work tables in the order they are made; each is "ZTmp_" + the central name.
    static const std::vector<TabelaLigacao>& TabelasLigacao();
    // The exchange tables of the export file made empty from the work tables, in their order,
    // with the text of each step.
    static const std::vector<std::pair<QString, QString>>& TabelasFicheiro();
    static QString NomeTrabalho(const QString& tabela) { return QStringLiteral("ZTmp_") + tabela; }

    platform::Connection AdoCentral;
    platform::Connection AdoExport;
    // The window's copy engine, made anew at each connection.
    std::unique_ptr<cls2004Tabelas> Tabelas;
    // Set by a copy step that fails; shown when a run fails.
    QString ErroExportacao;

    // Panel 1 of the status bar and the copy engine's bar (BARRA); either may be unset.
    platform::Progress* Painel = nullptr;
    platform::Progress* BARRA = nullptr;

    // The export file's connection string: the first line of SedeKV.txt + ";DBQ=" + the trimmed
    // path; "" when SedeKV.txt gives no line.
    static QString LigacaoFicheiro(const QString& caminho);
    // Creates a new, empty export file at caminho through that connection (its stamp table is
    // made when the window connects to it); false with the reason in erro.
    static bool CriarFicheiro(const QString& caminho, QString& erro);

    // Opens the central database with the wait time (seconds) as both time-outs and the export
    // file, makes a new copy engine and makes sure of INFOEXPORT. A failure is shown (stop box
    // or error dialog) and answers false; the window then shows it as not connected.
    bool LigarBasesDados(const QString& ficheiro, int tempoEspera);
    // True when INFOEXPORT has its column CTR, else the result of CriarInfoExport.
    bool VerificarInfoExport();
    // Drops and creates INFOEXPORT with its first row; each failing statement is shown and the
    // next one runs; true when the row was written.
    bool CriarInfoExport();
    // The text of the last export: Descricao of INFOEXPORT's first row, or PrimeiraExportacao
    // when it has none.
    QString UltimaExportacao();
    // Re-creates the work tables of the central database and the empty exchange tables of the
    // export file; the first failure is shown and answers false.
    bool CriarTabelasLigacao();
    // Closes the central connection, ignoring any failure.
    void Fechar();

    // ---- export of whole tables, discounts, customers and entities
    // The window's boxes: EcrVisto(2) "Marcar exportados", EcrVisto(3) "Marcar exportadas",
    // EcrVisto(4) "Exportar todos", EcrVisto(5) "Exportar todas".
    bool MarcarClientes = true;
    bool MarcarEntidades = true;
    bool TodosClientes = false;
    bool TodasEntidades = false;
    // Panels 2 (step count) and 3 (step number) of the status bar, and the counters nCli and
    // nEnt; any may be unset.
    platform::Progress* Painel2 = nullptr;
    platform::Progress* Painel3 = nullptr;
    platform::Progress* nCli = nullptr;
    platform::Progress* nEnt = nullptr;

    // Copies a central table, with the rows of the filter (a condition without WHERE; blank:
    // every row), over the export file's table of the same name. False with the copy engine's
    // text in ErroExportacao; what was written stays.
    bool PassarTabela(const QString& tabela, const QString& filtro);
    // The customer and family discounts, each row with its customer's code (NULL when no
    // customer has its IdCliente). False with the failure's text in ErroExportacao.
    bool PassarDescontosCliente();
    bool PassarDescontosFamilia();
    // Customers (with the date of each one's oldest open debit) and entities, the changed ones
    // or all as the boxes say, into the export file; then marks them exported as the boxes say.
    // False with the "ANOMALIA" text in ErroExportacao.
    bool ExportarClientesEntidades();
    // ---- end of export of whole tables, discounts, customers and entities

    // ---- export of products
    // The window's product options: OptProd 0 "Alterados", 1 "Todos", 2 "Indicados"; the
    // criteria boxes EcrFlag(0) to EcrFlag(4) (reference, family, class and brand ranges, the
    // special condition) with their texts EcrTxt(0) to EcrTxt(8); EcrVisto(0) "Aceitar
    // Existências Negativas" and EcrVisto(1) "Marcar produtos exportados".
    int OpcaoProdutos = 0;
    bool Criterios[5] = {};
    QString TextosCriterios[9];
    bool AceitarNegativas = true;
    bool MarcarProdutos = true;
    // The products' bar (BarProd) and counter (nProd); either may be unset.
    platform::Progress* BarProd = nullptr;
    platform::Progress* nProd = nullptr;
    // References per batch.
    static constexpr int LoteProdutos = 1000;

    // Empties the file's product tables and sends the chosen products, batch by batch, with
    // their average costs, stock per warehouse and lots. True when every batch reached the
    // file (also when no product was chosen); false when a batch failed (its text in
    // ErroExportacao) or the operator ended it from the error window. A failing statement the
    // operator went on after also answers false, once the rest has run, with its anomaly and
    // "EXPORTAÇÃO DE DADOS NÃO CONCLUÍDA" in ErroExportacao.
    bool ExportarProdutos();
    // One batch: the chosen products whose reference lies above inferior (at or above it for
    // the first batch; no lower bound when absent) and at or below superior (none when absent),
    // that also meet extra (a condition starting with " AND "). Answers the batch's product
    // count, 0 after a failure with its text in ErroExportacao. The products are marked
    // exported only after their five tables reached the file.
    int CopiarLoteProdutos(bool primeiro, const std::optional<QString>& inferior, const std::optional<QString>& superior,
                           const QString& extra);
    // Empties the two document work tables; false with its text in ErroExportacao.
    bool EliminarDocumentosAnteriores();
    // The special condition as one condition: its leading AND taken off and the rest in
    // parentheses, " AND ( ... ) "; nothing when it is blank. Refuses (nullopt) a text that
    // could end the statement or hide part of it: ";", a comment, a "$" or a backslash, a
    // quote left open or a parenthesis closed that it did not open.
    static std::optional<QString> CondicaoEspecial(const QString& texto);
    // ---- end of export of products

    // ---- export run
    // The run's bar (ProgBar); may be unset.
    platform::Progress* ProgBar = nullptr;
    // EcrData, the date the stamp carries, and chkZip "c/ ZIP".
    QDate DataExportacao;
    bool Zip = false;
    // The run after its connection: the work tables, the copies in their order, the drop of the
    // work tables, the stamp, then the compaction of the export file named in the settings and,
    // when asked, its ZIP (a failed ZIP is shown and the run still ends well). False at the first
    // step that fails, with its text in ErroExportacao (empty when the step showed its own box);
    // nothing done before is undone.
    bool CorrerExportacao();
    // Drops the work tables, ignoring every failure.
    void EliminarTabelasLigacao();
    // Writes INFOEXPORT's row 1 (updated, or inserted when there is none); false with the
    // database's text in ErroExportacao.
    bool RegistarExportacao(const QDateTime& quando);
    // "Dados EXPORTADOS em " + the date and time in the system's short formats.
    static QString DescricaoExportacao(const QDateTime& quando);
    // Puts the file, under its name, into <its folder>/<its name less the last four characters>.zip.
    // The archive is written beside and renamed into place when complete: an archive there before
    // stays whole until then. False, the archive there before left as it was, when the path has no
    // folder, the name would leave no archive name, or the archive cannot be written.
    bool CompactarZip(const QString& caminho);
    // The file a run writes beside the export file (or its archive) and renames into place when
    // complete, so that a post reads the previous file or the new one, never half of one.
    static QString FicheiroNovo(const QString& caminho) { return caminho + QStringLiteral(".novo"); }
    // The export file the last connection opened (the run's target).
    QString FicheiroExportacao() const { return ficheiro_; }
    // The marks of the exported customers, entities and products that the copies recorded and
    // that no change has touched since they were copied: set in one transaction, then
    // forgotten. Outside a run each step applies its own once its rows reached the file; a run
    // applies them once the file (and its archive, when asked) is in place. False with the
    // database's text in ErroExportacao.
    bool AplicarMarcas();
    // The text of a full disk while writing the export file; empty when the failure's text, or
    // the space left in the file's folder, says nothing of the kind.
    static QString TextoDiscoCheio(const QString& caminho, const QString& erro);
    // ---- end of export run

private:
    // The run's working copy of the export file: the target copied beside it and AdoExport
    // opened on the copy. False with the reason in ErroExportacao.
    bool AbrirFicheiroNovo();
    // Forgets the run's working files (the copy and an archive not yet in place) and its marks.
    void DescartarFicheiroNovo();
    // Makes sure of the central table of recorded marks; outside a run, and when asked, forgets
    // what an earlier step left there.
    void prepararMarcas(bool esquecer = true);
    // The part of a statement that records, with the copy it goes with, the rows of tabela
    // (alias a) that the condition onde chooses, with the version each row has then.
    QString registoMarcas(const QString& tabela, const QString& a, const QString& chave, const QString& de) const;
    // Puts a finished working file in place of the target, replacing it at once.
    bool PorNoLugar(const QString& novo, const QString& destino);

    QString ficheiro_;
    bool emExecucao_ = false;
    // A panel's text, shown at once; nothing when the panel is unset.
    static void mostra(platform::Progress* p, const QString& texto);
    void mostraPainel(const QString& texto);
    // The copy engine's bar (BARRA) of a routine's own steps: set to 0..maximo, then one step
    // at a time with the step's number in panel 3.
    void iniciaBarra(int maximo);
    void avancaBarra(int& valor);
    // The copy engine from the central database to the export file.
    void ligaMotorFicheiro();
    bool PassarDescontos(const QString& tabela);
    bool falhaTabela(const QString& texto);
    // One batch; nullopt after a failure.
    std::optional<int> copiaLote(bool primeiro, const std::optional<QString>& inferior,
                                 const std::optional<QString>& superior, const QString& extra);
};
