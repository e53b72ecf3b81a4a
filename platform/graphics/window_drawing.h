#pragma once
// The window system's classic drawing calls over any canvas: formatted text, 3-D edges and
// frame controls, with the colours of the fixed system-colour table (ColorToRGB).

#include <string_view>

#include "platform/graphics/canvas.h"

// DrawText format flags.
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;
inline constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;
inline constexpr unsigned DT_HIDEPREFIX = 0x100000;

// Draws text into rect with the canvas's font; the brush fills each line's cells in opaque
// background mode. Lines break at line feeds (CR LF, CR, LF) unless DT_SINGLELINE, and with
// DT_WORDBREAK also after spaces and around ideographs where a line would pass rect's right edge
// (a word longer than the line stays whole and is clipped). "&" marks the next character as
// underlined and "&&" is a literal "&" unless DT_NOPREFIX; DT_HIDEPREFIX drops the marks without
// underlining. Tabs expand to 8 average character widths with DT_EXPANDTABS. DT_END_ELLIPSIS cuts
// each line that is too wide and ends it with "..."; DT_PATH_ELLIPSIS keeps the last backslash- or
// slash-separated part and puts "..." before it. DT_VCENTER and DT_BOTTOM place a single line.
// With DT_CALCRECT nothing is drawn: rect's right and bottom are set to what the text needs
// (for several lines without DT_WORDBREAK the widest line sets the width).
// Returns the height of the text, or with DT_VCENTER / DT_BOTTOM the offset from rect's top to
// the bottom of the text; 0 for an empty string unless DT_CALCRECT.
int DrawText(TCanvas& canvas, std::string_view utf8, TRect& rect, unsigned format);
int DrawTextW(TCanvas& canvas, std::u16string_view text, TRect& rect, unsigned format);

// DrawEdge edge kinds: one bit per line of the two-line bevel.
inline constexpr unsigned BDR_RAISEDOUTER = 0x1;
inline constexpr unsigned BDR_SUNKENOUTER = 0x2;
inline constexpr unsigned BDR_RAISEDINNER = 0x4;
inline constexpr unsigned BDR_SUNKENINNER = 0x8;
inline constexpr unsigned BDR_OUTER = 0x3;
inline constexpr unsigned BDR_INNER = 0xC;
inline constexpr unsigned BDR_RAISED = 0x5;
inline constexpr unsigned BDR_SUNKEN = 0xA;
inline constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

// DrawEdge flags.
inline constexpr unsigned BF_LEFT = 0x1;
inline constexpr unsigned BF_TOP = 0x2;
inline constexpr unsigned BF_RIGHT = 0x4;
inline constexpr unsigned BF_BOTTOM = 0x8;
inline constexpr unsigned BF_TOPLEFT = BF_TOP | BF_LEFT;
inline constexpr unsigned BF_TOPRIGHT = BF_TOP | BF_RIGHT;
inline constexpr unsigned BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
inline constexpr unsigned BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
inline constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr unsigned BF_DIAGONAL = 0x10;
inline constexpr unsigned BF_DIAGONAL_ENDTOPRIGHT = BF_DIAGONAL | BF_TOP | BF_RIGHT;
inline constexpr unsigned BF_DIAGONAL_ENDTOPLEFT = BF_DIAGONAL | BF_TOP | BF_LEFT;
inline constexpr unsigned BF_DIAGONAL_ENDBOTTOMLEFT = BF_DIAGONAL | BF_BOTTOM | BF_LEFT;
inline constexpr unsigned BF_DIAGONAL_ENDBOTTOMRIGHT = BF_DIAGONAL | BF_BOTTOM | BF_RIGHT;
inline constexpr unsigned BF_MIDDLE = 0x800;
inline constexpr unsigned BF_SOFT = 0x1000;
inline constexpr unsigned BF_ADJUST = 0x2000;
inline constexpr unsigned BF_FLAT = 0x4000;
inline constexpr unsigned BF_MONO = 0x8000;

// Draws a classic 3-D edge along the sides of rect the flags name. Each bevel line is one pixel:
// raised outer is cl3DLight top-left (clBtnHighlight with BF_SOFT) and cl3DDkShadow
// bottom-right; raised inner is clBtnHighlight top-left (cl3DLight with BF_SOFT) and clBtnShadow
// bottom-right; sunken outer is clBtnShadow top-left (cl3DDkShadow with BF_SOFT) and
// clBtnHighlight bottom-right; sunken inner is cl3DDkShadow top-left (clBtnShadow with BF_SOFT)
// and cl3DLight bottom-right. The bottom-right colour takes the top-right and bottom-left
// corners. BF_FLAT draws clBtnShadow outer and clBtnFace inner lines, BF_MONO clWindowFrame
// outer and clWindow inner ones. BF_MIDDLE fills the inside with clBtnFace (clWindow with BF_MONO
// or BF_FLAT); BF_ADJUST shrinks rect to the inside. BF_DIAGONAL draws a diagonal of one pixel
// per bevel line, of the rectangle's shorter side, ending in the corner the side flags name.
// Returns false when edge names no line.
bool DrawEdge(TCanvas& canvas, TRect& rect, unsigned edge, unsigned flags);

// DrawFrameControl types.
inline constexpr unsigned DFC_CAPTION = 1;
inline constexpr unsigned DFC_MENU = 2;
inline constexpr unsigned DFC_SCROLL = 3;
inline constexpr unsigned DFC_BUTTON = 4;

// DrawFrameControl states: the kind in the low byte, then flags.
inline constexpr unsigned DFCS_BUTTONCHECK = 0x0000;
inline constexpr unsigned DFCS_BUTTONRADIOIMAGE = 0x0001;
inline constexpr unsigned DFCS_BUTTONRADIOMASK = 0x0002;
inline constexpr unsigned DFCS_BUTTONRADIO = 0x0004;
inline constexpr unsigned DFCS_BUTTON3STATE = 0x0008;
inline constexpr unsigned DFCS_BUTTONPUSH = 0x0010;
inline constexpr unsigned DFCS_CAPTIONCLOSE = 0x0000;
inline constexpr unsigned DFCS_CAPTIONMIN = 0x0001;
inline constexpr unsigned DFCS_CAPTIONMAX = 0x0002;
inline constexpr unsigned DFCS_CAPTIONRESTORE = 0x0003;
inline constexpr unsigned DFCS_SCROLLUP = 0x0000;
inline constexpr unsigned DFCS_SCROLLDOWN = 0x0001;
inline constexpr unsigned DFCS_SCROLLLEFT = 0x0002;
inline constexpr unsigned DFCS_SCROLLRIGHT = 0x0003;
inline constexpr unsigned DFCS_SCROLLCOMBOBOX = 0x0005;
inline constexpr unsigned DFCS_INACTIVE = 0x0100;
inline constexpr unsigned DFCS_PUSHED = 0x0200;
inline constexpr unsigned DFCS_CHECKED = 0x0400;
inline constexpr unsigned DFCS_ADJUSTRECT = 0x2000;
inline constexpr unsigned DFCS_FLAT = 0x4000;
inline constexpr unsigned DFCS_MONO = 0x8000;

// Draws a classic frame control in rect. DFC_BUTTON: check boxes and radio buttons are 13 x 13
// glyphs centred in rect (check mark in clWindowText, or clGrayText when DFCS_INACTIVE; the box
// clBtnFace when pushed or inactive, else clWindow; DFCS_FLAT and DFCS_MONO use a one-pixel
// frame); DFCS_BUTTONPUSH a raised (pushed: sunken) button filling rect. DFC_SCROLL: an arrow
// button; DFC_CAPTION: close, minimise, maximise and restore buttons. Returns false for a kind it
// does not draw.
bool DrawFrameControl(TCanvas& canvas, const TRect& rect, unsigned type, unsigned state);

// The pixel roles of the classic 13 x 13 radio glyph, row by row: ' ' outside (left as is),
// 'S' clBtnShadow, 'D' cl3DDkShadow, 'H' clBtnHighlight, 'L' cl3DLight, 'W' the interior
// (clWindow, clBtnFace when pushed or inactive), 'O' the dot when checked (else interior).
extern const char* const kRadioGlyphRoles[13];
