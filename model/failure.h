#pragma once

#include <exception>

#include "sjis.h"

// A failure that ends the event being handled and is shown in the error box. Its message is in
// the program's own text (Shift-JIS bytes); the window layer converts it for display.
class Failure : public std::exception {
public:
    explicit Failure(Bytes message) : message_(std::move(message)) {}
    const Bytes &message() const { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    Bytes message_;
};
