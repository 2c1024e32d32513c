#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/do_not_disturb_watch.h"

// The watch against the desktops' own services on a private session bus: KDE Plasma's notification
// server and Xfce's settings service are stood in for by desktop_switches.py; GNOME's key lives in
// GSettings' key-file back-end in a private configuration folder, changed by `gsettings` as the
// desktop's own switch changes it.
class DoNotDisturbWatchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void nothingOfGnomeIsLoadedOffGnome();
    void noServiceIsStartedForTheQuestion();
    void followsTheNotificationServersInhibited();
    void followsXfcesSwitchAlone();
    void gnomesBannersOffIsDoNotDisturb();
    void switchesOfAnotherDesktopDoNotCount_data();
    void switchesOfAnotherDesktopDoNotCount();

private:
    // Sends one line to the stand-ins and waits for its answer: what it sent is on the bus then.
    void tell(const QByteArray &line);
    // Waits for the watch's next change and checks it says `on`.
    static bool nextChangeIs(QSignalSpy &changes, bool on);
    static void setGnomeBanners(bool shown);
    std::unique_ptr<DesktopDoNotDisturbWatch> makeWatch(const QString &desktops);
    QString startsFile() const { return folder_.filePath(QStringLiteral("services-started")); }

    QTemporaryDir folder_;
    QProcess busDaemon_;
    QProcess standIns_;
    QString address_;
};

void DoNotDisturbWatchTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    // The services can be started on demand, as on a desktop where they are installed: each
    // start would leave a line in a file. The watch must never ask for one.
    const QString services = folder_.filePath(QStringLiteral("services"));
    QVERIFY(QDir().mkpath(services));
    for (const QString &name : {QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("org.xfce.Xfconf")}) {
        QFile serviceFile(services + QLatin1Char('/') + name + QStringLiteral(".service"));
        QVERIFY(serviceFile.open(QIODevice::WriteOnly));
        serviceFile.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/sh -c 'echo %1 >> %2'\n")
                              .arg(name, startsFile())
                              .toUtf8());
    }
    const QString config = folder_.filePath(QStringLiteral("bus.conf"));
    QFile configFile(config);
    QVERIFY(configFile.open(QIODevice::WriteOnly));
    configFile.write(
        QStringLiteral(
            "<busconfig><type>session</type><listen>unix:path=%1</listen>"
            "<policy context=\"default\"><allow user=\"*\"/><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy><servicedir>%2</servicedir></busconfig>")
            .arg(folder_.filePath(QStringLiteral("bus")), services)
            .toUtf8());
    configFile.close();
    busDaemon_.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--nofork"), QStringLiteral("--nosyslog"), QStringLiteral("--config-file"), config,
                      QStringLiteral("--print-address=1")});
    // The address is printed once the bus takes connections.
    while (!busDaemon_.canReadLine()) QVERIFY(busDaemon_.waitForReadyRead(20000));
    address_ = QString::fromUtf8(busDaemon_.readLine()).trimmed();
    QVERIFY(!address_.isEmpty());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    standIns_.setProcessEnvironment(environment);
    standIns_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIns_.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-B"), QStringLiteral(BRANTEL_UI_TESTS "/platform/desktop_switches.py")});
    while (!standIns_.canReadLine()) QVERIFY(standIns_.waitForReadyRead(20000));
    QCOMPARE(standIns_.readLine().trimmed(), QByteArray("ready"));

    // GNOME's settings in a private home: the key-file back-end, which watches its file.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", folder_.filePath(QStringLiteral("config")).toUtf8());
}

void DoNotDisturbWatchTest::cleanupTestCase()
{
    standIns_.closeWriteChannel();
    standIns_.waitForFinished(5000);
    busDaemon_.terminate();
    busDaemon_.waitForFinished(5000);
}

void DoNotDisturbWatchTest::tell(const QByteArray &line)
{
    standIns_.write(line + '\n');
    while (!standIns_.canReadLine()) QVERIFY(standIns_.waitForReadyRead(10000));
    QCOMPARE(standIns_.readLine().trimmed(), QByteArray("ok"));
}

bool DoNotDisturbWatchTest::nextChangeIs(QSignalSpy &changes, bool on)
{
    if (changes.isEmpty() && !changes.wait(10000)) return false;
    return changes.takeFirst().at(0).toBool() == on && changes.isEmpty();
}

void DoNotDisturbWatchTest::setGnomeBanners(bool shown)
{
    QCOMPARE(
        QProcess::execute(QStringLiteral("gsettings"),
                          {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.notifications"),
                           QStringLiteral("show-banners"), shown ? QStringLiteral("true") : QStringLiteral("false")}),
        0);
}

std::unique_ptr<DesktopDoNotDisturbWatch> DoNotDisturbWatchTest::makeWatch(const QString &desktops)
{
    return std::make_unique<DesktopDoNotDisturbWatch>(QDBusConnection::connectToBus(address_, QStringLiteral("watch")),
                                                      desktops);
}

void DoNotDisturbWatchTest::nothingOfGnomeIsLoadedOffGnome()
{
    setGnomeBanners(false);
    auto watch = makeWatch(QStringLiteral("KDE"));
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(!maps.readAll().contains("libgio-2.0"));
    QVERIFY(!watch->isOn());
    setGnomeBanners(true);
}

void DoNotDisturbWatchTest::noServiceIsStartedForTheQuestion()
{
    // Neither service runs. A read that had the bus start its service would be answered only
    // once the start was over; the watch's reads are done when their watchers are gone.
    auto watch = makeWatch(QStringLiteral("XFCE"));
    QTRY_VERIFY(watch->findChildren<QDBusPendingCallWatcher *>().isEmpty());
    QVERIFY(!watch->isOn());
    QFile starts(startsFile());
    QVERIFY2(!starts.exists(), starts.open(QIODevice::ReadOnly) ? starts.readAll().constData() : "");
}

void DoNotDisturbWatchTest::followsTheNotificationServersInhibited()
{
    // Made before the notification server starts, as at a log-in where Brantel comes up first.
    tell("inhibited on");
    auto watch = makeWatch(QStringLiteral("KDE"));
    QSignalSpy changes(watch.get(), &DoNotDisturbWatch::changed);
    QVERIFY(!watch->isOn());
    tell("notifications own");
    QVERIFY(nextChangeIs(changes, true));
    QVERIFY(watch->isOn());
    tell("inhibited off");
    QVERIFY(nextChangeIs(changes, false));
    QVERIFY(!watch->isOn());
    tell("inhibited-invalidated on");
    QVERIFY(nextChangeIs(changes, true));
    // A server that ends holds nothing back; one that starts again is asked anew.
    tell("notifications release");
    QVERIFY(nextChangeIs(changes, false));
    tell("notifications own");
    QVERIFY(nextChangeIs(changes, true));

    // A watch made while the server runs reads it at once.
    auto second = makeWatch(QStringLiteral("KDE"));
    QSignalSpy secondChanges(second.get(), &DoNotDisturbWatch::changed);
    QVERIFY(nextChangeIs(secondChanges, true));

    tell("inhibited off");
    QVERIFY(nextChangeIs(changes, false));
    tell("notifications release");
}

void DoNotDisturbWatchTest::followsXfcesSwitchAlone()
{
    tell("xfconf own");
    tell("xfconf set xfce4-notifyd /do-not-disturb true");
    auto watch = makeWatch(QStringLiteral("XFCE"));
    QSignalSpy changes(watch.get(), &DoNotDisturbWatch::changed);
    QVERIFY(nextChangeIs(changes, true));
    // Other properties and channels say nothing of it: only the switch's own change comes.
    tell("xfconf set xfce4-notifyd /do-slide-out false");
    tell("xfconf set xfce4-panel /do-not-disturb false");
    tell("xfconf set xfce4-notifyd /do-not-disturb false");
    QVERIFY(nextChangeIs(changes, false));
    tell("xfconf set xfce4-notifyd /do-not-disturb true");
    QVERIFY(nextChangeIs(changes, true));
    tell("xfconf remove xfce4-notifyd /do-not-disturb");
    QVERIFY(nextChangeIs(changes, false));
    tell("xfconf set xfce4-notifyd /do-not-disturb true");
    QVERIFY(nextChangeIs(changes, true));
    tell("xfconf release");
    QVERIFY(nextChangeIs(changes, false));
    tell("xfconf remove xfce4-notifyd /do-not-disturb");
}

void DoNotDisturbWatchTest::gnomesBannersOffIsDoNotDisturb()
{
    setGnomeBanners(false);
    auto watch = makeWatch(QStringLiteral("ubuntu:GNOME"));
    // Read from the back-end as the watch is made.
    QVERIFY(watch->isOn());
    QSignalSpy changes(watch.get(), &DoNotDisturbWatch::changed);
    setGnomeBanners(true);
    QVERIFY(nextChangeIs(changes, false));
    setGnomeBanners(false);
    QVERIFY(nextChangeIs(changes, true));
    setGnomeBanners(true);
    QVERIFY(nextChangeIs(changes, false));
}

void DoNotDisturbWatchTest::switchesOfAnotherDesktopDoNotCount_data()
{
    QTest::addColumn<QString>("desktops");
    QTest::addColumn<bool>("xfceOn");
    QTest::addColumn<bool>("gnomeOn");
    QTest::newRow("Xfce's switch on KDE") << "KDE" << true << false;
    QTest::newRow("GNOME's key on Xfce") << "XFCE" << false << true;
}

void DoNotDisturbWatchTest::switchesOfAnotherDesktopDoNotCount()
{
    QFETCH(QString, desktops);
    QFETCH(bool, xfceOn);
    QFETCH(bool, gnomeOn);
    tell("xfconf own");
    tell(xfceOn ? "xfconf set xfce4-notifyd /do-not-disturb true" : "xfconf set xfce4-notifyd /do-not-disturb false");
    setGnomeBanners(!gnomeOn);
    tell("notifications own");
    auto watch = makeWatch(desktops);
    QSignalSpy changes(watch.get(), &DoNotDisturbWatch::changed);
    // The notification server's switch is the only one that counts here: on and off again, the
    // watch follows it alone.
    tell("inhibited on");
    QVERIFY(nextChangeIs(changes, true));
    tell("inhibited off");
    QVERIFY(nextChangeIs(changes, false));
    QVERIFY(!watch->isOn());
    tell("notifications release");
    tell("xfconf remove xfce4-notifyd /do-not-disturb");
    tell("xfconf release");
    setGnomeBanners(true);
}

QTEST_GUILESS_MAIN(DoNotDisturbWatchTest)
#include "do_not_disturb_watch_test.moc"
