// The values an import of a post's file must leave in the central database, checked after each
// import the benchmark runs: every central figure the file moves (stock, sales, customer
// balances, cash accounts and sessions, documents' states) moved by exactly what the file says.
#pragma once

#include "platform/BulkCopy.h"
#include "platform/Db.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace bench {

// The central figures, by check and key ("produto 12, armazém 3"), kept on the server before a
// file's import; verifica loads the file's rows beside them and compares, on the server in
// NUMERIC, each figure's difference with the file's sums, so that the program's memory stays that
// of a row (the benchmark measures it). Works on a COPY connection of its own, opened like cn.
class ValoresImportacao {
public:
    // Keeps the central figures as they are before the import of post posto's file. Raises
    // platform::Failure.
    ValoresImportacao(platform::Connection& cn, const QString& posto);

    // After the import of the post's file at ficheiro: raises std::runtime_error naming each
    // mismatch (its check, key, the file's figure and the central difference), and when a check
    // finds nothing moved; answers how many figures agreed. Raises platform::Failure.
    long long verifica(const QString& ficheiro);

private:
    // The query of every central figure: its check, its key and its value.
    QString figuras() const;
    // Answers the text of each row of a query.
    std::vector<QStringList> linhas(const QString& sql);

    QString posto_;
    platform::CopyConnection copia_;
};

}  // namespace bench
