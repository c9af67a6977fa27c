/*
 * Fills the selected cells of a result in one of three ways: method 0 writes a fixed text or date,
 * method 1 writes random numbers or GUIDs, and method 2 writes a sequence of numbers or dates.
 * ReadEntries parses the dialog's text entries into Settings and then runs Check, which returns
 * the message and field name of the first rule broken. A fill runs as Start, repeated Step calls
 * until Step returns true, then Finish. Start opens an undo group that only Finish closes, so the
 * whole fill undoes as one step. FillAll runs all three at once. SetNull is a separate one-pass
 * command that writes the NULL marker.
 */
#include "ResultFill.h"

#include "CResultData.h"
#include "ResultEditCommands.h"
#include "db/FieldText.h"

#include <QUuid>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// These are the limits on the absolute date increment, indexed by dateUnit and listed in the same
// order as DateUnitNames.
constexpr int DateBounds[] = {100, 1200, 36500, 21474836, 214748364, 1073741823};
const char *const DateUnitNames[] = {"年", "月", "日", "時", "分", "秒"};

QString dateText(const QDate &date)
{
    return QString::asprintf("%d/%.2d/%.2d", date.year(), date.month(), date.day());
}

QString intRange(int low, int high)
{
    return QStringLiteral("%1 から %2 までの整数を入力してください。").arg(low).arg(high);
}
} // namespace

ResultFill::ResultFill()
    : m_random(quint32(QDateTime::currentMSecsSinceEpoch()))
{
}

int ResultFill::CorrectedKind(int method, int kind)
{
    // Each method accepts only some kinds: 0 takes 0 or 2 (2 being the date), 1 takes 1 or 3 (3
    // being the GUID), and 2 takes 1 or 2 (2 being the date). Any other kind falls back to the
    // method's first valid kind.
    switch (method) {
    case 0:
        return (kind == 0 || kind == 2) ? kind : 0;
    case 1:
        return (kind == 1 || kind == 3) ? kind : 1;
    default:
        return (kind == 1 || kind == 2) ? kind : 1;
    }
}

ResultFill::Controls ResultFill::EnabledControls(int method, int range)
{
    Controls c;
    switch (method) {
    case 0:
        c.text = true;
        c.dateFrom = true;
        break;
    case 1:
        c.fromTo = true;
        c.from = true;
        c.decimals = true;
        c.zeroPadding = true;
        break;
    default:
        c.from = true;
        c.increment = true;
        c.decimals = true;
        c.zeroPadding = true; // a sequence of 001, 002, ... takes it too
        c.dateFrom = true;
        c.dateIncrement = true;
        c.sequenceOptions = true;
        // The order control matters only for range 2, the only range where byRows reads it.
        c.order = range == 2;
        break;
    }
    return c;
}

QString ResultFill::ReadEntries(const Entries &entries, Settings *settings, QString *field)
{
    const auto refuse = [field](const char *name, const QString &text) {
        if (field)
            *field = QLatin1String(name);
        return text;
    };
    bool ok = false;
    // Both helpers write the shared ok flag, which is tested right after each call.
    const auto number = [&ok](const QString &text) { return text.trimmed().toDouble(&ok); };
    const auto whole = [&ok](const QString &text) { return text.trimmed().toInt(&ok); };
    const QString numberText = QStringLiteral("数値を入力してください。");
    // Entries are parsed in order, and parsing stops at the first failure after naming its field.
    // Settings already written keep their new values.
    settings->from = number(entries.from);
    if (!ok)
        return refuse("from", numberText);
    settings->to = number(entries.to);
    if (!ok)
        return refuse("to", numberText);
    settings->decimals = whole(entries.decimals);
    if (!ok)
        return refuse("decimals", intRange(0, 30));
    settings->increment = number(entries.increment);
    if (!ok)
        return refuse("increment",
                      QStringLiteral("-10000000 から 10000000 までの数値を入力してください。"));
    settings->digits = whole(entries.digits);
    if (!ok)
        return refuse("digits", intRange(1, 10000));
    // A whole number beyond int is out of every unit's bounds: Check gives the bounds message.
    const qint64 dateIncrement = entries.dateIncrement.trimmed().toLongLong(&ok);
    if (!ok)
        return refuse("dateinc", QStringLiteral("整数を入力してください。"));
    // Clamping to ±INT_MAX keeps the later abs() free of overflow while still breaking every
    // unit's bound.
    settings->dateIncrement = int(std::clamp<qint64>(dateIncrement, -INT_MAX, INT_MAX));
    return Check(*settings, field);
}

QString ResultFill::Check(const Settings &s, QString *field)
{
    const auto refuse = [field](const char *name, const QString &text) {
        if (field)
            *field = QLatin1String(name);
        return text;
    };
    // The range checks come before the date test, because that test uses dateUnit to index
    // DateBounds.
    if (s.method < 0 || s.method > 2)
        return refuse("method", intRange(0, 2));
    if (s.decimals < 0 || s.decimals > 30)
        return refuse("decimals", intRange(0, 30));
    // Written as a negated range test, so a NaN increment is refused as well.
    if (!(s.increment >= -10000000.0 && s.increment <= 10000000.0))
        return refuse("increment",
                      QStringLiteral("-10000000 から 10000000 までの数値を入力してください。"));
    if (s.digits < 1 || s.digits > 10000)
        return refuse("digits", intRange(1, 10000));
    if (s.dateUnit < 0 || s.dateUnit > 5)
        return refuse("dateunit", intRange(0, 5));
    if (s.range < 0 || s.range > 2)
        return refuse("range", intRange(0, 2));
    if (s.order < 0 || s.order > 1)
        return refuse("order", intRange(0, 1));
    if (std::abs(qint64(s.dateIncrement)) > DateBounds[s.dateUnit]) {
        QString text = QStringLiteral("日付の増分値は次の範囲で指定してください。");
        for (int unit = 0; unit < 6; ++unit)
            text += QStringLiteral("\n%1: %2 ～ %3")
                        .arg(QString::fromUtf8(DateUnitNames[unit]))
                        .arg(-DateBounds[unit])
                        .arg(DateBounds[unit]);
        return refuse("dateinc", text);
    }
    return {};
}

QString ResultFill::FormatNumber(double x) const
{
    const int decimals = m_settings.decimalMode == 1 ? m_settings.decimals : 0;
    // With zero padding, digits 3 and decimals 0 give the format "%03.0f", so 7 prints as "007".
    // The decimal count applies only when decimalMode is 1.
    const QByteArray format = (m_settings.zeroPadding && m_settings.digits > 0
                                   ? QString::asprintf("%%0%d.%df", m_settings.digits, decimals)
                                   : QString::asprintf("%%.%df", decimals))
                                  .toLatin1();
    return QString::asprintf(format.constData(), x);
}

QString ResultFill::NextRandom()
{
    // The classic linear congruential generator: 0 to 32767 inclusive.
    m_random = m_random * 214013u + 2531011u;
    const int r = int((m_random >> 16) & 0x7fff);
    // Dividing by 32767 lets both ends be reached: from 1 to 10 with r = 32767 gives 10.
    return FormatNumber(m_settings.from + (m_settings.to - m_settings.from) * r / 32767.0);
}

QString ResultFill::NextSequenceNumber() const
{
    // For example, from 1 with increment 2 gives 7 at index 3.
    return FormatNumber(m_index * m_settings.increment + m_settings.from);
}

QDateTime ResultFill::AddDateUnits(const QDateTime &date, int unit, qint64 count)
{
    if (unit == 0 || unit == 1) {
        const QDate day = date.date();
        // The year unit moves twelve months per step, and the arithmetic starts from the first of
        // the month so no day overflows.
        const QDate first = QDate(day.year(), day.month(), 1).addMonths(int(unit == 0 ? count * 12 : count));
        // A month's last day stays the last day, so 28 Feb 2023 plus one month gives 31 Mar. Any
        // other day is capped to the target month, so 30 Jan 2024 plus one month gives 29 Feb. The
        // time is reset to midnight UTC.
        const int target = day.day() == day.daysInMonth() ? first.daysInMonth()
                                                           : qMin(day.day(), first.daysInMonth());
        return QDateTime(QDate(first.year(), first.month(), target), QTime(0, 0),
                         Qt::UTC);
    }
    // Day, hour, minute and second units become seconds; the two zero entries are for the month
    // units handled above.
    static const qint64 seconds[] = {0, 0, 86400, 3600, 60, 1};
    return date.addSecs(count * seconds[unit]);
}

QString ResultFill::NextSequenceDate()
{
    // At index 0, including after a restart, the start date is returned unchanged; each later call
    // moves it forward by one increment.
    if (m_index > 0)
        m_current = AddDateUnits(m_current, m_settings.dateUnit, m_settings.dateIncrement);
    return dateText(m_current.date());
}

QString ResultFill::NewGuidText()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    return QString::asprintf("{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}", id.data1,
                             id.data2, id.data3, id.data4[0], id.data4[1], id.data4[2],
                             id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
}

QString ResultFill::NowText(NowKind kind)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The date and time use the local clock, in the year/month/day and 24-hour layouts.
    switch (kind) {
    case NowDate:
        return now.toString(QStringLiteral("yyyy/MM/dd"));
    case NowTime:
        return now.toString(QStringLiteral("HH:mm:ss"));
    default:
        return now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
}

bool ResultFill::byRows() const
{
    // Methods 0 and 1 fill row by row. A sequence fills row by row when it restarts per row (range
    // 1), or when its range is 2 and its order is 1; otherwise it fills column by column.
    if (m_settings.method != 2)
        return true;
    return m_settings.range == 1 || (m_settings.range == 2 && m_settings.order == 1);
}

void ResultFill::restart()
{
    m_index = 0;
    m_current = QDateTime(m_settings.dateFrom, QTime(0, 0), Qt::UTC);
}

bool ResultFill::Start(CResultData &model, const ResultGridState &state, bool gridEditable)
{
    if (!state.hasSelection())
        return false;
    m_model = &model;
    m_state = &state;
    m_gridEditable = gridEditable;
    m_range = state.selectionRange();
    m_next = 0;
    m_processed = 0;
    m_changed = false;
    restart();
    // m_total counts the selected cells: the range's area when the whole range is selected,
    // otherwise the length of the cell list.
    if (state.selectsWholeRange())
        m_total = (m_range.bottom - m_range.top + 1) * (m_range.right - m_range.left + 1);
    else
        m_total = int(state.selectedCells().size());
    model.BeginUndoGroup();
    return true;
}

QString ResultFill::nextText()
{
    const Settings &s = m_settings;
    switch (s.method) {
    case 0:
        return s.kind == 2 ? dateText(s.dateFrom) : s.text;
    case 1:
        return s.kind == 3 ? NewGuidText() : NextRandom();
    default:
        return s.kind == 2 ? NextSequenceDate() : NextSequenceNumber();
    }
}

bool ResultFill::Step()
{
    // Without a model, that is before Start or after Finish, the fill reports itself done.
    if (!m_model)
        return true;
    const int rows = m_range.bottom - m_range.top + 1;
    const int cols = m_range.right - m_range.left + 1;
    const int cells = rows * cols;
    const bool rowOrder = byRows();
    // Sequences restart with every column (range 0) or row (range 1).
    const bool restarts = m_settings.method == 2 && m_settings.range != 2;
    const int line = rowOrder ? cols : rows;
    int done = 0;
    // Each call fills at most StepCells selected cells, so the caller can run a long fill in
    // pieces. Unselected positions in the bounding range count toward neither that limit nor the
    // sequence index.
    while (m_next < cells && done < StepCells) {
        const int position = m_next++;
        // A restart happens at the start of each new row in row order, or each new column in
        // column order.
        if (restarts && position > 0 && position % line == 0)
            restart();
        // On a range of 2 rows by 3 columns, position 4 is (top+1, left+1) in row order and (top,
        // left+2) in column order.
        const int row = m_range.top + (rowOrder ? position / cols : position % rows);
        const int col = m_range.left + (rowOrder ? position % cols : position / rows);
        if (!m_state->isSelected(row, col))
            continue;
        ++done;
        ++m_processed;
        const QString text = nextText();
        // The index moves on even for cells skipped below, so each value stays tied to its
        // position among the selected cells.
        ++m_index;
        if (!ResultEditCommands::IsCellEditable(*m_model, row, col, m_gridEditable)
            || text == CResultData::DisplayText(m_model->GetCellText(row, col)))
            continue;
        if (m_model->SetCell(row, col, text, CResultData::MarkPlain, false))
            m_changed = true;
    }
    return m_next >= cells;
}

void ResultFill::Finish()
{
    if (m_model)
        m_model->EndUndoGroup();
    m_model = nullptr;
    m_state = nullptr;
}

bool ResultFill::FillAll(CResultData &model, const ResultGridState &state, bool gridEditable)
{
    if (!Start(model, state, gridEditable))
        return false;
    while (!Step()) {
    }
    Finish();
    return true;
}

QString ResultFill::SetNull(CResultData &model, const ResultGridState &state, bool gridEditable,
                            bool *changed)
{
    int set = 0;
    model.BeginUndoGroup();
    for (const ResultGridState::Cell &cell : state.selectedCells()) {
        const ResultColumn info = model.GetColumnInfo(cell.col);
        // Non-nullable columns, key columns and cells that refuse edits are skipped. The message
        // is returned only when no cell was set.
        if (!info.nullable || model.IsKeyColumn(model.GetColumnName(cell.col))
            || !ResultEditCommands::IsCellEditable(model, cell.row, cell.col, gridEditable))
            continue;
        if (model.SetCell(cell.row, cell.col, NullMarker, CResultData::MarkPlain, false))
            ++set;
    }
    model.EndUndoGroup();
    if (changed)
        *changed = set > 0;
    if (set == 0)
        return QStringLiteral("選択したデータにはNULLをセットできる項目がありませんでした");
    return {};
}
