/*
 * Runs the main window's modal dialogs and opens the help file with xdg-open. A guarded pointer
 * tracks the last viewer process that was started, so it can be stopped before a new one starts
 * and when this object is destroyed.
 */
#include "MainFrameDialogs.h"

#include "CAboutDlg.h"
#include "OptionsDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

MainFrameDialogs::MainFrameDialogs(QWidget *window)
    : m_window(window)
{
}

MainFrameDialogs::~MainFrameDialogs()
{
    // QPointer is null once the process has deleted itself. A running one gets at most one second
    // to end.
    if (m_helpProcess && m_helpProcess->state() != QProcess::NotRunning) {
        m_helpProcess->terminate();
        m_helpProcess->waitForFinished(1000);
    }
}

void MainFrameDialogs::showOptions()
{
    OptionsDialog dialog(m_window);
    dialog.exec();
}

void MainFrameDialogs::showAbout()
{
    CAboutDlg dialog(m_window);
    dialog.exec();
}

QString MainFrameDialogs::helpPath() const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Qorvane.html"));
}

QString MainFrameDialogs::helpErrorText(const QString &path, const QString &platformText)
{
    // The result is the path, the fixed error line, a blank line, then the platform's message.
    return QStringLiteral("%1%2").arg(path + QStringLiteral("を開くときにエラーが発生しました：　　　\n\n"),
                                      platformText);
}

void MainFrameDialogs::openHelp()
{
    const QString path = helpPath();
    QString error;
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("指定されたファイルが見つかりません。");
    } else {
        // A viewer still running from an earlier call is stopped before a new one starts.
        if (m_helpProcess && m_helpProcess->state() != QProcess::NotRunning)
            m_helpProcess->terminate();
        auto *process = new QProcess(m_window);
        // The process removes itself when it finishes, and that also clears m_helpProcess.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->start(QStringLiteral("xdg-open"), {path});
        // If the viewer does not start within 3 seconds, its error string is shown and the process
        // is scheduled for deletion.
        if (!process->waitForStarted(3000)) {
            error = process->errorString();
            process->deleteLater();
        } else {
            m_helpProcess = process;
        }
    }
    if (!error.isEmpty())
        QMessageBox::information(m_window, QStringLiteral("Qorvane"), helpErrorText(path, error));
}
