#pragma once

#include <QString>

#include <functional>

class CResultData;
class ResultGridState;

// SQL made from the selected cells of a result: the four SELECT forms that find the selected
// rows again, and one INSERT, UPDATE or DELETE per selected row. Pure text over a model and a
// grid state; the caller delivers the text to an editor. UI thread only.
class ResultCellSql
{
public:
    enum Kind {
        SelectKeyRows,  // 32877: SELECT * by the key columns
        SelectItemRows, // 32878: SELECT * by the selected columns
        SelectKeyCols,  // 32879: the selected columns by the key columns
        SelectItemCols, // 32880: the selected columns by the selected columns
        Insert,         // 32794
        Update,         // 32793
        Delete,         // 32792
    };

    struct Outcome
    {
        bool enabled = true;  // false: the command is disabled
        QString message;      // a refusal to show with an OK button; no text then
        QString text;         // the statements; empty after a refusal or a cancel
    };

    // Asks for the table name of a result that has none: true with the name entered (possibly
    // empty), false for Cancel.
    using TableNameQuestion = std::function<bool(QString *name)>;

    static bool IsEnabled(const CResultData &model, const ResultGridState &state, Kind kind);
    // The command: enabling rule, limits, the table-name question, then the text.
    static Outcome Generate(CResultData &model, const ResultGridState &state, Kind kind,
                            const TableNameQuestion &askTableName);

    // The table of the SELECT forms.
    static QString SelectTableName(const CResultData &model);
    // The substitute name stored for what the table-name dialog gave.
    static QString SubstituteName(const QString &entered);

    static constexpr int MaxKeyRows = 5000;
    static constexpr int MaxItems = 20000;
    static constexpr int MaxStatementRows = 5000;

private:
    static QString select(const CResultData &model, const ResultGridState &state, Kind kind);
    static QString statements(const CResultData &model, const ResultGridState &state, Kind kind);
};
