#pragma once

#include "LabelRecord.h"

#include <cstdint>

class CLabelFile;

// One label read for editing or changing: its own copy of the label, the file it belongs to
// (not owned; must outlive the handle), its key, and whether it holds the label's record lock.
// Whoever receives a handle owns it; destroying it releases the lock.
class CLabelHandle {
public:
    ~CLabelHandle();
    CLabelHandle(const CLabelHandle&) = delete;
    CLabelHandle& operator=(const CLabelHandle&) = delete;

    // The label; callers change it in place before Update.
    LabelRecord& Record() { return m_record; }
    const LabelRecord& Record() const { return m_record; }
    int32_t Key() const { return m_key; }
    CLabelFile* File() const { return m_file; }
    bool IsLocked() const { return m_locked; }

    // Writes the record over the stored label (new sort texts included). 0, or 1 when the
    // engine refuses (another holds the lock, the label is gone) or the record would be longer
    // than 1500 bytes, 4 when the disk is full, 12 when the file may only be read; on any of
    // them nothing is written.
    int Update();
    // Removes the label from the file. 0: the handle holds no lock any more and must only be
    // destroyed. 1 (or 12 for a read-only file): nothing changed.
    int Delete();
    // Releases the record lock. 0, or 1 with the handle still locked.
    int Unlock();

private:
    friend class CLabelFile;
    CLabelHandle(const LabelRecord& record, CLabelFile* file, int32_t key, bool locked);
    // Makes the stored label current in the engine and gives its position; false on failure.
    bool Position(uint32_t& position);

    LabelRecord m_record;
    CLabelFile* m_file;
    int32_t m_key;
    bool m_locked;
    // Where the label is stored, once known: a label keeps its position for as long as it is
    // stored, so releasing its lock needs no read.
    uint32_t m_position = 0;
    bool m_positionKnown = false;
};
