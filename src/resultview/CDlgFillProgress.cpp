/*
 * Holds the bar and the cancel button of a bulk fill; the caller moves the bar with setProcessed
 * and stops when cancelRequested fires.
 */
#include "CDlgFillProgress.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CDlgFillProgress::CDlgFillProgress(int total, QWidget *parent)
    : QDialog(parent)
    , m_bar(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("データセット中…"));
    setModal(false);
    m_bar->setRange(1, qMax(1, total));
    m_bar->setValue(1);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    connect(cancel, &QPushButton::clicked, this, &CDlgFillProgress::cancelRequested);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignCenter);
    resize(320, sizeHint().height());
}

void CDlgFillProgress::setProcessed(int processed)
{
    // The bar starts at 1, so the count is shifted by one and held at the maximum: with total 10,
    // setProcessed(12) shows 10.
    m_bar->setValue(qMin(processed + 1, m_bar->maximum()));
}

int CDlgFillProgress::value() const
{
    return m_bar->value();
}

void CDlgFillProgress::reject()
{
    // Escape or the window's close button cancel like the button.
    Q_EMIT cancelRequested();
}
