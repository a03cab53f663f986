/*
 * Builds a minimal 64-bit little-endian ELF file in memory from an ElfFixture, for tests that walk
 * it or damage it byte by byte. BuildElf first gathers every name into one string table and turns
 * each into a dynamic entry holding that name's offset. It then lays out the file in a fixed
 * order: the ELF header, the program headers, the string table, the dynamic section padded to 8,
 * and the optional note. Each segment's file offset equals its address, so the DT_STRTAB value is
 * also a file offset. pe_builder::Put does every little-endian write and grows the buffer as
 * needed.
 */
#pragma once

// Small 64-bit little-endian ELF files made byte by byte for the walk's tests: headers, one
// loadable segment over the whole file, a dynamic section with its string table, and when asked
// an interpreter and a note segment. No section table, as in a stripped file.
#include "PeBuilder.h"

#include <map>
#include <string>
#include <vector>

// Each member adds one piece to the built file; empty strings, an empty needed list and an empty
// note add nothing.
struct ElfFixture {
    std::vector<std::string> needed;
    std::string soName;
    std::string rpath;
    std::string runPath;
    bool program = false;     // ET_DYN with an interpreter and DF_1_PIE, as gcc links programs
    int machine = 62;         // x86-64
    std::map<std::string, std::string> note; // our version note, when not empty
};

inline std::string BuildElf(const ElfFixture& fixture) {
    using pe_builder::Put;
    const std::size_t headers = 64;
    // The loadable and dynamic segments are always present, so with both a program and a note
    // there are four 56-byte headers after the 64-byte ELF header.
    const int segments = 2 + (fixture.program ? 1 : 0) + (fixture.note.empty() ? 0 : 1);
    // Offset 0 holds the empty name, so add never returns 0 for a real name.
    std::string strings(1, '\0');
    const auto add = [&strings](const std::string& text) {
        const std::size_t at = strings.size();
        strings += text + '\0';
        return at;
    };
    std::vector<std::pair<std::uint64_t, std::uint64_t>> dynamic;
    for (const std::string& name : fixture.needed) {
        dynamic.emplace_back(1, add(name));
    }
    if (!fixture.soName.empty()) {
        dynamic.emplace_back(14, add(fixture.soName));
    }
    if (!fixture.rpath.empty()) {
        dynamic.emplace_back(15, add(fixture.rpath));
    }
    if (!fixture.runPath.empty()) {
        dynamic.emplace_back(29, add(fixture.runPath));
    }
    if (fixture.program) {
        dynamic.emplace_back(0x6ffffffb, 0x08000000);
    }
    // The interpreter path goes into the string table even when no PT_INTERP segment points at it.
    const std::size_t interp = add("/lib64/ld-linux-x86-64.so.2");
    std::string note;
    if (!fixture.note.empty()) {
        std::string descriptor;
        for (const auto& [name, value] : fixture.note) {
            descriptor += name + '\0' + value + '\0';
        }
        Put(note, 0, 8, 4);
        Put(note, 4, descriptor.size(), 4);
        Put(note, 8, 1, 4);
        note += std::string("tagdesk\0", 8) + descriptor;
        pe_builder::Pad4(note);
    }

    const std::size_t stringsAt = headers + 56 * segments;
    // For BuildElf({}), two headers put the strings at 176 and make them 29 bytes long; 205 rounds
    // up to a dynamic section at 208, and its three entries end the file at 256.
    std::size_t dynamicAt = (stringsAt + strings.size() + 7) / 8 * 8;
    dynamic.emplace_back(5, stringsAt);
    dynamic.emplace_back(10, strings.size());
    dynamic.emplace_back(0, 0);
    const std::size_t noteAt = dynamicAt + 16 * dynamic.size();

    std::string file = std::string("\x7f"
                                   "ELF\x02\x01\x01",
                                   7);
    Put(file, 16, 3, 2); // ET_DYN
    Put(file, 18, static_cast<std::uint64_t>(fixture.machine), 2);
    Put(file, 20, 1, 4);
    Put(file, 32, headers, 8);
    Put(file, 52, 64, 2);
    Put(file, 54, 56, 2);
    Put(file, 56, static_cast<std::uint64_t>(segments), 2);
    Put(file, 58, 64, 2);
    const std::size_t total = noteAt + note.size();
    const auto segment = [&file](int index, std::uint32_t type, std::uint64_t offset,
                                 std::uint64_t size, std::uint64_t align) {
        const std::size_t at = 64 + 56 * static_cast<std::size_t>(index);
        Put(file, at, type, 4);
        Put(file, at + 8, offset, 8);
        Put(file, at + 16, offset, 8);
        Put(file, at + 24, offset, 8);
        Put(file, at + 32, size, 8);
        Put(file, at + 40, size, 8);
        Put(file, at + 48, align, 8);
    };
    int index = 0;
    segment(index++, 1, 0, total, 0x1000);
    segment(index++, 2, dynamicAt, 16 * dynamic.size(), 8);
    if (fixture.program) {
        segment(index++, 3, stringsAt + interp, 28, 1);
    }
    if (!note.empty()) {
        segment(index++, 4, noteAt, note.size(), 4);
    }
    file.resize(stringsAt, '\0');
    file += strings;
    file.resize(dynamicAt, '\0');
    for (const auto& [tag, value] : dynamic) {
        const std::size_t at = file.size();
        Put(file, at, tag, 8);
        Put(file, at + 8, value, 8);
    }
    return file + note;
}
