#pragma once

#include <QLocale>

#include "time_of_day.h"

// The time separator, decimal separator and morning/afternoon designators of `locale`, in the
// program's Shift-JIS text, for the time parse. A value that has no Shift-JIS form keeps the
// parse's default. Designators that are not ASCII are converted at the first text beyond ASCII
// that is read with them.
TimeLocale TimeLocaleOf(const QLocale &locale);
