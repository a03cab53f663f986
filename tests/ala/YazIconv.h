#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Runs Debian's yaz-iconv, an independent MARC-8 reader, as a separate process per text (it
// silently drops bytes it cannot read, so texts are never run together).
class YazIconv {
public:
    // The yaz-iconv program on PATH; nullopt when there is none.
    static std::optional<std::filesystem::path> Find();

    explicit YazIconv(std::filesystem::path program) : m_program(std::move(program)) {}

    // yaz-iconv's UTF-8 reading of each stored text, several processes at a time; nullopt for
    // a text on which yaz-iconv failed.
    std::vector<std::optional<std::string>> Read(const std::vector<std::string>& stored) const;

private:
    std::optional<std::string> ReadOne(const std::string& stored,
                                       const std::filesystem::path& file) const;

    std::filesystem::path m_program;
};
