#include "export/number_cell.h"

#include "platform/core/format.h"
#include "report/view.h"

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A separator of the format: its own when it has one, else the system's.
std::string separator(const std::string& own, char system) {
    return own.empty() ? std::string(1, system) : own;
}

} // namespace

std::string NumberCellValue(std::string_view text, const TpgwFormat& format,
                            const TNumberCellShape& shape) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const TFormatSettings& fs = FormatSettings();
    const std::string decimal = separator(format.DecimalSeparator(), fs.DecimalSeparator);
    std::string thousands = separator(format.ThousandSeparator(), fs.ThousandSeparator);
    // A thousands separator that is the decimal one is the decimal one.
    if (thousands == decimal) thousands.clear();

    std::size_t i = 0;
    const bool negative = text.starts_with('-');
    if (negative) ++i;
    std::string whole, fraction;
    std::size_t group = 0; // digits since the last thousands separator
    bool grouped = false;
    for (; i < text.size(); ++i) {
        if (digit(text[i])) {
            whole += text[i];
            ++group;
        } else if (!thousands.empty() && text.compare(i, thousands.size(), thousands) == 0) {
            // Groups of three after a first of one to three digits.
            if (group == 0 || group > 3 || (grouped && group != 3)) return {};
            grouped = true;
            group = 0;
            i += thousands.size() - 1;
        } else {
            break;
        }
    }
    if (whole.empty() || (grouped && group != 3)) return {};
    bool point = false;
    if (i < text.size() && text.compare(i, decimal.size(), decimal) == 0) {
        point = true;
        for (i += decimal.size(); i < text.size() && digit(text[i]); ++i)
            fraction += text[i];
    }
    if (i != text.size()) return {};

    // What the reader would print otherwise: leading zeros, grouping it adds or drops, a minus
    // on zero, a point without decimals, decimals it adds or drops.
    if (whole.size() > 1 && whole.front() == '0') return {};
    if (grouped != (shape.Grouping && !shape.General && whole.size() > 3)) return {};
    if (negative && whole.find_first_not_of('0') == std::string::npos &&
        fraction.find_first_not_of('0') == std::string::npos)
        return {};
    if (point && fraction.empty()) return {};
    const int decimals = static_cast<int>(fraction.size());
    if (shape.General) {
        if (!fraction.empty() && fraction.back() == '0') return {};
        // The digits a double holds.
        if (whole.size() + fraction.size() > 15) return {};
    } else {
        // Optional decimals ("0.##") are not read alike: Calc showed 91.3 as "91".
        if (shape.MaxDecimals != shape.MinDecimals || decimals != shape.MinDecimals) return {};
    }
    return (negative ? "-" : "") + whole + (point ? "." + fraction : std::string());
}
