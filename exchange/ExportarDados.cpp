// The export run: the work tables, the copies of the master tables, discounts, customers,
// entities and products in their order, the stamp of the export file, its compaction and ZIP.
#include "config/ConfigBase.h"
#include "exchange/TabelasInterno.h"
#include "exchange/clsMasterExport.h"
#include "platform/BulkCopy.h"
#include "platform/ConnectString.h"
#include "platform/Passo.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Formato.h"
#include "shell/KV2004Ficheiros.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Schema.h"
#include "shell/Globais.h"
#include "platform/Transaction.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using exchange::interno::CR;
using exchange::interno::Descricao;
using exchange::interno::InfoErro;
using exchange::interno::TransaccaoPasso;

namespace {

void esconde(platform::Progress* p) {
    if (p) p->setVisible(false);
}

// The file's data, and then the folder's entry, on the disk: a crash after a rename must not
// leave in place a file whose contents never reached the disk. False with the system's text.
bool GravaNoDisco(const QString& caminho, QString& erro) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        erro = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

void GravaPasta(const QString& pasta) {
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The central table of the marks a run records: per row copied, its table, key and the row's
// version when it was copied (PostgreSQL's xmin, which every change of the row renews). A
// temporary table: it lives with the connection, so a run that dies leaves nothing marked.
const QString TabelaMarcas = QStringLiteral("ZTmp_Marcas");

}  // namespace

QString clsMasterExport::DescricaoExportacao(const QDateTime& quando) {
    // The program's short date and time, in Portuguese whatever the machine's locale.
    return QStringLiteral("Dados EXPORTADOS em ") + shell::DataCurta(quando.date()) + QStringLiteral(" às ") +
           shell::HoraCurta(quando.time());
}

void clsMasterExport::EliminarTabelasLigacao() {
    QStringList nomes;
    for (const TabelaLigacao& l : TabelasLigacao()) nomes << NomeTrabalho(l.tabela);
    // The twelve in one statement, with the prepared statements the connection lets go as a
    // table goes: one commit. Should one of them refuse, each goes on its own.
    try {
        TransaccaoPasso passo(AdoCentral);
        AdoCentral.execute(QStringLiteral("DROP TABLE IF EXISTS ") + nomes.join(QStringLiteral(", ")));
        passo.conclui();
        return;
    } catch (const std::exception&) {
        platform::registaFalha(QStringLiteral("Exportação: apagar as tabelas de trabalho numa só instrução"));
    }
    for (const QString& nome : nomes) {
        try {
            AdoCentral.execute(QStringLiteral("DROP TABLE IF EXISTS ") + nome);
        } catch (const std::exception&) {
            platform::registaFalha(QStringLiteral("Exportação: apagar uma tabela de trabalho"));
            // A work table left behind is re-created by the next run.
        }
    }
}

bool clsMasterExport::RegistarExportacao(const QDateTime& quando) {
    mostraPainel(QStringLiteral("REGISTAR A EXPORTAÇÃO..."));
    const QString data = KV2004RotinasBase::DataSQL(DataExportacao);
    const QString descricao = KV2004RotinasBase::TextoSQL(DescricaoExportacao(quando));
    const QString pmc = KV2004RotinasBase::TextoSQL(Config().PmcData);
    try {
        const long long mudadas = AdoExport.execute(QStringLiteral("UPDATE INFOEXPORT SET DataExport = ") + data +
                                                    QStringLiteral(", Descricao = ") + descricao + QStringLiteral(", Ctr = ") +
                                                    KV2004RotinasBase::TextoSQL(Config().ContribuinteEmpresa) +
                                                    QStringLiteral(", DtPMC = ") + pmc + QStringLiteral(" WHERE ID = 1"));
        if (mudadas == 0)
            AdoExport.execute(QStringLiteral("INSERT INTO INFOEXPORT (ID, DataExport, Descricao, Ctr, DtPMC) VALUES (1, ") + data +
                              QStringLiteral(", ") + descricao + QStringLiteral(", ") +
                              KV2004RotinasBase::TextoSQL(KV2004RotinasBase::RetiraEspacos(Config().ContribuinteEmpresa)) +
                              QStringLiteral(", ") + pmc + QStringLiteral(")"));
    } catch (const std::exception& e) {
        ErroExportacao = Descricao(e);
        return false;
    }
    return true;
}

void clsMasterExport::prepararMarcas(bool esquecer) {
    // Made once per connection: a statement that makes a table lets go of every statement the
    // connection keeps prepared, and the batches would prepare theirs again each time.
    if (AdoCentral.scalar(QStringLiteral("SELECT CASE WHEN to_regclass('pg_temp.%1') IS NULL THEN 1 ELSE 0 END").arg(TabelaMarcas.toLower()))
            .toInt() == 1)
        AdoCentral.execute(schema::createTemporaryWorkTableSql(TabelaMarcas, MotorSQL(AdoCentral)));
    if (esquecer && !emExecucao_) AdoCentral.execute(QStringLiteral("DELETE FROM ") + TabelaMarcas);
}

QString clsMasterExport::registoMarcas(const QString& tabela, const QString& a, const QString& chave, const QString& de) const {
    // One statement with the copy it goes with, so both see the rows as they were at one moment.
    return QStringLiteral("WITH marcas AS ( INSERT INTO ") + TabelaMarcas + QStringLiteral(" (Tabela, Id, Versao) SELECT '") + tabela +
           QStringLiteral("', ") + a + QLatin1Char('.') + chave + QStringLiteral(", ") + a + QStringLiteral(".xmin::text ") + de +
           QStringLiteral(" ) ");
}

bool clsMasterExport::AplicarMarcas() {
    try {
        platform::Transaction t(AdoCentral);
        prepararMarcas(false);
        // A row changed since it was copied (a posting set its flag back to 0 meanwhile) has a
        // newer version: it stays changed, and the next export sends it.
        const auto marca = [&](const QString& tabela, const QString& chave, const QString& flag, const QString& mais) {
            AdoCentral.execute(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + flag + QStringLiteral(" = 1 FROM ") +
                               TabelaMarcas + QStringLiteral(" AS M WHERE M.Tabela = '") + tabela + QStringLiteral("' AND ") + tabela +
                               QLatin1Char('.') + chave + QStringLiteral(" = M.Id AND ") + tabela +
                               QStringLiteral(".xmin::text = M.Versao") + mais);
        };
        marca(QStringLiteral("Produto"), QStringLiteral("IdProduto"), QStringLiteral("ExportProduto"), QString());
        marca(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), QStringLiteral("ExportEntidade"), QString());
        marca(QStringLiteral("Entidade"), QStringLiteral("IdEntidade"), QStringLiteral("ExportEntidade"),
              QStringLiteral(" AND Entidade.ExportEntidade = 0"));
        AdoCentral.execute(QStringLiteral("DELETE FROM ") + TabelaMarcas);
        t.commit();
    } catch (const std::exception& e) {
        ErroExportacao = Descricao(e);
        return false;
    }
    return true;
}

QString clsMasterExport::TextoDiscoCheio(const QString& caminho, const QString& erro) {
    // SQLite's "database or disk is full" and the system's "No space left on device"; a write
    // that failed on a folder with almost nothing left says the same.
    static const char* const sinais[] = {"disk is full", "no space left", "not enough space", "disk full"};
    bool cheio = std::any_of(std::begin(sinais), std::end(sinais),
                             [&](const char* s) { return erro.contains(QLatin1String(s), Qt::CaseInsensitive); });
    if (!cheio && !caminho.trimmed().isEmpty()) {
        const QStorageInfo disco(QFileInfo(caminho).absolutePath());
        cheio = disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < (qint64(1) << 20);
    }
    if (!cheio) return QString();
    return QStringLiteral("DISCO CHEIO: não há espaço em disco para gravar o ficheiro de exportação ") +
           QDir::toNativeSeparators(caminho) + QStringLiteral(".") + CR +
           QStringLiteral("O ficheiro anterior ficou como estava. Liberte espaço no disco e exporte de novo.");
}

bool clsMasterExport::AbrirFicheiroNovo() {
    const QString novo = FicheiroNovo(ficheiro_);
    const QString pasta = QFileInfo(ficheiro_).absolutePath();
    // The driver's or the system's own text goes to the error log; the operator reads the cause.
    const auto falha = [&](const QString& texto, const QString& detalhe) {
        QFile::remove(novo);
        const QString disco = TextoDiscoCheio(ficheiro_, detalhe);
        ErroExportacao = !disco.isEmpty() ? disco : texto;
        KV2004RotinasBase::GravarLogErros(ErroExportacao, {0, detalhe});
        return false;
    };
    try {
        AdoExport.close();
    } catch (...) {
        platform::registaFalha(QStringLiteral("Exportação: fechar o ficheiro de exportação"));
    }
    if (ficheiro_.trimmed().isEmpty() || !QFileInfo(ficheiro_).isFile())
        return falha(QStringLiteral("Ficheiro de Exportação não definido ou Caminho Incorrecto"), ficheiro_);
    // The new file is written beside the one the posts read, in the same folder, so that it
    // can take its place at once.
    if (!QFileInfo(pasta).isWritable())
        return falha(QStringLiteral("A pasta do ficheiro de exportação não permite escrita: ") + QDir::toNativeSeparators(pasta) + CR +
                         QStringLiteral("Escolha uma pasta onde seja possível gravar, ou peça esse acesso."),
                     QStringLiteral("Sem permissão de escrita: ") + pasta);
    if (QFileInfo::exists(novo) && !QFile::remove(novo))
        return falha(QStringLiteral("Não foi possível apagar o ficheiro de uma exportação anterior: ") + QDir::toNativeSeparators(novo),
                     QStringLiteral("remove failed: ") + novo);
    QFile original(ficheiro_);
    if (!original.copy(novo))
        return falha(QStringLiteral("Não foi possível gravar na pasta do ficheiro de exportação: ") + QDir::toNativeSeparators(novo),
                     original.errorString());
    // The copy takes the original's permissions: a file made read-only still gets its new data.
    QFile::setPermissions(novo, QFile::permissions(novo) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    try {
        // The working copy is synced to the disk once, whole, before it takes the target's place
        // (PorNoLugar); a run that stops before leaves it to be thrown away. Its commits need
        // not wait for the disk one by one.
        QString ligacao = LigacaoFicheiro(novo);
        platform::ConnectString itens(ligacao);
        if (!ligacao.isEmpty() && itens.isValid()) {
            itens.set(QStringLiteral("SyncPragma"), QStringLiteral("OFF"));
            ligacao = itens.toString();
        }
        AdoExport.open(ligacao, Globais::TempoLigacao, Globais::TempoComando);
    } catch (const std::exception& e) {
        return falha(QStringLiteral("FALHA NA LIGAÇÃO Á BASE DE DADOS DE EXPORTAÇÃO.") + CR + QLatin1Char('(') +
                         QDir::toNativeSeparators(novo) + QLatin1Char(')'),
                     Descricao(e));
    }
    return true;
}

void clsMasterExport::DescartarFicheiroNovo() {
    emExecucao_ = false;
    try {
        AdoExport.close();
    } catch (...) {
        platform::registaFalha(QStringLiteral("Exportação: fechar o ficheiro de exportação"));
    }
    if (!ficheiro_.isEmpty()) QFile::remove(FicheiroNovo(ficheiro_));
    try {
        // Only the connection's own (temporary) table, never one of that name in the company's schema.
        if (AdoCentral.isOpen()) AdoCentral.execute(QStringLiteral("DROP TABLE IF EXISTS pg_temp.") + TabelaMarcas);
    } catch (...) {
        platform::registaFalha(QStringLiteral("Exportação: apagar a tabela de marcas"));
    }
}

bool clsMasterExport::PorNoLugar(const QString& novo, const QString& destino) {
    QString erro;
    if (GravaNoDisco(novo, erro) && std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(destino).constData()) == 0) {
        GravaPasta(QFileInfo(destino).absolutePath());
        return true;
    }
    if (erro.isEmpty()) erro = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(novo);
    const QString disco = TextoDiscoCheio(destino, erro);
    ErroExportacao = !disco.isEmpty() ? disco
                                      : QStringLiteral("Não foi possível pôr no lugar o ficheiro de exportação ") +
                                            QDir::toNativeSeparators(destino) + QStringLiteral(": o anterior ficou como estava.");
    KV2004RotinasBase::GravarLogErros(ErroExportacao, {0, erro});
    return false;
}

bool clsMasterExport::CorrerExportacao() {
    long long passos = 0;
    const auto avanca = [&] {
        ++passos;
        if (!ProgBar) return;
        ProgBar->setValue(passos);
        ProgBar->refresh();
    };
    const auto passa = [&](const QString& tabela, const QString& filtro = QString()) { return PassarTabela(tabela, filtro); };
    // A failed run leaves the export file the posts read as it was, and marks nothing. A full
    // disk is named as such, whatever the statement that met it said; that text goes to the log.
    const auto falhou = [&] {
        const QString motor = Tabelas ? Tabelas->MsgErro : QString();
        const QString disco = TextoDiscoCheio(ficheiro_, ErroExportacao + QLatin1Char(' ') + motor);
        if (!disco.isEmpty() && disco != ErroExportacao) {
            KV2004RotinasBase::GravarLogErros(disco, {0, ErroExportacao.isEmpty() ? motor : ErroExportacao});
            ErroExportacao = disco;
        }
        DescartarFicheiroNovo();
        return false;
    };

    // The run writes a copy of the export file beside it, and puts it in place when complete.
    if (!AbrirFicheiroNovo()) return falhou();
    emExecucao_ = true;
    // The run's copies, table after table, share one COPY connection, and each table's columns
    // are read once in the run (a work table's only once step 4 has made it).
    const platform::CopyConnectionCache copias(AdoCentral);
    const platform::ColumnCache colunas(AdoCentral);
    {
        // The run's table of marks and step 4, the work tables and the file's empty exchange
        // tables (the step shows its failure), with one commit on the central database.
        TransaccaoPasso preparacao(AdoCentral);
        try {
            prepararMarcas();
            AdoCentral.execute(QStringLiteral("DELETE FROM ") + TabelaMarcas);
        } catch (const std::exception& e) {
            ErroExportacao = Descricao(e);
            return falhou();
        }
        if (!CriarTabelasLigacao()) return falhou();
    }

    // Step 5: from here on the copies go from the central database into the file.
    ligaMotorFicheiro();
    // Steps 6 to 10 only read the central database: their reads in one transaction.
    std::optional<TransaccaoPasso> leitura(std::in_place, AdoCentral);

    // Step 6.
    for (const QString* t : {&NomeTabFamilia, &NomeTabMercado, &NomeTabTabDescontos2, &NomeTabTipoCliente,
                             &NomeTabTipoClienteDesconto, &NomeTabTipoProduto}) {
        if (!passa(*t)) return falhou();
        avanca();
    }
    // Step 7: tables and their locations, only where the central database keeps them.
    if (KV2004RotinasBase::ExisteCampo(QStringLiteral("IdMesa"), QStringLiteral("Mesa"), AdoCentral)) {
        if (!passa(QStringLiteral("Mesa")) || !passa(QStringLiteral("Localizacao"))) return falhou();
        avanca();
    }
    // Step 8.
    for (const QString* t : {&NomeTabModoPagamento, &NomeTabTipoIva, &NomeTabComissoes, &NomeTabZona, &NomeTabVendedorVendas,
                             &NomeTabTipoBanco, &NomeTabTipoConta, &NomeTabTipoPagamento, &NomeTabCategoria, &NomeTabCCusto}) {
        if (!passa(*t)) return falhou();
        avanca();
    }
    // Step 9: the accounts that go to the posts, without their balances.
    if (!passa(NomeTabContabanco, QStringLiteral("ExportContaB = 1"))) return falhou();
    avanca();
    try {
        AdoExport.execute(QStringLiteral("UPDATE Contabanco SET SaldoIniContaB = 0, AcumDebContaB = 0, AcumCreContaB = 0, "
                                         "AcumDebPendente = 0, AcumCrePendente = 0"));
    } catch (const std::exception& e) {
        ErroExportacao = Descricao(e);
        return falhou();
    }
    // Step 10.
    for (const QString& t : {NomeTabArmazem, NomeTabVendedor, QStringLiteral("ProdutoComposto"), QStringLiteral("Promocao"),
                             QStringLiteral("PromocaoLinha")}) {
        if (!passa(t)) return falhou();
        avanca();
    }
    leitura.reset();

    // Step 11.
    if (!PassarDescontosCliente()) return falhou();
    avanca();
    if (!PassarDescontosFamilia()) return falhou();
    avanca();
    if (!ExportarClientesEntidades()) return falhou();
    avanca();
    if (!ExportarProdutos()) return falhou();
    avanca();

    // Step 12.
    EliminarTabelasLigacao();

    // Step 13.
    if (!RegistarExportacao(QDateTime::currentDateTime())) return falhou();

    // Step 14.
    esconde(ProgBar);
    esconde(BARRA);
    esconde(BarProd);

    // Step 15: the new file compacted, then put in place of the one the posts read and, when
    // asked, zipped beside it.
    mostraPainel(QStringLiteral("A Compactar Ficheiro de Exportação!...Pode demorar vários minutos..."));
    AdoExport.close();
    // The compaction shows its own warning when it fails.
    if (!OpBds::CompactaBaseDados(FicheiroNovo(ficheiro_))) return falhou();
    if (!PorNoLugar(FicheiroNovo(ficheiro_), ficheiro_)) return falhou();
    const bool zipado = !Zip || CompactarZip(ficheiro_);
    if (!zipado) KV2004RotinasBase::MostraInfo(QStringLiteral("FALHA AO ZIPAR O FICHEIRO"), QStringLiteral("Velmora"), 1);

    // The marks, now that what the posts read is in place; without the archive asked for, the
    // rows stay changed and the next export sends them again.
    emExecucao_ = false;
    if (zipado && !AplicarMarcas()) {
        KV2004RotinasBase::GravarLogErros(QStringLiteral("MARCAR EXPORTADOS"), {0, ErroExportacao});
        ErroExportacao = QStringLiteral("O ficheiro de exportação foi gravado, mas não foi possível marcar os registos exportados: "
                                        "serão enviados de novo na próxima exportação.");
        Fechar();
        return false;
    }
    Fechar();
    mostraPainel(QStringLiteral("Exportação Concluída."));
    return true;
}

bool clsMasterExport::CompactarZip(const QString& caminho) {
    const int barra = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    const QString pasta = barra < 0 ? QString() : caminho.left(barra);
    const QString nome = caminho.mid(barra + 1);
    // Without a folder, or a name that leaves nothing once its extension is taken off, there is
    // no archive to make.
    if (pasta.isEmpty() || nome.size() <= 4) return false;
    const QString arquivo = pasta + QLatin1Char('/') + nome.left(nome.size() - 4) + QStringLiteral(".zip");
    const QString novo = FicheiroNovo(arquivo);

    mostraPainel(QStringLiteral("ZIP-->Inicio da compressão de dados..."));
    QFile origem(caminho);
    if (!origem.open(QIODevice::ReadOnly)) return false;
    bool feito = false;
    {
        QuaZip zip(novo);
        if (zip.open(QuaZip::mdCreate)) {
            QuaZipFile dentro(&zip);
            if (dentro.open(QIODevice::WriteOnly, QuaZipNewInfo(nome, caminho))) {
                feito = true;
                while (feito && !origem.atEnd()) {
                    const QByteArray bloco = origem.read(1 << 20);
                    feito = !bloco.isEmpty() && dentro.write(bloco) == bloco.size();
                }
                dentro.close();
                feito = feito && dentro.getZipError() == 0;
            }
            zip.close();
            feito = feito && zip.getZipError() == 0;
        }
    }
    // A half-written archive is no archive: the one there before stays.
    QString erro;
    if (!feito || !GravaNoDisco(novo, erro) ||
        std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(arquivo).constData()) != 0) {
        QFile::remove(novo);
        return false;
    }
    GravaPasta(pasta);
    mostraPainel(QStringLiteral("ZIP-->Fim  da compressão de dados..."));
    return true;
}
