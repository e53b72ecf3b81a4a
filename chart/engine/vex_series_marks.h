#pragma once
// Series marks: the small labelled boxes drawn next to a series' points. The series decides
// which points get a mark and what it says; the marks place, frame, draw, separate and hit-test
// the boxes, keep the positions the user fixed and the per-point item shapes, and store those
// items in the "Items" block.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/vex_shape.h"
#include "platform/core/persistent.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/ui_types.h"

class TChartSeries;
class TSeriesMarks;
class TStream;
class TStringList;
class TTypeInfo;
template <class C> class TClassBuilder;

// ---- margins ------------------------------------------------------------------------------------

enum TMarginUnits : std::uint8_t { maPercentFont, maPercentSize, maPixels };
const TTypeInfo& TypeInfoMarginUnits();

// Box margins in percent of twice the font height, percent of the box, or pixels. Left and
// Right share a horizontal default the owner chooses.
class TMargins : public TPersistent {
    LUMETRA_CLASS(TMargins, TPersistent)
public:
    explicit TMargins(TNotifyEvent onChange = {}, int horizontalDefault = 10);

    void Assign(const TPersistent* source) override;

    int Left() const { return left_; }
    void SetLeft(int value) { store(left_, value); }
    int Top() const { return top_; }
    void SetTop(int value) { store(top_, value); }
    int Right() const { return right_; }
    void SetRight(int value) { store(right_, value); }
    int Bottom() const { return bottom_; }
    void SetBottom(int value) { store(bottom_, value); }
    TMarginUnits Units() const { return units_; }
    void SetUnits(TMarginUnits value);
    int HorizontalDefault() const { return horizontalDefault_; }

    // Pixel margins of a box width x height with the given font height; kept for the getters
    // below and for the text placement.
    void CalcMargins(int width, int height, int fontHeight);
    int SizeLeft() const { return size_.Left; }
    int SizeTop() const { return size_.Top; }
    int SizeRight() const { return size_.Right; }
    int SizeBottom() const { return size_.Bottom; }
    int HorizontalMargins() const { return size_.Left + size_.Right; }
    int VerticalMargins() const { return size_.Top + size_.Bottom; }

    TNotifyEvent OnChange;

private:
    static void RegisterProperties(TClassBuilder<TMargins>& b);
    void store(int& field, int value);

    int left_, top_ = 5, right_, bottom_ = 5;
    TMarginUnits units_ = maPercentFont;
    int horizontalDefault_;
    TRect size_{};
};

// ---- positions ----------------------------------------------------------------------------------

// Where one mark is: the arrow from the point to the box and the box. The fields up to Width
// are the stored form; the bend belongs to the callout.
struct TSeriesMarkPosition {
    TPoint ArrowFrom{};
    bool ArrowFix = false;
    TPoint ArrowTo{};
    bool Custom = false;
    int Height = 0;
    TPoint LeftTop{};
    int Width = 0;
    TPoint Bend{};
    bool HasBend = false;

    void Assign(const TSeriesMarkPosition& source) { *this = source; }
    TRect Bounds() const { return {LeftTop.X, LeftTop.Y, LeftTop.X + Width, LeftTop.Y + Height}; }
};

// The positions by point index; slots may be empty.
class TSeriesMarksPositions {
public:
    explicit TSeriesMarksPositions(TSeriesMarks& marks) : marks_(marks) {}

    int Count() const { return static_cast<int>(items_.size()); }
    // Null for an empty slot or an index outside the list.
    TSeriesMarkPosition* Position(int index) const;
    // Creates the entry when needed, marks it custom and copies the fields of position.
    void SetCustomPosition(int index, const TSeriesMarkPosition& position);
    // The entry at index, created (not custom) in an empty slot; the list grows to reach it.
    TSeriesMarkPosition& Ensure(int index);
    void Clear() { items_.clear(); }
    bool HasCustomPositions() const;
    // Removes the slot when the list reaches it (a point was deleted).
    void Delete(int index);
    // Removes the slots of start .. start + length - 1 that the list holds.
    void DeleteRange(int start, int length);

    // The box of width x height (set by the series) over the point (x, y): the arrow starts and
    // ends at the point, the box stands centred on it; a symbol moves with the box and the
    // callout lifts box and arrow end.
    void PlaceMarkBox(TSeriesMarkPosition& position, int x, int y) const;

private:
    TSeriesMarks& marks_;
    std::vector<std::unique_ptr<TSeriesMarkPosition>> items_;
};

// ---- per-point items ----------------------------------------------------------------------------

// The look (and optionally the text) of one point's mark.
class TMarksItem : public TVexCustomShape {
    LUMETRA_CLASS(TMarksItem, TVexCustomShape)
public:
    explicit TMarksItem(TCustomVexPanel* panel = nullptr);
    ~TMarksItem() override;

    void Assign(const TPersistent* source) override;
    // Created on first read.
    TStringList* Text();
    // Null frees the text; anything else is copied.
    void SetText(const TStringList* value);
    bool HasText() const;

private:
    static void RegisterProperties(TClassBuilder<TMarksItem>& b);
    std::unique_ptr<TStringList> text_;
};

class TMarksItems {
public:
    explicit TMarksItems(TSeriesMarks& marks) : marks_(marks) {}
    ~TMarksItems();

    int Count() const { return static_cast<int>(items_.size()); }
    // Null for an empty slot or an index outside the list.
    TMarksItem* At(int index) const;
    // Created on the marks' panel when missing; the list grows with empty slots to reach it.
    TMarksItem* Item(int index);
    // Frees every item and repaints the marks.
    void Clear();
    void Delete(int index);
    // Removes the slots of start .. start + length - 1 that the list holds.
    void DeleteRange(int start, int length);
    bool Loaded() const { return loaded_; }

private:
    friend class TSeriesMarks;
    TSeriesMarks& marks_;
    std::vector<std::unique_ptr<TMarksItem>> items_;
    bool loaded_ = false;
};

// ---- gradient, symbol and callout ---------------------------------------------------------------

class TSeriesMarksGradient : public TVexGradient {
    LUMETRA_CLASS(TSeriesMarksGradient, TVexGradient)
public:
    explicit TSeriesMarksGradient(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

private:
    static void RegisterProperties(TClassBuilder<TSeriesMarksGradient>& b);
};

// The small colour square a mark may show before its text.
class TSeriesMarksSymbol : public TVexCustomShape {
    LUMETRA_CLASS(TSeriesMarksSymbol, TVexCustomShape)
public:
    explicit TSeriesMarksSymbol(TCustomVexPanel* panel = nullptr);
    // Visible and not transparent.
    bool ShouldDraw() const { return Visible() && !Transparent(); }

private:
    static void RegisterProperties(TClassBuilder<TSeriesMarksSymbol>& b);
};

// What the marks need of their callout, the arrow joining a mark to its point. The callout
// class itself lives with the series pointer and registers its maker below.
class IMarksCallout {
public:
    virtual ~IMarksCallout() = default;
    virtual int Length() const = 0;
    virtual void SetLength(int value) = 0;
    virtual TChartPen* Arrow() = 0;
    // The callout's own visibility; the marks also draw it when only its arrow pen is visible.
    virtual bool CalloutVisible() const = 0;
    // Moves the box and the arrow end up by the length and distance, the arrow start by the
    // distance.
    virtual void ApplyToPosition(TSeriesMarkPosition& position) = 0;
    // The arrow from..to (through bend when given) at depth z, in the point's colour.
    virtual void DrawCallout(TColor color, TPoint from, TPoint to, int z, const TPoint* bend) = 0;
    virtual void SetCalloutPanel(TCustomVexPanel* panel) = 0;
    virtual void AssignCallout(const IMarksCallout& source) = 0;
};
using TMarksCalloutMaker = std::function<std::unique_ptr<IMarksCallout>(TSeriesMarks& marks)>;
// Installed once at start-up; without it the marks have no callout.
void SetMarksCalloutMaker(TMarksCalloutMaker maker);

// ---- the marks ----------------------------------------------------------------------------------

enum TSeriesMarksStyle : std::uint8_t {
    smsValue,
    smsPercent,
    smsLabel,
    smsLabelPercent,
    smsLabelValue,
    smsLegend,
    smsPercentTotal,
    smsLabelPercentTotal,
    smsXValue,
    smsXY,
    smsSeriesTitle,
    smsPointIndex,
    smsPercentRelative
};
const TTypeInfo& TypeInfoSeriesMarksStyle();

class TSeriesMarks : public TVexCustomShape {
    LUMETRA_CLASS(TSeriesMarks, TVexCustomShape)
public:
    explicit TSeriesMarks(TChartSeries* series = nullptr);
    ~TSeriesMarks() override;

    // From other marks: their settings and a copy of each item, then the shape.
    void Assign(const TPersistent* source) override;
    // The "Items" block, written only when items exist.
    void DefineProperties(TFiler& filer) override;
    void SetParentPanel(TCustomVexPanel* panel) override;

    TChartSeries* Series() const { return series_; }

    int Angle() const { return angle_; }
    void SetAngle(int value) { storeInt(angle_, value); }
    TChartPen* Arrow();
    void SetArrow(const TChartPen* value);
    int ArrowLength();
    void SetArrowLength(int value);
    // Created on first read (null without a callout maker); null frees it.
    IMarksCallout* Callout();
    void SetCallout(const IMarksCallout* value);
    bool HasCallout() const { return callout_ != nullptr; }
    TColor BackColor() const { return Color(); }
    void SetBackColor(TColor value) { SetColor(value); }
    bool Clip() const { return clip_; }
    void SetClip(bool value) { storeBool(clip_, value); }
    int DrawEvery() const { return drawEvery_; }
    void SetDrawEvery(int value) { storeInt(drawEvery_, value); }
    TMargins* Margins() const { return margins_.get(); }
    void SetMargins(const TMargins* value);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool value) { storeBool(multiLine_, value); }
    TSeriesMarksStyle Style() const { return style_; }
    void SetStyle(TSeriesMarksStyle value);
    // Created on first read; null frees it.
    TSeriesMarksSymbol* Symbol();
    void SetSymbol(const TSeriesMarksSymbol* value);
    bool HasSymbol() const { return symbol_ != nullptr; }
    TAlignment TextAlign() const { return textAlign_; }
    void SetTextAlign(TAlignment value);
    // The depth the marks are drawn at (the series' middle).
    int ZPosition() const { return zPosition_; }
    void SetZPosition(int value) { zPosition_ = value; }

    TSeriesMarksPositions& Positions() { return positions_; }
    TMarksItems& Items() { return items_; }
    TMarksItem* MarkItem(int index) { return items_.Item(index); }
    // The item of index when there is one, else the marks themselves.
    TVexCustomShape* ShapeFor(int index);

    // Keeps a custom position: position takes it over, except for a fixed arrow start.
    void SyncPosition(int index, TSeriesMarkPosition& position);
    void DrawMarkAt(int index, TColor color, TSeriesMarkPosition& position,
                    const std::string& text);
    void DrawMarkShape(TVexCustomShape& shape, TColor color, TSeriesMarkPosition& position,
                       const std::string& text);
    // Text lines split at character 13, placed in rect within the last computed margins.
    void DrawMarkText(const TRect& rect, const std::string& text);
    // The box's top-left as drawn: in 3-D on a canvas that projects no text, moved with the
    // projected arrow end.
    TPoint MarkOrigin(const TSeriesMarkPosition& position) const;
    // The box of an earlier mark with its frame and shadow, as drawn.
    TRect MarkBox(int index, const TSeriesMarkPosition& position);
    // Moves position up or down off the marks first .. index - 1 it overlaps.
    void AvoidMarkOverlap(int first, int index, TSeriesMarkPosition& position);
    // Moves position one way only, up (or down with downward), past each of the marks
    // first .. index - 1 and each of the obstacles (in unprojected chart pixels) it overlaps,
    // until it overlaps none: a mark over its bar never sinks into it, and a move never leaves
    // it on something it missed before.
    void KeepMarkClear(int first, int index, TSeriesMarkPosition& position, bool downward,
                       const std::vector<TRect>& obstacles = {});
    // Moves position the least that brings its box as drawn (MarkBox) inside the panel's
    // bounds, the arrow end and bend with it; a box larger than the panel keeps its top and left
    // edge in view. Marks kept apart are piled up or down, and could otherwise leave the panel.
    void KeepMarkInPanel(int index, TSeriesMarkPosition& position);
    // The index of the mark whose box holds (x, y), or -1.
    int ClickedMark(int x, int y);
    void ApplyArrowLength(TSeriesMarkPosition& position);
    // Positions go; items go too unless they were read from a stored chart.
    void ClearPositions();

    // The "Items" block on its own (a signed 32-bit count, then one list per slot).
    void WriteItems(TStream& stream);
    // Raises EReadError for a count the bytes cannot hold or a truncated block.
    void ReadItems(TStream& stream);

    // Shows the marks as their series' own default (bars, pies): hidden marks of such a series
    // are then stored as hidden, since reading starts from shown.
    void ShowByDefault() {
        shownByDefault_ = true;
        SetVisible(true);
    }

private:
    static void RegisterProperties(TClassBuilder<TSeriesMarks>& b);
    void storeInt(int& field, int value);
    void storeBool(bool& field, bool value);

    TChartSeries* series_;
    int angle_ = 0;
    bool clip_ = false;
    int drawEvery_ = 1;
    bool multiLine_ = false;
    TSeriesMarksStyle style_ = smsLabel;
    TAlignment textAlign_ = taCenter;
    int zPosition_ = 0;
    std::unique_ptr<TMargins> margins_;
    std::unique_ptr<IMarksCallout> callout_;
    std::unique_ptr<TSeriesMarksSymbol> symbol_;
    TSeriesMarksPositions positions_{*this};
    TMarksItems items_{*this};
    bool shownByDefault_ = false;

public:
    // The widest line of the point's mark text in the canvas's current font.
    int MarkTextWidth(int index);
};

// Gives every series its marks (creation, point deletions, chart moves, depth, copying) and
// registers TSeriesMarks by class name. Run once by the chart library's start-up.
void InitializeSeriesMarksModule();
