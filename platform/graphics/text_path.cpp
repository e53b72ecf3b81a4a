// TCanvas::TextPath: text as glyph outlines, placed exactly where the painter backends draw
// its glyphs.

#include <QPainterPath>
#include <QRawFont>
#include <QTransform>
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/graphics/canvas.h"
#include "platform/graphics/font_engine_p.h"
#include "platform/graphics/path_p.h"

TPath TCanvas::TextPath(int x, int y, std::string_view utf8) {
    return TextPathW(x, y, Utf8ToUtf16Lenient(utf8));
}

TPath TCanvas::TextPathW(int x, int y, std::u16string_view text) {
    const std::vector<int> advances = OwnAdvances(text);
    int total = 0;
    for (int a : advances)
        total += a;
    const TFontData& font = font_.Data();
    TPoint pen = penPos_;
    AlignTextOrigin(textAlign_, pen, x, y, total, font);
    if (textAlign_ & TA_UPDATECP)
        penPos_ = pen;
    else
        penPos_ = {x + total, y};

    auto measurer = TFontMeasurer::ForFont(font);
    const auto& impl = measurer->Internals();
    const TTextMetric& m = measurer->Metrics();
    QPainterPath outline;
    std::map<const FontFace*, QRawFont> raws;
    int at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const int cell = at;
        at += advances[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            at += advances[++i];
        }
        if (c < 0x20) continue;
        const auto glyph = impl.Resolve(c);
        if (glyph.index == 0) continue;
        auto found = raws.find(glyph.face);
        if (found == raws.end()) {
            std::lock_guard lock(glyph.face->mutex);
            QRawFont raw = glyph.face->raw;
            raw.setPixelSize(impl.em);
            found = raws.emplace(glyph.face, raw).first;
        }
        QPainterPath g = found->second.pathForGlyph(glyph.index);
        g.translate(cell, m.Ascent);
        outline.addPath(g);
    }
    const FontFace& face = *impl.primary;
    auto bar = [&](int position, int size) {
        const int thickness = std::max(1, face.Scale(size, impl.em));
        const int top = m.Ascent - face.Scale(position, impl.em) - thickness / 2;
        outline.addRect(0, top, total, thickness);
    };
    if (font.Style.Contains(fsUnderline)) bar(face.underlinePosition, face.underlineThickness);
    if (font.Style.Contains(fsStrikeOut)) bar(face.strikeoutPosition, face.strikeoutSize);

    QTransform place;
    place.translate(x, y);
    if (font.Orientation % 3600 != 0) place.rotate(-font.Orientation / 10.0);
    return FromPainterPath(place.map(outline));
}
