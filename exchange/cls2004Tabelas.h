// The table copy engine: moves a table between two connections, each a post's or export
// file (SQLite) or the central database (PostgreSQL), for the import's staging and the export.
#pragma once

#include "exchange/CamposTabela.h"
#include "platform/Db.h"
#include "platform/Progress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class cls2004MotorSQL;

class cls2004Tabelas {
public:
    // The engine's own dialect codes of a side, never the session dialect's engine codes.
    enum TipoBD : int {
        BDFicheiro = 0,  // an exchange file (SQLite)
        BDCentral = 1,   // the central database (PostgreSQL)
    };

    // Row count of the last operation that counts rows (the appends); operation 0 leaves it.
    int NumRegistos = 0;
    // Kept for the caller; no operation reads or writes it.
    short CtrExisteRegisto = 0;
    // Text of the last failure; written only when an operation fails.
    QString MsgErro;
    // True when the last operation failed because a connection to the central database was lost
    // (a copy's own connection, lost again once taken up again): no fault of the rows.
    bool PerdeuLigacao = false;

    // Progress bars 1 to 3, the texts that show their values and maxima, and the captions
    // cleared with bars 2 and 3. Each may be left unset; every failure of the display is ignored.
    platform::Progress* ObjBarra = nullptr;
    platform::Progress* ObjBarra2 = nullptr;
    platform::Progress* ObjBarra3 = nullptr;
    platform::Progress* ObjLbl2 = nullptr;
    platform::Progress* ObjLbl3 = nullptr;
    platform::Progress* ObjVerValor = nullptr;
    platform::Progress* ObjVerValor2 = nullptr;
    platform::Progress* ObjVerValor3 = nullptr;
    platform::Progress* ObjVerMax = nullptr;
    platform::Progress* ObjVerMax2 = nullptr;
    platform::Progress* ObjVerMax3 = nullptr;

    TipoBD TipoBDOri = BDFicheiro;
    TipoBD TipoBDDest = BDFicheiro;
    // The caller's connections: the engine never opens or closes them.
    platform::Connection* AdoDest = nullptr;
    platform::Connection* AdoOri = nullptr;
    // Given a source table's name and columns as its catalogue has them, changes the kinds the
    // copies 0 and 2 read and make them of (the staging of a post's file: ColunasEstagiadas);
    // unset, the catalogue's kinds.
    std::function<void(const QString& tabela, std::vector<exchange::CampoTabela>& campos)> AcertarTiposOrigem;

    // ---- re-creation without rows, appends, statements with exclusions (operations 1 to 3)
    // The columns operation 3 leaves out of its statements, rebuilt by each call.
    QStringList CamposExcluidos;
    // The columns the import of saved lots leaves out; read by CampoIncluidoLote.
    QStringList CamposExcluidosLote;
    // The trimmed value of the last CAMINHO_GUARDADO column a row of operations 3 and 5 carried.
    QString CaminhoGuardado;
    // ---- end of operations 1 to 3

    // Runs one table operation from sOrigem on AdoOri to sDestino on AdoDest: 0 copies the
    // table with its (filtered) rows, re-creating the destination; 1 re-creates it without rows;
    // 2 appends the rows to the existing destination in batches; 3 appends them by a statement
    // per row, leaving out ChaveID, long binary data and the columns the destination lacks;
    // 4 inserts them into an existing table under the destination's own identifiers (the
    // import's insertions); 5 appends them by a statement per row, each row in a transaction of
    // its own, bringing in first the saved lot file a row names (import of saved lots).
    // sFiltroOrigem is a condition in the source's SQL placed after
    // " WHERE " (blank: every row; operation 1 ignores it); ChaveID is read by operation 3 only.
    // False on failure, with the text in MsgErro; an unknown code answers false and leaves
    // MsgErro as it was.
    bool OperacaoTabela(const QString& sOrigem, const QString& sDestino, int TipoOperacao,
                        const QString& sFiltroOrigem = QString(), const QString& ChaveID = QString());

private:
    // ---- insertion of filtered rows (operation 4)
    // How a kept column's value is written.
    enum class TipoValor { Numero, Texto, Data };
    struct CampoInserir {
        QString Nome;  // as the source spells it
        int Origem = 0;  // its position in the source's rows
        exchange::CampoTabela CampoOrigem;
        exchange::TipoCampo TipoDestino = exchange::TipoCampo::Outro;
        TipoValor Valor = TipoValor::Texto;
        bool DiaEmTexto = false;  // the destination keeps a day as its 'yyyy-MM-dd' text
    };
    // The columns operation 4 writes, in the source's order; rebuilt by each call.
    std::vector<CampoInserir> CamposInserir;
    bool InserirRegistos(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);
    // Operation 4 in one INSERT ... SELECT within the database: the rows inserted, or nothing
    // when the statement cannot carry the rows (it failed, or a value needs the row-by-row rules).
    std::optional<long long> InserirRegistosNaBase(const QString& sOrigem, const QString& sDestino, const QString& onde);
    // Operation 4 reading the rows: false with erro at the first row that fails.
    bool InserirRegistosLinhas(const QString& sOrigem, const QString& sDestino, const QString& onde, QString& erro);
    // ---- end of operation 4

    // ---- import of saved lots (operation 5)
    // The engine's own connection to a lot file: opened by ImportarLote, left open on the last
    // lot until the next one.
    std::unique_ptr<platform::Connection> AdoLote;
    bool ImportarRegistos(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);
    // Brings the tables of the lot file at caminho into the destination tables of their names;
    // false with MsgErro set when the lot was imported before, cannot be opened or a copy fails.
    bool ImportarLote(const QString& caminho);
    // True when the lot the file's name stands for (model letter and number) is not yet in
    // Lote_Guardado, and when that cannot be told; MsgErro holds the already-imported text.
    bool LoteNaoImportado(const QString& caminho);
    // Appends the rows of a table of the lot file to the destination table, a statement per row.
    bool CopiarTabelaLote(const QString& tabelaLote, const QString& tabelaDestino, const QString& filtro);
    // " VALUES ( ... ) " for a row of a lot table; "" with MsgErro set when a value cannot be written.
    QString ConstruirValoresLote(const platform::Record& linha, const std::vector<exchange::CampoTabela>& campos);
    // ---- end of operation 5

    // ---- operations 1 to 3
    bool RecriarTabela(const QString& sOrigem, const QString& sDestino);
    bool AcrescentarDados(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);
    bool InserirDados(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem, const QString& ChaveID);
    // " VALUES ( ... ) " for a row of the source whose fields are campos, the columns that
    // CampoIncluido admits; "" after showing the error when a value cannot be written.
    QString ConstruirValores(const platform::Record& linha, const std::vector<exchange::CampoTabela>& campos);
    // The literal of one value of that column in ConstruirValores' forms; raises when the value
    // cannot be written.
    QString LiteralCampo(const exchange::CampoTabela& campo, const QVariant& valor) const;
    bool CampoIncluido(const QString& nome) const;
    bool CampoIncluidoLote(const QString& nome) const;
    // Copies the configuration column of a listing table to the destination row of the same key.
    bool CopiarCamposBinarios(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);
    // ---- end of operations 1 to 3

    bool CopiarTabela(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);
    // Drops the destination table when there is one; true in every case.
    bool ApagarTabela(const QString& nome);
    // Creates the destination table with one column per source column, typed for the pair of
    // dialects; false with MsgErro set when the statement fails.
    bool CriarTabela(const std::vector<exchange::CampoTabela>& campos, const QString& nome);
    // The column type text of a source column in the destination; the marker " TIPODADOS(n)"
    // where the pair of dialects does not carry the kind, so the creation fails naming it.
    QString TextoTipo(const exchange::CampoTabela& campo) const;

    void IniciarBarra(long long max, short bar);
    void AvancarBarra(long long n, short bar);
    void FecharBarra(short bar);

    // The source's rows read forward: proxima moves to the next row (false at the end; raises when
    // the source cannot be read), valor gives the current row's value of a source column.
    struct LinhasOrigem {
        std::function<bool()> proxima;
        std::function<QVariant(int)> valor;
    };
    // A cursor's rows as LinhasOrigem.
    static LinhasOrigem LinhasDoCursor(platform::Cursor& cursor, platform::Record& linha);
    // Appends the source's rows to sDestino in batches (column nomes[j] fed by the source column
    // origem[j], made fit for tipos[j]); a batch that fails is sent again row by row, so the rows
    // before the failing one stay. False with erro, the failing row's description.
    bool EnviarLinhas(const LinhasOrigem& linhas, const QString& sDestino, const QStringList& nomes,
                      const std::vector<int>& origem, const std::vector<exchange::TipoCampo>& tipos, QString& erro);

    // Writes a batch of rows to sDestino in one go; should that fail, the rows go again one at a
    // time, so the rows before the failing one stay and erro names that row's fault. Each attempt
    // is a transaction (a savepoint inside the caller's; a file's own through SQLite's library
    // when its connection holds none), so a batch the connection sends as several statements
    // never half-stays to be written twice. enviadas counts the rows written; the batch is
    // emptied on success.
    bool EnviarLote(const QString& sDestino, const QStringList& nomes, std::vector<QVariantList>& lote, long long& enviadas,
                    QString& erro);

    // Opens the source's rows (all, or those of the filter) with their count and columns; false
    // with MsgErro set when the table cannot be read or its columns are not in the catalogue.
    // Without comLinhas only the count and the columns are read.
    bool AbrirOrigem(const QString& sOrigem, const QString& sFiltroOrigem, long long& total,
                     std::optional<platform::Cursor>& linhas, std::vector<exchange::CampoTabela>& campos,
                     bool comLinhas = true);
    // The rows of a copy whose destination is ready (nomes[j] fed by the source column origem[j]):
    // in bulk when emMassa, and when refused there or without it, read with SQLite's own library
    // (pelaBiblioteca) or from the source's cursor (linhas, opened again after a refused bulk
    // copy) and sent in batches. False with MsgErro set.
    bool EnviarDados(const QString& sOrigem, const QString& sFiltroOrigem, const QString& onde,
                     std::vector<exchange::CampoTabela>& campos, const QString& sDestino, const QStringList& nomes,
                     const std::vector<int>& origem, const std::vector<exchange::TipoCampo>& tipos, long long total,
                     bool emMassa, bool pelaBiblioteca, std::optional<platform::Cursor>& linhas);
    // ---- rows in bulk between a file and the central database
    // True when a copy's rows may go in bulk: a file's table into the central database or a
    // central table (not a temporary one) into a file, neither connection inside a transaction
    // (the bulk path runs on connections of its own, which could not join it) but for a central
    // source's transaction that has written nothing yet (the bulk path reads what it would read).
    bool EmMassaPossivel(const QString& sOrigem);
    // True when the source's rows are read with SQLite's own library, each statement bounded by
    // the command time-out: a file's table, its connection holding no transaction (another
    // connection sees what it committed) and not the destination's.
    bool LeituraPelaBiblioteca() const;
    // The rows of the source's table (of the filter onde) counted with SQLite's own library.
    // Raises platform::Failure.
    long long ContarNoFicheiro(const QString& sOrigem, const QString& onde);
    enum class ResultadoMassa {
        Copiadas,   // every row went
        Recusadas,  // the destination refused a row, or the path cannot be taken (its copy
                    // connection does not open): nothing stayed
        Falhou,     // the file cannot be read, or the copy's connection was lost again once taken
                    // up again: nothing stayed, MsgErro (and PerdeuLigacao) say why
    };
    // The rows of a copy in bulk (read with SQLite's library or by COPY, written by COPY or with
    // one prepared insert), in one transaction of the destination. A copy whose connection to the
    // central database is lost goes again, whole, on a fresh one, once. When none went, the bar is
    // set back to the start of its total; after Recusadas the caller sends the rows through the
    // destination's connection, which keeps every row before a failing one and names its fault.
    ResultadoMassa EnviarEmMassa(const QString& sOrigem, const QString& onde, const std::vector<exchange::CampoTabela>& campos,
                                 const QString& sDestino, const QStringList& nomes, const std::vector<int>& origem,
                                 const std::vector<exchange::TipoCampo>& tipos, long long total);
    // The rows of a file's table read with SQLite's own library and sent as EnviarLinhas sends
    // them. False with MsgErro set: "FALHA PESQUISA TABELA" when the file cannot be read (the
    // rows read before stay), "FALHA COPIAR DADOS DE" when a row fails.
    bool EnviarLinhasDoFicheiro(const QString& sOrigem, const QString& onde, const std::vector<exchange::CampoTabela>& campos,
                                const QString& sDestino, const QStringList& nomes, const std::vector<int>& origem,
                                const std::vector<exchange::TipoCampo>& tipos);
    // ---- end of rows in bulk

    // Plain table names and both connections set and open; false with MsgErro set.
    bool LigacoesAceites(const QString& sOrigem, const QString& sDestino);
    // The refusals that keep a call from dropping what it must not: names that are not plain
    // identifiers, the source itself, a table of the company's schema. False with MsgErro set.
    bool DestinoAceite(const QString& sOrigem, const QString& sDestino);
};
