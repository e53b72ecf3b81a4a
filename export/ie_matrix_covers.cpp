// Small boxes with a short text over them: a check box drawn as a rectangle, a framed empty memo
// or a shape's picture, and a memo's "X" laid over it that is taller or wider than the box.

#include <algorithm>
#include <cmath>
#include <memory>

#include "export/ie_matrix.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/metafile.h"
#include "report/view.h"

namespace {

// A check box as users draw them is a few millimetres across; a larger frame is a table's or a
// heading's, whose texts take its sides where their edges lie on them.
constexpr double kSmallBox = 48;

// The sides of a shape's frame drawn into its picture of width x height pixels, each its whole
// width inside the box, as a cell's border stands.
void paintFrameInside(TCanvas& canvas, int width, int height, const TpgwIEMStyle& style) {
    const int p = std::max(1, static_cast<int>(std::lround(style.FrameWidth)));
    const bool solid = style.FrameStyle == fsSolid || style.FrameStyle == fsDouble;
    // A double frame as two lines a width apart where the box has room for them.
    const bool twice = style.FrameStyle == fsDouble && 6 * p <= std::min(width, height);
    // One pixel-wide line per step in: a dashed pen wider than a pixel draws solid.
    SetPlainPen(canvas, style.FrameColor, 1, solid ? psSolid : FramePenStyle(style.FrameStyle));
    canvas.Brush().SetStyle(bsClear);
    const auto side = [&](TpgwFrameType which, int in) {
        if (!HasFrameSide(style.FrameSides, which)) return;
        switch (which) {
        case ftLeft:
            canvas.MoveTo(in, 0), canvas.LineTo(in, height);
            break;
        case ftRight:
            canvas.MoveTo(width - 1 - in, 0), canvas.LineTo(width - 1 - in, height);
            break;
        case ftTop:
            canvas.MoveTo(0, in), canvas.LineTo(width, in);
            break;
        case ftBottom:
            canvas.MoveTo(0, height - 1 - in), canvas.LineTo(width, height - 1 - in);
            break;
        }
    };
    for (int k = 0; k < (twice ? 3 * p : p); ++k)
        if (k < p || k >= 2 * p)
            for (const TpgwFrameType which : {ftLeft, ftRight, ftTop, ftBottom}) side(which, k);
}

} // namespace

void TpgwIEMatrix::frameIntoPicture(TpgwIEMObject& object, const TpgwIEMStyle& frame) {
    if (!(frame.FrameWidth > 0) || frame.FrameColor == clNone || !frame.FrameSides) return;
    if (object.Metafile && !object.Metafile->Empty()) {
        const int w = object.Metafile->Width(), h = object.Metafile->Height();
        TRecordingCanvas canvas(w, h);
        object.Metafile->Draw(canvas, {0, 0, w, h});
        paintFrameInside(canvas, w, h, frame);
        object.Metafile = std::make_unique<TMetafile>(canvas.TakeRecording());
    } else if (object.Image && !object.Image->Empty()) {
        // The bitmap has a pixel past the box's right and bottom.
        paintFrameInside(object.Image->Canvas(), object.Image->Width() - 1,
                         object.Image->Height() - 1, frame);
    }
}

bool TpgwIEMatrix::drawnText(const TpgwIEMObject& object, double& left, double& top,
                             double& width, double& height) {
    const TpgwIEMStyle* style = object.Style;
    if (!object.IsText || object.IsRichText || object.Memo.Count() == 0 || !style ||
        style->Rotation != 0)
        return false;
    const auto measurer = TFontMeasurer::ForFont(style->Font.Data());
    double textWidth = 0;
    for (int i = 0; i < object.Memo.Count(); ++i) {
        std::u16string line = object.Memo.Strings(i);
        while (!line.empty() && (line.back() == u' ' || line.back() == u'\r'))
            line.pop_back();
        textWidth = std::max(textWidth, static_cast<double>(measurer->TextWidth(line)));
    }
    textWidth += 2 * style->GapX;
    const double textHeight =
        object.Memo.Count() * (measurer->Metrics().Height + style->LineSpacing) + 2 * style->GapY;
    width = std::min(textWidth, object.Width);
    height = std::min(textHeight, object.Height);
    left = object.Left;
    top = object.Top;
    if (style->HAlign == haRight)
        left += object.Width - width;
    else if (style->HAlign == haCenter)
        left += (object.Width - width) / 2;
    if (style->VAlign == vaBottom)
        top += object.Height - height;
    else if (style->VAlign == vaCenter)
        top += (object.Height - height) / 2;
    return true;
}

void TpgwIEMatrix::addSmallBox(double left, double top, double width, double height,
                               std::size_t picture, TColor fill, double margin) {
    if (!(width > 0 && height > 0 && width <= kSmallBox && height <= kSmallBox)) return;
    SmallBox box{left, top, width, height, picture, fill, margin};
    std::erase_if(pageTexts_, [&](std::size_t e) { return moveTextIntoBox(e, box, true); });
    smallBoxes_.push_back(box);
}

void TpgwIEMatrix::boxCoveringText(std::size_t textEntry) {
    for (SmallBox& box : smallBoxes_)
        if (moveTextIntoBox(textEntry, box, false)) return;
    pageTexts_.push_back(textEntry);
}

void TpgwIEMatrix::giveBoxPicture(TpgwIEMObject& text, SmallBox& box) {
    if (box.Picture == kNoPicture) return;
    TpgwIEMObject& shape = *entries_[box.Picture].Target;
    box.Picture = kNoPicture;
    const TpgwIEMStyle* frame = shape.Style;
    const TpgwFrameTypes sides = !frame ? 0 : picturesUnderText_ ? frame->FrameSides : ftAll;
    const bool framed =
        sides && 8 * std::max(0.0f, frame->FrameWidth) <= std::min(box.Width, box.Height);
    if (picturesUnderText_) {
        text.Image = std::move(shape.Image);
        text.Shape = shape.Shape;
        text.Metafile = std::move(shape.Metafile);
        // A frame too wide for the text's cell goes into the picture: a shape draws its
        // outline alone, and the frame round a check box 12 across, 2 wide, was lost.
        if (sides && !framed) frameIntoPicture(text, *frame);
    } else {
        shape.Image.reset();
        shape.Metafile.reset();
    }
    shape.IsText = true;
    // The shape's frame goes to the text's cell, as to the picture's own cell: the readers
    // draw it along the cell's sides, where the picture's outline may come short of them.
    // Without the picture, its outline goes there too, as a box of the shape's pen, and its
    // fill. Not a frame that leaves the text too little room inside it (a reader drops a line
    // its cell cannot hold): the picture draws it (above), or nothing.
    const bool filled = !picturesUnderText_ && box.Fill != clNone;
    if (text.Style && (framed || filled)) {
        TpgwIEMStyle style(*text.Style);
        if (framed) {
            style.FrameSides = sides;
            style.FrameWidth = frame->FrameWidth;
            style.FrameColor = frame->FrameColor;
            style.FrameStyle = frame->FrameStyle;
        }
        if (filled) style.Color = box.Fill;
        setStyle(text, findOrAddStyle(style));
    }
    // The box left empty lends no sides to the text's cell, nor shows a fill.
    if (shape.Style) setStyle(shape, styleVariant(shape.StyleIndex, 0, clNone));
}

bool TpgwIEMatrix::moveTextIntoBox(std::size_t textEntry, SmallBox& box, bool boxLater) {
    TpgwIEMObject& text = *entries_[textEntry].Target;
    // A filled memo over the box hides it on our page too.
    if (text.Memo.Count() == 0 || text.HTMLTags || !text.Style || text.Style->Color != clNone)
        return false;
    double left = 0, top = 0, width = 0, height = 0;
    if (!drawnText(text, left, top, width, height)) return false;
    // Only a short text drawn in the box: its middle within it, no wider than it.
    const double middleX = left + width / 2, middleY = top + height / 2;
    if (!(middleX > box.Left && middleX < box.Left + box.Width && middleY > box.Top &&
          middleY < box.Top + box.Height) ||
        width - 2 * text.Style->GapX > box.Width + 1)
        return false;
    constexpr double kSame = 0.5;
    // A picture reaching past the box (its pen) needs a cell as large: the text moves to one.
    const double margin = picturesUnderText_ && box.Picture != kNoPicture ? box.Margin : 0;
    // The box's own rectangle already: the text stays, unless a box that came after it, not
    // left empty by giving up its picture, would take its cells.
    if (margin == 0 && std::abs(text.Left - box.Left) < kSame &&
        std::abs(text.Top - box.Top) < kSame && std::abs(text.Width - box.Width) < kSame &&
        std::abs(text.Height - box.Height) < kSame && (!boxLater || box.Picture != kNoPicture)) {
        giveBoxPicture(text, box);
        return true;
    }
    auto moved = std::make_unique<TpgwIEMObject>();
    TpgwIEMStyle style(*text.Style);
    style.FrameSides = 0;
    // The cell grown by the picture's margin keeps the text where it stood.
    style.GapX += margin;
    style.GapY += margin;
    setStyle(*moved, findOrAddStyle(style));
    moved->Name = text.Name;
    moved->URL = text.URL;
    moved->RTLReading = text.RTLReading;
    moved->InHeader = text.InHeader;
    moved->InFooter = text.InFooter;
    moved->OneLine = text.OneLine;
    moved->LinesKept = text.LinesKept;
    moved->CutAcross = text.CutAcross;
    moved->WholeText = std::move(text.WholeText);
    moved->Memo.Assign(text.Memo);
    text.Memo.Clear();
    text.OneLine = text.LinesKept = text.CutAcross = false;
    moved->Left = box.Left - margin;
    moved->Top = box.Top - margin;
    moved->Width = box.Width + 2 * margin;
    moved->Height = box.Height + 2 * margin;
    giveBoxPicture(*moved, box);
    addEntry(std::move(moved));
    return true;
}

namespace {

// Whether inner's box lies within outer's, to half a unit.
bool within(const TpgwIEMObject& inner, const TpgwIEMObject& outer) {
    constexpr double kSlack = 0.5;
    return inner.Left > outer.Left - kSlack && inner.Top > outer.Top - kSlack &&
           inner.Left + inner.Width < outer.Left + outer.Width + kSlack &&
           inner.Top + inner.Height < outer.Top + outer.Height + kSlack;
}

} // namespace

bool TpgwIEMatrix::drawIntoPicture(TpgwIEMObject& into, const TpgwIEMObject& other) {
    const int x = static_cast<int>(std::lround(other.Left - into.Left));
    const int y = static_cast<int>(std::lround(other.Top - into.Top));
    const TRect place{x, y, x + static_cast<int>(std::lround(other.Width)),
                      y + static_cast<int>(std::lround(other.Height))};
    if (into.Metafile && !into.Metafile->Empty() && other.Metafile && !other.Metafile->Empty()) {
        const int w = into.Metafile->Width(), h = into.Metafile->Height();
        TRecordingCanvas canvas(w, h);
        into.Metafile->Draw(canvas, {0, 0, w, h});
        other.Metafile->Draw(canvas, place);
        into.Metafile = std::make_unique<TMetafile>(canvas.TakeRecording());
        return true;
    }
    if (into.Image && !into.Image->Empty() && other.Image && !other.Image->Empty()) {
        into.Image->Canvas().StretchDraw(place, *other.Image);
        return true;
    }
    return false;
}

bool TpgwIEMatrix::pictureIntoShape(TpgwIEMObject& object) {
    for (const SmallBox& box : smallBoxes_) {
        if (box.Picture == kNoPicture) continue;
        TpgwIEMObject& shape = *entries_[box.Picture].Target;
        if (!within(object, shape)) continue;
        // Its frame, which its cell would have drawn, goes into its picture first.
        if (object.Style) frameIntoPicture(object, *object.Style);
        return drawIntoPicture(shape, object);
    }
    return false;
}
