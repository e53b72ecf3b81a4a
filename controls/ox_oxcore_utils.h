#pragma once
// Path, text, rectangle and drawing helpers of the open project's controls.

#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"

class TCanvas;

// The long and the short form of a path. Linux keeps one name per file, so both give the
// path itself, of any length.
std::string OxLongPathName(const std::string& path);
std::string OxShortPathName(const std::string& path);

// The shell's version, major << 16 | minor (the system profile's).
int ShellVersion();

// path with a middle part replaced by "..." so that it fits maxWidth pixels in the canvas's
// font (the file name is kept as long as possible); a path that fits, or one the canvas cannot
// measure, is returned unchanged.
std::string ShortenPath(TCanvas& canvas, const std::string& path, int maxWidth);

// Caption shortening: while text is wider than maxWidth, one more character is cut from its
// end and "..." appended (a text that never fits ends as "...").
std::string ShortenText(TCanvas& canvas, const std::string& text, int maxWidth);

// The characters from pos up to the next character of delimiters; pos moves past that
// delimiter (to the end when there is none). pos counts bytes from 0.
std::string ExtractToken(std::string_view text, std::size_t& pos, std::string_view delimiters);

// Width and height, whichever way round the rectangle was given.
int RectWidth(const TRect& r);
int RectHeight(const TRect& r);

// DrawText of a string that stays as it is (no DT_MODIFYSTRING); answers the text height.
int OxDrawText(TCanvas& canvas, const std::string& text, TRect& rect, unsigned flags);
