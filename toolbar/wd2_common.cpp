#include "toolbar/wd2_common.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "platform/core/text.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/overlay.h"
#include "platform/ui/system_profile.h"

int CeilDiv(int a, int b) {
    int q = a / b;
    if (a % b != 0) q += (a < 0) != (b < 0) ? -1 : 1;
    return q;
}

// ---- Captions
// -------------------------------------------------------------------------------------

namespace {

// The length in bytes of the UTF-8 sequence starting at s[i] (1 for a stray byte).
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - i);
}

} // namespace

std::string RemoveAccelMarkers(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            ++i;
            if (i >= s.size()) break;
        }
        const std::size_t n = SequenceLength(s, i);
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string DoubleAmpersands(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

std::string TrimTrailingPunctuation(std::string_view s) {
    if (s.size() >= 2 && s.back() == ':')
        s.remove_suffix(1);
    else if (s.size() >= 4 && s.ends_with("..."))
        s.remove_suffix(3);
    return std::string(s);
}

char16_t AccelCharOf(std::string_view s) {
    char16_t accel = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&' || i + 1 >= s.size()) continue;
        if (s[i + 1] == '&') {
            ++i;
            continue;
        }
        const std::u16string ch = Utf8ToUtf16Lenient(s.substr(i + 1, SequenceLength(s, i + 1)));
        if (!ch.empty()) accel = ch[0];
    }
    return accel;
}

// ---- Text measuring
// -------------------------------------------------------------------------------

int TWdFontTextMeasurer::TextWidth(const TFontData& font, std::string_view text) const {
    return TFontMeasurer::ForFont(font)->TextWidth(Utf8ToUtf16Lenient(text));
}

TTextMetric TWdFontTextMeasurer::Metrics(const TFontData& font) const {
    return TFontMeasurer::ForFont(font)->Metrics();
}

int TWdFixedTextMeasurer::TextWidth(const TFontData& /*font*/, std::string_view text) const {
    return static_cast<int>(Utf8ToUtf16Lenient(text).size()) * charWidth_;
}

TTextMetric TWdFixedTextMeasurer::Metrics(const TFontData& /*font*/) const {
    TTextMetric m;
    m.Height = height_;
    m.Descent = descent_;
    m.Ascent = height_ - descent_;
    m.AveCharWidth = charWidth_;
    m.MaxCharWidth = charWidth_;
    return m;
}

namespace {

std::shared_ptr<const TWdTextMeasurer>& installedMeasurer() {
    static std::shared_ptr<const TWdTextMeasurer> measurer =
        std::make_shared<TWdFontTextMeasurer>();
    return measurer;
}

} // namespace

const TWdTextMeasurer& WdTextMeasurer() {
    return *installedMeasurer();
}

TScopedWdTextMeasurer::TScopedWdTextMeasurer(std::shared_ptr<const TWdTextMeasurer> measurer)
    : previous_(installedMeasurer()) {
    if (measurer) installedMeasurer() = std::move(measurer);
}

TScopedWdTextMeasurer::~TScopedWdTextMeasurer() {
    installedMeasurer() = std::move(previous_);
}

int FontTextHeight(const TCanvas& canvas) {
    return canvas.TextMetrics().Height;
}

int FontTextHeight(const TWdTextMeasurer& measurer, const TFontData& font) {
    return measurer.Metrics(font).Height;
}

int TextWidthOf(const TCanvas& canvas, std::string_view s, bool stripAccels) {
    return stripAccels ? canvas.TextWidth(RemoveAccelMarkers(s)) : canvas.TextWidth(s);
}

int TextWidthOf(const TWdTextMeasurer& measurer, const TFontData& font, std::string_view s,
                bool stripAccels) {
    return stripAccels ? measurer.TextWidth(font, RemoveAccelMarkers(s))
                       : measurer.TextWidth(font, s);
}

// ---- Rotated captions
// -----------------------------------------------------------------------------

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

TFont RotatedFontOf(const TFont& font) {
    TFont rotated(font);
    rotated.SetOrientation(2700);
    // The old bitmap sans faces do not turn; their outline twin does.
    if (SameNoCase(font.Name(), "MS Sans Serif") || SameNoCase(font.Name(), "Microsoft Sans Serif"))
        rotated.SetName("Arial");
    return rotated;
}

void PaintRotatedText(TCanvas& canvas, std::string_view text, const TRect& rect, unsigned format) {
    if (text.empty()) return;
    const TFont saved(canvas.Font());
    canvas.SetFont(RotatedFontOf(saved));
    const TTextMetric m = canvas.TextMetrics();
    const int x = rect.Left + (rect.Width() - m.Height) / 2;

    std::u16string s;
    std::ptrdiff_t accel = -1;
    const std::u16string source = Utf8ToUtf16Lenient(text);
    if (format & DT_NOPREFIX) {
        s = source;
    } else {
        for (std::size_t i = 0; i < source.size(); ++i) {
            if (source[i] == u'&') {
                if (++i >= source.size()) break;
                if (source[i] != u'&') accel = static_cast<std::ptrdiff_t>(s.size());
            }
            s += source[i];
        }
    }
    auto width = [&](std::u16string_view t) { return canvas.TextExtentW(t).cx; };
    if ((format & DT_END_ELLIPSIS) && s.size() > 1 && width(s) > rect.Height()) {
        if (rect.Height() < 3) {
            s.resize(1);
        } else {
            while (s.size() > 1 && width(s + u"...") > rect.Height())
                s.pop_back();
            if (accel >= static_cast<std::ptrdiff_t>(s.size())) accel = -1;
            s += u"...";
        }
        if (accel >= static_cast<std::ptrdiff_t>(s.size())) accel = -1;
    }
    const int top = (format & DT_CENTER) ? rect.Top + (rect.Height() - width(s)) / 2 : rect.Top;

    const bool clip = !(format & DT_NOCLIP);
    if (clip) {
        canvas.SaveClip();
        canvas.IntersectClipRect(rect);
    }
    const unsigned align = canvas.SetTextAlign(TA_BOTTOM);
    canvas.TextOutW(x, top, s);
    canvas.SetTextAlign(align);
    if (!(format & DT_HIDEPREFIX) && accel >= 0) {
        const auto at = static_cast<std::size_t>(accel);
        const int from = top + width(std::u16string_view(s).substr(0, at));
        const int to = top + width(std::u16string_view(s).substr(0, at + 1));
        const TPenData pen = canvas.Pen().Data();
        canvas.Pen().SetColor(canvas.Font().Color());
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetStyle(psSolid);
        const int lineX = x + m.Descent - 2;
        canvas.MoveTo(lineX, from);
        canvas.LineTo(lineX, to);
        canvas.Pen().SetData(pen);
    }
    if (clip) canvas.RestoreClip();
    canvas.SetFont(saved);
}

// ---- Drag frames
// ----------------------------------------------------------------------------------

TRegion FrameRegionOf(const TRect& rect, TSize size) {
    const TRegion whole(rect);
    TRect inner = InflatedRect(rect, -size.cx, -size.cy);
    if (inner.IsEmpty()) return whole;
    return whole.Subtracted(TRegion(inner));
}

void XorFrameRect(TOverlay& overlay, const TRect* newRect, const TRect* oldRect, TSize newSize,
                  TSize oldSize, TColor color, TColor lastColor) {
    if (lastColor == clNone) lastColor = color;
    const TRegion newFrame = newRect ? FrameRegionOf(*newRect, newSize) : TRegion();
    if (oldRect) {
        const TRegion oldFrame = FrameRegionOf(*oldRect, oldSize);
        if (oldFrame == newFrame && lastColor == color) return;
        if (!oldFrame.IsEmpty()) overlay.Toggle(oldFrame, lastColor);
    }
    if (!newFrame.IsEmpty()) overlay.Toggle(newFrame, color);
}

void XorHalftoneFrame(TOverlay& overlay, const TRect* newRect, const TRect* oldRect, TSize newSize,
                      TSize oldSize) {
    // A dither of black and white reads as mid grey.
    XorFrameRect(overlay, newRect, oldRect, newSize, oldSize, clGray, clGray);
}

// ---- Printing a window onto a canvas
// -------------------------------------------------------------

int AnswerWMPrint(TWinControl& control, TCanvas& canvas, unsigned flags) {
    if ((flags & PRF_CHECKVISIBLE) && !control.Visible()) return 1;
    const bool children = flags & PRF_CHILDREN;
    if (flags & PRF_NONCLIENT) {
        const TRasterImage image = control.GrabImage(true, children);
        if (!(flags & PRF_CLIENT)) {
            // Only the borders: the client part keeps what the canvas had.
            const TBorderWidths b = control.NonClientBorders();
            canvas.SaveClip();
            canvas.ExcludeClipRect(
                Rect(b.Left, b.Top, control.Width() - b.Right, control.Height() - b.Bottom));
            canvas.DrawImage(Bounds(0, 0, image.Width, image.Height), image);
            canvas.RestoreClip();
            return 1;
        }
        canvas.DrawImage(Bounds(0, 0, image.Width, image.Height), image);
        return 1;
    }
    if (flags & PRF_CLIENT) {
        const TRasterImage image = control.GrabImage(false, children);
        canvas.DrawImage(Bounds(0, 0, image.Width, image.Height), image);
    }
    return 1;
}

void AnswerWMPrintClient(TWinControl& control, TCanvas& canvas) {
    const TRasterImage image = control.GrabImage(false, false);
    canvas.DrawImage(Bounds(0, 0, image.Width, image.Height), image);
}

// ---- System settings
// ------------------------------------------------------------------------------

int MenuShowDelayMs() {
    return std::max(0, SystemProfile().MenuShowDelay);
}

bool IsMenuSoundConfigured(std::string_view /*name*/) {
    return SystemProfile().MenuSounds;
}

bool FlatMenusOn() {
    return IsWindowsXPOrNewer() && SystemProfile().FlatMenus;
}

bool KeyboardCuesAlwaysOn() {
    const TSystemProfile& p = SystemProfile();
    return p.MajorVersion < 5 || p.KeyboardCuesAlwaysOn;
}

bool IsWindowsXPOrNewer() {
    const TSystemProfile& p = SystemProfile();
    return p.PlatformNT && (p.MajorVersion > 5 || (p.MajorVersion == 5 && p.MinorVersion > 0));
}

int InputCodePage() {
    return kAnsiCodePage;
}

bool AppIsActive() {
    return Screen().ActiveForm() != nullptr;
}

TFont MenuFont() {
    return Screen().MenuFont();
}

// ---- Monitors
// -------------------------------------------------------------------------------------

namespace {

TRect PickArea(const TScreen::TMonitor& m, bool workArea) {
    return workArea ? m.WorkArea : m.Bounds;
}

long long Overlap(const TRect& a, const TRect& b) {
    const long long w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
    const long long h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

long long DistanceSquared(const TRect& r, TPoint p) {
    const long long dx = p.X < r.Left ? r.Left - p.X : p.X >= r.Right ? p.X - r.Right + 1 : 0;
    const long long dy = p.Y < r.Top ? r.Top - p.Y : p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0;
    return dx * dx + dy * dy;
}

} // namespace

bool HasSeveralMonitors() {
    return Screen().Monitors().size() > 1;
}

TRect PrimaryMonitorRect(bool workArea) {
    if (workArea) {
        const TRect r = Screen().WorkAreaRect();
        if (!r.IsEmpty()) return r;
    }
    return Rect(0, 0, Screen().Width(), Screen().Height());
}

TRect MonitorRectOfRect(const TRect& rect, bool workArea) {
    const auto monitors = Screen().Monitors();
    if (monitors.size() < 2) return PrimaryMonitorRect(workArea);
    const TScreen::TMonitor* best = nullptr;
    long long bestOverlap = 0;
    for (const auto& m : monitors)
        if (const long long o = Overlap(m.Bounds, rect); o > bestOverlap) {
            bestOverlap = o;
            best = &m;
        }
    if (best) return PickArea(*best, workArea);
    const TPoint centre{rect.Left + rect.Width() / 2, rect.Top + rect.Height() / 2};
    return MonitorRectOfPoint(centre, workArea);
}

TRect MonitorRectOfPoint(TPoint point, bool workArea) {
    const auto monitors = Screen().Monitors();
    if (monitors.size() < 2) return PrimaryMonitorRect(workArea);
    const TScreen::TMonitor* best = &monitors.front();
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const auto& m : monitors)
        if (const long long d = DistanceSquared(m.Bounds, point); d < bestDistance) {
            bestDistance = d;
            best = &m;
        }
    return PickArea(*best, workArea);
}

// ---- Mouse and messages
// ---------------------------------------------------------------------------

bool BindTrackMouseEvent() {
    return true;
}

bool TrackMouseLeave(TControl& /*control*/) {
    return true;
}

TRect WindowScreenRect(const TControl& control) {
    TBorderWidths b;
    if (auto* w = dynamic_cast<const TWinControl*>(&control)) b = w->NonClientBorders();
    const TPoint origin = control.ClientToScreen({-b.Left, -b.Top});
    return Bounds(origin.X, origin.Y, control.Width(), control.Height());
}

TWdFreeWatch::TWdFreeWatch(TComponent* watched) : TComponent(nullptr), watched_(watched) {
    if (watched_) watched_->FreeNotification(this);
}

TWdFreeWatch::~TWdFreeWatch() {
    if (watched_) watched_->RemoveFreeNotification(this);
}

void TWdFreeWatch::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == watched_) watched_ = nullptr;
    TComponent::Notification(component, operation);
}

void FlushPaintMessages() {
    Application()->FlushPaints();
}

void DiscardPendingMessages(unsigned kinds) {
    unsigned q = 0;
    if (kinds & dmMouse) q |= qiMouse;
    if (kinds & dmKeys) q |= qiKeys;
    Application()->DiscardQueuedInput(q);
}
