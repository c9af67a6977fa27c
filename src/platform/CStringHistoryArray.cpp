#include "CStringHistoryArray.h"

namespace {
// Equal but for the case of the ASCII letters; other letters compare exactly.
bool equalAsciiCaseless(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

void CStringHistoryArray::Add(const QString &text)
{
    if (text.isEmpty())
        return;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (equalAsciiCaseless(m_entries.at(i), text)) {
            m_entries.removeAt(i);
            break;
        }
    }
    m_entries.prepend(text);
}
