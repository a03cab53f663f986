#include "LabelRecord.h"

#include <utility>

LabelRecord::LabelRecord(std::string spine, std::string pocket1Head, std::string author1,
                         std::string title1, std::string pocket2Head, std::string author2,
                         std::string title2, int32_t copies, std::string extra1Text,
                         std::string extra1Numbers, std::string extra2Text,
                         std::string extra2Numbers, int32_t editStatus, int32_t printStatus)
    : Spine(std::move(spine)), Pocket1Head(std::move(pocket1Head)), Author1(std::move(author1)),
      Title1(std::move(title1)), Pocket2Head(std::move(pocket2Head)), Author2(std::move(author2)),
      Title2(std::move(title2)), Copies(copies), Extra1Text(std::move(extra1Text)),
      Extra1Numbers(std::move(extra1Numbers)), Extra2Text(std::move(extra2Text)),
      Extra2Numbers(std::move(extra2Numbers)), EditStatus(editStatus), PrintStatus(printStatus) {}
