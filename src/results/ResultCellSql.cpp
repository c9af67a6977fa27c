/*
 * Turns the grid selection into SQL text: a SELECT that finds the selected rows again, or one
 * INSERT, UPDATE or DELETE per selected row. Generate is the entry point; it checks IsEnabled and
 * the size limits, and asks for a table name when the result has none. The entered name is stored
 * in the model as the substitute table name, which SelectTableName reads later. Kinds ordered
 * below Insert go to select; all others go to statements.
 */
#include "ResultCellSql.h"

#include "CResultData.h"
#include "ResultGridState.h"
#include "ResultStatements.h"

// Key-based kinds also need every key column in the result, because their WHERE clause is built
// from the key columns.
bool ResultCellSql::IsEnabled(const CResultData &model, const ResultGridState &state, Kind kind)
{
    if (!state.hasSelection() || model.GetColumnCount() == 0)
        return false;
    if (kind == SelectKeyRows || kind == SelectKeyCols)
        return model.HasAllKeys();
    return true;
}

// An empty entry becomes a placeholder, so the generated text still shows where the table name
// goes.
QString ResultCellSql::SubstituteName(const QString &entered)
{
    return entered.isEmpty() ? QStringLiteral("<table name>") : entered;
}

QString ResultCellSql::SelectTableName(const CResultData &model)
{
    QString table = model.GetTableName();
    if (table.isEmpty()) {
        const QString substitute = model.GetSubstituteTableName();
        // A null substitute means no name was ever asked for, which is told apart from an entered
        // one.
        return substitute.isNull() ? QStringLiteral("<table_name>") : substitute;
    }
    // For a PROC, everything from the first semicolon is dropped, so "proc;1" becomes "proc"; a
    // semicolon at position 0 leaves the name whole.
    if (model.GetObjectType() == QLatin1String("PROC")) {
        const qsizetype semicolon = table.indexOf(QLatin1Char(';'));
        if (semicolon > 0)
            table.truncate(semicolon);
    }
    return ResultStatements::QuoteIdentifier(model, table);
}

ResultCellSql::Outcome ResultCellSql::Generate(CResultData &model, const ResultGridState &state,
                                               Kind kind, const TableNameQuestion &askTableName)
{
    Outcome outcome;
    // Only this case sets enabled to false; the other refusals keep it and return a message with
    // empty text.
    if (!IsEnabled(model, state, kind)) {
        outcome.enabled = false;
        return outcome;
    }
    // The counts are 64-bit so that rows * cols cannot overflow an int.
    const qint64 rows = state.selectedRows().size();
    const qint64 cols = state.selectedColumns().size();
    const QString tail = QStringLiteral("\nまたはファイルにSQL文出力をご利用ください");
    if ((kind == SelectKeyRows || kind == SelectKeyCols) && rows > MaxKeyRows) {
        outcome.message =
            QStringLiteral("選択されたデータが多すぎます、総行数を5000以内にしてください。") + tail;
        return outcome;
    }
    if ((kind == SelectItemRows || kind == SelectItemCols) && rows * cols > MaxItems) {
        outcome.message =
            QStringLiteral("選択されたデータが多すぎます、総項目数を20000以内にしてください。")
            + tail;
        return outcome;
    }
    // This relies on the kind order: every kind from Insert on produces statements.
    if (kind >= Insert && rows > MaxStatementRows) {
        outcome.message =
            QStringLiteral("選択されたデータが多すぎます、5000行以内にしてください。") + tail;
        return outcome;
    }
    if (model.GetTableName().isEmpty()) {
        QString name;
        // Without a callback, or when the question is refused, the outcome carries neither text
        // nor message.
        if (!askTableName || !askTableName(&name))
            return outcome;
        model.SetSubstituteTableName(SubstituteName(name));
    }
    outcome.text = kind < Insert ? select(model, state, kind) : statements(model, state, kind);
    return outcome;
}

QString ResultCellSql::select(const CResultData &model, const ResultGridState &state, Kind kind)
{
    const QList<int> rows = state.selectedRows();
    const QList<int> selectedCols = state.selectedColumns();
    const bool byKey = kind == SelectKeyRows || kind == SelectKeyCols;
    const QList<int> conditionCols =
        byKey ? ResultStatements::KeyConditionColumns(model) : selectedCols;

    QString list = QStringLiteral("*");
    if (kind == SelectKeyCols || kind == SelectItemCols) {
        QStringList names;
        for (int c : selectedCols)
            names.append(ResultStatements::QuoteIdentifier(model, model.GetColumnName(c)));
        list = names.join(QLatin1Char(','));
    }

    // Each row's current cells are read once by key; value() gives an empty text and mark 0 for an
    // index out of range.
    QList<QStringList> texts(rows.size());
    QList<QList<quint8>> marks(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        ResultStatements::CurrentCells(model, model.KeyOfRow(rows[i]), &texts[i], &marks[i]);
    const auto literal = [&](int i, int c) {
        return ResultStatements::FormatLiteral(model, texts[i].value(c), c, marks[i].value(c));
    };

    QString condition;
    // One condition column over several rows gives "col IN (1, 2)". Otherwise each row becomes a
    // parenthesized AND group ending in CRLF, and the groups are joined with OR.
    if (conditionCols.size() == 1 && rows.size() > 1) {
        const int c = conditionCols.first();
        QStringList values;
        for (int i = 0; i < rows.size(); ++i)
            values.append(literal(i, c));
        condition = ResultStatements::QuoteIdentifier(model, model.GetColumnName(c))
            + QLatin1String(" IN (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
    } else {
        QStringList parts;
        for (int i = 0; i < rows.size(); ++i) {
            QStringList terms;
            for (int c : conditionCols)
                terms.append(ResultStatements::QuoteIdentifier(model, model.GetColumnName(c))
                             + QLatin1String(" = ") + literal(i, c));
            parts.append(QLatin1Char('(') + terms.join(QLatin1String(" AND "))
                         + QLatin1String(")\r\n"));
        }
        condition = parts.join(QLatin1String(" OR "));
    }
    return QLatin1String("SELECT ") + list + QLatin1String(" FROM ") + SelectTableName(model)
        + QLatin1String(" WHERE ") + condition;
}

QString ResultCellSql::statements(const CResultData &model, const ResultGridState &state,
                                  Kind kind)
{
    QString text;
    // Only the columns selected in each row are used; a row with none gets no statement.
    for (int row : state.selectedRows()) {
        QList<int> cols;
        for (int c = 0; c < model.GetColumnCount(); ++c) {
            if (state.isSelected(row, c))
                cols.append(c);
        }
        if (cols.isEmpty())
            continue;
        const int key = model.KeyOfRow(row);
        if (kind == Insert)
            text += ResultStatements::BuildInsert(model, key, &cols);
        else if (kind == Update)
            text += ResultStatements::BuildUpdate(model, key, &cols);
        else
            text += ResultStatements::BuildDelete(model, key);
        text += QLatin1String(";\r\n");
    }
    return text;
}
