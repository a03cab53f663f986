// Another program working on a label file, driven line by line from a test: each command's
// result is written back on a line of its own.
#include "store/CLabelFile.h"
#include "store/Clock.h"

#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

LabelRecord Numbered(const std::string& prefix, long n) {
    LabelRecord label;
    label.Spine = prefix + std::to_string(n);
    label.Title1 = "Title " + std::to_string(n);
    return label;
}

// Inserts and updates labels until killed, reporting each key once its write returned 0.
void Churn(CLabelFile& file, long start) {
    SteppingClock clock(start);
    Clock::SetCurrent(&clock);
    for (long i = 0;; ++i) {
        std::unique_ptr<CLabelHandle> handle;
        if (file.InsertLabel(Numbered("C", i), handle) != StoreResult::Success) {
            std::cout << "insert failed" << std::endl;
            return;
        }
        std::cout << "inserted " << handle->Key() << std::endl;
        handle->Record().Author1 = "Updated " + std::to_string(i);
        if (handle->Update() != 0) {
            std::cout << "update failed" << std::endl;
            return;
        }
        std::cout << "updated " << handle->Key() << std::endl;
    }
}

} // namespace

int main() {
    CLabelFile file;
    std::map<int32_t, std::unique_ptr<CLabelHandle>> handles;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        long a = 0, b = 0;
        if (command == "open") {
            std::string path;
            std::getline(in >> std::ws, path);
            std::cout << static_cast<int>(file.Open(path)) << std::endl;
        } else if (command == "lock" || command == "read") {
            in >> a;
            std::unique_ptr<CLabelHandle> handle;
            const auto r = file.ReadLabel(static_cast<int32_t>(a), handle, command == "lock");
            if (handle && handle->IsLocked()) {
                handles[static_cast<int32_t>(a)] = std::move(handle);
            }
            std::cout << static_cast<int>(r) << std::endl;
        } else if (command == "unlock") {
            in >> a;
            auto it = handles.find(static_cast<int32_t>(a));
            std::cout << (it == handles.end() ? -1 : it->second->Unlock()) << std::endl;
        } else if (command == "close") {
            std::cout << static_cast<int>(file.Close()) << std::endl;
            handles.clear(); // after the close, so that the close is what released their locks
        } else if (command == "insert") {
            in >> a >> b;
            SteppingClock clock(a);
            Clock::SetCurrent(&clock);
            int inserted = 0;
            for (long i = 0; i < b; ++i) {
                std::unique_ptr<CLabelHandle> handle;
                inserted += file.InsertLabel(Numbered("P", a + i), handle) == StoreResult::Success;
            }
            Clock::SetCurrent(nullptr);
            std::cout << inserted << std::endl;
        } else if (command == "add") {
            in >> a;
            SteppingClock clock(a);
            Clock::SetCurrent(&clock);
            std::unique_ptr<CLabelHandle> handle;
            std::cout << static_cast<int>(file.InsertLabel(Numbered("A", a), handle)) << std::endl;
            Clock::SetCurrent(nullptr);
        } else if (command == "update") {
            in >> a;
            std::string title;
            std::getline(in >> std::ws, title);
            auto it = handles.find(static_cast<int32_t>(a));
            if (it != handles.end()) {
                it->second->Record().Title1 = title;
            }
            std::cout << (it == handles.end() ? -1 : it->second->Update()) << std::endl;
        } else if (command == "count") {
            LabelCounts counts;
            const auto r = file.CountLabels(counts);
            std::cout << (r == StoreResult::Success ? counts.Total : -1) << std::endl;
        } else if (command == "delete-file") {
            std::cout << static_cast<int>(file.DeleteFile()) << std::endl;
        } else if (command == "churn") {
            in >> a;
            Churn(file, a);
        } else if (command == "exit") {
            return 0;
        }
    }
    return 0;
}
