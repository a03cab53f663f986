#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace recman {

// For callers of the engine: lays out the descriptor of a filtered batch read (Get Next
// Extended) and reads the records of its answer.
class ExtendedDescriptor {
public:
    enum Comparison : uint8_t {
        Equal = 1,
        Greater = 2,
        Less = 3,
        NotEqual = 4,
        GreaterOrEqual = 5,
        LessOrEqual = 6,
        CaseInsensitive = 128
    };
    enum Connector : uint8_t { Last = 0, And = 1, Or = 2 };
    static constexpr uint8_t IntegerType = 1;
    static constexpr uint8_t ZStringType = 11;

    // Adds a term comparing the field at `offset` (as long as `value`) with `value`.
    void AddTerm(uint8_t type, uint16_t offset, uint8_t comparison, Connector connector,
                 std::string value);
    // Makes the last term's connector 0.
    void EndTerms();
    // Adds a field to extract.
    void AddField(uint16_t length, uint16_t offset);
    void SetLimits(uint16_t rejectLimit, uint16_t recordLimit);

    size_t TermCount() const { return m_terms.size(); }
    // The descriptor, starting "UC" on the first call and "EG" on the later ones.
    std::vector<uint8_t> Bytes(bool firstCall) const;

    // The records of an answer: each one's extracted bytes.
    static std::vector<std::span<const uint8_t>> Records(std::span<const uint8_t> answer);

private:
    struct Term {
        uint8_t type;
        uint16_t offset;
        uint8_t comparison;
        uint8_t connector;
        std::string value;
    };
    std::vector<Term> m_terms;
    std::vector<std::pair<uint16_t, uint16_t>> m_fields;
    uint16_t m_rejectLimit = 0;
    uint16_t m_recordLimit = 0;
};

} // namespace recman
