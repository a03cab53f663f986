#pragma once

// Small Windows images made byte by byte for the module walk's tests: a DOS header, the PE
// headers of a 32-bit image, one section holding the import directory, the imported names and
// (when asked) a version resource.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PeFixture {
    std::vector<std::string> imports;
    // The StringFileInfo values; no version resource at all when `hasVersion` is false.
    bool hasVersion = false;
    std::map<std::string, std::string> version;
    std::string block = "040904B0"; // the string table's name: language and code page
    // When set, the import directory's address, wherever it points.
    std::uint32_t importRva = 0;
};

namespace pe_builder {

constexpr std::uint32_t SectionRva = 0x1000;
constexpr std::uint32_t SectionFile = 0x200;

inline void Put(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
    if (bytes.size() < at + width) {
        bytes.resize(at + width, '\0');
    }
    for (int i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

inline void Pad4(std::string& bytes) {
    bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
}

inline std::string Utf16(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes + std::string(2, '\0');
}

// One block of a version resource: length, value length, type, key, value, children.
inline std::string Block(const std::string& key, const std::string& value, int valueLength,
                         int type, const std::vector<std::string>& children) {
    std::string bytes(6, '\0');
    bytes += Utf16(key);
    Pad4(bytes);
    bytes += value;
    for (const std::string& child : children) {
        Pad4(bytes);
        bytes += child;
    }
    Put(bytes, 0, bytes.size(), 2);
    Put(bytes, 2, static_cast<std::uint64_t>(valueLength), 2);
    Put(bytes, 4, static_cast<std::uint64_t>(type), 2);
    return bytes;
}

inline std::string VersionInfo(const PeFixture& fixture) {
    std::vector<std::string> strings;
    for (const auto& [name, value] : fixture.version) {
        strings.push_back(Block(name, Utf16(value), static_cast<int>(value.size() + 1), 1, {}));
    }
    const std::string table = Block(fixture.block, {}, 0, 1, strings);
    const std::string fileInfo = Block("StringFileInfo", {}, 0, 1, {table});
    std::string fixed(52, '\0');
    Put(fixed, 0, 0xFEEF04BD, 4);
    return Block("VS_VERSION_INFO", fixed, 52, 0, {fileInfo});
}

// The resource tree: type 16 (version), name 1, language 0x409, then the data entry and data,
// all at `base` (the section offset where the tree starts).
inline std::string Resources(const PeFixture& fixture, std::uint32_t base) {
    std::string bytes;
    const auto directory = [&bytes](std::uint32_t id, std::uint32_t to) {
        const std::size_t at = bytes.size();
        Put(bytes, at + 14, 1, 2);
        Put(bytes, at + 16, id, 4);
        Put(bytes, at + 20, to, 4);
    };
    directory(16, 24 | 0x80000000u);
    directory(1, 48 | 0x80000000u);
    directory(0x409, 72);
    const std::string data = VersionInfo(fixture);
    Put(bytes, 72, SectionRva + base + 88, 4);
    Put(bytes, 76, data.size(), 4);
    Put(bytes, 88, 0, 0);
    bytes.resize(88, '\0');
    return bytes + data;
}

} // namespace pe_builder

inline std::string BuildPe(const PeFixture& fixture) {
    using namespace pe_builder;
    std::string section;
    // Import descriptors, 20 bytes each, ended by an empty one; the names after them.
    const std::size_t names = (fixture.imports.size() + 1) * 20;
    section.resize(names, '\0');
    for (std::size_t index = 0; index < fixture.imports.size(); ++index) {
        Put(section, index * 20 + 12, SectionRva + section.size(), 4);
        section += fixture.imports[index] + '\0';
    }
    Pad4(section);
    std::uint32_t resources = 0;
    if (fixture.hasVersion) {
        resources = static_cast<std::uint32_t>(section.size());
        section += Resources(fixture, resources);
    }

    std::string image(SectionFile, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    Put(image, 24, 64, 2);
    Put(image, 60, 64, 4);
    image.replace(64, 4, std::string("PE\0\0", 4));
    Put(image, 68, 0x14c, 2);   // i386
    Put(image, 70, 1, 2);       // one section
    Put(image, 84, 224, 2);     // optional header: 96 bytes and 16 directory entries
    Put(image, 88, 0x10b, 2);   // PE32
    const std::size_t directory = 88 + 96;
    const std::uint32_t importRva = fixture.importRva ? fixture.importRva : SectionRva;
    Put(image, directory + 8, importRva, 4);
    Put(image, directory + 12, names, 4);
    if (fixture.hasVersion) {
        Put(image, directory + 16, SectionRva + resources, 4);
        Put(image, directory + 20, section.size() - resources, 4);
    }
    const std::size_t header = 88 + 224;
    image.replace(header, 5, ".data");
    Put(image, header + 8, section.size(), 4);
    Put(image, header + 12, SectionRva, 4);
    Put(image, header + 16, section.size(), 4);
    Put(image, header + 20, SectionFile, 4);
    return image + section;
}
