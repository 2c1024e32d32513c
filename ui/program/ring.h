#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "due_rings.h"
#include "reminder_id.h"

// One reminder as it rings, handed out whole: everything its pop-up shows and does, taken from the
// load in force when it came due. The table the user may be editing meanwhile plays no part, so a
// row added, deleted or sorted before Apply changes nothing about what rings, and a reminder that
// waits its turn keeps its texts across a reload.
struct Ring {
    QDateTime moment;                   // when it came due, by the wall clock
    QString reminderTime;               // " 8時30分"
    QString comment;                    // the start of the comment that the pop-up can show
    std::int32_t autoCloseSeconds = 0;  // the display time; 0 or less, until clicked
    bool beep = false;
    ReminderId reminder = 0;

    // The reminder that came due, with its texts as the pop-up shows them.
    static Ring of(const DueRing &due);

    // What the pop-up shows is the same, whenever it came due.
    bool showsTheSameAs(const Ring &other) const
    {
        return reminderTime == other.reminderTime && comment == other.comment;
    }
};
