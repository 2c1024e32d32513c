/*
 * Checks which sounds AlertSound tries and when it falls back to the bell. The choice of sound is
 * tested through a callback that gives scripted answers, so nothing is played. The fallback is
 * tested on a subclass that counts rings, once with an unusable sound driver and once with a
 * library that cannot be loaded. The driver test needs a process in which the sound library has
 * not been loaded yet, so no earlier test may play a sound.
 */
#include <QFile>
#include <QTest>

#include "platform/alert_sound.h"

using Result = AlertSound::EventSoundResult;
Q_DECLARE_METATYPE(QList<Result>)

namespace {

class CountingBell : public AlertSound {
public:
    using AlertSound::AlertSound;
    int rings = 0;

protected:
    void ringBell() override { ++rings; }
};

// Looks for the library among the files mapped into this process, which shows whether it has been
// loaded. An unreadable list also gives false.
bool CanberraIsMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcanberra.so");
}

}  // namespace

class AlertSoundTest : public QObject {
    Q_OBJECT

private slots:
    void triesTheThemesSoundsInTurn_data();
    void triesTheThemesSoundsInTurn();
    void ringsTheBellOnceWithoutASoundSystem();
    void ringsTheBellWithoutTheSoundLibrary();
};

void AlertSoundTest::triesTheThemesSoundsInTurn_data()
{
    QTest::addColumn<QList<Result>>("results");  // what the sound system answers, in turn
    QTest::addColumn<QStringList>("expectedTried");
    QTest::addColumn<bool>("expectedPlayed");
    const QStringList all{"bell", "message", "dialog-warning"};
    QTest::newRow("the theme's bell") << QList<Result>{Result::Played} << QStringList{"bell"} << true;
    QTest::newRow("no bell, a message sound")
        << QList<Result>{Result::NoSuchSound, Result::Played} << QStringList{"bell", "message"} << true;
    QTest::newRow("only a warning sound")
        << QList<Result>{Result::NoSuchSound, Result::NoSuchSound, Result::Played} << all << true;
    QTest::newRow("none of them") << QList<Result>{Result::NoSuchSound, Result::NoSuchSound, Result::NoSuchSound} << all
                                  << false;
    // A failure ends the search at once; only a missing sound leads on to the next name.
    QTest::newRow("sound system fails") << QList<Result>{Result::Failed} << QStringList{"bell"} << false;
    QTest::newRow("fails after a missing bell")
        << QList<Result>{Result::NoSuchSound, Result::Failed} << QStringList{"bell", "message"} << false;
}

void AlertSoundTest::triesTheThemesSoundsInTurn()
{
    QFETCH(QList<Result>, results);
    QFETCH(QStringList, expectedTried);
    QFETCH(bool, expectedPlayed);
    QStringList tried;
    const bool played = AlertSound::playEventSound([&](const char *eventId) {
        // The name is added first, so the answer's index is the count less one: the first call
        // returns results[0].
        tried.append(QString::fromLatin1(eventId));
        // A sound tried beyond the answers given counts as a fault of the test's expectation.
        return tried.size() <= results.size() ? results[tried.size() - 1] : Result::Failed;
    });
    QCOMPARE(tried, expectedTried);
    QCOMPARE(played, expectedPlayed);
}

void AlertSoundTest::ringsTheBellOnceWithoutASoundSystem()
{
    // canberra takes its driver from the environment; one that does not exist stands for a
    // desktop without a sound system.
    qputenv("CANBERRA_DRIVER", "no-such-sound-system");
    CountingBell sound;
    // A program that never beeps never maps the sound library.
    QVERIFY(!CanberraIsMapped());
    sound.play();
    QVERIFY(CanberraIsMapped());
    QCOMPARE(sound.rings, 1);
    sound.play();
    // A second ring shows that an earlier failure does not silence later alerts.
    QCOMPARE(sound.rings, 2);
}

void AlertSoundTest::ringsTheBellWithoutTheSoundLibrary()
{
    // The inherited constructor takes the library's name, and loading one that does not exist
    // fails.
    CountingBell sound("libno-such-sound-library.so.0");
    sound.play();
    QCOMPARE(sound.rings, 1);
    sound.play();
    QCOMPARE(sound.rings, 2);
}

QTEST_GUILESS_MAIN(AlertSoundTest)
#include "alert_sound_test.moc"
