// Writing the document manager's settings back and drawing its report sequence number.
#include "config/clsTreskCfgBase.h"

#include "config/FalhasConfig.h"
#include "config/NumeroMapa.h"
#include "config/ReescreveTabela.h"
#include "platform/Transaction.h"
#include "shell/ClsTreskTabelas.h"
#include "shell/Globais.h"
#include "shell/KV2004Ligacao.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <QDate>
#include <QStringList>

using namespace KV2004RotinasBase;

namespace {

// Folders longer than one key's value are kept in two keys.
constexpr int kMetadePasta = 50;

// The result is already an SQL literal, ready to be joined into a statement; the load's own flag
// turns the stored 1 or 0 back into a bool.
QString flag(bool v) { return TextoSQL(v ? QStringLiteral("1") : QStringLiteral("0")); }

// The date and user that close every inserted row.
QString caudaLinha() {
    // Starts with a comma and ends with the closing parenthesis, so a statement must stop right
    // after its ValueCFG literal. The two values follow the column order RegistoCFG, UserCFG.
    return QStringLiteral(", ") + DataSQL(QDate::currentDate()) + QStringLiteral(", ") + TextoSQL(UserFact().CODIGO) +
           QStringLiteral(")");
}


}  // namespace

void clsTreskCfgBase::SaveConfig() {
    try {
        ligacao_.open(DesencriptaLigacao(AdoConnection), Globais::TempoLigacao, Globais::TempoComando);
        {
            // One transaction: a failure leaves the stored settings as they were.
            platform::Transaction tr(ligacao_);
            // This update changes no value: it is run for its row count, where 0 means that the
            // table has no row and the one with IdConf = 1 must be inserted.
            const QString presenca = QStringLiteral("UPDATE ") + TreskTabelas().ConfigBase() + QStringLiteral(" SET IdConf = IdConf ");
            if (ligacao_.execute(presenca) == 0) {
                ligacao_.execute(QStringLiteral("INSERT INTO ") + TreskTabelas().ConfigBase() +
                                 QStringLiteral(" ( IdConf ) VALUES (1) "));
                ligacao_.execute(presenca);
            }
            // The rewrite joins the transaction opened above as a savepoint, so the new parameters
            // become permanent only with the commit that follows.
            GravarParametros();
            tr.commit();
        }
        // The inner block has ended by now, so the transaction object is gone before its
        // connection is closed.
        ligacao_.close();
    } catch (const std::exception& e) {
        // The connection is let go before the message is shown.
        config::LargarLigacao(ligacao_);
        config::MostraFalha(QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO"), e);
    }
}

void clsTreskCfgBase::GravarParametros() {
    const QString tabela = TreskTabelas().ConfigParam();
    // The rewrite deletes the whole table, so a key missing from this list is lost at the next
    // save. A new setting needs an entry here and a branch in LerParametros. A folder of 70
    // characters is split into 50 and 20.
    const QList<QPair<const char*, QString>> valores = {
        {"DIR_I1", TextoSQL(DirImagens.left(kMetadePasta))},
        {"DIR_I2", TextoSQL(DirImagens.mid(kMetadePasta))},
        {"DIR_F1", TextoSQL(DirFiles.left(kMetadePasta))},
        {"DIR_F2", TextoSQL(DirFiles.mid(kMetadePasta))},
        {"MCOD_0", flag(CodigoPastas)},
        {"MCOD_1", flag(CodigoSeparadores)},
        {"MCOD_2", flag(CodigoClassificacao)},
        {"ZIP", flag(Compactar)},
        {"TMP", TextoSQLTam(PastaTmp, 20)},
        {"PERMI", TextoSQLTam(QString::number(Autorizacao), 20)},
        {"DELO", flag(Eliminar)},
    };
    // Built once, so all the rows of one save carry the same date and user.
    const QString cauda = caudaLinha();
    QStringList insercoes;
    for (const auto& [chave, valor] : valores)
        insercoes << QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (FieldCFG, ValueCFG, RegistoCFG, UserCFG)  VALUES ('") +
                         QLatin1String(chave) + QStringLiteral("',") + valor + cauda;
    config::ReescreveTabela(ligacao_, tabela, insercoes);
}

// No transaction is opened here because ReescreveTabela brings its own when the caller has none.
void clsTreskCfgBase::GravarGrandesParametros() {
    try {
        ligacao_.open(DesencriptaLigacao(AdoConnection), Globais::TempoLigacao, Globais::TempoComando);
        const QString cauda = caudaLinha();
        QStringList insercoes;
        // The number is padded to three digits, so 7 is stored as P007 and 10 as P010. Empty
        // parameters are written too, which keeps ten rows in the table.
        for (short i = 1; i <= 10; ++i)
            insercoes << QStringLiteral("INSERT INTO ConfigBIG (FieldCFG, ValueCFG, RegistoCFG, UserCFG)  VALUES ('P%1', ")
                                 .arg(i, 3, 10, QLatin1Char('0')) +
                             TextoSQLTam(ParametroBIG(i), 500) + cauda;
        config::ReescreveTabela(ligacao_, QStringLiteral("ConfigBIG"), insercoes);
        ligacao_.close();
    } catch (const std::exception& e) {
        config::LargarLigacao(ligacao_);
        config::MostraFalha(QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO"), e);
    }
}

// Callers must treat 0 as "no number": it is returned after the failure has been shown.
int clsTreskCfgBase::NumSeqMapa() {
    try {
        ligacao_.open(DesencriptaLigacao(AdoConnection), Globais::TempoLigacao, Globais::TempoComando);
        const int n = config::SorteiaNumMapa(ligacao_, TreskTabelas().ConfigBase());
        ligacao_.close();
        return n;
    } catch (const std::exception&) {
        ligacao_.close();
        config::MostraFalhaNumMapa();
        return 0;
    }
}
