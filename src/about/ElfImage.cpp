/*
 * Reads an ELF file through a read-only mapping: its identity, its program headers and its dynamic
 * section, and its notes on request. Open clears every earlier result before it maps the file.
 * ReadHeaders checks the header, records the segments and hands the PT_DYNAMIC segment to
 * ReadDynamic, which collects the needed libraries, SONAME, RPATH, RUNPATH and PIE flag;
 * ReadHeaders then decides between program and library. Byte order and the 32- or 64-bit layout
 * come from the identification bytes.
 */
#include "ElfImage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t PtLoad = 1;
constexpr std::uint32_t PtDynamic = 2;
constexpr std::uint32_t PtInterp = 3;
constexpr std::uint32_t PtNote = 4;
constexpr std::uint32_t ShtNote = 7;
constexpr std::uint64_t EtExec = 2;
constexpr std::uint64_t EtDyn = 3;
constexpr std::int64_t DtNull = 0, DtNeeded = 1, DtStrTab = 5, DtStrSize = 10, DtSoName = 14,
                       DtRPath = 15, DtRunPath = 29, DtFlags1 = 0x6ffffffb;
constexpr std::uint64_t Df1Pie = 0x08000000;
// More entries than any real file has; a hostile count is not walked for minutes.
constexpr std::uint64_t MaxEntries = 65536;

} // namespace

int ElfImage::Open(const std::string& path) {
    m_isImage = false;
    m_segments.clear();
    m_needed.clear();
    m_soName.reset();
    m_pie = false;
    m_rpath.reset();
    m_runPath.reset();
    m_file.Open(path);
    m_isImage = m_file.GetStatus() == MappedFile::Opened && ReadHeaders();
    return m_file.GetStatus();
}

// Reads width32 or width64 bytes according to the class, in the file's byte order, so m_class and
// m_big must already be set.
std::optional<std::uint64_t> ElfImage::Field(std::uint64_t offset, int width32, int width64) const {
    return m_file.Read(offset, m_class == 2 ? width64 : width32, m_big);
}

bool ElfImage::ReadHeaders() {
    const unsigned char* ident = m_file.At(0, 16);
    // The file must carry the magic, a class of 1 or 2 (2 is 64-bit) and a data encoding of 1 or 2
    // (2 is big-endian).
    if (!ident ||
        std::memcmp(ident,
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        (ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) {
        return false;
    }
    m_class = ident[4];
    m_big = ident[5] == 2;
    const bool wide = m_class == 2;
    const auto type = m_file.Read(16, 2, m_big);
    const auto machine = m_file.Read(18, 2, m_big);
    const auto phoff = Field(wide ? 32 : 28, 4, 8);
    const auto phentsize = m_file.Read(wide ? 54 : 42, 2, m_big);
    const auto phnum = m_file.Read(wide ? 56 : 44, 2, m_big);
    // Only executables and shared objects are taken, so relocatable objects and core files are not
    // images here.
    if (!type || !machine || !phoff || !phentsize || !phnum ||
        (*type != EtExec && *type != EtDyn)) {
        return false;
    }
    m_machine = static_cast<int>(*machine);
    const std::uint64_t entrySize = wide ? 56 : 32;
    // Both counts are 16-bit fields, so their product cannot overflow. With the whole table inside
    // the file and each entry at least the standard size, the unchecked reads in the loop stay in
    // bounds. A file with no program headers passes.
    if (*phnum > 0 && (*phentsize < entrySize || !m_file.Has(*phoff, *phnum * *phentsize))) {
        return false;
    }
    bool interpreter = false;
    std::optional<Segment> dynamic;
    for (std::uint64_t index = 0; index < *phnum; ++index) {
        const std::uint64_t at = *phoff + index * *phentsize;
        Segment segment;
        segment.type = static_cast<std::uint32_t>(*m_file.Read(at, 4, m_big));
        segment.offset = *Field(at + (wide ? 8 : 4), 4, 8);
        segment.address = *Field(at + (wide ? 16 : 8), 4, 8);
        segment.fileSize = *Field(at + (wide ? 32 : 16), 4, 8);
        segment.align = *Field(at + (wide ? 48 : 28), 4, 8);
        interpreter = interpreter || segment.type == PtInterp;
        if (segment.type == PtDynamic) {
            dynamic = segment;
        }
        m_segments.push_back(segment);
    }
    // A dynamic section that cannot be read means the file is not an image. A file without one is
    // accepted with no needed libraries.
    if (dynamic && !ReadDynamic(dynamic->offset, dynamic->fileSize)) {
        return false;
    }
    m_kind = Kind::Library;
    // A position-independent program is ET_DYN like a library; DF_1_PIE tells them apart, and
    // older linkers leave a program with an interpreter but without a SONAME.
    if (*type == EtExec || m_pie || (interpreter && !m_soName)) {
        m_kind = Kind::Program;
    }
    return true;
}

// Only PT_LOAD segments translate, and only within their file size. Writing the test as a
// subtraction avoids overflow when adding address and size. For example, a segment at address
// 0x1000 with offset 0x400 and file size 0x200 maps 0x1080 to 0x480.
std::optional<std::uint64_t> ElfImage::AddressToOffset(std::uint64_t address) const {
    for (const Segment& segment : m_segments) {
        if (segment.type == PtLoad && segment.address <= address &&
            address - segment.address < segment.fileSize) {
            const std::uint64_t offset = segment.offset + (address - segment.address);
            if (m_file.Has(offset, 0)) {
                return offset;
            }
        }
    }
    return std::nullopt;
}

bool ElfImage::ReadDynamic(std::uint64_t offset, std::uint64_t size) {
    const int width = m_class == 2 ? 8 : 4;
    if (!m_file.Has(offset, size)) {
        return false;
    }
    std::vector<std::pair<std::int64_t, std::uint64_t>> entries;
    // Each entry is two words. The loop stops at DT_NULL, at the end of the segment, or after
    // MaxEntries entries.
    for (std::uint64_t at = offset; at + 2 * width <= offset + size; at += 2 * width) {
        const auto tag = m_file.Read(at, width, m_big);
        const auto value = m_file.Read(at + width, width, m_big);
        // 32-bit tags are sign-extended, so tags with the high bit set compare as they would in a
        // 64-bit file.
        const std::int64_t signedTag =
            width == 8 ? static_cast<std::int64_t>(*tag) : static_cast<std::int32_t>(*tag);
        if (signedTag == DtNull || entries.size() >= MaxEntries) {
            break;
        }
        entries.emplace_back(signedTag, *value);
    }
    std::optional<std::uint64_t> table;
    std::uint64_t tableSize = 0;
    std::uint64_t flags1 = 0;
    // A first pass finds the string table, its size and the flags, because these may come after
    // the entries that use them. A later duplicate overrides an earlier one.
    for (const auto& [tag, value] : entries) {
        if (tag == DtStrTab) {
            table = AddressToOffset(value);
        } else if (tag == DtStrSize) {
            tableSize = value;
        } else if (tag == DtFlags1) {
            flags1 = value;
        }
    }
    const bool named = std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.first == DtNeeded || entry.first == DtSoName;
    });
    // When there is no string table inside the file, the file still counts as an image only if it
    // has no NEEDED or SONAME entry.
    if (!table || !m_file.Has(*table, tableSize)) {
        return !named;
    }
    const auto text = [&](std::uint64_t index) -> std::optional<std::string> {
        // A string must end inside the table. With a tableSize of 10 and an index of 7, at most
        // two characters plus the NUL fit, and anything longer or unterminated yields none.
        if (index >= tableSize) {
            return std::nullopt;
        }
        auto found = m_file.CString(*table + index);
        if (found && found->size() >= tableSize - index) {
            return std::nullopt; // runs past the string table
        }
        return found;
    };
    for (const auto& [tag, value] : entries) {
        auto found = (tag == DtNeeded || tag == DtSoName || tag == DtRPath || tag == DtRunPath)
                         ? text(value)
                         : std::nullopt;
        if (!found) {
            // An unreadable NEEDED or SONAME rejects the whole file, while an unreadable RPATH or
            // RUNPATH is just left out.
            if (tag == DtNeeded || tag == DtSoName) {
                return false;
            }
            continue;
        }
        if (tag == DtNeeded) {
            m_needed.push_back(*found);
        } else if (tag == DtSoName) {
            m_soName = *found;
        } else if (tag == DtRPath) {
            m_rpath = *found;
        } else {
            m_runPath = *found;
        }
    }
    m_pie = (flags1 & Df1Pie) != 0;
    return true;
}

std::vector<ElfImage::Note> ElfImage::Notes() const {
    std::vector<Note> notes;
    if (!m_isImage) {
        return notes;
    }
    const bool wide = m_class == 2;
    const auto shoff = Field(wide ? 40 : 32, 4, 8);
    const auto shentsize = m_file.Read(wide ? 58 : 46, 2, m_big);
    const auto shnum = m_file.Read(wide ? 60 : 48, 2, m_big);
    const std::uint64_t entrySize = wide ? 64 : 40;
    // Notes come from SHT_NOTE sections when the section table is usable, and only without such a
    // table do PT_NOTE segments serve. A usable table with no note sections gives no notes.
    const bool sections = shoff && shentsize && shnum && *shoff != 0 && *shnum > 0 &&
                          *shentsize >= entrySize && m_file.Has(*shoff, *shnum * *shentsize);
    if (sections) {
        for (std::uint64_t index = 0; index < *shnum; ++index) {
            const std::uint64_t at = *shoff + index * *shentsize;
            if (*m_file.Read(at + 4, 4, m_big) == ShtNote) {
                ReadNotes(*Field(at + (wide ? 24 : 16), 4, 8), *Field(at + (wide ? 32 : 20), 4, 8),
                          *Field(at + (wide ? 48 : 32), 4, 8), notes);
            }
        }
        return notes;
    }
    for (const Segment& segment : m_segments) {
        if (segment.type == PtNote) {
            ReadNotes(segment.offset, segment.fileSize, segment.align, notes);
        }
    }
    return notes;
}

void ElfImage::ReadNotes(std::uint64_t offset, std::uint64_t size, std::uint64_t align,
                         std::vector<Note>& notes) const {
    if (!m_file.Has(offset, size)) {
        return;
    }
    // Note fields are padded to 8 bytes only when the alignment is 8 and to 4 otherwise, so a
    // 5-byte name takes 8 bytes either way.
    const std::uint64_t step = align == 8 ? 8 : 4;
    const auto padded = [step](std::uint64_t length) { return (length + step - 1) / step * step; };
    const std::uint64_t end = offset + size;
    std::uint64_t at = offset;
    while (end - at >= 12) {
        const std::uint64_t nameSize = *m_file.Read(at, 4, m_big);
        const std::uint64_t descSize = *m_file.Read(at + 4, 4, m_big);
        const std::uint64_t type = *m_file.Read(at + 8, 4, m_big);
        const std::uint64_t name = at + 12;
        // Both padded parts must fit in what is left. The checks are written as subtractions so
        // they cannot wrap. A bad note ends the reading and keeps the notes already read.
        if (padded(nameSize) > end - name || padded(descSize) > end - name - padded(nameSize)) {
            return;
        }
        const std::uint64_t desc = name + padded(nameSize);
        Note note;
        const char* owner = reinterpret_cast<const char*>(m_file.At(name, nameSize));
        // The owner stops at its first NUL within nameSize, while the descriptor keeps all
        // descSize bytes.
        note.owner.assign(owner ? owner : "", owner ? strnlen(owner, nameSize) : 0);
        note.type = static_cast<std::uint32_t>(type);
        const char* bytes = reinterpret_cast<const char*>(m_file.At(desc, descSize));
        note.descriptor.assign(bytes ? bytes : "", bytes ? descSize : 0);
        notes.push_back(std::move(note));
        at = desc + padded(descSize);
    }
}
