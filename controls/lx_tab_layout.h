#pragma once
// The tab strip's layout: caption and image measuring, tab sizes per style, the number of rows,
// each tab's rectangle in logical coordinates (tabs run along x from the strip's start, y runs
// from the strip's outer edge toward the card), row stretching, the strip, card and display
// rectangles, the logical-to-client mapping, single-row scrolling and the strip buttons' sizes.
// Pure computation over plain records: text is measured through TLxTabTextMeasurer, so the
// control passes its font and tests pass a fixed-width fake.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/lx_common.h"
#include "controls/lx_tab_types.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

// Measures one caption line (no line break, accelerator already removed) in the tab font.
class TLxTabTextMeasurer {
public:
    virtual ~TLxTabTextMeasurer() = default;
    // The extent as if drawn horizontally; the layout swaps it for vertical text.
    virtual TSize TextExtent(std::string_view line, bool bold) const = 0;
    // |Font.Height|: the character height the minimum tab size uses.
    virtual int FontHeight() const = 0;
};

// The measurer over a real font (the tab font copy of the control).
class TLxFontTabMeasurer : public TLxTabTextMeasurer {
public:
    explicit TLxFontTabMeasurer(const TFontData& font) : font_(font) {}
    TSize TextExtent(std::string_view line, bool bold) const override;
    int FontHeight() const override;

private:
    TFontData font_;
};

// A fixed-pitch measurer: every code point is charWidth wide (charWidth + boldExtra in bold),
// every line height high. Tests use it where real faces would shift pixel widths.
class TLxFixedTabMeasurer : public TLxTabTextMeasurer {
public:
    explicit TLxFixedTabMeasurer(int charWidth = 7, int height = 13, int boldExtra = 1)
        : charWidth_(charWidth), height_(height), boldExtra_(boldExtra) {}
    TSize TextExtent(std::string_view line, bool bold) const override;
    int FontHeight() const override { return height_; }

private:
    int charWidth_;
    int height_;
    int boldExtra_;
};

// What the layout reads of one tab record, and what it computes for it.
struct TLxTabLayoutTab {
    TLxTabLayoutTab() = default;
    TLxTabLayoutTab(std::string caption, int imageIndex = -1, bool visible = true)
        : Caption(std::move(caption)), ImageIndex(imageIndex), Visible(visible) {}
    std::string Caption;
    int ImageIndex = -1;
    bool Visible = true;
    // Computed: the logical rectangle and the row (0 = next to the card).
    TRect Rect;
    int Row = 0;
};

// The control's properties the layout uses (defaults as the control's).
struct TLxTabLayoutOptions {
    int Width = 300; // the control's size
    int Height = 100;
    TLxTabOrientation TabOrientation = toTop;
    TLxTabSequence TabSequence = tsStandard;
    TLxTabStyle TabStyle = tsSingleSlant;
    TOrientation TextOrientation = orHorizontal;
    TLxImagePosition ImagePosition = ipLeft;
    int ImageMargin = 2;
    bool HasImages = false; // Images assigned
    TSize ImageSize;        // the image list's width and height
    int Margin = 0;
    int RowIndent = 5;
    int RowOverlap = 5;
    int TabOverlap = -1;
    int CutCornerSize = 6;
    int TabWidth = 0; // 0: automatic
    int TabHeight = 0;
    bool MultiLine = false;
    bool AlignTabs = false;
    bool BoldCurrentTab = false;
    bool ShowCloseButton = false;
    bool ShowCloseButtonOnActiveTab = false;
    bool ShowMenuButton = false;
    bool ShowCardFrame = true;
    bool ShowFullFrame = true;
    bool ShowShadow = true;
};

// A caption's lines (split at "\r\n"), each without its accelerator mark: the first "&" goes
// unless it is the line's last character, so "&&" keeps one.
std::vector<std::string> TabCaptionLines(std::string_view caption);

class TLxTabLayout {
public:
    TLxTabLayoutOptions Options;
    std::vector<TLxTabLayoutTab> Tabs;

    // ---- Measuring and sizes -------------------------------------------------------------
    bool VerticalText() const { return Options.TextOrientation == orVertical; }
    // Tabs run along y.
    bool VerticalStrip() const {
        return Options.TabOrientation == toLeft || Options.TabOrientation == toRight;
    }
    bool SquareStyle() const {
        return Options.TabStyle == tsRoundCorners || Options.TabStyle == tsSquareCorners;
    }
    // Horizontal text: widest line by the sum of heights; vertical text the other way round.
    TSize MeasureText(std::string_view caption, bool bold, const TLxTabTextMeasurer& m) const;
    // Caption, image and close-button room of one tab, raised to the minimum size; (0, 0) for
    // an invisible tab.
    TSize MeasureTabContent(int index, const TLxTabTextMeasurer& m) const;
    TSize AddStyleDecoration(TSize content) const;
    int GetStyleOverlap(int n) const;

    // ---- Layout ----------------------------------------------------------------------------
    // Sizes, rows, placement and row stretching; sets FixedDimension and the button sizes.
    void CalcTabLayout(const TLxTabTextMeasurer& m);
    // CalcTabLayout, CheckScrolling, then the first shown tab as a fresh layout wants it.
    void Prepare(const TLxTabTextMeasurer& m);
    int RowCount() const { return rows_; }
    // The thickness of one row; streamed, so it may be set before the first layout.
    int FixedDimension() const { return fixedDimension_; }
    void SetFixedDimension(int value) { fixedDimension_ = value; }
    // Each tab's full length along the strip as CalcTabLayout measured it (0 when invisible).
    int TabLength(int index) const;
    // Makes the selected tab's row the front row; the rows keep their cyclic order.
    void RotateRows(int selectedIndex);

    // ---- Strip buttons ---------------------------------------------------------------------
    // Along the strip and across it; from the height of "A" measured by CalcTabLayout.
    int ButtonLength() const;
    int ButtonThickness() const;
    // 0 when the option is off or there are no tabs.
    int CloseButtonLength() const;
    int MenuButtonLength() const;
    // The room the shown close and menu buttons take (each + 2).
    int ButtonsRoom() const;

    // ---- Geometry --------------------------------------------------------------------------
    int StripThickness() const;
    // Within (0, 0, Width - 1, Height - 1).
    TRect TabArea() const;
    int StripLength() const;
    // Row 0 is the front card; an inverted rectangle becomes (0, 0, 0, 0).
    TRect CardRect(int row) const;
    // The rectangle children are laid into.
    TRect DisplayRect() const;

    // ---- Mapping and scrolling -------------------------------------------------------------
    int FirstShownTab() const { return firstShown_; }
    void SetFirstShownTab(int index) { firstShown_ = index; }
    int FirstVisibleTab() const;
    int LastVisibleTab() const;
    int GetScrollOrigin() const;
    TPoint LogicalToClient(TPoint p) const;
    // The tab's client rectangle, normalised; the selected tab of tsRoundCorners and
    // tsSquareCorners is 2 larger at both ends and outward.
    TRect GetTabRect(int index, int selectedIndex) const;
    // The logical rectangle shifted along the strip by its row's indent (what shapes use).
    TRect ShiftedTabRect(int index) const;
    // Single row only: whether the tabs overrun the room left by the buttons. Stores it.
    bool CheckScrolling();
    bool ScrollingNeeded() const { return scrolling_; }
    bool IsTabFullyShown(int index) const;
    // One step forward or back; true when the first shown tab moved.
    bool ScrollTabs(bool forward);
    // The scroller's up/right half scrolls forward (else its down/left half does).
    bool UpRightScrollsForward() const;

private:
    int CountRows(const std::vector<int>& lengths) const;
    void PlaceTabs(const std::vector<int>& lengths);
    void AlignRowTabs();
    void AdjustFirstShownTab();

    int rows_ = 1;
    int fixedDimension_ = 0;
    int textHeightA_ = 0; // height of "A" in the tab font
    bool scrolling_ = false;
    int firstShown_ = -1;
    std::vector<int> lengths_;
};
