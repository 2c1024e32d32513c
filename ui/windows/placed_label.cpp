/*
 * Builds a text label at a fixed spot; the given parent owns and deletes it.
 */
#include "windows/placed_label.h"

#include <QLabel>

QLabel *placeLabel(QWidget *parent, const char *name, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    label->adjustSize();
    return label;
}
