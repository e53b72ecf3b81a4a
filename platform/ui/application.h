#pragma once
// TApplication: the process's application object over the toolkit's event loop. It owns the
// title, the main form, the loop (Run, ProcessMessages, Terminate), idle and queued calls in
// place of posted messages, and the handler that turns an exception escaping an event handler
// into an error box. TScreen gives the screen's size, work area and the global cursor.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/ui_types.h"

class TControl;
class TCustomForm;
class TForm;

// Kinds of queued input DiscardQueuedInput drops.
// qiChars: characters an input method committed, which no key carries.
enum TQueuedInputKind : std::uint8_t { qiMouse = 1, qiKeys = 2, qiChars = 4 };

using TExceptionEvent = std::function<void(TObject* sender, const std::exception& e)>;
using TIdleEvent = std::function<void(TObject* sender, bool& done)>;

class TApplication : public TComponent {
    LUMETRA_CLASS(TApplication, TComponent)
public:
    // The process has one: use Application(), which creates it.
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    // Title of the application, the caption of message and error boxes.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    // Full path of the running program.
    std::string ExeName() const;

    // The first form made with CreateForm, or the one set here; closing it ends Run.
    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* form);
    // Creates a form owned by the application; the first becomes the main form.
    template <class T> T* CreateForm() {
        T* form = new T(this);
        if (!mainForm_) SetMainForm(form);
        return form;
    }
    // Whether Run shows the main form when it starts (default true).
    bool ShowMainForm() const { return showMainForm_; }
    void SetShowMainForm(bool value) { showMainForm_ = value; }

    // Shows the main form and runs the event loop until Terminate.
    void Run();
    // Handles every pending event, then returns.
    void ProcessMessages();
    // Handles events until one arrives and is handled (blocks while there are none).
    void HandleMessage();
    // Ends Run and every modal loop at the next turn.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Clears Terminated (tests reuse the one application object).
    void ResetTerminated() { terminated_ = false; }

    // Runs fn from the event loop once the current event is handled: the stand-in for a posted
    // message. Exceptions from fn go to HandleException.
    void QueueCall(std::function<void()> fn);
    // Runs fn after delayMs milliseconds (once).
    void QueueCallAfter(int delayMs, std::function<void()> fn);
    // QueueCall bound to a control: dropped when the control is freed before it runs (a null
    // control binds nothing).
    void PostCall(TControl* control, std::function<void()> fn);

    // The error handler: OnException when set, else ShowException. EAbort is silent.
    void HandleException(const std::exception& e);
    // Handles the exception in flight (call from a catch block); non-standard ones too.
    void HandleCurrentException();
    // The error box: the message (with a full stop added when it ends in a character above
    // '.'), the title as caption, the stop icon, an OK button.
    void ShowException(const std::exception& e);
    // MessageBox owned by the active form (see message_reporter.h).
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

    void Minimize();
    void Restore();
    // The hint pause in ms; kept for forms that read it.
    int HintPause() const { return hintPause_; }
    void SetHintPause(int ms) { hintPause_ = ms; }
    // The long hint of what the user points at (a status bar shows it); OnHint runs on a change.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& value);
    TNotifyEvent OnHint;

    // Paints every control waiting for a repaint now; other queued work waits.
    void FlushPaints();
    // Drops queued input of the kinds (bits of TQueuedInputKind) that has not been delivered.
    void DiscardQueuedInput(unsigned kinds);

    // Number of modal loops running.
    int ModalLevel() const { return modalLevel_; }
    void ModalStarted() { ++modalLevel_; }
    void ModalFinished() { --modalLevel_; }

    TExceptionEvent OnException;
    // Runs when the event queue has emptied; set done false to be called again at once.
    TIdleEvent OnIdle;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    struct IdleHook; // the event loop's link to Idle, cut when the object goes
    void Idle();
    std::unique_ptr<IdleHook> idleHook_;
    std::string title_;
    TForm* mainForm_ = nullptr;
    bool showMainForm_ = true;
    bool terminated_ = false;
    bool inIdle_ = false;
    int modalLevel_ = 0;
    int hintPause_ = 500;
    std::string hint_;
};

// Idle listeners, apart from OnIdle: each runs when the event queue has emptied (a toolbar
// updates its items from their actions). Registering a pair twice counts two uses.
using TIdleProc = void (*)(void* data);
void AddIdleListener(TIdleProc proc, void* data);
bool RemoveIdleListener(TIdleProc proc, void* data);
// Runs the idle listeners now, as the loop does before it waits (tests).
void RunIdleListeners();

// The process's application object. The first call creates it and the toolkit's application
// (a widget application: it must come before anything else starts the toolkit). Without a
// display it runs on the offscreen platform. Registers the standard control classes.
TApplication* Application();

// Runs fn, sending any exception it raises to Application()->HandleException. Every event
// handler the toolkit calls goes through this, so one failing handler never ends the loop.
void SafeCall(const std::function<void()>& fn);

// Milliseconds since an arbitrary start (monotonic, wraps at 2^32).
std::uint32_t GetTickCount();
// Where the pointer was, in screen pixels, when the last mouse or wheel input was taken from
// the queue (by a control, a tracking loop or anything else): the position of the latest input,
// keys included, since keys leave the pointer where it was.
TPoint LastInputPos();
// Where the pointer is now, in screen pixels: the window system's answer where it keeps a
// pointer, else LastInputPos.
TPoint GetCursorPos();
// The Shift, Ctrl and Alt keys held now, as the latest input told.
TShiftState KeyboardShiftState();
// The control at a screen point, disabled ones included: FindDragTarget(point, true)
// (drag_drop.h).

// The toolkit's double-click interval in ms.
int GetDoubleClickTime();
// The width of the toolkit's vertical scroll bar (the height of a horizontal one).
int VerticalScrollBarWidth();

class TScreen {
public:
    int Width() const;
    int Height() const;
    // The desktop minus panels and task bars.
    TRect WorkAreaRect() const;
    int WorkAreaWidth() const { return WorkAreaRect().Width(); }
    int WorkAreaHeight() const { return WorkAreaRect().Height(); }
    int PixelsPerInch() const;
    // A cursor over every window (crHourGlass while working); crDefault restores.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    // A cursor of our own: image (transparent pixels show what lies below) with its active
    // point. Returns its number, above every predefined cursor; any control takes it as Cursor.
    TCursor AddCursor(const TRasterImage& image, TPoint hotSpot);
    // Places a cursor of our own under a number the caller chose (a positive one), replacing
    // what that number showed; AddCursor never hands that number out while it is taken.
    void SetCursorImage(TCursor cursor, const TRasterImage& image, TPoint hotSpot);
    // Makes a number of the caller's (a positive one) show a predefined cursor (0 or negative),
    // as a control library gives its drag cursors numbers of its own; ShownAs answers what a
    // number shows (the number itself unless it was so given).
    void SetCursorAs(TCursor cursor, TCursor predefined);
    TCursor ShownAs(TCursor cursor) const;
    // Forgets an added cursor; controls still showing it fall back to the arrow.
    void RemoveCursor(TCursor cursor);
    // The image and active point of an added cursor; false for any other number.
    bool CursorImage(TCursor cursor, TRasterImage& image, TPoint& hotSpot) const;
    // The screens: their whole areas and their work areas, the primary first.
    struct TMonitor {
        TRect Bounds;
        TRect WorkArea;
    };
    std::vector<TMonitor> Monitors() const;
    // The font menus use (the system profile's).
    TFont MenuFont() const;
    // The form that has the input focus, or null.
    TForm* ActiveForm() const;
    // The forms whose windows are shown now, in the window system's order.
    std::vector<TCustomForm*> Forms() const;
    // The whole screen as shown now.
    TRasterImage Grab() const;

private:
    TCursor cursor_ = crDefault;
};

TScreen& Screen();

// Where a window of the given bounds goes so that it lies on a work area: on the work area of
// the monitor it overlaps most (else the one nearest its centre), moved, not resized, by as
// little as it takes; a window larger than the work area keeps its top-left corner on it. The
// bounds come back as they are without monitors.
TRect KeepOnWorkArea(const TRect& window, const std::vector<TScreen::TMonitor>& monitors);

// Cursors of our own drawing under fixed numbers, shown without being added: the hand that
// pans a page (150), the magnifier (151) and the format brush (152). AddCursor never hands
// these numbers out; SetCursorImage may still replace them.
inline constexpr TCursor crPanHand = 150;
inline constexpr TCursor crMagnifier = 151;
inline constexpr TCursor crFormatBrush = 152;
// Our drawing of a stock cursor: the three above and the split cursors crHSplit and crVSplit
// (two bars with arrows pointing away from them). False for any other number.
bool StockCursorImage(TCursor cursor, TRasterImage& image, TPoint& hotSpot);

// Writes an image as a PNG file (screenshots of tests and tools); written under a temporary
// name and renamed when complete. Raises EFCreateError when it cannot be written.
void SaveImageAsPng(const TRasterImage& image, const std::string& path);
