#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class CResultData;
class ResultGridState;

// Clipboard texts of result cells. Pure functions over a model and a grid state.
namespace ResultCopyText {

// A cell as copied: its displayed text, but the empty text for a cell that shows the NULL
// text when nullCopy is 1.
QString CellCopyText(const CResultData &model, int row, int col, int nullCopy);

// The selected cells as tab-separated lines: the visible rows and columns of the range that
// have a selected cell; an unselected cell of a copied column gives an empty field; "\r\n"
// between rows. Empty when nothing is selected.
QString PlainCopy(const CResultData &model, const ResultGridState &state, int nullCopy);

// The column names: every visible column without a selection, otherwise the visible columns of
// the range that have a selected cell; the delimiter between names, none at the end.
QString HeaderCopy(const CResultData &model, const ResultGridState &state, QChar delimiter);

// How the grid draws a cell, as the formatted copy writes it: colours as 0xRRGGBB.
struct CellLook
{
    quint32 background = 0xFFFFFF;
    quint32 text = 0x000000;
    bool bold = false;
};

// The formatted copy: a header row then the data rows as plain text, and the "HTML Format"
// clipboard document (UTF-8, offsets in bytes, one zero byte at the end) of the same cells.
// Both empty when there is no column or no selection.
struct FormattedText
{
    QString plain;
    QByteArray html;
    // The table alone, between the fragment marks, for text/html.
    QByteArray fragment;
};
struct HtmlFont
{
    QString face;
    int points = 9;
};
FormattedText FormattedCopy(const CResultData &model, const ResultGridState &state, int nullCopy,
                            const HtmlFont &font,
                            const std::function<CellLook(int row, int col)> &look);

// The caption of the HTML table: the table name after its owner part, or "DATA".
QString HtmlCaption(const QString &tableName);

} // namespace ResultCopyText
