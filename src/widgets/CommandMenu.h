#pragma once

#include <QList>

#include <functional>

class QMenu;
class QWidget;

// A context menu of command ids and their labels, each action enabled by the owner's rule and
// running the owner's command when triggered. An id of 0 is a separator.
class CommandMenu
{
public:
    struct Item
    {
        int id;
        const char *label; // UTF-8
    };

    static QMenu *build(const QList<Item> &items, QWidget *parent,
                        const std::function<bool(int id)> &enabled,
                        const std::function<void(int id)> &run);
};
