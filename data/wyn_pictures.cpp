#include "data/wyn_pictures.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "platform/core/text.h"

namespace {

// Pixel art: one character per pixel; "." is the background, which fills the bottom-left
// corner so that it serves as the transparent colour.
struct Picture {
    const char* name;
    std::initializer_list<std::string_view> rows;
};

TColor colourOf(char c) {
    switch (c) {
    case 'k':
        return clBlack;
    case 'w':
        return clWhite;
    case 'g':
        return clGray;
    case 's':
        return clSilver;
    case 'n':
        return clNavy;
    case 'b':
        return RGB(0x30, 0x60, 0xC0);
    case 'y':
        return RGB(0xF0, 0xD0, 0x60);
    case 'o':
        return RGB(0xC0, 0x90, 0x30);
    case 'r':
        return RGB(0xC0, 0x20, 0x20);
    case 'G':
        return RGB(0x20, 0x90, 0x30);
    default:
        return clFuchsia;
    }
}

const Picture kPictures[] = {
    {"TABLEIMAGE1",
     {"................", //
      "................", //
      "gggggggggggggggg", //
      "gbbbbbbbbbbbbbbg", //
      "gbbbbbbbbbbbbbbg", //
      "gggggggggggggggg", //
      "gwwwwgwwwwwgwwwg", //
      "gwwwwgwwwwwgwwwg", //
      "gggggggggggggggg", //
      "gwwwwgwwwwwgwwwg", //
      "gwwwwgwwwwwgwwwg", //
      "gggggggggggggggg", //
      "gwwwwgwwwwwgwwwg", //
      "gwwwwgwwwwwgwwwg", //
      "gggggggggggggggg", //
      "................"}},
    {"BTN_CLOSE",
     {"..........", //
      ".kk....kk.", //
      "..kk..kk..", //
      "...kkkk...", //
      "....kk....", //
      "...kkkk...", //
      "..kk..kk..", //
      ".kk....kk.", //
      ".........."}},
    {"BTN_MINI",
     {"..........", //
      "..........", //
      "..........", //
      "..........", //
      "..........", //
      "..........", //
      ".kkkkkkkk.", //
      ".kkkkkkkk.", //
      ".........."}},
    {"WYN_OPEN",
     {"................", //
      "................", //
      "................", //
      ".kkkk...........", //
      "kyyyyk..........", //
      "kyyyyykkkkkkk...", //
      "kyyyyyyyyyyyk...", //
      "kyyykkkkkkkkkkk.", //
      "kyykoooooooooook", //
      "kyykooooooooook.", //
      "kykoooooooooook.", //
      "kykooooooooook..", //
      "kkoooooooooook..", //
      "kkkkkkkkkkkkk...", //
      "................", //
      "................"}},
    {"WYN_SAVE",
     {"................", //
      ".nnnnnnnnnnnnnn.", //
      ".nnswwwwwwwwsnn.", //
      ".nnswwwwwwwwsnn.", //
      ".nnswwwwwwwwsnn.", //
      ".nnswwwwwwwwsnn.", //
      ".nnssssssssssnn.", //
      ".nnnnnnnnnnnnnn.", //
      ".nnnnnnnnnnnnnn.", //
      ".nnnsssssssnnnn.", //
      ".nnnsnnsssssnnn.", //
      ".nnnsnnsssssnnn.", //
      ".nnnsnnsssssnnn.", //
      "..nnnnnnnnnnnnn.", //
      "................", //
      "................"}},
    {"WYN_CLEAR",
     {"................", //
      "..ggggggggg.....", //
      "..gwwwwwwwgg....", //
      "..gwwwwwwwgwg...", //
      "..gwwwwwwwggggg.", //
      "..gwwwwwwwwwwwg.", //
      "..gwwwwwwwwwwwg.", //
      "..gwwwwwwwwwwwg.", //
      "..gwwwwwwwwwwwg.", //
      "..gwwwwwwwwwwwg.", //
      "..gwwwwwwwwwwwg.", //
      "..gwwwwwwwwwwwg.", //
      "..gwwwwwwwwwwwg.", //
      "..gwwwwwwwwwwwg.", //
      "..ggggggggggggg.", //
      "................"}},
    {"WYN_CANCEL",
     {"................", //
      "................", //
      "..rr........rr..", //
      "..rrr......rrr..", //
      "...rrr....rrr...", //
      "....rrr..rrr....", //
      ".....rrrrrr.....", //
      "......rrrr......", //
      "......rrrr......", //
      ".....rrrrrr.....", //
      "....rrr..rrr....", //
      "...rrr....rrr...", //
      "..rrr......rrr..", //
      "..rr........rr..", //
      "................", //
      "................"}},
    {"WYN_OK",
     {"................", //
      "................", //
      "................", //
      "............GG..", //
      "...........GGG..", //
      "..........GGG...", //
      ".........GGG....", //
      "..GG....GGG.....", //
      "..GGG..GGG......", //
      "...GGGGGG.......", //
      "....GGGG........", //
      ".....GG.........", //
      "................", //
      "................", //
      "................", //
      "................"}},
};

} // namespace

TBitmap wynPicture(const std::string& name) {
    for (const Picture& picture : kPictures) {
        if (!SameText(picture.name, name)) continue;
        const int height = static_cast<int>(picture.rows.size());
        const int width = static_cast<int>(picture.rows.begin()->size());
        TBitmap bitmap(width, height, pf24bit);
        TCanvas& canvas = bitmap.Canvas();
        int y = 0;
        for (std::string_view row : picture.rows) {
            for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x)
                canvas.SetPixel(x, y, colourOf(row[static_cast<std::size_t>(x)]));
            ++y;
        }
        return bitmap;
    }
    return {};
}
