#include "controls/ox_hot_track_persistent.h"

#include "platform/core/properties.h"

void TOxHotTrackOptions::RegisterProperties(TClassBuilder<TOxHotTrackOptions>& b) {
    using C = TOxHotTrackOptions;
    b.Add("Enabled", &C::Enabled, &C::SetEnabled).Default(0);
    b.Add("Color", TypeInfoColor(), &C::Color, &C::SetColor).Default(13811126);
    b.Add("FrameVisible", &C::FrameVisible, &C::SetFrameVisible).Default(0);
    b.Add("FrameColor", TypeInfoColor(), &C::FrameColor, &C::SetFrameColor).Default(6956042);
}

TOxHotTrackOptions::TOxHotTrackOptions(TPersistent* owner) : TOxPersistentProperty(owner) {}

template <class T> void TOxHotTrackOptions::Change(T& field, T value, const char* name) {
    if (field == value) return;
    Changing();
    ChangingProperty(name);
    field = value;
    ChangedProperty(name);
    Changed();
}

void TOxHotTrackOptions::SetEnabled(bool value) {
    Change(enabled_, value, "Enabled");
}

void TOxHotTrackOptions::SetColor(TColor value) {
    Change(color_, value, "Color");
}

void TOxHotTrackOptions::SetFrameVisible(bool value) {
    Change(frameVisible_, value, "FrameVisible");
}

void TOxHotTrackOptions::SetFrameColor(TColor value) {
    Change(frameColor_, value, "FrameColor");
}

void TOxHotTrackOptions::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TOxHotTrackOptions*>(source);
    if (!other) {
        TOxPersistentProperty::Assign(source);
        return;
    }
    BeginUpdate();
    try {
        SetEnabled(other->Enabled());
        SetColor(other->Color());
        SetFrameVisible(other->FrameVisible());
        SetFrameColor(other->FrameColor());
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}
