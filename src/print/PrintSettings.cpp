/*
 * Reads and writes the label printing options through the settings catalogue, and turns the Top
 * and Left offset texts into the values the label printer takes. Read and Write go field by field;
 * their parameterless forms use the default registry. ToPrinterOffsets passes each offset through
 * ReadDecimal, Inches and CutTo16Bits in turn. OffsetInRange uses the first two to test against
 * kLargestOffsetInches before the dialog stores a value.
 */
#include "PrintSettings.h"

#include "registry/Registry.h"
#include "registry/SettingsCatalogue.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <stdlib.h>

using registry::Setting;
using registry::SettingsCatalogue;

namespace {

// The position of each name is its OrderIndex value.
constexpr std::array<const char*, 4> kOrderNames = {"Date/time added", "Spine", "Author 1",
                                                    "Title 1"};

// The offsets are written with a decimal point whatever the user's locale is, so they are
// read in the C locale.
double ReadDecimal(const QString& text) {
    // The C locale is created once and kept for the whole run. strtod_l reads "1.5" even under a
    // comma locale, gives 0 for text with no number, and reads "1.5cm" as 1.5 because the end
    // pointer is not checked.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string bytes = text.toStdString();
    return strtod_l(bytes.c_str(), nullptr, cLocale);
}

// The offset in inches.
double Inches(const QString& text, int unit) {
    const double value = ReadDecimal(text);
    // The centimetre factor is a single-precision constant: 2.5399999618530273.
    return unit == 1 ? value / static_cast<double>(2.54f) : value;
}

// A double cut to 16 bits the way the processor does it: truncated to a 32-bit integer (a
// value outside that range, or not a number, becomes 0x80000000), of which the low 16 bits
// stay.
int16_t CutTo16Bits(double value) {
    constexpr double kLowest = static_cast<double>(std::numeric_limits<int32_t>::min());
    constexpr double kHighest = static_cast<double>(std::numeric_limits<int32_t>::max());
    // Out-of-range or non-finite values become INT32_MIN, whose low 16 bits are 0. As an example,
    // 40000.7 truncates to 40000, and keeping its low 16 bits gives -25536.
    const int32_t whole = std::isfinite(value) && value >= kLowest && value < kHighest + 1.0
                              ? static_cast<int32_t>(value)
                              : std::numeric_limits<int32_t>::min();
    return static_cast<int16_t>(whole);
}

QString ReadText(Setting setting, registry::Registry& registry) {
    // An empty default is passed, so the catalogue's own default applies when a value is missing.
    return QString::fromStdString(SettingsCatalogue::ReadText(setting, {}, registry));
}

void WriteText(Setting setting, const QString& text, registry::Registry& registry) {
    SettingsCatalogue::WriteText(setting, text.toStdString(), registry);
}

} // namespace

int PrintSettings::LabelPointSize() const {
    // atoi stops at the first non-digit, so "12pt" gives 12 and "abc" gives 0.
    return std::atoi(labelFontSize.toStdString().c_str());
}

int PrintSettings::OrderIndex() const {
    for (size_t i = 0; i < kOrderNames.size(); ++i) {
        if (order == QLatin1String(kOrderNames[i])) {
            return static_cast<int>(i);
        }
    }
    // An order text not among the four names gives 0, the first name.
    return 0;
}

PrintSettings PrintSettings::Read() {
    return Read(registry::Registry::Default());
}

PrintSettings PrintSettings::Read(registry::Registry& registry) {
    // The catalogue gives every value its default and drops what is out of range: an
    // "Order" that is not one of the four names, a "Continuous" or "Unit" above 1.
    PrintSettings settings;
    settings.order = ReadText(Setting::PrintOrder, registry);
    settings.printer = ReadText(Setting::Printer, registry);
    settings.font = ReadText(Setting::Font, registry);
    settings.labelFontSize = ReadText(Setting::LabelFontSize, registry);
    settings.bold = SettingsCatalogue::ReadNumber(Setting::Bold, registry) != 0;
    settings.continuous = static_cast<int>(SettingsCatalogue::ReadNumber(Setting::Continuous, registry));
    settings.unit = static_cast<int>(SettingsCatalogue::ReadNumber(Setting::Unit, registry));
    settings.top = ReadText(Setting::Top, registry);
    settings.left = ReadText(Setting::Left, registry);
    settings.outputToFile = SettingsCatalogue::ReadNumber(Setting::OutputToFile, registry) != 0;
    settings.file = ReadText(Setting::PrintFile, registry);
    settings.promptForOptions =
        SettingsCatalogue::ReadNumber(Setting::PromptForOptions, registry) != 0;
    return settings;
}

void PrintSettings::Write() const {
    Write(registry::Registry::Default());
}

void PrintSettings::Write(registry::Registry& registry) const {
    WriteText(Setting::PrintOrder, order, registry);
    WriteText(Setting::Printer, printer, registry);
    WriteText(Setting::Font, font, registry);
    SettingsCatalogue::WriteNumber(Setting::Bold, bold ? 1 : 0, registry);
    SettingsCatalogue::WriteNumber(Setting::Continuous, static_cast<std::uint32_t>(continuous),
                                   registry);
    WriteText(Setting::Top, top, registry);
    WriteText(Setting::Left, left, registry);
    SettingsCatalogue::WriteNumber(Setting::Unit, static_cast<std::uint32_t>(unit), registry);
    SettingsCatalogue::WriteNumber(Setting::OutputToFile, outputToFile ? 1 : 0, registry);
    SettingsCatalogue::WriteNumber(Setting::PromptForOptions, promptForOptions ? 1 : 0,
                                   registry);
    WriteText(Setting::PrintFile, file, registry);
    WriteText(Setting::LabelFontSize, labelFontSize, registry);
}

PrinterOffsets ToPrinterOffsets(const QString& top, const QString& left, int unit) {
    PrinterOffsets offsets;
    // Top is negated before flooring, so floor rounds it away from zero. For example, top "0.0015"
    // inches gives floor(-1.5) = -2, while left "1.2345" gives 1234.
    offsets.left = CutTo16Bits(std::floor(Inches(left, unit) * 1000.0));
    offsets.top = CutTo16Bits(std::floor(Inches(top, unit) * -1000.0));
    return offsets;
}

bool OffsetInRange(const QString& text, int unit) {
    const double inches = Inches(text, unit);
    // NaN and infinite texts fail. In centimetres, 81 is about 31.89 inches and passes, while 82
    // is about 32.28 and fails.
    return std::isfinite(inches) && std::fabs(inches) <= kLargestOffsetInches;
}

SheetPositions StartPositionLimits(int format) {
    // SL4 and SLB give 2 columns by 6 rows, SL6 gives 2 by 4, and SP1 gives 8 by 5.
    switch (format) {
    case static_cast<int>(LabelFormat::SL4):
    case static_cast<int>(LabelFormat::SLB):
        return {2, 6};
    case static_cast<int>(LabelFormat::SL6):
        return {2, 4};
    case static_cast<int>(LabelFormat::SP1):
        return {8, 5};
    default:
        return {1, 1};
    }
}
