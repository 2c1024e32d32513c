#include "system_time_locale.h"

#include "shift_jis_text.h"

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
    SetIfEncodable(result.morningDesignator, locale.amText());
    SetIfEncodable(result.afternoonDesignator, locale.pmText());
    return result;
}
