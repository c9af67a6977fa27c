#pragma once

#include <QList>
#include <QString>

#include <functional>

class CResultData;

// Writes the fetched rows of a result to a text file: fixed-length fields, tab-separated,
// comma-separated or INSERT statements, in the process ANSI code page without byte-order mark.
// Rows are taken in display order with their current values; rows added in the grid are not
// written. UI thread only (the caller's progress callback may process events).
class ResultExport
{
public:
    enum Layout { Fixed = 0, Tab = 1, Csv = 2, Insert = 3 };

    // Called every few rows with the rows written so far; false cancels the export.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // With no lists every fetched row and every column. False with the file error's message
    // (or the empty text after a cancel) when the file could not be written.
    static bool ExportRows(const CResultData &model, const QString &path, int layout,
                           const QList<int> *rows, const QList<int> *columns,
                           QString *errorText, const Progress &progress = {});

    // One line of the tab or comma layout, "\r\n" included.
    static QString DelimitedLine(const QStringList &fields, bool csv);
    // A field of the comma layout: in double quotes, quotes doubled, when it holds a comma
    // or a double quote.
    static QString CsvField(const QString &text);
    // A fixed-length field: the text's bytes in the code page cut or padded with spaces to
    // width bytes; all spaces for a marker.
    static QByteArray FixedField(const QString &text, int width, int codePage);
    // The field width of a column: the larger of its display width and its defined size.
    static int FixedWidth(const CResultData &model, int col);

    static constexpr int ProgressStep = 64;
};
