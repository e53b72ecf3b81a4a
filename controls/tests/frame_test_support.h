#pragma once
// Shared by the framed controls' tests.

#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/color.h"

// The frame colours the tests set: each tells which state a control is painted in.
inline constexpr TColor kNormal = RGB(230, 255, 230);
inline constexpr TColor kFocus = RGB(0, 0, 200);
inline constexpr TColor kDisabled = RGB(90, 90, 90);

// Reads the frame properties older form files still hold (FrameFlat true, FrameFocusStyle
// fsGroove and, with flatStyle, FrameFlatStyle fsBump) into a framed control or controller.

inline void ReadObsoleteFrameProperties(TPersistent& target, bool flatStyle = false) {
    TMemoryStream stream;
    {
        TWriter w(stream);
        w.WriteStr("FrameFlat");
        w.WriteBoolean(true);
        w.WriteStr("FrameFocusStyle");
        w.WriteIdent("fsGroove");
        if (flatStyle) {
            w.WriteStr("FrameFlatStyle");
            w.WriteIdent("fsBump");
        }
    }
    stream.SetPosition(0);
    TReader r(stream);
    r.ReadPropertiesToEnd(target);
}
