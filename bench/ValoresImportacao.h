// The values an import of a post's file must leave in the central database, checked after each
// import the benchmark runs: every central figure the file moves (stock, sales, customer
// balances, cash accounts and sessions, documents' states) moved by exactly what the file says.
#pragma once

#include "platform/Db.h"
#include "platform/Money.h"

#include <QString>

#include <map>

namespace bench {

// The central figures, by check and key ("produto 12, armazém 3"), read before a file's import;
// verifica reads them again after it and compares each difference with the sums of the file.
class ValoresImportacao {
public:
    using Figuras = std::map<QString, std::map<QString, platform::Money>>;

    // Reads the central figures as they are before the import of post posto's file. Raises
    // platform::Failure.
    ValoresImportacao(platform::Connection& cn, const QString& posto);

    // After the import of the post's file at ficheiro: raises std::runtime_error naming each
    // mismatch (its check, key, the file's figure and the central difference), and when a check
    // finds nothing moved; answers how many figures agreed. Raises platform::Failure.
    long long verifica(const QString& ficheiro);

private:
    Figuras le();

    platform::Connection& cn_;
    QString posto_;
    Figuras antes_;
};

}  // namespace bench
