// The transactions the server counts as committed in a test's database, read through a
// connection to another database so that reading them adds none.
#pragma once

#include "platform/Db.h"

#include <QString>

namespace testsupport {

// Counts what the server's statistics say of the database the test's connection cn is open on.
// A connection's counts reach the statistics when it is idle a while or when it closes: the count
// is taken once every other client connection to the database has closed, and cn is not to run
// anything between comeca() and conta(). Autovacuum's own transactions, when it visits the
// database meanwhile, count too: bounds checked with it leave a little room.
class TransaccoesServidor {
public:
    explicit TransaccoesServidor(platform::Connection& cn);
    // Takes the count now (cn's own counts sent first).
    void comeca();
    // The transactions committed in the database since comeca(), once every other client
    // connection to it has closed. Raises when they stay open beyond some seconds.
    long long conta();

private:
    long long leEstavel();

    platform::Connection& cn_;
    platform::Connection outra_;
    QString base_;
    int pid_ = 0;
    long long inicio_ = 0;
};

}  // namespace testsupport
