#pragma once
// The frame controller: one set of frame and colour settings that a form gives to many
// controls at once. Each control names the controller in its FrameController property; every
// change of a setting is pushed at once to the controls, by property name, filtered by the
// control's FrameControllerNotifications. A control that implements
// ICustomFramingNotification is told instead and reads the settings itself.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/lx_common.h"
#include "platform/core/component.h"
#include "platform/graphics/color.h"

class TControl;
class TReader;
class TLxRegIniFile;
class TTypeInfo;

// The setting that changed; fcpAll: all of them.
enum TLxFrameControllerProperty : std::uint8_t {
    fcpColor,
    fcpFocusColor,
    fcpDisabledColor,
    fcpReadOnlyColor,
    fcpReadOnlyColorOnFocus,
    fcpParentColor,
    fcpFlatButtonColor,
    fcpFlatButtons,
    fcpFrameColor,
    fcpFrameHotColor,
    fcpFrameHotTrack,
    fcpFrameHotStyle,
    fcpFrameSides,
    fcpFrameStyle,
    fcpFrameVisible,
    fcpFramingPreference,
    fcpAll,
};

// The settings a control accepts: bit n for property n (fcpColor .. fcpFramingPreference).
using TLxFrameControllerNotifications = std::uint16_t;
inline constexpr TLxFrameControllerNotifications fcnAll = 0xFFFF;
inline constexpr TLxFrameControllerNotifications NotificationBit(TLxFrameControllerProperty p) {
    return static_cast<TLxFrameControllerNotifications>(1u << p);
}

// A control that reads the controller's settings itself when they change.
class ICustomFramingNotification {
public:
    virtual ~ICustomFramingNotification() = default;
    virtual void CustomFramingChanged() = 0;
};

// Declared types of the frame properties, shared by every framed control.
const TTypeInfo& TypeInfoFrameStyle();
const TTypeInfo& TypeInfoSides();
const TTypeInfo& TypeInfoFramingPreference();
const TTypeInfo& TypeInfoFrameControllerNotifications();

class TLxFrameController : public TComponent {
    LUMETRA_CLASS(TLxFrameController, TComponent)
public:
    explicit TLxFrameController(TComponent* owner);
    ~TLxFrameController() override;
    static void RegisterProperties(TClassBuilder<TLxFrameController>& b);

    TColor Color() const { return color_; }
    TColor FocusColor() const { return focusColor_; }
    TColor DisabledColor() const { return disabledColor_; }
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    bool ParentColor() const { return parentColor_; }
    TColor FlatButtonColor() const { return flatButtonColor_; }
    bool FlatButtons() const { return flatButtons_; }
    TColor FrameColor() const { return frameColor_; }
    TColor FrameHotColor() const { return frameHotColor_; }
    bool FrameHotTrack() const { return frameHotTrack_; }
    TFrameStyle FrameHotStyle() const { return frameHotStyle_; }
    TSides FrameSides() const { return frameSides_; }
    TFrameStyle FrameStyle() const { return frameStyle_; }
    bool FrameVisible() const { return frameVisible_; }
    TFramingPreference FramingPreference() const { return framingPreference_; }
    TLxRegIniFile* RegIniFile() const { return regIniFile_; }

    // Each stores a changed value and pushes it; an unchanged value does nothing.
    // Color also moves FocusColor along when it equalled the old colour and clears ParentColor.
    virtual void SetColor(TColor value);
    // Turned off, the controls get Color as well.
    virtual void SetParentColor(bool value);
    virtual void SetFlatButtonColor(TColor value);
    virtual void SetFlatButtons(bool value);
    virtual void SetDisabledColor(TColor value);
    virtual void SetReadOnlyColor(TColor value);
    virtual void SetReadOnlyColorOnFocus(bool value);
    virtual void SetFocusColor(TColor value);
    virtual void SetFrameColor(TColor value);
    virtual void SetFrameHotColor(TColor value);
    // Turned on, also turns FrameVisible on and (unless loading) all four FrameSides.
    virtual void SetFrameHotTrack(bool value);
    virtual void SetFrameHotStyle(TFrameStyle value);
    virtual void SetFrameSides(TSides value);
    virtual void SetFrameStyle(TFrameStyle value);
    virtual void SetFrameVisible(bool value);
    virtual void SetFramingPreference(TFramingPreference value);
    // A reference only: cleared when the settings component goes, never read or written.
    virtual void SetRegIniFile(TLxRegIniFile* value);

    // A control joins (once; it gets every setting at once) or leaves.
    void RegisterControl(TControl* control);
    void UnregisterControl(TControl* control);
    // The registered controls, in registration order.
    const std::vector<TControl*>& Controls() const { return controls_; }

    // Batches changes: nothing is pushed until the last EndUpdate, which pushes everything.
    void BeginUpdate();
    void EndUpdate();

    // From another controller: all sixteen settings in one complete push.
    void Assign(const TPersistent* source) override;
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;

protected:
    // Sets property (or all of them) on one control, as its notifications allow.
    virtual void PushSettingsTo(TControl* control, TLxFrameControllerProperty property);
    // PushSettingsTo for every registered control, unless updating.
    virtual void PushSettings(TLxFrameControllerProperty property);
    void Notification(TComponent* component, TOperation operation) override;

private:
    TColor color_ = clWindow;
    TColor focusColor_ = clWindow;
    TColor disabledColor_ = clBtnFace;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    bool parentColor_ = false;
    TColor flatButtonColor_ = clBtnFace;
    bool flatButtons_ = true;
    TColor frameColor_ = clBtnShadow;
    TColor frameHotColor_ = clBtnShadow;
    bool frameHotTrack_ = false;
    TFrameStyle frameHotStyle_ = fsFlatBold;
    TSides frameSides_ = sdAllSides;
    TFrameStyle frameStyle_ = fsFlat;
    bool frameVisible_ = false;
    TFramingPreference framingPreference_ = fpXPThemes;
    TLxRegIniFile* regIniFile_ = nullptr;
    int updateCount_ = 0;
    std::vector<TControl*> controls_;
};

// Readers of properties older versions streamed: each reads its value and discards it.
struct TLxOldPropReader {
    static void ReadObsoleteBoolean(TReader& reader);
    static void ReadObsoleteEnum(TReader& reader);
    static void ReadObsoleteInteger(TReader& reader);
    static void ReadObsoleteSet(TReader& reader);
};

// The obsolete frame properties the controller, the edit and the rich edit read alike:
// "FrameFlat" (Boolean), "FrameFocusStyle" (a style name), "FrameFlatStyle" (discarded). The
// callbacks set FrameHotTrack, FrameStyle and FrameHotStyle of the component being read.
struct TLxObsoleteFrameTarget {
    std::function<void(bool)> SetFrameHotTrack;
    std::function<void(TFrameStyle)> SetFrameStyle;
    std::function<void(TFrameStyle)> SetFrameHotStyle;
};
void DefineObsoleteFrameProperties(TFiler& filer, const TLxObsoleteFrameTarget& target);

// Moves a control from the controller it names (current) to value: it leaves the old one's
// registration and free notice and joins the new one's.
void RelinkFrameController(TControl& control, TLxFrameController*& current,
                           TLxFrameController* value);
