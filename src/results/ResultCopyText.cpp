/*
 * Builds the texts a copy of result cells puts on the clipboard, from a result model and the
 * selection held in a grid state. Each copied cell goes through CellCopyText, which can blank the
 * NULL text. PlainCopy and FormattedCopy walk the same visible row and column lists of the
 * selection, so their plain parts line up the same way. FormattedCopy also builds an HTML table as
 * UTF-8 bytes and wraps it in the clipboard's HTML header. That header lists its own byte offsets,
 * so its length is settled before the final document is joined.
 */
#include "ResultCopyText.h"

#include "CResultData.h"
#include "ResultGridState.h"

#include "db/SharedText.h"
#include "platform/AppSettings.h"

namespace ResultCopyText {

QString CellCopyText(const CResultData &model, int row, int col, int nullCopy)
{
    const QString text = CResultData::DisplayText(model.GetCellText(row, col));
    // The test compares text, so any cell whose displayed text equals the configured NULL text
    // comes out empty; any nullCopy other than 1 keeps the text.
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
            // Rows and columns are those holding at least one selected cell, so an unselected cell
            // inside them still gets its tab. For example, cells (0,0)="a" and (1,1)="b" give
            // "a\t\r\n\tb".
            if (state.isSelected(rows[i], cols[j]))
                text += CellCopyText(model, rows[i], cols[j], nullCopy);
            if (j + 1 < cols.size())
                text += QLatin1Char('\t');
        }
    }
    return text;
}

} // namespace ResultCopyText

namespace ResultCopyText {

QString HeaderCopy(const CResultData &model, const ResultGridState &state, QChar delimiter)
{
    QList<int> cols;
    // Without a selection the header names every column not hidden, in model order.
    if (state.hasSelection()) {
        cols = state.selectedColumns(true);
    } else {
        for (int c = 0; c < model.GetColumnCount(); ++c) {
            if (!state.isColumnHidden(c))
                cols.append(c);
        }
    }
    QString text;
    for (int j = 0; j < cols.size(); ++j) {
        if (j > 0)
            text += delimiter;
        text += model.GetColumnName(cols[j]);
    }
    return text;
}

QString HtmlCaption(const QString &tableName)
{
    if (tableName.isEmpty())
        return QStringLiteral("DATA");
    // Only the first dot counts: "owner.table" gives "table", while "a.b.c" gives "b.c".
    const qsizetype dot = tableName.indexOf(QLatin1Char('.'));
    return dot < 0 ? tableName : tableName.mid(dot + 1);
}

namespace {
QByteArray hexColour(quint32 rgb)
{
    // Keeps the low 24 bits, upper-case and zero-padded, so 0xFF gives "0000FF".
    return QByteArray::number(rgb & 0xFFFFFF, 16).toUpper().rightJustified(6, '0');
}

QByteArray sixDigits(qsizetype n)
{
    // 1234 gives "001234"; a number of seven or more digits is written whole, which the offset
    // loop below allows for.
    return QByteArray::number(n).rightJustified(6, '0');
}
} // namespace

FormattedText FormattedCopy(const CResultData &model, const ResultGridState &state, int nullCopy,
                            const HtmlFont &font,
                            const std::function<CellLook(int row, int col)> &look)
{
    FormattedText out;
    if (model.GetColumnCount() == 0 || !state.hasSelection())
        return out;
    const QList<int> rows = state.selectedRows(true);
    const QList<int> cols = state.selectedColumns(true);

    // The table is built in UTF-8 bytes, because the clipboard header counts its offsets in bytes.
    QByteArray table = "<table BORDER=1 BGCOLOR=#ffffff CELLSPACING=0 style=\" COLOR: #000000; "
                       "font-family: "
        + font.face.toUtf8() + "; font-size: " + QByteArray::number(font.points) + "pt;\">\r\n";
    table += "\t<caption align=left><b>" + HtmlCaption(model.GetTableName()).toUtf8()
        + "</b></caption>\r\n<thead>\r\n\t<tr>\r\n";
    QString plain;
    for (int j = 0; j < cols.size(); ++j) {
        const QString name = model.GetColumnName(cols[j]);
        if (j > 0)
            plain += QLatin1Char('\t');
        plain += name;
        table += "\t\t<th BGCOLOR=\"#c0c0c0\" BORDERCOLOR=\"#000000\">" + HtmlEscape(name).toUtf8()
            + "</th>\r\n";
    }
    plain += QLatin1String("\r\n");
    table += "\t</tr>\r\n</thead>\r\n<tbody>\r\n";
    // A numeric column's cells are right-aligned and get no &nbsp; padding; other cells are padded
    // on both sides.
    QList<bool> numeric;
    for (int col : cols)
        numeric.append(model.GetColumnInfo(col).isNumeric());
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            plain += QLatin1String("\r\n");
        table += "\t<tr>\r\n";
        for (int j = 0; j < cols.size(); ++j) {
            const int row = rows[i];
            const int col = cols[j];
            const bool right = numeric[j];
            // An unselected cell adds only an empty table cell to the HTML and nothing to the
            // plain text, apart from the tab that keeps the columns aligned.
            if (!state.isSelected(row, col)) {
                table += right ? "\t\t<td BORDERCOLOR=\"#C0C0C0\"></td>\r\n"
                               : "\t\t<td BORDERCOLOR=\"#C0C0C0\">&nbsp;</td>\r\n";
            } else {
                const QString text = CellCopyText(model, row, col, nullCopy);
                plain += text;
                // The look callback is asked only for selected cells.
                const CellLook cell = look(row, col);
                table += "\t\t<td BGCOLOR=\"#" + hexColour(cell.background)
                    + "\" BORDERCOLOR=\"#C0C0C0\"" + QByteArray(right ? "align=right" : "")
                    + " style=\" COLOR: #" + hexColour(cell.text);
                if (cell.bold)
                    table += ";font-weight:bold";
                const QByteArray escaped = HtmlEscape(text).toUtf8();
                if (right)
                    table += "\">" + escaped + "</td>\r\n";
                else
                    table += "\">&nbsp;" + escaped + "&nbsp;</td>\r\n";
            }
            if (j + 1 < cols.size())
                plain += QLatin1Char('\t');
        }
        table += "\t</tr>\r\n";
    }
    table += "</tbody>\r\n<tfoot></tfoot>\r\n</table>\r\n";

    const QByteArray head =
        "<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" "
        "CONTENT=\"text/html;charset=UTF-8\">\r\n<TITLE>Qorvane HTML Clipboard</TITLE>\r\n"
        "<BODY>\r\n<!--StartFragment-->\r\n";
    const QByteArray tail = "<!--EndFragment-->\r\n</BODY>\r\n</HTML>\r\n";
    const auto description = [](qsizetype startHtml, qsizetype endHtml, qsizetype startFragment,
                                 qsizetype endFragment) -> QByteArray {
        return "Version:1.0\r\nStartHTML:" + sixDigits(startHtml) + "\r\nEndHTML:"
            + sixDigits(endHtml) + "\r\nStartFragment:" + sixDigits(startFragment)
            + "\r\nEndFragment:" + sixDigits(endFragment) + "\r\n";
    };
    // The header's length with the numbers as 000000; a document of a megabyte or more has
    // seven-digit numbers, so the length is taken again until it holds.
    qsizetype startHtml = description(0, 0, 0, 0).size();
    // With zeros the header is 89 bytes, so the first pass puts StartHTML at 89 and each later
    // offset follows from the sizes of head, table and tail. The header's length can only grow, so
    // the loop ends once a pass measures the same length it assumed.
    qsizetype startFragment = 0, endFragment = 0, endHtml = 0;
    for (;;) {
        startFragment = startHtml + head.size();
        endFragment = startFragment + table.size();
        endHtml = endFragment + tail.size();
        const qsizetype length =
            description(startHtml, endHtml, startFragment, endFragment).size();
        if (length == startHtml)
            break;
        startHtml = length;
    }
    out.html = description(startHtml, endHtml, startFragment, endFragment) + head + table + tail;
    // The zero byte is appended after the offsets are fixed, so EndHTML does not count it.
    out.html.append('\0');
    out.fragment = table;
    out.plain = plain;
    return out;
}

} // namespace ResultCopyText
