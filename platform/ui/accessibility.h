#pragma once
// Accessible objects and the bridge to the desktop's assistive technology.
//
// An accessible object answers the classic accessible-object protocol: child 0 (CHILDID_SELF)
// is the object itself, its simple children are numbered from 1, and a child that is an object
// of its own is handed out as that object. Results are TAccResult codes. A control offers one
// such object (a tree below it) through SetAccessibleSource; the toolkit's accessibility then
// sees the control with the object's role, name, state, children, default action and location.
// Role numbers are the toolkit's own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/variant.h"
#include "platform/graphics/geometry.h"

class TControl;

// Results of the protocol's operations.
enum class TAccResult : std::int32_t {
    S_OK = 0,
    S_FALSE = 1,
    E_NOTIMPL = static_cast<std::int32_t>(0x80004001u),
    E_FAIL = static_cast<std::int32_t>(0x80004005u),
    E_UNEXPECTED = static_cast<std::int32_t>(0x8000FFFFu),
    E_INVALIDARG = static_cast<std::int32_t>(0x80070057u),
    DISP_E_MEMBERNOTFOUND = static_cast<std::int32_t>(0x80020003u),
};

inline constexpr int CHILDID_SELF = 0;

// Roles.
inline constexpr int ROLE_SYSTEM_MENUBAR = 0x02;
inline constexpr int ROLE_SYSTEM_WINDOW = 0x09;
inline constexpr int ROLE_SYSTEM_CLIENT = 0x0A;
inline constexpr int ROLE_SYSTEM_MENUPOPUP = 0x0B;
inline constexpr int ROLE_SYSTEM_MENUITEM = 0x0C;
inline constexpr int ROLE_SYSTEM_SEPARATOR = 0x15;
inline constexpr int ROLE_SYSTEM_TOOLBAR = 0x16;
inline constexpr int ROLE_SYSTEM_PUSHBUTTON = 0x2B;
inline constexpr int ROLE_SYSTEM_BUTTONDROPDOWN = 0x38;
inline constexpr int ROLE_SYSTEM_BUTTONMENU = 0x39;

// State bits.
inline constexpr std::uint32_t STATE_SYSTEM_UNAVAILABLE = 0x1;
inline constexpr std::uint32_t STATE_SYSTEM_FOCUSED = 0x4;
inline constexpr std::uint32_t STATE_SYSTEM_PRESSED = 0x8;
inline constexpr std::uint32_t STATE_SYSTEM_CHECKED = 0x10;
inline constexpr std::uint32_t STATE_SYSTEM_HOTTRACKED = 0x80;
inline constexpr std::uint32_t STATE_SYSTEM_INVISIBLE = 0x8000;
inline constexpr std::uint32_t STATE_SYSTEM_FOCUSABLE = 0x100000;
inline constexpr std::uint32_t STATE_SYSTEM_HASPOPUP = 0x40000000;

// accNavigate directions.
inline constexpr int NAVDIR_UP = 1;
inline constexpr int NAVDIR_DOWN = 2;
inline constexpr int NAVDIR_LEFT = 3;
inline constexpr int NAVDIR_RIGHT = 4;
inline constexpr int NAVDIR_NEXT = 5;
inline constexpr int NAVDIR_PREVIOUS = 6;
inline constexpr int NAVDIR_FIRSTCHILD = 7;
inline constexpr int NAVDIR_LASTCHILD = 8;

// accSelect flags.
inline constexpr int SELFLAG_TAKEFOCUS = 0x1;
inline constexpr int SELFLAG_TAKESELECTION = 0x2;

// Object ids and events of NotifyAccessibilityEvent.
inline constexpr int OBJID_WINDOW = 0;
inline constexpr int OBJID_CLIENT = -4;
inline constexpr std::uint32_t EVENT_SYSTEM_MENUSTART = 0x0004;
inline constexpr std::uint32_t EVENT_SYSTEM_MENUEND = 0x0005;
inline constexpr std::uint32_t EVENT_SYSTEM_MENUPOPUPSTART = 0x0006;
inline constexpr std::uint32_t EVENT_SYSTEM_MENUPOPUPEND = 0x0007;
inline constexpr std::uint32_t EVENT_OBJECT_FOCUS = 0x8005;

class TAccessibleObject;

// A counted reference to an accessible object (clients hold these).
class TAccRef {
public:
    TAccRef() = default;
    // Takes a new reference to object (null allowed).
    explicit TAccRef(TAccessibleObject* object);
    TAccRef(const TAccRef& other);
    TAccRef(TAccRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    TAccRef& operator=(TAccRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~TAccRef();
    TAccessibleObject* Get() const { return object_; }
    TAccessibleObject* operator->() const { return object_; }
    TAccessibleObject& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void Reset() { *this = TAccRef(); }
    friend bool operator==(const TAccRef& a, const TAccRef& b) { return a.object_ == b.object_; }

private:
    TAccessibleObject* object_ = nullptr;
};

// What accHitTest, accNavigate, get_accFocus and get_accSelection answer: nothing, a child id
// of the asked object, or an object.
struct TAccTarget {
    enum TKind : std::uint8_t { akEmpty, akChild, akObject };
    TKind Kind = akEmpty;
    int ChildId = 0;
    TAccRef Object;

    static TAccTarget Child(int id) { return {akChild, id, {}}; }
    static TAccTarget OfObject(TAccRef object) {
        return object ? TAccTarget{akObject, 0, std::move(object)} : TAccTarget{};
    }
};

// The accessible-object protocol. Child arguments are Variants: only a 32-bit integer is a
// child id. Output arguments are cleared before anything can fail. Objects count their
// references (from any thread) and free themselves at zero; a new object starts at zero.
class TAccessibleObject {
public:
    TAccessibleObject() = default;
    TAccessibleObject(const TAccessibleObject&) = delete;
    TAccessibleObject& operator=(const TAccessibleObject&) = delete;

    void AddRef() { refCount_.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int RefCount() const { return refCount_.load(std::memory_order_relaxed); }

    virtual TAccResult get_accParent(TAccRef& parent) = 0;
    virtual TAccResult get_accChildCount(int& count) = 0;
    virtual TAccResult get_accChild(const Variant& child, TAccRef& object) = 0;
    virtual TAccResult get_accName(const Variant& child, std::string& name) = 0;
    virtual TAccResult get_accValue(const Variant& child, std::string& value) = 0;
    virtual TAccResult get_accDescription(const Variant& child, std::string& text) = 0;
    virtual TAccResult get_accRole(const Variant& child, int& role) = 0;
    virtual TAccResult get_accState(const Variant& child, std::uint32_t& state) = 0;
    virtual TAccResult get_accHelp(const Variant& child, std::string& text) = 0;
    virtual TAccResult get_accHelpTopic(std::string& helpFile, const Variant& child,
                                        int& topic) = 0;
    virtual TAccResult get_accKeyboardShortcut(const Variant& child, std::string& shortcut) = 0;
    virtual TAccResult get_accFocus(TAccTarget& focus) = 0;
    virtual TAccResult get_accSelection(TAccTarget& selection) = 0;
    virtual TAccResult get_accDefaultAction(const Variant& child, std::string& action) = 0;
    virtual TAccResult accSelect(int flags, const Variant& child) = 0;
    // Screen rectangle as left, top, width, height.
    virtual TAccResult accLocation(int& left, int& top, int& width, int& height,
                                   const Variant& child) = 0;
    virtual TAccResult accNavigate(int direction, const Variant& start, TAccTarget& end) = 0;
    // A screen point.
    virtual TAccResult accHitTest(int x, int y, TAccTarget& hit) = 0;
    virtual TAccResult accDoDefaultAction(const Variant& child) = 0;
    virtual TAccResult put_accName(const Variant& child, const std::string& name) = 0;
    virtual TAccResult put_accValue(const Variant& child, const std::string& value) = 0;

    // The window control this object stands for when it is a window's own object
    // (WindowAccessible); null for any other.
    virtual TControl* WindowControl() const { return nullptr; }

protected:
    virtual ~TAccessibleObject() = default;

private:
    std::atomic<int> refCount_{0};
};

// Whether a Variant names the object itself: a 32-bit integer equal to CHILDID_SELF.
inline bool IsChildSelf(const Variant& child) {
    return child.Kind() == VariantKind::Int32 && child.Int32Value() == CHILDID_SELF;
}

// Whether the desktop's accessibility can be served (the toolkit's is built in: true).
bool AccessibilityAvailable();

// The object of a window as the platform sees it (OBJID_WINDOW): role, name, state, location
// and children as the toolkit reports them. False when it has none (no window yet).
bool WindowAccessible(TControl* window, TAccRef& object);

// The control offers source's object to the toolkit's accessibility in place of its own: the
// source runs on each request (create lazily there). owner tells whose source it is, so that
// ClearAccessibleSource of an older owner does not remove a newer one. A freed control's
// source is forgotten.
using TAccessibleSource = std::function<TAccRef()>;
void SetAccessibleSource(TControl& control, const void* owner, TAccessibleSource source);
void ClearAccessibleSource(TControl& control, const void* owner);

// Announces an event of an object (a window's client object and one of its children) to the
// desktop's assistive technology; listeners installed by TScopedAccessibilityEvents hear it.
void NotifyAccessibilityEvent(std::uint32_t event, TControl* window, int objectId, int childId);

struct TAccEventRecord {
    std::uint32_t Event = 0;
    TControl* Window = nullptr;
    int ObjectId = 0;
    int ChildId = 0;
};
// Records NotifyAccessibilityEvent while it lives (tests).
class TScopedAccessibilityEvents {
public:
    explicit TScopedAccessibilityEvents(std::function<void(const TAccEventRecord&)> listener);
    ~TScopedAccessibilityEvents();
    TScopedAccessibilityEvents(const TScopedAccessibilityEvents&) = delete;
    TScopedAccessibilityEvents& operator=(const TScopedAccessibilityEvents&) = delete;

private:
    std::function<void(const TAccEventRecord&)> previous_;
};

// The keyboard's name of the Alt key ("Alt" when the keyboard gives none).
std::string AltKeyName();

// What the toolkit's accessibility reports of a control's window, read back through its own
// interface (tests outside the platform, which see no toolkit header).
struct TToolkitAccessibleInfo {
    bool Valid = false;
    int Role = 0; // the toolkit's role number
    std::string Name;
    int ChildCount = 0;
    TRect Rect; // screen
};
TToolkitAccessibleInfo ToolkitAccessibleInfo(TControl& control);
