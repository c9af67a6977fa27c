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
#include "results/ResultGridState.h"
#include "resultview/ResultTableModel.h"

#include <QEventLoop>
#include <QObject>

#include <optional>

namespace {

// Output escaping: backslash, tab, CR, LF and other control characters.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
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
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (next == QLatin1Char('t') || next == QLatin1Char('r') || next == QLatin1Char('n')
                || next == QLatin1Char('\\')) {
                out += next == QLatin1Char('t')   ? QLatin1Char('\t')
                       : next == QLatin1Char('r') ? QLatin1Char('\r')
                       : next == QLatin1Char('n') ? QLatin1Char('\n')
                                                  : QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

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
    EditScript(CResultData &model, bool gridEditable)
        : m_model(model)
        , m_commands(model, m_state, gridEditable)
    {
        m_state.setSize(model.GetDisplayRowCount(), model.GetColumnCount());
    }

    // False with an error text for a line that is not a command.
    bool run(const QString &line, QString *error);
    const QString &output() const { return m_out; }

private:
    void print(const QString &line) { m_out += line + QLatin1Char('\n'); }
    void result(const QString &word, const QString &text)
    {
        print(QStringLiteral("> ") + word + QStringLiteral(": ") + escaped(text));
    }
    void report(const ResultEditCommands::Outcome &outcome)
    {
        if (!outcome.enabled)
            print(QStringLiteral("disabled"));
        else if (outcome.hasMessage)
            print(QStringLiteral("message: ") + escaped(outcome.message));
    }
    bool number(const QString &word, int *value) const
    {
        bool ok = false;
        *value = word.toInt(&ok);
        return ok;
    }
    void dump();
    void cellSql(ResultCellSql::Kind kind);
    void exportRows(int layout, const QString &path);
    QString columns() const;
    QString modelLine() const;

    CResultData &m_model;
    ResultGridState m_state;
    ResultEditCommands m_commands;
    CStringHistoryArray m_functionHistory;
    CStringHistoryArray m_tableNameHistory;
    // The answer the table-name dialog gives the next time it opens; none = Cancel.
    std::optional<QString> m_tableNameAnswer;
    QString m_out;
};

QString EditScript::columns() const
{
    QStringList parts;
    for (int c = 0; c < m_model.GetColumnCount(); ++c) {
        const ResultColumn info = m_model.GetColumnInfo(c);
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
    print(QStringLiteral("> dump: ") + names.join(QLatin1Char('\t')));
    for (int r = 0; r < m_model.GetDisplayRowCount(); ++r) {
        QString line = m_model.GetRowNumberText(r) + QLatin1Char('\t')
            + QString::number(m_model.GetRowState(r));
        for (int c = 0; c < m_model.GetColumnCount(); ++c) {
            QString text;
            const int flags = m_model.GetCell(r, c, &text);
            line += QLatin1Char('\t') + QString::number(flags) + QLatin1Char(':')
                + escaped(CResultData::DisplayText(text));
        }
        print(line);
    }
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
    if (!outcome.enabled)
        print(QStringLiteral("disabled"));
    else if (!outcome.message.isEmpty())
        print(QStringLiteral("message: ") + escaped(outcome.message));
    else if (!outcome.text.isEmpty())
        result(QStringLiteral("sql"), outcome.text);
}

void EditScript::exportRows(int layout, const QString &path)
{
    if (m_model.GetDisplayRowCount() == 0 || m_model.GetColumnCount() == 0) {
        print(QStringLiteral("disabled"));
        return;
    }
    QString error;
    if (!ResultExport::ExportRows(m_model, path, layout, nullptr, nullptr, &error))
        print(QStringLiteral("message: ") + escaped(error));
}

bool EditScript::run(const QString &line, QString *error)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString word = blank < 0 ? line : line.left(blank);
    const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
    const QStringList args = rest.isEmpty() ? QStringList() : rest.split(QLatin1Char(' '));
    const int nullCopy = AppSettings::instance().nullCopy;
    const auto bad = [&](const QString &why) {
        *error = why;
        return false;
    };

    if (word == QLatin1String("select")) {
        int v[4];
        if (args.size() != 4 || !number(args[0], &v[0]) || !number(args[1], &v[1])
            || !number(args[2], &v[2]) || !number(args[3], &v[3]))
            return bad(QStringLiteral("select needs R1 C1 R2 C2"));
        m_state.select(v[0], v[1], v[2], v[3]);
    } else if (word == QLatin1String("select-cells")) {
        QList<ResultGridState::Cell> cells;
        for (const QString &arg : args) {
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
        const qsizetype textStart = args[0].size() + args[1].size() + 2;
        const auto outcome = m_commands.Type(row, col, unescaped(rest.mid(textStart)));
        if (outcome.readOnly)
            print(QStringLiteral("read-only"));
    } else if (word == QLatin1String("paste")) {
        report(m_commands.Paste(unescaped(rest)));
    } else if (word == QLatin1String("cut")) {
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
        if (!m_commands.CanSetMarks()) {
            print(QStringLiteral("disabled"));
            return true;
        }
        // The dialog confirmed in mode 0 with TEXT; an empty text keeps it open, which here
        // ends as a cancel.
        const QString function = unescaped(rest);
        if (function.isEmpty()) {
            print(QStringLiteral("message: ") + escaped(QStringLiteral("関数名を入力指定ください")));
            return true;
        }
        m_functionHistory.Add(function);
        report(m_commands.SetFunction(function));
    } else if (word == QLatin1String("undo") || word == QLatin1String("redo")) {
        const auto outcome =
            word == QLatin1String("undo") ? m_commands.Undo() : m_commands.Redo();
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
            static const QStringList others = {"select-key-rows", "select-item-rows",
                                               "select-key-cols", "select-item-cols",
                                               "insert", "update", "delete"};
            const qsizetype kind = others.indexOf(args[0]);
            if (kind < 0)
                return bad(QStringLiteral("unknown sql kind: ") + args[0]);
            cellSql(ResultCellSql::Kind(kind));
            return true;
        }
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
            if (font.faceName.isEmpty())
                font = LogFont::defaultFont(LogFont::Variant::Grid);
            const auto copy = ResultCopyText::FormattedCopy(
                m_model, m_state, nullCopy, {font.faceName, font.pointSize()},
                [this](int row, int col) {
                    return ResultTableModel::copyLookOf(m_model, row, col);
                });
            result(word, copy.plain);
            result(QStringLiteral("html"), QString::fromUtf8(copy.html));
        }
    } else if (word == QLatin1String("export")) {
        static const QStringList layouts = {"fixed", "tab", "csv", "insert"};
        const qsizetype layout = args.isEmpty() ? -1 : layouts.indexOf(args[0]);
        if (layout < 0 || args.size() < 2)
            return bad(QStringLiteral("export needs fixed|tab|csv|insert PATH"));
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
        m_tableNameAnswer = unescaped(rest);
    } else if (word == QLatin1String("table-name-cancel")) {
        m_tableNameAnswer.reset();
    } else {
        // Commands of the view, copy and bulk-set families that are not built yet.
        static const QStringList notBuilt = {
            "null",        "now-date",     "now-time",       "now-datetime", "fill",
            "sort",        "sort-custom",  "sort-rownumber", "jump",         "find",
            "count",       "replace",      "replace-all",    "find-next",    "find-previous"};
        if (!notBuilt.contains(word))
            return bad(QStringLiteral("unknown command: ") + word);
        print(QStringLiteral("disabled"));
    }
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
    if (!takeFlag(args, QStringLiteral("--autocommit"), &settings.autoCommit, &error)
        || !takeFlag(args, QStringLiteral("--null-copy"), &settings.nullCopy, &error)
        || !takeFlag(args, QStringLiteral("--copy-head-delimiter"), &settings.copyHeadDelimiter,
                     &error))
        return Probe::usageError(error);
    if (args.size() != 2)
        return Probe::usageError(QStringLiteral("edit needs a connection string and a query"));
    settings.commentOut = 1; // comments kept, as the window runs the text

    QStringList lines = QString::fromUtf8(Probe::readStdin()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    CDBConnections &registry = CDBConnections::instance();
    QObject window;
    CADODatabase *session = registry.CreateForWindow(&window);
    session->SetConnectTimeout(settings.connectTimeout);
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
        QObject::connect(&execution, &CQueryExecution::fetchEnded, &loop, &QEventLoop::quit);
        const bool notSelect = CQueryExecution::IsNotSelect(query, true);
        if (!query.isEmpty() && execution.ExecuteText(query, notSelect))
            loop.exec();
        std::shared_ptr<CResultData> model;
        for (const ResultCollector::Page &page : std::as_const(collector.pages)) {
            if (!page.isMessage && page.loaded) {
                model = page.model;
                break;
            }
        }
        if (!model) {
            for (const QString &box : std::as_const(collector.boxes))
                Probe::err(box + QLatin1Char('\n'));
            status = 1;
        } else {
            EditScript script(*model, model->HasAllKeys());
            for (int i = 0; i < lines.size(); ++i) {
                QString line = lines.at(i);
                if (line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
                if (line.isEmpty())
                    continue;
                if (!script.run(line, &error)) {
                    Probe::out(script.output());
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
    registry.WindowClosed(session, &window);
    return status;
}

static ProbeCommand editCommand("edit",
                                "edit [--autocommit 0|1] [--null-copy 0|1] "
                                "[--copy-head-delimiter 0|1] \"<connection string>\" \"<query>\" "
                                "< script",
                                &runEdit);
