// Reading the company list file.
#include "shell/ListaEmpresas.h"

#include "platform/TextFiles.h"
#include "shell/KV2004Mensagens.h"
#include "shell/Schema.h"
#include "shell/Tabelas.h"

#include <QFileInfo>

#include <QStringList>

int ListaEmpresas::TamanhoNome() {
    shell::registaTabelas();
    return schema::column(QStringLiteral("Empresa"), QStringLiteral("DesignacaoEmpresa")).size;
}

void ListaEmpresas::LerListaEmpresas(const QString& ficheiro) {
    Empresas.clear();
    QStringList linhas;
    LinhasIgnoradas.clear();
    NomesCortados.clear();
    QString problema;
    if (!platform::readLines(ficheiro, linhas, &problema)) {
        // No file is no list; a file there that cannot be read is said.
        if (QFileInfo::exists(ficheiro)) KV2004RotinasBase::GravarLogErros(QStringLiteral("Lista de empresas: ") + problema, {});
        return;
    }
    LerLinhas(linhas);
    // An entry left out would otherwise vanish without a word: the error log says which line.
    const QString nome = QFileInfo(ficheiro).fileName();
    for (int n : LinhasIgnoradas)
        KV2004RotinasBase::GravarLogErros(
            QStringLiteral("Lista de empresas %1, linha %2: empresa sem nome ou sem ligação, deixada fora da lista.").arg(nome).arg(n),
            {});
    for (int n : NomesCortados)
        KV2004RotinasBase::GravarLogErros(QStringLiteral("Lista de empresas %1, linha %2: nome da empresa com %3 caracteres, mais "
                                                         "do que os %4 da designação de uma empresa: mostrado cortado.")
                                              .arg(nome)
                                              .arg(n)
                                              .arg(linhas.at(n - 1).indexOf(QLatin1Char('='), 3) - 3)
                                              .arg(TamanhoNome()),
                                          {});
}

void ListaEmpresas::LerLinhas(const QStringList& linhas) {
    Empresas.clear();
    LinhasIgnoradas.clear();
    NomesCortados.clear();
    const int tamanho = TamanhoNome();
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
            // A name is a caption of one line: one as long as a file can make it would freeze the list.
            if (nome.size() > tamanho) NomesCortados.append(numero);
            Empresas.append({nome.left(tamanho), ligacao});
        }
    }
}
