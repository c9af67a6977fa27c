/*
 * Restores the main window from the "WindowPos" setting and produces the text to store back. The
 * stored text is parsed, fitted onto the current screens' available areas, and applied before
 * showing. If that fails, the window is centred on the primary screen. The text is built from the
 * normal geometry so that a maximised window still stores its restored size.
 */
#include "MainFramePlacement.h"

#include "WindowPlacement.h"
#include "platform/AppSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

void MainFramePlacement::restoreAndShow(QWidget &window)
{
    const auto placement = WindowPlacement::parse(AppSettings::instance().windowPos);
    // A placement stored on another set of screens is brought onto the present ones.
    QList<QRect> screens;
    // The primary screen's area comes first in the list, then the other screens in the order Qt
    // reports them.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    }
    const std::optional<QRect> fitted = placement
                                            ? WindowPlacement::fitToScreens(placement->normal,
                                                                            screens)
                                            : std::nullopt;
    if (fitted) {
        window.setGeometry(*fitted);
        // The geometry is set before maximising, so un-maximising returns to the stored rectangle.
        if (placement->showState == WindowPlacement::Maximized
            || (placement->flags & WindowPlacement::RestoreToMaximized))
            window.showMaximized();
        else
            window.show();
        return;
    }
    // Without a usable placement the window is centred on the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The size is clipped to the screen: for example, 1600x1200 on a 1920x1040 area becomes
        // 1600x1040.
        const QSize size = window.size().boundedTo(area.size());
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
    }
    window.show();
}

QString MainFramePlacement::text(const QWidget &window)
{
    // The normal geometry is used when valid, so a maximised window records its restored
    // rectangle; otherwise the current geometry is used.
    const auto placement = WindowPlacement::forWindow(window.isMaximized(), window.isMinimized(),
                                                      window.normalGeometry().isValid()
                                                          ? window.normalGeometry()
                                                          : window.geometry());
    return placement ? placement->format() : QString();
}
