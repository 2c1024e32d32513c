#include "windows/day_rule_group.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/system_time_zone.h"
#include "text/shift_jis_text.h"
#include "windows/screen_reader_description.h"

namespace {

struct WeekdayControl {
    const char *name;
    const char *caption;  // UTF-8
    const char *spoken;   // what a screen reader says: "月" alone reads as "つき"
};

const WeekdayControl kWeekdays[7] = {
    {"mondayBox", "月", "月曜日"},   {"tuesdayBox", "火", "火曜日"}, {"wednesdayBox", "水", "水曜日"},
    {"thursdayBox", "木", "木曜日"}, {"fridayBox", "金", "金曜日"},  {"saturdayBox", "土", "土曜日"},
    {"sundayBox", "日", "日曜日"},
};

QCheckBox *makeBox(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    return box;
}

// A date field that Tab leaves as it leaves every other control of the dialog: Qt's date field
// would step through its year, month and day first. Within the field Ctrl with Left or Right and
// a separator typed after a part ("2027/1/15") still move on to the next part: Qt moves there
// through focusNextPrevChild(), so only Tab itself is taken here. A part typed whole moves on by
// itself, so the separator a user types next, writing the date as the field shows it
// ("2027/01/15"), only confirms that move instead of skipping the next part too.
//
// Like the dialog's number fields it lets go of the input method: with the Japanese converter
// left on from the comment, digits typed here would otherwise become an underlined composition
// of full-width digits that the field refuses, and the date typed would be lost. The plug-ins of
// ibus and fcitx5 ask the field's Qt::ImEnabled, which Qt's date field takes from its text field.
class DateField : public QDateEdit {
public:
    explicit DateField(QWidget *parent) : QDateEdit(parent)
    {
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setInputMethodHints(Qt::ImhDate | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImEnabled) return false;
        return QDateEdit::inputMethodQuery(query);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        return QDateEdit::event(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        const bool separator = text == QLatin1String("/");
        if (separator && movedOn_) {
            movedOn_ = false;
            event->accept();
            return;
        }
        const Section before = currentSection();
        QDateEdit::keyPressEvent(event);
        movedOn_ = !text.isEmpty() && text.at(0).isDigit() && currentSection() != before;
    }

    void focusInEvent(QFocusEvent *event) override
    {
        movedOn_ = false;
        QDateEdit::focusInEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        movedOn_ = false;
        QDateEdit::mousePressEvent(event);
    }

private:
    // The last key was a digit that completed its part and moved on to the next.
    bool movedOn_ = false;
};

}  // namespace

DayRuleGroup::DayRuleGroup(QWidget *parent) : QGroupBox(QStringLiteral("鳴らす日"), parent)
{
    setObjectName(QStringLiteral("dayRuleGroup"));
    setFixedSize(kSize);
    createControls();
    describeControls();
    connect(datedBox_, &QCheckBox::toggled, this, &DayRuleGroup::followDateChoice);
    followDateChoice();
}

void DayRuleGroup::createControls()
{
    // Made in tab order.
    for (int day = 0; day < 7; ++day) {
        weekdayBoxes_[day] = makeBox(this, kWeekdays[day].name, QString::fromUtf8(kWeekdays[day].caption),
                                     QRect(6 + 33 * day, 20, 30, 18));
        weekdayBoxes_[day]->setChecked(true);
    }
    restsOnHolidaysBox_ = makeBox(this, "restsOnHolidaysBox", QStringLiteral("祝日は休む"), QRect(6, 42, 120, 18));
    datedBox_ = makeBox(this, "datedBox", QStringLiteral("日付指定"), QRect(6, 66, 88, 18));

    dateField_ = new DateField(this);
    dateField_->setObjectName(QStringLiteral("dateField"));
    dateField_->setGeometry(100, 64, 128, 20);
    dateField_->setCalendarPopup(true);
    dateField_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));

    QWidget *previous = weekdayBoxes_[0];
    for (QWidget *next : {static_cast<QWidget *>(weekdayBoxes_[1]), static_cast<QWidget *>(weekdayBoxes_[2]),
                          static_cast<QWidget *>(weekdayBoxes_[3]), static_cast<QWidget *>(weekdayBoxes_[4]),
                          static_cast<QWidget *>(weekdayBoxes_[5]), static_cast<QWidget *>(weekdayBoxes_[6]),
                          static_cast<QWidget *>(restsOnHolidaysBox_), static_cast<QWidget *>(datedBox_),
                          static_cast<QWidget *>(dateField_)}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

// What a screen reader says of each control.
void DayRuleGroup::describeControls()
{
    describe(this, QStringLiteral("鳴らす日"), QStringLiteral("この時刻を鳴らす曜日か日付を選びます。"));
    for (int day = 0; day < 7; ++day)
        describe(weekdayBoxes_[day], QString::fromUtf8(kWeekdays[day].spoken),
                 QStringLiteral("チェックした曜日に鳴らします。"));
    describe(restsOnHolidaysBox_, QStringLiteral("祝日は休む"),
             QStringLiteral("日本の祝日と休日、自分で決めた休みの日には鳴らしません。"));
    describe(datedBox_, QStringLiteral("日付指定"),
             QStringLiteral("曜日の代わりに、指定した日付の一日だけ鳴らします。"));
    describe(dateField_, QStringLiteral("鳴らす日付"), QStringLiteral("日付指定のときに鳴らす日付です。"));
    // The field's own text field takes the focus on its behalf, and is read as the field.
    if (auto *text = dateField_->findChild<QLineEdit *>())
        describe(text, QStringLiteral("鳴らす日付"), QStringLiteral("日付指定のときに鳴らす日付です。"));
}

void DayRuleGroup::followDateChoice()
{
    const bool dated = datedBox_->isChecked();
    for (QCheckBox *box : weekdayBoxes_) box->setEnabled(!dated);
    dateField_->setEnabled(dated);
}

void DayRuleGroup::showRule(const DayRule &rule, CalendarDate suggestedDate)
{
    for (int day = 0; day < 7; ++day)
        weekdayBoxes_[day]->setChecked(rule.weekdays() & weekdayBit(static_cast<Weekday>(day)));
    restsOnHolidaysBox_->setChecked(rule.restsOnHolidays());
    dateField_->setDate(SystemTimeZone::toQDate(rule.date().value_or(suggestedDate)));
    datedBox_->setChecked(rule.date().has_value());
    followDateChoice();
}

CalendarDate DayRuleGroup::shownDate() const { return SystemTimeZone::fromQDate(dateField_->date()); }

DayRule DayRuleGroup::ruleOn(const DayRule &base) const
{
    DayRule rule = base;
    WeekdaySet weekdays = 0;
    for (int day = 0; day < 7; ++day)
        if (weekdayBoxes_[day]->isChecked()) weekdays |= weekdayBit(static_cast<Weekday>(day));
    rule.setWeekdays(weekdays);
    rule.setRestsOnHolidays(restsOnHolidaysBox_->isChecked());
    rule.setDate(datedBox_->isChecked() ? std::optional<CalendarDate>(shownDate()) : std::nullopt);
    return rule;
}

QString DayRuleGroup::problem(std::int64_t reminderTimeMs, CalendarDate today, std::int64_t nowMs) const
{
    if (datedBox_->isChecked()) {
        if (momentHasPassed(shownDate(), reminderTimeMs, today, nowMs)) return FromShiftJis(kPastMomentMessage);
        return {};
    }
    if (ruleOn(DayRule()).weekdays() == 0) return FromShiftJis(kNoWeekdayMessage);
    return {};
}

QWidget *DayRuleGroup::firstInTabOrder() const { return weekdayBoxes_[0]; }

QWidget *DayRuleGroup::lastInTabOrder() const { return dateField_; }
