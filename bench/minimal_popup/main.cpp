// The least a Qt 6 program can do to put an alarm pop-up on screen at a wall-clock moment, the
// floor that Brantel's pop-up lateness is measured against (bench/desktop_bench.py):
//
//   minimal_popup MOMENT...
//
// Each MOMENT is a wall-clock moment in seconds since the epoch (fractions allowed), each at least
// two seconds after the one before. The window, of the pop-up's outer size and with its hints, is
// built and shown once before any moment, so that it exists, is painted and has its frame's size
// worked out; then it is withdrawn and "ready" is printed. At each moment a kernel timer of the
// wall clock wakes the program, which does nothing but show the window and bring it forward, and
// withdraws it again a second later. The program ends on SIGTERM or SIGINT.

#include <sys/timerfd.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "quit_on_terminate.h"

namespace {

// The pop-up's size outside the window manager's frame, title bar included, and where it stands.
const QSize kOuterSize(343, 185);
const QPoint kPosition(214, 125);
// How long each showing lasts; moments closer than this plus a second would find it still shown.
constexpr int kShownMs = 1000;
constexpr double kMinimumSpacingSeconds = 2.0;

bool parseMoment(const char *text, double &seconds)
{
    char *end = nullptr;
    errno = 0;
    seconds = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(seconds) && seconds > 0;
}

timespec toTimespec(double seconds)
{
    double whole = 0;
    const double fraction = std::modf(seconds, &whole);
    timespec moment{static_cast<time_t>(whole), static_cast<long>(std::llround(fraction * 1e9))};
    if (moment.tv_nsec >= 1'000'000'000L) {
        ++moment.tv_sec;
        moment.tv_nsec -= 1'000'000'000L;
    }
    return moment;
}

QLabel *addLabel(QGridLayout *grid, const QString &text, int row, int column, int columnSpan = 1)
{
    auto *label = new QLabel(text);
    grid->addWidget(label, row, column, 1, columnSpan);
    return label;
}

// A raised panel filling the window with the real pop-up's captions and texts of the same length.
void buildPanel(QWidget *window)
{
    auto *panel = new QFrame(window);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    auto *grid = new QGridLayout(panel);
    addLabel(grid, QStringLiteral("設定時刻"), 0, 0);
    addLabel(grid, QStringLiteral("12:00:00"), 1, 0);
    addLabel(grid, QStringLiteral("現在時刻"), 0, 1);
    addLabel(grid, QStringLiteral("12:00:00"), 1, 1);
    addLabel(grid, QStringLiteral("コメント"), 2, 0, 2);
    addLabel(grid, QStringLiteral("電車の時間"), 3, 0, 2)->setWordWrap(true);
    addLabel(grid, QStringLiteral("クリックすると閉じます！"), 4, 0, 2)->setAlignment(Qt::AlignCenter);
    auto *fill = new QVBoxLayout(window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(panel);
}

class MinimalPopup : public QObject {
public:
    explicit MinimalPopup(std::vector<double> moments)
        : moments_(std::move(moments)),
          window_(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    {
        window_.setWindowTitle(QStringLiteral("minimal_popup"));
        buildPanel(&window_);
        window_.move(kPosition);
        // The client size is only known once the window manager has told its frame; until then
        // the whole outer size is a start.
        window_.setFixedSize(kOuterSize);
        window_.winId();  // makes the native window, whose events are watched below
        window_.windowHandle()->installEventFilter(this);

        timerFd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (timerFd_ < 0) {
            std::perror("minimal_popup: timerfd_create");
            std::exit(1);
        }
        timerNotifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
        connect(timerNotifier_, &QSocketNotifier::activated, this, [this] { onTimer(); });
        hideTimer_.setSingleShot(true);
        connect(&hideTimer_, &QTimer::timeout, &window_, &QWidget::hide);

        // The first showing builds everything a showing needs and tells the frame.
        window_.show();
    }

    ~MinimalPopup() override
    {
        delete timerNotifier_;
        ::close(timerFd_);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!ready_ && event->type() == QEvent::Expose && window_.windowHandle()->isExposed()) {
            ready_ = true;
            window_.windowHandle()->removeEventFilter(this);
            // Taken from the outer size once, while withdrawn, so no showing resizes anything.
            const QMargins frame = window_.windowHandle()->frameMargins();
            QMetaObject::invokeMethod(
                this,
                [this, frame] {
                    window_.hide();
                    window_.setFixedSize(kOuterSize.shrunkBy(frame));
                    window_.move(kPosition);
                    std::printf("ready %d %d %d %d\n", frame.left(), frame.top(), frame.right(), frame.bottom());
                    std::fflush(stdout);
                    armNext();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void armNext()
    {
        if (next_ >= moments_.size()) return;
        itimerspec expiry{};
        expiry.it_value = toTimespec(moments_[next_++]);
        if (::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &expiry, nullptr) != 0) {
            std::perror("minimal_popup: timerfd_settime");
            QApplication::exit(1);
        }
    }

    void onTimer()
    {
        std::uint64_t expirations = 0;
        if (::read(timerFd_, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations)) return;
        // All that a showing is: nothing else runs between the wake-up and these.
        window_.show();
        window_.raise();
        window_.activateWindow();
        hideTimer_.start(kShownMs);
        armNext();
    }

    std::vector<double> moments_;
    std::size_t next_ = 0;
    QWidget window_;
    int timerFd_ = -1;
    QSocketNotifier *timerNotifier_ = nullptr;
    QTimer hideTimer_;
    bool ready_ = false;
};

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    std::vector<double> moments;
    for (int i = 1; i < argc; ++i) {
        double moment = 0;
        if (!parseMoment(argv[i], moment) || (!moments.empty() && moment - moments.back() < kMinimumSpacingSeconds)) {
            std::fprintf(stderr,
                         "usage: minimal_popup MOMENT...\n"
                         "  MOMENT: seconds since the epoch, each at least %.0f s after the one before\n",
                         kMinimumSpacingSeconds);
            return 2;
        }
        moments.push_back(moment);
    }

    if (!quitOnTerminate(app)) return 1;

    MinimalPopup popup(std::move(moments));
    return app.exec();
}
