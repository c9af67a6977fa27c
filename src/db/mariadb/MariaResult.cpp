/*
 * Runs one command text on a shared MariaHandle connection and hands its results to a reader row
 * by row. A text without parameters is streamed through the text protocol, possibly as several
 * results; a text with parameters is prepared, and its columns are bound as text buffers. While a
 * result streams, this object is the handle's current user. If another caller claims the
 * connection, detach() copies the current row, the remaining rows and any later results into
 * memory, and fetch(), nextResult() and cell() read from that copy. drain() frees everything and
 * releases the connection, and fail() drains before throwing.
 */
#include "db/mariadb/MariaResult.h"

#include "db/common/ServerText.h"
#include "db/odbc/OdbcSqlText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <mysql.h>

namespace Ado {

namespace {

ComError statementError(MYSQL_STMT *stmt)
{
    return MariaHandle::errorOf(mysql_stmt_errno(stmt),
                                QString::fromLatin1(mysql_stmt_sqlstate(stmt)),
                                QString::fromUtf8(mysql_stmt_error(stmt)));
}

bool changesRows(const QString &keyword)
{
    // Only these leading keywords report a row count; any other statement reports -1.
    return keyword == QLatin1String("INSERT") || keyword == QLatin1String("UPDATE")
           || keyword == QLatin1String("DELETE") || keyword == QLatin1String("REPLACE");
}

} // namespace

MariaResult::MariaResult(std::shared_ptr<MariaHandle> handle, const QString &text,
                         const QList<Parameter> &parameters, int timeoutSeconds)
    : m_handle(std::move(handle))
    , m_text(text)
    , m_parameters(parameters)
    , m_timeout(timeoutSeconds)
{}

MariaResult::~MariaResult()
{
    // The rest of the rows is not wanted: a statement still sending them is stopped.
    if (m_running && !m_detached)
        m_handle->killQuery();
    auto guard = m_handle->lock();
    drain();
    m_handle->release(this);
}

void MariaResult::checkUsable()
{
    if (!m_handle->isOpen())
        throw ComError(AdErrObjectClosed, MariaHandle::Source, statusMessage(AdErrObjectClosed));
}

ComError MariaResult::adjusted(ComError error) const
{
    // After a timeout or a cancel, the error is reported as that. An E_Fail error keeps its code
    // unless its native number is 1317, so a lost connection is still reported as lost.
    if (m_watch.timedOut || m_cancelled) {
        ErrorRecord record = error.record();
        if (record.code != E_Fail || record.nativeError == 1317) {
            record.code = m_watch.timedOut ? DB_E_AbortLimitReached : DB_E_Canceled;
            error = ComError(record);
        }
    }
    return error;
}

void MariaResult::fail(ComError error)
{
    error = adjusted(std::move(error));
    // Draining first leaves the connection free for the next statement before the error reaches
    // the caller.
    drain();
    throw error;
}

void MariaResult::start()
{
    auto guard = m_handle->lock();
    checkUsable();
    if (m_cancelled)
        throw ComError(DB_E_Canceled, MariaHandle::Source, statusMessage(DB_E_Canceled));
    // This must come before claim(this). ensureTransaction() runs exec(), which claims the
    // connection for nobody and would otherwise detach this result.
    m_handle->ensureTransaction();
    m_handle->claim(this);
    m_watch.cancelled = &m_cancelled;
    // The deadline covers only starting the statement. It is reset afterwards, so reading rows and
    // later results has no time limit.
    m_watch.deadline = m_timeout > 0 ? MariaHandle::Clock::now() + std::chrono::seconds(m_timeout)
                                     : MariaHandle::Clock::time_point::max();
    // One keyword per statement in the text; countFor() uses them, and startPrepared() uses them
    // to refuse several statements with parameters.
    m_keywords = OdbcSqlText::statementKeywords(m_text, true);
    m_running = true;
    m_done = false;
    if (m_parameters.isEmpty())
        startText();
    else
        startPrepared();
    m_watch.deadline = MariaHandle::Clock::time_point::max();
}

void MariaResult::startText()
{
    MYSQL *conn = m_handle->conn();
    const QByteArray text = m_text.toUtf8();
    int error = 0;
    const int status = mysql_real_query_start(&error, conn, text.constData(), text.size());
    m_handle->finish(
        status, [&](int ready) { return mysql_real_query_cont(&error, conn, ready); }, m_watch);
    if (error)
        fail(m_handle->errorFor());
    // use_result streams rows from the connection instead of copying them, so the connection stays
    // claimed until the result is read or detached.
    takeResult(mysql_use_result(conn), false);
}

void MariaResult::takeResult(MYSQL_RES *res, bool stored)
{
    MYSQL *conn = m_handle->conn();
    // m_statement counts the results taken, so countFor() can look up the keyword of the statement
    // that produced this one.
    ++m_statement;
    m_fields.clear();
    m_kinds.clear();
    m_recordsAffected = -1;
    if (res) {
        describe(res);
        m_res = res;
        m_rowsDone = false;
        Q_UNUSED(stored);
        return;
    }
    if (mysql_field_count(conn) != 0)
        fail(m_handle->errorFor());
    m_recordsAffected = countFor(long(mysql_affected_rows(conn)));
    if (!mysql_more_results(conn))
        drain(); // the last statement: the connection is free again
}

long MariaResult::countFor(long affected)
{
    // A statement whose keyword is missing from the list also gets -1, since value() then gives an
    // empty text.
    return changesRows(m_keywords.value(m_statement)) ? affected : -1;
}

void MariaResult::describe(MYSQL_RES *res)
{
    const unsigned count = mysql_num_fields(res);
    const MYSQL_FIELD *fields = mysql_fetch_fields(res);
    m_kinds.resize(count);
    m_widths.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD &f = fields[i];
        MariaTypes::Column column;
        column.type = int(f.type);
        column.length = f.length;
        column.decimals = f.decimals;
        column.flags = f.flags;
        column.charset = f.charsetnr;
        FieldInfo info = MariaTypes::fieldFor(column, m_kinds[i]);
        info.name = QString::fromUtf8(f.name, f.name_length);
        // The declared length is kept for appendBits(), which takes it as its width.
        m_widths[i] = f.length;
        m_fields.append(info);
    }
}

void MariaResult::startPrepared()
{
    QList<int> order;
    // order maps each placeholder position to a parameter index; a negative entry is a placeholder
    // without a parameter.
    const QString text = OdbcSqlText::rewriteParameters(m_text, m_parameters, order, true);
    // Bound values need a prepared statement, which takes one statement.
    if (m_keywords.size() > 1)
        throw ComError(DB_E_ErrorsInCommand, MariaHandle::Source,
                       QStringLiteral("パラメータを含むテキストは 1 つの文でなければなりません"
                                      "（%1 個の文があります）。")
                           .arg(m_keywords.size()));
    for (qsizetype k = 0; k < order.size(); ++k)
        if (order[k] < 0)
            throw ComError(DB_E_ErrorsInCommand, MariaHandle::Source,
                           QStringLiteral("パラメータ %1 に値が指定されていません。").arg(k + 1));
    m_stmt = mysql_stmt_init(m_handle->conn());
    if (!m_stmt)
        fail(m_handle->errorFor());
    // A prepared statement takes no statement separator after its one statement.
    QString statement = text.trimmed();
    // "UPDATE t SET a=?;;" is sent as "UPDATE t SET a=?".
    while (statement.endsWith(QLatin1Char(';')))
        statement = statement.chopped(1).trimmed();
    const QByteArray sql = statement.toUtf8();
    if (mysql_stmt_prepare(m_stmt, sql.constData(), sql.size()) != 0)
        fail(statementError(m_stmt));
    std::vector<MYSQL_BIND> binds(size_t(order.size()));
    std::vector<QByteArray> values(size_t(order.size()));
    std::vector<unsigned long> lengths(size_t(order.size()));
    std::vector<char> nulls(size_t(order.size()));
    // Each value is sent as text, or as a BLOB for byte strings. These local vectors outlive the
    // execute below, which reads through the pointers stored in the binds.
    for (qsizetype k = 0; k < order.size(); ++k) {
        const Variant &v = m_parameters[order[k]].value;
        bool isNull = false;
        values[size_t(k)] = ServerText::parameterText(v, isNull, false);
        MYSQL_BIND &b = binds[size_t(k)];
        std::memset(&b, 0, sizeof b);
        b.buffer_type = v.vt() == (VT_ARRAY | VT_UI1) ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        b.buffer = values[size_t(k)].data();
        lengths[size_t(k)] = static_cast<unsigned long>(values[size_t(k)].size());
        b.buffer_length = lengths[size_t(k)];
        b.length = &lengths[size_t(k)];
        nulls[size_t(k)] = isNull;
        b.is_null = reinterpret_cast<my_bool *>(&nulls[size_t(k)]);
    }
    if (!binds.empty() && mysql_stmt_bind_param(m_stmt, binds.data()))
        fail(statementError(m_stmt));
    int error = 0;
    const int status = mysql_stmt_execute_start(&error, m_stmt);
    m_handle->finish(
        status, [&](int ready) { return mysql_stmt_execute_cont(&error, m_stmt, ready); },
        m_watch);
    if (error)
        fail(statementError(m_stmt));
    ++m_statement;
    MYSQL_RES *meta = mysql_stmt_result_metadata(m_stmt);
    // No result metadata means a statement without rows, so its count is kept and the connection
    // is drained.
    if (!meta) {
        m_recordsAffected = countFor(long(mysql_stmt_affected_rows(m_stmt)));
        drain();
        return;
    }
    describe(meta);
    mysql_free_result(meta);
    // Every column is read as text, as the text protocol gives it.
    const size_t n = size_t(m_fields.size());
    m_binds.assign(n, MYSQL_BIND());
    // Each buffer starts at 256 bytes; fetchStatementRow() grows any buffer that a longer value
    // overflows.
    m_buffers.assign(n, QByteArray(256, Qt::Uninitialized));
    m_lengths.assign(n, 0);
    m_nulls.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        MYSQL_BIND &b = m_binds[i];
        std::memset(&b, 0, sizeof b);
        b.buffer_type
            = m_kinds[i] == MariaTypes::Bytes || m_kinds[i] == MariaTypes::Bit ? MYSQL_TYPE_BLOB
                                                                               : MYSQL_TYPE_STRING;
        b.buffer = m_buffers[i].data();
        b.buffer_length = static_cast<unsigned long>(m_buffers[i].size());
        b.length = &m_lengths[i];
        b.is_null = reinterpret_cast<my_bool *>(&m_nulls[i]);
    }
    if (mysql_stmt_bind_result(m_stmt, m_binds.data()))
        fail(statementError(m_stmt));
    m_rowsDone = false;
}

bool MariaResult::fetchStatementRow()
{
    const int rc = mysql_stmt_fetch(m_stmt);
    if (rc == MYSQL_NO_DATA) {
        m_rowsDone = true;
        drain();
        return false;
    }
    if (rc == 1)
        fail(statementError(m_stmt));
    // A column is truncated when its reported length reached its buffer size. A 300-byte value in
    // a 256-byte buffer gets a 301-byte buffer and is fetched again.
    if (rc == MYSQL_DATA_TRUNCATED) {
        bool rebind = false;
        for (size_t i = 0; i < m_binds.size(); ++i) {
            if (m_nulls[i] || m_lengths[i] < static_cast<unsigned long>(m_buffers[i].size()))
                continue;
            m_buffers[i].resize(qsizetype(m_lengths[i]) + 1);
            m_binds[i].buffer = m_buffers[i].data();
            m_binds[i].buffer_length = static_cast<unsigned long>(m_buffers[i].size());
            if (mysql_stmt_fetch_column(m_stmt, &m_binds[i], unsigned(i), 0))
                fail(statementError(m_stmt));
            rebind = true;
        }
        // Rebinding keeps the larger buffers for the rows that follow.
        if (rebind && mysql_stmt_bind_result(m_stmt, m_binds.data()))
            fail(statementError(m_stmt));
    }
    return true;
}

bool MariaResult::fetch()
{
    // Clearing both row pointers first makes cell() return null when this fetch finds no row.
    m_row = nullptr;
    m_storedRow = nullptr;
    if (m_rowsDone)
        return false;
    auto guard = m_handle->lock();
    if (m_cancelled) {
        drain();
        throw ComError(DB_E_Canceled, MariaHandle::Source, statusMessage(DB_E_Canceled));
    }
    // Rows held in memory after a detach are handed out before anything else.
    if (m_storedRows) {
        if (m_stored.empty()) {
            m_rowsDone = true;
            m_storedRows = false;
            // An entry with affected -2 and no result is the failure met while detach() stored
            // this result's rows. It is raised only after those rows have been read.
            if (!m_later.empty() && m_later.front().error && !m_later.front().res
                && m_later.front().affected == -2) {
                const ComError error = *m_later.front().error;
                m_later.pop_front();
                fail(error);
            }
            return false;
        }
        m_heldRow = std::move(m_stored.front());
        m_stored.pop_front();
        m_storedRow = &m_heldRow;
        return true;
    }
    if (m_stmt)
        return fetchStatementRow();
    if (!m_res) {
        m_rowsDone = true;
        if (!m_handle->isOpen())
            throw ComError(AdErrObjectClosed, MariaHandle::Source,
                           statusMessage(AdErrObjectClosed));
        return false;
    }
    if (MYSQL_ROW row = mysql_fetch_row(m_res)) {
        m_row = row;
        m_rowLengths = mysql_fetch_lengths(m_res);
        return true;
    }
    // The end of the rows, or a failure while reading them.
    m_rowsDone = true;
    mysql_free_result(m_res);
    m_res = nullptr;
    // A detached result no longer owns the connection, so the connection's error state is not its
    // own.
    if (!m_detached) {
        MYSQL *conn = m_handle->conn();
        // The end of a streamed result and a read failure look alike, and the error number tells
        // them apart.
        if (mysql_errno(conn) != 0)
            fail(m_handle->errorFor());
        if (!mysql_more_results(conn))
            drain();
    }
    return false;
}

void MariaResult::clearCurrent()
{
    m_row = nullptr;
    m_storedRow = nullptr;
    m_stored.clear();
    m_storedRows = false;
    if (m_res) {
        mysql_free_result(m_res); // reads the rows left of a streamed result
        m_res = nullptr;
    }
    m_rowsDone = true;
}

bool MariaResult::nextResult()
{
    auto guard = m_handle->lock();
    // A prepared statement has only one result, so nothing follows it.
    if (m_stmt) {
        drain();
    } else if (m_res && !m_detached && !m_rowsDone) {
        // The rest of the rows is read off the connection and dropped.
        while (mysql_fetch_row(m_res)) {
        }
        MYSQL *conn = m_handle->conn();
        // Checked before clearCurrent() frees the result.
        const bool failed = mysql_errno(conn) != 0;
        clearCurrent();
        if (failed)
            fail(m_handle->errorFor());
    }
    clearCurrent();
    m_fields.clear();
    m_kinds.clear();
    m_recordsAffected = -1;
    // After a detach, later results come from memory in the order the server sent them, and a
    // stored failure is raised when its turn comes.
    if (m_detached) {
        if (m_later.empty())
            return false;
        Later later = std::move(m_later.front());
        m_later.pop_front();
        ++m_statement;
        if (later.error)
            fail(*later.error);
        if (later.res) {
            describe(later.res);
            m_res = later.res;
            m_rowsDone = false;
        } else {
            m_recordsAffected = countFor(later.affected);
        }
        return true;
    }
    if (m_done)
        return false;
    MYSQL *conn = m_handle->conn();
    if (!conn || !mysql_more_results(conn)) {
        drain();
        return false;
    }
    int result = 0;
    // Asks for the next result without blocking; finish() watches for a cancel while it waits.
    const int status = mysql_next_result_start(&result, conn);
    m_handle->finish(
        status, [&](int ready) { return mysql_next_result_cont(&result, conn, ready); }, m_watch);
    if (result > 0)
        fail(m_handle->errorFor());
    // A negative result means there was no further result after all.
    if (result < 0) {
        drain();
        return false;
    }
    takeResult(mysql_use_result(conn), false);
    return true;
}

void MariaResult::detach()
{
    MYSQL *conn = m_handle->conn();
    if (m_stmt) {
        // For a prepared statement the library keeps the rest of the rows itself, so the binds and
        // cell() keep working.
        if (!m_rowsDone && conn)
            mysql_stmt_store_result(m_stmt); // the rest of the rows, held by the library
        m_detached = true;
        m_done = true;
        m_running = false;
        return;
    }
    if (m_detached || m_done || !conn)
        return;
    m_detached = true;
    // The row being read stays readable.
    if (m_row) {
        const unsigned n = unsigned(m_fields.size());
        StoredRow copy;
        for (unsigned i = 0; i < n; ++i) {
            // A NULL cell is stored as length -1 with no bytes, so cell() can find the other
            // cells' offsets by adding up the lengths.
            copy.lengths.push_back(m_row[i] ? int(m_rowLengths[i]) : -1);
            if (m_row[i])
                copy.data.append(m_row[i], qsizetype(m_rowLengths[i]));
        }
        m_heldRow = std::move(copy);
        m_storedRow = &m_heldRow;
        m_row = nullptr;
    }
    if (m_res) {
        if (!m_rowsDone) {
            const unsigned n = unsigned(m_fields.size());
            while (MYSQL_ROW row = mysql_fetch_row(m_res)) {
                const unsigned long *lengths = mysql_fetch_lengths(m_res);
                StoredRow stored;
                for (unsigned i = 0; i < n; ++i) {
                    stored.lengths.push_back(row[i] ? int(lengths[i]) : -1);
                    if (row[i])
                        stored.data.append(row[i], qsizetype(lengths[i]));
                }
                m_stored.push_back(std::move(stored));
            }
            m_storedRows = true;
            // A failure while storing ends the detach here. The rows read so far stay readable,
            // and the error is raised after them.
            if (mysql_errno(conn) != 0) {
                Later failed;
                failed.affected = -2; // the current result's own failure
                failed.error = adjusted(m_handle->errorFor());
                m_later.push_back(std::move(failed));
                mysql_free_result(m_res);
                m_res = nullptr;
                m_done = true;
                m_running = false;
                return;
            }
        }
        mysql_free_result(m_res);
        m_res = nullptr;
    }
    // Later results are read with blocking calls. Each becomes a stored result, an affected count
    // or an error, and the first error ends the list.
    while (mysql_more_results(conn)) {
        const int result = mysql_next_result(conn);
        if (result < 0)
            break;
        Later later;
        if (result > 0) {
            later.error = adjusted(m_handle->errorFor());
            m_later.push_back(std::move(later));
            break;
        }
        later.res = mysql_store_result(conn);
        if (!later.res && mysql_field_count(conn) != 0) {
            later.error = adjusted(m_handle->errorFor());
            m_later.push_back(std::move(later));
            break;
        }
        if (!later.res)
            later.affected = long(mysql_affected_rows(conn));
        m_later.push_back(std::move(later));
    }
    m_done = true;
    m_running = false;
    // The statements just read may have opened or closed a transaction.
    m_handle->noteServerStatus();
}

void MariaResult::drain()
{
    MYSQL *conn = m_handle->conn();
    if (m_stmt) {
        mysql_stmt_close(m_stmt);
        m_stmt = nullptr;
    }
    m_stored.clear();
    for (Later &later : m_later)
        if (later.res)
            mysql_free_result(later.res);
    m_later.clear();
    if (m_res) {
        mysql_free_result(m_res);
        m_res = nullptr;
    }
    // Results the server still holds for this text are read and thrown away so that the connection
    // can run the next statement; a detached result has already taken them.
    if (!m_done && !m_detached && conn) {
        while (mysql_more_results(conn) && mysql_next_result(conn) == 0) {
            if (MYSQL_RES *res = mysql_use_result(conn))
                mysql_free_result(res);
        }
    }
    m_rowsDone = true;
    m_storedRows = false;
    m_done = true;
    m_running = false;
    if (conn)
        m_handle->noteServerStatus();
    m_handle->release(this);
}

void MariaResult::cancel()
{
    // Any thread may call this. fetch() checks the flag under the lock, and finish() repeats the
    // kill while a call is waiting.
    m_cancelled = true;
    if (m_running)
        m_handle->killQuery();
}

const char *MariaResult::cell(int column, unsigned long &length) const
{
    if (m_storedRow) {
        const StoredRow &row = *m_storedRow;
        // Cells of a stored row lie back to back: with lengths {3, -1, 5}, column 2 starts at byte
        // 3 and is 5 bytes long.
        int start = 0;
        for (int i = 0; i < column; ++i)
            start += std::max(row.lengths[size_t(i)], 0);
        const int n = row.lengths[size_t(column)];
        if (n < 0)
            return nullptr;
        length = unsigned(n);
        return row.data.constData() + start;
    }
    // For a prepared statement, the bound buffers hold the current row.
    if (m_stmt) {
        if (m_nulls[size_t(column)])
            return nullptr;
        length = m_lengths[size_t(column)];
        return m_buffers[size_t(column)].constData();
    }
    if (!m_row || !m_row[column])
        return nullptr;
    length = m_rowLengths[column];
    return m_row[column];
}

bool MariaResult::appendPlainText(int column, QString &out, bool &isNull)
{
    unsigned long n = 0;
    const char *p = cell(column, n);
    if (!p) {
        isNull = true;
        return true;
    }
    // Kinds that need no conversion are appended straight to out; false means this column's text
    // is not produced here.
    switch (m_kinds[size_t(column)]) {
    case MariaTypes::Integer:
    case MariaTypes::Numeric:
        out.append(QLatin1StringView(p, qsizetype(n)));
        return true;
    case MariaTypes::Text:
        ServerText::appendUtf8(out, p, qsizetype(n));
        return true;
    case MariaTypes::Date:
        ServerText::appendDateText(ServerText::Date, p, int(n), out);
        return true;
    case MariaTypes::Timestamp:
        ServerText::appendDateText(ServerText::Timestamp, p, int(n), out);
        return true;
    case MariaTypes::Time:
        ServerText::appendDateText(ServerText::Time, p, int(n), out);
        return true;
    case MariaTypes::Bit:
        MariaTypes::appendBits(p, int(n), m_widths[size_t(column)], out);
        return true;
    default:
        return false; // reals (the program's own digits) and binary values
    }
}

bool MariaResult::valueIsBytes(int column)
{
    unsigned long n = 0;
    return m_kinds[size_t(column)] == MariaTypes::Bytes && cell(column, n);
}

void MariaResult::value(int column, Variant &out)
{
    unsigned long length = 0;
    const char *p = cell(column, length);
    if (!p) {
        out.setNull();
        return;
    }
    const int n = int(length);
    const MariaTypes::Kind kind = m_kinds[size_t(column)];
    switch (kind) {
    case MariaTypes::Integer: {
        qint64 v = 0;
        // The whole text must parse. A value too large for a signed 64-bit integer falls through
        // to the unsigned attempt.
        if (std::from_chars(p, p + n, v).ptr == p + n) {
            out.setInt(v, m_fields[column].type);
            return;
        }
        quint64 u = 0; // an unsigned BIGINT past the signed range
        if (std::from_chars(p, p + n, u).ptr == p + n) {
            out.setInt(qint64(u), VT_UI8);
            return;
        }
        // Text that parses as neither number is returned as a string below.
        break;
    }
    case MariaTypes::Numeric:
        out.setDecimal(QString::fromLatin1(p, n));
        return;
    case MariaTypes::Real:
    case MariaTypes::Double: {
        double v = 0;
        if (std::from_chars(p, p + n, v).ptr == p + n) {
            // Rounding through float keeps a single-precision column's value at single precision.
            out.setDouble(kind == MariaTypes::Real ? double(float(v)) : v,
                          kind == MariaTypes::Real ? VT_R4 : VT_R8);
            return;
        }
        break;
    }
    case MariaTypes::Date:
    case MariaTypes::Timestamp:
    case MariaTypes::Time: {
        const ServerText::DateKind dateKind = kind == MariaTypes::Date   ? ServerText::Date
                                              : kind == MariaTypes::Time ? ServerText::Time
                                                                         : ServerText::Timestamp;
        DateTime v;
        // Values a DateTime cannot hold, such as zero dates or times with a zone, become the shown
        // text instead.
        if (ServerText::toDateTime(dateKind, p, n, v)) {
            out.setDate(v);
            return;
        }
        QString text;
        ServerText::appendDateText(dateKind, p, n, text);
        out.setText(std::move(text));
        return;
    }
    case MariaTypes::Bit: {
        QString text;
        MariaTypes::appendBits(p, n, m_widths[size_t(column)], text);
        out.setText(std::move(text));
        return;
    }
    case MariaTypes::Bytes:
        out.setBytes(QByteArray(p, n));
        return;
    case MariaTypes::Text:
        break;
    }
    QString text;
    ServerText::appendUtf8(text, p, n);
    out.setText(std::move(text));
}

qint64 MariaResult::actualSize(int column)
{
    unsigned long n = 0;
    const char *p = cell(column, n);
    if (!p)
        return 0;
    switch (m_kinds[size_t(column)]) {
    case MariaTypes::Text:
        // A text's size is counted in UTF-16 units after decoding, not in bytes: "é" is 2 bytes
        // but size 1.
        return QString::fromUtf8(p, qsizetype(n)).size();
    case MariaTypes::Bytes:
        return qint64(n);
    default:
        // Other kinds report the column's defined size, not the size of this value.
        return m_fields[column].definedSize;
    }
}

} // namespace Ado
