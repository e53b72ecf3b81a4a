// The event bridges: each installs a native handler of the platform event's exact signature in
// the host object's event member, so a script procedure runs when the control raises it.
#include "script_ui/events.h"

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "script/script.h"

namespace {

bool Is(const std::string& name, std::string_view wanted) {
    return ksCompareNames(name, wanted) == 0;
}

// The control classes keep their events as plain members, which their property tables only
// declare; these find the member of that name.
TNotifyEvent* NotifySlot(TObject* o, const std::string& name) {
    if (auto* f = dynamic_cast<TCustomForm*>(o)) {
        if (Is(name, "OnActivate")) return &f->OnActivate;
        if (Is(name, "OnCreate")) return &f->OnCreate;
        if (Is(name, "OnDestroy")) return &f->OnDestroy;
        if (Is(name, "OnDeactivate")) return &f->OnDeactivate;
        if (Is(name, "OnHide")) return &f->OnHide;
        if (Is(name, "OnPaint")) return &f->OnPaint;
        if (Is(name, "OnShow")) return &f->OnShow;
    }
    if (auto* c = dynamic_cast<TCustomComboBox*>(o)) {
        if (Is(name, "OnChange")) return &c->OnChange;
        if (Is(name, "OnSelect")) return &c->OnSelect;
        if (Is(name, "OnDropDown")) return &c->OnDropDown;
        if (Is(name, "OnCloseUp")) return &c->OnCloseUp;
    }
    if (auto* e = dynamic_cast<TEdit*>(o); e && Is(name, "OnChange")) return &e->OnChange;
    if (auto* m = dynamic_cast<TMemo*>(o); m && Is(name, "OnChange")) return &m->OnChange;
    if (auto* c = dynamic_cast<TCustomControl*>(o); c && Is(name, "OnPaint")) return &c->OnPaint;
    if (auto* w = dynamic_cast<TWinControl*>(o)) {
        if (Is(name, "OnEnter")) return &w->OnEnter;
        if (Is(name, "OnExit")) return &w->OnExit;
    }
    if (auto* c = dynamic_cast<TControl*>(o)) {
        if (Is(name, "OnClick")) return &c->OnClick;
        if (Is(name, "OnDblClick")) return &c->OnDblClick;
        if (Is(name, "OnResize")) return &c->OnResize;
    }
    return nullptr;
}

TMouseEvent* MouseSlot(TObject* o, const std::string& name) {
    auto* c = dynamic_cast<TControl*>(o);
    if (!c) return nullptr;
    if (Is(name, "OnMouseDown")) return &c->OnMouseDown;
    if (Is(name, "OnMouseUp")) return &c->OnMouseUp;
    return nullptr;
}

TMouseMoveEvent* MouseMoveSlot(TObject* o, const std::string& name) {
    auto* c = dynamic_cast<TControl*>(o);
    return c && Is(name, "OnMouseMove") ? &c->OnMouseMove : nullptr;
}

TKeyEvent* KeySlot(TObject* o, const std::string& name) {
    auto* w = dynamic_cast<TWinControl*>(o);
    if (!w) return nullptr;
    if (Is(name, "OnKeyDown")) return &w->OnKeyDown;
    if (Is(name, "OnKeyUp")) return &w->OnKeyUp;
    return nullptr;
}

TKeyPressEvent* KeyPressSlot(TObject* o, const std::string& name) {
    auto* w = dynamic_cast<TWinControl*>(o);
    return w && Is(name, "OnKeyPress") ? &w->OnKeyPress : nullptr;
}

TCloseEvent* CloseSlot(TObject* o, const std::string& name) {
    auto* f = dynamic_cast<TCustomForm*>(o);
    return f && Is(name, "OnClose") ? &f->OnClose : nullptr;
}

TCloseQueryEvent* CloseQuerySlot(TObject* o, const std::string& name) {
    auto* f = dynamic_cast<TCustomForm*>(o);
    return f && Is(name, "OnCloseQuery") ? &f->OnCloseQuery : nullptr;
}

TCanResizeEvent* CanResizeSlot(TObject* o, const std::string& name) {
    auto* c = dynamic_cast<TControl*>(o);
    return c && Is(name, "OnCanResize") ? &c->OnCanResize : nullptr;
}

// Puts the handler into the member of that name, or, for classes whose event properties have
// accessors (other bindings' objects), through the property.
template <class Event>
void Install(TObject* instance, const std::string& name, Event* slot, Event handler) {
    if (slot) {
        *slot = std::move(handler);
        return;
    }
    const TPropInfo* info = instance ? GetPropInfo(*instance, name) : nullptr;
    if (!info || info->Kind() != TTypeKind::tkMethod || !info->Access().setMethod)
        throw EPropertyError("Event " + name + " cannot be handled by a script");
    SetMethodProp(*instance, *info, std::any(std::move(handler)));
}

Variant ShiftValue(TShiftState shift) {
    return Variant(static_cast<int>(shift));
}

// The key as a one-character text.
Variant CharValue(char16_t key) {
    return Variant(Utf16ToUtf8(std::u16string_view(&key, 1)));
}

// The first character of a text; character 0 for an empty one.
char16_t FirstChar(const Variant& value) {
    const std::u16string text = Utf8ToUtf16(VarToStr(value));
    return text.empty() ? u'\0' : text.front();
}

} // namespace

void TksNotifyEvent::InstallHandler(const std::string& eventName) {
    Install(
        Instance, eventName, NotifySlot(Instance, eventName),
        TNotifyEvent([call = SafeCaller()](TObject* sender) { call({ksObjectToValue(sender)}); }));
}

void TksMouseEvent::InstallHandler(const std::string& eventName) {
    Install(Instance, eventName, MouseSlot(Instance, eventName),
            TMouseEvent([call = SafeCaller()](TObject* sender, TMouseButton button,
                                              TShiftState shift, int x, int y) {
                call({ksObjectToValue(sender), Variant(static_cast<int>(button)), ShiftValue(shift),
                      Variant(x), Variant(y)});
            }));
}

void TksMouseMoveEvent::InstallHandler(const std::string& eventName) {
    Install(
        Instance, eventName, MouseMoveSlot(Instance, eventName),
        TMouseMoveEvent([call = SafeCaller()](TObject* sender, TShiftState shift, int x, int y) {
            call({ksObjectToValue(sender), ShiftValue(shift), Variant(x), Variant(y)});
        }));
}

void TksKeyEvent::InstallHandler(const std::string& eventName) {
    Install(Instance, eventName, KeySlot(Instance, eventName),
            TKeyEvent([call = SafeCallerWithResults()](TObject* sender, std::uint16_t& key,
                                                       TShiftState shift) {
                std::vector<Variant> args{ksObjectToValue(sender), Variant(static_cast<int>(key)),
                                          ShiftValue(shift)};
                if (call(args) > 1) key = static_cast<std::uint16_t>(args[1].AsInteger());
            }));
}

void TksKeyPressEvent::InstallHandler(const std::string& eventName) {
    Install(Instance, eventName, KeyPressSlot(Instance, eventName),
            TKeyPressEvent([call = SafeCallerWithResults()](TObject* sender, char16_t& key) {
                std::vector<Variant> args{ksObjectToValue(sender), CharValue(key)};
                if (call(args) > 1) key = FirstChar(args[1]);
            }));
}

void TksCloseEvent::InstallHandler(const std::string& eventName) {
    Install(
        Instance, eventName, CloseSlot(Instance, eventName),
        TCloseEvent([call = SafeCallerWithResults()](TObject* sender, TCloseAction& action) {
            std::vector<Variant> args{ksObjectToValue(sender), Variant(static_cast<int>(action))};
            if (call(args) < 2) return;
            const int value = args[1].AsInteger();
            if (value < caNone || value > caMinimize)
                throw EPropertyError("Invalid close action " + std::to_string(value));
            action = static_cast<TCloseAction>(value);
        }));
}

void TksCloseQueryEvent::InstallHandler(const std::string& eventName) {
    Install(Instance, eventName, CloseQuerySlot(Instance, eventName),
            TCloseQueryEvent([call = SafeCallerWithResults()](TObject* sender, bool& canClose) {
                std::vector<Variant> args{ksObjectToValue(sender), Variant(canClose)};
                if (call(args) > 1) canClose = args[1].AsBool();
            }));
}

void TksCanResizeEvent::InstallHandler(const std::string& eventName) {
    Install(Instance, eventName, CanResizeSlot(Instance, eventName),
            TCanResizeEvent([call = SafeCallerWithResults()](TObject* sender, int& newWidth,
                                                             int& newHeight, bool& resize) {
                std::vector<Variant> args{ksObjectToValue(sender), Variant(newWidth),
                                          Variant(newHeight), Variant(resize)};
                const int n = call(args);
                if (n > 1) newWidth = args[1].AsInteger();
                if (n > 2) newHeight = args[2].AsInteger();
                if (n > 3) resize = args[3].AsBool();
            }));
}
