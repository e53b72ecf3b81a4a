#include "chart/engine/vex_axis_labels.h"

#include <algorithm>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/engine/vex_procs.h"
#include "platform/core/date_time.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"

unsigned AxisLabelAlignment(bool horizontal, bool otherSide) {
    if (!horizontal) return otherSide ? TA_LEFT : TA_RIGHT;
    return otherSide ? TA_CENTER | TA_BOTTOM : TA_CENTER;
}

int CountTextLines(std::string_view text) {
    const auto separators = std::count(text.begin(), text.end(), kLabelLineSeparator);
    const bool tail = !text.empty() && text.back() != kLabelLineSeparator;
    return static_cast<int>(separators) + (tail ? 1 : 0);
}

std::string MultiLineLabelText(std::string_view text) {
    std::string s(text);
    std::replace(s.begin(), s.end(), ' ', kLabelLineSeparator);
    return s;
}

std::string FormatAxisValue(double value, bool dateTime, std::string_view dateTimeFormat,
                            std::string_view valuesFormat, double range) {
    if (dateTime) {
        const std::string format =
            dateTimeFormat.empty() ? DefaultDateTimeFormat(range) : std::string(dateTimeFormat);
        try {
            return FormatDateTime(format, value);
        } catch (const EInvalidOp&) {
            // No calendar date lies there (a garbage or non-finite value): the number is
            // shown instead of failing the whole paint.
        }
    }
    return FormatFloat(valuesFormat, value);
}

TAxisLabelPlace PlaceAxisLabelText(const TAxisLabelPlaceInput& in) {
    TAxisLabelPlace p{in.X, in.Y, 0, in.FontHeight};
    const bool h = in.Horizontal, o = in.OtherSide;
    const int half = in.FontHeight / 2;
    switch (in.Angle) {
    case 0:
    case 360:
        if (!h && in.AlignOpposite) {
            p.Alignment = o ? TA_RIGHT : TA_LEFT;
            p.X += o ? in.LabelRoom : -in.LabelRoom;
        } else {
            p.Alignment = AxisLabelAlignment(h, o);
        }
        if (!h && !in.DepthAxis) p.Y -= half;
        break;
    case 90:
        if (h) {
            p.Alignment = AxisLabelAlignment(false, o);
            p.X -= half;
        } else {
            p.Alignment = AxisLabelAlignment(true, !o);
            if (in.DepthAxis) p.Y += half;
        }
        break;
    case 180:
        p.Alignment = AxisLabelAlignment(h, !o);
        if (!h) p.Y += half;
        if (in.DepthAxis) p.Y += half;
        break;
    case 270:
        if (h) {
            p.Alignment = AxisLabelAlignment(false, !o);
            p.X += half;
        } else {
            p.Alignment = AxisLabelAlignment(true, o);
            if (in.DepthAxis) p.Y += half;
        }
        break;
    case 45:
        p.Alignment = TA_LEFT;
        if (h && o) {
            p.X -= in.WjWidth;
            p.Y -= in.WjWidth;
        } else if (h) {
            const int d = RoundToInt(in.TextWidth * 0.70710678118654752440);
            p.X -= d;
            p.Y += d;
        }
        break;
    default:
        p.Alignment = TA_LEFT;
        break;
    }

    // Back by one line step: the drawing loop steps before every line.
    const int f = (in.Angle == 180 || in.Angle == 270) ? -in.FontHeight : in.FontHeight;
    p.LineStep = f;
    const int n = in.Lines;
    const int allLines = RoundToInt(static_cast<double>(f) * n);
    const int centred = RoundToInt(f * 0.5 * (n + 1));
    if (h) {
        switch (in.Angle) {
        case 0:
            p.Y -= o ? allLines : f;
            break;
        case 90:
        case 270:
            p.X -= centred;
            break;
        case 180:
            p.Y -= o ? f : allLines;
            break;
        default:
            break;
        }
    } else {
        switch (in.Angle) {
        case 0:
        case 180:
            p.Y -= centred;
            break;
        case 90:
            p.X -= o ? f : allLines;
            break;
        case 270:
            p.X -= o ? allLines : f;
            break;
        default:
            break;
        }
    }
    return p;
}

TRect AxisLabelShapeBox(const TAxisLabelPlace& p, int angle, bool otherSide, int wWidth,
                        int textWidth, int textHeight) {
    const int x = p.X, y = p.Y, w = wWidth, hw = wWidth / 2;
    const int tw = textWidth, th = textHeight;
    int left = x, top = y + p.LineStep;
    unsigned b = p.Alignment;
    const bool bottom = b >= TA_BOTTOM;
    if (bottom) {
        top -= th;
        b &= ~TA_BOTTOM;
    }
    switch (angle) {
    case 90:
        if (b == TA_CENTER) {
            left = otherSide ? x + th + hw : x + th / 2;
            top = y - tw / 2 + th + hw;
        } else if (b == TA_RIGHT) {
            left = x + tw - w;
            top = y + th + w;
        } else {
            left = x - th / 2 + hw;
            top = y - 2 * th;
        }
        break;
    case 180:
        if (b == TA_CENTER) {
            top = bottom ? y - th : y - 2 * th;
        } else if (b == TA_RIGHT) {
            left = x + tw + hw / 2;
            top = y - 2 * th;
        } else {
            left = x - tw;
            top = y - 2 * th;
        }
        break;
    case 270:
        if (b == TA_CENTER) {
            left = otherSide ? x - th / 2 : x - tw / 2;
            top = y - w;
        } else if (b == TA_RIGHT) {
            top = y - tw / 2 - w;
        } else {
            left = x - tw + w;
            top = y + th + w;
        }
        break;
    default:
        break;
    }
    TRect r{left, top, left + tw, top + th};
    if (b == TA_RIGHT) {
        r.Right = r.Left;
        r.Left -= tw;
    } else if (b == TA_CENTER) {
        const int shift = (r.Right - r.Left) / 2;
        r.Left -= shift;
        r.Right -= shift;
    }
    r.Left -= hw;
    r.Right += hw;
    return r;
}

bool SplitExponentText(std::string_view line, std::string& mantissa, std::string& exponent) {
    const auto pos =
        std::find_if(line.begin(), line.end(), [](char c) { return c == 'E' || c == 'e'; });
    if (pos == line.end()) return false;
    mantissa.assign(line.begin(), pos);
    exponent.assign(pos + 1, line.end());
    return true;
}

void DrawExponentText(TCanvas3D& canvas, int x, int y, int z, const std::string& line) {
    std::string mantissa, exponent;
    if (!SplitExponentText(line, mantissa, exponent)) {
        canvas.TextOutAtDepth(x, y, z, line);
        return;
    }
    const int g = canvas.FontHeight() - 1;
    const int raisedY = y - g / 2 + 2;
    TFont& font = canvas.Font();
    const int size = font.Size();
    const int smaller = size - size / 4;
    const unsigned horizontalAlign = canvas.TextAlignment() & TA_CENTER;
    try {
        if (horizontalAlign == TA_LEFT) {
            canvas.TextOutAtDepth(x, y, z, mantissa);
            const int d = canvas.TextWidth(mantissa) + 1;
            font.SetSize(smaller);
            canvas.TextOutAtDepth(x + d, raisedY, z, exponent);
        } else {
            font.SetSize(smaller);
            const int d = canvas.TextWidth(exponent) + 1;
            canvas.TextOutAtDepth(horizontalAlign == TA_CENTER ? x + d / 2 : x, raisedY, z,
                                  exponent);
            font.SetSize(size);
            canvas.TextOutAtDepth(x - d, y, z, mantissa);
        }
    } catch (...) {
        font.SetSize(size);
        throw;
    }
    font.SetSize(size);
}
