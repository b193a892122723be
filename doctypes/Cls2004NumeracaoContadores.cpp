// Taking numbers from a document type's counters: the document series, the per-entity numbers
// in NumeraDoc and the processing sequence.
#include "doctypes/Cls2004Numeracao.h"

#include "platform/Conversao.h"
#include "platform/Failure.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

#include <QDate>
#include <exception>

using KV2004RotinasBase::DataSQL;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

namespace {

const QString CR = QStringLiteral("\r");

const QString kSemLigacao = QStringLiteral("Ligação à base de dados não foi estabelecida.");

QString descricao(const std::exception& e) {
    if (const auto* f = dynamic_cast<const platform::Failure*>(&e)) return f->Description;
    return QString::fromUtf8(e.what());
}

// A counter read as the text of its column by its leading number: NULL or empty is 0.
int contador(const platform::Record& r, const char* coluna) {
    return platform::clng(platform::val(r.text(QLatin1String(coluna))));
}

// The number after n; past the largest 32-bit number it raises overflow rather than wrap.
int seguinte(int n) { return platform::toLong32(static_cast<long long>(n) + 1); }

void semLigacao(const platform::Connection* cn) {
    if (!cn) throw platform::Failure(platform::ErrDbNotOpen, kSemLigacao);
}

}  // namespace

bool Cls2004Numeracao::CarregaNovoNumero() {
    try {
        semLigacao(adoNum);
        // A type that shares another type's series takes its numbers from that type's counter.
        const int serie = DocAssociado > 0 ? DocAssociado : IdTipoDoc;
        const auto r = adoNum->selectOne(QStringLiteral("SELECT NumUltDoc, DestTipoDoc FROM ") + NomeTabTipoDocumento +
                                         QStringLiteral(" WHERE IdTipoDoc = ") + NumeroSQL(serie));
        if (!r) {
            v_.Erro = 1;
            v_.DescErro = QStringLiteral("TIPO DE Documento NÃO ENCONTRADO.") + CR +
                          QStringLiteral("(Numeração de Documentos, Ocorrência Nº 102 )");
            v_.NumeroGerado = 0;
            return false;
        }
        const int candidato = seguinte(contador(*r, "NumUltDoc"));
        const short destino = platform::cint(platform::val(r->text(QStringLiteral("DestTipoDoc"))));

        // No retry: a number another writer took first is reported, and the caller decides.
        const long long mudadas = adoNum->execute(
            QStringLiteral("UPDATE ") + NomeTabTipoDocumento + QStringLiteral(" SET NumUltDoc = ") + NumeroSQL(candidato) +
            QStringLiteral(" WHERE IdTipoDoc = ") + NumeroSQL(serie) + QStringLiteral(" AND NumUltDoc = ") +
            NumeroSQL(candidato - 1));
        if (mudadas != 1) {
            v_.Erro = 3;
            v_.DescErro = QStringLiteral("FALHA AO GERAR Nº SEQUÊNCIAL PARA Documento") + CR +
                          QStringLiteral("(Numeração de Documentos, Ocorrência Nº 101 )");
            v_.NumeroGerado = candidato;
            return false;
        }
        v_.TipoEntidade = destino;

        // The document number stays taken even when the entity's number fails: undoing it is
        // the rollback of the caller's transaction.
        const bool feito = !NumeraEntidade || NumeroPorEntidade();
        v_.NumeroGerado = candidato;
        if (!feito) return false;
        v_.Erro = 0;
        v_.DescErro.clear();
        return true;
    } catch (const std::exception& e) {
        v_.Erro = -2;
        v_.DescErro = QStringLiteral("FALHA AO GERAR NÚMERO SEQUÊNCIAL:") + descricao(e);
        v_.NumeroGerado = 0;
        return false;
    }
}

bool Cls2004Numeracao::NumeroPorEntidade() {
    try {
        const QString chave = QStringLiteral(" WHERE IdTipoDoc = ") + NumeroSQL(IdTipoDoc) +
                              QStringLiteral(" AND IdEntidade = ") + NumeroSQL(EntidadeID) +
                              QStringLiteral(" AND TipoEntidade = ") + NumeroSQL(static_cast<int>(v_.TipoEntidade));
        const auto r = adoNum->selectOne(QStringLiteral("SELECT UltNumeroDoc FROM NumeraDoc") + chave);
        if (!r) {
            // The entity's first number: its row is created holding 1. The table's key refuses a
            // second row that a concurrent first number would add.
            const QString hoje = DataSQL(QDate::currentDate());
            const long long feitas = adoNum->execute(
                QStringLiteral("INSERT INTO NumeraDoc (TipoEntidade, IdEntidade, IdTipoDoc, UltNumeroDoc, Registo, "
                               "ControloUser, ControloData) VALUES (") +
                NumeroSQL(static_cast<int>(v_.TipoEntidade)) + QStringLiteral(", ") + NumeroSQL(EntidadeID) +
                QStringLiteral(", ") + NumeroSQL(IdTipoDoc) + QStringLiteral(", 1, ") + hoje + QStringLiteral(", ") +
                TextoSQL(QString(UserFact().CODIGO)) + QStringLiteral(", ") + hoje + QStringLiteral(")"));
            if (feitas == 1) {
                NumeroGeradoEntidade = 1;
                return true;
            }
            NumeroGeradoEntidade = -1;
            v_.DescErro = QStringLiteral("FALHA AO REGISTAR NUMERAÇÃO PARA ESTA ENTIDADE") + CR +
                          QStringLiteral("(Numeração por Entidades Ocorrência Nº002 )");
            return false;
        }
        const int ultimo = contador(*r, "UltNumeroDoc");
        const int proximo = seguinte(ultimo);
        const long long mudadas =
            adoNum->execute(QStringLiteral("UPDATE NumeraDoc SET UltNumeroDoc = ") + NumeroSQL(proximo) + chave +
                            QStringLiteral(" AND UltNumeroDoc = ") + NumeroSQL(ultimo));
        if (mudadas == 1) {
            NumeroGeradoEntidade = proximo;
            return true;
        }
        NumeroGeradoEntidade = -1;
        v_.DescErro = QStringLiteral("FALHA AO ACTUALIZAR NUMERAÇÃO PARA ESTA ENTIDADE") + CR +
                      QStringLiteral("(Numeração por Entidades Ocorrência Nº001)");
        return false;
    } catch (const std::exception&) {
        v_.DescErro = QStringLiteral("FALHA AO OBTER Nº SEQ. PARA ESTA ENTIDADE") + CR +
                      QStringLiteral("(Numeração por Entidades Ocorrência Nº003)");
        return false;
    }
}

bool Cls2004Numeracao::CarregaNovoProcessamento() {
    try {
        semLigacao(adoNum);
        const QString tipo = QStringLiteral(" WHERE IdTipoDoc = ") + NumeroSQL(IdTipoDoc);
        // A lost update is retried with the counter read anew; a counter that never matches (a
        // NULL one) must not keep the caller waiting for ever.
        for (int tentativa = 0; tentativa < TentativasProcessamento; ++tentativa) {
            const auto r = adoNum->selectOne(QStringLiteral("SELECT NumSeqProcDoc FROM ") + NomeTabTipoDocumento + tipo);
            if (!r) {
                v_.Erro = 1;
                v_.DescErro = QStringLiteral("Tipo de Documento não existe.");
                v_.ProcessamentoGerado = 0;
                return false;
            }
            const int candidato = seguinte(contador(*r, "NumSeqProcDoc"));
            const long long mudadas = adoNum->execute(
                QStringLiteral("UPDATE ") + NomeTabTipoDocumento + QStringLiteral(" SET NumSeqProcDoc = ") +
                NumeroSQL(candidato) + tipo + QStringLiteral(" AND NumSeqProcDoc = ") + NumeroSQL(candidato - 1));
            if (mudadas == 1) {
                v_.Erro = 0;
                v_.DescErro.clear();
                v_.ProcessamentoGerado = candidato;
                return true;
            }
        }
        v_.Erro = 3;
        v_.DescErro = QStringLiteral("FALHA AO GERAR Nº SEQUÊNCIAL DE PROCESSAMENTO") + CR +
                      QStringLiteral("(Numeração de Documentos, Ocorrência Nº 103 )");
        v_.ProcessamentoGerado = 0;
        return false;
    } catch (const std::exception&) {
        v_.Erro = -2;
        v_.DescErro = QStringLiteral("Não foi possível estabelecer a ligação.");
        v_.ProcessamentoGerado = 0;
        return false;
    }
}
