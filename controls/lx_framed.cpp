#include "controls/lx_framed.h"

TColor LxStateColor(const TLxStateColors& colors, bool enabled, bool focused, bool readOnly) {
    if (!enabled) return colors.Disabled;
    if (focused) return readOnly && colors.ReadOnlyOnFocus ? colors.ReadOnly : colors.Focus;
    return readOnly ? colors.ReadOnly : colors.Normal;
}
