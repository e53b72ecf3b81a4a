#pragma once
// TControl and TWinControl: controls as components that publish their bounds, alignment,
// anchors, visibility, text, font and colour, and fire the class library's events. Each
// control has one toolkit widget behind it (created by the concrete class); the layout (Align
// and Anchors) is our own, so positions are exactly what the properties say.
//
// Mouse events come in the class library's order: OnMouseDown on press; on release OnClick
// (when released over the control) and then OnMouseUp; a double click gives OnDblClick, then
// OnMouseDown with ssDouble. Every handler runs through SafeCall, so an exception reaches the
// application's error handler and the loop goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/ui_types.h"

class QWidget;
class TCanvas;
class TWinControl;
class TPopupMenu;
class TRegion;
class TForm;
class TDockTree;
template <class C> class TClassBuilder;

// Why a window control is getting the focus: Tab, Shift+Tab, a mouse press, anything else.
enum TFocusCause : std::uint8_t { fcOther, fcTab, fcBackTab, fcMouse };

// Widths of the non-client area on each side of a window control's client area.
struct TBorderWidths {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TBorderWidths&, const TBorderWidths&) = default;
};

// Minimum and maximum size of a control (0: no limit).
class TSizeConstraints : public TPersistent {
    LUMETRA_CLASS(TSizeConstraints, TPersistent)
public:
    TSizeConstraints() = default;
    static void RegisterProperties(TClassBuilder<TSizeConstraints>& b);
    int MinWidth() const { return minWidth_; }
    int MinHeight() const { return minHeight_; }
    int MaxWidth() const { return maxWidth_; }
    int MaxHeight() const { return maxHeight_; }
    void SetMinWidth(int v);
    void SetMinHeight(int v);
    void SetMaxWidth(int v);
    void SetMaxHeight(int v);
    void Assign(const TPersistent* source) override;
    // Clamps a size to the limits.
    void Apply(int& width, int& height) const;
    std::function<void()> OnChange;

private:
    void Changed();
    int minWidth_ = 0, minHeight_ = 0, maxWidth_ = 0, maxHeight_ = 0;
};

class TBasicAction;
class TControlActionLink;

class TControl : public TComponent {
    LUMETRA_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;
    static void RegisterProperties(TClassBuilder<TControl>& b);

    TWinControl* Parent() const { return parent_; }
    // Moves the control into another window control (null: none). A control inside a window
    // control that is destroyed is destroyed with it, whoever owns it.
    virtual void SetParent(TWinControl* parent);
    // In a component stream a control's parent is its window control.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* value) override;
    // The form the control stands on (itself for a form), or null.
    TForm* ParentForm() const;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    // Moves and sizes in one step (OnCanResize, then constraints apply); fires OnResize when
    // the size changed.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const;
    // The client area: the part of the control its children and its painting use.
    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    virtual void SetClientWidth(int v);
    virtual void SetClientHeight(int v);

    TAlign Align() const;
    void SetAlign(TAlign align);
    TAnchors Anchors() const;
    void SetAnchors(TAnchors anchors);
    TSizeConstraints* Constraints() const;
    void SetConstraints(TSizeConstraints* value);

    bool Visible() const;
    void SetVisible(bool visible);
    // Asks the parents first (ShowControl), so that a container can bring a hidden part that
    // holds the control into view; then shows the control.
    void Show();
    void Hide() { SetVisible(false); }
    // Visible, and every parent up to a shown form visible.
    bool Showing() const;
    // Keeps the window hidden while Visible stays as it is: a window the program takes off the
    // screen for a while (re-parenting, a floating window of an inactive application).
    bool WindowHidden() const;
    void SetWindowHidden(bool value);
    bool Enabled() const;
    // Disabling the focused control moves the focus on to the form's next control.
    void SetEnabled(bool enabled);

    // Caption and Text are the same text; classes publish one or the other.
    std::string Text() const;
    void SetText(const std::string& text);
    std::string Caption() const { return Text(); }
    void SetCaption(const std::string& text) { SetText(text); }

    TFont* Font() const;
    // Copies the font; the control then stops following its parent's font.
    void SetFont(TFont* font);
    bool ParentFont() const;
    void SetParentFont(bool value);
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const;
    void SetParentColor(bool value);

    const std::string& Hint() const;
    void SetHint(const std::string& hint);
    bool ShowHint() const;
    void SetShowHint(bool value);
    TCursor Cursor() const;
    void SetCursor(TCursor cursor);
    // The cursor shown over a point as the mouse moves there (the window system's set-cursor
    // query): hitCode HTCLIENT with client coordinates, else a non-client hit code with window
    // coordinates. The base answers Cursor() over the client area and the default elsewhere.
    virtual TCursor CursorAt(int hitCode, int x, int y);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);
    // The menu a right click shows: PopupMenu, unless the control adds to it.
    virtual TPopupMenu* ContextPopupMenu() { return popupMenu_; }
    // A context menu is asked for, before any menu shows: mousePos in client coordinates, or
    // (-1, -1) from the keyboard. Setting handled shows no menu.
    virtual void DoContextPopup(TPoint mousePos, bool& handled) {
        (void)mousePos;
        (void)handled;
    }

    void Invalidate();
    // Repaints only r (client coordinates) with the next paint; a painted control's canvas is
    // clipped to what is to be repainted, so it can leave out what lies outside.
    void InvalidateRect(const TRect& r);
    // Paints at once.
    void Repaint();
    void BringToFront();
    void SendToBack();
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    // The control's pixels as they would be shown (children included).
    TRasterImage GrabImage() const;
    // The same in parts: the non-client borders around the client area or the client area
    // alone (then the image is the client's size), with or without the children.
    TRasterImage GrabImage(bool nonClient, bool children) const;
    // What shows behind the control's client area: the painting of the window it stands in,
    // that window's other children left out, as an image of the client widget's size (pixels
    // outside that window stay transparent). Empty when the control has no widget or parent
    // window. What transparent controls draw under themselves.
    TRasterImage GrabBackground() const;

    // The action the control shows and runs (null: none; see actions.h). The control follows
    // the action's changes while it shows the action's values, and Click runs the action when
    // there is no OnClick.
    TBasicAction* Action() const;
    void SetAction(TBasicAction* action);

    // Fire OnClick (else the action) / OnDblClick (buttons add their own behaviour).
    virtual void Click();
    virtual void DblClick();

    // All mouse input goes to this control until released: one control holds the capture, and
    // taking it tells the one before through MouseCaptureLost. Releasing it here is silent.
    bool MouseCapture() const;
    void SetMouseCapture(bool value);

    // Drag and drop (see drag_drop.h). threshold < 0: kDefaultDragThreshold.
    TDragMode DragMode() const;
    void SetDragMode(TDragMode mode);
    TCursor DragCursor() const;
    void SetDragCursor(TCursor cursor);
    // Starts dragging this control: at once, or when the pointer has moved past threshold.
    // Ignored while another drag is under way.
    void BeginDrag(bool immediate, int threshold = -1);
    // Ends this control's drag: drop, when the control under the pointer takes the source;
    // otherwise cancelled.
    void EndDrag(bool drop);
    bool Dragging() const;
    // Whether this control takes source at (x, y) of its client area; the base asks
    // OnDragOver.
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    // source was dropped here; the base fires OnDragDrop.
    virtual void DragDrop(TObject* source, int x, int y);

    // ---- Docking (docking.h)
    // dkDock: a drag docks the control into a dock site or floats it.
    TDragKind DragKind() const;
    void SetDragKind(TDragKind kind);
    // The site the control is docked in (its floating host form while it floats), or null.
    TWinControl* HostDockSite() const;
    // Docked in a floating host form.
    bool Floating() const;
    // Docks the control into site, beside dropControl on the side align names (the site's
    // dock manager decides; alNone: at the end). False when the old site refused to let go.
    bool ManualDock(TWinControl* site, TControl* dropControl = nullptr, TAlign align = alNone);
    // Floats the control in a host form with these outer bounds (screen coordinates).
    bool ManualFloat(const TRect& screenRect);
    TStartDockEvent OnStartDock;
    TEndDragEvent OnEndDock;

    // Runs fn from the event loop once the current event is handled, unless the control is
    // freed first: the stand-in for a message posted to the control.
    void PostCall(std::function<void()> fn);

    // ---- Dialog keys and characters
    // The form offers Enter and Escape (without Shift, Ctrl and Alt) that the focused control
    // left unused to its controls; true: handled, the offer stops. Window controls pass it on
    // to their children; a control that answers overrides.
    virtual bool DialogKey(std::uint16_t key, TShiftState shift);
    // An accelerator character (Alt+letter, or a plain letter when the focused control takes
    // no characters) offered the same way; see IsAccel.
    virtual bool DialogChar(char16_t ch);
    // The focus moved to newlyFocused (null: nowhere on the form); the form tells all its
    // controls.
    virtual void FocusChanged(TWinControl* newlyFocused);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TCanResizeEvent OnCanResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    // The mouse came over the control, or left it (see MouseControl).
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // The toolkit widget behind the control (platform/ui internals and tests).
    QWidget* Widget() const;

    // Called by the widget plumbing; not for general use.
    struct Impl;
    Impl& Internals() const { return *d_; }
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    // A wheel turn; true when handled (the widget then does not scroll by itself).
    virtual bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y);
    // The mouse came over the control or left it; the bases fire OnMouseEnter / OnMouseLeave.
    virtual void MouseEnter();
    virtual void MouseLeave();
    // The widget was resized from outside (a top-level window by the user).
    void WidgetResized(int width, int height);
    void WidgetMoved(int left, int top);
    // The widget's own click signal decides OnClick (buttons, check boxes, lists).
    bool OwnClick() const { return ownClick_; }
    // Places the widget where the properties say.
    virtual void UpdateWidgetGeometry();

protected:
    // The concrete class's widget; the control owns it. Applies the current state to it.
    void AttachWidget(QWidget* widget);
    // A control without a widget is being placed on a parent: one that stays windowless until
    // then attaches its widget here.
    virtual void WidgetNeeded() {}
    void SetOwnClick(bool value) { ownClick_ = value; }
    // Text storage: controls whose widget holds the text override both.
    virtual std::string GetControlText() const;
    virtual void SetControlText(const std::string& text);
    virtual void TextChanged() {}
    virtual void FontChanged();
    virtual void ColorChanged();
    // Enabled changed (after the widget followed).
    virtual void EnabledChanged() {}
    // ShowHint changed.
    virtual void ShowHintChanged() {}
    // The colour a control of this class has by default; a colour equal to it leaves the
    // widget's own palette alone.
    virtual TColor DefaultColor() const { return clBtnFace; }
    // The colour a control with ParentColor takes from its parent (the parent's Color).
    virtual TColor ParentColorValue() const;
    // Runs after the size changed; fires OnResize.
    virtual void Resize();
    virtual void VisibleChanged();
    // Another control took the capture, or it was cleared (SetCaptureControl(nullptr)).
    virtual void MouseCaptureLost() {}
    // The drag starts (past its threshold); the base fires OnStartDrag.
    virtual void DoStartDrag(TDragObject*& dragObject);
    // The drag ended: target is where it dropped, null when cancelled or refused.
    virtual void DoEndDrag(TObject* target, int x, int y);
    // The link SetAction makes; classes with more to take from an action return their own.
    virtual std::unique_ptr<TControlActionLink> CreateActionLink();
    TControlActionLink* ActionLink() const;
    // The action was just linked: take its caption, enabled state, hint and visibility; with
    // checkDefaults (the action is loading) only where the control still has its defaults.
    virtual void ActionChange(TBasicAction& sender, bool checkDefaults);
    // Remember where an anchored control stands against its parent's client area.
    void UpdateAnchorRules();
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TWinControl;
    friend void SetCaptureControl(TControl* control);
    friend struct DockMachine;
    friend struct DragMachine;
    void ParentFontChanged();
    void ParentColorChanged();

    std::unique_ptr<Impl> d_;
    TWinControl* parent_ = nullptr;
    TPopupMenu* popupMenu_ = nullptr;
    bool ownClick_ = false;
};

// A control without focus of its own (labels, images, speed buttons, splitters).
class TGraphicControl : public TControl {
    LUMETRA_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
};

// A control that holds other controls, takes the focus and receives keys.
class TWinControl : public TControl {
    LUMETRA_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* owner);
    // Destroys the child controls first.
    ~TWinControl() override;
    static void RegisterProperties(TClassBuilder<TWinControl>& b);

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    // Streams the child controls that root owns.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    // Position in the parent's tab order.
    int TabOrder() const;
    void SetTabOrder(int order);
    // Keeps the control and every control inside it out of Tab navigation while set, whatever
    // their TabStop (a toolbar's controls hidden behind its chevron); clearing restores them.
    bool OutOfTabOrder() const;
    void SetOutOfTabOrder(bool value);

    bool CanFocus() const;
    bool Focused() const;
    // Raises EInvalidOperation "Cannot focus a disabled or invisible window" when it cannot.
    void SetFocus();
    // The same, telling the control why (see FocusCause).
    void SetFocus(TFocusCause cause);
    // Why the focus came in: valid while DoEnter runs (fcOther otherwise).
    TFocusCause FocusCause() const { return focusCause_; }
    // Whether typed characters are the control's own; a plain letter typed into a control
    // that takes none is an accelerator of the form.
    virtual bool TakesCharacters() const { return true; }
    // Whether Ctrl+Tab types a tab into the control (a multi-line text that leaves Tab to the
    // focus) rather than going to the form as a dialog key.
    virtual bool TypesCtrlTab() const { return false; }
    bool DialogKey(std::uint16_t key, TShiftState shift) override;
    bool DialogChar(char16_t ch) override;
    void FocusChanged(TWinControl* newlyFocused) override;
    // Queues a key press and release for the control, delivered from the event loop as a typed
    // key is: the key handlers first, then the widget's own handling (Tab moves the focus on).
    void PostKey(std::uint16_t key, TShiftState shift = 0);

    // Mirrors the children left to right inside the client area (places, left and right
    // alignment and anchors); allLevels: theirs too. For windows laid out for left-to-right
    // reading shown where the system reads right to left (TSystemProfile::RightToLeftReading).
    void FlipChildren(bool allLevels);
    // Draws the window's own background under client rectangle r onto canvas, r's top-left at
    // the canvas origin: what the window shows before it paints there, so that painting done
    // off screen starts from it. The base fills with Color.
    virtual void PaintBackground(TCanvas& canvas, const TRect& r);

    // ---- Non-client area
    // A window control may keep borders around its client area; they belong to the window
    // (Width and Height include them, ClientRect and mouse coordinates do not), the control
    // paints them in PaintNonClient and hears the mouse over them through the NonClient*
    // calls. Window coordinates have their origin at the control's top-left corner.
    TBorderWidths NonClientBorders() const;
    // A bevel around the client area, two pixels on each side, drawn by the base
    // PaintNonClient: a raised inner and a lowered outer line, bkFlat as a shadow line outside
    // a face line, bkSoft in the soft colours. bkNone takes the borders away again.
    TBevelKind BevelKind() const;
    void SetBevelKind(TBevelKind value);
    // Repaints the non-client area (and the client area with it).
    void InvalidateNonClient();
    // The window takes the shape of region in its own coordinates: outside it nothing shows
    // and no input arrives. Null: the whole rectangle. Only for a control with a widget.
    void SetWindowRegion(const TRegion* region);
    // Paints the non-client area; the base draws the platform's own border (a sunken
    // two-pixel edge when every border is 2 wide or more, else a fill of Color). Overrides
    // that add a frame call the base first. The client area is drawn over it afterwards.
    virtual void PaintNonClient(TCanvas& canvas);
    // What the window point is over: the base answers HTCLIENT inside the client area,
    // HTBORDER in the borders and HTNOWHERE outside the window. Over the client area,
    // HTTRANSPARENT passes the mouse on to the parent underneath (children keep theirs).
    virtual int NonClientHitTest(int x, int y) const;
    // The mouse over the borders, in window coordinates; hitCode as NonClientHitTest gave it.
    virtual void NonClientMouseMove(int /*hitCode*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
    virtual void NonClientMouseDown(TMouseButton /*button*/, int /*hitCode*/, TShiftState /*shift*/,
                                    int /*x*/, int /*y*/) {}
    virtual void NonClientMouseUp(TMouseButton /*button*/, int /*hitCode*/, TShiftState /*shift*/,
                                  int /*x*/, int /*y*/) {}
    // The mouse left the borders (into the client area or out of the window).
    virtual void NonClientMouseLeave() {}

    // ---- Dropped files
    // Whether the window takes files and folders dropped on it from the desktop (the only use
    // of the toolkit's own drag and drop); DropFiles then hears their local paths in order.
    bool AcceptFiles() const { return acceptFiles_; }
    void SetAcceptFiles(bool value);
    // Local files were dropped on the window (called by the plumbing, through SafeCall).
    virtual void DropFiles(const std::vector<std::string>& /*names*/) {}

    // ---- Dock site (docking.h)
    // Controls of dock kind may dock here.
    bool DockSite() const;
    void SetDockSite(bool value);
    // The site tiles its clients through its dock manager (made by CreateDockManager).
    bool UseDockManager() const;
    void SetUseDockManager(bool value);
    TDockTree* DockManager() const;
    int DockClientCount() const;
    TControl* DockClients(int index) const;
    // Where a dragged client counts as over the site (screen coordinates; the base: the site
    // grown by 10 pixels) and whether it may dock; fires OnGetSiteInfo.
    virtual void GetSiteInfo(TControl* client, TRect& influenceRect, TPoint mousePos,
                             bool& canDock);
    // A dock drag over the site; the base lets the manager place source's DockRect and fires
    // OnDockOver.
    virtual void DockOver(TDragDockObject& source, int x, int y, TDragState state, bool& accept);
    // The drag dropped here: the base docks the control and fires OnDockDrop.
    virtual void DockDrop(TDragDockObject& source, int x, int y);
    // A client leaves for newTarget (null: floating); false refuses. Fires OnUnDock.
    virtual bool DoUnDock(TWinControl* newTarget, TControl* client);
    // The control a saved dock layout names (the base: the owner's component of that name).
    virtual TControl* ReloadDockedControl(const std::string& name);
    TDockOverEvent OnDockOver;
    TDockDropEvent OnDockDrop;
    TUnDockEvent OnUnDock;
    TGetSiteInfoEvent OnGetSiteInfo;

    // Lays out the aligned and anchored children (alTop, alBottom, alLeft, alRight, then
    // alClient, each by position) in the client area.
    void Realign();
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Key plumbing: a form with KeyPreview sees the key first; a key set to 0 is consumed.
    // Return true when the key was consumed.
    virtual bool DoKeyDown(std::uint16_t& key, TShiftState shift);
    virtual bool DoKeyUp(std::uint16_t& key, TShiftState shift);
    virtual bool DoKeyPress(char16_t& key);
    // Focus came in or went out; the bases fire OnEnter / OnExit.
    virtual void DoEnter();
    virtual void DoExit();

    // A child, or a container holding it, asks to be shown: the base passes the request up.
    virtual void ShowControl(TControl* control);

    // The widget children are placed in, and the offset of child coordinates within it.
    virtual QWidget* ContainerWidget() const;
    virtual TPoint ChildOrigin() const { return {0, 0}; }
    // The area alignment fills (the client rect less borders and captions).
    virtual TRect AlignRect() const { return ClientRect(); }

protected:
    virtual void KeyDown(std::uint16_t& key, TShiftState shift);
    virtual void KeyUp(std::uint16_t& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);
    void Resize() override;
    virtual void ChildBoundsChanged(TControl* child);
    // A child came in or went out.
    virtual void ControlsChanged() {}
    // Runs at the start of every alignment pass, before AlignRect is read (a control whose
    // alignment area depends on its children settles it here); re-alignments asked for
    // meanwhile are dropped, as the pass lays everything out anyway.
    virtual void AligningControls() {}
    // The children were aligned (Realign): containers with a layout of their own lay out here.
    virtual void ControlsAligned() {}
    // The dock manager a site with UseDockManager gets (the base: a plain TDockTree).
    virtual std::unique_ptr<TDockTree> CreateDockManager();
    // A client docks in: the base makes the site its parent with the given bounds (client
    // coordinates) and tells the dock manager.
    virtual void DoAddDockClient(TControl* client, const TRect& rect);
    // A client left (it has its new place already, or is being destroyed).
    virtual void DoRemoveDockClient(TControl* /*client*/) {}
    // A docked client's caption changed.
    virtual void DockClientTextChanged(TControl* /*client*/) {}
    // Sets the non-client borders (negative widths count as 0); the client area shrinks or
    // grows, the size of the window stays.
    void SetNonClientBorders(const TBorderWidths& borders);
    // The borders changed (an edit drops its own frame while it has some).
    virtual void NonClientBordersChanged() {}

private:
    friend class TControl;
    friend class ControlEventFilter;
    friend class TScrollBox;
    friend struct DockMachine;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void ApplyTabOrder();
    void AlignControls();

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
    TFocusCause focusCause_ = fcOther;
    bool aligning_ = false;
    int alignDisabled_ = 0;
    bool alignPending_ = false;
    bool acceptFiles_ = false;
};

// The base of windows that can scroll their content (scroll boxes, forms).
class TScrollingWinControl : public TWinControl {
    LUMETRA_CLASS(TScrollingWinControl, TWinControl)
public:
    explicit TScrollingWinControl(TComponent* owner) : TWinControl(owner) {}
};

// While one is alive, the toolkit's focus, move and size notices are held; they arrive in their
// order when the last one goes (those of controls freed meanwhile are dropped). Re-parenting a
// window keeps the program's own notices in the order it gives them.
class TEventHold {
public:
    TEventHold();
    ~TEventHold();
    TEventHold(const TEventHold&) = delete;
    TEventHold& operator=(const TEventHold&) = delete;
};

// The control holding the mouse capture, or null. Setting another (or null) tells the holder
// through MouseCaptureLost; a drag its holder was making is cancelled.
TControl* CaptureControl();
void SetCaptureControl(TControl* control);

// The control the mouse is over (null: none of ours). It changes when the mouse enters a
// control, moves over another, or leaves one: the one left hears MouseLeave, then the new one
// MouseEnter. A parent counts as left while the mouse is over one of its children.
TControl* MouseControl();

// The control holding the keyboard focus, in whichever of the program's windows (null: none of
// ours). A box's inner edit counts as the box.
TWinControl* FocusedControl();

// Where the mouse cursor was at the last mouse event the program saw, in screen pixels.
TPoint MouseCursorPos();

// ch is the accelerator of caption: the character after a single "&" ("&&" is a literal
// ampersand), compared without case.
bool IsAccel(char16_t ch, std::string_view caption);

// Maps a key of the toolkit to a virtual key code (0 when it has none).
std::uint16_t VirtualKeyFromToolkit(int qtKey);
