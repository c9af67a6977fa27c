/*
 * Connects a query window to a database session, either by joining a session another window
 * already uses or by creating and opening a new one in the registry. openSession does the open,
 * the log-in retry and the registration; connectQueryWindow wraps it with the connection choice,
 * the status texts and the schema read, and reports progress only through the request's callbacks.
 */
#include "ConnectQueryWindow.h"
#include "widgets/WaitCursor.h"

#include "CDBConnections.h"
#include "CDlgDBConnect.h"
#include "CDlgLogin.h"
#include "ConnectionMessages.h"
#include "ConnectionProfile.h"
#include "ProfileList.h"
#include "db/CADODatabase.h"
#include "platform/AppSettings.h"

#include <QApplication>

namespace {

// The error code for which the log-in dialog is offered instead of a warning.
constexpr Ado::Status AuthenticationFailed = 0x80040E4D;


void status(const ConnectRequest &request, const QString &text)
{
    // Every status callback is optional; a request without one simply gets no texts.
    if (request.statusText)
        request.statusText(text);
}

} // namespace

bool openSession(QWidget *window, CADODatabase *session, const QString &name,
                 const QString &connectionText)
{
    session->SetName(name);
    bool opened = false;
    {
        // The wait cursor covers only the open, so it is gone before a warning or the log-in
        // dialog appears.
        WaitCursor wait;
        opened = session->Open(connectionText, QString(), QString());
    }
    if (!opened) {
        if (session->GetErrorCode() != AuthenticationFailed) {
            ConnectionMessages::warning(window, session->GetErrorText());
            // Any other failure ends here without registering the session.
            return false;
        }
        CDlgLogin login(session, window);
        if (login.exec() != QDialog::Accepted)
            return false;

        // A user changed in the dialog is written back into the session's connection text, so the
        // stored text matches the accepted log-in.
        ConnectionProfile profile(session->GetName(), session->GetConnectionText());
        if (profile.user != login.user()) {
            profile.user = login.user();
            session->SetConnectionText(profile.compose());
        }
        if (login.saveCredentials()) {
            ProfileList &profiles = ProfileList::instance();
            const qsizetype index = profiles.indexOf(session->GetName());
            // Credentials go only into an existing profile of that name; no profile is added.
            if (index >= 0) {
                // A profile that could no longer be stored whole keeps its old text.
                const QString problem = ProfileList::storageProblem(profiles.at(index).name,
                                                                    session->GetConnectionText());
                if (problem.isEmpty())
                    profiles[index].parse(session->GetConnectionText());
                else
                    ConnectionMessages::warning(window, problem);
            }
        }
    }
    // Reached after a successful first open or an accepted log-in; both count as opened.
    CDBConnections::instance().RegisterOpened(session);
    return true;
}

ConnectResult connectQueryWindow(const ConnectRequest &request)
{
    ConnectResult result;
    CDBConnections &registry = CDBConnections::instance();

    if (request.shareSession) {
        registry.AttachWindow(request.shareSession, request.window);
        if (!request.shareSession->IsBusy() && request.bindEventSink)
            request.bindEventSink(request.shareSession);
        status(request, QString());
        result.connected = true;
        result.session = request.shareSession;
        result.name = request.shareSession->GetName();
        result.connectionText = request.shareSession->GetConnectionText();
        return result;
    }
    if (!request.askForConnection)
        return result;

    status(request, QStringLiteral("接続中..."));
    QWidget *dialogParent = request.dialogParent ? request.dialogParent : request.window;
    QString name = request.profileName;
    QString text = request.connectionText;
    if (text.isEmpty()) {
        const CDlgDBConnect::Choice choice = CDlgDBConnect::choose(dialogParent);
        if (!choice.ok) {
            status(request, QString());
            return result;
        }
        name = choice.name;
        text = choice.connectionText;
    }

    // The session is created before the open, so it is returned, and held by the registry, even
    // when the open fails.
    CADODatabase *session = registry.CreateForWindow(request.window);
    session->SetConnectTimeout(AppSettings::instance().connectTimeout);
    result.session = session;
    result.name = name;
    result.connectionText = text;
    const bool opened = openSession(dialogParent, session, name, text);

    status(request, QString());
    // The status is cleared before this check, so a failed open leaves pane 0 empty.
    if (!session->IsOpen())
        return result;

    status(request, QStringLiteral("データベース情報取得..."));
    QString catalogueError;
    {
        WaitCursor wait;
        // The command time-out is applied only after the schema read, so the read runs under the
        // session's earlier command time-out.
        if (request.readSchemaInfo)
            catalogueError = request.readSchemaInfo(session);
        session->SetCommandTimeout(AppSettings::instance().commandTimeout);
    }
    status(request, catalogueError.isEmpty() ? QStringLiteral("データベース情報取得成功.")
                                             : catalogueError);
    // A failed catalogue read does not change connected; only the open result does.
    result.connected = opened;
    return result;
}
