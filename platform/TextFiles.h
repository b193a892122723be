// The program folder and its text files: first lines, appended lines, Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// VELMORA_HOME when set, else the folder of the executable; never ends with a separator.
QString programFolder();
// programFolder() + "/" + name.
QString inProgramFolder(const QString& name);

// Windows-1252 with the code points 0-255 as the single-byte characters (undefined
// codes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to the same-numbered control characters).
QString fromWindows1252(const QByteArray& bytes);
// Characters outside Windows-1252 become "?".
QByteArray toWindows1252(const QString& text);
// The Windows-1252 code (0-255) of one character, or -1.
int windows1252Code(QChar c);
QChar windows1252Char(int code);

// A file from the posts or from Windows: UTF-16 when it starts with a UTF-16 byte-order mark
// (Windows' "Unicode" text files), else UTF-8 when valid UTF-8, else Windows-1252. A byte-order
// mark is not part of the text.
QString decodeText(const QByteArray& bytes);
// True when the bytes start with the byte-order mark of UTF-16 (either byte order).
bool hasUtf16ByteOrderMark(const QByteArray& bytes);

// The most a text file of the program folder (a connection file, the company list, a list of
// document types) may hold: each is a few lines.
constexpr qint64 MaxTextFileBytes = 1024 * 1024;

// How a whole file was read by readRegularFile.
enum class FileRead {
    Ok,
    Missing,
    NotRegular,  // a folder, a device, a pipe or a socket: it could block or never end
    TooLarge,    // more than the bytes allowed
    Failed,      // the system refused to open or read it
};
// The bytes of a regular file of at most maxBytes, read without waiting on what is not one (a
// pipe is never waited for, a device never read). On Failed, why holds the system's reason.
FileRead readRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* why = nullptr);
// Why a file could not be read, in words for the operator naming it; "" for Ok.
QString fileReadProblem(const QString& path, FileRead result, qint64 maxBytes, const QString& why = QString());

// All lines of a text file of at most MaxTextFileBytes; CR, CRLF or LF end a line. False when it
// cannot be read, with why in problem (naming the file) when given.
bool readLines(const QString& path, QStringList& lines, QString* problem = nullptr);
// The first line of a text file, "" when missing, empty or unreadable.
QString readFirstLine(const QString& path);
// Appends lines ending in CRLF, written in Windows-1252. False on any failure.
bool appendLinesWindows1252(const QString& path, const QStringList& lines);
// Replaces the file with the lines, each ended by CR LF, in UTF-8 (written to a temporary file
// and renamed, so a failure leaves the old file whole). False on any failure.
bool writeLines(const QString& path, const QStringList& lines);

}  // namespace platform
