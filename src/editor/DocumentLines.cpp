/*
 * Answers the line queries of CrLfPositions from a QTextDocument's blocks; a line's length leaves
 * out the block's trailing separator.
 */
#include "DocumentLines.h"

#include <QTextBlock>
#include <QTextDocument>

int DocumentLines::count() const
{
    return m_document->blockCount();
}

qsizetype DocumentLines::start(int line) const
{
    return m_document->findBlockByNumber(line).position();
}

qsizetype DocumentLines::length(int line) const
{
    return m_document->findBlockByNumber(line).length() - 1;
}

int DocumentLines::lineAt(qsizetype position) const
{
    return m_document->findBlock(int(position)).blockNumber();
}
