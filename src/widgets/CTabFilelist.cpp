/*
 * Draws a strip of tabs on a plain widget rather than a QTabBar. Each item keeps its title, a
 * guarded window pointer and a width measured once per title. layOut turns the widths into
 * rectangles, and ensureLayout redoes that whenever the size or item count no longer matches the
 * cache. Painting and hit-testing read those rectangles, and clicks select a tab and report its
 * window through signals.
 */
#include "CTabFilelist.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace {
// Inner margins of a tab: across and down.
constexpr int MarginX = 4;
constexpr int MarginY = 5;
} // namespace

CTabFilelist::CTabFilelist(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FileList"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMouseTracking(false);
}

int CTabFilelist::tabHeight() const
{
    // As high as a small caption bar.
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // The result is the larger of three quarters of the style's title-bar height and the font's
    // line height plus MarginY: a title bar of 24 and a font 15 high give max(18, 20) = 20.
    return qMax(caption * 3 / 4, fontMetrics().height() + MarginY);
}

int CTabFilelist::tabWidth(const QString &title) const
{
    // As wide as the style draws a tab with this text, plus the margins.
    QStyleOptionTab option;
    option.initFrom(this);
    option.text = title;
    option.shape = QTabBar::RoundedNorth;
    const QSize text(fontMetrics().horizontalAdvance(title), fontMetrics().height());
    const QSize size = style()->sizeFromContents(QStyle::CT_TabBarTab, &option, text, this);
    return size.width() + 2 * MarginX;
}

QString CTabFilelist::tabText(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).title : QString();
}

QObject *CTabFilelist::tabWindow(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).window.data() : nullptr;
}

int CTabFilelist::indexOf(QObject *window) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).window == window)
            return i;
    return -1;
}

void CTabFilelist::Update(QObject *window, const QString &title, bool present)
{
    const int index = indexOf(window);
    // When a tab is removed, the selection moves by this rule. If the removed tab was current, or
    // the current index is now out of range, the tab now at the removed index is selected, or the
    // new last one. Removing a tab before the current one shifts the current index down. With five
    // tabs and current 4, removing 4 selects 3; with current 2, removing 1 gives 1.
    if (!present) {
        if (index < 0)
            return;
        m_items.removeAt(index);
        if (m_current >= m_items.size() || m_current == index)
            m_current = m_items.isEmpty() ? -1 : qMin(index, int(m_items.size()) - 1);
        else if (m_current > index)
            --m_current;
    } else if (index >= 0) {
        // A known window is selected; with its title unchanged the cached width still holds, so
        // only a repaint is needed. Neither this nor adding emits tabSelected.
        const bool renamed = m_items[index].title != title;
        m_current = index;
        if (!renamed) {
            update();
            return;
        }
        m_items[index].title = title;
        m_items[index].width = tabWidth(title);
    } else {
        m_items.append({title, window, tabWidth(title)});
        m_current = int(m_items.size()) - 1;
    }
    layOut();
    updateGeometry();
    update();
}

bool CTabFilelist::isMultiRow() const
{
    // Multi-row mode is decided by the height the parent gives, not by the tab widths: with tabs
    // 20 high, a height of 41 turns it on.
    return height() > 2 * tabHeight();
}

void CTabFilelist::layOut() const
{
    m_layoutSize = size();
    m_rects.clear();
    const int h = tabHeight();
    int x = 0;
    int y = 0;
    const bool multi = isMultiRow();
    for (const Item &item : m_items) {
        const int w = item.width;
        // A tab wraps only when it is not first in its row, so a tab wider than the strip still
        // sits alone at x 0; in single-row mode tabs run on past the right edge.
        if (multi && x > 0 && x + w > width()) {
            x = 0;
            y += h;
        }
        m_rects.append(QRect(x, y, w, h));
        x += w;
    }
}

void CTabFilelist::ensureLayout() const
{
    if (m_layoutSize != size() || m_rects.size() != m_items.size())
        layOut();
}

QRect CTabFilelist::tabRect(int index) const
{
    ensureLayout();
    return index >= 0 && index < m_rects.size() ? m_rects.at(index) : QRect();
}

int CTabFilelist::tabAt(const QPoint &pos) const
{
    ensureLayout();
    for (int i = 0; i < m_rects.size(); ++i)
        if (m_rects.at(i).contains(pos))
            return i;
    return -1;
}

QSize CTabFilelist::sizeHint() const
{
    int w = 0;
    for (const Item &item : m_items)
        w += item.width;
    return QSize(qMax(260, w), tabHeight());
}

QSize CTabFilelist::minimumSizeHint() const
{
    return QSize(60, tabHeight());
}

void CTabFilelist::select(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_current = index;
    update();
    // tabSelected is emitted only while the window still exists; the QPointer reads null once it
    // is destroyed.
    if (QObject *window = m_items.at(index).window)
        Q_EMIT tabSelected(window);
}

void CTabFilelist::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void CTabFilelist::paintEvent(QPaintEvent *)
{
    ensureLayout();
    QStylePainter painter(this);
    for (int i = 0; i < m_items.size(); ++i) {
        QStyleOptionTab option;
        option.initFrom(this);
        option.rect = m_rects.value(i);
        option.shape = QTabBar::RoundedNorth;
        option.position = QStyleOptionTab::Middle;
        if (i == m_current)
            option.state |= QStyle::State_Selected;
        else
            option.state &= ~QStyle::State_Selected;
        // The shape by the style, the text centred by us: the style's own text placement
        // assumes a QTabBar and cuts the text of a tab drawn elsewhere.
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        painter.drawText(option.rect, Qt::AlignCenter, m_items.at(i).title);
    }
}

void CTabFilelist::mousePressEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    if (index < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The tab under the pointer is selected first, which activates its window.
    select(index);
    if (event->button() == Qt::RightButton) {
        if (QObject *window = tabWindow(index))
            Q_EMIT contextMenuRequested(window, event->globalPosition().toPoint());
    }
}

void CTabFilelist::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    if (index < 0 || event->button() != Qt::LeftButton)
        return;
    select(index);
    if (QObject *window = tabWindow(index))
        Q_EMIT tabDoubleClicked(window);
}
