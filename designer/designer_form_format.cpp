// The designer window's Text, Frame and Align toolbars: one dispatcher for the formatting
// commands (by the control's tag), the colour and line selectors, the sample format new text
// objects take, and the twelve alignment commands relative to the first selected object.

#include <algorithm>
#include <cmath>

#include "designer/designer_form.h"
#include "designer/designer_form_p.h"
#include "designer/designer_resources.h"
#include "designer/editors/text_editors.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/report_workspace.h"
#include "designer/undo_buffer.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/graphics/font_measurer.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/styles.h"
#include "report/utils.h"

namespace {

// Tags of the formatting controls (7-10 the horizontal, 11-13 the vertical text alignment,
// 20-23 the frame sides top, bottom, left, right).
enum : int {
    kTagFontName = 0,
    kTagFontSize = 1,
    kTagBold = 2,
    kTagItalic = 3,
    kTagUnderline = 4,
    kTagFontColor = 5,
    kTagHighlight = 6,
    kTagFrameTop = 20,
    kTagFrameAll = 24,
    kTagFrameNo = 25,
    kTagFillColor = 26,
    kTagFrameColor = 27,
    kTagFrameStyle = 28,
    kTagFrameWidth = 29,
    kTagRotation = 30,
    kTagSetToGrid = 31,
    kTagShadow = 32,
    kTagStyle = 33,
    kTagDMPFirst = 34,
    kTagDMPLast = 42,
    kTagFontDialog = 43,
};

bool has(TpgwComponent* c, int r) {
    return c->Restrictions() & (1u << r);
}

bool buttonDown(TObject* sender) {
    auto* b = dynamic_cast<TToolButton*>(sender);
    return b && b->Down();
}

// Manual formatting detaches a text object from its style.
bool detachesStyle(int tag) {
    return (tag >= kTagFontName && tag <= kTagFontColor) ||
           (tag >= kTagFrameTop && tag <= kTagFrameWidth) || tag == kTagShadow;
}

void setFontStyle(TFont* font, TFontStyle style, bool on) {
    TFontStyles styles = font->Style();
    if (on)
        styles.Include(style);
    else
        styles.Exclude(style);
    font->SetStyle(styles);
}

double nearestStep(double value, double step) {
    return static_cast<double>(Round(value / step)) * step;
}

} // namespace

// ---- sample format -----------------------------------------------------------------------------

TpgwDesignerForm::TSampleFormat::TSampleFormat() {
    Reset();
}

TpgwDesignerForm::TSampleFormat::~TSampleFormat() = default;

void TpgwDesignerForm::TSampleFormat::Reset() {
    memo_ = std::make_unique<TpgwMemoView>(nullptr);
    if (TpgwDesigner* component = ProcessDesigner()) {
        memo_->SetFont(component->DefaultFont());
        memo_->SetRTLReading(component->RTLLanguage());
        memo_->SetParentFont(component->MemoParentFont());
    }
}

void TpgwDesignerForm::TSampleFormat::ApplyTo(TpgwCustomMemoView& memo) const {
    memo.SetColor(memo_->Color());
    if (!isDotMatrixText(&memo)) memo.SetFont(memo_->Font());
    memo.Frame()->Assign(memo_->Frame());
    memo.SetHAlign(memo_->HAlign());
    memo.SetVAlign(memo_->VAlign());
    memo.SetRTLReading(memo_->RTLReading());
    memo.SetParentFont(memo_->ParentFont());
}

void TpgwDesignerForm::TSampleFormat::TakeFrom(const TpgwCustomMemoView& memo) {
    memo_->SetColor(memo.Color());
    if (!isDotMatrixText(&memo)) memo_->SetFont(memo.Font());
    memo_->Frame()->Assign(memo.Frame());
    memo_->SetHAlign(memo.HAlign());
    memo_->SetVAlign(memo.VAlign());
    memo_->SetRTLReading(memo.RTLReading());
    // The sample has no parent: the flag is only kept.
    memo_->SetParentFont(memo.ParentFont());
}

void TpgwDesignerForm::ApplySampleFormat(TpgwCustomMemoView& memo) {
    if (sampleFormat_) sampleFormat_->ApplyTo(memo);
}

// ---- controls ----------------------------------------------------------------------------------

void TpgwDesignerForm::createFormatControls() {
    sampleFormat_ = std::make_unique<TSampleFormat>();
    auto click = [this](TObject* s) { ToolButtonClick(s); };
    auto boxApplies = [click](TComboBox* box) {
        box->OnSelect = click;
        box->OnKeyDown = [box, click](TObject*, std::uint16_t& key, TShiftState) {
            if (key != VK_RETURN) return;
            key = 0;
            click(box);
        };
    };

    FontNameCB->SetTag(kTagFontName);
    for (const std::string& name : InstalledFontFamilies())
        FontNameCB->Items().Add(name);
    boxApplies(FontNameCB);
    FontSizeCB->SetTag(kTagFontSize);
    for (const char* size : {"5", "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20",
                             "22", "24", "26", "28", "36", "48", "72"})
        FontSizeCB->Items().Add(size);
    boxApplies(FontSizeCB);
    FrameWidthCB->SetTag(kTagFrameWidth);
    for (const char* width :
         {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
        FrameWidthCB->Items().Add(width);
    boxApplies(FrameWidthCB);
    StyleCB->SetTag(kTagStyle);
    StyleCB->OnSelect = click;

    const std::pair<TToolButton*, int> buttons[] = {{BoldB, kTagBold},
                                                    {ItalicB, kTagItalic},
                                                    {UnderlineB, kTagUnderline},
                                                    {TextAlignLeftB, 7},
                                                    {TextAlignCenterB, 8},
                                                    {TextAlignRightB, 9},
                                                    {TextAlignBlockB, 10},
                                                    {TextAlignTopB, 11},
                                                    {TextAlignMiddleB, 12},
                                                    {TextAlignBottomB, 13},
                                                    {FrameTopB, 20},
                                                    {FrameBottomB, 21},
                                                    {FrameLeftB, 22},
                                                    {FrameRightB, 23},
                                                    {FrameAllB, kTagFrameAll},
                                                    {FrameNoB, kTagFrameNo},
                                                    {SetToGridB, kTagSetToGrid},
                                                    {ShadowB, kTagShadow},
                                                    {FontB, kTagFontDialog}};
    for (const auto& [button, tag] : buttons) {
        button->SetTag(tag);
        button->OnClick = click;
    }
    // The two alignment groups are down one button at a time; a divider keeps them apart.
    for (TToolButton* b : {TextAlignTopB, TextAlignMiddleB, TextAlignBottomB})
        TextTB->RemoveButton(b);
    auto* divider = new TToolButton(this);
    divider->SetStyle(tbsDivider);
    TextTB->AddButton(divider);
    for (TToolButton* b : {TextAlignTopB, TextAlignMiddleB, TextAlignBottomB})
        TextTB->AddButton(b);
    for (TToolButton* b : {TextAlignLeftB, TextAlignCenterB, TextAlignRightB, TextAlignBlockB,
                           TextAlignTopB, TextAlignMiddleB, TextAlignBottomB})
        b->SetGrouped(true);

    FontColorB->SetTag(kTagFontColor);
    FillColorB->SetTag(kTagFillColor);
    FrameColorB->SetTag(kTagFrameColor);
    for (TToolButton* b : {FontColorB, FillColorB, FrameColorB})
        b->OnClick = [this](TObject* s) { FontColorBClick(s); };
    FrameStyleB->SetTag(kTagFrameStyle);
    FrameStyleB->OnClick = [this](TObject* s) { FrameStyleBClick(s); };
    HighlightB->SetTag(kTagHighlight);
    HighlightB->OnClick = [this](TObject* s) { HighlightBClick(s); };

    TMenuItem** rotations[] = {&R0MI, &R45MI, &R90MI, &R180MI, &R270MI};
    const char* rotationNames[] = {"R0MI", "R45MI", "R90MI", "R180MI", "R270MI"};
    const char* rotationCaptions[] = {"0", "45", "90", "180", "270"};
    for (std::size_t i = 0; i < std::size(rotations); ++i) {
        auto* item = new TMenuItem(this);
        item->SetName(rotationNames[i]);
        item->SetCaption(rotationCaptions[i]);
        item->SetTag(kTagRotation);
        item->OnClick = click;
        RotationPopup->Items()->Add(item);
        *rotations[i] = item;
    }
    RotateB->SetDropdownMenu(RotationPopup);

    TMenuItem* dmpItems[] = {BoldMI,      ItalicMI, UnderlineMI, SuperScriptMI, SubScriptMI,
                             CondensedMI, WideMI,   N12cpiMI,    N15cpiMI};
    for (std::size_t i = 0; i < std::size(dmpItems); ++i) {
        dmpItems[i]->SetTag(kTagDMPFirst + static_cast<int>(i));
        dmpItems[i]->OnClick = click;
    }

    auto alignButton = [this](const char* name, void (TpgwDesignerForm::*handler)(TObject*)) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
        AlignTB->AddButton(b);
        return b;
    };
    AlignLeftsB = alignButton("AlignLeftsB", &TpgwDesignerForm::AlignLeftsBClick);
    AlignHorzCentersB = alignButton("AlignHorzCentersB", &TpgwDesignerForm::AlignHorzCentersBClick);
    AlignRightsB = alignButton("AlignRightsB", &TpgwDesignerForm::AlignRightsBClick);
    AlignTopsB = alignButton("AlignTopsB", &TpgwDesignerForm::AlignTopsBClick);
    AlignVertCentersB = alignButton("AlignVertCentersB", &TpgwDesignerForm::AlignVertCentersBClick);
    AlignBottomsB = alignButton("AlignBottomsB", &TpgwDesignerForm::AlignBottomsBClick);
    SpaceHorzB = alignButton("SpaceHorzB", &TpgwDesignerForm::SpaceHorzBClick);
    SpaceVertB = alignButton("SpaceVertB", &TpgwDesignerForm::SpaceVertBClick);
    CenterHorzB = alignButton("CenterHorzB", &TpgwDesignerForm::CenterHorzBClick);
    CenterVertB = alignButton("CenterVertB", &TpgwDesignerForm::CenterVertBClick);
    SameWidthB = alignButton("SameWidthB", &TpgwDesignerForm::SameWidthBClick);
    SameHeightB = alignButton("SameHeightB", &TpgwDesignerForm::SameHeightBClick);
    int image = diAlignLefts; // the strip holds them in this order
    for (TToolButton* b :
         {AlignLeftsB, AlignHorzCentersB, AlignRightsB, AlignTopsB, AlignVertCentersB,
          AlignBottomsB, SpaceHorzB, SpaceVertB, CenterHorzB, CenterVertB, SameWidthB, SameHeightB})
        b->SetImageIndex(image++);
}

void TpgwDesignerForm::FillStyleList() {
    StyleCB->Items().Clear();
    if (auto* report = Report(); report && report->Styles())
        report->Styles()->GetList(StyleCB->Items());
    StyleCB->Items().Insert(0, GetResources().GetText("dsNoStyle"));
}

// ---- the formatting dispatcher -----------------------------------------------------------------

void TpgwDesignerForm::ToolButtonClick(TObject* sender) {
    if (controlsUpdating_) return;
    auto* control = dynamic_cast<TComponent*>(sender);
    if (!control) return;
    const int tag = control->Tag();

    // The texts are read before any object is touched: a text that is not a number raises
    // its conversion error with the selection unchanged and nothing recorded.
    int fontSize = 0;
    double frameWidth = 0;
    if (tag == kTagFontSize) fontSize = StrToInt(Trim(FontSizeCB->Text()));
    // Either separator is taken, whatever the number settings say.
    if (tag == kTagFrameWidth) frameWidth = ParseFloatValue(FrameWidthCB->Text());

    std::unique_ptr<TFont> chosen;
    if (tag == kTagFontDialog && !selection_.empty()) {
        TFontDialog dialog(nullptr);
        dialog.SetOptions(dialog.Options() | (1u << fdForceFontExist));
        if (TFont* first = selection_.front()->Font()) dialog.SetFont(first);
        if (dialog.Execute()) {
            chosen = std::make_unique<TFont>();
            chosen->Assign(*dialog.Font());
        }
    }

    bool changed = false;
    // A copy: formatting never changes the selection, but a style applied may notify.
    const TpgwObjectList objects = selection_;
    for (TpgwComponent* c : objects) {
        if (has(c, rfDontModify)) continue;
        formatObject(c, tag, sender, chosen.get(), fontSize, frameWidth);
        if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(c)) {
            if (detachesStyle(tag)) {
                memo->SetStyle("");
                StyleCB->SetItemIndex(0);
            }
            sampleFormat_->TakeFrom(*memo);
        }
        changed = true;
    }
    chosen.reset();
    if (ScrollBox && ScrollBox->CanFocus()) ScrollBox->SetFocus();

    if (changed) {
        noteFormatted();
        if (tag == kTagFrameAll || tag == kTagFrameNo ||
            (tag >= kTagDMPFirst && tag <= kTagFontDialog))
            SyncCommandStates();
    }
}

void TpgwDesignerForm::formatObject(TpgwComponent* c, int tag, TObject* sender,
                                    const TFont* chosenFont, int fontSize, double frameWidth) {
    auto* memo = dynamic_cast<TpgwCustomMemoView*>(c);
    TpgwFrame* frame = frameOf(c);
    TFont* font = c->Font();
    switch (tag) {
    case kTagFontName:
        if (font) font->SetName(FontNameCB->Text());
        break;
    case kTagFontSize:
        if (font) font->SetSize(fontSize);
        break;
    case kTagBold:
    case kTagItalic:
    case kTagUnderline: {
        static constexpr TFontStyle styles[] = {fsBold, fsItalic, fsUnderline};
        if (font) setFontStyle(font, styles[tag - kTagBold], buttonDown(sender));
        break;
    }
    case kTagFontColor:
        if (font) font->SetColor(lastColor_);
        break;
    case 7:
    case 8:
    case 9:
    case 10:
        if (memo)
            memo->SetHAlign(TextAlignLeftB->Down()     ? haLeft
                            : TextAlignCenterB->Down() ? haCenter
                            : TextAlignRightB->Down()  ? haRight
                                                       : haBlock);
        break;
    case 11:
    case 12:
    case 13:
        if (memo)
            memo->SetVAlign(TextAlignTopB->Down()      ? vaTop
                            : TextAlignMiddleB->Down() ? vaCenter
                                                       : vaBottom);
        break;
    case 20:
    case 21:
    case 22:
    case 23: {
        static constexpr TpgwFrameType sides[] = {ftTop, ftBottom, ftLeft, ftRight};
        if (!frame) break;
        const TpgwFrameTypes bit = FrameSide(sides[tag - kTagFrameTop]);
        frame->SetTyp(buttonDown(sender) ? (frame->Typ() | bit) : (frame->Typ() & ~bit));
        break;
    }
    case kTagFrameAll:
        if (frame) frame->SetTyp(ftAll);
        break;
    case kTagFrameNo:
        if (frame) frame->SetTyp(0);
        break;
    case kTagFillColor:
        if (auto* view = dynamic_cast<TpgwView*>(c)) {
            view->SetColor(lastColor_);
        } else if (auto* page = dynamic_cast<TpgwReportPage*>(c)) {
            page->SetColor(lastColor_);
        } else if (auto* dialog = dynamic_cast<TpgwDialogPage*>(c)) {
            dialog->SetColor(lastColor_);
            Workspace->SetColor(lastColor_);
        } else if (auto* control = dynamic_cast<TpgwDialogControl*>(c)) {
            control->SetColor(lastColor_);
        }
        break;
    case kTagFrameColor:
        if (frame) frame->SetColor(lastColor_);
        break;
    case kTagFrameStyle:
        if (frame) frame->SetStyle(static_cast<TpgwFrameStyle>(lastFrameStyle_));
        break;
    case kTagFrameWidth:
        if (frame) frame->SetWidth(frameWidth);
        break;
    case kTagRotation:
        if (memo) {
            const std::pair<TMenuItem*, int> angles[] = {
                {R0MI, 0}, {R45MI, 45}, {R90MI, 90}, {R180MI, 180}, {R270MI, 270}};
            for (const auto& [item, angle] : angles)
                if (sender == item) memo->SetRotation(angle);
        }
        break;
    case kTagSetToGrid: {
        const double gx = Workspace->GridStepX, gy = Workspace->GridStepY;
        c->SetLeft(nearestStep(c->Left(), gx));
        c->SetTop(nearestStep(c->Top(), gy));
        const double w = nearestStep(c->Width(), gx), h = nearestStep(c->Height(), gy);
        c->SetWidth(w == 0 ? gx : w);
        c->SetHeight(h == 0 ? gy : h);
        break;
    }
    case kTagShadow:
        if (frame) frame->SetDropShadow(buttonDown(sender));
        break;
    case kTagStyle:
        if (memo) {
            const int index = StyleCB->ItemIndex();
            memo->SetStyle(index <= 0 ? std::string() : StyleCB->Items().Strings(index));
        }
        break;
    case kTagFontDialog:
        if (font && chosenFont) c->SetFont(const_cast<TFont*>(chosenFont));
        break;
    default:
        if (tag >= kTagDMPFirst && tag <= kTagDMPLast) {
            auto* item = dynamic_cast<TMenuItem*>(sender);
            const TpgwDMPFontStyles bit =
                DMPStyle(static_cast<TpgwDMPFontStyle>(tag - kTagDMPFirst));
            auto toggle = [&](TpgwDMPFontStyles style) {
                return item && item->Checked() ? (style & ~bit) : (style | bit);
            };
            if (auto* dm = dynamic_cast<TpgwDMPMemoView*>(c))
                dm->SetFontStyle(toggle(dm->FontStyle()));
            else if (auto* dl = dynamic_cast<TpgwDMPLineView*>(c))
                dl->SetFontStyle(toggle(dl->FontStyle()));
            else if (auto* dp = dynamic_cast<TpgwDMPPage*>(c))
                dp->SetFontStyle(toggle(dp->FontStyle()));
        }
        break;
    }
}

void TpgwDesignerForm::noteFormatted() {
    NoteChange(this);
    UndoCmd->SetEnabled(UndoBuffer().UndoDepth() > 1);
    RedoCmd->SetEnabled(UndoBuffer().RedoDepth() > 0 && Page());
}

// ---- selectors and the highlight ---------------------------------------------------------------

void TpgwDesignerForm::FontColorBClick(TObject* sender) {
    auto* button = dynamic_cast<TToolButton*>(sender);
    if (!button || !button->ToolBar()) return;
    TColor start = 0;
    for (TpgwComponent* c : selection_) {
        auto* view = dynamic_cast<TpgwView*>(c);
        if (!view) continue;
        if (button->Tag() == kTagFontColor)
            start = view->Font()->Color();
        else if (button->Tag() == kTagFrameColor)
            start = view->Frame()->Color();
        else
            start = view->Color();
        break;
    }
    auto* selector = new TpgwColorSelector(button->ToolBar());
    selector->SetTag(button->Tag());
    selector->SetSelectedColor(start);
    selector->OnSelected = [this](TObject* s) { ColorSelected(s); };
    if (auto* popup = selector->Parent()) {
        const TRect r = button->BoundsRect();
        const TPoint at = button->ToolBar()->ClientToScreen({r.Left, r.Bottom + 2});
        popup->SetBounds(at.X, at.Y, popup->Width(), popup->Height());
    }
}

void TpgwDesignerForm::ColorSelected(TObject* selector) {
    auto* s = dynamic_cast<TpgwColorSelector*>(selector);
    if (!s) return;
    lastColor_ = s->SelectedColor();
    ToolButtonClick(s);
}

void TpgwDesignerForm::FrameStyleBClick(TObject* sender) {
    auto* button = dynamic_cast<TToolButton*>(sender);
    if (!button || !button->ToolBar()) return;
    auto* selector = new TpgwLineSelector(button->ToolBar());
    selector->SetTag(kTagFrameStyle);
    selector->OnSelected = [this](TObject* s) { FrameStyleSelected(s); };
    if (auto* popup = selector->Parent()) {
        const TRect r = button->BoundsRect();
        const TPoint at = button->ToolBar()->ClientToScreen({r.Left, r.Bottom + 2});
        popup->SetBounds(at.X, at.Y, popup->Width(), popup->Height());
    }
}

void TpgwDesignerForm::FrameStyleSelected(TObject* selector) {
    auto* s = dynamic_cast<TpgwLineSelector*>(selector);
    if (!s) return;
    lastFrameStyle_ = s->SelectedStyle();
    ToolButtonClick(s);
}

void TpgwDesignerForm::HighlightBClick(TObject*) {
    if (selection_.empty()) return;
    // The button is on for any text object first, a system text included.
    auto* first = dynamic_cast<TpgwCustomMemoView*>(selection_.front());
    if (!first) return;
    const bool ok = HighlightEditorHook ? HighlightEditorHook(*first->Highlight())
                                        : EditMemoHighlight(*first, this);
    if (!ok) return;
    for (TpgwComponent* c : selection_)
        if (auto* memo = dynamic_cast<TpgwMemoView*>(c); memo && memo != first)
            memo->Highlight()->Assign(first->Highlight());
    noteFormatted();
}

// ---- alignment palette -------------------------------------------------------------------------

namespace {

// O.Top that puts O's top at absTop on the page, whichever band O sits in.
double topAt(const TpgwComponent& o, double absTop) {
    if (std::abs(o.Top() - o.AbsTop()) < 0.0001) return absTop;
    return absTop - o.AbsTop() + o.Top();
}

} // namespace

void TpgwDesignerForm::alignEach(int restriction, const TAlignStep& step) {
    if (selection_.size() < 2) return;
    TpgwComponent& r = *selection_.front();
    for (std::size_t i = 1; i < selection_.size(); ++i)
        if (!has(selection_[i], restriction)) step(r, *selection_[i]);
    noteFormatted();
}

void TpgwDesignerForm::AlignLeftsBClick(TObject*) {
    alignEach(rfDontMove, [](TpgwComponent& r, TpgwComponent& o) { o.SetLeft(r.Left()); });
}

void TpgwDesignerForm::AlignHorzCentersBClick(TObject*) {
    alignEach(rfDontMove, [](TpgwComponent& r, TpgwComponent& o) {
        o.SetLeft(r.Left() + r.Width() / 2 - o.Width() / 2);
    });
}

void TpgwDesignerForm::AlignRightsBClick(TObject*) {
    alignEach(rfDontMove, [](TpgwComponent& r, TpgwComponent& o) {
        o.SetLeft(r.Left() + r.Width() - o.Width());
    });
}

void TpgwDesignerForm::AlignTopsBClick(TObject*) {
    alignEach(rfDontMove,
              [](TpgwComponent& r, TpgwComponent& o) { o.SetTop(topAt(o, r.AbsTop())); });
}

void TpgwDesignerForm::AlignVertCentersBClick(TObject*) {
    alignEach(rfDontMove, [](TpgwComponent& r, TpgwComponent& o) {
        o.SetTop(r.Top() + r.Height() / 2 - o.Height() / 2);
    });
}

void TpgwDesignerForm::AlignBottomsBClick(TObject*) {
    alignEach(rfDontMove, [](TpgwComponent& r, TpgwComponent& o) {
        o.SetTop(topAt(o, r.AbsTop() + r.Height() - o.Height()));
    });
}

void TpgwDesignerForm::SameWidthBClick(TObject*) {
    alignEach(rfDontSize, [](TpgwComponent& r, TpgwComponent& o) { o.SetWidth(r.Width()); });
}

void TpgwDesignerForm::SameHeightBClick(TObject*) {
    alignEach(rfDontSize, [](TpgwComponent& r, TpgwComponent& o) { o.SetHeight(r.Height()); });
}

void TpgwDesignerForm::spaceEvenly(bool horizontal) {
    if (selection_.size() <= 2) return;
    auto pos = [horizontal](const TpgwComponent* c) { return horizontal ? c->Left() : c->Top(); };
    // By position as a number (stable: equal positions keep their selection order); ordering
    // rounded positions as text would put -10 after -5.
    TpgwObjectList ordered = selection_;
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [&](const TpgwComponent* a, const TpgwComponent* b) { return pos(a) < pos(b); });
    const double step =
        (pos(ordered.back()) - pos(ordered.front())) / static_cast<double>(ordered.size() - 1);
    for (std::size_t i = 1; i + 1 < ordered.size(); ++i) {
        TpgwComponent* o = ordered[i];
        if (has(o, rfDontMove)) continue;
        const double value = pos(ordered[i - 1]) + step;
        if (horizontal)
            o->SetLeft(value);
        else
            o->SetTop(value);
    }
    noteFormatted();
}

void TpgwDesignerForm::SpaceHorzBClick(TObject*) {
    spaceEvenly(true);
}

void TpgwDesignerForm::SpaceVertBClick(TObject*) {
    spaceEvenly(false);
}

void TpgwDesignerForm::centerInParent(bool horizontal) {
    if (selection_.empty()) return;
    for (TpgwComponent* c : selection_) {
        if (!dynamic_cast<TpgwView*>(c) || has(c, rfDontMove)) continue;
        auto* band = dynamic_cast<TpgwBand*>(c->Parent());
        if (horizontal) {
            const double w = band ? band->Width() : Workspace->Width() / scale_;
            c->SetLeft((w - c->Width()) / 2);
        } else {
            const double h = band ? band->Height() : Workspace->Height() / scale_;
            c->SetTop((h - c->Height()) / 2);
        }
    }
    noteFormatted();
}

void TpgwDesignerForm::CenterHorzBClick(TObject*) {
    centerInParent(true);
}

void TpgwDesignerForm::CenterVertBClick(TObject*) {
    centerInParent(false);
}
