#include "controls/lx_tabs.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "controls/lx_grafx.h"
#include "controls/lx_tab_buttons.h"
#include "controls/lx_tab_layout.h"
#include "controls/lx_tab_paint.h"
#include "controls/lx_tab_shapes.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region.h"
#include "platform/ui/hints.h"
#include "platform/ui/overlay.h"
#include "platform/ui/tick_source.h"

namespace {

constexpr int kHotTrackInterval = 60;
constexpr int kDragScrollFirst = 400;
constexpr int kDragScrollRepeat = 300;

} // namespace

const TTypeInfo& TypeInfoLxTabStyle() {
    static const TTypeInfo& t =
        DefineEnumType("TLxTabStyle", {"tsSingleSlant", "tsDoubleSlant", "tsCutCorner",
                                       "tsRoundCorners", "tsBackSlant", "tsSquareCorners"});
    return t;
}
const TTypeInfo& TypeInfoLxTabSequence() {
    static const TTypeInfo& t = DefineEnumType("TLxTabSequence", {"tsStandard", "tsReverse"});
    return t;
}
const TTypeInfo& TypeInfoLxTabOrientation() {
    static const TTypeInfo& t =
        DefineEnumType("TLxTabOrientation", {"toTop", "toLeft", "toBottom", "toRight"});
    return t;
}
const TTypeInfo& TypeInfoLxImagePosition() {
    static const TTypeInfo& t = DefineEnumType(
        "TLxImagePosition", {"ipLeft", "ipTop", "ipRight", "ipBottom", "ipBack", "ipStretch"});
    return t;
}
const TTypeInfo& TypeInfoLxHorizontalAlignment() {
    static const TTypeInfo& t =
        DefineEnumType("TLxHorizontalAlignment", {"haLeft", "haCenter", "haRight"});
    return t;
}
const TTypeInfo& TypeInfoLxVerticalAlignment() {
    static const TTypeInfo& t =
        DefineEnumType("TLxVerticalAlignment", {"vaTop", "vaCenter", "vaBottom"});
    return t;
}
const TTypeInfo& TypeInfoLxTabHotTrackStyle() {
    static const TTypeInfo& t =
        DefineEnumType("TLxTabHotTrackStyle", {"htsTab", "htsText", "htsTabBar"});
    return t;
}
const TTypeInfo& TypeInfoLxTabHotTrackColorSource() {
    static const TTypeInfo& t =
        DefineEnumType("TLxTabHotTrackColorSource", {"htcsTabColor", "htcsHotTrackColorProp"});
    return t;
}

// ---- Tab records ---------------------------------------------------------------------------

void TLxTabData::Assign(const TLxTabData& source) {
    Caption = source.Caption;
    Color = source.Color;
    DisabledIndex = source.DisabledIndex;
    Enabled = source.Enabled;
    Hint = source.Hint;
    ImageIndex = source.ImageIndex;
    Visible = source.Visible;
}

TLxTabData* TLxTabDataList::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[index].get();
}

void TLxTabDataList::Put(int index, std::unique_ptr<TLxTabData> data) {
    Items(index);
    items_[index] = std::move(data);
}

TLxTabData* TLxTabDataList::Add(std::unique_ptr<TLxTabData> data) {
    items_.push_back(std::move(data));
    return items_.back().get();
}

TLxTabData* TLxTabDataList::Add() {
    return Add(std::make_unique<TLxTabData>());
}

void TLxTabDataList::Clear() {
    items_.clear();
}

void TLxTabDataList::Assign(const TLxTabDataList& source) {
    if (&source == this) return;
    Clear();
    for (const auto& item : source.items_) {
        auto copy = std::make_unique<TLxTabData>();
        copy->Assign(*item);
        Add(std::move(copy));
    }
}

// ---- Colour sets ---------------------------------------------------------------------------

void TLxTabColors::RegisterProperties(TClassBuilder<TLxTabColors>& b) {
    using C = TLxTabColors;
    b.Add("HighlightBar", TypeInfoColor(), &C::HighlightBar, &C::SetHighlightBar)
        .Default(clHighlight);
    b.Add("Shadow", TypeInfoColor(), &C::Shadow, &C::SetShadow).Default(clBtnFace);
    b.Add("Unselected", TypeInfoColor(), &C::Unselected, &C::SetUnselected).Default(clWindow);
}

void TLxTabColors::Changed() {
    if (OnChange) OnChange();
}

void TLxTabColors::SetHighlightBar(TColor value) {
    if (value == highlightBar_) return;
    highlightBar_ = value;
    Changed();
}

void TLxTabColors::SetShadow(TColor value) {
    if (value == shadow_) return;
    shadow_ = value;
    Changed();
}

void TLxTabColors::SetUnselected(TColor value) {
    if (value == unselected_) return;
    unselected_ = value;
    Changed();
}

void TLxTabColors::Assign(const TPersistent* source) {
    if (const auto* s = dynamic_cast<const TLxTabColors*>(source)) {
        SetHighlightBar(s->highlightBar_);
        SetShadow(s->shadow_);
        SetUnselected(s->unselected_);
        return;
    }
    TPersistent::Assign(source);
}

void TLxTextColors::RegisterProperties(TClassBuilder<TLxTextColors>& b) {
    using C = TLxTextColors;
    b.Add("Disabled", TypeInfoColor(), &C::Disabled, &C::SetDisabled).Default(clGrayText);
    b.Add("Selected", TypeInfoColor(), &C::Selected, &C::SetSelected).Default(clBtnText);
    b.Add("Unselected", TypeInfoColor(), &C::Unselected, &C::SetUnselected).Default(clBtnText);
}

void TLxTextColors::Changed() {
    if (OnChange) OnChange();
}

void TLxTextColors::SetDisabled(TColor value) {
    if (value == disabled_) return;
    disabled_ = value;
    Changed();
}

void TLxTextColors::SetSelected(TColor value) {
    if (value == selected_) return;
    selected_ = value;
    Changed();
}

void TLxTextColors::SetUnselected(TColor value) {
    if (value == unselected_) return;
    unselected_ = value;
    Changed();
}

void TLxTextColors::Assign(const TPersistent* source) {
    if (const auto* s = dynamic_cast<const TLxTextColors*>(source)) {
        SetDisabled(s->disabled_);
        SetSelected(s->selected_);
        SetUnselected(s->unselected_);
        return;
    }
    TPersistent::Assign(source);
}

// ---- The control ---------------------------------------------------------------------------

struct TLxCustomTabControl::Impl {
    TLxTabLayout layout;
    TLxTabRegionCache regionCache{1};
    TBitmap backBuffer;
    TTickTimer hotTrackTimer;
    TTickTimer dragScrollTimer;
    std::unique_ptr<TOverlay> overlay;
    bool hintQueryInstalled = false;
    // A selection made while the layout was stale still has to be scrolled into view.
    bool scrollSelectedIntoView = false;
};

void TLxCustomTabControl::RegisterProperties(TClassBuilder<TLxCustomTabControl>& b) {
    using C = TLxCustomTabControl;
    b.Add("AlignTabs", &C::AlignTabs, &C::SetAlignTabs).Default(0);
    b.Add("AllowTabDragging", &C::AllowTabDragging, &C::SetAllowTabDragging).Default(0);
    b.Add("BackgroundColor", TypeInfoColor(), &C::BackgroundColor, &C::SetBackgroundColor)
        .Default(clBtnFace)
        .Stored([](TObject& o) { return !static_cast<C&>(o).ParentBackgroundColor(); });
    b.Add("BoldCurrentTab", &C::BoldCurrentTab, &C::SetBoldCurrentTab).Default(0);
    b.Add("ButtonColor", TypeInfoColor(), &C::ButtonColor, &C::SetButtonColor).Default(clBtnFace);
    b.Add("CutCornerSize", &C::CutCornerSize, &C::SetCutCornerSize).Default(6);
    b.Add("DragIndicatorColor", TypeInfoColor(), &C::DragIndicatorColor, &C::SetDragIndicatorColor)
        .Default(0x505050);
    b.Add("FlatColor", TypeInfoColor(), &C::FlatColor, &C::SetFlatColor).Default(clBtnShadow);
    b.Add("FlatColorAdjustment", &C::FlatColorAdjustment, &C::SetFlatColorAdjustment).Default(0);
    b.Add("HotTrack", &C::HotTrack, &C::SetHotTrack).Default(1);
    b.Add("HotTrackColor", TypeInfoColor(), &C::HotTrackColor, &C::SetHotTrackColor)
        .Default(0x149BF0);
    b.Add("HotTrackColorSource", TypeInfoLxTabHotTrackColorSource(), &C::HotTrackColorSource,
          &C::SetHotTrackColorSource)
        .Default(htcsTabColor);
    b.Add("HotTrackColorType", TypeInfoLxHotTrackColorType(), &C::HotTrackColorType,
          &C::SetHotTrackColorType)
        .Default(htctActual);
    b.Add("HotTrackStyle", TypeInfoLxTabHotTrackStyle(), &C::HotTrackStyle, &C::SetHotTrackStyle)
        .Default(htsTab);
    b.Add("ImageAlignment", TypeInfoLxHorizontalAlignment(), &C::ImageAlignment,
          &C::SetImageAlignment)
        .Default(static_cast<int>(TLxHorizontalAlignment::haCenter));
    b.Add("ImageAlignmentVertical", TypeInfoLxVerticalAlignment(), &C::ImageAlignmentVertical,
          &C::SetImageAlignmentVertical)
        .Default(static_cast<int>(TLxVerticalAlignment::vaCenter));
    b.Add("ImageMargin", &C::ImageMargin, &C::SetImageMargin).Default(2);
    b.Add("ImagePosition", TypeInfoLxImagePosition(), &C::ImagePosition, &C::SetImagePosition)
        .Default(ipLeft);
    b.Add("Images", &C::Images, &C::SetImages);
    b.Add("Margin", &C::Margin, &C::SetMargin).Default(0);
    b.Add("MultiLine", &C::MultiLine, &C::SetMultiLine).Default(0);
    b.Add("ParentBackgroundColor", &C::ParentBackgroundColor, &C::SetParentBackgroundColor)
        .Default(1);
    b.Add("RowIndent", &C::RowIndent, &C::SetRowIndent).Default(5);
    b.Add("RowOverlap", &C::RowOverlap, &C::SetRowOverlap).Default(5);
    b.Add("ShowCardFrame", &C::ShowCardFrame, &C::SetShowCardFrame).Default(1);
    b.Add("ShowCloseButton", &C::ShowCloseButton, &C::SetShowCloseButton).Default(0);
    b.Add("ShowCloseButtonOnActiveTab", &C::ShowCloseButtonOnActiveTab,
          &C::SetShowCloseButtonOnActiveTab)
        .Default(0);
    b.Add("ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect).Default(1);
    b.Add("ShowFullFrame", &C::ShowFullFrame, &C::SetShowFullFrame).Default(1);
    b.Add("ShowMenuButton", &C::ShowMenuButton, &C::SetShowMenuButton).Default(0);
    b.Add("ShowShadow", &C::ShowShadow, &C::SetShowShadow).Default(1);
    b.Add("SoftCorners", &C::SoftCorners, &C::SetSoftCorners).Default(0);
    b.Add("SortTabMenu", &C::SortTabMenu, &C::SetSortTabMenu).Default(1);
    b.Add("TabColors", &C::TabColors, &C::SetTabColors);
    b.Add("TabHeight", &C::TabHeight, &C::SetTabHeight).Default(0);
    b.Add("TabHints", &C::TabHints, &C::SetTabHints).Default(0);
    b.Add("TabIndex", &C::TabIndex, &C::SetTabIndex).Default(-1);
    b.Add("TabOrientation", TypeInfoLxTabOrientation(), &C::TabOrientation, &C::SetTabOrientation)
        .Default(toTop);
    b.Add("TabOverlap", &C::TabOverlap, &C::SetTabOverlap).Default(-1);
    b.Add("TabSequence", TypeInfoLxTabSequence(), &C::TabSequence, &C::SetTabSequence)
        .Default(tsStandard);
    b.Add("TabStyle", TypeInfoLxTabStyle(), &C::TabStyle, &C::SetTabStyle).Default(tsSingleSlant);
    b.Add("TabWidth", &C::TabWidth, &C::SetTabWidth).Default(0);
    b.Add("TextAlignment", TypeInfoLxHorizontalAlignment(), &C::TextAlignment, &C::SetTextAlignment)
        .Default(static_cast<int>(TLxHorizontalAlignment::haCenter));
    b.Add("TextAlignmentVertical", TypeInfoLxVerticalAlignment(), &C::TextAlignmentVertical,
          &C::SetTextAlignmentVertical)
        .Default(static_cast<int>(TLxVerticalAlignment::vaCenter));
    b.Add("TextColors", &C::TextColors, &C::SetTextColors);
    b.Add("TextOrientation", TypeInfoOrientation(), &C::TextOrientation, &C::SetTextOrientation)
        .Default(orHorizontal);
    b.Add("Transparent", &C::Transparent, &C::SetTransparent).Default(0);
    b.Add("UseColoredTabs", &C::UseColoredTabs, &C::SetUseColoredTabs).Default(0);
    b.Add("UseGradients", &C::UseGradients, &C::SetUseGradients).Default(1);

    b.Add("OnChanging", DefineMethodType("TLxTabChangingEvent"), &C::OnChanging, &C::OnChanging);
    b.Add("OnChange", DefineMethodType("TNotifyEvent"), &C::OnChange, &C::OnChange);
    b.Add("OnPageChange", DefineMethodType("TNotifyEvent"), &C::OnPageChange, &C::OnPageChange);
    b.Add("OnTabClick", DefineMethodType("TNotifyEvent"), &C::OnTabClick, &C::OnTabClick);
    b.Add("OnClose", DefineMethodType("TLxTabCloseEvent"), &C::OnClose, &C::OnClose);
    b.Add("OnGetTextColor", DefineMethodType("TLxGetTextColorEvent"), &C::OnGetTextColor,
          &C::OnGetTextColor);
    b.Add("OnPaintBackground", DefineMethodType("TLxPaintBackgroundEvent"), &C::OnPaintBackground,
          &C::OnPaintBackground);
    b.Add("OnPaintCardBackground", DefineMethodType("TLxPaintCardBackgroundEvent"),
          &C::OnPaintCardBackground, &C::OnPaintCardBackground);
    b.Add("OnPaintTabBackground", DefineMethodType("TLxPaintTabBackgroundEvent"),
          &C::OnPaintTabBackground, &C::OnPaintTabBackground);
    b.Add("OnTabDragging", DefineMethodType("TLxTabDraggingEvent"), &C::OnTabDragging,
          &C::OnTabDragging);
    b.Add("OnTabOrderChange", DefineMethodType("TLxTabOrderChangeEvent"), &C::OnTabOrderChange,
          &C::OnTabOrderChange);
    b.Add("OnScrolledTabs", DefineMethodType("TNotifyEvent"), &C::OnScrolledTabs,
          &C::OnScrolledTabs);
    b.Publish("TabStop").Default(1);
}

TLxCustomTabControl::TLxCustomTabControl(TComponent* owner)
    : TCustomControl(owner), d_(std::make_unique<Impl>()),
      tabColors_(std::make_unique<TLxTabColors>()), textColors_(std::make_unique<TLxTextColors>()),
      tabFont_(std::make_unique<TFont>()) {
    tabFont_->Assign(*Font());
    tabColors_->OnChange = [this] { InvalidateTabs(); };
    textColors_->OnChange = [this] { InvalidateTabs(); };
    imagesLink_.OnChange = [this](TObject*) { InvalidateTabs(); };
    SetBounds(Left(), Top(), 300, 100);
    SetTabStop(true);
    SetColor(clBtnFace);
}

TLxCustomTabControl::~TLxCustomTabControl() {
    d_->hotTrackTimer.Stop();
    d_->dragScrollTimer.Stop();
    if (d_->hintQueryInstalled) Hints().SetHintQuery(this, {});
    tabColors_->OnChange = nullptr;
    textColors_->OnChange = nullptr;
    imagesLink_.OnChange = nullptr;
}

// ---- Property setters ----------------------------------------------------------------------

void TLxCustomTabControl::SetAlignTabs(bool value) {
    if (value == alignTabs_) return;
    alignTabs_ = value;
    if (multiLine_) UpdateTabs();
}

void TLxCustomTabControl::SetBackgroundColor(TColor value) {
    if (value == BackgroundColor()) return;
    backgroundColor_ = value;
    parentBackgroundColor_ = false;
    InvalidateTabs();
}

void TLxCustomTabControl::SetBoldCurrentTab(bool value) {
    if (value == boldCurrentTab_) return;
    boldCurrentTab_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetButtonColor(TColor value) {
    if (value == buttonColor_) return;
    buttonColor_ = value;
    InvalidateTabs();
}

void TLxCustomTabControl::SetLayoutDirty(bool value) {
    layoutDirty_ = value;
}

void TLxCustomTabControl::SetCardShown(bool value) {
    if (value == cardShown_) return;
    cardShown_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetShowCardFrame(bool value) {
    if (value == showCardFrame_) return;
    showCardFrame_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetShowFullFrame(bool value) {
    if (value == showFullFrame_) return;
    showFullFrame_ = value;
    if (!value) showShadow_ = false;
    UpdateTabs();
}

void TLxCustomTabControl::SetShowCloseButton(bool value) {
    if (value == showCloseButton_) return;
    showCloseButton_ = value;
    if (value && !closeButton_) {
        closeButton_ = new TLxTabControlCloseButton(this);
        closeButton_->SetFrameColor(AdjustedFlatColor());
        closeButton_->OnClose = [this](TObject*) { DoCloseTab(); };
        closeButton_->SetParent(this);
    }
    if (closeButton_) closeButton_->SetVisible(value);

    UpdateTabs();
}

void TLxCustomTabControl::SetShowCloseButtonOnActiveTab(bool value) {
    if (value == showCloseButtonOnActiveTab_) return;
    showCloseButtonOnActiveTab_ = value;
    if (value && !activeTabCloseButton_) {
        activeTabCloseButton_ = new TLxActiveTabCloseButton(this);
        activeTabCloseButton_->SetFrameColor(AdjustedFlatColor());
        activeTabCloseButton_->OnClose = [this](TObject*) { DoCloseTab(); };
        activeTabCloseButton_->SetParent(this);
    }

    UpdateActiveTabCloseButton();
    UpdateTabs();
}

void TLxCustomTabControl::SetShowMenuButton(bool value) {
    if (value == showMenuButton_) return;
    showMenuButton_ = value;
    if (value && !menuButton_) {
        menuButton_ = new TLxTabMenuButton(this);
        menuButton_->SetFrameColor(AdjustedFlatColor());
        menuButton_->SetParent(this);
    }
    if (menuButton_) menuButton_->SetVisible(value);

    UpdateTabs();
}

void TLxCustomTabControl::SetUseColoredTabs(bool value) {
    if (value == useColoredTabs_) return;
    useColoredTabs_ = value;
    InvalidateTabs();
}

void TLxCustomTabControl::SetCutCornerSize(int value) {
    if (value < 0 || value == cutCornerSize_) return;
    cutCornerSize_ = value;
    if (tabStyle_ == tsCutCorner) UpdateTabs();
}

void TLxCustomTabControl::SetFlatColor(TColor value) {
    if (value == flatColor_) return;
    flatColor_ = value;
    UpdateButtonFrameColors();
    InvalidateTabs();
}

void TLxCustomTabControl::SetFlatColorAdjustment(int value) {
    if (value == flatColorAdjustment_) return;
    flatColorAdjustment_ = value;
    UpdateButtonFrameColors();
    InvalidateTabs();
}

void TLxCustomTabControl::SetImagePosition(TLxImagePosition value) {
    if (value == imagePosition_) return;
    imagePosition_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetImageAlignment(TLxHorizontalAlignment value) {
    if (value == imageAlignment_) return;
    imageAlignment_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetImageMargin(int value) {
    if (value < 0 || value == imageMargin_) return;
    imageMargin_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetImageAlignmentVertical(TLxVerticalAlignment value) {
    if (value == imageAlignmentVertical_) return;
    imageAlignmentVertical_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetHotTrack(bool value) {
    if (value == hotTrack_) return;
    hotTrack_ = value;
    if (!value) StopHotTrackTimerUnlessNeeded();
}

void TLxCustomTabControl::SetHotTrackColor(TColor value) {
    if (value == hotTrackColor_) return;
    hotTrackColor_ = value;
    InvalidateTabs();
}

void TLxCustomTabControl::SetHotTrackColorSource(TLxTabHotTrackColorSource value) {
    if (value == hotTrackColorSource_) return;
    hotTrackColorSource_ = value;
    InvalidateTabs();
}

void TLxCustomTabControl::SetHotTrackColorType(TLxHotTrackColorType value) {
    if (value == hotTrackColorType_) return;
    hotTrackColorType_ = value;
    InvalidateTabs();
}

void TLxCustomTabControl::SetHotTrackStyle(TLxTabHotTrackStyle value) {
    if (value == hotTrackStyle_) return;
    hotTrackStyle_ = value;
    InvalidateTabs();
}

void TLxCustomTabControl::SetImages(TImageList* value) {
    if (value == images_) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    imagesLink_.SetSender(value);
    if (images_) images_->FreeNotification(this);
    UpdateTabs();
}

void TLxCustomTabControl::SetMargin(int value) {
    if (value < 0 || value == margin_) return;
    margin_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetMultiLine(bool value) {
    if (value == multiLine_) return;
    multiLine_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetParentBackgroundColor(bool value) {
    if (value == parentBackgroundColor_) return;
    parentBackgroundColor_ = value;
    InvalidateTabs();
}

TColor TLxCustomTabControl::BackgroundColor() const {
    return parentBackgroundColor_ && Parent() ? Parent()->Color() : backgroundColor_;
}

void TLxCustomTabControl::SetRowCount(int value) {
    rowCount_ = std::max(1, value);
}

void TLxCustomTabControl::SetRowIndent(int value) {
    if (value < 0 || value == rowIndent_) return;
    rowIndent_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetRowOverlap(int value) {
    if (value < 0 || value == rowOverlap_) return;
    rowOverlap_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetShowFocusRect(bool value) {
    if (value == showFocusRect_) return;
    showFocusRect_ = value;
    InvalidateTabs();
}

void TLxCustomTabControl::SetShowShadow(bool value) {
    if (value == showShadow_) return;
    showShadow_ = value;
    if (value) showFullFrame_ = true;
    UpdateTabs();
}

void TLxCustomTabControl::SetSoftCorners(bool value) {
    if (value == softCorners_) return;
    softCorners_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetTabOverlap(int value) {
    if (value == tabOverlap_) return;
    tabOverlap_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetTextOrientation(TOrientation value) {
    if (value == textOrientation_) return;
    textOrientation_ = value;
    // Only outline fonts turn.
    if (!HasState(csLoading) && !FontIsTrueType(*Font())) {
        Font()->SetName("Verdana");
        tabFont_->Assign(*Font());
    }
    UpdateTabs();
}

void TLxCustomTabControl::SetTabColors(TLxTabColors* value) {
    if (value) tabColors_->Assign(value);
}

void TLxCustomTabControl::SetTabHeight(int value) {
    if (value < 0 || value == tabHeight_) return;
    tabHeight_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetTabHints(bool value) {
    if (value == tabHints_) return;
    tabHints_ = value;
    if (value && !d_->hintQueryInstalled) {
        d_->hintQueryInstalled = true;
        // Each tab has its own hint and the hint window stays while the mouse is on that tab.
        Hints().SetHintQuery(this, [this](THintInfo& info) {
            if (!tabHints_) return;
            const int tab = TabAtPos(info.CursorPos.X, info.CursorPos.Y);
            if (tab >= 0) {
                info.HintStr = GetShortHint(tabs_[tab]->Hint);
                info.CursorRect = GetTabRect(tab);
            } else if (RectContains(TabAreaRect(), info.CursorPos.X, info.CursorPos.Y)) {
                info.HintStr.clear();
                info.CursorRect = TabAreaRect();
            }
        });
    }
    if (!value) StopHotTrackTimerUnlessNeeded();
}

void TLxCustomTabControl::SetTabOrientation(TLxTabOrientation value) {
    if (value == tabOrientation_) return;
    tabOrientation_ = value;
    if (!HasState(csLoading)) UpdateTabs();
}

void TLxCustomTabControl::SetRegionCacheCapacity(int value) {
    d_->regionCache.SetCapacity(value);
}

int TLxCustomTabControl::RegionCacheCapacity() const {
    return d_->regionCache.Capacity();
}

void TLxCustomTabControl::SetTabSequence(TLxTabSequence value) {
    if (value == tabSequence_) return;
    tabSequence_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetTabStyle(TLxTabStyle value) {
    if (value == tabStyle_) return;
    tabStyle_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetTabWidth(int value) {
    if (value < 0 || value == tabWidth_) return;
    tabWidth_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetTextColors(TLxTextColors* value) {
    if (value) textColors_->Assign(value);
}

void TLxCustomTabControl::SetTextAlignment(TLxHorizontalAlignment value) {
    if (value == textAlignment_) return;
    textAlignment_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetTextAlignmentVertical(TLxVerticalAlignment value) {
    if (value == textAlignmentVertical_) return;
    textAlignmentVertical_ = value;
    UpdateTabs();
}

void TLxCustomTabControl::SetUseGradients(bool value) {
    if (value == useGradients_) return;
    useGradients_ = value;
    InvalidateTabs();
}

void TLxCustomTabControl::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    InvalidateTabs();
}

void TLxCustomTabControl::SetFixedDimension(int value) {
    fixedDimension_ = value;
    d_->layout.SetFixedDimension(value);
}

TColor TLxCustomTabControl::AdjustedFlatColor() const {
    return ShiftColorLuminance(flatColor_, flatColorAdjustment_);
}

void TLxCustomTabControl::UpdateButtonFrameColors() {
    const TColor color = AdjustedFlatColor();
    if (scroller_) scroller_->SetFrameColor(color);
    if (closeButton_) closeButton_->SetFrameColor(color);
    if (activeTabCloseButton_) activeTabCloseButton_->SetFrameColor(color);
    if (menuButton_) menuButton_->SetFrameColor(color);
}

// ---- Layout --------------------------------------------------------------------------------

void TLxCustomTabControl::UpdateTabs() {
    SetLayoutDirty(true);
    InvalidateTabs();
}

void TLxCustomTabControl::InvalidateTabs() {
    Invalidate();
}

void TLxCustomTabControl::Relayout() {
    TLxTabLayout& layout = d_->layout;
    TLxTabLayoutOptions& o = layout.Options;
    o.Width = Width();
    o.Height = Height();
    o.TabOrientation = tabOrientation_;
    o.TabSequence = tabSequence_;
    o.TabStyle = tabStyle_;
    o.TextOrientation = textOrientation_;
    o.ImagePosition = imagePosition_;
    o.ImageMargin = imageMargin_;
    o.HasImages = images_ != nullptr;
    o.ImageSize = images_ ? TSize{images_->Width(), images_->Height()} : TSize{};
    o.Margin = margin_;
    o.RowIndent = rowIndent_;
    o.RowOverlap = rowOverlap_;
    o.TabOverlap = tabOverlap_;
    o.CutCornerSize = cutCornerSize_;
    o.TabWidth = tabWidth_;
    o.TabHeight = tabHeight_;
    o.MultiLine = multiLine_;
    o.AlignTabs = alignTabs_;
    o.BoldCurrentTab = boldCurrentTab_;
    o.ShowCloseButton = showCloseButton_;
    o.ShowCloseButtonOnActiveTab = showCloseButtonOnActiveTab_;
    o.ShowMenuButton = showMenuButton_;
    o.ShowCardFrame = showCardFrame_;
    o.ShowFullFrame = showFullFrame_;
    o.ShowShadow = showShadow_;

    const int count = tabs_.Count();
    layout.Tabs.resize(count);
    for (int i = 0; i < count; ++i) {
        const TLxTabData& t = *tabs_[i];
        layout.Tabs[i].Caption = t.Caption;
        layout.Tabs[i].ImageIndex = t.ImageIndex;
        layout.Tabs[i].Visible = t.Visible;
    }
    if (firstShownTab_ >= count) firstShownTab_ = -1;
    layout.SetFirstShownTab(firstShownTab_);
    TLxFontTabMeasurer measurer(tabFont_->Data());
    layout.Prepare(measurer);
    // The selected tab's row stays next to the card whatever the new rows are.
    if (multiLine_ && tabIndex_ >= 0 && tabIndex_ < count && tabs_[tabIndex_]->Visible)
        layout.RotateRows(tabIndex_);
    CopyLayoutToRecords();
}

void TLxCustomTabControl::CopyLayoutToRecords() {
    const TLxTabLayout& layout = d_->layout;
    const int count = std::min(tabs_.Count(), static_cast<int>(layout.Tabs.size()));
    for (int i = 0; i < count; ++i) {
        tabs_[i]->LayoutRect = layout.Tabs[i].Rect;
        tabs_[i]->Row = layout.Tabs[i].Row;
    }
    fixedDimension_ = layout.FixedDimension();
    rowCount_ = layout.RowCount();
    scrollingNeeded_ = layout.ScrollingNeeded();
    firstShownTab_ = layout.FirstShownTab();
}

bool TLxCustomTabControl::LayoutCurrent() const {
    return !layoutDirty_ && static_cast<int>(d_->layout.Tabs.size()) == tabs_.Count();
}

void TLxCustomTabControl::PrepareLayout() {
    // Records added or removed without UpdateTabs would leave the layout short of them.
    if (LayoutCurrent()) return;
    layoutDirty_ = false;
    Relayout();
    d_->regionCache.Clear();
    if (d_->scrollSelectedIntoView) {
        d_->scrollSelectedIntoView = false;
        ScrollIntoView(tabIndex_);
        CopyLayoutToRecords();
    }
    ApplySelectableIndex();
    const TRect display = DisplayRect();
    if (!(display == lastDisplayRect_)) {
        lastDisplayRect_ = display;
        Realign();
    }
}

void TLxCustomTabControl::ApplySelectableIndex() {
    const int count = tabs_.Count();
    if (tabIndex_ < 0 || FirstVisibleTab() < 0) return;
    int found = -1;
    for (int i = tabIndex_; i < count; ++i)
        if (CanChangeTab(i)) {
            found = i;
            break;
        }
    if (found < 0)
        for (int i = std::min(tabIndex_, count - 1); i >= 0; --i)
            if (CanChangeTab(i)) {
                found = i;
                break;
            }
    if (found != tabIndex_) SelectInternal(found);
}

bool TLxCustomTabControl::ScrollIntoView(int index) {
    TLxTabLayout& layout = d_->layout;
    if (!layout.ScrollingNeeded() || index < 0 || index >= static_cast<int>(layout.Tabs.size()))
        return false;
    const int before = layout.FirstShownTab();
    if (index < before) {
        layout.SetFirstShownTab(index);
    } else {
        while (!layout.IsTabFullyShown(index) && layout.FirstShownTab() < index)
            layout.SetFirstShownTab(layout.FirstShownTab() + 1);
    }
    firstShownTab_ = layout.FirstShownTab();
    return firstShownTab_ != before;
}

int TLxCustomTabControl::FirstVisibleTab() const {
    for (int i = 0; i < tabs_.Count(); ++i)
        if (tabs_[i]->Visible) return i;
    return -1;
}

int TLxCustomTabControl::LastVisibleTab() const {
    for (int i = tabs_.Count() - 1; i >= 0; --i)
        if (tabs_[i]->Visible) return i;
    return -1;
}

// ---- Geometry ------------------------------------------------------------------------------

TPoint TLxCustomTabControl::LogicalToClient(TPoint logical) const {
    return d_->layout.LogicalToClient(logical);
}

TRect TLxCustomTabControl::TabAreaRect() const {
    return d_->layout.TabArea();
}

TRect TLxCustomTabControl::CardRect(int row) const {
    return d_->layout.CardRect(row);
}

TRect TLxCustomTabControl::DisplayRect() const {
    if (!cardShown_) return {-2, -2, -1, -1};
    return d_->layout.DisplayRect();
}

TRect TLxCustomTabControl::AlignRect() const {
    return DisplayRect();
}

bool TLxCustomTabControl::IsTabFullyShown(int index) const {
    if (index < 0 || index >= static_cast<int>(d_->layout.Tabs.size())) return false;
    return d_->layout.IsTabFullyShown(index);
}

TRect TLxCustomTabControl::GetTabRect(int index) const {
    if (index < 0 || index >= static_cast<int>(d_->layout.Tabs.size())) return {};
    return d_->layout.GetTabRect(index, tabIndex_);
}

std::vector<TPoint> TLxCustomTabControl::GetTabClientPolygon(int index) const {
    if (index < 0 || index >= static_cast<int>(d_->layout.Tabs.size())) return {};
    return TabClientPolygon(d_->layout, index, tabIndex_, softCorners_);
}

const TRegion* TLxCustomTabControl::GetTabRegion(int index) {
    if (index < 0 || index >= static_cast<int>(d_->layout.Tabs.size())) return nullptr;
    return ::GetTabRegion(d_->regionCache, d_->layout, index, tabIndex_, softCorners_);
}

int TLxCustomTabControl::TabAtPos(int x, int y) {
    PrepareLayout();
    const int count = tabs_.Count();
    if (count == 0 || firstShownTab_ < 0) return -1;
    auto hit = [&](int i) {
        if (!IsTabFullyShown(i)) return false;
        if (!RectContains(GetTabRect(i), x, y)) return false;
        const TRegion* region = GetTabRegion(i);
        return region && region->Contains(x, y);
    };
    // The selected tab is drawn on top of its neighbours, so it wins where they overlap.
    if (tabIndex_ >= 0 && tabIndex_ < count && hit(tabIndex_)) return tabIndex_;
    for (int k = 0; k < count; ++k) {
        const int i = (firstShownTab_ + k) % count;
        if (i != tabIndex_ && hit(i)) return i;
    }
    return -1;
}

void TLxCustomTabControl::ScrollTabs(bool forward) {
    PrepareLayout();
    if (d_->layout.ScrollTabs(forward)) {
        firstShownTab_ = d_->layout.FirstShownTab();
        InvalidateTabs();
    }
    UpdateActiveTabCloseButton();
    if (OnScrolledTabs) OnScrolledTabs(this);
}

void TLxCustomTabControl::ScrollUpRight() {
    ScrollTabs(d_->layout.UpRightScrollsForward());
}

void TLxCustomTabControl::ScrollDownLeft() {
    ScrollTabs(!d_->layout.UpRightScrollsForward());
}

// ---- Selection -----------------------------------------------------------------------------

bool TLxCustomTabControl::CanChangeTab(int index) {
    if (index < 0 || index >= tabs_.Count()) return false;
    const TLxTabData& tab = *tabs_[index];
    if (!HasState(csDesigning) && !(tab.Visible && tab.Enabled)) return false;
    if (index == tabIndex_) return true;
    bool allow = true;
    DoChanging(index, allow);
    return allow;
}

void TLxCustomTabControl::SelectInternal(int index) {
    const bool saved = internalSelection_;
    internalSelection_ = true;
    try {
        SetTabIndex(index);
    } catch (...) {
        internalSelection_ = saved;
        throw;
    }
    internalSelection_ = saved;
}

void TLxCustomTabControl::SetTabIndex(int value) {
    if (HasState(csLoading) || UpdatesLocked()) {
        tabIndex_ = value;
        return;
    }
    const int count = tabs_.Count();
    if (value < 0 || value >= count) {
        tabIndex_ = -1;
        InvalidateTabs();
    } else if (value == tabIndex_ || internalSelection_ || CanChangeTab(value)) {
        const bool changed = value != tabIndex_;
        tabIndex_ = value;
        bool moved = false;
        if (LayoutCurrent()) {
            if (multiLine_) {
                std::vector<int> rows;
                for (const auto& t : d_->layout.Tabs)
                    rows.push_back(t.Row);
                d_->layout.RotateRows(value);
                for (std::size_t i = 0; i < rows.size(); ++i)
                    moved = moved || rows[i] != d_->layout.Tabs[i].Row;
                d_->regionCache.Clear();
            }
            moved = ScrollIntoView(value) || moved;
            CopyLayoutToRecords();
        } else {
            d_->scrollSelectedIntoView = true;
        }
        if (moved || changed) {
            InvalidateTabs();
            InvalidateStripButtons(true, false);
        }
        if (changed) {
            FireChange();
            DoPageChange();
        }
    }
    InvalidateStripButtons(false, true);
    UpdateActiveTabCloseButton();
}

void TLxCustomTabControl::InvalidateStripButtons(bool scroller, bool others) {
    if (scroller && scroller_) scroller_->Invalidate();
    if (others && closeButton_ && showCloseButton_) closeButton_->Invalidate();
    if (others && menuButton_ && showMenuButton_) menuButton_->Invalidate();
}

void TLxCustomTabControl::UpdateActiveTabCloseButton() {
    if (!activeTabCloseButton_) return;
    activeTabCloseButton_->SetVisible(showCloseButtonOnActiveTab_ && tabIndex_ >= 0 &&
                                      (!LayoutCurrent() || IsTabFullyShown(tabIndex_)));
}

void TLxCustomTabControl::DoChanging(int newIndex, bool& allow) {
    if (OnChanging) OnChanging(this, newIndex, allow);
}

void TLxCustomTabControl::DoGetTextColor(int index, TLxTextStyle style, TColor& color,
                                         bool& handled) {
    if (OnGetTextColor) OnGetTextColor(this, index, style, color, handled);
}

void TLxCustomTabControl::DoTabClick() {
    if (OnTabClick) OnTabClick(this);
}

void TLxCustomTabControl::FireChange() {
    if (OnChange) OnChange(this);
}

void TLxCustomTabControl::DoPageChange() {
    if (OnPageChange) OnPageChange(this);
}

void TLxCustomTabControl::DoTabOrderChange(int oldIndex, int newIndex) {
    if (OnTabOrderChange) OnTabOrderChange(this, oldIndex, newIndex);
}

bool TLxCustomTabControl::DoTabDragging(int index) {
    bool allow = true;
    if (OnTabDragging) OnTabDragging(this, index, allow);
    return allow;
}

bool TLxCustomTabControl::FireClose() {
    bool allow = false;
    if (OnClose) OnClose(this, allow);
    return allow;
}

void TLxCustomTabControl::DoCloseTab() {
    if (tabIndex_ >= 0 && FireClose()) CloseActiveTab();
}

// ---- Painting ------------------------------------------------------------------------------

bool TLxCustomTabControl::DoPaintBackground(TCanvas& canvas, const TRect& rect) {
    bool handled = false;
    if (OnPaintBackground) OnPaintBackground(this, canvas, rect, handled);
    return handled;
}

bool TLxCustomTabControl::DoPaintCardBackground(TCanvas& canvas, int row, const TRect& rect) {
    bool handled = false;
    if (OnPaintCardBackground) OnPaintCardBackground(this, canvas, row, rect, handled);
    if (handled) return true;
    canvas.Brush().SetColor(CardColor(row));
    canvas.FillRect(rect);
    return true;
}

bool TLxCustomTabControl::DoPaintTabBackground(TCanvas& canvas, int index, const TRect& rect) {
    bool handled = false;
    if (OnPaintTabBackground) OnPaintTabBackground(this, canvas, index, rect, handled);
    return handled;
}

TColor TLxCustomTabControl::CardColor(int /*row*/) const {
    if (useColoredTabs_ && tabIndex_ >= 0 && tabIndex_ < tabs_.Count())
        return tabs_[tabIndex_]->Color;
    return Color();
}

void TLxCustomTabControl::Paint() {
    paintedOnce_ = true;
    PrepareLayout();
    const int w = std::max(Width(), 1);
    const int h = std::max(Height(), 1);
    if (d_->backBuffer.Width() != w || d_->backBuffer.Height() != h) d_->backBuffer.SetSize(w, h);
    PaintTo(d_->backBuffer.Canvas());
    Canvas()->Draw(0, 0, d_->backBuffer);
    InvalidateStripButtons(true, true);
    hotTrackRepaint_ = false;
}

void TLxCustomTabControl::PaintTo(TCanvas& canvas) {
    PrepareLayout();
    const TRect all{0, 0, Width(), Height()};
    if (!DoPaintBackground(canvas, all)) {
        if (transparent_) {
            ::PaintParentBackground(*this, canvas);
        } else {
            canvas.Brush().SetColor(BackgroundColor());
            canvas.FillRect(all);
        }
    }
    PlaceStripButtons();

    TLxTabPaintContext ctx;
    ctx.Layout = &d_->layout;
    ctx.SoftCorners = softCorners_;
    ctx.Color = Color();
    ctx.UseColoredTabs = useColoredTabs_;
    ctx.UseGradients = useGradients_;
    ctx.TabColors = {tabColors_->HighlightBar(), tabColors_->Shadow(), tabColors_->Unselected()};
    ctx.TextColors = {textColors_->Disabled(), textColors_->Selected(), textColors_->Unselected()};
    ctx.FlatColor = flatColor_;
    ctx.FlatColorAdjustment = flatColorAdjustment_;
    ctx.HotTrack = hotTrack_;
    ctx.HotTrackStyle = hotTrackStyle_;
    ctx.HotTrackColorSource = hotTrackColorSource_;
    ctx.HotTrackColorType = hotTrackColorType_;
    ctx.HotTrackColor = hotTrackColor_;
    ctx.ShowFocusRect = showFocusRect_;
    ctx.Focused = Focused();
    ctx.Images = images_;
    ctx.ImageAlignment = imageAlignment_;
    ctx.ImageAlignmentVertical = imageAlignmentVertical_;
    ctx.TextAlignment = textAlignment_;
    ctx.TextAlignmentVertical = textAlignmentVertical_;
    ctx.TabFont = tabFont_.get();
    ctx.Tabs.reserve(tabs_.Count());
    for (int i = 0; i < tabs_.Count(); ++i) {
        const TLxTabData& t = *tabs_[i];
        ctx.Tabs.push_back({t.Caption, t.Color, t.ImageIndex, t.DisabledIndex, t.Enabled});
    }
    ctx.TabIndex = tabIndex_;
    ctx.HotIndex = hotTab_;
    ctx.HotTrackRepaint = hotTrackRepaint_;
    ctx.RegionCache = &d_->regionCache;
    ctx.PaintTabBackgroundHook = [this](TCanvas& c, int index, const TRect& r) {
        return DoPaintTabBackground(c, index, r);
    };
    ctx.PaintCardBackgroundHook = [this](TCanvas& c, int row, const TRect& r) {
        return DoPaintCardBackground(c, row, r);
    };
    ctx.GetTextColorHook = [this](int index, TLxTextStyle style, TColor& color) {
        bool handled = false;
        DoGetTextColor(index, style, color, handled);
        return handled;
    };
    ctx.PaintParentImage = [this](TCanvas& c) { ::PaintParentBackground(*this, c); };
    ctx.PlaceActiveCloseButton = [this](const TRect& r) {
        if (activeTabCloseButton_)
            activeTabCloseButton_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    };
    PaintTabsAndCards(canvas, ctx);
}

void TLxCustomTabControl::PlaceStripButtons() {
    if (HasState(csLoading)) return;
    if (scrollingNeeded_ && !scroller_) {
        scroller_ = new TLxTabScroller(this);
        scroller_->SetFrameColor(AdjustedFlatColor());
        scroller_->OnUpRightClick = [this](TObject*) { ScrollUpRight(); };
        scroller_->OnDownLeftClick = [this](TObject*) { ScrollDownLeft(); };
        scroller_->SetParent(this);
    }
    PlaceTabStripButtons(*this, d_->layout);
}

void TLxCustomTabControl::DrawDragIndicator(const TRect& rect) {
    TWinControl& host = Parent() ? static_cast<TWinControl&>(*Parent()) : *this;
    if (!d_->overlay || &d_->overlay->Host() != &host)
        d_->overlay = std::make_unique<TOverlay>(host);
    TRect r = rect;
    if (&host != this) {
        r.Left += Left();
        r.Right += Left();
        r.Top += Top();
        r.Bottom += Top();
    }
    ::DrawDragIndicator(*d_->overlay, tabOrientation_, r, dragIndicatorColor_);
}

// ---- Mouse ---------------------------------------------------------------------------------

void TLxCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    const bool designing = HasState(csDesigning);
    if ((designing && button != mbLeft) || !Enabled()) return;
    const int tab = TabAtPos(x, y);
    if (tab >= 0 && tabs_[tab]->Enabled) {
        // Only a click on the selected tab takes the focus: choosing another leaves it where
        // it is.
        if (TabStop() && tab == tabIndex_ && !designing) {
            if (CanFocus()) SetFocus(fcMouse);
            if (!Focused()) return;
        }
        SetTabIndex(tab);
        if (tabIndex_ == tab) DoTabClick();
    }
    dragSourceTab_ = tab;
}

void TLxCustomTabControl::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (!HasState(csDesigning) && (hotTrack_ || tabHints_)) {
        const int tab = TabAtPos(x, y);
        if (tab < 0) {
            if (hotTab_ >= 0 || RectContains(TabAreaRect(), x, y)) Hints().CancelHint();
            if (hotTab_ >= 0) CancelHotTrack();
        } else if (tab != hotTab_) {
            hotTab_ = tab;
            if (hotTrack_) {
                hotTrackRepaint_ = true;
                InvalidateTabs();
            }
            if (tabHints_) Hints().CancelHint();
            StartHotTrackTimer();
        }
    }
    if (allowTabDragging_ && (shift & ShiftBit(ssLeft)) && !Dragging() && dragSourceTab_ >= 0 &&
        dragSourceTab_ < tabs_.Count() && tabs_[dragSourceTab_]->Enabled &&
        DoTabDragging(dragSourceTab_))
        BeginDrag(false);
}

void TLxCustomTabControl::MouseLeave() {
    TCustomControl::MouseLeave();
}

void TLxCustomTabControl::StartHotTrackTimer() {
    if (d_->hotTrackTimer.Active()) return;
    d_->hotTrackTimer.Start(kHotTrackInterval, true, [this] { HotTrackTick(); });
}

void TLxCustomTabControl::StopHotTrackTimerUnlessNeeded() {
    if (!hotTrack_ && !tabHints_) d_->hotTrackTimer.Stop();
}

bool TLxCustomTabControl::HotTrackTimerActive() const {
    return d_->hotTrackTimer.Active();
}

void TLxCustomTabControl::HotTrackTick() {
    const TPoint p = ScreenToClient(MouseCursorPos());
    // The mouse may have left the control without a move over it.
    if (MouseControl() != this || TabAtPos(p.X, p.Y) < 0) CancelHotTrack();
}

void TLxCustomTabControl::CancelHotTrack() {
    d_->hotTrackTimer.Stop();
    if (hotTab_ >= 0) {
        hotTab_ = -1;
        hotTrackRepaint_ = true;
        InvalidateTabs();
    }
}

// ---- Dragging a tab ------------------------------------------------------------------------

void TLxCustomTabControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    if (source != this) {
        TCustomControl::DragOver(source, x, y, state, accept);
        return;
    }
    if (state == dsDragLeave) {
        EraseDropMarker();
        dragOverTab_ = -1;
        accept = false;
        return;
    }
    const int tab = TabAtPos(x, y);
    if (tab < 0) {
        d_->dragScrollTimer.Stop();
        dragScrollInterval_ = kDragScrollFirst;
        d_->dragScrollTimer.Start(kDragScrollFirst, true, [this] { DragScrollTick(); });
    }
    accept = tab >= 0 && tab != tabIndex_;
    if (tab != dragOverTab_) {
        EraseDropMarker();
        if (accept) {
            dropMarkerRect_ = DropMarkerFor(tab);
            DrawDragIndicator(dropMarkerRect_);
            dropMarkerShown_ = true;
        }
        dragOverTab_ = tab;
    }
}

TRect TLxCustomTabControl::DropMarkerFor(int target) const {
    return DragIndicatorRect(tabOrientation_, tabSequence_, tabStyle_, GetTabRect(target),
                             fixedDimension_, target, tabIndex_);
}

void TLxCustomTabControl::EraseDropMarker() {
    if (!dropMarkerShown_) return;
    // Drawing the same marker again takes it away.
    DrawDragIndicator(dropMarkerRect_);
    dropMarkerShown_ = false;
}

bool TLxCustomTabControl::DragAutoScrollActive() const {
    return d_->dragScrollTimer.Active();
}

void TLxCustomTabControl::DragScrollTick() {
    if (dragScrollInterval_ != kDragScrollRepeat) {
        dragScrollInterval_ = kDragScrollRepeat;
        d_->dragScrollTimer.Start(kDragScrollRepeat, true, [this] { DragScrollTick(); });
    }
    if (!Dragging()) return;
    const TPoint p = ScreenToClient(MouseCursorPos());
    int direction = 0; // -1 backward, +1 forward
    switch (tabOrientation_) {
    case toTop:
    case toBottom:
        direction = p.X < 0 ? -1 : p.X > Width() ? 1 : 0;
        break;
    case toLeft:
        direction = p.Y < 0 ? 1 : p.Y > Height() ? -1 : 0;
        break;
    case toRight:
        direction = p.Y < 0 ? -1 : p.Y > Height() ? 1 : 0;
        break;
    }
    if (tabSequence_ == tsReverse) direction = -direction;
    if (direction != 0) ScrollTabs(direction > 0);
}

void TLxCustomTabControl::DragDrop(TObject* source, int x, int y) {
    if (source != this) {
        TCustomControl::DragDrop(source, x, y);
        return;
    }
    d_->dragScrollTimer.Stop();
    EraseDropMarker();
    dragOverTab_ = -1;
    const int tab = TabAtPos(x, y);
    if (tab >= 0) MoveActiveTab(tab);
}

void TLxCustomTabControl::DoEndDrag(TObject* target, int x, int y) {
    // A cancelled drag leaves neither the marker nor the scrolling behind.
    d_->dragScrollTimer.Stop();
    EraseDropMarker();
    dragOverTab_ = -1;
    TCustomControl::DoEndDrag(target, x, y);
}

// ---- Keyboard ------------------------------------------------------------------------------

void TLxCustomTabControl::StepKey(int start, int step, bool wrap) {
    const int count = tabs_.Count();
    if (count == 0) return;
    int i = start;
    for (int n = 0; n < count; ++n) {
        if (wrap)
            i = (i % count + count) % count;
        else if (i < 0 || i >= count)
            return;
        if (i == tabIndex_) return;
        if (CanChangeTab(i)) {
            SelectInternal(i);
            DoTabClick();
            return;
        }
        i += step;
    }
}

void TLxCustomTabControl::KeyDown(std::uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (key == 0) return;
    const int count = tabs_.Count();
    const bool standard = tabSequence_ == tsStandard;
    // Tabs that run bottom-up (toLeft) or right-to-left (tsReverse) put Home at the other end.
    const bool firstAtHome = tabOrientation_ == toLeft ? !standard : standard;
    bool nextKey = false;
    switch (key) {
    case VK_HOME:
    case VK_END: {
        const bool atFirst = (key == VK_HOME) == firstAtHome;
        StepKey(atFirst ? 0 : count - 1, atFirst ? 1 : -1, false);
        key = 0;
        return;
    }
    case VK_LEFT:
    case VK_UP:
        nextKey = tabOrientation_ == toLeft ? standard : !standard;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        nextKey = tabOrientation_ == toLeft ? !standard : standard;
        break;
    default:
        return;
    }
    const int step = nextKey ? 1 : -1;
    StepKey(tabIndex_ + step, step, true);
    key = 0;
}

bool TLxCustomTabControl::DialogChar(char16_t ch) {
    if (CanFocus()) {
        for (int i = 0; i < tabs_.Count(); ++i) {
            const TLxTabData& tab = *tabs_[i];
            if (!tab.Enabled || !tab.Visible || !IsAccel(ch, tab.Caption)) continue;
            SetFocus();
            if (Focused()) {
                SetTabIndex(i);
                if (tabIndex_ == i) DoTabClick();
            }
            return true;
        }
    }
    return TCustomControl::DialogChar(ch);
}

// ---- State ---------------------------------------------------------------------------------

void TLxCustomTabControl::DoEnter() {
    TCustomControl::DoEnter();
    InvalidateTabs();
}

void TLxCustomTabControl::DoExit() {
    TCustomControl::DoExit();
    InvalidateTabs();
}

void TLxCustomTabControl::Resize() {
    TCustomControl::Resize();
    UpdateTabs();
    // Once shown, the pages take their new place now: placed from the paint, what they hold
    // would be painted a second time.
    if (paintedOnce_ && !HasState(csLoading)) PrepareLayout();
}

void TLxCustomTabControl::FontChanged() {
    TCustomControl::FontChanged();
    tabFont_->Assign(*Font());
    UpdateTabs();
}

void TLxCustomTabControl::ColorChanged() {
    TCustomControl::ColorChanged();
    InvalidateTabs();
}

void TLxCustomTabControl::Loaded() {
    TCustomControl::Loaded();
    savedHint_ = Hint();
    SetLayoutDirty(true);
    if (textOrientation_ == orVertical && !FontIsTrueType(*Font())) {
        Font()->SetName("Verdana");
        tabFont_->Assign(*Font());
    }
    const int streamed = tabIndex_;
    tabIndex_ = -1;
    SetTabIndex(streamed);
}

void TLxCustomTabControl::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == images_) {
        images_ = nullptr;
        imagesLink_.SetSender(nullptr);
        UpdateTabs();
    }
    if (component == scroller_) scroller_ = nullptr;
    if (component == closeButton_) closeButton_ = nullptr;
    if (component == activeTabCloseButton_) activeTabCloseButton_ = nullptr;
    if (component == menuButton_) menuButton_ = nullptr;
}

void TLxCustomTabControl::DefineProperties(TFiler& filer) {
    TCustomControl::DefineProperties(filer);
    filer.DefineProperty(
        "FixedDimension", [this](TReader& reader) { SetFixedDimension(reader.ReadInteger()); },
        [this](TWriter& writer) { writer.WriteInteger(fixedDimension_); }, true);
}

// ---- TLxTabControl -------------------------------------------------------------------------

TLxTabControl::TLxTabControl(TComponent* owner) : TLxCustomTabControl(owner) {}

TLxTabControl::~TLxTabControl() = default;

void RegisterTabControlClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxTabControl>(); });
}
