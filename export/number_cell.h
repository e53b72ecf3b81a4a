#pragma once
// Which numeric memos a spreadsheet or text document may hold as number cells: a reader shows
// a number cell's value in the cell's number format, not the text the memo printed, so only a
// text the reader prints back unchanged may become one.

#include <string>
#include <string_view>

class TpgwFormat;

// How a reader shows a number in a cell's number format: MinDecimals to MaxDecimals decimals,
// thousands grouped or not. General is the reader's own format: the shortest text of the value,
// never grouped. Only a fixed number of decimals reads alike in every reader.
struct TNumberCellShape {
    int MinDecimals = 0;
    int MaxDecimals = 0;
    bool Grouping = false;
    bool General = false;
};

// The value of a numeric memo's printed text, as digits with "." for the decimal point, when a
// reader that shows it in shape prints the same text back (the format's separators read as the
// reader's own). Empty when it would not: a caption, unit, currency sign or percent beside the
// number, several lines, or digits, grouping or decimals the shape shows otherwise.
std::string NumberCellValue(std::string_view text, const TpgwFormat& format,
                            const TNumberCellShape& shape);
