/*
 * Writes clusters to the output one after another and adds escapes only when the set changes. Each
 * letter's marks go before the letter. A cluster's nextMarks are held in m_owedMarks and written
 * ahead of the next cluster's own marks, but only when that cluster takes marks. Otherwise they
 * are replaced and dropped.
 */
#include "ala/Marc8Writer.h"

namespace ala {
namespace {

constexpr char Esc = 0x1B;

bool IsSpecial(char set) {
    return set == 'g' || set == 'b' || set == 'p';
}

// Runs that must not reach over a space, a control or an ANSEL letter.
bool ClosedEarly(char set) {
    return IsSpecial(set) || set == EaccSet;
}

} // namespace

void Marc8Writer::Write(const Marc8Cluster& cluster) {
    SwitchForBase(cluster.base.set);
    // Owed second halves come first, so a double mark's halves sit on neighbouring letters.
    if (cluster.takesMarks) {
        AppendMarks(m_owedMarks);
    }
    AppendMarks(cluster.marks);
    // Marks from another set may have switched away, so the base's set is designated again.
    SwitchForBase(cluster.base.set);
    Append(cluster.base);
    for (const Marc8Char& c : cluster.after) {
        SwitchForBase(c.set);
        Append(c);
    }
    m_owedMarks = cluster.nextMarks;
}

std::string Marc8Writer::Finish() {
    SwitchTo(AsciiSet);
    m_owedMarks.clear();
    return std::move(m_stored);
}

void Marc8Writer::SwitchForBase(char set) {
    if (set == AnselSet || set == AnySet) {
        // ANSEL is G1, and spaces and controls are the same in every set. Such a character only
        // closes Greek, subscript, superscript or EACC runs.
        if (ClosedEarly(m_set)) {
            SwitchTo(AsciiSet);
        }
    } else {
        SwitchTo(set);
    }
}

void Marc8Writer::SwitchTo(char set) {
    if (set == m_set) {
        return;
    }
    m_stored.push_back(Esc);
    if (IsSpecial(set)) {
        m_stored.push_back(set);
    } else if (set == AsciiSet && IsSpecial(m_set)) {
        m_stored.push_back('s');
    } else {
        m_stored += IsoSetWidth(set) == 3 ? "$" : "(";
        m_stored.push_back(set);
    }
    m_set = set;
}

void Marc8Writer::Append(const Marc8Char& c) {
    // Three-byte codes are written high byte first. For example, 0x213021 is written as 0x21 0x30
    // 0x21.
    if (c.code > 0xFF) {
        m_stored.push_back(static_cast<char>(c.code >> 16));
        m_stored.push_back(static_cast<char>(c.code >> 8));
    }
    m_stored.push_back(static_cast<char>(c.code));
}

void Marc8Writer::AppendMarks(const std::vector<Marc8Char>& marks) {
    for (const Marc8Char& mark : marks) {
        if (mark.set != AnselSet) {
            SwitchTo(mark.set);
        }
        Append(mark);
    }
}

} // namespace ala
