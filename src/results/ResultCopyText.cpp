#include "ResultCopyText.h"

#include "CResultData.h"
#include "ResultGridState.h"

#include "platform/AppSettings.h"

namespace ResultCopyText {

QString CellCopyText(const CResultData &model, int row, int col, int nullCopy)
{
    const QString text = CResultData::DisplayText(model.GetCellText(row, col));
    if (nullCopy == 1 && text == AppSettings::instance().nullData)
        return {};
    return text;
}

QString PlainCopy(const CResultData &model, const ResultGridState &state, int nullCopy)
{
    const QList<int> rows = state.selectedRows(true);
    const QList<int> cols = state.selectedColumns(true);
    QString text;
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += QLatin1String("\r\n");
        for (int j = 0; j < cols.size(); ++j) {
            if (state.isSelected(rows[i], cols[j]))
                text += CellCopyText(model, rows[i], cols[j], nullCopy);
            if (j + 1 < cols.size())
                text += QLatin1Char('\t');
        }
    }
    return text;
}

} // namespace ResultCopyText
