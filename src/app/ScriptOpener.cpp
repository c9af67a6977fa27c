/*
 * Opens SQL scripts for the main window from the open dialog, the recent-file list or dropped
 * files, and keeps the recent-file actions' texts current. openScript is the common step. It loads
 * into the active query window after an optional save, or opens a new unconnected window when none
 * is active. The recent list comes from AppSettings, and a recent entry that fails to open is
 * removed from it.
 */
#include "ScriptOpener.h"

#include "CMainFrame.h"
#include "platform/AppSettings.h"
#include "query/CChildFrame.h"
#include "query/CQorvaneDoc.h"
#include "widgets/CommandIds.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QFileDialog>

ScriptOpener::ScriptOpener(CMainFrame &main)
    : m_main(main)
{
}

CChildFrame *ScriptOpener::openScript(const QString &path)
{
    // Shows the wait cursor until the function returns.
    WaitCursor wait;
    CChildFrame *active = m_main.activeQueryWindow();
    if (!active)
        return m_main.openQueryWindow(nullptr, QString(), QString(), path, false);
    CQorvaneDoc *doc = active->document();
    // A false answer cancels, leaving the window's text unchanged and returning null.
    if (!doc->AskToSave())
        return nullptr;
    if (!doc->LoadScript(path))
        return nullptr;
    // The window keeps its connection.
    doc->TakePath(path);
    return active;
}

void ScriptOpener::openScriptCommand()
{
    QString path;
    // A set m_openPath supplies the path in place of the file dialog; an empty path does nothing.
    if (m_openPath) {
        path = m_openPath(&m_main);
    } else {
        QFileDialog dialog(&m_main, QStringLiteral("開く"), QString(),
                           QStringLiteral("すべてのファイル (*.*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (!path.isEmpty())
        openScript(path);
    m_main.updateCommandStates();
}

void ScriptOpener::openRecentFile(int index)
{
    const QStringList files = AppSettings::instance().recentFiles;
    if (index < 0 || index >= files.size())
        return;
    const QString path = files.at(index);
    // An entry that cannot be opened, or whose save prompt was cancelled, is dropped from the
    // recent list.
    if (!openScript(path))
        AppSettings::instance().removeRecentFile(path);
    m_main.updateCommandStates();
}

void ScriptOpener::openDroppedFiles(CChildFrame *frame, const QStringList &paths)
{
    for (const QString &path : paths) {
        // Paths over 259 characters are skipped.
        if (path.size() > 259)
            continue;
        // Stops once the target window is no longer listed among the query windows.
        if (!m_main.queryWindows().contains(frame))
            break;
        // A connected window lends its session, profile and connection text to each new window;
        // otherwise each opens unconnected.
        if (m_main.isOpen(frame))
            m_main.openQueryWindow(frame->session(), frame->profileName(),
                                   frame->connectionText(), path, false);
        else
            m_main.openQueryWindow(nullptr, QString(), QString(), path, false);
    }
}

void ScriptOpener::updateRecentFileActions()
{
    const QStringList &files = AppSettings::instance().recentFiles;
    // With two files, actions 1 and 2 read "&1 path" and "&2 path", and 3 and 4 are hidden. With
    // no files, only action 1 shows, with the placeholder text.
    for (int i = 0; i < AppSettings::RecentFileCount; ++i) {
        QAction *action = m_main.action(Cmd::FileMru1 + i);
        if (!action)
            continue;
        QString label;
        if (i < files.size()) {
            // "&1 name": the full path is the status-bar prompt's companion, the tool tip.
            QString shown = files.at(i);
            // Doubling '&' keeps ampersands in the path from becoming mnemonics.
            shown.replace(QLatin1Char('&'), QLatin1String("&&"));
            label = QStringLiteral("&%1 %2").arg(i + 1).arg(shown);
        } else {
            label = QStringLiteral("最近使ったﾌｧｲﾙ");
        }
        // Text and visibility are set only when they differ, to avoid needless change signals.
        if (action->text() != label)
            action->setText(label);
        // Without entries one disabled placeholder stands in the menu.
        const bool visible = i < files.size() || (i == 0 && files.isEmpty());
        if (action->isVisible() != visible)
            action->setVisible(visible);
    }
}
