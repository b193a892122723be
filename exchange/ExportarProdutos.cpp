// The export's products: the chosen central products, cut into batches of references, each
// batch gathered with its average costs, stock per warehouse and lots into the work tables and
// appended to the export file for the posts.
#include "exchange/TabelasInterno.h"
#include "exchange/clsMasterExport.h"
#include "platform/BulkCopy.h"
#include "platform/Failure.h"
#include "shell/KV2004Mensagens.h"
#include "shell/KV2004RotinasBase.h"
#include "shell/Schema.h"
#include "shell/cls2004MotorSQL.h"

#include <QRegularExpression>

using exchange::interno::CR;
using exchange::interno::Descricao;
using exchange::interno::InfoErro;
using exchange::interno::TransaccaoPasso;

namespace {

// The product with the catalogue rows whose codes the ranges test; a product without family,
// type or brand still takes part.
const QString Juncoes = QStringLiteral(" LEFT JOIN Familia AS F ON P.IdFamilia = F.IdFamilia "
                                       " LEFT JOIN TipoProduto AS T ON P.IdTipoProduto = T.IdTipoProduto "
                                       " LEFT JOIN Marca AS M ON P.IdMarca = M.IdMarca ");

// A reference bound as a value of the reference column's own type, so that it is compared
// (case, collation) as the batches are ordered, and exactly as it is stored.
QString Referencia(platform::Connection& cn) {
    return QStringLiteral("CAST(? AS %1)").arg(schema::columnType(schema::column(QStringLiteral("Produto"), QStringLiteral("RefProduto")),
                                                                  MotorSQL(cn)));
}

}  // namespace

std::optional<QString> clsMasterExport::CondicaoEspecial(const QString& texto) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return QString();
    // The operator writes it with its connective, as it followed the other conditions.
    static const QRegularExpression conectivo(QStringLiteral("^AND\\b"), QRegularExpression::CaseInsensitiveOption);
    if (conectivo.match(t).hasMatch()) t = t.mid(3).trimmed();
    if (t.isEmpty()) return std::nullopt;
    QChar aspas;
    int nivel = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const QChar seguinte = i + 1 < t.size() ? t.at(i + 1) : QChar();
        // A backslash may escape a quote, which would leave the reading here out of step.
        if (c == QLatin1Char('\\')) return std::nullopt;
        if (!aspas.isNull()) {
            if (c == aspas) aspas = QChar();  // a doubled quote closes and opens again
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspas = c;
            continue;
        }
        // ";" ends the statement, comments hide what follows, "$" opens a quoted text of the server's own.
        if (c == QLatin1Char(';') || c == QLatin1Char('$')) return std::nullopt;
        if ((c == QLatin1Char('-') && seguinte == QLatin1Char('-')) || (c == QLatin1Char('/') && seguinte == QLatin1Char('*')))
            return std::nullopt;
        if (c == QLatin1Char('(')) ++nivel;
        if (c == QLatin1Char(')') && --nivel < 0) return std::nullopt;
    }
    if (!aspas.isNull() || nivel != 0) return std::nullopt;
    return QStringLiteral(" AND ( ") + t + QStringLiteral(" ) ");
}

bool clsMasterExport::ExportarProdutos() {
    long long valor = 0;  // BarProd's value: the anomaly's number
    const auto barra = [&](long long v) {
        valor = v;
        if (!BarProd) return;
        BarProd->setValue(v);
        BarProd->refresh();
    };
    const auto fechaBarras = [&] {
        if (BarProd) BarProd->setVisible(false);
        mostra(Painel3, QString());
        mostra(Painel2, QString());
    };
    // A failing statement: the operator ends the export (true) or goes on with the next one.
    // Gone on, the products were not all sent all the same: the first such failure is kept, and
    // the export ends failed however far it got.
    QString anomalia;
    const auto termina = [&](const std::exception& e) {
        const QString numero = QStringLiteral("ANOMALIA Nº[P-") + QStringLiteral("%1").arg(valor, 3, 10, QLatin1Char('0')) +
                               QStringLiteral("] Na passagem de dados de Produtos.");
        const QString texto = numero + CR + QStringLiteral("Terminar a Aplicação e Contactar os seus serviços técnicos.");
        if (!KV2004RotinasBase::MostraErro(texto, 1, InfoErro(e))) {
            if (anomalia.isEmpty()) anomalia = numero;
            return false;
        }
        // The run shows the export's error text when a step fails: it names this one.
        ErroExportacao = texto;
        fechaBarras();
        return true;
    };
    // The end of an export that went on past a failed statement: it says so, never "done". In a
    // run the file the posts read is then left as it was.
    const auto falhouAntes = [&] {
        ErroExportacao = anomalia + CR + QStringLiteral("EXPORTAÇÃO DE DADOS NÃO CONCLUÍDA") +
                         (emExecucao_ ? QStringLiteral(": o ficheiro de exportação ficou como estava.") : QStringLiteral("."));
        fechaBarras();
        return false;
    };

    // The conditions, from the window's options. The references are bound exactly as typed
    // (trimmed); the code ranges go in as literals; the special condition stays one condition.
    QString base = QStringLiteral(" ExportProduto >= 0 ");
    QString extra;
    bool faixa = false;
    QString maisBaixa, maisAlta;
    if (OpcaoProdutos == 0) {
        base = QStringLiteral(" ExportProduto = 0 ");
    } else if (OpcaoProdutos == 2) {
        if (Criterios[0]) {
            faixa = true;
            maisBaixa = TextosCriterios[0].trimmed();
            maisAlta = TextosCriterios[1].trimmed();
        }
        const char* codigos[3] = {"CodFamilia", "CodTipoProduto", "CodMarca"};
        for (int i = 1; i <= 3; ++i) {
            if (!Criterios[i]) continue;
            const QString codigo = QStringLiteral(" COALESCE(%1,'') ").arg(QLatin1String(codigos[i - 1]));
            extra += QStringLiteral(" AND") + codigo + QStringLiteral(">= ") + KV2004RotinasBase::TextoSQL(TextosCriterios[2 * i]) +
                     QStringLiteral(" AND") + codigo + QStringLiteral("<= ") + KV2004RotinasBase::TextoSQL(TextosCriterios[2 * i + 1]);
        }
        if (Criterios[4]) {
            const std::optional<QString> especial = CondicaoEspecial(TextosCriterios[8]);
            if (!especial) {
                ErroExportacao = QStringLiteral("Critério especial não aceite: deve ser uma só condição, sem \";\", comentários, "
                                                "\"$\" nem \"\\\", com as aspas e os parênteses fechados.") +
                                 CR + TextosCriterios[8].trimmed();
                return false;
            }
            extra += *especial;
        }
    }
    const QString ref = Referencia(AdoCentral);

    // Step 1: preparation.
    if (BarProd) {
        BarProd->setRange(0, 2);
        BarProd->setVisible(true);
    }
    barra(0);
    mostraPainel(QStringLiteral("PREPARAR PASSAGEM DAS FICHAS PRODUTOS NOS ARMAZENS..."));
    barra(1);

    // Step 2: the file's product tables start empty (the average costs too, so that a second
    // export of the same file does not double them).
    const std::pair<const char*, const char*> limpezas[] = {
        {"LIMPAR FICHAS DE PRODUTOS...", "DELETE FROM Produto"},
        {"LIMPAR FICHAS DE PRODUTOS ARMAZEM...", "DELETE FROM ArmProd "},
        {"LIMPAR FICHAS DE LOTES DE PRODUTOS...", "DELETE FROM ProdutoLote "},
        {"LIMPAR FICHAS DE LOTES NO ARMAZEM...", "DELETE FROM ArmazemLote "},
        {"LIMPAR CUSTOS MÉDIOS DE PRODUTOS...", "DELETE FROM ProdutoPmc "},
    };
    for (const auto& [texto, sql] : limpezas) {
        mostraPainel(QString::fromUtf8(texto));
        try {
            AdoExport.execute(QString::fromLatin1(sql));
        } catch (const std::exception& e) {
            if (termina(e)) return false;
        }
    }

    // Step 4: how many products are chosen (only to know whether there is any and to size the bar).
    QVariantList bindsFaixa;
    QString condicaoFaixa;
    if (faixa) {
        condicaoFaixa = QStringLiteral(" AND Refproduto >= ") + ref + QStringLiteral(" AND Refproduto <= ") + ref;
        bindsFaixa = {maisBaixa, maisAlta};
    }
    long long total = 0;
    try {
        total = AdoCentral
                    .scalar(QStringLiteral("SELECT Count(*) as Total  FROM Produto AS P ") + Juncoes + QStringLiteral(" WHERE ") + base +
                                condicaoFaixa + extra,
                            bindsFaixa)
                    .toLongLong();
    } catch (const std::exception& e) {
        if (termina(e)) return false;
    }

    // Step 5: nothing to send (or nothing known of it: the count failed).
    if (total == 0) {
        if (!anomalia.isEmpty()) return falhouAntes();
        mostra(nProd, QStringLiteral("0"));
        barra(2);
        mostra(Painel3, QString::number(valor));
        mostraPainel(QStringLiteral("SEM FICHAS DE PRODUTOS PARA PASSAR..."));
        return true;
    }

    // Steps 6 and 7: batch after batch of the next LoteProdutos references in order; products
    // sharing the batch's highest reference all go with it, so none is sent twice.
    if (BarProd) BarProd->setRange(0, total);
    barra(0);
    bool primeiro = true;
    std::optional<QString> anterior = faixa ? std::optional<QString>(maisBaixa) : std::nullopt;
    long long copiados = 0;
    const cls2004MotorSQL motor = MotorSQL(AdoCentral);
    // Every batch copies the same work tables into the same tables of the file: their columns
    // are read once, not per batch, and the copies share one COPY connection.
    std::optional<platform::ColumnCache> colunas;
    if (!platform::ColumnCache::active(&AdoCentral)) colunas.emplace(AdoCentral);
    const platform::ColumnCache colunasFicheiro(AdoExport);
    std::optional<platform::CopyConnectionCache> copias;
    if (!platform::CopyConnectionCache::active(&AdoCentral)) copias.emplace(AdoCentral);
    while (true) {
        QString limite;
        QVariantList binds;
        if (faixa) {
            limite = QStringLiteral(" AND (  RefProduto ") + (primeiro ? QStringLiteral(">= ") : QStringLiteral("> ")) + ref +
                     QStringLiteral(" AND RefProduto <= ") + ref + QStringLiteral(" ) ");
            binds = {*anterior, maisAlta};
        } else if (!primeiro) {
            limite = QStringLiteral(" AND RefProduto > ") + ref;
            binds = {*anterior};
        }
        std::optional<QString> maior;
        try {
            // The batch's bound read with one commit.
            TransaccaoPasso leitura(AdoCentral);
            const QVariant v = AdoCentral.scalar(QStringLiteral("SELECT MAX(RefProduto) AS Referencia  FROM (  SELECT P.RefProduto  FROM Produto P ") +
                                                     Juncoes + QStringLiteral(" WHERE ") + base + extra + limite +
                                                     QStringLiteral(" ORDER BY RefProduto ") + motor.Limite(LoteProdutos) +
                                                     QStringLiteral(" ) AS R "),
                                                 binds);
            if (!v.isNull()) maior = v.toString();
            // Each batch must end above the previous one, or the loop would not move on.
            if (maior && !primeiro &&
                AdoCentral.scalar(QStringLiteral("SELECT CASE WHEN ") + ref + QStringLiteral(" > ") + ref +
                                      QStringLiteral(" THEN 1 ELSE 0 END"),
                                  {*maior, *anterior})
                        .toInt() != 1) {
                ErroExportacao = QStringLiteral("Falha em copia de Produtos: a referência ") + KV2004RotinasBase::TextoSQL(*maior) +
                                 QStringLiteral(" não segue a do lote anterior (") + KV2004RotinasBase::TextoSQL(*anterior) +
                                 QStringLiteral(").");
                fechaBarras();
                return false;
            }
        } catch (const std::exception& e) {
            if (termina(e)) return false;
            maior.reset();
        }
        if (!maior) break;

        const std::optional<int> n = copiaLote(primeiro, anterior, maior, QStringLiteral(" AND ") + base + extra);
        if (!n) {
            fechaBarras();
            return false;
        }
        copiados += *n;
        barra(copiados);
        mostra(nProd, QString::number(copiados));
        anterior = maior;
        primeiro = false;
    }

    // Step 8.
    if (!anomalia.isEmpty()) return falhouAntes();
    fechaBarras();
    mostraPainel(QStringLiteral("COPIAR PRODUTOS DE SERVIDOR PARA FICHEIRO"));
    return true;
}

int clsMasterExport::CopiarLoteProdutos(bool primeiro, const std::optional<QString>& inferior,
                                        const std::optional<QString>& superior, const QString& extra) {
    return copiaLote(primeiro, inferior, superior, extra).value_or(0);
}

std::optional<int> clsMasterExport::copiaLote(bool primeiro, const std::optional<QString>& inferior,
                                              const std::optional<QString>& superior, const QString& extra) {
    int valor = 0;
    const auto avanca = [&] { avancaBarra(valor); };
    iniciaBarra(8);
    mostra(Painel2, QStringLiteral("8"));
    mostra(Painel3, QString());

    // The batch condition: the references bound as they are stored; the text shown on a
    // failure writes them as literals.
    const QString ref = Referencia(AdoCentral);
    const QString sinal = primeiro ? QStringLiteral(" >= ") : QStringLiteral(" > ");
    QString condicao, texto;
    QVariantList binds;
    if (inferior) {
        condicao = QStringLiteral(" RefProduto") + sinal + ref;
        texto = QStringLiteral(" RefProduto") + sinal + KV2004RotinasBase::TextoSQL(*inferior);
        binds << *inferior;
    }
    if (superior) {
        condicao += (inferior ? QStringLiteral(" And RefProduto <= ") : QStringLiteral(" RefProduto <= ")) + ref;
        texto += (inferior ? QStringLiteral(" And RefProduto <= ") : QStringLiteral(" RefProduto <= ")) +
                 KV2004RotinasBase::TextoSQL(*superior);
        binds << *superior;
    }
    if (condicao.isEmpty() && !extra.trimmed().isEmpty()) {
        // No bounds: the extra condition, which starts with its connective, follows a true one.
        condicao = texto = QStringLiteral(" 1 = 1 ");
    }
    condicao += extra;
    texto += extra;
    const QString onde = condicao.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicao;
    avanca();

    int produtos = 0;
    try {
        // The batch's work tables filled with one commit, before the copies read them.
        TransaccaoPasso passo(AdoCentral);
        prepararMarcas();
        const cls2004MotorSQL& motor = MotorSQL(AdoCentral);
        AdoCentral.execute(motor.Esvazia(QStringLiteral("ZTmp_Produto")));
        // With the batch, the products to mark once their rows are where the posts read them.
        const QString de = QStringLiteral(" FROM Produto AS P ") + Juncoes + onde;
        const QString marcas = MarcarProdutos ? registoMarcas(QStringLiteral("Produto"), QStringLiteral("P"), QStringLiteral("IdProduto"), de)
                                              : QString();
        produtos = static_cast<int>(AdoCentral.execute(marcas + QStringLiteral("INSERT INTO ZTmp_Produto  SELECT P.* ") + de +
                                                           QStringLiteral(" ORDER BY Refproduto, ExportProduto"),
                                                       MarcarProdutos ? binds + binds : binds));
        // The server knows a work table's size only from its statistics: without them it joins
        // a batch of a thousand products to the related tables by reading those whole.
        if (AdoCentral.engine() == platform::Engine::PostgreSQL) AdoCentral.execute(QStringLiteral("ANALYZE ZTmp_Produto (IdProduto)"));
        // Each related table: the rows of the batch's products, in one statement.
        const std::pair<const char*, const char*> relacionadas[] = {
            {"ProdutoPmc", "PP"}, {"ArmProd", "AP"}, {"ProdutoLote", "LT"}, {"ArmazemLote", "LT"}};
        for (const auto& [tabela, alias] : relacionadas) {
            const QString t = QString::fromLatin1(tabela);
            const QString a = QString::fromLatin1(alias);
            AdoCentral.execute(motor.Esvazia(NomeTrabalho(t)));
            AdoCentral.execute(QStringLiteral("INSERT INTO ") + NomeTrabalho(t) + QStringLiteral(" SELECT ") + a +
                               QStringLiteral(".*  FROM ZTmp_Produto AS P  INNER JOIN ") + t + QStringLiteral(" AS ") + a +
                               QStringLiteral(" ON P.IdProduto = ") + a + QStringLiteral(".IdProduto "));
            avanca();
        }
        if (AceitarNegativas) AdoCentral.execute(QStringLiteral("UPDATE ZTmp_Produto SET StockNegativo = 1 "));
        avanca();
        passo.conclui();
    } catch (const std::exception& e) {
        ErroExportacao = QStringLiteral("Falha em copia de Produtos:") + texto + CR + Descricao(e);
        return std::nullopt;
    }

    // The five tables into the file, stopping at the first that fails; their reads of the
    // central database with one commit.
    ligaMotorFicheiro();
    {
        TransaccaoPasso leitura(AdoCentral);
        for (const char* tabela : {"Produto", "ArmProd", "ProdutoPmc", "ProdutoLote", "ArmazemLote"}) {
            const QString t = QString::fromLatin1(tabela);
            if (!Tabelas->OperacaoTabela(NomeTrabalho(t), t, 2)) {
                ErroExportacao = Tabelas->MsgErro;
                return std::nullopt;
            }
        }
    }

    // Only products whose rows reached the file are marked as exported; in a run, once the file
    // is in place.
    if (!emExecucao_ && !AplicarMarcas()) {
        ErroExportacao = QStringLiteral("Falha em copia de Produtos:") + texto + CR + ErroExportacao;
        return std::nullopt;
    }
    avanca();
    mostra(Painel3, QString());
    mostra(Painel2, QString());
    return produtos;
}

bool clsMasterExport::EliminarDocumentosAnteriores() {
    int valor = 0;
    const auto avanca = [&] { avancaBarra(valor); };
    iniciaBarra(2);
    mostraPainel(QStringLiteral("REGISTO DA DATA DE EXPORTAÇÃO..."));
    mostra(Painel2, QStringLiteral("2"));
    try {
        mostraPainel(QStringLiteral("ELIMINAR DOCUMENTOS ANTERIORES..."));
        AdoCentral.execute(QStringLiteral("DELETE FROM ZTmp_Documento"));
        avanca();
        mostraPainel(QStringLiteral("ELIMINAR LINHAS DOS DOCUMENTOS ANTERIORES..."));
        AdoCentral.execute(QStringLiteral("DELETE FROM ZTmp_LinhaDocumento"));
        avanca();
    } catch (const std::exception&) {
        ErroExportacao = QStringLiteral("Falha ao limpar a informação anterior de Documentos.") + CR +
                         QStringLiteral("Terminar a aplicação e contacte os seus serviços técnicos.");
        return false;
    }
    mostra(Painel2, QString());
    mostra(Painel3, QString());
    mostraPainel(QString());
    if (BARRA) BARRA->setVisible(false);
    return true;
}
