// The audit log written into table InfoBase.
#include "shell/clsControloLog.h"

#include "platform/Passo.h"
#include "platform/Transaction.h"
#include "shell/Globais.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"
#include "shell/cls2004UserFact.h"

#include <optional>
#include <utility>

using platform::Failure;
using platform::Money;

namespace {

// These numbers are stored in column LocalST and say which kind of record IdRefST points to, so
// renumbering one would detach the rows already written under it.
constexpr short LocalDocFacturacao = 1;
constexpr short LocalTipoDocumento = 3;
constexpr short LocalCliente = 4;
constexpr short LocalFornecedor = 5;
constexpr short LocalProduto = 6;
constexpr short LocalEspecial = 7;
constexpr short LocalBancario = 8;
constexpr short LocalFTecnica = 9;
constexpr short LocalOrdemProducao = 10;


// A savepoint around one step when the caller has a transaction open (on PostgreSQL a failed
// statement may leave the transaction unusable, which would sink the caller's posting); no
// transaction of its own otherwise, so that a row written alone is kept at once.
class Cerca {
public:
    // The transaction state is read once, here, so the object must be created just before the step
    // it fences. An exception that leaves the scope skips mantem, and the savepoint is then rolled
    // back.
    explicit Cerca(platform::Connection& cn) {
        if (cn.inTransaction()) t_.emplace(cn);
    }
    void mantem() {
        if (t_) t_->commit();
    }

private:
    std::optional<platform::Transaction> t_;
};

}  // namespace

// The observations stay empty here. InsercaoDocFacturacao builds the same row as text, so a change
// to these values belongs in both.
bool clsControloLog::LogDocFacturacao(short NewEstado, int ID, Money valor, const QString& DESCRICAO) {
    return InserirRegisto(LocalDocFacturacao, ID, NewEstado, DESCRICAO, valor, QString());
}

bool clsControloLog::LogCliente(short Operacao, int ID, Money valor, const QString& Notas, const QString& Observacoes) {
    return InserirRegisto(LocalCliente, ID, Operacao, Notas, valor, Observacoes);
}

bool clsControloLog::LogFornecedor(short Operacao, int ID, Money valor, const QString& Notas, const QString& Observacoes) {
    return InserirRegisto(LocalFornecedor, ID, Operacao, Notas, valor, Observacoes);
}

bool clsControloLog::LogTipoDocumento(short Operacao, int ID, Money valor, const QString& Notas, const QString& Observacoes) {
    return InserirRegisto(LocalTipoDocumento, ID, Operacao, Notas, valor, Observacoes);
}

bool clsControloLog::LogProduto(short Operacao, int ID, Money valor, const QString& Notas, const QString& Observacoes) {
    return InserirRegisto(LocalProduto, ID, Operacao, Notas, valor, Observacoes);
}

// Both 16-bit conversions run before InserirRegisto and outside its try, so an overflow reaches
// the caller as an exception and Status and Message keep their earlier values.
bool clsControloLog::LogEspecial(long long Operacao, const QString& Notas, const QString& Observacoes) {
    const short operacao = platform::toInteger16(Operacao);
    // The program version takes the place of a record id: major 3, minor 2 and revision 15 give
    // 30000 + 2000 + 15 = 32015.
    const int versao = Globais::VersaoMaior * 10000 + platform::toInteger16(Globais::VersaoMenor * 1000) + Globais::VersaoRevisao;
    return InserirRegisto(LocalEspecial, versao, operacao, Notas, Money(), Observacoes);
}

// There is no operation to record here, so EstadoST is always 0.
bool clsControloLog::LogBancario(int ID, Money valor, const QString& Notas, const QString& Observacoes) {
    return InserirRegisto(LocalBancario, ID, 0, Notas, valor, Observacoes);
}

bool clsControloLog::LogFTecnica(short Operacao, int ID, Money valor, const QString& Notas, const QString& Observacoes) {
    return InserirRegisto(LocalFTecnica, ID, Operacao, Notas, valor, Observacoes);
}

bool clsControloLog::LogOrdemProducao(short Operacao, int ID, Money valor, const QString& Notas, const QString& Observacoes) {
    return InserirRegisto(LocalOrdemProducao, ID, Operacao, Notas, valor, Observacoes);
}

bool clsControloLog::InserirRegisto(short LocalST, int IdRefST, short EstadoST, const QString& DescST, Money ValorST,
                                    const QString& ObsST) {
    Status = true;
    // A null AdoCn passes this test on purpose of the check inside the try, which turns it into an
    // ordinary failure text.
    if (AdoCn && !AdoCn->isOpen()) {
        Status = false;
        Message = QStringLiteral("Ligação à Base dados não estabelecida(001).");
        return Status;
    }

    // Declared outside the try because the retry sends the same text again. If sql is still empty
    // afterwards, the failure came before the statement was complete, and creating the table could
    // not help.
    QString sql;
    QString falha;
    try {
        if (!AdoCn) throw Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
        sql = QStringLiteral("INSERT INTO InfoBase (%1) VALUES (%2)")
                  .arg(ColunasRegisto(), ValoresRegisto(LocalST, IdRefST, EstadoST, DescST, ValorST, ObsST));
        // A count other than 1 is a failure without an exception; it returns at once and never
        // reaches the table creation below.
        if (executaProtegido(sql) != 1) {
            Status = false;
            Message = QStringLiteral("Falha ao inserir registo(002).");
        }
        return Status;
    } catch (const Failure& f) {
        falha = f.Description;
    } catch (const std::exception& e) {
        falha = QString::fromLocal8Bit(e.what());
    }

    // An older database may lack the table: create it and try once more.
    if (AdoCn && !sql.isEmpty() && CriarTabelaInfoBase() == EstadoTabela::Criada) {
        // Reached only when this call has just created the table. Status is still true from the
        // start, so a retry that writes one row reports success.
        try {
            if (executaProtegido(sql) != 1) {
                Status = false;
                Message = QStringLiteral("Falha ao inserir registo(002).");
            }
            return Status;
        } catch (...) {
            // The row's first failure is the one the caller is told; the second goes to the log.
            platform::registaFalha(QStringLiteral("Registo de auditoria: nova tentativa depois de criar a tabela InfoBase"));
        }
    }
    Status = false;
    Message = QStringLiteral("INFO(001):") + falha;
    return Status;
}

// The order must match the nine items of ValoresRegisto, since both INSERT forms pair the two
// lists by position.
QString clsControloLog::ColunasRegisto() {
    return QStringLiteral("DataST, HoraST, UserST, LocalST, IdRefST, EstadoST, DescST, ValorST, ObsST");
}

QString clsControloLog::ValoresRegisto(short LocalST, int IdRefST, short EstadoST, const QString& DescST, Money ValorST,
                                       const QString& ObsST) const {
    using KV2004RotinasBase::NumeroSQL;
    using KV2004RotinasBase::TextoSQL;
    // InserirRegisto has already tested the pointer, so this protects InsercaoDocFacturacao, whose
    // caller receives the exception directly.
    if (!AdoCn) throw Failure(platform::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    // The date and time are the server's, as every post's clock may differ.
    const cls2004MotorSQL& motor = MotorSQL(*AdoCn);
    // All nine texts go through a single arg call, which replaces the markers in one pass. With
    // chained calls, a description containing "%1" would itself be taken for a marker.
    return QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8, %9")
        .arg(motor.DataServidor(), motor.HoraServidor(), TextoSQL(std::as_const(UserFact().CODIGO)), QString::number(LocalST),
             QString::number(IdRefST), QString::number(EstadoST), TextoSQL(DescST), NumeroSQL(ValorST), TextoSQL(ObsST));
}

QString clsControloLog::InsercaoDocFacturacao(short NewEstado, int ID, Money valor, const QString& DESCRICAO,
                                              const QString& origem) const {
    // The values are the same for each row of origem: three rows give three equal log rows, and
    // none gives no log row. origem is inserted as it stands, so it must be text that can follow
    // FROM.
    return QStringLiteral("INSERT INTO InfoBase (%1) SELECT %2 FROM %3")
        .arg(ColunasRegisto(), ValoresRegisto(LocalDocFacturacao, ID, NewEstado, DESCRICAO, valor, QString()), origem);
}

clsControloLog::EstadoTabela clsControloLog::CriarTabelaInfoBase() {
    try {
        {
            // The inner block ends this savepoint before the next one opens. When the column is
            // not found, mantem is not called and the probe is simply undone.
            Cerca cerca(*AdoCn);
            if (KV2004RotinasBase::ExisteCampo(QStringLiteral("UserST"), QStringLiteral("InfoBase"), *AdoCn)) {
                cerca.mantem();
                return EstadoTabela::Existia;
            }
        }
        Cerca cerca(*AdoCn);
        schema::createTable(*AdoCn, QStringLiteral("InfoBase"));
        cerca.mantem();
        return EstadoTabela::Criada;
    } catch (...) {
        // The error is swallowed so that InserirRegisto still reports the failure of the row
        // itself.
        return EstadoTabela::Falhou;
    }
}

long long clsControloLog::executaProtegido(const QString& sql) {
    Cerca cerca(*AdoCn);
    // If this raises, mantem is skipped and only this statement is undone. The caller must have
    // checked that AdoCn is not null.
    const long long n = AdoCn->execute(sql);
    cerca.mantem();
    return n;
}
