#include "CommandLine.h"

#include "registry/RootKeys.h"

namespace regwarp {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void TrimRight(std::string& text) {
    while (!text.empty() && IsSpace(text.back())) {
        text.pop_back();
    }
}

// The state of reading: the option token being collected, and whether the characters now
// read are collected into it or belong to its value.
class Parser {
public:
    void Take(std::string_view text, size_t index) {
        const char c = text[index];
        if (c == '-' && (index == 0 || IsSpace(text[index - 1]))) {
            m_collecting = true;
            m_readingValue = false;
            m_token.clear();
        }
        if (m_collecting) {
            Collect(c);
        } else if (m_readingValue) {
            AppendToValue(c);
        }
        if (m_collecting && c == ':') {
            m_collecting = false;
            m_readingValue = true;
        }
    }

    CommandLine Finish() {
        TrimRight(m_result.rootKeyName);
        TrimRight(m_result.sourcePath);
        TrimRight(m_result.targetPath);
        return m_result;
    }

private:
    void Collect(char c) {
        m_token += Lower(c);
        if (!m_result.noConfirmation && m_token == "-nc") {
            m_result.noConfirmation = true;
            m_collecting = false;
        } else if (!m_result.deleteFlag && m_token == "-d") {
            m_result.deleteFlag = true;
            m_collecting = false;
        }
    }

    void AppendToValue(char c) {
        if (m_token == "-k:") {
            m_result.rootKeyName += c;
        } else if (m_token == "-s:") {
            m_result.sourcePath += c;
        } else if (m_token == "-t:") {
            m_result.targetPath += c;
        }
    }

    CommandLine m_result;
    std::string m_token;
    bool m_collecting = false;
    bool m_readingValue = false;
};

} // namespace

CommandLine ParseCommandLine(std::string_view text) {
    Parser parser;
    for (size_t i = 0; i < text.size(); ++i) {
        parser.Take(text, i);
    }
    return parser.Finish();
}

registry::HKEY ResolveRootKey(const std::string& name) {
    registry::HKEY root = registry::HKEY_LOCAL_MACHINE;
    registry::RootKeys::FromName(name, root);
    return root;
}

std::string JoinArguments(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        text += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    return text;
}

} // namespace regwarp
