#pragma once

#include "ResultGridState.h"

#include <QString>
#include <QStringView>

class CResultData;

// Find, count, replace and replace all over a result grid, without the widget. The options
// are the find state a result view keeps; each call is one press of a find dialog button or
// of F3 / Shift+F3. UI thread only.
class ResultFind
{
public:
    struct Options
    {
        QString text;
        QString replacement;
        bool matchCase = false;
        bool wholeWord = false;
        bool wholeCell = false;
        bool up = false;
        bool byColumns = false;
        bool columnNames = false;
    };
    struct Outcome
    {
        bool found = false;
        // The cell found: a data cell, or row -1 and the column for a column name.
        ResultGridState::Cell cell;
        bool changed = false; // the model changed (redraw)
        QString message;      // the message box text, when not empty
    };

    ResultFind(CResultData &model, ResultGridState &state);

    // Whether a displayed cell text matches; *at is the first occurrence (0 for whole cell).
    static bool Matches(QStringView cellText, const Options &options, const QString &delimiters,
                        qsizetype *at = nullptr);

    // "次を検索(&F)": from the cell after the selection's top-left cell, wrapping; a match
    // becomes the selection and focus.
    Outcome FindNext(const Options &options);
    // "計数(&K)": every matching cell from the first one down, without wrapping. Sets the
    // direction to down.
    Outcome Count(Options &options);
    // "置換(&R)": replaces the occurrence in the current cell when it matches (one undo step),
    // then finds the next match.
    Outcome Replace(const Options &options);
    // "すべて置換(&A)": the first occurrence in every matching cell, one undo step.
    Outcome ReplaceAll(Options &options);

    // The search text a find dialog starts with: the selection's top-left text, or the
    // previous search text when that is empty.
    QString InitialSearchText(const QString &previous) const;

private:
    int cellCount(const Options &options) const;
    ResultGridState::Cell cellAt(int index, const Options &options) const;
    int indexOf(ResultGridState::Cell cell, const Options &options) const;
    QStringView displayed(ResultGridState::Cell cell, QString &buffer) const;
    bool test(int index, const Options &options, qsizetype *at, QString &buffer) const;
    int startIndex(const Options &options) const;
    void selectFound(ResultGridState::Cell cell);
    bool replaceAt(ResultGridState::Cell cell, const Options &options, bool *grouped);
    static QString notFound(const Options &options);

    CResultData &m_model;
    ResultGridState &m_state;
};
