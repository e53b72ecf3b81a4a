// The designer's button strip: the pictures of its toolbars, menus, editors and trees.

#include "tools/preview-images/icons.h"

namespace {

using namespace icon_colors;
using Pen = TIconPen;

struct DesignerButtonIcon {
    int Index;
    void (*Draw)(Pen&);
};

// Small shared pieces.
void buttonFolder(Pen& p, std::uint32_t body, std::uint32_t edge) {
    p.Box(1, 3, 6, 5, body, edge);
    p.Box(1, 5, 14, 13, body, edge);
}
void buttonTable(Pen& p, int x0, int y0, int x1, int y1, std::uint32_t head) {
    p.Box(x0, y0, x1, y1, white, dark);
    p.Fill(x0 + 1, y0 + 1, x1 - 1, y0 + 2, head);
    for (int y = y0 + 5; y < y1; y += 3)
        p.Line(x0, y, x1, y, silver);
    p.Line((x0 + x1) / 2, y0 + 3, (x0 + x1) / 2, y1, silver);
}
void buttonColorBar(Pen& p, std::uint32_t c) {
    p.Fill(1, 13, 14, 15, c);
}
// Horizontal text alignment: lines of lengths set by left/right insets.
void buttonTextLines(Pen& p, int mode) {
    for (int i = 0; i < 5; ++i) {
        const int y = 2 + i * 3;
        const int len = i % 2 ? 8 : 12;
        int x0 = 2, x1 = 13;
        if (mode == 0) x1 = x0 + len - 1;
        if (mode == 1) x0 = 2 + (12 - len) / 2, x1 = x0 + len - 1;
        if (mode == 2) x0 = 13 - len + 1;
        if (mode == 3 && i == 4) x1 = 8;
        p.Line(x0, y, x1, y, black);
    }
}
// Vertical text alignment: a box with a band of lines at the top, middle or bottom.
void buttonVAlign(Pen& p, int y) {
    p.Box(1, 1, 14, 14, white, grey);
    p.Line(4, y, 11, y, black);
    p.Line(3, y + 2, 12, y + 2, black);
    p.Line(5, y + 4, 10, y + 4, black);
}
// A frame whose edges are dotted except the solid ones (bits: 1 top, 2 bottom, 4 left, 8 right).
void buttonFrameSides(Pen& p, int solid) {
    for (int i = 2; i <= 13; i += 2) {
        p.Px(i, 2, grey);
        p.Px(i, 13, grey);
        p.Px(2, i, grey);
        p.Px(13, i, grey);
    }
    if (solid & 1) p.Fill(1, 1, 14, 2, black);
    if (solid & 2) p.Fill(1, 13, 14, 14, black);
    if (solid & 4) p.Fill(1, 1, 2, 14, black);
    if (solid & 8) p.Fill(13, 1, 14, 14, black);
}
// Alignment of several objects: a long and a short bar lined up at the start, the centre or the
// end, and the guide they meet.
void buttonAlignBars(Pen& p, bool vertical, int where) {
    auto put = [&](int a0, int b0, int a1, int b1, std::uint32_t fill) {
        if (vertical)
            p.Box(b0, a0, b1, a1, fill, navy);
        else
            p.Box(a0, b0, a1, b1, fill, navy);
    };
    const int s0 = where == 0 ? 2 : where == 1 ? 5 : 8;
    put(2, 2, 13, 5, sky);
    put(s0, 9, s0 + 5, 12, lightGreen);
    const int guide = where == 0 ? 1 : where == 1 ? 7 : 14;
    if (vertical)
        p.Line(0, guide, 15, guide, red);
    else
        p.Line(guide, 0, guide, 15, red);
}
void buttonCurvedArrow(Pen& p, int dir) {
    // An arc from the far side over the top and down, the head on the near side.
    const int s = dir < 0 ? 1 : -1; // mirrored for redo
    auto X = [&](int x) { return s > 0 ? x : 15 - x; };
    p.Line(X(4), 6, X(9), 6, navy);
    p.Line(X(4), 7, X(9), 7, navy);
    p.Line(X(10), 7, X(12), 9, navy);
    p.Line(X(10), 6, X(13), 9, navy);
    p.Line(X(12), 10, X(12), 13, navy);
    p.Line(X(13), 10, X(13), 13, navy);
    p.Polygon({{double(X(5)), 2}, {double(X(5)), 11}, {double(X(1)), 6.5}}, navy);
}
void buttonPencil(Pen& p, int ox, int oy) {
    for (int i = 0; i < 2; ++i)
        p.Line(ox + 12 - i, oy + 1, ox + 5 - i, oy + 8, pencil);
    p.Line(ox + 13, oy + 2, ox + 6, oy + 9, folderDark);
    p.Line(ox + 11, oy + 0, ox + 13, oy + 2, red);
    p.Px(ox + 4, oy + 10, black);
    p.Px(ox + 5, oy + 9, black);
}
void buttonPlay(Pen& p, std::uint32_t c) {
    p.Polygon({{4, 2}, {4, 13}, {12, 7.5}}, c);
}
void buttonGlasses(Pen& p) {
    p.Ring(4, 6, 3, dark, glass);
    p.Ring(11, 6, 3, dark, glass);
    p.Line(7, 5, 8, 5, dark);
}

const DesignerButtonIcon designerButtonIcons[] = {
    {0, // new report: a blank page with a spark
     [](Pen& p) {
         p.Page(2, 1, 12, 14);
         p.Plus(12, 4, 3, orange);
         p.Px(12, 4, yellow);
     }},
    {1, // open: a folder opening
     [](Pen& p) {
         buttonFolder(p, folder, folderDark);
         p.Polygon({{4, 8}, {15, 8}, {13, 13}, {2, 13}}, 0xFFFFE490u);
         p.Line(4, 8, 15, 8, folderDark);
         p.Line(15, 8, 13, 13, folderDark);
         p.Line(2, 13, 13, 13, folderDark);
     }},
    {2, // save: a diskette
     [](Pen& p) {
         p.Box(1, 1, 14, 14, navy, black);
         p.Box(4, 1, 11, 6, white, black);
         p.Fill(9, 2, 10, 5, navy);
         p.Box(3, 9, 12, 14, silver, black);
         p.Line(5, 11, 10, 11, grey);
     }},
    {3, // preview: a page under a magnifier
     [](Pen& p) {
         p.Page(1, 1, 10, 14);
         p.Lines(3, 8, 4, 12);
         p.Ring(10, 9, 3, dark, glass);
         p.Line(12, 12, 15, 15, dark);
         p.Line(13, 12, 15, 14, dark);
     }},
    {4, // build the query: a table and a wand
     [](Pen& p) {
         buttonTable(p, 1, 1, 11, 11, blue);
         p.Line(8, 15, 15, 8, brown);
         p.Line(9, 15, 15, 9, brown);
         p.Plus(14, 4, 2, orange);
     }},
    {5, // cut: scissors
     [](Pen& p) {
         p.Line(5, 1, 10, 9, dark);
         p.Line(10, 1, 5, 9, dark);
         p.Ring(4, 12, 2, red, white);
         p.Ring(11, 12, 2, red, white);
     }},
    {6, // copy: two pages
     [](Pen& p) {
         p.Page(1, 1, 8, 10);
         p.Lines(3, 6, 4, 8);
         p.Page(6, 5, 14, 15);
         p.Lines(8, 12, 8, 13);
     }},
    {7, // paste: a clipboard with a page
     [](Pen& p) {
         p.Box(1, 2, 11, 14, 0xFFC89A58u, brown);
         p.Box(4, 1, 8, 3, silver, dark);
         p.Page(6, 6, 14, 15);
         p.Lines(8, 12, 9, 13);
     }},
    {8, [](Pen& p) { buttonCurvedArrow(p, -1); }}, // undo
    {9, [](Pen& p) { buttonCurvedArrow(p, 1); }},  // redo
    {10,                                           // bold
     [](Pen& p) {
         p.Glyph(3, 2,
                 {"#######.", ".##...##", ".##...##", ".######.", ".##...##", ".##...##",
                  ".##...##", "#######."},
                 black);
     }},
    {11, // italic
     [](Pen& p) {
         p.Line(6, 2, 11, 2, black);
         p.Line(3, 13, 8, 13, black);
         p.Line(9, 2, 5, 13, black);
         p.Line(10, 2, 6, 13, black);
     }},
    {12, // underline
     [](Pen& p) {
         p.Glyph(3, 1,
                 {"##...##", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#...#.",
                  "..###.."},
                 black);
         p.Fill(2, 12, 12, 13, navy);
     }},
    {13, // font colour: an A over a red bar
     [](Pen& p) {
         p.Line(3, 11, 7, 1, black);
         p.Line(8, 1, 12, 11, black);
         p.Line(5, 7, 10, 7, black);
         p.Line(7, 1, 8, 1, black);
         buttonColorBar(p, red);
     }},
    {14, // font: a large and a small A
     [](Pen& p) {
         p.Line(1, 13, 5, 2, navy);
         p.Line(6, 2, 10, 13, navy);
         p.Line(3, 9, 8, 9, navy);
         p.Line(5, 2, 6, 2, navy);
         p.Glyph(10, 8, {".#.", "#.#", "###", "#.#", "#.#"}, black);
     }},
    {15, // highlight: a marker over a yellow stroke
     [](Pen& p) {
         p.Fill(1, 11, 14, 14, yellow);
         p.Polygon({{9, 1}, {13, 5}, {7, 11}, {3, 11}, {3, 7}}, teal);
         p.Line(3, 11, 7, 11, dark);
         p.Line(9, 1, 13, 5, dark);
         p.Glyph(4, 12, {"#.#.#.#", ".#.#.#."}, orange);
     }},
    {16, // rotate: an A and a turning arrow
     [](Pen& p) {
         p.Line(1, 14, 4, 6, black);
         p.Line(5, 6, 8, 14, black);
         p.Line(3, 11, 6, 11, black);
         p.Oval(6, 1, 14, 9, blue, IconMaskPixel);
         p.Fill(6, 5, 10, 9, IconMaskPixel);
         p.Polygon({{4, 4}, {8, 4}, {6, 7}}, blue);
     }},
    {17, [](Pen& p) { buttonTextLines(p, 0); }}, // text left
    {18, [](Pen& p) { buttonTextLines(p, 1); }}, // text centred
    {19, [](Pen& p) { buttonTextLines(p, 2); }}, // text right
    {20, [](Pen& p) { buttonTextLines(p, 3); }}, // text justified
    {21, [](Pen& p) { buttonVAlign(p, 3); }},    // text at the top
    {22, [](Pen& p) { buttonVAlign(p, 6); }},    // text in the middle
    {23, [](Pen& p) { buttonVAlign(p, 8); }},    // text at the bottom
    {24, [](Pen& p) { buttonFrameSides(p, 1); }},
    {25, [](Pen& p) { buttonFrameSides(p, 2); }},
    {26, [](Pen& p) { buttonFrameSides(p, 4); }},
    {27, [](Pen& p) { buttonFrameSides(p, 8); }},
    {28, [](Pen& p) { buttonFrameSides(p, 15); }},
    {29, [](Pen& p) { buttonFrameSides(p, 0); }},
    {30, // shadow: a box with its dark shadow
     [](Pen& p) {
         p.Fill(4, 4, 14, 14, dark);
         p.Box(1, 1, 11, 11, white, black);
     }},
    {31, // fill colour: a tipping bucket over a yellow bar
     [](Pen& p) {
         p.Polygon({{2, 5}, {7, 0}, {12, 5}, {7, 10}}, silver);
         p.Line(2, 5, 7, 0, dark);
         p.Line(7, 0, 12, 5, dark);
         p.Line(12, 5, 7, 10, dark);
         p.Line(7, 10, 2, 5, dark);
         p.Fill(12, 6, 13, 9, blue);
         buttonColorBar(p, yellow);
     }},
    {32, // frame colour: a square outline over a blue bar
     [](Pen& p) {
         p.Frame(2, 1, 13, 10, black);
         p.Frame(3, 2, 12, 9, black);
         buttonColorBar(p, blue);
     }},
    {33, // frame style: solid, dashed and dotted lines
     [](Pen& p) {
         p.Fill(1, 2, 14, 3, black);
         for (int x = 1; x <= 14; x += 4)
             p.Fill(x, 7, x + 2, 8, black);
         for (int x = 1; x <= 14; x += 2)
             p.Px(x, 12, black);
     }},
    {34, // set to grid: a box whose corner sits on the grid
     [](Pen& p) {
         for (int y = 1; y <= 14; y += 4)
             for (int x = 1; x <= 14; x += 4)
                 p.Px(x, y, dark);
         p.Box(5, 5, 13, 13, sky, navy);
         p.Px(5, 5, red);
     }},
    {35, // query builder: two linked tables
     [](Pen& p) {
         buttonTable(p, 0, 1, 6, 9, green);
         buttonTable(p, 9, 6, 15, 14, green);
         p.Line(6, 5, 9, 10, red);
     }},
    {36, [](Pen& p) { buttonAlignBars(p, false, 0); }}, // align left edges
    {37, [](Pen& p) { buttonAlignBars(p, false, 1); }}, // align horizontal centres
    {38, [](Pen& p) { buttonAlignBars(p, false, 2); }}, // align right edges
    {39, [](Pen& p) { buttonAlignBars(p, true, 0); }},  // align tops
    {40, [](Pen& p) { buttonAlignBars(p, true, 1); }},  // align vertical centres
    {41, [](Pen& p) { buttonAlignBars(p, true, 2); }},  // align bottoms
    {42,                                                // space horizontally
     [](Pen& p) {
         p.Box(0, 5, 3, 10, sky, navy);
         p.Box(6, 5, 9, 10, sky, navy);
         p.Box(12, 5, 15, 10, sky, navy);
         p.Line(4, 2, 5, 2, red);
         p.Line(10, 2, 11, 2, red);
         p.Line(4, 13, 5, 13, red);
         p.Line(10, 13, 11, 13, red);
     }},
    {43, // space vertically
     [](Pen& p) {
         p.Box(5, 0, 10, 3, sky, navy);
         p.Box(5, 6, 10, 9, sky, navy);
         p.Box(5, 12, 10, 15, sky, navy);
         p.Line(2, 4, 2, 5, red);
         p.Line(2, 10, 2, 11, red);
         p.Line(13, 4, 13, 5, red);
         p.Line(13, 10, 13, 11, red);
     }},
    {44, // centre horizontally in the band
     [](Pen& p) {
         p.Frame(0, 3, 15, 12, grey);
         p.Box(5, 5, 10, 10, sky, navy);
         p.Line(1, 7, 4, 7, red);
         p.Line(11, 7, 14, 7, red);
         p.Line(1, 8, 4, 8, red);
         p.Line(11, 8, 14, 8, red);
     }},
    {45, // centre vertically in the band
     [](Pen& p) {
         p.Frame(3, 0, 12, 15, grey);
         p.Box(5, 5, 10, 10, sky, navy);
         p.Line(7, 1, 7, 4, red);
         p.Line(7, 11, 7, 14, red);
         p.Line(8, 1, 8, 4, red);
         p.Line(8, 11, 8, 14, red);
     }},
    {46, // same width
     [](Pen& p) {
         p.Box(2, 1, 13, 5, sky, navy);
         p.Box(2, 10, 13, 14, lightGreen, navy);
         p.Line(2, 7, 13, 7, red);
         p.Line(3, 6, 3, 8, red);
         p.Line(12, 6, 12, 8, red);
     }},
    {47, // same height
     [](Pen& p) {
         p.Box(1, 2, 5, 13, sky, navy);
         p.Box(10, 2, 14, 13, lightGreen, navy);
         p.Line(7, 2, 7, 13, red);
         p.Line(6, 3, 8, 3, red);
         p.Line(6, 12, 8, 12, red);
     }},
    {48, // show grid: a field of dots
     [](Pen& p) {
         for (int y = 1; y <= 14; y += 3)
             for (int x = 1; x <= 14; x += 3)
                 p.Px(x, y, navy);
     }},
    {49, // align to grid: a box pulled onto the dots
     [](Pen& p) {
         for (int y = 1; y <= 14; y += 3)
             for (int x = 1; x <= 14; x += 3)
                 p.Px(x, y, grey);
         p.Box(4, 4, 10, 10, lightGreen, green);
         p.Line(12, 12, 15, 15, red);
         p.Polygon({{10, 10}, {13, 10}, {10, 13}}, red);
     }},
    {50, // new page: a page with a green plus
     [](Pen& p) {
         p.Page(1, 1, 10, 14);
         p.Lines(3, 8, 5, 9);
         p.Fill(9, 10, 15, 12, green);
         p.Fill(11, 8, 13, 14, green);
     }},
    {51, // delete: a waste bin
     [](Pen& p) {
         p.Fill(3, 2, 12, 3, dark);
         p.Fill(6, 1, 9, 1, dark);
         p.Polygon({{4, 4}, {11, 4}, {10, 14}, {5, 14}}, silver);
         p.Line(4, 4, 5, 14, dark);
         p.Line(11, 4, 10, 14, dark);
         p.Line(5, 14, 10, 14, dark);
         p.Line(7, 6, 7, 12, grey);
         p.Line(9, 6, 9, 12, grey);
     }},
    {52, // function: f(x)
     [](Pen& p) {
         p.Glyph(1, 2, {"..##", ".#..", ".#..", "###.", ".#..", ".#..", ".#..", ".#..", "#..."},
                 navy);
         p.Glyph(6, 4, {".#", "#.", "#.", "#.", "#.", ".#"}, black);
         p.Glyph(8, 6, {"#.#", "#.#", ".#.", "#.#", "#.#"}, red);
         p.Glyph(12, 4, {"#.", ".#", ".#", ".#", ".#", "#."}, black);
     }},
    {53, // data: stacked rows of a data set
     [](Pen& p) {
         for (int row = 0; row < 3; ++row)
             p.Box(2, 2 + row * 4, 14, 5 + row * 4, 0xFFE0A730u, 0xFF005080u);
     }},
    {54, // a field of a data set
     [](Pen& p) {
         p.Box(2, 5, 14, 11, white, 0xFF005080u);
         p.Box(2, 5, 6, 11, 0xFFE0A730u, 0xFF005080u);
     }},
    {55, // cancel: a red cross
     [](Pen& p) { p.Cross(3, 3, 10, red); }},
    {56, // OK: a green tick
     [](Pen& p) {
         for (int t = 0; t < 2; ++t) {
             p.Line(2, 8 + t, 6, 12 + t, green);
             p.Line(6, 12 + t, 13, 4 + t, green);
         }
     }},
    {57, // insert expression: brackets around a value
     [](Pen& p) {
         p.Glyph(1, 2,
                 {"###", "#..", "#..", "#..", "#..", "#..", "#..", "#..", "#..", "#..", "###"},
                 navy);
         p.Glyph(12, 2,
                 {"###", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "###"},
                 navy);
         p.Glyph(5, 5, {"#.#", "#.#", ".#.", "#.#", "#.#"}, red);
         p.Px(6, 11, red);
     }},
    {58, // aggregate: a sum sign
     [](Pen& p) {
         p.Line(3, 2, 12, 2, navy);
         p.Line(3, 13, 12, 13, navy);
         p.Line(3, 2, 8, 7, navy);
         p.Line(3, 3, 7, 7, navy);
         p.Line(8, 8, 3, 13, navy);
         p.Line(7, 8, 3, 12, navy);
         p.Line(12, 2, 12, 4, navy);
         p.Line(12, 11, 12, 13, navy);
     }},
    {59, // display format: a number with its decimals
     [](Pen& p) {
         p.Digit(1, 5, 0, black);
         p.Px(5, 9, red);
         p.Digit(7, 5, 0, black);
         p.Digit(11, 5, 0, black);
         p.Line(1, 12, 14, 12, blue);
     }},
    {60, // word wrap: lines and a return arrow
     [](Pen& p) {
         p.Line(1, 2, 13, 2, black);
         p.Line(1, 6, 12, 6, black);
         p.Line(12, 6, 13, 7, black);
         p.Line(13, 7, 13, 9, black);
         p.Line(13, 9, 12, 10, black);
         p.Line(7, 10, 12, 10, black);
         p.Polygon({{8, 8}, {8, 12}, {5, 10}}, black);
         p.Line(1, 10, 4, 10, black);
         p.Line(1, 14, 9, 14, black);
     }},
    {61, // clear: an eraser
     [](Pen& p) {
         p.Polygon({{1, 10}, {8, 3}, {14, 9}, {8, 15}, {6, 15}}, pink);
         p.Polygon({{1, 10}, {4, 7}, {10, 13}, {8, 15}, {6, 15}}, 0xFF6080E0u);
         p.Line(1, 10, 8, 3, dark);
         p.Line(8, 3, 14, 9, dark);
         p.Line(14, 9, 8, 15, dark);
     }},
    {62, // position: a cross at a point
     [](Pen& p) {
         p.Line(8, 1, 8, 15, black);
         p.Line(1, 8, 15, 8, black);
         p.Box(6, 6, 10, 10, red, black);
     }},
    {63, // size: a frame with its corner handle
     [](Pen& p) {
         p.Box(1, 1, 12, 12, white, black);
         p.Box(11, 11, 14, 14, black, black);
     }},
    {64, [](Pen& p) { buttonPlay(p, green); }}, // run
    {65,                                        // step: an arrow over a line into it
     [](Pen& p) {
         p.Oval(2, 2, 12, 12, blue, IconMaskPixel);
         p.Fill(2, 7, 12, 12, IconMaskPixel);
         p.Polygon({{9, 6}, {14, 6}, {11.5, 10}}, blue);
         p.Fill(6, 11, 9, 14, navy);
     }},
    {66, // category: a closed folder
     [](Pen& p) {
         p.Box(1, 2, 7, 5, 0xFFFFC000u, 0xFF806000u);
         p.Box(1, 4, 15, 14, 0xFFFFC000u, 0xFF806000u);
         p.Line(2, 5, 14, 5, 0xFFFFE080u);
     }},
    {67, // stop
     [](Pen& p) { p.Box(3, 3, 12, 12, red, 0xFF801010u); }},
    {68, // edit: a pencil
     [](Pen& p) { buttonPencil(p, 1, 2); }},
    {69, // edit the list: a list and a pencil
     [](Pen& p) {
         p.Box(0, 1, 9, 14, white, dark);
         p.Lines(2, 7, 3, 11);
         buttonPencil(p, 2, 4);
     }},
    {70, // evaluate: a calculator
     [](Pen& p) {
         p.Box(2, 0, 13, 15, silver, dark);
         p.Box(4, 2, 11, 5, lightGreen, dark);
         for (int y = 7; y <= 13; y += 3)
             for (int x = 4; x <= 10; x += 3)
                 p.Fill(x, y, x + 1, y + 1, x == 10 && y == 13 ? red : dark);
     }},
    {71, // breakpoint: a red dot
     [](Pen& p) { p.Ring(7, 7, 5, 0xFF801010u, red); }},
    {72, // data set: a table
     [](Pen& p) { buttonTable(p, 1, 2, 14, 13, 0xFFE0A730u); }},
    {73, // property: a small tagged box
     [](Pen& p) {
         p.Box(3, 3, 12, 12, sky, navy);
         p.Glyph(6, 5, {"##.", "#.#", "##.", "#..", "#.."}, navy);
     }},
    {74, // other member: a grey block
     [](Pen& p) {
         p.Polygon({{3, 6}, {8, 3}, {13, 6}, {13, 11}, {8, 14}, {3, 11}}, silver);
         p.Line(3, 6, 8, 9, dark);
         p.Line(13, 6, 8, 9, dark);
         p.Line(8, 9, 8, 14, dark);
     }},
    {75, // run to the cursor: play and a text cursor
     [](Pen& p) {
         p.Polygon({{1, 3}, {1, 12}, {8, 7.5}}, green);
         p.Line(12, 2, 12, 13, black);
         p.Line(10, 2, 14, 2, black);
         p.Line(10, 13, 14, 13, black);
     }},
    {76, // bullets
     [](Pen& p) {
         for (int y = 2; y <= 12; y += 5) {
             p.Fill(1, y, 3, y + 2, navy);
             p.Line(6, y + 1, 14, y + 1, black);
         }
     }},
    {77, // shadow colour: a shadowed box over a grey bar
     [](Pen& p) {
         p.Fill(5, 4, 13, 11, grey);
         p.Box(2, 1, 10, 8, white, black);
         buttonColorBar(p, dark);
     }},
    {78, // class: an orange box with a lid
     [](Pen& p) {
         p.Box(2, 5, 13, 14, orange, brown);
         p.Polygon({{2, 5}, {5, 2}, {15, 2}, {13, 5}}, 0xFFFFC080u);
         p.Line(13, 5, 15, 2, brown);
         p.Line(15, 2, 15, 11, brown);
         p.Line(13, 14, 15, 11, brown);
     }},
    {79, // event: a flash
     [](Pen& p) {
         p.Polygon({{9, 0}, {3, 9}, {7, 9}, {5, 15}, {12, 6}, {8, 6}}, orange);
     }},
    {80, // variable: a label holding x =
     [](Pen& p) {
         p.Box(0, 3, 15, 12, 0xFFFFF0C0u, brown);
         p.Glyph(2, 5, {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}, navy);
         p.Fill(9, 6, 13, 6, dark);
         p.Fill(9, 9, 13, 9, dark);
     }},
    {81, // group: two boxes in a dashed frame
     [](Pen& p) {
         for (int i = 0; i <= 15; i += 2) {
             p.Px(i, 0, grey);
             p.Px(i, 15, grey);
             p.Px(0, i, grey);
             p.Px(15, i, grey);
         }
         p.Box(2, 2, 8, 8, sky, navy);
         p.Box(6, 6, 13, 13, lightGreen, green);
     }},
    {82, // ungroup: two boxes apart
     [](Pen& p) {
         p.Box(0, 0, 6, 6, sky, navy);
         p.Box(9, 9, 15, 15, lightGreen, green);
         p.Line(8, 3, 12, 3, grey);
         p.Line(3, 8, 3, 12, grey);
     }},
    {83, // new dialog: a window with a green plus
     [](Pen& p) {
         p.Box(0, 1, 12, 12, light, dark);
         p.Fill(1, 2, 11, 3, blue);
         p.Fill(8, 10, 15, 12, green);
         p.Fill(10, 8, 13, 14, green);
     }},
    {84, // delete page: a page with a red cross
     [](Pen& p) {
         p.Page(1, 1, 10, 14);
         p.Lines(3, 8, 5, 9);
         p.Cross(9, 9, 6, red);
     }},
    {85, // page settings: a page with its margins and a ruler
     [](Pen& p) {
         p.Page(3, 1, 13, 14);
         for (int i = 4; i <= 12; i += 2) {
             p.Px(5, i, blue);
             p.Px(11, i, blue);
             p.Px(i + 1, 4, blue);
         }
         p.Box(1, 10, 8, 14, pencil, folderDark);
         for (int x = 2; x <= 7; x += 2)
             p.Px(x, 11, black);
     }},
    {86, // bring to front
     [](Pen& p) {
         p.Box(0, 0, 8, 8, silver, grey);
         p.Box(7, 7, 15, 15, silver, grey);
         p.Box(4, 4, 11, 11, sky, navy);
     }},
    {87, // send to back
     [](Pen& p) {
         p.Box(4, 4, 11, 11, sky, navy);
         p.Box(0, 0, 6, 6, silver, grey);
         p.Box(9, 9, 15, 15, silver, grey);
     }},
    {88, // select all: marked boxes
     [](Pen& p) {
         p.Box(1, 1, 7, 7, sky, navy);
         p.Box(8, 8, 14, 14, sky, navy);
         for (const int c : {0, 15})
             for (const int d : {0, 15})
                 p.Fill(c == 0 ? 0 : 14, d == 0 ? 0 : 14, c == 0 ? 1 : 15, d == 0 ? 1 : 15, black);
     }},
    {89, [](Pen& p) { p.Magnifier(); }}, // find
    {90,                                 // replace: a magnifier and an arrow
     [](Pen& p) {
         p.Ring(5, 5, 4, dark, glass);
         p.Line(8, 8, 10, 10, dark);
         p.Line(6, 13, 11, 13, green);
         p.Polygon({{11, 10}, {11, 15.5}, {14.5, 13}}, green);
     }},
    {91, // exit: a door and an arrow
     [](Pen& p) {
         p.Box(1, 1, 8, 14, brown, black);
         p.Px(7, 8, yellow);
         p.Line(9, 7, 13, 7, red);
         p.Line(9, 8, 13, 8, red);
         p.Polygon({{12, 4}, {15, 7.5}, {12, 11}}, red);
     }},
    {92, // options: a gear
     [](Pen& p) {
         p.Polygon({{6, 0}, {9, 0}, {9, 15}, {6, 15}}, grey);
         p.Polygon({{0, 6}, {15, 6}, {15, 9}, {0, 9}}, grey);
         p.Polygon({{2, 4}, {4, 2}, {13, 11}, {11, 13}}, grey);
         p.Polygon({{11, 2}, {13, 4}, {4, 13}, {2, 11}}, grey);
         p.Ring(7, 7, 5, dark, silver);
         p.Ring(7, 7, 2, dark, white);
     }},
    {93, // help: a question mark
     [](Pen& p) {
         p.Ring(7, 7, 7, navy, blue);
         p.Glyph(5, 3, {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}, white);
     }},
    {97, // add a watch: glasses and a plus
     [](Pen& p) {
         buttonGlasses(p);
         p.Fill(10, 11, 15, 12, green);
         p.Fill(12, 9, 13, 14, green);
     }},
    {98, // delete a watch: glasses and a minus
     [](Pen& p) {
         buttonGlasses(p);
         p.Fill(9, 11, 15, 13, red);
     }},
    {99, // inherited: an arrow coming down from the ancestor
     [](Pen& p) {
         p.Line(8, 1, 8, 10, blue);
         p.Line(7, 1, 7, 10, blue);
         p.Polygon({{2.5, 9}, {12.5, 9}, {7.5, 14}}, blue);
     }},
};

const DesignerButtonIcon* findButtonIcon(int index) {
    for (const DesignerButtonIcon& icon : designerButtonIcons)
        if (icon.Index == index) return &icon;
    return nullptr;
}

} // namespace

void DrawNumberedIconTile(TIconPen& pen, int index) {
    const int size = pen.Base();
    pen.Box(1, 1, size - 2, size - 2, light, silver);
    pen.Digit(size / 2 - 4, size / 2 - 2, index / 10, grey);
    pen.Digit(size / 2 + 1, size / 2 - 2, index % 10, grey);
}

bool DesignerButtonHasPicture(int index) {
    return findButtonIcon(index) != nullptr;
}

TRasterImage DrawDesignerButtonStrip(int scale) {
    return DrawIconStrip(
        [](Pen& p, int i) {
            if (const DesignerButtonIcon* icon = findButtonIcon(i))
                icon->Draw(p);
            else
                DrawNumberedIconTile(p, i);
        },
        DesignerButtonIconCount, 16, scale);
}
