// Painting of the design surface and its page panel: paper, grid, back picture, the objects
// through their own Draw, band frames and captions, marks and the selection.

#include <algorithm>
#include <cmath>
#include <string>

#include "designer/surface/design_gestures.h"
#include "designer/surface/design_workspace.h"
#include "designer/surface/surface_p.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/image_list.h"
#include "report/band.h"
#include "report/component.h"
#include "report/data_set.h"
#include "report/dialog_control.h"
#include "report/line_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/view.h"

namespace {

constexpr double kUnitsPerMm = 3.77953;
constexpr int kDataBandImage = 53;
constexpr int kInheritedImage = 99;

// A colour as a pixel of the buffer's rows.
std::uint32_t Argb(TColor color) {
    const TColor c = ColorToRGB(color);
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

void SolidPen(TCanvas& canvas, TColor color, TPenStyle style = psSolid) {
    canvas.Pen().SetColor(color);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(style);
    canvas.Pen().SetMode(pmCopy);
}

void CaptionFont(TCanvas& canvas, double scale, bool bold, int orientation = 0) {
    TFont& font = canvas.Font();
    font.SetName("Tahoma");
    font.SetSize(RoundInt(scale * 8));
    font.SetColor(clBlack);
    font.SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
    font.SetOrientation(orientation);
}

bool HasEvent(TpgwComponent* object) {
    auto* rc = dynamic_cast<TpgwReportComponent*>(object);
    if (!rc) return false;
    if (!rc->OnBeforePrint.empty() || !rc->OnAfterPrint.empty() || !rc->OnAfterData.empty() ||
        !rc->OnPreviewClick.empty())
        return true;
    if (auto* c = dynamic_cast<TpgwDialogControl*>(object)) {
        for (const std::string* e :
             {&c->OnClick, &c->OnDblClick, &c->OnEnter, &c->OnExit, &c->OnKeyDown, &c->OnKeyPress,
              &c->OnKeyUp, &c->OnMouseDown, &c->OnMouseMove, &c->OnMouseUp})
            if (!e->empty()) return true;
    }
    if (auto* band = dynamic_cast<TpgwBand*>(object)) return !band->OnAfterCalcHeight.empty();
    return false;
}

} // namespace

// ---- TMarginsPanel

void TMarginsPanel::PaintTo(TCanvas& canvas) {
    const int w = Width(), h = Height();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    SolidPen(canvas, RGB(80, 80, 80));
    canvas.Rectangle(0, 0, w - 1, h - 1);
    canvas.Polyline({{1, h - 1}, {w - 1, h - 1}, {w - 1, 0}});
    canvas.SetPixel(0, h - 1, RGB(128, 128, 128));
    canvas.SetPixel(w - 1, 0, RGB(128, 128, 128));
    if (!workspace_) return;
    const double s = workspace_->Scale();
    const TRect& m = workspace_->Margins();
    const int l = RoundInt(m.Left * s), t = RoundInt(m.Top * s);
    const int r = w - RoundInt(m.Right * s) + 1, b = h - RoundInt(m.Bottom * s) + 1;
    SolidPen(canvas, RGB(192, 192, 192), psDot);
    canvas.Polyline({{l - 1, t - 1}, {l - 1, b}, {r, b}, {r, t - 1}, {l - 1, t - 1}});
    SolidPen(canvas, clBlack);
}

// ---- TpgwDesignerWorkspace

void TpgwDesignerWorkspace::Paint() {
    if (TCanvas* canvas = Canvas()) PaintTo(*canvas);
}

void TpgwDesignerWorkspace::PaintTo(TCanvas& canvas) {
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) return;
    // One buffer for the surface's life: a repaint never shows a half-drawn page.
    if (!buffer_)
        buffer_ = std::make_unique<TBitmap>(w, h);
    else if (buffer_->Width() != w || buffer_->Height() != h)
        buffer_->SetSize(w, h);
    paintBackground(*buffer_, w, h);
    TCanvas& c = buffer_->Canvas();
    if (!locked_) {
        if (auto* page = dynamic_cast<TpgwReportPage*>(page_))
            page->DrawBackPicture(c, scale_, scale_, -margins_.Left * scale_,
                                  -margins_.Top * scale_);
        PaintObjects(c);
        if (gestures_) gestures_->PaintFeedback(c);
    }
    canvas.Draw(0, 0, *buffer_);
}

// The background and the grids go straight into the buffer's rows: a page holds hundreds of
// full-length grid lines, which cost far more through the canvas than as plain pixel runs.
void TpgwDesignerWorkspace::paintBackground(TBitmap& bitmap, int width, int height) {
    const std::uint32_t back = Argb(Color());
    for (int y = 0; y < height; ++y)
        std::fill_n(bitmap.ScanLine(y), width, back);
    if (!showGrid_) return;
    switch (gridKind_) {
    case gtCm:
    case gtInch:
        paintLineGrid(bitmap, width, height);
        break;
    case gtPixels:
    case gtDialog:
    case gtChar:
        paintDotGrid(bitmap, width, height);
        break;
    case gtNone:
        break;
    }
}

void TpgwDesignerWorkspace::paintLineGrid(TBitmap& bitmap, int width, int height) {
    // The line grid keeps millimetres or tenths of an inch whatever the snapping steps are.
    const double step = (gridKind_ == gtCm ? kUnitsPerMm : 9.6) * scale_;
    const int g = GridLCD ? 226 : 232;
    const double limit = std::max(width, height);
    double s = 0;
    for (int i = 0; s < limit; ++i, s += step) {
        int level = g;
        if (i % 10 != 0) {
            if (gridKind_ == gtCm && i % 5 != 0) continue; // white: not drawn
            level = g + 16;
        }
        const int p = RoundInt(s);
        const std::uint32_t color = Argb(RGB(level, level, level));
        if (p < width)
            for (int y = 0; y < height; ++y)
                bitmap.ScanLine(y)[p] = color;
        if (p < height) std::fill_n(bitmap.ScanLine(p), width, color);
    }
}

void TpgwDesignerWorkspace::paintDotGrid(TBitmap& bitmap, int width, int height) {
    const double sx = GridStepX * scale_, sy = GridStepY * scale_;
    if (!(sx > 2 && sy > 2)) return;
    const std::uint32_t dot = Argb(gridKind_ == gtDialog ? clBlack : RGB(128, 128, 128));
    std::vector<int> xs;
    for (double x = 0; RoundInt(x) < width; x += sx)
        xs.push_back(RoundInt(x));
    for (double y = 0; RoundInt(y) < height; y += sy) {
        std::uint32_t* row = bitmap.ScanLine(RoundInt(y));
        for (int x : xs)
            row[x] = dot;
    }
}

void TpgwDesignerWorkspace::PaintObjects(TCanvas& canvas) {
    if (auto* page = dynamic_cast<TpgwReportPage*>(page_)) page->AlignChildren();
    if (pageObjects_)
        for (TpgwComponent* o : *pageObjects_)
            if (dynamic_cast<TpgwReportComponent*>(o)) drawObject(canvas, o);
    if (mouseDown_ || SelectionCount() == 0) return;
    const bool many = selection_->size() > 1;
    TpgwComponent* bottomRight = many ? BottomRightObject() : nullptr;
    for (TpgwComponent* o : *selection_)
        if (dynamic_cast<TpgwReportComponent*>(o)) drawSelectionMarks(canvas, o, many, bottomRight);
}

void TpgwDesignerWorkspace::drawObject(TCanvas& canvas, TpgwComponent* object) {
    auto* rc = static_cast<TpgwReportComponent*>(object);
    auto* band = dynamic_cast<TpgwBand*>(object);
    if (band) {
        // A band's fixed coordinate and its column width are settled before it draws, so its
        // own drawing and the frame agree.
        if (band->Vertical()) {
            band->SetTop(0);
        } else {
            band->SetLeft(0);
            auto* page = dynamic_cast<TpgwReportPage*>(page_);
            const int kind = band->BandKindIndex();
            if (page && page->Columns() > 1 && kind >= 4 && kind <= 16)
                band->SetWidth(page->ColumnWidth() * kUnitsPerMm);
        }
    }
    rc->SetDesigning(true, false);
    rc->Draw(canvas, scale_, scale_, 0, 0);
    const double s = scale_;

    if (band) {
        drawBandFrame(canvas, band);
    } else if (!dynamic_cast<TpgwCustomLineView*>(object) &&
               !dynamic_cast<TpgwDialogComponent*>(object) &&
               !dynamic_cast<TpgwDialogControl*>(object) && !dynamic_cast<TpgwDataPage*>(page_)) {
        auto* view = dynamic_cast<TpgwView*>(object);
        if (view && view->Frame()->Typ() != ftAll) {
            const double x0 = object->AbsLeft(), y0 = object->AbsTop();
            const double x1 = x0 + object->Width(), y1 = y0 + object->Height();
            auto px = [s](double v) { return RoundInt(v * s); };
            SolidPen(canvas, clBlack);
            canvas.Polyline({{px(x0), px(y0 + 3)}, {px(x0), px(y0)}, {px(x0 + 4), px(y0)}});
            canvas.Polyline({{px(x0), px(y1 - 3)}, {px(x0), px(y1)}, {px(x0 + 4), px(y1)}});
            canvas.Polyline({{px(x1 - 3), px(y0)}, {px(x1), px(y0)}, {px(x1), px(y0 + 4)}});
            canvas.Polyline({{px(x1 - 3), px(y1)}, {px(x1), px(y1)}, {px(x1), px(y1 - 4)}});
        }
    }

    // A view of the page itself prints once per page run at its page position, not with the
    // band it may lie over: it must not pass for one of that band's. (Not while dragging: a
    // pasted copy floats on the page until it is put down.)
    if (!band && !mouseDown_ && object->Parent() == page_ && dynamic_cast<TpgwReportPage*>(page_) &&
        dynamic_cast<TpgwView*>(object)) {
        const double x0 = std::min(object->AbsLeft(), object->AbsLeft() + object->Width());
        const double y0 = std::min(object->AbsTop(), object->AbsTop() + object->Height());
        const int l = RoundInt(x0 * s) - 2, t = RoundInt(y0 * s) - 2;
        const int r = RoundInt((x0 + std::fabs(object->Width())) * s) + 3;
        const int b = RoundInt((y0 + std::fabs(object->Height())) * s) + 3;
        SolidPen(canvas, kPageObjectColor, psDash);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(l, t, r, b);
        SolidPen(canvas, clBlack);
    }

    if (HasEvent(object)) {
        double top = object->AbsTop();
        if (band && !band->Vertical()) top -= bandCaptionHeight_ - 2;
        const double left = object->AbsLeft();
        SolidPen(canvas, clRed);
        for (int k = 0; k < 4; ++k) {
            const int x = RoundInt((left + 2 + k) * s);
            const double y = top + 1 + k;
            canvas.MoveTo(x, RoundInt(y * s));
            canvas.LineTo(x, RoundInt((y + 7 - 2 * k) * s));
        }
    }

    if (object->IsInherited() && buttonImages_)
        buttonImages_->Draw(canvas, RoundInt((object->AbsLeft() + 2) * s),
                            RoundInt((object->AbsTop() + 1) * s), kInheritedImage);
}

void TpgwDesignerWorkspace::drawBandFrame(TCanvas& canvas, TpgwBand* band) {
    const double s = scale_;
    const double bch = bandCaptionHeight_;
    const bool dataBand = dynamic_cast<TpgwDataBand*>(band) != nullptr;
    SolidPen(canvas, RGB(128, 128, 128));
    canvas.Brush().SetStyle(bsClear);

    if (band->Vertical()) {
        const int frameLeft = RoundInt((band->Left() - bch) * s);
        canvas.Rectangle(frameLeft, 0, RoundInt((band->Left() + band->Width()) * s) + 1,
                         RoundInt(band->Height() * s));
        if (!showBandCaptions_) return;
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(dataBand ? RGB(0, 187, 238) : clBtnFace);
        canvas.FillRect(
            TRect{frameLeft + 1, 1, RoundInt(band->Left() * s), RoundInt(band->Height() * s)});
        canvas.Brush().SetStyle(bsClear);
        // Read from the bottom: "MasterData: MasterData1".
        CaptionFont(canvas, s, false, 900);
        const std::string name = band->Name();
        const int nameWidth = canvas.TextWidth(name);
        canvas.TextOut(frameLeft + 2, nameWidth + 4, name);
        CaptionFont(canvas, s, true, 900);
        const std::string kind = band->ShortClassName() + ": ";
        canvas.TextOut(frameLeft + 2, canvas.TextWidth(kind) + nameWidth + 6, kind);
        CaptionFont(canvas, s, false);
        return;
    }

    const int t = RoundInt((band->Top() - bch) * s);
    const int right = RoundInt(band->Width() * s);
    canvas.Rectangle(0, t, right + 1, RoundInt((band->Top() + band->Height()) * s) + 1);
    if (showBandCaptions_) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(dataBand ? RGB(224, 167, 48) : clBtnFace);
        canvas.FillRect(TRect{1, t + 1, right, RoundInt(band->Top() * s)});
        canvas.Brush().SetStyle(bsClear);
        CaptionFont(canvas, s, true);
        canvas.TextOut(6, t + 2, band->ShortClassName());
        const TPoint at = canvas.PenPos();
        CaptionFont(canvas, s, false);
        canvas.TextOut(at.X, t + 2, ": " + band->Name());

        std::string text;
        if (auto* data = dynamic_cast<TpgwDataBand*>(band)) {
            auto* report = dynamic_cast<TpgwReport*>(band->Report());
            if (data->DataSet() && report)
                text = report->AliasOfDataSet(data->DataSet());
            else if (data->RowCount() != 0)
                text = std::to_string(data->RowCount());
            const int tw = canvas.TextWidth(text);
            if (s > 0.7 && buttonImages_)
                buttonImages_->Draw(canvas, RoundInt(band->Width() * s - tw - 24),
                                    RoundInt(s * 2 + t), kDataBandImage);
            if (!text.empty()) canvas.TextOut(RoundInt(band->Width() * s - tw - 3), t + 3, text);
        } else if (auto* group = dynamic_cast<TpgwGroupHeader*>(band)) {
            const std::string& condition = group->Condition();
            if (!condition.empty())
                canvas.TextOut(RoundInt(band->Width() * s - canvas.TextWidth(condition) - 3), t + 3,
                               condition);
        }
    }

    auto* data = dynamic_cast<TpgwDataBand*>(band);
    if (data && data->Columns() > 1) {
        SolidPen(canvas, clBlack, psDot);
        canvas.Brush().SetStyle(bsClear);
        const double pitch = data->ColumnWidth() + data->ColumnGap();
        for (int i = 1; i <= data->Columns(); ++i) {
            const double x = (i - 1) * pitch;
            canvas.Rectangle(RoundInt(x * s), RoundInt(band->Top() * s),
                             RoundInt((x + data->ColumnWidth()) * s),
                             RoundInt((band->Top() + band->Height()) * s));
        }
    }
    SolidPen(canvas, clBlack);
}

void TpgwDesignerWorkspace::drawSelectionMarks(TCanvas& canvas, TpgwComponent* object, bool many,
                                               TpgwComponent* bottomRight) {
    const double s = scale_;
    const int n = s < 0.7 ? 3 : (s <= 1.7 ? 5 : 7);
    auto mark = [&](double x, double y, TColor color) {
        canvas.Pen().SetColor(color);
        const int cx = RoundInt(x * s) - n / 2, cy = RoundInt(y * s) - n / 2;
        for (int j = 0; j < n; ++j) {
            canvas.MoveTo(cx, cy + j);
            canvas.LineTo(cx + n, cy + j);
        }
    };
    SolidPen(canvas, clWhite);
    canvas.Pen().SetMode(pmXor);
    const bool line = dynamic_cast<TpgwCustomLineView*>(object) != nullptr;
    const double x0 = object->AbsLeft(), y0 = object->AbsTop();
    const double x1 = x0 + object->Width(), y1 = y0 + object->Height();
    mark(x0, y0, clWhite);
    if (!line) {
        mark(x1, y0, clWhite);
        mark(x0, y1, clWhite);
    }
    // The group's sizing handle stands out from the other corners.
    mark(x1, y1, many && object == bottomRight ? RGB(0, 128, 128) : clWhite);
    if (!many && !line) {
        const double xm = x0 + object->Width() / 2, ym = y0 + object->Height() / 2;
        mark(xm, y0, clWhite);
        mark(xm, y1, clWhite);
        mark(x0, ym, clWhite);
        mark(x1, ym, clWhite);
    }
    canvas.Pen().SetMode(pmCopy);
}
