/*
 * Holds the registry that each static ProbeCommand object appends its name, usage line and
 * function to, plus the standard input and output helpers that the subcommands share. Every write
 * through out or err is flushed at once, so text on standard output and standard error appears in
 * the order it was written.
 */
#include "ProbeCommand.h"

#include <cstdio>
#include <unistd.h>

ProbeCommand::ProbeCommand(const char *name, const char *usage, Function function)
{
    registry().append({QString::fromUtf8(name), QString::fromUtf8(usage), std::move(function)});
}

QList<ProbeCommand::Entry> &ProbeCommand::registry()
{
    // A function-local static is built on first use, so it exists before any static ProbeCommand
    // in another file appends to it, whatever order the files are initialised in.
    static QList<Entry> entries;
    return entries;
}

namespace Probe {

QByteArray readStdin()
{
    QByteArray data;
    char buffer[65536];
    for (;;) {
        // Reading stops at end of input (0) or at an error (-1), so on an error the bytes read so
        // far are returned.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            break;
        data.append(buffer, n);
    }
    return data;
}

void out(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void err(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int usageError(const QString &message)
{
    err(QStringLiteral("qorvane-probe: %1\n").arg(message));
    return 2;
}

bool takeOption(QStringList &args, const QString &name, QString *value)
{
    const qsizetype i = args.indexOf(name);
    // The option must have a value after it: "--name" as the last argument counts as absent and
    // stays in args.
    if (i < 0 || i + 1 >= args.size())
        return false;
    *value = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

} // namespace Probe

QString Probe::escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        default:
            // Control characters other than tab, CR and LF get a hex escape with two digits,
            // padded with a zero.
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
            else
                out += c;
        }
    }
    return out;
}
