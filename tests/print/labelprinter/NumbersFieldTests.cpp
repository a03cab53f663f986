/*
 * Table-driven checks of numbersfield::ParseNumbers and numbersfield::ExtraLinesOfSets.
 * ParseNumbers turns a numbers field into the list of numbers it names, or nullopt when it refuses
 * the field. ExtraLinesOfSets joins two extra-text and numbers pairs into one list of extra spine
 * lines per set.
 */
#include "print/NumbersField.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Numbers = std::vector<std::string>;

struct ParseCase {
    const char* field;
    // An empty vector is a field that names nothing; only nullopt means refusal.
    std::optional<Numbers> numbers; // none: not acceptable
};

class NumbersFieldParse : public testing::TestWithParam<ParseCase> {};

TEST_P(NumbersFieldParse, ListsTheNumbersOrRefusesTheField) {
    // Brackets make leading and trailing spaces visible in a failure message.
    EXPECT_EQ(numbersfield::ParseNumbers(GetParam().field), GetParam().numbers)
        << "field: [" << GetParam().field << "]";
}

// Spaces around numbers and dashes are allowed, and a single-number range gives one number. Quotes
// keep their text as one literal entry. Leading zeros are kept as written. Empty or blank fields
// give an empty list, while empty quotes are refused.
INSTANTIATE_TEST_SUITE_P(
    Fields, NumbersFieldParse,
    testing::Values(ParseCase{"1-3, 5", Numbers{"1", "2", "3", "5"}},
                    ParseCase{" 7 ,8-9 ", Numbers{"7", "8", "9"}},
                    ParseCase{"1 - 3", Numbers{"1", "2", "3"}},
                    ParseCase{"4-4", Numbers{"4"}},
                    ParseCase{"\"1-3\"", Numbers{"1-3"}},
                    ParseCase{"\"1-3\", 4, \"5, 6\"", Numbers{"1-3", "4", "5, 6"}},
                    ParseCase{"007", Numbers{"007"}},
                    ParseCase{"", Numbers{}},
                    ParseCase{"   ", Numbers{}},
                    ParseCase{"3-1", std::nullopt},
                    ParseCase{"1--2", std::nullopt},
                    ParseCase{"-3", std::nullopt},
                    ParseCase{"3-", std::nullopt},
                    ParseCase{",", std::nullopt},
                    ParseCase{"1,,2", std::nullopt},
                    ParseCase{"1,", std::nullopt},
                    ParseCase{"1 2", std::nullopt},
                    ParseCase{"v.1", std::nullopt},
                    ParseCase{"\"\"", std::nullopt},
                    ParseCase{"\"1-3", std::nullopt},
                    ParseCase{"1\"2\"", std::nullopt},
                    ParseCase{"1-1000", std::nullopt},         // 999 numbers are the most
                    ParseCase{"0-999999999999", std::nullopt}, // refused before it is expanded
                    ParseCase{"1-99999999999999999999999", std::nullopt}));

TEST(NumbersField, AFieldMayListExactlyTheMostNumbers) {
    // The range gives 998 numbers and 5000 makes 999, the limit.
    const auto numbers = numbersfield::ParseNumbers("1-998, 5000");
    ASSERT_TRUE(numbers.has_value());
    EXPECT_EQ(numbers->size(), numbersfield::kMostNumbers);
    EXPECT_EQ(numbers->back(), "5000");
    // One more number, 1000 in all, refuses the whole field.
    EXPECT_FALSE(numbersfield::ParseNumbers("1-998, 5000, 5001").has_value());
}

struct SetsCase {
    const char *extra1, *numbers1, *extra2, *numbers2;
    // nullopt when either numbers field is refused.
    std::optional<std::vector<Numbers>> sets; // the extra spine lines of each set
};

class ExtraLines : public testing::TestWithParam<SetsCase> {};

TEST_P(ExtraLines, EachNumberIsOneSetWithItsLine) {
    const SetsCase& c = GetParam();
    // Both pairs go through in one call, so a refusal in either gives nullopt.
    EXPECT_EQ(numbersfield::ExtraLinesOfSets(c.extra1, c.numbers1, c.extra2, c.numbers2), c.sets);
}

// No fields still give one set with no extra lines. An extra alone gives one line. A second field
// alone sets the count. Two fields multiply, with the first one outer: 2 × 3 = 6 sets.
INSTANTIATE_TEST_SUITE_P(
    Labels, ExtraLines,
    testing::Values(
        SetsCase{"", "", "", "", std::vector<Numbers>{{}}},
        SetsCase{"v.", "2", "", "", std::vector<Numbers>{{"v.2"}}},
        SetsCase{"v.", "1-3", "", "", std::vector<Numbers>{{"v.1"}, {"v.2"}, {"v.3"}}},
        SetsCase{"", "1, 2", "", "", std::vector<Numbers>{{"1"}, {"2"}}},
        SetsCase{"c.", "", "", "", std::vector<Numbers>{{"c."}}},
        SetsCase{"", "", "c.", "1-2", std::vector<Numbers>{{"c.1"}, {"c.2"}}},
        SetsCase{"Suppl.", "", "c.", "1-2", std::vector<Numbers>{{"Suppl.", "c.1"}, {"Suppl.", "c.2"}}},
        SetsCase{"v.", "1-2", "c.", "1-3",
                 std::vector<Numbers>{{"v.1", "c.1"}, {"v.1", "c.2"}, {"v.1", "c.3"},
                                      {"v.2", "c.1"}, {"v.2", "c.2"}, {"v.2", "c.3"}}},
        SetsCase{"v.", "\"1-3\"", "", "", std::vector<Numbers>{{"v.1-3"}}},
        SetsCase{"v.", "3-1", "", "", std::nullopt},
        SetsCase{"v.", "1-2", "c.", "1,", std::nullopt}));

} // namespace
