// The document manager's table names.
#include "shell/ClsTreskTabelas.h"

// These are bare names; the database is added only when a name is read, so BD can change later
// without setting them again.
ClsTreskTabelas::ClsTreskTabelas()
    : desenhos_(QStringLiteral("TreskLinha")),
      viewPermi_(QStringLiteral("TreskViewPermi")),
      entidade_(QStringLiteral("TreskEntidade")),
      processo_(QStringLiteral("TreskProcesso")),
      atalho_(QStringLiteral("TreskAtalho")),
      ligacoes_(QStringLiteral("TreskLiga")),
      separador_(QStringLiteral("TreskSP")),
      modelo_(QStringLiteral("TreskModelo")),
      anexo_(QStringLiteral("TreskAnexo")),
      versao_(QStringLiteral("TreskVersao")),
      permissoes_(QStringLiteral("TreskPermi")),
      arquivo_(QStringLiteral("Tresk")),
      user_(QStringLiteral("Users")),
      userLista_(QStringLiteral("UserLista")),
      grupo_(QStringLiteral("TreskGrupo")),
      grupoUser_(QStringLiteral("TreskGrpUsr")),
      class_(QStringLiteral("TreskClass")),
      pasta_(QStringLiteral("TreskPasta")) {}

// With BD " Arq " the name "Tresk" reads as "[Arq]..Tresk".
QString ClsTreskTabelas::qualificado(const QString& nome) const {
    const QString bd = BD.trimmed();
    if (bd.isEmpty()) return nome;
    return QLatin1Char('[') + bd + QStringLiteral("]..") + nome;
}

// Callers get a reference to one object, so a name or BD set through it changes what every later
// caller reads.
ClsTreskTabelas& TreskTabelas() {
    static ClsTreskTabelas tabelas;
    return tabelas;
}
