// Loading the configuration from table ConfigBase (then the parameter tables, the list
// settings and the document manager), and the column upgrades of older databases.
#include "shell/KV2004Mensagens.h"
#include "config/ColunasConfigBase.h"
#include "config/ConfigBase.h"
#include "config/cls2004ListaCfg.h"
#include "config/Tabelas.h"
#include "platform/LigacaoPerdida.h"
#include "platform/Passo.h"
#include "platform/TextFiles.h"
#include "platform/Transaction.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Presenter.h"
#include "shell/Schema.h"
#include "shell/cls2004UserFact.h"

#include <optional>

using config::ColunaConfigBase;
using config::Grupo;

namespace {

const QString kErroLeitura = QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE");

void mostraErro(const platform::Failure& f) { KV2004RotinasBase::MostraErro(kErroLeitura, 0, {f.Number, f.Description}); }

platform::Failure comoFalha(const std::exception& e) {
    if (auto f = dynamic_cast<const platform::Failure*>(&e)) return *f;
    return platform::Failure(platform::ErrDbStatement, QString::fromLocal8Bit(e.what()));
}

// Runs one step; its failure is shown (the error window writes it to the error log) and the
// load goes on.
template <class F>
void passo(F&& f) {
    platform::passoTratado(std::forward<F>(f), [](const platform::Failure& falha) { mostraErro(falha); });
}

// Raised when the load's connection is gone: every later step would fail on it in turn.
struct LigacaoPerdida {};

// A step on the load's connection: its failure is shown, and when the connection is gone
// the load stops there, so that the operator sees the loss once.
template <class F>
void passoLigacao(platform::Connection& cn, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        mostraErro(comoFalha(e));
        if (platform::ligacaoPerdida(cn)) throw LigacaoPerdida{};
    }
}

// The row of the configuration, read once; every step reads its columns from here.
class Linha {
public:
    void ler(platform::Connection& cn) {
        registo_ = cn.selectOne(QStringLiteral("SELECT * FROM ConfigBase WHERE IdConf = 1"));
        lida_ = true;
    }
    bool lida() const { return lida_; }
    bool existe() const { return registo_.has_value(); }
    // Reading a row that could not be read fails as reading a closed recordset does.
    const platform::Record& registo() const {
        if (!lida_)
            throw platform::Failure(platform::ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
        if (!registo_)
            throw platform::Failure(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
        return *registo_;
    }

private:
    bool lida_ = false;
    std::optional<platform::Record> registo_;
};

}  // namespace

void ConfigBase::LoadConfig() {
    try {
        Carregar();
    } catch (const LigacaoPerdida&) {
        // Reported by the step that found it; what was loaded so far stays.
        Ligacao.close();
    }
}

void ConfigBase::Carregar() {
    // 1. The values every load starts from.
    Inicializar();
    Sinalizacao.clear();

    // 2. The load's connection.
    passoLigacao(Ligacao, [&] {
        Ligacao.open(KV2004RotinasBase::DesencriptaLigacao(AdoConnection), Globais::TempoLigacao, Globais::TempoComando);
    });

    // 3. The company database's name.
    baseDados_.clear();
    passo([&] {
        QString fonte, servidor, base, utilizador, senha;
        KV2004RotinasBase::PartesLigacao(AdoConnection, fonte, servidor, base, utilizador, senha);
        baseDados_ = base;
    });

    // An older database gets the folder, logo and accounting-link columns before its first load.
    if (Ligacao.isOpen()) {
        static const char* seis[] = {"DirFiles", "DirImagens", "TpLigCTB", "LigacaoCTB", "FileLogo", "ChaveLogo"};
        bool falta = false;
        for (const char* c : seis) falta = falta || !KV2004RotinasBase::ExisteCampo(QString::fromLatin1(c), QStringLiteral("ConfigBase"), Ligacao);
        if (falta && KV2004RotinasBase::ExisteCampo(QStringLiteral("IdConf"), QStringLiteral("ConfigBase"), Ligacao))
            passoLigacao(Ligacao, [&] { CriarCamposLigacao(); });
    }

    // 4. The row, read whole so that no cursor stays open while an upgrade alters the table.
    Linha linha;
    passoLigacao(Ligacao, [&] { linha.ler(Ligacao); });

    const auto aplicar = [&](const ColunaConfigBase& c) { c.gravar(*this, config::lerColuna(c, linha.registo())); };
    const auto ajustar = [&](const ColunaConfigBase& c) {
        const QVariant v = c.ler(*this);
        switch (c.ajuste) {
        case config::Ajuste::ZeroPara30:
            if (v.toLongLong() == 0) c.gravar(*this, qlonglong(30));
            break;
        case config::Ajuste::ZeroPara90:
            if (v.toLongLong() == 0) c.gravar(*this, qlonglong(90));
            break;
        case config::Ajuste::VazioPara1900:
            if (v.toString().isEmpty()) c.gravar(*this, QStringLiteral("1900-01-01"));
            break;
        case config::Ajuste::VazioParaPastaPrograma:
            if (v.toString().isEmpty()) c.gravar(*this, platform::programFolder());
            break;
        default: break;
        }
    };
    const auto colunas = [](const char* de, const char* ate) {
        QVector<const ColunaConfigBase*> r;
        bool dentro = false;
        for (const ColunaConfigBase& c : config::colunasConfigBase()) {
            if (c.coluna == QLatin1String(de)) dentro = true;
            if (dentro) r << &c;
            if (c.coluna == QLatin1String(ate)) break;
        }
        return r;
    };
    const auto grupo = [](Grupo g) {
        QVector<const ColunaConfigBase*> r;
        for (const ColunaConfigBase& c : config::colunasConfigBase())
            if (c.grupo == g) r << &c;
        return r;
    };
    // Plain steps: each column on its own.
    const auto lerSimples = [&](const QVector<const ColunaConfigBase*>& cs) {
        for (const ColunaConfigBase* c : cs) {
            passo([&] { aplicar(*c); });
            ajustar(*c);
        }
    };
    // A group: its first failure ends it and goes to the group's handler.
    const auto lerGrupo = [&](Grupo g) {
        for (const ColunaConfigBase* c : grupo(g)) aplicar(*c);
    };
    // A failing repair is reported and the load goes on after the group (it stops when the
    // connection is gone).
    const auto reparar = [&](auto&& upgrade) {
        bool feito = true;
        passoLigacao(Ligacao, [&] {
            feito = false;
            upgrade();
            feito = true;
        });
        return feito;
    };

    // 5. Without the row, nothing of the row is taken (a row that could not be read fails here).
    bool temLinha = true;
    if (!linha.lida()) passo([&] { linha.registo(); });
    else if (!linha.existe()) temLinha = false;

    if (temLinha) {
        // 6. The company row's print margins.
        lerSimples(colunas("MargInf", "MargDir"));

        // 7. Defaults of the columns that follow.
        TxtPVP = QStringLiteral("PVP");
        txtPvp1 = QStringLiteral("PVP1");
        txtPvp2 = QStringLiteral("PVP2");
        txtPvp3 = QStringLiteral("PVP3");
        IncIvaPvp = IncIvaPvp1 = IncIvaPvp2 = IncIvaPvp3 = 0;
        for (short i = 1; i <= 4; ++i) setOBSProd(i, QStringLiteral("Obs%1:").arg(i));
        PercentagemFormato = QStringLiteral("#0");
        PesoFormato = QStringLiteral("#,##0.0");
        QuantidadeFormato = QStringLiteral("#,##0.000");
        PVPEscudos = QStringLiteral("#,##0");
        PVPEuros = QStringLiteral("#,##0.00");
        PVPOutras = QStringLiteral("#,##0.000");
        PrFinEscudos = QStringLiteral("#,##0.0");
        PRFinEuros = QStringLiteral("#,##0.000");
        PrFinOutras = QStringLiteral("#,##0.0000");
        VendasEscudos = QStringLiteral("#,##0");
        VendasEuros = QStringLiteral("#,##0.00");
        VendasOutras = QStringLiteral("#,##0.000");
        TemArmazens = CalculoIvaFinal = AutoEncCliente = AutoEncFornecedor = false;
        RefFornecedor = true;

        // 8. Captions and formats taken when not blank: the test and the assignment are two
        // steps, so a missing column shows the dialog twice and keeps the default.
        for (const ColunaConfigBase* c : colunas("TextPVP", "FormatoVendasOutras")) {
            bool atribuir = false;
            try {
                atribuir = !linha.registo().text(c->coluna).trimmed().isEmpty();
            } catch (const std::exception& e) {
                mostraErro(comoFalha(e));
                atribuir = true;
            }
            if (atribuir) passo([&] { aplicar(*c); });
        }

        // 9. From IncIvaPvp to TpLigCTB.
        lerSimples(colunas("IncIvaPvp", "TpLigCTB"));

        // 10. The accounting connection.
        passo([&] {
            const QString empresa = Globais::LigacaoEmpresa;
            switch (TipoLigacao) {
            case 0: sConnectCTB = MudaDataSourceLigacao(empresa, LigacaoCTB); break;
            // The file or database is set in the company's string rather than added after it: a
            // second DBQ= or DATABASE= item is refused (the drivers disagree on which one counts),
            // and the value from the company database goes in braces when it needs them.
            case 1: sConnectCTB = KV2004RotinasBase::MudaItemLigacao(empresa, QStringLiteral("DBQ"), LigacaoCTB); break;
            case 2: sConnectCTB = KV2004RotinasBase::MudaItemLigacao(empresa, QStringLiteral("DATABASE"), LigacaoCTB); break;
            case 3: sConnectCTB = LigacaoCTB; break;
            default: break;
            }
            ConnectCTB = !sConnectCTB.trimmed().isEmpty() && KV2004RotinasBase::TestaLigacao(sConnectCTB);
        });

        // 11. The base currency's formats.
        if (MoedaBaseEmpresa == 2) {
            PvpFormato = PVPEuros;
            VendasFormato = VendasEuros;
            PrFinFormato = PRFinEuros;
        } else {
            PvpFormato = PVPEscudos;
            VendasFormato = VendasEscudos;
            PrFinFormato = PrFinEscudos;
        }

        // 12.
        lerSimples(colunas("AutoEncCliente", "TemArmazens"));

        // 13. Period: a missing column is added (set to 30) and reported; when the upgrade fails,
        // its own failure is the one reported, and the load goes on as after the upgrade.
        try {
            lerGrupo(Grupo::Periodo);
        } catch (const std::exception& e) {
            const platform::Failure f = comoFalha(e);
            if (reparar([&] { CriarCampoPeriodoDias(); })) mostraErro(f);
        }
        if (PeriodoDias == 0) PeriodoDias = 30;

        // 14. Reservations.
        ReservaData = false;
        try {
            lerGrupo(Grupo::Reservas);
        } catch (const std::exception& e) {
            const platform::Failure f = comoFalha(e);
            if (reparar([&] { CriarCampoReservasData(); })) mostraErro(f);
        }

        // 15. Margin control: missing columns are added with 0, silently.
        MargemMinima = platform::Money();
        ControlaMargMin = 0;
        ControlaPVPMin = 0;
        try {
            lerGrupo(Grupo::ControloMargem);
        } catch (const std::exception&) {
            reparar([&] { CriarCamposMargem(); });
        }

        // 16. Commissions.
        lerSimples(colunas("FlagConf2", "FlagConf3"));

        // 17 and 18. Descriptions: without the first group's columns the second is not read.
        bool descricoes2 = true;
        try {
            lerGrupo(Grupo::Descricoes1);
        } catch (const std::exception&) {
            for (short i = 1; i <= 3; ++i) {
                setOBSCli(i, QStringLiteral("Obs%1:").arg(i));
                setStCli(i, QStringLiteral("N/CFG"));
            }
            descricoes2 = false;
        }
        if (descricoes2) {
            try {
                lerGrupo(Grupo::Descricoes2);
            } catch (const std::exception&) {
                // What the group read stays; the rest keeps its values.
            }
        }

        // 19. Bills.
        try {
            lerGrupo(Grupo::Letras);
        } catch (const std::exception&) {
            LetraCliente = false;
        }
    }

    // 21. The parameter tables, on the load's connection.
    passoLigacao(Ligacao, [&] { LerParametros(); });

    // 22. The list settings.
    passo([&] {
        if (!cfgLista_)
            throw platform::Failure(91, QStringLiteral("Object variable or With block variable not set"));
        for (short i = 1; i <= 5; ++i) cfgLista_->setClienteSt(i, StCli(i));
        for (short i = 1; i <= 4; ++i) cfgLista_->setProdutoSt(i, StProd(i));
        cfgLista_->Pvp1 = TxtPVP;
        cfgLista_->Pvp2 = txtPvp1;
        cfgLista_->Pvp3 = txtPvp2;
        cfgLista_->Pvp4 = txtPvp3;
        cfgLista_->DecimaisPvp = static_cast<short>(KV2004RotinasBase::NumDecimais(PvpFormato));
        cfgLista_->DecimaisVendas = static_cast<short>(KV2004RotinasBase::NumDecimais(VendasFormato));
    });

    // 23. Close the load's connection.
    passo([&] {
        if (!Ligacao.isOpen())
            throw platform::Failure(platform::ErrDbNotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
        Ligacao.close();
    });

    // 24. The document manager's settings, in its own database beside the company's.
    passo([&] {
        if (BDTresk.isEmpty() || !GerirDoc) return;
        tresk_.AdoConnection = LigacaoOutraBase(AdoConnection, BDTresk);
        tresk_.LoadConfig();
    });
}

// The upgrades add columns as the registry declares them. A column another program added
// meanwhile counts as added, and the first value goes only into rows that have none yet, so a
// value the other program's users saved since is kept.

void ConfigBase::CriarCampoPeriodoDias() {
    schema::addColumn(Ligacao, QStringLiteral("ConfigBase"), QStringLiteral("PeriodoDias"));
    config::preenchePeriodoDias(Ligacao);
}

void ConfigBase::CriarCampoReservasData() {
    schema::addColumn(Ligacao, QStringLiteral("ConfigBase"), QStringLiteral("ReservasData"));
    config::preencheReservasData(Ligacao);
}

void ConfigBase::CriarCamposMargem() {
    // Each column on its own: a table that has some of the three gets the others.
    for (const char* c : {"MargemMinima", "CtrMargemMinima", "CtrPVPMinimo"})
        schema::addColumn(Ligacao, QStringLiteral("ConfigBase"), QString::fromLatin1(c));
    config::preencheMargens(Ligacao);
}

void ConfigBase::CriarCamposLigacao() {
    QStringList faltam;
    for (const char* nome : {"DirFiles", "DirImagens", "TpLigCTB", "LigacaoCTB", "FileLogo", "ChaveLogo"})
        if (!KV2004RotinasBase::ExisteCampo(QString::fromLatin1(nome), QStringLiteral("ConfigBase"), Ligacao))
            faltam << QString::fromLatin1(nome);
    platform::Transaction tr(Ligacao);
    for (const QString& nome : faltam) schema::addColumn(Ligacao, QStringLiteral("ConfigBase"), nome);
    tr.commit();
}
