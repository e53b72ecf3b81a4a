#include "report/event_types.h"

#include "platform/core/properties.h"

// Each type is defined once: a second definition of the same name would be a distinct type.
#define PGW_EVENT_TYPE(name)                                                                       \
    const TTypeInfo& name##Type() {                                                                \
        static const TTypeInfo& type = DefineStringType(#name);                                    \
        return type;                                                                               \
    }

PGW_EVENT_TYPE(TpgwNotifyEvent)
PGW_EVENT_TYPE(TpgwCloseQueryEvent)
PGW_EVENT_TYPE(TpgwKeyEvent)
PGW_EVENT_TYPE(TpgwKeyPressEvent)
PGW_EVENT_TYPE(TpgwMouseEvent)
PGW_EVENT_TYPE(TpgwMouseMoveEvent)
PGW_EVENT_TYPE(TpgwPreviewClickEvent)
PGW_EVENT_TYPE(TpgwRunDialogsEvent)
PGW_EVENT_TYPE(TpgwCalcHeightEvent)
PGW_EVENT_TYPE(TpgwCalcWidthEvent)
PGW_EVENT_TYPE(TpgwPrintCellEvent)
PGW_EVENT_TYPE(TpgwPrintHeaderEvent)

#undef PGW_EVENT_TYPE
