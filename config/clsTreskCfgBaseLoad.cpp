// Loading the document manager's settings from its database.
#include "config/clsTreskCfgBase.h"

#include "config/FalhasConfig.h"
#include "config/cls2004ListaCfg.h"
#include "platform/Conversao.h"
#include "shell/ClsTreskTabelas.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Schema.h"

#include <exception>
#include <functional>

namespace {

// One step of the load: a failure is shown and the load goes on with the next step.
void passo(const std::function<void()>& f) {
    // Catching inside each step is what lets LoadConfig still reach its closing step after a
    // failed read.
    try {
        f();
    } catch (const std::exception& e) {
        config::MostraFalha(QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE"), e);
    }
}

// Only a number equal to 1 counts as on: "1" gives true, while "0" and "2" both give false.
bool flag(const QString& v) { return platform::val(v) == 1.0; }

}  // namespace

// The order matters: the reset comes before the reading so that stored values replace it, and the
// connection is opened before the steps that query it. When the opening fails, the later steps are
// still tried and each failure shows its own message.
void clsTreskCfgBase::LoadConfig() {
    passo([this] { Inicializar(); });
    passo([this] {
        ligacao_.open(KV2004RotinasBase::DesencriptaLigacao(AdoConnection), Globais::TempoLigacao, Globais::TempoComando);
    });
    // Only proves that the configuration table can be read.
    passo([this] {
        // The record is discarded, so a table without the row IdConf = 1 passes as well; only a
        // query that raises is reported.
        ligacao_.selectOne(QStringLiteral("SELECT * FROM ") + TreskTabelas().ConfigBase() + QStringLiteral(" WHERE IdConf = 1"));
    });
    passo([this] { LerParametros(); });
    passo([this] {
        if (!cfgLista_) return;
        // The decimals are counted from PvpFormato and VendasFormato, which no step of this load
        // fills: they must be set before LoadConfig is called.
        cfgLista_->DecimaisPvp = platform::toInteger16(KV2004RotinasBase::NumDecimais(PvpFormato));
        cfgLista_->DecimaisVendas = platform::toInteger16(KV2004RotinasBase::NumDecimais(VendasFormato));
    });
    // Closing a connection that never opened fails like every other step that needs it.
    passo([this] {
        if (!ligacao_.isOpen())
            throw platform::Failure(platform::ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
        ligacao_.close();
    });
}

// Failures are caught here and shown with their own message, so they do not reach the step in
// LoadConfig that calls this. Values assigned before the failure stay.
void clsTreskCfgBase::LerParametros() {
    try {
        DirImagens.clear();
        // Ordered by key: the second half of a folder (DIR_I2, DIR_F2) comes after the first.
        for (const platform::Record& r : ligacao_.select(QStringLiteral("SELECT * FROM ") + TreskTabelas().ConfigParam() +
                                                         QStringLiteral(" ORDER BY FieldCFG"))) {
            // The comparisons below are exact and in capitals, so a key stored as "zip " still
            // matches ZIP. A key that matches none of them is ignored.
            const QString chave = r.text(QStringLiteral("FieldCFG")).trimmed().toUpper();
            const QString v = r.text(QStringLiteral("ValueCFG")).trimmed();
            if (chave == QLatin1String("DIR_I1")) DirImagens = v;
            else if (chave == QLatin1String("DIR_I2")) DirImagens += v;
            else if (chave == QLatin1String("DIR_F1")) DirFiles = v;
            else if (chave == QLatin1String("DIR_F2")) DirFiles += v;
            else if (chave == QLatin1String("MCOD_0")) CodigoPastas = flag(v);
            else if (chave == QLatin1String("MCOD_1")) CodigoSeparadores = flag(v);
            else if (chave == QLatin1String("MCOD_2")) CodigoClassificacao = flag(v);
            else if (chave == QLatin1String("ZIP")) Compactar = flag(v);
            else if (chave == QLatin1String("TMP")) PastaTmp = v;
            else if (chave == QLatin1String("PERMI")) Autorizacao = platform::cint(platform::val(v));
            else if (chave == QLatin1String("DELO")) Eliminar = flag(v);
        }

        // A database without the table gets an empty one; there is nothing to read from it, so the
        // long parameters keep what they held.
        if (!KV2004RotinasBase::ExisteCampo(QStringLiteral("FieldCFG"), QStringLiteral("ConfigBIG"), ligacao_)) {
            CriarTabelaGrandesParametros();
            return;
        }
        for (const platform::Record& r : ligacao_.select(QStringLiteral("SELECT * FROM ConfigBIG"))) {
            const QString chave = r.text(QStringLiteral("FieldCFG")).trimmed().toUpper();
            if (!chave.startsWith(QLatin1Char('P'))) continue;
            // The digits after the P are the index: "P007" gives 7. A key such as "P011" gives 11,
            // which setParametroBIG drops.
            setParametroBIG(platform::cint(platform::val(chave.mid(1))),
                            KV2004RotinasBase::RepoeApostrofos(r.text(QStringLiteral("ValueCFG"))));
        }
    } catch (const std::exception& e) {
        config::MostraFalha(QStringLiteral("FALHA AO LER CONFIGURAÇÕES"), e);
    }
}

void clsTreskCfgBase::CriarTabelaGrandesParametros() {
    // The document manager's ConfigBIG has the layout of the company's.
    try {
        // Only the name is passed; the layout is the one config::registaTabelas registers under
        // it, with a ValueCFG 500 wide.
        schema::createTable(ligacao_, QStringLiteral("ConfigBIG"));
    } catch (const std::exception& e) {
        config::MostraFalha(QStringLiteral("FALHA AO CRIAR TABELA DE GRANDES PARAMETROS"), e);
    }
}
