#pragma once

// Steps the main-window tests share: a shown main window with a query window on a SQLite
// file, and a query run through the command route until its first result tab is loaded.

#include "app/CMainFrame.h"
#include "editor/CQryView.h"
#include "query/CChildFrame.h"
#include "query/CResultView.h"
#include "resultview/CResultGrid.h"
#include "widgets/CommandIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

namespace MainWindowSteps {

// Shows main and opens a query window connected to the SQLite file db (null on failure).
inline CChildFrame *openOnSqlite(CMainFrame &main, const QString &db)
{
    main.resize(1000, 700);
    main.show();
    QApplication::setActiveWindow(&main);
    return main.openQueryWindow(nullptr, "work/t",
                                QStringLiteral("Provider=SQLite;Data Source=%1").arg(db), {},
                                true);
}

// Runs sql in frame with F5 through the main window; the grid of the first result, or null.
inline CResultGrid *runToGrid(CMainFrame &main, CChildFrame *frame, const QString &sql)
{
    frame->editor()->SetText(sql);
    main.updateCommandStates();
    if (!main.routeCommand(Cmd::Execute))
        return nullptr;
    QElapsedTimer timer;
    timer.start();
    while ((frame->IsExecuting() || frame->resultView()->resultPageCount() == 0)
           && timer.elapsed() < 15000)
        QTest::qWait(10);
    return frame->resultView()->resultGrid(0);
}

} // namespace MainWindowSteps
