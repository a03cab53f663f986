#pragma once

#include <cstdint>

// Where the store takes the time from: a label's key is the second it was inserted in.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual int64_t NowSeconds() const = 0;

    // The clock in use: the system's, unless a test or benchmark set another.
    static const Clock& Current();
    // Makes `clock` current (not owned; must outlive its use); nullptr restores the system's.
    static void SetCurrent(const Clock* clock);
};

// A clock that starts at a given second and is one second later at each reading, so that
// labels can be made one after another without waiting.
class SteppingClock final : public Clock {
public:
    explicit SteppingClock(int64_t start) : m_next(start) {}
    int64_t NowSeconds() const override { return m_next++; }

private:
    mutable int64_t m_next;
};

// Waits until the current clock shows a second other than `previous` and returns it. Labels
// are keyed by their second, so commands that add labels one after another wait for the next.
int64_t WaitForNextSecond(int64_t previous);
