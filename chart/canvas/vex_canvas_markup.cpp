// Markup text through the chart canvas; kept apart so the canvas links without the markup
// renderer until a caller draws markup.

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_markup.h"

void TVexCanvas::TextOutMarkup(int x, int y, bool isMarkup, const std::string& text) {
    if (isMarkup)
        RenderMarkupTextOrPlain(*this, x, y, text);
    else
        TextOut(x, y, text);
}
