#include "VersionNote.h"

#include "ElfImage.h"

namespace VersionNote {

Values Parse(const std::string& bytes) {
    Values values;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t nameEnd = bytes.find('\0', at);
        if (nameEnd == std::string::npos) {
            break;
        }
        const std::size_t valueEnd = bytes.find('\0', nameEnd + 1);
        if (valueEnd == std::string::npos) {
            break;
        }
        if (nameEnd > at) {
            values.emplace(bytes.substr(at, nameEnd - at),
                           bytes.substr(nameEnd + 1, valueEnd - nameEnd - 1));
        }
        at = valueEnd + 1;
    }
    return values;
}

std::optional<Values> Read(const std::string& path) {
    ElfImage image;
    image.Open(path);
    for (const ElfImage::Note& note : image.Notes()) {
        if (note.owner == Owner && note.type == Type) {
            return Parse(note.descriptor);
        }
    }
    return std::nullopt;
}

} // namespace VersionNote
