#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CResultData;
class ResultGridState;

// The editing commands of a result grid, without the widget: typing, paste, cut, add and
// delete rows, the four mark commands, undo, redo, write-back and the change script. Each
// carries out one user command over the model and the grid state (one undo step) and says
// what the view is to show; the grid widget, the command-line driver and the tests all go
// through it. UI thread only.
class ResultEditCommands
{
public:
    struct Outcome
    {
        bool enabled = true;  // false: the command is disabled and did nothing
        bool readOnly = false; // a typed cell refused the edit
        bool changed = false;  // the model changed (the grid redraws and takes its row count)
        QString message;       // text of the message box to show, when not empty
        bool hasMessage = false;
        QString text;          // the command's result text (the copied text, a script)
    };

    // gridEditable: the grid was marked editable when it was loaded (all key columns present).
    ResultEditCommands(CResultData &model, ResultGridState &state, bool gridEditable);

    // Whether a cell takes typed text: a writable cell of an editable grid, or of a row added
    // to a result that takes new rows.
    static bool IsCellEditable(const CResultData &model, int row, int col, bool gridEditable);
    bool IsCellEditable(int row, int col) const;

    Outcome Type(int row, int col, const QString &text);
    Outcome Paste(const QString &clipboard);
    // Clipboard text as rows of fields: lines end at CR LF (or a lone LF, as other programs
    // write them here), fields at tabs; the line break after the last row adds no empty row.
    static QList<QStringList> ClipboardRows(QString text);
    Outcome Cut(int nullCopy);
    Outcome AddRows();
    Outcome DeleteRows();

    // 32860, 32867, 32862 (with the function text), 32868.
    Outcome SetExcluded(int nullCopy);
    Outcome RestoreExcluded(int nullCopy);
    Outcome SetFunction(const QString &function);
    Outcome RestoreFunction(int nullCopy);
    bool CanSetMarks() const;

    Outcome Undo();
    Outcome Redo();

    // 32804 after its question was answered Yes.
    Outcome WriteBack();
    bool CanWriteBack() const;
    // 32795: the text to deliver (empty when there is nothing to write).
    Outcome ChangeScript();

private:
    Outcome setMarks(int mark, const QString *function, int nullCopy, const char *none);
    Outcome afterStep(int row, int col);
    void syncSize();

    CResultData &m_model;
    ResultGridState &m_state;
    bool m_gridEditable;
};
