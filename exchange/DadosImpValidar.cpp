// The checks that refuse a post's file before the import writes anything central: names of the
// file's columns that no statement could carry, rows whose post keys or document numbers repeat,
// movements naming a bank account the head office does not have, and values that a central
// column cannot hold. Each refusal says, in the program's words, which table and which row or
// value.
#include "exchange/DadosImp.h"

#include "exchange/CamposTabela.h"
#include "exchange/TabelasInterno.h"
#include "platform/Failure.h"
#include "shell/KV2004RotinasBase.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace exchange {

using interno::eNumeroInteiro;
using interno::eNumero;
using interno::MaximoMoeda;

namespace {

// The columns PostgreSQL keeps on every table: a table cannot have one of its own.
const QStringList ColunasSistema = {QStringLiteral("tableoid"), QStringLiteral("xmin"), QStringLiteral("cmin"),
                                    QStringLiteral("xmax"),     QStringLiteral("cmax"), QStringLiteral("ctid"),
                                    QStringLiteral("oid")};


const CampoTabela* Coluna(const std::vector<CampoTabela>& campos, const QString& nome) {
    const auto c = std::find_if(campos.begin(), campos.end(),
                                [&](const CampoTabela& x) { return x.Nome.compare(nome, Qt::CaseInsensitive) == 0; });
    return c == campos.end() ? nullptr : &*c;
}


bool eTexto(TipoCampo t) {
    return t == TipoCampo::VarChar || t == TipoCampo::LongVarChar || t == TipoCampo::VarWChar ||
           t == TipoCampo::LongVarWChar || t == TipoCampo::Char;
}

// A number written in a text as the load's check and the insertion read it (ValoresFicheiro's
// NumeroEscrito): blanks around a sign, digits and one point or comma; or in exponent form, read
// as the decimal it writes (an exponent of more than four digits is past any amount).
const QString NumeroEmTexto = QStringLiteral(
    "'^([ \\t\\n\\r]*[-+]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)[ \\t\\n\\r]*|\\s*[-+]?([0-9]+([.][0-9]*)?|[.][0-9]+)[eE][-+]?[0-9]{1,4}\\s*)$'");
// A date written in a text as the copy reads it (with a zone from UTC or not).
const QString DataEmTexto = QStringLiteral(
    "'^\\s*[0-9]{4}-[0-9]{2}-[0-9]{2}([ T][0-9]{2}:[0-9]{2}(:[0-9]{2}([.,][0-9]+)?)?(Z|[+-][0-9]{2}(:?[0-9]{2})?)?)?\\s*$'");

// The condition, on the staged column x (alias T) of kind o, that its value does not fit the
// central column d as the copy writes it; empty when every value fits. The condition never
// raises: a text is only read as a number once it has the form of one.
QString NaoCabe(const CampoTabela& o, const CampoTabela& d) {
    const QString x = QStringLiteral("T.") + platform::sqlName(o.Nome);
    if (eNumero(d.Tipo)) {
        QString valor;  // the value as a number, when the source can give one without failing
        QStringList fora;
        if (eNumero(o.Tipo)) {
            valor = x;
        } else if (eTexto(o.Tipo)) {
            // A text that is no number would be read as 0 without a word.
            fora << QStringLiteral("(TRIM(CAST(%1 AS text)) <> '' AND CAST(%1 AS text) !~ %2)").arg(x, NumeroEmTexto);
            valor = QStringLiteral("(CASE WHEN CAST(%1 AS text) ~ %2 THEN CAST(REPLACE(CAST(%1 AS text), ',', '.') AS numeric) END)")
                        .arg(x, NumeroEmTexto);
        } else {
            return {};
        }
        // Every number but a whole one is read through the money type: NaN and infinity too
        // compare above its largest value.
        if (!eNumeroInteiro(o.Tipo)) fora << QStringLiteral("ABS(%1) > %2").arg(valor, MaximoMoeda);
        if (eNumeroInteiro(d.Tipo)) {
            const auto [min, max] = interno::LimitesInteiros(d.Tipo);
            fora << QStringLiteral("ROUND(%1) NOT BETWEEN %2 AND %3").arg(valor).arg(min).arg(max);
        } else if (d.Tipo == TipoCampo::Numeric && d.Tamanho > 0 && d.Tamanho - d.Escala < 16) {
            fora << QStringLiteral("ABS(%1) >= 1e%2").arg(valor).arg(d.Tamanho - d.Escala);
        }
        // A whole number its work column holds fits any amount.
        if (fora.isEmpty()) return {};
        return QStringLiteral("(%1 IS NOT NULL AND (%2))").arg(x, fora.join(QStringLiteral(" OR ")));
    }
    if (d.Tipo == TipoCampo::VarWChar || d.Tipo == TipoCampo::LongVarWChar) {
        // A date-time is written into a day kept as text as its day, which fits.
        if (d.Tamanho <= 0 || (d.DiaEmTexto && o.Tipo == TipoCampo::DBTimeStamp)) return {};
        // Binary data is written as the text its bytes are, which the check of the file measured
        // before the staging; its staged form would be counted in hexadecimal digits.
        if (o.Tipo == TipoCampo::LongVarBinary) return {};
        // A text source is cut to its own size first; the apostrophe's replacement keeps the length.
        QString texto = QStringLiteral("CAST(%1 AS text)").arg(x);
        if (eTexto(o.Tipo) && o.Tamanho > 0) texto = QStringLiteral("LEFT(%1, %2)").arg(texto).arg(o.Tamanho);
        return QStringLiteral("LENGTH(%1) > %2").arg(texto).arg(d.Tamanho);
    }
    if (d.Tipo == TipoCampo::DBTimeStamp && eTexto(o.Tipo))
        return QStringLiteral("(TRIM(CAST(%1 AS text)) <> '' AND CAST(%1 AS text) !~ %2)").arg(x, DataEmTexto);
    return {};
}

// The columns of a staged movement the posting writes into the central movement of the document
// it pays (PreencherInfoTesouraria, and the treasury phase's first step): the others of the
// payment go nowhere.
const QStringList ColunasDoPagamento = {
    QStringLiteral("IdMovConta"), QStringLiteral("IdTipoMovInterno"), QStringLiteral("NumDocInterno"), QStringLiteral("DescMovInterno"),
    QStringLiteral("Banco"), QStringLiteral("Balcao"), QStringLiteral("DtMovConta"), QStringLiteral("DtVencInterno"),
    QStringLiteral("DtValorConta"), QStringLiteral("IdCategoria"), QStringLiteral("IdCCusto"), QStringLiteral("ObsMovConta"),
    QStringLiteral("PendenteMov"), QStringLiteral("SituacaoMov"), QStringLiteral("TotalMov"), QStringLiteral("TrocoMov"),
    QStringLiteral("IdSessao"), QStringLiteral("IdMovBanco"), QStringLiteral("NExtrConta"), QStringLiteral("DtConsConta"),
    QStringLiteral("VerificadoMov"), QStringLiteral("IdMovRef"), QStringLiteral("IdMovAss"), QStringLiteral("NDiasAdiadoMov"),
    QStringLiteral("DtBaseMov")};
// The columns of a staged lot the insertion of the post's lots writes (InserirLotesPosto).
const QStringList ColunasDoLote = {QStringLiteral("IdProduto"), QStringLiteral("CodLote"),  QStringLiteral("DtLote"),
                                   QStringLiteral("DtValLote"), QStringLiteral("QtInLote"), QStringLiteral("IdEntidade"),
                                   QStringLiteral("Registo"),   QStringLiteral("ControloData"), QStringLiteral("ControloUser")};
// The columns of each staged table the import sets itself before it copies the rows: the file's
// values of them are never written.
const QStringList ColunasDaImportacao = {
    QStringLiteral("Documento.IdTipoDoc"),          QStringLiteral("Documento.ImportDoc"),        QStringLiteral("Documento.ProcDoc"),
    QStringLiteral("Documento.JaProcDoc"),          QStringLiteral("Documento.IdDocumentoOld"),   QStringLiteral("Documento.CodPosto"),
    QStringLiteral("LinhaDocumento.IdDocumento"),   QStringLiteral("LinhaDocumento.IdLinhaDocOld"),
    QStringLiteral("LinhaDocumento.QuantGastaLinhaDoc"), QStringLiteral("LinhaDocumento.ProcLinhaDoc"),
    QStringLiteral("LinhaDocumento.FlagLinhaDoc"),  QStringLiteral("LinhaDocumento.CodPosto"),
    QStringLiteral("MovimentoContaB.FlagImpMov"),   QStringLiteral("MovimentoContaB.IdMovOld"),   QStringLiteral("MovimentoContaB.ImportMov"),
    QStringLiteral("MovimentoContaB.CodPosto")};

// Where the run writes a column of a staged table from the file.
enum class Escrita { Nunca, Sempre, SoLivre };

Escrita EscritaDaColuna(const QString& tabela, const QString& coluna) {
    const auto em = [&](const QStringList& l) { return l.contains(coluna, Qt::CaseInsensitive); };
    if (ColunasDaImportacao.contains(tabela + QLatin1Char('.') + coluna, Qt::CaseInsensitive)) return Escrita::Nunca;
    const QString t = tabela.toLower();
    if (t == QLatin1String("produtolote")) return em(ColunasDoLote) ? Escrita::Sempre : Escrita::Nunca;
    // A payment's column the posting does not write: only a movement of no document writes it.
    if (t == QLatin1String("movimentocontab") && !em(ColunasDoPagamento)) return Escrita::SoLivre;
    return Escrita::Sempre;
}

// A list of column names as an SQL list of lower-case literals.
QString ListaDeNomes(const QStringList& nomes) {
    QStringList l;
    for (const QString& n : nomes) l << KV2004RotinasBase::TextoSQL(n.toLower());
    return l.join(QStringLiteral(", "));
}

}  // namespace

QString DadosImp::DocumentoCopiado(const QString& a) const {
    QStringList listados;
    for (const QString& tipo : TiposImportar) listados << QStringLiteral("CAST(%1 AS citext)").arg(KV2004RotinasBase::TextoSQL(tipo));
    const QString codigo = interno::CodigoGuardado(a + QStringLiteral(".CodTipoDoc"));
    // Closed or annulled, of a listed type the head office knows, and no central document of its
    // type and number (MarcarDocumentosImportados) but this post's own copy of it that a run left
    // unfinished or held back, which the run takes again (RecuperarImportacaoAnterior,
    // RetomarDocumentosAbertos).
    return QStringLiteral("%1.Facturado > 0 AND %2 IN (SELECT TD.CodTipoDoc FROM TipoDocumento AS TD WHERE TD.CodTipoDoc IN (%3)) "
                          "AND NOT EXISTS (SELECT 1 FROM Documento AS C INNER JOIN TipoDocumento AS TC ON TC.IdTipoDoc = C.IdTipoDoc "
                          "WHERE TC.CodTipoDoc = %2 AND C.NumDocumento = %1.NumDocumento AND NOT (C.CodPosto = %4 AND C.IdDocumentoOld = %1.IdDocumento "
                          "AND C.Facturado <= 0))")
        .arg(a, codigo, listados.isEmpty() ? QStringLiteral("NULL") : listados.join(QStringLiteral(", ")),
             KV2004RotinasBase::TextoSQL(CodigoPosto));
}

QString DadosImp::ValorEscrito(const QString& tabela, const QString& a, const QString& coluna) {
    const QString t = tabela.toLower();
    // The column is one the run writes from the file: not one it sets itself; of a payment or a
    // lot, one the posting or the lots' insertion writes.
    const auto entre = [&](const QStringList& nomes) {
        return coluna.isEmpty() ? QStringLiteral("TRUE") : QStringLiteral("lower(%1) IN (%2)").arg(coluna, ListaDeNomes(nomes));
    };
    const QString propria = coluna.isEmpty() ? QStringLiteral("TRUE")
                                             : QStringLiteral("lower(%1 || '.' || %2) NOT IN (%3)")
                                                   .arg(KV2004RotinasBase::TextoSQL(tabela), coluna, ListaDeNomes(ColunasDaImportacao));
    if (t == QLatin1String("cliente") || t == QLatin1String("entidade")) return FiltroEntidadesNovas(a, tabela);
    if (t == QLatin1String("documento")) return QStringLiteral("%1 AND %2").arg(DocumentoCopiado(a), propria);
    if (t == QLatin1String("linhadocumento"))
        return QStringLiteral("EXISTS (SELECT 1 FROM Tmp_Documento AS DC WHERE DC.IdDocumento = %1.IdDocumento AND %2) AND %3")
            .arg(a, DocumentoCopiado(QStringLiteral("DC")), propria);
    if (t == QLatin1String("movimentocontab")) {
        // A payment: the first movement (by the post's id) of a closed document the run copies,
        // of a type that makes treasury movements, which its posting reads.
        const QString pagamento =
            QStringLiteral("%1 AND EXISTS (SELECT 1 FROM Tmp_Documento AS DC INNER JOIN TipoDocumento AS TT ON TT.CodTipoDoc = %2 "
                           "WHERE DC.IdDocumento = %3.IdMovCC AND DC.Facturado = 1 AND TT.FazMovTesDoc = 1 AND %4) "
                           "AND NOT EXISTS (SELECT 1 FROM Tmp_MovimentoContaB AS MA WHERE MA.IdMovCC = %3.IdMovCC AND MA.IdMovBanco < %3.IdMovBanco)")
                .arg(entre(ColunasDoPagamento), interno::CodigoGuardado(QStringLiteral("DC.CodTipoDoc")), a,
                     DocumentoCopiado(QStringLiteral("DC")));
        return QStringLiteral("((%1 AND %2) OR (%3))").arg(MovimentoLivreCopiado(a), propria, pagamento);
    }
    if (t == QLatin1String("sessao")) return SessaoNova(a);
    if (t == QLatin1String("produtolote"))
        return QStringLiteral("%1 AND %2.IdLote < 0 AND NOT EXISTS (SELECT 1 FROM ProdutoLote AS D WHERE D.CodLote = %3 "
                              "AND D.IdProduto = %2.IdProduto) AND EXISTS (SELECT 1 FROM Produto AS P WHERE P.IdProduto = %2.IdProduto)")
            .arg(entre(ColunasDoLote), a, interno::CodigoGuardado(a + QStringLiteral(".CodLote")));
    // Any other table: every row, as a refusal that cannot be told otherwise.
    return QStringLiteral("TRUE");
}

QString DadosImp::FiltroEntidadesNovas(const QString& origem, const QString& destino) {
    return QStringLiteral("%1.CodEntidade IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %2 AS C WHERE C.CodEntidade = %3)")
        .arg(origem, destino, interno::CodigoGuardado(origem + QStringLiteral(".CodEntidade")));
}

QString DadosImp::NomesRecusados(platform::Connection& posto, const QStringList& tabelas) {
    // The reserved words of the central server; those the statements always quote are written
    // safely and stay allowed (the post's User columns).
    QSet<QString> reservadas;
    for (const platform::Record& r : AdoImp.select(QStringLiteral("SELECT word FROM pg_get_keywords() WHERE catcode IN ('R', 'T')"))) {
        const QString palavra = r.value(0).toString().toLower();
        if (platform::sqlName(palavra) == palavra) reservadas.insert(palavra);
    }
    for (const QString& tabela : tabelas) {
        if (!posto.tableExists(tabela)) continue;
        for (const CampoTabela& c : CamposTabela(posto, tabela)) {
            const QString nome = c.Nome.toLower();
            if (ColunasSistema.contains(nome))
                return QStringLiteral("A tabela %1 tem uma coluna chamada %2, nome que a base de dados da sede reserva para "
                                      "as suas próprias colunas.")
                    .arg(tabela, c.Nome);
            if (reservadas.contains(nome))
                return QStringLiteral("A tabela %1 tem uma coluna chamada %2, que é uma palavra reservada da linguagem SQL.")
                    .arg(tabela, c.Nome);
        }
    }
    return {};
}

QString DadosImp::LinhasRecusadas() {
    // The staged documents the run copies: closed or annulled, of a listed type the head office
    // knows; of those, the closed ones are posted.
    QStringList listados;
    for (const QString& tipo : TiposImportar) listados << QStringLiteral("CAST(%1 AS citext)").arg(KV2004RotinasBase::TextoSQL(tipo));
    const QString tipos = listados.isEmpty() ? QStringLiteral("NULL") : listados.join(QStringLiteral(", "));
    // The conditions on a staged document of alias a.
    const auto doTipo = [&](const QString& a) {
        return QStringLiteral("%1 IN (SELECT TD.CodTipoDoc FROM TipoDocumento AS TD WHERE TD.CodTipoDoc IN (%2))")
            .arg(interno::CodigoGuardado(a + QStringLiteral(".CodTipoDoc")), tipos);
    };
    const auto copiado = [&](const QString& a) { return a + QStringLiteral(".Facturado > 0 AND ") + doTipo(a); };
    const auto postado = [&](const QString& a) { return a + QStringLiteral(".Facturado = 1 AND ") + doTipo(a); };
    const auto nomeDocumento = [](const QString& a) {
        return QStringLiteral("COALESCE(NULLIF(TRIM(CAST(%1.TxtNumDocumento AS text)), ''), CAST(%1.CodTipoDoc AS text) || ' ' || "
                              "CAST(%1.NumDocumento AS text), 'com IdDocumento ' || CAST(%1.IdDocumento AS text))")
            .arg(a);
    };

    // The columns each check reads must be there: a file without them is not a post's file.
    struct Tabela {
        QString nome;
        std::vector<CampoTabela> campos;
    };
    std::vector<Tabela> tabelas;
    QStringList nomes = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("Cliente"),
                         QStringLiteral("Entidade"), QStringLiteral("MovimentoContaB")};
    if (TemSessoes) nomes << QStringLiteral("Sessao");
    if (TemLotes) nomes << QStringLiteral("ProdutoLote");
    for (const QString& n : nomes) tabelas.push_back({n, CamposTabela(AdoImp, QStringLiteral("Tmp_") + n)});
    const auto campos = [&](const QString& n) -> const std::vector<CampoTabela>& {
        return std::find_if(tabelas.begin(), tabelas.end(), [&](const Tabela& t) { return t.nome == n; })->campos;
    };
    const std::pair<const char*, QStringList> precisas[] = {
        {"Documento", {"IdDocumento", "CodTipoDoc", "NumDocumento", "TxtNumDocumento", "Facturado", "CodEntidade"}},
        {"LinhaDocumento", {"IdLinhaDoc", "IdDocumento", "IdArmazemLinhaDoc"}},
        {"Cliente", {"CodEntidade"}},
        {"Entidade", {"CodEntidade"}},
        {"MovimentoContaB", {"IdMovBanco", "IdMovCC", "IdMovConta"}},
        {"Sessao", {"IdSessao", "IdCaixaSessao", "NSeqSessao", "DtIniSessao"}},
        {"ProdutoLote", {"IdLote", "CodLote"}},
    };
    for (const auto& [tabela, colunas] : precisas) {
        const QString t = QLatin1String(tabela);
        if (!nomes.contains(t)) continue;
        for (const QString& c : colunas)
            if (!Coluna(campos(t), c)) return QStringLiteral("A tabela %1 não tem a coluna %2.").arg(t, c);
    }

    // 1. Post keys and document numbers that repeat: each row would go in twice, or two
    // documents would share one's lines.
    struct Chave {
        const char* tabela;
        QStringList colunas;  // the key, as the staged table is grouped by it
        QStringList nomes;    // the key's columns, as the message names them
        QString filtro;
    };
    const Chave chaves[] = {
        {"Documento", {"D.IdDocumento"}, {"IdDocumento"}, {}},
        {"Documento", {interno::CodigoGuardado(QStringLiteral("D.CodTipoDoc")), "D.NumDocumento"}, {"CodTipoDoc", "NumDocumento"},
         copiado(QStringLiteral("D"))},
        {"LinhaDocumento", {"D.IdLinhaDoc"}, {"IdLinhaDoc"}, {}},
        {"Cliente", {interno::CodigoGuardado(QStringLiteral("D.CodEntidade"))}, {"CodEntidade"}, QStringLiteral("D.CodEntidade IS NOT NULL")},
        {"Entidade", {interno::CodigoGuardado(QStringLiteral("D.CodEntidade"))}, {"CodEntidade"}, QStringLiteral("D.CodEntidade IS NOT NULL")},
        {"MovimentoContaB", {"D.IdMovBanco"}, {"IdMovBanco"}, {}},
        {"Sessao", {"D.IdSessao"}, {"IdSessao"}, {}},
        {"Sessao", {"D.IdCaixaSessao", "D.NSeqSessao", "D.DtIniSessao"}, {"IdCaixaSessao", "NSeqSessao", "DtIniSessao"}, {}},
        {"ProdutoLote", {"D.IdLote"}, {"IdLote"}, {}},
    };
    for (const Chave& k : chaves) {
        const QString t = QLatin1String(k.tabela);
        if (!nomes.contains(t)) continue;
        QStringList texto;
        for (const QString& c : k.colunas) texto << QStringLiteral("COALESCE(CAST(%1 AS text), '(vazio)')").arg(c);
        const std::optional<platform::Record> r = AdoImp.selectOne(
            QStringLiteral("SELECT %1, COUNT(*) FROM Tmp_%2 AS D%3 GROUP BY %4 HAVING COUNT(*) > 1 ORDER BY 1 LIMIT 1")
                .arg(texto.join(QStringLiteral(", ")), t,
                     k.filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + k.filtro, k.colunas.join(QStringLiteral(", "))));
        if (!r) continue;
        QStringList valor;
        for (int i = 0; i < k.nomes.size(); ++i) valor << k.nomes[i] + QStringLiteral(" = ") + r->value(i).toString();
        return QStringLiteral("A tabela %1 tem %2 linhas com a mesma chave: %3.")
            .arg(t)
            .arg(r->value(k.nomes.size()).toLongLong())
            .arg(valor.join(QStringLiteral(", ")));
    }

    // 2. Movements naming a bank or cash account that does not exist: their money would go to
    // an account nobody can see. (A row naming none, 0 or empty, names nothing here.) A
    // document naming a product, lot, warehouse, currency or destination the head office lacks
    // refuses only itself, at its posting; a session the file lacks is left out of its rows.
    if (const auto r = AdoImp.selectOne(
            QStringLiteral("SELECT M.IdMovBanco, M.IdMovConta, "
                           "(SELECT %1 FROM Tmp_Documento AS D WHERE D.IdDocumento = M.IdMovCC AND %2 LIMIT 1) "
                           "FROM Tmp_MovimentoContaB AS M "
                           "WHERE (M.IdMovCC = 0 OR EXISTS (SELECT 1 FROM Tmp_Documento AS D WHERE D.IdDocumento = M.IdMovCC AND %2)) "
                           "AND COALESCE(M.IdMovConta, 0) <> 0 "
                           "AND NOT EXISTS (SELECT 1 FROM Contabanco AS C WHERE C.IdContaB = M.IdMovConta) "
                           "ORDER BY M.IdMovBanco LIMIT 1")
                .arg(nomeDocumento(QStringLiteral("D")), postado(QStringLiteral("D"))))) {
        const QString documento = r->value(2).toString();
        return QStringLiteral("O movimento %1%2 indica a conta %3, que não existe na sede.")
            .arg(r->value(0).toString(),
                 documento.isEmpty() ? QString() : QStringLiteral(" (pagamento do documento %1)").arg(documento),
                 r->value(1).toString());
    }

    // 2b. A movement of no document the run copies carries its day: written without one, it
    // would be a movement of no date in its account.
    {
        const bool temData = Coluna(campos(QStringLiteral("MovimentoContaB")), QStringLiteral("DtMovConta"));
        if (const auto r = AdoImp.selectOne(QStringLiteral("SELECT T.IdMovBanco FROM Tmp_MovimentoContaB AS T WHERE (%1) AND %2 "
                                                           "ORDER BY T.IdMovBanco LIMIT 1")
                                                .arg(MovimentoLivreCopiado(QStringLiteral("T")),
                                                     temData ? QStringLiteral("COALESCE(TRIM(CAST(T.DtMovConta AS text)), '') = ''")
                                                             : QStringLiteral("TRUE"))))
            return QStringLiteral("O movimento %1, de nenhum documento, não tem data (coluna DtMovConta).").arg(r->value(0).toString());
    }

    // 3. Values a central column cannot hold, in the rows the run writes: first those the check
    // of the file kept aside (the central column alone refused them, in rows it could not tell
    // written), in the order it read them; the first whose row the run writes refuses the file.
    if (RecusasAdiadas > 0) {
        for (const Tabela& tb : tabelas) {
            const QString chave = ChaveTabelaPosto(tb.nome);
            const CampoTabela* k = Coluna(tb.campos, chave);
            if (!k) continue;
            const QString kt = QStringLiteral("T.") + platform::sqlName(k->Nome);
            const QString igual = eNumero(k->Tipo) ? QStringLiteral("%1 = CAST(CAST(P.Chave AS text) AS numeric)").arg(kt)
                                                   : QStringLiteral("RTRIM(CAST(%1 AS text)) = RTRIM(CAST(P.Chave AS text))").arg(kt);
            const auto r = AdoImp.selectOne(
                QStringLiteral("SELECT P.Mensagem FROM Tmp_RecusasAdiadas AS P INNER JOIN Tmp_%1 AS T ON (%2 OR (P.Chave IS NULL AND %3 IS NULL)) "
                               "WHERE P.Tabela = %4 AND (%5) ORDER BY P.Ordem LIMIT 1")
                    .arg(tb.nome, igual, kt, KV2004RotinasBase::TextoSQL(tb.nome), ValorEscrito(tb.nome, QStringLiteral("T"), QStringLiteral("P.Coluna"))));
            if (r) return r->value(0).toString();
        }
    }

    // Then, on the staged values, what a central column cannot hold as the run writes it.
    struct Copia {
        const char* tabela;
        QString linha;   // the row as the message names it
        QString juntar;  // the document of the row, when it has one
    };
    const QString docDaLinha = QStringLiteral(" INNER JOIN Tmp_Documento AS D ON D.IdDocumento = T.IdDocumento");
    const Copia copias[] = {
        {"Cliente", QStringLiteral("'O cliente ' || CAST(T.CodEntidade AS text)"), {}},
        {"Entidade", QStringLiteral("'A entidade ' || CAST(T.CodEntidade AS text)"), {}},
        {"Documento", QStringLiteral("'O documento ' || ") + nomeDocumento(QStringLiteral("T")), {}},
        {"LinhaDocumento",
         QStringLiteral("'O documento ' || %1 || ' (linha ' || CAST(T.IdLinhaDoc AS text) || ')'").arg(nomeDocumento(QStringLiteral("D"))),
         docDaLinha},
        {"MovimentoContaB", QStringLiteral("'O movimento ' || CAST(T.IdMovBanco AS text)"), {}},
        {"Sessao", QStringLiteral("'A sessão ' || CAST(T.IdSessao AS text)"), {}},
        {"ProdutoLote", QStringLiteral("'O lote ' || CAST(T.CodLote AS text)"), {}},
    };
    for (const Copia& c : copias) {
        const QString t = QLatin1String(c.tabela);
        if (!nomes.contains(t)) continue;
        const std::vector<CampoTabela> destino = CamposTabela(AdoImp, t);
        QStringList quando, coluna, valor;
        for (const CampoTabela& o : campos(t)) {
            const CampoTabela* d = Coluna(destino, o.Nome);
            if (!d || d->Identidade || !IdentificadorValido(o.Nome)) continue;
            QString condicao = NaoCabe(o, *d);
            if (condicao.isEmpty()) continue;
            // Only a value the run writes: of a column it writes from the file, in a row it writes
            // it from.
            const Escrita escrita = EscritaDaColuna(t, d->Nome);
            if (escrita == Escrita::Nunca) continue;
            if (escrita == Escrita::SoLivre) condicao = QStringLiteral("(%1 AND %2)").arg(condicao, MovimentoLivreCopiado(QStringLiteral("T")));
            quando << condicao;
            coluna << QStringLiteral("WHEN %1 THEN %2").arg(condicao, KV2004RotinasBase::TextoSQL(d->Nome));
            valor << QStringLiteral("WHEN %1 THEN CAST(T.%2 AS text)").arg(condicao, platform::sqlName(o.Nome));
        }
        if (quando.isEmpty()) continue;
        const auto r = AdoImp.selectOne(QStringLiteral("SELECT %1, CASE %2 END, CASE %3 END FROM Tmp_%4 AS T%5 WHERE (%6) AND (%7) LIMIT 1")
                                            .arg(c.linha, coluna.join(QLatin1Char(' ')), valor.join(QLatin1Char(' ')), t, c.juntar,
                                                 ValorEscrito(t, QStringLiteral("T"), {}), quando.join(QStringLiteral(" OR "))));
        if (r)
            return QStringLiteral("%1 tem na coluna %2 o valor %3, que a sede não pode guardar.")
                .arg(r->value(0).toString(), r->value(1).toString(), r->value(2).toString());
    }
    return {};
}

}  // namespace exchange
