#include "Clock.h"

#include <chrono>
#include <thread>

namespace {

class SystemClock final : public Clock {
public:
    int64_t NowSeconds() const override {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
};

const Clock* g_clock = nullptr;

} // namespace

const Clock& Clock::Current() {
    static const SystemClock systemClock;
    return g_clock ? *g_clock : systemClock;
}

void Clock::SetCurrent(const Clock* clock) {
    g_clock = clock;
}

int64_t WaitForNextSecond(int64_t previous) {
    for (;;) {
        const int64_t now = Clock::Current().NowSeconds();
        if (now != previous) {
            return now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
