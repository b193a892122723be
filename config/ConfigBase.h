// The company's configuration for the session: one object for the whole run, reset in part
// and filled again by every configuration load (tables ConfigBase, ConfigParam, ConfigBIG).
#pragma once

#include "config/clsTreskCfgBase.h"
#include "config/MargensUtilizador.h"
#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>
#include <array>

class cls2004ListaCfg;

namespace config {
// Reaches the company row's margins for the column table of ConfigBase.
struct AcessoPrivado;
}  // namespace config

class ConfigBase : public MargensUtilizador {
public:
    ConfigBase();
    ConfigBase(const ConfigBase&) = delete;
    ConfigBase& operator=(const ConfigBase&) = delete;

    // ---- Company data, set by the login from table Empresa and read-only for the session.
    QString DesignacaoEmpresa;
    QString ContribuinteEmpresa;
    QString EnderecoEmpresa;
    QString CPostalEmpresa;
    short MoedaBaseEmpresa = 0;  // 1 escudo, 2 euro

    // ---- Connection
    // The company connection string (a DSN name or a full connection string).
    QString AdoConnection;
    // The company database's name, taken from AdoConnection by the load.
    QString BaseDados() const { return baseDados_; }

    // ---- Number formats
    QString QuantidadeFormato;
    QString PesoFormato;
    QString PercentagemFormato;
    QString PVPEscudos, PVPEuros, PVPOutras;
    QString PrFinEscudos, PRFinEuros, PrFinOutras;
    QString VendasEscudos, VendasEuros, VendasOutras;
    // The base currency's formats, chosen by the load.
    QString PvpFormato, PrFinFormato, VendasFormato;

    // ---- Captions and texts
    QString TxtPVP, txtPvp1, txtPvp2, txtPvp3;
    QString TextoArea, TextoVolume;
    QString TextoAssociado;
    QString LotesNome;
    // Indexed captions: an index outside the storage raises subscript out of range.
    QString StCli(short Index) const;
    void setStCli(short Index, const QString& vData);
    QString OBSCli(short Index) const;
    void setOBSCli(short Index, const QString& vData);
    QString StFor(short Index) const;
    void setStFor(short Index, const QString& vData);
    QString OBSFor(short Index) const;
    void setOBSFor(short Index, const QString& vData);
    QString StEnt(short Index) const;
    void setStEnt(short Index, const QString& vData);
    QString OBSEnt(short Index) const;
    void setOBSEnt(short Index, const QString& vData);
    QString StProd(short Index) const;
    void setStProd(short Index, const QString& vData);
    QString OBSProd(short Index) const;
    void setOBSProd(short Index, const QString& vData);
    QString DocSt(short Index) const;
    void setDocSt(short Index, const QString& vData);
    QString DocObs(short Index) const;
    void setDocObs(short Index, const QString& vData);
    QString DocDt(short Index) const;
    void setDocDt(short Index, const QString& vData);
    QString StCC(short Index) const;
    void setStCC(short Index, const QString& vData);
    QString PainelInfo(short Index) const;
    void setPainelInfo(short Index, const QString& vData);
    QString ControloOP(short Index) const;
    void setControloOP(short Index, const QString& vData);
    QString Sinalizacao;
    QString Marca;
    QString Gama(short Index) const;
    void setGama(short Index, const QString& vData);
    QString Tecnicos(short Index) const;
    void setTecnicos(short Index, const QString& vData);

    // ---- VAT, prices and margins
    short IncIvaPvp = 0, IncIvaPvp1 = 0, IncIvaPvp2 = 0, IncIvaPvp3 = 0;
    bool CalculoIvaFinal = false;
    platform::Money IvaDefault;
    // Index 1..4; another index reads 0 and is not written.
    platform::Money Margens(short Index) const;
    void setMargens(short Index, platform::Money vData);
    bool UsaPercentagem = false;
    platform::Money MargemMinima;
    short ControlaMargMin = 0;
    short ControlaPVPMin = 0;
    bool BloqPrImp = false;
    bool RefFornecedor = false;
    int Comissoes = 0;
    int DiasComissoes = 0;

    // ---- Stock, lots and stock documents
    bool TemArmazens = false;
    bool GestaoStock = false;
    bool ExistenciaNegativa = false;
    bool ReservaData = false;
    short PeriodoDias = 0;
    QString PmcData;  // 'yyyy-MM-dd'
    bool PmcCV = false;
    int Regra_PMC = 0;
    QString RefInvalida;
    bool LotesUsa = false;
    bool LotesDevSem = false;
    bool LotesClose = false;
    // Reads back -1 or 0.
    short CodBarraAuto() const { return codBarraAuto_; }
    void setCodBarraAuto(short vData) { codBarraAuto_ = vData != 0 ? -1 : 0; }
    short CodBarraDig = 0;
    bool AutoEncCliente = false, AutoEncFornecedor = false;
    QString DocOutVal, DocInVal, DocOutQt, DocInQt;
    short ProcDoc(short Index) const;
    void setProcDoc(short Index, short vData);
    // True when the absolute value of ProcDoc(Index) is 1.
    bool AutorizaProc(short Index) const;
    short MapaCarga = 0;
    short DepTrf = 0;

    // ---- Credit
    bool UsaLimiteCredito = false;
    double LimiteCredito = 0;
    short MaxDiasCredito = 0;
    bool LetraCliente = false;

    // ---- Production orders and planning
    short DiasProducao = 0;
    bool PlanearNecess = false, PlanearProd = false, PlanearEnc = false;
    bool FL_ProdSimples = false;
    // Reads True while FL_ProdSimples is False, else the stored value.
    bool OP_ProdNormal() const { return !FL_ProdSimples || opProdNormal_; }
    void setOP_ProdNormal(bool vData) { opProdNormal_ = vData; }
    int Regra_OP = 0, Regra_FL = 0, Regra_GP = 0;
    bool TempoSimples = false;

    // ---- Folders, files, logo and the accounting link
    QString DirFiles;
    QString DirImagens;
    QString FileLogo;
    QString ChaveLogo;
    bool CtrPrint = false;
    QString LigacaoCTB;
    short TipoLigacao = 0;
    QString sConnectCTB;
    bool ConnectCTB = false;
    QString ContaInt(short Index) const;
    void setContaInt(short Index, const QString& vData);

    // ---- Exchange, numbering and versions
    short ImportExport = 0;
    bool ImpExpProdutos(int Index) const;
    void setImpExpProdutos(int Index, bool vData);
    bool ImpExpMesas(int Index) const;
    void setImpExpMesas(int Index, bool vData);
    bool ImpExpEntidades(int Index) const;
    void setImpExpEntidades(int Index, bool vData);
    bool ImpExpTesouraria(int Index) const;
    void setImpExpTesouraria(int Index, bool vData);
    bool ImpExpOperacao(int Index) const;
    void setImpExpOperacao(int Index, bool vData);
    bool ImpExpDocumentos = false;
    short ExportTipo = 0;
    int ExportNum = 0;
    QString UltimaVersao;
    bool InfoNew = false;
    bool UseImpOld = false;
    bool NotasImp = false;
    QString SAFTCSCity, SAFTCSNumero;

    // ---- Document manager and assistance panel
    bool GerirDoc = false;
    bool SorvaneOFF = false;
    bool PodeLigarSorvane() const { return GerirDoc && !SorvaneOFF; }
    QString BDTresk;
    // Read from the document manager's settings.
    QString PastaTmp() const { return tresk_.PastaTmp; }
    QString ArquivoTmp() const { return tresk_.ArquivoTmp(); }
    bool Eliminar() const { return tresk_.Eliminar; }
    bool Compactar() const { return tresk_.Compactar; }
    bool CodigoClassificacao() const { return tresk_.CodigoClassificacao; }
    bool CodigoPastas() const { return tresk_.CodigoPastas; }
    bool CodigoSeparadores() const { return tresk_.CodigoSeparadores; }
    short Autorizacao() const { return tresk_.Autorizacao; }
    QString DiasTresk() const { return QString::number(tresk_.DiasTresk); }
    bool PainelAss = false;
    bool TimerAss = false;
    short TimerAssValor = 0;

    // The print margins (BottomMargin, TopMargin, RightMargin, LeftMargin) are the session user's.

    // ---- Long parameters: Index 1..12; another index reads "" and is not written.
    QString ParametroBIG(short Index) const;
    void setParametroBIG(short Index, const QString& vData);

    // The list settings the load fills (not owned).
    void setCfgLista(cls2004ListaCfg* vData) { cfgLista_ = vData; }
    // The document manager's settings, owned by this object.
    clsTreskCfgBase& TreskCfg() { return tresk_; }
    const clsTreskCfgBase& TreskCfg() const { return tresk_; }

    // ---- Operations
    // Resets the values every load sets again first.
    void Inicializar();
    // Fills the configuration from tables ConfigBase, ConfigParam and ConfigBIG, reporting its
    // own failures; raises nothing (ConfigBaseLoad.cpp). A connection that does not open, or is
    // lost during the load, is reported once and ends the load.
    void LoadConfig();
    // Saving the configuration and drawing the report sequence number sit beside the load, in
    // a source file of their own (ConfigBaseSave.cpp), and write the columns of
    // config/ColunasConfigBase.h. They report their own failures and raise nothing:
    // SaveConfig writes the ConfigBase row, ConfigParam and ConfigBIG; SaveDataPMC the lock
    // date alone; NumSeqMapa answers the next report sequence number, 0 after a failure.
    void SaveConfig();
    void SaveDataPMC();
    int NumSeqMapa();

    // The load's (and the save's) own connection to the company database.
    platform::Connection Ligacao;

    // Parameter tables, on Ligacao (ConfigParametros.cpp). LerParametros handles no failure:
    // the first one ends it and reaches the caller.
    void LerParametros();
    void CriarTabelaParametros();
    void CriarTabelaGrandesParametros();
    // Each rewrites its table in one transaction (inside the save's, as a savepoint) under a
    // lock of the table; a failure commits nothing and is raised.
    void GravarParametros();
    void GravarGrandesParametros();
    // T with the value of its "Data Source=" item replaced by S; "" without that item or on
    // any failure.
    static QString MudaDataSourceLigacao(const QString& T, const QString& S);

    // Column upgrades of older databases, on Ligacao, with the columns' declarations from the
    // schema registry; they raise their failures.
    void CriarCampoPeriodoDias();
    void CriarCampoReservasData();
    void CriarCamposMargem();
    // Adds DirFiles, DirImagens, TpLigCTB, LigacaoCTB, FileLogo and ChaveLogo in one transaction.
    void CriarCamposLigacao();

    // The export number under key EXPNUM. PutNumExport advances the stored number only while
    // it still holds ExportNum and answers whether it did; both raise their failures.
    bool PutNumExport(platform::Connection& myConn);
    int GetNumExport(platform::Connection& myConn);

private:
    friend struct config::AcessoPrivado;

    // The load's steps; a lost connection ends them (LoadConfig catches that).
    void Carregar();

    QString baseDados_;
    std::array<QString, 6> stCli_, obsCli_, stFor_, obsFor_, stEnt_, obsEnt_, stProd_, gama_;
    std::array<QString, 5> obsProd_;
    std::array<QString, 4> docSt_, docObs_, docDt_, stCC_, painelInfo_, contaInt_;
    std::array<QString, 9> controloOP_;
    std::array<QString, 2> tecnicos_;
    std::array<platform::Money, 5> margens_;
    std::array<short, 4> procDoc_{};
    std::array<bool, 2> impExpProdutos_{}, impExpMesas_{}, impExpEntidades_{}, impExpTesouraria_{}, impExpOperacao_{};
    std::array<QString, 13> parametroBIG_;
    short codBarraAuto_ = 0;
    bool opProdNormal_ = false;
    cls2004ListaCfg* cfgLista_ = nullptr;
    clsTreskCfgBase tresk_;
    // The company row's own print margins (table ConfigBase), not those of the reports.
    float margemEsquerda_ = 0, margemDireita_ = 0, margemSuperior_ = 0, margemInferior_ = 0;
};

// The configuration of the run, created on first use and never replaced.
ConfigBase& Config();
