#pragma once

#include <QStringList>

// A most-recent-first list of texts entered in a dialog, kept in memory by the dialog that
// owns it. Adding a text moves it to the front; texts equal but for the case of A–Z are one
// entry.
class CStringHistoryArray
{
public:
    // An empty text is ignored.
    void Add(const QString &text);
    const QStringList &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QStringList m_entries;
};
