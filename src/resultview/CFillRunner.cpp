/*
 * Drives a ResultFill over a copy of the grid's selection. Run copies the grid state and starts
 * the fill on the grid's result data. It then either steps the fill to the end at once or hands it
 * to the timer, whose ticks each run one step, update the progress window and repaint the grid.
 * end() is the single exit for completion, cancel and destruction: it stops the timer, finishes
 * the fill, removes the progress window, releases the state and model, restores the grid's edit
 * triggers and emits finished().
 */
#include "CFillRunner.h"

#include "CDlgFillProgress.h"
#include "CResultGrid.h"
#include "results/CResultData.h"
#include "results/ResultGridState.h"

#include <QHeaderView>

CFillRunner::CFillRunner(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
    m_timer.setInterval(StepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &CFillRunner::step);
}

CFillRunner::~CFillRunner()
{
    // A fill still running when the runner is destroyed is ended the same way as a cancel.
    Cancel();
}

bool CFillRunner::Run(CResultGrid *grid)
{
    if (isRunning() || !grid || !grid->isLoaded())
        return false;
    // The selection is copied once at the start and kept until end(), so later changes in the grid
    // do not alter what is filled.
    m_state = std::make_unique<ResultGridState>(grid->gridState());
    if (!m_fill.Start(*grid->resultData(), *m_state, grid->isEditable())) {
        m_state.reset();
        return false;
    }
    m_grid = grid;
    m_model = grid->resultData();
    // Fills of up to DirectLimit cells are stepped to completion inside this call, with no timer
    // or progress window.
    if (m_fill.Total() <= ResultFill::DirectLimit) {
        while (!m_fill.Step()) {
        }
        end();
        return true;
    }
    m_editTriggers = grid->editTriggers();
    m_editTriggersSaved = true;
    // The old triggers are saved so end() can restore them. Until then typing cannot start an edit
    // between steps.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_progress = new CDlgFillProgress(m_fill.Total(), m_owner);
    connect(m_progress, &CDlgFillProgress::cancelRequested, this, &CFillRunner::Cancel);
    m_progress->show();
    const QPoint centre = m_owner->mapToGlobal(m_owner->rect().center());
    m_progress->move(centre - m_progress->rect().center());
    m_progress->raise();
    m_progress->activateWindow();
    m_timer.start();
    return true;
}

void CFillRunner::step()
{
    const bool done = m_fill.Step();
    if (m_progress)
        m_progress->setProcessed(m_fill.Processed());
    if (m_grid)
        m_grid->viewport()->update();
    if (done)
        end();
}

void CFillRunner::Cancel()
{
    if (isRunning())
        end();
}

void CFillRunner::end()
{
    m_timer.stop();
    m_fill.Finish();
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    // m_grid is cleared before finished() is emitted, so isRunning() is false for its receivers
    // and a further Cancel does nothing.
    CResultGrid *grid = m_grid;
    m_grid = nullptr;
    m_state.reset();
    // The model is released only after Finish, which holds it while its undo group is open.
    m_model.reset();
    if (grid) {
        if (m_editTriggersSaved)
            grid->setEditTriggers(m_editTriggers);
        m_editTriggersSaved = false;
        grid->viewport()->update();
        // The row-number header is repainted as well as the cells.
        grid->verticalHeader()->viewport()->update();
    }
    Q_EMIT finished();
}
