// A bound on a test step that could hang (a read that never ends): past its seconds the test
// program says what did not end and stops with a failure, instead of waiting for the suite's
// time-out.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace testsupport {

class Prazo {
public:
    Prazo(int segundos, const QString& passo) : passo_(passo.toUtf8()) {
        vigia_ = std::thread([this, segundos] {
            std::unique_lock<std::mutex> l(m_);
            if (cv_.wait_for(l, std::chrono::seconds(segundos), [this] { return acabou_; })) return;
            std::fprintf(stderr, "FALHA: %s não terminou em %d segundos.\n", passo_.constData(), segundos);
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        });
    }
    ~Prazo() {
        {
            std::lock_guard<std::mutex> l(m_);
            acabou_ = true;
        }
        cv_.notify_one();
        vigia_.join();
    }
    Prazo(const Prazo&) = delete;
    Prazo& operator=(const Prazo&) = delete;

private:
    QByteArray passo_;
    std::mutex m_;
    std::condition_variable cv_;
    bool acabou_ = false;
    std::thread vigia_;
};

}  // namespace testsupport
