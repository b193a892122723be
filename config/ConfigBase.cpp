// The configuration object: its values, indexed and derived properties, and its resets.
#include "config/ConfigBase.h"

#include "config/Indices.h"
#include "shell/cls2004UserFact.h"

using config::elemento;

// Holds the session's settings in memory and sets them in two stages. The constructor gives
// starting values that no later reset repeats, so what a load or a setter puts there carries over
// into the next load. Inicializar covers a separate set of values and is the first call Carregar
// makes, before the connection is opened. Most of the rest is indexed access to fixed arrays,
// through elemento or through a range test of its own. Callers share the one object that Config
// returns.
ConfigBase::ConfigBase() {
    // tresk_ is created with the object and keeps its empty values until Inicializar.
    SorvaneOFF = false;
    UseImpOld = false;
    FL_ProdSimples = false;
    Regra_FL = 0;
    Regra_OP = 0;
    Regra_GP = 0;
    Regra_PMC = 0;
    // The class declares these flags False; the constructor body runs after those initialisers, so
    // True is what a new object holds.
    PlanearNecess = true;
    PlanearProd = true;
    PlanearEnc = true;
    BloqPrImp = true;
    // Thirteen slots are stored so that Index 1..12 is used unshifted; slot 0 is out of the
    // accessors' reach.
    for (short i = 1; i <= 10; ++i) parametroBIG_[i].clear();
    parametroBIG_[11] = QStringLiteral("Reclamações/Assistência");
    parametroBIG_[12] = QStringLiteral("Reclamação/Assistência");
    TempoSimples = false;
    LotesClose = true;
    SAFTCSNumero.clear();
    SAFTCSCity.clear();
    UsaPercentagem = false;
    for (short i = 1; i <= 4; ++i) margens_[i] = platform::Money();
    stEnt_[1] = QStringLiteral("Recolha de Tempos");
    const char* colunas[] = {"Pintura", "Orlas", "Programa", "Coluna 4", "Coluna 5", "Coluna 6", "Coluna 7", "Coluna 8"};
    // The captions count from 0 and the slots from 1: i = 1 takes "Pintura", i = 8 takes "Coluna
    // 8", and slot 0 stays empty.
    for (short i = 1; i <= 8; ++i) controloOP_[i] = QString::fromUtf8(colunas[i - 1]);
    NotasImp = false;
}

// Since this runs before anything is read, a load that cannot connect still ends with these values
// instead of those of the previous load.
void ConfigBase::Inicializar() {
    QuantidadeFormato = QStringLiteral("#,##0.000");
    // Holds only until the ConfigBase row is found: Carregar then sets "#,##0.0" before it reads
    // the format columns.
    PesoFormato = QStringLiteral("#,##0");
    // A margin column that fails to read keeps the value given here, because the failure comes
    // before the assignment.
    margemEsquerda_ = 2;
    margemDireita_ = 1;
    margemSuperior_ = 1;
    margemInferior_ = 1;
    ExportNum = 0;
    ExportTipo = 0;
    IvaDefault = platform::Money::fromInt(19);
    TextoAssociado = QStringLiteral("Qt.Associada");
    MapaCarga = 0;
    LotesNome = QStringLiteral("Lotes/Edições");
    LotesUsa = false;
    // Slots 1..4 are the ones Carregar hands to the list settings; slots 0 and 5 are not reset.
    for (short i = 1; i <= 4; ++i) stProd_[i] = QStringLiteral("N/D");
    // Gives " Obs 1" to " Obs 4", with a leading blank; once the row is found Carregar replaces
    // them with "Obs1:" to "Obs4:".
    for (short i = 1; i <= 4; ++i) obsProd_[i] = QStringLiteral(" Obs ") + QString::number(i);
    PainelAss = false;
    TimerAss = true;
    TimerAssValor = 2;
    painelInfo_ = {QStringLiteral("Pedidos em Aberto"), QStringLiteral("Avisos em Atraso"), QStringLiteral("Por Resolver"),
                   QStringLiteral("Por Entregar")};
    // After this reset AutorizaProc answers True for the first two entries and False for the last
    // two.
    procDoc_ = {1, 1, 0, 0};
    GerirDoc = false;
    BDTresk.clear();
    // Carregar loads these settings again only when GerirDoc is True and BDTresk is not empty,
    // both cleared just above; otherwise the values reset here stand for the session.
    tresk_.Inicializar();
}

QString ConfigBase::StCli(short Index) const { return elemento(stCli_, Index); }
// elemento gives a reference into the array, so the setter assigns straight to the slot and the
// index rule stays in one place for reads and writes.
void ConfigBase::setStCli(short Index, const QString& vData) { elemento(stCli_, Index) = vData; }
QString ConfigBase::OBSCli(short Index) const { return elemento(obsCli_, Index); }
void ConfigBase::setOBSCli(short Index, const QString& vData) { elemento(obsCli_, Index) = vData; }
QString ConfigBase::StFor(short Index) const { return elemento(stFor_, Index); }
void ConfigBase::setStFor(short Index, const QString& vData) { elemento(stFor_, Index) = vData; }
QString ConfigBase::OBSFor(short Index) const { return elemento(obsFor_, Index); }
void ConfigBase::setOBSFor(short Index, const QString& vData) { elemento(obsFor_, Index) = vData; }
QString ConfigBase::StEnt(short Index) const { return elemento(stEnt_, Index); }
void ConfigBase::setStEnt(short Index, const QString& vData) { elemento(stEnt_, Index) = vData; }
QString ConfigBase::OBSEnt(short Index) const { return elemento(obsEnt_, Index); }
void ConfigBase::setOBSEnt(short Index, const QString& vData) { elemento(obsEnt_, Index) = vData; }
QString ConfigBase::StProd(short Index) const { return elemento(stProd_, Index); }
void ConfigBase::setStProd(short Index, const QString& vData) { elemento(stProd_, Index) = vData; }
QString ConfigBase::OBSProd(short Index) const { return elemento(obsProd_, Index); }
void ConfigBase::setOBSProd(short Index, const QString& vData) { elemento(obsProd_, Index) = vData; }
QString ConfigBase::DocSt(short Index) const { return elemento(docSt_, Index); }
void ConfigBase::setDocSt(short Index, const QString& vData) { elemento(docSt_, Index) = vData; }
QString ConfigBase::DocObs(short Index) const { return elemento(docObs_, Index); }
void ConfigBase::setDocObs(short Index, const QString& vData) { elemento(docObs_, Index) = vData; }
QString ConfigBase::DocDt(short Index) const { return elemento(docDt_, Index); }
void ConfigBase::setDocDt(short Index, const QString& vData) { elemento(docDt_, Index) = vData; }
QString ConfigBase::StCC(short Index) const { return elemento(stCC_, Index); }
void ConfigBase::setStCC(short Index, const QString& vData) { elemento(stCC_, Index) = vData; }
QString ConfigBase::PainelInfo(short Index) const { return elemento(painelInfo_, Index); }
void ConfigBase::setPainelInfo(short Index, const QString& vData) { elemento(painelInfo_, Index) = vData; }
QString ConfigBase::ControloOP(short Index) const { return elemento(controloOP_, Index); }
void ConfigBase::setControloOP(short Index, const QString& vData) { elemento(controloOP_, Index) = vData; }
QString ConfigBase::Gama(short Index) const { return elemento(gama_, Index); }
void ConfigBase::setGama(short Index, const QString& vData) { elemento(gama_, Index) = vData; }
QString ConfigBase::Tecnicos(short Index) const { return elemento(tecnicos_, Index); }
void ConfigBase::setTecnicos(short Index, const QString& vData) { elemento(tecnicos_, Index) = vData; }
QString ConfigBase::ContaInt(short Index) const { return elemento(contaInt_, Index); }
void ConfigBase::setContaInt(short Index, const QString& vData) { elemento(contaInt_, Index) = vData; }

platform::Money ConfigBase::Margens(short Index) const {
    // Slot 0 exists but is refused like 5. The caller gets a zero amount and cannot tell it from a
    // margin that really is 0.
    if (Index < 1 || Index > 4) return platform::Money();
    // The range test has to come first: cast to size_t, an Index of -1 would become a huge
    // position far outside the array.
    return margens_[static_cast<size_t>(Index)];
}
void ConfigBase::setMargens(short Index, platform::Money vData) {
    // A bad index is dropped silently, unlike in the setters that go through elemento.
    if (Index < 1 || Index > 4) return;
    margens_[static_cast<size_t>(Index)] = vData;
}

QString ConfigBase::ParametroBIG(short Index) const {
    // The text returned is a null QString, for which isEmpty() is True, as it is for a parameter
    // left blank.
    if (Index < 1 || Index > 12) return QString();
    return parametroBIG_[static_cast<size_t>(Index)];
}
void ConfigBase::setParametroBIG(short Index, const QString& vData) {
    if (Index < 1 || Index > 12) return;
    parametroBIG_[static_cast<size_t>(Index)] = vData;
}

short ConfigBase::ProcDoc(short Index) const { return elemento(procDoc_, Index); }
void ConfigBase::setProcDoc(short Index, short vData) { elemento(procDoc_, Index) = vData; }
bool ConfigBase::AutorizaProc(short Index) const {
    const short v = elemento(procDoc_, Index);
    // Both 1 and -1 count as True, but no other number does: 2 answers False, so this is not the
    // same as a test for non-zero.
    return v == 1 || v == -1;
}

// These five pairs of flags start False and neither the constructor nor Inicializar touches them,
// so a flag keeps its value until its setter is called.
bool ConfigBase::ImpExpProdutos(int Index) const { return elemento(impExpProdutos_, Index); }
void ConfigBase::setImpExpProdutos(int Index, bool vData) { elemento(impExpProdutos_, Index) = vData; }
bool ConfigBase::ImpExpMesas(int Index) const { return elemento(impExpMesas_, Index); }
void ConfigBase::setImpExpMesas(int Index, bool vData) { elemento(impExpMesas_, Index) = vData; }
bool ConfigBase::ImpExpEntidades(int Index) const { return elemento(impExpEntidades_, Index); }
void ConfigBase::setImpExpEntidades(int Index, bool vData) { elemento(impExpEntidades_, Index) = vData; }
bool ConfigBase::ImpExpTesouraria(int Index) const { return elemento(impExpTesouraria_, Index); }
void ConfigBase::setImpExpTesouraria(int Index, bool vData) { elemento(impExpTesouraria_, Index) = vData; }
bool ConfigBase::ImpExpOperacao(int Index) const { return elemento(impExpOperacao_, Index); }
void ConfigBase::setImpExpOperacao(int Index, bool vData) { elemento(impExpOperacao_, Index) = vData; }


ConfigBase& Config() {
    // The language guarantees a single construction even if two threads make the first call
    // together; later reads and writes of the members have no lock. Copying is deleted, so callers
    // must keep a reference.
    static ConfigBase config;
    return config;
}
