/*
 * Folds full-width characters to half-width one for one, so the text keeps its length and each
 * character its position.
 */
#include "text/half_width_number.h"

namespace {

constexpr char16_t kFullWidthZero = u'０';
constexpr char16_t kFullWidthNine = u'９';

QChar halfWidthOf(QChar c)
{
    const char16_t code = c.unicode();
    // Both digit runs are consecutive: '７' lies 7 past kFullWidthZero, so it becomes u'0' + 7,
    // which is '7'.
    if (code >= kFullWidthZero && code <= kFullWidthNine) return QChar(u'0' + (code - kFullWidthZero));
    switch (code) {
    case u'：': return QChar(u':');
    case u'＋': return QChar(u'+');
    case u'－':
    case u'−': return QChar(u'-');
    case u'\u3000': return QChar(u' ');
    default: return c;
    }
}

}  // namespace

QString HalfWidthNumberText(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) c = halfWidthOf(c);
    return folded;
}
