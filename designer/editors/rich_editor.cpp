#include "designer/editors/rich_editor.h"

#include <algorithm>

#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/expr_editors.h"
#include "engine/preview_combos.h"
#include "objects/rich_view.h"
#include "objects/unicode_controls.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/richedit/rich_document.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "report/abstract_bases.h"
#include "report/report.h"

using dialog_build::designerOf;
using dialog_build::text;

namespace {

constexpr int kMaxClosingLength = 255;
// The text keeps this distance from the editing area's left and right edges.
constexpr int kEditMargin = 6;
// The rich-edit paragraph format's code of block alignment.
constexpr int kBlockAlignCode = 4;
constexpr int kMaxFontSize = 1638;
// The editor shows the text at 96 pixels per inch.
constexpr double kPixelsPerTwip = 96.0 / 1440.0;
// A vertical scroll bar beside the text.
constexpr int kScrollBarRoom = 20;

int nearest(double v) {
    return static_cast<int>(Round(v));
}

// The ruler's tick marks: one at every default tab stop of the text, from its left edge to its
// right edge, where the editor's tabs stop.
class RulerTicks final : public TPaintedGraphicControl {
public:
    explicit RulerTicks(TpgwRichEditorForm* form) : TPaintedGraphicControl(form), form_(form) {
        SetParentColor(true);
    }

protected:
    void Paint() override {
        TCanvas& canvas = *Canvas();
        const TRasterImage behind = GrabBackground();
        if (!behind.IsEmpty()) {
            canvas.DrawImage(TRect{0, 0, behind.Width, behind.Height}, behind);
        } else {
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor(Color());
            canvas.FillRect(ClientRect());
        }
        canvas.Pen().SetColor(clBtnShadow);
        const int zero = form_->RulerZero() - Left(), right = form_->RulerRightEdge() - Left();
        for (int k = 1;; ++k) {
            const int x = zero + nearest(k * kDefaultTabTwips * kPixelsPerTwip);
            if (x > right || x >= Width()) break;
            canvas.MoveTo(x, 3);
            canvas.LineTo(x, Height() - 3);
        }
    }

private:
    static constexpr int kDefaultTabTwips = 720;
    TpgwRichEditorForm* form_;
};

} // namespace

std::string RichExpressionText(const std::string& expression, const std::string& delimiters) {
    std::string e = expression;
    if (e.size() >= 2 && e.front() == '<' && e.back() == '>' &&
        std::count(e.begin(), e.end(), '<') == 1)
        e = e.substr(1, e.size() - 2);
    const std::size_t comma = delimiters.find(',');
    const std::string open =
        comma == std::string::npos ? std::string() : delimiters.substr(0, comma);
    const std::string close =
        (comma == std::string::npos ? delimiters : delimiters.substr(comma + 1))
            .substr(0, kMaxClosingLength);
    return open + e + close;
}

// ---- ruler -------------------------------------------------------------------------------------

namespace rich_ruler {

namespace {
constexpr double kPixelsPerPoint = 4.0 / 3.0;
constexpr int kHalfMarker = kMarkerWidth / 2;
} // namespace

int FirstMarkerLeft(int zero, int firstIndent) {
    return zero + nearest(firstIndent * kPixelsPerPoint) - kHalfMarker;
}

int LeftMarkerLeft(int zero, int firstIndent, int leftIndent) {
    return zero + nearest((leftIndent + firstIndent) * kPixelsPerPoint) - kHalfMarker;
}

int RightMarkerLeft(int rightEdge, int rightIndent) {
    return rightEdge - nearest(rightIndent * kPixelsPerPoint) - kHalfMarker;
}

int FirstIndentAt(int zero, int markerLeft, int halfWidth) {
    return nearest((markerLeft + halfWidth - zero) / kPixelsPerPoint);
}

int LeftIndentAt(int zero, int markerLeft, int halfWidth, int firstIndent) {
    return nearest((markerLeft + halfWidth - zero) / kPixelsPerPoint) - firstIndent;
}

int RightIndentAt(int rightEdge, int markerLeft, int halfWidth) {
    return nearest((rightEdge - markerLeft - halfWidth) / kPixelsPerPoint);
}

} // namespace rich_ruler

// ---- window ------------------------------------------------------------------------------------

TpgwRichEditorForm::TpgwRichEditorForm(TComponent* owner) : TForm(owner) {
    SetName("pgwRichEditorForm");
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(560);
    SetClientHeight(360);
    SetCaption(text(4200));
    SetShowHint(true);
    dialog_build::helpOnF1(this);
    // Its Cancel is a tool button, which no Escape reaches.
    OnKeyDown = [this, help = OnKeyDown](TObject* s, std::uint16_t& key, TShiftState shift) {
        if (key == VK_ESCAPE) {
            key = 0;
            SetModalResult(mrCancel);
            return;
        }
        help(s, key, shift);
    };
    InitialDir = ExtractFilePath(Application()->ExeName());

    ToolBar = dialog_build::topToolBar(this);
    ToolBar->SetFlat(true);

    auto button = [this](const char* name, int hint, TToolButtonStyle style, int tag = 0) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetStyle(style);
        b->SetTag(tag);
        if (hint) b->SetHint(text(hint));
        ToolBar->AddButton(b);
        return b;
    };
    auto separator = [&] { button("", 0, tbsSeparator); };

    OpenB = button("OpenB", 4201, tbsButton);
    OpenB->OnClick = [this](TObject* s) { OpenClick(s); };
    SaveB = button("SaveB", 4202, tbsButton);
    SaveB->SetImageIndex(diSave);
    SaveB->OnClick = [this](TObject* s) { SaveClick(s); };
    UndoB = button("UndoB", 4203, tbsButton);
    UndoB->OnClick = [this](TObject* s) { UndoClick(s); };
    TTB = button("TTB", 4204, tbsButton);
    TTB->OnClick = [this](TObject* s) { FontDialogClick(s); };
    ExprB = button("ExprB", 4205, tbsButton);
    ExprB->OnClick = [this](TObject* s) { ExprClick(s); };
    separator();
    CancelB = button("CancelB", 2, tbsButton);
    CancelB->SetImageIndex(diCancel);
    CancelB->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OkB = button("OkB", 1, tbsButton);
    OkB->SetImageIndex(diOk);
    OkB->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    separator();

    FontNameCB = new TpgwFontComboBox(this);
    FontNameCB->SetName("FontNameCB");
    FontNameCB->SetMRURegKey("\\Software\\Pagewright\\MRUFont");
    FontNameCB->SetHint(text(2322));
    FontNameCB->SetWidth(150);
    ToolBar->AddControl(FontNameCB);
    FontNameCB->Reset();
    FontNameCB->OnClick = [this](TObject* s) { FontNameChange(s); };
    FontNameCB->OnKeyDown = [this](TObject* s, std::uint16_t& key, TShiftState) {
        if (key != VK_RETURN) return;
        key = 0;
        FontNameChange(s);
    };

    FontSizeCB = new TComboBox(this);
    FontSizeCB->SetName("FontSizeCB");
    FontSizeCB->SetHint(text(2323));
    FontSizeCB->SetWidth(48);
    ToolBar->AddControl(FontSizeCB);
    for (int size : kRichFontSizes)
        FontSizeCB->Items().Add(IntToStr(size));
    FontSizeCB->OnSelect = [this](TObject* s) { FontSizeChange(s); };
    FontSizeCB->OnKeyDown = [this](TObject* s, std::uint16_t& key, TShiftState) {
        if (key != VK_RETURN) return;
        key = 0;
        FontSizeChange(s);
    };
    separator();

    BoldB = button("BoldB", 4206, tbsCheck);
    ItalicB = button("ItalicB", 4207, tbsCheck);
    UnderlineB = button("UnderlineB", 4208, tbsCheck);
    for (TToolButton* b : {BoldB, ItalicB, UnderlineB}) {
        b->SetAllowAllUp(true);
        b->OnClick = [this](TObject* s) { StyleClick(s); };
    }
    separator();
    LeftAlignB = button("LeftAlignB", 4209, tbsCheck, 0);
    CenterAlignB = button("CenterAlignB", 4210, tbsCheck, 1);
    RightAlignB = button("RightAlignB", 4211, tbsCheck, 2);
    BlockAlignB = button("BlockAlignB", 4212, tbsCheck, 3);
    for (TToolButton* b : {LeftAlignB, CenterAlignB, RightAlignB, BlockAlignB}) {
        b->SetGrouped(true);
        b->OnClick = [this](TObject* s) { AlignClick(s); };
    }
    separator();
    BulletsB = button("BulletsB", 4213, tbsCheck);
    BulletsB->SetAllowAllUp(true);
    for (const auto& [b, image] :
         std::initializer_list<std::pair<TToolButton*, int>>{{OpenB, diOpen},
                                                             {UndoB, diUndo},
                                                             {TTB, diFont},
                                                             {ExprB, diExpression},
                                                             {BoldB, diBold},
                                                             {ItalicB, diItalic},
                                                             {UnderlineB, diUnderline},
                                                             {LeftAlignB, diTextAlignLeft},
                                                             {CenterAlignB, diTextAlignCenter},
                                                             {RightAlignB, diTextAlignRight},
                                                             {BlockAlignB, diTextAlignBlock},
                                                             {BulletsB, diBullets}})
        b->SetImageIndex(image);
    BulletsB->OnClick = [this](TObject* s) { BulletsClick(s); };

    Ruler = new TPanel(this);
    Ruler->SetName("Ruler");
    Ruler->SetParent(this);
    Ruler->SetAlign(alTop);
    Ruler->SetHeight(26);
    Ruler->SetBevelOuter(bvNone);
    // Tick marks at the text's default tab stops, counted from its left edge (a caption of
    // tabs would put them where the panel's font expands a tab).
    Ruler->SetCaption("");
    Ticks = new RulerTicks(this);
    Ticks->SetName("RulerTicks");
    Ticks->SetParent(Ruler);
    Ticks->SetAlign(alClient);
    RulerLine = new TPanel(this);
    RulerLine->SetName("RulerLine");
    RulerLine->SetParent(Ruler);
    RulerLine->SetBevelOuter(bvLowered);
    RulerLine->SetBounds(4, 12, Ruler->ClientWidth() - 8, 2);
    Ruler->OnResize = [this](TObject*) {
        RulerLine->SetWidth(Ruler->ClientWidth() - 2 * RulerLine->Left());
        SelectionChange(this);
    };

    auto marker = [this](const char* name, int top, const std::string& glyph) {
        auto* m = new TLabel(this);
        m->SetName(name);
        m->SetParent(Ruler);
        m->SetAutoSize(false);
        m->SetBounds(0, top, rich_ruler::kMarkerWidth, 9);
        // The marker glyph drawn whole in the marker's 9 pixels.
        m->Font()->SetHeight(-7);
        m->SetCaption(glyph);
        m->OnMouseDown = [this, m](TObject*, TMouseButton, TShiftState, int x, int) {
            MarkerMouseDown(m, x);
        };
        m->OnMouseMove = [this, m](TObject*, TShiftState shift, int x, int) {
            if (shift & ShiftBit(ssLeft)) MarkerMouseMove(m, x);
        };
        m->OnMouseUp = [this, m](TObject*, TMouseButton, TShiftState, int, int) {
            MarkerMouseUp(m);
        };
        return m;
    };
    FirstInd = marker("FirstInd", 2, "\xE2\x96\xBC");
    LeftInd = marker("LeftInd", 14, "\xE2\x96\xB2");
    RightInd = marker("RightInd", 14, "\xE2\x96\xB2");

    richEdit_ = new TQvUnicodeRichEdit(this);
    richEdit_->SetName("RichEdit1");
    richEdit_->SetParent(this);
    richEdit_->SetAlign(alClient);
    richEdit_->SetEditMargins(kEditMargin, 0, kEditMargin, 0);
    richEdit_->OnSelectionChange = [this](TObject* s) { SelectionChange(s); };

    OnShow = [this](TObject* s) { FormShow(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
    OnResize = [this](TObject* s) { SelectionChange(s); };
    SelectionChange(this);
    dialog_build::mirrorForRightToLeft(*this);
}

TpgwRichEditorForm::~TpgwRichEditorForm() {
    OnShow = nullptr;
    OnKeyDown = nullptr;
    OnHide = nullptr;
    OnResize = nullptr;
    Ruler->OnResize = nullptr;
    richEdit_->OnSelectionChange = nullptr;
}

void TpgwRichEditorForm::focusText() {
    if (richEdit_->CanFocus()) richEdit_->SetFocus();
}

TpgwReport* TpgwRichEditorForm::report() const {
    return richView_ ? dynamic_cast<TpgwReport*>(richView_->Report()) : nullptr;
}

int TpgwRichEditorForm::RulerZero() const {
    // The ruler and the editor share the window's left edge; before the editor has a window
    // the text starts at its margin.
    const int text = richEdit_->HasEditor() ? richEdit_->TextLeft() : kEditMargin;
    return richEdit_->Left() + text - Ruler->Left();
}

int TpgwRichEditorForm::RulerRightEdge() const {
    const int width = richEdit_->PrintedLayout().WidthTwips;
    const int text = width > 0 ? nearest(width * kPixelsPerTwip)
                               : std::max(0, richEdit_->ClientWidth() - 2 * kEditMargin);
    const int edge = RulerZero() + text;
    // The marker stays on the ruler where the window is narrower than the text.
    return std::min(edge, Ruler->ClientWidth() - rich_ruler::kMarkerWidth / 2 - 2);
}

void TpgwRichEditorForm::showAsPrinted() {
    if (!richView_) return;
    richEdit_->SetPrintedLayout(
        {richView_->TextWidthTwips(), richView_->ReferenceDpiX(), richView_->ReferenceDpiY()});
    // Room for a whole line beside the margins, the frame and a scroll bar, as far as the
    // screen allows; a narrower window scrolls sideways.
    const int text = nearest(richView_->TextWidthTwips() * kPixelsPerTwip);
    const int wanted =
        text + 2 * kEditMargin + (richEdit_->Width() - richEdit_->ClientWidth()) + kScrollBarRoom;
    const int room = Screen().Width() - (Width() - ClientWidth());
    if (ClientWidth() < wanted) SetClientWidth(std::min(wanted, std::max(ClientWidth(), room)));
}

void TpgwRichEditorForm::FormShow(TObject*) {
    dialog_build::takeDesignerIcon(*this, report() ? report()->Designer()
                                                   : dialog_build::designerOf(this));
    RestoreDialogPlace(report(), *this);
    showAsPrinted();
    if (richView_) CopyRichText(richView_->RichEdit(), *richEdit_);
    SelectionChange(this);
    focusText();
}

void TpgwRichEditorForm::FormHide(TObject*) {
    SaveDialogPlace(report(), *this);
    if (ModalResult() == mrOk && richView_) CopyRichText(*richEdit_, richView_->RichEdit());
}

void TpgwRichEditorForm::SelectionChange(TObject*) {
    updating_ = true;
    try {
        TQvParaAttributes& para = richEdit_->Paragraph();
        const int first = para.FirstIndent();
        const int zero = RulerZero();
        FirstInd->SetLeft(rich_ruler::FirstMarkerLeft(zero, first));
        LeftInd->SetLeft(rich_ruler::LeftMarkerLeft(zero, first, para.LeftIndent()));
        RightInd->SetLeft(rich_ruler::RightMarkerLeft(RulerRightEdge(), para.RightIndent()));
        Ticks->Invalidate();

        TQvTextAttributes& sel = richEdit_->SelAttributes();
        const TFontStyles style = sel.Style();
        BoldB->SetDown(style.Contains(fsBold));
        ItalicB->SetDown(style.Contains(fsItalic));
        UnderlineB->SetDown(style.Contains(fsUnderline));
        BulletsB->SetDown(para.Numbering() == nsBullet);

        FontSizeCB->SetText(IntToStr(sel.Size()));
        FontNameCB->SetText(sel.Name());

        // The attributes' own alignment knows no block alignment: read the format's code.
        const int code = richEdit_->Document().ParaFormat().Alignment;
        TToolButton* pressed = code == kBlockAlignCode ? BlockAlignB
                               : code == 2             ? RightAlignB
                               : code == 3             ? CenterAlignB
                                                       : LeftAlignB;
        pressed->SetDown(true);
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TpgwRichEditorForm::StyleClick(TObject*) {
    if (updating_) return;
    TFontStyles style;
    std::uint8_t bits = 0;
    if (BoldB->Down()) bits |= 1u << fsBold;
    if (ItalicB->Down()) bits |= 1u << fsItalic;
    if (UnderlineB->Down()) bits |= 1u << fsUnderline;
    style = TFontStyles::FromBits(bits);
    richEdit_->SelAttributes().SetStyle(style);
}

void TpgwRichEditorForm::AlignClick(TObject* sender) {
    if (updating_) return;
    auto* b = dynamic_cast<TToolButton*>(sender);
    if (!b) return;
    // Buttons left, centre, right, block; the format counts left, right, centre, block.
    static constexpr int kAlignment[] = {0, 2, 1, 3};
    const int tag = std::clamp(b->Tag(), 0, 3);
    richEdit_->Paragraph().SetAlignment(static_cast<TAlignment>(kAlignment[tag]));
}

void TpgwRichEditorForm::BulletsClick(TObject*) {
    if (updating_) return;
    richEdit_->Paragraph().SetNumbering(BulletsB->Down() ? nsBullet : nsNone);
}

void TpgwRichEditorForm::FontNameChange(TObject*) {
    if (updating_) return;
    if (!FontNameCB->Text().empty()) richEdit_->SelAttributes().SetName(FontNameCB->Text());
    focusText();
}

void TpgwRichEditorForm::FontSizeChange(TObject*) {
    const int size = StrToInt(FontSizeCB->Text());
    // The text stores sizes in twentieths of a point.
    if (size < 1 || size > kMaxFontSize)
        throw EConvertError("'" + FontSizeCB->Text() + "' is not a font size from 1 to " +
                            IntToStr(kMaxFontSize));
    richEdit_->SelAttributes().SetSize(size);
    focusText();
}

void TpgwRichEditorForm::FontDialogClick(TObject*) {
    TFontDialog dialog(nullptr);
    TFont font;
    richEdit_->SelAttributes().AssignTo(font);
    dialog.SetFont(&font);
    // The dialog shows the selection's first run; only what the user changed there goes to
    // the whole selection.
    if (dialog.Execute()) richEdit_->SelAttributes().AssignChanges(font, *dialog.Font());
    focusText();
    SelectionChange(this);
}

void TpgwRichEditorForm::UndoClick(TObject*) {
    if (richEdit_->HasEditor()) richEdit_->Document().Undo();
}

void TpgwRichEditorForm::OpenClick(TObject*) {
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(text("ftRichFile") + " (*.rtf)|*.rtf");
    dialog.SetInitialDir(InitialDir);
    if (!dialog.Execute()) return;
    richEdit_->Lines().LoadFromFile(dialog.FileName());
    focusText();
    SelectionChange(this);
}

void TpgwRichEditorForm::SaveClick(TObject*) {
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(text("ftRichFile") + " (*.rtf)|*.rtf|" + text("ftTextFile") +
                     " (*.txt)|*.txt");
    dialog.SetInitialDir(InitialDir);
    if (!dialog.Execute()) return;
    // Rich text whichever filter was chosen: the name always gets ".rtf".
    const TRichStreamFormat kept = richEdit_->StreamFormat();
    richEdit_->SetStreamFormat(sfRichText);
    try {
        richEdit_->Lines().SaveToFile(ChangeFileExt(dialog.FileName(), ".rtf"));
    } catch (...) {
        richEdit_->SetStreamFormat(kept);
        throw;
    }
    richEdit_->SetStreamFormat(kept);
}

void TpgwRichEditorForm::ExprClick(TObject*) {
    TpgwCustomDesigner* designer = designerOf(this);
    if (!designer || !richView_) return;
    const std::string expression = designer->EditExpressionDialog("");
    if (expression.empty()) return;
    const std::string inserted = RichExpressionText(expression, richView_->ExpressionDelimiters());
    const int start = richEdit_->SelStart();
    richEdit_->SetSelText(inserted);
    richEdit_->SetSelStart(start);
    richEdit_->SetSelLength(static_cast<int>(std::u16string(Utf8ToUtf16(inserted)).size()));
}

void TpgwRichEditorForm::MarkerMouseDown(TLabel* marker, int x) {
    dragged_ = marker;
    halfWidth_ = marker->Width() / 2;
    marker->SetLeft(marker->Left() + x - halfWidth_);
}

void TpgwRichEditorForm::MarkerMouseMove(TLabel* marker, int x) {
    if (dragged_ != marker) return;
    marker->SetLeft(marker->Left() + x - halfWidth_);
}

void TpgwRichEditorForm::MarkerMouseUp(TLabel* marker) {
    if (dragged_ != marker) return;
    dragged_ = nullptr;
    TQvParaAttributes& para = richEdit_->Paragraph();
    const int zero = RulerZero();
    if (marker == FirstInd || marker == LeftInd) {
        if (marker == FirstInd)
            para.SetFirstIndent(rich_ruler::FirstIndentAt(zero, FirstInd->Left(), halfWidth_));
        para.SetLeftIndent(
            rich_ruler::LeftIndentAt(zero, LeftInd->Left(), halfWidth_, para.FirstIndent()));
    } else if (marker == RightInd) {
        para.SetRightIndent(
            rich_ruler::RightIndentAt(RulerRightEdge(), RightInd->Left(), halfWidth_));
    }
    SelectionChange(this);
}

bool EditRichView(TpgwRichView& view, TComponent* owner) {
    TpgwRichEditorForm form(owner);
    form.SetRichView(&view);
    return form.ShowModal() == mrOk;
}

// ---- component editor --------------------------------------------------------------------------

bool TpgwRichEditor::Edit() {
    auto* view = dynamic_cast<TpgwRichView*>(Component());
    return view && EditRichView(*view, Designer());
}

void TpgwRichEditor::GetMenuItems() {
    auto* view = dynamic_cast<TpgwRichView*>(Component());
    if (!view) return;
    AddMenuItem(text("mvExpr"), 1, view->AllowExpressions());
    AddMenuItem("-", -1, false);
    AddMenuItem(text("mvStretch"), 2, view->StretchMode() == smActualHeight);
    AddMenuItem(text("mvStretchToMax"), 3, view->StretchMode() == smMaxHeight);
    TpgwViewEditor::GetMenuItems();
}

bool TpgwRichEditor::Execute(int tag, bool checked) {
    bool changed = TpgwViewEditor::Execute(tag, checked);
    if (!Designer()) return changed;
    // Every command counts as a change of the rich objects that may change, the view
    // editor's own included.
    for (TObject* o : Designer()->SelectedObjects()) {
        auto* view = dynamic_cast<TpgwRichView*>(o);
        if (!view || (view->Restrictions() & (1u << rfDontModify))) continue;
        changed = true;
        switch (tag) {
        case 1:
            view->SetAllowExpressions(checked);
            break;
        case 2:
            view->SetStretchMode(checked ? smActualHeight : smDontStretch);
            break;
        case 3:
            view->SetStretchMode(checked ? smMaxHeight : smDontStretch);
            break;
        default:
            break;
        }
    }
    return changed;
}
