// The copy engine's rows in bulk between a file and the central database: a file's rows read with
// SQLite's own library and loaded by COPY (or sent in batches after a row was refused), the central
// rows read by COPY and written to a file with one prepared insert in one transaction.
#include "exchange/cls2004Tabelas.h"

#include "exchange/TabelasInterno.h"
#include "platform/BulkCopy.h"
#include "platform/Passo.h"
#include "platform/SqliteFile.h"

#include <QDateTime>

#include <optional>

using exchange::CampoTabela;
using exchange::TipoCampo;
using namespace exchange::interno;

namespace {

// Rows between two steps of the progress bar.
constexpr long long LinhasPorPasso = 1000;

bool eInteiro(TipoCampo t) {
    switch (t) {
    case TipoCampo::SmallInt:
    case TipoCampo::Integer:
    case TipoCampo::UnsignedTinyInt:
    case TipoCampo::BigInt:
    case TipoCampo::Boolean: return true;
    default: return false;
    }
}

bool eTextoCampo(TipoCampo t) {
    switch (t) {
    case TipoCampo::Char:
    case TipoCampo::VarChar:
    case TipoCampo::LongVarChar:
    case TipoCampo::VarWChar:
    case TipoCampo::LongVarWChar: return true;
    default: return false;
    }
}

// A date-time written 'yyyy-MM-dd', or with ' HH:mm:ss' (or 'T' between) and up to six decimals
// of a second (kept to three), read in the zone given (local time or UTC); nothing for any other
// text. A value that goes on without a zone is read as UTC, which no clock change moves, and
// without asking the local zone for each value.
std::optional<QDateTime> DataHoraIso(const QString& t, Qt::TimeSpec zona) {
    // The number of `n` digits from `de`, or -1.
    const auto numero = [&t](qsizetype de, int n) {
        int v = 0;
        for (qsizetype k = de; k < de + n; ++k) {
            const char16_t c = t.at(k).unicode();
            if (c < u'0' || c > u'9') return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    if (t.size() < 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-')) return std::nullopt;
    const int ano = numero(0, 4);
    const QDate dia(ano, numero(5, 2), numero(8, 2));
    if (ano < 0 || !dia.isValid()) return std::nullopt;
    if (t.size() == 10) return QDateTime(dia, QTime(0, 0), zona);
    if (t.size() < 19 || (t.at(10) != QLatin1Char(' ') && t.at(10) != QLatin1Char('T')) || t.at(13) != QLatin1Char(':') ||
        t.at(16) != QLatin1Char(':'))
        return std::nullopt;
    const int h = numero(11, 2), m = numero(14, 2), seg = numero(17, 2);
    if (h < 0 || m < 0 || seg < 0 || !QTime::isValid(h, m, seg)) return std::nullopt;
    int ms = 0;
    if (t.size() > 19) {
        if (t.at(19) != QLatin1Char('.') || t.size() == 20 || t.size() > 26) return std::nullopt;
        for (qsizetype k = 20; k < t.size(); ++k) {
            const int d = numero(k, 1);
            if (d < 0) return std::nullopt;
            if (k < 23) ms = ms * 10 + d;
        }
        for (qsizetype k = std::min<qsizetype>(t.size(), 23); k < 23; ++k) ms *= 10;
    }
    return QDateTime(dia, QTime(h, m, seg, ms), zona);
}

// A field that COPY wrote from a central column, as the ODBC driver hands that column over:
// whole numbers as numbers, NUMERIC as its exact text, dates and date-times as QDateTime, bytes
// from bytea's hex form, texts as text.
QVariant ValorDaCentral(const platform::CopyRow& r, int i, TipoCampo tipo, bool paraFicheiro) {
    if (r.isNull(i)) return QVariant();
    const QByteArray& v = r.value(i);
    bool ok = false;
    if (tipo == TipoCampo::Boolean && (v == "t" || v == "f")) return QVariant(qlonglong(v == "t" ? 1 : 0));
    if (eInteiro(tipo)) {
        const qlonglong n = v.toLongLong(&ok);
        if (ok) return n;
    } else if (tipo == TipoCampo::Single || tipo == TipoCampo::Double) {
        const double d = v.toDouble(&ok);
        if (ok) return d;
    } else if (tipo == TipoCampo::DBTimeStamp) {
        // Bound for a file, where it is written as text, the value keeps its figures as UTC.
        if (const std::optional<QDateTime> d = DataHoraIso(QString::fromLatin1(v), paraFicheiro ? Qt::UTC : Qt::LocalTime)) return *d;
    } else if (tipo == TipoCampo::LongVarBinary && v.startsWith("\\x")) {
        return QByteArray::fromHex(v.mid(2));
    }
    return QString::fromUtf8(v);
}

// The select that reads a copy's source columns, in the order of campos, of the rows of onde.
QString ConsultaDoFicheiro(const std::vector<CampoTabela>& campos, const QString& sOrigem, const QString& onde) {
    QStringList lidas;
    for (const CampoTabela& c : campos) lidas << platform::sqlName(c.Nome);
    return QStringLiteral("SELECT %1 FROM %2").arg(lidas.join(QStringLiteral(", ")), platform::sqlName(sOrigem)) + onde;
}

}  // namespace

QVariant exchange::interno::ValorDoFicheiro(const platform::SqliteStatement& s, int i, TipoCampo tipo) {
    if (s.isNull(i)) return QVariant();
    if (eTextoCampo(tipo)) return s.text(i);
    QVariant v = s.value(i);
    // A date-time kept as text goes into the central column with the figures it has.
    if (tipo == TipoCampo::DBTimeStamp && v.typeId() == QMetaType::QString)
        if (const std::optional<QDateTime> d = DataHoraIso(v.toString(), Qt::UTC)) return *d;
    return v;
}

bool cls2004Tabelas::EmMassaPossivel(const QString& sOrigem) {
    if (!AdoOri || !AdoDest || AdoOri == AdoDest || AdoDest->inTransaction()) return false;
    const platform::Engine de = AdoOri->engine();
    const platform::Engine para = AdoDest->engine();
    try {
        if (de == platform::Engine::SQLite && para == platform::Engine::PostgreSQL) {
            if (AdoOri->inTransaction()) return false;
            // Only a table of the file is read: a view is a query of the file's own.
            platform::SqliteFile ficheiro;
            ficheiro.open(*AdoOri, platform::SqliteFile::Mode::ReadOnly);
            return ficheiro.isTable(sOrigem);
        }
        if (de == platform::Engine::PostgreSQL && para == platform::Engine::SQLite) {
            // A temporary table lives in the program's own session: another connection cannot read
            // it. The rows are read on a connection of their own, which sees what is committed: a
            // transaction of the source's may be open (a run's reads, one commit for them all)
            // only while it has written nothing.
            // The name, a plain identifier, is written in: within a transaction the driver sends a
            // statement with bound values a round trip apart from its savepoint.
            if (!IdentificadorValido(sOrigem)) return false;
            const std::optional<platform::Record> tabela = AdoOri->selectOne(
                QStringLiteral("SELECT relpersistence, CASE WHEN pg_current_xact_id_if_assigned() IS NULL THEN 1 ELSE 0 END AS limpa "
                               "FROM pg_class WHERE oid = to_regclass('%1')")
                    .arg(sOrigem.toLower()));
            if (!tabela || tabela->text(QStringLiteral("relpersistence")) == QLatin1String("t")) return false;
            if (AdoOri->inTransaction() && tabela->value(QStringLiteral("limpa")).toInt() != 1) return false;
            return !platform::sqliteFileOf(AdoDest->connectString()).isEmpty();
        }
    } catch (const std::exception&) {
        // Whatever the bulk path cannot tell, the connections' path reports.
    }
    return false;
}

bool cls2004Tabelas::LeituraPelaBiblioteca() const {
    return AdoOri && AdoOri != AdoDest && AdoOri->engine() == platform::Engine::SQLite && !AdoOri->inTransaction() &&
           !platform::sqliteFileOf(AdoOri->connectString()).isEmpty();
}

long long cls2004Tabelas::ContarNoFicheiro(const QString& sOrigem, const QString& onde) {
    platform::SqliteFile ficheiro;
    ficheiro.open(*AdoOri, platform::SqliteFile::Mode::ReadOnly);
    platform::SqliteStatement conta(ficheiro, QStringLiteral("SELECT COUNT(*) FROM ") + platform::sqlName(sOrigem) + onde);
    return conta.step() ? conta.value(0).toLongLong() : 0;
}

cls2004Tabelas::ResultadoMassa cls2004Tabelas::EnviarEmMassa(const QString& sOrigem, const QString& onde,
                                                             const std::vector<CampoTabela>& campos, const QString& sDestino,
                                                             const QStringList& nomes, const std::vector<int>& origem,
                                                             const std::vector<TipoCampo>& tipos, long long total) {
    const QString consulta = ConsultaDoFicheiro(campos, sOrigem, onde);
    const bool paraFicheiro = TipoBDDest == BDFicheiro;
    long long porMostrar = 0;
    const auto avanca = [&] {
        if (++porMostrar < LinhasPorPasso) return;
        AvancarBarra(porMostrar, 1);
        porMostrar = 0;
    };
    QVariantList valores;
    valores.reserve(static_cast<qsizetype>(origem.size()));

    if (AdoOri->engine() == platform::Engine::SQLite) {
        // The file's rows, read-only, into one COPY on the central database: all or none. A copy
        // whose connection is lost (the server ended it, or it stopped answering) goes again on a
        // fresh one, once: the first went whole or not at all, and when the connection was lost
        // with the answer to its COMMIT, the server says which before the rows go again. Lost
        // again, the copy stops: the rows would only go slower, a batch at a time, to a server
        // that keeps dropping them.
        QByteArray semResposta;  // the first copy's transaction, when its COMMIT had no answer
        // The copy stops saying its connection to the central database was lost, how, and why.
        const auto perdida = [&](const QString& como, const std::exception& e) {
            PerdeuLigacao = true;
            MsgErro = QStringLiteral("FALHA COPIAR DADOS DE ") + sOrigem + QStringLiteral(" PARA ") + sDestino + CR +
                      QStringLiteral("Perdeu-se a ligação da cópia à base de dados central ") + como + QStringLiteral(": ") + Descricao(e);
            return ResultadoMassa::Falhou;
        };
        for (int vez = 1;; ++vez) {
            std::optional<platform::SqliteStatement> leitura;
            platform::SqliteFile ficheiro;
            try {
                ficheiro.open(*AdoOri, platform::SqliteFile::Mode::ReadOnly);
                leitura.emplace(ficheiro, consulta);
            } catch (const std::exception& e) {
                MsgErro = QStringLiteral("FALHA PESQUISA TABELA ") + sOrigem + CR + Descricao(e);
                return ResultadoMassa::Falhou;
            }
            platform::CopyConnection proprio;
            platform::CopyConnection* central = nullptr;
            std::optional<platform::CopyIn> copia;
            // A failure reading the file, told apart from one of the copy.
            QString falhaLeitura;
            // Whether the first copy committed could not be told.
            bool incerta = false;
            try {
                central = &platform::CopyConnection::forRun(*AdoDest, proprio);
                if (!semResposta.isEmpty()) {
                    incerta = true;
                    const bool gravada = central->committed(semResposta, sDestino);
                    incerta = false;
                    if (gravada) {
                        AvancarBarra(total, 1);
                        return ResultadoMassa::Copiadas;
                    }
                }
                copia.emplace(*central, sDestino, nomes);
                for (;;) {
                    bool linha = false;
                    try {
                        linha = leitura->step();
                    } catch (const std::exception& e) {
                        falhaLeitura = Descricao(e);
                        throw;
                    }
                    if (!linha) break;
                    valores.clear();
                    for (size_t j = 0; j < origem.size(); ++j)
                        valores << exchange::ValorParaCampo(ValorDoFicheiro(*leitura, origem[j], campos[origem[j]].Tipo), tipos[j],
                                                            paraFicheiro);
                    copia->add(valores);
                    avanca();
                }
                copia->finish();
                break;
            } catch (const std::exception& e) {
                // The COPY was rolled back whole.
                IniciarBarra(total, 1);
                porMostrar = 0;
                if (!falhaLeitura.isEmpty()) {
                    MsgErro = QStringLiteral("FALHA PESQUISA TABELA ") + sOrigem + CR + falhaLeitura;
                    return ResultadoMassa::Falhou;
                }
                if (!central && !semResposta.isEmpty()) {
                    // The first copy lost the answer to its COMMIT and the copy's connection does not
                    // open again: while its fate is unknown no row goes again, by any path. The
                    // program's connection asks the server; unanswered, the copy stops saying the
                    // connection was lost.
                    platform::registaFalha(QStringLiteral("Cópia de tabelas: a ligação da cópia de %1 não abriu de novo (a cópia "
                                                          "perdida é procurada pela ligação do programa)")
                                               .arg(sOrigem));
                    try {
                        if (platform::copyCommitted(*AdoDest, semResposta, sDestino)) {
                            AvancarBarra(total, 1);
                            return ResultadoMassa::Copiadas;
                        }
                    } catch (const std::exception& pergunta) {
                        return perdida(QStringLiteral("ao gravar, não abriu de novo, e não se sabe se a cópia ficou gravada"), pergunta);
                    }
                    // The first copy did not commit: the rows go through the program's connection.
                    return ResultadoMassa::Recusadas;
                }
                if (!central) {
                    // A copy connection that does not open (the server takes no more, or its settings
                    // do not reach it) was never lost: the rows go through the program's connection.
                    platform::registaFalha(QStringLiteral("Cópia de tabelas: a ligação da cópia de %1 não abriu (as linhas vão pela "
                                                          "ligação do programa)")
                                               .arg(sOrigem));
                    return ResultadoMassa::Recusadas;
                }
                const auto* f = dynamic_cast<const platform::Failure*>(&e);
                // The first copy may be there or not: no row goes again.
                if (incerta) return perdida(QStringLiteral("ao gravar e não se sabe se a cópia ficou gravada"), e);
                if (!central->isLost() && !(f && f->Number == platform::ErrDbConnection)) return ResultadoMassa::Recusadas;
                if (vez == 1) {
                    if (copia && copia->commitUnanswered()) semResposta = copia->transaction();
                    platform::registaFalha(QStringLiteral("Cópia de tabelas: perdeu-se a ligação da cópia de %1 (aberta de novo)").arg(sOrigem));
                    continue;
                }
                return perdida(QStringLiteral("e, aberta de novo, perdeu-se outra vez"), e);
            }
        }
    } else {
        // The central rows by COPY into the file, one prepared insert in one transaction: all or none.
        platform::SqliteFile ficheiro;
        std::optional<platform::SqliteStatement> insercao;
        QStringList marcadores(nomes.size(), QStringLiteral("?"));
        QStringList colunas;
        for (const QString& n : nomes) colunas << platform::sqlName(n);
        try {
            ficheiro.open(*AdoDest, platform::SqliteFile::Mode::ReadWrite);
            ficheiro.execute(QStringLiteral("BEGIN IMMEDIATE"));
            insercao.emplace(ficheiro, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(platform::sqlName(sDestino), colunas.join(QStringLiteral(", ")),
                                                marcadores.join(QStringLiteral(", "))));
        } catch (const std::exception&) {
            // The rows go through the connections, which say what is wrong with the file.
            platform::registaFalha(QStringLiteral("Cópia de tabelas: o ficheiro não se abre para a cópia em massa"));
            return ResultadoMassa::Recusadas;
        }
        try {
            platform::CopyConnection proprio;
            platform::CopyConnection& central = platform::CopyConnection::forRun(*AdoOri, proprio);
            central.copyOut(consulta, [&](const platform::CopyRow& r) {
                for (size_t j = 0; j < origem.size(); ++j)
                    insercao->bind(static_cast<int>(j),
                                   exchange::ValorParaCampo(ValorDaCentral(r, origem[j], campos[origem[j]].Tipo, paraFicheiro), tipos[j], paraFicheiro));
                insercao->step();
                insercao->reset();
                avanca();
            });
            insercao.reset();
            ficheiro.execute(QStringLiteral("COMMIT"));
        } catch (const std::exception&) {
            // Nothing stays: the file's transaction is rolled back (SQLite has done so already
            // after a full disk or an interruption).
            insercao.reset();
            try {
                ficheiro.execute(QStringLiteral("ROLLBACK"));
            } catch (const std::exception&) {
                // SQLite has rolled back already: no transaction is left to end.
            }
            IniciarBarra(total, 1);
            return ResultadoMassa::Recusadas;
        }
    }
    if (porMostrar > 0) AvancarBarra(porMostrar, 1);
    return ResultadoMassa::Copiadas;
}

bool cls2004Tabelas::EnviarLinhasDoFicheiro(const QString& sOrigem, const QString& onde, const std::vector<CampoTabela>& campos,
                                            const QString& sDestino, const QStringList& nomes, const std::vector<int>& origem,
                                            const std::vector<TipoCampo>& tipos) {
    const QString falhaLeitura = QStringLiteral("FALHA PESQUISA TABELA ") + sOrigem + CR;
    platform::SqliteFile ficheiro;
    std::optional<platform::SqliteStatement> leitura;
    try {
        ficheiro.open(*AdoOri, platform::SqliteFile::Mode::ReadOnly);
        leitura.emplace(ficheiro, ConsultaDoFicheiro(campos, sOrigem, onde));
    } catch (const std::exception& e) {
        MsgErro = falhaLeitura + Descricao(e);
        return false;
    }
    // A failure reading the file ends its rows; those read before it are sent, as a row that fails.
    QString lida;
    const LinhasOrigem linhas{[&] {
                                  try {
                                      return leitura->step();
                                  } catch (const std::exception& e) {
                                      lida = Descricao(e);
                                      return false;
                                  }
                              },
                              [&](int i) { return ValorDoFicheiro(*leitura, i, campos[static_cast<size_t>(i)].Tipo); }};
    QString erro;
    if (!EnviarLinhas(linhas, sDestino, nomes, origem, tipos, erro)) {
        MsgErro = QStringLiteral("FALHA COPIAR DADOS DE ") + sOrigem + QStringLiteral(" PARA ") + sDestino + CR + erro;
        return false;
    }
    if (!lida.isEmpty()) {
        MsgErro = falhaLeitura + lida;
        return false;
    }
    return true;
}
