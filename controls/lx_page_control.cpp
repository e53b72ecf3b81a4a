#include "controls/lx_page_control.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace {

bool IsWithin(const TControl* control, const TControl* container) {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == container) return true;
    return false;
}

// The first window control among parent's children (in child order) that can take the focus.
TWinControl* FirstFocusableChild(const TWinControl& parent) {
    for (int i = 0; i < parent.ControlCount(); ++i)
        if (auto* wc = dynamic_cast<TWinControl*>(parent.Controls(i)); wc && wc->CanFocus())
            return wc;
    return nullptr;
}

// The first control inside parent that Tab would reach, depth first in tab order.
TWinControl* FirstTabStop(const TWinControl& parent) {
    std::vector<TWinControl*> children;
    for (int i = 0; i < parent.ControlCount(); ++i)
        if (auto* wc = dynamic_cast<TWinControl*>(parent.Controls(i))) children.push_back(wc);
    std::stable_sort(children.begin(), children.end(),
                     [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* wc : children) {
        if (!wc->Visible() || !wc->Enabled()) continue;
        if (wc->TabStop() && wc->CanFocus()) return wc;
        if (TWinControl* inner = FirstTabStop(*wc)) return inner;
    }
    return nullptr;
}

// Focus moves are a courtesy of a page switch: one that fails must not stop it.
void TryFocus(TWinControl* control) {
    if (!control || !control->CanFocus()) return;
    SafeCall([control] { control->SetFocus(); });
}

} // namespace

// ---- TLxTabSheet
// -------------------------------------------------------------------------------

void TLxTabSheet::RegisterProperties(TClassBuilder<TLxTabSheet>& b) {
    using C = TLxTabSheet;
    b.Add("Caption", &C::Caption, &C::SetCaption);
    b.Add("Color", TypeInfoColor(), &C::Color, &C::SetColor).Stored([](TObject& o) {
        return !static_cast<C&>(o).ParentColor();
    });
    b.Add("DisabledIndex", &C::DisabledIndex, &C::SetDisabledIndex).Default(-1);
    b.Add("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
    b.Add("PageControl", &C::PageControl, &C::SetPageControl).Stored(false);
    b.Add("PageIndex", &C::PageIndex, &C::SetPageIndex).Stored(false);
    b.Add("TabEnabled", &C::TabEnabled, &C::SetTabEnabled).Default(1);
    b.Add("TabVisible", &C::TabVisible, &C::SetTabVisible).Default(1);
    b.Add("Visible", &C::Visible, &C::SetVisible).Stored(false);
    b.Add("OnPaintBackground", DefineMethodType("TLxPaintBackgroundEvent"), &C::OnPaintBackground,
          &C::OnPaintBackground);
    b.Add("OnShow", DefineMethodType("TNotifyEvent"), &C::OnShow, &C::OnShow);
    b.Add("OnHide", DefineMethodType("TNotifyEvent"), &C::OnHide, &C::OnHide);
}

TLxTabSheet::TLxTabSheet(TComponent* owner) : TCustomControl(owner) {
    TControl::SetVisible(false);
    SetAlign(alClient);
}

TLxTabSheet::~TLxTabSheet() {
    // OnHide must not reach a handler of a sheet that is going.
    Destroying();
    if (pageControl_) pageControl_->RemovePage(this);
}

void TLxTabSheet::SetParent(TWinControl* parent) {
    auto* pc = dynamic_cast<TLxPageControl*>(parent);
    if (pageControl_ && pageControl_ != pc) {
        TLxPageControl* old = pageControl_;
        old->RemovePage(this);
    }
    TCustomControl::SetParent(parent);
    if (pc && pageControl_ != pc) pc->InsertPage(this);
}

void TLxTabSheet::SetPageControl(TLxPageControl* value) {
    if (value == pageControl_) return;
    SetParent(value);
}

void TLxTabSheet::SetColor(TColor value) {
    if (value == Color() && !ParentColor()) return;
    TLxPageControl* pc = pageControl_;
    bool apply = true;
    if (pc && !pc->UseColoredTabs()) {
        if (value != pc->Color()) pc->SetUseColoredTabs(true);
        if (!pc->UseColoredTabs()) apply = value == pc->Color() && Color() != value;
    }
    if (!apply) return;
    TControl::SetColor(value);
    TabsChanged();
}

void TLxTabSheet::SetDisabledIndex(int value) {
    if (value == disabledIndex_) return;
    disabledIndex_ = value;
    TabsChanged();
}

void TLxTabSheet::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    TabsChanged();
}

int TLxTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    const auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TLxTabSheet::SetPageIndex(int value) {
    if (!pageControl_) return;
    const int last = pageControl_->PageCount() - 1;
    if (value < 0 || value > last)
        throw ELxTabControlError(
            std::to_string(value) +
            " is an invalid PageIndex value. PageIndex must be between 0 and " +
            std::to_string(last));
    pageControl_->MovePage(this, value);
}

void TLxTabSheet::SetTabEnabled(bool value) {
    if (value == tabEnabled_) return;
    tabEnabled_ = value;
    TabsChanged();
}

void TLxTabSheet::SetTabVisible(bool value) {
    if (value == tabVisible_) return;
    tabVisible_ = value;
    TabsChanged();
}

int TLxTabSheet::TabIndexOfSheet() const {
    if (!pageControl_ || !tabVisible_) return -1;
    int index = 0;
    for (const TLxTabSheet* sheet : pageControl_->pages_) {
        if (sheet == this) return index;
        if (sheet->tabVisible_) ++index;
    }
    return -1;
}

void TLxTabSheet::SetVisible(bool /*value*/) {
    throw ELxTabControlError("You cannot change the Visible property of a page");
}

void TLxTabSheet::TabsChanged() {
    if (pageControl_) pageControl_->UpdateTabs();
}

void TLxTabSheet::TextChanged() {
    TCustomControl::TextChanged();
    TabsChanged();
}

void TLxTabSheet::VisibleChanged() {
    TCustomControl::VisibleChanged();
    if (HasState(csDestroying)) return;
    // A failing handler is reported and the page switch goes on.
    if (Visible()) {
        if (OnShow) SafeCall([this] { OnShow(this); });
    } else if (OnHide) {
        SafeCall([this] { OnHide(this); });
    }
}

void TLxTabSheet::PaintTo(TCanvas& canvas) {
    const TRect rect{0, 0, Width(), Height()};
    bool handled = false;
    if (OnPaintBackground) OnPaintBackground(this, canvas, rect, handled);
    if (handled) return;
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(rect);
}

void TLxTabSheet::Paint() {
    PaintTo(*Canvas());
}

// ---- TLxPageControl
// ----------------------------------------------------------------------------

void TLxPageControl::RegisterProperties(TClassBuilder<TLxPageControl>& b) {
    using C = TLxPageControl;
    b.Add("ActivePage", &C::ActivePage, &C::SetActivePage);
    b.Add("ActivePageDefault", &C::ActivePageDefault, &C::SetActivePageDefault);
    b.Add("SaveResources", &C::SaveResources, &C::SetSaveResources).Default(0);
    b.Add("DblClickUndocks", &C::DblClickUndocks, &C::SetDblClickUndocks).Default(1);
}

TLxPageControl::TLxPageControl(TComponent* owner) : TLxCustomTabControl(owner) {
    RegisterPageControlClasses();
    SetHeight(150);
}

TLxPageControl::~TLxPageControl() {
    // The sheets outlive this part of the control (the base destroys its children).
    for (TLxTabSheet* sheet : pages_)
        sheet->pageControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
    if (activePageDefault_) activePageDefault_->RemoveFreeNotification(this);
    activePageDefault_ = nullptr;
}

TLxTabSheet* TLxPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return pages_[static_cast<std::size_t>(index)];
}

void TLxPageControl::InsertPage(TLxTabSheet* sheet) {
    if (!sheet || std::find(pages_.begin(), pages_.end(), sheet) != pages_.end()) return;
    pages_.push_back(sheet);
    sheet->pageControl_ = this;
    UpdateTabs();
}

void TLxPageControl::RemovePage(TLxTabSheet* sheet) {
    if (std::find(pages_.begin(), pages_.end(), sheet) == pages_.end()) return;
    if (sheet == activePage_) SetActivePage(nullptr);
    // The deactivation's handlers may have touched the list.
    std::erase(pages_, sheet);
    sheet->pageControl_ = nullptr;
    UpdateTabs();
}

void TLxPageControl::MovePage(TLxTabSheet* sheet, int index) {
    const int old = sheet->PageIndex();
    if (old < 0 || old == index) return;
    pages_.erase(pages_.begin() + old);
    pages_.insert(pages_.begin() + index, sheet);
    UpdateTabs();
    DoTabOrderChange(old, index);
}

TLxTabSheet* TLxPageControl::SheetOfTab(int tabIndex) const {
    if (tabIndex < 0) return nullptr;
    for (TLxTabSheet* sheet : pages_)
        if (sheet->TabIndexOfSheet() == tabIndex) return sheet;
    return nullptr;
}

void TLxPageControl::UpdateTabs() {
    TLxTabDataList& tabs = Tabs();
    tabs.Clear();
    for (TLxTabSheet* sheet : pages_) {
        if (!sheet->TabVisible()) continue;
        TLxTabData* tab = tabs.Add();
        tab->Caption = sheet->Caption();
        tab->Color = sheet->Color();
        tab->Enabled = sheet->TabEnabled();
        tab->Visible = sheet->TabVisible();
        tab->Hint = sheet->Hint();
        tab->ImageIndex = sheet->ImageIndex();
        tab->DisabledIndex = sheet->DisabledIndex();
    }
    if (activePage_) {
        const int tab = activePage_->TabIndexOfSheet();
        // The records were just rebuilt: follow the active page without asking OnChanging.
        if (tab < 0)
            SetTabIndex(-1);
        else if (tab != TabIndex())
            SelectInternal(tab);
    }
    TLxCustomTabControl::UpdateTabs();
}

void TLxPageControl::SetActivePage(TLxTabSheet* sheet) {
    if (sheet && sheet->pageControl_ != this) return;
    if (HasState(csLoading)) {
        if (sheet) sheet->TControl::SetVisible(true);
        activePage_ = sheet;
        return;
    }
    const int tab = sheet ? sheet->TabIndexOfSheet() : -1;
    if (tab < 0) {
        SwitchToPage(sheet);
        DoPageChange();
    }
    SetTabIndex(tab);
}

int TLxPageControl::ActivePageIndex() const {
    return activePage_ ? activePage_->PageIndex() : -1;
}

void TLxPageControl::SetActivePageIndex(int index) {
    if (index < 0 || index >= PageCount())
        SetTabIndex(-1);
    else
        SetActivePage(pages_[static_cast<std::size_t>(index)]);
}

void TLxPageControl::SetActivePageDefault(TLxTabSheet* sheet) {
    if (sheet == activePageDefault_) return;
    if (activePageDefault_) activePageDefault_->RemoveFreeNotification(this);
    activePageDefault_ = sheet;
    if (sheet) sheet->FreeNotification(this);
}

void TLxPageControl::Notification(TComponent* component, TOperation operation) {
    TLxCustomTabControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == activePageDefault_)
        activePageDefault_ = nullptr;
}

bool TLxPageControl::FocusInside() const {
    const TForm* form = ParentForm();
    const TWinControl* focused = form ? form->ActiveControl() : nullptr;
    return focused && focused->Focused() && IsWithin(focused, this);
}

void TLxPageControl::SwitchToPage(TLxTabSheet* sheet) {
    if (sheet == activePage_) return;
    TLxTabSheet* old = activePage_;
    TForm* form = ParentForm();
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    const bool focusInOld = old && focused && focused->Focused() && IsWithin(focused, old);
    if (sheet) {
        sheet->BringToFront();
        sheet->TControl::SetVisible(true);
        // The focus leaves the old page for the new one (else the control itself) before the
        // old page hides.
        if (focusInOld) {
            TWinControl* target = FirstTabStop(*sheet);
            if (!target) target = sheet->CanFocus() ? static_cast<TWinControl*>(sheet) : this;
            TryFocus(target);
        }
    } else if (focusInOld) {
        TryFocus(this);
    }
    if (old) old->TControl::SetVisible(false);
    activePage_ = sheet;
}

void TLxPageControl::DoChanging(int newIndex, bool& allow) {
    if (!loadingPages_) TLxCustomTabControl::DoChanging(newIndex, allow);
    if (allow)
        if (TLxTabSheet* sheet = SheetOfTab(newIndex)) SwitchToPage(sheet);
}

void TLxPageControl::FireChange() {
    if (!loadingPages_) TLxCustomTabControl::FireChange();
}

void TLxPageControl::DoPageChange() {
    if (!loadingPages_) TLxCustomTabControl::DoPageChange();
}

TColor TLxPageControl::CardColor(int row) const {
    if (row == 0 && TabIndex() >= 0 && activePage_) return activePage_->Color();
    return TLxCustomTabControl::CardColor(row);
}

void TLxPageControl::CloseActiveTab() {
    if (!activePage_) return;
    const int index = TabIndex();
    delete activePage_;
    SetTabIndex(index > 0 ? index - 1 : 0);
}

void TLxPageControl::MoveActiveTab(int newIndex) {
    // Tabs count only the sheets that show one: move to the page behind the target tab.
    TLxTabSheet* target = SheetOfTab(newIndex);
    if (activePage_ && target) activePage_->SetPageIndex(target->PageIndex());
}

void TLxPageControl::HideAllTabs() {
    for (TLxTabSheet* sheet : std::vector<TLxTabSheet*>(pages_))
        sheet->SetTabVisible(false);
}

void TLxPageControl::ShowAllTabs() {
    for (TLxTabSheet* sheet : std::vector<TLxTabSheet*>(pages_))
        sheet->SetTabVisible(true);
}

void TLxPageControl::SetUseColoredTabs(bool value) {
    if (value == UseColoredTabs()) return;
    TLxCustomTabControl::SetUseColoredTabs(value);
    if (!value) ColorChanged();
}

void TLxPageControl::ColorChanged() {
    if (!UseColoredTabs()) {
        for (TLxTabSheet* sheet : pages_)
            sheet->TControl::SetColor(Color());
        if (!pages_.empty()) UpdateTabs();
    }
    TLxCustomTabControl::ColorChanged();
}

void TLxPageControl::Loaded() {
    // The tab control re-applies the streamed TabIndex: that is part of loading too.
    TLxTabSheet* page = activePage_;
    loadingPages_ = true;
    try {
        TLxCustomTabControl::Loaded();
        PrepareLayout();
        SetTabIndex(-1);
        if (activePageDefault_ && activePageDefault_ != page) page = activePageDefault_;
        for (TLxTabSheet* sheet : pages_)
            if (sheet != page) sheet->TControl::SetVisible(false);
        activePage_ = nullptr;
        UpdateTabs();
        SetActivePage(page);
    } catch (...) {
        loadingPages_ = false;
        throw;
    }
    loadingPages_ = false;
}

TLxTabSheet* TLxPageControl::NextSheet(TLxTabSheet* from, bool forward,
                                       bool visibleTabsOnly) const {
    const int count = PageCount();
    if (count == 0) return nullptr;
    const auto it = std::find(pages_.begin(), pages_.end(), from);
    int index =
        it != pages_.end() ? static_cast<int>(it - pages_.begin()) : (forward ? count - 1 : 0);
    for (int step = 0; step < count; ++step) {
        index = forward ? (index + 1) % count : (index + count - 1) % count;
        TLxTabSheet* sheet = pages_[static_cast<std::size_t>(index)];
        if (!visibleTabsOnly || sheet->TabVisible()) return sheet;
    }
    return nullptr;
}

void TLxPageControl::SelectNextPage(bool forward) {
    TLxTabSheet* next = NextSheet(activePage_, forward, true);
    if (next && next != activePage_) SetActivePage(next);
}

bool TLxPageControl::DialogKey(std::uint16_t key, TShiftState shift) {
    if (TLxCustomTabControl::DialogKey(key, shift)) return true;
    if (key != VK_TAB || !(shift & ShiftBit(ssCtrl)) || (shift & ShiftBit(ssAlt))) return false;
    if (!FocusInside()) return false;
    SelectNextPage(!(shift & ShiftBit(ssShift)));
    return true;
}

void TLxPageControl::DoEnter() {
    TLxCustomTabControl::DoEnter();
    if (!activePage_ || activePage_->TabIndexOfSheet() >= 0 || !Focused()) return;
    TryFocus(FirstFocusableChild(*activePage_));
}

void RegisterPageControlClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxPageControl, TLxTabSheet>(); });
}

// ---- Docking

void TLxTabSheet::ChildBoundsChanged(TControl* child) {
    TCustomControl::ChildBoundsChanged(child);
    if (pageControl_ && child->HostDockSite() == pageControl_ && TabVisible() != child->Visible())
        SetTabVisible(child->Visible());
}

TControl* TLxPageControl::HostedControl(int tabIndex) const {
    TLxTabSheet* sheet = SheetOfTab(tabIndex);
    if (!sheet || sheet->ControlCount() == 0) return nullptr;
    TControl* c = sheet->Controls(0);
    return c->HostDockSite() == this ? c : nullptr;
}

void TLxPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TControl* hosted = button == mbLeft ? HostedControl(TabAtPos(x, y)) : nullptr;
    TLxCustomTabControl::MouseDown(button, shift, x, y);
    // The tab change's handlers may have moved the window.
    if (!hosted || HostedControl(TabAtPos(x, y)) != hosted || HasState(csDesigning)) return;
    if (shift & ShiftBit(ssDouble)) {
        if (!dblClickUndocks_) return;
        const TPoint at = hosted->ClientToScreen({0, 0});
        hosted->ManualFloat(Bounds(at.X, at.Y, hosted->Width(), hosted->Height()));
        return;
    }
    hosted->BeginDrag(false);
}

void TLxPageControl::DockOver(TDragDockObject& source, int x, int y, TDragState state,
                              bool& accept) {
    TLxCustomTabControl::DockOver(source, x, y, state, accept);
    const TPoint tl = ClientToScreen({0, 0});
    source.DockRect = Bounds(tl.X, tl.Y, Width(), Height());
    if (source.Control && source.Control->HostDockSite() == this) accept = false;
}

void TLxPageControl::DoAddDockClient(TControl* client, const TRect&) {
    auto* sheet = new TLxTabSheet(this);
    if (dynamic_cast<TCustomForm*>(client)) sheet->SetCaption(client->Caption());
    try {
        sheet->SetPageControl(this);
        client->SetParent(sheet);
    } catch (...) {
        delete sheet;
        throw;
    }
    sheet->SetTabVisible(client->Visible());
    if (client->Visible()) SetActivePage(sheet);
    client->SetAlign(alClient);
}

void TLxPageControl::DoRemoveDockClient(TControl* client) {
    TLxCustomTabControl::DoRemoveDockClient(client);
    TLxTabSheet* emptied = nullptr;
    for (TLxTabSheet* sheet : pages_)
        if (client->Parent() != sheet && sheet->ControlCount() == 0 && sheet->Owner() == this)
            emptied = sheet;
    if (client->Parent() && client->Parent()->Parent() == this) {
        // The window goes with its sheet (it is being destroyed in it): free the sheet later.
        auto* sheet = static_cast<TLxTabSheet*>(client->Parent());
        sheet->PostCall([sheet] { delete sheet; });
        return;
    }
    if (!emptied) return;
    if (emptied == ActivePage()) SelectNextPage(true);
    delete emptied;
}

void TLxPageControl::DockClientTextChanged(TControl* client) {
    auto* sheet = dynamic_cast<TLxTabSheet*>(client->Parent());
    if (!sheet || sheet->PageControl() != this) return;
    const std::string text = client->Caption();
    sheet->SetCaption(text.substr(0, text.find_first_of("\r\n")));
}
