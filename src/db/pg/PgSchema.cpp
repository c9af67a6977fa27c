/*
 * Builds schema rowsets for a PostgreSQL connection from catalogue queries. PgSchema::open first
 * checks whether the schema maps to an information_schema view; if it does, informationSchema
 * reads the whole view and filters it on the client. Otherwise MemoryResult::forSchema supplies
 * the column layout, and one catalogue query runs with the restrictions bound as $1, $2 and so on.
 * Each returned row is then copied into named columns through the Row reader, and setSizes turns a
 * type oid and typmod into the size columns. Every rowset is built fully in memory before it is
 * returned.
 */
#include "db/pg/PgSchema.h"

#include "db/common/SchemaRows.h"
#include "db/pg/PgHandle.h"
#include "db/pg/PgTypes.h"

#include <libpq-fe.h>

namespace Ado {

namespace {

// Reads the columns of one result row as variants.
class Row
{
public:
    // Keeps a reference to the result rather than a copy, so a Row must not outlive the
    // PgHandle::Result it reads; every use here is a local inside the loop over that result.
    Row(const PgHandle::Result &result, int row)
        : m_result(result)
        , m_row(row)
    {}
    bool isNull(int column) const { return m_result.isNull(m_row, column); }
    // A SQL null becomes a null variant rather than empty text, so columns such as DESCRIPTION
    // keep "none" apart from an empty string.
    Variant text(int column) const
    {
        return isNull(column) ? Variant::null() : Variant::fromText(m_result.text(m_row, column));
    }
    // Same null rule as text(), but returns a plain QString for code that compares it, such as the
    // one-letter rule and mode codes; a null comes back as a null QString.
    QString string(int column) const
    {
        return isNull(column) ? QString() : m_result.text(m_row, column);
    }
    // Parses the server's text without checking for null, so callers test isNull first where a
    // column may be null, as the CARDINALITY columns do.
    qint64 integer(int column) const { return m_result.text(m_row, column).toLongLong(); }
    // Narrows the parsed 64-bit value to VT_I4; nulls stay null.
    Variant i4(int column) const
    {
        return isNull(column) ? Variant::null() : Variant::fromInt(integer(column), VT_I4);
    }
    // The server sends a boolean as the text "t" or "f", so only "t" gives true; "f" or any other
    // text gives false.
    Variant boolean(int column) const
    {
        if (isNull(column))
            return Variant::null();
        return Variant::fromBool(m_result.text(m_row, column) == QLatin1String("t"));
    }

private:
    // A reference, so the result it names must stay alive for as long as this Row is used.
    const PgHandle::Result &m_result;
    int m_row;
};

// The catalogue condition shared by every query: $1 is the catalogue restriction.
const char *const CatalogCondition = "($1::text IS NULL OR $1 = current_database())";

// Schemas that hold no user objects of their own: TOAST storage and other sessions'
// temporary schemas.
const char *const HiddenSchemas
    = "n.nspname NOT LIKE 'pg\\_toast%' AND (n.nspname NOT LIKE 'pg\\_temp\\_%' OR n.oid = "
      "pg_my_temp_schema())";

// Maps a schema number to the information_schema view that answers it whole. Every other number
// gets null, which sends open on to its own catalogue queries.
const char *informationSchemaView(int schema)
{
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

// Sets the size columns of a column or parameter row from its type.
void setSizes(MemoryResult &out, std::vector<Variant> &o, unsigned oid, int typmod)
{
    // fieldFor describes the server type as an ADO field, so the size columns come out the same as
    // the ones a result set would report for that type; DATA_TYPE is always set.
    const FieldInfo f = PgTypes::fieldFor(oid, typmod);
    out.set(o, "DATA_TYPE", Variant::fromInt(f.type, VT_I4));
    // CHARACTER_MAXIMUM_LENGTH is set in only three cases: a non-long type other than adVarWChar;
    // adVarWChar for the three listed oids when typmod is positive; or the two other listed oids
    // in any case. In every other case, for example an adVarWChar column with typmod -1, it is
    // left unset.
    if (SchemaRows::isCharacterType(f.type)) {
        if (!(f.attributes & adFldLong) && f.type != adVarWChar)
            out.set(o, "CHARACTER_MAXIMUM_LENGTH", Variant::fromInt(f.definedSize, VT_I4));
        else if (f.type == adVarWChar && (oid == 1043 || oid == 1560 || oid == 1562) && typmod > 0)
            out.set(o, "CHARACTER_MAXIMUM_LENGTH", Variant::fromInt(f.definedSize, VT_I4));
        else if (oid == 1042 || oid == 18)
            out.set(o, "CHARACTER_MAXIMUM_LENGTH", Variant::fromInt(f.definedSize, VT_I4));
        // Written only when the rowset has that column, and then as four bytes per character: a
        // definedSize of 20 gives 80. Long types and types with no positive typmod leave it unset.
        if (out.fieldIndex(QStringLiteral("CHARACTER_OCTET_LENGTH")) >= 0
            && !(f.attributes & adFldLong) && typmod > 0)
            out.set(o, "CHARACTER_OCTET_LENGTH", Variant::fromInt(f.definedSize * 4, VT_I4));
    } else if (f.type == adNumeric) {
        // A typmod below 4 carries no declared precision or scale (for example -1 for an
        // unconstrained numeric), so both columns stay unset rather than showing fieldFor's
        // defaults.
        if (typmod >= 4) {
            out.set(o, "NUMERIC_PRECISION", Variant::fromInt(f.precision, VT_I4));
            out.set(o, "NUMERIC_SCALE", Variant::fromInt(f.scale, VT_I4));
        }
    } else if (f.type == adDBTimeStamp || f.type == adDBTime) {
        // Not every rowset built here has DATETIME_PRECISION, so it is checked first; the value
        // written is the field's scale, the fractional-second digits.
        if (out.fieldIndex(QStringLiteral("DATETIME_PRECISION")) >= 0)
            out.set(o, "DATETIME_PRECISION", Variant::fromInt(f.scale, VT_I4));
    } else if (f.precision > 0) {
        // Any other type that fieldFor gives a precision, such as an integer type, reports it as
        // NUMERIC_PRECISION.
        out.set(o, "NUMERIC_PRECISION", Variant::fromInt(f.precision, VT_I4));
    }
}

std::unique_ptr<ResultStream> informationSchema(PgHandle &h, const char *view,
                                                const QList<Variant> &values)
{
    // Read as the server has it; restriction i narrows the i-th column (the OLE DB
    // restriction columns lead each of these rowsets, in order).
    const PgHandle::Result r
        = h.read(QStringLiteral("SELECT * FROM information_schema.%1").arg(QLatin1String(view)));
    // The rowset is built from the result's own columns rather than a fixed layout, so it follows
    // whatever columns the server's view has.
    auto rowset = std::make_unique<MemoryResult>();
    // Each column name is upper-cased. Columns of the two listed integer oids become adInteger and
    // all others adVarWChar, so every value is typed either as an integer or as text.
    const int columns = PQnfields(r.res);
    for (int i = 0; i < columns; ++i) {
        const Oid type = PQftype(r.res, i);
        rowset->addField(QString::fromUtf8(PQfname(r.res, i)).toUpper(),
                         type == 23 || type == 20 ? adInteger : adVarWChar);
    }
    // Takes as many restriction texts as the caller passed; a null entry means "no restriction"
    // for that position.
    const QStringList wanted = SchemaRows::restrictionTexts(values, int(values.size()));
    for (int row = 0; row < r.rows(); ++row) {
        bool keep = true;
        // Every non-null restriction must equal the column's text exactly, and a null column never
        // matches one. Restrictions past the last column are ignored. Example: restrictions (null,
        // "public") keep only rows whose second column is "public".
        for (int i = 0; i < wanted.size() && i < columns && keep; ++i)
            keep = wanted[i].isNull() || (!r.isNull(row, i) && r.text(row, i) == wanted[i]);
        if (!keep)
            continue;
        // Values are stored by position, which works because the fields were added in the same
        // order as the result's columns.
        auto &o = rowset->addRow();
        const Row values(r, row);
        for (int i = 0; i < columns; ++i) {
            const Oid type = PQftype(r.res, i);
            // The same oid test as the field loop, so each value's variant type matches its
            // field's type.
            o[size_t(i)] = type == 23 || type == 20 ? values.i4(i) : values.text(i);
        }
    }
    // The whole view has been read and filtered in memory; the server never sees the restrictions.
    return rowset;
}

} // namespace

std::unique_ptr<ResultStream> PgSchema::open(PgHandle &h, int schema,
                                             const QList<Variant> &values)
{
    // Schemas that map to an information_schema view are answered there and never reach the switch
    // below.
    if (const char *view = informationSchemaView(schema))
        return informationSchema(h, view, values);
    // A schema with no known layout is rejected before any query is sent, with DB_E_NotSupported
    // and the schema number in the message.
    std::unique_ptr<MemoryResult> result = MemoryResult::forSchema(schema);
    if (!result)
        throw ComError(DB_E_NotSupported, PgHandle::Source,
                       QStringLiteral("スキーマ %1 はサポートされていません。").arg(schema));
    MemoryResult &out = *result;
    // The %n markers are filled in on the client with QString::arg, while the $n markers are bound
    // on the server. Each query's restriction list begins with the catalogue, so $1 is always the
    // catalogue restriction that this condition tests.
    const QString catalog = QString::fromLatin1(CatalogCondition);
    const QString hidden = QString::fromLatin1(HiddenSchemas);

    switch (schema) {
    // Lists only the current database, as one row or none: a catalogue restriction naming any
    // other database leaves the result empty.
    case adSchemaCatalogs: {
        const auto r = h.read(QStringLiteral("SELECT current_database(), "
                                             "shobj_description(d.oid, 'pg_database') FROM "
                                             "pg_catalog.pg_database d WHERE d.datname = "
                                             "current_database() AND (%1)")
                                  .arg(catalog),
                              SchemaRows::restrictionTexts(values, 1));
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            auto &o = out.addRow();
            out.set(o, "CATALOG_NAME", row.text(0));
            out.set(o, "DESCRIPTION", row.text(1));
        }
        break;
    }
    // Restrictions are catalogue, schema name and owner. TOAST schemas and other sessions'
    // temporary schemas are hidden. The character set column is always the fixed text "UTF8" and
    // is never read from the server.
    case adSchemaSchemata: {
        const auto r = h.read(
            QStringLiteral("SELECT current_database(), n.nspname, pg_get_userbyid(n.nspowner) "
                           "FROM pg_catalog.pg_namespace n WHERE %1 AND %2 AND ($2::text IS NULL "
                           "OR n.nspname = $2) AND ($3::text IS NULL OR "
                           "pg_get_userbyid(n.nspowner) = $3) ORDER BY n.nspname")
                .arg(catalog, hidden),
            SchemaRows::restrictionTexts(values, 3));
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            auto &o = out.addRow();
            out.set(o, "CATALOG_NAME", row.text(0));
            out.set(o, "SCHEMA_NAME", row.text(1));
            out.set(o, "SCHEMA_OWNER", row.text(2));
            out.set(o, "DEFAULT_CHARACTER_SET_NAME", Variant::fromText(QStringLiteral("UTF8")));
        }
        break;
    }
    // Tables and views share one query. The tables rowset takes a fourth restriction, the table
    // type, and the views rowset keeps every type ending in VIEW. Both tests run in the outer
    // SELECT because table_type is only computed in the inner one. Example: a view in pg_catalog
    // is typed 'SYSTEM VIEW', so the views rowset keeps it, and the tables rowset keeps it only
    // when $4 is null or 'SYSTEM VIEW'.
    case adSchemaTables:
    case adSchemaViews: {
        const bool views = schema == adSchemaViews;
        QStringList params = SchemaRows::restrictionTexts(values, views ? 3 : 4);
        const auto r = h.read(
            QStringLiteral(
                "SELECT * FROM (SELECT current_database(), n.nspname, c.relname, "
                "CASE WHEN n.nspname IN ('pg_catalog', 'information_schema') THEN "
                "CASE WHEN c.relkind IN ('v', 'm') THEN 'SYSTEM VIEW' ELSE 'SYSTEM TABLE' END "
                "WHEN c.relkind IN ('v', 'm') THEN 'VIEW' WHEN c.relkind = 'f' THEN "
                "'FOREIGN TABLE' WHEN c.relpersistence = 't' THEN 'LOCAL TEMPORARY' "
                "ELSE 'TABLE' END AS table_type, "
                "obj_description(c.oid, 'pg_class'), %4 "
                "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                "c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND %2 AND %1 "
                "AND ($2::text IS NULL OR n.nspname = $2) AND ($3::text IS NULL OR c.relname = "
                "$3)) t WHERE %3 ORDER BY 4, 2, 3")
                .arg(catalog, hidden,
                     views ? QStringLiteral("t.table_type LIKE '%VIEW'")
                           : QStringLiteral("($4::text IS NULL OR t.table_type = $4)"),
                     // Only the views rowset has the definition, and deparsing every view
                     // costs the server tens of milliseconds per schema.
                     views ? QStringLiteral("pg_get_viewdef(c.oid)")
                           : QStringLiteral("NULL::text")),
            params);
        // Rows come ordered by type, then schema, then name, matching ORDER BY 4, 2, 3.
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            auto &o = out.addRow();
            out.set(o, "TABLE_CATALOG", row.text(0));
            out.set(o, "TABLE_SCHEMA", row.text(1));
            out.set(o, "TABLE_NAME", row.text(2));
            out.set(o, "TABLE_TYPE", row.text(3));
            out.set(o, "DESCRIPTION", row.text(4));
            // For the tables query column 5 is NULL::text, so every row gets a null definition
            // here.
            out.set(o, "VIEW_DEFINITION", row.text(5));
        }
        break;
    }
    // One row per live user column (attnum > 0 skips system columns, and dropped columns are left
    // out). For a domain column the base type's oid and typmod are reported, so sizes describe the
    // underlying type, and the domain's own name goes into the DOMAIN_* columns.
    case adSchemaColumns: {
        const auto r = h.read(
            QStringLiteral(
                "SELECT current_database(), n.nspname, c.relname, a.attname, a.attnum, "
                "pg_get_expr(d.adbin, d.adrelid), a.attnotnull, "
                "CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END, "
                "CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END, "
                "col_description(c.oid, a.attnum), "
                "CASE WHEN t.typtype = 'd' THEN current_database() END, "
                "CASE WHEN t.typtype = 'd' THEN tn.nspname END, "
                "CASE WHEN t.typtype = 'd' THEN t.typname END, "
                "co.collname "
                "FROM pg_catalog.pg_attribute a "
                "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                "JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
                "JOIN pg_catalog.pg_namespace tn ON tn.oid = t.typnamespace "
                "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = "
                "a.attnum "
                "LEFT JOIN pg_catalog.pg_collation co ON co.oid = a.attcollation AND "
                "a.attcollation <> 0 "
                "WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'p', 'v', "
                "'m', 'f') AND %2 AND %1 AND ($2::text IS NULL OR n.nspname = $2) AND "
                "($3::text IS NULL OR c.relname = $3) AND ($4::text IS NULL OR a.attname = $4) "
                "ORDER BY n.nspname, c.relname, a.attnum")
                .arg(catalog, hidden),
            SchemaRows::restrictionTexts(values, 4));
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            // Column 7 is the base oid for a domain and the column's own type otherwise; column 8
            // is the matching typmod.
            const unsigned oid = unsigned(row.integer(7));
            const int typmod = int(row.integer(8));
            // attnotnull arrives as "t" or "f"; anything but "t" counts as nullable.
            const bool nullable = row.string(6) != QLatin1String("t");
            auto &o = out.addRow();
            out.set(o, "TABLE_CATALOG", row.text(0));
            out.set(o, "TABLE_SCHEMA", row.text(1));
            out.set(o, "TABLE_NAME", row.text(2));
            out.set(o, "COLUMN_NAME", row.text(3));
            out.set(o, "ORDINAL_POSITION", row.i4(4));
            // A column counts as having a default only when the catalogue holds a default
            // expression for it; its deparsed text becomes COLUMN_DEFAULT.
            out.set(o, "COLUMN_HASDEFAULT", Variant::fromBool(!row.isNull(5)));
            out.set(o, "COLUMN_DEFAULT", row.text(5));
            // The flags are derived from the same field description that setSizes uses, plus the
            // nullability just read.
            out.set(o, "COLUMN_FLAGS",
                    Variant::fromInt(
                        SchemaRows::columnFlags(PgTypes::fieldFor(oid, typmod), nullable), VT_I4));
            out.set(o, "IS_NULLABLE", Variant::fromBool(nullable));
            setSizes(out, o, oid, typmod);
            out.set(o, "DESCRIPTION", row.text(9));
            out.set(o, "DOMAIN_CATALOG", row.text(10));
            out.set(o, "DOMAIN_SCHEMA", row.text(11));
            out.set(o, "DOMAIN_NAME", row.text(12));
            out.set(o, "COLLATION_NAME", row.text(13));
        }
        break;
    }
    // Unnesting the key's column array WITH ORDINALITY gives each column its 1-based place in the
    // key. Example: PRIMARY KEY (b, a) gives b ordinal 1 and a ordinal 2. Unlike most queries
    // here, this one applies no hidden-schema filter.
    case adSchemaPrimaryKeys: {
        const auto r = h.read(
            QStringLiteral("SELECT current_database(), n.nspname, c.relname, a.attname, k.ord, "
                           "con.conname FROM pg_catalog.pg_constraint con "
                           "JOIN pg_catalog.pg_class c ON c.oid = con.conrelid "
                           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                           "CROSS JOIN LATERAL unnest(con.conkey) WITH ORDINALITY AS "
                           "k(attnum, ord) "
                           "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = "
                           "k.attnum WHERE con.contype = 'p' AND %1 AND ($2::text IS NULL OR "
                           "n.nspname = $2) AND ($3::text IS NULL OR c.relname = $3) "
                           "ORDER BY n.nspname, c.relname, k.ord")
                .arg(catalog),
            SchemaRows::restrictionTexts(values, 3));
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            auto &o = out.addRow();
            out.set(o, "TABLE_CATALOG", row.text(0));
            out.set(o, "TABLE_SCHEMA", row.text(1));
            out.set(o, "TABLE_NAME", row.text(2));
            out.set(o, "COLUMN_NAME", row.text(3));
            out.set(o, "ORDINAL", row.i4(4));
            out.set(o, "PK_NAME", row.text(5));
        }
        break;
    }
    // Restrictions 1 to 3 narrow the referenced (primary key) side and 4 to 6 the referencing
    // side. $4 only has to name the current database. The two key arrays are unnested together, so
    // each referencing column is paired with the referenced column in the same position.
    case adSchemaForeignKeys: {
        // The subquery finds the primary key or unique constraint on the referenced table that
        // owns the same index as the foreign key, and names it as PK_NAME; it yields null when
        // there is none.
        const auto r = h.read(
            QStringLiteral(
                "SELECT current_database(), pn.nspname, pc.relname, pa.attname, "
                "current_database(), fn.nspname, fc.relname, fa.attname, k.ord, "
                "con.confupdtype, con.confdeltype, "
                "(SELECT u.conname FROM pg_catalog.pg_constraint u WHERE u.conindid = "
                "con.conindid AND u.conrelid = con.confrelid AND u.contype IN ('p', 'u') LIMIT 1), "
                "con.conname, CASE WHEN NOT con.condeferrable THEN 3 WHEN con.condeferred THEN 1 "
                "ELSE 2 END "
                "FROM pg_catalog.pg_constraint con "
                "JOIN pg_catalog.pg_class fc ON fc.oid = con.conrelid "
                "JOIN pg_catalog.pg_namespace fn ON fn.oid = fc.relnamespace "
                "JOIN pg_catalog.pg_class pc ON pc.oid = con.confrelid "
                "JOIN pg_catalog.pg_namespace pn ON pn.oid = pc.relnamespace "
                "CROSS JOIN LATERAL unnest(con.conkey, con.confkey) WITH ORDINALITY AS k(fk, pk, "
                "ord) "
                "JOIN pg_catalog.pg_attribute fa ON fa.attrelid = fc.oid AND fa.attnum = k.fk "
                "JOIN pg_catalog.pg_attribute pa ON pa.attrelid = pc.oid AND pa.attnum = k.pk "
                "WHERE con.contype = 'f' AND %1 AND ($2::text IS NULL OR pn.nspname = $2) AND "
                "($3::text IS NULL OR pc.relname = $3) AND ($4::text IS NULL OR $4 = "
                "current_database()) AND ($5::text IS NULL OR fn.nspname = $5) AND ($6::text IS "
                "NULL OR fc.relname = $6) ORDER BY fn.nspname, fc.relname, con.conname, k.ord")
                .arg(catalog),
            SchemaRows::restrictionTexts(values, 6));
        // Turns a one-letter action code into its rule name; any other code, null included, gives
        // "NO ACTION".
        auto rule = [](const QString &code) {
            const char *text = code == QLatin1String("c")   ? "CASCADE"
                               : code == QLatin1String("r") ? "RESTRICT"
                               : code == QLatin1String("n") ? "SET NULL"
                               : code == QLatin1String("d") ? "SET DEFAULT"
                                                            : "NO ACTION";
            return Variant::fromText(QLatin1String(text));
        };
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            auto &o = out.addRow();
            out.set(o, "PK_TABLE_CATALOG", row.text(0));
            out.set(o, "PK_TABLE_SCHEMA", row.text(1));
            out.set(o, "PK_TABLE_NAME", row.text(2));
            out.set(o, "PK_COLUMN_NAME", row.text(3));
            out.set(o, "FK_TABLE_CATALOG", row.text(4));
            out.set(o, "FK_TABLE_SCHEMA", row.text(5));
            out.set(o, "FK_TABLE_NAME", row.text(6));
            out.set(o, "FK_COLUMN_NAME", row.text(7));
            out.set(o, "ORDINAL", row.i4(8));
            out.set(o, "UPDATE_RULE", rule(row.string(9)));
            out.set(o, "DELETE_RULE", rule(row.string(10)));
            out.set(o, "PK_NAME", row.text(11));
            out.set(o, "FK_NAME", row.text(12));
            // Column 13 comes out as 3 when the constraint is not deferrable, 1 when it is
            // initially deferred, and 2 otherwise.
            out.set(o, "DEFERRABILITY", row.i4(13));
        }
        break;
    }
    // One row per key column of each index; included (non-key) columns are cut off by k.ord <=
    // indnkeyatts. The type number comes from the same CASE in the SELECT and in the $4 test, so a
    // type restriction has to be that number as text, for example "1" for btree. Unique indexes
    // are listed first.
    case adSchemaIndexes: {
        // Restrictions: catalogue, schema, index name, type, table name.
        const auto r = h.read(
            QStringLiteral(
                "SELECT current_database(), n.nspname, t.relname, n.nspname, i.relname, "
                "x.indisprimary, x.indisunique, x.indisclustered, "
                "CASE am.amname WHEN 'btree' THEN 1 WHEN 'hash' THEN 2 ELSE 4 END, k.ord, "
                "a.attname, CASE WHEN t.reltuples >= 0 THEN t.reltuples::bigint END, "
                "i.relpages, pg_get_expr(x.indpred, x.indrelid), "
                "CASE WHEN k.opt & 1 = 1 THEN 2 ELSE 1 END, "
                "CASE WHEN a.attname IS NULL THEN pg_get_indexdef(x.indexrelid, k.ord::int, true) "
                "END "
                "FROM pg_catalog.pg_index x "
                "JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid "
                "JOIN pg_catalog.pg_class t ON t.oid = x.indrelid "
                "JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace "
                "JOIN pg_catalog.pg_am am ON am.oid = i.relam "
                "CROSS JOIN LATERAL unnest(x.indkey::int2[], x.indoption::int2[]) WITH "
                "ORDINALITY AS k(attnum, opt, ord) "
                "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum = "
                "k.attnum AND k.attnum > 0 "
                "WHERE k.ord <= x.indnkeyatts AND %2 AND %1 AND ($2::text IS NULL OR n.nspname = "
                "$2) AND ($3::text IS NULL OR i.relname = $3) AND ($4::text IS NULL OR "
                "(CASE am.amname WHEN 'btree' THEN 1 WHEN 'hash' THEN 2 ELSE 4 END)::text = $4) "
                "AND ($5::text IS NULL OR t.relname = $5) "
                "ORDER BY x.indisunique DESC, i.relname, k.ord")
                .arg(catalog, hidden),
            SchemaRows::restrictionTexts(values, 5));
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            auto &o = out.addRow();
            out.set(o, "TABLE_CATALOG", row.text(0));
            out.set(o, "TABLE_SCHEMA", row.text(1));
            out.set(o, "TABLE_NAME", row.text(2));
            // Index and table share the catalogue; INDEX_SCHEMA also reuses the table's schema,
            // since the query selects n.nspname twice.
            out.set(o, "INDEX_CATALOG", row.text(0));
            out.set(o, "INDEX_SCHEMA", row.text(3));
            out.set(o, "INDEX_NAME", row.text(4));
            out.set(o, "PRIMARY_KEY", row.boolean(5));
            out.set(o, "UNIQUE", row.boolean(6));
            out.set(o, "CLUSTERED", row.boolean(7));
            out.set(o, "TYPE", row.i4(8));
            out.set(o, "ORDINAL_POSITION", row.i4(9));
            // An expression column has attnum 0, so the LEFT JOIN finds no attribute; that
            // column's own definition from pg_get_indexdef is used as its name instead.
            out.set(o, "COLUMN_NAME", row.isNull(10) ? row.text(15) : row.text(10));
            // reltuples is negative before the table has been analysed; the query turns that into
            // null, which stays null here rather than being read as 0.
            out.set(o, "CARDINALITY",
                    row.isNull(11) ? Variant::null() : Variant::fromInt(row.integer(11), VT_I8));
            out.set(o, "PAGES", row.i4(12));
            out.set(o, "FILTER_CONDITION", row.text(13));
            // 2 when the low bit of the column's index option is set, 1 otherwise.
            out.set(o, "COLLATION", row.i4(14));
            // The same value for every row; it is not read from the index.
            out.set(o, "NULLS", Variant::fromInt(1, VT_I4)); // DBPROPVAL_IN_ALLOWNULL
        }
        break;
    }
    case adSchemaStatistics: {
        // The planner's estimate of each table's rows (unknown until the table has been
        // analysed or vacuumed).
        const auto r = h.read(
            QStringLiteral("SELECT current_database(), n.nspname, c.relname, "
                           "CASE WHEN c.reltuples >= 0 THEN c.reltuples::bigint END "
                           "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                           "c.relnamespace WHERE c.relkind IN ('r', 'p', 'm', 'f') AND %2 AND %1 "
                           "AND ($2::text IS NULL OR n.nspname = $2) AND ($3::text IS NULL OR "
                           "c.relname = $3) ORDER BY n.nspname, c.relname")
                .arg(catalog, hidden),
            SchemaRows::restrictionTexts(values, 3));
        // Tables, partitioned tables, materialised views and foreign tables are included; plain
        // views are not, since they have no row estimate.
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            auto &o = out.addRow();
            out.set(o, "TABLE_CATALOG", row.text(0));
            out.set(o, "TABLE_SCHEMA", row.text(1));
            out.set(o, "TABLE_NAME", row.text(2));
            out.set(o, "CARDINALITY",
                    row.isNull(3) ? Variant::null() : Variant::fromInt(row.integer(3), VT_I8));
        }
        break;
    }
    // DISTINCT ON, ordered by oid, keeps the overload with the lowest oid. The type is 2 for a
    // procedure and 3 for any other routine, and a type restriction is compared as the text of
    // that number. The definition is the stored source text, prosrc.
    case adSchemaProcedures: {
        // One row per name: overloads of a function share it.
        const auto r = h.read(
            QStringLiteral(
                "SELECT DISTINCT ON (n.nspname, p.proname) current_database(), n.nspname, "
                "p.proname, CASE WHEN p.prokind = 'p' THEN 2 ELSE 3 END, p.prosrc, "
                "obj_description(p.oid, 'pg_proc') "
                "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = "
                "p.pronamespace WHERE %2 AND %1 AND ($2::text IS NULL OR n.nspname = $2) AND "
                "($3::text IS NULL OR p.proname = $3) AND ($4::text IS NULL OR (CASE WHEN "
                "p.prokind = 'p' THEN 2 ELSE 3 END)::text = $4) "
                "ORDER BY n.nspname, p.proname, p.oid")
                .arg(catalog, hidden),
            SchemaRows::restrictionTexts(values, 4));
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            auto &o = out.addRow();
            out.set(o, "PROCEDURE_CATALOG", row.text(0));
            out.set(o, "PROCEDURE_SCHEMA", row.text(1));
            out.set(o, "PROCEDURE_NAME", row.text(2));
            out.set(o, "PROCEDURE_TYPE", row.i4(3));
            out.set(o, "PROCEDURE_DEFINITION", row.text(4));
            out.set(o, "DESCRIPTION", row.text(5));
        }
        break;
    }
    // The CTE f picks functions in the same way as the procedures rowset, so each listed procedure
    // gets the parameters of that same overload. All argument types (outputs included) are used
    // when recorded, otherwise the input types; a missing mode defaults to 'i' and a missing name
    // to ''. The return value row is added only for routines that are not procedures, do not
    // return void and have no 'o', 'b' or 't' arguments; defaults are looked up only for
    // input-type modes with an ordinal above 0.
    case adSchemaProcedureParameters: {
        // The parameters of the first function of each name (as the procedures rowset lists
        // it): arguments in order, the columns of a table function as outputs, and the
        // return value (ordinal 0) of a function that returns one.
        const auto r = h.read(
            QStringLiteral(
                "WITH f AS (SELECT DISTINCT ON (n.nspname, p.proname) p.*, n.nspname "
                "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = "
                "p.pronamespace WHERE %2 AND %1 AND ($2::text IS NULL OR n.nspname = $2) AND "
                "($3::text IS NULL OR p.proname = $3) ORDER BY n.nspname, p.proname, p.oid), "
                "a AS (SELECT f.nspname, f.proname, f.oid, k.ord::int AS ord, k.typ, k.mode, "
                "k.name FROM f CROSS JOIN LATERAL unnest(COALESCE(f.proallargtypes, "
                "f.proargtypes::oid[]), COALESCE(f.proargmodes, array_fill('i'::\"char\", "
                "ARRAY[f.pronargs::int])), COALESCE(f.proargnames, array_fill(''::text, "
                "ARRAY[cardinality(COALESCE(f.proallargtypes, f.proargtypes::oid[]))]))) WITH "
                "ORDINALITY AS k(typ, mode, name, ord) "
                "UNION ALL SELECT f.nspname, f.proname, f.oid, 0, f.prorettype, 'r'::\"char\", "
                "'' FROM f WHERE f.prokind <> 'p' AND f.prorettype <> "
                "'pg_catalog.void'::regtype AND NOT COALESCE(f.proargmodes && "
                "ARRAY['o', 'b', 't']::\"char\"[], false)) "
                "SELECT current_database(), a.nspname, a.proname, a.name, a.ord, a.mode, "
                "CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.typ END, "
                "format_type(a.typ, NULL), "
                "CASE WHEN a.mode IN ('i', 'b', 'v') AND a.ord > 0 THEN "
                "pg_get_function_arg_default(a.oid, a.ord) END "
                "FROM a JOIN pg_catalog.pg_type t ON t.oid = a.typ "
                "WHERE ($4::text IS NULL OR a.name = $4) ORDER BY a.nspname, a.proname, a.ord")
                .arg(catalog, hidden),
            SchemaRows::restrictionTexts(values, 4));
        // The $4 restriction matches a.name, and the return value row's name is '', so that row
        // survives only when no name restriction is given.
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            const QString mode = row.string(5);
            // Mode 'r' (the added return value row) maps to 4, 'o' and 't' to 3, 'b' to 2, and
            // everything else, 'i' and 'v' included, to 1.
            const int type = mode == QLatin1String("r")                                   ? 4
                             : mode == QLatin1String("o") || mode == QLatin1String("t") ? 3
                             : mode == QLatin1String("b")                                 ? 2
                                                                                           : 1;
            auto &o = out.addRow();
            out.set(o, "PROCEDURE_CATALOG", row.text(0));
            out.set(o, "PROCEDURE_SCHEMA", row.text(1));
            out.set(o, "PROCEDURE_NAME", row.text(2));
            out.set(o, "PARAMETER_NAME", row.text(3));
            out.set(o, "ORDINAL_POSITION", row.i4(4));
            out.set(o, "PARAMETER_TYPE", Variant::fromInt(type, VT_I4));
            out.set(o, "PARAMETER_HASDEFAULT", Variant::fromBool(!row.isNull(8)));
            out.set(o, "PARAMETER_DEFAULT", row.text(8));
            // Always true: the catalogue records no nullability for arguments.
            out.set(o, "IS_NULLABLE", Variant::fromBool(true));
            // Passing typmod -1 means any length, precision or scale that needs a declared typmod
            // stays unset.
            setSizes(out, o, unsigned(row.integer(6)), -1);
            out.set(o, "TYPE_NAME", row.text(7));
            out.set(o, "LOCAL_TYPE_NAME", row.text(7));
        }
        break;
    }
    case adSchemaProviderTypes: {
        // One type for each ADO type: the catalogue names a column by its ADO type, so a
        // second server type with the same number (timestamptz beside timestamp, json beside
        // text) would only make the name ambiguous.
        const auto r = h.read(QStringLiteral(
            "SELECT t.oid, t.typname, t.typname FROM pg_catalog.pg_type t WHERE t.typnamespace = "
            "'pg_catalog'::regnamespace AND t.typname IN ('bool', 'bytea', 'int8', 'int2', "
            "'int4', 'text', 'float4', 'float8', 'money', 'bpchar', 'varchar', 'date', 'time', "
            "'timestamp', 'numeric', 'uuid', 'oid') ORDER BY t.oid"));
        // Type names in this list get "max length" as their CREATE_PARAMS.
        static const QStringList sized = {"bpchar", "varchar", "bit", "varbit"};
        for (int i = 0; i < r.rows(); ++i) {
            const Row row(r, i);
            const unsigned oid = unsigned(row.integer(0));
            const QString name = row.string(2);
            const FieldInfo f = PgTypes::fieldFor(oid, -1);
            // adLongVarBinary is left out even where isCharacterType accepts it, so binary types
            // get no quotes and no case sensitivity.
            const bool text = SchemaRows::isCharacterType(f.type) && f.type != adLongVarBinary;
            auto &o = out.addRow();
            out.set(o, "TYPE_NAME", row.text(1));
            out.set(o, "DATA_TYPE", Variant::fromInt(f.type, VT_I4));
            // Numeric reports 1000 and varchar or bpchar the fixed 10485760. Long types and text
            // types report definedSize, and every other type reports its precision.
            qint64 size = f.type == adNumeric ? 1000
                          : name == QLatin1String("varchar") || name == QLatin1String("bpchar")
                              ? 10485760
                          : (f.attributes & adFldLong) ? f.definedSize
                          : text                       ? f.definedSize
                                                       : f.precision;
            out.set(o, "COLUMN_SIZE", Variant::fromInt(size, VT_I8));
            // Quotes are reported for text, date, time, timestamp and GUID types; other types get
            // no literal prefix or suffix.
            if (text || f.type == adDBDate || f.type == adDBTime || f.type == adDBTimeStamp
                || f.type == adGUID) {
                out.set(o, "LITERAL_PREFIX", Variant::fromText(QStringLiteral("'")));
                out.set(o, "LITERAL_SUFFIX", Variant::fromText(QStringLiteral("'")));
            }
            if (sized.contains(name))
                out.set(o, "CREATE_PARAMS", Variant::fromText(QStringLiteral("max length")));
            else if (f.type == adNumeric)
                out.set(o, "CREATE_PARAMS", Variant::fromText(QStringLiteral("precision,scale")));
            else if (f.type == adDBTime || f.type == adDBTimeStamp)
                out.set(o, "CREATE_PARAMS", Variant::fromText(QStringLiteral("precision")));
            out.set(o, "IS_NULLABLE", Variant::fromBool(true));
            out.set(o, "CASE_SENSITIVE", Variant::fromBool(text));
            out.set(o, "SEARCHABLE", Variant::fromInt(4, VT_I4)); // DB_SEARCHABLE
            // Signed number types report UNSIGNED_ATTRIBUTE false, adUnsignedInt reports true, and
            // every other type reports null.
            const bool number = f.type == adSmallInt || f.type == adInteger || f.type == adBigInt
                                || f.type == adSingle || f.type == adDouble
                                || f.type == adNumeric || f.type == adCurrency;
            out.set(o, "UNSIGNED_ATTRIBUTE",
                    number ? Variant::fromBool(false)
                           : f.type == adUnsignedInt ? Variant::fromBool(true) : Variant::null());
            out.set(o, "FIXED_PREC_SCALE", Variant::fromBool(f.type == adCurrency));
            out.set(o, "AUTO_UNIQUE_VALUE", Variant::fromBool(false));
            out.set(o, "LOCAL_TYPE_NAME", row.text(2));
            if (f.type == adNumeric) {
                out.set(o, "MINIMUM_SCALE", Variant::fromInt(0, VT_I4));
                out.set(o, "MAXIMUM_SCALE", Variant::fromInt(1000, VT_I4));
            }
            out.set(o, "IS_LONG",
                    Variant::fromBool(f.type == adLongVarWChar || f.type == adLongVarBinary));
            out.set(o, "BEST_MATCH", Variant::fromBool(true));
            // Fixed length is taken from the adFldFixed attribute that fieldFor sets.
            out.set(o, "IS_FIXEDLENGTH", Variant::fromBool(f.attributes & adFldFixed));
        }
        break;
    }
    // The server's keyword list, upper-cased and sorted by the query.
    case adSchemaDBInfoKeywords: {
        const auto r = h.read(
            QStringLiteral("SELECT upper(word) FROM pg_catalog.pg_get_keywords() ORDER BY 1"));
        for (int i = 0; i < r.rows(); ++i)
            out.set(out.addRow(), "KEYWORD", Row(r, i).text(0));
        break;
    }
    // forSchema knew a layout for this schema, but no query here fills it, so it is rejected just
    // like an unknown schema.
    default:
        throw ComError(DB_E_NotSupported, PgHandle::Source,
                       QStringLiteral("スキーマ %1 はサポートされていません。").arg(schema));
    }
    // Every branch above either fills the rowset or throws, so the rowset is returned complete.
    return result;
}

} // namespace Ado
