/*
 * Merges up to three desktop switches into one do-not-disturb state: the notification server's
 * Inhibited property, Xfce's xfconf property and GNOME's banner key. Each source ends in set(),
 * which records that switch and passes the "or" of all three to setOn(), and that signals only
 * real changes. The two D-Bus switches are read by asynchronous calls, then followed through bus
 * signals and the coming and going of their services. GNOME's key is read directly through GIO,
 * loaded at run time. In each case the change signal is connected before the first read, so no
 * change falls between them.
 */
#include "platform/do_not_disturb_watch.h"

#include <QDBusAbstractInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>

#include <dlfcn.h>
// GIO's headers name struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "platform/library_function.h"

namespace {

const QString kNotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInhibited = QStringLiteral("Inhibited");
const QString kXfconfService = QStringLiteral("org.xfce.Xfconf");
const QString kXfconfPath = QStringLiteral("/org/xfce/Xfconf");
const QString kXfconfInterface = QStringLiteral("org.xfce.Xfconf");
const QString kXfceChannel = QStringLiteral("xfce4-notifyd");
const QString kXfceProperty = QStringLiteral("/do-not-disturb");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr char kGnomeSchema[] = "org.gnome.desktop.notifications";
constexpr char kGnomeKey[] = "show-banners";

// Compares whole entries of a colon-separated list, ignoring case: "ubuntu:GNOME" holds "gnome",
// but "GNOME-Classic" alone does not. An empty list matches nothing.
bool OnDesktop(const QString &desktops, const QString &name)
{
    const QStringList list = desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return list.contains(name, Qt::CaseInsensitive);
}

}  // namespace

// The D-Bus signals followed here, as signals of their own: Qt D-Bus connects a proxy's signal to
// the bus as the first receiver connects to it, and only from the service named.
class NotificationServerSignals : public QDBusAbstractInterface {
    Q_OBJECT
public:
    // The interface is the standard Properties one because PropertiesChanged is sent under it,
    // whichever interface the changed property belongs to.
    NotificationServerSignals(const QDBusConnection &bus, QObject *parent)
        : QDBusAbstractInterface(kNotificationService, kNotificationPath, "org.freedesktop.DBus.Properties", bus,
                                 parent)
    {}

signals:
    // Qt D-Bus subscribes by this signal's name and parameter types, so both must stay as the bus
    // sends them; a renamed signal or changed type would receive nothing.
    void PropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
};

class XfconfSignals : public QDBusAbstractInterface {
    Q_OBJECT
public:
    XfconfSignals(const QDBusConnection &bus, QObject *parent)
        : QDBusAbstractInterface(kXfconfService, kXfconfPath, "org.xfce.Xfconf", bus, parent)
    {}

signals:
    // The value travels as a D-Bus variant, hence QDBusVariant and not a plain bool.
    void PropertyChanged(const QString &channel, const QString &property, const QDBusVariant &value);
    void PropertyRemoved(const QString &channel, const QString &property);
};

// GNOME's key through GSettings. The header gives the functions' types; GIO itself is opened only
// here, and stays loaded: it registers types that cannot be unloaded.
struct DesktopDoNotDisturbWatch::GnomeSettings {
    decltype(&g_settings_schema_source_get_default) defaultSource = nullptr;
    decltype(&g_settings_schema_source_lookup) lookup = nullptr;
    decltype(&g_settings_schema_has_key) hasKey = nullptr;
    decltype(&g_settings_schema_unref) unrefSchema = nullptr;
    decltype(&g_settings_new_full) newSettings = nullptr;
    decltype(&g_settings_get_boolean) getBoolean = nullptr;
    decltype(&g_signal_connect_data) connectSignal = nullptr;
    decltype(&g_object_unref) unrefObject = nullptr;
    // An owned reference, set only as the last step of a successful open().
    GSettings *settings = nullptr;

    ~GnomeSettings()
    {
        // A non-null object implies that every function was resolved, so unrefObject can be called
        // here. After a failed open() nothing is called.
        if (settings) unrefObject(settings);
    }

    // False when GIO or the schema with its key is not there.
    bool open(const std::string &library)
    {
        void *gio = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!gio) return false;
        if (!Resolve(gio, "g_settings_schema_source_get_default", defaultSource) ||
            !Resolve(gio, "g_settings_schema_source_lookup", lookup) ||
            !Resolve(gio, "g_settings_schema_has_key", hasKey) ||
            !Resolve(gio, "g_settings_schema_unref", unrefSchema) ||
            !Resolve(gio, "g_settings_new_full", newSettings) || !Resolve(gio, "g_settings_get_boolean", getBoolean) ||
            !Resolve(gio, "g_signal_connect_data", connectSignal) || !Resolve(gio, "g_object_unref", unrefObject))
            return false;
        // g_settings_new() aborts the program on a schema that is not installed: look it up first.
        GSettingsSchemaSource *source = defaultSource();
        if (!source) return false;
        // TRUE searches the parent schema sources too, not just the first one.
        GSettingsSchema *schema = lookup(source, kGnomeSchema, TRUE);
        if (!schema) return false;
        // GSettings also aborts on reading a key its schema lacks, so the key is checked before
        // the object is made. The null arguments choose the default backend and the schema's own
        // path.
        if (hasKey(schema, kGnomeKey)) settings = newSettings(schema, nullptr, nullptr);
        // The settings object holds its own reference to the schema, so the one from the lookup is
        // released whether or not the key was found.
        unrefSchema(schema);
        return settings != nullptr;
    }
};

void DoNotDisturbWatch::setOn(bool on)
{
    // The combined state often stays put while a switch moves: with the notification server
    // already on, Xfce turning on gives true again and nothing is emitted.
    if (on == on_) return;
    // Stored before the signal goes out, so that a slot leading back here is compared with the new
    // state.
    on_ = on;
    emit changed(on);
}

DesktopDoNotDisturbWatch::DesktopDoNotDisturbWatch(QDBusConnection bus, const QString &desktops, std::string gioLibrary,
                                                   QObject *parent)
    : DoNotDisturbWatch(parent), bus_(std::move(bus))
{
    // A service that starts, or starts again, is asked anew; one that ends no longer holds.
    auto *services = new QDBusServiceWatcher(this);
    services->setConnection(bus_);
    connect(services, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &service, const QString &, const QString &newOwner) {
                // Just two services are ever watched, so whatever is not Xfconf is the
                // notification server. A third would need a case of its own here.
                Switch &desktopSwitch = service == kXfconfService ? xfce_ : notificationServer_;
                // An empty new owner means the service left the bus. Going through set() also
                // discards an answer the old owner may still have sent.
                if (newOwner.isEmpty()) {
                    set(desktopSwitch, false);
                } else if (service == kXfconfService) {
                    readXfconf();
                } else {
                    readNotificationServer();
                }
            });

    services->addWatchedService(kNotificationService);
    auto *notificationSignals = new NotificationServerSignals(bus_, this);
    connect(notificationSignals, &NotificationServerSignals::PropertiesChanged, this,
            [this](const QString &interface, const QVariantMap &changed, const QStringList &invalidated) {
                // The signal reports properties of any interface on the object; others might have
                // an Inhibited of their own.
                if (interface != kNotificationService) return;
                if (const auto value = changed.find(kInhibited); value != changed.end()) {
                    set(notificationServer_, value->toBool());
                } else if (invalidated.contains(kInhibited)) {
                    // An invalidated property is named without its value, so it has to be fetched.
                    readNotificationServer();
                }
            });
    readNotificationServer();

    if (OnDesktop(desktops, QStringLiteral("XFCE"))) {
        services->addWatchedService(kXfconfService);
        auto *xfconfSignals = new XfconfSignals(bus_, this);
        connect(xfconfSignals, &XfconfSignals::PropertyChanged, this,
                [this](const QString &channel, const QString &property, const QDBusVariant &value) {
                    if (channel == kXfceChannel && property == kXfceProperty) set(xfce_, value.variant().toBool());
                });
        // A removed property falls back to its default, taken here as off.
        connect(xfconfSignals, &XfconfSignals::PropertyRemoved, this,
                [this](const QString &channel, const QString &property) {
                    if (channel == kXfceChannel && property == kXfceProperty) set(xfce_, false);
                });
        readXfconf();
    }

    if (OnDesktop(desktops, QStringLiteral("GNOME"))) {
        auto gnome = std::make_unique<GnomeSettings>();
        if (gnome->open(gioLibrary)) {
            // Moved into the member before the handler is connected, since readGnome() works
            // through gnomeSettings_.
            gnomeSettings_ = std::move(gnome);
            // Told through the main context of GLib, which runs Qt's event loop here.
            auto changedKey = +[](GSettings *, const char *, gpointer watch) {
                static_cast<DesktopDoNotDisturbWatch *>(watch)->readGnome();
            };
            // The part after "::" limits the handler to one key and must match kGnomeKey. `this`
            // comes back as the callback's last argument.
            gnomeSettings_->connectSignal(gnomeSettings_->settings, "changed::show-banners",
                                          reinterpret_cast<GCallback>(changedKey), this, nullptr, GConnectFlags(0));
            // Must follow the connection: GSettings reports changes only of a key that has been
            // read while a handler was connected.
            readGnome();
        }
    }
}

DesktopDoNotDisturbWatch::~DesktopDoNotDisturbWatch() = default;

// The switch is captured by reference until the answer arrives, so it must be a member of this
// object, which also owns the pending watcher.
void DesktopDoNotDisturbWatch::read(Switch &desktopSwitch, QDBusMessage message)
{
    // Asking must not launch a service that is not running; the call then fails and counts as off.
    message.setAutoStartService(false);
    const unsigned readNumber = ++desktopSwitch.latestRead;
    auto *answer = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, &desktopSwitch, readNumber, answer] {
        answer->deleteLater();
        // Only the newest request counts. If read 5 is pending when a signal calls set(),
        // latestRead becomes 6 and answer 5 is dropped, so an old value cannot overwrite a newer
        // one.
        if (readNumber != desktopSwitch.latestRead) return;
        const QDBusPendingReply<QDBusVariant> reply = *answer;
        // No such service, object or property: nothing there says do not disturb.
        set(desktopSwitch, !reply.isError() && reply.value().variant().toBool());
    });
}

void DesktopDoNotDisturbWatch::set(Switch &desktopSwitch, bool on)
{
    // What the desktop said last outdates any answer still on its way.
    ++desktopSwitch.latestRead;
    desktopSwitch.on = on;
    // One switch going off does not end do not disturb while another holds: server off with Xfce
    // on still gives true.
    setOn(notificationServer_.on || xfce_.on || gnome_.on);
}

void DesktopDoNotDisturbWatch::readNotificationServer()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kNotificationService, kNotificationPath, kPropertiesInterface,
                                                      "Get");
    // Get takes the interface name first, then the property; the interface has the same name as
    // the service.
    get << kNotificationService << kInhibited;
    read(notificationServer_, get);
}

void DesktopDoNotDisturbWatch::readXfconf()
{
    // Xfconf has its own call for this, but it too answers with a variant, so read() handles both
    // replies alike. A property never set brings an error, hence off.
    QDBusMessage get = QDBusMessage::createMethodCall(kXfconfService, kXfconfPath, kXfconfInterface, "GetProperty");
    get << kXfceChannel << kXfceProperty;
    read(xfce_, get);
}

// Runs synchronously, with no request number to check, and needs gnomeSettings_ to be set: it is
// called only after open() has succeeded.
void DesktopDoNotDisturbWatch::readGnome()
{
    // Banners off is GNOME's do not disturb.
    set(gnome_, !gnomeSettings_->getBoolean(gnomeSettings_->settings, kGnomeKey));
}

#include "do_not_disturb_watch.moc"
