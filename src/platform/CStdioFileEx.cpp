/*
 * Reads and writes script text files with POSIX calls. Opening for reading loads the whole file
 * into memory, recognises a byte-order mark and sets the read offset past it; ReadLine then hands
 * out one line at a time. Opening for writing creates a temporary file beside the target,
 * WriteText and WriteBytes fill it, and Close syncs it and renames it over the target; a target
 * that is not a regular file is written directly instead. Errors are kept as a FileError derived
 * from errno and turned into messages by ErrorText, while ReadScript and WriteScript run the whole
 * sequence for one path.
 */
#include "CStdioFileEx.h"

#include "CodePage.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CStdioFileEx::~CStdioFileEx()
{
    // A write that was never closed leaves the target untouched, because the temporary file is
    // removed.
    if (m_open && m_mode == ModeWrite)
        abandonWrite();
}

int CStdioFileEx::DetectEncoding(const QByteArray &head)
{
    // Only the first bytes are examined: EF BB BF means UTF-8, FF FE means UTF-16 little-endian
    // and FE FF means big-endian. No mark means the 8-bit process code page.
    if (head.size() >= 3 && uchar(head[0]) == 0xEF && uchar(head[1]) == 0xBB
        && uchar(head[2]) == 0xBF)
        return Utf8;
    if (head.size() >= 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE)
        return Utf16Le;
    if (head.size() >= 2 && uchar(head[0]) == 0xFE && uchar(head[1]) == 0xFF)
        return Utf16Be;
    return Ansi;
}

CStdioFileEx::FileError CStdioFileEx::ErrorFromErrno(int code)
{
    switch (code) {
    case ENOENT:
        return FileError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return FileError::BadPath;
    case EMFILE:
    case ENFILE:
        return FileError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return FileError::AccessDenied;
    case EBADF:
        return FileError::InvalidFile;
    case EMLINK:
        return FileError::DirectoryFull;
    case ESPIPE:
        return FileError::BadSeek;
    case EIO:
        return FileError::HardIO;
    case ETXTBSY:
    case EBUSY:
        return FileError::SharingViolation;
    case EDEADLK:
    case ENOLCK:
        return FileError::LockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileError::DiskFull;
    default:
        return FileError::Generic;
    }
}

QString CStdioFileEx::ErrorText(FileError error, const QString &path)
{
    const char *format = nullptr;
    switch (error) {
    // None has no text of its own and shares the generic message.
    case FileError::None:
    case FileError::Generic:
        format = "%1 へのアクセス中に不明なエラーが発生しました。";
        break;
    case FileError::FileNotFound:
        format = "%1 が見つかりませんでした。";
        break;
    case FileError::BadPath:
        format = "%1 には無効なパスが含まれています。";
        break;
    case FileError::TooManyOpenFiles:
        format = "開いているファイルが多すぎるため、%1 を開けませんでした。";
        break;
    case FileError::AccessDenied:
        format = "%1 へのアクセスは拒否されました。";
        break;
    case FileError::InvalidFile:
        format = "%1 へ無効なファイル ハンドルが関連付けられていました。";
        break;
    case FileError::DirectoryFull:
        format = "%1 を作成できませんでした。そのディレクトリはいっぱいです。";
        break;
    case FileError::BadSeek:
        format = "%1 のシークに失敗しました。";
        break;
    case FileError::HardIO:
        format = "%1 へのアクセス中にハードウェア I/O エラーが報告されました。";
        break;
    case FileError::SharingViolation:
        format = "%1 へのアクセス中に共有違反が発生しました。";
        break;
    case FileError::LockViolation:
        format = "%1 へのアクセス中にロック違反が発生しました。";
        break;
    case FileError::DiskFull:
        format = "%1 へのアクセス中にディスクがいっぱいになりました。";
        break;
    case FileError::EndOfFile:
        format = "%1 の末尾以降にアクセスしようとしました。";
        break;
    case FileError::NotText:
        format = "%1 を読み込めませんでした。テキスト ファイルではないか、大きすぎます。";
        break;
    }
    return QString::fromUtf8(format).arg(path);
}

void CStdioFileEx::fail(FileError error)
{
    // The error is only recorded. It stays set, and blocks further writes, until the next Open.
    m_error = error;
}

bool CStdioFileEx::Open(const QString &path, Mode mode)
{
    m_path = path;
    m_mode = mode;
    // Every Open resets this state, so an object can be opened again after Close.
    m_error = FileError::None;
    m_encoding = Ansi;
    m_codePage = CodePage::processCodePage();
    m_data.clear();
    m_pos = 0;

    if (path.isEmpty()) {
        fail(FileError::BadPath);
        return false;
    }
    const QByteArray native = QFile::encodeName(path);

    if (mode == ModeRead) {
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            fail(ErrorFromErrno(errno));
            return false;
        }
        struct stat st {};
        // st starts zeroed, so after a failed fstat S_ISDIR is false and the failure is reported
        // as Generic.
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            fail(S_ISDIR(st.st_mode) ? FileError::AccessDenied : FileError::Generic);
            return false;
        }
        // The size is checked here and again while reading, because a pipe reports no size.
        if (st.st_size > MaxReadSize) {
            ::close(fd);
            fail(FileError::NotText);
            return false;
        }
        // A regular file is read in one go; anything else (a pipe) until its end, bounded.
        QByteArray data;
        data.reserve(qsizetype(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // errno is saved before close, since close may change it.
                const int code = errno;
                ::close(fd);
                fail(ErrorFromErrno(code));
                return false;
            }
            if (n == 0)
                break;
            data.append(buffer, n);
            if (data.size() > MaxReadSize) {
                ::close(fd);
                fail(FileError::NotText);
                return false;
            }
        }
        ::close(fd);

        m_encoding = DetectEncoding(data.left(3));
        switch (m_encoding) {
        case Utf8:
            m_codePage = CodePage::Utf8;
            // The mark is skipped by the read offset rather than removed from the data. Lines then
            // decode as UTF-8 whatever the process code page is.
            m_pos = 3;
            break;
        case Utf16Le:
        case Utf16Be:
            // UTF-16 data keeps its CR LF units; ReadLine removes them line by line.
            m_pos = 2;
            break;
        default:
            // Text mode: every CR LF pair reads as LF.
            data.replace("\r\n", "\n");
            break;
        }
        // An 8-bit text has no NUL byte: such a file is binary, not a script.
        if ((m_encoding == Ansi || m_encoding == Utf8) && data.indexOf('\0') >= 0) {
            fail(FileError::NotText);
            return false;
        }
        m_data = std::move(data);
        m_open = true;
        return true;
    }

    // Writing goes to a temporary file beside the target, renamed over it by Close().
    QFileInfo info(path);
    // A directory cannot be a write target.
    if (info.exists() && info.isDir()) {
        fail(FileError::AccessDenied);
        return false;
    }
    QString target = path;
    // A link is resolved so that the rename replaces the file it points to, not the link itself.
    if (info.isSymLink() && info.exists())
        target = info.canonicalFilePath();
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        fail(FileError::BadPath);
        return false;
    }
    // An existing target without write permission fails here, before anything is created.
    if (targetInfo.exists() && ::access(QFile::encodeName(target).constData(), W_OK) != 0) {
        fail(ErrorFromErrno(errno));
        return false;
    }
    // A device or a pipe is written directly: renaming a temporary file over it would
    // replace the device node with a plain file.
    struct stat existing {};
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0
        && !S_ISREG(existing.st_mode)) {
        // The target is opened without creating or truncating it, and writing starts at offset 0.
        m_fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0) {
            fail(ErrorFromErrno(errno));
            return false;
        }
        // In direct mode there is no temporary path and no rename target, so Close only syncs and
        // closes.
        m_path = path;
        m_data.clear();
        m_open = true;
        return true;
    }
    // The temporary file gets a hidden name in the same folder, so the rename stays within one
    // file system. mkstemp replaces the X's with a unique suffix.
    m_tempPath = QFile::encodeName(folder + QStringLiteral("/.") + targetInfo.fileName()
                                   + QStringLiteral(".XXXXXX"));
    m_fd = ::mkstemp(m_tempPath.data());
    if (m_fd < 0) {
        fail(ErrorFromErrno(errno));
        m_tempPath.clear();
        return false;
    }
    // The new file keeps the old one's permissions, or gets the usual ones for a new file.
    struct stat st {};
    mode_t fileMode = 0;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
        fileMode = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is restored at once. With a mask of 022, a
        // new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        fileMode = 0666 & ~mask;
    }
    ::fchmod(m_fd, fileMode);
    m_path = path;
    // In write mode, m_data is reused to hold the rename target.
    m_data = QFile::encodeName(target); // the rename target
    m_open = true;
    return true;
}

bool CStdioFileEx::ReadLine(QString *line)
{
    line->clear();
    if (!m_open || m_mode != ModeRead || m_pos >= m_data.size())
        return false;

    if (m_encoding == Utf16Le || m_encoding == Utf16Be) {
        const bool little = m_encoding == Utf16Le;
        const qsizetype size = m_data.size();
        const auto *bytes = reinterpret_cast<const uchar *>(m_data.constData());
        // A lone last byte is not a unit and is not read.
        if (m_pos + 1 >= size) {
            m_pos = size;
            return false;
        }
        QString text;
        while (m_pos + 1 < size) {
            // Each unit is built from two bytes in the file's byte order. For example, the
            // little-endian bytes 61 00 0D 00 0A 00 give a, CR, LF, and the line is returned as
            // "a".
            const char16_t unit = little ? char16_t(bytes[m_pos] | (bytes[m_pos + 1] << 8))
                                         : char16_t((bytes[m_pos] << 8) | bytes[m_pos + 1]);
            m_pos += 2;
            text.append(QChar(unit));
            if (unit == u'\n')
                break;
        }
        // A single byte left over is dropped, so the next call returns false.
        if (m_pos + 1 >= size)
            m_pos = size;
        if (text.endsWith(QLatin1String("\r\n")))
            text.chop(2);
        else if (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        *line = text;
        return true;
    }

    // ANSI and UTF-8: bytes up to and including the next line feed.
    qsizetype end = m_data.indexOf('\n', m_pos);
    // A last line without a line feed runs to the end of the data. So "a\nb" gives "a" then "b",
    // while "a\n" gives only "a".
    end = end < 0 ? m_data.size() : end + 1;
    QByteArray bytes = m_data.mid(m_pos, end - m_pos);
    m_pos = end;
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    else if (bytes.endsWith('\r') || bytes.endsWith('\n'))
        bytes.chop(1);
    *line = CodePage::toUnicode(bytes, m_codePage);
    return true;
}

bool CStdioFileEx::WriteText(const QString &text)
{
    if (!m_open || m_mode != ModeWrite || m_fd < 0)
        return false;
    if (m_error != FileError::None)
        return false;
    // Text is always encoded in the process code page, and no byte-order mark is written.
    return WriteBytes(CodePage::fromUnicode(text, CodePage::processCodePage()));
}

bool CStdioFileEx::WriteBytes(const QByteArray &bytes)
{
    if (!m_open || m_mode != ModeWrite || m_fd < 0)
        return false;
    if (m_error != FileError::None)
        return false;
    qsizetype done = 0;
    // write may accept only part of the buffer, so the loop continues until everything is written,
    // retrying after EINTR.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(ErrorFromErrno(errno));
            return false;
        }
        done += n;
    }
    return true;
}

void CStdioFileEx::abandonWrite()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.isEmpty())
        ::unlink(m_tempPath.constData());
    m_tempPath.clear();
    m_open = false;
}

bool CStdioFileEx::Close()
{
    // When the file is not open, Close reports the last recorded error, so a second Close returns
    // the same result as the first.
    if (!m_open)
        return m_error == FileError::None;
    if (m_mode == ModeRead) {
        m_open = false;
        m_data.clear();
        return true;
    }
    // An fsync failing with EINVAL is ignored, since that is the error for descriptors that cannot
    // be synced.
    if (m_error == FileError::None && ::fsync(m_fd) != 0 && errno != EINVAL)
        fail(ErrorFromErrno(errno));
    // After an earlier error the descriptor is still closed, but the result of that close no
    // longer counts.
    if (m_error == FileError::None && ::close(m_fd) != 0)
        fail(ErrorFromErrno(errno));
    else if (m_error != FileError::None)
        ::close(m_fd);
    m_fd = -1;
    const bool direct = m_tempPath.isEmpty();
    // Only an error-free file replaces the target. Otherwise the temporary file is removed and the
    // target is left as it was.
    if (!direct && m_error == FileError::None
        && ::rename(m_tempPath.constData(), m_data.constData()) != 0)
        fail(ErrorFromErrno(errno));
    if (!direct && m_error != FileError::None)
        ::unlink(m_tempPath.constData());
    m_tempPath.clear();
    m_data.clear();
    m_open = false;
    return m_error == FileError::None;
}

bool CStdioFileEx::ReadScript(const QString &path, QString *text, int *encoding,
                              QString *errorText)
{
    CStdioFileEx file;
    if (!file.Open(path, ModeRead)) {
        *errorText = file.errorText();
        return false;
    }
    // Every line followed by CR LF: a loaded text always ends with a line break.
    QString result;
    QString line;
    // For example, "a\nb" loads as "a\r\nb\r\n", and an empty file loads as an empty text.
    while (file.ReadLine(&line)) {
        result += line;
        result += QLatin1String("\r\n");
    }
    *encoding = file.encoding();
    // The result of Close is not needed after reading.
    file.Close();
    *text = result;
    return true;
}

bool CStdioFileEx::WriteScript(const QString &path, const QString &text, QString *errorText)
{
    CStdioFileEx file;
    // A failed write leaves the file open, and the destructor then removes the temporary file.
    // errorText reports the error recorded by whichever step failed.
    if (!file.Open(path, ModeWrite) || !file.WriteText(text) || !file.Close()) {
        *errorText = file.errorText();
        return false;
    }
    return true;
}
