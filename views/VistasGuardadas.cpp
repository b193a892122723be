// The saved views of a window in table Layout, as the view manager lists and writes them.
#include "views/VistasGuardadas.h"

#include "shell/KV2004RotinasBase.h"

namespace views {

using KV2004RotinasBase::NumeroSQL;

void VistasGuardadas::Abre(const QString& ligacao, int tempoLigacao, int tempoComando) {
    cn_.open(ligacao, tempoLigacao, tempoComando);
}

// TextoSQL may rewrite Dono itself while building the literal, so this must run before Dono is
// bound as a value; otherwise a row could be stored under a code that the conditions do not find.
QString VistasGuardadas::literalDono() { return KV2004RotinasBase::TextoSQL(Dono); }

// In the older form only the low 16 bits are kept, as a signed number: window 70000 becomes 4464.
// Lista narrows IdForm in the same way, so it finds the rows written with this value.
QVariant VistasGuardadas::idForm() const {
    return antigo_ ? QVariant(static_cast<int>(static_cast<short>(IdForm))) : QVariant(IdForm);
}

std::vector<platform::Record> VistasGuardadas::Lista() {
    const QString dono = literalDono();
    const QString sql = antigo_ ? QStringLiteral("SELECT * FROM Layout WHERE IdForm = ") + NumeroSQL(static_cast<short>(IdForm)) +
                                      QStringLiteral(" AND ( CodUsr = ") + dono + QStringLiteral(" OR CodUSR = 'QNKV' ) ORDER BY IdLayout")
                                : QStringLiteral("SELECT * FROM Layout WHERE IdForm = ") + NumeroSQL(IdForm) +
                                      QStringLiteral(" AND UsoLayout = ") + NumeroSQL(Uso) + QStringLiteral(" AND CodUsr = ") + dono +
                                      QStringLiteral(" ORDER BY IdLayout");
    return cn_.select(sql);
}

bool VistasGuardadas::Actualiza(qint32 idLayout, const QByteArray& layout, const QString& descricao) {
    const QString dono = literalDono();
    // The owner is part of the condition, so an id belonging to someone else, such as a system
    // view that Lista showed in the older form, updates no row and the result is false.
    const QString sql = antigo_ ? QStringLiteral("UPDATE Layout SET IdForm = ?, TxtLayout = ?, DescLayout = ?, CodUsr = ? "
                                                 "WHERE IdLayout = ? AND CodUsr = ") + dono
                                : QStringLiteral("UPDATE Layout SET IdForm = ?, TxtLayout = ?, DescLayout = ?, CodUsr = ?, "
                                                 "UsoLayout = ? WHERE IdLayout = ? AND CodUsr = ") + dono;
    // The values must follow the order of the question marks: the usage exists only in the newer
    // statement and stands before the id, which is why it is appended between the two.
    QVariantList binds{idForm(), layout, descricao, Dono.trimmed()};
    if (!antigo_) binds << static_cast<int>(Uso);
    binds << idLayout;
    return cn_.execute(sql, binds) > 0;
}

qint32 VistasGuardadas::Insere(const QByteArray& layout, const QString& descricao) {
    // The code written is the owner's as the literal rule leaves it, the one the lists compare with.
    literalDono();
    const QString sql = antigo_ ? QStringLiteral("INSERT INTO Layout (IdForm, TxtLayout, DescLayout, CodUsr) VALUES (?, ?, ?, ?) RETURNING IdLayout")
                                : QStringLiteral("INSERT INTO Layout (IdForm, TxtLayout, DescLayout, CodUsr, UsoLayout) "
                                                 "VALUES (?, ?, ?, ?, ?) RETURNING IdLayout");
    QVariantList binds{idForm(), layout, descricao, Dono.trimmed()};
    if (!antigo_) binds << static_cast<int>(Uso);
    // RETURNING hands back the new id as the single value of the same statement, so no second
    // query is needed to learn it.
    return cn_.scalar(sql, binds).toInt();
}

bool VistasGuardadas::Elimina(qint32 idLayout) {
    // As in Actualiza, both id and owner must match; a view that is already gone also gives false.
    return cn_.execute(QStringLiteral("DELETE FROM Layout WHERE IdLayout = ? and CodUsr = ") + literalDono(), {idLayout}) == 1;
}

}  // namespace views
