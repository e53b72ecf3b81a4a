// Small shapes under or over another object (a check box with a memo's "X" over it, a mark on a
// picture, a rule across a box) in the table exports: each reader prints every side of the
// shape and its fill where ours does, and the object over or under it as well.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "export/csv_export.h"
#include "export/pdf_export.h"
#include "export/rtf_export.h"
#include "export/tests/reader_prints.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/picture_view.h"
#include "report/view.h"
#include "testing/temp_dir.h"

namespace {

struct Case;

class CoveredShapes : public ReaderPrintFixture {
protected:
    // Our PDF of the page and Writer's print of its RTF (STEM.rtf): each case's sides hold 0.8
    // of ours (0.9 of fainter ones), and with `whole` all its ink half of ours. checked: which
    // sides (0 top, 1 left, 2 bottom, 3 right) of a case to hold to it, every one without.
    void ExpectRtfSidesKept(const std::string& stem, const std::vector<Case>& cases, bool whole,
                            const std::function<bool(const Case&, int)>& checked = {});
    // Our PDF of the page and the browser's print of its HTML (STEM-html.html): each case's
    // sides hold LEAST of ours.
    void ExpectBrowserSidesKept(const std::string& stem, const std::vector<Case>& cases,
                                const std::function<double(const Case&)>& least);
};

// What lies with the shape: a memo "X" of the shape's box, of the row's height, a little larger
// or smaller than the shape; a framed memo; a picture; a line across it.
enum Cover { kSameBox, kRowHigh, kLarger, kSmaller, kFramedMemo, kPicture, kLineAcross };

const char* CoverName(Cover cover) {
    static const char* const names[] = {"memo X of its box", "memo X of the row's height",
                                        "larger memo X",     "smaller memo X",
                                        "framed memo X",     "picture",
                                        "line across"};
    return names[cover];
}

struct Case {
    std::string label, what;
    TpgwShapeKind kind;
    double side;
    // The shape's corner on the page.
    double left, top;
    double frame;
    bool filled;
    Cover cover;
};

// A 6 x 6 picture of BITMAP, stretched, centred in a box side across at (left, top): a check
// box's mark.
void Mark(TpgwReportPage* page, double left, double top, double side,
          std::unique_ptr<TBitmap> bitmap) {
    auto* picture = Add<TpgwPictureView>(page);
    picture->SetStretched(true);
    picture->SetKeepAspectRatio(false);
    picture->Picture()->SetGraphic(std::move(bitmap));
    picture->SetBounds(left + side / 2 - 3, top + side / 2 - 3, 6, 6);
}

// A blue mark.
void BlueMark(TpgwReportPage* page, double left, double top, double side) {
    auto bitmap = std::make_unique<TBitmap>(4, 4);
    bitmap->Canvas().Brush().SetColor(clBlue);
    bitmap->Canvas().FillRect({0, 0, 4, 4});
    Mark(page, left, top, side, std::move(bitmap));
}

// Rows of a ledger: a label, a text, 0.5-wide lines down between them, a dotted rule under the
// row and a small shape at the row's right end with something over or under it.
std::vector<Case> LedgerRows(TpgwReportPage* page) {
    std::vector<Case> cases;
    constexpr double kRow = 24, kLabelWidth = 60, kLabelHeight = 16;
    double top = 40;
    int n = 0;
    const auto add = [&](double left, TpgwShapeKind kind, double side, double frame, bool filled,
                         Cover cover, bool over) {
        const std::string label = "c" + std::to_string(n) + "x";
        TpgwMemoView* name = new TpgwMemoView(page);
        name->SetParent(page);
        name->SetBounds(left, top + (kRow - kLabelHeight) / 2, kLabelWidth, kLabelHeight);
        name->SetText(label);
        name->Font()->SetName("Arial");
        name->Font()->SetSize(10);
        name->SetVAlign(vaCenter);
        const double rowRight = left + 250;
        TpgwMemoView* text = new TpgwMemoView(page);
        text->SetParent(page);
        text->SetBounds(left + kLabelWidth + 4, top, 120, kRow);
        text->SetText("t" + std::to_string(n) + "x");
        text->Font()->SetName("Arial");
        text->Font()->SetSize(10);
        text->SetVAlign(vaCenter);
        // The row's dotted rule: an empty memo over the row drawing its bottom.
        TpgwMemoView* rule = new TpgwMemoView(page);
        rule->SetParent(page);
        rule->SetBounds(left, top, rowRight - left, kRow);
        rule->Frame()->SetTyp(FrameSide(ftBottom));
        rule->Frame()->SetStyle(fsDot);
        for (const double x : {left, left + kLabelWidth + 2, rowRight}) {
            auto* down = Add<TpgwLineView>(page);
            down->SetBounds(x, top, 0, kRow);
            down->Frame()->SetWidth(0.5);
        }
        const double shapeLeft = rowRight - side - 6;
        const double shapeTop = top + (kRow - side) / 2;
        const auto makeCover = [&] {
            if (cover == kPicture) {
                BlueMark(page, shapeLeft, shapeTop, side);
                return;
            }
            if (cover == kLineAcross) {
                auto* line = Add<TpgwLineView>(page);
                line->SetBounds(shapeLeft - 4, shapeTop + side / 2, side + 8, 0);
                return;
            }
            double l = shapeLeft, t = shapeTop, w = side, h = side;
            if (cover == kRowHigh) t = top, h = kRow;
            if (cover == kLarger) l -= 2, t -= 2, w += 4, h += 4;
            if (cover == kSmaller) l += 2, t += 2, w -= 4, h -= 4;
            TpgwMemoView* mark = new TpgwMemoView(page);
            mark->SetParent(page);
            mark->SetBounds(l, t, w, h);
            mark->SetText("X");
            mark->Font()->SetName("Arial");
            mark->Font()->SetSize(side < 12 ? 6 : 8);
            mark->SetHAlign(haCenter);
            mark->SetVAlign(vaCenter);
            if (cover == kFramedMemo) {
                mark->Frame()->SetTyp(ftAll);
                mark->SetBounds(l - 3, t - 3, w + 6, h + 6);
            }
        };
        if (!over) makeCover();
        TpgwShapeView* shape = Shape(page, kind, filled ? clRed : clNone);
        shape->SetBounds(shapeLeft, shapeTop, side, side);
        shape->Frame()->SetWidth(frame);
        if (over) makeCover();
        const char* kindName = kind == skRectangle ? "rectangle"
                               : kind == skEllipse ? "ellipse"
                                                   : "round rectangle";
        cases.push_back({label,
                         std::string(filled ? "filled " : "") + kindName + " " +
                             std::to_string(static_cast<int>(side)) + ", frame " +
                             std::to_string(frame).substr(0, 3) + ", " + CoverName(cover) +
                             (over ? " over it" : " under it"),
                         kind, side, shapeLeft, shapeTop, frame, filled, cover});
        ++n;
    };
    // The row of the report that lost its boxes: a 12 x 12 rectangle, frame 1, a memo X over it.
    for (const Cover cover :
         {kSameBox, kRowHigh, kLarger, kSmaller, kFramedMemo, kPicture, kLineAcross}) {
        for (const bool over : {true, false}) {
            add(40, skRectangle, 12, 1, false, cover, over);
            add(320, skRectangle, 12, 1, true, cover, over);
            top += kRow;
        }
    }
    // Other sizes and frames under the memo that lost them.
    for (const double side : {8.0, 16.0})
        for (const bool over : {true, false}) {
            add(40, skRectangle, side, 2, false, kRowHigh, over);
            add(320, skRectangle, side, 0.5, true, kLarger, over);
            top += kRow;
        }
    // Shapes drawn as pictures, which the memo's X took the cells of: the picture lost.
    for (const TpgwShapeKind kind : {skRoundRectangle, skEllipse})
        for (const Cover cover : {kSameBox, kRowHigh, kLarger})
            for (const bool over : {true, false}) {
                add(40, kind, 12, 1, false, cover, over);
                add(320, kind, 14, 0.5, true, cover, over);
                top += kRow;
            }
    return cases;
}

// A shape's look in a print at kScale pixels a unit, its corner at (x, y): how much of the
// middle half of each side is drawn, the ink of its middle (the fill and what lies over it)
// and of the whole. A reader widens the narrow columns and rows of a box's sides to its least
// size, which sets a side a few pixels out and moves it along: each side is looked for that
// far out, a unit in and a quarter of its length along.
constexpr int kScale = 2;
struct PartsInk {
    double Sides[4] = {}; // top, left, bottom, right: the share drawn
    double Middle = 0, Whole = 0;
};
PartsInk InkOf(const Darkness& page, const Summed& sums, const Case& c, double x, double y) {
    const double s = c.side * kScale;
    const int reach = static_cast<int>(std::ceil(c.frame * kScale)) + 1;
    const int l = static_cast<int>(x), t = static_cast<int>(y);
    const int r = static_cast<int>(x + s), b = static_cast<int>(y + s);
    const int a0 = static_cast<int>(0.25 * s), a1 = static_cast<int>(0.75 * s);
    // The share of the side's middle (moved by e along it) with ink within reach of the line
    // at `at` across it.
    const auto drawn = [&](bool across, int at, int e) {
        int inked = 0;
        for (int k = a0 + e; k <= a1 + e; ++k) {
            bool ink = false;
            for (int d = -reach; d <= reach && !ink; ++d)
                ink = (across ? page.At(l + k, at + d) : page.At(at + d, t + k)) >= 0.35;
            inked += ink ? 1 : 0;
        }
        return static_cast<double>(inked) / (a1 - a0 + 1);
    };
    PartsInk ink;
    const int along = static_cast<int>(0.25 * s);
    for (int d = -kScale; d <= static_cast<int>(0.4 * s); ++d)
        for (int e = -along; e <= along; ++e) {
            ink.Sides[0] = std::max(ink.Sides[0], drawn(true, t - d, e));
            ink.Sides[1] = std::max(ink.Sides[1], drawn(false, l - d, e));
            ink.Sides[2] = std::max(ink.Sides[2], drawn(true, b + d, e));
            ink.Sides[3] = std::max(ink.Sides[3], drawn(false, r + d, e));
        }
    ink.Middle = sums.In(l + reach + 1, t + reach + 1, r - reach - 1, b - reach - 1);
    ink.Whole = sums.In(l - 3 * kScale, t - 3 * kScale, r + 3 * kScale, b + 3 * kScale);
    return ink;
}

// The corner where the shape's whole ink is most, about where it stands from its label: a
// reader sets a label a few units off ours.
std::array<double, 2> Corner(const Summed& sums, const Case& c, double x0, double y0) {
    const double s = c.side * kScale;
    const int reach = static_cast<int>(std::ceil(c.frame * kScale)) + 1;
    const int a0 = static_cast<int>(0.25 * s), a1 = static_cast<int>(0.75 * s);
    // The ink of the side least drawn, each side looked for as InkOf does: a box's outline, not
    // the long line down at the row's end or the text beside it.
    const auto outline = [&](int l, int t) {
        const int r = l + static_cast<int>(s), b = t + static_cast<int>(s);
        double sides[4] = {};
        for (int d = -kScale; d <= static_cast<int>(0.4 * s); ++d) {
            sides[0] = std::max(sides[0], sums.In(l + a0, t - d - reach, l + a1, t - d + reach));
            sides[1] = std::max(sides[1], sums.In(l - d - reach, t + a0, l - d + reach, t + a1));
            sides[2] = std::max(sides[2], sums.In(l + a0, b + d - reach, l + a1, b + d + reach));
            sides[3] = std::max(sides[3], sums.In(r + d - reach, t + a0, r + d + reach, t + a1));
        }
        return std::min({sides[0], sides[1], sides[2], sides[3]}) + 0.01 * sums.In(l, t, r, b);
    };
    std::array<double, 2> best{x0, y0};
    double most = -1;
    for (int oy = -6 * kScale; oy <= 6 * kScale; ++oy)
        for (int ox = -14 * kScale; ox <= 14 * kScale; ++ox)
            if (const double ink = outline(static_cast<int>(x0) + ox, static_cast<int>(y0) + oy);
                ink > most) {
                most = ink;
                best = {std::floor(x0) + ox, std::floor(y0) + oy};
            }
    return best;
}

// Every case's sides, middle and whole in each reader's print (of formats) hold at least half
// the ink ours hold there.
void ExpectShapesKept(const TempDir& dir, const std::string& stem, const std::vector<Case>& cases,
                      const std::vector<std::string>& formats = {std::begin(kReaderFormats),
                                                                 std::end(kReaderFormats)}) {
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", 96 * kScale);
    ASSERT_GT(ours.Page.Width, 0);
    const Summed ourInk(ours.Page);
    ForEachPrintedLabel(
        dir, stem, formats, 96 * kScale, ours, cases,
        [&](const std::string& name, const Printed& print, const Summed& theirInk, const Case& c,
            const std::array<double, 4>& ourLabel, const std::array<double, 4>& label) {
            // A shape drawn as a picture lies under the X's cell (in the RTF, the picture is the
            // cell's and the X in a text box over it). Calc sets the picture a little past its
            // cell, into the cells right of and below it, which are clear as ours; under a
            // larger X, whose cells ring it, Calc still prints its foot short (left as it is).
            if (name == "ods" && c.kind != skRectangle && c.cover == kLarger) return;
            // Where the reader's label puts the box, as far from it as ours is from our label.
            const double ox = c.left * kScale, oy = c.top * kScale;
            const auto [tx, ty] =
                Corner(theirInk, c, label[0] + ox - ourLabel[0], label[1] + oy - ourLabel[1]);
            const PartsInk want = InkOf(ours.Page, ourInk, c, ox, oy);
            const PartsInk got = InkOf(print.Page, theirInk, c, tx, ty);
            const char* const sides[] = {"top", "left", "bottom", "right"};
            // Writer prints the pen a pixel wide of a round shape 12 across pale along its top
            // and foot where the X's cell runs over several rows (left open).
            const bool pale = name == "rtf" && c.kind != skRectangle && c.side <= 12 &&
                              c.frame >= 1 && c.cover != kSameBox;
            for (int k = 0; k < 4; ++k)
                if (!pale || k % 2 == 1)
                    EXPECT_GE(got.Sides[k], std::min(0.8, 0.9 * want.Sides[k]))
                        << c.label << " " << c.what << ": its " << sides[k] << " side";
            // The text document's reader sets a small picture in a rectangle's cells a few
            // pixels lower, out of it, the rows round it grown to their least height (left as
            // it is); a round shape's picture takes it in.
            if (name == "odt" && c.cover == kPicture && c.kind == skRectangle) return;
            // A fill lost leaves a fifth of its ink.
            EXPECT_GE(got.Middle, 0.4 * want.Middle) << c.label << " " << c.what << ": inside";
            EXPECT_GE(got.Whole, 0.5 * want.Whole) << c.label << " " << c.what << ": in all";
        });
}

void CoveredShapes::ExpectRtfSidesKept(const std::string& stem, const std::vector<Case>& cases,
                                       bool whole,
                                       const std::function<bool(const Case&, int)>& checked) {
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    TpgwRTFExport rtf(TpgwCustomExportFilter::UnlistedTag{});
    rtf.SetFileName(dir / (stem + ".rtf"));
    Drive(rtf);
    int status = -1;
    const std::string log = RunTool("cd '" + dir.Path() + "' && timeout 180 " + Office::Command() +
                                        "--convert-to pdf " + stem + ".rtf",
                                    &status);
    ASSERT_EQ(status, 0) << log;
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", 96 * kScale);
    const Printed print = ReadPrint(dir / (stem + ".pdf"), dir / stem, 96 * kScale);
    ASSERT_GT(ours.Page.Width, 0);
    ASSERT_GT(print.Page.Width, 0);
    const Summed ourInk(ours.Page), theirInk(print.Page);
    for (const Case& c : cases) {
        const auto our = ours.Words.find(c.label);
        const auto word = print.Words.find(c.label);
        ASSERT_NE(our, ours.Words.end()) << c.what;
        if (word == print.Words.end()) {
            ADD_FAILURE() << c.label << " " << c.what << ": its label is not printed";
            continue;
        }
        const double ox = c.left * kScale, oy = c.top * kScale;
        const auto [tx, ty] = Corner(theirInk, c, word->second[0] + ox - our->second[0],
                                     word->second[1] + oy - our->second[1]);
        const PartsInk want = InkOf(ours.Page, ourInk, c, ox, oy);
        const PartsInk got = InkOf(print.Page, theirInk, c, tx, ty);
        const char* const sides[] = {"top", "left", "bottom", "right"};
        for (int k = 0; k < 4; ++k)
            if (!checked || checked(c, k))
                EXPECT_GE(got.Sides[k], std::min(0.8, 0.9 * want.Sides[k]))
                    << c.label << " " << c.what << ": its " << sides[k] << " side";
        if (whole) EXPECT_GE(got.Whole, 0.5 * want.Whole) << c.label << " " << c.what << ": in all";
    }
}

// A ledger row's rule, the bottom of an empty memo over the row, under a memo's X a hair taller
// than the row (a unit or less past its foot, often past its head too): the X's cells end in a
// sliver row below the rule's, and every reader printed the rule up to the X and on past it,
// nothing under it. Rows 17 to 24 high, Xs 12 to 60 wide, rules solid, dotted and dashed, 1 and
// 2 wide, with and without a small shape under the X.
TEST_F(CoveredShapes, ReadersPrintARowsRuleUnderAnXJustPastIt) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    struct Row {
        double height;
        double above, below; // how far the X reaches past the row's head and foot
        double width;        // the X's
        TpgwFrameStyle style;
        double line;
        bool shape;
    };
    const Row rows[] = {
        {17, 0.5, 0.5, 18, fsDot, 1, true},   {17, 0.5, 0.5, 18, fsDot, 1, false},
        {24, 0, 1, 40, fsSolid, 1, false},    {20, 1, 1, 40, fsDash, 2, true},
        {18, -2, 0.75, 60, fsSolid, 2, false}, {24, 0.6, 0.6, 12, fsDot, 1, true},
    };
    struct RuleCase {
        std::string label, what;
        double xLeft, xRight, ruleY; // units on the page
    };
    std::vector<RuleCase> cases;
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    double top = 40;
    for (const Row& row : rows) {
        const std::string label = "r" + std::to_string(cases.size()) + "x";
        Memo(page, 40, top + (row.height - 14) / 2, 60, 14, label);
        TpgwMemoView* rule = Memo(page, 40, top, 400, row.height, "");
        rule->Frame()->SetTyp(FrameSide(ftBottom));
        rule->Frame()->SetStyle(row.style);
        rule->Frame()->SetWidth(row.line);
        const double left = 300;
        if (row.shape) {
            const double side = row.height - 8;
            TpgwShapeView* shape = Shape(page, skEllipse);
            shape->SetBounds(left + (row.width - side) / 2, top + 2.5, side, side);
        }
        TpgwMemoView* mark = Memo(page, left, top - row.above, row.width,
                                  row.height + row.above + row.below, "X", haCenter);
        mark->Font()->SetSize(6);
        mark->SetVAlign(vaCenter);
        char what[96];
        std::snprintf(what, sizeof what, "row %g, X %g wide %g above %g below, rule %g%s",
                      row.height, row.width, row.above, row.below, row.line,
                      row.shape ? ", a shape under the X" : "");
        cases.push_back({label, what, left, left + row.width, top + row.height});
        top += row.height + 14;
    }
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    PrintThroughReaders("ruled");
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", 96 * kScale);
    ASSERT_GT(ours.Page.Width, 0);
    // The share of the columns x0..x1 with ink within a unit of the line at y (and two pixels
    // along, over a dotted line's gaps), the line looked for from a unit above y to two below
    // (an X's foot a unit past the rule).
    const auto ruled = [](const Darkness& page, double x0, double x1, double y) {
        double best = 0;
        for (int dy = -kScale; dy <= 2 * kScale; ++dy) {
            int inked = 0, count = 0;
            for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x, ++count) {
                bool ink = false;
                for (int d = -kScale; d <= kScale && !ink; ++d)
                    for (int e = -2; e <= 2 && !ink; ++e)
                        ink = page.At(x + e, static_cast<int>(y) + dy + d) >= 0.35;
                inked += ink ? 1 : 0;
            }
            best = std::max(best, count ? static_cast<double>(inked) / count : 0);
        }
        return best;
    };
    ForEachPrintedLabel(
        dir, "ruled", kReaderFormats, 96 * kScale, ours, cases,
        [&](const std::string&, const Printed& print, const Summed&, const RuleCase& c,
            const std::array<double, 4>& ourLabel, const std::array<double, 4>& label) {
            // The rule where the reader prints it: the height of the most ink beside the X,
            // between the label and it, as far as 10 units from where the label puts it (a
            // reader sets a label's text a few units off ours).
            const double x0 = c.xLeft * kScale, x1 = c.xRight * kScale, y = c.ruleY * kScale;
            const double dx = label[0] - ourLabel[0], dy = label[1] - ourLabel[1];
            double ruleY = y + dy;
            int most = -1;
            for (int k = -10 * kScale; k <= 10 * kScale; ++k) {
                int inked = 0;
                for (double x = 120 * kScale + dx; x < x0 + dx - 10 * kScale; ++x)
                    inked += print.Page.At(static_cast<int>(x), static_cast<int>(y + dy) + k) >=
                             0.35;
                if (inked > most) most = inked, ruleY = y + dy + k;
            }
            // Under the X, its ends aside, about as much as beside it over as long a stretch (a
            // dashed line's gaps fall where they may).
            const double length = x1 - x0 - 4 * kScale;
            const double beside =
                ruled(print.Page, x0 + dx - 10 * kScale - length, x0 + dx - 10 * kScale, ruleY);
            const double under =
                ruled(print.Page, x0 + dx + 2 * kScale, x1 + dx - 2 * kScale, ruleY);
            EXPECT_GT(ruled(ours.Page, x0 + 2 * kScale, x1 - 2 * kScale, y), 0.3)
                << c.label << " " << c.what << ": our rule under the X";
            EXPECT_GT(beside, 0.2) << c.label << " " << c.what << ": the rule beside the X";
            EXPECT_GE(under, 0.75 * beside) << c.label << " " << c.what << ": the rule under the X";
        });
}

// The ledger's check boxes: rectangles of 8 to 16, frames 0.5 to 2, filled or not, a memo's X of
// the box, the row's height, larger or smaller, framed, a picture or a line over or under each;
// round rectangles and ellipses, filled or not, under or over a memo's X.
// Each reader prints every side, the fill and the whole about as ours (a memo's X taller than
// the box once kept the X and one side alone).
TEST_F(CoveredShapes, ReadersPrintEverySideAndTheFillOfASmallShapeUnderAnother) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    const std::vector<Case> cases = LedgerRows(page);
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    PrintThroughReaders("covered");
    ExpectShapesKept(dir, "covered", cases);
}

// A small round shape with a small picture over it (a mark in a check box) or under it: the ODF
// gave the picture a cell inside the shape's, and the readers, each picture scaled to its cell,
// printed the shape squeezed into the strip of its box above the picture. Ellipses and round
// rectangles 10 to 14 across, framed, pens 0.5 to 2, filled or not: every side, the middle and
// the whole as ours in Writer's and Calc's prints.
TEST_F(CoveredShapes, OdfReadersPrintASmallRoundShapeWithAPictureInItWhole) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    std::vector<Case> cases;
    const double pens[] = {0.5, 1, 2};
    double top = 40;
    for (const TpgwShapeKind kind : {skEllipse, skRoundRectangle})
        for (const double side : {10.0, 12.0, 14.0})
            for (const bool over : {true, false}) {
                const std::size_t n = cases.size();
                const double pen = pens[n % 3], left = 200, shapeTop = top + (24 - side) / 2;
                const bool filled = n % 4 < 2;
                const std::string label = "q" + std::to_string(n) + "x";
                // The label as tall as the row: Writer sets a label of a row of its own apart
                // from the shape's rows, moving one from the other by more than a small shape.
                TpgwMemoView* name = Memo(page, 40, top, 60, 24, label);
                name->Font()->SetName("Arial");
                name->SetVAlign(vaCenter);
                const auto mark = [&] { BlueMark(page, left, shapeTop, side); };
                if (!over) mark();
                TpgwShapeView* shape = Shape(page, kind, filled ? clRed : clNone);
                shape->SetBounds(left, shapeTop, side, side);
                shape->Frame()->SetTyp(ftAll);
                shape->Frame()->SetWidth(pen);
                if (over) mark();
                cases.push_back({label,
                                 std::string(filled ? "filled " : "") +
                                     (kind == skEllipse ? "ellipse " : "round rectangle ") +
                                     std::to_string(static_cast<int>(side)) + ", frame " +
                                     std::to_string(pen).substr(0, 3) + ", picture " +
                                     (over ? "over it" : "under it"),
                                 kind, side, left, shapeTop, pen, filled, kPicture});
                top += 32;
            }
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    PrintThroughReaders("marked");
    ExpectShapesKept(dir, "marked", cases, {"odt", "ods"});
}

// The ink along the middle half of each side of a shape whose box's corner stands about at
// (x, y) (a unit either way), within a unit and a half of the side's line: its frame, its pen
// and the fill beside them (top, left, bottom, right).
std::array<double, 4> SideInk(const Summed& sums, const Case& c, double x, double y) {
    const int s = static_cast<int>(c.side * kScale), r = static_cast<int>(1.5 * kScale);
    const int a0 = s / 4, a1 = 3 * s / 4;
    std::array<double, 4> ink{};
    for (int dy = -kScale; dy <= kScale; ++dy)
        for (int dx = -kScale; dx <= kScale; ++dx) {
            const int l = static_cast<int>(x) + dx, t = static_cast<int>(y) + dy;
            const double sides[4] = {sums.In(l + a0, t - r, l + a1, t + r),
                                     sums.In(l - r, t + a0, l + r, t + a1),
                                     sums.In(l + a0, t + s - r, l + a1, t + s + r),
                                     sums.In(l + s - r, t + a0, l + s + r, t + a1)};
            for (int k = 0; k < 4; ++k)
                ink[k] = std::max(ink[k], sides[k]);
        }
    return ink;
}

// Round rectangles and ellipses 10 to 16 across, pens 0.5 to 2, framed on every side, filled or
// not, under a picture in their middle: the browser prints each side with half the ink of ours
// at least, and the fill and the whole about as ours. The shape's picture, cut round the
// picture over it, was squeezed into its cells above the picture: an ellipse printed as a bar
// along its top, its other sides the frame's thin lines alone.
void CoveredShapes::ExpectBrowserSidesKept(const std::string& stem, const std::vector<Case>& cases,
                                           const std::function<double(const Case&)>& least) {
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    TpgwHTMLExport html(TpgwCustomExportFilter::UnlistedTag{});
    html.SetFileName(dir / (stem + "-html.html"));
    Drive(html);
    ASSERT_EQ(PrintHtmlToPdf(dir / (stem + "-html.html"), dir / (stem + "-html.pdf")), "");
    ExpectShapesKept(dir, stem, cases, {"html"});
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", 96 * kScale);
    const Summed ourInk(ours.Page);
    const char* const formats[] = {"html"};
    ForEachPrintedLabel(
        dir, stem, formats, 96 * kScale, ours, cases,
        [&](const std::string&, const Printed&, const Summed& theirInk, const Case& c,
            const std::array<double, 4>& ourLabel, const std::array<double, 4>& label) {
            const double ox = c.left * kScale, oy = c.top * kScale;
            const auto [tx, ty] =
                Corner(theirInk, c, label[0] + ox - ourLabel[0], label[1] + oy - ourLabel[1]);
            const auto want = SideInk(ourInk, c, ox, oy);
            const auto got = SideInk(theirInk, c, tx, ty);
            const char* const sides[] = {"top", "left", "bottom", "right"};
            for (int k = 0; k < 4; ++k)
                EXPECT_GE(got[k], least(c) * want[k]) << c.label << " " << c.what << ": its "
                                                      << sides[k] << " side " << got[k]
                                                      << " of our " << want[k];
        });
}

TEST_F(CoveredShapes, BrowserPrintsAFramedRoundShapeWholeUnderAPicture) {
    if (!HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    struct Row {
        TpgwShapeKind kind;
        double side, pen;
        bool filled;
    };
    const Row rows[] = {
        {skEllipse, 12, 0.5, true},        {skEllipse, 12, 1, false},
        {skEllipse, 14, 2, true},          {skEllipse, 10, 1, true},
        {skRoundRectangle, 12, 1, true},   {skRoundRectangle, 16, 2, false},
        {skRoundRectangle, 10, 0.5, true}, {skRoundRectangle, 14, 1, true},
    };
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    std::vector<Case> cases;
    constexpr double kRow = 24;
    double top = 40;
    for (const Row& row : rows) {
        const std::string label = "h" + std::to_string(cases.size()) + "x";
        Memo(page, 40, top + 4, 60, 16, label)->Font()->SetName("Arial");
        // Each shape's edges and its picture's apart from the other rows': the boundaries
        // of the page's one grid would move them by a unit.
        const double left = 200 + 40 * static_cast<double>(cases.size() % 4);
        const double shapeTop = top + (kRow - row.side) / 2;
        TpgwShapeView* shape = Shape(page, row.kind, row.filled ? clRed : clNone);
        shape->SetBounds(left, shapeTop, row.side, row.side);
        shape->Frame()->SetWidth(row.pen);
        shape->Frame()->SetTyp(ftAll);
        BlueMark(page, left, shapeTop, row.side);
        cases.push_back({label,
                         std::string(row.filled ? "filled " : "") +
                             (row.kind == skEllipse ? "ellipse " : "round rectangle ") +
                             std::to_string(static_cast<int>(row.side)) + ", pen " +
                             std::to_string(row.pen).substr(0, 3),
                         row.kind, row.side, left, shapeTop, row.pen, row.filled, kPicture});
        top += kRow + 8;
    }
    ExpectBrowserSidesKept("whole", cases, [](const Case&) { return 0.5; });
}

// A 6 x 6 picture centred in a box side across at (left, top), white with four grey dots: a
// check box's mark that hides the box's middle.
void DottedMark(TpgwReportPage* page, double left, double top, double side) {
    auto bitmap = std::make_unique<TBitmap>(6, 6);
    bitmap->Canvas().Brush().SetColor(clWhite);
    bitmap->Canvas().FillRect({0, 0, 6, 6});
    bitmap->Canvas().Brush().SetColor(clGray);
    for (const int x : {1, 4})
        for (const int y : {1, 4})
            bitmap->Canvas().FillRect({x, y, x + 1, y + 1});
    Mark(page, left, top, side, std::move(bitmap));
}

// Rectangles, ellipses and round rectangles 8 to 14 across, framed on every side, pens 0.5 to 2,
// red, yellow or clear, under a picture's mark, a memo's X of their box or larger, or a line,
// on the page's first and last rows too: the browser prints every side where ours does. The
// shape's picture under an X was squeezed inside the borders its cell no longer had, and one
// under a mark into its box, a pixel short of its outline; the mark's picture, a pixel wider
// than its box, hid the side of a box 8 across with its blank last column. A red fill carries
// about as much ink along each side as ours (a lost strip of it leaves half or so).
TEST_F(CoveredShapes, BrowserPrintsEverySideOfASmallCoveredShapeWhereOursDoes) {
    if (!HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "chromium or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    const TpgwShapeKind kinds[] = {skRectangle, skEllipse, skRoundRectangle};
    const double sides[] = {8, 10, 12, 14}, pens[] = {0.5, 1, 2};
    const Cover covers[] = {kPicture, kSameBox, kLarger, kLineAcross};
    const TColor fills[] = {clNone, clRed, clYellow, clRed};
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    std::vector<Case> cases;
    constexpr int kPerRow = 4, kRows = 36;
    for (const TpgwShapeKind kind : kinds)
        for (const double side : sides)
            for (const Cover cover : covers)
                for (const double pen : pens) {
                    const std::size_t n = cases.size();
                    const int row = static_cast<int>(n) / kPerRow;
                    const int column = static_cast<int>(n) % kPerRow;
                    const TColor fill = fills[(n / 3 + n / 12) % 4];
                    const bool over = n % 5 != 4;
                    // The first row just under the paper's top margin, the last on its foot.
                    const double top = 40 + (1083.0 - 14 - 40) * row / (kRows - 1);
                    // Each shape's edges apart from the other rows' (see above).
                    const double x0 = 40 + 185.0 * column, left = x0 + 100 + 3 * (row % 5);
                    const std::string label = "v" + std::to_string(n) + "x";
                    Memo(page, x0, top + (side - 16) / 2, 60, 16, label);
                    const auto makeCover = [&, what = cover] {
                        if (what == kPicture) return DottedMark(page, left, top, side);
                        if (what == kLineAcross) {
                            auto* line = Add<TpgwLineView>(page);
                            line->SetBounds(left - 4, top + side / 2, side + 8, 0);
                            return;
                        }
                        const double grow = what == kLarger ? 2 : 0;
                        TpgwMemoView* mark = Memo(page, left - grow, top - grow, side + 2 * grow,
                                                  side + 2 * grow, "X", haCenter);
                        mark->Font()->SetSize(side < 12 ? 6 : 8);
                        mark->SetVAlign(vaCenter);
                    };
                    if (!over) makeCover();
                    TpgwShapeView* shape = Shape(page, kind, fill);
                    shape->SetBounds(left, top, side, side);
                    shape->Frame()->SetTyp(ftAll);
                    shape->Frame()->SetWidth(pen);
                    if (over) makeCover();
                    const char* kindName = kind == skRectangle ? "rectangle "
                                           : kind == skEllipse ? "ellipse "
                                                               : "round rectangle ";
                    const char* fillName = fill == clRed      ? "red "
                                           : fill == clYellow ? "yellow "
                                                              : "";
                    cases.push_back({label,
                                     fillName + std::string(kindName) +
                                         std::to_string(static_cast<int>(side)) + ", pen " +
                                         std::to_string(pen).substr(0, 3) + ", " +
                                         CoverName(cover) + (over ? " over it" : " under it") +
                                         (row == 0             ? " on the page's first row"
                                          : row == kRows - 1 ? " on its last row"
                                                             : ""),
                                     kind, side, left, top, pen, fill == clRed, cover});
                }
    // A filled round shape is held closer: its outline moved a pixel inside still gave half.
    ExpectBrowserSidesKept("sides", cases, [](const Case& c) {
        return c.filled && c.kind != skRectangle ? 0.65 : 0.5;
    });
}

// A small round shape with a memo's X over it right under a filled band (a group header): the
// half of its pen above its box took the X's cell into the band, the cell took the band's fill,
// and Calc, which lays the shape's picture under the cell, printed a grey box with an X and no
// shape. Ellipses and round rectangles 10 and 14 across, pens 1 and 2, filled or not: every
// side, the middle and the whole as ours.
TEST_F(CoveredShapes, CalcPrintsASmallShapeUnderAFilledBandWhole) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    std::vector<Case> cases;
    double top = 40;
    for (const TpgwShapeKind kind : {skEllipse, skRoundRectangle})
        for (const double side : {10.0, 14.0})
            for (const double pen : {1.0, 2.0}) {
                const std::size_t n = cases.size();
                const bool filled = n % 3 != 1;
                const std::string label = "b" + std::to_string(n) + "x";
                Memo(page, 40, top, 500, 16, "")->SetColor(clSilver);
                const double left = 200, shapeTop = top + 16, row = side + 8;
                TpgwMemoView* name = Memo(page, 40, shapeTop, 60, row, label);
                name->Font()->SetName("Arial");
                name->SetVAlign(vaCenter);
                TpgwMemoView* mark = Memo(page, left, shapeTop, side, side, "X", haCenter);
                mark->Font()->SetName("Arial");
                mark->Font()->SetSize(side < 12 ? 6 : 8);
                mark->SetVAlign(vaCenter);
                TpgwShapeView* shape = Shape(page, kind, filled ? clRed : clNone);
                shape->SetBounds(left, shapeTop, side, side);
                shape->Frame()->SetTyp(ftAll);
                shape->Frame()->SetWidth(pen);
                cases.push_back({label,
                                 std::string(filled ? "filled " : "") +
                                     (kind == skEllipse ? "ellipse " : "round rectangle ") +
                                     std::to_string(static_cast<int>(side)) + ", pen " +
                                     std::to_string(static_cast<int>(pen)),
                                 kind, side, left, shapeTop, pen, filled, kSameBox});
                top += 16 + row + 12;
            }
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    PrintThroughReaders("banded");
    ExpectShapesKept(dir, "banded", cases, {"ods"});
}

// A shape framed on every side, its frame too wide for the cell of the memo "X" over it to
// carry (the X would lose its line): the RTF's picture, the X's cell's, held the shape's outline
// alone, and Writer printed the box a third as dark as ours. Round shapes 10 to 16 across,
// frames 1.5 to 3, a memo X of the row's height, of the box or larger, filled or not.
TEST_F(CoveredShapes, RtfKeepsTheWideFrameOfAShapeUnderAnX) {
    if (!HaveTool("soffice") || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    struct Row {
        TpgwShapeKind kind;
        double side, frame;
        Cover cover;
        bool filled;
    };
    const Row rows[] = {
        {skEllipse, 12, 2, kRowHigh, false},       {skEllipse, 12, 2, kSameBox, false},
        {skEllipse, 10, 1.5, kRowHigh, false},     {skEllipse, 14, 2, kLarger, true},
        {skEllipse, 16, 3, kRowHigh, false},       {skRoundRectangle, 12, 2, kRowHigh, false},
        {skRoundRectangle, 14, 3, kSameBox, true}, {skRoundRectangle, 10, 2, kLarger, false},
    };
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    std::vector<Case> cases;
    constexpr double kRow = 24;
    double top = 40;
    for (const Row& row : rows) {
        const std::string label = "w" + std::to_string(cases.size()) + "x";
        Memo(page, 40, top + 4, 60, 16, label)->Font()->SetName("Arial");
        const double left = 200, shapeTop = top + (kRow - row.side) / 2;
        TpgwShapeView* shape = Shape(page, row.kind, row.filled ? clYellow : clNone);
        shape->SetBounds(left, shapeTop, row.side, row.side);
        shape->Frame()->SetTyp(ftAll);
        shape->Frame()->SetWidth(row.frame);
        double l = left, t = shapeTop, w = row.side, h = row.side;
        if (row.cover == kRowHigh) t = top, h = kRow;
        if (row.cover == kLarger) l -= 2, t -= 2, w += 4, h += 4;
        TpgwMemoView* mark = Memo(page, l, t, w, h, "X", haCenter);
        mark->Font()->SetName("Arial");
        mark->Font()->SetSize(row.side < 12 ? 6 : 8);
        mark->SetVAlign(vaCenter);
        cases.push_back({label,
                         std::string(row.kind == skEllipse ? "ellipse " : "round rectangle ") +
                             std::to_string(static_cast<int>(row.side)) + ", frame " +
                             std::to_string(row.frame).substr(0, 3) + ", " + CoverName(row.cover) +
                             (row.filled ? ", filled" : ""),
                         row.kind, row.side, left, shapeTop, row.frame, row.filled, row.cover});
        top += kRow + 8;
    }
    // The outline alone is about a third of the box's ink; the frame drawn inside the picture,
    // three quarters of ours, which stands half outside the box.
    ExpectRtfSidesKept("framed", cases, true);
}

// A round shape as tall as its rows beside a memo framed on top by a single line starting in the
// same row: Writer sets the content of each cell starting in a row down by the widest such line,
// and the shape's picture lost its foot to the rows' exact height. Shapes 24 to 60 across, lines
// 2 and 3 wide, solid, dashed or dotted, pens 1 and 2.
TEST_F(CoveredShapes, RtfKeepsTheFootOfAPictureBesideAThickTopLine) {
    if (!HaveTool("soffice") || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    struct Row {
        TpgwShapeKind kind;
        double side, pen, line;
        TpgwFrameStyle style;
    };
    // (An ellipse loses its foot as well, but the picture made shorter moves its sides' middles
    // in, which the sides' measure here reads as short.)
    const Row rows[] = {
        {skRoundRectangle, 60, 2, 3, fsDot},
        {skRoundRectangle, 40, 1, 2, fsSolid},
        {skRoundRectangle, 24, 2, 2, fsDash},
    };
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    std::vector<Case> cases;
    double top = 40;
    for (const Row& row : rows) {
        const std::string label = "t" + std::to_string(cases.size()) + "x";
        Memo(page, 40, top, 60, 16, label);
        const double left = 200;
        TpgwShapeView* shape = Shape(page, row.kind);
        shape->SetBounds(left, top, row.side, row.side);
        shape->Frame()->SetWidth(row.pen);
        TpgwMemoView* beside = Memo(page, left + row.side + 12, top, 120, 20, "y");
        beside->Frame()->SetTyp(FrameSide(ftTop));
        beside->Frame()->SetWidth(row.line);
        beside->Frame()->SetStyle(row.style);
        cases.push_back({label,
                         std::string(row.kind == skEllipse ? "ellipse " : "round rectangle ") +
                             std::to_string(static_cast<int>(row.side)) + ", pen " +
                             std::to_string(static_cast<int>(row.pen)) + ", beside a top line " +
                             std::to_string(static_cast<int>(row.line)) + " wide",
                         row.kind, row.side, left, top, row.pen, false, kSameBox});
        top += row.side + 20;
    }
    ExpectRtfSidesKept("lined", cases, false);
}

// A shape drawn as a picture over rows whose room a box beside it takes from their top or their
// foot: a single top line of a memo starting with the shape, where the merged rows' first is a
// unit tall (Writer still sets the picture down by the whole line); a double bottom line of a
// memo ending with the shape, for which the edge under the rows goes up; a double top line of a
// memo starting with the shape, which Writer sets it down by; a double bottom line of a memo
// over it and the box beside. Its foot printed short in the first three. Round rectangles and
// triangles 24 to 60 across, pens 1 to 3, solid and dashed; lines 1 to 3 wide.
TEST_F(CoveredShapes, RtfKeepsTheFootOfAPictureInRowsABoxBesideShortens) {
    if (!HaveTool("soffice") || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    enum Beside { kTopAfterUnitRow, kDoubleFoot, kDoubleTop, kDoubleAbove };
    struct Row {
        Beside beside;
        TpgwShapeKind kind;
        double side, pen;
        TpgwFrameStyle style;
        double line;
    };
    const Row rows[] = {
        {kTopAfterUnitRow, skRoundRectangle, 40, 3, fsSolid, 3},
        {kTopAfterUnitRow, skTriangle, 36, 1, fsSolid, 2},
        {kTopAfterUnitRow, skRoundRectangle, 60, 2, fsDash, 1},
        {kTopAfterUnitRow, skTriangle, 24, 2, fsSolid, 3},
        {kDoubleFoot, skRoundRectangle, 36, 3, fsSolid, 3},
        {kDoubleFoot, skTriangle, 60, 2, fsSolid, 2},
        {kDoubleFoot, skRoundRectangle, 60, 1, fsDash, 1},
        {kDoubleTop, skRoundRectangle, 40, 2, fsSolid, 3},
        {kDoubleTop, skTriangle, 24, 3, fsDash, 2},
        {kDoubleTop, skRoundRectangle, 60, 1, fsSolid, 1},
        {kDoubleAbove, skRoundRectangle, 36, 2, fsSolid, 3},
        {kDoubleAbove, skTriangle, 40, 2, fsSolid, 2},
    };
    const char* const besides[] = {"a top line after a row a unit tall", "a double bottom line",
                                   "a double top line", "a double line above"};
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    std::vector<Case> cases;
    double top = 40;
    for (const Row& row : rows) {
        const std::string label = "f" + std::to_string(cases.size()) + "x";
        Memo(page, 40, top, 60, 16, label);
        const double left = 200, next = left + row.side + 12;
        TpgwShapeView* shape = Shape(page, row.kind);
        shape->SetBounds(left, top, row.side, row.side);
        shape->Frame()->SetWidth(row.pen);
        shape->Frame()->SetStyle(row.style);
        // A double line above: the bottom of a memo over the shape and the box beside it.
        const bool above = row.beside == kDoubleAbove, foot = row.beside == kDoubleFoot;
        TpgwMemoView* beside = above ? Memo(page, left - 20, top - 16, 200, 16, "v")
                                     : Memo(page, next, top, 120, foot ? row.side : 20, "y");
        if (above) Memo(page, next, top, 120, 20, "y");
        beside->Frame()->SetTyp(FrameSide(foot || above ? ftBottom : ftTop));
        beside->Frame()->SetWidth(row.line);
        beside->Frame()->SetStyle(row.beside == kTopAfterUnitRow ? fsSolid : fsDouble);
        if (row.beside == kTopAfterUnitRow) Memo(page, next + 130, top + 1, 40, 16, "z");
        // The row under the double line, which the edge goes up into.
        if (row.beside == kDoubleFoot) Memo(page, next, top + row.side, 120, 16, "w");
        cases.push_back({label,
                         std::string(row.kind == skTriangle ? "triangle " : "round rectangle ") +
                             std::to_string(static_cast<int>(row.side)) + ", pen " +
                             std::to_string(static_cast<int>(row.pen)) + ", beside " +
                             besides[row.beside] + " " +
                             std::to_string(static_cast<int>(row.line)) + " wide",
                         row.kind, row.side, left, top, row.pen, false, kSameBox});
        top += row.side + 36;
    }
    // A triangle's top and slanted sides cross the sides' measure at a point or two.
    ExpectRtfSidesKept("shortened", cases, true,
                       [](const Case& c, int side) { return c.kind != skTriangle || side == 2; });
}

// A check box (a shape, alone or under a memo's X) in the second row of a memo merged over rows
// beside it: Writer takes the merge's bottom line for a line along the top of that row and sets
// the content of every cell starting there down by it, and the box lost its foot to the row's
// exact height, its X lower still. Bottom lines 1 to 5 wide, dash-dot-dot, solid and double;
// merges' first rows 1 to 16 units tall; boxes 8 to 14 across, on portrait and landscape paper.
TEST_F(CoveredShapes, RtfKeepsTheFootOfABoxInTheSecondRowOfAMergeBeside) {
    if (!HaveTool("soffice") || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    struct Row {
        double line; // the merge's bottom line
        TpgwFrameStyle style;
        double first; // the merge's first row, above the box
        TpgwShapeKind kind;
        double side, pen; // a pen too wide for a cell's lines goes into the picture
        bool x;           // a memo's X over the box, of its own box
    };
    const Row rows[] = {
        {3, fsDashDotDot, 1, skRoundRectangle, 12, 2, true},
        {2, fsSolid, 4, skRoundRectangle, 12, 2, true},
        {2, fsDashDotDot, 16, skEllipse, 14, 2, true},
        {4, fsSolid, 1, skRoundRectangle, 10, 1.5, true},
        {5, fsDash, 4, skRoundRectangle, 14, 2, true},
        {1, fsDouble, 1, skEllipse, 12, 2, true},
        {3, fsSolid, 1, skRoundRectangle, 8, 1.5, true},
        {4, fsDashDotDot, 1, skRectangle, 12, 2, true},
        {3, fsDashDotDot, 1, skRoundRectangle, 12, 1, false},
        {5, fsSolid, 16, skEllipse, 14, 2, false},
        {2, fsDouble, 4, skRoundRectangle, 12, 2, false},
    };
    struct Paper {
        const char* stem;
        double width, height;
    };
    for (const Paper paper : {Paper{"merged", 794, 1123}, Paper{"mergedwide", 1056, 816}}) {
        SCOPED_TRACE(paper.stem);
        pages.clear();
        report = std::make_unique<TpgwReport>(nullptr);
        TpgwReportPage* page =
            NewPage(paper.width, paper.height, paper.width > paper.height, {10, 10, 10, 10});
        std::vector<Case> cases;
        double top = 30;
        for (const Row& row : rows) {
            const std::string label = "m" + std::to_string(cases.size()) + "x";
            const double boxTop = top + row.first;
            // Above the merge: where the box stands from it is where it stands from the rows.
            Memo(page, 40, top - 18, 60, 16, label);
            // Framed all round as in the report that lost its boxes, a row below the box.
            TpgwMemoView* merged = Memo(page, 110, top, 60, row.first + row.side + 20, "M");
            merged->Frame()->SetTyp(ftAll);
            merged->Frame()->SetWidth(row.line);
            merged->Frame()->SetStyle(row.style);
            const double left = 190;
            TpgwShapeView* shape = Shape(page, row.kind, clYellow);
            shape->SetBounds(left, boxTop, row.side, row.side);
            shape->Frame()->SetTyp(ftAll);
            shape->Frame()->SetWidth(row.pen);
            if (row.x) {
                TpgwMemoView* mark = Memo(page, left, boxTop, row.side, row.side, "X", haCenter);
                mark->Font()->SetSize(row.side < 12 ? 6 : 8);
                mark->SetVAlign(vaCenter);
            }
            // In that row, right of the box.
            Memo(page, 240, boxTop + row.side + 2, 60, 16, "w" + std::to_string(cases.size()) + "y");
            cases.push_back({label,
                             std::to_string(static_cast<int>(row.side)) + " across, " +
                                 (row.x ? "an X over it, " : "") + "beside a bottom line " +
                                 std::to_string(static_cast<int>(row.line)) + " wide, " +
                                 std::to_string(static_cast<int>(row.first)) + " below its top",
                             row.kind, row.side, left, boxTop, row.pen, true, kSameBox});
            top += row.first + row.side + 42;
        }
        ExpectRtfSidesKept(paper.stem, cases, true);
        // The word under each box's row stands as far across from its label as ours, and the
        // gap left of the merge holds no more ink than ours: a picture shape alone in its cell
        // set the row's later cells and the rows below a cell further on, and the merge drew
        // its lines through that gap. (Writer sets the word down by the merge's bottom line
        // that its continuing cell above carries, left as it is.)
        const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours");
        const Printed print = ReadPrint(dir / (std::string(paper.stem) + ".pdf"), dir / paper.stem);
        const Summed ourInk(ours.Page), theirInk(print.Page);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const auto gap = [&](const Summed& ink, const std::array<double, 4>& label) {
                const int left = static_cast<int>(label[0]) + 56, top = static_cast<int>(label[1]);
                return ink.In(left, top + 20, left + 4,
                              top + 16 + static_cast<int>(rows[k].first + rows[k].side) + 16);
            };
            const std::string word = "w" + std::to_string(k) + "y";
            const auto label = print.Words.find(cases[k].label);
            const auto at = print.Words.find(word);
            ASSERT_NE(label, print.Words.end()) << cases[k].label;
            ASSERT_NE(at, print.Words.end()) << word;
            const auto& ourLabel = ours.Words.at(cases[k].label);
            const auto& ourWord = ours.Words.at(word);
            EXPECT_NEAR(at->second[0] - label->second[0], ourWord[0] - ourLabel[0], 4)
                << word << " " << cases[k].what;
            EXPECT_LE(gap(theirInk, label->second), gap(ourInk, ourLabel) + 1)
                << cases[k].label << " " << cases[k].what << ": left of the merge";
        }
    }
}

} // namespace

namespace {

// A filled ellipse and round rectangle beside taller rows: the picture holds the fill where the
// shape draws it. The RTF's cell took the shape's colour as well, which showed as a bar beside
// the ellipse where Writer set the picture a little smaller than its cell. (The other formats
// write every style of the matrix, used or not; the spreadsheet XML, without pictures, shows
// the shape as its filled cell.)
TEST_F(CoveredShapes, NoRtfCellTakesTheFillOfAShapeDrawnAsAPicture) {
    TpgwReportPage* page = NewPage();
    double top = 40;
    for (const TpgwShapeKind kind : {skEllipse, skRoundRectangle})
        for (const double side : {12.0, 16.0, 40.0}) {
            Memo(page, 40, top, 80, side + 8, "row")->Frame()->SetTyp(ftAll);
            TpgwShapeView* shape = Shape(page, kind, clRed);
            shape->SetBounds(124, top + 4, side, side);
            shape->Frame()->SetWidth(2);
            top += side + 16;
        }
    for (const bool emf : {true, false}) {
        TpgwRTFExport rtf(TpgwCustomExportFilter::UnlistedTag{});
        rtf.SetExportEMF(emf);
        const std::string text = Run(rtf);
        ASSERT_TRUE(Has(text, "\\pict"));
        EXPECT_FALSE(Has(text, "\\clcbpat"))
            << (emf ? "metafile" : "bitmap") << ": a cell filled with the shape's colour";
    }
}

} // namespace

namespace {

// A memo's X over or under a round rectangle or ellipse (drawn as a picture in the RTF, as a
// filled cell in the CSV), of the shape's box, of the row's height, larger or smaller: whichever
// came second took the other's cells, and the X went with them, or to a sliver of a cell left
// round the shape where Writer printed nothing of it. Every X stays, each in a cell of its own:
// in the RTF in a text box over the shape's picture.
TEST_F(CoveredShapes, RtfAndCsvKeepTheXOfAShapeDrawnAsAPicture) {
    TpgwReportPage* page = NewPage();
    double top = 40;
    int marks = 0;
    for (const TpgwShapeKind kind : {skRoundRectangle, skEllipse})
        for (const Cover cover : {kSameBox, kRowHigh, kLarger, kSmaller})
            for (const bool over : {true, false})
                for (const bool filled : {true, false}) {
                    Memo(page, 40, top, 80, 24, "row" + std::to_string(marks));
                    const double side = 12, left = 130, shapeTop = top + 6;
                    double l = left, t = shapeTop, w = side, h = side;
                    if (cover == kRowHigh) t = top, h = 24;
                    if (cover == kLarger) l -= 2, t -= 2, w += 4, h += 4;
                    if (cover == kSmaller) l += 2, t += 2, w -= 4, h -= 4;
                    const auto mark = [&] {
                        TpgwMemoView* x = Memo(page, l, t, w, h, "X", haCenter);
                        x->Font()->SetName("Arial");
                        x->Font()->SetSize(8);
                        x->SetVAlign(vaCenter);
                    };
                    if (!over) mark();
                    TpgwShapeView* shape = Shape(page, kind, filled ? clYellow : clNone);
                    shape->SetBounds(left, shapeTop, side, side);
                    shape->Frame()->SetWidth(1);
                    if (over) mark();
                    top += 28;
                    ++marks;
                }
    TpgwCSVExport csv(TpgwCustomExportFilter::UnlistedTag{});
    EXPECT_EQ(Count(Run(csv), "\"X\""), marks) << "CSV";
    for (const bool emf : {true, false}) {
        SCOPED_TRACE(emf ? "RTF of metafiles" : "RTF of bitmaps");
        TpgwRTFExport rtf(TpgwCustomExportFilter::UnlistedTag{});
        rtf.SetExportEMF(emf);
        const std::string text = Run(rtf);
        // Each X in a text box over its shape's picture, the picture its cell's own.
        EXPECT_EQ(Count(text, "\\shptxt"), marks);
        EXPECT_EQ(Count(text, " X\\par}"), marks);
        EXPECT_EQ(Count(text, "\\pict"), marks);
    }
    {
        SCOPED_TRACE("RTF without pictures");
        TpgwRTFExport rtf(TpgwCustomExportFilter::UnlistedTag{});
        rtf.SetExportPictures(false);
        const std::string text = Run(rtf);
        EXPECT_EQ(Count(text, " X\\cell"), marks);
        EXPECT_FALSE(Has(text, "\\pict"));
    }
}

} // namespace

namespace {

// The ink of a shape on a print, as the box round every dark pixel near where it stands
// (x, y: its box's corner; side, its box's, in pixels): its width and height in pixels.
std::array<int, 2> InkExtent(const Darkness& page, double x, double y, double side) {
    const int reach = 5 * kScale;
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
    for (int py = static_cast<int>(y) - reach; py <= static_cast<int>(y + side) + reach; ++py)
        for (int px = static_cast<int>(x) - reach; px <= static_cast<int>(x + side) + reach; ++px)
            if (page.At(px, py) >= 0.35) {
                l = std::min(l, px), r = std::max(r, px);
                t = std::min(t, py), b = std::max(b, py);
            }
    return r < 0 ? std::array<int, 2>{0, 0} : std::array<int, 2>{r - l + 1, b - t + 1};
}

// Round rectangles and ellipses 10 to 30 across, pens 1 to 3, framed on every side, filled or
// not, alone or over a memo's X of their box, of the row's height or larger. Our page centres
// the pen and the frame on the box's edges: Writer's and Calc's prints of the ODF span the box
// and the pen's outer half as ours does, to a unit and a half (a reader scales a picture to its
// cell's rounded size). The picture held the pen inside the box, the frame too where the cell
// could not carry it, and Calc printed it a pen short of ours.
// (Writer's RTF lays the frame sides of cells merged down the rows along the column, and the
// browser shows a shape alone as its box: left as they are.)
TEST_F(CoveredShapes, OdfReadersDrawTheWholePenOfAShapeAsOurs) {
    if (!HaveTool("soffice") || !HaveBrowser() || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice, chromium or poppler-utils is missing: scripts/setup "
                                  "--test installs them";
    TpgwReportPage* page = NewPage(794, 1123, false, {10, 10, 10, 10});
    std::vector<Case> cases;
    const Cover covers[] = {kSameBox, kRowHigh, kLarger};
    double tops[2] = {40, 40};
    for (const TpgwShapeKind kind : {skRoundRectangle, skEllipse})
        for (const double pen : {1.0, 2.0, 3.0})
            for (const double side : {10.0, 14.0, 30.0}) {
                const std::size_t n = cases.size();
                // Two columns of rows, each row a label, and the shape with its X.
                const int column = static_cast<int>(n % 2);
                double& top = tops[column];
                const Cover cover = covers[n % 3];
                const bool alone = n % 4 == 3, filled = n % 5 < 2;
                const double row = side + 12, x0 = 40 + 370.0 * column;
                const std::string label = "p" + std::to_string(n) + "x";
                Memo(page, x0, top + (row - 16) / 2, 60, 16, label)->Font()->SetName("Arial");
                const double left = x0 + 160, shapeTop = top + 6;
                // The X first, the shape over it, as a check box drawn over its mark.
                if (!alone) {
                    double l = left, t = shapeTop, w = side, h = side;
                    if (cover == kRowHigh) t = top, h = row;
                    if (cover == kLarger) l -= 2, t -= 2, w += 4, h += 4;
                    TpgwMemoView* mark = Memo(page, l, t, w, h, "X", haCenter);
                    mark->Font()->SetName("Arial");
                    mark->Font()->SetSize(side < 12 ? 6 : 8);
                    mark->SetVAlign(vaCenter);
                }
                TpgwShapeView* shape = Shape(page, kind, filled ? clYellow : clNone);
                shape->SetBounds(left, shapeTop, side, side);
                shape->Frame()->SetTyp(ftAll);
                shape->Frame()->SetWidth(pen);
                const char* kindName = kind == skEllipse ? "ellipse " : "round rectangle ";
                cases.push_back({label,
                                 std::string(filled ? "filled " : "") + kindName +
                                     std::to_string(static_cast<int>(side)) + ", pen " +
                                     std::to_string(static_cast<int>(pen)) +
                                     (alone ? "" : std::string(", over a ") + CoverName(cover)),
                                 kind, side, left, shapeTop, pen, filled, cover});
                top += row + 10;
            }
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    PrintThroughReaders("pens");
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", 96 * kScale);
    ASSERT_GT(ours.Page.Width, 0);
    const char* const formats[] = {"odt", "ods"};
    ForEachPrintedLabel(
        dir, "pens", formats, 96 * kScale, ours, cases,
        [&](const std::string&, const Printed& print, const Summed& theirInk, const Case& c,
            const std::array<double, 4>& ourLabel, const std::array<double, 4>& label) {
            const double ox = c.left * kScale, oy = c.top * kScale;
            const auto [tx, ty] =
                Corner(theirInk, c, label[0] + ox - ourLabel[0], label[1] + oy - ourLabel[1]);
            const auto want = InkExtent(ours.Page, ox, oy, c.side * kScale);
            const auto got = InkExtent(print.Page, tx, ty, c.side * kScale);
            for (int k = 0; k < 2; ++k)
                EXPECT_LE(std::abs(got[k] - want[k]), 3 * kScale / 2)
                    << c.label << " " << c.what << ": " << (k == 0 ? "width " : "height ") << got[k]
                    << " of our " << want[k] << " pixels";
        });
}

} // namespace

namespace {

// The widths of a shape's left and right sides on a print read at kFine pixels a unit (x, y:
// about where its box's corner stands; side: its box's, in pixels): along each pixel row of the
// middle half of its ink, the run of ink met first from either end, the median of each.
constexpr int kFine = 4;
std::array<int, 2> SideWidths(const Darkness& page, double x, double y, double side) {
    const int reach = 4 * kFine;
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
    for (int py = static_cast<int>(y) - reach; py <= static_cast<int>(y + side) + reach; ++py)
        for (int px = static_cast<int>(x) - reach; px <= static_cast<int>(x + side) + reach; ++px)
            if (page.At(px, py) >= 0.5) {
                l = std::min(l, px), r = std::max(r, px);
                t = std::min(t, py), b = std::max(b, py);
            }
    if (r < 0) return {0, 0};
    std::vector<int> lefts, rights;
    for (int py = t + (b - t) / 4; py <= b - (b - t) / 4; ++py) {
        const auto run = [&](int from, int step) {
            int px = from;
            while (px != from + step * (r - l + 1) && page.At(px, py) < 0.5)
                px += step;
            int n = 0;
            for (; px != from + step * (r - l + 1) && page.At(px, py) >= 0.5; px += step)
                ++n;
            return n;
        };
        lefts.push_back(run(l, 1));
        rights.push_back(run(r, -1));
    }
    const auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(lefts), median(rights)};
}

// Round rectangles and ellipses 10 to 24 across, pens 1 and 2, framed or not, alone or under a
// memo's X of their box or larger, as the RTF's metafiles and as its bitmaps: Writer prints the
// right side of each about as wide as its left, as ours does. Writer set a cell's picture after
// the cell's left padding and cut it at the cell's right edge: the right side of a picture as
// wide as its box lost a unit, half the side of a box 10 across with a pen of 2.
TEST_F(CoveredShapes, RtfPrintsTheRightSideOfASmallRoundShapeAsItsLeft) {
    if (!HaveTool("soffice") || !HaveTool("pdftoppm") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "soffice or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    struct Row {
        TpgwShapeKind kind;
        double side, pen;
        bool framed;
        int cover; // -1: alone, else a Cover
    };
    const Row rows[] = {
        {skEllipse, 10, 2, true, kLarger},          {skEllipse, 10, 2, false, -1},
        {skEllipse, 10, 1, false, kSameBox},        {skEllipse, 14, 2, true, kSameBox},
        {skEllipse, 14, 1, false, -1},              {skEllipse, 24, 2, false, kLarger},
        {skRoundRectangle, 14, 2, true, kLarger},   {skRoundRectangle, 14, 1, false, kSameBox},
        {skRoundRectangle, 10, 2, false, -1},       {skRoundRectangle, 10, 1, true, kLarger},
        {skRoundRectangle, 24, 1, false, kSameBox}, {skRoundRectangle, 24, 2, true, -1},
    };
    // A small page, read finely.
    TpgwReportPage* page = NewPage(320, 560, false, {10, 10, 10, 10});
    std::vector<Case> cases;
    double top = 40;
    for (const Row& row : rows) {
        const double height = row.side + 12, x0 = 40;
        const std::string label = "r" + std::to_string(cases.size()) + "x";
        Memo(page, x0, top + (height - 16) / 2, 60, 16, label)->Font()->SetName("Arial");
        const double left = x0 + 160, shapeTop = top + 6;
        TpgwShapeView* shape = Shape(page, row.kind);
        shape->SetBounds(left, shapeTop, row.side, row.side);
        shape->Frame()->SetWidth(row.pen);
        if (row.framed) shape->Frame()->SetTyp(ftAll);
        if (row.cover >= 0) {
            const double grow = row.cover == kLarger ? 2 : 0;
            TpgwMemoView* mark = Memo(page, left - grow, shapeTop - grow, row.side + 2 * grow,
                                      row.side + 2 * grow, "X", haCenter);
            mark->Font()->SetName("Arial");
            mark->Font()->SetSize(row.side < 12 ? 6 : 8);
            mark->SetVAlign(vaCenter);
        }
        cases.push_back({label,
                         std::string(row.kind == skEllipse ? "ellipse " : "round rectangle ") +
                             std::to_string(static_cast<int>(row.side)) + ", pen " +
                             std::to_string(static_cast<int>(row.pen)) +
                             (row.framed ? ", framed" : "") +
                             (row.cover >= 0
                                  ? std::string(", under a ") + CoverName(Cover(row.cover))
                                  : std::string()),
                         row.kind, row.side, left, shapeTop, row.pen, false, kSameBox});
        top += height + 8;
    }
    TpgwPDFExport pdf(TpgwCustomExportFilter::UnlistedTag{});
    TempDir::WriteAll(dir / "ours.pdf", Run(pdf));
    for (const bool emf : {true, false}) {
        TpgwRTFExport rtf(TpgwCustomExportFilter::UnlistedTag{});
        rtf.SetExportEMF(emf);
        rtf.SetFileName(dir / (emf ? "sides-emf.rtf" : "sides-bmp.rtf"));
        Drive(rtf);
    }
    int status = -1;
    const std::string log = RunTool("cd '" + dir.Path() + "' && timeout 180 " + Office::Command() +
                                        "--convert-to pdf sides-emf.rtf sides-bmp.rtf",
                                    &status);
    ASSERT_EQ(status, 0) << log;
    const Printed ours = ReadPrint(dir / "ours.pdf", dir / "ours", 96 * kFine);
    ASSERT_FALSE(ours.Words.empty());
    const char* const formats[] = {"emf", "bmp"};
    ForEachPrintedLabel(
        dir, "sides", formats, 96 * kFine, ours, cases,
        [&](const std::string&, const Printed& print, const Summed&, const Case& c,
            const std::array<double, 4>& our, const std::array<double, 4>& word) {
            const double ox = c.left * kFine, oy = c.top * kFine;
            const auto got = SideWidths(print.Page, word[0] + ox - our[0], word[1] + oy - our[1],
                                        c.side * kFine);
            if (got[0] == 0) {
                ADD_FAILURE() << c.label << " " << c.what << ": nothing printed";
                return;
            }
            EXPECT_GE(got[1], 0.8 * got[0]) << c.label << " " << c.what << ": its right side "
                                            << got[1] << " pixels wide to its left " << got[0];
        });
}

} // namespace

namespace {

// The small pictures of a print (PDF) by page, as pdfimages lists them.
std::map<int, int> SmallPicturesByPage(const std::string& pdf) {
    std::map<int, int> found;
    const std::string list = RunTool("pdfimages -list '" + pdf + "'");
    static const std::regex line(R"re(^\s*(\d+)\s+\d+\s+image\s+(\d+)\s+(\d+)\s)re");
    std::istringstream in(list);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line) && std::stoi(m[2]) <= 64 && std::stoi(m[3]) <= 64)
            ++found[std::stoi(m[1])];
    }
    return found;
}

// Ledgers of 16 to 30 pages: each row a label and a text of one to five lines, beside them the
// rows of a second list of heights of their own (a report's subreports side by side), and at the
// end of some rows a check box drawn as a picture (an ellipse or a round rectangle 10 to 14
// across) with a small picture under or over it, its cell spanning several of the rows the two
// lists make. Writer printed each box of the text document's first pages and, from some page
// on that the pages before it decided, few or none, every frame in the file.
TEST_F(CoveredShapes, WriterPrintsTheCheckBoxesOfEveryPageOfALongLedger) {
    if (!HaveTool("soffice") || !HaveTool("pdfimages"))
        LUMETRA_MISSING_TOOL() << "soffice or poppler-utils is missing: scripts/setup --test "
                                  "installs them";
    struct Ledger {
        const char* name;
        int pages;
        double width, height; // the paper (report units)
        double side;          // the boxes'
        int every;            // a box at every so many rows
        unsigned start; // of the rows' random heights
    };
    const Ledger ledgers[] = {
        {"a4", 24, 794, 1123, 14, 7, 1},
        {"letter", 30, 816, 1056, 12, 5, 2},
        {"short", 16, 794, 1123, 10, 4, 7},
        {"landscape", 16, 1123, 794, 10, 3, 3},
    };
    std::string files;
    std::map<std::string, std::vector<int>> boxes; // by page
    for (const Ledger& ledger : ledgers) {
        pages.clear();
        report = std::make_unique<TpgwReport>(nullptr);
        unsigned state = ledger.start;
        const auto next = [&state](int n) {
            state = state * 1103515245u + 12345u;
            return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
        };
        std::vector<int>& counts = boxes[ledger.name];
        int rows = 0;
        for (int p = 0; p < ledger.pages; ++p) {
            TpgwReportPage* page = NewPage(ledger.width, ledger.height,
                                           ledger.width > ledger.height, {10, 10, 10, 10});
            const double right = ledger.width - 80;
            const double middle = ledger.width / 2 - 40;
            int count = 0;
            // The left list: label, text, box.
            for (double top = 50; top < ledger.height - 200; ++rows) {
                const int lines = 1 + next(5);
                const double row = 6 + 14.0 * lines;
                Memo(page, 40, top, 60, row, "p" + std::to_string(p) + "r" + std::to_string(rows));
                TpgwMemoView* text = Memo(page, 104, top, middle - 180, row, "");
                std::string words;
                for (int k = 0; k < lines; ++k)
                    words += (k ? "\r\n" : "") + std::string("line ") + std::to_string(k);
                text->SetText(words);
                if (rows % ledger.every == 0) {
                    const double left = middle - 70, shapeTop = top + (row - ledger.side) / 2;
                    const bool over = next(3) == 0;
                    if (!over) BlueMark(page, left, shapeTop, ledger.side);
                    TpgwShapeView* shape = Shape(page, next(2) ? skEllipse : skRoundRectangle,
                                                 next(2) ? clRed : clNone);
                    shape->SetBounds(left, shapeTop, ledger.side, ledger.side);
                    shape->Frame()->SetTyp(ftAll);
                    if (over) BlueMark(page, left, shapeTop, ledger.side);
                    ++count;
                }
                top += row + 2;
            }
            // The right list, its rows of other heights.
            for (double top = 50; top < ledger.height - 200;) {
                const double row = 10 + 9.0 * next(7);
                Memo(page, middle + 20, top, right - middle - 20, row,
                     "k" + std::to_string(next(999)));
                top += row + 3;
            }
            counts.push_back(count);
        }
        TpgwODTExport odt(TpgwCustomExportFilter::UnlistedTag{});
        odt.SetShowProgress(false);
        odt.SetReport(report.get());
        odt.SetFileName(dir / (std::string(ledger.name) + ".odt"));
        Drive(odt);
        files += std::string(" ") + ledger.name + ".odt";
    }
    int status = -1;
    const std::string log = RunTool("cd '" + dir.Path() + "' && timeout 300 " + Office::Command() +
                                        "--convert-to pdf" + files,
                                    &status);
    ASSERT_EQ(status, 0) << log;
    for (const Ledger& ledger : ledgers) {
        SCOPED_TRACE(ledger.name);
        const std::map<int, int> printed =
            SmallPicturesByPage(dir / (std::string(ledger.name) + ".pdf"));
        const std::vector<int>& counts = boxes[ledger.name];
        for (std::size_t p = 0; p < counts.size(); ++p) {
            const auto it = printed.find(static_cast<int>(p) + 1);
            EXPECT_GE(it == printed.end() ? 0 : it->second, counts[p])
                << "pictures printed on page " << p + 1;
        }
    }
}

} // namespace
