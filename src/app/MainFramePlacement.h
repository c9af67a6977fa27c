#pragma once

#include <QString>

class QWidget;

// Where the main window is on the screen, kept in "WindowPos": the stored placement brought
// onto the present screens when the window is first shown, and the text to store for it.
// UI thread only.
class MainFramePlacement
{
public:
    // Restores "WindowPos" (or centres the window) and shows the window.
    static void restoreAndShow(QWidget &window);
    // The placement text to store, or empty when the window is minimised.
    static QString text(const QWidget &window);
};
