#pragma once

#include <QPointer>
#include <QString>

class QProcess;
class QWidget;

// The main window's own dialogs and its help: the options sheet, the about box, and the help
// file opened in the desktop's viewer, a failure told in a message box. A viewer still
// running is stopped when this object goes. UI thread only.
class MainFrameDialogs
{
public:
    explicit MainFrameDialogs(QWidget *window);
    ~MainFrameDialogs();

    void showOptions();
    void showAbout();
    void openHelp();
    QString helpPath() const;

    // The error text shown when the help file cannot be opened.
    static QString helpErrorText(const QString &path, const QString &platformText);

private:
    QWidget *m_window;
    QPointer<QProcess> m_helpProcess;
};
