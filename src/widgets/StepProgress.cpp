/*
 * Shows long UI-thread work in a modal progress dialog on a fixed 0 to 1000 scale; step() updates
 * the bar and runs pending events at most once per time slice, and it reads the cancel flag on
 * every call.
 */
#include "StepProgress.h"

#include <QApplication>
#include <QProgressDialog>

StepProgress::StepProgress(const QString &label, QWidget *parent)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("キャンセル"), 0, 1000,
                                                 parent))
{
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_slice.start();
}

StepProgress::~StepProgress() = default;

bool StepProgress::step(qint64 done, qint64 total)
{
    // Within the slice only the cancel flag is read, which keeps frequent calls cheap.
    if (m_slice.elapsed() < SliceMs)
        return !m_dialog->wasCanceled();
    m_slice.restart();
    // Per mille, so totals past the range of int still move the bar.
    m_dialog->setValue(total > 0 ? int(qMin<qint64>(1000, done * 1000 / total)) : 0);
    QApplication::processEvents();
    return !m_dialog->wasCanceled();
}

bool StepProgress::wasCanceled() const
{
    return m_dialog->wasCanceled();
}
