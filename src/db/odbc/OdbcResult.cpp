/*
 * Runs one SQL command on an ODBC statement handle taken from a shared OdbcHandle connection, and
 * turns its result sets into ADO fields and variants. start() rewrites and binds the parameters,
 * then executes while a watcher thread repeats any cancel. describeCurrent() then maps each column
 * to a kind, a C type and a buffer width, and binds column-wise arrays sized to a byte budget.
 * fetch() steps through each fetched block of rows, and value(), appendPlainText() and
 * actualSize() read the current row from those buffers, falling back to readLong() when a value
 * outgrew its buffer. cancel() and release() may run on another thread, so statement use is
 * serialized by m_useMutex and the handle itself by m_stmtMutex.
 */
#include "db/odbc/OdbcResult.h"

#include "db/common/FixedDigits.h"
#include "db/Utf8Text.h"
#include "db/odbc/OdbcHandle.h"
#include "db/odbc/OdbcSqlText.h"

#include <QDate>
#include <charconv>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>
#include <sqlext.h>

namespace Ado {

namespace {

// How a bound column's buffer is interpreted by value(), valueFromText() and appendPlainText();
// describeCurrent() chooses it from the column's ADO type.
enum Kind {
    KindInt,
    KindUInt,
    KindDouble,
    KindReal,
    KindBit,
    KindDate,
    KindTimestamp,
    KindTime,
    KindText,
    KindDecimal,
    KindBinary
};

// A text column whose size is 0 or above 1024 characters gets 256 characters; with two-byte
// SQLWCHAR that is (256 + 1) * 2 = 514 bytes per row, and longer values are read again by
// readLong().
constexpr SQLLEN TextCap = 256;   // characters bound for long or unsized texts
constexpr SQLLEN BinaryCap = 256; // bytes bound for binary columns
// describeCurrent() divides ArrayBudget by the bytes of one row and clamps the result to
// 1..MaxArrayRows: a 1000-byte row gives 8388608 / 1000 = 8388, clamped to 1000 rows; a 20000-byte
// row gives 419 rows.
constexpr SQLULEN MaxArrayRows = 1000;
constexpr qsizetype ArrayBudget = 8 << 20; // bytes of bound buffers per result

// "HH:MM:SS[.fraction]" (fractions beyond milliseconds are dropped).
template <typename Char>
bool parseTimeText(const Char *p, qsizetype n, DateTime &v)
{
    // Needs at least eight characters with colons at positions 2 and 5; anything shorter or
    // differently shaped fails, and the caller then keeps the value as text.
    if (n < 8 || p[2] != ':' || p[5] != ':' || !fixedDigits(p, 2, v.hour)
        || !fixedDigits(p + 3, 2, v.minute) || !fixedDigits(p + 6, 2, v.second))
        return false;
    v.msec = 0;
    if (n > 8) {
        // A dot must be followed by at least one digit, so "12:00:00." is rejected.
        if (p[8] != '.' || n == 9)
            return false;
        // Fraction digits are weighted 100, 10, 1 and then 0 by integer division: ".789123" gives
        // 700 + 80 + 9 = 789, and the later digits are still checked but add nothing.
        int scale = 100;
        for (qsizetype i = 9; i < n; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return false;
            v.msec += (p[i] - '0') * scale;
            scale /= 10;
        }
    }
    // A second of 60 is accepted; hours of 24 or more fail, so a TIME beyond a day stays text.
    return v.hour < 24 && v.minute < 60 && v.second < 61;
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.f]" or "HH:MM:SS[.f]" by the column's kind.
template <typename Char>
bool parseDateTime(const Char *p, qsizetype n, int kind, DateTime &v)
{
    // A time starts from a default DateTime, so its date fields keep their default values.
    if (kind == KindTime) {
        v = DateTime();
        return parseTimeText(p, n, v);
    }
    // QDate::isValid rejects impossible days such as February 30, which then stay text.
    if (n < 10 || p[4] != '-' || p[7] != '-' || !fixedDigits(p, 4, v.year)
        || !fixedDigits(p + 5, 2, v.month) || !fixedDigits(p + 8, 2, v.day)
        || !QDate::isValid(v.year, v.month, v.day))
        return false;
    // A date alone has a zeroed time and is marked valid before any time part is looked at.
    v.hour = v.minute = v.second = v.msec = 0;
    v.valid = true;
    if (n == 10)
        return true;
    // Only timestamp columns may carry a time, after a space or 'T'; a date column whose text runs
    // past ten characters fails.
    return kind == KindTimestamp && (p[10] == ' ' || p[10] == 'T')
           && parseTimeText(p + 11, n - 11, v);
}

} // namespace

// The statement handle is not allocated here but in start(); until then checkStatement() reports
// the object as closed.
OdbcResult::OdbcResult(std::shared_ptr<OdbcHandle> handle, const QString &text,
                       const QList<Parameter> &parameters, int timeoutSeconds)
    : m_handle(std::move(handle))
    , m_text(text)
    , m_parameters(parameters)
    , m_timeout(timeoutSeconds)
{
    // Registers with the connection handle; the destructor removes it again.
    m_handle->addStatement(this);
}

// First cancels under m_stmtMutex alone, so an execute or fetch that holds m_useMutex can return;
// only then waits for m_useMutex and frees the handle. Afterwards every checked call throws
// AdErrObjectClosed.
void OdbcResult::release()
{
    {
        std::lock_guard lock(m_stmtMutex);
        if (m_stmt != SQL_NULL_HSTMT)
            SQLCancel(m_stmt);
    }
    // Taken in the same order as in start(), m_useMutex before m_stmtMutex.
    std::lock_guard use(m_useMutex);
    std::lock_guard lock(m_stmtMutex);
    if (m_stmt != SQL_NULL_HSTMT) {
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        m_stmt = SQL_NULL_HSTMT;
    }
    m_released = true;
}

// Throws AdErrObjectClosed both after release() and before start() has allocated a statement.
void OdbcResult::checkStatement() const
{
    if (m_released || m_stmt == SQL_NULL_HSTMT)
        throw ComError(AdErrObjectClosed, m_handle->source(), statusMessage(AdErrObjectClosed));
}

// Frees the statement under m_stmtMutex only, without waiting for m_useMutex.
OdbcResult::~OdbcResult()
{
    m_handle->removeStatement(this);
    std::lock_guard lock(m_stmtMutex);
    if (m_stmt != SQL_NULL_HSTMT) {
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        m_stmt = SQL_NULL_HSTMT;
    }
}

// The unsigned flag matters only for the integer types; SQL_FLOAT reads as a double, and any type
// not listed becomes adVarWChar so it is read as text.
int OdbcResult::adoType(int sqlType, bool isUnsigned)
{
    switch (sqlType) {
    case SQL_CHAR:
        return adChar;
    case SQL_VARCHAR:
        return adVarChar;
    case SQL_LONGVARCHAR:
        return adLongVarChar;
    case SQL_WCHAR:
        return adWChar;
    case SQL_WVARCHAR:
        return adVarWChar;
    case SQL_WLONGVARCHAR:
        return adLongVarWChar;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return adNumeric;
    case SQL_SMALLINT:
        return isUnsigned ? adUnsignedSmallInt : adSmallInt;
    case SQL_INTEGER:
        return isUnsigned ? adUnsignedInt : adInteger;
    case SQL_REAL:
        return adSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return adDouble;
    case SQL_BIT:
        return adBoolean;
    case SQL_TINYINT:
        return isUnsigned ? adUnsignedTinyInt : adTinyInt;
    case SQL_BIGINT:
        return isUnsigned ? adUnsignedBigInt : adBigInt;
    case SQL_BINARY:
        return adBinary;
    case SQL_VARBINARY:
        return adVarBinary;
    case SQL_LONGVARBINARY:
        return adLongVarBinary;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return adDBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return adDBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return adDBTimeStamp;
    case SQL_GUID:
        return adGUID;
    default:
        return adVarWChar;
    }
}

// A user cancel always surfaces as DB_E_Canceled, whatever the driver reported; a cancel the user
// did not ask for, with a time-out set, becomes DB_E_AbortLimitReached.
void OdbcResult::throwStatementError()
{
    ComError error = OdbcHandle::diagnostics(SQL_HANDLE_STMT, m_stmt, m_handle->source());
    if (m_cancelled && error.code() != DB_E_Canceled) {
        ErrorRecord record = error.record();
        record.code = DB_E_Canceled;
        error = ComError(record);
    } else if (!m_cancelled && m_timeout > 0 && error.code() == DB_E_Canceled) {
        // The server cancelled the statement for the query time-out.
        ErrorRecord record = error.record();
        record.code = DB_E_AbortLimitReached;
        error = ComError(record);
    }
    throw error;
}

// Holds m_useMutex for the whole execution, so release() waits until the driver returns.
void OdbcResult::start()
{
    std::lock_guard use(m_useMutex);
    if (!m_handle->isConnected() || m_released)
        throw ComError(AdErrObjectClosed, m_handle->source(), statusMessage(AdErrObjectClosed));
    {
        // m_stmt is assigned under m_stmtMutex because cancel() and the watcher read it from other
        // threads.
        std::lock_guard lock(m_stmtMutex);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_handle->dbc(), &m_stmt)))
            throw OdbcHandle::diagnostics(SQL_HANDLE_DBC, m_handle->dbc(), m_handle->source());
    }
    // A cancel that came before execution is reported here; the allocated handle is freed later by
    // release() or the destructor.
    if (m_cancelled)
        throw ComError(DB_E_Canceled, m_handle->source(),
                       QStringLiteral("操作はキャンセルされました。"));
    // ODBC takes the integer time-out in seconds in the pointer argument itself.
    if (m_timeout > 0)
        SQLSetStmtAttrW(m_stmt, SQL_ATTR_QUERY_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(SQLULEN(m_timeout)), 0);
    // For each placeholder of the rewritten text, order holds the index of its parameter or a
    // negative value, which bindParameters() reports as missing; m_keywords later tells
    // describeCurrent() which statement produced each result.
    QList<int> order;
    const bool escapes = m_handle->backslashEscapes();
    const QString text = OdbcSqlText::rewriteParameters(m_text, m_parameters, order, escapes);
    m_keywords = OdbcSqlText::statementKeywords(m_text, escapes);
    bindParameters(order);
    // The wide text must outlive SQLExecDirectW, which reads it during the call.
    const std::u16string wide = OdbcHandle::toWide(text);

    // A cancel that arrives just before the driver has started executing would be lost:
    // SQLCancel on an idle statement does nothing. While the statement executes, a watcher
    // repeats SQLCancel after a cancel until the execution returns.
    bool executing = true;
    // The flag executing is read and written only under m_cancelWaitMutex; without a cancel the
    // thread sleeps on m_cancelWait, and after one it calls SQLCancel every 100 ms until the
    // execution returns.
    std::thread watcher([this, &executing] {
        std::unique_lock lock(m_cancelWaitMutex);
        while (executing) {
            if (!m_cancelled) {
                m_cancelWait.wait(lock, [&] { return !executing || m_cancelled; });
                continue;
            }
            // The cancel request may take a network round trip: not under the wait lock,
            // which cancel() takes on the UI thread.
            lock.unlock();
            {
                std::lock_guard stmt(m_stmtMutex);
                if (m_stmt != SQL_NULL_HSTMT)
                    SQLCancel(m_stmt);
            }
            lock.lock();
            m_cancelWait.wait_for(lock, std::chrono::milliseconds(100),
                                  [&] { return !executing; });
        }
    });
    // The length is given in UTF-16 units, not bytes.
    const SQLRETURN rc
        = SQLExecDirectW(m_stmt, reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(wide.c_str())),
                         SQLINTEGER(wide.size()));
    {
        // Clearing the flag under the mutex and notifying wakes the watcher to exit; the join must
        // precede leaving this scope because the lambda holds a reference to executing.
        std::lock_guard lock(m_cancelWaitMutex);
        executing = false;
    }
    m_cancelWait.notify_all();
    watcher.join();
    // SQL_NO_DATA counts as success, for instance a searched UPDATE or DELETE that touched no row;
    // describeCurrent() still runs and reports no columns.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA)
        throwStatementError();
    m_resultIndex = 0;
    describeCurrent();
}

// The driver reads bound parameter buffers at execution, so they live in member vectors sized once
// before the loop; each slot is filled afterwards but the vectors never grow, keeping the bound
// pointers valid until SQLExecDirectW.
void OdbcResult::bindParameters(const QList<int> &order)
{
    m_paramTexts.assign(size_t(order.size()), {});
    m_paramData.assign(size_t(order.size()), {});
    m_paramIndicators.assign(size_t(order.size()), 0);
    for (qsizetype k = 0; k < order.size(); ++k) {
        const SQLUSMALLINT number = SQLUSMALLINT(k + 1);
        if (order[k] < 0)
            throw ComError(DB_E_ErrorsInCommand, m_handle->source(),
                           QStringLiteral("パラメータ %1 に値が指定されていません。").arg(k + 1));
        const Parameter &p = m_parameters[order[k]];
        const Variant &v = p.value;
        SQLLEN &ind = m_paramIndicators[size_t(k)];
        std::vector<char> &data = m_paramData[size_t(k)];
        SQLRETURN rc;
        // The indicator holds the byte length, and the column size is in characters with a minimum
        // of 1, so an empty string still binds.
        auto bindText = [&](const QString &text) {
            m_paramTexts[size_t(k)] = OdbcHandle::toWide(text);
            std::u16string &w = m_paramTexts[size_t(k)];
            ind = SQLLEN(w.size() * sizeof(char16_t));
            return SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                    std::max<SQLULEN>(w.size(), 1), 0, w.data(), ind, &ind);
        };
        // Every integer-like value is bound as a signed 64-bit BIGINT; booleans arrive as 0 or 1.
        auto bindInt = [&](qint64 value) {
            data.resize(sizeof(qint64));
            std::memcpy(data.data(), &value, sizeof value);
            ind = 0;
            return SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19,
                                    0, data.data(), 0, &ind);
        };
        // Singles, doubles and currency are all bound as SQL_DOUBLE with precision 15.
        auto bindDouble = [&](double value) {
            data.resize(sizeof(double));
            std::memcpy(data.data(), &value, sizeof value);
            ind = 0;
            return SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15,
                                    0, data.data(), 0, &ind);
        };
        // A byte string's base type is VT_UI1 (one byte alone): it is bound beside NULL.
        switch (v.vt() == (VT_ARRAY | VT_UI1) ? VT_NULL : v.baseType()) {
        case VT_EMPTY:
        case VT_NULL:
            if (v.vt() == (VT_ARRAY | VT_UI1)) {
                data.assign(v.bytes().begin(), v.bytes().end());
                ind = SQLLEN(data.size());
                rc = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY,
                                      std::max<SQLULEN>(data.size(), 1), 0, data.data(), ind, &ind);
            } else {
                // A null or empty value binds no buffer, only the SQL_NULL_DATA indicator, typed
                // as a one-character wide string.
                ind = SQL_NULL_DATA;
                rc = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1,
                                      0, nullptr, 0, &ind);
            }
            break;
        case VT_R4:
        case VT_R8:
        case VT_CY:
            rc = bindDouble(v.toDouble());
            break;
        case VT_BOOL:
            rc = bindInt(v.toBool() ? 1 : 0);
            break;
        case VT_DATE: {
            const DateTime d = v.toDateTime();
            // The fraction field is in nanoseconds: 250 ms becomes 250000000; the bind declares 23
            // characters with 3 fractional digits.
            SQL_TIMESTAMP_STRUCT ts{SQLSMALLINT(d.year),           SQLUSMALLINT(d.month),
                                    SQLUSMALLINT(d.day),           SQLUSMALLINT(d.hour),
                                    SQLUSMALLINT(d.minute),        SQLUSMALLINT(d.second),
                                    SQLUINTEGER(d.msec) * 1000000u};
            data.resize(sizeof ts);
            std::memcpy(data.data(), &ts, sizeof ts);
            ind = 0;
            rc = SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                  SQL_TYPE_TIMESTAMP, 23, 3, data.data(), 0, &ind);
            break;
        }
        case VT_BSTR:
        case VT_DECIMAL: {
            // " 42 " binds as the integer 42; "4.5" fails the integer parse and binds as a double;
            // "abc" fails both and binds as text.
            if (p.type == adVariant) {
                // A variant-typed value is sent as the number it spells, else as text.
                bool ok = false;
                const qlonglong n = v.text().trimmed().toLongLong(&ok);
                if (ok) {
                    rc = bindInt(n);
                    break;
                }
                const double d = v.text().trimmed().toDouble(&ok);
                if (ok) {
                    rc = bindDouble(d);
                    break;
                }
            }
            rc = bindText(v.text());
            break;
        }
        // Any other base type goes through toInt() and is bound as BIGINT.
        default:
            rc = bindInt(v.toInt());
            break;
        }
        // A failed bind reports the statement's diagnostics and stops before execution.
        if (!SQL_SUCCEEDED(rc))
            throwStatementError();
    }
}

// Drops the previous result's bindings and per-result state before describing; called after
// execution and after each SQLMoreResults.
void OdbcResult::describeCurrent()
{
    SQLFreeStmt(m_stmt, SQL_UNBIND);
    m_fields.clear();
    m_columns.clear();
    m_fetched = 0;
    m_row = 0;
    m_recordsAffected = -1;
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_stmt, &count)))
        throwStatementError();
    // Without columns the result is a row count, kept only for the keywords listed, so a CREATE or
    // SET reports -1 even if the driver gives a count; WITH is included because a leading WITH can
    // introduce a data change.
    if (count == 0) {
        SQLLEN rows = -1;
        SQLRowCount(m_stmt, &rows);
        const QString keyword = m_keywords.value(m_resultIndex);
        const bool changesRows
            = keyword == QLatin1String("INSERT") || keyword == QLatin1String("UPDATE")
              || keyword == QLatin1String("DELETE") || keyword == QLatin1String("MERGE")
              || keyword == QLatin1String("REPLACE") || keyword == QLatin1String("WITH");
        m_recordsAffected = changesRows && rows >= 0 ? long(rows) : -1;
        return;
    }
    m_columns.resize(size_t(count));
    qsizetype rowBytes = 0;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        // Names are truncated to 511 characters, leaving the buffer's last unit unused.
        SQLWCHAR name[512] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
        if (!SQL_SUCCEEDED(SQLDescribeColW(m_stmt, i, name, SQLSMALLINT(std::size(name)),
                                           &nameLength, &sqlType, &size, &digits, &nullable)))
            throwStatementError();
        // Stays false if the driver does not answer, so the column reads as signed.
        SQLLEN isUnsigned = SQL_FALSE;
        SQLColAttributeW(m_stmt, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        FieldInfo info;
        info.name = OdbcHandle::fromWide(name, std::min<qsizetype>(nameLength, 511));
        info.type = adoType(sqlType, isUnsigned == SQL_TRUE);
        info.definedSize = qint64(size);
        info.precision = int(size);
        info.scale = digits;
        if (nullable != SQL_NO_NULLS)
            info.attributes |= adFldIsNullable | adFldMayBeNull;
        info.attributes |= adFldUnknownUpdatable;
        Column &column = m_columns[size_t(i - 1)];
        // Every integer type except unsigned BIGINT fits in the signed 64-bit buffer; unsigned
        // BIGINT is bound as SQL_C_UBIGINT.
        switch (info.type) {
        case adSmallInt:
        case adInteger:
        case adTinyInt:
        case adBigInt:
        case adUnsignedTinyInt:
        case adUnsignedSmallInt:
        case adUnsignedInt:
            column.kind = KindInt;
            column.cType = SQL_C_SBIGINT;
            column.elementBytes = sizeof(qint64);
            info.attributes |= adFldFixed;
            break;
        case adUnsignedBigInt:
            column.kind = KindUInt;
            column.cType = SQL_C_UBIGINT;
            column.elementBytes = sizeof(quint64);
            info.attributes |= adFldFixed;
            break;
        case adSingle:
        case adDouble:
            column.kind = info.type == adSingle ? KindReal : KindDouble;
            column.cType = SQL_C_DOUBLE;
            column.elementBytes = sizeof(double);
            info.attributes |= adFldFixed;
            break;
        case adBoolean:
            column.kind = KindBit;
            column.cType = SQL_C_BIT;
            column.elementBytes = 1;
            info.attributes |= adFldFixed;
            break;
        case adDBDate:
        case adDBTimeStamp:
            // Read as text and parsed here: cheaper than the driver's own conversion, and a
            // value it cannot represent (infinity, a time zone) keeps its text.
            column.kind = info.type == adDBDate ? KindDate : KindTimestamp;
            column.cType = SQL_C_WCHAR;
            // 48 wide characters per date or timestamp text.
            column.elementBytes = 48 * SQLLEN(sizeof(SQLWCHAR));
            info.attributes |= adFldFixed;
            break;
        case adBinary:
        case adVarBinary:
        case adLongVarBinary:
            column.kind = KindBinary;
            column.cType = SQL_C_BINARY;
            // The declared size if it is between 1 and 256 bytes, else 256; a longer value shows
            // in its indicator and is read again by readLong().
            column.elementBytes
                = (size > 0 && SQLLEN(size) <= BinaryCap) ? SQLLEN(size) : BinaryCap;
            if (info.type == adLongVarBinary)
                info.attributes |= adFldLong;
            break;
        default: {
            // Texts, decimals (exact digits), times (with fractions), GUIDs, the rest.
            column.kind = info.type == adNumeric  ? KindDecimal
                          : info.type == adDBTime ? KindTime
                                                  : KindText;
            column.cType = SQL_C_WCHAR;
            // DECIMAL(10) gets max(13, 40) = 40 characters, DECIMAL(50) gets 53; each width adds
            // one character for the terminator, so 40 characters take (40 + 1) * 2 = 82 bytes.
            SQLLEN chars = (size > 0 && SQLLEN(size) <= 1024) ? SQLLEN(size) : TextCap;
            if (column.kind == KindDecimal)
                chars = std::max<SQLLEN>(SQLLEN(size) + 3, 40);
            else if (column.kind == KindTime)
                chars = 32;
            column.elementBytes = (chars + 1) * SQLLEN(sizeof(SQLWCHAR));
            if (info.type == adLongVarWChar || info.type == adLongVarChar)
                info.attributes |= adFldLong;
            break;
        }
        }
        if (m_handle->rawTextAsBinary()) {
            // psqlODBC hands out these server types' text as sent: texts as UTF-8 bytes
            // (SQL_C_BINARY) and numbers, dates and booleans as ASCII (SQL_C_CHAR), parsed
            // here; its own conversions cost more than the reading itself. Other types (and
            // anything it refuses that way) keep the converted forms.
            SQLWCHAR typeName[64] = {};
            SQLSMALLINT typeLength = 0;
            SQLColAttributeW(m_stmt, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeLength,
                             nullptr);
            // The type name length comes in bytes, halved to characters and capped at 63.
            const QString pgType = OdbcHandle::fromWide(typeName, std::min<qsizetype>(typeLength / 2, 63));
            static const QStringList textTypes = {"text", "varchar", "bpchar", "char", "xml",
                                                  "character varying", "character"};
            static const QStringList plainTypes = {"int2", "int4", "int8", "numeric", "float4",
                                                   "float8", "date", "timestamp", "bool"};
            // A listed text type is read as raw bytes with no terminator: varchar(100) gets 100 *
            // 4 = 400 bytes per row.
            if (column.kind == KindText && textTypes.contains(pgType)) {
                column.raw = true;
                column.cType = SQL_C_BINARY;
                // Four bytes per character at most in UTF-8.
                column.elementBytes = ((size > 0 && SQLLEN(size) <= 1024) ? SQLLEN(size) : TextCap) * 4;
            } else if (column.kind != KindBinary && column.kind != KindText
                       && plainTypes.contains(pgType)) {
                column.raw = true;
                column.cType = SQL_C_CHAR;
                column.elementBytes
                    = column.kind == KindDecimal ? std::max<SQLLEN>(SQLLEN(size) + 4, 48) : 48;
            }
        }
        // Each column costs its element bytes plus one indicator per row; the sum sets how many
        // rows fit the budget.
        rowBytes += column.elementBytes + qsizetype(sizeof(SQLLEN));
        m_fields.append(info);
    }
    m_arraySize = SQLULEN(std::clamp<qsizetype>(ArrayBudget / std::max<qsizetype>(rowBytes, 1), 1,
                                                qsizetype(MaxArrayRows)));
    // A connection that does not read in blocks gets one row per fetch.
    if (!m_handle->getDataInBlocks())
        m_arraySize = 1;
    SQLSetStmtAttrW(m_stmt, SQL_ATTR_ROW_BIND_TYPE,
                    reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    // If the driver refuses the array size the code falls back to one row; the buffers below are
    // sized from the value actually set.
    if (!SQL_SUCCEEDED(SQLSetStmtAttrW(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE,
                                       reinterpret_cast<SQLPOINTER>(m_arraySize), 0)))
        m_arraySize = 1;
    // The driver writes the row count into m_fetched and per-row states into m_rowStatus on each
    // fetch, so both must stay where they are while this result is bound.
    m_rowStatus.assign(m_arraySize, 0);
    SQLSetStmtAttrW(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0);
    SQLSetStmtAttrW(m_stmt, SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.data(), 0);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        Column &column = m_columns[c];
        // Buffers are column-wise: row r of a column starts at data + elementBytes * r, and its
        // indicator is indicators[r].
        column.data.assign(size_t(column.elementBytes) * m_arraySize, 0);
        column.indicators.assign(m_arraySize, 0);
        if (!SQL_SUCCEEDED(SQLBindCol(m_stmt, SQLUSMALLINT(c + 1), column.cType, column.data.data(),
                                      column.elementBytes, column.indicators.data())))
            throwStatementError();
    }
}

// Serves the rows of the current block without calling the driver; only when the block is used up
// does it lock, check for release and cancel, and fetch the next block.
bool OdbcResult::fetch()
{
    if (m_columns.empty())
        return false;
    if (m_row + 1 < m_fetched) {
        ++m_row;
        return true;
    }
    std::lock_guard use(m_useMutex);
    checkStatement();
    if (m_cancelled)
        throw ComError(DB_E_Canceled, m_handle->source(),
                       QStringLiteral("操作はキャンセルされました。"));
    // Cleared before the call so that a failed or empty fetch leaves no rows of the previous
    // block.
    m_fetched = 0;
    m_row = 0;
    const SQLRETURN rc = SQLFetchScroll(m_stmt, SQL_FETCH_NEXT, 0);
    if (rc == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(rc))
        throwStatementError();
    return m_fetched > 0;
}

// With more than one row per block, SQLGetData works on the cursor position, so SQLSetPos first
// moves it to row m_row + 1 of the rowset.
void OdbcResult::readLong(int column, Variant &out)
{
    std::lock_guard use(m_useMutex);
    checkStatement();
    const Column &c = m_columns[size_t(column)];
    const ComError incomplete(E_Fail, m_handle->source(),
                              QStringLiteral("列 %1 の値を最後まで読み取れませんでした。")
                                  .arg(m_fields[column].name));
    if (m_arraySize > 1
        && !SQL_SUCCEEDED(
            SQLSetPos(m_stmt, SQLSETPOSIROW(m_row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
        throwStatementError();
    const bool binary = c.kind == KindBinary || c.raw;
    // Raw columns keep their bound C type, binary columns read bytes, all others UTF-16; the
    // terminator reserves 1 byte for SQL_C_CHAR, 2 for SQL_C_WCHAR and none for binary.
    const SQLSMALLINT type = c.raw ? c.cType : binary ? SQL_C_BINARY : SQL_C_WCHAR;
    const qsizetype terminator = type == SQL_C_CHAR ? 1 : type == SQL_C_WCHAR ? 2 : 0;
    // The fetch has told the whole length: read it in one piece. psqlODBC loses a byte
    // between the pieces of a value read in several, so those are checked against it.
    const SQLLEN known = c.indicators[m_row] >= 0 ? c.indicators[m_row] : -1;
    // With a known length the value is read in one call; otherwise reading starts at 64 KiB.
    qsizetype capacity = known >= 0 ? qsizetype(known) + terminator : 64 * 1024;
    QByteArray bytes;
    for (;;) {
        const qsizetype offset = bytes.size();
        // An even capacity keeps each piece on whole UTF-16 units.
        capacity += capacity % 2; // whole UTF-16 units
        bytes.resize(offset + capacity);
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(m_stmt, SQLUSMALLINT(column + 1), type,
                                        bytes.data() + offset, SQLLEN(capacity), &ind);
        if (rc == SQL_NO_DATA) {
            bytes.resize(offset);
            break;
        }
        if (!SQL_SUCCEEDED(rc))
            throwStatementError();
        if (ind == SQL_NULL_DATA) {
            out.setNull();
            return;
        }
        // On SQL_SUCCESS the indicator is this piece's length, which must fit the room left after
        // the terminator.
        const qsizetype room = capacity - terminator;
        if (rc == SQL_SUCCESS) {
            if (ind == SQL_NO_TOTAL || ind > room)
                throw incomplete;
            bytes.resize(offset + qsizetype(ind));
            break;
        }
        // Truncated: the buffer is full and more follows.
        bytes.resize(offset + room);
        // On truncation the room's bytes are kept and the next piece is sized from the rest: with
        // capacity 65536 for UTF-16 and an indicator of 100000, 65534 bytes are kept and the next
        // capacity is 100000 - 65534 + 2 = 34468; without a total it doubles.
        capacity = (ind != SQL_NO_TOTAL && ind > room) ? qsizetype(ind) - room + terminator
                                                        : capacity * 2;
    }
    // The total must match the length the fetch reported, or the value is refused as incomplete.
    if (known >= 0 && bytes.size() != known)
        throw incomplete;
    // Raw texts are UTF-8; UTF-16 bytes are halved into QChar units.
    if (c.raw)
        out.setText(QString::fromUtf8(bytes));
    else if (binary)
        out.setBytes(std::move(bytes));
    else
        out.setText(QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2));
}

// True only for a non-null value of a binary column read as bytes, not for raw UTF-8 texts.
bool OdbcResult::valueIsBytes(int column)
{
    const Column &c = m_columns[size_t(column)];
    return c.kind == KindBinary && !c.raw && c.indicators[m_row] != SQL_NULL_DATA;
}

// Reads the current row from the bound buffers; a null indicator yields null before any buffer is
// touched.
void OdbcResult::value(int column, Variant &out)
{
    Column &c = m_columns[size_t(column)];
    const SQLLEN ind = c.indicators[m_row];
    if (ind == SQL_NULL_DATA) {
        out.setNull();
        return;
    }
    const char *p = c.data.data() + size_t(c.elementBytes) * m_row;
    if (c.raw) {
        valueFromText(column, p, ind, out);
        return;
    }
    switch (c.kind) {
    case KindInt: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        out.setInt(v, VT_I8);
        return;
    }
    case KindUInt: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        out.setInt(v, VT_UI8);
        return;
    }
    case KindDouble:
    case KindReal: {
        double v;
        std::memcpy(&v, p, sizeof v);
        // A REAL passes through float, so only single-precision digits remain, and is typed VT_R4.
        out.setDouble(c.kind == KindReal ? double(float(v)) : v,
                      c.kind == KindReal ? VT_R4 : VT_R8);
        return;
    }
    case KindBit:
        out.setBool(*p != 0);
        return;
    case KindBinary:
        // A binary value is complete only if its indicator fits the element; otherwise it is read
        // in full.
        if (ind == SQL_NO_TOTAL || ind > c.elementBytes) {
            readLong(column, out);
            return;
        }
        out.setBytes(QByteArray(p, qsizetype(ind)));
        return;
    default:
        break;
    }
    // The room leaves out the terminator: a 514-byte element holds 512 bytes, exactly 256
    // characters.
    const SQLLEN room = c.elementBytes - SQLLEN(sizeof(SQLWCHAR));
    if (ind == SQL_NO_TOTAL || ind > room) {
        readLong(column, out);
        // A long decimal read as text is turned back into a decimal.
        if (c.kind == KindDecimal && out.vt() == VT_BSTR)
            out.setDecimal(QString(out.text()));
        return;
    }
    const qsizetype chars = qsizetype(ind) / 2;
    QString text(reinterpret_cast<const QChar *>(p), chars);
    if (c.kind == KindDecimal) {
        out.setDecimal(std::move(text));
        return;
    }
    // A date or time whose text does not parse, such as an hour past 23, is kept as text.
    if (c.kind == KindTime || c.kind == KindDate || c.kind == KindTimestamp) {
        DateTime v;
        if (parseDateTime(reinterpret_cast<const char16_t *>(p), chars, c.kind, v)) {
            out.setDate(v);
            return;
        }
    }
    out.setText(std::move(text));
}

// Raw values arrive as server text; SQL_C_CHAR buffers lose one byte to the terminator, binary
// ones none.
void OdbcResult::valueFromText(int column, const char *p, SQLLEN ind, Variant &out)
{
    const Column &c = m_columns[size_t(column)];
    const SQLLEN room = c.cType == SQL_C_CHAR ? c.elementBytes - 1 : c.elementBytes;
    if (ind == SQL_NO_TOTAL || ind > room) {
        readLong(column, out);
        if (c.kind == KindDecimal && out.vt() == VT_BSTR)
            out.setDecimal(QString(out.text()));
        return;
    }
    const char *end = p + ind;
    switch (c.kind) {
    case KindInt: {
        qint64 v = 0;
        // The parse must consume every byte; partly numeric text falls through to plain text.
        if (std::from_chars(p, end, v).ptr == end) {
            out.setInt(v, VT_I8);
            return;
        }
        break;
    }
    case KindUInt: {
        quint64 v = 0;
        if (std::from_chars(p, end, v).ptr == end) {
            out.setInt(qint64(v), VT_UI8);
            return;
        }
        break;
    }
    case KindDouble:
    case KindReal: {
        double v = 0;
        if (std::from_chars(p, end, v).ptr == end) {
            out.setDouble(c.kind == KindReal ? double(float(v)) : v,
                          c.kind == KindReal ? VT_R4 : VT_R8);
            return;
        }
        if (ind == 8 && std::memcmp(p, "Infinity", 8) == 0) {
            out.setDouble(std::numeric_limits<double>::infinity(), VT_R8);
            return;
        }
        break;
    }
    case KindBit:
        // Only a single 't', 'f', '1' or '0' becomes a boolean.
        if (ind == 1 && (*p == 't' || *p == 'f' || *p == '1' || *p == '0')) {
            out.setBool(*p == 't' || *p == '1');
            return;
        }
        break;
    case KindDate:
    case KindTimestamp:
    case KindTime: {
        DateTime v;
        if (parseDateTime(p, qsizetype(ind), c.kind, v)) {
            out.setDate(v);
            return;
        }
        break;
    }
    case KindDecimal:
        // Decimal digits are ASCII, so Latin-1 decoding keeps them as sent.
        out.setDecimal(QString::fromLatin1(p, qsizetype(ind)));
        return;
    default:
        break;
    }
    // Any kind not handled above, and any value that failed its parse, is decoded as UTF-8 text.
    QString text;
    Utf8Text::append(text, p, qsizetype(ind));
    out.setText(std::move(text));
}

// Appends the current value's text without building a Variant; false means the caller must go
// through value(), and a null sets isNull and returns true without appending.
bool OdbcResult::appendPlainText(int column, QString &out, bool &isNull)
{
    const Column &c = m_columns[size_t(column)];
    const SQLLEN ind = c.indicators[m_row];
    if (ind == SQL_NULL_DATA) {
        isNull = true;
        return true;
    }
    const char *p = c.data.data() + size_t(c.elementBytes) * m_row;
    if (c.raw) {
        const SQLLEN room = c.cType == SQL_C_CHAR ? c.elementBytes - 1 : c.elementBytes;
        if (ind == SQL_NO_TOTAL || ind > room)
            return false;
        // Integers and decimals are already in their decimal text; texts are UTF-8.
        if (c.kind == KindInt || c.kind == KindUInt || c.kind == KindDecimal) {
            out.append(QLatin1StringView(p, qsizetype(ind)));
            return true;
        }
        // GUIDs and the remaining raw kinds return false so value() handles them.
        if (c.kind == KindText && m_fields[column].type != adGUID) {
            Utf8Text::append(out, p, qsizetype(ind));
            return true;
        }
        return false;
    }
    // 24 characters cover any qint64, whose longest form is 20 characters with the sign.
    if (c.kind == KindInt) {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        char buffer[24];
        char *end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        out.append(QLatin1StringView(buffer, end - buffer));
        return true;
    }
    // Texts and decimals that overflowed their buffer return false.
    if ((c.kind == KindText || c.kind == KindDecimal) && m_fields[column].type != adGUID) {
        const SQLLEN room = c.elementBytes - SQLLEN(sizeof(SQLWCHAR));
        if (ind == SQL_NO_TOTAL || ind > room)
            return false; // a long value: read in full by value()
        out.append(reinterpret_cast<const QChar *>(p), qsizetype(ind) / 2);
        return true;
    }
    return false;
}

// Text lengths are in UTF-16 characters, binary in bytes, a null is 0, and an unknown length or a
// fixed-size type reports the defined size.
qint64 OdbcResult::actualSize(int column)
{
    const Column &c = m_columns[size_t(column)];
    const SQLLEN ind = c.indicators[m_row];
    if (ind == SQL_NULL_DATA)
        return 0;
    // Raw UTF-8 is decoded to count its UTF-16 units, limited to the bytes actually in the buffer.
    if (c.raw && c.kind == KindText)
        return ind == SQL_NO_TOTAL
                   ? m_fields[column].definedSize
                   : QString::fromUtf8(c.data.data() + size_t(c.elementBytes) * m_row,
                                       std::min<SQLLEN>(ind, c.elementBytes))
                         .size();
    if (c.cType == SQL_C_WCHAR)
        return ind == SQL_NO_TOTAL ? m_fields[column].definedSize : qint64(ind) / 2;
    if (c.cType == SQL_C_BINARY)
        return ind == SQL_NO_TOTAL ? m_fields[column].definedSize : qint64(ind);
    return m_fields[column].definedSize;
}

// After release() this throws; before start() it simply returns false.
bool OdbcResult::nextResult()
{
    std::lock_guard use(m_useMutex);
    if (m_released)
        checkStatement();
    if (m_stmt == SQL_NULL_HSTMT)
        return false;
    const SQLRETURN rc = SQLMoreResults(m_stmt);
    if (rc == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(rc))
        throwStatementError();
    // The next result takes the next statement's keyword when deciding whether to report affected
    // rows.
    ++m_resultIndex;
    describeCurrent();
    return true;
}

// The flag is set under the watcher's mutex so a waiting watcher sees it; the direct SQLCancel
// covers a statement already executing or being fetched, and the next fetch() throws
// DB_E_Canceled.
void OdbcResult::cancel()
{
    {
        std::lock_guard wait(m_cancelWaitMutex);
        m_cancelled = true;
    }
    m_cancelWait.notify_all();
    std::lock_guard lock(m_stmtMutex);
    if (m_stmt != SQL_NULL_HSTMT)
        SQLCancel(m_stmt);
}

} // namespace Ado
