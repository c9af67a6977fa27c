#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class CChildFrame;
class CMainFrame;
class QWidget;

// Opening scripts from the main window: the file-open command, the four recent-file commands
// of the file menu and their labels, and script files dropped on an editor. UI thread only.
class ScriptOpener
{
public:
    explicit ScriptOpener(CMainFrame &main);

    // Opens a script: into the active query window (after its save question), or into a new
    // unconnected window when none is active. None when the load failed or was cancelled.
    CChildFrame *openScript(const QString &path);
    // The file-open command: the open dialog, then openScript.
    void openScriptCommand();
    // A recent file by its place in the list; a file that no longer loads leaves the list.
    void openRecentFile(int index);
    // Each dropped file (a path of at most 259 characters) in a window of its own, on the
    // connection of the window it was dropped on.
    void openDroppedFiles(CChildFrame *frame, const QStringList &paths);
    // Labels and visibility of the four recent-file commands.
    void updateRecentFileActions();

    // The open dialog; tests replace it (an empty path = cancelled).
    void setOpenPathProvider(std::function<QString(QWidget *)> provider)
    {
        m_openPath = std::move(provider);
    }

private:
    CMainFrame &m_main;
    std::function<QString(QWidget *)> m_openPath;
};
