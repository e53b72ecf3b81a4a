#pragma once
// Shared bases and enumerations of the open project's controls: persistent sub-objects that
// report their changes, the clipboard commands an edit lets through and the hot-track font
// options.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/component.h"

class TTypeInfo;

enum TOxClipboardCommand : std::uint8_t { caCopy, caCut, caPaste, caClear, caUndo };
using TOxClipboardCommands = std::uint8_t; // bits of TOxClipboardCommand
inline constexpr TOxClipboardCommands OxClipboardBit(TOxClipboardCommand command) {
    return static_cast<TOxClipboardCommands>(1u << command);
}
inline constexpr TOxClipboardCommands caAllClipboardCommands = 0x1F;
const TTypeInfo& TypeInfoOxClipboardCommand();
const TTypeInfo& TypeInfoOxClipboardCommands();

enum TOxTrackFontOption : std::uint8_t {
    hoFollowFont,
    hoPreserveCharSet,
    hoPreserveColor,
    hoPreserveHeight,
    hoPreserveName,
    hoPreservePitch,
    hoPreserveStyle,
};
using TOxTrackFontOptions = std::uint8_t; // bits of TOxTrackFontOption
inline constexpr TOxTrackFontOptions OxTrackFontBit(TOxTrackFontOption option) {
    return static_cast<TOxTrackFontOptions>(1u << option);
}
const TTypeInfo& TypeInfoOxTrackFontOption();
const TTypeInfo& TypeInfoOxTrackFontOptions();

// A sub-object of a control (its glyph settings, its button): a component owned by the
// control when the owner is one, reporting the owner object it was made for and named after
// it ("Edit1.Button").
class TOxPersistent : public TComponent {
    LUMETRA_CLASS(TOxPersistent, TComponent)
public:
    explicit TOxPersistent(TPersistent* owner);
    // Always: these objects belong to their owner and are stored with it.
    bool IsSubComponent() const { return true; }
    TPersistent* GetOwner() const override;
    std::string GetNamePath() const override;

private:
    TPersistent* ownerObject_;
};

using TOxPropertyEvent = std::function<void(TObject* sender, const std::string& propName)>;

// A persistent sub-object with change notification: Changing / Changed fire outside update
// brackets only, the per-property notices always.
class TOxPersistentProperty : public TOxPersistent {
    LUMETRA_CLASS(TOxPersistentProperty, TOxPersistent)
public:
    explicit TOxPersistentProperty(TPersistent* owner) : TOxPersistent(owner) {}

    // The first BeginUpdate announces Changing; the EndUpdate that closes the last bracket
    // announces Changed.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    TNotifyEvent OnChanging;
    TNotifyEvent OnChanged;
    TOxPropertyEvent OnChangingProperty;
    TOxPropertyEvent OnChangedProperty;

protected:
    virtual void Changed();
    virtual void Changing();
    virtual void ChangedProperty(const std::string& propName);
    virtual void ChangingProperty(const std::string& propName);
    // true: an update starts (Changing); false: it ends (Changed).
    virtual void SetUpdateState(bool updating);

private:
    int updateCount_ = 0;
};
