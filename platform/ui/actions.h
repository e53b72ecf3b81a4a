#pragma once
// Actions: one command (caption, checked and enabled state, image, hint) shared by the controls,
// menu items and tool buttons that show it. Each client holds a TActionLink; the action pushes a
// changed property through every link whose client still shows the action's value for it, so a
// client that was given its own caption keeps it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_types.h"

class TActionLink;
class TControl;
class TImageList;

class TBasicAction : public TComponent {
    LUMETRA_CLASS(TBasicAction, TComponent)
public:
    explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
    ~TBasicAction() override;
    static void RegisterProperties(TClassBuilder<TBasicAction>& b);

    // Fires OnExecute; false when there is none.
    virtual bool Execute();
    // Fires OnUpdate (the owner refreshes the action's state); false when there is none.
    virtual bool Update();
    int ClientCount() const { return static_cast<int>(links_.size()); }

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

protected:
    // Calls fn for every link; links may leave while it runs.
    template <class F> void ForEachLink(F fn) {
        const std::vector<TActionLink*> links = links_;
        for (TActionLink* link : links)
            if (std::find(links_.begin(), links_.end(), link) != links_.end()) fn(*link);
    }

private:
    friend class TActionLink;
    std::vector<TActionLink*> links_;
};

class TCustomAction : public TBasicAction {
    LUMETRA_CLASS(TCustomAction, TBasicAction)
public:
    explicit TCustomAction(TComponent* owner) : TBasicAction(owner) {}

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    // Checking an action of a group (GroupIndex > 0) unchecks the other actions of that group
    // with the same owner.
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    // Executing toggles Checked first.
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool value) { autoCheck_ = value; }
    // Key combination (virtual key | scShift | scCtrl | scAlt) that runs the action.
    std::uint16_t ShortCut() const { return shortCut_; }
    void SetShortCut(std::uint16_t value);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value);
    // The image list ImageIndex refers to (the one its action list shows); not owned.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* value);

    // A disabled action does nothing.
    bool Execute() override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::string caption_;
    std::string hint_;
    TImageList* images_ = nullptr;
    int imageIndex_ = -1;
    int helpContext_ = 0;
    std::uint16_t shortCut_ = 0;
    int groupIndex_ = 0;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool autoCheck_ = false;
};

class TAction : public TCustomAction {
    LUMETRA_CLASS(TAction, TCustomAction)
public:
    explicit TAction(TComponent* owner) : TCustomAction(owner) {}
    static void RegisterProperties(TClassBuilder<TAction>& b);
};

// One client's tie to one action. The Is...Linked answers say whether the client still takes
// that property from the action; the setters apply a pushed value to the client.
class TActionLink {
public:
    TActionLink() = default;
    virtual ~TActionLink();
    TActionLink(const TActionLink&) = delete;
    TActionLink& operator=(const TActionLink&) = delete;

    TBasicAction* Action() const { return action_; }
    // Joins the action (null: none), leaving the previous one.
    void SetAction(TBasicAction* action);
    // Runs the action; false without one.
    bool Execute();
    bool Update();

    virtual bool IsCaptionLinked() const { return dynamic_cast<TCustomAction*>(action_); }
    virtual bool IsCheckedLinked() const { return dynamic_cast<TCustomAction*>(action_); }
    virtual bool IsEnabledLinked() const { return dynamic_cast<TCustomAction*>(action_); }
    virtual bool IsHintLinked() const { return dynamic_cast<TCustomAction*>(action_); }
    virtual bool IsImageIndexLinked() const { return dynamic_cast<TCustomAction*>(action_); }
    virtual bool IsVisibleLinked() const { return dynamic_cast<TCustomAction*>(action_); }
    // Clients that take no short cut or help context say so by keeping these false.
    virtual bool IsShortCutLinked() const { return false; }
    virtual bool IsHelpContextLinked() const { return false; }
    virtual void SetCaption(const std::string&) {}
    virtual void SetChecked(bool) {}
    virtual void SetEnabled(bool) {}
    virtual void SetHint(const std::string&) {}
    virtual void SetImageIndex(int) {}
    virtual void SetVisible(bool) {}
    virtual void SetShortCut(std::uint16_t) {}
    virtual void SetHelpContext(int) {}

protected:
    TCustomAction* CustomAction() const { return dynamic_cast<TCustomAction*>(action_); }

private:
    friend class TBasicAction;
    TBasicAction* action_ = nullptr;
};

// The link of a control: a property is linked while the control shows the action's value.
class TControlActionLink : public TActionLink {
public:
    explicit TControlActionLink(TControl* client) : client_(client) {}
    TControl* Client() const { return client_; }

    bool IsCaptionLinked() const override;
    bool IsEnabledLinked() const override;
    bool IsHintLinked() const override;
    bool IsVisibleLinked() const override;
    void SetCaption(const std::string& value) override;
    void SetEnabled(bool value) override;
    void SetHint(const std::string& value) override;
    void SetVisible(bool value) override;

private:
    TControl* client_;
};
