#pragma once

#include <QByteArray>
#include <QString>

// A text file opened either for reading or for writing.
//
// Reading takes the whole file into memory, finds its encoding from the byte-order mark
// (EF BB BF: UTF-8, FF FE: UTF-16 LE, FE FF: UTF-16 BE, anything else: the ANSI code page)
// and hands it out line by line without the line break. Writing converts text to the process
// ANSI code page ("#" for what it cannot hold) into a temporary file in the target folder,
// which Close() renames over the target: an interrupted or failed write never leaves a
// half-written file behind. Not thread-safe; one object per file.
class CStdioFileEx
{
public:
    enum Mode { ModeRead, ModeWrite };

    // Encoding codes, as recorded by a script document.
    enum Encoding { Ansi = 0, Utf16Le = 1, Utf8 = 3, Utf16Be = 4 };

    // Causes of a file error; each has its message text.
    enum class FileError {
        None,
        Generic,
        FileNotFound,
        BadPath,
        TooManyOpenFiles,
        AccessDenied,
        InvalidFile,
        DirectoryFull,
        BadSeek,
        HardIO,
        SharingViolation,
        LockViolation,
        DiskFull,
        EndOfFile,
        // The file was opened but holds no text (a NUL byte in an 8-bit file, or too large).
        NotText,
    };

    CStdioFileEx() = default;
    ~CStdioFileEx();
    CStdioFileEx(const CStdioFileEx &) = delete;
    CStdioFileEx &operator=(const CStdioFileEx &) = delete;

    bool Open(const QString &path, Mode mode);
    // Reading: the next line without its line break; false at the end of the file.
    bool ReadLine(QString *line);
    // Writing: the text converted to the ANSI code page, bytes as they are.
    bool WriteText(const QString &text);
    // Writing: bytes as they are (text already in the file's code page).
    bool WriteBytes(const QByteArray &bytes);
    // Writing: flushes and renames the temporary file over the target. False (with the
    // error set) when any write failed; the target then keeps its old content.
    bool Close();

    int encoding() const { return m_encoding; }
    int codePage() const { return m_codePage; }
    FileError error() const { return m_error; }
    QString path() const { return m_path; }
    QString errorText() const { return ErrorText(m_error, m_path); }

    // The message of a cause, %1 being the full path.
    static QString ErrorText(FileError error, const QString &path);
    static FileError ErrorFromErrno(int code);
    // The encoding code of a file's first bytes.
    static int DetectEncoding(const QByteArray &head);

    // A whole script: every line followed by CR LF, and the file's encoding code. False with
    // the file error's message when the file cannot be read.
    static bool ReadScript(const QString &path, QString *text, int *encoding, QString *errorText);
    // Writes the text in the ANSI code page, replacing the file only when all was written.
    static bool WriteScript(const QString &path, const QString &text, QString *errorText);

    // Largest file read as a script.
    static constexpr qint64 MaxReadSize = 256ll * 1024 * 1024;

private:
    void fail(FileError error);
    void abandonWrite();

    QString m_path;
    Mode m_mode = ModeRead;
    bool m_open = false;
    int m_encoding = Ansi;
    int m_codePage = 0;
    FileError m_error = FileError::None;
    // Reading
    QByteArray m_data;
    qsizetype m_pos = 0;
    // Writing
    int m_fd = -1;
    QByteArray m_tempPath;
};
