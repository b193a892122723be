// The audit log: one row in table InfoBase for each business event a caller reports,
// written on the caller's own connection.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>

class clsControloLog {
public:
    // Outcome of the last operation: true when its row was written.
    bool Status = false;
    // Reason of the last failure; kept after a later success.
    QString Message;
    // The caller's open connection to the company database (not owned).
    platform::Connection* AdoCn = nullptr;

    bool LogDocFacturacao(short NewEstado, int ID, platform::Money valor, const QString& DESCRICAO);
    bool LogCliente(short Operacao, int ID, platform::Money valor, const QString& Notas, const QString& Observacoes);
    bool LogFornecedor(short Operacao, int ID, platform::Money valor, const QString& Notas, const QString& Observacoes);
    bool LogTipoDocumento(short Operacao, int ID, platform::Money valor, const QString& Notas, const QString& Observacoes);
    bool LogProduto(short Operacao, int ID, platform::Money valor, const QString& Notas, const QString& Observacoes);
    // Raises an overflow failure, before writing anything, when Operacao does not fit 16 bits.
    bool LogEspecial(long long Operacao, const QString& Notas, const QString& Observacoes);
    bool LogBancario(int ID, platform::Money valor, const QString& Notas, const QString& Observacoes);
    bool LogFTecnica(short Operacao, int ID, platform::Money valor, const QString& Notas, const QString& Observacoes);
    bool LogOrdemProducao(short Operacao, int ID, platform::Money valor, const QString& Notas, const QString& Observacoes);

    // The INSERT of LogDocFacturacao's row taking one row for each row of `origem` (a query or
    // the name of a WITH item), to be written in the same statement as the change it records.
    // Nothing is run; the value the caller gets back is the text.
    QString InsercaoDocFacturacao(short NewEstado, int ID, platform::Money valor, const QString& DESCRICAO,
                                  const QString& origem) const;

private:
    enum class EstadoTabela { Existia, Criada, Falhou };

    bool InserirRegisto(short LocalST, int IdRefST, short EstadoST, const QString& DescST, platform::Money ValorST,
                        const QString& ObsST);
    EstadoTabela CriarTabelaInfoBase();
    // The column list and the VALUES items of a row, the server's date and time among them.
    static QString ColunasRegisto();
    QString ValoresRegisto(short LocalST, int IdRefST, short EstadoST, const QString& DescST, platform::Money ValorST,
                           const QString& ObsST) const;
    // Runs the INSERT; inside the caller's transaction it is fenced by a savepoint, so a
    // failure undoes only this statement and leaves the caller's work usable.
    long long executaProtegido(const QString& sql);
};
