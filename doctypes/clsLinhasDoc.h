// An in-memory table of document lines with their quantities and batches, rows numbered from 1.
#pragma once

#include <QString>
#include <vector>

class clsLinhasDoc {
public:
    // The number of rows. Writing it changes only the count, not the rows held: reads stay
    // within the rows actually loaded.
    short nLinhas() const { return n_; }
    void setnLinhas(short n) { n_ = n; }

    // No rows, nLinhas 0.
    void Limpar();
    // Puts a row at position nLinhas + 1 and makes that the count (rows held beyond the count
    // are dropped, positions below it never loaded read empty). Raises overflow past 32767 rows.
    void LoadValores(short nLin, int IdLin, double QtDisp, double qtProc, const QString& RefDoc, short ProcEnc, int LoteID,
                     const QString& LoteCod);
    // A batch row, loaded the same way: the product id in IdLin, the quantity in qtProc, the
    // batch in LoteID and LoteCod; its other fields read 0 or empty.
    void LoadLotes(int IdProduto, double qtProc, int LoteID, const QString& LoteCodigo);
    // Copies row iLinha into the arguments; a row below 1, above nLinhas or never loaded leaves
    // them as they were.
    void ReadValores(short iLinha, short& nLin, int& IdLin, double& QtDisp, double& qtProc, QString& RefDoc, short& ProcEnc,
                     int& LoteID, QString& LoteCod) const;
    void ReadLotes(short iLinha, int& IdProduto, double& qtProc, int& LoteID, QString& LoteCodigo) const;

private:
    struct Linha {
        short nLin = 0;
        int IdLin = 0;
        double QtDisp = 0;
        double qtProc = 0;
        QString RefDoc;
        short ProcEnc = 0;
        int LoteID = 0;
        QString LoteCod;
    };
    void junta(const Linha& l);
    const Linha* linha(short iLinha) const;

    std::vector<Linha> linhas_;
    short n_ = 0;
};
