#pragma once

#include <QPoint>

class QLabel;
class QString;
class QWidget;

// A label of a fixed layout: named `name` for tests and tools, placed at `at` in `parent` and
// sized to its text.
QLabel *placeLabel(QWidget *parent, const char *name, const QString &text, QPoint at);
