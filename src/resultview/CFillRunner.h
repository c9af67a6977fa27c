#pragma once

#include "results/ResultFill.h"

#include <QAbstractItemView>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class CDlgFillProgress;
class CResultData;
class CResultGrid;
class QWidget;

// Runs a bulk data set over a grid's selection: at once for up to 1000 cells, otherwise one
// step of 100 cells every 200 ms under the progress window, which can cancel. The fill is
// one undo step either way; cells set before a cancel stay set. While a stepped fill runs the
// grid takes no typing. Owned by a result view; UI thread only.
class CFillRunner : public QObject
{
    Q_OBJECT
public:
    // owner: the widget the progress window is centred on.
    explicit CFillRunner(QWidget *owner);
    ~CFillRunner() override;

    ResultFill &fill() { return m_fill; }
    // Starts a fill of the grid's selection with the settings; false when nothing is
    // selected or a fill is already running.
    bool Run(CResultGrid *grid);
    bool isRunning() const { return m_grid != nullptr; }
    CDlgFillProgress *progress() const { return m_progress; }
    // Ends a running fill where it is.
    void Cancel();

    static constexpr int StepMilliseconds = 200;

Q_SIGNALS:
    // The fill ended (done or cancelled); the grid is redrawn.
    void finished();

private:
    void step();
    void end();

    QWidget *m_owner;
    ResultFill m_fill;
    QPointer<CResultGrid> m_grid;
    std::shared_ptr<CResultData> m_model; // kept while its undo group is open
    std::unique_ptr<ResultGridState> m_state; // the selection being filled
    QPointer<CDlgFillProgress> m_progress;
    QTimer m_timer;
    QAbstractItemView::EditTriggers m_editTriggers;
    bool m_editTriggersSaved = false;
};
