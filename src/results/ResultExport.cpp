/*
 * Exports result rows as fixed-width, tab, comma or INSERT text through CStdioFileEx. Per-row text
 * collects in a QString for the delimited and INSERT layouts, or in a QByteArray of code-page
 * bytes for the fixed layout. Both are flushed to the file at about a megabyte and once more at
 * the end. Rows are reached through KeyOfRow, and their current cells come from ResultStatements,
 * which also builds the INSERT lines.
 */
#include "ResultExport.h"

#include "CResultData.h"
#include "ResultStatements.h"

#include "platform/CStdioFileEx.h"
#include "platform/CodePage.h"

namespace {
// Text is gathered and written in pieces of about this many bytes.
constexpr qsizetype FlushSize = 1 << 20;
} // namespace

QString ResultExport::CsvField(const QString &text)
{
    // A text without a comma or a double quote passes unchanged. For example, a"b gives "a""b" and
    // a,b gives "a,b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString ResultExport::DelimitedLine(const QStringList &fields, bool csv)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += csv ? QLatin1Char(',') : QLatin1Char('\t');
        const QString &text = fields[i];
        // A marker adds an empty field but keeps its delimiter, so the columns stay aligned.
        if (CResultData::IsMarker(text))
            continue;
        line += csv ? CsvField(text) : text;
    }
    return line + QLatin1String("\r\n");
}

QByteArray ResultExport::FixedField(const QString &text, int width, int codePage)
{
    // The field is cut or padded by bytes: width 5 turns "abcdefg" into "abcde" and "ab" into "ab"
    // followed by three spaces.
    QByteArray field(width, ' ');
    if (CResultData::IsMarker(text))
        return field;
    const QByteArray bytes = CodePage::fromUnicode(text, codePage);
    std::copy_n(bytes.constData(), qMin<qsizetype>(bytes.size(), width), field.data());
    return field;
}

int ResultExport::FixedWidth(const CResultData &model, int col)
{
    const ResultColumn info = model.GetColumnInfo(col);
    // The outer qMax with 0 turns a negative size into 0, and the export loop then leaves that
    // column out entirely.
    return qMax(0, qMax(info.width, info.size));
}

bool ResultExport::ExportRows(const CResultData &model, const QString &path, int layout,
                              const QList<int> *rows, const QList<int> *columns,
                              QString *errorText, const Progress &progress)
{
    errorText->clear();
    QList<int> cols;
    if (columns) {
        cols = *columns;
    } else {
        for (int c = 0; c < model.GetColumnCount(); ++c)
            cols.append(c);
    }
    // Without a row list, every fetched row is exported in display order, with the display
    // position taken as the row index.
    const qint64 total = rows ? rows->size() : model.GetFetchedRowCount();
    const int codePage = CodePage::processCodePage();

    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::ModeWrite)) {
        *errorText = file.errorText();
        return false;
    }
    QString text;          // pending text of the delimited and INSERT layouts
    QByteArray bytes;      // pending bytes of the fixed layout
    const auto flush = [&]() {
        bool ok = true;
        if (!text.isEmpty())
            ok = file.WriteText(text);
        if (ok && !bytes.isEmpty())
            ok = file.WriteBytes(bytes);
        text.clear();
        bytes.clear();
        return ok;
    };
    const auto fail = [&]() {
        file.Close();
        *errorText = file.errorText();
        return false;
    };

    if (layout == Tab || layout == Csv) {
        QStringList names;
        for (int c : cols)
            names.append(model.GetColumnName(c));
        text += DelimitedLine(names, layout == Csv);
    }
    QList<int> widths;
    for (int c : cols)
        widths.append(layout == Fixed ? FixedWidth(model, c) : 0);

    QStringList cells;
    QList<quint8> marks;
    QStringList fields;
    for (qint64 i = 0; i < total; ++i) {
        const int key = model.KeyOfRow(rows ? rows->at(i) : int(i));
        if (layout == Insert) {
            // The caller's column pointer is passed as it is, so a null pointer lets BuildInsert
            // use every column.
            text += ResultStatements::BuildInsert(model, key, columns, true)
                + QLatin1String("\r\n");
        } else {
            ResultStatements::CurrentCells(model, key, &cells, &marks);
            if (layout == Fixed) {
                for (qsizetype j = 0; j < cols.size(); ++j) {
                    if (widths[j] > 0)
                        bytes += FixedField(cells.value(cols[j]), widths[j], codePage);
                }
                // Fixed-layout lines end with a lone LF, while delimited lines end with CR LF.
                bytes += '\n';
            } else {
                fields.clear();
                for (int c : cols)
                    fields.append(cells.value(c));
                text += DelimitedLine(fields, layout == Csv);
            }
        }
        // A QString holds two bytes per UTF-16 unit, so doubling its size measures it against the
        // byte threshold.
        if ((text.size() * 2 >= FlushSize || bytes.size() >= FlushSize) && !flush())
            return fail();
        // A cancelled export leaves the target as it was (the file object drops its work).
        if (progress && (i + 1) % ProgressStep == 0 && !progress(i + 1, total))
            return false;
    }
    // The last pending piece is written and the file is closed. A failure at either step reports
    // the file's error text.
    if (!flush() || !file.Close())
        return fail();
    return true;
}
