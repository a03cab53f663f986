#pragma once

#include "CLabelHandle.h"
#include "CLabelSummary.h"
#include "LabelRecord.h"
#include "StoreResult.h"

#include "recman/Engine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The order labels are retrieved in, each by the key of the same number.
enum class RetrievalOrder : int32_t { DateTimeAdded = 0, Spine = 1, Author1 = 2, Title1 = 3 };

// What a retrieval looks for: texts the spine, author 1 and title 1 begin with (any case;
// empty: any), and states joined by "or" (none set: any).
struct RetrievalCriteria {
    std::string Spine, Author, Title;
    bool NotEdited = false, Edited = false, NotMarked = false, Marked = false, Printed = false;
    RetrievalOrder Order = RetrievalOrder::DateTimeAdded;
};

// The four numbers of the statistics.
struct LabelCounts {
    int32_t Total = 0, Edited = 0, Marked = 0, Printed = 0;
};

// Told when retrieval's single match cannot be opened because its lock is held (7 by another
// program, 8 by this one), with the label's spine as the list shows it.
using RetrievalNotice = std::function<void(StoreResult result, const std::string& spine)>;

// One open label file. Every read, write, lock and deletion of labels goes through it. It
// remembers the labels this program holds locked in it (so one label cannot be opened twice)
// and a label count. Several programs may have one file open; record locks keep them apart.
class CLabelFile {
public:
    CLabelFile() = default;
    ~CLabelFile();
    CLabelFile(const CLabelFile&) = delete;
    CLabelFile& operator=(const CLabelFile&) = delete;

    // Makes a new label file (never replacing one: 1 when the path exists) and opens it.
    // 0, 1, 2 (a file is open), 5, 6 (no full path), 11.
    StoreResult Create(const std::string& path);
    // 0, 1, 2 (a file is open), 5 (not found), 6 (no full path), 11 (not a label file).
    // Sets the label count to the file's total.
    StoreResult Open(const std::string& path);
    // 0, or 1 with the file still open. Releases every record lock of this file.
    StoreResult Close();
    // Closes the file and removes it from the disk with the engine's files beside it.
    // 0, 1 (not closed), 3 (closed but not removed: also while another program has the file
    // open, or when this user may not change it).
    StoreResult DeleteFile();

    bool IsOpen() const { return !m_path.empty(); }
    // Whether this user may only read the open file: every change then gives 12.
    bool IsReadOnly() const { return recman::IsReadOnly(m_block); }
    const std::string& GetPath() const { return m_path; }
    int32_t GetLabelCount() const { return m_labelCount; }

    // Reads the label with `key`. With `lock`, takes its record lock: 8 when this program holds
    // it already, 7 when another does. 9 when it is gone, 1 on other failures. On 0 `handle`
    // receives the label (locked as asked).
    StoreResult ReadLabel(int32_t key, std::unique_ptr<CLabelHandle>& handle, bool lock);
    // Adds `record` as a new label keyed by the current second, and locks it. 10 (too long),
    // 4 (disk full), 12 (read-only file) and 1 write nothing. From the write on, `handle` receives
    // the label whatever the result: 0 locked, 7 or 1 when the lock could not be taken.
    StoreResult InsertLabel(const LabelRecord& record, std::unique_ptr<CLabelHandle>& handle);

    // Finds the labels that match. When exactly one matched, it is opened through ReadLabel
    // (with `lock`) into `handle` and `list` stays empty; otherwise `list` gets one summary per
    // match in the order asked. `count` is the number of matches. 0, 1, 7 or 8.
    StoreResult Retrieve(const RetrievalCriteria& criteria, int32_t& count,
                         std::vector<CLabelSummary>& list, std::unique_ptr<CLabelHandle>& handle,
                         bool lock, const RetrievalNotice& notice = {});
    // Hands every label that matches to `visit`, read whole and in the order asked, in one
    // read of the file and without locks (for export: nothing is opened, a single match goes
    // to `visit` like any other). 0, or 1 when the file could not be read (labels may have been
    // handed over before the failure).
    StoreResult
    RetrieveLabels(const RetrievalCriteria& criteria,
                   const std::function<void(int32_t key, const LabelRecord& label)>& visit);
    // Counts all labels, the edited (status 1), the marked and the printed ones. 0, or 1 with
    // the counts taken so far.
    StoreResult CountLabels(LabelCounts& counts);

    // Checks the whole file: the storage's integrity, every label's stored layout and keys, and
    // the counts against the labels themselves. Each fault found is added to `problems`. 0 when
    // the check ran (the file is sound when nothing was added), 1 when it could not run.
    StoreResult CheckFile(std::vector<std::string>& problems);

    // The locked-labels list, kept by the handles.
    bool IsLocked(int32_t key) const;
    void AddLocked(CLabelHandle* handle);
    void RemoveLocked(int32_t key);

private:
    friend class CLabelHandle;

    // One engine call with this file's position block; key buffers are 255 bytes or longer.
    int Engine(uint16_t operation, void* data, uint16_t* dataLength, void* keyBuffer,
               uint16_t keyLength, int8_t keyNumber);
    int GetEqual(int32_t key, bool lock);
    // The position of the engine's current record; false when there is none.
    bool CurrentPosition(uint32_t& position);
    // Tells `handle` where its label, the engine's current record, is stored.
    void NotePosition(CLabelHandle& handle);
    StoreResult LockNewLabel(std::unique_ptr<CLabelHandle>& handle);
    // A count's filter: the 4-byte number at `offset`, which key `keyNumber` holds, equals
    // `value`.
    struct CountTerm {
        uint16_t offset;
        int32_t value;
        int8_t keyNumber;
    };
    int CountMatching(const CountTerm* term, int32_t& count);
    void ForgetLocked(const CLabelHandle* handle);

    std::string m_path;
    int32_t m_labelCount = 0;
    std::vector<CLabelHandle*> m_lockedLabels;
    recman::PositionBlock m_block;
};
