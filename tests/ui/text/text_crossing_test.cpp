/*
 * Checks text on its way between QString and Shift-JIS bytes, and the reading of times from such
 * text. ToShiftJis gives no value for a text it cannot hold, and FromShiftJis is compared with the
 * toolkit's own CP932 decoder over a large set of generated byte strings. The time tests build a
 * TimeLocale from a QLocale, then pass encoded text to tryParseTime and compare the milliseconds.
 */
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>
#include <algorithm>

#include "text/shift_jis_text.h"
#include "text/system_time_locale.h"

namespace {

// The size is passed along, so a zero byte inside the text does not end the copy.
QByteArray AsBytes(const Bytes &bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The designators a text beyond ASCII is read with.
LateDesignators::Designators DesignatorsForJapaneseText(const TimeLocale &locale)
{
    // Where lateDesignators is set, the designators are fetched on demand; otherwise the two plain
    // fields already hold them.
    if (locale.lateDesignators) return locale.lateDesignators->get();
    return {locale.morningDesignator, locale.afternoonDesignator};
}

// Text that cannot be encoded and bytes that are no time both give an empty result, so a caller
// cannot tell the two apart.
std::optional<std::int64_t> MillisecondsOf(const QString &text, const TimeLocale &locale)
{
    const auto bytes = ToShiftJis(text);
    if (!bytes) return std::nullopt;
    const auto time = tryParseTime(*bytes, locale);
    if (!time) return std::nullopt;
    return timeOfDayToMilliseconds(*time);
}

// What the toolkit's own converter reads from `bytes`, plain ASCII taken as it is.
QString ConverterReading(const QByteArray &bytes)
{
    // The cast matters where char is signed: 0x81 would be negative there and pass as below 0x80.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    // A decoder keeps state between calls. A new one for each text prevents a lead byte at the end
    // of one text from joining the first byte of the next.
    QStringDecoder decoder("CP932");
    return decoder.decode(bytes);
}

}  // namespace

class TextCrossingTest : public QObject {
    Q_OBJECT
private slots:
    void jisFormsEncodeToTheirShiftJisCodes_data();
    void jisFormsEncodeToTheirShiftJisCodes();
    void textWithoutShiftJisFormIsRefused();
    void programTextsCrossBothWays();
    void bytesReadAsTheConverterReadsThem();
    void timeLocaleComesFromTheUsersLocale_data();
    void timeLocaleComesFromTheUsersLocale();
    void japaneseTimesReadUnderTheJapaneseLocale_data();
    void japaneseTimesReadUnderTheJapaneseLocale();
};

void TextCrossingTest::jisFormsEncodeToTheirShiftJisCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("code");
    // These rows check encoding only. The test does not decode the codes again, so it makes no
    // promise that the same character comes back.
    QTest::newRow("wave dash") << QString(QChar(0x301C)) << QByteArray("\x81\x60");
    QTest::newRow("minus sign") << QString(QChar(0x2212)) << QByteArray("\x81\x7C");
    QTest::newRow("em dash") << QString(QChar(0x2014)) << QByteArray("\x81\x5C");
    QTest::newRow("double vertical line") << QString(QChar(0x2016)) << QByteArray("\x81\x61");
    QTest::newRow("cent sign") << QString(QChar(0x00A2)) << QByteArray("\x81\x91");
    QTest::newRow("pound sign") << QString(QChar(0x00A3)) << QByteArray("\x81\x92");
    QTest::newRow("not sign") << QString(QChar(0x00AC)) << QByteArray("\x81\xCA");
}

void TextCrossingTest::jisFormsEncodeToTheirShiftJisCodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, code);
    const auto bytes = ToShiftJis(text);
    QVERIFY(bytes.has_value());
    QCOMPARE(AsBytes(*bytes), code);
}

void TextCrossingTest::textWithoutShiftJisFormIsRefused()
{
    // One character without a Shift-JIS form refuses the whole text, even though the characters
    // before it could be encoded.
    QVERIFY(!ToShiftJis(QStringLiteral("会議 \U0001F600")).has_value());
    QVERIFY(!IsShiftJisText(QStringLiteral("\U0001F600")));
    QVERIFY(IsShiftJisText(QStringLiteral("電車の時間〜")));
}

void TextCrossingTest::programTextsCrossBothWays()
{
    const Bytes cell = "60\x95\x62";  // 60秒
    // 95 62 is a single two-byte character, so four bytes become three characters.
    QCOMPARE(FromShiftJis(cell), QStringLiteral("60秒"));
    QCOMPARE(FromShiftJis("\x81\x87"), QStringLiteral("∞"));
    const auto back = ToShiftJis(QStringLiteral("終電の時間,23:10"));
    QVERIFY(back.has_value());
    QCOMPARE(FromShiftJis(*back), QStringLiteral("終電の時間,23:10"));
}

void TextCrossingTest::bytesReadAsTheConverterReadsThem()
{
    // Every byte and pair of bytes, alone, before a plain letter, before a pair of its own and at
    // the end of a text; then texts of random bytes, which a damaged Timer.ini may hold.
    QList<QByteArray> texts;
    // This gives 256 single bytes and 65,536 pairs in four settings each, 262,400 texts in all.
    for (int first = 0; first < 256; ++first) {
        texts << QByteArray(1, char(first));
        for (int second = 0; second < 256; ++second) {
            const QByteArray pair = QByteArray(1, char(first)) + char(second);
            // What follows the pair shows whether a broken pair swallows the next byte or leaves
            // it to be read by itself. The last form repeats the first byte at the end, so with a
            // lead byte the text breaks off inside a character.
            texts << pair << pair + 'A' << pair + "\x89\xef"
                  << "A" + pair + char(first);
        }
    }
    // The fixed seed gives the same 20,000 texts on each run, so a mismatch can be reproduced.
    QRandomGenerator random(20261217);
    for (int i = 0; i < 20000; ++i) {
        // bounded(16) gives 0 to 15, hence lengths of 1 to 16. The bytes hold nothing defined
        // until the loop below fills them.
        QByteArray text(1 + random.bounded(16), Qt::Uninitialized);
        for (char &byte : text) byte = char(random.bounded(256));
        texts << text;
    }
    int mismatches = 0;
    for (const QByteArray &text : std::as_const(texts)) {
        const QString read = FromShiftJis(Bytes(text.constData(), static_cast<std::size_t>(text.size())));
        const QString wanted = ConverterReading(text);
        // The counter moves only when the readings differ, and goes on past five so that the final
        // check sees the full number; just the first five are printed, as UTF-16 in hex.
        if (read != wanted && ++mismatches <= 5)
            qWarning("%s: read %s, the converter reads %s", text.toHex(' ').constData(),
                     QByteArray::fromRawData(reinterpret_cast<const char *>(read.utf16()), read.size() * 2)
                         .toHex(' ')
                         .constData(),
                     QByteArray::fromRawData(reinterpret_cast<const char *>(wanted.utf16()), wanted.size() * 2)
                         .toHex(' ')
                         .constData());
    }
    QCOMPARE(mismatches, 0);
}

void TextCrossingTest::timeLocaleComesFromTheUsersLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("timeSeparator");
    QTest::addColumn<QByteArray>("decimalSeparator");
    QTest::addColumn<QString>("morning");
    QTest::addColumn<QString>("afternoon");
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << QByteArray(":") << QByteArray(".")
                              << QStringLiteral("午前") << QStringLiteral("午後");
    // German and Finnish designators are taken from QLocale, so the expected wording follows the
    // locale data of the Qt in use.
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QByteArray(":") << QByteArray(",")
                            << QLocale(QLocale::German).amText() << QLocale(QLocale::German).pmText();
    // Finnish separates hours and minutes with a full stop, so a fixed colon would fail in this
    // row.
    QTest::newRow("Finnish") << QLocale(QLocale::Finnish, QLocale::Finland) << QByteArray(".") << QByteArray(",")
                             << QLocale(QLocale::Finnish).amText() << QLocale(QLocale::Finnish).pmText();
}

void TextCrossingTest::timeLocaleComesFromTheUsersLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, timeSeparator);
    QFETCH(QByteArray, decimalSeparator);
    QFETCH(QString, morning);
    QFETCH(QString, afternoon);

    const TimeLocale values = TimeLocaleOf(locale);
    QCOMPARE(AsBytes(values.timeSeparator), timeSeparator);
    QCOMPARE(AsBytes(values.decimalSeparator), decimalSeparator);
    // Nothing that needs the Shift-JIS converter is made before a text beyond ASCII is read.
    for (const Bytes *held :
         {&values.timeSeparator, &values.decimalSeparator, &values.morningDesignator, &values.afternoonDesignator})
        QVERIFY2(std::all_of(held->begin(), held->end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }),
                 held->c_str());
    // Fetched after the checks above, so those see the values as TimeLocaleOf returned them.
    const auto [morningBytes, afternoonBytes] = DesignatorsForJapaneseText(values);
    QCOMPARE(FromShiftJis(morningBytes), morning);
    QCOMPARE(FromShiftJis(afternoonBytes), afternoon);
}

void TextCrossingTest::japaneseTimesReadUnderTheJapaneseLocale_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("milliseconds");  // -1: not a time
    // 9 in the afternoon is hour 21: 75,600 + 300 seconds, or 75,900,000 milliseconds.
    QTest::newRow("afternoon first") << QStringLiteral("午後 9:05") << qint64(21 * 3600 + 5 * 60) * 1000;
    QTest::newRow("morning last") << QStringLiteral("11:30午前") << qint64(11 * 3600 + 30 * 60) * 1000;
    // Hour 12 in the afternoon stays 12 and does not become 24.
    QTest::newRow("noon") << QStringLiteral("午後12:00") << qint64(12 * 3600) * 1000;
    QTest::newRow("plain") << QStringLiteral("9:05") << qint64(9 * 3600 + 5 * 60) * 1000;
    // The ASCII designator is understood beside the Japanese ones of the locale.
    QTest::newRow("ASCII designator") << QStringLiteral("9:05 pm") << qint64(21 * 3600 + 5 * 60) * 1000;
    // A full-width digit does have a Shift-JIS code, so the refusal must come from the time reader
    // and not from the encoding.
    QTest::newRow("full-width digits") << QStringLiteral("午後 ９:05") << qint64(-1);
    QTest::newRow("two designators") << QStringLiteral("午後 9:05 午前") << qint64(-1);
    // With a designator the hour may not exceed 12; 13 is refused rather than taken as it stands.
    QTest::newRow("afternoon hour past 12") << QStringLiteral("午後 13:00") << qint64(-1);
}

void TextCrossingTest::japaneseTimesReadUnderTheJapaneseLocale()
{
    QFETCH(QString, text);
    QFETCH(qint64, milliseconds);
    // The same locale for every row, as the program keeps one for all its reads.
    static const TimeLocale japanese = TimeLocaleOf(QLocale(QLocale::Japanese, QLocale::Japan));
    const auto read = MillisecondsOf(text, japanese);
    // A time of day counts up from 0, so -1 is free to stand for no value.
    QCOMPARE(read.value_or(-1), milliseconds);
}

QTEST_GUILESS_MAIN(TextCrossingTest)
#include "text_crossing_test.moc"
