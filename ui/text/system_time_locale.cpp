#include "text/system_time_locale.h"

#include <algorithm>
#include <memory>

#include "text/shift_jis_text.h"

namespace {

// The first character of the short time format that is neither a format letter nor quoting:
// "HH:mm" gives ":", Finnish "H.mm" gives ".".
QString TimeSeparatorIn(const QString &format)
{
    for (const QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) return QString(c);
    }
    return QStringLiteral(":");
}

void SetIfEncodable(Bytes &target, const QString &text)
{
    if (text.isEmpty()) return;
    if (const auto bytes = ToShiftJis(text)) target = *bytes;
}

}  // namespace

TimeLocale TimeLocaleOf(const QLocale &locale)
{
    TimeLocale result;
    SetIfEncodable(result.timeSeparator, TimeSeparatorIn(locale.timeFormat(QLocale::ShortFormat)));
    SetIfEncodable(result.decimalSeparator, locale.decimalPoint());
    const QString morning = locale.amText();
    const QString afternoon = locale.pmText();
    // Japanese designators (午前, 午後) would load the Shift-JIS converter at every start, a
    // megabyte of tables, though most Timer.ini files hold plain "9:05" times. Those that are not
    // ASCII are converted when the first time text that is not ASCII is read; until then plain
    // "AM" and "PM", which are always accepted, stand in for them.
    if (IsAscii(morning)) SetIfEncodable(result.morningDesignator, morning);
    if (IsAscii(afternoon)) SetIfEncodable(result.afternoonDesignator, afternoon);
    if (!IsAscii(morning) || !IsAscii(afternoon)) {
        result.lateDesignators = std::make_shared<LateDesignators>([morning, afternoon] {
            LateDesignators::Designators made{"am", "pm"};
            SetIfEncodable(made.first, morning);
            SetIfEncodable(made.second, afternoon);
            return made;
        });
    }
    return result;
}
