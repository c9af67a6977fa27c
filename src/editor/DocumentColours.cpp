/*
 * Keeps one character format per style, built from that style's colour and bold flag and tagged
 * with its style number. apply lays these formats on the block layouts of a QTextDocument, merging
 * a scan's ranges into each touched block while keeping format ranges outside the recoloured span.
 * styleAt reads the tag back from the format range at a position. The constructor and setStyles
 * rebuild the formats before apply can use them.
 */
#include "DocumentColours.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// A property number just past Qt's user property base, used to tag each format with its style so
// that styleAt can recover it.
constexpr int StyleProperty = QTextFormat::UserProperty + 1;

} // namespace

DocumentColours::DocumentColours()
{
    // Only these styles get starting colours; any others keep a default-constructed ColorRef.
    m_styles[SqlColourScanner::Keyword] = ColorRef(0xFF0000);
    m_styles[SqlColourScanner::Constant] = ColorRef(0x808080);
    m_styles[SqlColourScanner::Function] = ColorRef(0xFF00FF);
    m_styles[SqlColourScanner::Comment] = ColorRef(0x008000);
    m_styles[SqlColourScanner::Number] = ColorRef(0x0000FF);
    m_styles[SqlColourScanner::String] = ColorRef(0x0000FF);
    rebuildFormats();
}

void DocumentColours::setStyles(const Styles &styles)
{
    m_styles = styles;
    rebuildFormats();
}

void DocumentColours::rebuildFormats()
{
    for (int i = 0; i < SqlColourScanner::StyleCount; ++i) {
        QTextCharFormat format;
        format.setForeground(m_styles[i].color());
        format.setFontWeight(m_styles[i].bold() ? QFont::Bold : QFont::Normal);
        format.setProperty(StyleProperty, i);
        m_formats[i] = format;
    }
}

void DocumentColours::apply(QTextDocument *doc, qsizetype start, qsizetype end,
                            const SqlColourScanner::Result &result) const
{
    const auto &ranges = result.ranges;
    qsizetype next = 0;
    for (QTextBlock block = doc->findBlock(int(start)); block.isValid(); block = block.next()) {
        const qsizetype blockStart = block.position();
        // A block that begins exactly at end is skipped unless the range is empty, so an empty
        // range still touches its one block.
        if (blockStart > end || (blockStart == end && end > start))
            break;
        // For a block at position 10 holding "ab", the length is 3, so blockEnd is 12. With start
        // 11 and end 20, from is 1 and to is 2.
        const qsizetype blockEnd = blockStart + block.length() - 1; // without the separator
        const qsizetype from = qMax(start, blockStart) - blockStart;
        const qsizetype to = qMin(end, blockEnd) - blockStart;

        QTextLayout *layout = block.layout();
        const QList<QTextLayout::FormatRange> old = layout->formats();
        QList<QTextLayout::FormatRange> formats;
        formats.reserve(old.size());
        // Colours outside the recoloured part of the line stay as they are.
        for (const auto &range : old) {
            const qsizetype rs = range.start;
            const qsizetype re = range.start + range.length;
            // Old ranges are cut down to their parts before from and after to. A range over [0,5)
            // with from 1 and to 3 leaves [0,1) and [3,5).
            if (rs < from)
                formats.append({int(rs), int(qMin(re, from) - rs), range.format});
            if (re > to)
                formats.append({int(qMax(rs, to)), int(re - qMax(rs, to)), range.format});
        }
        // next only moves forward, so the scan ranges must be sorted by position; each block
        // resumes the search where the previous block left off.
        while (next < ranges.size() && ranges[next].end <= blockStart)
            ++next;
        for (qsizetype i = next; i < ranges.size() && ranges[i].start < blockEnd; ++i) {
            const qsizetype rs = qMax(ranges[i].start, blockStart) - blockStart;
            const qsizetype re = qMin(ranges[i].end, blockEnd) - blockStart;
            if (re > rs)
                formats.append({int(rs), int(re - rs), m_formats[ranges[i].style]});
        }
        std::sort(formats.begin(), formats.end(),
                  [](const auto &a, const auto &b) { return a.start < b.start; });
        // Only changed blocks are set and marked dirty, so unchanged lines cause no relayout and
        // no contents change.
        if (formats != old) {
            layout->setFormats(formats);
            doc->markContentsDirty(block.position(), block.length());
        }
        if (blockEnd >= end)
            break;
    }
}

SqlColourScanner::Style DocumentColours::styleAt(const QTextDocument *document, qsizetype pos)
{
    const QTextBlock block = document->findBlock(int(pos));
    // A position outside the document, or one not covered by any range, gives StyleCount.
    if (!block.isValid())
        return SqlColourScanner::StyleCount;
    const qsizetype inBlock = pos - block.position();
    for (const auto &range : block.layout()->formats()) {
        if (inBlock >= range.start && inBlock < range.start + range.length)
            return SqlColourScanner::Style(range.format.intProperty(StyleProperty));
    }
    return SqlColourScanner::StyleCount;
}
