/*
 * Runs a UTF-8 command text on SQLite one statement at a time and offers each statement as one ADO
 * result. start() and nextResult() go through runNextStatement(). It prepares the statement at
 * m_tail, binds parameters, takes the first step and describes the columns, either from their
 * declared types or from the first row's storage classes. A first row found this way is kept
 * pending for fetch(). Each step copies the row's cells under the connection's lock. value(),
 * appendPlainText() and actualSize() read those cells, and date-typed text is turned into dates.
 * Each failure finalizes the statement before it throws.
 */
#include "db/sqlite/SqliteResult.h"

#include "db/common/FixedDigits.h"
#include "db/FieldText.h"
#include "db/Utf8Text.h"
#include "db/sqlite/SqliteHandle.h"

#include <QDate>
#include <QRegularExpression>
#include <charconv>
#include <cstring>
#include <sqlite3.h>

namespace Ado {

namespace {

// How a column's values are read.
enum Kind { KindPlain, KindBool, KindDateTime, KindDate, KindTime };

// Maps the ADO type chosen by describeColumns to a reading kind. value() and appendPlainText()
// test kind >= KindDateTime, so the three date kinds must stay last in the enum.
Kind kindFor(int type)
{
    switch (type) {
    case adBoolean:
        return KindBool;
    case adDBTimeStamp:
    case adDate:
        return KindDateTime;
    case adDBDate:
        return KindDate;
    case adDBTime:
        return KindTime;
    default:
        return KindPlain;
    }
}

// "HH:MM[:SS[.fff]]" at p (n bytes). More than three fraction digits are accepted only when
// the extra ones are zeros, so no part of the value is hidden.
bool parseTime(const char *p, int n, DateTime &out)
{
    // The length check comes first, so that bytes 0 to 4 are known to exist before they are read.
    if (n < 5 || p[2] != ':' || !fixedDigits(p, 2, out.hour) || !fixedDigits(p + 3, 2, out.minute))
        return false;
    out.second = 0;
    out.msec = 0;
    if (n == 5)
        return out.hour < 24 && out.minute < 60;
    if (n < 8 || p[5] != ':' || !fixedDigits(p + 6, 2, out.second))
        return false;
    if (n > 8) {
        // A dot with no digits after it, as in "12:00:00.", is rejected.
        if (p[8] != '.' || n == 9)
            return false;
        int ms = 0;
        int i = 9;
        for (int k = 0; i < n; ++i, ++k) {
            if (p[i] < '0' || p[i] > '9')
                return false;
            if (k < 3)
                ms = ms * 10 + (p[i] - '0');
            else if (p[i] != '0')
                return false;
        }
        // Fewer than three digits are scaled up. For ".5", n is 10 and k runs from 1 to 2, so ms
        // becomes 5 × 100 = 500. ".123000" keeps 123.
        for (int k = n - 9; k < 3; ++k)
            ms *= 10;
        out.msec = ms;
    }
    // Rejects values out of range such as "24:00" or "12:60".
    return out.hour < 24 && out.minute < 60 && out.second < 60;
}

bool parseDate(const char *p, int n, DateTime &out)
{
    // Checks only the first ten bytes, "YYYY-MM-DD". QDate::isValid rejects days such as
    // 2023-02-30. Callers decide what may follow.
    if (n < 10 || p[4] != '-' || p[7] != '-' || !fixedDigits(p, 4, out.year)
        || !fixedDigits(p + 5, 2, out.month) || !fixedDigits(p + 8, 2, out.day))
        return false;
    return QDate::isValid(out.year, out.month, out.day);
}

bool parseValue(Kind kind, const char *p, int n, DateTime &out)
{
    // Reset so that any part the text does not give stays zero.
    out = DateTime();
    switch (kind) {
    case KindDate:
        // A DATE column needs exactly ten bytes, so "2024-01-05 10:00" there stays text.
        return n == 10 && parseDate(p, n, out);
    case KindTime:
        return parseTime(p, n, out);
    case KindDateTime:
        if (!parseDate(p, n, out))
            return false;
        if (n == 10)
            return true;
        // Both separators are accepted. "2024-01-05T10:30:00" gives the date with 10:30:00.
        if (p[10] != ' ' && p[10] != 'T')
            return false;
        return parseTime(p + 11, n - 11, out);
    default:
        return false;
    }
}

QString firstWord(const char *sql)
{
    const char *p = sql;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '(')
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char *end = std::strstr(p + 2, "*/");
            p = end ? end + 2 : p + std::strlen(p);
        } else {
            break;
        }
    }
    const char *start = p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))
        ++p;
    return QString::fromLatin1(start, p - start).toUpper();
}

// Whether a declared type (upper case) names an integer: INT, INTEGER, BIGINT, INT8,
// UNSIGNED BIG INT, ... but not POINT or INTERVAL, which merely contain the letters.
bool namesInteger(const QString &upper)
{
    static const QRegularExpression re(
        QStringLiteral("\\b(TINY|SMALL|MEDIUM|BIG)?INT(EGER|[1248])?\\b"));
    return re.match(upper).hasMatch();
}

// Whether a declared type (upper case) names a decimal number: NUMERIC, DECIMAL(10,2),
// NUMBER, MONEY. SQLite gives every unknown name numeric affinity, but a UUID or JSON
// column is no number to the user.
bool namesDecimal(const QString &upper)
{
    static const QRegularExpression re(
        QStringLiteral("^(NUMERIC|DECIMAL|DEC|NUMBER|MONEY|SMALLMONEY|CURRENCY)\\b"));
    return re.match(upper).hasMatch();
}

const QRegularExpression &sizePattern()
{
    // Captures the first "(n)" or "(n, m)". "DECIMAL(10, 2)" gives 10 and 2.
    static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    return re;
}

} // namespace

SqliteResult::SqliteResult(std::shared_ptr<SqliteHandle> handle, const QString &text,
                           const QList<Parameter> &parameters, int timeoutSeconds)
    : m_handle(std::move(handle))
    , m_text(text.toUtf8())
    , m_parameters(parameters)
    , m_timeout(timeoutSeconds)
{
    // m_text is kept for the life of the result because m_tail and SQLite's prepare tail point
    // into it.
    m_tail = m_text.constData();
}

SqliteResult::~SqliteResult()
{
    finalize();
}

void SqliteResult::finalize()
{
    // Finalizing uses the shared connection, so it is done under its lock.
    if (m_stmt) {
        const auto guard = m_handle->lock();
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    // Clearing these makes value() and the other readers stop using cells whose pointers went
    // stale with the statement.
    m_rowValid = false;
    m_pendingRow = false;
}

int SqliteResult::step(int timeoutSeconds)
{
    // One lock for the step and the whole row.
    const auto guard = m_handle->lock();
    // The recursive mutex lets the handle's step() lock again. Holding one lock over the step and
    // loadRow keeps the row's pointers from changing before they are copied.
    const int rc = m_handle->step(m_stmt, &m_cancelled, timeoutSeconds, &m_stepError);
    // The error is kept so that throwLastError reports this step's error and not a later error of
    // the connection.
    m_haveStepError = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (rc == SQLITE_ROW)
        loadRow();
    return rc;
}

void SqliteResult::loadRow()
{
    const int count = sqlite3_column_count(m_stmt);
    m_cells.resize(size_t(count));
    for (int c = 0; c < count; ++c) {
        Cell &cell = m_cells[size_t(c)];
        cell.type = sqlite3_column_type(m_stmt, c);
        switch (cell.type) {
        case SQLITE_INTEGER:
            cell.i = sqlite3_column_int64(m_stmt, c);
            break;
        case SQLITE_FLOAT:
            cell.d = sqlite3_column_double(m_stmt, c);
            break;
        case SQLITE_TEXT:
            cell.p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
            // Asked after sqlite3_column_text, so the count is the byte length of that UTF-8 text.
            cell.n = sqlite3_column_bytes(m_stmt, c);
            break;
        case SQLITE_BLOB:
            cell.p = static_cast<const char *>(sqlite3_column_blob(m_stmt, c));
            cell.n = sqlite3_column_bytes(m_stmt, c);
            break;
        default:
            break;
        }
    }
}

void SqliteResult::throwLastError()
{
    // Bind failures have no stored step error, so the connection is asked instead. Finalizing
    // makes a later fetch() return false.
    ComError error = m_haveStepError ? m_stepError : m_handle->lastError(m_cancelled.load());
    m_haveStepError = false;
    finalize();
    throw error;
}

FieldInfo SqliteResult::typeForDeclared(const QString &declared)
{
    FieldInfo info;
    // Tests run in order, and the order matters. "DATETIME" must be tested before "DATE", and
    // "DATE" before "TIME". "VARCHAR(50)" gives adVarWChar with size 50. "CHAR(10)" gives a fixed
    // adWChar of 10. "NUMERIC(10,2)" gives adNumeric with precision 10 and scale 2.
    const QString upper = declared.trimmed().toUpper();
    int size = 0;
    int scale = -1;
    const auto match = sizePattern().match(upper);
    if (match.hasMatch()) {
        size = match.captured(1).toInt();
        // The scale group is optional, so it is read only when it matched.
        if (match.lastCapturedIndex() >= 2 && !match.captured(2).isEmpty())
            scale = match.captured(2).toInt();
    }
    auto set = [&](int type, qint64 definedSize) {
        info.type = type;
        info.definedSize = definedSize;
    };
    if (upper.contains(QLatin1String("BOOL"))) {
        set(adBoolean, 2);
    } else if (upper.startsWith(QLatin1String("DATETIME"))
               || upper.startsWith(QLatin1String("TIMESTAMP"))) {
        set(adDBTimeStamp, 16);
    } else if (upper.startsWith(QLatin1String("DATE"))) {
        set(adDBDate, 6);
    } else if (upper.startsWith(QLatin1String("TIME"))) {
        set(adDBTime, 6);
    } else if (namesInteger(upper)) {
        if (upper.startsWith(QLatin1String("BIGINT")) || upper.startsWith(QLatin1String("INT8"))
            || upper.startsWith(QLatin1String("UNSIGNED BIG")))
            set(adBigInt, 8);
        else if (upper.startsWith(QLatin1String("SMALLINT"))
                 || upper.startsWith(QLatin1String("INT2")))
            set(adSmallInt, 2);
        else if (upper.startsWith(QLatin1String("TINYINT")))
            set(adTinyInt, 1);
        else
            set(adInteger, 4);
        // SMALLINT and TINYINT both get precision 5.
        info.precision = info.type == adBigInt ? 19 : info.type == adInteger ? 10 : 5;
    } else if (upper.contains(QLatin1String("CHAR")) || upper.contains(QLatin1String("CLOB"))
               || upper.contains(QLatin1String("TEXT"))) {
        // "CHARACTER VARYING(20)" contains VAR, so it is variable. A CHAR with no size is variable
        // too, and "TEXT" gives adVarWChar with size 0.
        const bool fixed = !upper.contains(QLatin1String("VAR"))
                           && (upper.startsWith(QLatin1String("CHAR"))
                               || upper.startsWith(QLatin1String("NCHAR"))
                               || upper.startsWith(QLatin1String("CHARACTER"))
                               || upper.startsWith(QLatin1String("NATIVE CHAR")))
                           && size > 0;
        set(fixed ? adWChar : adVarWChar, size);
        if (fixed)
            info.attributes |= adFldFixed;
    } else if (upper.contains(QLatin1String("BLOB"))) {
        set(adLongVarBinary, 2147483647);
        info.attributes |= adFldLong;
    } else if (upper.contains(QLatin1String("REAL")) || upper.contains(QLatin1String("FLOA"))
               || upper.contains(QLatin1String("DOUB"))) {
        set(adDouble, 8);
        info.precision = 15;
    } else if (namesDecimal(upper)) {
        set(adNumeric, 19);
        // A bare "DECIMAL" gives precision 18 and scale 0.
        info.precision = size > 0 ? size : 18;
        info.scale = scale >= 0 ? scale : 0;
    } else {
        // A type that names no number (UUID, JSON, POINT, none at all): whatever it holds
        // is shown, sorted and quoted as text.
        set(adVarWChar, size);
    }
    return info;
}

void SqliteResult::start()
{
    // A text with no statement in it gives a result with no fields and -1 affected records.
    if (!runNextStatement()) {
        m_fields.clear();
        m_recordsAffected = -1;
    }
}

bool SqliteResult::runNextStatement()
{
    const auto guard = m_handle->lock();
    // Any earlier statement and its unread rows end here.
    finalize();
    m_fields.clear();
    m_kinds.clear();
    m_recordsAffected = -1;
    sqlite3 *db = m_handle->db();
    const char *end = m_text.constData() + m_text.size();
    // Text that holds only a comment prepares to no statement, so the loop moves on to the rest.
    while (!m_stmt) {
        // Blanks and semicolons are skipped, so "a; ;b" steps over the empty statement.
        while (m_tail < end
               && (*m_tail == ' ' || *m_tail == '\t' || *m_tail == '\r' || *m_tail == '\n'
                   || *m_tail == ';'))
            ++m_tail;
        if (m_tail >= end)
            return false;
        if (m_handle->isClosed())
            throw ComError(AdErrObjectClosed, SqliteHandle::Source,
                           statusMessage(AdErrObjectClosed));
        if (m_cancelled)
            throw ComError(DB_E_Canceled, SqliteHandle::Source,
                           QStringLiteral("操作はキャンセルされました。"));
        const char *tail = nullptr;
        // The length counts the terminating NUL: SQLite then reads the text in place instead
        // of copying the whole rest of it for every statement.
        if (sqlite3_prepare_v2(db, m_tail, int(end - m_tail) + 1, &m_stmt, &tail) != SQLITE_OK) {
            m_stmt = nullptr;
            throw m_handle->lastError(false);
        }
        // Without this check, no statement together with a tail that did not move would loop
        // forever.
        if (!m_stmt && (!tail || tail <= m_tail))
            throw ComError(DB_E_ErrorsInCommand, SqliteHandle::Source,
                           QStringLiteral("SQL 文の残りを解釈できません。"));
        m_tail = tail ? tail : end;
    }
    bindParameters();
    // The first step runs here, with the command's time-out. A writing statement has therefore
    // done its work when start() returns.
    const int rc = step(m_timeout);
    if (rc == SQLITE_ROW) {
        m_pendingRow = true;
        describeColumns();
        return true;
    }
    if (rc != SQLITE_DONE)
        throwLastError();
    // A query with no rows still has columns. Since no row is pending, untyped columns become
    // adVarWChar.
    if (sqlite3_column_count(m_stmt) > 0) {
        describeColumns();
        finalize();
        return true;
    }
    const QString word = firstWord(sqlite3_sql(m_stmt));
    const bool changesRows = word == QLatin1String("INSERT") || word == QLatin1String("UPDATE")
                             || word == QLatin1String("DELETE") || word == QLatin1String("REPLACE")
                             || (word == QLatin1String("WITH") && !sqlite3_stmt_readonly(m_stmt));
    // sqlite3_changes64 keeps the count of the last completed write. It is used only for writing
    // statements, so CREATE TABLE gives -1 instead of an older count.
    m_recordsAffected = changesRows ? long(sqlite3_changes64(db)) : -1;
    finalize();
    return true;
}

void SqliteResult::describeColumns()
{
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i) {
        const char *declared = sqlite3_column_decltype(m_stmt, i);
        FieldInfo info;
        if (declared && *declared) {
            info = typeForDeclared(QString::fromUtf8(declared));
        } else {
            // An expression or an untyped column: the first value's storage class.
            switch (m_pendingRow ? m_cells[size_t(i)].type : SQLITE_NULL) {
            case SQLITE_INTEGER:
                info.type = adBigInt;
                info.definedSize = 8;
                break;
            case SQLITE_FLOAT:
                info.type = adDouble;
                info.definedSize = 8;
                break;
            case SQLITE_BLOB:
                info.type = adLongVarBinary;
                info.definedSize = 2147483647;
                info.attributes |= adFldLong;
                break;
            default:
                info.type = adVarWChar;
                break;
            }
        }
        info.name = QString::fromUtf8(sqlite3_column_name(m_stmt, i));
        int notNull = 0;
        const char *table = sqlite3_column_table_name(m_stmt, i);
        const char *origin = sqlite3_column_origin_name(m_stmt, i);
        // Table and origin names exist only for columns taken straight from a table. Only these
        // get the NOT NULL check and the updatable flag. Expressions are always nullable.
        if (table && origin) {
            sqlite3_table_column_metadata(m_handle->db(), sqlite3_column_database_name(m_stmt, i),
                                          table, origin, nullptr, nullptr, &notNull, nullptr,
                                          nullptr);
            info.attributes |= adFldUnknownUpdatable;
        }
        if (!notNull)
            info.attributes |= adFldIsNullable | adFldMayBeNull;
        m_fields.append(info);
        m_kinds.append(kindFor(info.type));
    }
}

void SqliteResult::bindParameters()
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char *name = sqlite3_bind_parameter_name(m_stmt, i);
        const Parameter *parameter = nullptr;
        QString shown;
        // Anonymous and "?NNN" markers take the next positional parameter. m_positional carries
        // over between statements, so two single-"?" statements take the first and the second
        // parameter.
        if (!name || name[0] == '?') {
            if (m_positional < m_parameters.size())
                parameter = &m_parameters[m_positional];
            ++m_positional;
            shown = QStringLiteral("?");
        } else {
            shown = QString::fromUtf8(name);
            // ":a", "@a" and "$a" match a parameter named "a" or ":a", without regard to case.
            const QString bare = shown.mid(1);
            for (const Parameter &p : m_parameters) {
                if (p.name.compare(bare, Qt::CaseInsensitive) == 0
                    || p.name.compare(shown, Qt::CaseInsensitive) == 0) {
                    parameter = &p;
                    break;
                }
            }
        }
        if (!parameter) {
            // The error names the marker that has no value, for example "?" or ":id".
            finalize();
            throw ComError(DB_E_ErrorsInCommand, SqliteHandle::Source,
                           QStringLiteral("パラメータ %1 に値が指定されていません。").arg(shown));
        }
        const Variant &v = parameter->value;
        int rc = SQLITE_OK;
        // A byte string's base type is VT_UI1 (one byte alone): it is bound beside NULL.
        switch (v.vt() == (VT_ARRAY | VT_UI1) ? VT_NULL : v.baseType()) {
        case VT_EMPTY:
        case VT_NULL:
            rc = (v.vt() == (VT_ARRAY | VT_UI1))
                     ? sqlite3_bind_blob64(m_stmt, i, v.bytes().constData(),
                                           sqlite3_uint64(v.bytes().size()), SQLITE_TRANSIENT)
                     : sqlite3_bind_null(m_stmt, i);
            break;
        case VT_R4:
        case VT_R8:
        case VT_CY:
            rc = sqlite3_bind_double(m_stmt, i, v.toDouble());
            break;
        case VT_BOOL:
            rc = sqlite3_bind_int(m_stmt, i, v.toBool() ? 1 : 0);
            break;
        case VT_DATE: {
            const DateTime d = v.toDateTime();
            // Bound as "YYYY-MM-DD HH:MM:SS[.fff]", a form that parseValue reads back. 07:08:09
            // with 250 ms gives "07:08:09.250".
            const QString text
                = QStringLiteral("%1-%2-%3 %4:%5:%6")
                      .arg(d.year, 4, 10, QLatin1Char('0'))
                      .arg(d.month, 2, 10, QLatin1Char('0'))
                      .arg(d.day, 2, 10, QLatin1Char('0'))
                      .arg(d.hour, 2, 10, QLatin1Char('0'))
                      .arg(d.minute, 2, 10, QLatin1Char('0'))
                      .arg(d.second, 2, 10, QLatin1Char('0'))
                  + (d.msec ? QStringLiteral(".%1").arg(d.msec, 3, 10, QLatin1Char('0'))
                            : QString());
            const QByteArray utf8 = text.toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case VT_BSTR:
        case VT_DECIMAL: {
            const QString &text = v.text();
            // The text is tried as an integer first, then as a double. "42" binds int64 42, "4.5"
            // binds a double, and "abc" falls through to text.
            if (parameter->type == adVariant || v.baseType() == VT_DECIMAL) {
                // A value typed as variant is given to SQLite as the number it spells.
                bool ok = false;
                const qlonglong n = text.trimmed().toLongLong(&ok);
                if (ok) {
                    rc = sqlite3_bind_int64(m_stmt, i, n);
                    break;
                }
                const double d = text.trimmed().toDouble(&ok);
                if (ok) {
                    rc = sqlite3_bind_double(m_stmt, i, d);
                    break;
                }
            }
            const QByteArray utf8 = text.toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            // Integer and any other remaining types bind as int64.
            rc = sqlite3_bind_int64(m_stmt, i, v.toInt());
            break;
        }
        if (rc != SQLITE_OK)
            throwLastError();
    }
}

bool SqliteResult::fetch()
{
    // The first row, already stepped by runNextStatement(), is handed out without stepping again.
    if (m_pendingRow) {
        m_pendingRow = false;
        m_rowValid = true;
        return true;
    }
    if (!m_stmt)
        return false;
    if (m_cancelled)
        throw ComError(DB_E_Canceled, SqliteHandle::Source,
                       QStringLiteral("操作はキャンセルされました。"));
    // Later rows have no time-out, so only a cancel stops them.
    const int rc = step(0);
    if (rc == SQLITE_ROW) {
        m_rowValid = true;
        return true;
    }
    if (rc == SQLITE_DONE) {
        finalize();
        return false;
    }
    throwLastError();
}

void SqliteResult::value(int column, Variant &out)
{
    // Without a current row the value is null.
    if (!m_rowValid || !m_stmt) {
        out.setNull();
        return;
    }
    const Cell &cell = m_cells[size_t(column)];
    switch (cell.type) {
    case SQLITE_INTEGER:
        // Only 0 and 1 are booleans; any other number in a boolean column stays itself.
        if (m_kinds[column] == KindBool && (cell.i == 0 || cell.i == 1))
            out.setBool(cell.i != 0);
        else
            out.setInt(cell.i, VT_I8);
        return;
    case SQLITE_FLOAT:
        out.setDouble(cell.d, VT_R8);
        return;
    case SQLITE_BLOB:
        out.setBytes(QByteArray(cell.p, cell.n));
        return;
    case SQLITE_TEXT: {
        const int kind = m_kinds[column];
        // Date-typed text that does not parse, such as "yesterday", is returned as text.
        if (kind >= KindDateTime) {
            DateTime date;
            if (parseValue(Kind(kind), cell.p, cell.n, date)) {
                out.setDate(date);
                return;
            }
        }
        out.setText(QString::fromUtf8(cell.p, cell.n));
        return;
    }
    default:
        out.setNull();
        return;
    }
}

bool SqliteResult::appendPlainText(int column, QString &out, bool &isNull)
{
    // Returning false sends the caller to value(). That happens for blobs, date-typed text and
    // when there is no row.
    if (!m_rowValid || !m_stmt)
        return false;
    // Numbers read as themselves in a column of any declared type (a 5 or 0.5 in a BOOLEAN
    // column is no boolean), and so do texts except where they may spell a date.
    const Cell &cell = m_cells[size_t(column)];
    switch (cell.type) {
    case SQLITE_NULL:
        isNull = true;
        return true;
    case SQLITE_INTEGER: {
        // An int64 takes at most 20 characters.
        char buffer[24];
        char *end = std::to_chars(buffer, buffer + sizeof buffer, cell.i).ptr;
        out.append(QLatin1StringView(buffer, end - buffer));
        return true;
    }
    case SQLITE_FLOAT:
        FieldText::appendVariantText(Variant::fromDouble(cell.d), out);
        return true;
    case SQLITE_TEXT: {
        if (m_kinds[column] >= KindDateTime)
            return false;
        Utf8Text::append(out, cell.p, cell.n);
        return true;
    }
    default:
        return false;
    }
}

bool SqliteResult::valueIsBytes(int column)
{
    return m_rowValid && m_stmt && m_cells[size_t(column)].type == SQLITE_BLOB;
}

qint64 SqliteResult::actualSize(int column)
{
    if (!m_rowValid || !m_stmt)
        return 0;
    const Cell &cell = m_cells[size_t(column)];
    switch (cell.type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_TEXT:
        // The size is counted in UTF-16 units. "日本" is 6 bytes and gives 2.
        return QString::fromUtf8(cell.p, cell.n).size();
    case SQLITE_BLOB:
        return cell.n;
    default:
        // Integers and doubles report the column's defined size.
        return m_fields[column].definedSize;
    }
}

bool SqliteResult::nextResult()
{
    // Returns false once no statement is left.
    return runNextStatement();
}

void SqliteResult::cancel()
{
    // A running step sees the flag through the handle's progress handler, and later prepares and
    // fetches throw. The flag is never cleared, so the whole result stays cancelled.
    m_cancelled = true;
}

} // namespace Ado
