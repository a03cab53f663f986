#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace recman {

// One record of a walk's answer: its position and its extracted fields (or, when the walk asks
// for whole records, the record itself).
struct WalkMatch {
    uint32_t position = 0;
    std::string bytes;
};

// What a walk asks for besides the matching records.
struct WalkOptions {
    // Only count the matches: `matches` stays empty and `count` holds their number, and the
    // file's place on its key path is left as it was.
    bool countOnly = false;
    // Start at the first record of the key path, as after Get First, wherever the file stands.
    bool fromStart = false;
    // Hand out each matching record whole instead of its extracted fields.
    bool wholeRecords = false;
    // When set, each match is handed here, in order, instead of being kept in the answer, so a
    // walk over a large file holds one record at a time (when its order comes from an index).
    std::function<void(WalkMatch&&)> onMatch;
    // Asked once every match has been handed out, in the same read: whether the caller needs to
    // know if the last answer of the call-by-call walk held the last match alone. Not set or
    // answered no: false.
    std::function<bool()> needLastAnswer;
};

// What the calls "UC", then "EG" until the end of the file, answer together.
struct WalkAnswer {
    std::vector<WalkMatch> matches; // in the walked key's order
    int64_t count = 0;              // the number of matches
    // Whether the last call (the one that met the end) answered the last match and nothing else.
    bool lastAnswerHeldLastMatchAlone = false;
};

// The call-by-call walk over a key path, seen from the rejected runs between the matches: the
// limits only decide where one call ends and the next begins, and so which matches the last
// call answers. `gaps` holds, for M matches, M + 1 counts: the records rejected before the first
// match, between each two, and after the last. `rejectLimit` 0 means no limit.
bool LastAnswerHoldsLastMatchAlone(const std::vector<int64_t>& gaps, uint16_t recordLimit,
                                   uint16_t rejectLimit);

} // namespace recman
