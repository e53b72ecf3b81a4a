#include "controls/ox_oxcore_utils.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/system_profile.h"

namespace {

// The byte offsets at which the characters (code points) of a UTF-8 text start, plus its size.
std::vector<std::size_t> charStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

} // namespace

// A file search would report the same single name; the path is never cut to a buffer and a
// component that does not exist is kept as written.
std::string OxLongPathName(const std::string& path) {
    return path;
}

std::string OxShortPathName(const std::string& path) {
    return path;
}

int ShellVersion() {
    return SystemProfile().ShellVersion;
}

std::string ShortenPath(TCanvas& canvas, const std::string& path, int maxWidth) {
    try {
        if (canvas.TextWidth(path) <= maxWidth) return path;
        const std::size_t sep = path.find_last_of("\\/");
        if (sep == std::string::npos) return path; // no folder part to shorten
        const std::string tail = path.substr(sep);
        const std::vector<std::size_t> starts = charStarts(std::string_view(path).substr(0, sep));
        // Drawn as DrawText draws a path ellipsis: as much of the front as fits, "...", then
        // the last part whole.
        std::size_t keep = starts.size() - 1;
        for (;;) {
            std::string candidate = path.substr(0, starts[keep]) + "..." + tail;
            if (keep == 0 || canvas.TextWidth(candidate) <= maxWidth) return candidate;
            --keep;
        }
    } catch (const std::exception&) {
        return path;
    }
}

std::string ShortenText(TCanvas& canvas, const std::string& text, int maxWidth) {
    const std::vector<std::size_t> starts = charStarts(text);
    const int length = static_cast<int>(starts.size()) - 1;
    std::string result = text;
    // The first cut takes two characters: the rule of the captions this mirrors.
    for (int i = 1; canvas.TextWidth(result) > maxWidth && i <= length;) {
        ++i;
        const int keep = std::max(0, length - i);
        result = text.substr(0, starts[static_cast<std::size_t>(keep)]) + "...";
    }
    return result;
}

std::string ExtractToken(std::string_view text, std::size_t& pos, std::string_view delimiters) {
    if (pos >= text.size()) {
        pos = text.size();
        return {};
    }
    const std::size_t end = text.find_first_of(delimiters, pos);
    std::string token(text.substr(pos, end == std::string_view::npos ? text.npos : end - pos));
    pos = end == std::string_view::npos ? text.size() : end + 1;
    return token;
}

int RectWidth(const TRect& r) {
    return std::abs(r.Right - r.Left);
}

int RectHeight(const TRect& r) {
    return std::abs(r.Bottom - r.Top);
}

int OxDrawText(TCanvas& canvas, const std::string& text, TRect& rect, unsigned flags) {
    return DrawText(canvas, text, rect, flags);
}
