#include "controls/ox_speed_button.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sstream>

#include "controls/lx_common.h"
#include "controls/lx_grafx.h"
#include "controls/ox_oxcore_utils.h"
#include "controls/ox_oxlib_utils.h"
#include "platform/core/properties.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/system_profile.h"

const TTypeInfo& TypeInfoButtonStyle() {
    static const TTypeInfo& t =
        DefineEnumType("TButtonStyle", {"bsAutoDetect", "bsWin31", "bsNew"});
    return t;
}

const TTypeInfo& TypeInfoDropDownMenuPos() {
    static const TTypeInfo& t = DefineEnumType("TOxDropDownMenuPos", {"dmpBottom", "dmpRight"});
    return t;
}

namespace {

std::unique_ptr<TOxGlyphCache> glyphCache;
int drawerCount = 0;
std::atomic<int> buttonCount{0};

// The desktop's colours changed: each button's cached pictures were drawn in the old ones.
void SpeedButtonSystemChanged(const TAppHookEvent& event, void* data) {
    if (event.System == scColors) static_cast<TOxCustomSpeedButton*>(data)->SysColorChange();
}

bool horizontal(TButtonLayout layout) {
    return layout == blGlyphLeft || layout == blGlyphRight;
}

// Cell index of the bitmap (the up cell when the bitmap has no such cell).
TBitmap glyphCell(const TBitmap& glyph, int numGlyphs, int cell, TColor background) {
    const int w = glyph.Width() / numGlyphs;
    const int h = glyph.Height();
    if (cell >= numGlyphs) cell = 0;
    TBitmap out(w, h);
    const std::uint32_t back = ColorToPixel(background);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = glyph.ScanLine(y);
        std::uint32_t* dst = out.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = src[cell * w + x];
            // A 32-bit glyph's transparent pixels show the face colour.
            dst[x] =
                (glyph.PixelFormat() == pf32bit && (p >> 24) < 0x80) ? back : (p | 0xFF000000u);
        }
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

std::string trimRight(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
    return s;
}

// The mark: a downward triangle of rows 7, 5, 3 and 1 pixels, row y - 1 the widest.
void drawMarkAt(TCanvas& canvas, int x, int y, TColor color) {
    for (int row = 0; row < 4; ++row)
        FillSolid(canvas, Rect(x + row, y - 1 + row, x + 7 - row, y + row), color);
}

} // namespace

// ---- TOxGlyphList ------------------------------------------------------------------------------

TOxGlyphList::TOxGlyphList(int width, int height) : TImageList(nullptr) {
    SetSize(width, height);
}

int TOxGlyphList::AllocateIndex() {
    const auto free = std::find(used_.begin(), used_.end(), false);
    if (free != used_.end()) return static_cast<int>(free - used_.begin());
    // An empty picture holds the new slot until it is replaced.
    TBitmap blank(Width(), Height());
    TImageList::AddMasked(blank, clNone);
    used_.push_back(false);
    return static_cast<int>(used_.size()) - 1;
}

int TOxGlyphList::Add(const TBitmap& image, const TBitmap* mask) {
    const int index = AllocateIndex();
    // Replace through a masked copy: the mask's non-black pixels are transparent.
    TBitmap copy(image);
    TColor key = clNone;
    if (mask) {
        key = clFuchsia;
        for (int y = 0; y < std::min(copy.Height(), mask->Height()); ++y)
            for (int x = 0; x < std::min(copy.Width(), mask->Width()); ++x)
                if ((mask->ScanLine(y)[x] & 0xFFFFFFu) != 0) copy.ScanLine(y)[x] = 0xFFFF00FFu;
    }
    ReplaceMasked(index, copy, key);
    used_[static_cast<std::size_t>(index)] = true;
    ++count_;
    return index;
}

int TOxGlyphList::AddMasked(const TBitmap& image, TColor maskColor) {
    const int index = AllocateIndex();
    ReplaceMasked(index, image, maskColor);
    used_[static_cast<std::size_t>(index)] = true;
    ++count_;
    return index;
}

void TOxGlyphList::Delete(int index) {
    if (index < 0 || index >= static_cast<int>(used_.size()) ||
        !used_[static_cast<std::size_t>(index)])
        return;
    used_[static_cast<std::size_t>(index)] = false;
    --count_;
}

// ---- TOxGlyphCache -----------------------------------------------------------------------------

TOxGlyphCache::~TOxGlyphCache() = default;

TOxGlyphList* TOxGlyphCache::AcquireSizeList(int width, int height) {
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
        if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
    lists_.push_back(std::make_unique<TOxGlyphList>(width, height));
    return lists_.back().get();
}

void TOxGlyphCache::ReturnList(TOxGlyphList* list) {
    if (!list || list->UsedCount() != 0) return;
    const auto it =
        std::find_if(lists_.begin(), lists_.end(), [&](const auto& l) { return l.get() == list; });
    if (it != lists_.end()) lists_.erase(it);
}

TOxGlyphCache* GlyphCache() {
    return glyphCache.get();
}

// ---- TOxxButtonGlyph ---------------------------------------------------------------------------

TOxxButtonGlyph::TOxxButtonGlyph() {
    if (!glyphCache) glyphCache = std::make_unique<TOxGlyphCache>();
    ++drawerCount;
}

TOxxButtonGlyph::~TOxxButtonGlyph() {
    Invalidate();
    --drawerCount;
    if (glyphCache && glyphCache->Empty()) glyphCache.reset();
}

void TOxxButtonGlyph::Invalidate() {
    if (glyphList_) {
        for (int& index : indexes_) {
            glyphList_->Delete(index);
            index = -1;
        }
        if (glyphCache) glyphCache->ReturnList(glyphList_);
        glyphList_ = nullptr;
    }
    for (int& index : indexes_)
        index = -1;
    inactiveImage_.reset();
    inactiveList_ = nullptr;
    inactiveIndex_ = -1;
}

void TOxxButtonGlyph::SetGlyph(const TBitmap* value) {
    Invalidate();
    glyph_ = value ? *value : TBitmap();
    GlyphChanged();
}

void TOxxButtonGlyph::GlyphChanged() {
    Invalidate();
    if (glyph_.Height() > 0) {
        transparentColor_ = glyph_.TransparentColor() & ~0x02000000;
        const int w = glyph_.Width();
        const int h = glyph_.Height();
        if (w % h == 0) {
            const int count = w / h;
            numGlyphs_ = count > 5 ? 1 : std::max(count, 1);
        }
    }
    if (OnChange) OnChange(nullptr);
}

void TOxxButtonGlyph::SetNumGlyphs(int value) {
    if (value < 1 || value > 5 || value == numGlyphs_) return;
    Invalidate();
    numGlyphs_ = value;
    if (OnChange) OnChange(nullptr);
}

void TOxxButtonGlyph::SetAlignment(TAlignment value) {
    alignment_ = value;
}

void TOxxButtonGlyph::SetWordWrap(bool value) {
    wordWrap_ = value;
}

void TOxxButtonGlyph::SetGrayNewStyle(bool value) {
    if (value == grayNewStyle_) return;
    grayNewStyle_ = value;
    Invalidate();
}

TBitmap GrayedInactiveBitmap(const TBitmap& cell, TColor transparentColor, TColor faceColor) {
    TBitmap out(cell);
    const std::uint32_t transparent = ColorToPixel(transparentColor) & 0xFFFFFFu;
    const std::uint32_t face = ColorToPixel(faceColor) & 0xFFFFFFu;
    for (int y = 0; y < out.Height(); ++y) {
        std::uint32_t* row = out.ScanLine(y);
        for (int x = 0; x < out.Width(); ++x) {
            const std::uint32_t p = row[x] & 0xFFFFFFu;
            if (p == transparent || p == face) continue;
            const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            const std::uint32_t grey = (77 * r + 150 * g + 29 * b) >> 8;
            row[x] = (row[x] & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
        }
    }
    return out;
}

int TOxxButtonGlyph::CreateButtonGlyph(TOxButtonDrawState state) {
    if (state == bdsDown && numGlyphs_ < 3) state = bdsUp;
    if (indexes_[state] != -1) return indexes_[state];
    if (glyph_.Empty()) return -1;
    const int w = glyph_.Width() / numGlyphs_;
    const int h = glyph_.Height();
    if (w <= 0 || h <= 0) return -1;
    if (!glyphList_) {
        if (!glyphCache) glyphCache = std::make_unique<TOxGlyphCache>();
        glyphList_ = glyphCache->AcquireSizeList(w, h);
    }
    int index = -1;
    if (state == bdsDisabled && numGlyphs_ == 1) {
        const TBitmap cell = glyphCell(glyph_, numGlyphs_, 0, clBtnFace);
        if (grayNewStyle_) {
            index = glyphList_->AddMasked(CreateDisabledBitmapNewStyle(cell, transparentColor_),
                                          transparentColor_);
        } else {
            index = glyphList_->AddMasked(
                CreateDisabledBitmap(cell, clBlack, clBtnFace, clBtnHighlight, clBtnShadow, true),
                ColorToRGB(clBtnFace));
        }
    } else if (state == bdsInactive && numGlyphs_ < 5) {
        const TBitmap cell = glyphCell(glyph_, numGlyphs_, 0, clBtnFace);
        index = glyphList_->AddMasked(GrayedInactiveBitmap(cell, transparentColor_, clBtnFace),
                                      transparentColor_);
    } else {
        index = glyphList_->AddMasked(glyphCell(glyph_, numGlyphs_, state, clBtnFace),
                                      transparentColor_);
    }
    indexes_[state] = index;
    return index;
}

void TOxxButtonGlyph::DrawImageListPicture(TCanvas& canvas, const TImageList& images, int index,
                                           int x, int y, TOxButtonDrawState state) {
    if (state == bdsDisabled) {
        if (grayNewStyle_)
            images.Draw(canvas, x, y, index, false);
        else
            DrawDisabledImage(canvas, images, index, x, y, clBtnHighlight, clBtnShadow, true);
        return;
    }
    if (state == bdsInactive) {
        if (!inactiveImage_ || inactiveList_ != &images || inactiveIndex_ != index) {
            TBitmap over(images.Width(), images.Height());
            over.Canvas().Brush().SetColor(clBtnFace);
            images.GetBitmap(index, over);
            inactiveImage_ =
                std::make_unique<TBitmap>(GrayedInactiveBitmap(over, clNone, clBtnFace));
            inactiveList_ = &images;
            inactiveIndex_ = index;
        }
        // The face colour stayed as it was: it is the transparent part.
        canvas.DrawTransparent(x, y, *inactiveImage_, ColorToRGB(clBtnFace));
        return;
    }
    images.Draw(canvas, x, y, index, true);
}

TOxGlyphLayout TOxxButtonGlyph::ComputeGlyphLayout(TCanvas& canvas, const TRect& client,
                                                   int imageIndex, const TImageList* images,
                                                   unsigned textFlags, bool drawMark, int spacing,
                                                   int margin, TButtonLayout layout,
                                                   const std::string& caption,
                                                   TPoint offset) const {
    TOxGlyphLayout out;
    const TSize clientSize{client.Width(), client.Height()};
    TSize glyphSize;
    if (images && images->Width() > 0 && imageIndex >= 0 && imageIndex < images->Count())
        glyphSize = {images->Width(), images->Height()};
    else if (!glyph_.Empty())
        glyphSize = {glyph_.Width() / numGlyphs_, glyph_.Height()};
    const bool horz = horizontal(layout);

    TSize room;
    if (horz) {
        room.cx = clientSize.cx - glyphSize.cx - (margin != -1 ? margin : 0) -
                  (spacing != -1 ? spacing : 0) - (drawMark ? 9 : 0);
        room.cy = clientSize.cy;
    } else {
        room.cx = clientSize.cx;
        room.cy = clientSize.cy - glyphSize.cy - (margin != -1 ? margin : 0) -
                  (spacing != -1 ? spacing : 0);
    }
    room.cx = std::max(room.cx, 0);
    room.cy = std::max(room.cy, 0);

    std::string text = caption;
    if (!wordWrap_) {
        std::string joined;
        const std::vector<std::string> lines = splitLines(caption);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i) joined += "\r\n";
            joined += ShortenText(canvas, lines[i], room.cx);
        }
        text = trimRight(joined);
    }
    out.Caption = text;

    TSize textSize;
    if (!text.empty()) {
        TRect r = Rect(0, 0, room.cx, 0);
        DrawText(canvas, text, r,
                 DT_CALCRECT | DT_VCENTER | textFlags | (wordWrap_ ? DT_WORDBREAK : 0));
        textSize = {std::min(r.Width(), room.cx), std::min(r.Height(), room.cy)};
    }

    if (drawMark) {
        if (glyphSize.cx == 0 || glyphSize.cy == 0 || layout == blGlyphLeft)
            textSize.cx += 9;
        else
            glyphSize.cx += 6;
    }

    TPoint glyphPos;
    TPoint textPos;
    if (horz) {
        glyphPos.Y = (clientSize.cy - glyphSize.cy) / 2;
        textPos.Y = (clientSize.cy - textSize.cy) / 2;
    } else {
        glyphPos.X = (clientSize.cx - glyphSize.cx) / 2;
        textPos.X = (clientSize.cx - textSize.cx) / 2;
    }
    if (alignment_ == taRightJustify) {
        if (horz) glyphPos.X = clientSize.cx - glyphSize.cx - textSize.cx;
        textPos.X = clientSize.cx - textSize.cx;
    } else if (alignment_ == taLeftJustify) {
        if (horz) {
            glyphPos.X = 0;
            textPos.X = glyphSize.cx;
        } else {
            textPos.X = 0;
        }
    }

    if (textSize.cx == 0 || glyphSize.cx == 0) spacing = 0;

    auto along = [&](TSize s) { return horz ? s.cx : s.cy; };
    if (margin == -1) {
        if (spacing == -1) {
            const int total = along(glyphSize) + along(textSize);
            margin = (along(clientSize) - total) / 3;
            spacing = margin;
        } else {
            const int total = along(glyphSize) + spacing + along(textSize);
            if (!horz || alignment_ == taCenter)
                margin = along(clientSize) / 2 - total / 2;
            else if (layout == blGlyphRight)
                margin =
                    alignment_ == taRightJustify ? 0 : clientSize.cx - textSize.cx - glyphSize.cx;
            else
                margin = glyphPos.X;
        }
    } else if (spacing == -1) {
        const int rest = along(clientSize) - (margin + along(glyphSize));
        spacing = rest / 2 - along(textSize) / 2;
    }

    switch (layout) {
    case blGlyphLeft:
        glyphPos.X = margin;
        textPos.X = glyphPos.X + glyphSize.cx + spacing;
        break;
    case blGlyphRight:
        glyphPos.X = clientSize.cx - margin - glyphSize.cx;
        textPos.X = glyphPos.X - spacing - textSize.cx;
        break;
    case blGlyphTop:
        glyphPos.Y = margin;
        textPos.Y = glyphPos.Y + glyphSize.cy + spacing;
        break;
    case blGlyphBottom:
        glyphPos.Y = clientSize.cy - margin - glyphSize.cy;
        textPos.Y = glyphPos.Y - spacing - textSize.cy;
        break;
    }

    const int dx = client.Left + offset.X;
    const int dy = client.Top + offset.Y;
    out.Margin = margin;
    out.Spacing = spacing;
    out.GlyphPos = {glyphPos.X + dx, glyphPos.Y + dy};
    out.GlyphSize = glyphSize;
    out.TextRect = Bounds(textPos.X + dx, textPos.Y + dy, textSize.cx, textSize.cy);
    return out;
}

TRect TOxxButtonGlyph::Draw(TCanvas& canvas, const TRect& client, unsigned textFlags,
                            TOxButtonDrawState state, int imageIndex, const TImageList* images,
                            bool drawMark, int spacing, int margin, TButtonLayout layout,
                            const std::string& caption, TPoint offset) {
    const TOxGlyphLayout l = ComputeGlyphLayout(canvas, client, imageIndex, images, textFlags,
                                                drawMark, spacing, margin, layout, caption, offset);
    // The picture's own size, without the room of a mark beside it.
    TSize pictureSize;
    bool drewPicture = false;
    if (images && images->Width() > 0 && imageIndex >= 0 && imageIndex < images->Count()) {
        DrawImageListPicture(canvas, *images, imageIndex, l.GlyphPos.X, l.GlyphPos.Y, state);
        pictureSize = {images->Width(), images->Height()};
        drewPicture = true;
    } else if (!glyph_.Empty()) {
        const int index = CreateButtonGlyph(state);
        if (index >= 0 && glyphList_) glyphList_->Draw(canvas, l.GlyphPos.X, l.GlyphPos.Y, index);
        pictureSize = {glyph_.Width() / numGlyphs_, glyph_.Height()};
        drewPicture = true;
    }

    if (!l.Caption.empty()) {
        canvas.Brush().SetStyle(bsClear);
        const unsigned flags = textFlags | DT_VCENTER | (wordWrap_ ? DT_WORDBREAK : 0);
        TRect r = l.TextRect;
        if (state == bdsDisabled) {
            const TColor saved = canvas.Font().Color();
            r = OffsetRect(l.TextRect, 1, 1);
            canvas.Font().SetColor(clBtnHighlight);
            DrawText(canvas, l.Caption, r, flags);
            r = l.TextRect;
            canvas.Font().SetColor(clBtnShadow);
            DrawText(canvas, l.Caption, r, flags);
            canvas.Font().SetColor(saved);
        } else {
            DrawText(canvas, l.Caption, r, flags);
        }
    }

    if (drawMark) {
        int x;
        int y;
        if (layout != blGlyphLeft && drewPicture) {
            x = l.GlyphPos.X + pictureSize.cx + 1;
            y = l.GlyphPos.Y + pictureSize.cy / 2;
        } else {
            x = !l.Caption.empty() ? l.TextRect.Right + 3 : (client.Left + client.Right - 7) / 2;
            y = l.TextRect.Top + l.TextRect.Height() / 2;
        }
        if (state == bdsDisabled) {
            drawMarkAt(canvas, x + 1, y + 1, clBtnHighlight);
            drawMarkAt(canvas, x, y, clBtnShadow);
        } else {
            drawMarkAt(canvas, x, y, clBtnText);
        }
    }
    return l.TextRect;
}

// ---- TOxCustomSpeedButton ----------------------------------------------------------------------

void TOxCustomSpeedButton::RegisterProperties(TClassBuilder<TOxCustomSpeedButton>& b) {
    using C = TOxCustomSpeedButton;
    b.Add("Alignment", TypeInfoAlignment(), &C::Alignment, &C::SetAlignment).Default(taCenter);
    b.Add("AllowAllUp", &C::AllowAllUp, &C::SetAllowAllUp).Default(0);
    b.Add("AllowTimer", &C::AllowTimer, &C::SetAllowTimer).Default(0);
    b.Add("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(0);
    b.Add("DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(1);
    b.Add("Down", &C::Down, &C::SetDown).Default(0);
    b.Add("DropDownMenu", &C::DropDownMenu, &C::SetDropDownMenu);
    b.Add("Flat", &C::Flat, &C::SetFlat).Default(0);
    b.Add("GrayedInactive", &C::GrayedInactive, &C::SetGrayedInactive).Default(1);
    b.Add("GrayNewStyle", &C::GrayNewStyle, &C::SetGrayNewStyle).Default(1);
    b.Add(
         "HotTrack", [](C& c) { return c.HotTrack(); }, [](C& c, bool v) { c.SetHotTrack(v); })
        .Default(0);
    b.Add(
         "HotTrackFont", [](C& c) { return c.HotTrackFont(); },
         [](C& c, TFont* v) { c.SetHotTrackFont(v); });
    b.Add(
         "HotTrackFontOptions", TypeInfoOxTrackFontOptions(),
         [](C& c) { return c.HotTrackFontOptions(); },
         [](C& c, TOxTrackFontOptions v) { c.SetHotTrackFontOptions(v); })
        .Default(OxTrackFontBit(hoFollowFont) | OxTrackFontBit(hoPreserveColor) |
                 OxTrackFontBit(hoPreserveStyle));
    b.Add("InitPause", &C::InitPause, &C::SetInitPause).Default(500);
    b.Add("Layout", TypeInfoButtonLayout(), &C::Layout, &C::SetLayout).Default(blGlyphTop);
    b.Add("Margin", &C::Margin, &C::SetMargin).Default(-1);
    b.Add("MarkDropDown", &C::MarkDropDown, &C::SetMarkDropDown).Default(1);
    b.Add("MenuPosition", TypeInfoDropDownMenuPos(), &C::MenuPosition, &C::SetMenuPosition)
        .Default(dmpBottom);
    b.Add("ModalResult", TypeInfoModalResult(), &C::ModalResult, &C::SetModalResult).Default(0);
    b.Add("RepeatInterval", &C::RepeatInterval, &C::SetRepeatInterval).Default(100);
    b.Add("Spacing", &C::Spacing, &C::SetSpacing).Default(1);
    b.Add("Style", TypeInfoButtonStyle(), &C::Style, &C::SetStyle).Default(bsAutoDetect);
    b.Add("Transparent", &C::Transparent, &C::SetTransparent).Default(0);
    b.Add("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(0);
}

TOxCustomSpeedButton::TOxCustomSpeedButton(TComponent* owner)
    : TOxExGraphicControl(owner), glyph_(std::make_unique<TOxxButtonGlyph>()),
      hotTrackFont_(std::make_unique<TFont>()) {
    hotTrackOptions_ = new TOxHotTrackOptions(this);
    hotTrackFontOptions_ = OxTrackFontBit(hoFollowFont) | OxTrackFontBit(hoPreserveColor) |
                           OxTrackFontBit(hoPreserveStyle);
    SetBounds(Left(), Top(), 25, 25);
    // Clicks come from the press machine, not from the plumbing's release.
    SetOwnClick(true);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetParentFont(true);
    SetShowHint(true);
    ApplyHotTrackFont(*hotTrackFont_, *Font(), hotTrackFontOptions_);
    glyph_->OnChange = [this](TObject*) { Invalidate(); };
    hotTrackOptions_->OnChanged = [this](TObject*) { Invalidate(); };
    AddAppHookListener(&SpeedButtonSystemChanged, this, AppHookBit(ahSystemChanged));
    ++buttonCount;
}

TOxCustomSpeedButton::~TOxCustomSpeedButton() {
    RemoveAppHookListener(&SpeedButtonSystemChanged, this);
    repeatTimer_.reset();
    --buttonCount;
}

int TOxCustomSpeedButton::InstanceCount() {
    return buttonCount;
}

void TOxCustomSpeedButton::SetAllowAllUp(bool value) {
    if (value == allowAllUp_) return;
    allowAllUp_ = value;
    UpdateExclusive();
}

void TOxCustomSpeedButton::SetAllowTimer(bool value) {
    allowTimer_ = value;
    if (!value) repeatTimer_.reset();
}

void TOxCustomSpeedButton::SetAlignment(TAlignment value) {
    if (value == glyph_->Alignment()) return;
    glyph_->SetAlignment(value);
    Invalidate();
}

void TOxCustomSpeedButton::SetDoubleBuffered(bool value) {
    doubleBuffered_ = value;
}

void TOxCustomSpeedButton::SetDown(bool value) {
    if (groupIndex_ == 0) value = false;
    if (value == down_) return;
    if (down_ && !allowAllUp_) return;
    down_ = value;
    if (value) {
        if (state_ == bsUp) Invalidate();
        state_ = bsExclusive;
    } else {
        state_ = bsUp;
    }
    Repaint();
    if (value) UpdateExclusive();
    Invalidate();
}

void TOxCustomSpeedButton::SetDropDownMenu(TPopupMenu* value) {
    if (ReplaceComponentReference(this, value, dropDownMenu_)) Invalidate();
}

void TOxCustomSpeedButton::SetFlat(bool value) {
    if (value == flat_) return;
    flat_ = value;
    Invalidate();
}

void TOxCustomSpeedButton::SetGrayedInactive(bool value) {
    if (value == grayedInactive_) return;
    grayedInactive_ = value;
    Invalidate();
}

void TOxCustomSpeedButton::SetGrayNewStyle(bool value) {
    if (value == glyph_->GrayNewStyle()) return;
    glyph_->SetGrayNewStyle(value);
    Invalidate();
}

void TOxCustomSpeedButton::SetGroupIndex(int value) {
    if (value == groupIndex_) return;
    groupIndex_ = value;
    UpdateExclusive();
}

void TOxCustomSpeedButton::SetLayout(TButtonLayout value) {
    if (value == layout_) return;
    layout_ = value;
    Invalidate();
}

void TOxCustomSpeedButton::SetMargin(int value) {
    if (value == margin_ || value < -1) return;
    margin_ = value;
    Invalidate();
}

void TOxCustomSpeedButton::SetMarkDropDown(bool value) {
    if (value == markDropDown_) return;
    markDropDown_ = value;
    Invalidate();
}

void TOxCustomSpeedButton::SetSpacing(int value) {
    if (value == spacing_) return;
    spacing_ = value;
    Invalidate();
}

void TOxCustomSpeedButton::SetStyle(TButtonStyle value) {
    if (value == style_) return;
    style_ = value;
    Invalidate();
}

void TOxCustomSpeedButton::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    SetOpaquePaint(!value);
    Invalidate();
}

void TOxCustomSpeedButton::SetWordWrap(bool value) {
    if (value == glyph_->WordWrap()) return;
    glyph_->SetWordWrap(value);
    Invalidate();
}

void TOxCustomSpeedButton::SetHotTrack(bool value) {
    if (value == hotTrack_) return;
    hotTrack_ = value;
    Invalidate();
}

void TOxCustomSpeedButton::SetHotTrackFont(TFont* value) {
    if (value) hotTrackFont_->Assign(*value);
    Invalidate();
}

void TOxCustomSpeedButton::SetHotTrackFontOptions(TOxTrackFontOptions value) {
    if (value == hotTrackFontOptions_) return;
    hotTrackFontOptions_ = value;
    ApplyHotTrackFont(*hotTrackFont_, *Font(), hotTrackFontOptions_);
    Invalidate();
}

void TOxCustomSpeedButton::SetHotTrackOptions(TOxHotTrackOptions* value) {
    if (value && value != hotTrackOptions_) hotTrackOptions_->Assign(value);
}

void TOxCustomSpeedButton::AssignHotTrack(IOxHotTrack& source) {
    if (&source == static_cast<IOxHotTrack*>(this)) return;
    SetHotTrack(source.HotTrack());
    SetHotTrackFont(source.HotTrackFont());
    SetHotTrackFontOptions(source.HotTrackFontOptions());
    SetHotTrackOptions(source.HotTrackOptions());
}

bool TOxCustomSpeedButton::HotTracking() const {
    return hotTrack_ && (MouseOver() || dragging_);
}

TPoint TOxCustomSpeedButton::MenuPopupPoint() const {
    if (!dropDownMenu_) return {0, 0};
    const TPopupAlignment a = dropDownMenu_->Alignment();
    if (menuPosition_ == dmpBottom) {
        const int x = a == paLeft ? -1 : a == paRight ? Width() + 1 : Width() / 2;
        return {x, Height()};
    }
    if (a == paLeft) return {Width(), -1};
    if (a == paRight) return {-1, -1};
    return {Width() / 2, Height()};
}

// ---- Painting

void TOxCustomSpeedButton::Paint() {
    TCanvas* canvas = Canvas();
    if (!canvas) return;
    if (!doubleBuffered_) {
        PaintTo(*canvas);
        return;
    }
    if (Width() <= 0 || Height() <= 0) return;
    TRasterCanvas buffer(Width(), Height(), 96, ColorToRGB(Color()));
    buffer.SetFont(*Font());
    PaintTo(buffer);
    canvas->DrawImage(Rect(0, 0, Width(), Height()), buffer.ToImage());
}

void TOxCustomSpeedButton::PaintFrame(TCanvas& canvas, TRect& rect, bool pressed) {
    const TColor face = ColorToRGB(Color());
    auto channel = [](int v, int d) { return std::clamp(v + d, 0, 255); };
    const TColor light = RGB(channel(GetRValue(face), 64), channel(GetGValue(face), 64),
                             channel(GetBValue(face), 64));
    const TColor dark = RGB(channel(GetRValue(face), -64), channel(GetGValue(face), -64),
                            channel(GetBValue(face), -64));
    const bool newStyle = style_ == bsAutoDetect || style_ == bsNew;
    auto frame = [&](TColor topLeft, TColor bottomRight) {
        rect = PaintSides(canvas, rect, topLeft, bottomRight);
    };
    if (pressed) {
        if (newStyle && !flat_) {
            frame(clWindowFrame, light);
            frame(dark, Color());
        } else if (newStyle) {
            frame(dark, light);
        } else if (flat_) {
            frame(clWindowFrame, light);
        } else {
            frame(clWindowFrame, clWindowFrame);
            // From the inner bottom-left corner (bottom - 1 included) up, then across.
            FillSolid(canvas, Rect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom), clBtnShadow);
            FillSolid(canvas, Rect(rect.Left, rect.Top, rect.Right, rect.Top + 1), clBtnShadow);
        }
    } else {
        if (newStyle && flat_) {
            frame(light, dark);
        } else if (newStyle) {
            frame(light, clWindowFrame);
            frame(Color(), dark);
        } else if (flat_) {
            frame(light, clWindowFrame);
        } else {
            frame(clWindowFrame, clWindowFrame);
            frame(light, dark);
        }
    }
    rect = InflatedRect(rect, -1, -1);
}

void TOxCustomSpeedButton::PaintTo(TCanvas& canvas) {
    if (!Enabled()) {
        state_ = bsDisabled;
        dragging_ = false;
    } else if (state_ == bsDisabled) {
        state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
    }
    const bool designing = HasState(csDesigning);
    TOxButtonDrawState drawState = static_cast<TOxButtonDrawState>(state_);
    if (flat_ && !MouseOver() && !designing) drawState = bdsInactive;
    const bool pressed = state_ == bsDown || state_ == bsExclusive;

    TRect rect = Rect(0, 0, Width(), Height());
    TPoint offset{0, 0};
    if (SystemProfile().VisualStylesOn) {
        if (transparent_)
            CopyParentImage(*this, canvas);
        else
            PaintParentBackground(*this, canvas);
        canvas.SetFont(HotTracking() ? *hotTrackFont_ : *Font());
        // No theme engine draws here: the classic push face stands in for both parts, a flat
        // toolbar button showing it only while hot or pressed.
        const bool hot = MouseOver() || dragging_;
        if (!flat_ || hot || pressed) {
            unsigned s = DFCS_BUTTONPUSH;
            if (pressed) s |= DFCS_PUSHED;
            if (state_ == bsDisabled) s |= DFCS_INACTIVE;
            if (flat_) s |= DFCS_FLAT;
            DrawFrameControl(canvas, rect, DFC_BUTTON, s);
        }
        rect = InflatedRect(rect, -3, -3);
        if (pressed && flat_) offset = {1, 0};
    } else {
        if (transparent_)
            CopyParentImage(*this, canvas);
        else
            FillSolid(canvas, rect, flat_ && Parent() ? Parent()->Color() : Color());
        if (!(drawState == bdsInactive && state_ != bsExclusive))
            PaintFrame(canvas, rect, pressed);
        else
            rect = InflatedRect(rect, -2, -2);
        if (state_ == bsExclusive && !transparent_ && (!flat_ || drawState == bdsInactive)) {
            const TBitmap& pattern = CheckerBrushBitmap(clBtnFace, clBtnHighlight);
            TBrushPattern p;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const std::uint32_t px = pattern.ScanLine(y)[x];
                    p.At(x, y) = RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
                }
            canvas.Brush().SetPattern(p);
            canvas.FillRect(InflatedRect(rect, 1, 1));
            canvas.Brush().ClearPattern();
        }
        if (pressed) offset = {1, 1};
        if (((hotTrackOptions_->Enabled() && down_) || MouseOver() || dragging_) && hotTrack_) {
            canvas.SetFont(*hotTrackFont_);
            if (hotTrackOptions_->Enabled()) {
                if (down_) {
                    const TBitmap& checker =
                        CheckerBrushBitmap(hotTrackOptions_->Color(), clWindow);
                    TBrushPattern p;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x) {
                            const std::uint32_t px = checker.ScanLine(y)[x];
                            p.At(x, y) = RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
                        }
                    canvas.Brush().SetPattern(p);
                } else {
                    canvas.Brush().ClearPattern();
                    canvas.Brush().SetStyle(bsSolid);
                    canvas.Brush().SetColor(hotTrackOptions_->Color());
                }
                if (hotTrackOptions_->FrameVisible()) {
                    const TRect whole = Rect(0, 0, Width(), Height());
                    canvas.FillRect(whole);
                    const TBrushData saved = canvas.Brush().Data();
                    canvas.Brush().ClearPattern();
                    canvas.Brush().SetColor(hotTrackOptions_->FrameColor());
                    canvas.FrameRect(whole);
                    canvas.Brush().SetData(saved);
                } else {
                    const TRect inner =
                        InflatedRect(Rect(0, 0, Width(), Height()), -1, flat_ ? -1 : -2);
                    canvas.FillRect(inner);
                    rect = inner;
                }
                if (down_) canvas.Brush().ClearPattern();
            }
        } else {
            canvas.SetFont(*Font());
        }
    }
    const TOxButtonDrawState pictureState = state_ == bsDisabled || !grayedInactive_
                                                ? static_cast<TOxButtonDrawState>(state_)
                                                : drawState;
    PaintImage(canvas, rect, offset, pictureState, markDropDown_ && dropDownMenu_);
}

// ---- Mouse and state

bool TOxCustomSpeedButton::InsideClient(int x, int y) const {
    return x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
}

void TOxCustomSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A menu still open from the last press keeps the button out of it.
    if (menuTracking_ || (dropDownMenu_ && dropDownMenu_->Showing())) return;
    TOxExGraphicControl::MouseDown(button, shift, x, y);
    if (Enabled() && !MouseOver()) {
        SetMouseOver(true);
        Repaint();
    }
    if (button == mbRight) {
        UpdateTracking();
        return;
    }
    if (button != mbLeft || !Enabled()) return;
    if (!down_) {
        state_ = bsDown;
        Repaint();
    }
    dragging_ = true;
    menuTracking_ = true;
    try {
        const TPoint p = MenuPopupPoint();
        if (dropDownMenu_ && dropDownMenu_->AutoPopup() && !HasState(csDesigning)) {
            SetCaptureControl(nullptr);
            dropDownMenu_->SetPopupComponent(this);
            const TPoint screen = ClientToScreen(p);
            dropDownMenu_->Popup(screen.X, screen.Y);
            // The menu took the press: it ends here as a release.
            FinishPress(0, 0);
        }
    } catch (...) {
        menuTracking_ = false;
        throw;
    }
    menuTracking_ = false;
    if (allowTimer_ && dragging_) {
        if (!repeatTimer_) repeatTimer_ = std::make_unique<TTickTimer>();
        repeatTimer_->Start(initPause_, false, [this] { RepeatTick(); });
    }
}

void TOxCustomSpeedButton::RepeatTick() {
    if (!repeatTimer_) return;
    repeatTimer_->Start(repeatInterval_, false, [this] { RepeatTick(); });
    if (state_ == bsDown && MouseCapture()) {
        try {
            Click();
        } catch (...) {
            repeatTimer_->Stop();
            throw;
        }
    }
}

void TOxCustomSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TOxExGraphicControl::MouseMove(shift, x, y);
    if (!dragging_) return;
    TButtonState next;
    if (down_)
        next = bsExclusive;
    else
        next = InsideClient(x, y) ? bsDown : bsUp;
    if (next != state_) {
        state_ = next;
        Repaint();
    }
}

void TOxCustomSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TOxExGraphicControl::MouseUp(button, shift, x, y);
    if (button == mbLeft && dragging_)
        FinishPress(x, y);
    else if (button == mbRight)
        UpdateTracking();
    if (repeatTimer_) repeatTimer_->Stop();
}

void TOxCustomSpeedButton::FinishPress(int x, int y) {
    dragging_ = false;
    const bool inside = InsideClient(x, y);
    if (groupIndex_ == 0) {
        state_ = bsUp;
        if (MouseOver()) MouseLeave();
        Invalidate();
    } else if (inside) {
        SetDown(!down_);
        if (down_) Repaint();
    } else {
        if (down_) state_ = bsExclusive;
        Repaint();
    }
    if (inside && !menuTracking_) Click();
    UpdateTracking();
}

void TOxCustomSpeedButton::UpdateTracking() {
    if (!Enabled()) return;
    const bool over = MouseControl() == this && ApplicationActive();
    if (over == MouseOver()) return;
    if (over)
        MouseEnter();
    else
        MouseLeave();
}

void TOxCustomSpeedButton::MouseCaptureLost() {
    TOxExGraphicControl::MouseCaptureLost();
}

void TOxCustomSpeedButton::UpdateExclusive() {
    TWinControl* parent = Parent();
    if (groupIndex_ == 0 || !parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TOxCustomSpeedButton*>(parent->Controls(i)))
            other->ButtonPressed(groupIndex_, this);
}

void TOxCustomSpeedButton::ButtonPressed(int groupIndex, TOxCustomSpeedButton* sender) {
    if (!sender || sender == this || groupIndex != groupIndex_ || !Parent()) return;
    if (sender->Down() && down_) {
        down_ = false;
        state_ = bsUp;
        Repaint();
    }
    allowAllUp_ = sender->AllowAllUp();
}

void TOxCustomSpeedButton::Click() {
    if (modalResult_ != mrNone)
        if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
    TOxExGraphicControl::Click();
}

void TOxCustomSpeedButton::DblClick() {
    if (menuTracking_) return;
    if (down_) TOxExGraphicControl::DblClick();
}

void TOxCustomSpeedButton::MouseEnter() {
    const bool wasOver = MouseOver();
    TOxExGraphicControl::MouseEnter();
    if (HasState(csDesigning) || wasOver || !Enabled()) return;
    if (SystemProfile().VisualStylesOn || hotTrack_ ||
        (flat_ && DragMode() != dmAutomatic && !CaptureControl()))
        Repaint();
}

void TOxCustomSpeedButton::MouseLeave() {
    const bool wasOver = MouseOver();
    TOxExGraphicControl::MouseLeave();
    if (!wasOver || !Enabled()) return;
    if (SystemProfile().VisualStylesOn || hotTrack_ || (flat_ && !dragging_)) Repaint();
}

bool TOxCustomSpeedButton::DialogChar(char16_t ch) {
    if (IsAccel(ch, Caption()) && Enabled() && Visible()) {
        Click();
        return true;
    }
    return TOxExGraphicControl::DialogChar(ch);
}

void TOxCustomSpeedButton::PrepareLook() {
    if (!Enabled())
        glyph_->CreateButtonGlyph(bdsDisabled);
    else if (flat_)
        glyph_->CreateButtonGlyph(bdsInactive);
    else
        glyph_->CreateButtonGlyph(bdsUp);
}

void TOxCustomSpeedButton::Loaded() {
    TOxExGraphicControl::Loaded();
    PrepareLook();
}

void TOxCustomSpeedButton::EnabledChanged() {
    TOxExGraphicControl::EnabledChanged();
    PrepareLook();
    UpdateTracking();
    Repaint();
}

void TOxCustomSpeedButton::VisibleChanged() {
    TOxExGraphicControl::VisibleChanged();
    if (Visible()) UpdateTracking();
}

void TOxCustomSpeedButton::FontChanged() {
    TOxExGraphicControl::FontChanged();
    ApplyHotTrackFont(*hotTrackFont_, *Font(), hotTrackFontOptions_);
    Invalidate();
}

void TOxCustomSpeedButton::TextChanged() {
    TOxExGraphicControl::TextChanged();
    Invalidate();
}

void TOxCustomSpeedButton::SysColorChange() {
    glyph_->Invalidate();
    Invalidate();
}

void TOxCustomSpeedButton::Notification(TComponent* component, TOperation operation) {
    TOxExGraphicControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == dropDownMenu_) {
        dropDownMenu_ = nullptr;
        Invalidate();
    }
}

// ---- TOxImageSpeedButton -----------------------------------------------------------------------

void TOxImageSpeedButton::RegisterProperties(TClassBuilder<TOxImageSpeedButton>& b) {
    using C = TOxImageSpeedButton;
    b.Add("Images", &C::Images, &C::SetImages);
    b.Add("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
    b.Add("HotTrackImageIndex", &C::HotTrackImageIndex, &C::SetHotTrackImageIndex);
}

TOxImageSpeedButton::TOxImageSpeedButton(TComponent* owner) : TOxCustomSpeedButton(owner) {
    imageChangeLink_.OnChange = [this](TObject*) { Invalidate(); };
}

TOxImageSpeedButton::~TOxImageSpeedButton() = default;

void TOxImageSpeedButton::SetImages(TImageList* value) {
    if (ReplaceImageListReference(this, value, images_, &imageChangeLink_)) Invalidate();
}

void TOxImageSpeedButton::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    Invalidate();
}

void TOxImageSpeedButton::SetHotTrackImageIndex(int value) {
    if (value == hotTrackImageIndex_) return;
    hotTrackImageIndex_ = value;
    Invalidate();
}

void TOxImageSpeedButton::PaintImage(TCanvas& canvas, const TRect& rect, TPoint offset,
                                     TOxButtonDrawState state, bool drawMark) {
    const int index =
        HotTracking() && hotTrackImageIndex_ != -1 ? hotTrackImageIndex_ : imageIndex_;
    unsigned flags = Alignment() == taLeftJustify    ? DT_LEFT
                     : Alignment() == taRightJustify ? DT_RIGHT
                                                     : DT_CENTER;
    ButtonGlyph().Draw(canvas, rect, flags, state, index, images_, drawMark, Spacing(), Margin(),
                       Layout(), Caption(), offset);
}

void TOxImageSpeedButton::Notification(TComponent* component, TOperation operation) {
    TOxCustomSpeedButton::Notification(component, operation);
    if (operation == TOperation::opRemove && component == images_) {
        images_ = nullptr;
        imageChangeLink_.SetSender(nullptr);
        Invalidate();
    }
}

std::unique_ptr<TControlActionLink> TOxImageSpeedButton::CreateActionLink() {
    return std::make_unique<TOxImageSpeedButtonActionLink>(this);
}

void TOxImageSpeedButton::ActionChange(TBasicAction& sender, bool checkDefaults) {
    TOxCustomSpeedButton::ActionChange(sender, checkDefaults);
    auto* action = dynamic_cast<TCustomAction*>(&sender);
    if (!action) return;
    if (!checkDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
}

bool TOxImageSpeedButtonActionLink::IsCheckedLinked() const {
    const TCustomAction* action = CustomAction();
    return TControlActionLink::IsCheckedLinked() && action && button_->GroupIndex() != 0 &&
           button_->AllowAllUp() && button_->Down() == action->Checked();
}

bool TOxImageSpeedButtonActionLink::IsGroupIndexLinked() const {
    const TCustomAction* action = CustomAction();
    return action && button_->GroupIndex() == action->GroupIndex();
}

bool TOxImageSpeedButtonActionLink::IsImageIndexLinked() const {
    const TCustomAction* action = CustomAction();
    return TControlActionLink::IsImageIndexLinked() && action &&
           button_->ImageIndex() == action->ImageIndex();
}

void TOxImageSpeedButtonActionLink::SetChecked(bool value) {
    if (IsCheckedLinked()) button_->SetDown(value);
}

void TOxImageSpeedButtonActionLink::SetImageIndex(int value) {
    if (IsImageIndexLinked()) button_->SetImageIndex(value);
}

void RegisterOxSpeedButtonClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TOxImageSpeedButton>(); });
}
