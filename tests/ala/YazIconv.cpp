#include "YazIconv.h"

#include <dlfcn.h>

namespace {

constexpr int TooBig = 1; // YAZ_ICONV_E2BIG

} // namespace

std::optional<YazIconv> YazIconv::Open() {
    void* library = dlopen("libyaz.so.5", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return std::nullopt;
    }
    YazIconv yaz;
    yaz.m_open = reinterpret_cast<OpenFunction>(dlsym(library, "yaz_iconv_open"));
    yaz.m_convert = reinterpret_cast<ConvertFunction>(dlsym(library, "yaz_iconv"));
    yaz.m_error = reinterpret_cast<ErrorFunction>(dlsym(library, "yaz_iconv_error"));
    yaz.m_close = reinterpret_cast<CloseFunction>(dlsym(library, "yaz_iconv_close"));
    if (!yaz.m_open || !yaz.m_convert || !yaz.m_error || !yaz.m_close) {
        return std::nullopt;
    }
    return yaz; // the library stays loaded for the rest of the run
}

std::optional<std::string> YazIconv::Convert(const std::string& text, const char* to,
                                             const char* from) const {
    void* cd = m_open(to, from);
    if (cd == nullptr) {
        return std::nullopt;
    }
    std::string input = text;
    std::string output(text.size() * 8 + 64, '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    bool failed = false;
    while (inLeft > 0 && !failed) {
        if (m_convert(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            if (m_error(cd) == TooBig) {
                failed = true;
            } else { // a byte yaz cannot read: skipped, as the yaz-iconv program skips it
                ++in;
                --inLeft;
            }
        }
    }
    m_convert(cd, nullptr, nullptr, &out, &outLeft);
    m_close(cd);
    if (failed) {
        return std::nullopt;
    }
    output.resize(output.size() - outLeft);
    return output;
}

std::vector<std::optional<std::string>>
YazIconv::Read(const std::vector<std::string>& stored) const {
    std::vector<std::optional<std::string>> results;
    for (const std::string& text : stored) {
        results.push_back(Convert(text, "utf8", "marc8"));
    }
    return results;
}

std::vector<std::optional<std::string>>
YazIconv::Write(const std::vector<std::string>& unicode) const {
    std::vector<std::optional<std::string>> results;
    for (const std::string& text : unicode) {
        results.push_back(Convert(text, "marc8", "utf8"));
    }
    return results;
}
