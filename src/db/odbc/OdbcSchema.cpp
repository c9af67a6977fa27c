/*
 * Builds schema rowsets for an ODBC connection from either an information_schema view, when the
 * server reports one and the schema maps to a view, or the ODBC catalog functions, and copies the
 * rows into a MemoryResult. Each request runs on a short-lived Statement whose readAll returns
 * every row as 64-bit integers or text. The schema switch then moves those columns into the
 * rowset's named fields and converts types and codes. Restrictions arrive as a positional list and
 * are passed to the driver as catalog-function arguments, escaped where an argument is a pattern.
 * They are then checked again against the returned rows so that names match exactly, and functions
 * that need a table run once per table that tables() finds.
 */
#include "db/odbc/OdbcSchema.h"

#include "db/odbc/OdbcHandle.h"
#include "db/odbc/OdbcResult.h"

#include <algorithm>
#include <functional>
#include <sqlext.h>

namespace Ado {

namespace {

using Row = QList<Variant>;
using Rows = QList<Row>;

// A statement handle freed on scope exit.
class Statement
{
public:
    // Allocates on the connection's dbc and throws the connection-level diagnostics on failure, so
    // a constructed Statement always holds an allocated handle that the destructor frees on every
    // exit path, including exceptions from check() or readAll().
    explicit Statement(OdbcHandle *handle)
        : m_handle(handle)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, handle->dbc(), &m_stmt)))
            throw OdbcHandle::diagnostics(SQL_HANDLE_DBC, handle->dbc(), handle->source());
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }
    SQLHSTMT get() const { return m_stmt; }

    // SQL_NO_DATA is accepted along with the success codes, because a catalog function or query
    // with nothing to report is not an error here; any other failure throws the statement's
    // diagnostics.
    void check(SQLRETURN rc) const
    {
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            throw OdbcHandle::diagnostics(SQL_HANDLE_STMT, m_stmt, m_handle->source());
    }

    // Every row of the current result, integers as VT_I8, everything else as text; names
    // receives the column names and integer which columns are integers.
    Rows readAll(QStringList *names = nullptr, QList<bool> *integers = nullptr) const
    {
        // Column types are read once before any fetch, and the integer flags chosen here decide
        // for every row whether a column is fetched as a 64-bit integer or as wide text.
        SQLSMALLINT count = 0;
        check(SQLNumResultCols(m_stmt, &count));
        QList<bool> integer;
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0, nullable = 0;
            SQLWCHAR name[256];
            SQLSMALLINT length = 0;
            // The name buffer holds 256 characters, and length is the full name length even when
            // the stored name was cut short, hence the cap at 255 below.
            SQLDescribeColW(m_stmt, i, name, 256, &length, &type, &size, &digits, &nullable);
            // These four integer types fit a signed 64-bit value; decimals and every other type
            // are read as text.
            integer.append(type == SQL_SMALLINT || type == SQL_INTEGER || type == SQL_TINYINT
                           || type == SQL_BIGINT);
            if (names)
                names->append(OdbcHandle::fromWide(name, std::min<SQLSMALLINT>(length, 255)));
        }
        if (integers)
            *integers = integer;
        Rows rows;
        // Rows are fetched one at a time and read column by column with SQLGetData in ascending
        // column order.
        for (;;) {
            const SQLRETURN rc = SQLFetch(m_stmt);
            if (rc == SQL_NO_DATA)
                break;
            check(rc);
            Row row;
            for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
                SQLLEN ind = 0;
                // integer is indexed from 0 while ODBC columns start at 1.
                if (integer[i - 1]) {
                    qint64 value = 0;
                    // A null integer is recognized from the indicator alone, and value is not used
                    // then.
                    SQLGetData(m_stmt, i, SQL_C_SBIGINT, &value, 0, &ind);
                    row.append(ind == SQL_NULL_DATA ? Variant::null()
                                                    : Variant::fromInt(value, VT_I8));
                    continue;
                }
                QString text;
                bool isNull = false;
                // Text is read in chunks: SQLGetData returns SQL_SUCCESS_WITH_INFO while more of
                // the value remains and SQL_SUCCESS with the last piece, and each call continues
                // where the previous one stopped.
                for (;;) {
                    SQLWCHAR buffer[2048];
                    const SQLRETURN r
                        = SQLGetData(m_stmt, i, SQL_C_WCHAR, buffer, sizeof buffer, &ind);
                    // Stops on SQL_NO_DATA or a failed call and keeps the text gathered so far.
                    if (r == SQL_NO_DATA || !SQL_SUCCEEDED(r))
                        break;
                    if (ind == SQL_NULL_DATA) {
                        isNull = true;
                        break;
                    }
                    // The buffer holds 2048 UTF-16 units, one of which takes the terminator, so at
                    // most 2047 characters arrive per call. ind is the remaining length in bytes
                    // or SQL_NO_TOTAL, and a full chunk is assumed unless the rest is shorter.
                    // Example: a 5000-character value gives ind 10000, then 5906, then 1812, so
                    // 2047 + 2047 + 906 characters.
                    const qsizetype room = qsizetype(std::size(buffer)) - 1;
                    const qsizetype got = (ind == SQL_NO_TOTAL || ind / 2 > room) ? room : ind / 2;
                    text += OdbcHandle::fromWide(buffer, got);
                    if (r == SQL_SUCCESS)
                        break;
                }
                // An empty but non-null value stays an empty text variant, distinct from null.
                row.append(isNull ? Variant::null() : Variant::fromText(text));
            }
            rows.append(row);
        }
        return rows;
    }

private:
    // Used only for the source name in diagnostics, so the connection must outlive the Statement.
    OdbcHandle *m_handle;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// Positional restriction values of a schema request, in the order the rowset defines them.
struct Restrictions
{
    QList<Variant> values;
    QString at(int i) const
    {
        // A missing, empty or null restriction becomes an empty string, which every caller reads
        // as no restriction.
        if (i >= values.size() || values[i].isEmptyOrNull())
            return QString();
        return values[i].text();
    }
    // Results are narrowed to exact names here too, whatever the driver made of them.
    bool matches(int i, const QString &value) const
    {
        const QString wanted = at(i);
        // The comparison is exact and case-sensitive, independent of how the driver matched the
        // pattern.
        return wanted.isEmpty() || wanted == value;
    }
    // Restrictions 0 to n-1 against the same leading columns of a row. A row without a
    // catalog (psqlODBC's procedures) passes the catalog restriction.
    bool matchesLeading(const QList<Variant> &row, int n) const
    {
        // Null row values, including columns past the row's end that row.value returns as null,
        // are compared as empty text.
        for (int i = 0; i < n; ++i) {
            const Variant v = row.value(i);
            const QString value = v.isEmptyOrNull() ? QString() : v.text();
            // An empty catalog in the row passes whatever the catalog restriction is; every other
            // position must match.
            if (!(i == 0 && value.isEmpty()) && !matches(i, value))
                return false;
        }
        return true;
    }
};

QString escapePattern(const QString &name, const QString &escape)
{
    if (escape.isEmpty())
        return name; // the rows are narrowed to the exact name afterwards
    QString out;
    out.reserve(name.size());
    for (const QChar ch : name) {
        if (ch == QLatin1Char('_') || ch == QLatin1Char('%') || escape == QString(ch))
            out += escape;
        out += ch;
    }
    return out;
}

// A restriction as a catalog-function argument: null (any) when empty. A name given where
// the function takes a search pattern has its pattern characters escaped, so that "s_1"
// names s_1 and not also sx1.
class Arg
{
public:
    // An empty text sets m_null, so ptr() gives nullptr and length() 0; any other text is held as
    // UTF-16 and passed null-terminated.
    explicit Arg(const QString &text)
        : m_null(text.isEmpty())
        , m_text(OdbcHandle::toWide(text))
    {}
    // Escapes first and then delegates, so an empty name stays empty and becomes a null argument.
    Arg(const QString &text, const QString &escape)
        : Arg(escapePattern(text, escape))
    {}
    // The pointer is into m_text and so is valid only while this Arg lives; each caller keeps its
    // Args in scope across the catalog call.
    SQLWCHAR *ptr() { return m_null ? nullptr : reinterpret_cast<SQLWCHAR *>(m_text.data()); }
    SQLSMALLINT length() const { return m_null ? 0 : SQLSMALLINT(SQL_NTS); }

private:
    bool m_null;
    std::u16string m_text;
};

// The schema argument of a pattern function. A name asked for in no particular schema is
// looked for in every schema ("%"): psqlODBC reads a missing schema as the current one.
QString schemaPattern(const QString &schema, const QString &name, const QString &escape)
{
    if (schema.isEmpty())
        return name.isEmpty() ? QString() : QStringLiteral("%");
    return escapePattern(schema, escape);
}

// The driver's escape for pattern characters in catalog-function arguments, or empty.
QString searchPatternEscape(OdbcHandle *h)
{
    // The buffer holds 8 UTF-16 units and length comes back in bytes, so length / 2 is the
    // character count, capped at 7 to stay inside the buffer.
    SQLWCHAR buffer[8] = {};
    SQLSMALLINT length = 0;
    // A failed query yields an empty escape, so names go to the driver unescaped and are narrowed
    // to exact matches afterwards.
    if (!SQL_SUCCEEDED(
            SQLGetInfoW(h->dbc(), SQL_SEARCH_PATTERN_ESCAPE, buffer, sizeof buffer, &length)))
        return QString();
    return OdbcHandle::fromWide(buffer, std::min<qsizetype>(length / 2, 7));
}

// Wraps counts, positions and codes as VT_I4 variants.
Variant i4(qint64 value)
{
    return Variant::fromInt(value, VT_I4);
}

// A null or empty value stays null; any other value becomes true when it is nonzero.
Variant boolFrom(const Variant &v)
{
    return v.isEmptyOrNull() ? Variant::null() : Variant::fromBool(v.toInt() != 0);
}

bool isLongSqlType(int sqlType)
{
    return sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR
           || sqlType == SQL_LONGVARBINARY;
}

// Every type except the variable-length character and binary ones counts as fixed, so adChar,
// adWChar and adBinary are fixed too.
bool isFixedAdoType(int type)
{
    return !(type == adVarWChar || type == adLongVarWChar || type == adVarChar
             || type == adLongVarChar || type == adVarBinary || type == adLongVarBinary);
}

// Binary types count here as well, so their sizes go to CHARACTER_MAXIMUM_LENGTH and not to
// NUMERIC_PRECISION.
bool isCharacterAdoType(int type)
{
    return type == adChar || type == adWChar || type == adVarChar || type == adVarWChar
           || type == adLongVarChar || type == adLongVarWChar || type == adBinary
           || type == adVarBinary || type == adLongVarBinary;
}

// The information_schema view whose columns are the OLE DB rowset's (OLE DB took its
// schema rowsets from these views), or nullptr.
const char *informationSchemaView(int schema)
{
    // Schemas not listed give nullptr and are built from the ODBC catalog functions instead.
    switch (schema) {
    case adSchemaCharacterSets:
        return "character_sets";
    case adSchemaCollations:
        return "collations";
    case adSchemaCheckConstraints:
        return "check_constraints";
    case adSchemaConstraintColumnUsage:
        return "constraint_column_usage";
    case adSchemaConstraintTableUsage:
        return "constraint_table_usage";
    case adSchemaKeyColumnUsage:
        return "key_column_usage";
    case adSchemaReferentialConstraints:
        return "referential_constraints";
    case adSchemaTableConstraints:
        return "table_constraints";
    case adSchemaColumnsDomainUsage:
        return "column_domain_usage";
    case adSchemaColumnPrivileges:
        return "column_privileges";
    case adSchemaTablePrivileges:
        return "table_privileges";
    case adSchemaUsagePrivileges:
        return "usage_privileges";
    case adSchemaViewColumnUsage:
        return "view_column_usage";
    case adSchemaViewTableUsage:
        return "view_table_usage";
    default:
        return nullptr;
    }
}

// The tables of exactly these catalog, schema and name (each empty for any).
Rows tables(OdbcHandle *h, const QString &escape, const QString &catalog, const QString &schema,
            const QString &name, const QString &type)
{
    // The catalog goes to the driver as a plain argument and schema and name as patterns, while
    // type passes through unescaped, empty meaning any type.
    Statement s(h);
    Arg c(catalog), sc(schemaPattern(schema, name, escape)), n(name, escape), t(type);
    s.check(SQLTablesW(s.get(), c.ptr(), c.length(), sc.ptr(), sc.length(), n.ptr(), n.length(),
                       t.ptr(), t.length()));
    Rows rows = s.readAll();
    // The pattern matches are then cut down to rows whose catalog, schema and name equal the
    // restrictions exactly; empty restrictions match everything, and a row with no catalog passes.
    const Restrictions exact{{Variant::fromText(catalog), Variant::fromText(schema),
                              Variant::fromText(name)}};
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const Row &row) { return !exact.matchesLeading(row, 3); }),
               rows.end());
    return rows;
}

} // namespace

std::unique_ptr<ResultStream> OdbcSchema::open(const std::shared_ptr<OdbcHandle> &handle,
                                               int schema, const QList<Variant> &values)
{
    // The raw pointer is for the local helpers, while handle keeps the connection alive for the
    // whole call.
    OdbcHandle *h = handle.get();
    const Restrictions r{values};
    // Queried once per call and shared by every pattern argument built below.
    const QString escape = searchPatternEscape(h);
    if (const char *view = informationSchemaView(schema); view && h->hasInformationSchema()) {
        // Read as the server has it; restriction i narrows the i-th column (the OLE DB
        // restriction columns lead each of these rowsets, in order).
        Statement s(h);
        // The view name comes from the fixed table in informationSchemaView and never from the
        // caller's values.
        const std::u16string query = OdbcHandle::toWide(
            QStringLiteral("SELECT * FROM information_schema.%1").arg(QLatin1String(view)));
        s.check(SQLExecDirectW(
            s.get(), reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(query.c_str())), SQL_NTS));
        QStringList names;
        QList<bool> integers;
        // names and integers describe the view's columns in order and define the rowset's fields
        // in place of a predefined layout.
        const Rows rows = s.readAll(&names, &integers);
        auto rowset = std::make_unique<MemoryResult>();
        for (qsizetype i = 0; i < names.size(); ++i)
            rowset->addField(names[i].toUpper(), integers[i] ? adInteger : adVarWChar);
        for (const Row &row : rows) {
            bool keep = true;
            // Only the restrictions given and the columns the row has are checked, and an empty
            // restriction at any position passes.
            for (int i = 0; i < values.size() && i < row.size() && keep; ++i)
                keep = r.matches(i, row[i].isEmptyOrNull() ? QString() : row[i].text());
            if (!keep)
                continue;
            auto &o = rowset->addRow();
            // Values are copied by position, matching the field order added above.
            for (qsizetype i = 0; i < row.size(); ++i)
                o[size_t(i)] = row[i];
        }
        return rowset;
    }
    // forSchema supplies the fixed field layout, and a schema it returns nothing for is rejected
    // before any call to the driver.
    std::unique_ptr<MemoryResult> result = MemoryResult::forSchema(schema);
    if (!result)
        throw ComError(DB_E_NotSupported, handle->source(),
                       QStringLiteral("スキーマ %1 はサポートされていません。").arg(schema));
    MemoryResult &out = *result;
    // Table-scoped functions need a table: without one they run per table.
    auto forEachTable = [&](const QString &catalog, const QString &schemaName, const QString &table,
                            const std::function<void(const Row &)> &fn) {
        // A given table is used as is, without checking that it exists; fn receives the catalog,
        // schema and table as the same three leading columns that tables() rows carry.
        if (!table.isEmpty()) {
            fn(Row{Variant::fromText(catalog), Variant::fromText(schemaName),
                   Variant::fromText(table)});
            return;
        }
        // Without a table only rows of type TABLE are visited, so views are not passed to fn.
        for (const Row &t :
             tables(h, escape, catalog, schemaName, QString(), QStringLiteral("TABLE")))
            fn(t);
    };
    // Null or empty values become empty text, which Arg turns into a null argument.
    auto text = [](const Variant &v) { return v.isEmptyOrNull() ? QString() : v.text(); };

    switch (schema) {
    // The catalog list comes from tables() with SQL_ALL_CATALOGS and no escape, and only column 0,
    // the catalog name, is kept.
    case adSchemaCatalogs:
        for (const Row &row :
             tables(h, QString(), QStringLiteral(SQL_ALL_CATALOGS), QString(), QString(),
                    QString())) {
            auto &o = out.addRow();
            out.set(o, "CATALOG_NAME", row.value(0));
        }
        // When the listing gives no rows, the connection's database name becomes the single row,
        // with its byte length halved to characters; nothing is added if that name is empty or the
        // call fails.
        if (out.rowCount() == 0) {
            SQLWCHAR buffer[256] = {};
            SQLSMALLINT length = 0;
            if (SQL_SUCCEEDED(
                    SQLGetInfoW(h->dbc(), SQL_DATABASE_NAME, buffer, sizeof buffer, &length))
                && length > 0)
                out.set(out.addRow(), "CATALOG_NAME",
                        Variant::fromText(OdbcHandle::fromWide(buffer, length / 2)));
        }
        break;
    case adSchemaSchemata: {
        Statement s(h);
        // SQLTablesW gets SQL_ALL_SCHEMAS for the schema and zero-length, non-null catalog, table
        // and type arguments, the form ODBC uses to enumerate schemas.
        Arg all(QStringLiteral(SQL_ALL_SCHEMAS));
        std::u16string blank;
        s.check(SQLTablesW(s.get(), reinterpret_cast<SQLWCHAR *>(blank.data()), 0, all.ptr(),
                           SQL_NTS, reinterpret_cast<SQLWCHAR *>(blank.data()), 0,
                           reinterpret_cast<SQLWCHAR *>(blank.data()), 0));
        for (const Row &row : s.readAll()) {
            // Rows without a schema name are dropped, so a driver that reports an empty schema
            // adds no row for it.
            if (text(row.value(1)).isEmpty())
                continue;
            auto &o = out.addRow();
            out.set(o, "CATALOG_NAME", row.value(0));
            out.set(o, "SCHEMA_NAME", row.value(1));
        }
        break;
    }
    case adSchemaTables:
    case adSchemaViews:
        // Restrictions are catalog, schema, name and type; adSchemaViews ignores the type
        // restriction and always asks for VIEW, and column 4 of each row is the remarks.
        for (const Row &row : tables(h, escape, r.at(0), r.at(1), r.at(2),
                                     schema == adSchemaViews ? QStringLiteral("VIEW") : r.at(3))) {
            auto &o = out.addRow();
            out.set(o, "TABLE_CATALOG", row.value(0));
            out.set(o, "TABLE_SCHEMA", row.value(1));
            out.set(o, "TABLE_NAME", row.value(2));
            out.set(o, "TABLE_TYPE", row.value(3));
            out.set(o, "DESCRIPTION", row.value(4));
        }
        break;
    case adSchemaColumns: {
        Statement s(h);
        // The catalog is plain, while schema, table and column names are escaped patterns; rows
        // are narrowed to the four exact names afterwards.
        Arg c(r.at(0)), sc(schemaPattern(r.at(1), r.at(2), escape)), t(r.at(2), escape),
            col(r.at(3), escape);
        s.check(SQLColumnsW(s.get(), c.ptr(), c.length(), sc.ptr(), sc.length(), t.ptr(),
                            t.length(), col.ptr(), col.length()));
        for (const Row &row : s.readAll()) {
            if (!r.matchesLeading(row, 4))
                continue;
            const int sqlType = int(row.value(4).toInt());
            // SQLColumns reports no signedness, so every column type is mapped as signed.
            const int type = OdbcResult::adoType(sqlType, false);
            // Only an explicit SQL_NO_NULLS makes a column not nullable, so SQL_NULLABLE_UNKNOWN
            // counts as nullable.
            const bool nullable = row.value(10).toInt() != SQL_NO_NULLS;
            // The flags are built bit by bit: 0x8 always, 0x20 and 0x40 for nullable columns, 0x10
            // for fixed types and 0x80 for long ones. A nullable integer column gives 0x78, and a
            // not-null varchar gives 0x8.
            int flags = 0x8;
            if (nullable)
                flags |= 0x20 | 0x40;
            if (isFixedAdoType(type))
                flags |= 0x10;
            if (isLongSqlType(sqlType))
                flags |= 0x80;
            auto &o = out.addRow();
            out.set(o, "TABLE_CATALOG", row.value(0));
            out.set(o, "TABLE_SCHEMA", row.value(1));
            out.set(o, "TABLE_NAME", row.value(2));
            out.set(o, "COLUMN_NAME", row.value(3));
            // Source columns follow SQLColumns: 6 column size, 8 decimal digits, 11 remarks, 12
            // column default, 15 octet length and 16 ordinal position.
            out.set(o, "ORDINAL_POSITION", i4(row.value(16).toInt()));
            // A column has a default whenever its default column is neither null nor empty.
            out.set(o, "COLUMN_HASDEFAULT", Variant::fromBool(!row.value(12).isEmptyOrNull()));
            out.set(o, "COLUMN_DEFAULT", row.value(12));
            out.set(o, "COLUMN_FLAGS", i4(flags));
            out.set(o, "IS_NULLABLE", Variant::fromBool(nullable));
            out.set(o, "DATA_TYPE", i4(type));
            // The column size goes to the character length for character and binary types and to
            // the numeric precision otherwise; a null size leaves both unset.
            if (isCharacterAdoType(type) && !row.value(6).isEmptyOrNull()) {
                out.set(o, "CHARACTER_MAXIMUM_LENGTH", i4(row.value(6).toInt()));
                if (!row.value(15).isEmptyOrNull())
                    out.set(o, "CHARACTER_OCTET_LENGTH", i4(row.value(15).toInt()));
            } else if (!isCharacterAdoType(type) && !row.value(6).isEmptyOrNull()) {
                out.set(o, "NUMERIC_PRECISION", i4(row.value(6).toInt()));
                if (!row.value(8).isEmptyOrNull())
                    out.set(o, "NUMERIC_SCALE", i4(row.value(8).toInt()));
            }
            out.set(o, "DESCRIPTION", row.value(11));
        }
        break;
    }
    case adSchemaPrimaryKeys:
        // Restrictions are catalog, schema and table; without a table SQLPrimaryKeys runs once per
        // table.
        forEachTable(r.at(0), r.at(1), r.at(2), [&](const Row &t) {
            Statement s(h);
            // Names from each table row are passed as plain arguments without escaping.
            Arg c(text(t.value(0))), sc(text(t.value(1))), n(text(t.value(2)));
            s.check(SQLPrimaryKeysW(s.get(), c.ptr(), c.length(), sc.ptr(), sc.length(), n.ptr(),
                                    n.length()));
            for (const Row &row : s.readAll()) {
                auto &o = out.addRow();
                out.set(o, "TABLE_CATALOG", row.value(0));
                out.set(o, "TABLE_SCHEMA", row.value(1));
                out.set(o, "TABLE_NAME", row.value(2));
                out.set(o, "COLUMN_NAME", row.value(3));
                // Column 4 is the key sequence, the column's position within the key, and column 5
                // the key's name.
                out.set(o, "ORDINAL", i4(row.value(4).toInt()));
                out.set(o, "PK_NAME", row.value(5));
            }
        });
        break;
    case adSchemaStatistics:
    case adSchemaIndexes: {
        // Indexes take the table from restriction 4 and statistics from restriction 2; for indexes
        // restriction 2 instead filters index names below.
        const QString table = schema == adSchemaIndexes ? r.at(4) : r.at(2);
        forEachTable(r.at(0), r.at(1), table, [&](const Row &t) {
            Statement s(h);
            Arg c(text(t.value(0))), sc(text(t.value(1))), n(text(t.value(2)));
            // SQL_INDEX_ALL includes non-unique indexes; SQL_QUICK lets the driver leave
            // cardinality and pages null rather than compute them.
            s.check(SQLStatisticsW(s.get(), c.ptr(), c.length(), sc.ptr(), sc.length(), n.ptr(),
                                   n.length(), SQL_INDEX_ALL, SQL_QUICK));
            for (const Row &row : s.readAll()) {
                // SQLStatistics mixes a table-statistics row with index column rows, and
                // statistics keep only the former while indexes keep only the latter.
                const bool tableStat = row.value(6).toInt() == SQL_TABLE_STAT;
                if (schema == adSchemaStatistics) {
                    if (!tableStat)
                        continue;
                } else if (tableStat || !r.matches(2, text(row.value(5)))) {
                    continue;
                }
                auto &o = out.addRow();
                out.set(o, "TABLE_CATALOG", row.value(0));
                out.set(o, "TABLE_SCHEMA", row.value(1));
                out.set(o, "TABLE_NAME", row.value(2));
                // Column 10 is the table's row count on the statistics row and the index's count
                // of unique values on an index row.
                if (!row.value(10).isEmptyOrNull())
                    out.set(o, "CARDINALITY", Variant::fromInt(row.value(10).toInt(), VT_I8));
                if (schema == adSchemaIndexes) {
                    out.set(o, "INDEX_SCHEMA", row.value(4));
                    out.set(o, "INDEX_NAME", row.value(5));
                    // Column 3 is 0 for a unique index, so the flag is inverted.
                    out.set(o, "UNIQUE", Variant::fromBool(row.value(3).toInt() == 0));
                    // SQLStatistics has no primary-key column, so the flag comes from the index
                    // name: one ending in _pkey or equal to PRIMARY in any case. Example:
                    // orders_pkey gives true and orders_idx false.
                    out.set(o, "PRIMARY_KEY",
                            Variant::fromBool(
                                text(row.value(5)).endsWith(QLatin1String("_pkey"))
                                || text(row.value(5))
                                           .compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive)
                                       == 0));
                    out.set(o, "CLUSTERED",
                            Variant::fromBool(row.value(6).toInt() == SQL_INDEX_CLUSTERED));
                    out.set(o, "TYPE", i4(1));
                    out.set(o, "ORDINAL_POSITION", i4(row.value(7).toInt()));
                    out.set(o, "COLUMN_NAME", row.value(8));
                    // A sort order of D maps to 2, and A or null maps to 1.
                    out.set(o, "COLLATION", i4(text(row.value(9)) == QLatin1String("D") ? 2 : 1));
                    out.set(o, "PAGES",
                            row.value(11).isEmptyOrNull() ? Variant::null()
                                                          : i4(row.value(11).toInt()));
                    out.set(o, "FILTER_CONDITION", row.value(12));
                }
            }
        });
        break;
    }
    case adSchemaForeignKeys: {
        // Runs SQLForeignKeys for one primary-key table name, which may be empty, against one
        // foreign-key table given as a catalog, schema and table row.
        auto run = [&](const QString &pkTable, const Row &fk) {
            Statement s(h);
            // Restrictions 0 to 2 name the primary-key side and 3 to 5 the foreign-key side; the
            // primary-key catalog and schema come from restrictions 0 and 1 in every call.
            Arg pc(r.at(0)), ps(r.at(1)), pt(pkTable);
            Arg fc(text(fk.value(0))), fs(text(fk.value(1))), ft(text(fk.value(2)));
            s.check(SQLForeignKeysW(s.get(), pc.ptr(), pc.length(), ps.ptr(), ps.length(), pt.ptr(),
                                    pt.length(), fc.ptr(), fc.length(), fs.ptr(), fs.length(),
                                    ft.ptr(), ft.length()));
            // Indexed by the ODBC rule codes, SQL_CASCADE 0 through SQL_SET_DEFAULT 4; any other
            // code leaves the rule field unset.
            static const char *const rules[]
                = {"CASCADE", "RESTRICT", "SET NULL", "NO ACTION", "SET DEFAULT"};
            for (const Row &row : s.readAll()) {
                auto &o = out.addRow();
                out.set(o, "PK_TABLE_CATALOG", row.value(0));
                out.set(o, "PK_TABLE_SCHEMA", row.value(1));
                out.set(o, "PK_TABLE_NAME", row.value(2));
                out.set(o, "PK_COLUMN_NAME", row.value(3));
                out.set(o, "FK_TABLE_CATALOG", row.value(4));
                out.set(o, "FK_TABLE_SCHEMA", row.value(5));
                out.set(o, "FK_TABLE_NAME", row.value(6));
                out.set(o, "FK_COLUMN_NAME", row.value(7));
                out.set(o, "ORDINAL", i4(row.value(8).toInt()));
                const qint64 update = row.value(9).toInt(), del = row.value(10).toInt();
                if (update >= 0 && update < 5)
                    out.set(o, "UPDATE_RULE", Variant::fromText(QLatin1String(rules[update])));
                if (del >= 0 && del < 5)
                    out.set(o, "DELETE_RULE", Variant::fromText(QLatin1String(rules[del])));
                out.set(o, "FK_NAME", row.value(11));
                out.set(o, "PK_NAME", row.value(12));
                out.set(o, "DEFERRABILITY",
                        row.value(13).isEmptyOrNull() ? Variant::null()
                                                      : i4(row.value(13).toInt()));
            }
        };
        // With either table named, one call covers the request; otherwise every table of the
        // foreign-key catalog and schema is asked for its keys with no primary-key table.
        if (!r.at(2).isEmpty() || !r.at(5).isEmpty())
            run(r.at(2), Row{Variant::fromText(r.at(3)), Variant::fromText(r.at(4)),
                             Variant::fromText(r.at(5))});
        else
            forEachTable(r.at(3), r.at(4), QString(), [&](const Row &t) { run(QString(), t); });
        break;
    }
    case adSchemaProcedures: {
        Statement s(h);
        // The catalog is plain and schema and name are patterns; rows are narrowed to the three
        // exact names, and a row lacking a catalog passes.
        Arg c(r.at(0)), sc(schemaPattern(r.at(1), r.at(2), escape)), n(r.at(2), escape);
        s.check(SQLProceduresW(s.get(), c.ptr(), c.length(), sc.ptr(), sc.length(), n.ptr(),
                               n.length()));
        for (const Row &row : s.readAll()) {
            if (!r.matchesLeading(row, 3))
                continue;
            auto &o = out.addRow();
            out.set(o, "PROCEDURE_CATALOG", row.value(0));
            out.set(o, "PROCEDURE_SCHEMA", row.value(1));
            out.set(o, "PROCEDURE_NAME", row.value(2));
            // Column 6 is the remarks and 7 the procedure type, and a null type stays null.
            out.set(o, "DESCRIPTION", row.value(6));
            out.set(o, "PROCEDURE_TYPE",
                    row.value(7).isEmptyOrNull() ? Variant::null() : i4(row.value(7).toInt()));
        }
        break;
    }
    case adSchemaProcedureParameters: {
        Statement s(h);
        // The catalog is plain and schema, procedure and parameter names are patterns, and rows
        // are narrowed to the four exact names afterwards.
        Arg c(r.at(0)), sc(schemaPattern(r.at(1), r.at(2), escape)), n(r.at(2), escape),
            col(r.at(3), escape);
        s.check(SQLProcedureColumnsW(s.get(), c.ptr(), c.length(), sc.ptr(), sc.length(), n.ptr(),
                                     n.length(), col.ptr(), col.length()));
        for (const Row &row : s.readAll()) {
            if (!r.matchesLeading(row, 4))
                continue;
            // ODBC column types to OLE DB parameter types (input 1, in/out 2, out 3, return 4).
            const qint64 odbcType = row.value(4).toInt();
            const int parameterType = odbcType == SQL_PARAM_INPUT          ? 1
                                      : odbcType == SQL_PARAM_INPUT_OUTPUT ? 2
                                      : odbcType == SQL_PARAM_OUTPUT       ? 3
                                      : odbcType == SQL_RETURN_VALUE       ? 4
                                                                           : 0;
            if (parameterType == 0)
                continue; // result-set columns are not parameters
            // The data type is in column 5 here, because column 4 holds the parameter kind.
            const int type = OdbcResult::adoType(int(row.value(5).toInt()), false);
            auto &o = out.addRow();
            out.set(o, "PROCEDURE_CATALOG", row.value(0));
            out.set(o, "PROCEDURE_SCHEMA", row.value(1));
            out.set(o, "PROCEDURE_NAME", row.value(2));
            out.set(o, "PARAMETER_NAME", row.value(3));
            // Source columns follow SQLProcedureColumns: 7 column size, 9 decimal digits, 11
            // nullable, 12 remarks, 13 default and 17 ordinal position; the driver's type name
            // fills both type-name fields.
            out.set(o, "ORDINAL_POSITION", i4(row.value(17).toInt()));
            out.set(o, "PARAMETER_TYPE", i4(parameterType));
            out.set(o, "PARAMETER_HASDEFAULT", Variant::fromBool(!row.value(13).isEmptyOrNull()));
            out.set(o, "PARAMETER_DEFAULT", row.value(13));
            out.set(o, "IS_NULLABLE", Variant::fromBool(row.value(11).toInt() != SQL_NO_NULLS));
            out.set(o, "DATA_TYPE", i4(type));
            if (!row.value(7).isEmptyOrNull()) {
                if (isCharacterAdoType(type))
                    out.set(o, "CHARACTER_MAXIMUM_LENGTH", i4(row.value(7).toInt()));
                else
                    out.set(o, "NUMERIC_PRECISION", i4(row.value(7).toInt()));
            }
            if (!row.value(9).isEmptyOrNull())
                out.set(o, "NUMERIC_SCALE", i4(row.value(9).toInt()));
            out.set(o, "DESCRIPTION", row.value(12));
            out.set(o, "TYPE_NAME", row.value(6));
            out.set(o, "LOCAL_TYPE_NAME", row.value(6));
        }
        break;
    }
    case adSchemaProviderTypes: {
        Statement s(h);
        // SQL_ALL_TYPES lists every type the driver supports, and several rows may share one SQL
        // type.
        s.check(SQLGetTypeInfoW(s.get(), SQL_ALL_TYPES));
        for (const Row &row : s.readAll()) {
            const int sqlType = int(row.value(1).toInt());
            // Column 9, the unsigned attribute, decides signedness for the ADO type, and a null
            // there counts as signed.
            const int type = OdbcResult::adoType(sqlType, row.value(9).toInt() != 0);
            auto &o = out.addRow();
            out.set(o, "TYPE_NAME", row.value(0));
            out.set(o, "DATA_TYPE", i4(type));
            out.set(o, "COLUMN_SIZE",
                    row.value(2).isEmptyOrNull() ? Variant::null()
                                                 : Variant::fromInt(row.value(2).toInt(), VT_I8));
            out.set(o, "LITERAL_PREFIX", row.value(3));
            out.set(o, "LITERAL_SUFFIX", row.value(4));
            out.set(o, "CREATE_PARAMS", row.value(5));
            out.set(o, "IS_NULLABLE", Variant::fromBool(row.value(6).toInt() != SQL_NO_NULLS));
            out.set(o, "CASE_SENSITIVE", boolFrom(row.value(7)));
            out.set(o, "SEARCHABLE", i4(row.value(8).toInt()));
            out.set(o, "UNSIGNED_ATTRIBUTE", boolFrom(row.value(9)));
            out.set(o, "FIXED_PREC_SCALE", boolFrom(row.value(10)));
            out.set(o, "AUTO_UNIQUE_VALUE", boolFrom(row.value(11)));
            out.set(o, "LOCAL_TYPE_NAME", row.value(12));
            out.set(o, "MINIMUM_SCALE",
                    row.value(13).isEmptyOrNull() ? Variant::null() : i4(row.value(13).toInt()));
            out.set(o, "MAXIMUM_SCALE",
                    row.value(14).isEmptyOrNull() ? Variant::null() : i4(row.value(14).toInt()));
            out.set(o, "IS_LONG", Variant::fromBool(isLongSqlType(sqlType)));
            // Every row is marked as a best match, including rows that map to the same ADO type,
            // and IS_FIXEDLENGTH follows the same rule as the column flags.
            out.set(o, "BEST_MATCH", Variant::fromBool(true));
            out.set(o, "IS_FIXEDLENGTH", Variant::fromBool(isFixedAdoType(type)));
        }
        break;
    }
    case adSchemaDBInfoKeywords: {
        // The buffer holds 8192 UTF-16 units and length comes back in bytes, halved and capped at
        // 8191 characters; the list is split on commas, empty items are dropped and each word is
        // trimmed.
        SQLWCHAR buffer[8192] = {};
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(SQLGetInfoW(h->dbc(), SQL_KEYWORDS, buffer, sizeof buffer, &length))) {
            const QString list
                = OdbcHandle::fromWide(buffer, std::min<qsizetype>(length / 2, 8191));
            for (const QString &word : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                auto &o = out.addRow();
                out.set(o, "KEYWORD", Variant::fromText(word.trimmed()));
            }
        }
        if (out.rowCount() == 0) {
            // psqlODBC reports no keyword list; the server has its own.
            SQLWCHAR dbms[64] = {};
            SQLSMALLINT length = 0;
            // If this call fails, length stays 0, the name compares as empty and no fallback runs.
            SQLGetInfoW(h->dbc(), SQL_DBMS_NAME, dbms, sizeof dbms, &length);
            if (OdbcHandle::fromWide(dbms, std::min<qsizetype>(length / 2, 63))
                == QLatin1String("PostgreSQL")) {
                Statement st(h);
                const std::u16string query = OdbcHandle::toWide(
                    QStringLiteral("SELECT upper(word) FROM pg_get_keywords() ORDER BY 1"));
                // A failed keyword query leaves the rowset empty rather than throwing.
                if (SQL_SUCCEEDED(SQLExecDirectW(
                        st.get(),
                        reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(query.c_str())),
                        SQL_NTS))) {
                    for (const Row &row : st.readAll())
                        out.set(out.addRow(), "KEYWORD", row.value(0));
                }
            }
        }
        break;
    }
    default:
        // Schemas that forSchema has a layout for but that have no branch here are rejected with
        // the same error as above.
        throw ComError(DB_E_NotSupported, h->source(),
                       QStringLiteral("スキーマ %1 はサポートされていません。").arg(schema));
    }
    // result is the rowset that every branch filled through out.
    return result;
}

} // namespace Ado
