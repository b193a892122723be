// The load of a post's data file: the file check, the types to import, the extraction of a
// zipped file, the copy of the post's tables into the central Tmp_ work tables and the stamp.
#include "exchange/DadosImp.h"
#include "platform/BulkCopy.h"
#include "platform/LigacaoPerdida.h"
#include "platform/Passo.h"
#include "platform/SqliteFile.h"

#include "config/ConfigBase.h"
#include "exchange/CamposTabela.h"
#include "exchange/TabelasInterno.h"
#include "exchange/cls2004Tabelas.h"
#include "platform/TextFiles.h"
#include "platform/Transaction.h"
#include "shell/Schema.h"
#include "shell/Globais.h"
#include "shell/KV2004Ficheiros.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/clsTesteOBDC.h"

#include <QDir>
#include <QMap>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace exchange {

using interno::InfoErro;

namespace {

const QString CR = QStringLiteral("\r");

// Where the operator names the post's file.
const QString OndeEscolherFicheiro =
    QStringLiteral("Escolha o ficheiro do posto com \"...\" nesta janela ou em Geral › Configurar (IMPORTAÇÃO de Dados).");
// False when the post's file holds an object of that name that is not a table (a view); a name
// the file lacks altogether is left to the copy, which says the table is missing.
bool TabelaDoFicheiro(platform::Connection& posto, const QString& nome) {
    if (posto.engine() != platform::Engine::SQLite) return true;
    const QVariant tipo = posto.scalar(QStringLiteral("SELECT type FROM sqlite_master WHERE lower(name) = lower(?) "
                                                      "ORDER BY CASE type WHEN 'table' THEN 0 ELSE 1 END LIMIT 1"),
                                       {nome});
    return tipo.isNull() || tipo.toString().compare(QStringLiteral("table"), Qt::CaseInsensitive) == 0;
}


// The central tables keep a customer's or entity's code, a document type's and a lot's without
// trailing blanks and find them so: "C1 " of a post is the customer C1, "FT " the type FT. The
// staged codes lose them once, right after the staging, so that the check of repeated codes, the
// choice of the new customers and lots, their insertion and the documents' remapping all compare
// and write the one code.
void AcertarCodigosEstagiados(platform::Connection& cn) {
    const std::pair<const char*, const char*> codigos[] = {{"Tmp_Cliente", "CodEntidade"},  {"Tmp_Entidade", "CodEntidade"},
                                                           {"Tmp_Documento", "CodEntidade"}, {"Tmp_Documento", "CodTipoDoc"},
                                                           {"Tmp_ProdutoLote", "CodLote"}};
    for (const auto& [t, col] : codigos) {
        const QString tabela = QLatin1String(t), coluna = QLatin1String(col);
        if (!cn.tableExists(tabela)) continue;
        for (const CampoTabela& c : CamposTabela(cn, tabela)) {
            if (c.Nome.compare(coluna, Qt::CaseInsensitive) != 0) continue;
            if (c.Tipo == TipoCampo::VarChar || c.Tipo == TipoCampo::LongVarChar || c.Tipo == TipoCampo::VarWChar ||
                c.Tipo == TipoCampo::LongVarWChar || c.Tipo == TipoCampo::Char) {
                cn.execute(QStringLiteral("UPDATE %1 SET %2 = RTRIM(%2) WHERE %2 <> RTRIM(%2)").arg(tabela, coluna));
                // A document type's code that, without blanks at its start, is a central type's
                // is that type: its documents are not left out as of a type the head office
                // lacks. Another code keeps them, and its outcome shows it as the file has it.
                if (coluna == QLatin1String("CodTipoDoc"))
                    cn.execute(QStringLiteral("UPDATE Tmp_Documento AS D SET CodTipoDoc = LTRIM(D.CodTipoDoc) "
                                              "WHERE D.CodTipoDoc <> LTRIM(D.CodTipoDoc) "
                                              "AND EXISTS (SELECT 1 FROM TipoDocumento AS T WHERE T.CodTipoDoc = %1)")
                                   .arg(interno::CodigoGuardado(QStringLiteral("LTRIM(D.CodTipoDoc)"))));
            }
            break;
        }
    }
}


// Where the values of a table of the post's file are written beyond their work columns.
struct DestinoPosto {
    // The columns of the central table of its name, which the import fills from the staged rows
    // (the stamp goes into none), as the registry declares them (the company's database is at
    // the program's version). Whether the import writes a row is told once the rows are staged
    // (DadosImp::ValorEscrito): the check keeps aside what they alone would refuse.
    std::vector<CampoTabela> central;
    // The columns the load or the run makes of every row's value: a lot's number, which becomes
    // the lot's code in a file without one; a session's start, which the run compares in every
    // staged session.
    std::vector<CampoTabela> carga;
};

DestinoPosto DestinoTabelaPosto(platform::Connection& posto, const QString& tabela) {
    DestinoPosto destino;
    if (tabela.compare(QStringLiteral("INFOEXPORT"), Qt::CaseInsensitive) == 0) return destino;
    destino.central = CamposRegistados(tabela);
    const QString t = tabela.toLower();
    const auto tem = [&](const QString& coluna) {
        if (!posto.tableExists(tabela) || !TabelaDoFicheiro(posto, tabela)) return false;
        const std::vector<CampoTabela> campos = CamposTabela(posto, tabela);
        return std::any_of(campos.cbegin(), campos.cend(), [&](const CampoTabela& c) { return c.Nome.compare(coluna, Qt::CaseInsensitive) == 0; });
    };
    if (t == QLatin1String("produtolote") && tem(QStringLiteral("IdLote")) && !tem(QStringLiteral("CodLote"))) {
        const schema::Column* codigo = schema::workTable(QStringLiteral("ProdutoLote")).column(QStringLiteral("CodLote"));
        CampoTabela numero;
        numero.Nome = QStringLiteral("NumLote");
        numero.Tipo = TipoCampo::VarWChar;
        numero.Tamanho = codigo ? codigo->size : 0;
        destino.carga.push_back(numero);
    } else if (t == QLatin1String("sessao")) {
        CampoTabela inicio;
        inicio.Nome = QStringLiteral("DtIniSessao");
        inicio.Tipo = TipoCampo::DBTimeStamp;
        destino.carga.push_back(inicio);
    }
    return destino;
}

// The shared work tables a load and its run drop and make again, whatever role made them before.
const char* const TabelasSubstituidas[] = {"Tmp_Carga",           "Tmp_Erros",     "Tmp_Documento", "Tmp_LinhaDocumento",
                                           "Tmp_Entidade",        "Tmp_Cliente",   "Tmp_MovimentoContaB", "Tmp_ProdutoLote",
                                           "Tmp_Sessao",          "TMP_INFOEXPORT", "z_tmp_copia"};

// The first of those tables the role of the import's connection may not drop (the server lets
// only the owner of a table, a member of its owner's role or the owner of its schema drop it),
// with its owner; said in the program's words. Empty when it may drop them all.
QString TabelaQueNaoSubstitui(platform::Connection& cn) {
    QStringList nomes;
    for (const char* t : TabelasSubstituidas) nomes << KV2004RotinasBase::TextoSQL(QString::fromLatin1(t).toLower());
    const std::optional<platform::Record> r = cn.selectOne(
        QStringLiteral("SELECT C.relname, pg_get_userbyid(C.relowner), current_user FROM pg_class AS C "
                       "INNER JOIN pg_namespace AS N ON N.oid = C.relnamespace WHERE N.nspname = current_schema() "
                       "AND C.relname IN (%1) AND NOT pg_has_role(C.relowner, 'USAGE') AND NOT pg_has_role(N.nspowner, 'USAGE') "
                       "ORDER BY 1 LIMIT 1")
            .arg(nomes.join(QStringLiteral(", "))));
    if (!r) return {};
    const QString tabela = r->value(0).toString(), dono = r->value(1).toString(), papel = r->value(2).toString();
    return QStringLiteral("AS TABELAS DE TRABALHO DA IMPORTAÇÃO NÃO PODEM SER SUBSTITUÍDAS") + CR +
           QStringLiteral("A tabela de trabalho %1 foi feita pelo utilizador %2 da base de dados da empresa, e o utilizador "
                          "desta ligação, %3, não a pode apagar para a fazer de novo: só o dono de uma tabela, ou um membro do "
                          "papel do dono, a pode apagar. Carregue o ficheiro com o utilizador %2, ou dê ao utilizador %3 o "
                          "papel %2 (GRANT %2 TO %3).")
               .arg(tabela, dono, papel);
}

}  // namespace

QString DadosImp::ChaveTabelaPosto(const QString& tabela) {
    static const QMap<QString, QString> chaves = {
        {QStringLiteral("documento"), QStringLiteral("IdDocumento")},   {QStringLiteral("linhadocumento"), QStringLiteral("IdLinhaDoc")},
        {QStringLiteral("cliente"), QStringLiteral("CodEntidade")},     {QStringLiteral("entidade"), QStringLiteral("CodEntidade")},
        {QStringLiteral("movimentocontab"), QStringLiteral("IdMovBanco")}, {QStringLiteral("produtolote"), QStringLiteral("IdLote")},
        {QStringLiteral("sessao"), QStringLiteral("IdSessao")}};
    return chaves.value(tabela.toLower());
}

QString DadosImp::CodigoTipoImportar(const QString& linha) { return linha.mid(4); }

QString DadosImp::LigacaoFicheiroPosto(const QString& baseDados) {
    const QString driver = KV2004RotinasBase::LerLigacao(QStringLiteral("RIVOVOVA"));
    // The path is set as an item of its own, braced when it needs it: a ";" in a folder's name
    // cannot add items to the connection.
    return KV2004RotinasBase::MudaItemLigacao(driver, QStringLiteral("DBQ"), baseDados.trimmed());
}

void DadosImp::CarregarFicheiroPosto() {
    // A file without a stamp must not carry the code of a post loaded earlier.
    CodigoPosto.clear();
    MarcaCarga.clear();
    TiposOrigem.clear();
    // The company's import lock, held to the end of the load.
    platform::SessionLock bloqueio;
    try {
        LimparLog();
        if (Vista.Refrescar) Vista.Refrescar();

        const QString caminho = FicheiroPosto.trimmed();
        if (!KV2004RotinasBase::ExisteFicheiro(caminho)) {
            EscreverLog(caminho);
            EscreverLog(QStringLiteral("«Ficheiro não existe»"));
            KV2004RotinasBase::MostraInfo(QStringLiteral("FICHEIRO DE IMPORTAÇÃO NÃO EXISTE OU CAMINHO ERRADO.") + CR + QLatin1Char('(') +
                                              caminho + QLatin1Char(')') + CR + OndeEscolherFicheiro,
                                          Titulo, 1);
            ActivarImportacao(false);
            return;
        }
        EscreverLog(caminho);
        EscreverLog(QStringLiteral("»» Ficheiro encontrado ««"));

        try {
            AbrirLigacao();
        } catch (const std::exception& e) {
            SemLigacaoCentral(e);
            return;
        }
        // The load re-creates the work tables every import of the company shares: never under
        // a running import, a clean-up or another load. A load's work tables carry its mark, so
        // a run of an earlier load (here or in another window) sees they are not its own.
        QString recusa;
        if (!BloquearEmpresa(bloqueio, OperacaoBloqueio::Carga, recusa)) {
            EscreverLog(QStringLiteral("«") + recusa + QStringLiteral("»"));
            KV2004RotinasBase::MostraInfo(recusa, Titulo, 1);
            ActivarImportacao(false);
            MostrarEstadoFicheiro(QStringLiteral("IMPORTAÇÃO EM CURSO: FICHEIRO NÃO CARREGADO"));
            return;
        }
        // The work tables another role made, which this one may not drop and make again: the
        // right it lacks is said, before anything is touched.
        if (const QString alheia = TabelaQueNaoSubstitui(AdoImp); !alheia.isEmpty()) {
            EscreverLog(QStringLiteral("«") + alheia.section(CR, 1) + QStringLiteral("»"));
            KV2004RotinasBase::MostraInfo(alheia, Titulo, 1);
            ActivarImportacao(false);
            MostrarEstadoFicheiro(QStringLiteral("SEM PERMISSÃO PARA SUBSTITUIR AS TABELAS DE TRABALHO"));
            return;
        }
        EsquecerCarga();

        EscreverLog(QStringLiteral("> Carregar Lista de Documentos a Importar..."));
        if (!LerTiposImportar()) {
            EscreverLog(QStringLiteral("«Falha ao ler lista de Documentos»"));
            ActivarImportacao(false);
            MostrarEstadoFicheiro(QStringLiteral("FALHA NA LEITURA DOS TIPOS DE DOCUMENTOS A IMPORTAR"));
            return;
        }
        EscreverLog(QStringLiteral("»» Executado ««"));
        EscreverLog(QStringLiteral("> Preparar Tabelas temporárias..."));
        if (!PrepararTabelasTemp()) {
            CodigoPosto.clear();
            EscreverLog(QStringLiteral("«Falha ao criar tabelas temporárias»"));
            ActivarImportacao(false);
            MostrarEstadoFicheiro(QStringLiteral("FALHA AO CRIAR TABELAS TEMPORÁRIAS"));
            return;
        }
        MarcarCarga();

        const std::optional<platform::Record> carimbo = AdoImp.selectOne(QStringLiteral("SELECT * FROM TMP_INFOEXPORT"));
        if (!carimbo) {
            MostrarEstadoFicheiro(QStringLiteral("Primeira Importação de Dados"));
            EscreverLog(QStringLiteral("»» Executado - 1º Importação de dados ««"));
        } else {
            const QString descricao = carimbo->text(QStringLiteral("DESCRICAO"));
            const QString contribuinte = carimbo->text(QStringLiteral("CTR")).trimmed();
            const QString posto = carimbo->text(QStringLiteral("Posto")).trimmed();
            MostrarEstadoFicheiro(descricao);
            CodigoPosto = posto;
            if (Vista.MostrarBotaoImportar) Vista.MostrarBotaoImportar(QStringLiteral("Importar (") + CodigoPosto + QLatin1Char(')'));
            if (KV2004RotinasBase::RetiraEspacos(Config().ContribuinteEmpresa) !=
                KV2004RotinasBase::RetiraEspacos(contribuinte)) {
                // Which numbers differ, and where the company's comes from.
                EscreverLog(QStringLiteral("Nº de contribuinte do ficheiro: [") + contribuinte +
                            QStringLiteral("]; da empresa: [") + Config().ContribuinteEmpresa +
                            QStringLiteral("] (dados da empresa, gravados com velmora-admin contribuinte; lidos ao "
                                           "iniciar a sessão)."));
                EscreverLog(QStringLiteral("«Nº de Contribuinte Inválido»"));
                ActivarImportacao(false);
                MostrarEstadoFicheiro(QStringLiteral("Nº DE CONTRIBUINTE É INVÁLIDO"));
            } else {
                EscreverLog(QStringLiteral("»» ") + descricao + QStringLiteral(" ««"));
                EscreverLog(QStringLiteral("»» Executado. Dados do Posto> ") + CodigoPosto + QStringLiteral(" ««"));
            }
        }
        if (Vista.CarregarListaDocumentos) Vista.CarregarListaDocumentos();
    } catch (const std::exception& e) {
        // A central database lost on the way is no fault of the file's.
        const auto* f = dynamic_cast<const platform::Failure*>(&e);
        if ((f && (f->Number == platform::ErrDbConnection || f->Number == platform::ErrDbNotOpen)) || !AdoImp.isOpen()) {
            SemLigacaoCentral(e);
            return;
        }
        KV2004RotinasBase::GravarLogErros(QStringLiteral("VERSÃO DE FICHEIRO DE IMPORTAÇÃO É INVÁLIDA"), InfoErro(e));
        ActivarImportacao(false);
        MostrarEstadoFicheiro(QStringLiteral("VERSÃO DE FICHEIRO DE IMPORTAÇÃO É INVÁLIDA"));
    }
}

void DadosImp::SemLigacaoCentral(const std::exception& e) {
    const QString texto = QStringLiteral("FALHA NA LIGAÇÃO Á BASE DE DADOS CENTRAL.");
    // The driver's own text goes to the error log; the operator reads the cause and the
    // connection (its password hidden).
    KV2004RotinasBase::GravarLogErros(texto, InfoErro(e));
    EscreverLog(QStringLiteral("«Falha na Ligação à base de dados central»"));
    ActivarImportacao(false);
    KV2004RotinasBase::MostraInfo(texto + CR + QLatin1Char('(') + KV2004RotinasBase::OcultaSenha(Globais::LigacaoEmpresa) +
                                      QLatin1Char(')'),
                                  Titulo, 1);
}

bool DadosImp::LerTiposImportar() {
    for (int i = 0; i < 3; ++i)
        if (Vista.LimparLista) Vista.LimparLista(i);
    TiposImportar.clear();
    QStringList linhas;
    if (!platform::readLines(platform::inProgramFolder(QStringLiteral("ImportSede.txt")), linhas)) {
        KV2004RotinasBase::MostraErro(QStringLiteral("Ficheiro [ImportSede.txt] não existente.") + CR +
                                          platform::inProgramFolder(QStringLiteral("ImportSede.txt")) + CR +
                                          QStringLiteral("A lista dos documentos a importar grava-se em Geral › Configurar "
                                                         "(DOCUMENTOS A IMPORTAR)."),
                                      0);
        return false;
    }
    for (const QString& linha : linhas) {
        const QString codigo = CodigoTipoImportar(linha);
        TiposImportar << codigo;
        if (Vista.AdicionarLista) Vista.AdicionarLista(0, codigo);
    }
    return true;
}

bool DadosImp::PrepararTabelasTemp() {
    const bool ok = CopiarDadosPosto();
    ActivarImportacao(ok);
    return ok;
}

bool DadosImp::CopiarDadosPosto() {
    const QString p = FicheiroPosto;
    // The kind of file must be the one the ZIP option says.
    if (p.right(4).toUpper() != (ComZip ? QStringLiteral(".ZIP") : QStringLiteral(".MDB"))) {
        EscreverLog(QStringLiteral("«Ficheiro Inválido para a Operação»"));
        KV2004RotinasBase::MostraInfo(QStringLiteral("Ficheiro Inválido para o tipo de Importação."), QStringLiteral("Velmora"), 1);
        return false;
    }
    std::function<bool(const QString&)> ligacaoPerdida;
    // The table being copied, for the refusals.
    QString tabelaEmCopia;
    RecusasAdiadas = 0;
    try {
        QString baseDados = p;
        if (ComZip) {
            const QString arquivo = p.trimmed();
            baseDados = arquivo.left(arquivo.size() - 3) + QStringLiteral("mdb");
            EscreverLog(QStringLiteral(">Descompactar ficheiro..."));
            if (!DescompactarFicheiro(arquivo, baseDados)) {
                EscreverLog(QStringLiteral("«Falha ao descompactar ficheiro»"));
                return false;
            }
        }

        // The company database stopped answering while the file was copied: said so, the
        // driver's text kept in the error log.
        ligacaoPerdida = [&](const QString& tabela) {
            EscreverLog(QStringLiteral("«Perdeu-se a ligação à base de dados da empresa»"));
            KV2004RotinasBase::MostraInfo(QStringLiteral("FALHA AO COPIAR DADOS DO FICHEIRO DO POSTO") + CR +
                                              QStringLiteral("Perdeu-se a ligação à base de dados da empresa durante a cópia") +
                                              (tabela.isEmpty() ? QString() : QStringLiteral(" da tabela ") + tabela) +
                                              QStringLiteral(": o ficheiro do posto não tem falta. Carregue-o de novo quando a "
                                                             "ligação voltar.") +
                                              CR + QLatin1Char('(') + KV2004RotinasBase::OcultaSenha(Globais::LigacaoEmpresa) +
                                              QLatin1Char(')'),
                                          QStringLiteral("Velmora"), 1);
            return false;
        };

        cls2004Tabelas motor;
        // The driver's own text goes to the log and the error log; the operator is told in the
        // program's words what failed with which table of which file.
        QString tabelaTrabalho;
        // The copy refused for a reason of the program's own (a view, a name no statement can
        // carry): told as it stands.
        bool motivoProprio = false;
        const auto falhaCopia = [&] {
            EscreverLog(QStringLiteral("«Falha ao copiar dados:") + motor.MsgErro + QStringLiteral("»"));
            // After a failed connection no copy ran and there is nothing more to say.
            if (motor.MsgErro.isEmpty()) return false;
            const QString cabecalho = motor.MsgErro.section(CR, 0, 0);
            KV2004RotinasBase::GravarLogErros(cabecalho + QStringLiteral(" (") + baseDados.trimmed() + QLatin1Char(')'),
                                              {0, motor.MsgErro});
            if (motivoProprio || motor.MsgErro.startsWith(QStringLiteral("Nome de coluna inválido: ")) ||
                motor.MsgErro.startsWith(QStringLiteral("Nome de tabela inválido: "))) {
                KV2004RotinasBase::MostraInfo(motor.MsgErro, QStringLiteral("Velmora"), 1);
                return false;
            }
            const QString ondeErro = QStringLiteral("O texto do erro ficou em ") + KV2004RotinasBase::FicheiroLogErros +
                                     QLatin1Char('.');
            // A company database that no longer answers failed the copy, not the file; so did a
            // copy's own connection to it lost again once taken up again.
            if (motor.PerdeuLigacao || platform::ligacaoPerdida(AdoImp)) return ligacaoPerdida(tabelaEmCopia);
            // A table of the post's file that cannot be read: the file is not a post's.
            const QString leitura = QStringLiteral("FALHA PESQUISA TABELA ") + tabelaEmCopia + CR;
            if (!tabelaEmCopia.isEmpty() && motor.MsgErro.startsWith(leitura)) {
                KV2004RotinasBase::MostraInfo(QStringLiteral("O ficheiro não é um ficheiro de dados de um posto: ") +
                                                  QStringLiteral("a tabela ") + tabelaEmCopia +
                                                  QStringLiteral(" falta ou não se lê.") + CR + QLatin1Char('(') + baseDados +
                                                  QLatin1Char(')') + CR + ondeErro,
                                              QStringLiteral("Velmora"), 1);
                return false;
            }
            // The central database refused the work table or a value of the file.
            KV2004RotinasBase::MostraInfo(QStringLiteral("FALHA AO COPIAR DADOS DO FICHEIRO DO POSTO") + CR +
                                              QStringLiteral("A tabela ") + tabelaEmCopia +
                                              QStringLiteral(" do ficheiro não se copiou para a base de dados central: um valor "
                                                             "ou uma coluna dela não cabe na tabela de trabalho ") +
                                              tabelaTrabalho + QLatin1Char('.') + CR + QLatin1Char('(') + baseDados +
                                              QLatin1Char(')') + CR + ondeErro,
                                          QStringLiteral("Velmora"), 1);
            return false;
        };

        EscreverLog(QStringLiteral(">Verificar ligação aos dados a importar..."));
        const QString ligacao = LigacaoFicheiroPosto(baseDados);
        // The operator sees the connection text, never a password in it.
        const QString visivel = KV2004RotinasBase::OcultaSenha(ligacao);
        clsTesteOBDC teste;
        if (ligacao.isEmpty() || KV2004RotinasBase::LerLigacao(QStringLiteral("RIVOVOVA")).isEmpty()) {
            // No driver to open the file with: the settings file is missing or its line empty.
            const QString sede = platform::inProgramFolder(QStringLiteral("SedeKV.txt"));
            EscreverLog(QStringLiteral("«Falha na Ligação: ") + sede + QStringLiteral(" não existe ou está vazio»"));
            KV2004RotinasBase::MostraInfo(QStringLiteral("LIGAÇÃO Á BASE DE DADOS NÃO ESTABELECIDA ") + CR + QLatin1Char('(') +
                                              visivel + QLatin1Char(')') + CR + QStringLiteral("O ficheiro ") + sede +
                                              QStringLiteral(" não existe ou tem a primeira linha vazia: ela diz com que "
                                                             "controlador se abrem os ficheiros dos postos (ex.: DRIVER=SQLite3)."),
                                          Titulo, 1);
            return false;
        }
        if (!teste.Connect(ligacao)) {
            EscreverLog(QStringLiteral("«Falha na Ligação:") + visivel + QStringLiteral("»"));
            KV2004RotinasBase::GravarLogErros(QStringLiteral("LIGAÇÃO Á BASE DE DADOS NÃO ESTABELECIDA (") + visivel +
                                                  QLatin1Char(')'),
                                              {0, teste.MsgErro});
            KV2004RotinasBase::MostraInfo(QStringLiteral("LIGAÇÃO Á BASE DE DADOS NÃO ESTABELECIDA ") + CR +
                                              QLatin1Char('(') + visivel + QLatin1Char(')') + CR +
                                              QStringLiteral("O ficheiro não se abre como ficheiro de dados de um posto: ") +
                                              baseDados,
                                          Titulo, 1);
            return falhaCopia();
        }

        platform::Connection posto;
        // The SQLite driver reads a query's rows whole unless told to step through them: a row
        // at a time keeps the staging's memory flat whatever the size of the post's file.
        const bool passo = platform::engineOfConnectString(ligacao) == platform::Engine::SQLite &&
                           platform::connectStringItem(ligacao, QStringLiteral("StepAPI")).isEmpty();
        posto.open(passo ? KV2004RotinasBase::MudaItemLigacao(ligacao, QStringLiteral("StepAPI"), QStringLiteral("1")) : ligacao,
                   Globais::TempoLigacao, Globais::TempoComando);
        // Each table of the file is read once, front to back: a page cache would only grow with
        // the file (to 2 MB by default) and never be read again, so it is kept small. A file
        // the setting fails on is left to the reads below, which say what is wrong with it.
        if (posto.engine() == platform::Engine::SQLite) {
            try {
                posto.execute(QStringLiteral("PRAGMA cache_size = -256"));
            } catch (const platform::Failure&) {
                platform::registaFalha(QStringLiteral("Importação: cache do ficheiro do posto"));
            }
        }
        EscreverLog(QStringLiteral("»» Ligação Operacional ««"));
        motor.AdoOri = &posto;
        motor.AdoDest = &AdoImp;
        // The file's tables go into the work tables one after another on one COPY connection.
        const platform::CopyConnectionCache copias(AdoImp);
        motor.ObjBarra = Barra;
        motor.TipoBDOri = cls2004Tabelas::BDFicheiro;
        motor.TipoBDDest = cls2004Tabelas::BDCentral;
        // The columns the run compares or computes as numbers or days are staged of that kind,
        // as the check below judges them.
        motor.AcertarTiposOrigem = ColunasEstagiadas;
        EscreverLog(QStringLiteral(">Passagem de Dados..."));
        // A fault of the file refuses it with what is wrong, before (names) or right after (rows)
        // the staging, so the run never starts on it.
        const auto recusa = [&](const QString& motivo) {
            EscreverLog(QStringLiteral("«Ficheiro do posto recusado: ") + motivo + QStringLiteral("»"));
            KV2004RotinasBase::MostraInfo(QStringLiteral("FICHEIRO DO POSTO RECUSADO") + CR + baseDados.trimmed() + CR + motivo, Titulo, 1);
            return false;
        };
        QString nomes;
        const QStringList tabelasPosto = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("Entidade"),
                                          QStringLiteral("Cliente"),   QStringLiteral("MovimentoContaB"), QStringLiteral("ProdutoLote"),
                                          QStringLiteral("Sessao"),    QStringLiteral("INFOEXPORT")};
        try {
            nomes = NomesRecusados(posto, tabelasPosto);
        } catch (const std::exception& e) {
            // A file whose catalogue cannot be read is no post's data file: told as an unreadable
            // Documento table, the driver's text kept for the error log.
            tabelaEmCopia = QStringLiteral("Documento");
            motor.MsgErro = QStringLiteral("FALHA PESQUISA TABELA Documento") + CR + InfoErro(e).Description;
            return falhaCopia();
        }
        if (!nomes.isEmpty()) return recusa(nomes);

        // A value the staging would refuse or stage changed (a number or a day the central
        // database does not read or has no room for, a text that is not UTF-8, holds the character
        // NUL or is longer than its work column, a column of a kind no work table takes), in any
        // row, or that the central column it is written into would refuse or take changed, in a
        // row the import may copy, is refused before any table is staged, naming its row; a text
        // whose only change is the byte order mark the copy drops from its start is named in the
        // log. The whole check ends within the command time-out: past it, the file is refused, its
        // check unfinished; so is a file the check cannot open. A table that cannot be read is left
        // to its copy, which says so.
        {
            std::optional<VerificacaoFicheiro> verificacao;
            try {
                verificacao.emplace(posto);
            } catch (const std::exception& e) {
                KV2004RotinasBase::GravarLogErros(QStringLiteral("FICHEIRO DO POSTO RECUSADO (") + baseDados.trimmed() + QLatin1Char(')'),
                                                  InfoErro(e));
                return recusa(QStringLiteral("A verificação dos valores do ficheiro não se fez: o ficheiro não se abriu para a "
                                             "leitura (") +
                              InfoErro(e).Description + QStringLiteral(")."));
            }
            // A value the central column alone refuses waits in a table of the session for the
            // staged rows to tell whether the run writes its row (LinhasRecusadas), a table's at a
            // time.
            std::vector<QVariantList> adiadas;
            verificacao->Adiar([&](const VerificacaoFicheiro::RecusaAdiada& r) {
                QVariant chave = r.chave;
                if (!chave.isNull()) chave = chave.typeId() == QMetaType::Double ? QString::number(chave.toDouble(), 'g', 17) : chave.toString();
                adiadas.push_back({RecusasAdiadas + static_cast<long long>(adiadas.size()) + 1, r.tabela, r.coluna, chave, r.mensagem});
            });
            const auto guardarAdiadas = [&] {
                if (adiadas.empty()) return;
                if (RecusasAdiadas == 0) {
                    AdoImp.execute(QStringLiteral("DROP TABLE IF EXISTS Tmp_RecusasAdiadas"));
                    AdoImp.execute(schema::createTemporaryWorkTableSql(QStringLiteral("Tmp_RecusasAdiadas"), MotorSQL(AdoImp)));
                }
                AdoImp.insertRows(QStringLiteral("Tmp_RecusasAdiadas"), {"Ordem", "Tabela", "Coluna", "Chave", "Mensagem"}, adiadas);
                RecusasAdiadas += static_cast<long long>(adiadas.size());
                adiadas.clear();
            };
            for (const QString& tabela : tabelasPosto) {
                QString semLugar;
                try {
                    const DestinoPosto destino = DestinoTabelaPosto(posto, tabela);
                    semLugar = verificacao->ValorSemLugar(tabela, ChaveTabelaPosto(tabela), destino.central, {}, destino.carga);
                } catch (const platform::SqliteInterrupted& e) {
                    KV2004RotinasBase::GravarLogErros(QStringLiteral("FICHEIRO DO POSTO RECUSADO (") + baseDados.trimmed() + QLatin1Char(')'),
                                                      InfoErro(e));
                    return recusa(QStringLiteral("A verificação dos valores da tabela ") + tabela +
                                  QStringLiteral(" não terminou dentro do tempo máximo de espera do SQL (%1 segundos).")
                                      .arg(posto.commandTimeout()));
                } catch (const std::exception&) {
                    platform::registaFalha(QStringLiteral("Importação: procurar os valores sem lugar na sede da tabela ") + tabela);
                }
                if (!semLugar.isEmpty()) return recusa(semLugar);
                guardarAdiadas();
            }
            // A text the copy takes without its leading byte order mark is loaded so, and said.
            for (const QString& aviso : verificacao->Avisos()) EscreverLog(QStringLiteral("»") + aviso + QStringLiteral("«"));
        }

        // Only the file's tables are read: a view of that name is a query of the file's own,
        // which may never end (a recursive one) or read anything the file holds. Asked of the
        // file's catalogue before any statement names the object, probes included.
        const auto soTabela = [&](const QString& origem) {
            if (TabelaDoFicheiro(posto, origem)) return true;
            tabelaEmCopia = origem;
            // Our own refusal, told as it stands (no driver's text to keep apart).
            motivoProprio = true;
            motor.MsgErro = QStringLiteral("FALHA PESQUISA TABELA ") + origem + CR + QStringLiteral("No ficheiro do posto, ") +
                            origem + QStringLiteral(" não é uma tabela (é uma vista ou outro objecto): só se lêem tabelas.");
            return false;
        };
        // Whether the file's table has the column, read from the file's catalogue: no row of
        // it is read.
        const auto temColuna = [&](const QString& tabela, const QString& coluna) {
            if (!posto.tableExists(tabela)) return false;
            for (const CampoTabela& c : CamposTabela(posto, tabela))
                if (c.Nome.compare(coluna, Qt::CaseInsensitive) == 0) return true;
            return false;
        };
        const auto copia = [&](const QString& origem, const QString& destino) {
            tabelaEmCopia = origem;
            tabelaTrabalho = destino;
            if (!soTabela(origem)) return false;
            return motor.OperacaoTabela(origem, destino, 0);
        };

        if (!copia(QStringLiteral("Documento"), QStringLiteral("Tmp_Documento"))) return falhaCopia();
        // The run's control columns of each staged document.
        for (const char* coluna : {"PodeImportar", "EmProcessamento", "Tmp_Facturado"})
            AdoImp.execute(schema::addWorkColumnSql(QStringLiteral("Tmp_Documento"), QLatin1String(coluna), MotorSQL(AdoImp)));
        EscreverLog(QStringLiteral("«Documento OK»"));

        for (const char* tabela : {"LinhaDocumento", "Entidade", "Cliente", "MovimentoContaB"}) {
            const QString nome = QLatin1String(tabela);
            if (!copia(nome, QStringLiteral("Tmp_") + nome)) return falhaCopia();
            EscreverLog(QStringLiteral("«") + nome + QStringLiteral(" OK»"));
        }

        if (!soTabela(QStringLiteral("ProdutoLote"))) return falhaCopia();
        if (!temColuna(QStringLiteral("ProdutoLote"), QStringLiteral("IdLote"))) {
            TemLotes = false;
        } else {
            if (!temColuna(QStringLiteral("ProdutoLote"), QStringLiteral("CodLote")) &&
                !ConverterLotes(posto))
                return false;
            if (!copia(QStringLiteral("ProdutoLote"), QStringLiteral("Tmp_ProdutoLote"))) return falhaCopia();
            EscreverLog(QStringLiteral("«ProdutoLote OK»"));
            TemLotes = true;
        }

        if (!soTabela(QStringLiteral("Sessao"))) return falhaCopia();
        if (!temColuna(QStringLiteral("Sessao"), QStringLiteral("IdSessao"))) {
            TemSessoes = false;
        } else {
            if (!copia(QStringLiteral("Sessao"), QStringLiteral("Tmp_Sessao"))) return falhaCopia();
            EscreverLog(QStringLiteral("«Sessao OK»"));
            TemSessoes = true;
        }

        if (!copia(QStringLiteral("INFOEXPORT"), QStringLiteral("TMP_INFOEXPORT"))) return falhaCopia();
        EscreverLog(QStringLiteral("«InfoExport OK»"));
        // The post the staged rows come from, by which the checks below know the central rows an
        // earlier import of it brought (the load reads the stamp again once they have passed).
        // A stamp without the post's code is the load's to refuse, once it reads the stamp.
        if (const std::optional<platform::Record> carimbo = AdoImp.selectOne(QStringLiteral("SELECT * FROM TMP_INFOEXPORT"));
            carimbo && carimbo->contains(QStringLiteral("Posto")))
            CodigoPosto = carimbo->text(QStringLiteral("Posto")).trimmed();

        AcertarCodigosEstagiados(AdoImp);
        IndexarTabelasEstagiadas();
        const QString linhas = LinhasRecusadas();
        if (!linhas.isEmpty()) return recusa(linhas);

        CriarTabelaErros();
        return true;
    } catch (const std::exception& e) {
        const shell::ErrorInfo erro = InfoErro(e);
        if (ligacaoPerdida && platform::ligacaoPerdida(AdoImp)) {
            KV2004RotinasBase::GravarLogErros(QStringLiteral("FALHA AO COPIAR DADOS DO FICHEIRO DO POSTO"), erro);
            return ligacaoPerdida(tabelaEmCopia);
        }
        EscreverLog(QStringLiteral("«Falha na Ligação:") + erro.Description + QStringLiteral("»"));
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA EFECTUAR COPIA DE DADOS PARA TABELAS TEMPORÁRIAS"), 0, erro);
        return false;
    }
}

bool DadosImp::ConverterLotes(platform::Connection& posto) {
    try {
        // Both or neither: a CodLote column that is there but empty would never be filled,
        // since the next load sees the column and skips the conversion.
        platform::Transaction t(posto);
        posto.execute(schema::addWorkColumnSql(QStringLiteral("ProdutoLote"), QStringLiteral("CodLote"), MotorSQL(posto)));
        posto.execute(QStringLiteral(" UPDATE ProdutoLote SET CodLote = NumLote "));
        t.commit();
        return true;
    } catch (const std::exception& e) {
        KV2004RotinasBase::MostraErro(QStringLiteral("CONVERTER LOTES"), 0, InfoErro(e));
        return false;
    }
}

void DadosImp::CriarTabelaErros() {
    KV2004RotinasBase::ApagaTabela(QStringLiteral("Tmp_Erros"), AdoImp);
    try {
        schema::createTable(AdoImp, schema::workTable(QStringLiteral("Tmp_Erros")));
    } catch (const std::exception&) {
        platform::registaFalha(QStringLiteral("Importação: criar a tabela Tmp_Erros"));
    }
}

bool DadosImp::DescompactarFicheiro(const QString& arquivo, const QString& baseDados) {
    if (arquivo.trimmed().isEmpty()) return true;
    DescompactacaoOk = true;
    const auto falha = [&](const QString& mensagem) {
        MostrarEstado(1, QStringLiteral("ZIP-->Falha ao descompactar :") + mensagem);
        DescompactacaoOk = false;
    };
    try {
        const QString nativo = QDir::toNativeSeparators(baseDados);
        const int i = nativo.lastIndexOf(QDir::separator());
        const QString pasta = i < 0 ? QString() : nativo.left(i);
        const QString nome = nativo.mid(i + 1).trimmed();

        MostrarEstado(1, QStringLiteral("ZIP-->Inicio da descompressão de dados..."));
        QuaZip zip(arquivo.trimmed());
        if (!zip.open(QuaZip::mdUnzip)) {
            falha(QStringLiteral("o arquivo não abre (erro %1)").arg(zip.getZipError()));
            return DescompactacaoOk;
        }
        // Only the entry named as the database file, written under the name and in the folder
        // chosen here: a name inside the archive never decides where a file goes.
        bool achado = false;
        for (bool mais = zip.goToFirstFile(); mais; mais = zip.goToNextFile()) {
            const QString entrada = zip.getCurrentFileName();
            const QString base = entrada.mid(entrada.lastIndexOf(QLatin1Char('/')) + 1);
            if (base.compare(nome, Qt::CaseInsensitive) == 0 && !entrada.endsWith(QLatin1Char('/'))) {
                achado = true;
                break;
            }
        }
        if (!achado) {
            falha(QStringLiteral("o arquivo não contém ") + nome);
            return DescompactacaoOk;
        }
        QuaZipFile dentro(&zip);
        if (!dentro.open(QIODevice::ReadOnly)) {
            falha(QStringLiteral("a entrada ") + nome + QStringLiteral(" não abre (erro %1)").arg(dentro.getZipError()));
            return DescompactacaoOk;
        }
        QSaveFile destino(QDir(pasta.isEmpty() ? QStringLiteral(".") : pasta).filePath(nome));
        if (!destino.open(QIODevice::WriteOnly)) {
            falha(destino.errorString());
            return DescompactacaoOk;
        }
        // A database far larger than its archive is a bomb, not a post's file: the extraction is
        // bounded in size and in its ratio to the archive, and a refused one leaves nothing.
        const qint64 tamanhoArquivo = std::max<qint64>(1, QFileInfo(arquivo.trimmed()).size());
        char bloco[64 * 1024];
        qint64 n = 0;
        qint64 escritos = 0;
        bool escrito = true;
        while ((n = dentro.read(bloco, sizeof bloco)) > 0) {
            escritos += n;
            if (escritos > ExtraccaoMaxima ||
                (escritos > ExtraccaoSemRazao && escritos / tamanhoArquivo > ExtraccaoRazaoMaxima)) {
                dentro.close();
                destino.cancelWriting();
                falha(QStringLiteral("o conteúdo de ") + nome + QStringLiteral(" excede o limite da extracção (%1 MiB, ou %2 vezes o tamanho do arquivo): arquivo recusado.")
                                                              .arg(ExtraccaoMaxima >> 20)
                                                              .arg(ExtraccaoRazaoMaxima));
                return DescompactacaoOk;
            }
            if (destino.write(bloco, n) != n) {
                escrito = false;
                break;
            }
        }
        dentro.close();
        if (!escrito) {
            const QString erro = destino.errorString();
            destino.cancelWriting();
            falha(QDir::toNativeSeparators(destino.fileName()) + QStringLiteral(": ") + erro);
            return DescompactacaoOk;
        }
        if (n < 0 || dentro.getZipError() != UNZ_OK) {
            destino.cancelWriting();
            falha(QStringLiteral("dados danificados no arquivo (erro %1)").arg(dentro.getZipError()));
            return DescompactacaoOk;
        }
        if (!destino.commit()) {
            falha(destino.errorString());
            return DescompactacaoOk;
        }
        MostrarEstado(1, QStringLiteral("ZIP-->Fim  da descompressão de dados..."));
        return DescompactacaoOk;
    } catch (const std::exception& e) {
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO DESCOMPACTAR FICHEIRO"), 0, InfoErro(e));
        return false;
    }
}

}  // namespace exchange
