#pragma once
// Markup text of chart texts: titles, legend items, marks and axis labels written with a small
// set of HTML tags (line breaks, bold, italic, font name, size and colour, headings, sub- and
// superscript, centring, rules, pictures, four entities), drawn on or measured with a chart
// canvas.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/exception.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

class TFont;
class TGraphic;
class TStringList;
class TVexCanvas;

// The reader's error: a "<" without its ">", an unknown FONT attribute or weight.
LUMETRA_EXCEPTION(HtmlParserException, Exception);

// Draws the text with its top-left corner at (x, y). The canvas font, pen and brush keep what
// the tags last set. Errors raise (HtmlParserException, EConvertError for a bad number) once
// whatever came before them is drawn.
void RenderMarkupText(TVexCanvas& canvas, int x, int y, const std::string& text);
// The size the text takes, read as RenderMarkupText reads it but without drawing.
TSize MeasureMarkupText(TVexCanvas& canvas, const std::string& text);
// Draws a chart text as markup or, when it does not read as markup (a stray "<", an unknown
// FONT attribute, a bad number), plainly in the font it came with: a chart never goes blank
// over one of its texts.
void RenderMarkupTextOrPlain(TVexCanvas& canvas, int x, int y, const std::string& text);
// The size RenderMarkupTextOrPlain gives the text: its markup extent, or its plain size when it
// does not read as markup (the font then as it came).
TSize MeasureMarkupTextOrPlain(TVexCanvas& canvas, const std::string& text);

// Takes the next token off the front of rest: a tag up to its ">", or the text before the
// next "<". Empty when rest is empty.
std::string_view SplitMarkupToken(std::string_view& rest);

// A markup colour: a few names, "#RRGGBB", else a colour identifier or number; anything else
// raises EConvertError.
TColor MarkupColor(std::string_view value);
// The FONT tag that restores the font's size, name, colour and styles.
std::string MarkupFontState(const TFont& font);
// Applies a FONT tag ("<FONT size=+2 color=red>") to the font. An empty text changes nothing.
void ApplyMarkupFontTag(TFont& font, std::string_view tag);

// Where IMG pictures come from: the source as written in SRC, the graphic or null when there is
// none. The standard loader reads local files by their content; URLs, pipes and devices give
// null.
using TMarkupPictureLoader = std::function<std::unique_ptr<TGraphic>(const std::string& source)>;
std::unique_ptr<TGraphic> LoadMarkupPictureFile(const std::string& source);
// An empty loader restores the standard one.
void SetMarkupPictureLoader(TMarkupPictureLoader loader);

// The process-wide font-state and style-tag stacks every reading shares. They exist between
// the chart canvas module's start-up and its end; null otherwise.
TStringList* MarkupFontStates();
TStringList* MarkupStyleTags();
void InitializeMarkupLists();
void FinalizeMarkupLists();
