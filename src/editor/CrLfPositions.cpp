#include "CrLfPositions.h"

QString CrLfPositions::toEditorBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out.append(u'\n');
            if (i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            out.append(u'\n');
        } else {
            out.append(c);
        }
    }
    return out;
}

QString CrLfPositions::toCrLf(const QString &text)
{
    QString out = text;
    out.replace(u'\n', QLatin1String("\r\n"));
    return out;
}

qsizetype CrLfPositions::crLfLength(QStringView text, qsizetype start, qsizetype end)
{
    // Inside, a line break is one character; the rest of the program counts CR LF as two.
    start = qMax<qsizetype>(0, start);
    end = qMin(end, text.size());
    if (start >= end)
        return 0;
    return (end - start) + text.mid(start, end - start).count(u'\n');
}

qsizetype CrLfPositions::toExternal(const LineIndex &lines, qsizetype position)
{
    const int last = lines.count() - 1;
    position = qBound<qsizetype>(0, position, lines.start(last) + lines.length(last));
    return position + lines.lineAt(position);
}

qsizetype CrLfPositions::toDocument(const LineIndex &lines, qsizetype position)
{
    if (position <= 0)
        return 0;
    // The last line whose CR LF start is at or before the position.
    int low = 0;
    int high = lines.count() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (lines.start(mid) + mid <= position)
            low = mid;
        else
            high = mid - 1;
    }
    const qsizetype inLine = position - (lines.start(low) + low);
    // A position between CR and LF, or beyond the end, falls on the line's end.
    return lines.start(low) + qMin<qsizetype>(inLine, lines.length(low));
}
