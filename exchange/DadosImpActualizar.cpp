// The posting of the imported documents, what it reads and writes around the business engine:
// the treasury record of a document built from the post's payment movement, and the outcome row
// of each document in Tmp_Erros.
#include "exchange/DadosImp.h"

#include "accounts/clsDadTesouraria.h"
#include "doctypes/LeitorRegisto.h"
#include "exchange/CamposTabela.h"
#include "shell/Schema.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004MotorSQL.h"

#include <QDateTime>

namespace exchange {

namespace {

// The length of Tmp_Erros.DescErro: a longer text would fail the row and stop the phase.
int TamanhoDescErro() { return schema::workTable(QStringLiteral("Tmp_Erros")).column(QStringLiteral("DescErro"))->size; }

// A date column of the post read as the date it holds, whatever the file made of it (a date, a
// date and time, or their text); a missing one is none (an invalid date), never the day of the
// import: a payment without its date refuses its document's posting, and a movement written
// without a value or due date keeps none, as the copy of a movement writes a blank date.
QDate Data(const platform::Record& r, const QString& campo) {
    const QVariant v = r.value(campo);
    if (v.isNull() || v.toString().trimmed().isEmpty()) return QDate();
    const QVariant d = ValorParaCampo(v, TipoCampo::DBTimeStamp, false);
    if (d.typeId() == QMetaType::QDateTime) return d.toDateTime().date();
    return KV2004RotinasBase::TextoParaData(v.toString().trimmed());
}

}  // namespace

bool DadosImp::CarregarInfoTesouraria(int idPosto, clsDadTesouraria& r) {
    // Several movements may pay one document: the post's first builds the record.
    const std::optional<platform::Record> linha =
        AdoImp.selectOne(QStringLiteral("SELECT * FROM Tmp_MovimentoContaB WHERE IdMovCC = ? ORDER BY IdMovBanco") +
                             MotorSQL(AdoImp).Limite(1),
                         {idPosto});
    if (!linha) return false;
    PreencherInfoTesouraria(*linha, r);
    return true;
}

QString DadosImp::InstrucaoInfoTesouraria(const std::vector<int>& idsPosto) {
    QStringList ids;
    for (int id : idsPosto) ids << KV2004RotinasBase::NumeroSQL(id);
    if (ids.isEmpty()) ids << QStringLiteral("NULL");
    return QStringLiteral("SELECT * FROM Tmp_MovimentoContaB WHERE IdMovCC IN (") + ids.join(QStringLiteral(", ")) +
           QStringLiteral(") ORDER BY IdMovCC, IdMovBanco");
}

void DadosImp::LerInfoTesouraria(const QString& instrucao, std::unordered_map<int, platform::Record>& movimentos) {
    movimentos.clear();
    // The first of each document's movements, as CarregarInfoTesouraria takes it.
    for (platform::Record& r : AdoImp.select(instrucao))
        movimentos.try_emplace(r.value(QStringLiteral("IdMovCC")).toInt(), std::move(r));
}

void DadosImp::PreencherInfoTesouraria(const platform::Record& linha, clsDadTesouraria& r) {
    const doctypes::LeitorRegisto l(linha);
    r.MovConta = l.Longo(QStringLiteral("IdMovConta"));
    r.MovInterno = l.Longo(QStringLiteral("IdTipoMovInterno"));
    r.TxtNumDoc = l.TextoLimpo(QStringLiteral("NumDocInterno"));
    r.DescMovInterno = l.TextoLimpo(QStringLiteral("DescMovInterno"));
    r.Banco = l.TextoLimpo(QStringLiteral("Banco"));
    r.Balcao = l.TextoLimpo(QStringLiteral("Balcao"));
    r.DataLancamento = Data(linha, QStringLiteral("DtMovConta"));
    r.DataVencimento = Data(linha, QStringLiteral("DtVencInterno"));
    r.DataValor = Data(linha, QStringLiteral("DtValorConta"));
    r.Categoria = l.Longo(QStringLiteral("IdCategoria"));
    r.CentroCusto = l.Longo(QStringLiteral("IdCCusto"));
    r.Observacoes = l.TextoLimpo(QStringLiteral("ObsMovConta"));
    r.Pendente = l.Inteiro(QStringLiteral("PendenteMov"));
    r.Situacao = l.Inteiro(QStringLiteral("SituacaoMov"));
    r.ValorEntregue = l.Valor(QStringLiteral("TotalMov"));
    r.Troco = l.Valor(QStringLiteral("TrocoMov"));
    // The central session: the sessions' step rewrote the staged value.
    r.Sessao = l.Longo(QStringLiteral("IdSessao"));
    r.ImportadoID = l.Longo(QStringLiteral("IdMovBanco"));
}

QString DadosImp::InstrucaoResultado(int idPosto, const QString& texto) {
    return QStringLiteral("INSERT INTO Tmp_Erros ( Id, DescErro ) VALUES ( %1, %2 )")
        .arg(KV2004RotinasBase::NumeroSQL(idPosto), KV2004RotinasBase::TextoSQLTam(texto, TamanhoDescErro()));
}

QString DadosImp::InstrucaoCodigo(int idPosto, int codigo) {
    return QStringLiteral("UPDATE Tmp_Documento SET ImportDoc = %1 WHERE IdDocumento = %2")
        .arg(KV2004RotinasBase::NumeroSQL(codigo), KV2004RotinasBase::NumeroSQL(idPosto));
}

void DadosImp::RegistarResultadoDocumento(int idPosto, const QString& texto) {
    AdoImp.execute(InstrucaoResultado(idPosto, texto));
}

}  // namespace exchange
