// Reading the company list file.
#include "shell/ListaEmpresas.h"

#include "platform/TextFiles.h"
#include "shell/KV2004Mensagens.h"

#include <QFileInfo>

#include <QStringList>

void ListaEmpresas::LerListaEmpresas(const QString& ficheiro) {
    Empresas.clear();
    QStringList linhas;
    LinhasIgnoradas.clear();
    if (!platform::readLines(ficheiro, linhas)) return;
    LerLinhas(linhas);
    // An entry left out would otherwise vanish without a word: the error log says which line.
    for (int n : LinhasIgnoradas)
        KV2004RotinasBase::GravarLogErros(
            QStringLiteral("Lista de empresas %1, linha %2: empresa sem nome ou sem ligação, deixada fora da lista.")
                .arg(QFileInfo(ficheiro).fileName())
                .arg(n),
            {});
}

void ListaEmpresas::LerLinhas(const QStringList& linhas) {
    Empresas.clear();
    LinhasIgnoradas.clear();
    int numero = 0;
    for (const QString& linha : linhas) {
        ++numero;
        // Each line is told by its first three characters, in any case.
        const QString marca = linha.left(3).toUpper();
        const QString resto = linha.mid(3);
        if (marca == QLatin1String("AP=")) {
            Titulo = resto;
        } else if (marca == QLatin1String("EP=")) {
            Cabecalho = resto;
        } else if (marca == QLatin1String("BD=")) {
            const int igual = resto.indexOf(QLatin1Char('='));
            const QString nome = igual < 0 ? resto : resto.left(igual);
            const QString ligacao = igual < 0 ? QString() : resto.mid(igual + 1);
            // Without a name the operator could not tell the row; without a connection string
            // the choice would silently open the installation's own company.
            if (nome.trimmed().isEmpty() || ligacao.trimmed().isEmpty()) {
                LinhasIgnoradas.append(numero);
                continue;
            }
            Empresas.append({nome, ligacao});
        }
    }
}
