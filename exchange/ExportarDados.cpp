// The export run: the work tables, the copies of the master tables, discounts, customers,
// entities and products in their order, the stamp of the export file, its compaction and ZIP.
#include "config/ConfigBase.h"
#include "exchange/DefinicoesTroca.h"
#include "exchange/TabelasInterno.h"
#include "exchange/clsMasterExport.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004Ficheiros.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QFile>
#include <QLocale>

#include <algorithm>

using exchange::interno::Descricao;

namespace {

void esconde(platform::Progress* p) {
    if (p) p->setVisible(false);
}

}  // namespace

QString clsMasterExport::DescricaoExportacao(const QDateTime& quando) {
    const QLocale local = QLocale::system();
    return QStringLiteral("Dados EXPORTADOS em ") + local.toString(quando.date(), QLocale::ShortFormat) + QStringLiteral(" às ") +
           quando.time().toString(QStringLiteral("HH:mm:ss"));
}

void clsMasterExport::EliminarTabelasLigacao() {
    for (const TabelaLigacao& l : TabelasLigacao()) {
        try {
            AdoCentral.execute(QStringLiteral("DROP TABLE IF EXISTS ") + NomeTrabalho(l.tabela));
        } catch (const std::exception&) {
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

bool clsMasterExport::CorrerExportacao() {
    long long passos = 0;
    const auto avanca = [&] {
        ++passos;
        if (!ProgBar) return;
        ProgBar->setValue(passos);
        ProgBar->refresh();
    };
    const auto passa = [&](const QString& tabela, const QString& filtro = QString()) { return PassarTabela(tabela, filtro); };

    // Step 4: the work tables and the file's empty exchange tables (the step shows its failure).
    if (!CriarTabelasLigacao()) return false;

    // Step 5: from here on the copies go from the central database into the file.
    ligaMotorFicheiro();

    // Step 6.
    for (const QString* t : {&NomeTabFamilia, &NomeTabMercado, &NomeTabTabDescontos2, &NomeTabTipoCliente,
                             &NomeTabTipoClienteDesconto, &NomeTabTipoProduto}) {
        if (!passa(*t)) return false;
        avanca();
    }
    // Step 7: tables and their locations, only where the central database keeps them.
    if (KV2004RotinasBase::ExisteCampo(QStringLiteral("IdMesa"), QStringLiteral("Mesa"), AdoCentral)) {
        if (!passa(QStringLiteral("Mesa")) || !passa(QStringLiteral("Localizacao"))) return false;
        avanca();
    }
    // Step 8.
    for (const QString* t : {&NomeTabModoPagamento, &NomeTabTipoIva, &NomeTabComissoes, &NomeTabZona, &NomeTabVendedorVendas,
                             &NomeTabTipoBanco, &NomeTabTipoConta, &NomeTabTipoPagamento, &NomeTabCategoria, &NomeTabCCusto}) {
        if (!passa(*t)) return false;
        avanca();
    }
    // Step 9: the accounts that go to the posts, without their balances.
    if (!passa(NomeTabContabanco, QStringLiteral("ExportContaB = 1"))) return false;
    avanca();
    try {
        AdoExport.execute(QStringLiteral("UPDATE Contabanco SET SaldoIniContaB = 0, AcumDebContaB = 0, AcumCreContaB = 0, "
                                         "AcumDebPendente = 0, AcumCrePendente = 0"));
    } catch (const std::exception& e) {
        ErroExportacao = Descricao(e);
        return false;
    }
    // Step 10.
    for (const QString& t : {NomeTabArmazem, NomeTabVendedor, QStringLiteral("ProdutoComposto"), QStringLiteral("Promocao"),
                             QStringLiteral("PromocaoLinha")}) {
        if (!passa(t)) return false;
        avanca();
    }
    // Step 11.
    if (!PassarDescontosCliente()) return false;
    avanca();
    if (!PassarDescontosFamilia()) return false;
    avanca();
    if (!ExportarClientesEntidades()) return false;
    avanca();
    if (!ExportarProdutos()) return false;
    avanca();

    // Step 12.
    EliminarTabelasLigacao();

    // Step 13.
    if (!RegistarExportacao(QDateTime::currentDateTime())) return false;

    // Step 14.
    Fechar();
    esconde(ProgBar);
    esconde(BARRA);
    esconde(BarProd);

    // Step 15: the file named in the settings, compacted and, when asked, zipped.
    const QString caminho = DefinicoesTroca::FicheiroExportacao();
    if (caminho.trimmed().isEmpty()) return true;
    mostraPainel(QStringLiteral("A Compactar Ficheiro de Exportação!...Pode demorar vários minutos..."));
    AdoExport.close();
    // The compaction shows its own warning when it fails.
    if (!OpBds::CompactaBaseDados(caminho)) return false;
    if (Zip && !CompactarZip(caminho))
        KV2004RotinasBase::MostraInfo(QStringLiteral("FALHA AO ZIPAR O FICHEIRO"), QStringLiteral("Velmora"), 1);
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

    mostraPainel(QStringLiteral("ZIP-->Inicio da compressão de dados..."));
    QFile origem(caminho);
    if (!origem.open(QIODevice::ReadOnly)) return false;
    bool feito = false;
    {
        QuaZip zip(arquivo);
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
    // A half-written archive is no archive.
    if (!feito) {
        QFile::remove(arquivo);
        return false;
    }
    mostraPainel(QStringLiteral("ZIP-->Fim  da compressão de dados..."));
    return true;
}
