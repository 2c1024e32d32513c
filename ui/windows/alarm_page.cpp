#include "windows/alarm_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "program/ring.h"
#include "windows/alarm_announcement.h"
#include "windows/form_font.h"
#include "windows/placed_label.h"

AlarmPage::AlarmPage(QWidget *parent) : QFrame(parent)
{
    installAlarmPopupAccessibility();
    setObjectName(QStringLiteral("alarmPage"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setFont(formFont(16));
    setFocusPolicy(Qt::StrongFocus);
    // Named after each reminder as it rings; described as it closes without the keyboard, which
    // is what it has unless it came over this program's own window (windows/alarm_announcement).
    setAccessibleName(QStringLiteral("通知"));
    setAccessibleDescription(alarmAlertDescription(false));

    QLabel *timeCaption = placeLabel(this, "reminderTimeCaption", QStringLiteral("設定時刻"), {8, 8});
    reminderTime_ = placeLabel(this, "reminderTimeLabel", QString(), {8, 24});
    QLabel *clockCaption = placeLabel(this, "clockCaption", QStringLiteral("現在時刻"), {112, 8});
    clock_ = placeLabel(this, "clockLabel", QString(), {112, 24});
    QLabel *commentCaption = placeLabel(this, "commentCaption", QStringLiteral("コメント"), {8, 52});

    comment_ = new QPlainTextEdit(this);
    comment_->setObjectName(QStringLiteral("commentMemo"));
    comment_->setGeometry(8, 72, 305, 41);
    comment_->setFont(formFont(19, true));
    comment_->setReadOnly(true);
    comment_->setTextInteractionFlags(Qt::NoTextInteraction);
    comment_->setFocusPolicy(Qt::NoFocus);
    comment_->setFrameShape(QFrame::NoFrame);
    comment_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    comment_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    comment_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    comment_->document()->setDocumentMargin(0);
    QPalette commentPalette = comment_->palette();
    commentPalette.setColor(QPalette::Base, commentPalette.color(QPalette::Button));
    comment_->setPalette(commentPalette);
    comment_->viewport()->setCursor(Qt::ArrowCursor);

    QLabel *hint = placeLabel(this, "dismissHint", QStringLiteral("クリックすると閉じます！"), {88, 124});

    reminderTime_->setAccessibleName(QStringLiteral("設定時刻"));
    clock_->setAccessibleName(QStringLiteral("現在時刻"));
    comment_->setAccessibleName(QStringLiteral("コメント"));
    comment_->setAccessibleDescription(QStringLiteral("通知する予定のコメント"));

    snoozeMenu_ = new QMenu(this);
    snoozeMenu_->setObjectName(QStringLiteral("snoozeMenu"));
    const struct {
        const char *name;
        QString text;
        int minutes;
    } snoozes[] = {{"snooze5Action", QStringLiteral("5分後に再通知"), 5},
                   {"snooze10Action", QStringLiteral("10分後に再通知"), 10},
                   {"snooze30Action", QStringLiteral("30分後に再通知"), 30}};
    for (const auto &snooze : snoozes) {
        QAction *action = snoozeMenu_->addAction(snooze.text);
        action->setObjectName(QLatin1String(snooze.name));
        const int minutes = snooze.minutes;
        connect(action, &QAction::triggered, this, [this, minutes] { emit snoozeRequested(minutes); });
    }

    // A click anywhere on the panel dismisses the pop-up, whichever of its parts is hit.
    for (QWidget *part : std::initializer_list<QWidget *>{this, timeCaption, reminderTime_, clockCaption, clock_,
                                                          commentCaption, comment_, comment_->viewport(), hint}) {
        part->installEventFilter(this);
    }
}

void AlarmPage::showAlarm(const Ring &ring, const QString &clock)
{
    // The next pop-up in the same window: the menu was the last one's.
    snoozeMenu_->close();
    reminderTime_->setText(ring.reminderTime);
    reminderTime_->adjustSize();
    comment_->setPlainText(ring.comment);
    showClock(clock);
    announceAlarm(this, ring.reminderTime, ring.comment);
}

void AlarmPage::showClock(const QString &clock)
{
    clock_->setText(clock);
    clock_->adjustSize();
}

bool AlarmPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        isVisible()) {
        emit dismissRequested(RingEnd::Click);
        return true;
    }
    // The user asked for the menu: the one moment the pop-up may take the keyboard, which the menu
    // does as it opens.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton &&
        isVisible()) {
        snoozeMenu_->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void AlarmPage::hideEvent(QHideEvent *event)
{
    // The pop-up ended (its display time ran out, say) while the menu was open: nothing is put off.
    snoozeMenu_->close();
    QFrame::hideEvent(event);
}

void AlarmPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) emit dismissRequested(RingEnd::Escape);
    // Every key ends here: none may reach the full layout's controls or the window.
    event->accept();
}
