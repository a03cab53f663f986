#include "LabelInsertion.h"

#include "Clock.h"

namespace {

constexpr int kAttempts = 3;

} // namespace

StoreResult InsertLabelInFreeSecond(CLabelFile& file, const LabelRecord& record,
                                    std::unique_ptr<CLabelHandle>& handle) {
    StoreResult result = StoreResult::Refused;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) {
            WaitForNextSecond(Clock::Current().NowSeconds());
        }
        result = file.InsertLabel(record, handle);
        if (result != StoreResult::Refused || handle) {
            break;
        }
    }
    return result;
}
