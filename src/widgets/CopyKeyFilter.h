#pragma once

#include <QObject>
#include <functional>

// Gives Ctrl+C on a widget to a copy function of its own, ahead of the main window's copy
// command (which would otherwise take the key as its shortcut). UI thread only.
class CopyKeyFilter : public QObject
{
public:
    // Installs itself on watched, which owns it.
    CopyKeyFilter(QObject *watched, std::function<void()> copy);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_copy;
};
