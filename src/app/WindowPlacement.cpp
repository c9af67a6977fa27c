/*
 * Converts the main window's placement to and from its stored text of ten comma-separated numbers,
 * builds the placement to store for a window, and brings a stored rectangle back onto the screens.
 * format writes right and bottom as left plus width and top plus height, and parse takes the
 * differences back, so the two round-trip the normal rectangle.
 */
#include "WindowPlacement.h"

#include <QRegion>
#include <QStringList>

QString WindowPlacement::format() const
{
    // A rectangle at (10, 20) of 100 by 200 is written with right 110 and bottom 220.
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
        .arg(flags)
        .arg(showState)
        .arg(minX)
        .arg(minY)
        .arg(maxX)
        .arg(maxY)
        .arg(normal.left())
        .arg(normal.top())
        .arg(normal.left() + normal.width())
        .arg(normal.top() + normal.height());
}

std::optional<WindowPlacement> WindowPlacement::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 10)
        return std::nullopt;
    // Parsed in 64 bits so that values past the unsigned or int range are rejected rather than
    // wrapped.
    long long n[10];
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        n[i] = parts.at(i).trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // The first two fields are unsigned.
        if (i < 2 && (n[i] < 0 || n[i] > 0xFFFFFFFFLL))
            return std::nullopt;
        if (i >= 2 && (n[i] < INT_MIN || n[i] > INT_MAX))
            return std::nullopt;
    }
    // A rectangle whose width or height is negative or past the int range is no placement.
    for (const long long extent : {n[8] - n[6], n[9] - n[7]}) {
        if (extent < 0 || extent > INT_MAX)
            return std::nullopt;
    }
    WindowPlacement p;
    p.flags = unsigned(n[0]);
    p.showState = unsigned(n[1]);
    p.minX = int(n[2]);
    p.minY = int(n[3]);
    p.maxX = int(n[4]);
    p.maxY = int(n[5]);
    p.normal = QRect(int(n[6]), int(n[7]), int(n[8] - n[6]), int(n[9] - n[7]));
    return p;
}

std::optional<WindowPlacement> WindowPlacement::forWindow(bool maximized, bool minimized,
                                                          const QRect &normalGeometry)
{
    if (minimized)
        return std::nullopt;
    WindowPlacement p;
    // Only a maximised window sets the restore-to-maximised flag and show state Maximized; any
    // other is Normal, and the minimised and maximised positions keep their default -1.
    p.flags = maximized ? RestoreToMaximized : 0;
    p.showState = maximized ? Maximized : Normal;
    p.normal = normalGeometry;
    return p;
}

std::optional<QRect> WindowPlacement::fitToScreens(const QRect &normal, const QList<QRect> &screens)
{
    if (normal.isEmpty() || screens.isEmpty())
        return std::nullopt;
    QRegion desktop;
    for (const QRect &screen : screens)
        desktop += screen;
    if (QRegion(normal).subtracted(desktop).isEmpty())
        return normal;

    // The screen holding the largest part of the window, in 64 bits: a stored rectangle can be
    // as large as the numbers allow.
    const auto overlap = [&normal](const QRect &screen) {
        const QRect common = normal.intersected(screen);
        return common.isEmpty() ? 0LL : qint64(common.width()) * common.height();
    };
    // Only a strictly larger overlap replaces the target, so ties keep the earlier screen and a
    // rectangle that overlaps none lands on the first.
    QRect target = screens.first();
    qint64 best = overlap(target);
    for (const QRect &screen : screens) {
        if (overlap(screen) > best) {
            best = overlap(screen);
            target = screen;
        }
    }
    // The size is cut to the target's, then each edge is clamped: a 400 by 300 window at (1900,
    // 100) on a 1920 by 1080 screen at the origin keeps its size and moves left to 1520, the
    // largest left that still ends at column 1919.
    QRect fitted(normal.topLeft(), normal.size().boundedTo(target.size()));
    fitted.moveLeft(qBound(target.left(), fitted.left(), target.right() - fitted.width() + 1));
    fitted.moveTop(qBound(target.top(), fitted.top(), target.bottom() - fitted.height() + 1));
    return fitted;
}
