/*
 * Turns a result model's rows into SQL text. QuoteIdentifier quotes names and FormatLiteral turns
 * cell texts into literals, using IsNumberText to decide whether a numeric cell may stay bare.
 * Both feed the key conditions and the INSERT, UPDATE, DELETE and SELECT builders. CurrentCells
 * gives a row's change record when it has one, while BuildKeyCondition reads the fetched texts of
 * fetched rows, so a WHERE clause matches what the database held before the edit.
 * BuildChangeScript walks the change list and picks one builder per record by its state bits:
 * inserted is tested before deleted, and deleted before modified.
 */
#include "ResultStatements.h"

#include "db/FieldText.h"

namespace ResultStatements {

QString QuoteIdentifier(const QString &name, bool isJet)
{
    // Only the first dot splits, so "a.b.c" gives "[a].[b.c]" and a name without a dot gives
    // "[name]".
    if (isJet) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            return QLatin1Char('[') + name.left(dot) + QLatin1String("].[") + name.mid(dot + 1)
                + QLatin1Char(']');
        return QLatin1Char('[') + name + QLatin1Char(']');
    }
    if (name.contains(QLatin1Char(' ')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    return name;
}

QString QuoteIdentifier(const CResultData &model, const QString &name)
{
    return QuoteIdentifier(name, model.IsJet());
}

bool IsNumberText(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // At most one leading sign is skipped.
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    // Counts digits and accepts the first "."; a second "." or any other character ends the loop,
    // so "1.2.3" stops at index 3 and fails the final check.
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    // A lone sign or "." has no digits and is rejected; ".5" and "5." both pass.
    if (digits == 0)
        return false;
    // An exponent needs at least one digit: "1e" and "1e+" are false, "1e+5" is true.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        qsizetype exponent = 0;
        for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
            ++exponent;
        if (exponent == 0)
            return false;
    }
    // Any character left over makes the text not a number, for example "12a" or "12 ".
    return i == n;
}

QString FormatLiteral(const QString &text, bool numeric, int mark, QChar quote)
{
    // Markers are tested first, so a marker gives NULL even in a function cell.
    if (CResultData::IsMarker(text))
        return QStringLiteral("NULL");
    const bool function = mark == CResultData::MarkFunction;
    // Every quote inside is doubled: with quote ' the text O'Brien becomes 'O''Brien'.
    const auto quoted = [&]() -> QString {
        QString doubled = text;
        doubled.replace(quote, QString(2, quote));
        return quote + doubled + quote;
    };
    // A plain cell of a text column is always quoted, and an empty one gives just two quotes.
    if (!numeric && !function)
        return quoted();
    // A non-empty function cell is written verbatim. A numeric cell stays bare only when it is a
    // number: "12.5" gives 12.5, but "abc" gives 'abc'.
    if (!text.isEmpty())
        return function || IsNumberText(text) ? text : quoted();
    // An empty numeric cell gives 0, whether or not it is a function cell.
    return numeric ? QStringLiteral("0") : QString(2, quote);
}

QString FormatLiteral(const CResultData &model, const QString &text, int col, int mark)
{
    return FormatLiteral(text, model.GetColumnInfo(col).isNumeric(), mark, model.LiteralQuote());
}

QString GetStatementTableName(const CResultData &model)
{
    const QString table = model.GetTableName();
    // Without a table name, the substitute name is used as it stands (not quoted) when it is not
    // null. Only the model's own table is quoted, and only when its object type is "TABLE".
    if (table.isEmpty()) {
        const QString substitute = model.GetSubstituteTableName();
        return substitute.isNull() ? QStringLiteral("<table_name>") : substitute;
    }
    if (model.GetObjectType() != QLatin1String("TABLE"))
        return QStringLiteral("<table_name>");
    return QuoteIdentifier(model, table);
}

namespace {
// The key columns of the result in column order, each name once.
QList<int> keyColumns(const CResultData &model)
{
    QList<int> columns;
    QStringList seen;
    for (int c = 0; c < model.GetColumnCount(); ++c) {
        const QString name = model.GetColumnName(c);
        // Names are compared case-insensitively, so of "ID" and "id" only the first column is
        // kept.
        if (model.IsKeyColumn(name) && !seen.contains(name, Qt::CaseInsensitive)) {
            seen.append(name);
            columns.append(c);
        }
    }
    return columns;
}

QString condition(const CResultData &model, const QList<int> &columns, const QStringList &texts,
                  const QList<quint8> *marks)
{
    QString result;
    for (int c : columns) {
        if (!result.isEmpty())
            result += QLatin1String(" AND ");
        // A missing text gives an empty string and a missing mark list gives mark 0 for every
        // cell.
        result += QuoteIdentifier(model, model.GetColumnName(c)) + QLatin1String(" = ")
            + FormatLiteral(model, texts.value(c), c, marks ? marks->value(c) : 0);
    }
    // The shortest real condition ("k = 1") has five characters: only a condition without
    // any column is empty.
    return result;
}

QString joined(const QStringList &parts)
{
    return parts.join(QLatin1String(", "));
}
} // namespace

QList<int> KeyConditionColumns(const CResultData &model)
{
    // Without all key columns the condition compares every distinct column name, so the row is
    // identified by its whole content.
    if (model.HasAllKeys())
        return keyColumns(model);
    QList<int> columns;
    QStringList seen;
    for (int c = 0; c < model.GetColumnCount(); ++c) {
        if (!seen.contains(model.GetColumnName(c), Qt::CaseInsensitive)) {
            seen.append(model.GetColumnName(c));
            columns.append(c);
        }
    }
    return columns;
}

void CurrentCells(const CResultData &model, int key, QStringList *texts, QList<quint8> *marks)
{
    // A change record is copied whole, marks included.
    if (const CResultData::ChangeRecord *change = model.FindChange(key)) {
        *texts = change->texts;
        *marks = change->marks;
        return;
    }
    texts->clear();
    // A row without a change record has its fetched texts, and every mark is MarkPlain.
    for (int c = 0; c < model.GetColumnCount(); ++c)
        texts->append(model.FetchedText(key, c).toString());
    *marks = QList<quint8>(model.GetColumnCount(), quint8(CResultData::MarkPlain));
}

QString BuildKeyCondition(const CResultData &model, int key)
{
    QStringList texts;
    QList<quint8> marks;
    // Fetched rows use their fetched texts, so an edited key cell still finds the stored row. Keys
    // past the fetched count have only their current cells. Both paths pass no marks.
    if (key < model.GetFetchedRowCount()) {
        for (int c = 0; c < model.GetColumnCount(); ++c)
            texts.append(model.FetchedText(key, c).toString());
        return condition(model, KeyConditionColumns(model), texts, nullptr);
    }
    CurrentCells(model, key, &texts, &marks);
    return condition(model, KeyConditionColumns(model), texts, nullptr);
}

bool BuildCurrentKeyCondition(const CResultData &model, const CResultData::ChangeRecord &change,
                              QString *result)
{
    result->clear();
    // Uses the key columns directly, not KeyConditionColumns, so a result without key columns
    // yields no condition.
    const QList<int> columns = keyColumns(model);
    if (columns.isEmpty())
        return false;
    for (int c : columns) {
        const int mark = change.marks.value(c);
        // An excluded or function key cell does not hold the value the database stores, so it
        // cannot identify the row.
        if (mark == CResultData::MarkExcluded || mark == CResultData::MarkFunction)
            return false;
    }
    *result = condition(model, columns, change.texts, &change.marks);
    return !result->isEmpty();
}

QString BuildInsert(const CResultData &model, int key, const QList<int> *columns,
                    bool keepExcluded)
{
    QStringList texts;
    QList<quint8> marks;
    CurrentCells(model, key, &texts, &marks);
    QStringList names;
    QStringList values;
    for (int c = 0; c < model.GetColumnCount(); ++c) {
        int mark = marks.value(c);
        // keepExcluded turns an excluded cell into a plain one, so its text is written as an
        // ordinary literal.
        if (mark == CResultData::MarkExcluded && keepExcluded)
            mark = CResultData::MarkPlain;
        // For example, with columns {0, 2} on a three-column row whose column 2 is excluded, only
        // column 0 is written.
        if ((columns && !columns->contains(c)) || mark == CResultData::MarkExcluded)
            continue;
        names.append(QuoteIdentifier(model, model.GetColumnName(c)));
        values.append(FormatLiteral(model, texts.value(c), c, mark));
    }
    // An empty result tells callers there is nothing to insert.
    if (names.isEmpty())
        return {};
    return QLatin1String("INSERT INTO ") + GetStatementTableName(model) + QLatin1Char('(')
        + joined(names) + QLatin1String(") VALUES (") + joined(values) + QLatin1Char(')');
}

QString BuildUpdate(const CResultData &model, int key, const QList<int> *columns)
{
    QStringList texts;
    QList<quint8> marks;
    CurrentCells(model, key, &texts, &marks);
    QStringList assignments;
    for (int c = 0; c < model.GetColumnCount(); ++c) {
        // Excluded cells and columns outside the list are left out of SET.
        if ((columns && !columns->contains(c)) || marks.value(c) == CResultData::MarkExcluded)
            continue;
        assignments.append(QuoteIdentifier(model, model.GetColumnName(c)) + QLatin1String(" = ")
                           + FormatLiteral(model, texts.value(c), c, marks.value(c)));
    }
    if (assignments.isEmpty())
        return {};
    // The WHERE clause comes from BuildKeyCondition, which uses fetched values, so a changed key
    // cell is assigned while the row is still found by its old value.
    return QLatin1String("UPDATE ") + GetStatementTableName(model) + QLatin1String(" SET ")
        + joined(assignments) + QLatin1String(" WHERE ") + BuildKeyCondition(model, key);
}

QString BuildDelete(const CResultData &model, int key)
{
    return QLatin1String("DELETE FROM ") + GetStatementTableName(model) + QLatin1String(" WHERE ")
        + BuildKeyCondition(model, key);
}

QString BuildVerifySelect(const CResultData &model, const QString &condition)
{
    QStringList names;
    // Every column in model order, so the fields read back line up with the model's columns by
    // index.
    for (int c = 0; c < model.GetColumnCount(); ++c)
        names.append(QuoteIdentifier(model, model.GetColumnName(c)));
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3")
        .arg(names.join(QLatin1Char(',')), model.GetTableName(), condition);
}

QString BuildChangeScript(const CResultData &model)
{
    QString script;
    // This name, unquoted or as the placeholder, is used only for UPDATE; INSERT and DELETE go
    // through GetStatementTableName.
    const QString table =
        model.GetTableName().isEmpty() ? QStringLiteral("<table name>") : model.GetTableName();
    for (const CResultData::ChangeRecord &change : model.Changes()) {
        QString statement;
        // The state bits are tested in order, so a record both inserted and deleted gives an
        // INSERT.
        if (change.state & CResultData::RowInserted) {
            statement = BuildInsert(model, change.key);
        } else if (change.state & CResultData::RowDeleted) {
            statement = BuildDelete(model, change.key);
        } else if (change.state & CResultData::RowModified) {
            QStringList assignments;
            for (int c = 0; c < model.GetColumnCount(); ++c) {
                const int mark = change.marks.value(c);
                if (mark == CResultData::MarkExcluded)
                    continue;
                // Cells equal to their fetched text are skipped, but a function cell is always
                // written.
                if (mark != CResultData::MarkFunction
                    && QStringView(change.texts.at(c)) == model.FetchedText(change.key, c))
                    continue;
                assignments.append(QuoteIdentifier(model, model.GetColumnName(c))
                                   + QLatin1String(" = ")
                                   + FormatLiteral(model, change.texts.at(c), c, mark));
            }
            if (!assignments.isEmpty())
                statement = QLatin1String("UPDATE ") + table + QLatin1String(" SET ")
                    + joined(assignments) + QLatin1String(" WHERE ")
                    + BuildKeyCondition(model, change.key);
        }
        // Records that produce no statement add no line.
        if (!statement.isEmpty())
            script += statement + QLatin1String("\r\n");
    }
    return script;
}

} // namespace ResultStatements
