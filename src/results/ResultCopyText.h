#pragma once

#include <QString>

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

} // namespace ResultCopyText
