/*
 * Prints a long plain-text document and a 500-row table through PagePrinter into A4 PDF files,
 * then checks that each file spans several pages by counting the page objects in the written PDF
 * bytes. The toPdf helper points a printer at a file, and pdfPages reads that file back. When the
 * screenshot variable is set, both PDFs are also copied out for viewing.
 */
#include "widgets/PagePrinter.h"

#include <QFile>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {
// The number of pages of a PDF file, read from its page objects.
int pdfPages(const QString &path)
{
    QFile file(path);
    // An unreadable file gives -1, which fails the page-count expectations.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // Each suffix after "/Type /Page" is a character that can close the name, so "/Type /Pages"
    // (the page tree node, followed by 's') is never counted.
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ")
               + bytes.count("/Type /Page/") + bytes.count("/Type /Page>"));
}

void toPdf(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // A fixed A4 size keeps the page counts independent of the default paper size.
    printer.setPageSize(QPageSize(QPageSize::A4));
}
} // namespace

// A text and a grid longer than a page print on several pages, each with its header.
TEST(PagePrinter, long_texts_and_grids_print_on_several_pages)
{
    QTemporaryDir dir;
    QTextDocument document;
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("SELECT %1 AS n; -- 行 %1\n").arg(i);
    document.setPlainText(text);
    QPrinter printer(QPrinter::HighResolution);
    const QString textPdf = dir.filePath("text.pdf");
    toPdf(printer, textPdf);
    PagePrinter::printDocument(document, &printer, QStringLiteral("sample - ｸｴﾘ 1"));
    const int textPages = pdfPages(textPdf);
    EXPECT_GE(textPages, 3);

    QStandardItemModel model(500, 3);
    for (int r = 0; r < 500; ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1-%2").arg(r).arg(c)));
    QTableView view;
    view.setModel(&model);
    // The view hides one row, so the printed table comes from a view where not every model row is
    // shown.
    view.setRowHidden(3, true);
    QPrinter gridPrinter(QPrinter::HighResolution);
    const QString gridPdf = dir.filePath("grid.pdf");
    toPdf(gridPrinter, gridPdf);
    PagePrinter::printTable(view, &gridPrinter, QStringLiteral("sample - ｸｴﾘ 1"));
    // 500 rows of short cells at high resolution still need at least five A4 pages.
    EXPECT_GE(pdfPages(gridPdf), 5);

    if (const QString shots = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR"); !shots.isEmpty()) {
        // QFile::copy does not overwrite, so a copy left from an earlier run stays in place.
        QFile::copy(textPdf, shots + "/print-text.pdf");
        QFile::copy(gridPdf, shots + "/print-grid.pdf");
    }
}
