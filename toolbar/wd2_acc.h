#pragma once
// Accessible objects of views and item viewers: a view object stands for a toolbar, menu bar or
// popup menu as a whole, a viewer object for one button or menu item. Clients hold counted
// references; a view keeps one reference to its object, a viewer none. When the view or viewer
// goes, its object is detached and answers E_FAIL to everything.
//
// Actions a client asks for never run inside its call: they go through the click queue and run
// from the event loop (PerformQueuedAccAction).

#include <cstdint>
#include <string>

#include "platform/ui/accessibility.h"

class TWdView;
class TWdItemViewer;

class TWdBaseAccObject : public TAccessibleObject {
public:
    // The view or viewer is going away: forget it.
    virtual void DetachClient() = 0;

    // Automation dispatch is not offered.
    TAccResult GetTypeInfoCount(int& count);
    TAccResult GetTypeInfo();
    TAccResult GetIDsOfNames();
    TAccResult Invoke();
};

// Every live object is on one process-wide list, newest at the head, so that all can be
// disconnected at shutdown.
class TWdCustomAccObject : public TWdBaseAccObject {
public:
    TWdCustomAccObject();
    TWdCustomAccObject* PrevAccObject() const { return prev_; }
    TWdCustomAccObject* NextAccObject() const { return next_; }

    // Answers views and viewers share: nothing to describe, help or select, and names and
    // values that cannot be set.
    TAccResult get_accDescription(const Variant& child, std::string& text) override;
    TAccResult get_accHelp(const Variant& child, std::string& text) override;
    TAccResult get_accHelpTopic(std::string& helpFile, const Variant& child, int& topic) override;
    TAccResult get_accSelection(TAccTarget& selection) override;
    TAccResult put_accName(const Variant& child, const std::string& name) override;
    TAccResult put_accValue(const Variant& child, const std::string& value) override;

protected:
    ~TWdCustomAccObject() override;
    // Whether the view or viewer is still there.
    virtual bool Attached() const = 0;
    // S_OK for the object itself while attached; E_FAIL detached, E_INVALIDARG for a child.
    TAccResult SelfCheck(const Variant& child) const;

private:
    TWdCustomAccObject* prev_ = nullptr;
    TWdCustomAccObject* next_ = nullptr;
};

// The newest live object (the head of the list), or null.
TWdCustomAccObject* WdAccObjectListHead();
// Detaches every live object from its view or viewer: clients still holding one get E_FAIL.
void DisconnectAllAccObjects();

class TWdViewAccObject : public TWdCustomAccObject {
public:
    explicit TWdViewAccObject(TWdView* view);
    // The view, or null once detached.
    TWdView* View() const { return view_; }
    void DetachClient() override;

    TAccResult get_accParent(TAccRef& parent) override;
    TAccResult get_accChildCount(int& count) override;
    TAccResult get_accChild(const Variant& child, TAccRef& object) override;
    TAccResult get_accName(const Variant& child, std::string& name) override;
    TAccResult get_accValue(const Variant& child, std::string& value) override;
    TAccResult get_accRole(const Variant& child, int& role) override;
    TAccResult get_accState(const Variant& child, std::uint32_t& state) override;
    TAccResult get_accKeyboardShortcut(const Variant& child, std::string& shortcut) override;
    TAccResult get_accFocus(TAccTarget& focus) override;
    TAccResult get_accDefaultAction(const Variant& child, std::string& action) override;
    TAccResult accSelect(int flags, const Variant& child) override;
    TAccResult accLocation(int& left, int& top, int& width, int& height,
                           const Variant& child) override;
    TAccResult accNavigate(int direction, const Variant& start, TAccTarget& end) override;
    TAccResult accHitTest(int x, int y, TAccTarget& hit) override;
    TAccResult accDoDefaultAction(const Variant& child) override;

protected:
    ~TWdViewAccObject() override;
    bool Attached() const override { return view_ != nullptr; }

private:
    TWdView* view_;
};

class TWdItemViewerAccObject : public TWdCustomAccObject {
public:
    explicit TWdItemViewerAccObject(TWdItemViewer* viewer);
    // The viewer, or null once detached.
    TWdItemViewer* Viewer() const { return viewer_; }
    void DetachClient() override;
    // The deferred part of accDoDefaultAction (execute) and accSelect (not execute).
    void PerformQueuedAction(bool execute);

    TAccResult get_accParent(TAccRef& parent) override;
    TAccResult get_accChildCount(int& count) override;
    TAccResult get_accChild(const Variant& child, TAccRef& object) override;
    TAccResult get_accName(const Variant& child, std::string& name) override;
    TAccResult get_accValue(const Variant& child, std::string& value) override;
    TAccResult get_accRole(const Variant& child, int& role) override;
    TAccResult get_accState(const Variant& child, std::uint32_t& state) override;
    TAccResult get_accKeyboardShortcut(const Variant& child, std::string& shortcut) override;
    TAccResult get_accFocus(TAccTarget& focus) override;
    TAccResult get_accDefaultAction(const Variant& child, std::string& action) override;
    TAccResult accSelect(int flags, const Variant& child) override;
    TAccResult accLocation(int& left, int& top, int& width, int& height,
                           const Variant& child) override;
    TAccResult accNavigate(int direction, const Variant& start, TAccTarget& end) override;
    TAccResult accHitTest(int x, int y, TAccTarget& hit) override;
    TAccResult accDoDefaultAction(const Variant& child) override;

protected:
    ~TWdItemViewerAccObject() override;
    bool Attached() const override { return viewer_ != nullptr; }

private:
    TWdItemViewer* viewer_;
};

// The click queue delivered a viewer's accessibility request (flag 1: execute, 0: select). It
// runs whether or not the client still holds the viewer's object.
void PerformQueuedAccAction(TWdItemViewer* viewer, bool execute);

// The viewer tests the accessibility answers are built on.
bool WdItemActionable(TWdItemViewer* viewer);
bool WdViewReachable(TWdView* view);
bool WdCanDoAction(TWdItemViewer* viewer);
