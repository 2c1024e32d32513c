/*
 * Checks which folder is chosen for the settings, how that folder is made, and when an older
 * Timer.ini is copied into it. The two table-driven tests take their rows from the _data function
 * of the same name; the others build their one case themselves. Work on disk happens in a
 * temporary folder of each test's own, removed when it goes out of scope. The environment, by
 * contrast, belongs to the whole process, so the test that changes it puts it back before it
 * compares anything.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "platform/earlier_settings.h"
#include "platform/settings_folder.h"

#include "file_error.h"

// Where the settings go by the place the build chose, and the copy of the per-user install's
// Timer.ini that the program installed for all users takes at its first start.
class SettingsFolderTest : public QObject {
    Q_OBJECT
private slots:
    void folderByPlaceAndVariables_data();
    void folderByPlaceAndVariables();
    void madeWithParentsForThisUserAlone();
    void earlierSettingsCopiedOnlyIntoAnEmptyPlace_data();
    void earlierSettingsCopiedOnlyIntoAnEmptyPlace();
    void copyThatCannotBeWrittenLeavesNothing();
};

namespace {

// A null value unsets the variable, while an empty one sets it to an empty string. The table needs
// both, since unset and empty are separate rows.
void setVariable(const char *name, const QByteArray &value)
{
    if (value.isNull()) {
        qunsetenv(name);
    } else {
        qputenv(name, value);
    }
}

// A file that cannot be opened reads as empty, so a comparison with the expected bytes fails
// instead of stopping here.
QByteArray contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// Shift-JIS bytes with CR LF line ends, as Timer.ini holds them: a copy must not touch either.
const QByteArray kOldSettings("0\r\n0\r\n1\r\n\x89\xEF\x8B\x63\r\n9:00,\x89\xEF\x8B\x63,60\x95\x62\r\n");

}  // namespace

void SettingsFolderTest::folderByPlaceAndVariables_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QByteArray>("configHome");  // null: unset
    QTest::addColumn<QString>("wanted");
    // The place crosses the table as an int and is cast back to SettingsPlace in the test
    // function.
    const int beside = int(SettingsPlace::ProgramFolder);
    const int config = int(SettingsPlace::UserConfigFolder);
    // The variable holds a usable absolute path here, so the row would fail if the program
    // folder's case looked at it at all.
    QTest::newRow("beside the program, whatever the variable")
        << beside << QByteArray("/elsewhere") << QStringLiteral("/opt/prog");
    QTest::newRow("config folder named") << config << QByteArray("/conf") << QStringLiteral("/conf/brantel");
    QTest::newRow("config folder with a trailing slash")
        << config << QByteArray("/conf/") << QStringLiteral("/conf/brantel");
    QTest::newRow("config folder unset") << config << QByteArray() << QStringLiteral("/home/u/.config/brantel");
    QTest::newRow("config folder empty") << config << QByteArray("") << QStringLiteral("/home/u/.config/brantel");
    // Taken as it stands, "conf" would depend on the folder the program was started from; the
    // answer has to be the one built from HOME.
    QTest::newRow("config folder relative counts as unset")
        << config << QByteArray("conf") << QStringLiteral("/home/u/.config/brantel");
}

void SettingsFolderTest::folderByPlaceAndVariables()
{
    QFETCH(int, place);
    QFETCH(QByteArray, configHome);
    QFETCH(QString, wanted);
    const QByteArray oldHome = qgetenv("HOME");
    // A fixed HOME makes the fallback rows predictable: /home/u gives /home/u/.config/brantel on
    // whatever machine the test runs.
    qputenv("HOME", "/home/u");
    setVariable("XDG_CONFIG_HOME", configHome);
    const QString folder = settingsFolder(SettingsPlace(place), QStringLiteral("/opt/prog"));
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // /home/u in force for the tests that follow.
    qputenv("HOME", oldHome);
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(folder, wanted);
}

void SettingsFolderTest::madeWithParentsForThisUserAlone()
{
    QTemporaryDir top;
    const QString config = top.path() + QStringLiteral("/home/.config");
    const QString folder = config + QStringLiteral("/brantel");
    QVERIFY(makeSettingsFolder(folder));
    // The parent is checked as well as the folder itself, since neither existed before the call. A
    // plain mkdir with mode 0777 under a umask of 022 would give 0755 and fail here.
    for (const QString &made : {config, folder}) {
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(made).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
    }
    // There already: left as it is.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QVERIFY(makeSettingsFolder(folder));
    // Mode 0755 lets the group read. Had the second call set the folder to 0700 again, this bit
    // would be gone.
    QCOMPARE(QFileInfo(folder).permissions() & QFileDevice::ReadGroup, QFileDevice::ReadGroup);
    // A file where the folder should be: no folder.
    write(top.path() + QStringLiteral("/plain"), "x");
    QVERIFY(!makeSettingsFolder(top.path() + QStringLiteral("/plain/brantel")));
}

// Only the first row expects a copy: it needs a regular file in the old place and nothing at all
// under that name in the new one.
void SettingsFolderTest::earlierSettingsCopiedOnlyIntoAnEmptyPlace_data()
{
    QTest::addColumn<QString>("old");      // "file", "folder" or "none": what Timer.ini is in the old place
    QTest::addColumn<QString>("present");  // "none", "file" or "dangling link": Timer.ini in the new place
    QTest::addColumn<bool>("copied");
    QTest::newRow("old file, nothing new") << "file"
                                           << "none" << true;
    QTest::newRow("old file, a new file already") << "file"
                                                  << "file" << false;
    QTest::newRow("old file, a dangling link in the new place") << "file"
                                                                << "dangling link" << false;
    QTest::newRow("no old file") << "none"
                                 << "none" << false;
    QTest::newRow("a folder named Timer.ini in the old place") << "folder"
                                                               << "none" << false;
}

void SettingsFolderTest::earlierSettingsCopiedOnlyIntoAnEmptyPlace()
{
    QFETCH(QString, old);
    QFETCH(QString, present);
    QFETCH(bool, copied);
    QTemporaryDir top;
    const QString from = top.path() + QStringLiteral("/share/brantel");
    const QString to = top.path() + QStringLiteral("/config/brantel");
    // Both folders stand before the call, so a row that expects no copy is decided by what
    // Timer.ini is, not by a missing folder.
    QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
    const QString oldFile = from + QStringLiteral("/Timer.ini");
    const QString newFile = to + QStringLiteral("/Timer.ini");
    if (old == QLatin1String("file")) write(oldFile, kOldSettings);
    if (old == QLatin1String("folder")) QVERIFY(QDir().mkdir(oldFile));
    if (present == QLatin1String("file")) write(newFile, "mine");
    // Nothing is ever made at "gone". QFileInfo::exists follows links and would call this name
    // free, yet the copy must treat it as taken.
    if (present == QLatin1String("dangling link")) QVERIFY(QFile::link(top.path() + "/gone", newFile));
    const QFileInfo before(oldFile);

    QCOMPARE(copyEarlierSettings(from, to), copied);

    if (copied) QCOMPARE(contents(newFile), kOldSettings);
    // "mine" differs from kOldSettings, so an overwritten file shows up here even if the call
    // returned false.
    if (present == QLatin1String("file")) QCOMPARE(contents(newFile), QByteArray("mine"));
    // Still a link: it was neither replaced by a file nor removed.
    if (present == QLatin1String("dangling link")) QVERIFY(QFileInfo(newFile).isSymLink());
    if (present == QLatin1String("none") && !copied) QVERIFY(!QFileInfo::exists(newFile));
    if (old == QLatin1String("file")) {
        // Only read: the same file, the same bytes, not touched.
        const QFileInfo after(oldFile);
        QCOMPARE(contents(oldFile), kOldSettings);
        QCOMPARE(after.lastModified(), before.lastModified());
        QCOMPARE(after.fileTime(QFileDevice::FileMetadataChangeTime),
                 before.fileTime(QFileDevice::FileMetadataChangeTime));
    }
    // QDir::System is needed for the listing to include a dangling link. A copied or already
    // present Timer.ini counts as 1, an untouched empty folder as 0, so a second entry left beside
    // the copy would make it 2 and fail.
    QCOMPARE(QDir(to).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size(),
             (copied || present != QLatin1String("none")) ? 1 : 0);
}

void SettingsFolderTest::copyThatCannotBeWrittenLeavesNothing()
{
    QTemporaryDir top;
    const QString from = top.path() + QStringLiteral("/share");
    QVERIFY(QDir().mkpath(from));
    write(from + QStringLiteral("/Timer.ini"), kOldSettings);
    // The new place is missing: nothing can be made there.
    const QString to = top.path() + QStringLiteral("/missing");
    // Set only in the handler, so a call that returns normally is caught by the check after it.
    bool failed = false;
    try {
        copyEarlierSettings(from, to);
    } catch (const FileError &failure) {
        failed = true;
        QCOMPARE(failure.code(), 103);
    }
    QVERIFY(failed);
    // The failed copy must not make the missing folder either; making it is the work of
    // makeSettingsFolder.
    QVERIFY(!QFileInfo::exists(to));
    QCOMPARE(contents(from + QStringLiteral("/Timer.ini")), kOldSettings);
}

QTEST_GUILESS_MAIN(SettingsFolderTest)
#include "settings_folder_test.moc"
