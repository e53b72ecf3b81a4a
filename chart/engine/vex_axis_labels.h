#pragma once
// The arithmetic behind axis labels and titles, apart from the axis: label texts, line counts,
// the alignment table, where a label or title text starts and the box its shape takes, and
// the exponent form of a number. The axis feeds it its own settings and canvas measures.

#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"

class TCanvas3D;

// Separates the lines of labels, marks and legend texts.
inline constexpr char kLabelLineSeparator = '\r';

// The canvas text alignment of labels, by orientation and side: right of a vertical axis'
// labels, left on the other side; centred under a horizontal one, centred above it (bottom
// flag) on the other side.
unsigned AxisLabelAlignment(bool horizontal, bool otherSide);

// Line separators, plus one when text follows the last one: "" 0, "a" 1, "a\r" 1, "a\rb" 2.
int CountTextLines(std::string_view text);

// Every space becomes a line separator.
std::string MultiLineLabelText(std::string_view text);

// The text of a label value: a date-time value by dateTimeFormat, or, when that is empty, by
// the short date format for a range of more than a day and the short time format otherwise;
// any other value by the number picture valuesFormat.
std::string FormatAxisValue(double value, bool dateTime, std::string_view dateTimeFormat,
                            std::string_view valuesFormat, double range);

// What PlaceAxisLabel needs to know of the axis and the canvas.
struct TAxisLabelPlaceInput {
    int X = 0, Y = 0;
    int Angle = 0;
    bool Horizontal = false;
    bool OtherSide = false;
    bool DepthAxis = false;
    // LabelsAlign is alOpposite (only a vertical axis at angle 0 heeds it).
    bool AlignOpposite = false;
    int LabelRoom = 0;
    int FontHeight = 0;
    int Lines = 0;
    // Widths of "Wj" and of the whole text, for 45 degrees.
    int WjWidth = 0;
    int TextWidth = 0;
};

struct TAxisLabelPlace {
    // The start point, one line step before the first line.
    int X = 0, Y = 0;
    unsigned Alignment = 0;
    // The line step: the font height, negated for 180 and 270 degrees.
    int LineStep = 0;
};

// The alignment, the shift by angle and the step back by one line.
TAxisLabelPlace PlaceAxisLabelText(const TAxisLabelPlaceInput& in);

// The box of a title or item shape around a text placed at p: wWidth is the width of "W",
// textWidth the widest line, textHeight the font height times the lines. Not projected.
TRect AxisLabelShapeBox(const TAxisLabelPlace& p, int angle, bool otherSide, int wWidth,
                        int textWidth, int textHeight);

// Splits a number text at its exponent letter (either case): false when it has none.
bool SplitExponentText(std::string_view line, std::string& mantissa, std::string& exponent);

// Draws one line at angle 0 with its exponent, if any, raised in a font a quarter smaller,
// under the canvas alignment. The canvas font comes back as it was.
void DrawExponentText(TCanvas3D& canvas, int x, int y, int z, const std::string& line);
