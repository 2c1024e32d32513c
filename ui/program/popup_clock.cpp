#include "program/popup_clock.h"

#include <limits>

#include "alarm_texts.h"
#include "program/clock.h"
#include "program/second_ticker.h"
#include "text/shift_jis_text.h"

PopupClock::PopupClock(const Clock &clock, QObject *parent)
    : QObject(parent), clock_(clock), ticker_(new SecondTicker(clock, this))
{
    ticker_->setObjectName(QStringLiteral("popupClockTicker"));
    connect(ticker_, &SecondTicker::tick, this, &PopupClock::tick);
}

void PopupClock::setTo(const QDateTime &now) { text_ = FromShiftJis(clockText(now.time().msecsSinceStartOfDay())); }

void PopupClock::start(std::int32_t displaySeconds)
{
    displaySeconds_ = displaySeconds;
    elapsedTicks_ = 0;
    ticker_->start();
}

void PopupClock::stop() { ticker_->stop(); }

void PopupClock::tick()
{
    setTo(clock_.now());
    emit ticked(text_);
    if (displaySeconds_ > 0 && elapsedTicks_ >= displaySeconds_) {
        // What the pop-up's end starts (the next pop-up among them) has the last word: nothing of
        // this one is counted after it.
        emit displayTimeOver();
        return;
    }
    if (elapsedTicks_ < std::numeric_limits<std::int32_t>::max()) ++elapsedTicks_;
}
