/*
 * Wraps one sqlite3 connection so that a single statement step can be stopped by its own cancel
 * flag or time-out. step() stores the flag and the deadline in fields while holding lock(). The
 * progress and busy handlers read those fields while the step runs, and step() clears them
 * afterwards. lastError() turns the connection's error into a ComError and tells a passed deadline
 * apart from a cancel.
 */
#include "db/sqlite/SqliteHandle.h"

#include <sqlite3.h>

namespace Ado {

const QString SqliteHandle::Source = QStringLiteral("SQLite");

namespace {
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

SqliteHandle::SqliteHandle(sqlite3 *db)
    : m_db(db)
{
    // The progress handler runs every 4000 virtual machine instructions, so a cancel or a passed
    // deadline is noticed within that many instructions.
    sqlite3_progress_handler(m_db, 4000, &SqliteHandle::progress, this);
    sqlite3_busy_handler(m_db, &SqliteHandle::busy, this);
}

int SqliteHandle::busy(void *self, int attempt)
{
    // Runs inside a call that holds lock(). A locked database is waited for until the
    // statement's time-out (the default command time-out outside a statement) or a cancel.
    auto *handle = static_cast<SqliteHandle *>(self);
    if (handle->m_cancelFlag && handle->m_cancelFlag->load(std::memory_order_relaxed))
        return 0;
    const qint64 now = nowMs();
    if (attempt == 0)
        handle->m_busySince = now;
    // A step with a time-out uses its deadline. A step with a cancel flag but no time-out waits
    // until it is cancelled. Outside a step, the wait counts from the first attempt: a first busy
    // call at 1000 ms gives up at 31000 ms.
    const qint64 deadline = handle->m_deadline != 0 ? handle->m_deadline
                            : handle->m_cancelFlag  ? 0
                                                    : handle->m_busySince + DefaultBusyMs;
    if (deadline != 0 && now >= deadline)
        return 0;
    // Returning 1 makes SQLite retry the lock after this 10 ms pause.
    sqlite3_sleep(10);
    return 1;
}

SqliteHandle::~SqliteHandle()
{
    sqlite3_close_v2(m_db);
}

int SqliteHandle::progress(void *self)
{
    // Runs inside sqlite3_step, with lock() held by step().
    auto *handle = static_cast<SqliteHandle *>(self);
    if (handle->m_cancelFlag && handle->m_cancelFlag->load(std::memory_order_relaxed))
        return 1;
    if (handle->m_deadline != 0 && nowMs() > handle->m_deadline) {
        // Remembered so that lastError reports a time-out rather than a cancel.
        handle->m_deadlinePassed = true;
        return 1;
    }
    return 0;
}

int SqliteHandle::step(sqlite3_stmt *stmt, const std::atomic<bool> *cancelled, int timeoutSeconds,
                       ComError *error)
{
    const auto guard = lock();
    m_cancelFlag = cancelled;
    m_deadlinePassed = false;
    // For example, a time-out of 30 seconds gives a deadline 30000 ms from now.
    m_deadline = timeoutSeconds > 0 ? nowMs() + qint64(timeoutSeconds) * 1000 : 0;
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && error)
        *error = lastError(cancelled && cancelled->load());
    // Cleared so that the busy handler falls back to the default wait outside steps.
    m_cancelFlag = nullptr;
    m_deadline = 0;
    return rc;
}

Status SqliteHandle::statusFor(int sqliteCode)
{
    // Extended codes keep the primary code in the low byte, so SQLITE_CONSTRAINT_UNIQUE maps like
    // SQLITE_CONSTRAINT.
    switch (sqliteCode & 0xff) {
    case SQLITE_ERROR:
        return DB_E_ErrorsInCommand;
    case SQLITE_CONSTRAINT:
        return DB_E_IntegrityViolation;
    case SQLITE_INTERRUPT:
        return DB_E_Canceled;
    case SQLITE_AUTH:
    case SQLITE_PERM:
        return DB_Sec_E_AuthFailed;
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return DB_E_DataOverflow;
    default:
        return E_Fail;
    }
}

ComError SqliteHandle::lastError(bool cancelled) const
{
    // lock() is not const. The mutex is recursive, so this also works when called from step(),
    // which already holds it.
    const auto guard = const_cast<SqliteHandle *>(this)->lock();
    const int code = sqlite3_extended_errcode(m_db);
    if ((code & 0xff) == SQLITE_INTERRUPT) {
        // When both a cancel and a passed deadline happened, the cancel is reported.
        if (m_deadlinePassed && !cancelled)
            return ComError(DB_E_AbortLimitReached, Source,
                            QStringLiteral("クエリがタイムアウトしました。"));
        return ComError(DB_E_Canceled, Source, QStringLiteral("操作はキャンセルされました。"));
    }
    return ComError(statusFor(code), Source, QString::fromUtf8(sqlite3_errmsg(m_db)));
}

} // namespace Ado
