/*
 * Checks two version helpers. GetProductVersion must report the version the build passes in as
 * TAGDESK_EXPECTED_VERSION. AnnouncesOtherVersion is run over a table of product and announced
 * versions, where each row gives whether the announcement counts as another version.
 */
#include "app/shell/ProductVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(ProductVersionTest, IsTheVersionTheProgramWasBuiltAs) {
    // The string is seeded with a non-version value, so a call that reports success without
    // writing it fails the comparison below.
    QString version = QStringLiteral("unchanged");
    ASSERT_TRUE(GetProductVersion(version));
    EXPECT_EQ(version, QStringLiteral(TAGDESK_EXPECTED_VERSION));
}

struct Announcement {
    const char* product;
    const char* announced;
    bool other;
};

// gtest names a failing row by its two versions through this, rather than dumping the struct's
// bytes.
void PrintTo(const Announcement& c, std::ostream* out) {
    *out << c.product << " / " << c.announced;
}

class AnnouncedVersionTest : public ::testing::TestWithParam<Announcement> {};

TEST_P(AnnouncedVersionTest, ComparesTheReleaseWithoutItsLastPart) {
    const Announcement& c = GetParam();
    EXPECT_EQ(
        AnnouncesOtherVersion(QString::fromLatin1(c.product), QString::fromLatin1(c.announced)),
        c.other)
        << c.product << " / " << c.announced;
}

// Only five rows expect false: 2.5.1 with 2.5, 10.12.3 with 10.12, 2.5 with 2 and 2.5.1a with 2.5,
// where the announced text is the product minus its last dot part, and the one-part 3 with 3.
// Exact equality such as 2.5 with 2.5, a space, a carriage return, 2.50, a bare 2 or an empty
// announcement all give true.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnnouncedVersionTest,
    ::testing::Values(Announcement{"2.5.1", "2.5", false}, Announcement{"2.5.1", "2.6", true},
                      Announcement{"2.5.1", "2.5.1", true}, Announcement{"2.5.1", "2", true},
                      Announcement{"2.5.1", "", true}, Announcement{"2.5.1", "2.5 ", true},
                      Announcement{"2.5.1", " 2.5", true}, Announcement{"2.5.1", "2.50", true},
                      Announcement{"10.12.3", "10.12", false}, Announcement{"2.5", "2", false},
                      Announcement{"2.5", "2.5", true}, Announcement{"3", "3", false},
                      Announcement{"2.5.1a", "2.5", false}, Announcement{"2.6.0", "2.5", true},
                      Announcement{"2.5.1", "2.5\r", true}));

} // namespace
