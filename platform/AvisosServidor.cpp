// The database server's notices gathered per call and written to the error log one line each.
#include "platform/AvisosServidor.h"

#include "platform/BulkCopy.h"
#include "platform/Passo.h"

#include <QHash>
#include <QStringList>

#include <libpq-fe.h>

#include <utility>
#include <vector>

namespace platform::libpq {

namespace {

// The notices of the calls running in this thread: each different line with its count, in the
// order they first came; and those that came past the most different lines kept.
struct Recolha {
    int chamadas = 0;
    std::vector<std::pair<QString, long long>> linhas;
    QHash<QString, qsizetype> lugar;
    long long outros = 0;

    void junta(const QString& linha) {
        const auto it = lugar.constFind(linha);
        if (it != lugar.constEnd()) {
            ++linhas[static_cast<size_t>(*it)].second;
        } else if (static_cast<int>(linhas.size()) < AvisosDiferentesMaximo) {
            lugar.insert(linha, static_cast<qsizetype>(linhas.size()));
            linhas.emplace_back(linha, 1);
        } else {
            ++outros;
        }
    }

    // The lines gathered, handed to the error log and forgotten.
    void escreve() {
        if (linhas.empty()) return;
        QStringList escritas;
        escritas.reserve(static_cast<qsizetype>(linhas.size()) + 1);
        for (const auto& [linha, vezes] : linhas)
            escritas << (vezes > 1 ? linha + QStringLiteral(" (%1 vezes)").arg(vezes) : linha);
        if (outros > 0) escritas << QStringLiteral("Mais %1 avisos diferentes destes, não escritos.").arg(outros);
        linhas.clear();
        lugar.clear();
        outros = 0;
        registaAvisos(escritas);
    }
};

thread_local Recolha recolha;

// Appends a field of the notice, escaped, while the line has room; false when it had no room
// for the whole field.
bool acrescenta(QString& linha, const QString& campo) {
    for (const QChar c : campo) {
        if (linha.size() >= AvisoMaximo) return false;
        const uint u = c.unicode();
        switch (u) {
        case '\\': linha += QLatin1String("\\\\"); continue;
        case '\r': linha += QLatin1String("\\r"); continue;
        case '\n': linha += QLatin1String("\\n"); continue;
        case '\t': linha += QLatin1String("\\t"); continue;
        default: break;
        }
        // The C0 and C1 controls, DEL, and the separators a reader would take for a line's end.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029)
            linha += u < 0x100 ? QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'))
                               : QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            linha += c;
    }
    return true;
}

}  // namespace

QString linhaAviso(const pg_result* notice) {
    QString linha;
    qsizetype total = 0;
    bool inteira = true;
    const auto junta = [&](const QString& t) {
        total += t.size();
        inteira = acrescenta(linha, t) && inteira;
    };
    const QString severidade = text(PQresultErrorField(notice, PG_DIAG_SEVERITY));
    if (!severidade.isEmpty()) junta(severidade + QStringLiteral(": "));
    bool primeiro = true;
    for (const int campo : {PG_DIAG_MESSAGE_PRIMARY, PG_DIAG_MESSAGE_DETAIL, PG_DIAG_MESSAGE_HINT}) {
        const QString t = text(PQresultErrorField(notice, campo));
        if (t.isEmpty()) continue;
        if (!primeiro) junta(QStringLiteral("; "));
        primeiro = false;
        junta(t);
    }
    if (primeiro) junta(text(PQresultErrorMessage(notice)));
    if (!inteira) linha += QStringLiteral(" [cortado: o aviso tem %1 caracteres]").arg(total);
    return linha;
}

void avisoRecebido(const pg_result* notice) {
    recolha.junta(linhaAviso(notice));
    if (recolha.chamadas == 0) recolha.escreve();
}

AvisosDaChamada::AvisosDaChamada() { ++recolha.chamadas; }

AvisosDaChamada::~AvisosDaChamada() {
    if (--recolha.chamadas > 0) return;
    try {
        recolha.escreve();
    } catch (...) {
        // The notices are gathered for the log only: one that cannot be written changes nothing
        // for the call, which may be ending by a failure of its own.
        recolha = Recolha();
    }
}

}  // namespace platform::libpq
