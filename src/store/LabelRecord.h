#pragma once

#include <cstdint>
#include <string>

// The label formats; the number is the value kept in the settings.
enum class LabelFormat : int32_t { SL4 = 0, SL6 = 1, SLB = 2, SP1 = 3 };

enum EditStatus : int32_t { NotEdited = 0, Edited = 1 };

enum PrintStatus : int32_t { NotMarked = 0, Marked = 1, Printed = 2 };

// One label in memory. Texts are library text (MARC-8 bytes), lines separated by CR LF.
// A plain value: copied whole wherever it changes owner. It does not know its key.
struct LabelRecord {
    std::string Spine;
    std::string Pocket1Head;
    std::string Author1;
    std::string Title1;
    std::string Pocket2Head;
    std::string Author2;
    std::string Title2;
    int32_t Copies = 1;
    std::string Extra1Text;
    std::string Extra1Numbers;
    std::string Extra2Text;
    std::string Extra2Numbers;
    int32_t EditStatus = NotEdited;
    int32_t PrintStatus = NotMarked;

    LabelRecord() = default;
    LabelRecord(std::string spine, std::string pocket1Head, std::string author1, std::string title1,
                std::string pocket2Head, std::string author2, std::string title2, int32_t copies,
                std::string extra1Text, std::string extra1Numbers, std::string extra2Text,
                std::string extra2Numbers, int32_t editStatus, int32_t printStatus);

    bool operator==(const LabelRecord&) const = default;
};
