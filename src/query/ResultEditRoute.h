#pragma once

#include "widgets/CommandTarget.h"

#include <QString>
#include <functional>
#include <optional>

class CResultView;
class ResultEditCommands;
class ResultGridState;
class QWidget;

// The editing, copying, statement and export commands of a result view on its grid in front:
// rows added and deleted, the write-back and its change script, the excluded and function
// marks, undo and redo, cut, copy and paste, the cell statements and the file exports. Owned
// by its result view, which parents its dialogs; UI thread only.
class ResultEditRoute
{
public:
    explicit ResultEditRoute(CResultView &view);

    // The state of one of these commands while no fill runs.
    CommandTarget::State commandState(int id) const;
    // Runs an enabled command of the view that is neither a grid view command nor a copy or
    // select-all of the message page.
    void runCommand(int id);

    void AddRowsCommand();
    void DeleteRowsCommand();
    void WriteBackCommand();
    // 32795: the change script of the grid in front, delivered to an editor.
    void ChangeScriptCommand();
    void MarkCommand(int id);
    void UndoRedoCommand(bool undo);
    // 57634 on the grid: the selected cells as text.
    void CopyCommand();
    void CopyHeaderCommand();
    void CopyHtmlCommand();
    void CellSqlCommand(int id);
    void ExportCommand(int id);
    void CutCommand();
    void PasteCommand();

    // Hands generated SQL to an editor: formatted when "RsvSqlAutoBeaut" is 1, into a new
    // query window when "RsvSqlInNew" is 1, else appended to the view's editor and selected.
    // An empty text is not delivered.
    void DeliverSql(const QString &text);

    // The function dialog; replaceable for tests. True with the text when confirmed.
    using FunctionAsker = std::function<bool(QWidget *parent, QString *function)>;
    static void setFunctionAsker(FunctionAsker asker);
    // The file the export commands write instead of asking with the save dialog; for tests.
    static std::optional<QString> &exportPathAnswer();

private:
    // Runs an editing command on the grid in front and shows what it says.
    // after receives the grid state as the command left it.
    void runEdit(const std::function<void(ResultEditCommands &)> &command,
                 ResultGridState *after = nullptr);

    CResultView &m_view; // the dialogs' parent and the owner of the grids
};
