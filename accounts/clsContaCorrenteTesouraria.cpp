// The treasury side of a current-account entry: its bill of exchange, the clearing of the
// treasury data held for it, and its bank or cash movement (inserted or linked).
#include "accounts/clsContaCorrente.h"

#include "accounts/InsercaoSQL.h"
#include "shell/Fact2004Rotinas.h"
#include "shell/Globais.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/cls2004UserFact.h"

using platform::Failure;
using platform::Money;

namespace {

using KV2004RotinasBase::DataSQLNula;
using KV2004RotinasBase::NumeroSQL;
using KV2004RotinasBase::TextoSQL;

}  // namespace

bool clsContaCorrente::LancarTesouraria(clsDadTesouraria& DadosTesouraria, int IdMovCC, int IDEntidade,
                                        short iTipoMovCC, Money ValorDoc, short TipoEntidade, int IdDocumento) {
    // No handler here: a database failure reaches the caller's, which reports it.
    tes_.setAdoCn(adoCC_);
    const clsDadTesouraria& d = DadosTesouraria;
    // What reaches the account is the value less what is withheld.
    const Money montante = ValorDoc - d.ValorReter;

    int idLetra = 0;
    if (d.Letra == 1) {
        idLetra = RegistarNovaLetra(DadosTesouraria, IdMovCC, ValorDoc, TipoEntidade, IDEntidade);
        if (idLetra == 0) {
            tes_.MsgErro = DescErro;
            return false;
        }
    }

    // The treasury data held for this document or entry by an earlier failed posting is spent
    // before anything else of the treasury side is written: with the movement, when this side
    // writes one.
    const bool liga = d.FazLigacao != 0 && d.MovimentoID > 0;
    const bool escreve = !liga && (TipoEntidade == 1 || TipoEntidade == 2);
    if (!escreve && !tes_.EliminarMovimentoSaco(d.QuemUsa, d.QuemUsaID)) return false;

    Money debito, credito;
    if (liga) {
        if (!tes_.LigarMovimentoCC(d.MovimentoID, IdMovCC, TipoEntidade, IDEntidade)) return false;
        if (IdDocumento > 0 &&
            ligacao().execute(QStringLiteral("UPDATE %1 SET OriTesMov = 1, IdDocTes = %2 WHERE IdMovBanco = %3")
                                  .arg(NomeTabMovimentoContaB, NumeroSQL(IdDocumento), NumeroSQL(d.MovimentoID))) != 1) {
            tes_.MsgErro = QStringLiteral("Falha ao actualizar tesouraria");
            return false;
        }
    } else if (TipoEntidade == 1 || TipoEntidade == 2) {
        // A customer's receipt, or a customer's document settled on the spot, brings money in;
        // a supplier's invoice or one settled on the spot takes it out.
        const bool entra = TipoEntidade == 1 ? (iTipoMovCC == 2 || iTipoMovCC == 3) : !(iTipoMovCC == 1 || iTipoMovCC == 3);
        (entra ? debito : credito) = montante;

        clsTesouraria::ArgumentosMov a;
        a.IdConta = d.MovConta;
        a.IdContaDest = 0;
        a.NumMov = d.TxtNumDoc;
        a.TipoCodMov = d.MovInterno;
        a.DescMov = d.DescMovInterno;
        a.Banco = d.Banco;
        a.Balcao = d.Balcao;
        a.dtLanc = d.DataLancamento;
        a.DtVenc = d.DataVencimento;
        a.DtValor = d.DataValor;
        a.TipoEnt = TipoEntidade;
        a.IdEnt = IDEntidade;
        a.Debito = debito;
        a.Credito = credito;
        a.ObsMov = d.Observacoes;
        // A movement made by an entry is locked: it changes only with its entry.
        a.Bloqueado = 1;
        a.MovCC = IdMovCC;
        a.ControloData = Globais::DataTrabalho;
        a.ControloUser = UserFact().CODIGO;
        a.DtUltmov = d.DataLancamento;
        a.ValUltMov = montante;
        a.IDCC = d.CentroCusto;
        a.IdCat = d.Categoria;
        a.PendMov = d.Pendente;
        a.LetraMov = d.Letra;
        a.IdLetra = idLetra;
        a.Situacao = d.Situacao;
        a.nSessao = d.Sessao;
        a.vEntregue = d.ValorEntregue;
        a.vTroco = d.Troco;
        a.OldMov = d.ImportadoID;
        // A document without an entry is the movement's origin: its annulment takes it out.
        if (IdDocumento > 0) {
            a.OrigemMov = 1;
            a.DocTesID = IdDocumento;
        }
        if (!tes_.InserirMovGastandoSaco(a, d.QuemUsa, d.QuemUsaID)) return false;
    }

    if (d.ProcessaMov > 0) {
        // The pending movement this one replaces (a reformed or returned bill) becomes
        // effective with its entry.
        if (!AlterarNatureza(d.IDCCAss, false, true)) {
            tes_.MsgErro = DescErro;
            return false;
        }
        if (!tes_.AlterarEstadoPendente(d.ProcessaMov, d.MovConta, credito, debito, 1)) return false;
        // Without an issue date of its own the status is dated on the working date.
        const QDate data = DatEmisao.isValid() ? DatEmisao : Globais::DataTrabalho;
        if (ligacao().execute(QStringLiteral("UPDATE %1 SET StatusLetraMov = %2, DtStLetraMov = %3 WHERE IdMovBanco = %4")
                                  .arg(NomeTabMovimentoContaB, NumeroSQL(d.Letra), DataSQLNula(data), NumeroSQL(d.ProcessaMov))) != 1) {
            tes_.MsgErro = QStringLiteral("TES#101#:Falha ao actualizar Movimento reformado/devolvido");
            return false;
        }
    }
    return true;
}

int clsContaCorrente::RegistarNovaLetra(clsDadTesouraria& Dados, int IdMovCC, Money ValorDoc, short TipoEntidade,
                                        int IDEntidade) {
    try {
        const QDate hoje = QDate::currentDate();
        const QString zero = NumeroSQL(Money());
        accounts::Insercao ins;
        ins.add("TipoLetra", NumeroSQL(TipoEntidade - 1));
        ins.add("EstadoLetra", NumeroSQL(0));
        ins.add("IdEntidade", NumeroSQL(IDEntidade));
        ins.add("ValorLetra", NumeroSQL(ValorDoc - Dados.ValorReter));
        ins.add("IdContaLetra", NumeroSQL(Dados.MovConta));
        ins.add("DtEmiLetra", DataSQLNula(Dados.DataLancamento));
        ins.add("DtVencLetra", DataSQLNula(Dados.DataVencimento));
        ins.add("IdMovCC", NumeroSQL(IdMovCC));
        ins.add("IdDestinoLetra", NumeroSQL(0));
        ins.add("CustoIntLetra", zero);
        ins.add("CustoExtLetra", zero);
        ins.add("DebIntLetra", zero);
        ins.add("DebExtLetra", zero);
        ins.add("ReformaLetra", NumeroSQL(0));
        ins.add("PagoLetra", zero);
        ins.add("TopoOrigemLetra", NumeroSQL(Dados.LetraTopoOrigem));
        ins.add("OrigemLetra", NumeroSQL(Dados.LetraOrigem));
        ins.add("NumeroLetra", TextoSQL(Dados.TxtNumDoc));
        ins.add("DescLetra", TextoSQL(Dados.DescMovInterno));
        ins.add("ObsLetra", TextoSQL(Dados.Observacoes));
        ins.add("Registo", DataSQLNula(hoje));
        ins.add("ControloData", DataSQLNula(hoje));
        ins.add("ControloUser", TextoSQL(UserFact().CODIGO));
        // The new bill's id comes back from its own insert: an entry may have older bills.
        const auto linhas = ligacao().select(ins.sql(QStringLiteral("Letra")) + QStringLiteral(" RETURNING Idletra"));
        if (linhas.size() != 1) {
            DescErro = QStringLiteral("FALHA AO REGISTAR O MOVIMENTO DA LETRA");
            return 0;
        }
        const int id = linhas.front().value(0).toInt();
        if (id == 0) DescErro = QStringLiteral("FALHA AO PESQUISAR O MOVIMENTO DA LETRA");
        return id;
    } catch (const Failure& e) {
        DescErro = QStringLiteral("FALHA AO REGISTAR O MOVIMENTO DA LETRA") + QChar(13) + e.Description;
        return 0;
    }
}

bool clsContaCorrente::LancarTesourariaSemEntrada(int iIdDocumento, short iTipoEntidade, short iTipoMovCC,
                                                  Money iValorDoc, clsDadTesouraria& DadosTesouraria) {
    try {
        Erro = 0;
        IDCC = 0;
        if (DadosTesouraria.MovConta < 1 || DadosTesouraria.MovInterno < 1) {
            Erro = 1;
            DescErro = QStringLiteral("[CC-201] Dados incompletos para movimento de TESOURARIA.");
            return false;
        }
        // The treasury data held for the document by an earlier failed posting is spent with it.
        DadosTesouraria.QuemUsa = 0;
        DadosTesouraria.QuemUsaID = iIdDocumento;
        if (!LancarTesouraria(DadosTesouraria, 0, 0, iTipoMovCC, iValorDoc, iTipoEntidade, iIdDocumento)) {
            Erro = 1;
            DescErro = tes_.MsgErro;
            return false;
        }
        DescErro.clear();
        return true;
    } catch (const std::exception& e) {
        Erro = 2;
        const auto* f = dynamic_cast<const Failure*>(&e);
        DescErro = QStringLiteral("[CC-200] FALHA AO REGISTAR MOVIMENTO EM CONTA CORRENTE") + QChar(13) + QStringLiteral("(") +
                   (f ? f->Description : QString::fromLocal8Bit(e.what())) + QStringLiteral(")");
        return false;
    }
}
