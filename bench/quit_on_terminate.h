#pragma once

// For the benchmarks' floor programs: SIGTERM or SIGINT ends the event loop, so that the program
// ends as a Qt program does, the way the benchmark stops Brantel.

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace quit_on_terminate_detail {

inline int signalPipe[2] = {-1, -1};

// A signal handler may only do async-signal-safe things, so it just wakes the event loop.
inline void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace quit_on_terminate_detail

// Call once, after the application is made; false when the signals cannot be caught.
inline bool quitOnTerminate(QCoreApplication &app)
{
    using namespace quit_on_terminate_detail;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return false;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}
