// One document type (a row of TipoDocumento): its settings as properties, read by every ledger
// operation that posts, changes or numbers a document of the type.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <array>

class Cls2004NumeracaoCarga;

class Cls2004Numeracao {
public:
    Cls2004Numeracao() = default;
    Cls2004Numeracao(const Cls2004Numeracao&) = delete;
    Cls2004Numeracao& operator=(const Cls2004Numeracao&) = delete;

    // The caller's connection: every read of the object goes through it; never opened or closed here.
    platform::Connection* adoNum = nullptr;

    // ---- Identity, results and numbering
    int IdTipoDoc = 0;
    QString CODIGO() const { return v_.CODIGO; }
    QString Designacao() const { return v_.Designacao; }
    // 0: documents with lines (table Documento); any other value: current-account documents.
    short TipoDocumento = 0;
    bool Activo = false;
    // -1 at creation; a load leaves 1 (loaded), 3 (no such type) or -2 (failure).
    short Erro() const { return v_.Erro; }
    QString DescErro() const { return v_.DescErro; }
    int NumeroGerado() const { return v_.NumeroGerado; }
    int ProcessamentoGerado() const { return v_.ProcessamentoGerado; }
    bool NumeraEntidade = false;
    int EntidadeID = 0;
    int NumeroGeradoEntidade = 0;
    // The type whose number series this type shares; 0 when it has its own.
    int DocAssociado = 0;
    int UltimoNumero() const { return v_.UltimoNumero; }
    QString FormatoDoc;
    bool NumeracaoSeq = false;
    short ControloData = 0;

    // ---- Entity, users and current account
    // 0 internal, 1 customer, 2 supplier, 3 warehouse, 4 production, 5 works.
    short TipoEntidade() const { return v_.TipoEntidade; }
    bool TodosUsers = false;
    bool UserDoc = false;
    bool TodasEntidades = false;
    QString FiltroEntSQL;
    int EntidadeDefault = 0;
    bool DadosEntBloqueados = false;
    bool DesligaFiltroEnt() const { return v_.DesligaFiltroEnt; }
    bool AvisoCredito() const { return v_.AvisoCredito; }
    // 0 none, 1 debit, 2 credit, 3 and 4 paid on the spot.
    short MovimentoCC() const { return v_.MovimentoCC; }
    short Natureza = 0;
    bool Responsabilidades = false;
    short NaturezaIntegrar = 0;
    bool FazMovTesouraria = false;
    int ContaID = 0;
    bool PagaRecebe = false;
    bool AceitaLetras = false;
    short LetrasUso() const { return v_.LetrasUso; }
    bool ResumoCC() const { return v_.ResumoCC; }
    bool Bloqueado() const { return v_.Bloqueado; }
    // Documents of the type may not be posted or changed.
    bool Trancado() const { return v_.ResumoCC || v_.Bloqueado; }
    short LimiteCredito() const { return v_.LimiteCredito; }
    short CtrEncPendentes() const { return v_.CtrEncPendentes; }
    platform::Money MaximoValorDoc() const { return v_.MaximoValorDoc; }
    platform::Money MinimoValorDoc() const { return v_.MinimoValorDoc; }
    bool LimitaValores() const { return v_.LimitaValores; }

    // ---- Stock
    bool MovStock() const { return v_.MovStock; }
    short TipoMovimento() const { return v_.TipoMovimento; }
    short CampoStock() const { return v_.CampoStock; }
    // 10 x TipoMovimento + CampoStock when valid for the entity kind; -1 otherwise.
    short OperacaoStock() const { return v_.OperacaoStock; }
    bool ActQuantidade() const { return v_.ActQuantidade; }
    bool ActValor() const { return v_.ActValor; }
    bool ActExi() const { return v_.ActExi; }
    // 0 none, 1 requisition, 2 out for service, 3 in from service (supplier types only).
    short Requisicao() const { return v_.Requisicao; }
    // A supplier type with a requisition or service kind runs the stock posting even when it
    // does not move stock itself.
    bool ProcessaStock() const { return v_.MovStock || (v_.Requisicao > 0 && v_.TipoEntidade == 2); }
    bool StockDevLotes() const { return v_.MovStock && (v_.OperacaoStock == 0 || v_.OperacaoStock == 10); }
    bool PodeProcessar() const { return v_.PodeProcessar; }
    bool PodeSerProcessado() const { return v_.PodeSerProcessado; }
    int Armazem = 0;
    bool PodeMudarArmazem = false;
    bool VariosArmazens() const { return v_.VariosArmazens; }
    // The batch mode column is not read: 0 after every load.
    short LotesIsolados() const { return v_.LotesIsolados; }
    bool ProcessaLotesIsolados() const { return v_.LotesIsolados > 0; }
    bool DevolucaoLotes() const { return v_.LotesIsolados == 5 || v_.LotesIsolados == 8; }
    bool IgnoraLotes() const { return v_.IgnoraLotes; }
    bool LotesPorArmazem() const { return v_.LotesPorArmazem; }
    bool IgnoraComposto() const { return v_.IgnoraComposto; }
    bool StockData() const { return v_.StockData; }
    bool PMCOnLine() const { return v_.PMCOnLine; }
    bool AvisoPMVMMV() const { return v_.AvisoPMVMMV; }
    bool ValidarCompra() const { return v_.ValidarCompra; }
    short ControlaMargemMinima = 0;
    short ControlaPvpMinimo = 0;
    bool UsaNumerosSerie() const { return v_.UsaNumerosSerie; }
    bool UsaPUV() const { return v_.UsaPUV; }
    bool Dualidade() const { return v_.Dualidade; }

    // ---- Prices, discounts and surcharges
    short TipoPreco() const { return v_.TipoPreco; }
    bool CancelaDescontos = false;
    bool TruncaDescontos() const { return v_.TruncaDescontos; }
    bool DescontosEspeciais() const { return v_.DescontosEspeciais; }
    bool UsaDescontosFin() const { return v_.UsaDescontosFin; }
    bool DescEspParaCCTes() const { return v_.DescEspParaCCTes; }
    bool ForcaIvaInc() const { return v_.ForcaIvaInc; }
    bool MantemIliquido() const { return v_.MantemIliquido; }
    bool IncluirTaxasPvp() const { return v_.IncluirTaxasPvp; }
    // -1 or 0.
    int TaxasForca() const { return v_.TaxasForca; }
    int TaxasCancela() const { return v_.TaxasCancela; }
    bool PrecosBloqueados() const { return v_.PrecosBloqueados; }
    bool Agravamento() const { return v_.Agravamento; }
    int AgravDoc() const { return v_.AgravDoc; }
    platform::Money AgravTaxa() const { return v_.AgravTaxa; }
    short AgravTipo() const { return v_.AgravTipo; }
    bool DescontoFrete() const { return v_.DescontoFrete; }
    int IdD1() const { return v_.IdD1; }
    int IdD2() const { return v_.IdD2; }
    int IndicePeso() const { return v_.IndicePeso; }
    QString Formula() const { return v_.Formula; }
    QString TextoX() const { return v_.TextoX; }
    QString TextoY() const { return v_.TextoY; }
    // The type's special calculation is switched on and has a formula.
    bool CalculoEspecial() const;
    QString SQL_Descontos() const { return v_.SQL_Descontos; }

    // ---- Accounting integration
    bool IntegraCTB = false;
    QString ContaCCV;
    QString ContaCCVCP;
    QString ContaEnt;
    QString ContaIVA;
    QString ContaMerc;
    QString ContaPagamento;
    QString ContaIVADebCEE;
    QString ContaIVACreCEE;
    QString ContaDescFin() const { return v_.ContaDescFin; }
    QString ContaCusto;
    QString ContaCustoCP;
    int CCustoCC = 0;
    bool ForcaCCusto = false;
    bool ForcaVendedor = false;
    short IntDescricao = 0;
    int IdDocTes = 0;
    // Not loaded: empty unless the caller sets them.
    QString CodDocCTB;
    QString CodDiarioCTB;
    bool IntCV() const { return v_.IntCV; }
    bool IntCVPorDoc() const { return v_.IntCVPorDoc; }

    // ---- Printing, mail and default texts
    QString TextoImpressao() const { return v_.TextoImpressao; }
    QString ModeloImpressao() const { return v_.ModeloImpressao; }
    short NumVias() const { return v_.NumVias; }
    short NumLinhas() const { return v_.NumLinhas; }
    QString ModeloImpCC;
    short NumViasCC = 0;
    short NumLinhasCC = 0;
    QString ModeloMail() const { return v_.ModeloMail; }
    short NumViasMail() const { return v_.NumViasMail; }
    short NumLinhasMail() const { return v_.NumLinhasMail; }
    // Print control per entity: 0 none.
    short TipoImpressao() const { return v_.TipoImpressao; }
    short DefaultImp() const { return v_.DefaultImp; }
    short DefaultVer() const { return v_.DefaultVer; }
    // The captions read "2ºModelo" and "Listagem" while the stored ones are blank.
    QString TextoImp1() const;
    void setTextoImp1(const QString& vData) { textoImp1_ = vData; }
    QString TextoImp2() const;
    void setTextoImp2(const QString& vData) { textoImp2_ = vData; }
    int ListagemNumero() const { return v_.ListagemNumero; }
    // Index 0 internal reference, 1 external reference, 2 reference description, 3 loading
    // place, 4 unloading place, 5 dispatch; another index raises subscript out of range.
    QString TextoDefault(short Index) const;
    void setTextoDefault(short Index, const QString& vData);

    // ---- Screens, searches and the document manager
    int Ecra1() const { return v_.Ecra1; }
    bool EcraSuplementar() const { return v_.EcraSuplementar; }
    bool EcraQualidade() const { return v_.EcraQualidade; }
    int Regra() const { return v_.Regra; }
    bool UsaRegra() const { return v_.Regra > 0; }
    int RegraEntidade() const { return v_.RegraEntidade; }
    bool UsaRegraEntidade() const { return v_.RegraEntidade > 0; }
    QString ST_Existencia() const { return v_.ST_Existencia; }
    QString ST_Disponivel() const { return v_.ST_Disponivel; }
    int PesquisaProdutos() const { return v_.PesquisaProdutos; }
    int PesquisaEntidade() const { return v_.PesquisaEntidade; }
    // The products filter framed by one blank on each side, ready to be appended to a condition.
    QString SQLProdutos() const;
    bool FiltraProdutos() const;
    bool PesqCodBar() const { return v_.PesqCodBar; }
    bool UsaCodBarEspeciais() const { return v_.UsaCodBarEspeciais; }
    bool LinhaDupla() const { return v_.LinhaDupla; }
    int Atalho1() const { return v_.Atalho1; }
    int Atalho2() const { return v_.Atalho2; }
    int PastaID() const { return v_.PastaID; }
    int SeparadorID() const { return v_.SeparadorID; }
    QString RefTresk() const { return v_.RefTresk; }
    bool DeveAnexar() const { return v_.DeveAnexar; }

    // ---- Other options
    bool PodeMudarData = false;
    bool ProcessarAuto() const { return v_.ProcessarAuto; }
    bool EspecialOp() const { return v_.EspecialOp; }
    // 1 or 0.
    short OpEspecial1() const { return v_.OpEspecial1; }
    short OpEspecial2() const { return v_.OpEspecial2; }
    bool PuxaDataDisp() const { return v_.PuxaDataDisp; }
    bool AnulaComissao() const { return v_.AnulaComissao; }
    bool GravarAberto() const { return v_.GravarAberto; }
    bool AlteraEstado() const { return v_.AlteraEstado; }
    bool DocumentoRemoto() const { return v_.DocumentoRemoto; }
    bool NumeraGT() const { return v_.NumeraGT; }
    bool Periodico() const { return v_.Periodico; }
    // Posting relinks the production plan of re-saved orders.
    bool PlanoEnc() const { return v_.PlanoEnc; }
    bool DtEDtV() const { return v_.DtEDtV; }
    // -1 or 0.
    short VerVendedor() const { return v_.VerVendedor; }
    bool PassaObsProduto() const { return v_.PassaObsProduto; }
    // Classification of the type, 0 to 6.
    int DocAssistencia() const { return v_.DocAssistencia; }
    // Nothing authorises payments through a document type here.
    bool PagAutorizado() const { return false; }

    // ---- Operations
    // Loads the type from its TipoDocumento row on adoNum: by identifier, or by code when the
    // identifier is 0 and the code is not empty. The code is compared as the database compares
    // texts; its apostrophes are turned into "´" (in the caller's variable too, as every SQL
    // text literal is made). True: loaded, Erro 1. False: Erro 3 and "Tipo de Documento não
    // existe." when there is no such row, no other property changed; Erro -2 and "Ligação à base
    // de dados não foi estabelecida." when the connection, the statement or one of the columns
    // every database has failed, what was read until then kept. The columns later versions
    // added are read group by group; a group missing from an older database keeps its
    // properties as they were. Shows and logs nothing.
    bool CarregaDocumento(int mIdTipoDoc, QString& mCodDoc);
    bool CarregaDocumento(int mIdTipoDoc, const QString& mCodDoc = QString());

    // ---- Numbering, on adoNum inside the caller's transaction: a number taken by work that is
    // rolled back returns with it. Each counter moves by an UPDATE that names the value read,
    // so of two writers that read the same value only one gets it. Shows and logs nothing.

    // Takes the next number of the type's series (the series of DocAssociado when it is above
    // 0) into NumeroGerado, and TipoEntidade from the series' type; with NumeraEntidade on, also
    // the next number of EntidadeID into NumeroGeradoEntidade. True: Erro 0. False: Erro 1 (no
    // such series, NumeroGerado 0), Erro 3 (the counter was not where it was read: another
    // writer took the number, or the counter is NULL; NumeroGerado the number not obtained; no
    // retry), Erro -2 (a database or conversion failure, the counter's overflow included;
    // NumeroGerado 0), or Erro unchanged when only the per-entity step failed, whose document
    // number stays taken in NumeroGerado until the caller rolls back.
    bool CarregaNovoNumero();
    // Takes the next processing sequence number of the type into ProcessamentoGerado, reading
    // the counter again after a lost update, at most TentativasProcessamento times. False: Erro 1
    // (no such type), Erro 3 (every attempt lost), Erro -2 (a failure); ProcessamentoGerado 0.
    bool CarregaNovoProcessamento();
    static constexpr int TentativasProcessamento = 10;

    // ---- Checks of a document against the type, on adoNum; each runs at most one statement
    // and changes nothing in the database.
    // False, with DescErro "Data pertence a um período encerrado ou inactivo.!", when the date
    // lies in a period (both bounds included) that is inactive, closed, or open but closed for
    // the type's area (ControloData: 1 invoicing, 2 stocks, 3 current accounts, any other value
    // treasury; 0 checks nothing). A date in no period is valid. Database errors reach the caller.
    bool ValidarDataDocumento(const QDate& DataEmissao);
    // The date check; then, for a type that keeps its series in order (NumeracaoSeq), False with
    // DescErro "Sequência de numeração/Data de emissão é inválida." when another document of the
    // type (in CCorrente for a current-account type) has a lower number and a later date or a
    // higher number and an earlier date. Database errors reach the caller.
    bool ValidarNumeracao(int Numero, const QDate& DataEmissao);
    // The entity passes the type's entity filter (always, without a filter or with
    // TodasEntidades). The filter is run as a read-only count over the entity table of the
    // type's kind (0 Entidade, 1 Cliente, 2 Fornecedor), in parentheses, so an OR in it cannot
    // admit other entities. A filter the check below refuses, a kind without a table or a
    // database error shows "ERRO NO SQL DE FILTRO DA ENTIDADE" and answers False.
    bool EntidadeValida(int mEntidade);
    // The value lies within the type's limits when it limits them (LimitaValores); both limits
    // are included, a maximum of 0 means no maximum. Sets no message.
    bool ValorValido(platform::Money vValor);
    // A document of the type may be printed for the entity: TipoImpressao 0 always; 1 when the
    // entity is listed exactly once as allowed (StatusImp 1) in EntidadeImp; any other value
    // when it is not listed as refused (StatusImp 0). A database error shows "CONTROLO DE
    // IMPRESSÃO EM TIPO DE DOCUMENTO" and answers True: a failing control does not stop printing.
    bool PodeImprimir(int EntID);

private:
    friend class Cls2004NumeracaoCarga;

    // The per-entity step of CarregaNovoNumero: the next number of EntidadeID under the type's
    // own IdTipoDoc and TipoEntidade in NumeraDoc (1 on first use, which adds the row). On
    // failure NumeroGeradoEntidade is -1 (unchanged after a raised failure) and DescErro says
    // which step failed; Erro is left to the caller.
    bool NumeroPorEntidade();

    // The lookups of the load, on adoNum; a database failure reaches the load.
    // The user of the session is listed exactly once in UserDoc for the type.
    bool UtilizadorAutorizado(int idTipoDoc);
    // The warehouse first in the order of its code; 0 when there is none.
    int ArmazemPorDefeito();
    // The type stands as a source, respectively a destination, of automatic processing.
    bool ExisteComoOrigem(int idTipoDoc);
    bool ExisteComoDestino(int idTipoDoc);
    // Splits the special-calculation definition "X caption|Y caption|formula" into TextoX,
    // TextoY and Formula; the captions keep "Valor X" and "Valor Y" where the text has none.
    void LerFormula(const QString& definicao);
    // The display mask of the type's document numbers, from the issue title, the digit count
    // (0 or less becomes 8, kept) and the code.
    QString MascaraNumero();

    // The read-only properties, written only by the operations of the type (load, numbering)
    // through Cls2004NumeracaoCarga and the members.
    struct Valores {
        QString CODIGO = QStringLiteral("[n/a]");
        QString Designacao;
        short Erro = -1;
        QString DescErro = QStringLiteral("Número não gerado");
        int NumeroGerado = 0;
        int ProcessamentoGerado = 0;
        int UltimoNumero = 0;

        short TipoEntidade = 0;
        bool DesligaFiltroEnt = false;
        bool AvisoCredito = false;
        short MovimentoCC = 0;
        short LetrasUso = 0;
        bool ResumoCC = false;
        bool Bloqueado = false;
        short LimiteCredito = 0;
        short CtrEncPendentes = 0;
        platform::Money MaximoValorDoc;
        platform::Money MinimoValorDoc;
        bool LimitaValores = false;

        bool MovStock = false;
        short TipoMovimento = 0;
        short CampoStock = 0;
        short OperacaoStock = 0;
        bool ActQuantidade = false;
        bool ActValor = false;
        bool ActExi = false;
        short Requisicao = 0;
        bool PodeProcessar = false;
        bool PodeSerProcessado = false;
        bool VariosArmazens = false;
        short LotesIsolados = 0;
        bool IgnoraLotes = false;
        bool LotesPorArmazem = false;
        bool IgnoraComposto = false;
        bool StockData = false;
        bool PMCOnLine = false;
        bool AvisoPMVMMV = false;
        bool ValidarCompra = false;
        bool UsaNumerosSerie = false;
        bool UsaPUV = false;
        bool Dualidade = false;

        short TipoPreco = 0;
        bool TruncaDescontos = false;
        bool DescontosEspeciais = false;
        bool UsaDescontosFin = false;
        bool DescEspParaCCTes = false;
        bool ForcaIvaInc = false;
        bool MantemIliquido = false;
        bool IncluirTaxasPvp = false;
        int TaxasForca = 0;
        int TaxasCancela = 0;
        bool PrecosBloqueados = false;
        bool Agravamento = false;
        int AgravDoc = 0;
        platform::Money AgravTaxa;
        short AgravTipo = 0;
        bool DescontoFrete = false;
        int IdD1 = 0;
        int IdD2 = 0;
        int IndicePeso = 0;
        QString Formula;
        QString TextoX;
        QString TextoY;
        QString SQL_Descontos;

        QString ContaDescFin;
        bool IntCV = false;
        bool IntCVPorDoc = false;

        QString TextoImpressao;
        QString ModeloImpressao;
        short NumVias = 0;
        short NumLinhas = 0;
        QString ModeloMail;
        short NumViasMail = 0;
        short NumLinhasMail = 0;
        short TipoImpressao = 0;
        short DefaultImp = 0;
        short DefaultVer = 0;
        int ListagemNumero = 0;

        int Ecra1 = 0;
        bool EcraSuplementar = false;
        bool EcraQualidade = false;
        int Regra = 0;
        int RegraEntidade = 0;
        QString ST_Existencia;
        QString ST_Disponivel;
        int PesquisaProdutos = 0;
        int PesquisaEntidade = 0;
        bool PesqCodBar = false;
        bool UsaCodBarEspeciais = false;
        bool LinhaDupla = false;
        int Atalho1 = 0;
        int Atalho2 = 0;
        int PastaID = 0;
        int SeparadorID = 0;
        QString RefTresk;
        bool DeveAnexar = false;

        bool ProcessarAuto = false;
        bool EspecialOp = false;
        short OpEspecial1 = 0;
        short OpEspecial2 = 0;
        bool PuxaDataDisp = false;
        bool AnulaComissao = false;
        bool GravarAberto = false;
        bool AlteraEstado = false;
        bool DocumentoRemoto = false;
        bool NumeraGT = false;
        bool Periodico = false;
        bool PlanoEnc = false;
        bool DtEDtV = false;
        short VerVendedor = 0;
        bool PassaObsProduto = false;
        int DocAssistencia = 0;
    };
    Valores v_;

    // Digits of the document number (column NDigNumDoc); the number mask turns 0 or less into 8.
    short digitos_ = 8;
    // Column CmdSQLMovDoc, trimmed, apostrophes restored.
    QString filtroProdutos_;
    // Column CEPvpTipoDoc = 1.
    bool calculoEspecial_ = false;
    QString textoImp1_;
    QString textoImp2_;
    std::array<QString, 6> textosDefault_;
};

namespace doctypes {
// The session's user is listed exactly once in UserDoc for the type, tested on `cn` by an update
// of the user's row to its own value (the rows it affects answer, nothing changes). Listed twice
// is as doubtful as not listed, and refused. A database failure reaches the caller.
bool UtilizadorPodeUsarTipo(platform::Connection& cn, int idTipoDoc);

// The stored entity filter is safe to run as one condition in parentheses: it holds no ";",
// no comment marker ("--", "/*") and no "$" outside quoted text, no backslash at all (the
// server's escape rules would make it unclear where a quoted text ends), every quote closed
// and its parentheses balanced, so it can neither end the statement nor leave the parentheses.
bool FiltroEntidadeSeguro(const QString& filtro);
}  // namespace doctypes
