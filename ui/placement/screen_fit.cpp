#include "placement/screen_fit.h"

#include <algorithm>

namespace {

// One axis: the far edge is pulled in first, then the near edge wins for a frame that is too long.
int fittedStart(int start, int length, int areaStart, int areaLength)
{
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

}  // namespace

QRect fittedFrame(const QRect &frame, const QRect &available)
{
    if (!available.isValid()) return frame;
    return QRect(QPoint(fittedStart(frame.x(), frame.width(), available.x(), available.width()),
                        fittedStart(frame.y(), frame.height(), available.y(), available.height())),
                 frame.size());
}
