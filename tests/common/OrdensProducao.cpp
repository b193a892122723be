// Writing production orders, phases and their lines for tests, and reading them back.
#include "common/OrdensProducao.h"

#include "common/Dinheiro.h"
#include "common/FichasStock.h"
#include "common/LinhasTipoDocumento.h"
#include "config/ConfigBase.h"
#include "platform/Failure.h"
#include "shell/Globais.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <tuple>

namespace testsupport {

using KV2004RotinasBase::NumeroSQL;

// The start date DtIniOrdem is not among the columns written, so ordemGravada shows a date there
// only once something else has set it or the table has a default. The returned IdOrdem is what
// gravaFase needs.
int gravaOrdem(platform::Connection& cn, short estadoOrdem, const QString& codOrdem, const QString& descOrdem) {
    return cn
        .scalar(QStringLiteral("INSERT INTO OrdemProducao (IdEntidade, TipoDestOrdem, StatusOrdem, IdLinhaDoc, EstadoOrdem, CodOrdem, "
                               "DescOrdem, FactorOrdem, Registo) VALUES (0, 0, 0, 0, ?, ?, ?, 1, CURRENT_DATE) RETURNING IdOrdem"),
                {estadoOrdem, codOrdem, descOrdem})
        .toInt();
}

// The phase number is taken as given, with no check against other phases of the order. The
// returned IdFase is the key for the lines and times, which look the phase number up again from
// it.
int gravaFase(platform::Connection& cn, int idOrdem, int numFase, short situacaoFase) {
    return cn
        .scalar(QStringLiteral("INSERT INTO OrdemFase (IdOrdem, NumFase, SituacaoFase, ObsFase, Registo, ControloData, ControloUser) "
                               "VALUES (?, ?, ?, '', CURRENT_DATE, CURRENT_DATE, 'PLAN') RETURNING IdFase"),
                {idOrdem, numFase, situacaoFase})
        .toInt();
}

namespace {

// The line and time tables repeat the phase's number beside its IdFase. Reading it from the phase
// keeps the two in agreement, and a phase that does not exist raises here, before any line is
// inserted for it.
int numFaseDe(platform::Connection& cn, int idFase) {
    const QVariant v = cn.scalar(QStringLiteral("SELECT NumFase FROM OrdemFase WHERE IdFase = ?"), {idFase});
    if (v.isNull()) throw platform::Failure(platform::ErrDatabase, QStringLiteral("Fase %1 inexistente").arg(idFase));
    return v.toInt();
}

int numLinhaDe(platform::Connection& cn, const QString& tabela, int idFase, int numLinha) {
    // A positive number is used as given, even if the phase already has that line. Zero or less
    // asks for the next one: 1 for a phase without lines, 5 when the highest is 4, whatever gaps
    // lie below it. The table name is put into the text because a name cannot be a bound
    // parameter.
    if (numLinha > 0) return numLinha;
    return cn.scalar(QStringLiteral("SELECT COALESCE(MAX(NumLinha), 0) + 1 FROM %1 WHERE IdFase = ?").arg(tabela), {idFase}).toInt();
}

// Reads the lines of either material table. The flag entradas must match the query passed in,
// since it decides which of the columns that differ between the two are read.
std::vector<LinhaFaseGravada> linhasDe(platform::Connection& cn, const QString& sql, int idFase, bool entradas) {
    std::vector<LinhaFaseGravada> r;
    for (const platform::Record& x : cn.select(sql, {idFase})) {
        LinhaFaseGravada l;
        l.NumFase = x.value(QStringLiteral("NumFase")).toInt();
        l.NumLinha = x.value(QStringLiteral("NumLinha")).toInt();
        l.IdProduto = x.value(QStringLiteral("IdProduto")).toInt();
        l.IdArmazem = x.value(QStringLiteral("IdArmazem")).toInt();
        l.Qt = dinheiro(x, "Qt");
        l.QtReal = dinheiro(x, "QtReal");
        l.QtTmp = dinheiro(x, "QtTmp");
        // Origem, NCatFaseIn and OffStFaseIN are selected only for inputs and QtInterna only for
        // outputs; the fields of the other kind keep their defaults.
        if (entradas) {
            l.Origem = x.value(QStringLiteral("Origem")).toInt();
            l.NCatFaseIn = static_cast<short>(x.value(QStringLiteral("NCatFaseIn")).toInt());
            l.OffStFaseIN = static_cast<short>(x.value(QStringLiteral("OffStFaseIN")).toInt());
        } else {
            l.QtInterna = dinheiro(x, "QtInterna");
        }
        l.ControloData = x.text(QStringLiteral("ControloData"));
        l.ControloUser = x.text(QStringLiteral("ControloUser"));
        l.Registo = x.text(QStringLiteral("Registo"));
        r.push_back(l);
    }
    return r;
}

}  // namespace

void gravaEntradaFase(platform::Connection& cn, int idFase, const LinhaFaseTeste& l) {
    // %1 stands twice, so the available quantity QtDisp starts equal to the planned Qt: a line of
    // 5 has 5 available, whatever QtReal says. The amounts are written into the text and the other
    // values are bound, so the bound list must follow the question marks alone.
    cn.execute(QStringLiteral("INSERT INTO OrdemFase_In (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Origem, Qt, QtReal, QtTmp, "
                              "QtDisp, NCatFaseIn, OffStFaseIN, QtuFaseIN, FixaFaseIN, ControloData, ControloUser, Registo) "
                              "VALUES (?, ?, ?, ?, ?, ?, %1, %2, 0, %1, ?, ?, 0, 0, CURRENT_DATE, 'PLAN', CURRENT_DATE)")
                   .arg(NumeroSQL(l.Qt), NumeroSQL(l.QtReal)),
               {idFase, numFaseDe(cn, idFase), numLinhaDe(cn, QStringLiteral("OrdemFase_In"), idFase, l.NumLinha), l.IdProduto,
                l.IdArmazem, l.Origem, l.NCatFaseIn, l.OffStFaseIN});
}

void gravaSaidaFase(platform::Connection& cn, int idFase, const LinhaFaseTeste& l) {
    // An output starts with nothing consumed and no temporary quantity. Origem, NCatFaseIn and
    // OffStFaseIN of the line given are ignored here, as QtInterna is for an input.
    cn.execute(QStringLiteral("INSERT INTO OrdemFase_Out (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Qt, QtReal, QtInterna, QtTmp, "
                              "QtConsumida, ControloData, ControloUser, Registo) "
                              "VALUES (?, ?, ?, ?, ?, %1, %2, %3, 0, 0, CURRENT_DATE, 'PLAN', CURRENT_DATE)")
                   .arg(NumeroSQL(l.Qt), NumeroSQL(l.QtReal), NumeroSQL(l.QtInterna)),
               {idFase, numFaseDe(cn, idFase), numLinhaDe(cn, QStringLiteral("OrdemFase_Out"), idFase, l.NumLinha), l.IdProduto,
                l.IdArmazem});
}

std::vector<LinhaFaseGravada> entradasDaFase(platform::Connection& cn, int idFase) {
    // The order by line number makes the positions in the result predictable, so a test can
    // address a line by its index.
    return linhasDe(cn,
                    QStringLiteral("SELECT NumFase, NumLinha, IdProduto, IdArmazem, Origem, Qt, QtReal, QtTmp, NCatFaseIn, OffStFaseIN, "
                                   "ControloData, ControloUser, Registo FROM OrdemFase_In WHERE IdFase = ? ORDER BY NumLinha"),
                    idFase, true);
}

std::vector<LinhaFaseGravada> saidasDaFase(platform::Connection& cn, int idFase) {
    return linhasDe(cn,
                    QStringLiteral("SELECT NumFase, NumLinha, IdProduto, IdArmazem, Qt, QtReal, QtTmp, QtInterna, ControloData, "
                                   "ControloUser, Registo FROM OrdemFase_Out WHERE IdFase = ? ORDER BY NumLinha"),
                    idFase, false);
}

OrdemGravada ordemGravada(platform::Connection& cn, int idOrdem) {
    const std::optional<platform::Record> x =
        cn.selectOne(QStringLiteral("SELECT EstadoOrdem, DtIniOrdem FROM OrdemProducao WHERE IdOrdem = ?"), {idOrdem});
    // Raises instead of answering state 0, which a test could take for a real state of the order.
    if (!x) throw platform::Failure(platform::ErrDatabase, QStringLiteral("Ordem %1 inexistente").arg(idOrdem));
    return {static_cast<short>(x->value(QStringLiteral("EstadoOrdem")).toInt()), x->text(QStringLiteral("DtIniOrdem"))};
}

FaseGravada faseGravada(platform::Connection& cn, int idFase) {
    const std::optional<platform::Record> x =
        cn.selectOne(QStringLiteral("SELECT SituacaoFase, DtRealIniFase FROM OrdemFase WHERE IdFase = ?"), {idFase});
    // As with an order, a missing phase raises and is not mistaken for one in situation 0.
    if (!x) throw platform::Failure(platform::ErrDatabase, QStringLiteral("Fase %1 inexistente").arg(idFase));
    return {static_cast<short>(x->value(QStringLiteral("SituacaoFase")).toInt()), x->text(QStringLiteral("DtRealIniFase"))};
}

namespace {

void gravaTempo(platform::Connection& cn, const QString& tabela, const char* tipo, const char* id, bool pessoa, int idFase,
                const TempoFaseTeste& t) {
    // Only the people's table gets the quantity columns. The names here and the values on the next
    // line depend on the same flag and must stay three against three, the last value being the 0
    // of QuantidadeTmp.
    const QString quantidades = pessoa ? QStringLiteral(", Quantidade, QuantidadeReal, QuantidadeTmp") : QString();
    const QString valores = pessoa ? QStringLiteral(", %1, %2, 0").arg(NumeroSQL(t.Quantidade), NumeroSQL(t.QuantidadeReal)) : QString();
    // %2 and %3 are the names of the type and id columns, so the bound values end with t.Tipo and
    // then t.Id. The dates are fixed at 2026-01-02, unlike the current date on the material lines,
    // so a row dated otherwise has been written again since.
    cn.execute(QStringLiteral("INSERT INTO %1 (IdFase, NumFase, NumLinha, %2, %3, Tempo, TempoReal, TempoTmp%4, ControloData, "
                              "ControloUser, Registo) VALUES (?, ?, ?, ?, ?, %5, %6, 0%7, '2026-01-02', 'PLAN', '2026-01-02')")
                   .arg(tabela, QString::fromLatin1(tipo), QString::fromLatin1(id), quantidades, NumeroSQL(t.Tempo),
                        NumeroSQL(t.TempoReal), valores),
               {idFase, numFaseDe(cn, idFase), numLinhaDe(cn, tabela, idFase, t.NumLinha), t.Tipo, t.Id});
}

std::vector<TempoFaseGravado> tempos(platform::Connection& cn, const QString& tabela, const char* tipo, const char* id, int idFase) {
    std::vector<TempoFaseGravado> r;
    for (const platform::Record& x :
         cn.select(QStringLiteral("SELECT NumFase, NumLinha, %2 AS Id, %3 AS Tipo, Tempo, TempoReal, TempoTmp, ControloData, "
                                  "ControloUser, Registo FROM %1 WHERE IdFase = ? ORDER BY NumLinha")
                       .arg(tabela, QString::fromLatin1(id), QString::fromLatin1(tipo)),
                   {idFase})) {
        TempoFaseGravado t;
        t.NumFase = x.value(QStringLiteral("NumFase")).toInt();
        t.NumLinha = x.value(QStringLiteral("NumLinha")).toInt();
        t.Id = x.value(QStringLiteral("Id")).toInt();
        t.Tipo = static_cast<short>(x.value(QStringLiteral("Tipo")).toInt());
        t.Tempo = dinheiro(x, "Tempo");
        t.TempoReal = dinheiro(x, "TempoReal");
        t.TempoTmp = dinheiro(x, "TempoTmp");
        t.ControloData = x.text(QStringLiteral("ControloData"));
        t.ControloUser = x.text(QStringLiteral("ControloUser"));
        t.Registo = x.text(QStringLiteral("Registo"));
        r.push_back(t);
    }
    return r;
}

}  // namespace

void gravaTempoPessoa(platform::Connection& cn, int idFase, const TempoFaseTeste& t) {
    gravaTempo(cn, QStringLiteral("OrdemFase_Pessoa"), "TipoPessoa", "IdPessoa", true, idFase, t);
}
void gravaTempoEquip(platform::Connection& cn, int idFase, const TempoFaseTeste& t) {
    // With false the quantities of t are left out without an error, as this table is written with
    // times only.
    gravaTempo(cn, QStringLiteral("OrdemFase_Equip"), "TipoEquip", "IdEquip", false, idFase, t);
}
std::vector<TempoFaseGravado> temposPessoa(platform::Connection& cn, int idFase) {
    return tempos(cn, QStringLiteral("OrdemFase_Pessoa"), "TipoPessoa", "IdPessoa", idFase);
}
std::vector<TempoFaseGravado> temposEquip(platform::Connection& cn, int idFase) {
    return tempos(cn, QStringLiteral("OrdemFase_Equip"), "TipoEquip", "IdEquip", idFase);
}

int gravaProdutoProducao(platform::Connection& cn, const char* ref, int armazem, const platform::Money& stock,
                         const platform::Money& pmc) {
    ProdutoTeste p;
    p.RefProduto = QString::fromLatin1(ref);
    p.QtStockProduto = stock;
    p.PMCProduto = pmc;
    const int id = gravaProduto(cn, p);
    // The same stock goes into the product's record and into its row for the one warehouse, so the
    // total and the warehouse agree from the start.
    gravaArmProd(cn, {armazem, id, stock, platform::Money()});
    return id;
}

void gravaTiposProducao(platform::Connection& cn, int consumo, int entrada, int valorConsumo, int valorProducao) {
    // The first two types move quantities and no value, and the last two move value and no
    // quantity. In each pair the movement is 1 for consumption and 0 for production. Only the
    // value types name a price, 6 and 5; the others take the parameter's default.
    gravaTipoProducao(cn, consumo, QStringLiteral("CPR"), 1, 1, 0);
    gravaTipoProducao(cn, entrada, QStringLiteral("EPR"), 0, 1, 0);
    gravaTipoProducao(cn, valorConsumo, QStringLiteral("VCP"), 1, 0, 1, 6);
    gravaTipoProducao(cn, valorProducao, QStringLiteral("VPR"), 0, 0, 1, 5);
}

SessaoProducao::SessaoProducao(const QDate& dia)
    : user_(UserFact().CODIGO, QStringLiteral("ANA")), dia_(Globais::DataTrabalho, dia) {}

DefinicoesValorizacao::DefinicoesValorizacao()
    : docOut_(Config().DocOutVal, QStringLiteral("VCP")), docIn_(Config().DocInVal, QStringLiteral("VPR")) {}

DefinicoesStock::DefinicoesStock()
    : vendas_(Config().VendasFormato, QStringLiteral("#,##0.00")),
      precos_(Config().PrFinFormato, QStringLiteral("#,##0.00")),
      pmc_(Config().PmcData, QStringLiteral("1900-01-01")),
      armazens_(Config().TemArmazens, true),
      reservaData_(Config().ReservaData, false),
      moeda_(Config().MoedaBaseEmpresa, short(2)) {}

void OrdemPadaria::gravaPadaria(platform::Connection& cn, short estadoOrdem, const QString& codOrdem, bool comOvos) {
    // The ingredients are placed in the raw materials warehouse, the dough and the cake in the
    // production one. Each is created without a stock argument, so the quantities come from the
    // defaults of gravaProdutoProducao.
    farinha = gravaProdutoProducao(cn, "FARINHA", MateriasPrimas);
    // Without eggs the member ovos is not assigned, so it must not be used as a product's number
    // in that case.
    if (comOvos) ovos = gravaProdutoProducao(cn, "OVOS", MateriasPrimas);
    massa = gravaProdutoProducao(cn, "MASSA", ArmazemProducao);
    bolo = gravaProdutoProducao(cn, "BOLO", ArmazemProducao);
    ordem = gravaOrdem(cn, estadoOrdem, codOrdem);
    // The phases come after the order because they carry its number. They are created without
    // lines; a test adds inputs, outputs and times with the functions above.
    mistura = gravaFase(cn, ordem, 1, situacao_fase::Lancada);
    cozedura = gravaFase(cn, ordem, 2, situacao_fase::Lancada);
}

void gravaTiposValorizacao(platform::Connection& cn) {
    // Gives both types the flags that gravaTipoProducao gives a value type, quantity 0 and value
    // 1, under the fixed numbers 53 and 54. TipoStockDoc and TpPvpTipoDoc are not set, so these
    // rows can also be written to an older table without TpPvpTipoDoc.
    for (const auto& [id, codigo, movimento] : {std::tuple{53, "VCP", 1}, std::tuple{54, "VPR", 0}})
        LinhaTipoDocumento(id, QString::fromLatin1(codigo))
            .com(QStringLiteral("DestTipoDoc"), 4)
            .com(QStringLiteral("MovStockDoc"), 1)
            .com(QStringLiteral("TipoMovDoc"), movimento)
            .com(QStringLiteral("ActQuantDoc"), 0)
            .com(QStringLiteral("ActValorDoc"), 1)
            .grava(cn);
}

void gravaTipoProducao(platform::Connection& cn, int id, const QString& codigo, int movimento, int quantidade, int valor,
                       int preco) {
    // Each column set through com() becomes required, so grava raises on a table that lacks one of
    // them, TpPvpTipoDoc included.
    LinhaTipoDocumento(id, codigo)
        .com(QStringLiteral("DestTipoDoc"), 4)
        .com(QStringLiteral("MovStockDoc"), 1)
        .com(QStringLiteral("TipoMovDoc"), movimento)
        .com(QStringLiteral("TipoStockDoc"), 0)
        .com(QStringLiteral("ActQuantDoc"), quantidade)
        .com(QStringLiteral("ActValorDoc"), valor)
        .com(QStringLiteral("TpPvpTipoDoc"), preco)
        .grava(cn);
}

}  // namespace testsupport
