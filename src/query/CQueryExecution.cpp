/*
 * Runs one SQL text at a time on a query window's session and carries the execution cycle to its
 * end. ExecuteText prepares parameters, resolves the target table and its keys from the catalogue,
 * marks the connection busy and opens a recordset, asynchronously when the provider allows it. The
 * provider's completion event arrives in executionCompleted, which queues onCompletion onto the UI
 * thread, and that starts a CFetchWorker to read the rows. onExecutionFinished clears the busy
 * mark, closes the recordset and reports the elapsed times to the host. A shared atomic cancel
 * flag, the m_completionSeen latch and the m_current pointer are shared between the UI thread, the
 * provider thread and the worker.
 */
#include "CQueryExecution.h"

#include "CFetchWorker.h"
#include "TargetTable.h"
#include "connections/CDBConnections.h"
#include "db/CADOCommand.h"
#include "db/CADODatabase.h"
#include "db/CADORecordset.h"
#include "db/FieldText.h"
#include "db/SharedText.h"
#include "platform/AppSettings.h"
#include "results/CResultData.h"
#include "schema/CDBInfo.h"
#include "sql/ScriptPreparation.h"

#include <QElapsedTimer>

// The cancel flag is held through a shared_ptr because each fetch job keeps a copy of it, so a
// worker can still read the flag after this object is gone.
CQueryExecution::CQueryExecution(ExecutionHost *host, QObject *window, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_window(window)
    , m_cancelFlag(std::make_shared<std::atomic<bool>>(false))
{
    // Every 300 ms onTimer refreshes the running time in status pane 2 while this window's
    // statement executes.
    m_timer.setInterval(300);
    connect(&m_timer, &QTimer::timeout, this, &CQueryExecution::onTimer);
}

CQueryExecution::~CQueryExecution()
{
    // A worker still running stops at its next row; its calls find no receiver.
    m_cancelFlag->store(true);
    releaseSink();
    m_current = nullptr;
}

// A single monotonic clock, started on first use and shared by all executions; ticks are
// milliseconds since that moment, so only their differences matter.
qint64 CQueryExecution::now()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Switching to a different session releases the sink bound to the old connection; setting the same
// session again keeps the sink.
void CQueryExecution::setSession(CADODatabase *session)
{
    if (session != m_session)
        releaseSink();
    m_session = session;
}

bool CQueryExecution::IsConnected() const
{
    return m_session && CDBConnections::instance().IsOpen(m_session);
}

bool CQueryExecution::IsSessionBusy() const
{
    return IsConnected() && m_session->IsBusy();
}

// Busy alone is not enough: the registry records which window started the execution, so another
// window sharing the connection does not count as executing.
bool CQueryExecution::IsExecuting() const
{
    if (!IsConnected() || !m_session->IsBusy())
        return false;
    const ConnectionRecord *record = CDBConnections::instance().Find(m_session);
    return record && record->executingWindow == m_window;
}

// ---- the event sink ------------------------------------------------------------------------

void CQueryExecution::releaseSink()
{
    // Returns at once when no sink is bound. The weak pointer skips the unadvise when the
    // connection has already been destroyed. The cookie is reset to -1 afterwards, so a second
    // call stops at the null check.
    if (!m_sink)
        return;
    m_sink->detach();
    // Through the connection it was advised to: the session may already be gone.
    if (m_sinkCookie != -1) {
        if (const auto connection = m_sinkConnection.lock())
            connection->unadvise(m_sinkCookie);
    }
    m_sink.reset();
    m_sinkConnection.reset();
    m_sinkCookie = -1;
}

// Called for each execution; the old sink is released first, so at most one sink per object is
// advised at a time. A weak reference to the connection is kept for the later unadvise.
void CQueryExecution::BindEventSink()
{
    releaseSink();
    if (!m_session)
        return;
    const auto connection = m_session->connection();
    if (!connection)
        return;
    m_sink = std::make_shared<CATConnectionEvents>(static_cast<CATConnectionEvents::Owner *>(this));
    m_sinkCookie = connection->advise(m_sink);
    m_sinkConnection = connection;
}

const CADORecordset *CQueryExecution::currentRecordset() const
{
    return m_current.load();
}

// The exchange lets the first completion win. A later call is dropped, whether it comes from a
// second provider event or from a substitute completion that ExecuteText already raised after a
// failed open. The detailed errors of the current recordset are preferred over the event's single
// description.
void CQueryExecution::executionCompleted(long recordsAffected, const Ado::ErrorRecord *error)
{
    // Provider thread: keep the count and hand over to the UI thread.
    if (m_completionSeen.exchange(true))
        return;
    QString errorText;
    if (error) {
        if (const CADORecordset *current = m_current.load())
            errorText = CFetchWorker::ConnectionErrors(*current);
        if (errorText.isEmpty())
            errorText = error->description;
    }
    // The lambda captures copies of the count and the text, so nothing from the provider call's
    // error record is needed on the UI thread.
    QMetaObject::invokeMethod(
        this, [this, recordsAffected, errorText] { onCompletion(recordsAffected, errorText); },
        Qt::QueuedConnection);
}

// A completion that arrives after the recordset was released is ignored. Busy is set again for
// this window before the worker starts reading rows.
void CQueryExecution::onCompletion(long recordsAffected, const QString &errorText)
{
    if (!m_recordSet)
        return;
    CDBConnections::instance().SetBusy(m_session, m_window, true);
    startFetch(recordsAffected, errorText);
}

// ---- execution -----------------------------------------------------------------------------

bool CQueryExecution::IsNotSelect(const QString &text, bool commentOut)
{
    // Comments are stripped first only when commentOut is set. After leading whitespace, only the
    // next six characters are compared case-insensitively with "select". For example, "  Select 1"
    // gives false, while "with t as (select 1) select * from t" or an empty text gives true.
    QString copy = commentOut ? ScriptPreparation::RemoveComments(text) : text;
    qsizetype start = 0;
    while (start < copy.size() && copy.at(start).isSpace())
        ++start;
    return QStringView(copy).mid(start, 6).compare(QLatin1String("select"), Qt::CaseInsensitive)
        != 0;
}

// Starts from the placeholder type and no keys, and stops there when the text names no table. When
// the catalogue resolves the name, its schema, exact name and type replace the typed ones,
// although the key lookup still uses the object part as typed. The first catalogue error, from
// either lookup, is kept for the status bar.
void CQueryExecution::resolveTarget(const QString &text)
{
    m_keyColumns.clear();
    m_catalogueError.clear();
    m_targetTable = TargetTableOf(text);
    m_targetType = QStringLiteral("不明");
    if (m_targetTable.isEmpty())
        return;
    const QualifiedName split = SplitQualifiedName(m_targetTable);
    QString owner = split.owner;
    CDBInfo &info = CDBInfo::instance();
    if (const auto object = info.ResolveObject(m_session, split.owner, split.object)) {
        owner = object->schemaName;
        m_targetTable = object->name;
        m_targetType = object->type;
    }
    m_catalogueError = info.LastError();
    QStringList keys;
    info.GetKeyColumns(m_session, owner, split.object, keys);
    if (m_catalogueError.isEmpty())
        m_catalogueError = info.LastError();
    m_keyColumns.append(keys);
}

// Returns false when nothing was started: an empty text, no session, a connection busy with any
// window, a cancelled parameter dialog, or an unconnected session. Once the recordset has been
// asked to open, it returns true even if the open failed, because that failure still travels
// through onCompletion.
bool CQueryExecution::ExecuteText(QString text, bool notSelect)
{
    if (text.isEmpty() || !m_session)
        return false;
    if (IsSessionBusy())
        return false; // one execution per connection at a time

    CDBInfo &info = CDBInfo::instance();
    const bool connected = IsConnected();
    m_isJet = connected && info.IsJet(m_session);
    // Without a connection the capabilities cannot be queried, so asynchronous execution is
    // assumed; such a call returns false further down before anything is opened.
    m_asyncCapable = connected ? info.IsAsyncCapable(m_session) : true;
    m_multipleResults = connected && info.HasMultipleResults(m_session);

    bool parameterised = false;
    if (connected && !m_isJet) {
        ParamPreparationContext context;
        context.session = m_session;
        context.isJet = m_isJet;
        context.command = &m_paramCommand;
        context.paramValues = &m_paramValues;
        // Without an m_ask dialog, the fallback reports the parameters as ignored, so the text
        // runs unchanged; only a cancel that is not an ignore stops the execution.
        const ParamPreparationResult prepared =
            PrepareParameters(context, text, true, m_ask ? m_ask : AskParamValues(
                                  [](QList<ParamValue> &, bool, bool *ignored, bool *) {
                                      *ignored = true; // no dialog: run the text as typed
                                      return false;
                                  }));
        if (prepared.cancelled && !prepared.ignored)
            return false;
        parameterised = prepared.parameterised;
    }

    m_startTick = now();
    m_sqlTick = m_startTick;
    m_cancelFlag->store(false); // a late cancel of the previous cycle must not stop this one
    m_outcomeShown = false;
    if (!connected) {
        // The registry still holds a session that failed to open; one it dropped is gone.
        if (CDBConnections::instance().Find(m_session))
            m_host->showMessage(m_session->GetErrorText());
        return false;
    }

    // The sink is bound before the recordset opens, so this execution's completion event can be
    // received.
    BindEventSink();
    m_current = nullptr;
    // A recordset left from the previous cycle is closed before the new one replaces it.
    if (m_recordSet) {
        m_recordSet->Close();
        m_recordSet.reset();
    }

    resolveTarget(text);

    // With the auto-commit setting 0, a statement that is not a select opens a transaction, which
    // Commit or Rollback later ends.
    if (AppSettings::instance().autoCommit == 0 && notSelect)
        m_session->BeginTrans();

    auto recordSet = std::make_shared<CADORecordset>(m_session);
    recordSet->SetMarkers();

    // Marks this window as the executor before the open, so IsExecuting is true and Cancel works
    // while the provider runs.
    CDBConnections::instance().SetBusy(m_session, m_window, true);

    m_host->repaintNow();
    m_host->setStatusText(0, QStringLiteral("実行中 ..."));

    // Asynchronous execution when the provider supports it, otherwise plain command text. The
    // cursor location setting 2 selects a client cursor, and any other value a server cursor.
    const int options = m_asyncCapable ? Ado::adAsyncExecute : Ado::adCmdText;
    const int location =
        AppSettings::instance().cursorLocation == 2 ? Ado::adUseClient : Ado::adUseServer;
    m_recordSet = recordSet;
    // The latch is reset and m_current is published just before the open, because the provider may
    // raise the completion event during the call.
    m_completionSeen = false;
    m_current = recordSet.get();

    bool opened;
    // A prepared parameter command runs as it is. Non-selects open a keyset cursor with optimistic
    // locking, and selects open a forward-only, read-only cursor.
    if (parameterised) {
        opened = recordSet->ExecuteCommand(*m_paramCommand, location, options);
    } else if (notSelect) {
        opened = recordSet->Open(text, Ado::adOpenKeyset, location, Ado::adLockOptimistic,
                                 options);
    } else {
        opened = recordSet->Open(text, Ado::adOpenForwardOnly, location, Ado::adLockReadOnly,
                                 options);
    }
    if (!opened || recordSet->GetErrorCode() != 0) {
        m_host->setStatusText(0, QStringLiteral("エラーが発生しました"));
        // The provider raises the completion event for a failed open too; should it not
        // have, the cycle still has to end, so it is raised here once.
        if (!m_completionSeen.exchange(true)) {
            const QString error = recordSet->GetErrorText();
            QMetaObject::invokeMethod(
                this, [this, error] { onCompletion(-1, error); }, Qt::QueuedConnection);
        }
    }
    if (!m_timer.isActive())
        m_timer.start();
    return true;
}

// Unlike ExecuteText, an unconnected session leaves session and isJet at their defaults. The
// command and parameter-value slots point into this object, so prepared parameters persist between
// calls.
ParamPreparationContext CQueryExecution::paramContext()
{
    ParamPreparationContext context;
    if (IsConnected()) {
        context.session = m_session;
        context.isJet = CDBInfo::instance().IsJet(m_session);
    }
    context.command = &m_paramCommand;
    context.paramValues = &m_paramValues;
    return context;
}

// ---- the fetch worker ----------------------------------------------------------------------

void CQueryExecution::startFetch(long recordsAffected, const QString &errorText)
{
    // The job is a snapshot of this cycle's members, so later changes to them do not reach a
    // running worker; the cancel flag and the recordset are shared with it through pointers.
    auto job = std::make_shared<FetchJob>();
    job->cancel = m_cancelFlag;
    job->recordSet = m_recordSet;
    job->session = m_session;
    job->isJet = m_isJet;
    job->multipleResults = m_multipleResults;
    job->tableName = m_targetTable;
    job->objectType = m_targetType;
    job->keyColumns = m_keyColumns;
    job->recordsAffected = recordsAffected;
    job->completionError = errorText;
    // The width reserved for NULL cells is the length of the configured nullData text.
    job->nullWidth = int(AppSettings::instance().nullData.size());
    m_fetch = job;
    (new CFetchWorker(this, job))->start();
}

// Clears the busy mark, stops the timer and releases the recordset and the job. It then shows the
// total and SQL times in status pane 2 before telling the host and emitting finished.
void CQueryExecution::onExecutionFinished()
{
    CDBConnections::instance().SetBusy(m_session, m_window, false);
    m_timer.stop();
    m_current = nullptr;
    if (m_recordSet) {
        m_recordSet->Close();
        m_recordSet.reset();
    }
    m_fetch.reset();
    m_endTick = now();
    m_host->setStatusText(2, FinishedText(m_endTick - m_startTick, m_sqlTick - m_startTick));
    // The results are shown, but without the target's keys they cannot be edited: the
    // status bar says why.
    if (!m_catalogueError.isEmpty())
        m_host->setStatusText(0, m_catalogueError);
    m_host->executionFinished();
    Q_EMIT finished();
}

// Timer ticks while this window is not the executor, or after the connection was dropped, show
// nothing.
void CQueryExecution::onTimer()
{
    if (!IsExecuting())
        return;
    m_host->setStatusText(2, RunningText(now() - m_startTick));
}

// ---- cancel and transactions ---------------------------------------------------------------

void CQueryExecution::Cancel()
{
    // Does nothing when this window is not the executor, or once m_outcomeShown has been set.
    if (!IsExecuting() || m_outcomeShown)
        return;
    // While the statement runs the provider is asked to stop; once rows are being read the
    // worker stops between rows (interrupting the provider then would turn the rows read so
    // far into an error).
    if (m_asyncCapable && m_recordSet && !m_fetch)
        m_recordSet->Cancel();
    m_cancelFlag->store(true);
    m_host->setStatusText(0, QStringLiteral("キャンセル中 ..."));
}

// Returns false without a message when there is no open transaction. A non-zero result from the
// session shows its error text and leaves the status bar unchanged.
bool CQueryExecution::Commit()
{
    if (!IsConnected() || !m_session->IsInTransaction())
        return false;
    if (m_session->CommitTrans() != 0) {
        m_host->showMessage(m_session->GetErrorText());
        return false;
    }
    m_host->setStatusText(0, QStringLiteral("現在の接続トランザクションを COMMIT しました。"));
    return true;
}

// Follows the same rule as Commit.
bool CQueryExecution::Rollback()
{
    if (!IsConnected() || !m_session->IsInTransaction())
        return false;
    if (m_session->RollbackTrans() != 0) {
        m_host->showMessage(m_session->GetErrorText());
        return false;
    }
    m_host->setStatusText(0, QStringLiteral("現在の接続トランザクションを ROLLBACK しました。"));
    return true;
}

// ---- texts ---------------------------------------------------------------------------------

QString CQueryExecution::ElapsedText(qint64 seconds)
{
    // Hours and minutes are not padded, and seconds are padded to two digits: 3725 seconds gives
    // "1:2:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds % 3600) / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString CQueryExecution::FinishedText(qint64 totalMs, qint64 sqlMs)
{
    // The millisecond part is appended without padding; for example, 61050 ms total gives
    // "0:1:01.50".
    return QStringLiteral("時間： %1.%2 (SQL: %3.%4)")
        .arg(ElapsedText(totalMs / 1000))
        .arg(totalMs % 1000)
        .arg(ElapsedText(sqlMs / 1000))
        .arg(sqlMs % 1000);
}

QString CQueryExecution::RunningText(qint64 elapsedMs)
{
    // The same format without the SQL part; 2500 ms gives "0:0:02.500".
    return QStringLiteral("時間： %1.%2").arg(ElapsedText(elapsedMs / 1000)).arg(elapsedMs % 1000);
}
