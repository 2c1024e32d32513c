#pragma once

#include <QString>
#include <QWidget>

// What a screen reader says of `widget`: its name, then what it does.
inline void describe(QWidget *widget, const QString &name, const QString &description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}
