#pragma once

#include "MappedFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An ELF file mapped read-only, with what the module walk and the version values need: its
// class and machine, whether it is a program or a shared library, its dynamic section's
// DT_NEEDED, DT_SONAME, DT_RPATH and DT_RUNPATH, and the notes it carries. Every offset read
// from the file is checked against the file size; a file whose headers or dynamic section lie
// outside it is not an image.
class ElfImage {
public:
    enum class Kind { Program, Library };

    struct Note {
        std::string owner;
        std::uint32_t type = 0;
        std::string descriptor;
    };

    // Maps `path` and reads its headers; returns the mapping's status (MappedFile::Status).
    int Open(const std::string& path);
    bool IsImage() const { return m_isImage; }

    int Class() const { return m_class; } // 1: 32-bit, 2: 64-bit
    int Machine() const { return m_machine; }
    bool BigEndian() const { return m_big; }
    Kind GetKind() const { return m_kind; }

    const std::vector<std::string>& Needed() const { return m_needed; }
    const std::optional<std::string>& SoName() const { return m_soName; }
    const std::optional<std::string>& RPath() const { return m_rpath; }
    const std::optional<std::string>& RunPath() const { return m_runPath; }

    // The notes of the note sections, or of the note segments when the file has no section
    // table. A note that does not fit ends its section.
    std::vector<Note> Notes() const;

private:
    bool ReadHeaders();
    bool ReadDynamic(std::uint64_t offset, std::uint64_t size);
    std::optional<std::uint64_t> Field(std::uint64_t offset, int width32, int width64) const;
    std::optional<std::uint64_t> AddressToOffset(std::uint64_t address) const;
    void ReadNotes(std::uint64_t offset, std::uint64_t size, std::uint64_t align,
                   std::vector<Note>& notes) const;

    struct Segment {
        std::uint32_t type = 0;
        std::uint64_t offset = 0, address = 0, fileSize = 0, align = 0;
    };

    MappedFile m_file;
    bool m_isImage = false;
    int m_class = 0;
    int m_machine = 0;
    bool m_big = false;
    Kind m_kind = Kind::Library;
    bool m_pie = false;
    std::vector<Segment> m_segments;
    std::vector<std::string> m_needed;
    std::optional<std::string> m_soName;
    std::optional<std::string> m_rpath;
    std::optional<std::string> m_runPath;
};
