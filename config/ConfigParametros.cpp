// The key/value tables ConfigParam and ConfigBIG: their keys, load, creation and rewrite,
// the export number and the "Data Source=" substitution of connection strings.
#include "shell/KV2004Mensagens.h"
#include "config/ConfigBase.h"
#include "config/ReescreveTabela.h"

#include "platform/ConnectString.h"
#include "platform/Conversao.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Presenter.h"
#include "shell/Schema.h"
#include "shell/cls2004UserFact.h"

#include <QDate>
#include <functional>
#include <limits>
#include <vector>

using namespace KV2004RotinasBase;
using platform::Money;

namespace {

// One key of ConfigParam: how its text is read into the configuration and written back.
struct Chave {
    // LerParametros looks a row up by its trimmed, upper-cased FieldCFG with an exact comparison,
    // so a name given here in lower case would be written by the rewrite and then not found on
    // load.
    QString nome;
    std::function<void(ConfigBase&, const QString&)> ler;
    std::function<QString(const ConfigBase&)> escrever;  // the value's SQL literal
    // The rewrite empties ConfigParam first, so a key held back by this mark loses its stored row
    // when the configuration is saved with GerirDoc off. Reading ignores the mark: a row that
    // exists is loaded whatever GerirDoc says.
    bool soComGerirDoc = false;
};

using LerTexto = std::function<QString(const ConfigBase&)>;
using GravarTexto = std::function<void(ConfigBase&, const QString&)>;
using LerFlag = std::function<bool(const ConfigBase&)>;
using GravarFlag = std::function<void(ConfigBase&, bool)>;
using LerNumero = std::function<long long(const ConfigBase&)>;
using GravarNumero = std::function<void(ConfigBase&, long long)>;
using LerValor = std::function<Money(const ConfigBase&)>;
using GravarValor = std::function<void(ConfigBase&, Money)>;

// Compares with exactly 1, so any other number, -1 included, reads as false; a writer of flags
// must store '1' for true.
bool lerFlag(const QString& v) { return platform::val(v) == 1.0; }

// The builders below share one shape: g fetches the field and s stores it, while the builder adds
// the conversion between the field's type and the text of ValueCFG.
Chave texto(const char* nome, LerTexto g, GravarTexto s) {
    // g and s are captured by value because the lambdas outlive this call: they stay in the static
    // key table long after the parameters are gone.
    return {QString::fromLatin1(nome), [s](ConfigBase& c, const QString& v) { s(c, v); },
            [g](const ConfigBase& c) { return TextoSQL(g(c)); }};
}
// Reading and writing must agree here: the '1' written for true is the one value lerFlag accepts
// as true.
Chave flag(const char* nome, LerFlag g, GravarFlag s) {
    return {QString::fromLatin1(nome), [s](ConfigBase& c, const QString& v) { s(c, lerFlag(v)); },
            [g](const ConfigBase& c) { return g(c) ? QStringLiteral("'1'") : QStringLiteral("'0'"); }};
}
// A 16-bit whole number.
Chave inteiro(const char* nome, LerNumero g, GravarNumero s) {
    return {QString::fromLatin1(nome), [s](ConfigBase& c, const QString& v) { s(c, platform::cint(platform::val(v))); },
            [g](const ConfigBase& c) { return TextoSQL(QString::number(g(c))); }};
}
// A 32-bit whole number.
Chave longo(const char* nome, LerNumero g, GravarNumero s) {
    return {QString::fromLatin1(nome), [s](ConfigBase& c, const QString& v) { s(c, platform::clng(platform::val(v))); },
            [g](const ConfigBase& c) { return TextoSQL(QString::number(g(c))); }};
}
// Amounts go through NumeroSQL before TextoSQL, so what is stored is the number's SQL form kept as
// text, and TextoParaValor must be able to read that form back.
Chave valor(const char* nome, LerValor g, GravarValor s) {
    return {QString::fromLatin1(nome), [s](ConfigBase& c, const QString& v) { s(c, TextoParaValor(v)); },
            [g](const ConfigBase& c) { return TextoSQL(NumeroSQL(g(c))); }};
}

// Expands to two arguments, the getter and the setter, so one use fills the last two parameters of
// a builder. The setter takes auto so that the same macro serves text, flags, whole numbers and
// amounts; the assignment then converts to the member's own type.
#define MEMBRO(m) [](const ConfigBase& c) { return c.m; }, [](ConfigBase& c, auto v) { c.m = v; }
// The same pair for an indexed property, with the setter's name made by pasting: INDEXADO(Gama, 0)
// reads c.Gama(0) and writes c.setGama(0, v). The index is the property's own, which starts at 0
// for some and at 1 for others.
#define INDEXADO(P, i) [](const ConfigBase& c) { return c.P(i); }, [](ConfigBase& c, auto v) { c.set##P(i, v); }

// Every key, in the order the rewrite writes them.
const std::vector<Chave>& chaves() {
    // Built once, on the first call, and constant afterwards, so the pointers that chave returns
    // into it stay valid.
    static const std::vector<Chave> t = [] {
        std::vector<Chave> k;
        k.push_back(flag("INFONEW", MEMBRO(InfoNew)));
        k.push_back(texto("MARCA", MEMBRO(Marca)));
        // The number in the key is one above the index: GAMA1 is Gama(0) and GAMA6 is Gama(5).
        // SERTEC1 and SERTEC2 follow the same pattern.
        k.push_back(texto("GAMA1", INDEXADO(Gama, 0)));
        k.push_back(texto("GAMA2", INDEXADO(Gama, 1)));
        k.push_back(texto("GAMA3", INDEXADO(Gama, 2)));
        k.push_back(texto("GAMA4", INDEXADO(Gama, 3)));
        k.push_back(texto("GAMA5", INDEXADO(Gama, 4)));
        k.push_back(texto("GAMA6", INDEXADO(Gama, 5)));
        k.push_back(texto("SERTEC1", INDEXADO(Tecnicos, 0)));
        k.push_back(texto("SERTEC2", INDEXADO(Tecnicos, 1)));
        k.push_back(texto("SINAL", MEMBRO(Sinalizacao)));
        k.push_back(inteiro("IMPEXP", MEMBRO(ImportExport)));
        // GetNumExport and PutNumExport reach this row directly, with the key spelled out in their
        // SQL, so a new name here has to be changed there too.
        k.push_back(longo("EXPNUM", MEMBRO(ExportNum)));
        k.push_back(inteiro("EXPTIPO", MEMBRO(ExportTipo)));
        k.push_back(valor("IVA", MEMBRO(IvaDefault)));
        // An Integer written as an amount and read as one, then made whole.
        k.push_back({QStringLiteral("DEPTRF"),
                     [](ConfigBase& c, const QString& v) { c.DepTrf = platform::cint(TextoParaValor(v).toDouble()); },
                     [](const ConfigBase& c) { return TextoSQL(NumeroSQL(QString::number(c.DepTrf))); }});
        k.push_back(texto("QTASS", MEMBRO(TextoAssociado)));
        // Here the number in the key is the index itself, unlike the GAMA keys.
        k.push_back(texto("ST3PRD", INDEXADO(StProd, 3)));
        k.push_back(texto("ST4PRD", INDEXADO(StProd, 4)));
        k.push_back(inteiro("CARGA", MEMBRO(MapaCarga)));
        // The property is a number, not a bool: any nonzero value is written as '1', and '1' is
        // read back as -1. A value of 2 therefore returns as -1 after a save and a load.
        k.push_back(flag("BARAUTO", [](const ConfigBase& c) { return c.CodBarraAuto() != 0; },
                         [](ConfigBase& c, bool v) { c.setCodBarraAuto(v ? -1 : 0); }));
        k.push_back(inteiro("BARTAM", MEMBRO(CodBarraDig)));
        k.push_back(texto("VERSAO", MEMBRO(UltimaVersao)));
        k.push_back(flag("LT", MEMBRO(LotesUsa)));
        k.push_back(flag("LTDEVS", MEMBRO(LotesDevSem)));
        k.push_back(texto("LTNOME", MEMBRO(LotesNome)));
        k.push_back(texto("PR_S_QT", MEMBRO(DocOutQt)));
        k.push_back(texto("PR_S_VAL", MEMBRO(DocOutVal)));
        k.push_back(texto("PR_E_QT", MEMBRO(DocInQt)));
        k.push_back(texto("PR_E_VAL", MEMBRO(DocInVal)));
        k.push_back(inteiro("LOTE_FT", INDEXADO(ProcDoc, 0)));
        k.push_back(inteiro("FT_RES", INDEXADO(ProcDoc, 1)));
        k.push_back(inteiro("RES_FT", INDEXADO(ProcDoc, 2)));
        k.push_back(inteiro("PROC_P", INDEXADO(ProcDoc, 3)));
        k.push_back(flag("PMC_CV", MEMBRO(PmcCV)));
        k.push_back(flag("IE_PD_0", INDEXADO(ImpExpProdutos, 0)));
        k.push_back(flag("IE_PD_1", INDEXADO(ImpExpProdutos, 1)));
        k.push_back(flag("IE_ME_0", INDEXADO(ImpExpMesas, 0)));
        k.push_back(flag("IE_ME_1", INDEXADO(ImpExpMesas, 1)));
        k.push_back(flag("IE_EN_0", INDEXADO(ImpExpEntidades, 0)));
        k.push_back(flag("IE_EN_1", INDEXADO(ImpExpEntidades, 1)));
        k.push_back(flag("IE_TE_0", INDEXADO(ImpExpTesouraria, 0)));
        k.push_back(flag("IE_TE_1", INDEXADO(ImpExpTesouraria, 1)));
        k.push_back(flag("IE_OP_0", INDEXADO(ImpExpOperacao, 0)));
        k.push_back(flag("IE_OP_1", INDEXADO(ImpExpOperacao, 1)));
        k.push_back(flag("IE_DOC", MEMBRO(ImpExpDocumentos)));
        k.push_back(flag("AS_ON", MEMBRO(TimerAss)));
        k.push_back(inteiro("AS_TIME", MEMBRO(TimerAssValor)));
        k.push_back(flag("AS_PAN", MEMBRO(PainelAss)));
        k.push_back(texto("AS_PAN0", INDEXADO(PainelInfo, 0)));
        k.push_back(texto("AS_PAN1", INDEXADO(PainelInfo, 1)));
        k.push_back(texto("AS_PAN2", INDEXADO(PainelInfo, 2)));
        k.push_back(texto("AS_PAN3", INDEXADO(PainelInfo, 3)));
        k.push_back(texto("DT1DOC", INDEXADO(DocDt, 1)));
        k.push_back(texto("DT2DOC", INDEXADO(DocDt, 2)));
        k.push_back(texto("OB1DOC", INDEXADO(DocObs, 1)));
        k.push_back(texto("OB2DOC", INDEXADO(DocObs, 2)));
        k.push_back(texto("OB3DOC", INDEXADO(DocObs, 3)));
        k.push_back(flag("GD", MEMBRO(GerirDoc)));
        // Held in a variable because the builders leave soComGerirDoc false; the mark has to be
        // set before the key is copied into the table.
        Chave bd = texto("BDDOC", MEMBRO(BDTresk));
        bd.soComGerirDoc = true;
        k.push_back(bd);
        k.push_back(flag("FL_PRD", MEMBRO(FL_ProdSimples)));
        // Written as the property reads (derived), read into the stored value.
        k.push_back(flag("OP_PRD", [](const ConfigBase& c) { return c.OP_ProdNormal(); },
                         [](ConfigBase& c, bool v) { c.setOP_ProdNormal(v); }));
        k.push_back(longo("R_FT_P", MEMBRO(Regra_FL)));
        k.push_back(longo("R_OP_P", MEMBRO(Regra_OP)));
        k.push_back(inteiro("D_OP_P", MEMBRO(DiasProducao)));
        k.push_back(flag("PL_001", MEMBRO(PlanearNecess)));
        k.push_back(flag("PL_002", MEMBRO(PlanearProd)));
        k.push_back(flag("PL_003", MEMBRO(PlanearEnc)));
        k.push_back(longo("R_GP_P", MEMBRO(Regra_GP)));
        k.push_back(longo("R_PMC", MEMBRO(Regra_PMC)));
        k.push_back(flag("RT_SP", MEMBRO(TempoSimples)));
        k.push_back(texto("RI_PR", MEMBRO(RefInvalida)));
        k.push_back(flag("BPR_I", MEMBRO(BloqPrImp)));
        k.push_back(flag("NOT_I", MEMBRO(NotasImp)));
        k.push_back(flag("LT_CL", MEMBRO(LotesClose)));
        k.push_back(texto("SF_CY", MEMBRO(SAFTCSCity)));
        k.push_back(texto("SF_NU", MEMBRO(SAFTCSNumero)));
        k.push_back(flag("MG_PR", MEMBRO(UsaPercentagem)));
        k.push_back(valor("MAR1", INDEXADO(Margens, 1)));
        k.push_back(valor("MAR2", INDEXADO(Margens, 2)));
        k.push_back(valor("MAR3", INDEXADO(Margens, 3)));
        k.push_back(valor("MAR4", INDEXADO(Margens, 4)));
        // For StEnt, OBSEnt, DocDt and DocObs, LerParametros sets a default text first, which
        // stands when the row is absent.
        k.push_back(texto("ST1ENT", INDEXADO(StEnt, 1)));
        k.push_back(texto("ST2ENT", INDEXADO(StEnt, 2)));
        k.push_back(texto("ST3ENT", INDEXADO(StEnt, 3)));
        k.push_back(texto("OBS1EN", INDEXADO(OBSEnt, 1)));
        k.push_back(texto("OBS2EN", INDEXADO(OBSEnt, 2)));
        k.push_back(texto("OBS3EN", INDEXADO(OBSEnt, 3)));
        k.push_back(texto("CTRP01", INDEXADO(ControloOP, 1)));
        k.push_back(texto("CTRP02", INDEXADO(ControloOP, 2)));
        k.push_back(texto("CTRP03", INDEXADO(ControloOP, 3)));
        k.push_back(texto("CTRP04", INDEXADO(ControloOP, 4)));
        k.push_back(texto("CTRP05", INDEXADO(ControloOP, 5)));
        k.push_back(texto("CTRP06", INDEXADO(ControloOP, 6)));
        k.push_back(texto("CTRP07", INDEXADO(ControloOP, 7)));
        k.push_back(texto("CTRP08", INDEXADO(ControloOP, 8)));
        return k;
    }();
    return t;
}

#undef MEMBRO
#undef INDEXADO

// Exact match by linear search. The result points into the static table, so the caller must not
// free it.
const Chave* chave(const QString& nome) {
    for (const Chave& k : chaves())
        if (k.nome == nome) return &k;
    // A name outside the table is skipped on load, and its row disappears at the next save, since
    // the rewrite deletes everything and inserts just the keys listed above. A new parameter must
    // be added to chaves() to survive.
    return nullptr;
}

// The date and user that close every inserted row.
QString caudaLinha() {
    // Starts with the comma after the value and ends with the closing parenthesis, so it fits only
    // a column list that finishes with RegistoCFG and UserCFG.
    return QStringLiteral(", ") + DataSQL(QDate::currentDate()) + QStringLiteral(", ") + TextoSQL(UserFact().CODIGO) +
           QStringLiteral(")");
}

}  // namespace

// Uses Ligacao without opening it, so the caller must have it open. A missing ConfigParam is
// created and the load ends there: the fields keep the values they had, and ConfigBIG is not
// looked at in that call.
void ConfigBase::LerParametros() {
    if (!ExisteCampo(QStringLiteral("FieldCFG"), QStringLiteral("ConfigParam"), Ligacao)) {
        CriarTabelaParametros();
        return;
    }

    // Defaults come before the rows so that a key without a row ends with a known value. Fields
    // not reset here keep what they held before the load when their row is missing.
    InfoNew = false;
    Marca.clear();
    for (short i = 0; i <= 5; ++i) setGama(i, QString());
    setTecnicos(0, QString());
    setTecnicos(1, QString());
    ExportNum = 0;
    ExportTipo = 0;
    // Values read from rows are trimmed, so the leading space lasts only while the default stands:
    // " Data 1", once saved and loaded, comes back as "Data 1".
    setDocDt(1, QStringLiteral(" Data 1"));
    setDocDt(2, QStringLiteral(" Data 2"));
    for (short i = 1; i <= 3; ++i) setDocObs(i, QStringLiteral(" Obs ") + QString::number(i));
    setStEnt(1, QStringLiteral("Recolha de Tempos"));
    setStEnt(2, QStringLiteral(" N/D"));
    setStEnt(3, QStringLiteral(" N/D"));
    for (short i = 1; i <= 3; ++i) setOBSEnt(i, QStringLiteral(" Obs ") + QString::number(i));

    // The query gives no order, which is harmless while each key has one row; with duplicates, the
    // last row read wins.
    for (const platform::Record& r : Ligacao.select(QStringLiteral("SELECT * FROM ConfigParam"))) {
        const QString nome = r.text(QStringLiteral("FieldCFG")).trimmed().toUpper();
        if (const Chave* k = chave(nome)) k->ler(*this, r.text(QStringLiteral("ValueCFG")).trimmed());
    }

    // Checked after ConfigParam has been read, so creating this table does not cost the parameters
    // already loaded.
    if (!ExisteCampo(QStringLiteral("FieldCFG"), QStringLiteral("ConfigBIG"), Ligacao)) {
        CriarTabelaGrandesParametros();
        return;
    }
    for (const platform::Record& r : Ligacao.select(QStringLiteral("SELECT * FROM ConfigBIG"))) {
        const QString nome = r.text(QStringLiteral("FieldCFG")).trimmed().toUpper();
        // Rows whose name does not begin with P are passed over; what follows the letter is taken
        // as the index.
        if (!nome.startsWith(QLatin1Char('P'))) continue;
        // "P007" leaves "007", which reads as 7 and so goes to ParametroBIG 7.
        const short indice = platform::cint(platform::val(nome.mid(1)));
        // Unlike the ConfigParam values, this text is not trimmed, so spaces at its ends are kept.
        setParametroBIG(indice, RepoeApostrofos(r.text(QStringLiteral("ValueCFG"))));
    }
}

// A platform failure is shown to the user and goes no further, so LerParametros returns normally
// even when the table could not be created. Other exceptions pass through to the caller.
void ConfigBase::CriarTabelaParametros() {
    try {
        schema::createTable(Ligacao, QStringLiteral("ConfigParam"));
    } catch (const platform::Failure& f) {
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CRIAR TABELA DE PARAMETROS"), 0, {f.Number, f.Description});
    }
}

void ConfigBase::CriarTabelaGrandesParametros() {
    try {
        schema::createTable(Ligacao, QStringLiteral("ConfigBIG"));
    } catch (const platform::Failure& f) {
        KV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CRIAR TABELA DE GRANDES PARAMETROS"), 0,
                                      {f.Number, f.Description});
    }
}

// Composes every INSERT before the table is touched, then hands the list to ReescreveTabela, which
// locks, deletes and inserts. Nothing is caught here: a failure travels up to SaveConfig, whose
// transaction covers this step too.
void ConfigBase::GravarParametros() {
    // Taken once, so all rows of one rewrite carry the same date and user, even across midnight.
    const QString cauda = caudaLinha();
    QStringList insercoes;
    for (const Chave& k : chaves()) {
        if (k.soComGerirDoc && !GerirDoc) continue;
        // The name goes between the quotes as it stands, so a key in the table must not contain an
        // apostrophe. The value needs no quotes here because escrever already returns a complete
        // literal.
        insercoes << QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG)  VALUES ('") + k.nome +
                         QStringLiteral("',") + k.escrever(*this) + cauda;
    }
    config::ReescreveTabela(Ligacao, QStringLiteral("ConfigParam"), insercoes);
}

// Writes a row for each of the twelve texts, empty ones included, under the keys P001 to P012 that
// LerParametros turns back into indices.
void ConfigBase::GravarGrandesParametros() {
    const QString cauda = caudaLinha();
    QStringList insercoes;
    // The number is padded to three digits, so 7 becomes P007. It is filled in before the value is
    // appended, so a "%1" inside a parameter's text is left alone. Rows numbered above 12 are not
    // written back and go with the table's old contents.
    for (short i = 1; i <= 12; ++i)
        insercoes << QStringLiteral("INSERT INTO ConfigBIG (FieldCFG, ValueCFG, RegistoCFG, UserCFG)  VALUES ('P%1', ")
                             .arg(i, 3, 10, QLatin1Char('0')) +
                         TextoSQLTam(ParametroBIG(i), 500) + cauda;
    config::ReescreveTabela(Ligacao, QStringLiteral("ConfigBIG"), insercoes);
}

// Reads the number from the table over the caller's connection and keeps it in ExportNum, where
// PutNumExport later expects to find it.
int ConfigBase::GetNumExport(platform::Connection& myConn) {
    auto r = myConn.selectOne(QStringLiteral(" SELECT ValueCFG FROM ConfigParam  WHERE FieldCFG = 'EXPNUM' "));
    // No row gives 1, whereas a row whose value is not a number gives 0.
    ExportNum = r ? platform::clng(platform::val(r->text(QStringLiteral("ValueCFG")))) : 1;
    return ExportNum;
}

// Advances the stored number by one, provided it is still the one in ExportNum. With 41 read by
// GetNumExport, the row moves to 42; if another session has already moved it, the condition
// matches nothing and the answer is false.
bool ConfigBase::PutNumExport(platform::Connection& myConn) {
    const int n = ExportNum;
    // Tested before n + 1 is computed, because adding one to the largest int would overflow.
    if (n == std::numeric_limits<int>::max()) platform::raiseOverflow();
    const long long alteradas = myConn.execute(QStringLiteral(" UPDATE ConfigParam SET ValueCFG = ") + QString::number(n + 1) +
                                               QStringLiteral(" WHERE FieldCFG = 'EXPNUM' AND ValueCFG = ") +
                                               TextoSQL(QString::number(n)));
    // False also when the EXPNUM row does not exist, even though GetNumExport answered 1 for it.
    // ExportNum itself is not advanced, so a second call without a new GetNumExport compares with
    // the old number and fails.
    return alteradas > 0;
}

// Returns a copy of T with the value of its "Data Source" item changed to S; T is left as it was.
// An empty result means that T could not be parsed or has no such item, so the caller must test
// for it before connecting.
QString ConfigBase::MudaDataSourceLigacao(const QString& T, const QString& S) {
    platform::ConnectString ligacao(T);
    if (!ligacao.isValid()) return QString();
    const int i = ligacao.indexOf(QStringLiteral("Data Source"));
    if (i < 0) return QString();
    // The last item of the text has its value replaced up to the end, as for "DATABASE=". The
    // data source comes from the company database: it goes in braces when it holds ";", so it
    // can never add items of its own.
    ligacao.replace(i, QStringLiteral("Data Source"), S);
    return ligacao.toString();
}
