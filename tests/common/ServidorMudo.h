// A loopback port that takes connections and never answers: a database server that froze.
#pragma once

#include <QString>

namespace testsupport {

class ServidorMudo {
public:
    ServidorMudo();
    ~ServidorMudo();
    ServidorMudo(const ServidorMudo&) = delete;
    ServidorMudo& operator=(const ServidorMudo&) = delete;

    int porta() const { return porta_; }
    // A PostgreSQL connection string to it.
    QString ligacao() const;

private:
    int fd_ = -1;
    int porta_ = 0;
};

// Stops a server backend with SIGSTOP for the life of the object (and at most half a minute,
// should the test die meanwhile): the backend then takes every packet and answers none.
class ProcessoParado {
public:
    explicit ProcessoParado(long long pid);
    ~ProcessoParado();
    ProcessoParado(const ProcessoParado&) = delete;
    ProcessoParado& operator=(const ProcessoParado&) = delete;

private:
    long long pid_;
};

}  // namespace testsupport
