/*
 * Implements find, count, replace and replace all by laying the searched cells out on one index:
 * either the column names alone, or every data cell ordered column by column or row by row. cellAt
 * and indexOf convert between an index and a cell, startIndex gives the index of the selection's
 * top-left cell, and test reads a cell's displayed text and checks it with Matches. FindNext walks
 * the indices modulo the count from the cell after the start, while Count and ReplaceAll scan from
 * index 0 upward. Replacements are written straight into the model inside one undo group, which
 * opens only at the first real replacement.
 */
#include "ResultFind.h"

#include "CResultData.h"
#include "platform/AppSettings.h"

namespace {
// A position outside the text counts as a boundary, so a match at the very start or end of the
// cell passes the whole-word test; tab, carriage return and line feed always count, plus any
// character of the delimiters.
bool isBoundary(QStringView text, qsizetype pos, const QString &delimiters)
{
    if (pos < 0 || pos >= text.size())
        return true;
    const QChar c = text.at(pos);
    return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')
        || delimiters.contains(c);
}
} // namespace

ResultFind::ResultFind(CResultData &model, ResultGridState &state)
    : m_model(model)
    , m_state(state)
{
}

bool ResultFind::Matches(QStringView cellText, const Options &options, const QString &delimiters,
                         qsizetype *at)
{
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Whole-cell matching ignores wholeWord and reports 0, so replaceAt swaps the whole text.
    if (options.wholeCell) {
        if (at)
            *at = 0;
        return cellText.compare(options.text, cs) == 0;
    }
    const qsizetype pos = cellText.indexOf(options.text, 0, cs);
    if (pos < 0)
        return false;
    if (at)
        *at = pos;
    if (!options.wholeWord)
        return true;
    // Only the first occurrence is tested.
    return isBoundary(cellText, pos - 1, delimiters)
        && isBoundary(cellText, pos + options.text.size(), delimiters);
}

int ResultFind::cellCount(const Options &options) const
{
    const int cols = m_model.GetColumnCount();
    // Rows times columns, e.g. 3 rows and 4 columns give indices 0 to 11.
    return options.columnNames ? cols : cols * m_model.GetDisplayRowCount();
}

ResultGridState::Cell ResultFind::cellAt(int index, const Options &options) const
{
    if (options.columnNames)
        return {-1, index};
    const int rows = m_model.GetDisplayRowCount();
    const int cols = m_model.GetColumnCount();
    // With 3 rows, index 7 by columns is row 1, column 2 (7 % 3, 7 / 3); by rows with 4 columns it
    // is row 1, column 3. Callers reach this only when cellCount is above 0.
    if (options.byColumns)
        return {index % rows, index / rows};
    return {index / cols, index % cols};
}

int ResultFind::indexOf(ResultGridState::Cell cell, const Options &options) const
{
    if (options.columnNames)
        return cell.col;
    // Inverse of cellAt: row 1, column 2 with 3 rows gives 2 * 3 + 1 = 7.
    if (options.byColumns)
        return cell.col * m_model.GetDisplayRowCount() + cell.row;
    return cell.row * m_model.GetColumnCount() + cell.col;
}

QStringView ResultFind::displayed(ResultGridState::Cell cell, QString &buffer) const
{
    // Row -1 stands for the column header: the column name is copied into the buffer.
    if (cell.row < 0) {
        buffer = m_model.GetColumnName(cell.col);
        return buffer;
    }
    // A fetched row without a pending change and without a marker is read as a view into the
    // model; any other cell is copied into buffer. Either way the result stays valid only until
    // the buffer is reused by the next call.
    const int key = m_model.KeyOfRow(cell.row);
    if (key < m_model.GetFetchedRowCount() && !m_model.FindChange(key)) {
        // The common case while counting: no copy of the text.
        const QStringView text = m_model.FetchedText(key, cell.col);
        if (!CResultData::IsMarker(text))
            return text;
    }
    buffer = CResultData::DisplayText(m_model.GetCellText(cell.row, cell.col));
    return buffer;
}

// The delimiters are read from the settings on every test.
bool ResultFind::test(int index, const Options &options, qsizetype *at, QString &buffer) const
{
    return Matches(displayed(cellAt(index, options), buffer), options,
                   AppSettings::instance().delimiters, at);
}

int ResultFind::startIndex(const Options &options) const
{
    // No selection starts the search at the first cell; in column-name mode only the selection's
    // left column is used by indexOf.
    ResultGridState::Cell start{0, 0};
    if (m_state.hasSelection())
        start = {m_state.selectionRange().top, m_state.selectionRange().left};
    if (options.columnNames)
        start.row = -1;
    return indexOf(start, options);
}

void ResultFind::selectFound(ResultGridState::Cell cell)
{
    // A data cell becomes a one-cell selection with its focus; on a grid with no rows a column
    // name leaves the selection as it was.
    if (cell.row >= 0) {
        m_state.select(cell.row, cell.col, cell.row, cell.col);
    } else if (m_model.GetDisplayRowCount() > 0) {
        // A column name: the column's first cell carries the place for the next search.
        m_state.select(0, cell.col, 0, cell.col);
    }
}

QString ResultFind::notFound(const Options &options)
{
    return QStringLiteral("%1  '%2'  が見つかりません")
        .arg(options.columnNames ? QStringLiteral("列名") : QStringLiteral("文字列"),
             options.text);
}

ResultFind::Outcome ResultFind::FindNext(const Options &options)
{
    Outcome outcome;
    const int count = cellCount(options);
    if (count > 0) {
        const int start = startIndex(options);
        QString buffer;
        // Round the grid, the starting cell last.
        for (int step = 1; step <= count; ++step) {
            // The double modulo keeps the upward index non-negative, since % keeps the sign: start
            // 0, step 1, count 12 gives (-1 % 12 + 12) % 12 = 11. Going down from 11 wraps to 0.
            // Because step reaches count, the start cell is tested last, so a match only there is
            // found again.
            const int index = options.up ? ((start - step) % count + count) % count
                                         : (start + step) % count;
            if (test(index, options, nullptr, buffer)) {
                outcome.found = true;
                outcome.cell = cellAt(index, options);
                selectFound(outcome.cell);
                return outcome;
            }
        }
    }
    // Reached on an empty grid or when no cell matches; the selection is not changed.
    outcome.message = notFound(options);
    return outcome;
}

ResultFind::Outcome ResultFind::Count(Options &options)
{
    options.up = false;
    Outcome outcome;
    const int count = cellCount(options);
    int found = 0;
    QString buffer;
    for (int index = 0; index < count; ++index) {
        if (test(index, options, nullptr, buffer))
            ++found;
    }
    outcome.message =
        QStringLiteral("文字列  '%1'  が %2 個見つかりました").arg(options.text).arg(found);
    return outcome;
}

bool ResultFind::replaceAt(ResultGridState::Cell cell, const Options &options, bool *grouped)
{
    QString buffer;
    // The text is copied out of the view before the replacement is built from it and written back.
    const QString text = displayed(cell, buffer).toString();
    qsizetype at = 0;
    if (!Matches(text, options, AppSettings::instance().delimiters, &at))
        return false;
    // Only the first occurrence changes: "abcab" with "ab" replaced by "X" becomes "Xcab".
    const QString replaced = options.wholeCell
        ? options.replacement
        : text.left(at) + options.replacement + text.mid(at + options.text.size());
    // The step begins with the first replacement, so that pressing the button on no match
    // keeps the redo history.
    if (!*grouped) {
        m_model.BeginUndoGroup();
        *grouped = true;
    }
    // Straight to the model: replacing skips the read-only checks of typing.
    return m_model.SetCell(cell.row, cell.col, replaced, CResultData::MarkPlain, false);
}

ResultFind::Outcome ResultFind::Replace(const Options &options)
{
    Outcome outcome;
    // The model cannot rename a column: with column names as target this only finds.
    if (!options.columnNames && cellCount(options) > 0) {
        // The current cell is the selection's top-left (or the first cell). replaceAt does not
        // move the selection, so the FindNext below searches from the cell after it.
        const ResultGridState::Cell current = cellAt(startIndex(options), options);
        bool grouped = false;
        outcome.changed = replaceAt(current, options, &grouped);
        // The group closes right after this one replacement, so each press is its own undo step.
        if (grouped)
            m_model.EndUndoGroup();
    }
    // The outcome is FindNext's, with the changed flag of the replacement carried over; when
    // nothing else matches its message is the not-found text even though a replacement was made.
    Outcome next = FindNext(options);
    next.changed = outcome.changed;
    return next;
}

ResultFind::Outcome ResultFind::ReplaceAll(Options &options)
{
    // Forces the direction down through the caller's options and visits every data cell in index
    // order; all replacements form one undo group, and none is opened when nothing matched.
    options.up = false;
    Outcome outcome;
    int replaced = 0;
    if (!options.columnNames) {
        const int count = cellCount(options);
        bool grouped = false;
        for (int index = 0; index < count; ++index) {
            if (replaceAt(cellAt(index, options), options, &grouped))
                ++replaced;
        }
        if (grouped)
            m_model.EndUndoGroup();
    }
    outcome.changed = replaced > 0;
    outcome.message = QStringLiteral(" %1 個のアイテムを置換しました。").arg(replaced);
    return outcome;
}

// Takes the range's top-left cell even when the selection is single cells that may not include it.
QString ResultFind::InitialSearchText(const QString &previous) const
{
    if (!m_state.hasSelection())
        return previous;
    const ResultGridState::Range range = m_state.selectionRange();
    const QString text =
        CResultData::DisplayText(m_model.GetCellText(range.top, range.left));
    return text.isEmpty() ? previous : text;
}
