#pragma once

#include <optional>
#include <string>
#include <vector>

// yaz's character conversion (yaz_iconv of libyaz.so.5, Debian package libyaz5, the library
// behind the yaz-iconv program), an independent MARC-8 implementation. The library is loaded
// at run time and called directly, one conversion per text: the yaz-iconv program loses
// multibyte characters that straddle its read buffer in long inputs.
class YazIconv {
public:
    // The library; nullopt when it cannot be loaded.
    static std::optional<YazIconv> Open();

    // yaz's UTF-8 reading of each stored text; nullopt for a text yaz failed on. Bytes yaz
    // cannot read it drops without a word, as the yaz-iconv program does.
    std::vector<std::optional<std::string>> Read(const std::vector<std::string>& stored) const;

    // yaz's MARC-8 writing of each UTF-8 text, the same way.
    std::vector<std::optional<std::string>> Write(const std::vector<std::string>& unicode) const;

private:
    using OpenFunction = void* (*)(const char*, const char*);
    using ConvertFunction = size_t (*)(void*, char**, size_t*, char**, size_t*);
    using ErrorFunction = int (*)(void*);
    using CloseFunction = int (*)(void*);

    std::optional<std::string> Convert(const std::string& text, const char* to,
                                       const char* from) const;

    OpenFunction m_open = nullptr;
    ConvertFunction m_convert = nullptr;
    ErrorFunction m_error = nullptr;
    CloseFunction m_close = nullptr;
};
