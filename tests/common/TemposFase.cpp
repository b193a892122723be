// Writing a factory's people, equipment and time bookings for tests.
#include "common/TemposFase.h"

namespace testsupport {

namespace {

// An amount bound as its text, so the server reads it into NUMERIC exactly; null stays null.
QVariant valor(const QVariant& v) { return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString()); }

// The statement must end in RETURNING with the new key: scalar then writes the row and reads its
// generated id in one call. A value that does not convert to an integer comes out as 0.
int insere(platform::Connection& cn, const QString& sql, const QVariantList& binds) { return cn.scalar(sql, binds).toInt(); }

}  // namespace

// The rate travels as text and the CAST makes it a number on the server: 12.5 is bound as "12.5",
// with no binary rounding on the way, and a null rate is stored as NULL, not 0.
int gravaTipoPessoa(platform::Connection& cn, const QString& descricao, const QVariant& valorHora) {
    return insere(cn, QStringLiteral("INSERT INTO TipoPessoa (DescTipoPessoa, ValorHoraTipoPessoa) VALUES (?, CAST(? AS NUMERIC)) "
                                     "RETURNING IdTipoPessoa"),
                  {descricao, valor(valorHora)});
}

// The type's row comes first, as its key from gravaTipoPessoa is what idTipoPessoa carries. The id
// is bound as given, so 0 is written as 0, not NULL. A null valorHora leaves the person's own rate
// NULL; the type's rate is not copied in.
int gravaPessoa(platform::Connection& cn, const QString& nome, int idTipoPessoa, const QVariant& valorHora) {
    return insere(cn, QStringLiteral("INSERT INTO RHumanos (NomePessoa, IdTipoPessoa, ValorHoraPessoa) VALUES (?, ?, CAST(? AS NUMERIC)) "
                                     "RETURNING IdPessoa"),
                  {nome, idTipoPessoa, valor(valorHora)});
}

int gravaTipoEquipamento(platform::Connection& cn, const QString& descricao, const QVariant& valorHora) {
    return insere(cn, QStringLiteral("INSERT INTO TipoEquipamento (DescTipoEquipamento, ValorHoraTipoEquipamento) "
                                     "VALUES (?, CAST(? AS NUMERIC)) RETURNING IdTipoEquipamento"),
                  {descricao, valor(valorHora)});
}

// Takes the key gravaTipoEquipamento returned; as with people, a null rate stays NULL here
// whatever the type's rate is.
int gravaEquipamento(platform::Connection& cn, const QString& descricao, int idTipoEquipamento, const QVariant& valorHora) {
    return insere(cn, QStringLiteral("INSERT INTO Equipamento (DescEquipamento, IdTipoEquipamento, ValorHoraEquipamento) "
                                     "VALUES (?, ?, CAST(? AS NUMERIC)) RETURNING IdEquipamento"),
                  {descricao, idTipoEquipamento, valor(valorHora)});
}

// Writes the booking as given: ParagemTempo is not taken off DuracaoDecTempo, nor is FactorTempo
// applied. The three dates come from the server's CURRENT_DATE within one statement, so they
// agree, and a test cannot book another day through here.
int gravaTempo(platform::Connection& cn, const TempoTeste& t) {
    // Ten values fill fourteen columns, the dates and 'PLAN' being written in the SQL, so a new
    // column must keep the bind list in the order of the question marks.
    return insere(cn, QStringLiteral("INSERT INTO TempoPessoa (IdPessoa, IdOrdemFase, IdEquip, TipoTempo, SituacaoTempo, "
                                     "EstadoInTempo, EstadoOutTempo, DataTempo, DuracaoDecTempo, ParagemTempo, FactorTempo, "
                                     "Registo, ControloData, ControloUser) VALUES (?, ?, ?, ?, ?, ?, ?, CURRENT_DATE, "
                                     "CAST(? AS NUMERIC), CAST(? AS NUMERIC), CAST(? AS NUMERIC), CURRENT_DATE, CURRENT_DATE, "
                                     "'PLAN') RETURNING IdTempo"),
                  {t.IdPessoa, t.IdOrdemFase, t.IdEquip, t.TipoTempo, t.SituacaoTempo, t.EstadoInTempo, t.EstadoOutTempo,
                   valor(t.DuracaoDecTempo), valor(t.ParagemTempo), valor(t.FactorTempo)});
}

}  // namespace testsupport
