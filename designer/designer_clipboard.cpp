#include "designer/designer_clipboard.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>

#include "designer/undo_buffer.h"
#include "engine/picture_cache.h"
#include "platform/core/exception.h"
#include "platform/core/stream.h"
#include "platform/ui/clipboard.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/component.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/utils.h"
#include "report/view.h"
#include "report/xml_document.h"
#include "report/xml_serializer.h"

namespace {

// The system clipboard carries Unicode text, the serializer legacy 8-bit bytes (and UTF-8 for a
// memo's text): bytes above 127 travel as references to characters 128-255, which bytesBack
// turns into those bytes again (a template's references name characters, not bytes).
std::string asciiOnly(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += "&#";
            out += std::to_string(b);
            out += ';';
        }
    }
    return out;
}

std::string bytesBack(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 6 <= text.size() && text[i + 1] == '#' && text[i + 5] == ';') {
            int value = 0;
            bool digits = true;
            for (std::size_t k = i + 2; k < i + 5; ++k) {
                digits = digits && text[k] >= '0' && text[k] <= '9';
                value = value * 10 + (text[k] - '0');
            }
            if (digits && value >= 128 && value <= 255) {
                out += static_cast<char>(value);
                i += 5;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool isSingletonBand(const TpgwComponent* c) {
    return dynamic_cast<const TpgwReportTitle*>(c) || dynamic_cast<const TpgwReportSummary*>(c) ||
           dynamic_cast<const TpgwPageHeader*>(c) || dynamic_cast<const TpgwPageFooter*>(c) ||
           dynamic_cast<const TpgwColumnHeader*>(c) || dynamic_cast<const TpgwColumnFooter*>(c);
}

bool pageHasAnotherOfClass(const TpgwComponent* page, const TpgwComponent* object) {
    for (const TpgwComponent* c : page->Objects())
        if (c != object && &c->ClassType() == &object->ClassType()) return true;
    return false;
}

bool isDotMatrixKind(const TpgwComponent* c) {
    return dynamic_cast<const TpgwDMPMemoView*>(c) || dynamic_cast<const TpgwDMPLineView*>(c) ||
           dynamic_cast<const TpgwDMPCommand*>(c);
}

bool canStandOn(const TpgwComponent* page, const TpgwComponent* object) {
    const bool dialogControl = dynamic_cast<const TpgwDialogControl*>(object) != nullptr;
    const bool dialogComponent = dynamic_cast<const TpgwDialogComponent*>(object) != nullptr;
    if (dynamic_cast<const TpgwDialogPage*>(page)) return dialogControl || dialogComponent;
    // A subreport is offered on dot-matrix pages as on report pages, so it is pasted there too.
    if (dynamic_cast<const TpgwDMPPage*>(page))
        return dynamic_cast<const TpgwBand*>(object) || isDotMatrixKind(object) ||
               dynamic_cast<const TpgwSubreport*>(object);
    if (isDotMatrixKind(object)) return false;
    if (dynamic_cast<const TpgwDataPage*>(page))
        return dynamic_cast<const TpgwLineView*>(object) ||
               dynamic_cast<const TpgwMemoView*>(object) ||
               dynamic_cast<const TpgwShapeView*>(object) || dialogComponent;
    return !dialogControl;
}

bool contains(const std::vector<TObject*>& list, const TObject* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

// The temporary copy of a subreport links itself to the page it names, taking the page's back
// link from the original; the page must print for that original again once the copy is gone.
class TSubreportLinkKeeper {
public:
    TSubreportLinkKeeper(TpgwComponent* source, TpgwComponent* copy)
        : copy_(dynamic_cast<TpgwSubreport*>(copy)) {
        if (auto* sub = dynamic_cast<TpgwSubreport*>(source); sub && sub->Page()) {
            page_ = sub->Page();
            backLink_ = page_->Subreport();
        }
    }
    ~TSubreportLinkKeeper() {
        if (copy_) copy_->SetPage(nullptr);
        if (page_) page_->SetSubreport(backLink_);
    }
    TSubreportLinkKeeper(const TSubreportLinkKeeper&) = delete;
    TSubreportLinkKeeper& operator=(const TSubreportLinkKeeper&) = delete;

private:
    TpgwSubreport* copy_;
    TpgwReportPage* page_ = nullptr;
    TpgwSubreport* backLink_ = nullptr;
};

// A pasted subreport prints a page of its own, as an inserted one does: the page its element
// names belongs to the subreport it was copied from (two subreports printing one page leave it
// printing for one of them), or to another report altogether. The reader linked it: the page's
// back link goes back to the subreport that printed it before.
void releaseNamedPage(TpgwSubreport& pasted, TpgwReport& report) {
    TpgwReportPage* named = pasted.Page();
    if (!named) return;
    pasted.SetPage(nullptr);
    for (TpgwComponent* c : report.AllObjects())
        if (auto* other = dynamic_cast<TpgwSubreport*>(c);
            other && other != &pasted && other->Page() == named) {
            named->SetSubreport(other);
            return;
        }
}

TpgwReportPage* newPage(TpgwReport& report, const TClassInfo* kind) {
    const bool dotMatrix = kind ? kind->InheritsFrom(TpgwDMPPage::StaticClass())
                                : report.DotMatrixReport();
    TpgwReportPage* page =
        dotMatrix ? new TpgwDMPPage(&report) : new TpgwReportPage(&report);
    page->MakeUniqueName();
    page->ApplyDefaults();
    return page;
}

// What the page of a copied subreport held when the text was made: its class, its properties
// and its objects as clipboard elements. The text names the page only, and a cut takes the
// page away with its subreport; a paste of that text rebuilds the page from this. Kept for the
// last text any designer of the process copied.
struct TCarriedPage {
    std::string ClassName;
    std::string Attributes;
    std::string Elements;
};
struct TCarriedPages {
    std::string Text;
    std::map<std::string, TCarriedPage> Pages; // by the page's name in the copied report
};

TCarriedPages& carriedPages() {
    static TCarriedPages carried;
    return carried;
}

std::string attributeText(TpgwComponent* object) {
    TMemoryStream unused;
    TpgwXMLSerializer serializer(unused);
    serializer.SetOwner(object->Report());
    return serializer.PropertiesToXML(object, "", nullptr);
}

// Elements of the objects of page that pass selected, at positions relative to (minLeft,
// minTop); a band that passes brings its direct children unless one of them passes itself. The
// pages that subreports among them print go into carried, with their own objects.
std::string elementsOf(TpgwComponent* page, const std::function<bool(TpgwComponent*)>& selected,
                       double minLeft, double minTop,
                       std::map<std::string, TCarriedPage>& carried) {
    std::string elements;
    auto write = [&](TpgwComponent* source) {
        std::unique_ptr<TpgwComponent> copy(
            dynamic_cast<TpgwComponent*>(source->ClassType().Create(page)));
        if (!copy) return;
        if (auto* sub = dynamic_cast<TpgwSubreport*>(source); sub && sub->Page()) {
            TpgwReportPage* printed = sub->Page();
            // Entered before it is walked: a page that holds a subreport of itself ends there.
            if (carried.emplace(printed->Name(), TCarriedPage{}).second) {
                TCarriedPage own{printed->ClassName(), attributeText(printed), {}};
                own.Elements = elementsOf(
                    printed, [printed](TpgwComponent* c) { return c->Parent() == printed; }, 0,
                    0, carried);
                carried[printed->Name()] = std::move(own);
            }
        }
        const TSubreportLinkKeeper keeper(source, copy.get());
        {
            TpgwPictureFlagsReversal reversal(source);
            copy->Assign(source);
        }
        copy->SetLeft(source->Left() - minLeft);
        copy->SetTop(source->AbsTop() - minTop);
        // The image itself goes with the element, as a template holds it: an index into a
        // cache of this process would mean nothing to another one.
        if (auto* picture = dynamic_cast<TpgwPictureView*>(copy.get()))
            picture->SetPicture(static_cast<TpgwPictureView*>(source)->Picture());
        const std::string attributes = attributeText(copy.get());
        elements += '<';
        elements += source->ClassName();
        elements += " Name=\"";
        elements += EncodeXMLText(source->Name());
        elements += '"';
        elements += asciiOnly(attributes);
        elements += "/>";
    };
    for (TpgwComponent* c : page->AllObjects()) {
        if (!selected(c)) continue;
        write(c);
        if (!dynamic_cast<TpgwBand*>(c)) continue;
        const auto& children = c->Objects();
        if (!std::any_of(children.begin(), children.end(), selected))
            for (TpgwComponent* child : std::vector<TpgwComponent*>(children))
                write(child);
    }
    return elements;
}

} // namespace

bool IsDesignerClipboardText(std::string_view text) {
    return text.substr(0, TpgwClipboard::kMarker.size()) == TpgwClipboard::kMarker;
}

TpgwClipboard::TpgwClipboard(TpgwCustomDesigner* designer) : designer_(designer) {}

std::string TpgwClipboard::SelectionText() {
    TpgwComponent* page = designer_->Page();
    std::vector<TObject*>& selection = designer_->SelectedObjects();
    std::string text(kMarker);
    text += "\n\r";
    if (!page) return text;

    // From the selection alone: a fixed start would shift a selection lying wholly beyond it.
    double minLeft = std::numeric_limits<double>::infinity();
    double minTop = std::numeric_limits<double>::infinity();
    for (TObject* o : selection)
        if (auto* c = dynamic_cast<TpgwComponent*>(o)) {
            minLeft = std::min(minLeft, c->AbsLeft());
            minTop = std::min(minTop, c->AbsTop());
        }
    if (!std::isfinite(minLeft)) minLeft = minTop = 0;

    std::map<std::string, TCarriedPage> carried;
    text += elementsOf(
        page, [&](TpgwComponent* c) { return contains(selection, c); }, minLeft, minTop, carried);
    carriedPages() = TCarriedPages{text, std::move(carried)};
    return text;
}

void TpgwClipboard::CopySelection() {
    const std::string text = SelectionText();
    Clipboard().SetAsText(text);
}

bool TpgwClipboard::CanPaste() const {
    try {
        if (!Clipboard().HasFormat("text/plain")) return false;
        return IsDesignerClipboardText(Clipboard().AsText());
    } catch (...) {
        return false;
    }
}

TpgwObjectList TpgwClipboard::PasteObjects() {
    std::string text;
    try {
        text = Clipboard().AsText();
    } catch (const Exception&) {
        return {};
    }
    return PasteText(text);
}

// What one paste shares across the pages it fills.
struct TpgwClipboard::TPasteRun {
    TpgwReport* Report = nullptr;
    const std::map<std::string, TCarriedPage>* Carried = nullptr;
    // Copies of carried pages being filled, by the copied page's name: a subreport on its own
    // page prints the copy it stands on.
    std::map<std::string, TpgwReportPage*> Making;
    std::string Stopped;
    std::vector<std::string> Refused; // "Name (kind)" of what the target page cannot hold
};

TpgwObjectList TpgwClipboard::PasteText(std::string_view text) {
    std::vector<TObject*>& selection = designer_->SelectedObjects();
    selection.clear();
    TpgwComponent* page = designer_->Page();
    TpgwReport* report = designer_->Report();
    if (!page || !report || !IsDesignerClipboardText(text)) return {};

    // The marker's line goes whole; the reader skips the line breaks between the elements.
    std::string_view body = text.substr(kMarker.size());
    body.remove_prefix(std::min(body.find_first_of("\r\n"), body.size()));
    while (!body.empty() && (body.front() == '\n' || body.front() == '\r'))
        body.remove_prefix(1);
    TPasteRun run;
    run.Report = report;
    const TCarriedPages& carried = carriedPages();
    // Only the text that was copied with them: another text may name pages of the same names.
    if (!carried.Text.empty() && text == carried.Text) run.Carried = &carried.Pages;
    const TpgwObjectList pasted = pasteOnto(page, body, run);
    if (selection.empty()) selection.push_back(page);
    if (!run.Refused.empty()) {
        std::string names;
        for (const std::string& name : run.Refused)
            names += "\n" + name;
        ShowInfoMessage(GetResources().GetText("dsPasteRefused") + names);
    }
    if (!run.Stopped.empty())
        ShowErrorMessage(GetResources().GetText("dsPasteStopped") + "\n" + run.Stopped);
    return pasted;
}

TpgwObjectList TpgwClipboard::pasteOnto(TpgwComponent* page, std::string_view body,
                                        TPasteRun& run) {
    TpgwReport* report = run.Report;
    const bool shown = page == designer_->Page();
    TpgwObjectList pasted;
    const std::string bytes = bytesBack(body);
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    TpgwXMLReader reader(stream);
    TMemoryStream unused;
    TpgwXMLSerializer serializer(unused);
    serializer.SetOwner(report);

    // The bands of this paste, in order, and whether each stayed: what lies within a band
    // that was left out goes with it rather than loose onto the page.
    struct TPastedBand {
        double Top, Height;
        TpgwComponent* Band; // none when left out
    };
    std::vector<TPastedBand> bands;
    while (run.Stopped.empty()) {
        std::string name;
        std::string attributes;
        std::string keptName;
        std::string pageName;
        TpgwComponent* object = nullptr;
        try {
            reader.ReadTag(name, attributes);
            if (name.empty()) break;
            if (name.back() == '/')
                name.pop_back();
            else if (!attributes.empty() && attributes.back() == '/')
                attributes.pop_back();
            else
                throw TpgwInvalidXMLException(reader.Position());
            const TClassInfo* found = GetClass(name);
            if (!found)
                throw EClassNotFound(GetResources().GetText("xrCantFindClass") + " " + name);
            const TClassInfo& cls = *found;
            if (!cls.InheritsFrom(TpgwComponent::StaticClass()) ||
                cls.InheritsFrom(TpgwCustomReport::StaticClass()) ||
                cls.InheritsFrom(TpgwPage::StaticClass()))
                throw EClassNotFound(GetResources().GetText("dsCantPasteClass") + " " + name);
            object = serializer.ObjectFromText(report, name + " " + attributes, false);
            if (!object)
                throw EClassNotFound(GetResources().GetText("xrCantFindClass") + " " + name);
            if (auto* sub = dynamic_cast<TpgwSubreport*>(object)) releaseNamedPage(*sub, *report);
            TpgwXMLItem item;
            item.SetText(attributes);
            keptName = item.Prop("Name");
            pageName = item.Prop("Page");
        } catch (const Exception& e) {
            // The object is on no list yet: nothing else would free it.
            if (object) {
                serializer.DropFixups(object);
                delete object;
            }
            // The reader's and the serializer's own words are English: the box is the program's,
            // line by line (a fault the reader names stands on a line of its own).
            std::string_view rest = e.Message();
            while (!rest.empty()) {
                const std::size_t end = std::min(rest.find('\n'), rest.size());
                if (!run.Stopped.empty()) run.Stopped += '\n';
                run.Stopped += GetResources().GetText(rest.substr(0, end));
                rest.remove_prefix(std::min(end + 1, rest.size()));
            }
            break;
        }

        auto* subreport = dynamic_cast<TpgwSubreport*>(object);
        auto* band = dynamic_cast<TpgwBand*>(object);
        TpgwComponent* parent = page;
        bool refused = false;
        if (!band) {
            for (auto it = bands.rbegin(); it != bands.rend(); ++it)
                if (it->Top <= object->Top() && object->Top() < it->Top + it->Height) {
                    parent = it->Band;
                    refused = !parent;
                    if (parent) object->SetTop(object->Top() - it->Top);
                    break;
                }
        }
        // Where pages may not be made (one prepared page edited) a subreport has none to print.
        const bool unfit = (isSingletonBand(object) && pageHasAnotherOfClass(page, object)) ||
                           !canStandOn(page, object) ||
                           (subreport && designer_->PreviewPageMode());
        if (band) bands.push_back({object->Top(), object->Height(), unfit ? nullptr : object});
        if (refused || unfit) {
            // Left out with its band, it is told with the band.
            if (unfit && shown)
                run.Refused.push_back(
                    (keptName.empty() ? std::string() : keptName + " ") + "(" +
                    object->ClassDescription() + ")");
            serializer.DropFixups(object);
            delete object;
            continue;
        }

        if (auto* picture = dynamic_cast<TpgwPictureView*>(object)) {
            // An index names a place in some designer's cache, never an image of this one.
            picture->SetImageIndex(0);
            if (pictureCache_ && !picture->Picture()->Empty()) pictureCache_->AddPicture(picture);
        }
        if (shown) pasted.push_back(object);
        object->SetParent(parent);
        if (subreport) givePage(*subreport, pageName, run);

        TComponent* holder = designer_->PreviewPageMode()
                                 ? static_cast<TComponent*>(report->FindObject(keptName))
                                 : report->FindComponent(keptName);
        bool named = false;
        if (!keptName.empty() && (!holder || holder == object)) {
            try {
                object->SetName(keptName);
                named = true;
            } catch (const Exception&) {
            }
        }
        if (!named) object->MakeUniqueName();

        object->SetGroupIndex(0);
        if (shown) {
            designer_->Objects().push_back(object);
            if (parent == page) designer_->SelectedObjects().push_back(object);
        }
        object->AfterPaste();
    }
    // A dot-matrix page's grid, as the reader applies it when the template is opened: bands
    // first, then what they hold, each once it stands where it stays.
    if (auto* reportPage = dynamic_cast<TpgwReportPage*>(page);
        reportPage && reportPage->IsDotMatrix())
        for (TpgwComponent* o : shown ? pasted : page->AllObjects())
            o->SetBounds(o->Left(), o->Top(), o->Width(), o->Height());
    return pasted;
}

void TpgwClipboard::givePage(TpgwSubreport& subreport, const std::string& pageName,
                             TPasteRun& run) {
    if (auto making = run.Making.find(pageName); making != run.Making.end()) {
        subreport.SetPage(making->second);
        return;
    }
    const TCarriedPage* carried = nullptr;
    if (run.Carried)
        if (auto it = run.Carried->find(pageName); it != run.Carried->end())
            carried = &it->second;
    TpgwReportPage* page =
        newPage(*run.Report, carried ? GetClass(carried->ClassName) : nullptr);
    subreport.SetPage(page);
    if (!carried) return;
    // The copied page's settings (paper, margins, columns), under the name of its own.
    const std::string name = page->Name();
    TMemoryStream unused;
    TpgwXMLSerializer serializer(unused);
    serializer.SetOwner(run.Report);
    try {
        serializer.XMLToProperties(bytesBack(carried->Attributes), page);
    } catch (const Exception&) {
    }
    if (page->Name() != name) page->SetName(name);
    run.Making[pageName] = page;
    pasteOnto(page, carried->Elements, run);
    run.Making.erase(pageName);
}
