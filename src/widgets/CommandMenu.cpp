/*
 * Builds a context menu owned by parent; enabled is asked once per item at build time, not when
 * the menu opens.
 */
#include "CommandMenu.h"

#include <QMenu>

QMenu *CommandMenu::build(const QList<Item> &items, QWidget *parent,
                          const std::function<bool(int id)> &enabled,
                          const std::function<void(int id)> &run)
{
    auto *menu = new QMenu(parent);
    for (const Item &item : items) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(item.label));
        action->setEnabled(enabled(item.id));
        const int id = item.id;
        // run is copied into each slot, and with the menu as context the connection ends with it.
        QObject::connect(action, &QAction::triggered, menu, [run, id] { run(id); });
    }
    return menu;
}
