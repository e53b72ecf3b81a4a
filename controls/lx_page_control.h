#pragma once
// The library's page control: a tab strip whose tabs are its pages. Each TLxTabSheet is a child
// filling the display rectangle; choosing a tab shows its sheet and hides the one before, in a
// fixed order of events (OnChanging, the new sheet's OnShow, the old one's OnHide, OnChange,
// OnPageChange, OnTabClick). Sheets may hide their tabs, so a control without any switches its
// pages only in code. Ctrl+Tab and Ctrl+Shift+Tab step through the pages with a tab.
//
// With DockSite on, windows dock into the control as pages: a docked window gets a sheet of its
// own that goes when the window leaves; pressing its tab drags the window, a double click
// floats it (DblClickUndocks).

#include <vector>

#include "controls/lx_tabs.h"

class TLxPageControl;

class TLxTabSheet : public TCustomControl {
    LUMETRA_CLASS(TLxTabSheet, TCustomControl)
public:
    // Created invisible and aligned to the whole client area: the page control shows it.
    explicit TLxTabSheet(TComponent* owner);
    // Leaves the page control first (deactivated when it was the active page).
    ~TLxTabSheet() override;
    static void RegisterProperties(TClassBuilder<TLxTabSheet>& b);

    TLxPageControl* PageControl() const { return pageControl_; }
    // Makes the sheet the last page of value (null: of none); the control becomes its parent.
    virtual void SetPageControl(TLxPageControl* value);
    void SetParent(TWinControl* parent) override;

    TColor Color() const { return TControl::Color(); }
    // Without UseColoredTabs a colour other than the control's turns UseColoredTabs on; when it
    // stays off, only the control's own colour is taken.
    virtual void SetColor(TColor value);
    int DisabledIndex() const { return disabledIndex_; }
    virtual void SetDisabledIndex(int value);
    int ImageIndex() const { return imageIndex_; }
    virtual void SetImageIndex(int value);
    // The position in the page list; -1 outside a page control.
    int PageIndex() const;
    // Moves the sheet to value; past the last page (or below 0) raises ELxTabControlError and
    // changes nothing.
    virtual void SetPageIndex(int value);
    bool TabEnabled() const { return tabEnabled_; }
    virtual void SetTabEnabled(bool value);
    bool TabVisible() const { return tabVisible_; }
    virtual void SetTabVisible(bool value);
    // The sheet's index among the visible tabs (the earlier sheets with a visible tab); -1 when
    // its own tab is hidden or it has no page control.
    int TabIndexOfSheet() const;
    bool Visible() const { return TControl::Visible(); }
    // Raises ELxTabControlError: the page control alone shows and hides its pages.
    void SetVisible(bool value);

    TLxPaintBackgroundEvent OnPaintBackground;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

    // Paints the sheet onto canvas (origin at its top-left corner).
    void PaintTo(TCanvas& canvas);

protected:
    void Paint() override;
    void TextChanged() override;
    void VisibleChanged() override;
    // A docked window's visibility shows or hides the tab.
    void ChildBoundsChanged(TControl* child) override;

private:
    friend class TLxPageControl;
    void TabsChanged();

    TLxPageControl* pageControl_ = nullptr;
    int disabledIndex_ = -1;
    int imageIndex_ = -1;
    bool tabEnabled_ = true;
    bool tabVisible_ = true;
};

class TLxPageControl : public TLxCustomTabControl {
    LUMETRA_CLASS(TLxPageControl, TLxCustomTabControl)
public:
    explicit TLxPageControl(TComponent* owner);
    // Unlinks every sheet before the list goes.
    ~TLxPageControl() override;
    static void RegisterProperties(TClassBuilder<TLxPageControl>& b);

    virtual TLxTabSheet* Pages(int index) const;
    virtual int PageCount() const { return static_cast<int>(pages_.size()); }
    TLxTabSheet* ActivePage() const { return activePage_; }
    // Shows sheet (a sheet of another control is ignored). A sheet with a visible tab is
    // chosen through TabIndex (OnChanging may veto); one without (or none) is switched to
    // directly, firing OnPageChange but not OnChange. While loading only the reference is
    // kept.
    virtual void SetActivePage(TLxTabSheet* sheet);
    // The active page's PageIndex, or -1.
    virtual int ActivePageIndex() const;
    // The page at index becomes active; an index outside the pages sets TabIndex to -1 and
    // keeps the active page.
    virtual void SetActivePageIndex(int index);
    // What the program calls: SetActivePageIndex.
    void ShowPageByIndex(int index) { SetActivePageIndex(index); }
    // The page shown after loading in place of the streamed ActivePage (cleared when that
    // sheet goes).
    TLxTabSheet* ActivePageDefault() const { return activePageDefault_; }
    void SetActivePageDefault(TLxTabSheet* sheet);
    // Keeps the hidden sheets' resources released; nothing here holds any per window.
    bool SaveResources() const { return saveResources_; }
    virtual void SetSaveResources(bool value) { saveResources_ = value; }
    bool DblClickUndocks() const { return dblClickUndocks_; }
    void SetDblClickUndocks(bool value) { dblClickUndocks_ = value; }

    // The sheet after (or before) from, cyclically, optionally only sheets with a visible tab;
    // null with no pages or none passing. A sheet not in the list starts from the last
    // position going forward and from the first going back.
    TLxTabSheet* NextSheet(TLxTabSheet* from, bool forward, bool visibleTabsOnly) const;
    // Activates the next (or previous) page with a visible tab.
    void SelectNextPage(bool forward);

    // The sheets join and leave (the sheets call these).
    void InsertPage(TLxTabSheet* sheet);
    void RemovePage(TLxTabSheet* sheet);

    // TabVisible off or on for every sheet.
    void HideAllTabs() override;
    void ShowAllTabs() override;

    void UpdateTabs() override;
    void SetUseColoredTabs(bool value) override;
    void Loaded() override;
    // Ctrl+Tab (Shift: back) from a control inside, when nothing inside used it.
    bool DialogKey(std::uint16_t key, TShiftState shift) override;
    // With the active page's tab hidden, the focus goes on into the page.
    void DoEnter() override;

    // The window docked in the sheet of a tab (the sheet's first child, docked here), or null.
    TControl* HostedControl(int tabIndex) const;
    // A press on a docked window's tab starts dragging the window; a double click floats it.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // The whole control is the dock rectangle; a window docked here already cannot dock again.
    void DockOver(TDragDockObject& source, int x, int y, TDragState state, bool& accept) override;

protected:
    void DoChanging(int newIndex, bool& allow) override;
    void FireChange() override;
    void DoPageChange() override;
    TColor CardColor(int row) const override;
    // Frees the active page, then selects the tab before it (or the first).
    void CloseActiveTab() override;
    // A dragged tab dropped on the tab newIndex: the active page moves to that tab's page.
    void MoveActiveTab(int newIndex) override;
    void ColorChanged() override;
    void Notification(TComponent* component, TOperation operation) override;
    // Shows sheet and hides the active page, moving the focus along when it was inside.
    void SwitchToPage(TLxTabSheet* sheet);
    void DoAddDockClient(TControl* client, const TRect& rect) override;
    void DoRemoveDockClient(TControl* client) override;
    // The sheet takes the caption up to its first line break.
    void DockClientTextChanged(TControl* client) override;

private:
    friend class TLxTabSheet;
    void MovePage(TLxTabSheet* sheet, int index);
    TLxTabSheet* SheetOfTab(int tabIndex) const;
    bool FocusInside() const;

    std::vector<TLxTabSheet*> pages_;
    TLxTabSheet* activePage_ = nullptr;
    TLxTabSheet* activePageDefault_ = nullptr;
    // Stored only: widgets here last as long as their controls (a sheet's children live inside
    // its widget), so there is no window of a hidden sheet to release and create again.
    bool saveResources_ = false;
    bool dblClickUndocks_ = true;
    // Raised only inside Loaded: no OnChanging, OnChange or OnPageChange.
    bool loadingPages_ = false;
};

// Makes TLxPageControl and TLxTabSheet creatable by class name (form files, scripts).
void RegisterPageControlClasses();
