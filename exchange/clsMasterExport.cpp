// The export window's engine: connections, INFOEXPORT and the work tables of a run.
#include "exchange/clsMasterExport.h"
#include "platform/Passo.h"

#include "exchange/TabelasInterno.h"

#include "config/ConfigBase.h"
#include "platform/ConnectString.h"
#include "platform/Failure.h"
#include "platform/TextFiles.h"
#include "shell/Schema.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/clsTesteOBDC.h"
#include "shell/cls2004MotorSQL.h"

namespace {

// Parts the heading of a message from its detail, such as the failure's description or the
// connection text in brackets.
const QString CR = QStringLiteral("\r");

}  // namespace

// The list is in the order the work tables are made. Its third text does more than caption a step:
// where it is filled, CriarTabelasLigacao also adds the column CodEntidade to that work table;
// where it is empty, the table stays as made. Today that means ClienteRCC, ClienteDesconto and
// FamiliaDesconto. The list is built on the first call and lives until the program ends, so the
// reference may be kept.
const std::vector<clsMasterExport::TabelaLigacao>& clsMasterExport::TabelasLigacao() {
    static const std::vector<TabelaLigacao> t = {
        {QStringLiteral("Documento"), QStringLiteral("CRIAR TABELA DE DOCUMENTOS..."), {}},
        {QStringLiteral("LinhaDocumento"), QStringLiteral("CRIAR TABELAS PARA LINHAS DE DOCUMENTOS..."), {}},
        {QStringLiteral("Entidade"), QStringLiteral("CRIAR TABELAS PARA ENTIDADES..."), {}},
        {QStringLiteral("Cliente"), QStringLiteral("CRIAR TABELAS PARA CLIENTES..."), {}},
        {QStringLiteral("ClienteRCC"), QStringLiteral("CRIAR TABELA DADOS DA ANTIGUIDADE DOCUMENTOS..."),
         QStringLiteral("CRIAR TABELA DADOS DA ANTIGUIDADE DOCUMENTOS...")},
        {QStringLiteral("ArmProd"), QStringLiteral("CRIAR TABELAS PRODUTOS EM ARMAZEM..."), {}},
        {QStringLiteral("ClienteDesconto"), QStringLiteral("CRIAR TABELA CLIENTE/DESCONTO..."),
         QStringLiteral("ALTERAR TABELA CLIENTE/DESCONTO...")},
        {QStringLiteral("FamiliaDesconto"), QStringLiteral("CRIAR TABELA DESCONTOS/FAMILIA..."),
         QStringLiteral("ALTERAR TABELA DE DESCONTO FAMILIA...")},
        {QStringLiteral("Produto"), QStringLiteral("CRIAR TABELA DE PRODUTOS..."), {}},
        {QStringLiteral("ProdutoPmc"), QStringLiteral("CRIAR TABELA DE PRODUTOS/PMC..."), {}},
        {QStringLiteral("ProdutoLote"), QStringLiteral("CRIAR TABELA DE LOTES DE PRODUTOS..."), {}},
        {QStringLiteral("ArmazemLote"), QStringLiteral("CRIAR TABELA DE LOTES POR ARMAZEM..."), {}},
    };
    return t;
}

// The same twelve names as in TabelasLigacao, in a slightly different order. Each file table is
// made from the work table of its name, so a name added here needs its entry there too, or the
// second pass of CriarTabelasLigacao has no work table to start from.
const std::vector<std::pair<QString, QString>>& clsMasterExport::TabelasFicheiro() {
    static const std::vector<std::pair<QString, QString>> t = {
        {QStringLiteral("Documento"), QStringLiteral("CRIAR TABELA DE DOCUMENTOS...")},
        {QStringLiteral("LinhaDocumento"), QStringLiteral("CRIAR TABELAS PARA LINHAS DE DOCUMENTOS...")},
        {QStringLiteral("Entidade"), QStringLiteral("CRIAR TABELAS PARA ENTIDADES...")},
        {QStringLiteral("ArmProd"), QStringLiteral("CRIAR TABELAS PRODUTOS EM ARMAZEM...")},
        {QStringLiteral("Cliente"), QStringLiteral("CRIAR TABELAS PARA CLIENTES...")},
        {QStringLiteral("ClienteRCC"), QStringLiteral("CRIAR TABELAS PARA ANTIGUIDADE DE DOCUMENTOS...")},
        {QStringLiteral("ClienteDesconto"), QStringLiteral("CRIAR TABELAS PARA DESCONTOS/CLIENTES...")},
        {QStringLiteral("FamiliaDesconto"), QStringLiteral("CRIAR TABELA DESCONTOS/FAMILIA...")},
        {QStringLiteral("Produto"), QStringLiteral("CRIAR TABELAS PARA PRODUTOS...")},
        {QStringLiteral("ProdutoPmc"), QStringLiteral("CRIAR TABELAS PARA PRODUTOS/PMC...")},
        {QStringLiteral("ProdutoLote"), QStringLiteral("CRIAR TABELAS PARA LOTES DE PRODUTOS...")},
        {QStringLiteral("ArmazemLote"), QStringLiteral("CRIAR TABELAS PARA LOTES POR ARMAZENS...")},
    };
    return t;
}

// A panel that was not given is passed over, so the steps run the same without a window to show
// them.
void clsMasterExport::mostra(platform::Progress* p, const QString& texto) {
    if (!p) return;
    p->setText(texto);
    p->refresh();
}

void clsMasterExport::mostraPainel(const QString& texto) { mostra(Painel, texto); }

// Sets the length of the run and starts it at zero; the running count itself is held by the caller
// and moved by avancaBarra.
void clsMasterExport::iniciaBarra(int maximo) {
    if (!BARRA) return;
    BARRA->setRange(0, maximo);
    BARRA->setValue(0);
}

// The count belongs to the caller and moves on even when there is no bar. With valor at 4, the
// call leaves 5 in it, sets the bar to 5 and shows "5" in Painel3.
void clsMasterExport::avancaBarra(int& valor) {
    ++valor;
    if (BARRA) {
        BARRA->setValue(valor);
        BARRA->refresh();
    }
    mostra(Painel3, QString::number(valor));
}

// Takes the stored connection text as a base and sets only its DBQ item to the trimmed path, so
// the driver and the other items stay as configured. Empty when there is no base text; both
// callers treat an empty result as a failure and must not open it.
QString clsMasterExport::LigacaoFicheiro(const QString& caminho) {
    const QString base = KV2004RotinasBase::LerLigacao(QStringLiteral("RIVOVOVA")).trimmed();
    if (base.isEmpty()) return QString();
    // The path is set through the tokenizer, which braces it when it holds ";" or braces.
    const QString ligacao = KV2004RotinasBase::MudaItemLigacao(base, QStringLiteral("DBQ"), caminho.trimmed());
    return ligacao;
}

// The file comes from opening a connection of its own and closing it again, leaving AdoExport
// untouched. No table is made at this point: INFOEXPORT is added later, when LigarBasesDados finds
// it lacking. The text in erro is written only on failure.
bool clsMasterExport::CriarFicheiro(const QString& caminho, QString& erro) {
    const QString ligacao = LigacaoFicheiro(caminho);
    if (ligacao.isEmpty()) {
        erro = QStringLiteral("O ficheiro ") + platform::inProgramFolder(QStringLiteral("SedeKV.txt")) +
               QStringLiteral(" não existe ou tem a primeira linha vazia: ela diz com que controlador se abre o ficheiro "
                              "de exportação (ex.: DRIVER=SQLite3).");
        return false;
    }
    try {
        platform::Connection f;
        f.open(ligacao, 0, 0, true);
        f.close();
        return true;
    } catch (const std::exception& e) {
        erro = QStringLiteral("Não foi possível criar o ficheiro de exportação ") + caminho + CR + exchange::interno::InfoErro(e).Description;
        return false;
    }
}

// The order matters: the central database first, then a trial of the file's connection, then
// AdoExport, and last INFOEXPORT, which needs AdoExport open. A failure shows its message and ends
// the call at once; connections opened before it stay open, so a failing file leaves AdoCentral
// open until Fechar or the next call.
bool clsMasterExport::LigarBasesDados(const QString& ficheiro, int tempoEspera) {
    ErroExportacao.clear();
    ficheiro_ = ficheiro.trimmed();
    // A failing close is only recorded, so that what is left of an earlier run does not by itself
    // keep the new connection from being tried.
    try {
        AdoCentral.close();
    } catch (...) {
        platform::registaFalha(QStringLiteral("Exportação: fechar a ligação à empresa"));
    }
    mostraPainel(QStringLiteral("CONFIGURAR LIGAÇÕES..."));
    try {
        AdoCentral.open(Globais::LigacaoEmpresa, tempoEspera, tempoEspera);
    } catch (const std::exception&) {
        // Without the central database nothing can be exported: shown as a failed connection.
        KV2004RotinasBase::MostraInfo(QStringLiteral("FALHA NA LIGAÇÃO Á BASE DE DADOS CENTRAL.") + CR + QStringLiteral("(") +
                                          KV2004RotinasBase::OcultaSenha(Globais::LigacaoEmpresa) + QStringLiteral(")"),
                                      Titulo, 4);
        return false;
    }

    const QString ligacao = LigacaoFicheiro(ficheiro);
    clsTesteOBDC teste;
    // An empty text never reaches Connect, as the test stops at its first half. The trial uses an
    // object of its own, so a file that cannot be reached leaves AdoExport as it was.
    if (ligacao.isEmpty() || !teste.Connect(ligacao)) {
        KV2004RotinasBase::MostraInfo(QStringLiteral("FALHA NA LIGAÇÃO Á BASE DE DADOS DE EXPORTAÇÃO.") + CR + QStringLiteral("(") +
                                          KV2004RotinasBase::OcultaSenha(ligacao) + QStringLiteral(")"),
                                      Titulo, 4);
        return false;
    }
    try {
        AdoExport.close();
        AdoExport.open(ligacao, Globais::TempoLigacao, Globais::TempoComando);
    } catch (const std::exception&) {
        KV2004RotinasBase::MostraInfo(QStringLiteral("FALHA NA LIGAÇÃO Á BASE DE DADOS DE EXPORTAÇÃO.") + CR + QStringLiteral("(") +
                                          KV2004RotinasBase::OcultaSenha(ligacao) + QStringLiteral(")"),
                                      Titulo, 4);
        return false;
    }

    // A new object for each connection, so no message or exclusion list of an earlier run carries
    // over. Its two ends are not set yet; CriarTabelasLigacao does that before using it.
    Tabelas = std::make_unique<cls2004Tabelas>();
    Tabelas->ObjBarra = BARRA;
    return VerificarInfoExport();
}

// The column CTR is the test, not the table: an INFOEXPORT that has it is kept with its rows,
// while one without it is made anew and loses them.
bool clsMasterExport::VerificarInfoExport() {
    if (KV2004RotinasBase::ExisteCampo(QStringLiteral("CTR"), QStringLiteral("INFOEXPORT"), AdoExport)) return true;
    return CriarInfoExport();
}

bool clsMasterExport::CriarInfoExport() {
    const cls2004MotorSQL m = MotorSQL(AdoExport);
    const QString ctr = KV2004RotinasBase::RetiraEspacos(Config().ContribuinteEmpresa);
    // A file without the table (a new export file) has nothing to drop: only a table without
    // the column CTR is dropped, so a new file is prepared without an error shown.
    const bool existe = AdoExport.tableExists(QStringLiteral("INFOEXPORT"));
    const QStringList sql = {
        existe ? QStringLiteral("DROP TABLE INFOEXPORT ") : QString(),
        schema::createTableSql(schema::workTable(QStringLiteral("INFOEXPORT")), m),
        QStringLiteral("INSERT INTO INFOEXPORT (ID, DataExport, Descricao, Ctr, DtPMC) VALUES (1, '1900-01-01', ") +
            KV2004RotinasBase::TextoSQL(SemExportacao) + QStringLiteral(", ") + KV2004RotinasBase::TextoSQL(ctr) +
            QStringLiteral(", ") + KV2004RotinasBase::TextoSQL(Config().PmcData) + QStringLiteral(")"),
    };
    // The list keeps three places even when there is nothing to drop, so index 2 is always the
    // INSERT. For a new file, place 0 is empty and skipped, 1 creates the table, and 2 writes one
    // row, giving true. A statement that fails is shown and the next still tried; the result rests
    // on the INSERT alone.
    long long escritas = 0;
    for (int i = 0; i < sql.size(); ++i) {
        if (sql.at(i).isEmpty()) continue;
        try {
            const long long n = AdoExport.execute(sql.at(i));
            if (i == 2) escritas = n;
        } catch (const std::exception& e) {
            KV2004RotinasBase::MostraErro(QStringLiteral("INFORMAÇÃO DE EXPORTAÇÃO"), 0, exchange::interno::InfoErro(e));
        }
    }
    return escritas > 0;
}

// An empty table and a failed read give the same answer, PrimeiraExportacao. A table just made by
// CriarInfoExport gives SemExportacao instead, the description its first row carries.
QString clsMasterExport::UltimaExportacao() {
    try {
        const auto linha = AdoExport.selectOne(QStringLiteral("SELECT * FROM INFOEXPORT"));
        if (!linha) return PrimeiraExportacao;
        return linha->text(QStringLiteral("DESCRICAO"));
    } catch (const std::exception&) {
        return PrimeiraExportacao;
    }
}

// The result is false whatever the text, so a failing step can show its message and leave in one
// return.
bool clsMasterExport::falhaTabela(const QString& texto) {
    KV2004RotinasBase::MostraErro(texto, 0);
    return false;
}

bool clsMasterExport::CriarTabelasLigacao() {
    // The work tables made, and the central columns read for the file's tables, in one
    // transaction: one commit for the step. Those made before a failure stay.
    exchange::interno::TransaccaoPasso passo(AdoCentral);
    // Without a previous LigarBasesDados the object is made here, with no bar attached.
    if (!Tabelas) Tabelas = std::make_unique<cls2004Tabelas>();
    cls2004Tabelas& t = *Tabelas;
    mostraPainel(QStringLiteral("CRIAR TABELAS DE LIGAÇÃO..."));
    // In the first pass both ends are the central database: each table serves as the model for its
    // work table, named by NomeTrabalho.
    t.AdoOri = &AdoCentral;
    t.AdoDest = &AdoCentral;
    t.TipoBDOri = cls2004Tabelas::BDCentral;
    t.TipoBDDest = cls2004Tabelas::BDCentral;
    const cls2004MotorSQL m = MotorSQL(AdoCentral);
    for (const TabelaLigacao& l : TabelasLigacao()) {
        mostraPainel(l.textoCriar);
        if (!t.OperacaoTabela(l.tabela, NomeTrabalho(l.tabela), 1)) return falhaTabela(t.MsgErro);
        if (l.textoAlterar.isEmpty()) continue;
        mostraPainel(l.textoAlterar);
        try {
            AdoCentral.execute(schema::addWorkColumnSql(NomeTrabalho(l.tabela), exchange::ColunaCodEntidade, m));
        } catch (const std::exception& e) {
            // Without CodEntidade the steps that fill the table would put their rows out of place.
            return falhaTabela(QStringLiteral("FALHA ALTERAR TABELA ") + NomeTrabalho(l.tabela) + CR + exchange::interno::InfoErro(e).Description);
        }
    }
    mostraPainel(QStringLiteral("PRONTO A EXPORTAR..."));

    // Only the destination changes. The origin stays central, so the second pass starts from the
    // work tables just made, CodEntidade included where it was added. The connection and its kind
    // must change together, since the copy engine chooses how it writes by the kind.
    t.AdoDest = &AdoExport;
    t.TipoBDDest = cls2004Tabelas::BDFicheiro;
    for (const auto& [tabela, texto] : TabelasFicheiro()) {
        mostraPainel(texto);
        if (!t.OperacaoTabela(NomeTrabalho(tabela), tabela, 1)) return falhaTabela(t.MsgErro);
    }
    mostraPainel(QStringLiteral("PRONTO A EXPORTAR..."));

    // INFOEXPORT is in neither list, so it is checked apart; when it already has CTR this changes
    // nothing.
    if (!VerificarInfoExport()) return falhaTabela(QStringLiteral("INFORMAÇÃO DE EXPORTAÇÃO"));
    return true;
}

// Closes the central connection alone; a failure to close is recorded and not passed on to the
// caller.
void clsMasterExport::Fechar() {
    try {
        AdoCentral.close();
    } catch (...) {
        platform::registaFalha(QStringLiteral("Exportação: fechar a ligação à empresa"));
    }
}
