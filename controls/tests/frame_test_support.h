#pragma once
// Reads the frame properties older form files still hold (FrameFlat true, FrameFocusStyle
// fsGroove and, with flatStyle, FrameFlatStyle fsBump) into a framed control or controller.

#include "platform/core/property_stream.h"
#include "platform/core/stream.h"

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
