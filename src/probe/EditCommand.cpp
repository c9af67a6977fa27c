/*
 * Runs a query, takes the first loaded result page that is not a message, and replays a script
 * from standard input against it as the result view's commands, printing what each command
 * reports. runEdit stores the command-line flags in the AppSettings singleton, then opens a
 * session and runs the query through CQueryExecution. A local event loop waits for fetchEnded, and
 * then runEdit passes each non-empty script line to EditScript::run. EditScript owns a
 * ResultGridState (selection and hidden rows and columns) sized from the model, and
 * ResultEditCommands, ResultFind, ResultFill, ResultSort and the copy, SQL and export helpers all
 * work on that model and state. Output gathers in one buffer and is written at the end; a failing
 * line writes the buffer so far, an error on stderr, and ends with status 2.
 */
#include "ProbeCommand.h"

#include "connections/CDBConnections.h"
#include "db/CADODatabase.h"
#include "platform/AppSettings.h"
#include "platform/CStringHistoryArray.h"
#include "query/CQueryExecution.h"
#include "query/ResultCollector.h"
#include "results/CResultData.h"
#include "results/ResultCellSql.h"
#include "results/ResultExport.h"
#include "results/ResultCopyText.h"
#include "results/ResultEditCommands.h"
#include "results/ResultFill.h"
#include "results/ResultFind.h"
#include "results/ResultGridState.h"
#include "resultview/ResultTableModel.h"
#include "results/ResultSort.h"

#include <QEventLoop>
#include <algorithm>
#include <QObject>

#include <optional>

namespace {

// Output escaping: backslash, tab, CR, LF and other control characters.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Each UTF-16 code unit is handled on its own; anything at or above 0x20 is copied as is, so
    // only the C0 control range is rewritten.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u < 0x20)
            out += QLatin1String("\\x")
                + QString::number(int(u), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

// TEXT arguments: \t, \r, \n and \\ stand for tab, CR, LF and a backslash.
QString unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash at the very end, or followed by any other letter, is copied literally, so
        // "a\q" stays "a\q".
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (next == QLatin1Char('t') || next == QLatin1Char('r') || next == QLatin1Char('n')
                || next == QLatin1Char('\\')) {
                out += next == QLatin1Char('t')   ? QLatin1Char('\t')
                       : next == QLatin1Char('r') ? QLatin1Char('\r')
                       : next == QLatin1Char('n') ? QLatin1Char('\n')
                                                  : QLatin1Char('\\');
                // Skips the consumed letter, so the three characters "\\n" give a backslash
                // followed by n, not a line feed.
                ++i;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// Reads an optional NAME VALUE pair through Probe::takeOption and stores VALUE, which must be
// exactly "0" or "1", in *value. When NAME is absent, *value is left as it was and the result is
// true. On false, *error holds the message.
bool takeFlag(QStringList &args, const QString &name, qint32 *value, QString *error)
{
    QString text;
    if (!args.contains(name))
        return true;
    if (!Probe::takeOption(args, name, &text)
        || (text != QLatin1String("0") && text != QLatin1String("1"))) {
        *error = QStringLiteral("%1 needs 0 or 1").arg(name);
        return false;
    }
    *value = text.toInt();
    return true;
}

// One script run over the first result of a query.
class EditScript
{
public:
    // m_state is declared before m_commands, so it exists when its reference is handed to
    // ResultEditCommands here.
    EditScript(CResultData &model, bool gridEditable)
        : m_model(model)
        , m_commands(model, m_state, gridEditable)
        , m_gridEditable(gridEditable)
    {
        // The grid state is sized to the model's display row count and column count once, when the
        // script starts.
        m_state.setSize(model.GetDisplayRowCount(), model.GetColumnCount());
    }

    // False with an error text for a line that is not a command.
    bool run(const QString &line, QString *error);
    const QString &output() const { return m_out; }

private:
    // Every printed line ends in LF, so output() is either empty or newline-terminated.
    void print(const QString &line) { m_out += line + QLatin1Char('\n'); }
    void result(const QString &word, const QString &text)
    {
        // Printed as "> WORD: text" with the text escaped, so values with line breaks stay on one
        // output line.
        print(QStringLiteral("> ") + word + QStringLiteral(": ") + escaped(text));
    }
    void report(const ResultEditCommands::Outcome &outcome)
    {
        // A disabled outcome prints only "disabled"; an enabled one prints its message only when
        // hasMessage is set, and otherwise prints nothing here.
        if (!outcome.enabled)
            print(QStringLiteral("disabled"));
        else if (outcome.hasMessage)
            print(QStringLiteral("message: ") + escaped(outcome.message));
    }
    bool number(const QString &word, int *value) const
    {
        // QString::toInt rejects empty text and trailing characters, so "3x" fails.
        bool ok = false;
        *value = word.toInt(&ok);
        return ok;
    }
    void dump();
    void cellSql(ResultCellSql::Kind kind);
    void exportRows(int layout, const QString &path);
    bool viewCommand(const QString &word, const QString &rest, const QStringList &args,
                     QString *error);
    bool fillCommand(const QString &word, const QStringList &args, QString *error);
    void message(const QString &text)
    {
        // An empty text prints nothing.
        if (!text.isEmpty())
            print(QStringLiteral("message: ") + escaped(text));
    }
    void found(const ResultFind::Outcome &outcome)
    {
        // The message, if any, comes before the "> find: ROW COL" line, and the position is
        // printed only when something was found.
        message(outcome.message);
        if (outcome.found)
            print(QStringLiteral("> find: %1 %2").arg(outcome.cell.row).arg(outcome.cell.col));
    }
    QString columns() const;
    QString modelLine() const;

    // A reference to the model, which must outlive the script.
    CResultData &m_model;
    // Its declaration must stay above m_commands, which receives it in the constructor.
    ResultGridState m_state;
    ResultEditCommands m_commands;
    // Gather the function names accepted by the function command and the non-empty names answered
    // through table-name.
    CStringHistoryArray m_functionHistory;
    CStringHistoryArray m_tableNameHistory;
    // The answer the table-name dialog gives the next time it opens; none = Cancel.
    std::optional<QString> m_tableNameAnswer;
    // Taken from HasAllKeys in runEdit and passed to ResultEditCommands and to the fill steps.
    bool m_gridEditable;
    ResultFind::Options m_find; // the view's find state
    ResultFill m_fill;          // the view's fill settings
    // Everything printed so far; runEdit writes it out once.
    QString m_out;
};

QString EditScript::columns() const
{
    QStringList parts;
    for (int c = 0; c < m_model.GetColumnCount(); ++c) {
        const ResultColumn info = m_model.GetColumnInfo(c);
        // Each column prints as NAME:valueClass:width:size:nullable:writable, with columns
        // separated by tabs; only the name is escaped.
        parts.append(escaped(m_model.GetColumnName(c))
                     + QStringLiteral(":%1:%2:%3:%4:%5")
                           .arg(info.valueClass)
                           .arg(info.width)
                           .arg(info.size)
                           .arg(info.nullable)
                           .arg(info.writable));
    }
    return parts.join(QLatin1Char('\t'));
}

QString EditScript::modelLine() const
{
    // The first arg call fills %1 to %3 with strings in one step; each later arg call replaces the
    // lowest marker still left. The type and key names are printed unescaped.
    return QStringLiteral("table=%1 type=%2 keys=%3 mode=%4 changes=%5 undo=%6 redo=%7")
        .arg(escaped(m_model.GetTableName()), m_model.GetObjectType(),
             m_model.GetKeyColumns().join(QLatin1Char(',')))
        .arg(m_model.GetEditMode())
        .arg(m_model.HasChanges() ? 1 : 0)
        .arg(m_model.CanUndo() ? 1 : 0)
        .arg(m_model.CanRedo() ? 1 : 0);
}

void EditScript::dump()
{
    QStringList names;
    for (const QString &name : m_model.GetColumnNames())
        names.append(escaped(name));
    // A header line of escaped column names, then one line per displayed row.
    print(QStringLiteral("> dump: ") + names.join(QLatin1Char('\t')));
    for (int r = 0; r < m_model.GetDisplayRowCount(); ++r) {
        // Each row line holds the row-number text and the row state, then one FLAGS:TEXT field per
        // column, all tab-separated.
        QString line = m_model.GetRowNumberText(r) + QLatin1Char('\t')
            + QString::number(m_model.GetRowState(r));
        for (int c = 0; c < m_model.GetColumnCount(); ++c) {
            QString text;
            // GetCell returns the cell's flags and writes its raw text, which DisplayText converts
            // before escaping.
            const int flags = m_model.GetCell(r, c, &text);
            line += QLatin1Char('\t') + QString::number(flags) + QLatin1Char(':')
                + escaped(CResultData::DisplayText(text));
        }
        print(line);
    }
    // Joins indices with commas; an empty list gives an empty string, so nothing hidden prints
    // "hidden: rows  cols ".
    const auto list = [](const QList<int> &items) {
        QStringList texts;
        for (int i : items)
            texts.append(QString::number(i));
        return texts.join(QLatin1Char(','));
    };
    print(QStringLiteral("hidden: rows %1 cols %2")
              .arg(list(m_state.hiddenRows()), list(m_state.hiddenColumns())));
}

void EditScript::cellSql(ResultCellSql::Kind kind)
{
    // The callback answers the table-name prompt. It consumes the answer left by table-name, so
    // each answer serves one prompt only; with none it returns false, as Cancel would.
    const auto outcome =
        ResultCellSql::Generate(m_model, m_state, kind, [this](QString *name) {
            const std::optional<QString> answer = std::exchange(m_tableNameAnswer, std::nullopt);
            if (!answer)
                return false;
            *name = *answer;
            if (!name->isEmpty())
                m_tableNameHistory.Add(*name);
            return true;
        });
    // The checks run in this order: disabled, then a message, then the SQL text. An enabled
    // outcome with neither a message nor text prints nothing.
    if (!outcome.enabled)
        print(QStringLiteral("disabled"));
    else if (!outcome.message.isEmpty())
        print(QStringLiteral("message: ") + escaped(outcome.message));
    else if (!outcome.text.isEmpty())
        result(QStringLiteral("sql"), outcome.text);
}

void EditScript::exportRows(int layout, const QString &path)
{
    // With no displayed rows or no columns, export is refused as disabled before anything is
    // written.
    if (m_model.GetDisplayRowCount() == 0 || m_model.GetColumnCount() == 0) {
        print(QStringLiteral("disabled"));
        return;
    }
    QString error;
    // layout is the index chosen in run (0 fixed, 1 tab, 2 csv, 3 insert), and only a failure
    // prints anything.
    if (!ResultExport::ExportRows(m_model, path, layout, nullptr, nullptr, &error))
        print(QStringLiteral("message: ") + escaped(error));
}

bool EditScript::run(const QString &line, QString *error)
{
    // The line splits at its first space: word is the command and rest is everything after it,
    // verbatim.
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString word = blank < 0 ? line : line.left(blank);
    const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
    // args splits rest on single spaces, so two spaces in a row make an empty argument. An empty
    // rest gives no arguments rather than one empty one.
    const QStringList args = rest.isEmpty() ? QStringList() : rest.split(QLatin1Char(' '));
    // Read again for each line, from the settings that --null-copy set.
    const int nullCopy = AppSettings::instance().nullCopy;
    // Records the reason and makes run return false, which stops the script.
    const auto bad = [&](const QString &why) {
        *error = why;
        return false;
    };

    if (word == QLatin1String("select")) {
        // All four numbers must parse: first corner row and column, then second corner row and
        // column.
        int v[4];
        if (args.size() != 4 || !number(args[0], &v[0]) || !number(args[1], &v[1])
            || !number(args[2], &v[2]) || !number(args[3], &v[3]))
            return bad(QStringLiteral("select needs R1 C1 R2 C2"));
        m_state.select(v[0], v[1], v[2], v[3]);
    } else if (word == QLatin1String("select-cells")) {
        QList<ResultGridState::Cell> cells;
        for (const QString &arg : args) {
            // Each argument must be R:C with two integers. With no arguments, an empty list is
            // passed to selectCells.
            const QStringList parts = arg.split(QLatin1Char(':'));
            ResultGridState::Cell cell;
            if (parts.size() != 2 || !number(parts[0], &cell.row) || !number(parts[1], &cell.col))
                return bad(QStringLiteral("select-cells needs R:C ..."));
            cells.append(cell);
        }
        m_state.selectCells(cells);
    } else if (word == QLatin1String("select-none")) {
        m_state.selectNone();
    } else if (word == QLatin1String("hide-cols") || word == QLatin1String("hide-rows")
               || word == QLatin1String("show-cols") || word == QLatin1String("show-rows")) {
        // All four hide and show commands need a selection; without one they print "disabled".
        if (!m_state.hasSelection())
            print(QStringLiteral("disabled"));
        else if (word == QLatin1String("hide-cols"))
            m_state.hideSelectedColumns();
        else if (word == QLatin1String("hide-rows"))
            m_state.hideSelectedRows();
        else if (word == QLatin1String("show-cols"))
            m_state.showColumnsAroundSelection();
        else
            m_state.showRowsAroundSelection();
    } else if (word == QLatin1String("show-all")) {
        m_state.showAll();
    } else if (word == QLatin1String("type")) {
        int row = 0, col = 0;
        if (args.size() < 2 || !number(args[0], &row) || !number(args[1], &col))
            return bad(QStringLiteral("type needs R C TEXT"));
        // TEXT starts after the two numbers and their two spaces, so its own spaces are kept. For
        // "type 2 3 a  b", textStart is 1+1+2=4 and the text is "a  b". With only two arguments
        // the text is empty.
        const qsizetype textStart = args[0].size() + args[1].size() + 2;
        const auto outcome = m_commands.Type(row, col, unescaped(rest.mid(textStart)));
        // Only a refusal because the cell is read-only is reported.
        if (outcome.readOnly)
            print(QStringLiteral("read-only"));
    } else if (word == QLatin1String("paste")) {
        // The whole rest is unescaped, so tabs and line breaks in the pasted text can be written
        // on one script line.
        report(m_commands.Paste(unescaped(rest)));
    } else if (word == QLatin1String("cut")) {
        // The cut text is printed before any message.
        const auto outcome = m_commands.Cut(nullCopy);
        if (outcome.enabled)
            result(word, outcome.text);
        report(outcome);
    } else if (word == QLatin1String("add-rows")) {
        report(m_commands.AddRows());
    } else if (word == QLatin1String("delete-rows")) {
        report(m_commands.DeleteRows());
    } else if (word == QLatin1String("exclude")) {
        report(m_commands.SetExcluded(nullCopy));
    } else if (word == QLatin1String("restore-exclude")) {
        report(m_commands.RestoreExcluded(nullCopy));
    } else if (word == QLatin1String("restore-function")) {
        report(m_commands.RestoreFunction(nullCopy));
    } else if (word == QLatin1String("function")) {
        // The CanSetMarks check comes first, so a disabled grid prints "disabled" even when no
        // text is given.
        if (!m_commands.CanSetMarks()) {
            print(QStringLiteral("disabled"));
            return true;
        }
        // The dialog confirmed in mode 0 with TEXT; an empty text keeps it open, which here
        // ends as a cancel.
        const QString function = unescaped(rest);
        if (function.isEmpty()) {
            // With empty text, a fixed message is printed and nothing is marked.
            print(QStringLiteral("message: ") + escaped(QStringLiteral("関数名を入力指定ください")));
            return true;
        }
        // The name enters the history before SetFunction runs, whatever its outcome.
        m_functionHistory.Add(function);
        report(m_commands.SetFunction(function));
    } else if (word == QLatin1String("undo") || word == QLatin1String("redo")) {
        const auto outcome =
            word == QLatin1String("undo") ? m_commands.Undo() : m_commands.Redo();
        // The undo or redo text is printed unescaped, unlike result().
        if (outcome.enabled)
            print(QStringLiteral("> ") + word + QStringLiteral(": ") + outcome.text);
        report(outcome);
    } else if (word == QLatin1String("writeback")) {
        const auto outcome = m_commands.WriteBack();
        if (outcome.enabled)
            print(QStringLiteral("> writeback: ")
                  + (outcome.changed ? QStringLiteral("ok") : QStringLiteral("failed")));
        report(outcome);
    } else if (word == QLatin1String("sql")) {
        if (args.size() != 1)
            return bad(QStringLiteral("sql needs WHAT"));
        if (args[0] != QLatin1String("changes")) {
            // The index in this list is cast to ResultCellSql::Kind, so the order must match that
            // enum: "select-key-rows" is 0 and "delete" is 6.
            static const QStringList others = {"select-key-rows", "select-item-rows",
                                               "select-key-cols", "select-item-cols",
                                               "insert", "update", "delete"};
            const qsizetype kind = others.indexOf(args[0]);
            if (kind < 0)
                return bad(QStringLiteral("unknown sql kind: ") + args[0]);
            cellSql(ResultCellSql::Kind(kind));
            return true;
        }
        // Only "changes" reaches here; it prints the edit commands' change script.
        const auto outcome = m_commands.ChangeScript();
        if (outcome.enabled)
            result(word, outcome.text);
        report(outcome);
    } else if (word == QLatin1String("copy")) {
        if (!m_state.hasSelection())
            print(QStringLiteral("disabled"));
        else
            result(word, ResultCopyText::PlainCopy(m_model, m_state, nullCopy));
    } else if (word == QLatin1String("copy-header")) {
        // copyHeadDelimiter 1 selects a comma; any other value selects a tab.
        if (m_model.GetColumnCount() == 0)
            print(QStringLiteral("disabled"));
        else
            result(word, ResultCopyText::HeaderCopy(m_model, m_state,
                                                    AppSettings::instance().copyHeadDelimiter == 1
                                                        ? QLatin1Char(',')
                                                        : QLatin1Char('\t')));
    } else if (word == QLatin1String("copy-html")) {
        if (m_model.GetColumnCount() == 0 || !m_state.hasSelection()) {
            print(QStringLiteral("disabled"));
        } else {
            LogFont font = AppSettings::instance().qGridFont;
            // A grid font with no face name falls back to the default grid font.
            if (font.faceName.isEmpty())
                font = LogFont::defaultFont(LogFont::Variant::Grid);
            const auto copy = ResultCopyText::FormattedCopy(
                m_model, m_state, nullCopy, {font.faceName, font.pointSize()},
                [this](int row, int col) {
                    // Gives the formatted copy each cell's look as the table model would draw it.
                    return ResultTableModel::copyLookOf(m_model, row, col);
                });
            result(word, copy.plain);
            // The HTML is built as bytes and decoded as UTF-8 for printing.
            result(QStringLiteral("html"), QString::fromUtf8(copy.html));
        }
    } else if (word == QLatin1String("export")) {
        static const QStringList layouts = {"fixed", "tab", "csv", "insert"};
        // With no arguments, layout is set to -1 so that the check below rejects the line.
        const qsizetype layout = args.isEmpty() ? -1 : layouts.indexOf(args[0]);
        if (layout < 0 || args.size() < 2)
            return bad(QStringLiteral("export needs fixed|tab|csv|insert PATH"));
        // PATH is everything after the layout word and one space, so it may contain spaces:
        // "export csv a b.csv" writes to "a b.csv".
        exportRows(int(layout), rest.mid(args[0].size() + 1));
    } else if (word == QLatin1String("info")) {
        result(word, m_model.GetObjectInfo());
    } else if (word == QLatin1String("columns")) {
        print(QStringLiteral("> columns: ") + columns());
    } else if (word == QLatin1String("model")) {
        print(QStringLiteral("> model: ") + modelLine());
    } else if (word == QLatin1String("dump")) {
        dump();
    } else if (word == QLatin1String("table-name")) {
        // Sets the answer for the next table-name prompt. An empty string is an answer, not a
        // cancel, but it is not added to the history.
        m_tableNameAnswer = unescaped(rest);
    } else if (word == QLatin1String("table-name-cancel")) {
        // Clears any stored answer, so the next prompt ends as Cancel.
        m_tableNameAnswer.reset();
    } else if (viewCommand(word, rest, args, error) || fillCommand(word, args, error)) {
        // Both helpers return true for a word they handle and report bad arguments only through
        // *error, so this relies on *error being empty when run is called.
        return error->isEmpty();
    } else {
        return bad(QStringLiteral("unknown command: ") + word);
    }
    return true;
}

// Sorting, jump, find, count and replace. False when word is none of them; *error is set
// for bad arguments.
bool EditScript::viewCommand(const QString &word, const QString &rest, const QStringList &args,
                             QString *error)
{
    // Whether rows exist is checked once, before any sort runs.
    const bool hasRows = m_model.GetDisplayRowCount() > 0;
    if (word == QLatin1String("sort")) {
        if (args.size() != 1
            || (args[0] != QLatin1String("asc") && args[0] != QLatin1String("desc")))
            *error = QStringLiteral("sort needs asc or desc");
        else if (!ResultSort::SortSelectedColumns(m_model, m_state,
                                                  args[0] == QLatin1String("asc")))
            print(QStringLiteral("disabled"));
    } else if (word == QLatin1String("sort-custom")) {
        QList<int> cols;
        QList<bool> ascending;
        for (const QString &arg : args) {
            int col = -1;
            // Each argument is a column index followed by + (ascending) or - (descending). "2- 0+"
            // sorts by column 2 descending, then by column 0. Indices out of range or repeated are
            // rejected.
            if (arg.size() < 2 || !(arg.endsWith(QLatin1Char('+')) || arg.endsWith(QLatin1Char('-')))
                || !number(arg.chopped(1), &col) || col < 0 || col >= m_model.GetColumnCount()
                || cols.contains(col)) {
                *error = QStringLiteral("sort-custom needs C+ or C- for each column once");
                // Returning true with *error set makes run report the error and stop. Argument
                // errors are checked before the row check.
                return true;
            }
            cols.append(col);
            ascending.append(arg.endsWith(QLatin1Char('+')));
        }
        if (!hasRows)
            print(QStringLiteral("disabled"));
        else
            ResultSort::SortByKeys(m_model, ResultSort::KeysFor(m_model, cols, ascending));
    } else if (word == QLatin1String("sort-rownumber")) {
        if (!hasRows)
            print(QStringLiteral("disabled"));
        else
            ResultSort::SortByRowNumber(m_model);
    } else if (word == QLatin1String("jump")) {
        int row = 0, col = 0;
        if (args.size() != 2 || !number(args[0], &row) || !number(args[1], &col)) {
            *error = QStringLiteral("jump needs ROW COL");
        } else if (!hasRows || m_model.GetColumnCount() == 0) {
            print(QStringLiteral("disabled"));
        } else if (row < 1 || row > 100000000 || col < 1 || col > 100000000) {
            message(QStringLiteral("1 から 100000000 までの整数を入力してください。"));
        } else {
            // Values past the end are clamped, then made 0-based: "jump 5 2" on a 3-row model
            // selects row 2, column 1 and prints "> jump: 2 1".
            row = qMin(row, m_model.GetDisplayRowCount()) - 1;
            col = qMin(col, m_model.GetColumnCount()) - 1;
            m_state.select(row, col, row, col);
            print(QStringLiteral("> jump: %1 %2").arg(row).arg(col));
        }
    } else if (word == QLatin1String("find") || word == QLatin1String("count")
               || word == QLatin1String("replace") || word == QLatin1String("replace-all")) {
        // rest is OPTS, then TEXT after the first space. OPTS is "-" for no options, or letters
        // from cwaukn; for example, "find cw foo bar" searches for "foo bar" with match-case and
        // whole-word set.
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        const QString opts = blank < 0 ? rest : rest.left(blank);
        const bool optsOk = opts == QLatin1String("-")
            || (!opts.isEmpty()
                && std::all_of(opts.begin(), opts.end(), [](QChar c) {
                       return QStringLiteral("cwaukn").contains(c);
                   }));
        if (!optsOk) {
            *error = word + QStringLiteral(" needs OPTS TEXT");
            return true;
        }
        const QString text = blank < 0 ? QString() : unescaped(rest.mid(blank + 1));
        // The options are written into m_find, so find-next and find-previous reuse them and the
        // last text.
        ResultFind::Options &o = m_find;
        o.matchCase = opts.contains(QLatin1Char('c'));
        o.wholeWord = opts.contains(QLatin1Char('w'));
        o.wholeCell = opts.contains(QLatin1Char('a'));
        o.up = opts.contains(QLatin1Char('u'));
        o.byColumns = opts.contains(QLatin1Char('k'));
        o.columnNames = opts.contains(QLatin1Char('n'));
        o.text = text;
        if (word.startsWith(QLatin1String("replace"))) {
            // For the replace commands, TEXT is the search text, a tab, then the replacement.
            // Since TEXT is unescaped first, "replace - a\tb" replaces a with b. With no tab, the
            // replacement is empty.
            const qsizetype tab = text.indexOf(QLatin1Char('\t'));
            o.text = tab < 0 ? text : text.left(tab);
            o.replacement = tab < 0 ? QString() : text.mid(tab + 1);
        }
        // A fresh ResultFind is built for each command; the state that carries over lives in
        // m_find and m_state.
        ResultFind find(m_model, m_state);
        if (word == QLatin1String("find"))
            found(find.FindNext(o));
        else if (word == QLatin1String("count"))
            found(find.Count(o));
        else if (word == QLatin1String("replace"))
            found(find.Replace(o));
        else
            found(find.ReplaceAll(o));
    } else if (word == QLatin1String("find-next") || word == QLatin1String("find-previous")) {
        // With no search text yet the program opens the find dialog instead.
        if (!m_find.text.isEmpty()) {
            // The direction comes from the word and overwrites the stored up flag for later
            // searches too.
            m_find.up = word == QLatin1String("find-previous");
            found(ResultFind(m_model, m_state).FindNext(m_find));
        }
    } else {
        // False tells run that the word is not a view command, so it can try fillCommand.
        return false;
    }
    return true;
}

// NULL, the current date and time, and the bulk data set dialog. False when word is none of
// them.
bool EditScript::fillCommand(const QString &word, const QStringList &args, QString *error)
{
    static const QStringList words = {"null", "now-date", "now-time", "now-datetime", "fill"};
    if (!words.contains(word))
        return false;
    // Every fill word, null included, needs a selection.
    if (!m_state.hasSelection()) {
        print(QStringLiteral("disabled"));
        return true;
    }
    if (word == QLatin1String("null")) {
        message(ResultFill::SetNull(m_model, m_state, m_gridEditable));
        return true;
    }
    // A reference into m_fill, so what is stored here carries over to later fill commands.
    ResultFill::Settings &settings = m_fill.settings();
    if (word.startsWith(QLatin1String("now-"))) {
        // The now- words reset method and kind to 0 and store the current date or time text in the
        // kept settings, then fill at once without checking.
        settings.method = 0;
        settings.kind = 0;
        settings.text = ResultFill::NowText(word == QLatin1String("now-date")   ? ResultFill::NowDate
                                            : word == QLatin1String("now-time") ? ResultFill::NowTime
                                                                              : ResultFill::NowDateTime);
        m_fill.FillAll(m_model, m_state, m_gridEditable);
        return true;
    }
    // The dialog's values with the given fields changed.
    ResultFill::Settings entered = settings;
    // Each argument is KEY=VALUE; with no "=", the value is empty, which fails any numeric field.
    // For text, \x20 stands for a space, since arguments are split on spaces: text=a\x20b gives "a
    // b".
    for (const QString &arg : args) {
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? arg : arg.left(eq);
        const QString value = eq < 0 ? QString() : arg.mid(eq + 1);
        bool ok = true;
        const auto integer = [&](int *field) { *field = value.toInt(&ok); };
        const auto real = [&](double *field) { *field = value.toDouble(&ok); };
        if (key == QLatin1String("method"))
            integer(&entered.method);
        else if (key == QLatin1String("kind"))
            integer(&entered.kind);
        else if (key == QLatin1String("text"))
            entered.text = unescaped(QString(value).replace(QLatin1String("\\x20"), QLatin1String(" ")));
        else if (key == QLatin1String("from"))
            real(&entered.from);
        else if (key == QLatin1String("to"))
            real(&entered.to);
        else if (key == QLatin1String("decimal"))
            integer(&entered.decimalMode);
        else if (key == QLatin1String("decimals"))
            integer(&entered.decimals);
        else if (key == QLatin1String("increment"))
            real(&entered.increment);
        else if (key == QLatin1String("zero")) {
            int zero = 0;
            // Any non-zero integer turns zero padding on.
            integer(&zero);
            entered.zeroPadding = zero != 0;
        } else if (key == QLatin1String("digits"))
            integer(&entered.digits);
        else if (key == QLatin1String("datefrom")) {
            // The date must be in yyyy/MM/dd form; an invalid date sets ok to false.
            entered.dateFrom = QDate::fromString(value, QStringLiteral("yyyy/MM/dd"));
            ok = entered.dateFrom.isValid();
        } else if (key == QLatin1String("dateinc"))
            integer(&entered.dateIncrement);
        else if (key == QLatin1String("dateunit"))
            integer(&entered.dateUnit);
        else if (key == QLatin1String("range"))
            integer(&entered.range);
        else if (key == QLatin1String("order"))
            integer(&entered.order);
        else {
            *error = QStringLiteral("unknown fill field: ") + key;
            return true;
        }
        // The first bad field prints a message and stops. entered is then discarded, so no field
        // of this line reaches the stored settings.
        if (!ok) {
            message(key == QLatin1String("datefrom") ? QStringLiteral("日付を入力してください。")
                                                     : QStringLiteral("数値を入力してください。"));
            return true;
        }
    }
    // kind is adjusted to fit the method before the check, so the check sees the corrected pair.
    entered.kind = ResultFill::CorrectedKind(entered.method, entered.kind);
    const QString refused = ResultFill::Check(entered);
    // A refusal prints Check's text and leaves the stored settings unchanged.
    if (!refused.isEmpty()) {
        message(refused);
        return true;
    }
    // Only accepted values become the stored settings that later fills start from.
    settings = entered;
    m_fill.FillAll(m_model, m_state, m_gridEditable);
    return true;
}

} // namespace

// edit [--autocommit 0|1] [--null-copy 0|1] [--copy-head-delimiter 0|1] "<connection string>"
// "<query>" < script: the result view's commands on the first result of the query.
static int runEdit(const QStringList &arguments)
{
    QStringList args = arguments;
    AppSettings &settings = AppSettings::instance();
    QString error;
    // The flags are written into the AppSettings singleton, which the script commands read later.
    if (!takeFlag(args, QStringLiteral("--autocommit"), &settings.autoCommit, &error)
        || !takeFlag(args, QStringLiteral("--null-copy"), &settings.nullCopy, &error)
        || !takeFlag(args, QStringLiteral("--copy-head-delimiter"), &settings.copyHeadDelimiter,
                     &error))
        return Probe::usageError(error);
    if (args.size() != 2)
        return Probe::usageError(QStringLiteral("edit needs a connection string and a query"));
    settings.commentOut = 1; // comments kept, as the window runs the text

    // The script is read from standard input as UTF-8. The empty piece after the final line break
    // is dropped.
    QStringList lines = QString::fromUtf8(Probe::readStdin()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    CDBConnections &registry = CDBConnections::instance();
    // This local object serves as the window that the session is created for and later closed for.
    QObject window;
    CADODatabase *session = registry.CreateForWindow(&window);
    session->SetConnectTimeout(settings.connectTimeout);
    // When opening fails, the session is handed back through WindowClosed before returning 1.
    if (!session->Open(args.at(0))) {
        Probe::err(session->GetErrorText());
        registry.WindowClosed(session, &window);
        return 1;
    }
    registry.RegisterOpened(session);
    session->SetCommandTimeout(settings.commandTimeout);

    int status = 0;
    {
        ResultCollector collector;
        CQueryExecution execution(&collector, &window);
        execution.setSession(session);
        execution.BindEventSink();
        const QString query = args.at(1);
        QEventLoop loop;
        // The loop runs only when ExecuteText starts; an empty query or a failed start skips
        // waiting, and so leaves no page to use.
        QObject::connect(&execution, &CQueryExecution::fetchEnded, &loop, &QEventLoop::quit);
        const bool notSelect = CQueryExecution::IsNotSelect(query, true);
        if (!query.isEmpty() && execution.ExecuteText(query, notSelect))
            loop.exec();
        std::shared_ptr<CResultData> model;
        // The first page that is not a message and finished loading becomes the model; later
        // results are ignored.
        for (const ResultCollector::Page &page : std::as_const(collector.pages)) {
            if (!page.isMessage && page.loaded) {
                model = page.model;
                break;
            }
        }
        if (!model) {
            // With no result, the collected message-box texts go to stderr and the exit status is
            // 1.
            for (const QString &box : std::as_const(collector.boxes))
                Probe::err(box + QLatin1Char('\n'));
            status = 1;
        } else {
            // The grid counts as editable only when the result has all its key columns.
            EditScript script(*model, model->HasAllKeys());
            for (int i = 0; i < lines.size(); ++i) {
                QString line = lines.at(i);
                // A CR before the line break is removed, so scripts with CRLF line ends work.
                if (line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
                if (line.isEmpty())
                    continue;
                if (!script.run(line, &error)) {
                    Probe::out(script.output());
                    // The line number counts every script line from 1, including skipped blank
                    // lines.
                    Probe::err(
                        QStringLiteral("qorvane-probe: line %1: %2\n").arg(i + 1).arg(error));
                    status = 2;
                    break;
                }
            }
            if (status == 0)
                Probe::out(script.output());
        }
    }
    // Reached on both the success and the failure paths once the session is open.
    registry.WindowClosed(session, &window);
    return status;
}

// Registers the command under "edit" with its usage text and handler.
static ProbeCommand editCommand("edit",
                                "edit [--autocommit 0|1] [--null-copy 0|1] "
                                "[--copy-head-delimiter 0|1] \"<connection string>\" \"<query>\" "
                                "< script",
                                &runEdit);
