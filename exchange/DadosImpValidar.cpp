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

// A number written in a text as the copy reads it: optional sign, digits, one point or comma.
const QString NumeroEmTexto = QStringLiteral("'^\\s*[-+]?[0-9]+([.,][0-9]*)?\\s*$'");
// A date written in a text as the copy reads it.
const QString DataEmTexto =
    QStringLiteral("'^\\s*[0-9]{4}-[0-9]{2}-[0-9]{2}([ T][0-9]{2}:[0-9]{2}(:[0-9]{2}(\\.[0-9]+)?)?)?\\s*$'");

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
            valor = QStringLiteral("(CASE WHEN CAST(%1 AS text) ~ %2 THEN CAST(REPLACE(TRIM(CAST(%1 AS text)), ',', '.') AS numeric) END)")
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
        return QStringLiteral("(%1 IS NOT NULL AND (%2))").arg(x, fora.join(QStringLiteral(" OR ")));
    }
    if (d.Tipo == TipoCampo::VarWChar || d.Tipo == TipoCampo::LongVarWChar) {
        // A date-time is written into a day kept as text as its day, which fits.
        if (d.Tamanho <= 0 || (d.DiaEmTexto && o.Tipo == TipoCampo::DBTimeStamp)) return {};
        // A text source is cut to its own size first; the apostrophe's replacement keeps the length.
        QString texto = QStringLiteral("CAST(%1 AS text)").arg(x);
        if (eTexto(o.Tipo) && o.Tamanho > 0) texto = QStringLiteral("LEFT(%1, %2)").arg(texto).arg(o.Tamanho);
        return QStringLiteral("LENGTH(%1) > %2").arg(texto).arg(d.Tamanho);
    }
    if (d.Tipo == TipoCampo::DBTimeStamp && eTexto(o.Tipo))
        return QStringLiteral("(TRIM(CAST(%1 AS text)) <> '' AND CAST(%1 AS text) !~ %2)").arg(x, DataEmTexto);
    return {};
}

}  // namespace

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

    // 3. Values a central column cannot hold, in the rows the run copies.
    struct Copia {
        const char* tabela;
        const char* central;
        QString filtro;  // on the staged row T (and its document D)
        QString linha;   // the row as the message names it
        QString juntar;  // the document of the row, when it has one
    };
    const QString docDaLinha = QStringLiteral(" INNER JOIN Tmp_Documento AS D ON D.IdDocumento = T.IdDocumento");
    const Copia copias[] = {
        {"Cliente", "Cliente", FiltroEntidadesNovas(QStringLiteral("T"), QStringLiteral("Cliente")),
         QStringLiteral("'O cliente ' || CAST(T.CodEntidade AS text)"), {}},
        {"Entidade", "Entidade", FiltroEntidadesNovas(QStringLiteral("T"), QStringLiteral("Entidade")),
         QStringLiteral("'A entidade ' || CAST(T.CodEntidade AS text)"), {}},
        {"Documento", "Documento", copiado(QStringLiteral("T")), QStringLiteral("'O documento ' || ") + nomeDocumento(QStringLiteral("T")), {}},
        {"LinhaDocumento", "LinhaDocumento", copiado(QStringLiteral("D")),
         QStringLiteral("'O documento ' || %1 || ' (linha ' || CAST(T.IdLinhaDoc AS text) || ')'").arg(nomeDocumento(QStringLiteral("D"))),
         docDaLinha},
        {"MovimentoContaB", "MovimentoContaB",
         QStringLiteral("((%1) OR EXISTS (SELECT 1 FROM Tmp_Documento AS D WHERE D.IdDocumento = T.IdMovCC AND %2))")
             .arg(MovimentoLivreCopiado(QStringLiteral("T")), postado(QStringLiteral("D"))),
         QStringLiteral("'O movimento ' || CAST(T.IdMovBanco AS text)"), {}},
        {"Sessao", "Sessao", QStringLiteral("TRUE"), QStringLiteral("'A sessão ' || CAST(T.IdSessao AS text)"), {}},
        {"ProdutoLote", "ProdutoLote", QStringLiteral("T.IdLote < 0"), QStringLiteral("'O lote ' || CAST(T.CodLote AS text)"), {}},
    };
    for (const Copia& c : copias) {
        const QString t = QLatin1String(c.tabela);
        if (!nomes.contains(t)) continue;
        const std::vector<CampoTabela> destino = CamposTabela(AdoImp, QLatin1String(c.central));
        QStringList quando, coluna, valor;
        for (const CampoTabela& o : campos(t)) {
            const CampoTabela* d = Coluna(destino, o.Nome);
            if (!d || d->Identidade || !IdentificadorValido(o.Nome)) continue;
            const QString condicao = NaoCabe(o, *d);
            if (condicao.isEmpty()) continue;
            quando << condicao;
            coluna << QStringLiteral("WHEN %1 THEN %2").arg(condicao, KV2004RotinasBase::TextoSQL(d->Nome));
            valor << QStringLiteral("WHEN %1 THEN CAST(T.%2 AS text)").arg(condicao, platform::sqlName(o.Nome));
        }
        if (quando.isEmpty()) continue;
        const auto r = AdoImp.selectOne(QStringLiteral("SELECT %1, CASE %2 END, CASE %3 END FROM Tmp_%4 AS T%5 WHERE (%6) AND (%7) LIMIT 1")
                                            .arg(c.linha, coluna.join(QLatin1Char(' ')), valor.join(QLatin1Char(' ')), t, c.juntar,
                                                 c.filtro, quando.join(QStringLiteral(" OR "))));
        if (r)
            return QStringLiteral("%1 tem na coluna %2 o valor %3, que a sede não pode guardar.")
                .arg(r->value(0).toString(), r->value(1).toString(), r->value(2).toString());
    }
    return {};
}

}  // namespace exchange
