#pragma once

#include <QDialog>

class QCheckBox;
class QSpinBox;

// The size dialog of the selected columns ("列幅設定") or rows ("行の高さ設定"): the range of
// their current sizes, an entry for the new size in pixels and the check box that includes
// hidden ones. UI thread only.
class CDlgGridItemSize : public QDialog
{
    Q_OBJECT
public:
    // sizes: the current sizes of the selected columns (rows), hidden ones as 0.
    CDlgGridItemSize(bool columns, const QList<int> &sizes, bool includeHidden,
                     QWidget *parent = nullptr);

    int size() const;
    void setSize(int size);
    bool includeHidden() const;

private:
    QSpinBox *m_size;
    QCheckBox *m_includeHidden;
};
