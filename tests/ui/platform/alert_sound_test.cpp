/*
 * Checks which way a sound request goes: to the desktop's event sounds, to a player opened on
 * demand, or to the last-resort bell. CountingBell replaces the bell with a counter, and
 * FakePlayer records requests and keeps the failure handler so that a test can fire it later.
 * SoundUnderTest joins the two and collects the failure messages, so a test sets a choice, plays,
 * and then reads rings, playersMade, played and told. Some checks look at the libraries mapped
 * into this process; that state is shared by all the slots, so their order matters.
 */
#include <QFile>
#include <QTest>

#include "platform/alert_sound.h"

using Result = AlertSound::EventSoundResult;
// QTest::addColumn and QFETCH find column types through Qt's meta-type system, and the data tables
// below have columns of these types.
Q_DECLARE_METATYPE(QList<Result>)
Q_DECLARE_METATYPE(AlertSound::Choice)

namespace {

// The inherited constructors let a test take the defaults, name another sound library, or also
// pass its own maker of players.
class CountingBell : public AlertSound {
public:
    using AlertSound::AlertSound;
    int rings = 0;

protected:
    // Counts instead of calling the base version, so a test can tell one ring from two.
    void ringBell() override { ++rings; }
};

// Looks for the text anywhere in the process's memory map, so part of a library's file name is
// enough. A map that cannot be opened also gives false, the same answer as a library that is not
// loaded.
bool IsMapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

bool CanberraIsMapped() { return IsMapped("libcanberra.so"); }

// Stands for the sound module: records what it is asked to play, and fails when told to.
class FakePlayer : public SoundPlayer {
public:
    struct Played {
        QString file;
        int volume;
        bool repeat;
    };
    // Grows by one entry per play call and is not cleared by stop, so its size is the number of
    // requests so far.
    QList<Played> played;
    int stops = 0;
    // Holds the handler of the latest play call. The fake does not call it by itself; a test does,
    // to act out a fault that comes after play has returned.
    FailureHandler failed;

    void play(const QString &file, int volume, bool repeat, FailureHandler handler) override
    {
        played.append({file, volume, repeat});
        failed = std::move(handler);
    }
    // The handler is kept: a real player may still report a fault it met just before.
    void stop() override { ++stops; }
};

// The bell that canberra cannot play, counted; the player a fake one, made when first needed.
struct SoundUnderTest {
    // Not owned here: the player belongs to the unique_ptr handed to sound. It stays null until
    // the maker has built one.
    FakePlayer *player = nullptr;
    // Counts calls of the maker, including those that return null because moduleMissing is set.
    int playersMade = 0;
    bool moduleMissing = false;
    QStringList told;
    // Declared after the members its maker uses, so they are initialised before it and destroyed
    // after it. The maker captures this, so the struct must stay where it was built. The library
    // name matches nothing that can be loaded, which leaves the plain bell to ringBell.
    CountingBell sound{"libno-such-sound-library.so.0", [this]() -> std::unique_ptr<SoundPlayer> {
                           ++playersMade;
                           if (moduleMissing) return nullptr;
                           auto made = std::make_unique<FakePlayer>();
                           player = made.get();
                           return made;
                       }};
    SoundUnderTest()
    {
        sound.setFailureHandler([this](const QString &why) { told.append(why); });
    }
};

using Kind = AlertSound::Choice::Kind;

// Choose(Kind::Bell) alone means no file, one ring and volume 100; the rows name just what differs
// from that.
AlertSound::Choice Choose(Kind kind, QString file = {}, bool repeat = false, int volume = 100)
{
    AlertSound::Choice choice;
    choice.kind = kind;
    choice.file = std::move(file);
    choice.repeat = repeat;
    choice.volume = volume;
    return choice;
}

}  // namespace

class AlertSoundTest : public QObject {
    Q_OBJECT

private slots:
    void triesTheThemesSoundsInTurn_data();
    void triesTheThemesSoundsInTurn();
    void ringsTheBellOnceWithoutASoundSystem();
    void ringsTheBellWithoutTheSoundLibrary();
    void theBellNeverLoadsTheSoundModule();
    void everyOtherSoundGoesToThePlayer_data();
    void everyOtherSoundGoesToThePlayer();
    void aSoundThatCannotPlayRingsTheBellAndTellsWhy_data();
    void aSoundThatCannotPlayRingsTheBellAndTellsWhy();
    void stopSilencesTheSoundAndItsLateFailure();
    void previewPlaysOnceWhateverIsChosen();
    void prepareOpensThePlayerOnlyForWhatNeedsIt_data();
    void prepareOpensThePlayerOnlyForWhatNeedsIt();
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
    // Two missing sounds and then a played one: the callback is asked for bell, message and
    // dialog-warning, and the result is true.
    QTest::newRow("only a warning sound")
        << QList<Result>{Result::NoSuchSound, Result::NoSuchSound, Result::Played} << all << true;
    QTest::newRow("none of them") << QList<Result>{Result::NoSuchSound, Result::NoSuchSound, Result::NoSuchSound} << all
                                  << false;
    // A failure, unlike a missing sound, ends the search: message is not tried after bell, and the
    // result is false.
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
    // The callback plays the part of the sound system: it notes the id it is asked for and gives
    // the row's answer at the same position, so the first id gets results[0].
    const bool played = AlertSound::playEventSound([&](const char *eventId) {
        tried.append(QString::fromLatin1(eventId));
        // A sound tried beyond the answers given counts as a fault of the test's expectation.
        return tried.size() <= results.size() ? results[tried.size() - 1] : Result::Failed;
    });
    QCOMPARE(tried, expectedTried);
    QCOMPARE(played, expectedPlayed);
}

// Qt Test runs slots in the order they are declared. The slot before this one uses a callback and
// no sound library, so the library is still unmapped when this one starts.
void AlertSoundTest::ringsTheBellOnceWithoutASoundSystem()
{
    // canberra takes its driver from the environment; one that does not exist stands for a
    // desktop without a sound system.
    qputenv("CANBERRA_DRIVER", "no-such-sound-system");
    CountingBell sound;
    // A program that never beeps never maps the sound library.
    QVERIFY(!CanberraIsMapped());
    // The first play loads the library, and the failure to reach a driver must end in a single
    // ring, however many event sounds the theme could offer.
    sound.play();
    QVERIFY(CanberraIsMapped());
    QCOMPARE(sound.rings, 1);
    sound.play();
    QCOMPARE(sound.rings, 2);
}

void AlertSoundTest::ringsTheBellWithoutTheSoundLibrary()
{
    CountingBell sound("libno-such-sound-library.so.0");
    sound.play();
    QCOMPARE(sound.rings, 1);
    // A second play must ring again: a failed load must not silence later requests.
    sound.play();
    QCOMPARE(sound.rings, 2);
}

void AlertSoundTest::theBellNeverLoadsTheSoundModule()
{
    // The program's own sound, with the module's loading as the program has it.
    CountingBell sound("libno-such-sound-library.so.0");
    sound.play();
    sound.stop();
    QCOMPARE(sound.rings, 1);
    // The memory map covers the whole process, so these checks also fail if an earlier slot has
    // loaded one of the libraries.
    QVERIFY(!IsMapped("brantel-sound"));
    QVERIFY(!IsMapped("libQt6Multimedia"));
    QVERIFY(!IsMapped("libgstreamer"));
}

void AlertSoundTest::everyOtherSoundGoesToThePlayer_data()
{
    // The fake player reads nothing: any file that is there will do.
    const QString file = QStringLiteral("%1/first_start_apply.ini").arg(QStringLiteral(BRANTEL_UI_FIXTURES));
    QTest::addColumn<AlertSound::Choice>("choice");
    QTest::addColumn<QString>("expectedFile");  // empty: the plain bell, no player
    QTest::addColumn<int>("expectedVolume");
    QTest::addColumn<bool>("expectedRepeat");
    // The volume 0 and the false here are not compared, because the test returns early for the
    // plain bell.
    QTest::newRow("the plain bell") << Choose(Kind::Bell) << QString() << 0 << false;
    QTest::newRow("the bell kept ringing")
        << Choose(Kind::Bell, {}, true) << AlertSound::themeSoundFile(QStringLiteral("bell")) << 100 << true;
    // Any volume below 100 takes the bell off the plain path: at 40 the player must get the
    // theme's bell file with volume 40 and no repeat.
    QTest::newRow("the bell less loud") << Choose(Kind::Bell, {}, false, 40)
                                        << AlertSound::themeSoundFile(QStringLiteral("bell")) << 40 << false;
    QTest::newRow("the theme's alarm") << Choose(Kind::Alarm)
                                       << AlertSound::themeSoundFile(QStringLiteral("alarm-clock-elapsed")) << 100
                                       << false;
    // Volume 0 is still a request to play: the player must receive it as 0, with no ring in its
    // place.
    QTest::newRow("a file, kept ringing, quiet") << Choose(Kind::File, file, true, 0) << file << 0 << true;
}

void AlertSoundTest::everyOtherSoundGoesToThePlayer()
{
    QFETCH(AlertSound::Choice, choice);
    QFETCH(QString, expectedFile);
    QFETCH(int, expectedVolume);
    QFETCH(bool, expectedRepeat);
    // The theme is installed with the program's packages; without it the row would test nothing.
    QVERIFY(!AlertSound::themeSoundFile(QStringLiteral("alarm-clock-elapsed")).isEmpty());
    SoundUnderTest t;
    t.sound.setChoice(choice);
    t.sound.play();
    // An empty path selects the plain-bell checks, so a row meant for the player depends on its
    // theme file being found.
    if (expectedFile.isEmpty()) {
        QCOMPARE(t.playersMade, 0);
        QCOMPARE(t.sound.rings, 1);
        return;
    }
    QCOMPARE(t.sound.rings, 0);
    QVERIFY(t.player);
    QCOMPARE(t.player->played.size(), 1);
    QCOMPARE(t.player->played[0].file, expectedFile);
    QCOMPARE(t.player->played[0].volume, expectedVolume);
    QCOMPARE(t.player->played[0].repeat, expectedRepeat);
    QVERIFY(t.told.isEmpty());
    // The next ring uses the same player.
    t.sound.play();
    QCOMPARE(t.playersMade, 1);
    QCOMPARE(t.player->played.size(), 2);
}

void AlertSoundTest::aSoundThatCannotPlayRingsTheBellAndTellsWhy_data()
{
    const QString file = QStringLiteral("%1/first_start_apply.ini").arg(QStringLiteral(BRANTEL_UI_FIXTURES));
    QTest::addColumn<AlertSound::Choice>("choice");
    QTest::addColumn<bool>("moduleMissing");
    QTest::addColumn<bool>("playerFails");  // the player reports a failure later
    QTest::addColumn<QString>("toldAbout");
    QTest::newRow("the file gone") << Choose(Kind::File, QStringLiteral("/no/such/ring.ogg")) << false << false
                                   << QStringLiteral("/no/such/ring.ogg");
    // The expected text is a fragment of the Japanese message, saying that nothing has been
    // chosen.
    QTest::newRow("no file chosen") << Choose(Kind::File) << false << false << QStringLiteral("選ばれていません");
    // The path exists but is a folder, and is reported with the "not found" message.
    QTest::newRow("a folder for a file") << Choose(Kind::File, QStringLiteral(BRANTEL_UI_FIXTURES)) << false << false
                                         << QStringLiteral("見つかりません");
    QTest::newRow("no sound module") << Choose(Kind::Alarm) << true << false << QStringLiteral("brantel-sound.so");
    // Here the request reaches the player, and the fault comes later through the handler.
    QTest::newRow("not a sound, or no decoder, or no output")
        << Choose(Kind::File, file, true) << false << true << QStringLiteral("no decoder");
}

void AlertSoundTest::aSoundThatCannotPlayRingsTheBellAndTellsWhy()
{
    QFETCH(AlertSound::Choice, choice);
    QFETCH(bool, moduleMissing);
    QFETCH(bool, playerFails);
    QFETCH(QString, toldAbout);
    SoundUnderTest t;
    t.moduleMissing = moduleMissing;
    t.sound.setChoice(choice);
    t.sound.play();
    // Until the player reports its fault the sound counts as playing, so there is no ring yet. In
    // the other rows the ring must have come before play returned, as nothing here waits for
    // events.
    if (playerFails) {
        QCOMPARE(t.sound.rings, 0);
        QVERIFY(t.player && t.player->failed);
        t.player->failed(QStringLiteral("no decoder"));
    }
    QCOMPARE(t.sound.rings, 1);
    QCOMPARE(t.told.size(), 1);
    QVERIFY2(t.told[0].contains(toldAbout), qPrintable(t.told[0]));
}

void AlertSoundTest::stopSilencesTheSoundAndItsLateFailure()
{
    SoundUnderTest t;
    t.sound.setChoice(Choose(Kind::Alarm, {}, true));
    t.sound.play();
    QVERIFY(t.player);
    // Taken after play, so that a stop made while starting the sound does not count towards the
    // one expected below.
    const int stopsBefore = t.player->stops;
    t.sound.stop();
    QCOMPARE(t.player->stops, stopsBefore + 1);
    // A failure the player reports after the stop plays no bell.
    t.player->failed(QStringLiteral("late"));
    QCOMPARE(t.sound.rings, 0);
    QVERIFY(t.told.isEmpty());
}

void AlertSoundTest::previewPlaysOnceWhateverIsChosen()
{
    SoundUnderTest t;
    t.sound.setChoice(Choose(Kind::Bell));
    // The previewed choice asks for repeat at volume 30; the player must get volume 30 but repeat
    // false.
    t.sound.preview(Choose(Kind::Alarm, {}, true, 30));
    QVERIFY(t.player);
    QCOMPARE(t.player->played.size(), 1);
    QCOMPARE(t.player->played[0].repeat, false);
    QCOMPARE(t.player->played[0].volume, 30);
    // What rings stays the choice.
    t.sound.play();
    // The set choice is still the plain bell, so this play goes to the bell and not to the
    // previewed alarm.
    QCOMPARE(t.sound.rings, 1);
}

void AlertSoundTest::prepareOpensThePlayerOnlyForWhatNeedsIt_data()
{
    QTest::addColumn<AlertSound::Choice>("choice");
    QTest::addColumn<int>("playersMade");
    QTest::newRow("the plain bell") << Choose(Kind::Bell) << 0;
    QTest::newRow("the bell less loud") << Choose(Kind::Bell, {}, false, 40) << 1;
    QTest::newRow("the bell kept ringing") << Choose(Kind::Bell, {}, true) << 1;
    QTest::newRow("the theme's alarm") << Choose(Kind::Alarm) << 1;
}

void AlertSoundTest::prepareOpensThePlayerOnlyForWhatNeedsIt()
{
    QFETCH(AlertSound::Choice, choice);
    QFETCH(int, playersMade);
    SoundUnderTest t;
    t.sound.setChoice(choice);
    // Preparing may build the player but must not start a sound; for the plain bell the maker is
    // not called and t.player stays null.
    t.sound.prepare();
    QCOMPARE(t.playersMade, playersMade);
    if (t.player) QVERIFY(t.player->played.isEmpty());
    // The ring then plays through what was made ready.
    t.sound.play();
    // Playing must not call the maker again: 0 stays 0 for the plain bell, and 1 stays 1 for the
    // rest.
    QCOMPARE(t.playersMade, playersMade);
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(AlertSoundTest)
#include "alert_sound_test.moc"
