#include "TerminalPrompts.h"

#include <algorithm>
#include <string>

namespace regwarp {

TerminalPrompts::TerminalPrompts(std::istream& in, std::ostream& out, bool interactive)
    : m_in(in), m_out(out), m_interactive(interactive) {}

void TerminalPrompts::ShowUsage(const std::string& text, const std::string& caption) {
    m_out << caption << "\n" << text << std::endl;
}

bool TerminalPrompts::ConfirmDelete(const std::string& text, const std::string& caption) {
    m_out << caption << ": " << text;
    if (!m_interactive) {
        m_out << " Cancel (no terminal to answer on)" << std::endl;
        return false;
    }
    m_out << " [OK/Cancel, Cancel if empty] " << std::flush;
    std::string answer;
    if (!std::getline(m_in, answer)) {
        return false;
    }
    answer.erase(std::remove_if(answer.begin(), answer.end(),
                                [](char c) { return c == ' ' || c == '\t' || c == '\r'; }),
                 answer.end());
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return answer == "ok" || answer == "o" || answer == "yes" || answer == "y";
}

} // namespace regwarp
