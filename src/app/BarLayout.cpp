/*
 * Saves and restores the main window's tool bars and dock panels in a settings store bar by bar,
 * and keeps each resizable panel's size for each of the three docking modes. Only bars registered
 * with addToolBar or addPanel take part, and both save and restore walk them in registration
 * order, which also decides the panel a tabbed group is named after. restore reads sizes first,
 * then placements, then re-adds tool bars sorted by area, row and position, then panels with their
 * tab partners, and finally sizes the docked panels. With no per-bar section stored it falls back
 * to the older whole-window value. togglePanel and rememberSize carry a panel's size across hiding
 * and showing.
 */
#include "BarLayout.h"

#include "platform/SettingsStore.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>
#include <algorithm>

namespace {

// save deletes this whole group before writing it again.
const QString kRoot = QStringLiteral("BarSetting");
// The single layout value of older versions.
const QString kOldLayout = QStringLiteral("MainFrame");

// Rows are indexed by Docking (Horz, Vert, Float), so they must stay in the enum's order.
const char *const kSizeNames[][2] = {{"sizeHorzCX", "sizeHorzCY"},
                                     {"sizeVertCX", "sizeVertCY"},
                                     {"sizeFloatCX", "sizeFloatCY"}};

// Bars at the left and right stand upright: their rows run as columns and their sizes count as
// Vert.
bool isUpright(int area)
{
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

// Only the four single areas pass, so a stored 0 or a combination of flags is rejected.
bool isArea(int area)
{
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea
           || area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

// A floating bar whose position is on no screen any more (the screens changed) comes back to
// the top-left corner of the primary screen.
QPoint onScreen(QPoint pos)
{
    // screenAt gives null when no screen contains the point.
    if (QGuiApplication::screenAt(pos))
        return pos;
    const QScreen *primary = QGuiApplication::primaryScreen();
    // Without a primary screen the origin is used.
    return primary ? primary->availableGeometry().topLeft() : QPoint();
}

} // namespace

BarLayout::BarLayout(QMainWindow *window)
    : m_window(window)
{
}

// For example, bar "Output" with suffix "-Bar0" gives "BarSetting/Output-Bar0".
QString BarLayout::sectionOf(const QString &barName, const QString &suffix)
{
    return kRoot + QLatin1Char('/') + barName + suffix;
}

// For example, bar "Output" with id 5 gives "BarSetting/Output-SCBar-5".
QString BarLayout::panelSection(const QString &barName, int id)
{
    return sectionOf(barName, QStringLiteral("-SCBar-%1").arg(id));
}

void BarLayout::addToolBar(QToolBar *bar, int id)
{
    // A tool bar entry keeps its panel null and resizable false, so the size code passes it by.
    Bar entry;
    entry.toolBar = bar;
    entry.id = id;
    m_bars.append(entry);
}

void BarLayout::addPanel(QDockWidget *panel, int id, QSize initialSize)
{
    Bar entry;
    entry.panel = panel;
    entry.id = id;
    entry.resizable = true;
    // All three sizes start as initialSize until readSizes or rememberSize replaces one.
    for (QSize &size : entry.sizes)
        size = initialSize;
    m_bars.append(entry);
}

QWidget *BarLayout::widgetOf(const Bar &bar) const
{
    return bar.toolBar ? static_cast<QWidget *>(bar.toolBar) : bar.panel;
}

// This is a linear search, giving null for a panel never passed to addPanel.
BarLayout::Bar *BarLayout::find(const QDockWidget *panel)
{
    for (Bar &bar : m_bars) {
        if (bar.panel == panel)
            return &bar;
    }
    return nullptr;
}

const BarLayout::Bar *BarLayout::find(const QDockWidget *panel) const
{
    return const_cast<BarLayout *>(this)->find(panel);
}

BarLayout::Docking BarLayout::dockingOf(const QDockWidget *panel) const
{
    // A floating panel is Float; otherwise left or right gives Vert and any other area gives Horz.
    if (panel->isFloating())
        return Float;
    return isUpright(m_window->dockWidgetArea(const_cast<QDockWidget *>(panel))) ? Vert : Horz;
}

int BarLayout::areaOf(const Bar &bar) const
{
    // Tool bar and dock areas share the values 1, 2, 4 and 8, so either kind is stored in the same
    // "Docking" key.
    return bar.toolBar ? int(m_window->toolBarArea(bar.toolBar))
                       : int(m_window->dockWidgetArea(bar.panel));
}

int BarLayout::lineOf(const Bar &bar) const
{
    // Tool bars of one area lie in rows (columns at the sides): the row is the rank of the
    // bar's cross position among the distinct cross positions of the area's bars.
    if (!bar.toolBar || bar.toolBar->isFloating())
        return 0;
    const int area = areaOf(bar);
    const auto cross = [area](const QWidget *w) {
        return isUpright(area) ? w->geometry().x() : w->geometry().y();
    };
    QList<int> positions;
    for (const Bar &other : m_bars) {
        if (other.toolBar && !other.toolBar->isFloating() && areaOf(other) == area
            && !positions.contains(cross(other.toolBar)))
            positions.append(cross(other.toolBar));
    }
    std::sort(positions.begin(), positions.end());
    return int(positions.indexOf(cross(bar.toolBar)));
}

QSize BarLayout::minimumSize(const QDockWidget *panel) const
{
    // Each dimension takes the larger of the layout hint and the explicit minimum.
    return panel->minimumSizeHint().expandedTo(panel->minimumSize());
}

QSize BarLayout::savedSize(const QDockWidget *panel) const
{
    const Bar *bar = find(panel);
    // An unregistered panel gives an invalid QSize, which applySavedSize takes as nothing to
    // apply.
    return bar ? bar->sizes[dockingOf(panel)] : QSize();
}

void BarLayout::rememberSize(const QDockWidget *panel)
{
    // A hidden panel's size is not taken, so the size remembered before hiding survives.
    if (Bar *bar = find(panel); bar && !panel->isHidden())
        bar->sizes[dockingOf(panel)] = panel->size();
}

void BarLayout::applySavedSize(QDockWidget *panel)
{
    const QSize size = savedSize(panel);
    if (!size.isValid())
        return;
    if (panel->isFloating()) {
        // A floating panel is resized directly, while a docked one is sized through the main
        // window's layout.
        panel->resize(size);
        return;
    }
    // Two calls are made because each sets only the dimension along its orientation.
    m_window->resizeDocks({panel}, {size.width()}, Qt::Horizontal);
    m_window->resizeDocks({panel}, {size.height()}, Qt::Vertical);
}

void BarLayout::togglePanel(QDockWidget *panel)
{
    // A panel shown again takes the size it had when it was hidden.
    if (panel->isVisible()) {
        // The size must be taken before hide, because rememberSize skips hidden panels.
        rememberSize(panel);
        panel->hide();
    } else {
        panel->show();
        applySavedSize(panel);
    }
}

void BarLayout::save(SettingsStore &store)
{
    // The whole group is written anew: an older layout value and the sections of bars that
    // no longer exist go.
    store.deleteSection(kRoot);
    for (int i = 0; i < m_bars.size(); ++i) {
        Bar &bar = m_bars[i];
        const QWidget *widget = widgetOf(bar);
        const QString name = widget->objectName();
        // "Bars" is always 1, since each bar writes only the one "-Bar0" section.
        store.writeInt(sectionOf(name, QStringLiteral("-Summary")), QStringLiteral("Bars"), 1);
        const QString section = sectionOf(name, QStringLiteral("-Bar0"));
        const bool floating = bar.toolBar ? bar.toolBar->isFloating() : bar.panel->isFloating();
        // A floating bar stores its window position, and a docked one its geometry inside the main
        // window.
        const QPoint pos = floating ? widget->pos() : widget->geometry().topLeft();
        store.writeInt(section, QStringLiteral("BarID"), bar.id);
        store.writeInt(section, QStringLiteral("Visible"), widget->isHidden() ? 0 : 1);
        store.writeInt(section, QStringLiteral("Floating"), floating ? 1 : 0);
        store.writeInt(section, QStringLiteral("Docking"), areaOf(bar));
        // lineOf gives 0 for panels and for floating tool bars.
        store.writeInt(section, QStringLiteral("Line"), lineOf(bar));
        store.writeInt(section, QStringLiteral("XPos"), pos.x());
        store.writeInt(section, QStringLiteral("YPos"), pos.y());
        if (!bar.panel)
            continue;
        // A panel that shares tabs names the first panel of its group created before it.
        QString tabbedWith;
        const QList<QDockWidget *> tabbed = m_window->tabifiedDockWidgets(bar.panel);
        // The loop looks only at bars registered earlier and stops at the first match. With A, B
        // and C tabbed together in that order, A writes an empty name, and B and C both write A.
        for (int j = 0; j < i && tabbedWith.isEmpty(); ++j) {
            if (m_bars[j].panel && tabbed.contains(m_bars[j].panel))
                tabbedWith = m_bars[j].panel->objectName();
        }
        store.writeText(section, QStringLiteral("TabbedWith"), tabbedWith);
        if (!bar.resizable)
            continue;
        // Only the entry for the panel's current docking is refreshed; the other two keep what was
        // read or remembered.
        rememberSize(bar.panel);
        const QString sizes = panelSection(name, bar.id);
        for (int k = 0; k < DockingCount; ++k) {
            store.writeInt(sizes, QLatin1String(kSizeNames[k][0]), bar.sizes[k].width());
            store.writeInt(sizes, QLatin1String(kSizeNames[k][1]), bar.sizes[k].height());
        }
    }
}

void BarLayout::readSizes(const SettingsStore &store, Bar &bar)
{
    const QString section = panelSection(bar.panel->objectName(), bar.id);
    const QSize minimum = minimumSize(bar.panel);
    for (int k = 0; k < DockingCount; ++k) {
        const QString cx = QLatin1String(kSizeNames[k][0]);
        const QString cy = QLatin1String(kSizeNames[k][1]);
        // When neither key is stored the entry is kept; when only one is, the other comes from the
        // current entry.
        if (!store.contains(section, cx) && !store.contains(section, cy))
            continue;
        const QSize stored(store.readInt(section, cx, bar.sizes[k].width()),
                           store.readInt(section, cy, bar.sizes[k].height()));
        // For example, a stored 50x400 with a minimum of 120x80 becomes 120x400.
        bar.sizes[k] = stored.expandedTo(minimum);
    }
}

bool BarLayout::readPlacement(const SettingsStore &store, Bar &bar, Placement *placement) const
{
    const QString section = sectionOf(widgetOf(bar)->objectName(), QStringLiteral("-Bar0"));
    // Without "Docking" the bar gets no placement and stays where it was created.
    if (!store.contains(section, QStringLiteral("Docking")))
        return false;
    placement->bar = &bar;
    placement->visible = store.readInt(section, QStringLiteral("Visible"), 1) != 0;
    placement->floating = store.readInt(section, QStringLiteral("Floating"), 0) != 0;
    // An area the bar may not dock in keeps the one it was created in.
    const int area = store.readInt(section, QStringLiteral("Docking"), 0);
    const bool allowed =
        isArea(area)
        && (bar.toolBar ? bar.toolBar->isAreaAllowed(Qt::ToolBarArea(area))
                        : bar.panel->isAreaAllowed(Qt::DockWidgetArea(area)));
    // For example, a stored 3 is not a single area, so the bar keeps its current area.
    placement->area = allowed ? area : areaOf(bar);
    // A negative line is read as 0.
    placement->line = qMax(0, store.readInt(section, QStringLiteral("Line"), 0));
    placement->pos = QPoint(store.readInt(section, QStringLiteral("XPos"), 0),
                            store.readInt(section, QStringLiteral("YPos"), 0));
    if (placement->floating)
        placement->pos = onScreen(placement->pos);
    placement->tabbedWith = store.readText(section, QStringLiteral("TabbedWith"), QString());
    return true;
}

void BarLayout::restore(const SettingsStore &store)
{
    // Sizes come first, because placePanels uses the Float size and resizeDocked the docked sizes.
    for (Bar &bar : m_bars) {
        if (bar.resizable)
            readSizes(store, bar);
    }
    QList<Placement> toolBars;
    QList<Placement> panels;
    for (Bar &bar : m_bars) {
        Placement placement;
        if (readPlacement(store, bar, &placement))
            (bar.toolBar ? toolBars : panels).append(placement);
    }
    // The old value is read only when no bar at all has a placement section.
    if (toolBars.isEmpty() && panels.isEmpty()) {
        const QByteArray old = store.readBinary(kRoot, kOldLayout);
        if (!old.isEmpty())
            m_window->restoreState(old);
        return;
    }
    placeToolBars(toolBars);
    placePanels(panels);
    resizeDocked();
}

namespace {

// Order within an area: row by row, and along each row from its start.
template<typename Placement>
void sortByArea(QList<Placement> &placements)
{
    std::stable_sort(placements.begin(), placements.end(), [](const auto &a, const auto &b) {
        if (a.area != b.area)
            return a.area < b.area;
        if (a.line != b.line)
            return a.line < b.line;
        return isUpright(a.area) ? a.pos.y() < b.pos.y() : a.pos.x() < b.pos.x();
    });
}

} // namespace

void BarLayout::placeToolBars(QList<Placement> placements)
{
    sortByArea(placements);
    for (const Placement &p : placements) {
        // Old breaks go along with the bars, so rows come only from the breaks added below.
        if (m_window->toolBarBreak(p.bar->toolBar))
            m_window->removeToolBarBreak(p.bar->toolBar);
        m_window->removeToolBar(p.bar->toolBar);
    }
    // 0 is no area, so the first bar of each area never gets a break before it.
    int previousArea = 0;
    int previousLine = 0;
    for (const Placement &p : placements) {
        // Tool bars cannot be made to float from here: a floating one docks in its area.
        const auto area = Qt::ToolBarArea(p.area);
        if (p.area == previousArea && p.line != previousLine)
            m_window->addToolBarBreak(area);
        m_window->addToolBar(area, p.bar->toolBar);
        p.bar->toolBar->setVisible(p.visible);
        previousArea = p.area;
        previousLine = p.line;
    }
}

void BarLayout::placePanels(QList<Placement> placements)
{
    sortByArea(placements);
    // Every panel is removed first, so each is re-added in the sorted order.
    for (const Placement &p : placements)
        m_window->removeDockWidget(p.bar->panel);
    QList<QDockWidget *> placed;
    for (const Placement &p : placements) {
        QDockWidget *panel = p.bar->panel;
        const auto area = Qt::DockWidgetArea(p.area);
        QDockWidget *partner = nullptr;
        // A partner must be placed earlier, docked, and in the same area; when names repeat the
        // last match wins.
        for (QDockWidget *other : placed) {
            if (!p.floating && other->objectName() == p.tabbedWith && !other->isFloating()
                && m_window->dockWidgetArea(other) == area)
                partner = other;
        }
        if (partner)
            m_window->tabifyDockWidget(partner, panel);
        else
            m_window->addDockWidget(area, panel);
        // A floating panel is docked first and then floated to its stored position, which
        // readPlacement has already moved onto a screen.
        if (p.floating) {
            panel->setFloating(true);
            panel->move(p.pos);
            if (p.bar->resizable)
                panel->resize(p.bar->sizes[Float]);
        }
        panel->setVisible(p.visible);
        placed.append(panel);
    }
}

void BarLayout::resizeDocked()
{
    for (int area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea,
                     Qt::BottomDockWidgetArea}) {
        QList<QDockWidget *> panels;
        QList<int> widths;
        QList<int> heights;
        const Docking docking = isUpright(area) ? Vert : Horz;
        for (const Bar &bar : m_bars) {
            // Only visible, docked, resizable panels of this area are sized, in registration
            // order.
            if (!bar.resizable || bar.panel->isHidden() || bar.panel->isFloating()
                || m_window->dockWidgetArea(bar.panel) != area)
                continue;
            panels.append(bar.panel);
            widths.append(bar.sizes[docking].width());
            heights.append(bar.sizes[docking].height());
        }
        if (panels.isEmpty())
            continue;
        // As in applySavedSize, one call is made per orientation.
        m_window->resizeDocks(panels, widths, Qt::Horizontal);
        m_window->resizeDocks(panels, heights, Qt::Vertical);
    }
}
