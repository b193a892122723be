// Text-file helpers shared by the connection files, the company list and the logs.
#include "platform/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// Code points of 0x80-0x9F in Windows-1252; zero where the code is undefined.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

// An unset and an empty VELMORA_HOME both fall back to the executable's folder, which Qt knows
// only once the application object exists. "/opt/x//" comes back as "/opt/x"; the size test stops
// at one character, so the root "/" doesn't shrink to an empty path.
QString programFolder() {
    QString home = qEnvironmentVariable("VELMORA_HOME");
    if (home.isEmpty()) home = QCoreApplication::applicationDirPath();
    while (home.size() > 1 && home.endsWith(QLatin1Char('/'))) home.chop(1);
    return home;
}

QString inProgramFolder(const QString& name) { return programFolder() + QLatin1Char('/') + name; }

// Only 0x80-0x9F goes through the table: 0x80 gives U+20AC, the euro sign. Any other code keeps
// its low byte as the code point.
QChar windows1252Char(int code) {
    if (code >= 0x80 && code <= 0x9F) return QChar(kHigh[code - 0x80]);
    return QChar(static_cast<char16_t>(code & 0xFF));
}

// The reverse of windows1252Char: U+20AC is found at index 0 and gives 0x80. U+0080 itself is not
// in the table, so it gives -1, while U+0081 is there and gives 0x81.
int windows1252Code(QChar c) {
    char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return 0x80 + i;
    return -1;
}

QString fromWindows1252(const QByteArray& bytes) {
    QString s;
    s.reserve(bytes.size());
    // Where char is signed, byte 0x80 would arrive as -128 without the cast, miss the table's
    // range and come out as U+0080 instead of the euro sign.
    for (char b : bytes) s.append(windows1252Char(static_cast<unsigned char>(b)));
    return s;
}

QByteArray toWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        int code = windows1252Code(c);
        out.append(static_cast<char>(code < 0 ? '?' : code));
    }
    return out;
}

bool hasUtf16ByteOrderMark(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QString decodeText(const QByteArray& bytes) {
    if (hasUtf16ByteOrderMark(bytes)) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        return utf16.decode(bytes.mid(2));
    }
    // Stateless makes a sequence cut short at the end count as an error. The bytes "caf" and 0xE9
    // then fail as UTF-8 and are read as Windows-1252 "café".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    // Asked only after the result is stored in a QString: decode() converts when its result is
    // turned into a string, so the error flag means nothing earlier.
    if (!utf8.hasError()) {
        if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
        return s;
    }
    return fromWindows1252(bytes);
}

// bytes is emptied first and filled only on Ok, so a failed read never hands back part of a file.
// why is written only on Failed.
FileRead readRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* why) {
    bytes.clear();
    const QByteArray name = QFile::encodeName(path);
    // Opened without waiting: a pipe with no writer would hold the open itself.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // ENOTDIR means a part of the path before the name is not a folder, so the file cannot
        // exist either.
        if (e == ENOENT || e == ENOTDIR) return FileRead::Missing;
        if (why) *why = QString::fromLocal8Bit(std::strerror(e));
        return FileRead::Failed;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        if (why) *why = QString::fromLocal8Bit(std::strerror(errno));
        return FileRead::Failed;
    }
    if (!S_ISREG(st.st_mode)) return FileRead::NotRegular;
    if (st.st_size > maxBytes) return FileRead::TooLarge;
    // Read to the bound whatever the file became since it was looked at.
    QByteArray data(static_cast<qsizetype>(qMin<qint64>(st.st_size, maxBytes) + 1), Qt::Uninitialized);
    // The buffer has one byte more than the size reported, so an unchanged file reaches its end
    // without growing it, and an empty file still gets a real read.
    qint64 got = 0;
    for (;;) {
        if (got == data.size()) {
            // With maxBytes 100 and a file that was 10 bytes when looked at, the buffer grows 11,
            // 22, 44, 88, 101; filling the 101st byte proves the file too large.
            if (got > maxBytes) return FileRead::TooLarge;
            data.resize(static_cast<qsizetype>(qMin<qint64>(got * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
        // A signal interrupted the read before any byte came: nothing is lost by asking again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (why) *why = QString::fromLocal8Bit(std::strerror(errno));
            return FileRead::Failed;
        }
        if (n == 0) break;
        got += n;
    }
    if (got > maxBytes) return FileRead::TooLarge;
    data.truncate(static_cast<qsizetype>(got));
    bytes = data;
    return FileRead::Ok;
}

QString fileReadProblem(const QString& path, FileRead result, qint64 maxBytes, const QString& why) {
    switch (result) {
    case FileRead::Ok: break;
    case FileRead::Missing: return QStringLiteral("O ficheiro %1 não existe.").arg(path);
    case FileRead::NotRegular: return QStringLiteral("%1 não é um ficheiro comum: não é lido.").arg(path);
    case FileRead::TooLarge:
        return QStringLiteral("O ficheiro %1 tem mais de %2 KB, mais do que um ficheiro deste tipo tem: não é lido.")
            .arg(path)
            .arg(maxBytes / 1024);
    case FileRead::Failed: return QStringLiteral("Não foi possível ler o ficheiro %1: %2").arg(path, why);
    }
    return QString();
}

bool readLines(const QString& path, QStringList& lines, QString* problem) {
    lines.clear();
    QByteArray bytes;
    QString why;
    const FileRead read = readRegularFile(path, MaxTextFileBytes, bytes, &why);
    if (read != FileRead::Ok) {
        if (problem) *problem = fileReadProblem(path, read, MaxTextFileBytes, why);
        return false;
    }
    QString text = decodeText(bytes);
    QString cur;
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << cur;
            cur.clear();
            // The LF of a CRLF is skipped here, or each such ending would add an empty line:
            // "a\r\n\nb" gives "a", "" and "b".
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            cur.append(c);
        }
    }
    // Text after the last line end is still a line; a file that ends with one gains no extra empty
    // line, and an empty file gives none.
    if (!cur.isEmpty()) lines << cur;
    return true;
}

QString readFirstLine(const QString& path) {
    QStringList lines;
    if (!readLines(path, lines) || lines.isEmpty()) return QString();
    return lines.first();
}

bool appendLinesWindows1252(const QString& path, const QStringList& lines) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    QByteArray data;
    for (const QString& l : lines) data += toWindows1252(l) + "\r\n";
    // The flush pushes Qt's buffer to the system here, so a failure to write it shows in the
    // result instead of passing unseen when f closes.
    return f.write(data) == data.size() && f.flush();
}

}  // namespace platform
