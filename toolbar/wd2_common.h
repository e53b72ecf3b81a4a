#pragma once
// The toolbar library's shared helpers: lists and sorting, captions with accelerator markers,
// text measuring (a replaceable measurer, so layouts run on a fixed-width fake in tests),
// rotated captions, drag frames, printing a window onto a canvas, the system settings the menus
// follow, monitors and queued messages.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/region.h"

class TControl;
class TOverlay;
class TWinControl;

// ---- Lists
// ----------------------------------------------------------------------------------------

// Appends item unless the list holds it already; true when added.
template <class T> bool AppendToList(std::vector<T>& list, const T& item) {
    if (std::find(list.begin(), list.end(), item) != list.end()) return false;
    list.push_back(item);
    return true;
}

// The same, inserting at the front.
template <class T> bool PrependToList(std::vector<T>& list, const T& item) {
    if (std::find(list.begin(), list.end(), item) != list.end()) return false;
    list.insert(list.begin(), item);
    return true;
}

// Removes item (its first occurrence); a list left empty gives its storage back.
template <class T> void DeleteFromList(std::vector<T>& list, const T& item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    if (list.empty()) list.shrink_to_fit();
}

// Quicksort with the middle element as pivot; compare(a, b, userData) < 0 when a goes first.
// Not stable: equal items end in the order this partitioning leaves them, as callers expect.
template <class T, class Compare>
void SortListWithContext(std::vector<T>& list, Compare compare, void* userData) {
    if (list.size() < 2) return;
    auto sort = [&](auto& self, std::ptrdiff_t lo, std::ptrdiff_t hi) -> void {
        std::ptrdiff_t i;
        do {
            i = lo;
            std::ptrdiff_t j = hi;
            const T pivot = list[static_cast<std::size_t>((lo + hi) / 2)];
            do {
                while (compare(list[static_cast<std::size_t>(i)], pivot, userData) < 0)
                    ++i;
                while (compare(list[static_cast<std::size_t>(j)], pivot, userData) > 0)
                    --j;
                if (i <= j) {
                    std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (lo < j) self(self, lo, j);
            lo = i;
        } while (i < hi);
    };
    sort(sort, 0, static_cast<std::ptrdiff_t>(list.size()) - 1);
}

// ---- Method pointers
// ------------------------------------------------------------------------------

// A procedure with the data it runs on: the library's stand-in for a method pointer.
template <class Fn> struct TWdMethod {
    Fn* Code = nullptr;
    void* Data = nullptr;
    explicit operator bool() const { return Code != nullptr; }
};

// Equal code and data pointers.
template <class Fn> bool SameMethod(const TWdMethod<Fn>& a, const TWdMethod<Fn>& b) {
    return a.Code == b.Code && a.Data == b.Data;
}

// ---- Arithmetic
// -----------------------------------------------------------------------------------

// a / b, moved one away from zero when there is a remainder. b must not be 0.
int CeilDiv(int a, int b);

// ---- Captions
// -------------------------------------------------------------------------------------

// Drops each single "&" and keeps the character after it, so "&&" becomes "&".
std::string RemoveAccelMarkers(std::string_view s);
// Doubles every "&".
std::string DoubleAmpersands(std::string_view s);
// Drops a final ":" (when something precedes it) or a final "..." (likewise).
std::string TrimTrailingPunctuation(std::string_view s);
// The character after the last single "&" ("&&" pairs skipped), 0 when there is none. A
// character beyond the basic plane gives its first UTF-16 unit.
char16_t AccelCharOf(std::string_view s);

// ---- Text measuring
// -------------------------------------------------------------------------------

// Measures text as the toolbar draws it: layouts take the installed measurer, painting uses the
// canvas's own (the same real fonts outside tests).
class TWdTextMeasurer {
public:
    virtual ~TWdTextMeasurer() = default;
    // The width of one line of text in font, drawn as it stands (no accelerator processing).
    virtual int TextWidth(const TFontData& font, std::string_view text) const = 0;
    // The metrics of font: Height is the cell height, ExternalLeading the gap between lines.
    virtual TTextMetric Metrics(const TFontData& font) const = 0;
};

// The real fonts at 96 pixels per inch.
class TWdFontTextMeasurer final : public TWdTextMeasurer {
public:
    int TextWidth(const TFontData& font, std::string_view text) const override;
    TTextMetric Metrics(const TFontData& font) const override;
};

// Every UTF-16 unit charWidth wide, every font height high with no leading; the ascent is
// height - descent. Fonts do not matter (bold measures as regular).
class TWdFixedTextMeasurer final : public TWdTextMeasurer {
public:
    explicit TWdFixedTextMeasurer(int charWidth = 7, int height = 12, int descent = 3)
        : charWidth_(charWidth), height_(height), descent_(descent) {}
    int TextWidth(const TFontData& font, std::string_view text) const override;
    TTextMetric Metrics(const TFontData& font) const override;

private:
    int charWidth_;
    int height_;
    int descent_;
};

// The installed measurer (the real fonts unless a scope replaced it).
const TWdTextMeasurer& WdTextMeasurer();

// Installs another measurer for its lifetime and puts the previous one back.
class TScopedWdTextMeasurer {
public:
    explicit TScopedWdTextMeasurer(std::shared_ptr<const TWdTextMeasurer> measurer);
    ~TScopedWdTextMeasurer();
    TScopedWdTextMeasurer(const TScopedWdTextMeasurer&) = delete;
    TScopedWdTextMeasurer& operator=(const TScopedWdTextMeasurer&) = delete;

private:
    std::shared_ptr<const TWdTextMeasurer> previous_;
};

// The font's cell height.
int FontTextHeight(const TCanvas& canvas);
int FontTextHeight(const TWdTextMeasurer& measurer, const TFontData& font);
// The width of s in the current font, after RemoveAccelMarkers when stripAccels.
int TextWidthOf(const TCanvas& canvas, std::string_view s, bool stripAccels);
int TextWidthOf(const TWdTextMeasurer& measurer, const TFontData& font, std::string_view s,
                bool stripAccels);

// ---- Rotated captions
// -----------------------------------------------------------------------------

// A copy of font turned to run downwards (270 degrees); the old sans faces become "Arial".
TFont RotatedFontOf(const TFont& font);
// Draws text downwards in rect with the canvas's font turned (DT_* format bits: DT_NOPREFIX,
// DT_HIDEPREFIX, DT_END_ELLIPSIS, DT_CENTER, DT_NOCLIP), centred across rect's width, the
// accelerator underlined unless DT_HIDEPREFIX. Nothing for empty text. The canvas's font and
// clip are left as they were.
void PaintRotatedText(TCanvas& canvas, std::string_view text, const TRect& rect, unsigned format);

// ---- Drag frames
// ----------------------------------------------------------------------------------

// The frame of rect: rect less rect shrunk by size.cx on the left and right and size.cy at the
// top and bottom (the whole rect when the size covers it).
TRegion FrameRegionOf(const TRect& rect, TSize size);
// Moves a drag frame on an overlay: the old frame (when there is one) goes, the new one (when
// there is one) shows. With the same colour twice, only the parts that differ change.
// lastColor clNone means color.
void XorFrameRect(TOverlay& overlay, const TRect* newRect, const TRect* oldRect, TSize newSize,
                  TSize oldSize, TColor color, TColor lastColor = clNone);
// The same in the colour the library's halftone frames have.
void XorHalftoneFrame(TOverlay& overlay, const TRect* newRect, const TRect* oldRect, TSize newSize,
                      TSize oldSize);

// ---- Printing a window onto a canvas
// -------------------------------------------------------------

inline constexpr unsigned PRF_CHECKVISIBLE = 0x01;
inline constexpr unsigned PRF_NONCLIENT = 0x02;
inline constexpr unsigned PRF_CLIENT = 0x04;
inline constexpr unsigned PRF_ERASEBKGND = 0x08;
inline constexpr unsigned PRF_CHILDREN = 0x10;
inline constexpr unsigned PRF_OWNED = 0x20;

// Paints control onto canvas as the screen shows it, with its origin at canvas (0, 0): the
// non-client part with PRF_NONCLIENT, the client part with PRF_CLIENT (at the client offset
// when the non-client part is drawn), visible children with PRF_CHILDREN. With
// PRF_CHECKVISIBLE an invisible control draws nothing. Owned windows are not drawn. Returns 1.
int AnswerWMPrint(TWinControl& control, TCanvas& canvas, unsigned flags);
// Paints the client part alone at canvas (0, 0).
void AnswerWMPrintClient(TWinControl& control, TCanvas& canvas);

// ---- System settings
// ------------------------------------------------------------------------------

// The delay before a submenu opens (never negative).
int MenuShowDelayMs();
// Whether the sound scheme has a sound for the event ("MenuPopup", "MenuCommand").
bool IsMenuSoundConfigured(std::string_view name);
bool FlatMenusOn();
bool KeyboardCuesAlwaysOn();
bool IsWindowsXPOrNewer();
// The code page of typed characters.
int InputCodePage();
// A window of the application is active.
bool AppIsActive();
// The font menus use.
TFont MenuFont();

// ---- Monitors
// -------------------------------------------------------------------------------------

bool HasSeveralMonitors();
// The primary screen: its work area when asked, else (0, 0, width, height).
TRect PrimaryMonitorRect(bool workArea);
// The screen nearest to rect / point (the one it overlaps most, else the closest), its work
// area when asked.
TRect MonitorRectOfRect(const TRect& rect, bool workArea);
TRect MonitorRectOfPoint(TPoint point, bool workArea);

// ---- Lifetimes
// ----------------------------------------------------------------------------------

// Tells whether a component was freed while it was watched (a modal loop runs events that may
// free the window it serves).
class TWdFreeWatch final : public TComponent {
public:
    explicit TWdFreeWatch(TComponent* watched);
    ~TWdFreeWatch() override;
    bool Freed() const { return watched_ == nullptr; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TComponent* watched_;
};

// The control's whole window, borders included, in screen coordinates.
TRect WindowScreenRect(const TControl& control);

// ---- Mouse and messages
// ---------------------------------------------------------------------------

// The platform always tells controls when the mouse leaves them.
bool BindTrackMouseEvent();
bool TrackMouseLeave(TControl& control);

// Paints every window waiting for a repaint now, running nothing else that is queued.
void FlushPaintMessages();
// Kinds of queued input DiscardPendingMessages drops.
inline constexpr unsigned dmMouse = 1;
inline constexpr unsigned dmKeys = 2;
// Drops queued input of the kinds (dmMouse, dmKeys).
void DiscardPendingMessages(unsigned kinds);
