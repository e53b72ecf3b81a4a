// The designer's object images (palette, its tools, the report tree) and its 32-cell wizard
// pictures.

#include "tools/preview-images/icons.h"

namespace {

using namespace icon_colors;
using Pen = TIconPen;

struct DesignerObjectIcon {
    int Index;
    void (*Draw)(Pen&);
};

void objectCylinder(Pen& p, int x0, int y0, int x1, int y1, std::uint32_t body) {
    const int cap = (y1 - y0) / 4;
    p.Oval(x0, y1 - cap, x1, y1, dark, body);
    p.Fill(x0, y0 + cap / 2, x1, y1 - cap / 2, body);
    p.Line(x0, y0 + cap / 2, x0, y1 - cap / 2, dark);
    p.Line(x1, y0 + cap / 2, x1, y1 - cap / 2, dark);
    p.Oval(x0, y0, x1, y0 + cap, dark, sky);
}
void objectGrid(Pen& p, int x0, int y0, int x1, int y1, int step, std::uint32_t head) {
    p.Box(x0, y0, x1, y1, white, dark);
    p.Fill(x0 + 1, y0 + 1, x1 - 1, y0 + step - 1, head);
    p.Fill(x0 + 1, y0 + 1, x0 + step - 1, y1 - 1, head);
    for (int y = y0 + step; y < y1; y += step)
        p.Line(x0, y, x1, y, grey);
    for (int x = x0 + step; x < x1; x += step)
        p.Line(x, y0, x, y1, grey);
}
void objectDiagonal(Pen& p, bool falling, int arrows) {
    const int y0 = falling ? 2 : 13, y1 = falling ? 13 : 2;
    p.Line(2, y0, 13, y1, black);
    if (arrows & 1) {
        p.Line(13, y1, 13, y1 + (falling ? -4 : 4), black);
        p.Line(13, y1, 9, y1, black);
    }
    if (arrows & 2) {
        p.Line(2, y0, 2, y0 + (falling ? 4 : -4), black);
        p.Line(2, y0, 6, y0, black);
    }
}
// A band strip between two plain ones.
void objectBands(Pen& p, std::uint32_t marked) {
    p.Box(1, 1, 14, 4, light, grey);
    p.Box(1, 6, 14, 9, marked, dark);
    p.Box(1, 11, 14, 14, light, grey);
}
void objectMemoFrame(Pen& p) {
    p.Box(1, 2, 14, 13, white, black);
}

const DesignerObjectIcon designerObjectIcons[] = {
    {0, // select: the arrow cursor
     [](Pen& p) {
         p.Polygon({{3, 1}, {3, 13}, {6, 10}, {8, 14}, {10, 13}, {8, 9}, {12, 9}}, white);
         p.Line(3, 1, 3, 13, black);
         p.Line(3, 13, 6, 10, black);
         p.Line(6, 10, 8, 14, black);
         p.Line(8, 14, 10, 13, black);
         p.Line(10, 13, 8, 9, black);
         p.Line(8, 9, 12, 9, black);
         p.Line(12, 9, 3, 1, black);
     }},
    {1, [](Pen& p) { objectBands(p, 0xFFE0A730u); }}, // insert a band
    {2,                                               // memo: a text frame with its lines
     [](Pen& p) {
         objectMemoFrame(p);
         p.Glyph(3, 4, {".#.", "#.#", "###", "#.#"}, navy);
         p.Lines(7, 12, 5, 7);
         p.Line(3, 10, 12, 10, grey);
     }},
    {3, // picture: a landscape
     [](Pen& p) {
         p.Box(1, 2, 14, 13, sky, dark);
         p.Ring(10, 5, 1, yellow, yellow);
         p.Polygon({{2, 12}, {6, 6}, {10, 12}}, green);
         p.Polygon({{7, 12}, {10, 8}, {13, 12}}, 0xFF207030u);
     }},
    {4, // subreport: a page inside a page
     [](Pen& p) {
         p.Page(1, 0, 14, 15);
         p.Box(4, 5, 11, 12, glass, blue);
         p.Lines(5, 10, 7, 11, 2, navy);
     }},
    {5, // line
     [](Pen& p) {
         p.Line(1, 7, 14, 7, black);
         p.Line(1, 8, 14, 8, black);
     }},
    {6, // the drawing shapes
     [](Pen& p) {
         p.Box(1, 1, 8, 8, sky, navy);
         p.Ring(10, 10, 4, 0xFF207030u, lightGreen);
         p.Polygon({{1, 14}, {4, 10}, {7, 14}}, orange);
     }},
    {7, [](Pen& p) { objectDiagonal(p, true, 0); }},
    {8, // rectangle
     [](Pen& p) { p.Box(1, 3, 14, 12, sky, navy); }},
    {9, // rounded rectangle
     [](Pen& p) {
         p.Box(1, 3, 14, 12, sky, navy);
         for (const int x : {1, 14})
             for (const int y : {3, 12})
                 p.Px(x, y, IconMaskPixel);
         p.Px(2, 4, navy);
         p.Px(13, 4, navy);
         p.Px(2, 11, navy);
         p.Px(13, 11, navy);
     }},
    {10, // ellipse
     [](Pen& p) { p.Oval(1, 3, 14, 12, navy, sky); }},
    {11, // triangle
     [](Pen& p) {
         p.Polygon({{1, 13}, {7.5, 2}, {14, 13}}, navy);
         p.Polygon({{3, 12}, {7.5, 4.5}, {12, 12}}, sky);
     }},
    {21, // dot-matrix command: a printer's control code
     [](Pen& p) {
         p.Box(0, 2, 15, 13, dark, black);
         p.Glyph(2, 5, {"#..", ".#.", "..#", ".#.", "#.."}, lightGreen);
         p.Line(7, 9, 12, 9, lightGreen);
     }},
    {22, // embedded object: a document linking a box
     [](Pen& p) {
         p.Page(1, 0, 12, 12);
         p.Box(4, 4, 9, 9, orange, brown);
         p.Ring(12, 12, 3, navy, sky);
         p.Line(11, 12, 13, 12, navy);
     }},
    {25, // chart: bars on axes
     [](Pen& p) {
         p.Line(1, 1, 1, 14, black);
         p.Line(1, 14, 14, 14, black);
         p.Fill(3, 8, 5, 13, blue);
         p.Fill(7, 3, 9, 13, red);
         p.Fill(11, 6, 13, 13, green);
     }},
    {26, // rich text: coloured text on a page
     [](Pen& p) {
         p.Page(1, 0, 14, 15);
         p.Glyph(3, 2, {".#.", "#.#", "###", "#.#"}, red);
         p.Line(7, 4, 12, 4, blue);
         p.Line(3, 8, 12, 8, green);
         p.Line(3, 10, 10, 10, purple);
         p.Line(3, 12, 12, 12, grey);
     }},
    {27, // hand
     [](Pen& p) {
         p.Polygon({{4, 7},
                    {4, 3},
                    {6, 3},
                    {6, 7},
                    {6, 2},
                    {8, 2},
                    {8, 7},
                    {8, 3},
                    {10, 3},
                    {10, 7},
                    {10, 5},
                    {12, 5},
                    {12, 11},
                    {10, 14},
                    {6, 14},
                    {1, 9},
                    {2, 8}},
                   0xFFFFE0C0u);
         for (const int x : {6, 8, 10})
             p.Line(x, 4, x, 8, brown);
         p.Line(1, 9, 6, 14, brown);
         p.Line(6, 14, 10, 14, brown);
         p.Line(10, 14, 12, 11, brown);
         p.Line(12, 11, 12, 5, brown);
     }},
    {28, // zoom
     [](Pen& p) {
         p.Magnifier();
         p.Plus(6, 6, 2, navy);
     }},
    {29, // text tool: a text cursor by an A
     [](Pen& p) {
         p.Line(4, 2, 4, 13, black);
         p.Line(2, 1, 3, 1, black);
         p.Line(5, 1, 6, 1, black);
         p.Line(2, 14, 3, 14, black);
         p.Line(5, 14, 6, 14, black);
         p.Glyph(8, 5, {".##.", "#..#", "####", "#..#", "#..#"}, navy);
     }},
    {30, // format painter: a brush
     [](Pen& p) {
         p.Box(2, 1, 13, 5, yellow, brown);
         p.Line(13, 3, 14, 3, brown);
         p.Line(14, 3, 14, 7, brown);
         p.Line(14, 7, 8, 7, brown);
         p.Fill(7, 8, 8, 14, brown);
     }},
    {31, // diamond
     [](Pen& p) {
         p.Polygon({{7.5, 1}, {14, 7.5}, {7.5, 14}, {1, 7.5}}, navy);
         p.Polygon({{7.5, 3}, {12, 7.5}, {7.5, 12}, {3, 7.5}}, sky);
     }},
    {32, // system text: a text frame with a clock
     [](Pen& p) {
         objectMemoFrame(p);
         p.Lines(3, 8, 5, 9);
         p.Ring(10, 9, 4, navy, white);
         p.Line(10, 7, 10, 9, black);
         p.Line(10, 9, 12, 9, black);
     }},
    {34, // report: a page with its title band
     [](Pen& p) {
         p.Page(2, 0, 14, 15);
         p.Fill(3, 3, 11, 4, blue);
         p.Lines(4, 12, 7, 13);
         p.Page(0, 2, 3, 6, light); // a spare sheet behind
     }},
    {35, // report page
     [](Pen& p) {
         p.Page(2, 0, 13, 15);
         p.Lines(4, 11, 4, 13);
     }},
    {36, // dialog page: a window
     [](Pen& p) {
         p.Box(0, 1, 15, 14, light, dark);
         p.Fill(1, 2, 14, 4, blue);
         p.Box(9, 10, 13, 12, silver, dark);
         p.Box(2, 7, 11, 8, white, grey);
     }},
    {37, // data page: a page with a data set on it
     [](Pen& p) {
         p.Page(1, 0, 12, 15);
         objectCylinder(p, 6, 6, 14, 15, 0xFFE0A730u);
     }},
    {40, // band
     [](Pen& p) {
         p.Box(0, 4, 15, 11, 0xFFE0E8F8u, navy);
         p.Fill(1, 5, 4, 10, 0xFFE0A730u);
         p.Line(6, 7, 13, 7, grey);
         p.Line(6, 9, 11, 9, grey);
     }},
    {41, // lookup box: a combo box fed by data
     [](Pen& p) {
         p.Box(0, 3, 15, 9, white, dark);
         p.Box(10, 3, 15, 9, silver, dark);
         p.Polygon({{11, 5}, {14, 5}, {12.5, 7}}, black);
         objectCylinder(p, 2, 10, 8, 15, 0xFFE0A730u);
     }},
    {42, // cross-tab: a grid with heads
     [](Pen& p) { objectGrid(p, 0, 1, 15, 14, 4, 0xFFB0D0F0u); }},
    {49, // cross-tab on a data set
     [](Pen& p) {
         objectGrid(p, 0, 0, 12, 12, 4, 0xFFB0D0F0u);
         objectCylinder(p, 9, 8, 15, 15, 0xFFE0A730u);
     }},
    {50, // gradient
     [](Pen& p) {
         p.Frame(0, 1, 15, 14, dark);
         for (int x = 1; x <= 14; ++x) {
             const std::uint32_t v = std::uint32_t(0x30 + x * 14);
             p.Fill(x, 2, x, 13, 0xFF000000u | (v << 16) | (v << 8) | 0xFFu);
         }
     }},
    {51, // database
     [](Pen& p) { objectCylinder(p, 2, 1, 13, 14, 0xFFE0A730u); }},
    {52, // table
     [](Pen& p) { objectGrid(p, 0, 1, 15, 14, 4, 0xFFE0A730u); }},
    {53, // query: a table being searched
     [](Pen& p) {
         objectGrid(p, 0, 0, 12, 12, 4, 0xFFE0A730u);
         p.Ring(11, 11, 2, dark, glass);
         p.Line(13, 13, 15, 15, dark);
     }},
    {63, [](Pen& p) { objectDiagonal(p, false, 0); }},
    {64, [](Pen& p) { objectDiagonal(p, true, 1); }},
    {65, [](Pen& p) { objectDiagonal(p, false, 3); }},
    {66, // other objects: a box of parts
     [](Pen& p) {
         p.Box(1, 6, 14, 14, 0xFFC89A58u, brown);
         p.Ring(5, 4, 2, red, pink);
         p.Box(8, 1, 12, 5, sky, navy);
         p.Line(1, 9, 14, 9, brown);
     }},
};

const DesignerObjectIcon* findObjectIcon(int index) {
    for (const DesignerObjectIcon& icon : designerObjectIcons)
        if (icon.Index == index) return &icon;
    return nullptr;
}

// Wizard pictures: 0 blank report, 1 standard report, 2 connection, 3 table, 4 query, 5 a
// report made from a template.
void wizardSheet(Pen& p) {
    p.Page(5, 1, 26, 30);
}
void wizardReport(Pen& p) {
    wizardSheet(p);
    p.Fill(8, 5, 22, 8, blue);
    for (int y = 12; y <= 26; y += 3) {
        p.Line(8, y, 13, y, grey);
        p.Line(15, y, 22, y, grey);
    }
}

void (*const wizardIcons[])(Pen&) = {
    [](Pen& p) {
        wizardSheet(p);
        p.Plus(24, 25, 4, orange);
        p.Px(24, 25, yellow);
    },
    [](Pen& p) { wizardReport(p); },
    [](Pen& p) {
        objectCylinder(p, 3, 4, 20, 28, 0xFFE0A730u);
        p.Box(21, 14, 29, 20, silver, dark);
        p.Fill(29, 15, 31, 15, dark);
        p.Fill(29, 19, 31, 19, dark);
        p.Line(20, 17, 21, 17, dark);
    },
    [](Pen& p) { objectGrid(p, 2, 4, 29, 27, 6, 0xFFE0A730u); },
    [](Pen& p) {
        objectGrid(p, 1, 2, 24, 23, 6, 0xFFE0A730u);
        p.Ring(21, 20, 6, dark, glass);
        p.Line(25, 24, 30, 29, dark);
        p.Line(26, 24, 30, 28, dark);
        p.Line(25, 25, 29, 29, dark);
    },
    [](Pen& p) {
        p.Page(1, 1, 16, 20, light);
        p.Fill(3, 5, 13, 6, grey);
        wizardReport(p);
        p.Line(11, 21, 11, 27, green);
        p.Line(12, 21, 12, 27, green);
        p.Polygon({{8, 25}, {15, 25}, {11.5, 30}}, green);
    },
};

} // namespace

bool DesignerObjectHasPicture(int index) {
    return findObjectIcon(index) != nullptr;
}

TRasterImage DrawDesignerObjectStrip(int scale) {
    return DrawIconStrip(
        [](Pen& p, int i) {
            if (const DesignerObjectIcon* icon = findObjectIcon(i))
                icon->Draw(p);
            else
                DrawNumberedIconTile(p, i);
        },
        DesignerObjectIconCount, 16, scale);
}

TRasterImage DrawDesignerWizardStrip(int scale) {
    static_assert(sizeof wizardIcons / sizeof wizardIcons[0] == DesignerWizardIconCount);
    return DrawIconStrip([](Pen& p, int i) { wizardIcons[i](p); }, DesignerWizardIconCount,
                         DesignerWizardIconSize, scale);
}
