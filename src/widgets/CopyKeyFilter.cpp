/*
 * Intercepts the copy key sequence on one object and runs its own copy function instead.
 */
#include "widgets/CopyKeyFilter.h"

#include <QKeyEvent>

CopyKeyFilter::CopyKeyFilter(QObject *watched, std::function<void()> copy)
    : QObject(watched)
    , m_copy(std::move(copy))
{
    watched->installEventFilter(this);
}

bool CopyKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting the ShortcutOverride keeps any application shortcut from taking the key, so the
    // KeyPress arrives here; copy runs only on that KeyPress, once per key.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                m_copy();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
