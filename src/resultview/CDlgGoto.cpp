/*
 * Asks for a row and a column counted from 1 and hands them back counted from 0, cut down to the
 * grid size given at construction.
 */
#include "CDlgGoto.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int MaxEntry = 100000000;

QSpinBox *entry(int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    // The spin boxes allow values up to MaxEntry whatever the grid size; the grid limit is applied
    // only when the target is read.
    box->setRange(1, MaxEntry);
    box->setValue(value);
    return box;
}
} // namespace

CDlgGoto::CDlgGoto(int rows, int cols, int row, int col, QWidget *parent)
    : QDialog(parent)
    , m_row(entry(row, this))
    , m_col(entry(col, this))
    , m_rows(rows)
    , m_cols(cols)
{
    setWindowTitle(QStringLiteral("ジャンプ"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("行番号 (%1 - %2):").arg(1).arg(rows), m_row);
    form->addRow(QStringLiteral("列番号 (%1 - %2):").arg(1).arg(cols), m_col);
    auto *go = new QPushButton(QStringLiteral("GO"), this);
    go->setDefault(true);
    connect(go, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(go, 0, Qt::AlignRight);
    m_row->selectAll();
}

int CDlgGoto::targetRow() const
{
    // Example: with 50 rows, an entry of 80 gives 49 and an entry of 1 gives 0.
    return qMin(m_row->value(), m_rows) - 1;
}

int CDlgGoto::targetColumn() const
{
    return qMin(m_col->value(), m_cols) - 1;
}

void CDlgGoto::setEntries(int row, int col)
{
    m_row->setValue(row);
    m_col->setValue(col);
}
