/*
 * Answers schema rowset requests on MariaDB or MySQL by reading information_schema through the
 * handle and copying the rows into an in-memory rowset. MariaSchema::open first looks for the
 * schema among the view rowsets, which copy a whole view and filter it in memory. Otherwise it
 * takes the rowset's empty layout from MemoryResult::forSchema and fills it case by case, with a
 * query whose WHERE clause Conditions builds from the restrictions. Catalogue restrictions never
 * reach the server: they are checked against "def" or the session's database, and a mismatch gives
 * the rowset with no rows. Provider types come from a fixed table with no query.
 */
#include "db/mariadb/MariaSchema.h"

#include "db/common/SchemaRows.h"
#include "db/mariadb/MariaHandle.h"
#include "db/mariadb/MariaTypes.h"

namespace Ado {

namespace {

// The WHERE conditions of a catalogue query: each restriction compares a column exactly
// (BINARY: information_schema compares names without regard to case).
class Conditions
{
public:
    // Holds a reference to the handle, which quotes each value through literal(), so the handle
    // must outlive this object.
    explicit Conditions(const MariaHandle &handle)
        : m_handle(handle)
    {}
    // A null value means the restriction was not given, so no condition is added. An empty but
    // non-null text still adds one. Example: add("TABLE_NAME", "t1") appends " AND TABLE_NAME =
    // BINARY " followed by the handle's literal for t1.
    void add(const char *column, const QString &value)
    {
        if (!value.isNull())
            m_text += QStringLiteral(" AND %1 = BINARY %2")
                          .arg(QLatin1String(column), m_handle.literal(value));
    }
    // Appends the condition as given, without quoting, so callers pass only fixed text.
    void raw(const QString &condition) { m_text += QStringLiteral(" AND ") + condition; }
    // The "1 = 1" head lets every condition start with AND, and it still gives a valid clause when
    // no condition was added.
    QString where() const { return QStringLiteral(" WHERE 1 = 1") + m_text; }

private:
    const MariaHandle &m_handle;
    QString m_text;
};

// The server's one catalogue, also named by the session's database.
bool catalogMatches(const MariaHandle &handle, const QString &restriction)
{
    // A null restriction matches. Otherwise the text must be exactly "def" or the session's
    // database name. Callers return an empty rowset when this is false.
    return restriction.isNull() || restriction == QLatin1String("def")
           || restriction == handle.database();
}

Variant text(const std::optional<QString> &value)
{
    // An absent cell, which is an SQL NULL, becomes a null variant rather than an empty text.
    return value ? Variant::fromText(*value) : Variant::null();
}

Variant i4(const std::optional<QString> &value)
{
    // QString::toLongLong gives 0 for text that is not a number, so such a cell becomes 0, not
    // null.
    return value ? Variant::fromInt(value->toLongLong(), VT_I4) : Variant::null();
}

Variant i8(const std::optional<QString> &value)
{
    return value ? Variant::fromInt(value->toLongLong(), VT_I8) : Variant::null();
}

// The leading columns of a rowset read as texts from the first columns of a row, in order.
void setTexts(const MemoryResult &out, std::vector<Variant> &o,
              const std::vector<std::optional<QString>> &row,
              std::initializer_list<const char *> names)
{
    // Name i takes cell i, so the row must have at least as many cells as there are names.
    size_t i = 0;
    for (const char *name : names)
        out.set(o, name, text(row[i++]));
}

// The table type as OLE DB names it.
QString tableType(const QString &schema, const QString &type)
{
    // Tables and views in these four schemas are reported as system objects.
    const bool system = schema == QLatin1String("information_schema")
                        || schema == QLatin1String("mysql")
                        || schema == QLatin1String("performance_schema")
                        || schema == QLatin1String("sys");
    // Example: a VIEW in information_schema becomes SYSTEM VIEW. Any server type other than the
    // four tested here becomes SYSTEM TABLE in a system schema and TABLE elsewhere.
    if (type == QLatin1String("VIEW") || type == QLatin1String("SYSTEM VIEW"))
        return system ? QStringLiteral("SYSTEM VIEW") : QStringLiteral("VIEW");
    if (type == QLatin1String("TEMPORARY"))
        return QStringLiteral("LOCAL TEMPORARY");
    if (type == QLatin1String("SEQUENCE"))
        return QStringLiteral("SEQUENCE");
    return system ? QStringLiteral("SYSTEM TABLE") : QStringLiteral("TABLE");
}

// The ADO type and sizes of a column or parameter described by information_schema.
struct Described
{
    int dataType = adVarWChar;
    FieldInfo field;
};

// The unsigned flag is found in the COLUMN_TYPE text, for example "int(10) unsigned". The binary
// character set marks a column that holds bytes. Long types get adFldLong. The two variable types,
// adVarWChar and adVarBinary, get no size attribute. Every other type gets adFldFixed.
Described describe(const QString &dataType, const QString &columnType,
                   const std::optional<QString> &charset)
{
    Described d;
    const bool isUnsigned = columnType.contains(QLatin1String("unsigned"));
    const bool binary = charset && *charset == QLatin1String("binary");
    d.dataType = MariaTypes::dataTypeFor(dataType, isUnsigned, binary);
    d.field.type = d.dataType;
    if (d.dataType == adLongVarWChar || d.dataType == adLongVarBinary)
        d.field.attributes |= adFldLong;
    else if (d.dataType != adVarWChar && d.dataType != adVarBinary)
        d.field.attributes |= adFldFixed;
    return d;
}

// size is the COLUMN_SIZE reported. createParams is null when the type takes no parameters. quoted
// gives the type's literals a single quote before and after.
struct ProviderType
{
    const char *name;
    int type;
    qint64 size;
    const char *createParams;
    bool quoted;
};

// The rows come out in this order, and each row is marked as the best match for its type.
const ProviderType ProviderTypes[] = {
    {"tinyint", adTinyInt, 3, nullptr, false},
    {"tinyint unsigned", adUnsignedTinyInt, 3, nullptr, false},
    {"smallint", adSmallInt, 5, nullptr, false},
    {"smallint unsigned", adUnsignedSmallInt, 5, nullptr, false},
    {"int", adInteger, 10, nullptr, false},
    {"int unsigned", adUnsignedInt, 10, nullptr, false},
    {"bigint", adBigInt, 19, nullptr, false},
    {"bigint unsigned", adUnsignedBigInt, 20, nullptr, false},
    {"float", adSingle, 7, nullptr, false},
    {"double", adDouble, 15, nullptr, false},
    {"decimal", adNumeric, 65, "precision,scale", false},
    {"date", adDBDate, 10, nullptr, true},
    {"time", adDBTime, 15, "precision", true},
    {"datetime", adDBTimeStamp, 26, "precision", true},
    {"char", adWChar, 255, "max length", true},
    {"varchar", adVarWChar, 65532, "max length", true},
    {"longtext", adLongVarWChar, 4294967295LL, nullptr, true},
    {"binary", adBinary, 255, "max length", true},
    {"varbinary", adVarBinary, 65532, "max length", true},
    {"longblob", adLongVarBinary, 4294967295LL, nullptr, true},
};

// Each flag is worked out from the type alone. Example: "date" is not long and not one of the two
// variable types, so IS_FIXEDLENGTH is true. It is also excluded from the numbers, so
// UNSIGNED_ATTRIBUTE is null.
void providerTypes(MemoryResult &out)
{
    for (const ProviderType &t : ProviderTypes) {
        const bool isText = SchemaRows::isCharacterType(t.type);
        const bool isLong = t.type == adLongVarWChar || t.type == adLongVarBinary;
        const bool fixed = !isLong && t.type != adVarWChar && t.type != adVarBinary;
        const bool isUnsigned = t.type == adUnsignedTinyInt || t.type == adUnsignedSmallInt
                                || t.type == adUnsignedInt || t.type == adUnsignedBigInt;
        // Any type that SchemaRows does not count as character data, and that is not one of the
        // three date or time types, is treated as a number and gets a true or false
        // UNSIGNED_ATTRIBUTE.
        const bool number = !isText && t.type != adDBDate && t.type != adDBTime
                            && t.type != adDBTimeStamp;
        auto &o = out.addRow();
        out.set(o, "TYPE_NAME", Variant::fromText(QLatin1String(t.name)));
        out.set(o, "DATA_TYPE", Variant::fromInt(t.type, VT_I4));
        out.set(o, "COLUMN_SIZE", Variant::fromInt(t.size, VT_I8));
        if (t.quoted) {
            out.set(o, "LITERAL_PREFIX", Variant::fromText(QStringLiteral("'")));
            out.set(o, "LITERAL_SUFFIX", Variant::fromText(QStringLiteral("'")));
        }
        if (t.createParams)
            out.set(o, "CREATE_PARAMS", Variant::fromText(QLatin1String(t.createParams)));
        out.set(o, "IS_NULLABLE", Variant::fromBool(true));
        out.set(o, "CASE_SENSITIVE", Variant::fromBool(false));
        out.set(o, "SEARCHABLE", Variant::fromInt(4, VT_I4)); // DB_SEARCHABLE
        out.set(o, "UNSIGNED_ATTRIBUTE",
                number ? Variant::fromBool(isUnsigned) : Variant::null());
        out.set(o, "FIXED_PREC_SCALE", Variant::fromBool(false));
        out.set(o, "AUTO_UNIQUE_VALUE", Variant::fromBool(false));
        out.set(o, "LOCAL_TYPE_NAME", Variant::fromText(QLatin1String(t.name)));
        // Only the decimal row carries a scale range.
        if (t.type == adNumeric) {
            out.set(o, "MINIMUM_SCALE", Variant::fromInt(0, VT_I4));
            out.set(o, "MAXIMUM_SCALE", Variant::fromInt(38, VT_I4));
        }
        out.set(o, "IS_LONG", Variant::fromBool(isLong));
        out.set(o, "BEST_MATCH", Variant::fromBool(true));
        out.set(o, "IS_FIXEDLENGTH", Variant::fromBool(fixed));
    }
}

// Sets the size columns of a column or parameter row as information_schema gives them.
void setSizes(MemoryResult &out, std::vector<Variant> &o, const Described &d,
              const MariaHandle::Table &t, size_t row, int characters, int octets, int precision,
              int scale, int datetime)
{
    // The int arguments are cell indices into the row of t. A negative octets or datetime index
    // skips that field. Character types get lengths, and time and timestamp types get a datetime
    // precision. Every other type takes the last branch and gets NUMERIC_PRECISION, so a date
    // reads the precision cell too. Only adNumeric also gets NUMERIC_SCALE.
    const auto &r = t.rows[row];
    out.set(o, "DATA_TYPE", Variant::fromInt(d.dataType, VT_I4));
    if (SchemaRows::isCharacterType(d.dataType)) {
        out.set(o, "CHARACTER_MAXIMUM_LENGTH", i8(r[size_t(characters)]));
        if (octets >= 0)
            out.set(o, "CHARACTER_OCTET_LENGTH", i8(r[size_t(octets)]));
    } else if (d.dataType == adDBTimeStamp || d.dataType == adDBTime) {
        if (datetime >= 0)
            out.set(o, "DATETIME_PRECISION", i4(r[size_t(datetime)]));
    } else {
        out.set(o, "NUMERIC_PRECISION", i4(r[size_t(precision)]));
        if (d.dataType == adNumeric)
            out.set(o, "NUMERIC_SCALE", i4(r[size_t(scale)]));
    }
}

// The information_schema views read as the server has them, with the OLE DB restriction
// columns of each rowset (a restriction on a column the view lacks is a catalogue one).
struct ViewRowset
{
    // The schema rowset this entry answers, which open matches before trying its own switch.
    int schema;
    const char *view;
    // The rowset's restriction columns in the order of the restriction values: value i restricts
    // restrictions[i].
    std::vector<const char *> restrictions;
};

// Each schema listed here is answered by viewRowset and never reaches the switch in open.
const ViewRowset ViewRowsets[] = {
    {adSchemaTableConstraints,
     "TABLE_CONSTRAINTS",
     {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "TABLE_CATALOG",
      "TABLE_SCHEMA", "TABLE_NAME", "CONSTRAINT_TYPE"}},
    {adSchemaKeyColumnUsage,
     "KEY_COLUMN_USAGE",
     {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "TABLE_CATALOG",
      "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"}},
    {adSchemaReferentialConstraints,
     "REFERENTIAL_CONSTRAINTS",
     {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME"}},
    {adSchemaCheckConstraints,
     "CHECK_CONSTRAINTS",
     {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME"}},
    {adSchemaCharacterSets,
     "CHARACTER_SETS",
     {"CHARACTER_SET_CATALOG", "CHARACTER_SET_SCHEMA", "CHARACTER_SET_NAME"}},
    {adSchemaCollations,
     "COLLATIONS",
     {"COLLATION_CATALOG", "COLLATION_SCHEMA", "COLLATION_NAME"}},
    {adSchemaTablePrivileges,
     "TABLE_PRIVILEGES",
     {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "GRANTOR", "GRANTEE"}},
    {adSchemaColumnPrivileges,
     "COLUMN_PRIVILEGES",
     {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "GRANTOR", "GRANTEE"}},
};

// The whole view is read, and its columns become the rowset's fields, upper-cased and all typed
// adVarWChar. A restriction whose column the view has filters the rows in memory. A missing
// _CATALOG column is checked with catalogMatches, and a mismatch returns the rowset with fields
// but no rows. A restriction on any other missing column is ignored.
std::unique_ptr<ResultStream> viewRowset(MariaHandle &h, const ViewRowset &v,
                                         const QList<Variant> &values)
{
    const QStringList r = SchemaRows::restrictionTexts(values, int(v.restrictions.size()));
    const auto t = h.read(QStringLiteral("SELECT * FROM information_schema.%1")
                              .arg(QLatin1String(v.view)));
    auto rowset = std::make_unique<MemoryResult>();
    for (const QString &name : t.names)
        rowset->addField(name.toUpper(), adVarWChar);
    QList<QPair<qsizetype, QString>> wanted; // column of the view, value
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (r[i].isNull())
            continue;
        const QString column = QLatin1String(v.restrictions[size_t(i)]);
        // Finds the view's column with the same name as the restriction. A name the view lacks
        // gives -1.
        const qsizetype at = t.names.indexOf(column, 0);
        if (at >= 0)
            wanted.append({at, r[i]});
        else if (column.endsWith(QLatin1String("_CATALOG")) && !catalogMatches(h, r[i]))
            return rowset;
    }
    for (const auto &row : t.rows) {
        bool keep = true;
        // The comparison is exact text equality, and a NULL cell never matches a given
        // restriction.
        for (const auto &[column, value] : wanted)
            keep = keep && row[size_t(column)] && *row[size_t(column)] == value;
        if (!keep)
            continue;
        auto &o = rowset->addRow();
        // Cells are set by position, which holds only because the fields were added in the order
        // of t.names.
        for (size_t i = 0; i < row.size(); ++i)
            o[i] = text(row[i]);
    }
    return rowset;
}

} // namespace

// Tries the view rowsets first. Next it checks the catalogue restrictions, then builds the
// conditions and runs the query for the schema. Every path returns the rowset from forSchema, or
// throws.
std::unique_ptr<ResultStream> MariaSchema::open(MariaHandle &h, int schema,
                                                const QList<Variant> &values)
{
    for (const ViewRowset &v : ViewRowsets)
        if (v.schema == schema)
            return viewRowset(h, v, values);
    // A null layout means the schema has no known rowset, which is reported as unsupported.
    std::unique_ptr<MemoryResult> result = MemoryResult::forSchema(schema);
    // Builds the DB_E_NotSupported error naming the schema number. It is thrown here and again by
    // the switch's default case.
    auto unsupported = [schema] {
        return ComError(DB_E_NotSupported, MariaHandle::Source,
                        QStringLiteral("スキーマ %1 はサポートされていません。").arg(schema));
    };
    if (!result)
        throw unsupported();
    MemoryResult &out = *result;
    // Seven texts are enough for every restriction read below; the highest index used is 5, by the
    // foreign keys.
    const QStringList r = SchemaRows::restrictionTexts(values, 7);
    // Every rowset but the provider types and keywords starts with a catalogue restriction
    // (the foreign keys have one for each side).
    if (schema != adSchemaProviderTypes && schema != adSchemaDBInfoKeywords
        && (!catalogMatches(h, r[0])
            || (schema == adSchemaForeignKeys && !catalogMatches(h, r[3]))))
        return result;
    Conditions where(h);

    switch (schema) {
    // A single "def" row, because the catalogue check above has already passed.
    case adSchemaCatalogs: {
        auto &o = out.addRow();
        out.set(o, "CATALOG_NAME", Variant::fromText(QStringLiteral("def")));
        break;
    }
    case adSchemaSchemata: {
        where.add("SCHEMA_NAME", r[1]);
        const auto t = h.read(QStringLiteral("SELECT CATALOG_NAME, SCHEMA_NAME, "
                                             "DEFAULT_CHARACTER_SET_NAME FROM "
                                             "information_schema.SCHEMATA%1 ORDER BY SCHEMA_NAME")
                                  .arg(where.where()));
        for (const auto &row : t.rows) {
            auto &o = out.addRow();
            out.set(o, "CATALOG_NAME", text(row[0]));
            out.set(o, "SCHEMA_NAME", text(row[1]));
            out.set(o, "DEFAULT_CHARACTER_SET_NAME", text(row[2]));
        }
        break;
    }
    case adSchemaTables: {
        where.add("t.TABLE_SCHEMA", r[1]);
        where.add("t.TABLE_NAME", r[2]);
        const auto t = h.read(
            QStringLiteral("SELECT t.TABLE_CATALOG, t.TABLE_SCHEMA, t.TABLE_NAME, t.TABLE_TYPE, "
                           "t.TABLE_COMMENT, t.CREATE_TIME, t.UPDATE_TIME FROM "
                           "information_schema.TABLES t%1 ORDER BY t.TABLE_SCHEMA, t.TABLE_NAME")
                .arg(where.where()));
        // The OLE DB type is worked out before filtering, because the restriction in r[3] names
        // types as tableType gives them, not as the server does.
        QList<QPair<QString, size_t>> rows; // by type, then schema and name
        for (size_t i = 0; i < t.rows.size(); ++i) {
            const QString type = tableType(t.rows[i][1].value_or(QString()),
                                           t.rows[i][3].value_or(QString()));
            if (r[3].isNull() || r[3] == type)
                rows.append({type, i});
        }
        // A stable sort by type keeps the query's schema and name order within each type. Example:
        // SYSTEM VIEW rows come before TABLE rows, and those come before VIEW rows.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[type, i] : rows) {
            const auto &row = t.rows[i];
            const bool view = type.endsWith(QLatin1String("VIEW"));
            auto &o = out.addRow();
            setTexts(out, o, row, {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME"});
            out.set(o, "TABLE_TYPE", Variant::fromText(type));
            // Views, missing comments and empty comments all give a null description.
            out.set(o, "DESCRIPTION",
                    view || !row[4] || row[4]->isEmpty() ? Variant::null() : text(row[4]));
            out.set(o, "DATE_CREATED", text(row[5]));
            out.set(o, "DATE_MODIFIED", text(row[6]));
        }
        break;
    }
    case adSchemaViews: {
        where.add("TABLE_SCHEMA", r[1]);
        where.add("TABLE_NAME", r[2]);
        const auto t = h.read(QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, "
                                             "VIEW_DEFINITION, CHECK_OPTION, IS_UPDATABLE FROM "
                                             "information_schema.VIEWS%1 ORDER BY TABLE_SCHEMA, "
                                             "TABLE_NAME")
                                  .arg(where.where()));
        for (const auto &row : t.rows) {
            auto &o = out.addRow();
            setTexts(out, o, row,
                     {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "VIEW_DEFINITION"});
            // Any value other than NONE counts as a check option, and a NULL cell counts as none.
            out.set(o, "CHECK_OPTION", Variant::fromBool(row[4] && *row[4] != "NONE"));
            out.set(o, "IS_UPDATABLE", Variant::fromBool(row[5] && *row[5] == "YES"));
        }
        break;
    }
    case adSchemaColumns: {
        where.add("TABLE_SCHEMA", r[1]);
        where.add("TABLE_NAME", r[2]);
        where.add("COLUMN_NAME", r[3]);
        const auto t = h.read(
            QStringLiteral(
                "SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, "
                "COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, COLUMN_TYPE, CHARACTER_SET_NAME, "
                "CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH, NUMERIC_PRECISION, "
                "NUMERIC_SCALE, DATETIME_PRECISION, COLLATION_NAME, COLUMN_COMMENT FROM "
                "information_schema.COLUMNS%1 ORDER BY TABLE_SCHEMA, TABLE_NAME, "
                "ORDINAL_POSITION")
                .arg(where.where()));
        for (size_t i = 0; i < t.rows.size(); ++i) {
            const auto &row = t.rows[i];
            const Described d = describe(row[7].value_or(QString()), row[8].value_or(QString()),
                                         row[9]);
            // Only the exact text YES makes the column nullable.
            const bool nullable = row[6] && *row[6] == QLatin1String("YES");
            // The server writes a default of NULL as the text NULL; no default is no text.
            const bool hasDefault = row[5] && *row[5] != QLatin1String("NULL");
            auto &o = out.addRow();
            setTexts(out, o, row, {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"});
            out.set(o, "ORDINAL_POSITION", i4(row[4]));
            out.set(o, "COLUMN_HASDEFAULT", Variant::fromBool(hasDefault));
            out.set(o, "COLUMN_DEFAULT", hasDefault ? text(row[5]) : Variant::null());
            // The flags come from the attributes that describe() set, together with nullability.
            out.set(o, "COLUMN_FLAGS",
                    Variant::fromInt(SchemaRows::columnFlags(d.field, nullable), VT_I4));
            out.set(o, "IS_NULLABLE", Variant::fromBool(nullable));
            // Cells 10 to 14 are the character length, octet length, numeric precision, numeric
            // scale and datetime precision selected above.
            setSizes(out, o, d, t, i, 10, 11, 12, 13, 14);
            out.set(o, "CHARACTER_SET_NAME", text(row[9]));
            out.set(o, "COLLATION_NAME", text(row[15]));
            out.set(o, "DESCRIPTION",
                    row[16] && !row[16]->isEmpty() ? text(row[16]) : Variant::null());
        }
        break;
    }
    case adSchemaPrimaryKeys: {
        where.add("TABLE_SCHEMA", r[1]);
        where.add("TABLE_NAME", r[2]);
        where.raw(QStringLiteral("CONSTRAINT_NAME = 'PRIMARY'"));
        const auto t = h.read(QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, "
                                             "COLUMN_NAME, ORDINAL_POSITION FROM "
                                             "information_schema.KEY_COLUMN_USAGE%1 ORDER BY "
                                             "TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION")
                                  .arg(where.where()));
        for (const auto &row : t.rows) {
            auto &o = out.addRow();
            setTexts(out, o, row, {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"});
            out.set(o, "ORDINAL", i4(row[4]));
            out.set(o, "PK_NAME", Variant::fromText(QStringLiteral("PRIMARY")));
        }
        break;
    }
    case adSchemaForeignKeys: {
        // Restrictions: primary key catalogue, schema, table; foreign key catalogue, schema,
        // table.
        where.add("k.REFERENCED_TABLE_SCHEMA", r[1]);
        where.add("k.REFERENCED_TABLE_NAME", r[2]);
        where.add("k.TABLE_SCHEMA", r[4]);
        where.add("k.TABLE_NAME", r[5]);
        where.raw(QStringLiteral("k.REFERENCED_TABLE_NAME IS NOT NULL"));
        const auto t = h.read(
            QStringLiteral(
                "SELECT k.TABLE_CATALOG, k.REFERENCED_TABLE_SCHEMA, k.REFERENCED_TABLE_NAME, "
                "k.REFERENCED_COLUMN_NAME, k.TABLE_SCHEMA, k.TABLE_NAME, k.COLUMN_NAME, "
                "k.ORDINAL_POSITION, c.UPDATE_RULE, c.DELETE_RULE, c.UNIQUE_CONSTRAINT_NAME, "
                "k.CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE k JOIN "
                "information_schema.REFERENTIAL_CONSTRAINTS c ON c.CONSTRAINT_SCHEMA = "
                "k.CONSTRAINT_SCHEMA AND c.CONSTRAINT_NAME = k.CONSTRAINT_NAME AND c.TABLE_NAME "
                "= k.TABLE_NAME%1 ORDER BY k.TABLE_SCHEMA, k.TABLE_NAME, k.CONSTRAINT_NAME, "
                "k.ORDINAL_POSITION")
                .arg(where.where()));
        for (const auto &row : t.rows) {
            auto &o = out.addRow();
            out.set(o, "PK_TABLE_CATALOG", text(row[0]));
            out.set(o, "PK_TABLE_SCHEMA", text(row[1]));
            out.set(o, "PK_TABLE_NAME", text(row[2]));
            out.set(o, "PK_COLUMN_NAME", text(row[3]));
            // The same catalogue cell fills both sides, because the server has one catalogue.
            out.set(o, "FK_TABLE_CATALOG", text(row[0]));
            out.set(o, "FK_TABLE_SCHEMA", text(row[4]));
            out.set(o, "FK_TABLE_NAME", text(row[5]));
            out.set(o, "FK_COLUMN_NAME", text(row[6]));
            out.set(o, "ORDINAL", i4(row[7]));
            out.set(o, "UPDATE_RULE", text(row[8]));
            out.set(o, "DELETE_RULE", text(row[9]));
            out.set(o, "PK_NAME", text(row[10]));
            out.set(o, "FK_NAME", text(row[11]));
            out.set(o, "DEFERRABILITY", Variant::fromInt(3, VT_I4)); // not deferrable
        }
        break;
    }
    case adSchemaIndexes: {
        // Restrictions: catalogue, schema, index name, type, table name.
        where.add("TABLE_SCHEMA", r[1]);
        where.add("INDEX_NAME", r[2]);
        where.add("TABLE_NAME", r[4]);
        // Unique indexes come first, since NON_UNIQUE 0 sorts before 1. Within them PRIMARY comes
        // first, because the false comparison sorts before true. Rows then follow by index name
        // and column position.
        const auto t = h.read(
            QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_SCHEMA, "
                           "INDEX_NAME, NON_UNIQUE, INDEX_TYPE, SEQ_IN_INDEX, COLUMN_NAME, "
                           "CARDINALITY, COLLATION, NULLABLE FROM information_schema.STATISTICS%1 "
                           "ORDER BY NON_UNIQUE, INDEX_NAME <> 'PRIMARY', INDEX_NAME, SEQ_IN_INDEX")
                .arg(where.where()));
        for (const auto &row : t.rows) {
            const QString indexType = row[6].value_or(QString());
            // BTREE gives 1, HASH gives 2, and anything else gives 4. The type restriction is
            // compared with this number as decimal text, so "2" keeps only HASH indexes.
            const int type = indexType == QLatin1String("BTREE")  ? 1
                             : indexType == QLatin1String("HASH") ? 2
                                                                   : 4;
            if (!r[3].isNull() && r[3] != QString::number(type))
                continue;
            const bool primary = row[4] && *row[4] == QLatin1String("PRIMARY");
            auto &o = out.addRow();
            setTexts(out, o, row, {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME"});
            out.set(o, "INDEX_CATALOG", text(row[0]));
            out.set(o, "INDEX_SCHEMA", text(row[3]));
            out.set(o, "INDEX_NAME", text(row[4]));
            out.set(o, "PRIMARY_KEY", Variant::fromBool(primary));
            // NON_UNIQUE "0" means the index is unique, and a NULL cell counts as not unique.
            out.set(o, "UNIQUE", Variant::fromBool(row[5] && *row[5] == QLatin1String("0")));
            // Only the primary key is reported as clustered.
            out.set(o, "CLUSTERED", Variant::fromBool(primary));
            out.set(o, "TYPE", Variant::fromInt(type, VT_I4));
            out.set(o, "ORDINAL_POSITION", i4(row[7]));
            out.set(o, "COLUMN_NAME", text(row[8]));
            out.set(o, "CARDINALITY", i8(row[9]));
            // D gives 2, any other collation text gives 1, and a NULL cell gives null.
            out.set(o, "COLLATION",
                    row[10] ? Variant::fromInt(*row[10] == QLatin1String("D") ? 2 : 1, VT_I4)
                            : Variant::null());
            out.set(o, "NULLS", Variant::fromInt(1, VT_I4)); // DBPROPVAL_IN_ALLOWNULL
        }
        break;
    }
    case adSchemaStatistics: {
        where.add("TABLE_SCHEMA", r[1]);
        where.add("TABLE_NAME", r[2]);
        where.raw(QStringLiteral("TABLE_TYPE <> 'VIEW'"));
        const auto t = h.read(QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, "
                                             "TABLE_ROWS FROM information_schema.TABLES%1 ORDER "
                                             "BY TABLE_SCHEMA, TABLE_NAME")
                                  .arg(where.where()));
        for (const auto &row : t.rows) {
            auto &o = out.addRow();
            setTexts(out, o, row, {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME"});
            out.set(o, "CARDINALITY", i8(row[3]));
        }
        break;
    }
    case adSchemaProcedures: {
        // Restrictions: catalogue, schema, name, type (2 procedure, 3 function).
        where.add("ROUTINE_SCHEMA", r[1]);
        where.add("ROUTINE_NAME", r[2]);
        const auto t = h.read(QStringLiteral("SELECT ROUTINE_CATALOG, ROUTINE_SCHEMA, "
                                             "ROUTINE_NAME, ROUTINE_TYPE, ROUTINE_DEFINITION, "
                                             "ROUTINE_COMMENT FROM information_schema.ROUTINES%1 "
                                             "ORDER BY ROUTINE_SCHEMA, ROUTINE_NAME")
                                  .arg(where.where()));
        for (const auto &row : t.rows) {
            // Only the text PROCEDURE gives 2. Any other value, including NULL, gives 3.
            const int type = row[3] && *row[3] == QLatin1String("PROCEDURE") ? 2 : 3;
            if (!r[3].isNull() && r[3] != QString::number(type))
                continue;
            auto &o = out.addRow();
            setTexts(out, o, row, {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME"});
            out.set(o, "PROCEDURE_TYPE", Variant::fromInt(type, VT_I4));
            out.set(o, "PROCEDURE_DEFINITION", text(row[4]));
            out.set(o, "DESCRIPTION",
                    row[5] && !row[5]->isEmpty() ? text(row[5]) : Variant::null());
        }
        // The server's own functions, which belong to no schema, when no schema is asked for.
        if (r[1].isNull() && (r[3].isNull() || r[3] == QLatin1String("3"))) {
            const auto functions = h.read(QStringLiteral(
                "SELECT FUNCTION FROM information_schema.SQL_FUNCTIONS ORDER BY FUNCTION"));
            for (const auto &row : functions.rows) {
                if (!row[0] || (!r[2].isNull() && *row[0] != r[2]))
                    continue;
                auto &o = out.addRow();
                out.set(o, "PROCEDURE_CATALOG", Variant::fromText(QStringLiteral("def")));
                out.set(o, "PROCEDURE_NAME", text(row[0]));
                out.set(o, "PROCEDURE_TYPE", Variant::fromInt(3, VT_I4));
            }
        }
        break;
    }
    case adSchemaProcedureParameters: {
        // Restrictions: catalogue, schema, routine name, parameter name.
        where.add("SPECIFIC_SCHEMA", r[1]);
        where.add("SPECIFIC_NAME", r[2]);
        where.add("PARAMETER_NAME", r[3]);
        const auto t = h.read(
            QStringLiteral("SELECT SPECIFIC_CATALOG, SPECIFIC_SCHEMA, SPECIFIC_NAME, "
                           "PARAMETER_NAME, ORDINAL_POSITION, PARAMETER_MODE, DATA_TYPE, "
                           "DTD_IDENTIFIER, CHARACTER_SET_NAME, CHARACTER_MAXIMUM_LENGTH, "
                           "CHARACTER_OCTET_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, "
                           "DATETIME_PRECISION FROM information_schema.PARAMETERS%1 ORDER BY "
                           "SPECIFIC_SCHEMA, SPECIFIC_NAME, ORDINAL_POSITION")
                .arg(where.where()));
        for (size_t i = 0; i < t.rows.size(); ++i) {
            const auto &row = t.rows[i];
            const QString mode = row[5].value_or(QString());
            // A NULL mode reads as empty through value_or and gives 4. OUT gives 3, INOUT gives 2,
            // and any other mode gives 1.
            const int type = mode.isEmpty()                       ? 4 // the return value
                             : mode == QLatin1String("OUT")   ? 3
                             : mode == QLatin1String("INOUT") ? 2
                                                              : 1;
            // DTD_IDENTIFIER is passed as the column type text, so the unsigned flag is found in
            // it.
            const Described d = describe(row[6].value_or(QString()),
                                         row[7].value_or(QString()), row[8]);
            auto &o = out.addRow();
            setTexts(out, o, row,
                     {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "PARAMETER_NAME"});
            out.set(o, "ORDINAL_POSITION", i4(row[4]));
            out.set(o, "PARAMETER_TYPE", Variant::fromInt(type, VT_I4));
            out.set(o, "PARAMETER_HASDEFAULT", Variant::fromBool(false));
            out.set(o, "IS_NULLABLE", Variant::fromBool(true));
            // Cells 9 to 13 are the character length, octet length, numeric precision, numeric
            // scale and datetime precision selected above.
            setSizes(out, o, d, t, i, 9, 10, 11, 12, 13);
            out.set(o, "TYPE_NAME", text(row[7]));
            out.set(o, "LOCAL_TYPE_NAME", text(row[7]));
        }
        break;
    }
    case adSchemaProviderTypes:
        providerTypes(out);
        break;
    case adSchemaDBInfoKeywords: {
        // The server upper-cases the words and sorts them by the first column.
        const auto t = h.read(
            QStringLiteral("SELECT UPPER(WORD) FROM information_schema.KEYWORDS ORDER BY 1"));
        for (const auto &row : t.rows)
            out.set(out.addRow(), "KEYWORD", text(row[0]));
        break;
    }
    default:
        // A schema that has a layout but no case here is still unsupported.
        throw unsupported();
    }
    return result;
}

} // namespace Ado
