#include "controls/lx_db_grid.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "platform/core/properties.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"

const TTypeInfo& TypeInfoQuickCompareOperation() {
    static const TTypeInfo& t = DefineEnumType(
        "TLxQuickCompareOperation", {"qcoEqual", "qcoLessThan", "qcoLessThanOrEqual",
                                     "qcoGreaterThan", "qcoGreaterThanOrEqual", "qcoNotEqual"});
    return t;
}

bool LxQuickCompareMatches(const Variant& value, TLxQuickCompareOperation operation,
                           const Variant& operand) {
    if (value.IsNull() || operand.IsNull()) return false;
    const int c = VarCompare(value, operand);
    switch (operation) {
    case qcoEqual:
        return c == 0;
    case qcoLessThan:
        return c < 0;
    case qcoLessThanOrEqual:
        return c <= 0;
    case qcoGreaterThan:
        return c > 0;
    case qcoGreaterThanOrEqual:
        return c >= 0;
    case qcoNotEqual:
        return c != 0;
    }
    return false;
}

TColor LxGridDataLineColor(TColor lineColor, TColor color) {
    return ColorToRGB(lineColor) == ColorToRGB(color) ? DarkenColor(lineColor, 50) : lineColor;
}

bool LxRowShaded(bool byScreenRow, int bufferRow, int recNo) {
    return byScreenRow ? bufferRow % 2 == 0 : recNo % 2 != 0;
}

TLxCellColors LxDataCellColors(TLxCellColors platform, const TLxCellFill& fill) {
    TLxCellColors out = platform;
    if (fill.Shaded) out.Brush = fill.Highlighted ? clHighlight : fill.ShadingColor;
    if (fill.QuickCompareHit) out = {fill.QuickCompareColor, fill.QuickCompareFontColor};
    return out;
}

TLxGridScroll LxGridVScrollAction(TScrollCode code, int trackPos, bool sequenced, int visibleRows,
                                  int recordCount) {
    using S = TLxGridScroll;
    switch (code) {
    case scLineUp:
        return {S::MoveBy, -1};
    case scLineDown:
        return {S::MoveBy, 1};
    case scPageUp:
        return {S::MoveBy, -visibleRows};
    case scPageDown:
        return {S::MoveBy, visibleRows};
    case scTop:
        return {S::First, 0};
    case scBottom:
        return {S::Last, 0};
    case scPosition:
        if (sequenced) {
            if (trackPos <= 1) return {S::First, 0};
            if (trackPos >= recordCount) return {S::Last, 0};
            return {S::RecNo, trackPos};
        }
        switch (trackPos) {
        case 0:
            return {S::First, 0};
        case 1:
            return {S::MoveBy, -visibleRows};
        case 3:
            return {S::MoveBy, visibleRows};
        case 4:
            return {S::Last, 0};
        default:
            return {};
        }
    case scTrack:
    case scEndScroll:
        return {};
    }
    return {};
}

// ---- TLxDBGridQuickCompare ----------------------------------------------------------------

void TLxDBGridQuickCompare::RegisterProperties(TClassBuilder<TLxDBGridQuickCompare>& b) {
    using Q = TLxDBGridQuickCompare;
    b.Add("Active", &Q::Active, &Q::SetActive).Default(0);
    b.Add("Color", TypeInfoColor(), &Q::Color, &Q::SetColor).Default(RGB(102, 102, 153));
    b.Add("FieldName", &Q::FieldName, &Q::SetFieldName);
    b.Add("FieldValue", &Q::FieldValue, &Q::SetFieldValue).Stored([](TObject& o) {
        return !VarSameValue(static_cast<Q&>(o).FieldValue(), Variant(1));
    });
    b.Add("FontColor", TypeInfoColor(), &Q::FontColor, &Q::SetFontColor)
        .Default(RGB(255, 255, 255));
    b.Add("Operation", TypeInfoQuickCompareOperation(), &Q::Operation, &Q::SetOperation)
        .Default(qcoEqual);
}

void TLxDBGridQuickCompare::Changed() {
    if (grid_) grid_->Invalidate();
}

void TLxDBGridQuickCompare::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    Changed();
}

void TLxDBGridQuickCompare::SetFieldName(const std::string& value) {
    if (value == fieldName_) return;
    fieldName_ = value;
    Changed();
}

void TLxDBGridQuickCompare::SetFieldValue(const Variant& value) {
    if (VarSameValue(value, fieldValue_)) return;
    fieldValue_ = value;
    Changed();
}

void TLxDBGridQuickCompare::SetOperation(TLxQuickCompareOperation value) {
    if (value == operation_) return;
    operation_ = value;
    Changed();
}

void TLxDBGridQuickCompare::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    Changed();
}

void TLxDBGridQuickCompare::SetFontColor(TColor value) {
    if (value == fontColor_) return;
    fontColor_ = value;
    Changed();
}

void TLxDBGridQuickCompare::Assign(const TPersistent* source) {
    const auto* q = dynamic_cast<const TLxDBGridQuickCompare*>(source);
    if (!q) {
        TPersistent::Assign(source);
        return;
    }
    SetActive(q->active_);
    SetFieldName(q->fieldName_);
    SetFieldValue(q->fieldValue_);
    SetOperation(q->operation_);
    SetColor(q->color_);
    SetFontColor(q->fontColor_);
}

// ---- TLxDBGrid ----------------------------------------------------------------------------

TLxDBGrid::TLxDBGrid(TComponent* owner)
    : TLxFramedControl<TDBGrid>(owner),
      quickCompare_(std::make_unique<TLxDBGridQuickCompare>(this)) {
    SetWidth(325);
    SetHeight(125);
}

TLxDBGrid::~TLxDBGrid() = default;

void TLxDBGrid::RegisterProperties(TClassBuilder<TLxDBGrid>& b) {
    using G = TLxDBGrid;
    b.Add("AltRowShading", &G::AltRowShading, &G::SetAltRowShading).Default(0);
    b.Add("AltRowShadingColor", TypeInfoColor(), &G::AltRowShadingColor, &G::SetAltRowShadingColor)
        .Default(RGB(235, 245, 235));
    b.Add("AltRowShadingFixed", &G::AltRowShadingFixed, &G::SetAltRowShadingFixed).Default(1);
    b.Add("DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing)
        .Default(1);
    b.Add("FixedLineColor", TypeInfoColor(), &G::FixedLineColor, &G::SetFixedLineColor)
        .Default(clBtnShadow);
    b.Add("LineColor", TypeInfoColor(), &G::LineColor, &G::SetLineColor).Default(clBtnFace);
    b.Add("QuickCompare", &G::QuickCompare, &G::SetQuickCompare);
    // The framed controls' settings less the read-only colours: the grid has no such state.
    auto unlessControlled = [](TLxFrameControllerProperty p) {
        return [p](TObject& o) { return !static_cast<G&>(o).ControlledSetting(p); };
    };
    b.Publish("Color").Stored([](TObject& o) {
        auto& g = static_cast<G&>(o);
        return !g.ParentColor() && g.Enabled() && !g.ControlledSetting(fcpColor);
    });
    b.Add("DisabledColor", TypeInfoColor(), &G::DisabledColor, &G::SetDisabledColor)
        .Default(clBtnFace)
        .Stored(unlessControlled(fcpDisabledColor));
    b.Add("FocusColor", TypeInfoColor(), &G::FocusColor, &G::SetFocusColor)
        .Default(clWindow)
        .Stored([](TObject& o) {
            auto& g = static_cast<G&>(o);
            return !g.ControlledSetting(fcpFocusColor) &&
                   ColorToRGB(g.FocusColor()) != ColorToRGB(g.Color());
        });
    b.Add("FrameColor", TypeInfoColor(), &G::FrameColor, &G::SetFrameColor)
        .Default(clBtnShadow)
        .Stored(unlessControlled(fcpFrameColor));
    b.Add("FrameController", &G::FrameController, &G::SetFrameController);
    b.Add("FrameControllerNotifications", TypeInfoFrameControllerNotifications(),
          &G::FrameControllerNotifications, &G::SetFrameControllerNotifications)
        .Default(fcnAll);
    RegisterFrameLookProperties(b, unlessControlled);
}

void TLxDBGrid::SetAltRowShading(bool value) {
    if (value == altRowShading_) return;
    altRowShading_ = value;
    Invalidate();
}

void TLxDBGrid::SetAltRowShadingColor(TColor value) {
    if (value == altRowShadingColor_) return;
    altRowShadingColor_ = value;
    Invalidate();
}

void TLxDBGrid::SetAltRowShadingFixed(bool value) {
    if (value == altRowShadingFixed_) return;
    altRowShadingFixed_ = value;
    Invalidate();
}

void TLxDBGrid::SetLineColor(TColor value) {
    if (value == lineColor_) return;
    lineColor_ = value;
    Invalidate();
}

void TLxDBGrid::SetFixedLineColor(TColor value) {
    if (value == fixedLineColor_) return;
    fixedLineColor_ = value;
    Invalidate();
}

void TLxDBGrid::SetQuickCompare(TLxDBGridQuickCompare* value) {
    if (value && value != quickCompare_.get()) quickCompare_->Assign(value);
}

void TLxDBGrid::Loaded() {
    TLxFramedControl<TDBGrid>::Loaded();
    UpdateColors();
    SetHotState(false, false);
}

bool TLxDBGrid::EditorFocused() const {
    const TInplaceEdit* editor = InplaceEditor();
    return editor && editor->Focused();
}

void TLxDBGrid::SetHotState(bool isMouse, bool value) {
    if (isMouse && EditorFocused()) return;
    TLxFramedControl<TDBGrid>::SetHotState(isMouse, value);
}

void TLxDBGrid::ColorChanged() {
    TLxFramedControl<TDBGrid>::ColorChanged();
    if (TInplaceEdit* editor = InplaceEditor()) editor->SetColor(Color());
}

TInplaceEdit* TLxDBGrid::CreateEditor() {
    TInplaceEdit* editor = TDBGrid::CreateEditor();
    if (editor) editor->SetColor(Color());
    return editor;
}

// ---- Frame

void TLxDBGrid::DrawGridFrame(TCanvas& canvas, TFrameStyle style, TColor frameColor, TSides sides) {
    const TRect r{0, 0, Width(), Height()};
    PaintBevel(canvas, r, FixedColor(), Color(), sdAllSides, 2);
    if (style == fsFlat)
        PaintSides(canvas, r, frameColor, frameColor, sides);
    else if (style == fsFlatBold)
        PaintBevel(canvas, r, frameColor, frameColor, sides, 2);
    else
        PaintStyleBorderSides(canvas, r, style, sides);
}

void TLxDBGrid::PaintNonClient(TCanvas& canvas) {
    // The platform's border first; the mixin's edit frame is not the grid's.
    TDBGrid::PaintNonClient(canvas);
    if (CustomFrameInForce()) {
        const bool hot = FrameHotTrack() && IsHot();
        DrawGridFrame(canvas, hot ? FrameHotStyle() : FrameStyle(),
                      hot ? FrameHotColor() : FrameColor(), FrameSides());
    } else if (VisualStylesEnabled()) {
        DrawGridFrame(canvas, fsFlat, GetXPThemeColor(0), sdAllSides);
    }
}

// ---- Painting

TColor TLxDBGrid::GridLineColor(bool fixed) const {
    return fixed ? fixedLineColor_ : LxGridDataLineColor(lineColor_, Color());
}

void TLxDBGrid::DrawFixedCellEdge(const TRect& rect) {
    // Flat: an outline in the fixed colour in place of the raised edge.
    TCanvas& canvas = *Canvas();
    canvas.Brush().SetStyle(bsClear);
    canvas.Pen().SetColor(FixedColor());
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Rectangle(rect);
    canvas.Brush().SetStyle(bsSolid);
}

bool TLxDBGrid::QuickCompareHit() {
    TLxDBGridQuickCompare& qc = *quickCompare_;
    if (!qc.InForce() || DrawingRecord() < 0) return false;
    try {
        return LxQuickCompareMatches(FieldValue(DrawingRecord(), qc.FieldName()), qc.Operation(),
                                     qc.FieldValue());
    } catch (const std::exception&) {
        qc.SetActive(false);
        // Reported after the paint: no box opens inside it.
        Application()->PostCall(
            this, [error = std::current_exception()] { std::rethrow_exception(error); });
        return false;
    }
}

void TLxDBGrid::PaintColumnCell(const TRect& rect, int dataCol, TColumn* column,
                                TGridDrawState state) {
    TCanvas& canvas = *Canvas();
    TLxCellFill fill;
    const int bufferRow = DrawingBufferRow();
    const int record = DrawingRecord();
    if (altRowShading_ && record >= 0) {
        fill.Shaded = LxRowShaded(altRowShadingFixed_, bufferRow, record + 1);
        fill.ShadingColor = altRowShadingColor_;
        if (fill.Shaded) {
            const std::string text = ColumnField(dataCol) >= 0 ? CellText(record, dataCol) : "";
            fill.Highlighted = HighlightCell(dataCol, bufferRow, text, state);
        }
    }
    if (quickCompare_->InForce()) {
        fill.QuickCompareHit = QuickCompareHit();
        fill.QuickCompareColor = quickCompare_->Color();
        fill.QuickCompareFontColor = quickCompare_->FontColor();
    }
    const TLxCellColors colors =
        LxDataCellColors({canvas.Brush().Color(), canvas.Font().Color()}, fill);
    canvas.Brush().SetColor(colors.Brush);
    canvas.Font().SetColor(colors.Font);
    if (DefaultDrawing() || !OnDrawColumnCell)
        DefaultDrawColumnCell(rect, dataCol, column, state);
    else
        DrawColumnCell(rect, dataCol, column, state);
}

void TLxDBGrid::ScrollRecords(int distance) {
    // Shading by screen row stays on its rows: nothing moves, everything repaints.
    if (altRowShading_ && altRowShadingFixed_) {
        TDBGrid::ScrollRecords(0);
        Invalidate();
    } else {
        TDBGrid::ScrollRecords(distance);
    }
}

void TLxDBGrid::Scroll(TScrollBarKind kind, TScrollCode code, int& pos) {
    if (kind != sbVertical) {
        TDBGrid::Scroll(kind, code, pos);
        return;
    }
    if (!Focused() && CanFocus()) SetFocus();
    if ((!Focused() && !EditorFocused()) || !DataLinkActive()) return;
    const TLxGridScroll action =
        LxGridVScrollAction(code, pos, IsSequenced(), VisibleRowCount(), RecordCount());
    switch (action.Kind) {
    case TLxGridScroll::None:
        break;
    case TLxGridScroll::MoveBy:
        MoveBy(action.Value);
        break;
    case TLxGridScroll::First:
        First();
        break;
    case TLxGridScroll::Last:
        Last();
        break;
    case TLxGridScroll::RecNo:
        SetCurrentRow(action.Value - 1);
        break;
    }
}

void RegisterDBGridClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxDBGrid, TLxDBGridQuickCompare>(); });
}
