#pragma once
// A memo's tagged text as HTML content. Only the tags the memo itself draws become elements,
// written out fresh and balanced, never copied: memo text comes from templates, databases and
// scripts, and whatever else looks like markup in it is shown as the text it is.

#include <string>
#include <string_view>

// text: UTF-8 free of what no HTML document can hold (HtmlSafeText). The tag state runs on
// across lines as it does on the page; each CR LF becomes <br>, a lone LF goes, a lone CR
// stays. Bold, italic, underline, strike-out, sub- and superscript keep their elements, the
// memo's no-wrap span becomes a white-space style and a font tag a colour in #RRGGBB.
std::string MemoTagsToHtml(std::string_view text);
