#pragma once
// Text as the markup the exports write can carry it: one helper per place text goes (XML or
// HTML content and attribute values, a CSS font family, a URL path). Report text comes from
// templates, data and scripts, so any of it may hold what would break the document.

#include <string>
#include <string_view>

// A character XML 1.0 allows in a document: tab, LF, CR, and from the blank up, less the
// surrogates, U+FFFE and U+FFFF.
bool IsXmlChar(char32_t c);

// UTF-8 text without the characters an XML document cannot hold at all (and without bytes
// that are no UTF-8), which no reference can spell either; the rest is unchanged.
std::string XmlSafeText(std::string_view utf8);

// XmlSafeText less what an HTML reader also takes for an error: DEL and the C1 controls
// (U+0080 to U+009F).
std::string HtmlSafeText(std::string_view utf8);

// Text that may stand inside markup content or an attribute value: XmlSafeText with "&", '"',
// "<" and ">" as entities.
std::string EscapeMarkup(std::string_view text);

// EscapeMarkup for an XML attribute value, with CR, LF and tab as character references so
// that a reader's attribute-value normalisation keeps them.
std::string EscapeXmlAttribute(std::string_view text);

// A font name as a CSS font-family value: as it stands when it is plain words (letters,
// digits, "-", "_", any non-ASCII character, single blanks between), otherwise a quoted string
// whose other characters are CSS escapes, so that nothing in it ends the rule, the style sheet
// or the element around it.
std::string CssFontFamily(std::string_view name);

// A path (folders split by "/") as a URL path: ASCII letters, digits, "-", ".", "_", "~" and
// "/" stay, every other byte becomes "%XX", so "#", "?", "%" and ":" in a name stay part of it.
std::string URLPathEncode(std::string_view path);
