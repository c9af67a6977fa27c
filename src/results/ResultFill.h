#pragma once

#include "ResultGridState.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class CResultData;

// Bulk data set over the selected cells of a result grid, without the widget: the fill
// settings a result view keeps, the value generators, and a fill run in steps of 100 cells
// that forms one undo step. UI thread only.
class ResultFill
{
public:
    struct Settings
    {
        int method = 0; // 0 fixed value, 1 random, 2 sequence
        int kind = 0;   // 0 text, 1 number, 2 date, 3 GUID
        QString text;
        double from = 0;
        double to = 0;
        int decimalMode = 0; // 0 integer, 1 decimal
        int decimals = 0;
        double increment = 1.0;
        bool zeroPadding = false;
        int digits = 1;
        QDate dateFrom = QDate::currentDate();
        QDate dateTo = QDate::currentDate();
        int dateIncrement = 1;
        int dateUnit = 2; // 0 年, 1 月, 2 日, 3 時, 4 分, 5 秒
        int range = 0;    // 0 per column, 1 per row, 2 all
        int order = 0;    // 0 by columns, 1 by rows
    };

    // The message for settings the dialog refuses (empty when they are accepted); *field
    // names the entry that takes the focus.
    static QString Check(const Settings &settings, QString *field = nullptr);
    // The kind a method allows: a kind the method cannot use becomes its first one.
    static int CorrectedKind(int method, int kind);
    static bool KindAllowed(int method, int kind) { return CorrectedKind(method, kind) == kind; }

    // Which entries of the dialog take input for a method (and range, for the order).
    struct Controls
    {
        bool text = false; // the text entry and its GUID button
        bool fromTo = false;
        bool from = false;
        bool increment = false;
        bool decimals = false; // decimal mode and decimals
        bool zeroPadding = false; // zero padding and digits
        bool dateFrom = false;
        bool dateIncrement = false; // date increment and unit
        bool sequenceOptions = false; // the sequence group is shown
        bool order = false;
    };
    static Controls EnabledControls(int method, int range);

    // The dialog's typed entries; read into settings by ReadEntries.
    struct Entries
    {
        QString from;
        QString to;
        QString decimals;
        QString increment;
        QString digits;
        QString dateIncrement;
    };
    // Reads the entries into *settings and checks them as Check does; the message of the
    // first refused entry (and *field) or empty.
    static QString ReadEntries(const Entries &entries, Settings *settings,
                               QString *field = nullptr);

    // The generator is seeded from the clock.
    ResultFill();
    void SetSeed(quint32 seed) { m_random = seed; }
    Settings &settings() { return m_settings; }
    const Settings &settings() const { return m_settings; }

    QString FormatNumber(double x) const;
    QString NextRandom();
    QString NextSequenceNumber() const;
    QString NextSequenceDate();
    static QString NewGuidText();
    // "%Y/%m/%d", "%H:%M:%S" or "%Y/%m/%d %H:%M:%S" of the current local time.
    enum NowKind { NowDate, NowTime, NowDateTime };
    static QString NowText(NowKind kind);
    // The date of a sequence moved by count units (month ends kept).
    static QDateTime AddDateUnits(const QDateTime &date, int unit, qint64 count);

    // Starts a fill of the selected cells with the settings (one undo group begins); false
    // when nothing is selected. gridEditable as for typing.
    bool Start(CResultData &model, const ResultGridState &state, bool gridEditable);
    // Fills up to 100 more selected cells; true when the fill has reached its end.
    bool Step();
    // Ends the fill (also after a cancel): the undo group ends.
    void Finish();
    bool IsRunning() const { return m_model != nullptr; }
    int Total() const { return m_total; }
    int Processed() const { return m_processed; }
    bool Changed() const { return m_changed; }
    // Start, every step, finish.
    bool FillAll(CResultData &model, const ResultGridState &state, bool gridEditable);

    // 32796: NULL into every selected nullable, non-key cell not shown read-only, one undo
    // step; the message when there was none.
    static QString SetNull(CResultData &model, const ResultGridState &state, bool gridEditable,
                           bool *changed = nullptr);

    static constexpr int StepCells = 100;
    static constexpr int DirectLimit = 1000;

private:
    QString nextText();
    bool byRows() const;
    void restart();

    Settings m_settings;
    quint32 m_random = 1;

    CResultData *m_model = nullptr;
    const ResultGridState *m_state = nullptr;
    bool m_gridEditable = false;
    ResultGridState::Range m_range;
    int m_next = 0; // position in the visiting order
    int m_total = 0;
    int m_processed = 0;
    int m_index = 0;
    QDateTime m_current;
    bool m_changed = false;
};
