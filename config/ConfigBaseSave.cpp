// Writing the configuration back to table ConfigBase, the average-cost lock date alone, and
// drawing the report sequence number.
#include "config/ColunasConfigBase.h"
#include "config/ConfigBase.h"
#include "config/GravarConfigBase.h"
#include "config/FalhasConfig.h"
#include "config/NumeroMapa.h"
#include "platform/Transaction.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"

#include <QStringList>

namespace config {

QString InstrucaoGravarConfigBase(const ConfigBase& cfg) {
    QStringList itens;
    for (const ColunaConfigBase& c : colunasConfigBase()) {
        if (c.escrita == Escrita::NaoEscrita) continue;
        // The statement's text is fixed to the character, spacing included: TextObs4's item is
        // written without a space after "=", and FormatoBasePrecoUnitario's value with one after it.
        const QString igual = c.coluna == QLatin1String("TextObs4") ? QStringLiteral(" =") : QStringLiteral(" = ");
        QString valor = literalColuna(c, cfg);
        if (c.coluna == QLatin1String("FormatoBasePrecoUnitario")) valor += QLatin1Char(' ');
        itens << c.coluna + igual + valor;
    }
    return QStringLiteral("UPDATE ConfigBase SET ") + itens.join(QStringLiteral(", "));
}

}  // namespace config

void ConfigBase::SaveConfig() {
    try {
        Ligacao.open(KV2004RotinasBase::DesencriptaLigacao(AdoConnection), Globais::TempoLigacao, Globais::TempoComando);
        {
            // One transaction: a failure anywhere leaves the stored configuration as it was.
            platform::Transaction tr(Ligacao);
            // A second program saving at the same time waits until this save ends (on SQLite the
            // first write below takes the whole file).
            const QString bloqueio = MotorSQL(Ligacao).BloqueiaTabela(QStringLiteral("ConfigBase"));
            if (!bloqueio.isEmpty()) Ligacao.execute(bloqueio);
            if (Ligacao.execute(config::InstrucaoGravarConfigBase(*this)) == 0) {
                Ligacao.execute(QStringLiteral("INSERT INTO ConfigBase ( IdConf ) VALUES (1) "));
                Ligacao.execute(config::InstrucaoGravarConfigBase(*this));
            }
            GravarParametros();
            GravarGrandesParametros();
            tr.commit();
        }
        Ligacao.close();
    } catch (const std::exception& e) {
        config::LargarLigacao(Ligacao);
        config::MostraFalha(QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO"), e);
    }
}

void ConfigBase::SaveDataPMC() {
    try {
        Ligacao.open(KV2004RotinasBase::DesencriptaLigacao(AdoConnection), Globais::TempoLigacao, Globais::TempoComando);
        Ligacao.execute(QStringLiteral("UPDATE ConfigBase SET ControloData = ") + KV2004RotinasBase::TextoSQL(PmcData));
        Ligacao.close();
    } catch (const std::exception&) {
        Ligacao.close();
    }
}

int ConfigBase::NumSeqMapa() {
    try {
        Ligacao.open(KV2004RotinasBase::DesencriptaLigacao(AdoConnection), Globais::TempoLigacao, Globais::TempoComando);
        const int n = config::SorteiaNumMapa(Ligacao, QStringLiteral("ConfigBase"));
        Ligacao.close();
        return n;
    } catch (const std::exception&) {
        Ligacao.close();
        config::MostraFalhaNumMapa();
        return 0;
    }
}
