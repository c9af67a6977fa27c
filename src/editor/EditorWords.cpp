/*
 * Moves through word positions in a text by testing characters with isBreak, which adds the line
 * feed to the scanner's word breaks. Spaces and tabs are skipped as blanks.
 */
#include "EditorWords.h"

#include "SqlColourScanner.h"

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

bool EditorWords::isBreak(QChar c) const
{
    return c == u'\n' || m_scanner.isWordBreak(c);
}

qsizetype EditorWords::next(qsizetype p) const
{
    const qsizetype n = m_text.size();
    // For example, in "ab  cd" from 0, the word "ab" is passed to 2, then the blanks to 4.
    if (p < n && m_text.at(p) == u'\n') {
        ++p;
    } else if (p < n && !isBreak(m_text.at(p))) {
        while (p < n && !isBreak(m_text.at(p)))
            ++p;
    } else if (p < n && !isBlank(m_text.at(p))) {
        ++p;
    }
    while (p < n && isBlank(m_text.at(p)))
        ++p;
    return p;
}

qsizetype EditorWords::previous(qsizetype position) const
{
    qsizetype p = position;
    while (p > 0 && isBlank(m_text.at(p - 1)))
        --p;
    if (p > 0 && m_text.at(p - 1) != u'\n' && !isBreak(m_text.at(p - 1))) {
        while (p > 0 && !isBreak(m_text.at(p - 1)))
            --p;
    } else if (p > 0 && p == position) {
        --p;
    }
    return p;
}

std::pair<qsizetype, qsizetype> EditorWords::around(qsizetype p) const
{
    qsizetype start = p;
    qsizetype end = p;
    while (start > 0 && !isBreak(m_text.at(start - 1)))
        --start;
    while (end < m_text.size() && !isBreak(m_text.at(end)))
        ++end;
    return {start, end};
}
