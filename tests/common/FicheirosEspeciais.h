// Files of the program folder that are no text files, for the tests of its readers: a pipe, a
// link to a device that never ends, a file larger than a text file of the program may be.
#pragma once

#include "platform/TextFiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

enum class FicheiroEspecial { Pipe, Dispositivo, Grande };

inline const char* nomeEspecial(FicheiroEspecial f) {
    switch (f) {
    case FicheiroEspecial::Pipe: return "pipe";
    case FicheiroEspecial::Dispositivo: return "ligação a /dev/zero";
    case FicheiroEspecial::Grande: break;
    }
    return "ficheiro grande";
}

// Makes the special file at the path (replacing what is there); a large one starts with the
// line given. False when it could not be made.
inline bool criaEspecial(const QString& caminho, FicheiroEspecial tipo, const QByteArray& primeiraLinha) {
    QFile::remove(caminho);
    const QByteArray c = QFile::encodeName(caminho);
    switch (tipo) {
    case FicheiroEspecial::Pipe: return ::mkfifo(c.constData(), 0600) == 0;
    case FicheiroEspecial::Dispositivo: return ::symlink("/dev/zero", c.constData()) == 0;
    case FicheiroEspecial::Grande: break;
    }
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray linha = primeiraLinha + "\r\n";
    f.write(linha);
    // Text lines past the bound.
    const QByteArray resto(1023, 'x');
    for (qint64 n = linha.size(); n <= platform::MaxTextFileBytes; n += resto.size() + 1) f.write(resto + "\n");
    return f.error() == QFileDevice::NoError;
}

// Lets a reader held in the open of a pipe go on after a while, writing a line into the pipe:
// a reader that waits for a pipe ends then with that line instead of hanging the test.
class SoltaPipe {
public:
    SoltaPipe(const QString& caminho, const QByteArray& linha) : caminho_(QFile::encodeName(caminho)), linha_(linha) {
        fio_ = std::thread([this] {
            const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!parar_ && std::chrono::steady_clock::now() < fim)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Opened for writing without waiting: it succeeds only when a reader holds the pipe.
            const int fd = ::open(caminho_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return;
            const ssize_t escritos = ::write(fd, linha_.constData(), static_cast<size_t>(linha_.size()));
            (void)escritos;  // a reader gone meanwhile reads nothing: the test fails all the same
            ::close(fd);
        });
    }
    ~SoltaPipe() {
        parar_ = true;
        fio_.join();
    }
    SoltaPipe(const SoltaPipe&) = delete;
    SoltaPipe& operator=(const SoltaPipe&) = delete;

private:
    QByteArray caminho_, linha_;
    std::atomic<bool> parar_{false};
    std::thread fio_;
};

}  // namespace testsupport
