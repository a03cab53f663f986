#pragma once

#include <cstdint>
#include <string>

// One listed label: its key, the beginnings of spine, author 1 and title 1, and its numbers.
struct CLabelSummary {
    int32_t Key = 0;
    std::string Spine;
    std::string Author1;
    std::string Title1;
    int32_t Copies = 0;
    int32_t EditStatus = 0;
    int32_t PrintStatus = 0;

    // Texts are flattened (CR to space, LF dropped) and trailing white space is removed.
    CLabelSummary(int32_t key, const std::string& spine, const std::string& author1,
                  const std::string& title1, int32_t copies, int32_t editStatus,
                  int32_t printStatus);
};
