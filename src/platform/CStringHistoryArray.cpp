/*
 * Keeps the history list most-recent-first: Add drops the first entry matching the new text under
 * A-Z-only case folding, then puts the text at the front.
 */
#include "CStringHistoryArray.h"

bool CStringHistoryArray::EqualIgnoringAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    const auto lower = [](char16_t c) -> char16_t {
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a.at(i).unicode()) != lower(b.at(i).unicode()))
            return false;
    }
    return true;
}

void CStringHistoryArray::Add(const QString &text)
{
    if (text.isEmpty())
        return;
    // Stops at the first match, since earlier Add calls leave at most one such entry.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (EqualIgnoringAsciiCase(m_items.at(i), text)) {
            m_items.removeAt(i);
            break;
        }
    }
    m_items.prepend(text);
}
