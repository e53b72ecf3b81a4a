#pragma once
// The hot-track colour options of a speed button: whether a hot button is filled with its own
// colour, that colour, and an optional frame around it.

#include <string>

#include "controls/ox_types.h"
#include "platform/graphics/color.h"

class TOxHotTrackOptions : public TOxPersistentProperty {
    LUMETRA_CLASS(TOxHotTrackOptions, TOxPersistentProperty)
public:
    explicit TOxHotTrackOptions(TPersistent* owner);
    static void RegisterProperties(TClassBuilder<TOxHotTrackOptions>& b);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool FrameVisible() const { return frameVisible_; }
    void SetFrameVisible(bool value);
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);

    // Another TOxHotTrackOptions: the four values inside one update bracket.
    void Assign(const TPersistent* source) override;

private:
    // Signals changing, the property's changing, sets, then its changed and changed.
    template <class T> void Change(T& field, T value, const char* name);

    bool enabled_ = false;
    TColor color_ = 13811126;
    bool frameVisible_ = false;
    TColor frameColor_ = 6956042;
};
