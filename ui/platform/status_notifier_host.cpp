/*
 * Asks the watcher on the session bus for one property in a blocking call and turns a missing bus,
 * an error, a timeout or an empty reply into false, so the caller gets a plain yes or no.
 */
#include "platform/status_notifier_host.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>

bool StatusNotifierHostPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusMessage get = QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // Qt has just asked the same watcher the same question: it answers at once, or not at all.
    constexpr int kTimeoutMs = 2000;
    const QDBusMessage reply = bus.call(get, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // Get wraps the property's value in a D-Bus variant, hence the two steps; an argument of
    // another type ends as an invalid QVariant, which toBool() reads as false.
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}
