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
    // Rebuilt at every reading. Names may repeat: each entry keeps its own connection string.
    QVector<Empresa> Empresas;
    // The lines (from 1) of the last reading that begin with "BD=" and were left out because
    // they give no name or no connection string (blanks only count as none).
    QVector<int> LinhasIgnoradas;
    // The lines (from 1) of the last reading whose company name was longer than a company's
    // designation holds (TamanhoNome): the name shown is cut to it.
    QVector<int> NomesCortados;

    // The longest name shown: the size of the company table's designation.
    static int TamanhoNome();

    // Empties the companies and reads the file; a missing or unreadable file gives no company
    // (one that is there and cannot be read, too large or no regular file, is written to the error
    // log). Each entry left out or cut is written to the error log with its line.
    void LerListaEmpresas(const QString& ficheiro);
    // Reads lines already in memory, with the same rules.
    void LerLinhas(const QStringList& linhas);
};
