#include "ExtendedWalk.h"

namespace recman {

bool LastAnswerHoldsLastMatchAlone(const std::vector<int64_t>& gaps, uint16_t recordLimit,
                                   uint16_t rejectLimit) {
    if (gaps.size() < 2 || recordLimit == 0) {
        return false; // no match at all
    }
    // The state of the call in progress: matches answered and records rejected so far.
    int64_t answered = 0, rejected = 0;
    auto reject = [&](int64_t run) {
        if (rejectLimit == 0 || rejected + run < rejectLimit) {
            rejected += run;
            return;
        }
        // The call ends on the record that reaches the limit; the next ones go on with the rest
        // of the run, a limit's worth each.
        answered = 0;
        rejected = (rejected + run - rejectLimit) % rejectLimit;
    };
    for (size_t i = 0; i + 1 < gaps.size(); ++i) {
        reject(gaps[i]);
        if (++answered == recordLimit) {
            answered = rejected = 0; // the call ends on this match
        }
    }
    reject(gaps.back());
    // The last call meets the end with what it answered since it began.
    return answered == 1;
}

} // namespace recman
