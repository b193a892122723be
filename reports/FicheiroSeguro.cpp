// A file written beside its place and renamed into it when complete, every write checked.
#include "reports/FicheiroSeguro.h"

#include "platform/Failure.h"
#include "reports/FiltrosExportacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace reports {

namespace {

// Turns an errno value into the end of the sentence built by DescricaoErroFicheiro; codes without
// wording of their own fall back to the system's text.
QString razao(int erro) {
    switch (erro) {
    case ENOSPC: return QStringLiteral("o disco está cheio");
#ifdef EDQUOT
    // Guarded because not every system defines this code.
    case EDQUOT: return QStringLiteral("o espaço em disco do utilizador está esgotado");
#endif
    case EFBIG: return QStringLiteral("o ficheiro excede o tamanho que o sistema permite gravar");
    case EACCES:
    case EPERM: return QStringLiteral("sem permissão para gravar nesta pasta");
    case EROFS: return QStringLiteral("o disco só permite leitura");
    case ENOENT: return QStringLiteral("a pasta não existe");
    case ENOTDIR: return QStringLiteral("parte do caminho não é uma pasta");
    case EISDIR: return QStringLiteral("existe uma pasta com este nome");
    case ENAMETOOLONG: return QStringLiteral("o nome é demasiado longo");
    case EIO: return QStringLiteral("erro de leitura ou escrita no disco");
    default: return QString::fromLocal8Bit(std::strerror(erro));
    }
}

// The system calls take bytes in the file system's encoding. The result is a temporary, so its
// constData() may only be used within the same expression.
QByteArray nativo(const QString& caminho) { return QFile::encodeName(caminho); }

}  // namespace

QString DescricaoErroFicheiro(const QString& ficheiro, int erro) {
    // Both values go in through one arg call, so a "%1" or "%2" inside a file name is not taken
    // for a placeholder.
    return QStringLiteral("Não foi possível gravar o ficheiro %1: %2.").arg(QDir::toNativeSeparators(ficheiro), razao(erro));
}

QString DescricaoErroBiblioteca(const QString& ficheiro, const QString& razao) {
    struct statvfs disco {};
    // Counts the blocks open to ordinary users and takes less than 64 KiB as full: with 4096-byte
    // blocks, 15 free (61440 bytes) is full and 16 (65536) is not. If the query itself fails, the
    // library's reason is used.
    if (::statvfs(nativo(QFileInfo(ficheiro).absolutePath()).constData(), &disco) == 0 &&
        static_cast<unsigned long long>(disco.f_bavail) * disco.f_frsize < 64 * 1024)
        return DescricaoErroFicheiro(ficheiro, ENOSPC);
    return QStringLiteral("Não foi possível gravar o ficheiro %1: %2.").arg(QDir::toNativeSeparators(ficheiro), razao);
}

FicheiroSeguro::FicheiroSeguro(const QString& destino) : destino_(destino) {
    if (destino.trimmed().isEmpty()) throw platform::Failure(ErroFicheiroExportacao, QStringLiteral("Nome de ficheiro em falta"));
    const QFileInfo fi(destino);
    // A file that is replaced keeps its permissions, as a plain overwrite would; a new one gets
    // what the umask leaves of 0666.
    struct stat antigo {};
    // Only a regular file passes on its permissions; stat follows a symbolic link to its target.
    const bool substitui = ::stat(nativo(destino).constData(), &antigo) == 0 && S_ISREG(antigo.st_mode);
    static const char letras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        QString sufixo;
        // The minus 1 leaves out the string's closing null, so the index runs from 0 to 61.
        for (int i = 0; i < 6; ++i) sufixo += QLatin1Char(letras[QRandomGenerator::global()->bounded(int(sizeof letras - 1))]);
        // For "mapa.pdf" this gives a name like ".mapa.pdf.a7Kq2Z". Staying in the same folder
        // keeps the final rename within one file system. The name is 8 characters longer than the
        // final one, so a name near the limit can be refused here.
        const QString nome = fi.dir().filePath(QStringLiteral(".") + fi.fileName() + QStringLiteral(".") + sufixo);
        // O_EXCL makes the call fail on a name already taken, so another file is never opened or
        // emptied.
        fd_ = ::open(nativo(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporario_ = nome;
            break;
        }
        // Only a taken name is worth another draw; other errors would repeat, and errno is left
        // for the message below.
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) throw platform::Failure(ErroFicheiroExportacao, DescricaoErroFicheiro(destino_, errno));
    // fchmod ignores the umask, and the mask drops the file type bits: 0100640 becomes 0640.
    if (substitui) (void)::fchmod(fd_, antigo.st_mode & 07777);
}

// Without a completed conclui, also when an exception unwinds the caller, the temporary file is
// removed.
FicheiroSeguro::~FicheiroSeguro() {
    if (fd_ >= 0) ::close(fd_);
    if (!concluido_ && !temporario_.isEmpty()) ::unlink(nativo(temporario_).constData());
}

// The error comes in as a value because close and unlink may change errno. Clearing both members
// keeps the destructor from repeating the cleanup, and makes a later escreve or conclui fail with
// EBADF.
void FicheiroSeguro::falhaEscrita(int erro) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporario_.isEmpty()) ::unlink(nativo(temporario_).constData());
    temporario_.clear();
    throw platform::Failure(ErroFicheiroExportacao, DescricaoErroFicheiro(destino_, erro));
}

void FicheiroSeguro::escreve(const QByteArray& dados) {
    if (fd_ < 0) falhaEscrita(EBADF);
    const char* p = dados.constData();
    qsizetype falta = dados.size();
    while (falta > 0) {
        // A write may take only part: of 10000 bytes, 4096 written leaves 5904 for the next round.
        // An interrupted call is simply repeated.
        const ssize_t n = ::write(fd_, p, static_cast<size_t>(falta));
        if (n < 0) {
            if (errno == EINTR) continue;
            falhaEscrita(errno);
        }
        // Without this, a write that makes no progress would loop forever.
        if (n == 0) falhaEscrita(ENOSPC);
        p += n;
        falta -= n;
    }
}

// The order matters: flush, close, then rename, so the final name never points to data not yet
// flushed. EINVAL from fsync is accepted, as it means the file does not support flushing.
void FicheiroSeguro::conclui() {
    if (fd_ < 0) falhaEscrita(EBADF);
    // Space the file system only reserves on the disk at the flush (delayed allocation, network
    // folders) fails here, not at the write.
    if (::fsync(fd_) != 0 && errno != EINVAL) falhaEscrita(errno);
    // fd_ is cleared first so that a failing close is not followed by a second close in
    // falhaEscrita.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) falhaEscrita(errno);
    // The rename replaces an existing file in one step; if it fails, that file stays as it was.
    if (::rename(nativo(temporario_).constData(), nativo(destino_).constData()) != 0) falhaEscrita(errno);
    concluido_ = true;
}

}  // namespace reports
