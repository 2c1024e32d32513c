/*
 * Checks when chooseDisplayPlatform() sets QT_QPA_PLATFORM to xcb. Each row describes a session by
 * three environment variables and a command line; the test puts them in place, makes the call and
 * reads the variable back. The environment belongs to the whole process, so the old values are
 * saved first and restored before anything is compared. Throughout, a null byte array means an
 * unset variable and an empty one means a variable set to nothing.
 */
#include <QTest>

#include <vector>

#include "platform/display_platform.h"

// The platform the program asks Qt for, by the session's variables and the command line. Runs
// without an application object: the choice is made before one exists.
class DisplayPlatformTest : public QObject {
    Q_OBJECT
private slots:
    void x11CompatibilityOnlyWhereOfferedAndNotChosen_data();
    void x11CompatibilityOnlyWhereOfferedAndNotChosen();
};

namespace {

// The restoring loop pairs these names with the saved values by position.
const char *const kVariables[] = {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"};

// Sets a variable, or unsets it for a null value.
void setVariable(const char *name, const QByteArray &value)
{
    // isNull() is needed here, as isEmpty() would also unset a variable that a row wants present
    // but empty.
    if (value.isNull()) {
        qunsetenv(name);
    } else {
        qputenv(name, value);
    }
}

}  // namespace

void DisplayPlatformTest::x11CompatibilityOnlyWhereOfferedAndNotChosen_data()
{
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("x11");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("wanted");  // QT_QPA_PLATFORM afterwards; null: unset
    const QByteArray unset;
    QTest::newRow("Wayland with Xwayland")
        << QByteArray("wayland-0") << QByteArray(":0") << unset << QStringList() << QByteArray("xcb");
    QTest::newRow("Wayland without Xwayland") << QByteArray("wayland-0") << unset << unset << QStringList() << unset;
    QTest::newRow("Wayland, DISPLAY empty")
        << QByteArray("wayland-0") << QByteArray("") << unset << QStringList() << unset;
    QTest::newRow("X11 session") << unset << QByteArray(":0") << unset << QStringList() << unset;
    QTest::newRow("X11, WAYLAND_DISPLAY empty")
        << QByteArray("") << QByteArray(":0") << unset << QStringList() << unset;
    // A platform named by the user stays as it is, even where both display servers are offered.
    QTest::newRow("platform chosen: wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland")
                                              << QStringList() << QByteArray("wayland");
    QTest::newRow("platform chosen empty counts as none")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("") << QStringList() << QByteArray("xcb");
    // With the option on the command line the variable is left alone, so it stays unset.
    QTest::newRow("-platform on the command line")
        << QByteArray("wayland-0") << QByteArray(":0") << unset << QStringList{"-platform", "wayland"} << unset;
    QTest::newRow("--platform on the command line")
        << QByteArray("wayland-0") << QByteArray(":0") << unset << QStringList{"--platform", "wayland"} << unset;
    // Without a leading dash the word is an ordinary argument and does not prevent the choice of
    // xcb.
    QTest::newRow("a platform name that is no option")
        << QByteArray("wayland-0") << QByteArray(":0") << unset << QStringList{"platform"} << QByteArray("xcb");
}

void DisplayPlatformTest::x11CompatibilityOnlyWhereOfferedAndNotChosen()
{
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, x11);
    QFETCH(QByteArray, chosen);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, wanted);

    std::vector<QByteArray> saved;
    // An unset variable is saved as null, so that restoring unsets it again.
    for (const char *name : kVariables) saved.push_back(qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    setVariable("WAYLAND_DISPLAY", wayland);
    setVariable("DISPLAY", x11);
    setVariable("QT_QPA_PLATFORM", chosen);

    std::vector<QByteArray> argumentBytes{QByteArray("Brantel")};
    for (const QString &argument : arguments) argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    // argv points into the byte arrays, which therefore have to be complete before this loop and
    // outlive the call.
    for (QByteArray &argument : argumentBytes) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The count leaves out the closing null pointer: "-platform wayland" gives 3, with four
    // entries in argv.
    chooseDisplayPlatform(int(argumentBytes.size()), argv.data());

    const bool isSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    const QByteArray seen = isSet ? qgetenv("QT_QPA_PLATFORM") : QByteArray();
    // A failed QCOMPARE leaves the function at once, so restoring any later could pass this row's
    // variables on to the next.
    for (std::size_t i = 0; i < std::size(kVariables); ++i) setVariable(kVariables[i], saved[i]);
    // Whether the variable is set is compared separately, because a null and an empty byte array
    // compare as equal.
    QCOMPARE(isSet, !wanted.isNull());
    QCOMPARE(seen, wanted);
}

QTEST_APPLESS_MAIN(DisplayPlatformTest)
#include "display_platform_test.moc"
