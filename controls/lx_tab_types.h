#pragma once
// The value types the tab strip's pieces share: layout, shapes, painting, the strip buttons
// and the controls themselves. Enumerator names are part of the streamed form format.

#include <cstdint>

#include "platform/core/exception.h"

class TTypeInfo;

enum TLxTabStyle : std::uint8_t {
    tsSingleSlant,
    tsDoubleSlant,
    tsCutCorner,
    tsRoundCorners,
    tsBackSlant,
    tsSquareCorners
};
enum TLxTabSequence : std::uint8_t { tsStandard, tsReverse };
enum TLxTabOrientation : std::uint8_t { toTop, toLeft, toBottom, toRight };
enum TLxImagePosition : std::uint8_t { ipLeft, ipTop, ipRight, ipBottom, ipBack, ipStretch };
// Scoped: the report's text alignments own the bare names haLeft and vaTop.
enum class TLxHorizontalAlignment : std::uint8_t { haLeft, haCenter, haRight };
enum class TLxVerticalAlignment : std::uint8_t { vaTop, vaCenter, vaBottom };
enum TLxTabHotTrackStyle : std::uint8_t { htsTab, htsText, htsTabBar };
enum TLxTabHotTrackColorSource : std::uint8_t { htcsTabColor, htcsHotTrackColorProp };
enum TLxTextStyle : std::uint8_t { tsHotTrack, tsSelected, tsUnselected, tsDisabled };

// Failures of the tab and page controls.
LUMETRA_EXCEPTION(ELxTabControlError, Exception);

// The property types, for the published-property tables.
const TTypeInfo& TypeInfoLxTabStyle();
const TTypeInfo& TypeInfoLxTabSequence();
const TTypeInfo& TypeInfoLxTabOrientation();
const TTypeInfo& TypeInfoLxImagePosition();
const TTypeInfo& TypeInfoLxHorizontalAlignment();
const TTypeInfo& TypeInfoLxVerticalAlignment();
const TTypeInfo& TypeInfoLxTabHotTrackStyle();
const TTypeInfo& TypeInfoLxTabHotTrackColorSource();
