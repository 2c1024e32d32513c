#pragma once

#include <QDate>

#include "local_time_zone.h"

// The system's local time zone, as Qt reads it: what the model's local moments mean on the wall
// clock. It follows the zone as it changes, since Qt reads the zone at each question.
class SystemTimeZone : public LocalTimeZone {
public:
    LocalMoment localAt(std::int64_t instantMs) const override;
    std::int64_t instantOf(const LocalMoment &moment) const override;

    static QDate toQDate(CalendarDate date);
    static CalendarDate fromQDate(const QDate &date);
};
