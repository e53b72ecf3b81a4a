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

// A link target as an exported document may carry it, so that a click on it never runs code
// wherever the document is mailed and opened: the target without the control characters a
// reader drops or might drop (C0, DEL, C1) and without the blanks around it, when it is
// relative (a path, "?query" or "#fragment") or names one of the schemes http, https, mailto,
// ftp and file, or a drive letter; empty otherwise ("javascript:", "vbscript:", "data:" and
// every other scheme). The scheme is judged as the most lenient reader would see it: character
// references decoded and every blank, control or invisible format character inside dropped, so
// "java&#09;script:" or "java\u200Bscript:" count as "javascript:". Every export that writes a
// link passes its target through here.
std::string SafeLinkTarget(std::string_view utf8);
