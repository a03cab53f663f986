/*
 * Converts UTF-8 text to MARC-8 in two passes. ReadClusters decodes the input into clusters, each
 * a character followed by the combining marks it takes, and records bad bytes and stray marks as
 * problems. Encode then passes each cluster to EncodeMarc8Cluster together with the writer's
 * current state and hands the result to the Marc8Writer. The writer's bytes are kept only when no
 * problem at all was recorded.
 */
#include "ala/UnicodeToMarc8.h"

#include "ala/Marc8Cluster.h"
#include "ala/Marc8Writer.h"
#include "ala/UnicodeText.h"

#include <algorithm>

namespace ala {
namespace {

// A decoded character together with the byte offset where its UTF-8 sequence starts, so that every
// problem can point back into the input.
struct SourceChar {
    char32_t c = 0;
    size_t offset = 0;
};

// A letter and the combining marks after it, as they stand in the input.
using SourceCluster = std::vector<SourceChar>;

std::u32string Characters(const SourceCluster& cluster) {
    std::u32string text;
    for (const SourceChar& sc : cluster) {
        text.push_back(sc.c);
    }
    return text;
}

// Whether a character would be writable in a better neighbourhood: a letter on its own, a
// mark over a space.
bool WritableAlone(const SourceChar& sc, bool isMark) {
    // A mark is tried over a space so that only the mark itself is judged, not the letter it came
    // with.
    return EncodeMarc8Cluster(isMark ? std::u32string{U' ', sc.c} : std::u32string{sc.c})
        .has_value();
}

class Marc8Encoder {
public:
    explicit Marc8Encoder(std::string_view unicode) : m_unicode(unicode) {}

    ConversionResult Encode() {
        ReadClusters();
        for (const SourceCluster& cluster : m_clusters) {
            WriteCluster(cluster);
        }
        // Finish is skipped after any problem, so `text` stays empty and partial output is never
        // returned.
        if (m_result.problems.empty()) {
            m_result.text = m_writer.Finish();
        }
        // Reading problems are all recorded before encoding problems, so a stable sort by offset
        // restores input order and keeps the order of two problems at the same offset.
        std::stable_sort(m_result.problems.begin(), m_result.problems.end(),
                         [](const auto& a, const auto& b) { return a.offset < b.offset; });
        return std::move(m_result);
    }

private:
    void Problem(ProblemKind kind, size_t offset, char32_t c) {
        m_result.problems.push_back(ConversionProblem{kind, offset, c});
    }

    void ReadClusters() {
        for (size_t at = 0; at < m_unicode.size();) {
            const size_t start = at;
            const int32_t c = NextUtf8(m_unicode, at);
            if (c < 0) {
                // The problem names the first byte of the bad sequence; NextUtf8 has already moved
                // `at` past it, so reading goes on.
                Problem(ProblemKind::InvalidUtf8, start, static_cast<uint8_t>(m_unicode[start]));
            } else {
                AddCharacter(SourceChar{static_cast<char32_t>(c), start});
            }
        }
    }

    void AddCharacter(const SourceChar& sc) {
        // A mark joins the last cluster only when that cluster's first character takes marks; a
        // mark at the very start, or after a character that does not take marks, is reported and
        // left out of every cluster.
        if (!IsCombiningMark(sc.c)) {
            m_clusters.push_back(SourceCluster{sc});
        } else if (!m_clusters.empty() && TakesMarks(m_clusters.back().front().c)) {
            m_clusters.back().push_back(sc);
        } else {
            Problem(ProblemKind::MarkWithoutBase, sc.offset, sc.c);
        }
    }

    void WriteCluster(const SourceCluster& cluster) {
        if (auto encoded = EncodeMarc8Cluster(Characters(cluster), m_writer.Current())) {
            m_writer.Write(*encoded);
            return;
        }
        // When the whole cluster fails, each piece is tried alone to blame the ones at fault; if
        // every piece is writable alone and only the combination fails, the first character is
        // named, so each failing cluster gives at least one problem.
        const size_t before = m_result.problems.size();
        for (size_t i = 0; i < cluster.size(); ++i) {
            if (!WritableAlone(cluster[i], i > 0)) {
                Problem(ProblemKind::NoMarc8Form, cluster[i].offset, cluster[i].c);
            }
        }
        if (m_result.problems.size() == before) {
            Problem(ProblemKind::NoMarc8Form, cluster.front().offset, cluster.front().c);
        }
    }

    std::string_view m_unicode;
    std::vector<SourceCluster> m_clusters;
    Marc8Writer m_writer;
    ConversionResult m_result;
};

} // namespace

ConversionResult UnicodeToMarc8(std::string_view unicode) {
    return Marc8Encoder(unicode).Encode();
}

} // namespace ala
