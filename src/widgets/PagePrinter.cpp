/*
 * Prints and previews through one printer object kept for the whole program, so page setup and
 * dialog choices persist between jobs. run shows either the preview or the print dialog and hands
 * the printer to the caller's job. printDocument and printTable each split their content into
 * pages and draw a header line with the title and "page / pages" on each. Both print only the page
 * range the dialog asked for.
 */
#include "PagePrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QHeaderView>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <QTextDocument>

namespace {

constexpr qreal MarginInches = 0.5;

// The header line at the top of a page and the rectangle left for the content below it.
struct PageFrame
{
    QRectF content;
    QRectF header;
};

PageFrame pageFrame(QPrinter *printer, const QFont &font)
{
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    const QRectF area(0, 0, page.width(), page.height());
    const QFontMetricsF metrics(font, printer);
    const qreal headerHeight = metrics.height() * 2;
    return {QRectF(area.left(), area.top() + headerHeight, area.width(),
                   area.height() - headerHeight),
            QRectF(area.left(), area.top(), area.width(), metrics.height())};
}

void paintHeader(QPainter &painter, const PageFrame &frame, const QString &title, int page,
                 int pages)
{
    painter.save();
    painter.drawText(frame.header, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.drawText(frame.header, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 / %2").arg(page).arg(pages));
    const qreal y = frame.header.bottom() + frame.header.height() * 0.4;
    painter.drawLine(QPointF(frame.header.left(), y), QPointF(frame.header.right(), y));
    painter.restore();
}

// The first and last page the printer was asked for (1-based), within 1..pages.
std::pair<int, int> pageRange(QPrinter *printer, int pages)
{
    // A page bound of 0 means none was chosen; for 5 pages, 0 to 0 gives 1..5 and 2 to 9 gives
    // 2..5. A from above to leaves the print loops empty.
    int from = printer->fromPage() > 0 ? printer->fromPage() : 1;
    int to = printer->toPage() > 0 ? printer->toPage() : pages;
    return {qBound(1, from, pages), qBound(1, to, pages)};
}

} // namespace

QPrinter &PagePrinter::sharedPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    static bool initialised = false;
    // Margins are set only on first use, so changes made in the page setup dialog are kept.
    if (!initialised) {
        initialised = true;
        printer.setPageMargins(QMarginsF(MarginInches, MarginInches, MarginInches, MarginInches),
                               QPageLayout::Inch);
    }
    return printer;
}

void PagePrinter::setupPrinter(QWidget *parent)
{
    QPageSetupDialog dialog(&sharedPrinter(), parent);
    dialog.exec();
}

void PagePrinter::run(QWidget *parent, bool preview, const Job &job, bool offerSelection)
{
    QPrinter &printer = sharedPrinter();
    if (preview) {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ"));
        // job is captured by reference, which holds because exec blocks until the dialog closes;
        // the preview calls it whenever it renders pages.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&job](QPrinter *target) { job(target); });
        dialog.resize(900, 700);
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (offerSelection)
        dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    if (dialog.exec() == QDialog::Accepted)
        job(&printer);
}

void PagePrinter::printDocument(const QTextDocument &document, QPrinter *printer,
                                const QString &title)
{
    QPainter painter;
    if (!painter.begin(printer))
        return;
    const PageFrame frame = pageFrame(printer, document.defaultFont());
    // The clone is laid out for the printer, so the caller's document keeps its own paint device
    // and page size.
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(printer);
    copy->setPageSize(frame.content.size());
    const int pages = qMax(1, copy->pageCount());
    const auto [from, to] = pageRange(printer, pages);
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer->newPage();
        paintHeader(painter, frame, title, page, pages);
        painter.save();
        // Page p shows the slice of the document starting at (p - 1) times the content height.
        // With 3900 per page, page 3 shifts the painter up by 7800 and draws only document y 7800
        // to 11700 into the content rectangle.
        const qreal offset = (page - 1) * frame.content.height();
        painter.translate(frame.content.left(), frame.content.top() - offset);
        copy->drawContents(&painter, QRectF(0, offset, frame.content.width(),
                                            frame.content.height()));
        painter.restore();
    }
    painter.end();
}

void PagePrinter::printTable(const QTableView &view, QPrinter *printer, const QString &title)
{
    const QAbstractItemModel *model = view.model();
    if (!model)
        return;
    QPainter painter;
    if (!painter.begin(printer))
        return;
    QFont font = view.font();
    painter.setFont(font);
    const PageFrame frame = pageFrame(printer, font);
    const QFontMetricsF metrics(font, printer);
    // Column widths are screen pixels; scale converts them to printer pixels, so a 100-pixel
    // column at 96 dpi prints 1250 wide at 1200 dpi.
    const qreal scale = printer->logicalDpiX() / qreal(qMax(1, view.logicalDpiX()));
    const qreal rowHeight = metrics.height() * 1.4;
    const qreal pad = metrics.averageCharWidth() * 0.5;

    // Visible columns in view order, each as wide as on the screen; pages take as many
    // columns as fit across, then the next band of columns.
    QList<int> columns;
    const QHeaderView *top = view.horizontalHeader();
    for (int visual = 0; visual < top->count(); ++visual) {
        const int logical = top->logicalIndex(visual);
        if (!top->isSectionHidden(logical))
            columns << logical;
    }
    QList<int> rows;
    for (int r = 0; r < model->rowCount(); ++r)
        if (!view.isRowHidden(r))
            rows << r;
    const qreal rowNumberWidth =
        metrics.horizontalAdvance(QString::number(model->rowCount())) + 2 * pad;

    // Columns are packed into bands that fit across the page, each band beginning with the
    // row-number column. A band is never left empty, so a column wider than the page gets a band
    // of its own.
    QList<QList<int>> bands;
    qreal used = rowNumberWidth;
    for (int col : columns) {
        const qreal width = qMax<qreal>(view.columnWidth(col) * scale, 4 * pad);
        if (bands.isEmpty() || (used + width > frame.content.width() && !bands.last().isEmpty())) {
            bands.append(QList<int>());
            used = rowNumberWidth;
        }
        bands.last().append(col);
        used += width;
    }
    if (bands.isEmpty())
        bands.append(QList<int>());
    // One row of each page is kept for the header: a content height of 3900 with 70-pixel rows
    // gives 54 data rows, and 120 visible rows then need 3 row pages.
    const int rowsPerPage = qMax(1, int((frame.content.height() - rowHeight) / rowHeight));
    const int rowPages = qMax(1, int((rows.size() + rowsPerPage - 1) / rowsPerPage));
    const int pages = rowPages * int(bands.size());
    const auto [from, to] = pageRange(printer, pages);

    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer->newPage();
        paintHeader(painter, frame, title, page, pages);
        // Bands vary fastest: with 2 bands, pages 1 and 2 hold the first rows in both column
        // bands, and page 3 goes back to band 0 with row page 1.
        const int band = (page - 1) % int(bands.size());
        const int rowPage = (page - 1) / int(bands.size());
        qreal y = frame.content.top();
        // drawRow draws one boxed row at y and moves y down a row; cells are elided to their width
        // minus the padding.
        const auto drawRow = [&](const QString &number, const std::function<QString(int)> &cell,
                                 const std::function<int(int)> &alignment, bool bold) {
            QFont rowFont = font;
            rowFont.setBold(bold);
            painter.setFont(rowFont);
            qreal x = frame.content.left();
            QRectF box(x, y, rowNumberWidth, rowHeight);
            painter.drawRect(box);
            painter.drawText(box.adjusted(pad, 0, -pad, 0), Qt::AlignRight | Qt::AlignVCenter,
                             number);
            x += rowNumberWidth;
            for (int col : bands.at(band)) {
                const qreal width = qMax<qreal>(view.columnWidth(col) * scale, 4 * pad);
                box = QRectF(x, y, width, rowHeight);
                painter.drawRect(box);
                const QString text = metrics.elidedText(cell(col), Qt::ElideRight,
                                                        width - 2 * pad);
                painter.drawText(box.adjusted(pad, 0, -pad, 0),
                                 alignment(col) | Qt::AlignVCenter, text);
                x += width;
            }
            y += rowHeight;
        };
        // The bold header row repeats on every page, with the model's column titles left-aligned.
        drawRow(
            QString(),
            [&](int col) { return model->headerData(col, Qt::Horizontal).toString(); },
            [](int) { return int(Qt::AlignLeft); }, true);
        const int first = rowPage * rowsPerPage;
        const int last = qMin(int(rows.size()), first + rowsPerPage);
        for (int i = first; i < last; ++i) {
            const int row = rows.at(i);
            drawRow(
                model->headerData(row, Qt::Vertical).toString(),
                [&](int col) { return model->index(row, col).data().toString(); },
                [&](int col) {
                    // Only the horizontal part of the model's alignment is used; vertical centring
                    // is always added.
                    const QVariant a = model->index(row, col).data(Qt::TextAlignmentRole);
                    return a.isValid() ? int(a.toInt() & Qt::AlignHorizontal_Mask)
                                       : int(Qt::AlignLeft);
                },
                false);
        }
    }
    painter.end();
}
