#pragma once

#include "results/SortColumnLists.h"

#include <QDialog>

class QTreeWidget;

// The custom sort dialog ("ソート順設定"): the columns not sorted and the sort columns, the
// buttons that move columns between and within them, and a double click on a sort column
// that turns its direction. The lists' rules live in SortColumnLists. UI thread only.
class CDlgDataSort : public QDialog
{
    Q_OBJECT
public:
    // names: the result's column names; selectedColumns start in the sort list.
    CDlgDataSort(const QStringList &names, const QList<int> &selectedColumns,
                 QWidget *parent = nullptr);

    const SortColumnLists &lists() const { return m_lists; }
    QTreeWidget *unsortedList() const { return m_unsortedView; }
    QTreeWidget *sortList() const { return m_sortView; }

private:
    void fill(const QList<int> &chosenUnsorted, const QList<int> &chosenSorted);
    static QList<int> chosenRows(const QTreeWidget *view);
    int currentSortRow() const;

    QStringList m_names;
    SortColumnLists m_lists;
    QTreeWidget *m_unsortedView;
    QTreeWidget *m_sortView;
};
