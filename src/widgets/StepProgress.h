#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// Progress of long work done on the UI thread in small steps: the work calls step() often, and
// at most every few tens of milliseconds the bar is updated and events are taken, so the window
// stays responsive and Cancel can be pressed. The dialog is modal to keep other commands out
// while the work runs, and appears only when the work lasts longer than half a second.
class StepProgress
{
public:
    StepProgress(const QString &label, QWidget *parent);
    ~StepProgress();
    StepProgress(const StepProgress &) = delete;
    StepProgress &operator=(const StepProgress &) = delete;

    // done of total units finished; false once the user has cancelled.
    bool step(qint64 done, qint64 total);
    bool wasCanceled() const;
    // The dialog, for tests that press its Cancel button.
    QProgressDialog *dialog() const { return m_dialog.get(); }

    static constexpr int SliceMs = 30;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_slice;
};
