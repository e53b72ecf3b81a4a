#pragma once
// The open project's speed button: a window-less push button with a glyph or an image-list
// picture, an optional caption, hot tracking, grouping, auto-repeat and a drop-down menu. Its
// picture, caption and drop-down mark are laid out and drawn by the glyph drawer below, which
// keeps the pictures it prepares per state in a process-wide cache of image lists.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/ox_ex_controls.h"
#include "controls/ox_hot_track_persistent.h"
#include "controls/ox_types.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/actions.h"
#include "platform/ui/image_list.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tick_source.h"

class TCanvas;
class TPopupMenu;

// The class library's button states and classic frame styles.
enum TButtonState : std::uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };
enum TButtonStyle : std::uint8_t { bsAutoDetect, bsWin31, bsNew };

// The glyph drawer's five drawing states; inactive is the look of a flat button that is not
// under the pointer. Their numbers are the cells of a glyph bitmap, left to right.
enum TOxButtonDrawState : std::uint8_t { bdsUp, bdsDisabled, bdsDown, bdsExclusive, bdsInactive };

enum TOxDropDownMenuPos : std::uint8_t { dmpBottom, dmpRight };

const TTypeInfo& TypeInfoButtonStyle();
const TTypeInfo& TypeInfoDropDownMenuPos();

// ---- Glyph cache -----------------------------------------------------------------------------

// An image list of one picture size whose slots are reused: a deleted slot keeps its picture
// until the next add takes it.
class TOxGlyphList : public TImageList {
    LUMETRA_CLASS(TOxGlyphList, TImageList)
public:
    TOxGlyphList(int width, int height);
    // Put the picture into the first free slot; return its index.
    int Add(const TBitmap& image, const TBitmap* mask);
    int AddMasked(const TBitmap& image, TColor maskColor);
    // Frees a used slot; anything else is ignored.
    void Delete(int index);
    int UsedCount() const { return count_; }

private:
    int AllocateIndex();
    std::vector<bool> used_;
    int count_ = 0;
};

// The process's lists of prepared pictures, one per picture size.
class TOxGlyphCache {
public:
    TOxGlyphCache() = default;
    ~TOxGlyphCache();
    TOxGlyphCache(const TOxGlyphCache&) = delete;
    TOxGlyphCache& operator=(const TOxGlyphCache&) = delete;
    // The list of that size, made and appended when there is none.
    TOxGlyphList* AcquireSizeList(int width, int height);
    // A list with no used slot left is removed and freed.
    void ReturnList(TOxGlyphList* list);
    bool Empty() const { return lists_.empty(); }
    int Count() const { return static_cast<int>(lists_.size()); }

private:
    std::vector<std::unique_ptr<TOxGlyphList>> lists_;
};

// The cache the drawers share (null until the first drawer is made, and again once the last
// drawer leaves it empty).
TOxGlyphCache* GlyphCache();

// ---- Glyph drawer ----------------------------------------------------------------------------

// Where a picture and a caption go in a button's rectangle.
struct TOxGlyphLayout {
    // Margin and Spacing as used (automatic ones computed).
    int Margin = 0;
    int Spacing = 0;
    TPoint GlyphPos;
    // The picture's size as laid out (6 wider when the mark sits beside it).
    TSize GlyphSize;
    TRect TextRect;
    // The caption after shortening (each line cut to the room with "..." unless WordWrap).
    std::string Caption;
};

class TOxxButtonGlyph {
public:
    TOxxButtonGlyph();
    ~TOxxButtonGlyph();
    TOxxButtonGlyph(const TOxxButtonGlyph&) = delete;
    TOxxButtonGlyph& operator=(const TOxxButtonGlyph&) = delete;

    // The source bitmap: cells up, disabled, down, exclusive, inactive side by side. Setting
    // copies it (null empties it) and takes its transparent colour and, for a strip of squares
    // of at most five, their count.
    const TBitmap& Glyph() const { return glyph_; }
    void SetGlyph(const TBitmap* value);
    int NumGlyphs() const { return numGlyphs_; }
    // 1 to 5; others are ignored.
    void SetNumGlyphs(int value);
    TColor TransparentColor() const { return transparentColor_; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool GrayNewStyle() const { return grayNewStyle_; }
    void SetGrayNewStyle(bool value);

    // Drops the cached pictures (the system colours, glyph or count changed).
    void Invalidate();

    // Lays out the picture (the list's image when the list has a width and the index is
    // valid, else the bitmap's cell) and the caption measured with the canvas's font.
    TOxGlyphLayout ComputeGlyphLayout(TCanvas& canvas, const TRect& client, int imageIndex,
                                      const TImageList* images, unsigned textFlags, bool drawMark,
                                      int spacing, int margin, TButtonLayout layout,
                                      const std::string& caption, TPoint offset) const;
    // Lays out and draws picture, caption and mark; returns the text rectangle.
    TRect Draw(TCanvas& canvas, const TRect& client, unsigned textFlags, TOxButtonDrawState state,
               int imageIndex, const TImageList* images, bool drawMark, int spacing, int margin,
               TButtonLayout layout, const std::string& caption, TPoint offset);

    // The bitmap picture of a state as an index into GlyphList (-1: no bitmap); prepared once.
    int CreateButtonGlyph(TOxButtonDrawState state);
    // The list the prepared bitmap pictures live in (null until the first one).
    TOxGlyphList* GlyphList() const { return glyphList_; }
    // The image-list picture of a state at (x, y).
    void DrawImageListPicture(TCanvas& canvas, const TImageList& images, int index, int x, int y,
                              TOxButtonDrawState state);

    // The glyph changed.
    TNotifyEvent OnChange;

private:
    void GlyphChanged();

    TBitmap glyph_;
    int numGlyphs_ = 1;
    TColor transparentColor_ = clFuchsia;
    TAlignment alignment_ = taCenter;
    bool wordWrap_ = false;
    bool grayNewStyle_ = true;
    int indexes_[5] = {-1, -1, -1, -1, -1};
    TOxGlyphList* glyphList_ = nullptr;
    // The grey copy of an image-list picture, kept for its list and index.
    std::unique_ptr<TBitmap> inactiveImage_;
    const TImageList* inactiveList_ = nullptr;
    int inactiveIndex_ = -1;
};

// The grey of the inactive look: (77 R + 150 G + 29 B) >> 8 in every channel; the
// transparent colour and the face colour stay as they are.
TBitmap GrayedInactiveBitmap(const TBitmap& cell, TColor transparentColor, TColor faceColor);

// ---- Speed buttons ---------------------------------------------------------------------------

// The hot-track settings a button offers to whoever copies them.
class IOxHotTrack {
public:
    virtual ~IOxHotTrack() = default;
    virtual bool HotTrack() const = 0;
    virtual TFont* HotTrackFont() const = 0;
    virtual TOxTrackFontOptions HotTrackFontOptions() const = 0;
    virtual TOxHotTrackOptions* HotTrackOptions() const = 0;
    virtual void SetHotTrack(bool value) = 0;
    virtual void SetHotTrackFont(TFont* value) = 0;
    virtual void SetHotTrackFontOptions(TOxTrackFontOptions value) = 0;
    virtual void SetHotTrackOptions(TOxHotTrackOptions* value) = 0;
    // Copies all four (nothing when source is this object).
    virtual void AssignHotTrack(IOxHotTrack& source) = 0;
};

class TOxCustomSpeedButton : public TOxExGraphicControl, public IOxHotTrack {
    LUMETRA_CLASS(TOxCustomSpeedButton, TOxExGraphicControl)
public:
    explicit TOxCustomSpeedButton(TComponent* owner);
    ~TOxCustomSpeedButton() override;
    static void RegisterProperties(TClassBuilder<TOxCustomSpeedButton>& b);

    TButtonState State() const { return state_; }
    // The left button is held after a press on the button.
    bool Dragging() const { return dragging_; }
    // A drop-down menu is being shown from a press.
    bool MenuTracking() const { return menuTracking_; }

    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value);
    // Auto-repeat while held; off frees the timer.
    bool AllowTimer() const { return allowTimer_; }
    void SetAllowTimer(bool value);
    TAlignment Alignment() const { return glyph_->Alignment(); }
    void SetAlignment(TAlignment value);
    bool DoubleBuffered() const { return doubleBuffered_; }
    void SetDoubleBuffered(bool value);
    bool Down() const { return down_; }
    void SetDown(bool value);
    TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(TPopupMenu* value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    bool GrayedInactive() const { return grayedInactive_; }
    void SetGrayedInactive(bool value);
    bool GrayNewStyle() const { return glyph_->GrayNewStyle(); }
    void SetGrayNewStyle(bool value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    std::uint16_t InitPause() const { return initPause_; }
    void SetInitPause(std::uint16_t value) { initPause_ = value; }
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    // -1: automatic; values below -1 are ignored.
    int Margin() const { return margin_; }
    void SetMargin(int value);
    bool MarkDropDown() const { return markDropDown_; }
    void SetMarkDropDown(bool value);
    TOxDropDownMenuPos MenuPosition() const { return menuPosition_; }
    void SetMenuPosition(TOxDropDownMenuPos value) { menuPosition_ = value; }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }
    std::uint16_t RepeatInterval() const { return repeatInterval_; }
    void SetRepeatInterval(std::uint16_t value) { repeatInterval_ = value; }
    // -1: automatic.
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    TButtonStyle Style() const { return style_; }
    void SetStyle(TButtonStyle value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool WordWrap() const { return glyph_->WordWrap(); }
    void SetWordWrap(bool value);

    // IOxHotTrack
    bool HotTrack() const override { return hotTrack_; }
    TFont* HotTrackFont() const override { return hotTrackFont_.get(); }
    TOxTrackFontOptions HotTrackFontOptions() const override { return hotTrackFontOptions_; }
    TOxHotTrackOptions* HotTrackOptions() const override { return hotTrackOptions_; }
    void SetHotTrack(bool value) override;
    // Copies the font.
    void SetHotTrackFont(TFont* value) override;
    void SetHotTrackFontOptions(TOxTrackFontOptions value) override;
    // Copies the options.
    void SetHotTrackOptions(TOxHotTrackOptions* value) override;
    void AssignHotTrack(IOxHotTrack& source) override;

    // Where the drop-down menu opens, in button coordinates.
    TPoint MenuPopupPoint() const;
    // The drawer that lays out and draws the picture.
    TOxxButtonGlyph& ButtonGlyph() const { return *glyph_; }
    // Buttons alive in the process.
    static int InstanceCount();

    void Click() override;
    void DblClick() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    bool DialogChar(char16_t ch) override;
    void Loaded() override;
    // The system colours changed (the desktop's palette notice calls it): the cached pictures
    // go.
    virtual void SysColorChange();
    // The group notice another button of the same parent broadcasts.
    void ButtonPressed(int groupIndex, TOxCustomSpeedButton* sender);

    // Draws the button into any canvas whose origin is its top-left corner.
    void PaintTo(TCanvas& canvas);

protected:
    void Paint() override;
    // Draws picture, caption and mark for state into rect.
    virtual void PaintImage(TCanvas& canvas, const TRect& rect, TPoint offset,
                            TOxButtonDrawState state, bool drawMark) = 0;
    void EnabledChanged() override;
    void VisibleChanged() override;
    void FontChanged() override;
    void TextChanged() override;
    void Notification(TComponent* component, TOperation operation) override;
    void MouseCaptureLost() override;
    // Hot: hot-tracking is on and the pointer is over the button or it is held.
    bool HotTracking() const;

private:
    void UpdateTracking();
    void FinishPress(int x, int y);
    void UpdateExclusive();
    void PrepareLook();
    void RepeatTick();
    void PaintFrame(TCanvas& canvas, TRect& rect, bool pressed);
    bool InsideClient(int x, int y) const;

    std::unique_ptr<TOxxButtonGlyph> glyph_;
    std::unique_ptr<TFont> hotTrackFont_;
    TOxHotTrackOptions* hotTrackOptions_ = nullptr; // owned as a sub-component
    std::unique_ptr<TTickTimer> repeatTimer_;
    TPopupMenu* dropDownMenu_ = nullptr;
    TButtonState state_ = bsUp;
    TButtonLayout layout_ = blGlyphTop;
    TButtonStyle style_ = bsAutoDetect;
    TOxDropDownMenuPos menuPosition_ = dmpBottom;
    TOxTrackFontOptions hotTrackFontOptions_;
    TModalResult modalResult_ = mrNone;
    int groupIndex_ = 0;
    int margin_ = -1;
    int spacing_ = 1;
    std::uint16_t initPause_ = 500;
    std::uint16_t repeatInterval_ = 100;
    bool allowAllUp_ = false;
    bool allowTimer_ = false;
    bool doubleBuffered_ = true;
    bool down_ = false;
    bool dragging_ = false;
    bool flat_ = false;
    bool grayedInactive_ = true;
    bool hotTrack_ = false;
    bool markDropDown_ = true;
    bool menuTracking_ = false;
    bool transparent_ = false;
};

class TOxImageSpeedButton : public TOxCustomSpeedButton {
    LUMETRA_CLASS(TOxImageSpeedButton, TOxCustomSpeedButton)
public:
    explicit TOxImageSpeedButton(TComponent* owner);
    ~TOxImageSpeedButton() override;
    static void RegisterProperties(TClassBuilder<TOxImageSpeedButton>& b);

    TImageList* Images() const { return images_; }
    void SetImages(TImageList* value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    // -1: ImageIndex while hot as well.
    int HotTrackImageIndex() const { return hotTrackImageIndex_; }
    void SetHotTrackImageIndex(int value);

protected:
    void PaintImage(TCanvas& canvas, const TRect& rect, TPoint offset, TOxButtonDrawState state,
                    bool drawMark) override;
    void Notification(TComponent* component, TOperation operation) override;
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    void ActionChange(TBasicAction& sender, bool checkDefaults) override;

private:
    TImageList* images_ = nullptr;
    TChangeLink imageChangeLink_;
    int imageIndex_ = -1;
    int hotTrackImageIndex_ = 0;
};

// Checked is linked only for a grouped button with AllowAllUp whose Down equals the action's
// Checked; the group index and image index while they are equal.
class TOxImageSpeedButtonActionLink : public TControlActionLink {
public:
    explicit TOxImageSpeedButtonActionLink(TOxImageSpeedButton* client)
        : TControlActionLink(client), button_(client) {}
    bool IsCheckedLinked() const override;
    bool IsImageIndexLinked() const override;
    bool IsGroupIndexLinked() const;
    void SetChecked(bool value) override;
    void SetImageIndex(int value) override;

private:
    TOxImageSpeedButton* button_;
};

// Makes TOxImageSpeedButton creatable by class name.
void RegisterOxSpeedButtonClasses();
