/*
 * Streams the results of one command text over a shared PgHandle, using libpq's asynchronous API
 * in single-row mode. start claims the connection, sends the text and waits, with the optional
 * timeout, for the first result. fetch then hands out rows one at a time and nextResult moves on
 * to the next statement's result. Results pulled off the connection early, when another user
 * detaches this one or when command results are scanned for a later error, wait in m_ahead and are
 * used before the connection is read again. Cancellation and timeout send cancel requests and turn
 * the resulting error into the canceled or abort-limit code; the destructor cancels a running
 * statement, drains everything and releases the connection.
 */
#include "db/pg/PgResult.h"

#include "db/Utf8Text.h"
#include "db/common/ServerText.h"
#include "db/pg/PgSqlText.h"

#include <QSet>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>
#include <limits>
#include <poll.h>

namespace Ado {

namespace {

using Clock = std::chrono::steady_clock;
// The poll wait and the least interval between repeated cancel requests.
constexpr auto CancelRepeat = std::chrono::milliseconds(100);

} // namespace

// Only stores its arguments; nothing is sent before start().
PgResult::PgResult(std::shared_ptr<PgHandle> handle, const QString &text,
                   const QList<Parameter> &parameters, int timeoutSeconds)
    : m_handle(std::move(handle))
    , m_text(text)
    , m_parameters(parameters)
    , m_timeout(timeoutSeconds)
{}

// The lock is held for the whole teardown, so no other user gets the connection until every result
// of this text has been read off and freed.
PgResult::~PgResult()
{
    auto guard = m_handle->lock();
    // The rest of the rows is not wanted: a statement still running is cancelled (not one
    // the server has finished, whose cancel could reach the next statement instead).
    if (!m_done && m_handle->conn() && PQtransactionStatus(m_handle->conn()) == PQTRANS_ACTIVE)
        m_handle->cancel();
    drain();
    m_handle->release(this);
}

void PgResult::checkUsable()
{
    if (!m_handle->isOpen())
        throw ComError(AdErrObjectClosed, PgHandle::Source, statusMessage(AdErrObjectClosed));
}

// The timeout covers only the wait for the first result. With 30 seconds the deadline is now plus
// 30 s; it is reset to max afterwards, so reading rows has no limit, and 0 means no deadline. A
// text with no result at all leaves no fields and -1 affected records.
void PgResult::start()
{
    auto guard = m_handle->lock();
    checkUsable();
    if (m_cancelled)
        throw ComError(DB_E_Canceled, PgHandle::Source, statusMessage(DB_E_Canceled));
    m_handle->ensureTransaction();
    m_handle->claim(this);
    send();
    m_deadline = m_timeout > 0 ? Clock::now() + std::chrono::seconds(m_timeout)
                               : Clock::time_point::max();
    const bool any = advance();
    m_deadline = Clock::time_point::max();
    if (!any) {
        m_fields.clear();
        m_recordsAffected = -1;
    }
}

// rewriteParameters returns the server text and, in order, the index in m_parameters for each
// placeholder. An empty order uses the simple protocol, which accepts several statements. A
// negative entry is a placeholder with no matching parameter.
void PgResult::send()
{
    PGconn *conn = m_handle->conn();
    QList<int> order;
    const QString text = m_parameters.isEmpty()
                             ? m_text
                             : PgSqlText::rewriteParameters(m_text, m_parameters, order);
    int sent = 0;
    if (order.isEmpty()) {
        sent = PQsendQuery(conn, text.toUtf8().constData());
    } else {
        // Bound values need the extended protocol, which takes one statement.
        if (PgSqlText::statementCount(m_text) > 1)
            throw ComError(DB_E_ErrorsInCommand, PgHandle::Source,
                           QStringLiteral("パラメータを含むテキストは 1 つの文でなければなりません"
                                          "（%1 個の文があります）。")
                               .arg(PgSqlText::statementCount(m_text)));
        // Both vectors are sized up front, so the pointers into values stay valid while it is
        // filled.
        std::vector<QByteArray> values(size_t(order.size()));
        std::vector<const char *> pointers(size_t(order.size()), nullptr);
        for (qsizetype k = 0; k < order.size(); ++k) {
            if (order[k] < 0)
                throw ComError(DB_E_ErrorsInCommand, PgHandle::Source,
                               QStringLiteral("パラメータ %1 に値が指定されていません。").arg(k + 1));
            bool isNull = false;
            values[size_t(k)]
                = ServerText::parameterText(m_parameters[order[k]].value, isNull, true);
            if (!isNull)
                pointers[size_t(k)] = values[size_t(k)].constData();
        }
        sent = PQsendQueryParams(conn, text.toUtf8().constData(), int(order.size()), nullptr,
                                 pointers.data(), nullptr, nullptr, 0);
    }
    if (!sent)
        throw m_handle->errorFor(nullptr);
    // Single-row mode has to be requested right after sending, before any result is read; its
    // return is not checked, which is why fetch also handles results of several rows.
    PQsetSingleRowMode(conn);
    m_sent = true;
    m_done = false;
    m_running = true;
}

// Returns the next result of the text, or null once none remain. While libpq is busy it polls the
// socket for at most 100 ms at a time, so the deadline and repeated cancels are checked about ten
// times a second.
pg_result *PgResult::readFromConnection()
{
    if (m_done)
        return nullptr;
    PGconn *conn = m_handle->conn();
    if (!conn) {
        m_done = true;
        m_running = false;
        return nullptr;
    }
    // Most rows are already buffered: the clock is read only once a wait begins.
    auto lastCancel = PQisBusy(conn) ? Clock::now() - CancelRepeat : Clock::time_point();
    while (PQisBusy(conn)) {
        const auto now = Clock::now();
        // The timeout sends its cancel only once; m_timedOut later turns the error into
        // DB_E_AbortLimitReached.
        if (!m_timedOut && now >= m_deadline) {
            m_timedOut = true;
            m_handle->cancel();
            lastCancel = now;
        }
        // A cancel that reached the server before the statement did is lost: it is
        // repeated until the statement ends.
        if (m_cancelled && now - lastCancel >= CancelRepeat) {
            m_handle->cancel();
            lastCancel = now;
        }
        pollfd fd{PQsocket(conn), POLLIN, 0};
        if (fd.fd < 0)
            break;
        // The return of poll is not checked: input is consumed on a timeout as well, and the loop
        // tests the busy state again.
        poll(&fd, 1, int(CancelRepeat.count()));
        if (!PQconsumeInput(conn))
            break; // PQgetResult reports the failure
    }
    pg_result *res = PQgetResult(conn);
    for (;;) {
        if (!res)
            break;
        const ExecStatusType status = PQresultStatus(res);
        if (status == PGRES_COPY_OUT) {
            // COPY ... TO STDOUT: the data has nowhere to go here.
            PQclear(res);
            char *buffer = nullptr;
            // In blocking mode PQgetCopyData returns -1 at the end of the data and -2 on an error;
            // either ends the loop.
            while (PQgetCopyData(conn, &buffer, 0) > 0)
                PQfreemem(buffer);
            res = PQgetResult(conn);
            continue;
        }
        if (status == PGRES_COPY_IN) {
            PQclear(res);
            // Ending the COPY with an error message makes the server fail it, so the next result
            // is that error.
            PQputCopyEnd(conn, "COPY FROM STDIN is not supported here");
            res = PQgetResult(conn);
            continue;
        }
        break;
    }
    // No further result means the whole text is done and the connection is free for another user.
    if (!res) {
        m_done = true;
        m_running = false;
        m_handle->release(this);
    }
    return res;
}

// Queued results come first, so results keep the order the server sent them in.
pg_result *PgResult::nextRaw()
{
    if (!m_ahead.empty()) {
        pg_result *res = m_ahead.front();
        m_ahead.pop_front();
        return res;
    }
    return readFromConnection();
}

// Called by PgHandle::claim under the handle's lock. All remaining results go into memory, one per
// row in single-row mode.
void PgResult::detach()
{
    while (!m_done) {
        if (pg_result *res = readFromConnection())
            m_ahead.push_back(res);
    }
}

// Frees everything held or still on the connection and marks the rows done; afterwards the
// connection has no results pending for this text.
void PgResult::drain()
{
    for (pg_result *res : m_ahead)
        PQclear(res);
    m_ahead.clear();
    PQclear(m_head);
    m_head = nullptr;
    PQclear(m_row);
    m_row = nullptr;
    while (!m_done)
        PQclear(readFromConnection());
    m_rowsDone = true;
}

// Draining comes first because a server-closed connection is only found out while reading. A
// timeout or a cancel replaces the code but keeps the server's message.
void PgResult::throwFor(pg_result *res)
{
    drain(); // first: a connection that the server closed is found out here
    ComError error = m_handle->errorFor(res);
    PQclear(res);
    if (m_timedOut || m_cancelled) {
        ErrorRecord record = error.record();
        record.code = m_timedOut ? DB_E_AbortLimitReached : DB_E_Canceled;
        error = ComError(record);
    }
    throw error;
}

// Resets the per-result state and moves to the next result, returning false when there is none.
// Only tags starting INSERT, UPDATE, DELETE or MERGE set a count: UPDATE 3 gives 3, while CREATE
// TABLE leaves -1.
bool PgResult::advance()
{
    m_fields.clear();
    m_kinds.clear();
    m_recordsAffected = -1;
    m_rowsDone = true;
    pg_result *res = nextRaw();
    if (!res) {
        if (m_handle->conn() && PQstatus(m_handle->conn()) == CONNECTION_BAD)
            throw m_handle->errorFor(nullptr);
        return false;
    }
    switch (PQresultStatus(res)) {
    case PGRES_SINGLE_TUPLE:
    case PGRES_TUPLES_OK:
        describe(res);
        return true;
    case PGRES_COMMAND_OK:
    case PGRES_EMPTY_QUERY: {
        const char *tag = PQcmdStatus(res);
        const bool changesRows = std::strncmp(tag, "INSERT", 6) == 0
                                 || std::strncmp(tag, "UPDATE", 6) == 0
                                 || std::strncmp(tag, "DELETE", 6) == 0
                                 || std::strncmp(tag, "MERGE", 5) == 0;
        const char *count = PQcmdTuples(res);
        if (changesRows && *count)
            m_recordsAffected = std::atol(count);
        PQclear(res);
        // The statements of a text run as one transaction unless it says otherwise: the
        // counts of statements that a later error undoes are not reported as done.
        while (m_ahead.empty() || PQresultStatus(m_ahead.back()) == PGRES_COMMAND_OK) {
            pg_result *next = readFromConnection();
            if (!next)
                break;
            const ExecStatusType status = PQresultStatus(next);
            if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE
                || status == PGRES_NONFATAL_ERROR)
                throwFor(next);
            m_ahead.push_back(next);
        }
        return true;
    }
    default:
        throwFor(res);
    }
}

// Every column starts out nullable and loses the flags only when the catalogue marks its table
// column not-null. The lookup goes through the second connection because this result occupies the
// main one.
void PgResult::describe(pg_result *res)
{
    const int count = PQnfields(res);
    m_kinds.resize(size_t(count));
    QList<unsigned> tables;
    for (int i = 0; i < count; ++i) {
        FieldInfo info = PgTypes::fieldFor(PQftype(res, i), PQfmod(res, i), m_kinds[size_t(i)]);
        info.name = QString::fromUtf8(PQfname(res, i));
        info.attributes |= adFldIsNullable | adFldMayBeNull;
        m_fields.append(info);
        const Oid table = PQftable(res, i);
        if (table != InvalidOid && PQftablecol(res, i) > 0 && !tables.contains(table))
            tables.append(table);
    }
    if (!tables.isEmpty()) {
        const auto flags = m_handle->notNullFlags(tables);
        for (int i = 0; i < count; ++i) {
            const QPair<unsigned, int> key{PQftable(res, i), PQftablecol(res, i)};
            for (const auto &[column, notNull] : flags)
                if (column == key && notNull)
                    m_fields[i].attributes &= ~(adFldIsNullable | adFldMayBeNull);
        }
    }
    // A single-row result, or a result that has rows, is kept as m_head for the first fetch. A
    // zero-row TUPLES_OK is an empty set and is freed.
    if (PQresultStatus(res) == PGRES_SINGLE_TUPLE || PQntuples(res) > 0) {
        m_head = res;
        m_rowsDone = false;
    } else {
        PQclear(res); // no rows
    }
}

// In single-row mode each row is its own SINGLE_TUPLE result, and a zero-row TUPLES_OK ends the
// set. Rows inside a result of several rows are stepped through without taking the lock.
bool PgResult::fetch()
{
    if (m_rowsDone)
        return false;
    if (m_row && m_index + 1 < PQntuples(m_row)) {
        ++m_index; // a result of several rows (single-row mode not in effect)
        return true;
    }
    auto guard = m_handle->lock();
    // A current row that was TUPLES_OK means a result of several rows has been used up, which ends
    // the set.
    const bool last = m_row && PQresultStatus(m_row) == PGRES_TUPLES_OK;
    PQclear(m_row);
    m_row = nullptr;
    m_index = 0;
    if (last) {
        m_rowsDone = true;
        return false;
    }
    if (m_cancelled) {
        drain();
        throw ComError(DB_E_Canceled, PgHandle::Source, statusMessage(DB_E_Canceled));
    }
    pg_result *res = m_head;
    m_head = nullptr;
    if (!res)
        res = nextRaw();
    if (!res) {
        m_rowsDone = true;
        if (!m_handle->isOpen())
            throw ComError(AdErrObjectClosed, PgHandle::Source, statusMessage(AdErrObjectClosed));
        if (PQstatus(m_handle->conn()) == CONNECTION_BAD)
            throw m_handle->errorFor(nullptr);
        return false;
    }
    switch (PQresultStatus(res)) {
    case PGRES_SINGLE_TUPLE:
        m_row = res;
        return true;
    case PGRES_TUPLES_OK:
        if (PQntuples(res) > 0) {
            m_row = res;
            return true;
        }
        PQclear(res);
        m_rowsDone = true;
        return false;
    default:
        m_rowsDone = true;
        throwFor(res);
    }
}

// Reads the current set's remaining rows so that advance starts at the next statement's result.
void PgResult::discardRows()
{
    PQclear(m_row);
    m_row = nullptr;
    while (!m_rowsDone)
        fetch();
}

bool PgResult::nextResult()
{
    auto guard = m_handle->lock();
    discardRows();
    if (advance())
        return true;
    m_fields.clear();
    m_recordsAffected = -1;
    return false;
}

// Does not take the lock. The flag makes readFromConnection repeat the request and fetch throw
// DB_E_Canceled; a request is sent only while a statement runs.
void PgResult::cancel()
{
    m_cancelled = true;
    if (m_running)
        m_handle->cancel();
}

// Appends the column's text for the kinds whose server text can be used directly and returns false
// for the others, which go through value(). A boolean t becomes 1 and anything else 0.
bool PgResult::appendPlainText(int column, QString &out, bool &isNull)
{
    // A NULL reads as an empty text: only an empty value needs the NULL check.
    const int n = PQgetlength(m_row, m_index, column);
    if (n == 0 && PQgetisnull(m_row, m_index, column)) {
        isNull = true;
        return true;
    }
    const char *p = PQgetvalue(m_row, m_index, column);
    switch (m_kinds[size_t(column)]) {
    case PgTypes::Integer:
    case PgTypes::Numeric:
        out.append(QLatin1StringView(p, n));
        return true;
    case PgTypes::Text:
        Utf8Text::append(out, p, n);
        return true;
    case PgTypes::Boolean:
        out += QLatin1Char(*p == 't' ? '1' : '0');
        return true;
    case PgTypes::Date:
    case PgTypes::Timestamp:
    case PgTypes::Time:
        PgTypes::appendDateText(m_kinds[size_t(column)], p, n, out);
        return true;
    default:
        return false; // reals (the program's own digits) and binary values
    }
}

bool PgResult::valueIsBytes(int column)
{
    // The hex text is decoded only when the bytes themselves are asked for (value()).
    return m_kinds[size_t(column)] == PgTypes::Bytea && !PQgetisnull(m_row, m_index, column);
}

// An integer that does not parse completely falls through to text. The variant type follows the
// field's ADO type: adSmallInt gives VT_I2, adInteger VT_I4, adUnsignedInt VT_UI4, anything else
// VT_I8.
void PgResult::value(int column, Variant &out)
{
    if (PQgetisnull(m_row, m_index, column)) {
        out.setNull();
        return;
    }
    const char *p = PQgetvalue(m_row, m_index, column);
    const int n = PQgetlength(m_row, m_index, column);
    const PgTypes::Kind kind = m_kinds[size_t(column)];
    switch (kind) {
    case PgTypes::Integer: {
        qint64 v = 0;
        if (std::from_chars(p, p + n, v).ptr == p + n) {
            const int type = m_fields[column].type;
            out.setInt(v, type == adSmallInt    ? VT_I2
                          : type == adInteger   ? VT_I4
                          : type == adUnsignedInt ? VT_UI4
                                                  : VT_I8);
            return;
        }
        break;
    }
    case PgTypes::Numeric:
        // A numeric whose last character is a digit becomes a decimal; NaN and the infinities fall
        // through to text.
        if (n > 0 && (std::isdigit(static_cast<unsigned char>(p[n - 1])))) {
            out.setDecimal(QString::fromLatin1(p, n));
            return;
        }
        break; // NaN, Infinity
    case PgTypes::Real:
    case PgTypes::Double: {
        double v = 0;
        if (std::from_chars(p, p + n, v).ptr == p + n) {
            // A real is rounded through float, so 0.1 carries float precision as VT_R4.
            out.setDouble(kind == PgTypes::Real ? double(float(v)) : v,
                          kind == PgTypes::Real ? VT_R4 : VT_R8);
            return;
        }
        if (std::strncmp(p, "Infinity", 8) == 0 || std::strncmp(p, "-Infinity", 9) == 0) {
            out.setDouble(*p == '-' ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity(),
                          kind == PgTypes::Real ? VT_R4 : VT_R8);
            return;
        }
        if (std::strncmp(p, "NaN", 3) == 0) {
            out.setDouble(std::numeric_limits<double>::quiet_NaN(),
                          kind == PgTypes::Real ? VT_R4 : VT_R8);
            return;
        }
        break;
    }
    case PgTypes::Boolean:
        out.setBool(*p == 't');
        return;
    case PgTypes::Date:
    case PgTypes::Timestamp:
    case PgTypes::Time: {
        DateTime v;
        // A date or time that cannot be converted is kept as its display text instead of failing.
        if (PgTypes::toDateTime(kind, p, n, v)) {
            out.setDate(v);
            return;
        }
        QString text;
        PgTypes::appendDateText(kind, p, n, text);
        out.setText(std::move(text));
        return;
    }
    case PgTypes::Bytea:
        out.setBytes(PgTypes::decodeBytea(p, n));
        return;
    case PgTypes::Text:
        break;
    }
    QString text;
    Utf8Text::append(text, p, n);
    out.setText(std::move(text));
}

// Text counts UTF-16 units, so é (2 bytes) gives 1. Hex bytea \x0a1b has n = 6 and gives (6 - 2) /
// 2 = 2 bytes. The escape format is decoded to count it, and other kinds report the field's
// defined size.
qint64 PgResult::actualSize(int column)
{
    if (PQgetisnull(m_row, m_index, column))
        return 0;
    const char *p = PQgetvalue(m_row, m_index, column);
    const int n = PQgetlength(m_row, m_index, column);
    switch (m_kinds[size_t(column)]) {
    case PgTypes::Text:
        return QString::fromUtf8(p, n).size();
    case PgTypes::Bytea:
        return n >= 2 && p[1] == 'x' ? (n - 2) / 2 : PgTypes::decodeBytea(p, n).size();
    default:
        return m_fields[column].definedSize;
    }
}

} // namespace Ado
