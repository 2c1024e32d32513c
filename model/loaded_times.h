#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "time_of_day.h"

// The times of the rows a load read, row 1 first: each as it parsed, or nothing where it did not.
// Every parsed time is a whole number of milliseconds below a day, so each is held in 4 bytes
// rather than as an optional double (16): a table may hold tens of thousands of rows, and the
// program keeps these while it waits in the notification area.
class LoadedTimes {
public:
    LoadedTimes() = default;
    LoadedTimes(std::initializer_list<std::optional<TimeOfDay>> times);
    LoadedTimes(const std::vector<std::optional<TimeOfDay>> &times);  // NOLINT: a list of times is one

    void reserve(std::size_t count) { milliseconds_.reserve(count); }
    void push_back(std::optional<TimeOfDay> time);
    std::size_t size() const { return milliseconds_.size(); }
    bool empty() const { return milliseconds_.empty(); }

    // The time of row `index + 1`, exactly as it parsed.
    std::optional<TimeOfDay> operator[](std::size_t index) const;
    // The same in milliseconds since midnight.
    std::optional<std::int64_t> millisecondsAt(std::size_t index) const;

    bool operator==(const LoadedTimes &other) const { return milliseconds_ == other.milliseconds_; }
    bool operator!=(const LoadedTimes &other) const { return !(*this == other); }

    class const_iterator {
    public:
        const_iterator(const LoadedTimes &times, std::size_t index) : times_(&times), index_(index) {}
        std::optional<TimeOfDay> operator*() const { return (*times_)[index_]; }
        const_iterator &operator++()
        {
            ++index_;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return index_ != other.index_; }

    private:
        const LoadedTimes *times_;
        std::size_t index_;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    static constexpr std::int32_t kNotATime = -1;
    std::vector<std::int32_t> milliseconds_;
};
