/*
 * Builds one size dialog for either selected columns or selected rows, with the flag choosing the
 * title and labels. GridItemSizes gives the text of the current size range and the starting value,
 * and the caller reads size and includeHidden after the dialog is accepted.
 */
#include "CDlgGridItemSize.h"

#include "results/GridItemSizes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

CDlgGridItemSize::CDlgGridItemSize(bool columns, const QList<int> &sizes, bool includeHidden,
                                   QWidget *parent)
    : QDialog(parent)
    , m_size(new QSpinBox(this))
    , m_includeHidden(new QCheckBox(
          columns ? QStringLiteral("非表示列も含む") : QStringLiteral("非表示行も含む"), this))
{
    setWindowTitle(columns ? QStringLiteral("列幅設定") : QStringLiteral("行の高さ設定"));
    auto *range = new QLabel(GridItemSizes::RangeText(sizes), this);
    range->setObjectName(QStringLiteral("range"));
    // A size of 0 is accepted; the upper bound is GridItemSizes::MaxSize.
    m_size->setRange(0, GridItemSizes::MaxSize);
    m_size->setValue(GridItemSizes::StartSize(sizes));
    m_includeHidden->setChecked(includeHidden);
    auto *form = new QFormLayout;
    form->addRow(columns ? QStringLiteral("選択列の幅（非表示列を除く）：")
                         : QStringLiteral("選択行の高さ（非表示行を除く）："),
                 range);
    form->addRow(columns ? QStringLiteral("列の幅：") : QStringLiteral("行の高さ："), m_size);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_includeHidden);
    layout->addWidget(buttons);
    // Focus and a full selection let typed digits replace the starting value at once.
    m_size->setFocus();
    m_size->selectAll();
}

int CDlgGridItemSize::size() const
{
    return m_size->value();
}

void CDlgGridItemSize::setSize(int size)
{
    m_size->setValue(size);
}

bool CDlgGridItemSize::includeHidden() const
{
    return m_includeHidden->isChecked();
}
