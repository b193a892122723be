// The company's e-mail address lists, read on the address book's connection.
#include "reports/LivroEnderecos.h"

#include "platform/Failure.h"

namespace reports {

void LivroEnderecos::Abre(const QString& ligacao, int tempoLigacao, int tempoComando) {
    // Emptied before connecting, so a failed open cannot leave the lists of an earlier connection.
    listas_.clear();
    try {
        cn_.open(ligacao, tempoLigacao, tempoComando);
    } catch (const platform::Failure&) {
        return;
    }
    try {
        for (const platform::Record& r :
             cn_.select(QStringLiteral("SELECT IdLista, DescLista, SQLLISTA FROM ListaMail ORDER BY DescLista, IdLista")))
            listas_.append({r.value(0), r.text(QStringLiteral("DescLista")), r.text(QStringLiteral("SQLLISTA"))});
    } catch (const platform::Failure&) {
        // The failure may come after some rows were appended; dropping them leaves either the
        // whole set or nothing, while the connection is left as it is.
        listas_.clear();
    }
}

}  // namespace reports
