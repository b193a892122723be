// Reading the company list file.
#include "shell/ListaEmpresas.h"

#include "platform/TextFiles.h"

#include <QStringList>

void ListaEmpresas::LerListaEmpresas(const QString& ficheiro) {
    Empresas.clear();
    QStringList linhas;
    if (!platform::readLines(ficheiro, linhas)) return;
    LerLinhas(linhas);
}

void ListaEmpresas::LerLinhas(const QStringList& linhas) {
    Empresas.clear();
    for (const QString& linha : linhas) {
        // Each line is told by its first three characters, in any case.
        const QString marca = linha.left(3).toUpper();
        const QString resto = linha.mid(3);
        if (marca == QLatin1String("AP=")) {
            Titulo = resto;
        } else if (marca == QLatin1String("EP=")) {
            Cabecalho = resto;
        } else if (marca == QLatin1String("BD=")) {
            const int igual = resto.indexOf(QLatin1Char('='));
            if (igual < 0) continue;
            Empresas.append({resto.left(igual), resto.mid(igual + 1)});
        }
    }
}
