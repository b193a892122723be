// The company list GrupoKV.txt as the company picker reads it: the picker's caption
// ("AP="), its heading ("EP=") and the companies ("BD=name=connection string") in order.
#pragma once

#include <QString>
#include <QVector>

class ListaEmpresas {
public:
    struct Empresa {
        QString Nome;
        QString Ligacao;
    };

    // Kept from one reading to the next: a file without "AP=" or "EP=" leaves them as they were.
    QString Titulo;
    QString Cabecalho;
    // Rebuilt at every reading.
    QVector<Empresa> Empresas;

    // Empties the companies and reads the file; a missing or unreadable file gives no company.
    void LerListaEmpresas(const QString& ficheiro);
    // Reads lines already in memory, with the same rules.
    void LerLinhas(const QStringList& linhas);
};
