#pragma once

#include <QRect>

// Where a window's frame, title bar included, lies whole inside `available`, the part of a screen
// left by its panels: at `frame`'s own place where it fits there, otherwise moved just far enough to
// lie inside (up and left from a place that runs over the bottom or right edge). A frame larger than
// the area keeps its top left corner in it, so that the title bar can still be grabbed.
QRect fittedFrame(const QRect &frame, const QRect &available);
