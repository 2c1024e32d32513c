#include "windows/alarm_announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include "windows/alarm_page.h"

namespace {

// The pop-up as an alert. Its name is the one announceAlarm() gave it; its description follows the
// keyboard as it is now, since the pop-up takes the keyboard only from this program's own window and
// loses it to any other window the user goes to.
class AlarmAlertAccessible : public QAccessibleWidget {
public:
    explicit AlarmAlertAccessible(QWidget *popup) : QAccessibleWidget(popup, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description) return alarmAlertDescription(hasKeyboard());
        return QAccessibleWidget::text(kind);
    }

private:
    // Escape reaches the pop-up while its window is the active one and takes keys at all: a screen
    // reader asks as the pop-up shows, before the pop-up has been handed the focus of a window that
    // had the keyboard already.
    bool hasKeyboard() const
    {
        const QWidget *window = widget()->window();
        return window->isActiveWindow() && !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    }
};

// A label of the pop-up. A value label is named after its caption and heard as the caption followed
// by the value, put together when asked: so the clock's change of text each second sends nothing,
// since a label with a name of its own tells no screen reader when its text changes. A caption has
// no name of its own and is heard as its text. (Chosen by the label's place alone: Qt may ask for a
// label's interface before the label is named, and keeps the one it got.)
class PopupLabelAccessible : public QAccessibleWidget {
public:
    explicit PopupLabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
        const QString value = static_cast<const QLabel *>(widget())->text().trimmed();
        const QString caption = widget()->accessibleName();
        if (caption.isEmpty()) return value;
        return value.isEmpty() ? caption : caption + QLatin1Char(' ') + value;
    }
};

QAccessibleInterface *alarmPopupAccessible(const QString &, QObject *object)
{
    if (auto *popup = qobject_cast<AlarmPage *>(object)) return new AlarmAlertAccessible(popup);
    auto *label = qobject_cast<QLabel *>(object);
    if (label && qobject_cast<AlarmPage *>(label->parent())) return new PopupLabelAccessible(label);
    return nullptr;
}

void tellScreenReaders(QObject *object, QAccessible::Event type)
{
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

constexpr char kKeyboardWatchName[] = "alarmKeyboardWatch";

// Tells screen readers that the pop-up's description may have changed whenever its window gains or
// loses the keyboard: one that keeps what it has read would go on offering Escape, or not.
class KeyboardWatch : public QObject {
public:
    explicit KeyboardWatch(QWidget *popup) : QObject(popup)
    {
        setObjectName(QLatin1String(kKeyboardWatchName));
        popup->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ActivationChange || event->type() == QEvent::ParentChange) {
            tellScreenReaders(watched, QAccessible::DescriptionChanged);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void installAlarmPopupAccessibility()
{
    // Installed once; a factory installed again keeps its place.
    QAccessible::installFactory(alarmPopupAccessible);
}

QString alarmAlertName(const QString &reminderTime, const QString &comment)
{
    QString name = QStringLiteral("通知 ") + reminderTime.trimmed();
    // A comment is one line as the pop-up shows it; breaks and runs of blanks are one pause to a voice.
    const QString spoken = comment.simplified();
    if (!spoken.isEmpty()) name += QLatin1Char(' ') + spoken;
    return name;
}

QString alarmAlertDescription(bool hasKeyboard)
{
    return hasKeyboard ? QStringLiteral("クリックするかEscキーで閉じます") : QStringLiteral("クリックすると閉じます");
}

void announceAlarm(QWidget *popup, const QString &reminderTime, const QString &comment)
{
    // Found by its name: without a meta-object of its own, a search by type would take any child for it.
    if (!popup->findChild<QObject *>(QLatin1String(kKeyboardWatchName), Qt::FindDirectChildrenOnly))
        new KeyboardWatch(popup);
    popup->setAccessibleName(alarmAlertName(reminderTime, comment));
    tellScreenReaders(popup, QAccessible::DescriptionChanged);
    // The value labels tell nothing as their texts change (the clock would speak every second); a
    // screen reader that keeps names it has read is told once a ring that they have new values.
    for (QLabel *label : popup->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!label->accessibleName().isEmpty()) tellScreenReaders(label, QAccessible::NameChanged);
    }
    // A hidden pop-up announces itself as it shows; one on screen already would stay silent.
    if (!popup->isVisible()) return;
    tellScreenReaders(popup, QAccessible::ObjectHide);
    tellScreenReaders(popup, QAccessible::ObjectShow);
}
