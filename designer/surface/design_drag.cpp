#include "designer/surface/design_drag.h"

#include <cmath>

#include "designer/surface/design_workspace.h"
#include "designer/surface/designer_host.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/control.h"
#include "report/abstract_bases.h"
#include "report/data_set.h"
#include "report/dmp_class.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"

namespace {

// A reference <UserName."Field"> without its brackets, resolved by the page's report.
void resolveDataField(const TpgwComponent* page, const std::string& text, TpgwDataSet*& dataSet,
                      std::string& fieldName) {
    dataSet = nullptr;
    fieldName.clear();
    if (const auto* report = page ? dynamic_cast<const TpgwReport*>(page->Report()) : nullptr)
        report->ResolveDataField(text, dataSet, fieldName);
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Characters, not bytes: the two-thirds rule counts what the user sees.
int CharacterCount(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The grid step a position falls back to, or the position itself without GridAlign.
double ToGrid(double value, double step, bool align) {
    return align && step > 0 ? std::trunc(value / step) * step : value;
}

} // namespace

// ---- the drag object

TpgwDesignDrag TpgwDesignDrag::FromRuler(const TControl& ruler) {
    return FromRuler(ruler.Align() == alLeft);
}

TpgwDesignDrag TpgwDesignDrag::FromRuler(bool leftRuler) {
    TpgwDesignDrag drag;
    drag.Source = leftRuler ? TpgwDragSource::LeftRuler : TpgwDragSource::TopRuler;
    return drag;
}

TpgwDesignDrag TpgwDesignDrag::FromDataTree(std::string text, TpgwDataTreeTab tab, bool insertField,
                                            bool insertCaption) {
    TpgwDesignDrag drag;
    drag.Source = TpgwDragSource::DataTree;
    drag.Text = std::move(text);
    drag.Tab = tab;
    drag.InsertField = insertField;
    drag.InsertCaption = insertCaption;
    return drag;
}

// ---- helpers

std::string DroppedMemoName(const std::string& text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = IsAsciiLetter(c) || c == '_';
        if (i == 0 ? letter : letter || (c >= '0' && c <= '9')) name += c;
    }
    if (static_cast<int>(name.size()) < CharacterCount(text) * 2 / 3) return "Memo";
    // The first character kept may follow a bracket and be a digit, which no name may start
    // with.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return "Memo";
    return name;
}

// ---- the surface's side

bool TpgwSurfaceDrop::Accepts(const TpgwDesignDrag& drag) const {
    if (!dynamic_cast<TpgwReportPage*>(surface_.Page())) return false;
    if (drag.FromRulers()) return ShowGuides;
    return host_.Allowed(drDontInsertObject) && !drag.Text.empty();
}

double TpgwSurfaceDrop::GuidePixel(bool vertical, int x, int y) const {
    const double step = (vertical ? surface_.GridStepX : surface_.GridStepY) * surface_.Scale();
    return ToGrid(vertical ? x : y, step, surface_.GridAlign);
}

bool TpgwSurfaceDrop::Over(const TpgwDesignDrag& drag, int x, int y) {
    if (!Accepts(drag)) {
        Leave();
        return false;
    }
    if (drag.FromRulers()) {
        const bool vertical = drag.Source == TpgwDragSource::LeftRuler;
        surface_.SetInsertionState(2);
        feedback_.Shown =
            vertical ? TpgwDragFeedback::VerticalGuide : TpgwDragFeedback::HorizontalGuide;
        feedback_.Position = static_cast<int>(GuidePixel(vertical, x, y));
        surface_.Invalidate();
        surface_.MouseMove(0, x, y);
        return true;
    }
    if (!surface_.InsertInfo.ObjectClass && drag.MakesMemos()) ArmFieldInsertion(drag);
    surface_.SetInsertionState(2);
    feedback_.Shown =
        surface_.InsertInfo.ObjectClass ? TpgwDragFeedback::InsertFrame : TpgwDragFeedback::None;
    // The frame hangs up-left of the pointer, so the pointer never hides its corner.
    surface_.MouseMove(0, x - 8, y - 8);
    return true;
}

void TpgwSurfaceDrop::ArmFieldInsertion(const TpgwDesignDrag& drag) {
    TpgwDataSet* ds = nullptr;
    std::string field;
    const std::string inner =
        drag.Text.size() >= 2 ? drag.Text.substr(1, drag.Text.size() - 2) : std::string();
    resolveDataField(surface_.Page(), inner, ds, field);
    int chars = 10;
    if (ds && !field.empty()) {
        // A data set that cannot say how wide its field is gets the default.
        try {
            chars = ds->GetDisplayWidth(field);
        } catch (...) {
            chars = 10;
        }
    }
    if (chars > 100) chars = 100;
    const double step = surface_.GridStepX > 0 ? surface_.GridStepX : 1;
    const double width = static_cast<double>(Round(chars * 8 / step)) * step;
    const double height = host_.DefaultObjectSize().Height;
    surface_.ArmInsertTool(&TpgwMemoView::StaticClass(), width, height, 0);
    surface_.InsertInfo.Width = width;
    surface_.InsertInfo.Height = height;
}

TpgwCustomMemoView* TpgwSurfaceDrop::NewMemo() const {
    auto* page = static_cast<TpgwReportPage*>(surface_.Page());
    TpgwCustomMemoView* memo = nullptr;
    if (page->IsDotMatrix())
        memo = new TpgwDMPMemoView(page);
    else
        memo = new TpgwMemoView(page);
    memo->SetDesigning(true);
    return memo;
}

void TpgwSurfaceDrop::PlaceMemo(TpgwCustomMemoView& memo) {
    const TpgwInsertInfo& in = surface_.InsertInfo;
    memo.SetBounds(RoundTo8(in.Left), RoundTo8(in.Top), RoundTo8(in.Width), RoundTo8(in.Height));
    host_.ApplySampleFormat(memo);
    if (TpgwObjectList* objects = surface_.PageObjects()) objects->push_back(&memo);
    if (TpgwObjectList* selection = surface_.Selection()) selection->push_back(&memo);
}

TpgwObjectList TpgwSurfaceDrop::Drop(const TpgwDesignDrag& drag, int x, int y) {
    TpgwObjectList made;
    feedback_ = {};
    if (!Accepts(drag)) {
        Leave();
        return made;
    }
    auto* page = static_cast<TpgwReportPage*>(surface_.Page());
    if (drag.FromRulers()) {
        const bool vertical = drag.Source == TpgwDragSource::LeftRuler;
        const double step = vertical ? surface_.GridStepX : surface_.GridStepY;
        const double scale = surface_.Scale() > 0 ? surface_.Scale() : 1;
        const double value = RoundTo8(ToGrid((vertical ? x : y) / scale, step, surface_.GridAlign));
        TStrings* guides = vertical ? page->VGuides() : page->HGuides();
        if (guides) guides->Add(FloatToStr(value));
        surface_.SetInsertionState(0);
    } else if (drag.MakesMemos()) {
        if (TpgwObjectList* selection = surface_.Selection()) selection->clear();
        TpgwDataSet* ds = nullptr;
        std::string field;
        const std::string& text = drag.Text;
        const std::string inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : "";
        resolveDataField(page, inner, ds, field);
        const bool dataTab = drag.Tab == TpgwDataTreeTab::Data;
        if (!dataTab || drag.InsertField) {
            TpgwCustomMemoView* memo = NewMemo();
            const std::string name = DroppedMemoName(text);
            const TpgwComponent* scope = page->Report()
                                             ? static_cast<TpgwComponent*>(page->Report())
                                             : static_cast<TpgwComponent*>(page);
            const TpgwComponent* same = scope->FindObject(name);
            bool named = false;
            if (name != "Memo" && !(same && same != memo)) {
                // Any name the report still refuses takes a number instead of failing the drop.
                try {
                    memo->SetName(name);
                    named = true;
                } catch (...) {
                }
            }
            if (!named) {
                memo->SetNameStem(name);
                memo->MakeUniqueName();
            }
            if (ds) {
                memo->SetDataSet(ds);
                memo->SetDataField(field);
            } else {
                memo->SetText(!text.empty() && text.front() == '<' ? "[" + inner + "]"
                                                                   : "[" + text + "]");
            }
            PlaceMemo(*memo);
            made.push_back(memo);
            surface_.InsertInfo.Top -= surface_.InsertInfo.Height;
        }
        if (dataTab && drag.InsertCaption) {
            TpgwCustomMemoView* caption = NewMemo();
            caption->MakeUniqueName();
            caption->SetText(field);
            PlaceMemo(*caption);
            made.push_back(caption);
        }
        // The frame hangs up-left of the pointer: the band under the pointer gets the field,
        // inside it, wherever over the band the pointer was.
        if (!made.empty() && surface_.Scale() > 0)
            surface_.LandNewObjects(made, made.front(), y / surface_.Scale(), true);
        if (!made.empty()) host_.ObjectInserted(made.back());
    }
    if (!drag.FromRulers()) surface_.ArmInsertTool(nullptr, 0, 0, 0);
    surface_.SetModified(true);
    // As after any insertion: stacking, the selection's events and one OnObjectsChanged (a new
    // guide is saved with the template, so it is a change like any other).
    surface_.MouseUp(mbLeft, 0, x, y);
    surface_.NotifySelection();
    return made;
}

void TpgwSurfaceDrop::Leave() {
    const bool shown = feedback_.Shown != TpgwDragFeedback::None;
    feedback_ = {};
    if (surface_.InsertionState() == 2) surface_.ArmInsertTool(nullptr, 0, 0, 0);
    if (shown) surface_.Invalidate();
}

void TpgwSurfaceDrop::DrawFeedback(TCanvas& canvas) const {
    if (feedback_.Shown != TpgwDragFeedback::VerticalGuide &&
        feedback_.Shown != TpgwDragFeedback::HorizontalGuide)
        return;
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(psSolid);
    const int p = feedback_.Position;
    if (feedback_.Shown == TpgwDragFeedback::VerticalGuide) {
        canvas.MoveTo(p, 0);
        canvas.LineTo(p, surface_.Height());
    } else {
        canvas.MoveTo(0, p);
        canvas.LineTo(surface_.Width(), p);
    }
}
