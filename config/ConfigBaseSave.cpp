// Writing the configuration back to table ConfigBase, the average-cost lock date alone, and
// drawing the report sequence number.
#include "config/ColunasConfigBase.h"
#include "config/ConfigBase.h"
#include "config/GravarConfigBase.h"
#include "config/FalhasConfig.h"
#include "config/NumeroMapa.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004RotinasBase.h"

#include <QStringList>

namespace {

// The statement's order and spelling; how each value is written comes from the column
// table shared with the load.
const QStringList& colunasGravadas() {
    static const QStringList c = {
        "FormatoBaseQuantidade", "FormatoBasePrecoUnitario", "MargSup", "MargEsq", "MargDir", "MargInf",
        "FormatobasePercentagem", "FormatoPVPEsc", "FormatoPVPEuro", "FormatoPVPOutras", "TextObs1", "TextObs2",
        "TextObs3", "textPVP", "TextPVP1", "TextPVP2", "TextPVP3", "FormatoPMCEsc", "FormatoPMCEuro", "FormatoPMCOutras",
        "FormatoVendasEsc", "FormatoVendasEuro", "FormatoVendasOutras", "AutoEncCliente", "AutoEncFornecedor",
        "CalcIvaFinal", "TemArmazens",
        "IncIvaPvp", "IncIvaPvp1", "IncIvaPvp2", "IncIvaPvp3", "LimiteCredito", "NDiasCredito", "ExistNegativa",
        "GestaoStock", "UsaLimiteCredito", "Obs1", "Obs2", "FlagConf1", "CtrPrint", "DirFiles", "DirImagens", "TpLigCTB",
        "LigacaoCTB", "FileLogo", "ChaveLogo", "ReservasData", "FlagConf2", "FlagConf3", "PeriodoDias", "Registo",
        "ControloUser", "ControloData", "MargemMinima", "CtrPVPMinimo", "CtrMargemMinima",
        "DescObs1Ent", "DescObs2Ent", "DescObs3Ent", "DescSt1Ent", "DescSt2Ent", "DescSt3Ent", "DescSt4Ent",
        "DescSt5Ent", "DescObs1For", "DescObs2For", "DescObs3For", "DescSt1For", "DescSt2For", "DescSt3For",
        "DescSt4For", "DescSt5For", "DescSt1Prod", "DescSt2Prod", "TextObs4", "DescSt1Doc", "DescSt2Doc",
        "DescSt3Doc", "DescSt1CC", "DescSt2CC", "DescSt3CC", "UsaLetraCliente",
    };
    return c;
}

}  // namespace

namespace config {

QString InstrucaoGravarConfigBase(const ConfigBase& cfg) {
    QStringList itens;
    for (const QString& nome : colunasGravadas()) {
        const ColunaConfigBase& c = colunaConfigBase(nome);
        if (c.escrita == Escrita::NaoEscrita)
            throw platform::Failure(platform::ErrDbStatement, QStringLiteral("Coluna não gravada: %1").arg(nome));
        // Two items keep the original statement's spacing.
        const QString igual = nome == QLatin1String("TextObs4") ? QStringLiteral(" =") : QStringLiteral(" = ");
        QString valor = literalColuna(c, cfg);
        if (nome == QLatin1String("FormatoBasePrecoUnitario")) valor += QLatin1Char(' ');
        itens << nome + igual + valor;
    }
    return QStringLiteral("UPDATE ConfigBase SET ") + itens.join(QStringLiteral(", "));
}

}  // namespace config

void ConfigBase::SaveConfig() {
    try {
        Ligacao.open(KV2004RotinasBase::DesencriptaLigacao(AdoConnection), Globais::TempoLigacao, Globais::TempoComando);
        if (Ligacao.execute(config::InstrucaoGravarConfigBase(*this)) == 0) {
            Ligacao.execute(QStringLiteral("INSERT INTO ConfigBase ( IdConf ) VALUES (1) "));
            Ligacao.execute(config::InstrucaoGravarConfigBase(*this));
        }
        GravarParametros();
        GravarGrandesParametros();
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
