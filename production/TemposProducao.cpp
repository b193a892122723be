// People's and equipment's time on a production phase (tables OrdemFase_Pessoa and
// OrdemFase_Equip): only the lines of kind 1, the booked ones, are written here.
#include "production/TemposProducao.h"

#include "production/Interno.h"
#include "production/NumerosErroProducao.h"
#include "production/Producao.h"

#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/cls2004MotorSQL.h"

#include <QDate>

namespace production {

using namespace interno;
using platform::Failure;
using platform::Money;

namespace {

// How the time lines of people and of equipment differ.
struct Recurso {
    // Held by reference, so the table name has to outlive every Recurso built on it.
    const QString& tabela;
    const char* tipo;     // the line kind's column
    const char* id;       // the resource's column
    bool comQuantidade;   // people also have quantities
    // UTF-8 text, decoded with fromUtf8 when AnulaTempo refuses; the column names above are read
    // as Latin-1.
    const char* falhaAnular;
};

Recurso Pessoa() {
    return {NomeTabOrdemFase_Pessoa, "TipoPessoa", "IdPessoa", true, "FALHA AO ACTUALIZAR A LINHA DE RECURSOS HUMANOS"};
}
Recurso Equipamento() {
    return {NomeTabOrdemFase_Equip, "TipoEquip", "IdEquip", false, "FALHA AO ACTUALIZAR A LINHA DE EQUIPAMENTOS"};
}

// The condition shared by the update and the delete, so both reach the same line. For people,
// phase 12 and person 5 it reads " WHERE IdFase = 12 AND IdPessoa = 5 AND TipoPessoa = 1"; the
// leading space lets it follow a statement directly. The kind keeps lines of other kinds out.
QString LinhaDoRecurso(const Recurso& rec, int fase, int id) {
    return QStringLiteral(" WHERE IdFase = %1 AND %2 = %3 AND %4 = 1")
        .arg(numero(fase), QString::fromLatin1(rec.id), numero(id), QString::fromLatin1(rec.tipo));
}

// Adds t to the resource's booked line of the phase, or makes it: one INSERT ... SELECT on the
// phase, so that the database numbers the line after the phase's last one in the same statement.
bool ActualizaTempo(clsMoveStock& r, const Recurso& rec, int id, Money t) {
    platform::Connection& cn = ligacao(r);
    const QString tmp = rec.comQuantidade ? QStringLiteral("TempoTmp = 0, QuantidadeTmp = 0") : QStringLiteral("TempoTmp = 0");
    // The update is tried first, and its row count tells whether the booked line exists; only when
    // no row matched does the insert below run. The phase comes from r.FaseControlo, which must be
    // set before the call.
    if (cn.execute(QStringLiteral(" UPDATE %1 SET %2, TempoReal = TempoReal + %3").arg(rec.tabela, tmp, numero(t)) +
                   LinhaDoRecurso(rec, r.FaseControlo, id)) > 0)
        return true;
    // Placed in the statement without quotes, for both ControloData and Registo, so it has to be a
    // complete SQL value already.
    const QString hoje = MotorSQL(cn).DataServidor();
    const long long n = cn.execute(
        QStringLiteral("INSERT INTO %1 (IdFase, NumFase, NumLinha, %2, %3, TempoReal, ControloData, ControloUser, Registo) "
                       "SELECT OFA.IdFase, OFA.NumFase, ( COALESCE(MAX(OFR.NumLinha), 0) + 1 ), 1, %4, %5, %6, 'SYS', %6 "
                       "FROM %7 AS OFA LEFT JOIN %1 AS OFR ON OFA.IdFase = OFR.IdFase "
                       "WHERE OFA.IdFase = %8 GROUP BY OFA.IdFase, OFA.NumFase")
            .arg(rec.tabela, QString::fromLatin1(rec.tipo), QString::fromLatin1(rec.id), numero(id), numero(t), hoje,
                 NomeTabOrdemFase, numero(r.FaseControlo)));
    // No row is inserted when the phase does not exist, as the SELECT then yields nothing.
    if (n != 1) return falha(r, QStringLiteral("Falha ao registar nova linha de tempo na fase"));
    return true;
}

// Takes t off the resource's booked line, never below 0, and removes the line when nothing is
// left on it.
bool AnulaTempo(clsMoveStock& r, const Recurso& rec, int fase, int id, Money t) {
    platform::Connection& cn = ligacao(r);
    // Subtracting a negative time would add to the line.
    if (t < Money()) return falha(r, QString::fromUtf8(rec.falhaAnular));
    const QString linha = LinhaDoRecurso(rec, fase, id);
    const QString tmp = rec.comQuantidade ? QStringLiteral("TempoTmp = 0, QuantidadeTmp = 0") : QStringLiteral("TempoTmp = 0");
    // The balance is tested in the same statement that changes it, so TempoReal cannot drop below
    // 0 between a check and a write. From a line with 2.5, taking 1 leaves 1.5, while taking 3
    // matches no row and is refused, just as a missing line is.
    if (cn.execute(QStringLiteral(" UPDATE %1 SET %2, TempoReal = TempoReal - %3").arg(rec.tabela, tmp, numero(t)) + linha +
                   QStringLiteral(" AND TempoReal >= %1").arg(numero(t))) == 0)
        return falha(r, QString::fromUtf8(rec.falhaAnular));
    // Planned amounts count too: a line whose real time reached 0 stays while it still carries a
    // plan.
    const QString vazia = rec.comQuantidade ? QStringLiteral(" AND Quantidade = 0 AND Tempo = 0 AND QuantidadeReal = 0 AND TempoReal = 0")
                                            : QStringLiteral(" AND TempoReal = 0 AND Tempo = 0");
    // The row count is not looked at, because deleting nothing is the normal result when something
    // is left on the line.
    cn.execute(QStringLiteral(" DELETE FROM %1").arg(rec.tabela) + linha + vazia);
    return true;
}

}  // namespace

bool ActualizarRecursosPessoa(clsMoveStock& r, int PessoaID, int OrdemID, int FaseID, const QDate& DataMov, int EquipID,
                              Money myTempo) {
    try {
        // Set ahead of the calls below: ActualizaTempo finds the phase through FaseControlo, not
        // through a parameter.
        r.Entidade = OrdemID;
        r.FaseControlo = FaseID;
        r.DATA = DataMov.toString(QStringLiteral("yyyy-MM-dd"));
        bool entra = false;
        // Comes before any time is written, so a refused movement leaves no booking behind. The
        // value returned in entra is not used here.
        if (!RegistarEntradaProducao(r, entra)) return false;
        if (!ActualizaTempoPessoaFase(r, PessoaID, myTempo)) return false;
        // An EquipID of 0 or less means no equipment, and the person's booking alone decides the
        // result. Otherwise the same time goes to both lines.
        return EquipID > 0 ? ActualizaTempoEquipFase(r, EquipID, myTempo) : true;
    } catch (const Failure& f) {
        // The two booking functions catch their own Failure and return false, so one raised there
        // is recorded under their numbers and not again here.
        RegistaErroProducao(r, QStringLiteral("Inicio da Actualização de Recursos Humanos"), erros::ActualizarRecursosPessoa,
                            f.Description);
        return false;
    }
}

// Can be called on its own, provided FaseControlo is already set; it does not check the state of
// the order or phase.
bool ActualizaTempoPessoaFase(clsMoveStock& r, int PessoaID, Money t) {
    try {
        return ActualizaTempo(r, Pessoa(), PessoaID, t);
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao actualizar Fase de R.Humanos"), erros::ActualizaTempoPessoaFase, f.Description);
        return false;
    }
}

bool ActualizaTempoEquipFase(clsMoveStock& r, int EquipID, Money t) {
    try {
        return ActualizaTempo(r, Equipamento(), EquipID, t);
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao actualizar Fase de Equipamento"), erros::ActualizaTempoEquipFase, f.Description);
        return false;
    }
}

// The phase is passed down as a parameter, so FaseControlo is neither read nor set here. The
// person's line goes first, and a refusal there leaves the equipment's line untouched.
bool AnularRecursosPessoa(clsMoveStock& r, int OrdemID, int FaseID, int PessoaID, int EquipID, Money myTempo) {
    try {
        if (!VerificaEmProducao(r, OrdemID, FaseID)) return false;
        if (!AnulaTempo(r, Pessoa(), FaseID, PessoaID, myTempo)) return false;
        return EquipID > 0 ? AnularRecursosEquipamentos(r, FaseID, EquipID, myTempo) : true;
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao anular recursos humanos."), erros::AnularRecursosPessoa, f.Description);
        return false;
    }
}

bool AnularRecursosEquipamentos(clsMoveStock& r, int FaseID, int EquipID, Money myTempo) {
    try {
        return AnulaTempo(r, Equipamento(), FaseID, EquipID, myTempo);
    } catch (const Failure& f) {
        RegistaErroProducao(r, QStringLiteral("Falha ao anular dados equipamentos."), erros::AnularRecursosEquipamentos, f.Description);
        return false;
    }
}

}  // namespace production
