// The list of a deposit: its header (value date, account, kind of deposit) and one line per
// bank or cash movement to deposit.
#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>

#include <vector>

class ClsTesListaDep {
public:
    // An empty list dated today.
    ClsTesListaDep() { Limpar(); }

    QDate DataValor;  // the value date every deposited movement receives
    QString ContaNome;
    QString ContaCodigo;
    platform::Money ValorDebito;
    platform::Money ValorCredito;
    short DepNumerario = 0;  // non-zero: a cash deposit, no line is marked
    short DepPendente = 0;   // non-zero: the pending movements deposited stay pending
    int ContaID = 0;         // the account of the deposited movements
    // The number of lines; lines are numbered from 1 (element 0 holds none).
    short TotalLinhas = 0;
    bool Vazia() const { return TotalLinhas <= 0; }
    // A mark for the caller, kept as its decimal text.
    int Processado() const { return processado_.toInt(); }
    void setProcessado(int v) { processado_ = QString::number(v); }

    // The fields of line Index; an Index outside 0 to TotalLinhas (or beyond the lines held)
    // raises a subscript-out-of-range Failure.
    short Erro(short Index) const { return linha(Index).Erro; }
    void setErro(short Index, short v) { linha(Index).Erro = v; }
    short Pendente(short Index) const { return linha(Index).Pendente; }
    void setPendente(short Index, short v) { linha(Index).Pendente = v; }
    platform::Money Credito(short Index) const { return linha(Index).Credito; }
    void setCredito(short Index, platform::Money v) { linha(Index).Credito = v; }
    platform::Money Debito(short Index) const { return linha(Index).Debito; }
    void setDebito(short Index, platform::Money v) { linha(Index).Debito = v; }
    int BancoMovID(short Index) const { return linha(Index).BancoMovID; }
    void setBancoMovID(short Index, int v) { linha(Index).BancoMovID = v; }
    int CCorrenteID(short Index) const { return linha(Index).CCorrenteID; }
    void setCCorrenteID(short Index, int v) { linha(Index).CCorrenteID = v; }
    short Linha(short Index) const { return linha(Index).Linha; }
    void setLinha(short Index, short v) { linha(Index).Linha = v; }

    // Empties the list: no lines, header back to its start, DataValor today.
    void Limpar();
    // Adds a line for movement IdMovBanco (entry IdMovCC, 0 for none); raises an overflow
    // Failure beyond 32767 lines.
    bool AddLinha(int IdMovBanco, int IdMovCC, platform::Money vDebito, platform::Money vCredito, short MovPendente,
                  const QDate& DtVenc);

private:
    struct LinhaDep {
        short Erro = 0;
        short Pendente = 0;
        platform::Money Credito, Debito;
        int BancoMovID = 0;
        int CCorrenteID = 0;
        short Linha = 0;
        QDate DtVenc;
    };
    const LinhaDep& linha(short Index) const;
    LinhaDep& linha(short Index);

    std::vector<LinhaDep> linhas_;
    QString processado_;
};
