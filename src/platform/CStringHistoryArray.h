#pragma once

#include <QStringList>

// A most-recent-first list of texts entered in a dialog. Adding an empty text does nothing;
// otherwise an entry equal to the text (ignoring the case of A-Z only) is removed and the text
// goes to the front. No limit on the length.
class CStringHistoryArray
{
public:
    void Add(const QString &text);
    const QStringList &Items() const { return m_items; }
    int GetSize() const { return int(m_items.size()); }
    QString GetAt(int index) const { return m_items.value(index); }
    void RemoveAll() { m_items.clear(); }

    // Equal when only the letters A-Z differ in case (other letters compare exactly).
    static bool EqualIgnoringAsciiCase(const QString &a, const QString &b);

private:
    QStringList m_items;
};
