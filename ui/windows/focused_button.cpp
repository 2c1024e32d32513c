#include "windows/focused_button.h"

#include <QKeyEvent>
#include <QPushButton>

bool pressFocusedButton(QWidget *window, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // Ctrl+Enter and the like are other commands, not a press.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto *button = qobject_cast<QPushButton *>(window->focusWidget());
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    // A held key presses once, as Space does.
    if (!event->isAutoRepeat()) button->click();
    event->accept();
    return true;
}
