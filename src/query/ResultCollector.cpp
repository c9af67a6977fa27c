/*
 * Keeps the result tabs of a query run as plain data: an ordered page list with at most one
 * message page at the front, the index of the current page, the collected message lines and the
 * texts of the status panes. Pages are added as statements produce output. resultLoaded marks a
 * page as loaded and refreshes the status text when that page is the current one.
 */
#include "ResultCollector.h"

#include "CResultMessage.h"
#include "results/CResultData.h"

void ResultCollector::setStatusText(int pane, const QString &text)
{
    // Pane numbers outside 0 to 3 are ignored.
    if (pane >= 0 && pane < 4)
        panes[pane] = text;
}

void ResultCollector::removeAllPages()
{
    pages.clear();
    messageLines.clear();
    // Setting current to -1 means no page is selected, so showSelected does nothing until a page
    // is added or chosen.
    current = -1;
}

void ResultCollector::addMessagePageIfNone()
{
    if (!pages.isEmpty())
        return;
    // The message page is added only to an empty list, which keeps it at index 0.
    pages.append({QStringLiteral("ﾒｯｾｰｼﾞ"), true, nullptr, false});
    current = int(pages.size()) - 1;
    showSelected();
}

std::shared_ptr<CResultData> ResultCollector::addResultPage()
{
    auto model = std::make_shared<CResultData>();
    // The tab title is the page count before the append. With a message page present, the first
    // result page is titled "1"; without one, it is titled "0".
    pages.append({QString::number(pages.size()), false, model, false});
    current = int(pages.size()) - 1;
    return model;
}

void ResultCollector::resultLoaded(const std::shared_ptr<CResultData> &model)
{
    // The page loaded is nearly always the last one added: searched from the end, a text of
    // many statements stays linear.
    for (qsizetype i = pages.size() - 1; i >= 0; --i) {
        if (pages[i].model == model) {
            pages[i].loaded = true;
            if (onLoaded)
                onLoaded(model);
            // The status text is refreshed only when the loaded page is the one currently shown.
            if (i == current)
                showSelected();
            return;
        }
    }
}

bool ResultCollector::hasMessagePage() const
{
    // Only the first page can be the message page (addMessagePageIfNone adds it to none).
    return !pages.isEmpty() && pages.first().isMessage;
}

void ResultCollector::appendMessage(const QString &text)
{
    // Messages that arrive when there is no message page are dropped.
    if (hasMessagePage())
        messageLines.append(CResultMessage::messageLines(text));
}

void ResultCollector::selectTab(int index)
{
    if (index < 0 || index >= pages.size())
        return;
    current = index;
    showSelected();
}

void ResultCollector::selectResultPage(int index)
{
    // index counts result pages only. For example, with pages [message, A, B], index 1 selects tab
    // 2 (B); an index past the end does nothing.
    int n = 0;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].isMessage)
            continue;
        if (n++ == index) {
            selectTab(i);
            return;
        }
    }
}

void ResultCollector::showSelected()
{
    if (current < 0 || current >= pages.size())
        return;
    const Page &page = pages[current];
    // While a result page is still loading, the status panes keep their earlier text.
    if (page.isMessage) {
        setStatusText(1, QStringLiteral("総データ数：%1").arg(total));
    } else if (page.loaded) {
        setStatusText(1, QStringLiteral("データ数：%1").arg(page.model->GetDisplayRowCount()));
        setStatusText(3, page.model->GetObjectInfo());
    }
}

QString ResultCollector::gridText(const CResultData &model)
{
    // Produces a header line of column names followed by every displayed row, with cells separated
    // by tabs and lines ended by LF.
    QString text = model.GetColumnNames().join(QLatin1Char('\t')) + QLatin1Char('\n');
    const int rows = model.GetDisplayRowCount();
    const int cols = model.GetColumnCount();
    QString cell;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += QLatin1Char('\t');
            model.GetCell(r, c, &cell);
            text += CResultData::DisplayText(cell);
        }
        text += QLatin1Char('\n');
    }
    return text;
}
