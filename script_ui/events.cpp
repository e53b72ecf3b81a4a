// The event bridges: each installs a native handler of the platform event's exact signature in
// the host object's event property, so a script procedure runs when the control raises it.
#include "script_ui/events.h"

#include <any>
#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/ui/form.h"
#include "script/script.h"

namespace {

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
    ksInstallEventHandler(Instance, eventName, TNotifyEvent([call = SafeCaller()](TObject* sender) {
                call({ksObjectToValue(sender)});
            }));
}

void TksMouseEvent::InstallHandler(const std::string& eventName) {
    ksInstallEventHandler(Instance, eventName,
            TMouseEvent([call = SafeCaller()](TObject* sender, TMouseButton button,
                                              TShiftState shift, int x, int y) {
                call({ksObjectToValue(sender), Variant(static_cast<int>(button)), ShiftValue(shift),
                      Variant(x), Variant(y)});
            }));
}

void TksMouseMoveEvent::InstallHandler(const std::string& eventName) {
    ksInstallEventHandler(
        Instance, eventName,
        TMouseMoveEvent([call = SafeCaller()](TObject* sender, TShiftState shift, int x, int y) {
            call({ksObjectToValue(sender), ShiftValue(shift), Variant(x), Variant(y)});
        }));
}

void TksKeyEvent::InstallHandler(const std::string& eventName) {
    ksInstallEventHandler(Instance, eventName,
            TKeyEvent([call = SafeCallerWithResults()](TObject* sender, std::uint16_t& key,
                                                       TShiftState shift) {
                std::vector<Variant> args{ksObjectToValue(sender), Variant(static_cast<int>(key)),
                                          ShiftValue(shift)};
                if (call(args) > 1) key = static_cast<std::uint16_t>(args[1].AsInteger());
            }));
}

void TksKeyPressEvent::InstallHandler(const std::string& eventName) {
    ksInstallEventHandler(Instance, eventName,
            TKeyPressEvent([call = SafeCallerWithResults()](TObject* sender, char16_t& key) {
                std::vector<Variant> args{ksObjectToValue(sender), CharValue(key)};
                if (call(args) > 1) key = FirstChar(args[1]);
            }));
}

void TksCloseEvent::InstallHandler(const std::string& eventName) {
    ksInstallEventHandler(
        Instance, eventName,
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
    ksInstallEventHandler(Instance, eventName,
            TCloseQueryEvent([call = SafeCallerWithResults()](TObject* sender, bool& canClose) {
                std::vector<Variant> args{ksObjectToValue(sender), Variant(canClose)};
                if (call(args) > 1) canClose = args[1].AsBool();
            }));
}

void TksCanResizeEvent::InstallHandler(const std::string& eventName) {
    ksInstallEventHandler(Instance, eventName,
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
