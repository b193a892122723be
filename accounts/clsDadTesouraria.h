// The record of one treasury movement, carried between the operations that know its data (the
// import, the holding table) and those that write the movement. A plain value object.
#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>

class clsDadTesouraria {
public:
    // Every field zero, empty or the zero date (a null QDate, written as NULL into a date
    // column); then Limpar.
    clsDadTesouraria() { Limpar(); }

    // Non-zero with MovimentoID > 0: link that existing movement instead of inserting one.
    short FazLigacao = 0;
    int MovimentoID = 0;
    // The owner of the holding row: 0 the document QuemUsaID, otherwise the current-account
    // entry QuemUsaID (an entry without a document).
    short QuemUsa = 0;
    int QuemUsaID = 0;
    int LetraID = 0;
    int LetraTopoOrigem = 0;  // first origin of the bill of exchange
    int LetraOrigem = 0;      // direct origin of the bill of exchange
    int IDCCAss = 0;          // the entry whose nature changes when ProcessaMov > 0
    short EstadoLetra = 0;
    int IdMovAssTes = 0;
    int ProcessaMov = 0;      // the movement whose pending state and bill status change; 0 none
    short TrocarLado = 0;
    int ImportadoID = 0;      // the movement's id at the sales post; 0 when not imported
    platform::Money ValorEntregue;  // amount handed over
    platform::Money Troco;          // change given back
    int Sessao = 0;           // cash session; 0 none
    int TipoRetencao = 0;
    platform::Money ValorReter;     // amount withheld from the movement and the bill
    short Situacao = 0;
    short Integrado = 0;
    int IdClasseCC = 0;
    QDate DataVencimento;
    QDate DataValor;
    QDate DataLancamento;
    QString Observacoes;
    QString DescMovInterno;
    short LancaTesouraria = 0;
    short Pendente = 0;       // 1 pending, 0 effective
    // 1: the movement is a new bill of exchange; 0 none; other values are only written on.
    short Letra = 0;
    short MovActualizado = 0;
    short MovBloqueado = 0;
    short MovVerificado = 0;
    int IdMov = 0;
    QString TxtNumDoc;
    QString Balcao;
    QString Banco;
    int Categoria = 0;
    int CentroCusto = 0;
    int MovInterno = 0;       // movement type; 1 or more for a movement to be posted
    int MovConta = 0;         // bank or cash account; 1 or more for a movement to be posted

    // Clears the data of one use (owner, link, bill of exchange, session, withholding);
    // the movement's own data (account, type, texts, dates, amounts handed over, situation,
    // pending state) stays.
    void Limpar();
};
