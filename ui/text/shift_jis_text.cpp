#include "text/shift_jis_text.h"

#include <QStringEncoder>
#include <algorithm>

#include "shift_jis_table.h"

namespace {

// Japanese input on Linux produces the JIS forms of these characters, while the Windows code page
// table that Qt encodes with holds their codes under other Unicode forms. Map them onto those
// forms so that a comment typed with "〜" or "−" can be kept.
QString WithWindowsForms(QString text)
{
    static const std::pair<char16_t, char16_t> kForms[] = {
        {u'\u301C', u'\uFF5E'},  // wave dash -> 0x8160
        {u'\u2212', u'\uFF0D'},  // minus sign -> 0x817C
        {u'\u2014', u'\u2015'},  // em dash -> 0x815C
        {u'\u2016', u'\u2225'},  // double vertical line -> 0x8161
        {u'\u00A2', u'\uFFE0'},  // cent sign -> 0x8191
        {u'\u00A3', u'\uFFE1'},  // pound sign -> 0x8192
        {u'\u00AC', u'\uFFE2'},  // not sign -> 0x81CA
    };
    for (const auto &[jis, windows] : kForms) text.replace(QChar(jis), QChar(windows));
    return text;
}

// Plain ASCII is the same in the Windows code page: such text needs no table, and the encoder's
// conversion tables are loaded only when a Japanese text is met.
bool isAscii(const Bytes &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool IsAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString FromShiftJis(const Bytes &bytes)
{
    if (isAscii(bytes)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Decoded by the table taken from the toolkit's converter: the same text, without the
    // converter's own tables in memory.
    using namespace shift_jis_table;
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const int row = kLeadRow[byte];
        if (row < 0) {
            text += QChar(kSingle[byte]);
            continue;
        }
        // A first byte at the very end waits for a second that never comes, and shows nothing.
        if (i + 1 == bytes.size()) break;
        const char16_t pair = kPairs[std::size_t(row) * 256 + static_cast<unsigned char>(bytes[i + 1])];
        if (pair == 0) {
            // The next byte cannot follow this one: it stands on its own.
            text += QChar(kLoneLead);
            continue;
        }
        text += QChar(pair);
        ++i;
    }
    return text;
}

QString ShownStartOf(const Bytes &bytes) { return FromShiftJis(sjis::longestStartWithin(bytes, kShownTextBytes)); }

std::optional<Bytes> ToShiftJis(const QString &text)
{
    if (IsAscii(text)) {
        const QByteArray latin1 = text.toLatin1();
        return Bytes(latin1.constData(), static_cast<std::size_t>(latin1.size()));
    }
    QStringEncoder encoder("CP932");
    const QByteArray encoded = encoder.encode(WithWindowsForms(text));
    if (encoder.hasError()) return std::nullopt;
    return Bytes(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

bool IsShiftJisText(const QString &text) { return ToShiftJis(text).has_value(); }
