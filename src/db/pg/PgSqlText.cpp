/*
 * Scans PostgreSQL command text with a single lexer, scan, and hands every character outside
 * quoted parts and comments to a callback. scan skips quoted texts and names, E'' strings with
 * backslash escapes, dollar-quoted bodies, and nested block and line comments. rewriteParameters
 * uses the callback to turn :name and @name markers into numbered $n placeholders, copying the
 * text between markers unchanged. statementCount uses it to count semicolon-separated statements
 * that hold anything besides blanks and comments. The callback returns where scanning continues,
 * which lets it consume several characters at once.
 */
#include "db/pg/PgSqlText.h"

#include <functional>

namespace Ado {

namespace {

bool isIdentifierStart(QChar c)
{
    // Any character at or above 0x80 counts as an identifier character here.
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || c.isDigit() || c == QLatin1Char('$');
}

// Walks a text; calls code(i) for every character outside quotes and comments and
// returns the position after the quoted part or comment starting at i otherwise.
// quoted() is told of every quoted text or name.
void scan(const QString &text, const std::function<qsizetype(qsizetype)> &code,
          const std::function<void()> &quoted = {})
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A single quote right after E or e opens an escape string only when that letter does
            // not end a longer word, so in NAME'x' the quote opens an ordinary string.
            const bool escapes
                = c == QLatin1Char('\'') && i > 0
                  && (text[i - 1] == QLatin1Char('E') || text[i - 1] == QLatin1Char('e'))
                  && (i < 2 || !isIdentifierPart(text[i - 2]));
            qsizetype k = i + 1;
            // Inside the quote, a doubled quote character stays part of the text, and in an escape
            // string a backslash skips the next character. An unclosed quote runs to the end of
            // the text.
            while (k < n) {
                if (escapes && text[k] == QLatin1Char('\\')) {
                    k += 2;
                    continue;
                }
                if (text[k] == c) {
                    if (k + 1 < n && text[k + 1] == c) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            i = k + 1;
            if (quoted)
                quoted();
            continue;
        }
        // A line comment ends before the newline, and that newline is then handed to code.
        if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (text[i] == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (text[i] == QLatin1Char('*') && i + 1 < n
                           && text[i + 1] == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            continue;
        }
        if (c == QLatin1Char('$') && (i == 0 || !isIdentifierPart(text[i - 1]))) {
            // $tag$ ... $tag$ (the tag may be empty; "$1" is a parameter, not a quote).
            qsizetype k = i + 1;
            // A tag, if present, must begin like an identifier. For "$1" the scan stops with
            // text[k] == '1' and the character falls through to code. Both "$$" and "$fn$" become
            // tags, and the body runs to the next occurrence of the same tag, or to the end when
            // none follows.
            if (k < n && isIdentifierStart(text[k]))
                while (k < n && isIdentifierPart(text[k]) && text[k] != QLatin1Char('$'))
                    ++k;
            if (k < n && text[k] == QLatin1Char('$')) {
                const QString tag = text.mid(i, k - i + 1);
                const qsizetype end = text.indexOf(tag, k + 1);
                i = end < 0 ? n : end + tag.size();
                if (quoted)
                    quoted();
                continue;
            }
        }
        i = code(i);
    }
}

} // namespace

QString PgSqlText::rewriteParameters(const QString &text, const QList<Parameter> &parameters,
                                     QList<int> &order)
{
    order.clear();
    QString out;
    qsizetype copied = 0;
    scan(text, [&](qsizetype i) -> qsizetype {
        const QChar c = text[i];
        if (c != QLatin1Char(':') && c != QLatin1Char('@'))
            return i + 1;
        // In a::int both colons are skipped, so the second colon is never taken as a marker.
        if (c == QLatin1Char(':') && i + 1 < text.size() && text[i + 1] == QLatin1Char(':'))
            return i + 2; // a cast
        // A colon or @ that follows a word or a colon is not a marker, as in x:y.
        if (i > 0 && (text[i - 1] == QLatin1Char(':') || isIdentifierPart(text[i - 1])))
            return i + 1;
        qsizetype end = i + 1;
        if (end >= text.size() || !isIdentifierStart(text[end]))
            return i + 1;
        // The name stops at a dollar sign even though isIdentifierPart accepts one.
        while (end < text.size() && isIdentifierPart(text[end]) && text[end] != QLatin1Char('$'))
            ++end;
        const QString name = text.mid(i + 1, end - i - 1);
        int index = -1;
        for (qsizetype p = 0; p < parameters.size(); ++p)
            if (parameters[p].name.compare(name, Qt::CaseInsensitive) == 0) {
                index = int(p);
                break;
            }
        // A repeated name reuses its number. For "select :a, @b, :a::int" with parameters [b, a],
        // order becomes [1, 0] and the text becomes "select $1, $2, $1::int".
        qsizetype number = index >= 0 ? order.indexOf(index) : -1;
        if (number < 0) {
            order.append(index);
            number = order.size() - 1;
        }
        // Text between markers is copied from position copied up to the marker; the tail after the
        // last marker is appended once the scan ends.
        out += QStringView(text).mid(copied, i - copied);
        out += QLatin1Char('$') + QString::number(number + 1);
        copied = end;
        return end;
    });
    out += QStringView(text).mid(copied);
    return out;
}

int PgSqlText::statementCount(const QString &text)
{
    int count = 0;
    // content records whether the current statement holds anything but blanks; a quoted text
    // counts, a comment does not. For "select 1; ; -- x" the result is 1, since the empty piece
    // and the trailing comment add nothing.
    bool content = false;
    scan(
        text,
        [&](qsizetype i) -> qsizetype {
            const QChar c = text[i];
            if (c == QLatin1Char(';')) {
                count += content ? 1 : 0;
                content = false;
            } else if (!c.isSpace()) {
                content = true;
            }
            return i + 1;
        },
        [&] { content = true; });
    return count + (content ? 1 : 0);
}

} // namespace Ado
