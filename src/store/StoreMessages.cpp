#include "StoreMessages.h"

namespace StoreMessages {

std::string Format(std::string_view text, std::string_view argument) {
    std::string out(text);
    const auto at = out.find("%s");
    if (at != std::string::npos) {
        out.replace(at, 2, argument);
    }
    return out;
}

std::string ForRead(StoreResult result, std::string_view spine, std::string_view otherwise) {
    switch (result) {
    case StoreResult::LockedByAnother:
        return Format(LockedByAnother, spine);
    case StoreResult::LockedByYou:
        return Format(LockedByYou, spine);
    case StoreResult::DeletedByAnother:
        return Format(DeletedByAnother, spine);
    case StoreResult::ServerNotReachable:
        return std::string(ServerNotReachable);
    default:
        return Format(otherwise, spine);
    }
}

std::string_view ForOpen(StoreResult result) {
    switch (result) {
    case StoreResult::FileNotFound:
        return FileNotFound;
    case StoreResult::NotALabelFile:
        return NotALabelFile;
    default:
        return Unless(result, CouldNotOpen);
    }
}

std::string_view Unless(StoreResult result, std::string_view otherwise) {
    return result == StoreResult::ServerNotReachable ? ServerNotReachable : otherwise;
}

} // namespace StoreMessages
