#pragma once

#include "db/ado/AdoProvider.h"
#include "db/pg/PgHandle.h"
#include "db/pg/PgTypes.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace Ado {

// The results of a command text on PostgreSQL: the text goes to the server as one query
// (or, with parameters, as one statement with bound values) and its results come back in
// order, rows one at a time (single-row mode), so no result is ever held whole. Values are
// the server's text; bytea values are decoded only when asked for.
class PgResult : public ResultStream, private PgHandle::User
{
public:
    PgResult(std::shared_ptr<PgHandle> handle, const QString &text,
             const QList<Parameter> &parameters, int timeoutSeconds);
    ~PgResult() override;

    void start() override;
    const QList<FieldInfo> &fields() const override { return m_fields; }
    bool fetch() override;
    void value(int column, Variant &out) override;
    qint64 actualSize(int column) override;
    bool appendPlainText(int column, QString &out, bool &isNull) override;
    bool valueIsBytes(int column) override;
    long recordsAffected() const override { return m_recordsAffected; }
    bool nextResult() override;
    void cancel() override;

private:
    void detach() override;
    void send();
    // The next result of the query (from those read ahead, or off the connection), or
    // null after the last. Under the lock.
    pg_result *nextRaw();
    pg_result *readFromConnection();
    // Makes the next statement's result current, reading on past statements without rows
    // so that an error later in the text is reported before their counts are. False when
    // there is none.
    bool advance();
    void describe(pg_result *res);
    void discardRows();
    void drain();
    [[noreturn]] void throwFor(pg_result *res);
    void checkUsable();

    std::shared_ptr<PgHandle> m_handle;
    QString m_text;
    QList<Parameter> m_parameters;
    int m_timeout = 0;

    std::deque<pg_result *> m_ahead; // results read but not yet used, in order
    bool m_sent = false;
    bool m_done = true;              // the connection has no more results of this query
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancelled{false};
    bool m_timedOut = false;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();

    QList<FieldInfo> m_fields;
    std::vector<PgTypes::Kind> m_kinds;
    pg_result *m_head = nullptr; // the current statement's first row or its end, unread
    pg_result *m_row = nullptr;  // the current row's result (one row in single-row mode)
    int m_index = 0;             // the current row in it
    bool m_rowsDone = true;
    long m_recordsAffected = -1;
};

} // namespace Ado
