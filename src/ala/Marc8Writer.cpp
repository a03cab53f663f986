#include "ala/Marc8Writer.h"

namespace ala {
namespace {

constexpr char Esc = 0x1B;

} // namespace

void Marc8Writer::Write(const Marc8Cluster& cluster) {
    SwitchTo(cluster.set);
    if (cluster.takesMarks) {
        AppendMarks(m_owedMarks);
    }
    AppendMarks(cluster.marks);
    m_stored.push_back(static_cast<char>(cluster.base));
    m_owedMarks = cluster.nextMarks;
}

std::string Marc8Writer::Finish() {
    SwitchTo(std::nullopt);
    m_owedMarks.clear();
    return std::move(m_stored);
}

void Marc8Writer::SwitchTo(std::optional<SpecialSet> set) {
    if (set == m_set) {
        return;
    }
    m_stored.push_back(Esc);
    m_stored.push_back(set ? EscapeFinal(*set) : BasicEscapeFinal);
    m_set = set;
}

void Marc8Writer::AppendMarks(const std::vector<uint8_t>& marks) {
    for (uint8_t mark : marks) {
        m_stored.push_back(static_cast<char>(mark));
    }
}

} // namespace ala
