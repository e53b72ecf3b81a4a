// The designer clipboard between stub designers: the text of a selection (relative positions,
// bands with their children), pasting with its placement, naming and band-children rules,
// foreign and malformed text, and a paste into another designer that keeps pictures.

#include "designer/designer_clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "designer/designer_resources.h"
#include "designer/tests/designer_test_support.h"
#include "designer/tests/picture_fill.h"
#include "designer/undo_buffer.h"
#include "engine/picture_cache.h"
#include "engine/preview_pages.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/tests/ui_test_support.h"
#include "report/band.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "report/tests/stub_designer.h"
#include "report/view.h"
#include "report/xml_serializer.h"

namespace {

class TTestDialogControl : public TpgwDialogControl {
    LUMETRA_CLASS(TTestDialogControl, TpgwDialogControl)
public:
    explicit TTestDialogControl(TComponent* owner) : TpgwDialogControl(owner) {}
};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

std::string Text(const std::string& elements) {
    return std::string(TpgwClipboard::kMarker) + "\n\r" + elements;
}

class DesignerClipboard : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterDesignerModule();
        StartModules();
        RegisterClass(TTestDialogControl::StaticClass());
        Named<TpgwDataPage>(&report, "Data");
        page = Named<TpgwReportPage>(&report, "Page1");
        designer.ShowPage(page);
        clipboard.SetPictureCache(&cache);
    }
    void Select(std::initializer_list<TpgwComponent*> objects) {
        designer.SelectedObjects().assign(objects.begin(), objects.end());
    }
    std::vector<TObject*>& Selection() { return designer.SelectedObjects(); }

    // Before the report: it takes the engine's prepared-page store only once that is started.
    struct TModulesStarted {
        TModulesStarted() {
            RegisterDesignerModule();
            StartModules();
        }
    } modulesStarted;
    TpgwReport report{nullptr};
    TpgwReportPage* page = nullptr;
    TStubDesigner designer{&report};
    TpgwPictureCache cache;
    TpgwClipboard clipboard{&designer};
};

} // namespace

TEST_F(DesignerClipboard, PositionsAreRelativeToTheSelection) {
    auto* a = Named<TpgwMemoView>(page, "A", 100, 50);
    auto* band = Named<TpgwMasterData>(page, "MasterData1", 0, 60, 700, 40);
    auto* b = Named<TpgwMemoView>(band, "B", 130, 20); // absolute 130/80
    Select({a, b});
    const std::string text = clipboard.SelectionText();
    ASSERT_EQ(text.substr(0, 17), std::string("#PG3 clipboard#\n\r"));
    EXPECT_NE(text.find("<TpgwMemoView Name=\"A\" Left=\"0\" Top=\"0\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("<TpgwMemoView Name=\"B\" Left=\"30\" Top=\"30\""), std::string::npos);
    EXPECT_EQ(Count(text, "<"), 2);
    EXPECT_EQ(text.back(), '>');
    // Copying changes nothing of the originals.
    EXPECT_EQ(a->Left(), 100);
    EXPECT_EQ(b->Top(), 20);
    EXPECT_EQ(page->Objects().size(), 2u);
}

TEST_F(DesignerClipboard, BandAloneTakesItsChildrenBandWithAChildOnlyThat) {
    auto* band = Named<TpgwMasterData>(page, "MasterData1", 0, 40, 700, 40);
    auto* m1 = Named<TpgwMemoView>(band, "M1", 0, 0);
    Named<TpgwMemoView>(band, "M2", 60, 0);
    auto* other = Named<TpgwMemoView>(page, "Other", 0, 200);
    struct Case {
        std::vector<TpgwComponent*> selected;
        std::vector<std::string> names;
    } cases[] = {
        {{band}, {"MasterData1", "M1", "M2"}},
        {{band, m1}, {"MasterData1", "M1"}},
        {{m1, band}, {"MasterData1", "M1"}}, // in page order, whatever the selection order
        {{other}, {"Other"}},
    };
    for (const Case& c : cases) {
        designer.SelectedObjects().assign(c.selected.begin(), c.selected.end());
        const std::string text = clipboard.SelectionText();
        SCOPED_TRACE(text);
        std::vector<std::string> names;
        for (auto p = text.find(" Name=\""); p != std::string::npos;
             p = text.find(" Name=\"", p + 1))
            names.push_back(text.substr(p + 7, text.find('"', p + 7) - p - 7));
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(DesignerClipboard, PastedBandTakesTheMemoWithinItsHeight) {
    auto* band = Named<TpgwMasterData>(page, "MasterData1", 0, 40, 700, 40);
    Named<TpgwMemoView>(band, "Inside", 10, 12);
    Named<TpgwMemoView>(page, "Below", 10, 120); // relative top 80: past the band's end
    Select({band, page->FindObject("Below")});
    const std::string text = clipboard.SelectionText();
    auto* page2 = Named<TpgwReportPage>(&report, "Page2");
    designer.ShowPage(page2);
    const TpgwObjectList pasted = clipboard.PasteText(text);
    ASSERT_EQ(pasted.size(), 3u);
    auto* newBand = pasted[0];
    auto* inside = pasted[1];
    EXPECT_EQ(newBand->Parent(), page2);
    EXPECT_EQ(newBand->Top(), 0);
    EXPECT_EQ(inside->Parent(), newBand);
    EXPECT_EQ(inside->Top(), 12);
    EXPECT_EQ(pasted[2]->Parent(), page2);
    EXPECT_EQ(pasted[2]->Top(), 80);
    // The band's child is on the designer's list but not selected.
    EXPECT_EQ(Selection(), (std::vector<TObject*>{newBand, pasted[2]}));
    EXPECT_EQ(designer.Objects(), (std::vector<TObject*>{newBand, inside, pasted[2]}));
}

TEST_F(DesignerClipboard, NamesKeptWhileFreeThenGenerated) {
    auto* memo = Named<TpgwMemoView>(page, "Price", 0, 0);
    memo->SetText("单价 & <total>");
    memo->SetGroupIndex(3);
    Select({memo});
    const std::string text = clipboard.SelectionText();
    const std::string memoText = memo->Text();
    delete memo;
    const TpgwObjectList first = clipboard.PasteText(text);
    const TpgwObjectList second = clipboard.PasteText(text);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->Name(), "Price");
    EXPECT_NE(second[0]->Name(), "Price");
    EXPECT_FALSE(second[0]->Name().empty());
    EXPECT_EQ(static_cast<TpgwMemoView*>(second[0])->Text(), memoText);
    EXPECT_EQ(second[0]->GroupIndex(), 0);
    EXPECT_EQ(Selection(), std::vector<TObject*>{second[0]});
}

TEST_F(DesignerClipboard, SecondPageHeaderIsDroppedAFirstKept) {
    auto* header = Named<TpgwPageHeader>(page, "PageHeader1", 0, 0, 700, 30);
    Named<TpgwMemoView>(header, "Caption", 0, 0);
    Select({header});
    const std::string text = clipboard.SelectionText();
    // The header is left out with what it holds (nothing lands loose on the page), and the
    // user is told which.
    const auto objectsBefore = report.AllObjects().size();
    const auto componentsBefore = report.ComponentCount();
    TpgwObjectList pasted = clipboard.PasteText(text);
    EXPECT_TRUE(pasted.empty());
    EXPECT_EQ(Selection(), std::vector<TObject*>{page});
    EXPECT_EQ(report.AllObjects().size(), objectsBefore);
    EXPECT_EQ(report.ComponentCount(), componentsBefore);
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(reporter->Boxes[0].Text,
              Res("dsPasteRefused") + "\nPageHeader1 (" + header->ClassDescription() + ")");
    reporter->Boxes.clear();

    designer.ShowPage(Named<TpgwReportPage>(&report, "Page2"));
    pasted = clipboard.PasteText(text);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_NE(dynamic_cast<TpgwPageHeader*>(pasted[0]), nullptr);
    EXPECT_EQ(pasted[1]->Parent(), pasted[0]);
    EXPECT_TRUE(reporter->Boxes.empty());
}

TEST_F(DesignerClipboard, ABandLeftOutTakesWhatItHoldsAndWhatFollowsStays) {
    // A title holding a subreport and a memo, a data band below it with a memo of its own.
    auto* title = Named<TpgwReportTitle>(page, "Title1", 0, 0, 700, 40);
    auto* sub = Named<TpgwSubreport>(title, "Sub1", 10, 10, 200, 20);
    Named<TpgwMemoView>(title, "TitleText", 300, 10);
    sub->SetPage(Named<TpgwReportPage>(&report, "Detail"));
    auto* rows = Named<TpgwMasterData>(page, "Rows", 0, 60, 700, 30);
    Named<TpgwMemoView>(rows, "RowText", 0, 0);
    Select({title, rows});
    const std::string text = clipboard.SelectionText();
    for (const char* target : {"Page1", "WithTitle", "Bare"}) {
        SCOPED_TRACE(target);
        auto* onto = dynamic_cast<TpgwReportPage*>(report.FindObject(target));
        if (!onto) {
            onto = Named<TpgwReportPage>(&report, target);
            if (std::string(target) == "WithTitle")
                Named<TpgwReportTitle>(onto, "OwnTitle", 0, 0, 700, 40);
        }
        designer.ShowPage(onto);
        reporter->Boxes.clear();
        const auto pagesBefore = report.PageListCount();
        const TpgwObjectList pasted = clipboard.PasteText(text);
        const bool hasTitle = std::string(target) != "Bare";
        // The data band and its memo always; the title with its two only where none is.
        ASSERT_EQ(pasted.size(), hasTitle ? 2u : 5u);
        EXPECT_EQ(report.PageListCount(), pagesBefore + (hasTitle ? 0 : 1));
        for (TpgwComponent* o : onto->Objects())
            EXPECT_TRUE(dynamic_cast<TpgwBand*>(o)) << o->Name() << " lies loose on the page";
        EXPECT_EQ(reporter->Boxes.size(), hasTitle ? 1u : 0u);
        for (TpgwComponent* o : report.AllObjects())
            if (auto* copy = dynamic_cast<TpgwSubreport*>(o)) {
                ASSERT_NE(copy->Page(), nullptr) << copy->Name();
                EXPECT_EQ(copy->Page()->Subreport(), copy);
            }
    }
    EXPECT_EQ(sub->Page()->Name(), "Detail");
}

TEST_F(DesignerClipboard, PlacementByPageKind) {
    auto* data = static_cast<TpgwComponent*>(report.FindObject("Data"));
    auto* dialog = Named<TpgwDialogPage>(&report, "Dialog1");
    auto* dmp = Named<TpgwDMPPage>(&report, "DMP1");
    struct Case {
        const char* element;
        TpgwComponent* page;
        bool accepted;
    } cases[] = {
        {"<TpgwMemoView Name=\"m\"/>", page, true},
        {"<TpgwMemoView Name=\"m\"/>", data, true},
        {"<TpgwMemoView Name=\"m\"/>", dialog, false},
        {"<TpgwMemoView Name=\"m\"/>", dmp, false},
        {"<TpgwLineView Name=\"m\"/>", data, true},
        {"<TpgwShapeView Name=\"m\"/>", data, true},
        {"<TpgwMasterData Name=\"m\"/>", data, false},
        {"<TpgwMasterData Name=\"m\"/>", dmp, true},
        {"<TpgwDMPMemoView Name=\"m\"/>", dmp, true},
        {"<TpgwDMPMemoView Name=\"m\"/>", page, false},
        {"<TpgwDMPLineView Name=\"m\"/>", data, false},
        {"<TTestDialogControl Name=\"m\"/>", page, false},
        {"<TTestDialogControl Name=\"m\"/>", dialog, true},
        {"<TTestDialogControl Name=\"m\"/>", data, false},
        // A subreport stands where the palette offers it: report and dot-matrix pages.
        {"<TpgwSubreport Name=\"m\"/>", page, true},
        {"<TpgwSubreport Name=\"m\"/>", dmp, true},
        {"<TpgwSubreport Name=\"m\"/>", data, false},
        {"<TpgwSubreport Name=\"m\"/>", dialog, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " on " + c.page->Name());
        designer.ShowPage(c.page);
        reporter->Boxes.clear();
        const auto before = c.page->Objects().size();
        const auto pagesBefore = report.PageListCount();
        const TpgwObjectList pasted = clipboard.PasteText(Text(c.element));
        EXPECT_EQ(pasted.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(c.page->Objects().size(), before + (c.accepted ? 1 : 0));
        // Nothing pasted: the page is the selection, and the user is told what and why.
        if (!c.accepted) EXPECT_EQ(Selection(), std::vector<TObject*>{c.page});
        ASSERT_EQ(reporter->Boxes.size(), c.accepted ? 0u : 1u);
        if (!c.accepted)
            EXPECT_EQ(reporter->Boxes[0].Text.rfind(Res("dsPasteRefused") + "\nm (", 0), 0u)
                << reporter->Boxes[0].Text;
        // A pasted subreport prints a page of the kind of its report's.
        if (auto* sub = c.accepted ? dynamic_cast<TpgwSubreport*>(pasted[0]) : nullptr) {
            ASSERT_NE(sub->Page(), nullptr);
            EXPECT_EQ(sub->Page()->Subreport(), sub);
        }
        if (!(c.accepted && dynamic_cast<TpgwSubreport*>(pasted[0])))
            EXPECT_EQ(report.PageListCount(), pagesBefore);
    }
}

TEST_F(DesignerClipboard, ForeignTextIsRefused) {
    const int before = static_cast<int>(page->Objects().size());
    for (const std::string& text : {std::string(" #PG3 clipboard#\n\r<TpgwMemoView Name=\"x\"/>"),
                                    std::string("\n#PG3 clipboard#\n\r<TpgwMemoView Name=\"x\"/>"),
                                    std::string("#PG3 clipboar<TpgwMemoView Name=\"x\"/>"),
                                    std::string(""), std::string("<TpgwMemoView Name=\"x\"/>")}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsDesignerClipboardText(text));
        EXPECT_TRUE(clipboard.PasteText(text).empty());
        Clipboard().SetAsText(text);
        EXPECT_FALSE(clipboard.CanPaste());
    }
    EXPECT_EQ(static_cast<int>(page->Objects().size()), before);
    EXPECT_TRUE(reporter->Boxes.empty());
}

TEST_F(DesignerClipboard, TheMarkerLineGoesWhole) {
    // Whatever stands after the marker on its line is not read as elements.
    for (const std::string& text :
         {std::string("#PG3 clipboard#\n\r<TpgwMemoView Name=\"Kept\"/>"),
          std::string("#PG3 clipboard#<TpgwLineView Name=\"L\"/>\r\n"
                      "<TpgwMemoView Name=\"Kept\"/>"),
          std::string("#PG3 clipboard# v2\r\n<TpgwMemoView Name=\"Kept\"/>")}) {
        SCOPED_TRACE(text);
        const TpgwObjectList pasted = clipboard.PasteText(text);
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(pasted[0]->Name(), "Kept");
        delete pasted[0];
        designer.Objects().clear();
    }
    EXPECT_TRUE(clipboard.PasteText("#PG3 clipboard#<TpgwMemoView Name=\"x\"/>").empty());
    EXPECT_TRUE(reporter->Boxes.empty());
}

TEST_F(DesignerClipboard, PasteStopsAtTheFirstElementThatMakesNoObject) {
    const std::string good = "<TpgwMemoView Name=\"Good\" Left=\"4\" Top=\"300\"/>";
    const std::string after = "<TpgwMemoView Name=\"After\"/>";
    for (const std::string& bad : {
             std::string("<TpgwMemoView Name=\"Open\" Left=\"1\">"),
             std::string("<TpgwMemoView Name=\"Cut"),
             std::string("<TNoSuchView Name=\"x\"/>"),
             std::string("<TpgwReport Name=\"r\"/>"),
             std::string("<TpgwReportPage Name=\"p\"/>"),
             std::string("<TpgwDialogPage Name=\"p\"/>"),
             std::string("</TpgwMemoView>"),
         }) {
        SCOPED_TRACE(bad);
        reporter->Boxes.clear();
        const auto pagesBefore = report.Objects().size();
        const TpgwObjectList pasted = clipboard.PasteText(Text(good + bad + after));
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(pasted[0]->Top(), 300);
        EXPECT_EQ(Selection(), std::vector<TObject*>{pasted[0]});
        EXPECT_EQ(report.Objects().size(), pagesBefore);
        ASSERT_EQ(reporter->Boxes.size(), 1u);
        // In the program's language, every line of it.
        const std::string& box = reporter->Boxes[0].Text;
        EXPECT_EQ(box.find("Invalid"), std::string::npos) << box;
        EXPECT_EQ(box.find("not found"), std::string::npos) << box;
        delete pasted[0];
        designer.Objects().clear();
    }
}

TEST_F(DesignerClipboard, AnotherDesignerGetsEqualObjectsAndPictures) {
    auto* memo = Named<TpgwMemoView>(page, "Title", 0, 100, 200, 24);
    memo->SetText("检查报告 [Patient.\"Name\"]");
    memo->Font()->SetSize(14);
    memo->Font()->SetName("黑体"); // an 8-bit attribute beside the UTF-8 text
    auto* picture = Named<TpgwPictureView>(page, "Logo", 300, 150, 80, 40);
    FillPicture(picture, clRed);
    auto* band = Named<TpgwMasterData>(page, "MasterData1", 0, 0, 700, 60);
    Named<TpgwMemoView>(band, "Cell1", 0, 5)->SetText("[Patient.\"Id\"]");
    Named<TpgwShapeView>(band, "Frame1", 100, 5);
    for (TpgwPictureView* v : PictureViewsOf(&report))
        cache.AddPicture(v);
    Select({memo, picture, band});
    std::vector<std::string> expected;
    for (auto* c : page->AllObjects())
        expected.push_back(c->Name() + Properties(c));
    clipboard.CopySelection();

    TpgwReport other(nullptr);
    Named<TpgwDataPage>(&other, "Data");
    auto* otherPage = Named<TpgwReportPage>(&other, "Page1");
    TStubDesigner otherDesigner(&other);
    otherDesigner.ShowPage(otherPage);
    TpgwPictureCache otherCache;
    TpgwClipboard otherClipboard(&otherDesigner);
    otherClipboard.SetPictureCache(&otherCache);
    auto pasteAndCompare = [&] {
        ASSERT_TRUE(otherClipboard.CanPaste());
        const TpgwObjectList pasted = otherClipboard.PasteObjects();
        ASSERT_EQ(pasted.size(), 5u);
        std::vector<std::string> got;
        for (auto* c : otherPage->AllObjects())
            got.push_back(c->Name() + Properties(c));
        std::sort(got.begin(), got.end());
        std::vector<std::string> want = expected;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        // The pasted picture has its place in that designer's cache for its undo.
        auto* pastedPicture = dynamic_cast<TpgwPictureView*>(other.FindObject("Logo"));
        ASSERT_NE(pastedPicture, nullptr);
        EXPECT_EQ(otherCache.PictureBytes(pastedPicture->ImageIndex()),
                  pastedPicture->Picture()->Graphic()->SaveToBytes());
    };
    pasteAndCompare();

    // The copying designer loads another report: its cache is rebuilt, the clipboard holds on.
    report.Clear();
    cache.Clear();
    auto* fresh = Named<TpgwReportPage>(&report, "Page1");
    FillPicture(Named<TpgwPictureView>(fresh, "Other", 0, 0), clBlue);
    for (TpgwPictureView* v : PictureViewsOf(&report))
        cache.AddPicture(v);
    designer.ShowPage(fresh);
    for (auto* c : std::vector<TpgwComponent*>(otherPage->Objects()))
        delete c;
    otherDesigner.Objects().clear();
    pasteAndCompare();
}

TEST_F(DesignerClipboard, APictureArrivesWholeWhereverTheTextIsPasted) {
    // Text copied in another process: this one copied something else since, and its cache
    // holds other images at the same indexes.
    for (const bool bigger : {false, true}) {
        SCOPED_TRACE(bigger ? "a larger picture" : "a small picture");
        auto* picture = Named<TpgwPictureView>(page, "Logo", 10, 20, 80, 40);
        if (bigger) {
            TBitmap bmp(300, 200);
            bmp.Canvas().Brush().SetColor(clGreen);
            bmp.Canvas().FillRect(TRect{0, 0, 300, 200});
            bmp.Canvas().Pen().SetColor(clRed);
            bmp.Canvas().Rectangle(5, 5, 120, 90);
            TPicture p;
            p.SetGraphic(std::make_unique<TBitmap>(bmp));
            picture->SetPicture(&p);
        } else {
            FillPicture(picture, clRed);
        }
        const std::vector<std::uint8_t> image = picture->Picture()->Graphic()->SaveToBytes();
        cache.AddPicture(picture);
        Select({picture});
        const std::string text = clipboard.SelectionText();

        auto* other = Named<TpgwPictureView>(page, "Other", 200, 20, 80, 40);
        FillPicture(other, clBlue);
        cache.Clear();
        cache.AddPicture(other);
        Select({other});
        clipboard.SelectionText();

        TpgwReport target(nullptr);
        Named<TpgwDataPage>(&target, "Data");
        auto* targetPage = Named<TpgwReportPage>(&target, "Page1");
        TStubDesigner targetDesigner(&target);
        targetDesigner.ShowPage(targetPage);
        TpgwPictureCache targetCache;
        auto* blue = Named<TpgwPictureView>(targetPage, "Blue", 0, 0);
        FillPicture(blue, clBlue);
        targetCache.AddPicture(blue);
        TpgwClipboard targetClipboard(&targetDesigner);
        targetClipboard.SetPictureCache(&targetCache);
        const TpgwObjectList pasted = targetClipboard.PasteText(text);
        ASSERT_EQ(pasted.size(), 1u);
        auto* arrived = static_cast<TpgwPictureView*>(pasted[0]);
        ASSERT_FALSE(arrived->Picture()->Empty());
        EXPECT_EQ(arrived->Picture()->Graphic()->SaveToBytes(), image);
        EXPECT_EQ(arrived->Width(), 80);
        // It has its own place in that designer's cache, for its undo.
        EXPECT_EQ(targetCache.PictureBytes(arrived->ImageIndex()), image);
        delete picture;
        delete other;
        designer.Objects().clear();
    }

    // An element with only an index (typed by hand, or from an older build) names no image
    // here: it pastes empty rather than as whatever this cache holds there.
    auto* blue = Named<TpgwPictureView>(page, "Blue", 0, 0);
    FillPicture(blue, clBlue);
    cache.Clear();
    cache.AddPicture(blue);
    const TpgwObjectList pasted =
        clipboard.PasteText(Text("<TpgwPictureView Name=\"Typed\" ImageIndex=\"1\"/>"));
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_TRUE(static_cast<TpgwPictureView*>(pasted[0])->Picture()->Empty());
    EXPECT_EQ(static_cast<TpgwPictureView*>(pasted[0])->ImageIndex(), 0);
}

namespace {

// The texts of the prepared pages, page by page: what a reader of the report sees of it.
std::vector<std::vector<std::string>> PrintedTexts(TpgwReport& report) {
    std::vector<std::vector<std::string>> pages;
    // The objects stay those the test holds (a run reloads the report otherwise).
    report.EngineOptions()->SetDestroyForms(false);
    EXPECT_TRUE(report.BuildPreparedPages()) << report.Errors().Text();
    auto* prepared = static_cast<TpgwPreviewPages*>(report.PreviewPages());
    for (int i = 0; i < prepared->GetCount(); ++i) {
        pages.emplace_back();
        for (TpgwComponent* o : prepared->GetPage(i)->AllObjects())
            if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(o))
                pages.back().push_back(Trim(memo->Text()));
    }
    return pages;
}

} // namespace

TEST_F(DesignerClipboard, CopyingASubreportLeavesItsPagePrintingForIt) {
    // A title band holds the subreport of Detail; each of its three rows starts a page.
    auto* title = Named<TpgwReportTitle>(page, "Title1", 0, 0, 700, 40);
    auto* sub = Named<TpgwSubreport>(title, "Sub1", 10, 10, 200, 20);
    auto* detail = Named<TpgwReportPage>(&report, "Detail");
    auto* rows = Named<TpgwMasterData>(detail, "Rows", 0, 20, 700, 30);
    rows->SetRowCount(3);
    rows->SetStartNewPage(true);
    Named<TpgwMemoView>(rows, "Line", 0, 0)->SetText("[Line#]");
    sub->SetPage(detail);
    const auto printed = PrintedTexts(report);
    ASSERT_EQ(printed.size(), 3u);

    for (auto selected : {std::vector<TpgwComponent*>{sub}, std::vector<TpgwComponent*>{title},
                          std::vector<TpgwComponent*>{title, sub}}) {
        designer.SelectedObjects().assign(selected.begin(), selected.end());
        const std::string text = clipboard.SelectionText();
        EXPECT_NE(text.find("<TpgwSubreport Name=\"Sub1\""), std::string::npos) << text;
        EXPECT_EQ(detail->Subreport(), sub);
        EXPECT_EQ(sub->Page(), detail);
        EXPECT_EQ(PrintedTexts(report), printed);
    }

    // A subreport standing on the page it prints: freeing that page after a copy must not
    // reach back into it half destroyed.
    auto* loop = Named<TpgwReportPage>(&report, "Loop");
    auto* self = Named<TpgwSubreport>(loop, "Self", 0, 0);
    self->SetPage(loop);
    designer.ShowPage(loop);
    Select({self});
    clipboard.SelectionText();
    EXPECT_EQ(loop->Subreport(), self);
    designer.ShowPage(page);
    delete loop;
}

namespace {

// What a page holds, as a reader of the template sees it: each object's class, place and
// stored properties, names aside.
std::vector<std::string> Content(TpgwComponent* page) {
    std::vector<std::string> lines;
    for (TpgwComponent* o : page->AllObjects()) {
        std::string line = o->ClassName() + " in " +
                           (o->Parent() == page ? std::string("page") : o->Parent()->ClassName());
        std::string properties = Properties(o);
        // A nested subreport names its own copy of the page it prints.
        if (auto* sub = dynamic_cast<TpgwSubreport*>(o); sub && sub->Page())
            properties.replace(properties.find(sub->Page()->Name()), sub->Page()->Name().size(),
                               "*");
        lines.push_back(line + properties);
    }
    return lines;
}

} // namespace

TEST_F(DesignerClipboard, APastedSubreportPrintsACopyOfItsPage) {
    auto* title = Named<TpgwReportTitle>(page, "Title1", 0, 0, 700, 40);
    auto* sub = Named<TpgwSubreport>(title, "Sub1", 10, 10, 200, 20);
    auto* detail = Named<TpgwReportPage>(&report, "Detail");
    detail->SetColumns(2);
    detail->SetLeftMargin(25);
    auto* rows = Named<TpgwMasterData>(detail, "Rows", 0, 20, 700, 30);
    rows->SetRowCount(2);
    Named<TpgwMemoView>(rows, "Line", 0, 0)->SetText("Exam [Line#]");
    Named<TpgwMemoView>(Named<TpgwReportSummary>(detail, "Total", 0, 80, 700, 20), "Sum", 5, 2)
        ->SetText("Total");
    // A subreport on the copied page, printing a page of its own.
    auto* inner = Named<TpgwSubreport>(rows, "Inner", 300, 0, 100, 20);
    auto* deeper = Named<TpgwReportPage>(&report, "Deeper");
    Named<TpgwMemoView>(Named<TpgwMasterData>(deeper, "DeepRows", 0, 20, 700, 30), "Deep", 0, 0)
        ->SetText("deep");
    inner->SetPage(deeper);
    sub->SetPage(detail);
    Select({sub});
    const std::string text = clipboard.SelectionText();
    Select({title});
    const std::string withBand = clipboard.SelectionText();
    auto* other = Named<TpgwReportPage>(&report, "Other");
    const auto detailContent = Content(detail);
    const auto deeperContent = Content(deeper);

    // Pasted once, twice, in its band onto another page: each copy has new pages holding what
    // the copied ones hold, and the original keeps its own.
    std::vector<TpgwReportPage*> pagesOfCopies{detail};
    const struct {
        const std::string& text;
        TpgwComponent* target;
    } pastes[] = {{text, page}, {text, page}, {withBand, other}};
    for (const auto& paste : pastes) {
        // Copied again: a page is rebuilt for the text this process copied last.
        designer.ShowPage(page);
        Select({&paste.text == &text ? static_cast<TpgwComponent*>(sub) : title});
        ASSERT_EQ(clipboard.SelectionText(), paste.text);
        designer.ShowPage(paste.target);
        const auto pagesBefore = report.PageListCount();
        const TpgwObjectList pasted = clipboard.PasteText(paste.text);
        ASSERT_FALSE(pasted.empty());
        auto* copy = dynamic_cast<TpgwSubreport*>(pasted.back());
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->Page(), nullptr);
        EXPECT_EQ(copy->Page()->Subreport(), copy);
        EXPECT_EQ(report.PageListCount(), pagesBefore + 2);
        EXPECT_EQ(std::count(pagesOfCopies.begin(), pagesOfCopies.end(), copy->Page()), 0);
        pagesOfCopies.push_back(copy->Page());
        EXPECT_EQ(Content(copy->Page()), detailContent);
        EXPECT_EQ(copy->Page()->Columns(), 2);
        EXPECT_EQ(copy->Page()->LeftMargin(), 25);
        TpgwSubreport* innerCopy = nullptr;
        for (TpgwComponent* o : copy->Page()->AllObjects())
            if (auto* s2 = dynamic_cast<TpgwSubreport*>(o)) innerCopy = s2;
        ASSERT_NE(innerCopy, nullptr);
        ASSERT_NE(innerCopy->Page(), nullptr);
        EXPECT_NE(innerCopy->Page(), deeper);
        EXPECT_EQ(innerCopy->Page()->Subreport(), innerCopy);
        EXPECT_EQ(Content(innerCopy->Page()), deeperContent);
        // The pasted objects of the copied pages are not the designer's page's.
        EXPECT_EQ(std::count(pasted.begin(), pasted.end(), innerCopy), 0);
        EXPECT_EQ(detail->Subreport(), sub);
        EXPECT_EQ(sub->Page(), detail);
        EXPECT_EQ(deeper->Subreport(), inner);
    }

    // Another report with a page of the same name: its exams are not the copy's.
    TpgwReport target(nullptr);
    auto* targetPage = Named<TpgwReportPage>(&target, "Page1");
    auto* foreign = Named<TpgwReportPage>(&target, "Detail");
    Named<TpgwMemoView>(Named<TpgwMasterData>(foreign, "Rows", 0, 0, 700, 30), "Foreign", 0, 0);
    TStubDesigner targetDesigner(&target);
    targetDesigner.ShowPage(targetPage);
    TpgwClipboard targetClipboard(&targetDesigner);
    designer.ShowPage(page);
    Select({sub});
    const std::string last = clipboard.SelectionText();
    const TpgwObjectList pasted = targetClipboard.PasteText(last);
    ASSERT_EQ(pasted.size(), 1u);
    auto* copy = static_cast<TpgwSubreport*>(pasted[0]);
    EXPECT_NE(copy->Page(), foreign);
    EXPECT_EQ(foreign->Subreport(), nullptr);
    EXPECT_EQ(copy->Page()->Subreport(), copy);
    EXPECT_EQ(Content(copy->Page()), detailContent);

    // Text this process did not copy names no page it can rebuild: the page is new and empty.
    designer.ShowPage(page);
    const TpgwObjectList typed = clipboard.PasteText(Text(
        "<TpgwSubreport Name=\"Typed\" Left=\"0\" Top=\"300\" Page=\"Detail\"/>"));
    ASSERT_EQ(typed.size(), 1u);
    auto* typedCopy = static_cast<TpgwSubreport*>(typed[0]);
    ASSERT_NE(typedCopy->Page(), nullptr);
    EXPECT_NE(typedCopy->Page(), detail);
    EXPECT_TRUE(typedCopy->Page()->Objects().empty());
    EXPECT_EQ(detail->Subreport(), sub);

    // Editing one prepared page no page may be made: the subreport is left out.
    TStubDesigner pageDesigner(&report, true);
    pageDesigner.ShowPage(page);
    TpgwClipboard pageClipboard(&pageDesigner);
    const auto pagesBefore = report.PageListCount();
    EXPECT_TRUE(pageClipboard.PasteText(last).empty());
    EXPECT_EQ(report.PageListCount(), pagesBefore);
    EXPECT_EQ(detail->Subreport(), sub);
}

TEST_F(DesignerClipboard, ACutSubreportPastedBackPrintsWhatItPrinted) {
    auto* title = Named<TpgwReportTitle>(page, "Title1", 0, 0, 700, 40);
    auto* sub = Named<TpgwSubreport>(title, "Sub1", 10, 10, 200, 20);
    auto* detail = Named<TpgwReportPage>(&report, "Detail");
    auto* rows = Named<TpgwMasterData>(detail, "Rows", 0, 20, 700, 30);
    rows->SetRowCount(2);
    Named<TpgwMemoView>(rows, "Line", 0, 0)->SetText("Exam [Line#]");
    sub->SetPage(detail);
    const auto printed = PrintedTexts(report);
    Select({title});
    const std::string text = clipboard.SelectionText();
    // The cut, as the designer's surface makes it: the subreport's page goes with its band.
    delete title;
    EXPECT_EQ(FreeUnprintedPages({detail}, page), 1);
    const auto pages = report.PageListCount();

    TpgwObjectList pasted = clipboard.PasteText(text);
    ASSERT_EQ(pasted.size(), 2u);
    auto* back = dynamic_cast<TpgwSubreport*>(pasted[1]);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->Page(), nullptr);
    EXPECT_EQ(back->Page()->Subreport(), back);
    EXPECT_EQ(report.PageListCount(), pages + 1);
    EXPECT_EQ(PrintedTexts(report), printed);

    // Pasted again, it is another copy: a page of its own.
    designer.ShowPage(Named<TpgwReportPage>(&report, "Other"));
    pasted = clipboard.PasteText(text);
    ASSERT_EQ(pasted.size(), 2u);
    auto* copy = dynamic_cast<TpgwSubreport*>(pasted[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->Page(), back->Page());
    EXPECT_EQ(back->Page()->Subreport(), back);
    EXPECT_EQ(Content(copy->Page()), Content(back->Page()));
}

TEST_F(DesignerClipboard, AMalformedNameStopsThePasteAndLeavesNothingBehind) {
    const std::string good = "<TpgwMemoView Name=\"Good\" Left=\"4\" Top=\"300\"/>";
    for (const std::string& bad : {std::string("<TpgwMemoView Name=\"A&#1D;\"/>"),
                                   std::string("<TpgwMasterData Name=\"B&#;\" Height=\"40\"/>"),
                                   std::string("<TpgwSubreport Name=\"S&#xZZ;\" Page=\"Page1\"/>"),
                                   std::string("<TpgwMemoView Name=\"C&#0;\"/>")}) {
        SCOPED_TRACE(bad);
        reporter->Boxes.clear();
        const auto objectsBefore = report.AllObjects().size();
        const auto componentsBefore = report.ComponentCount();
        TpgwObjectList pasted;
        ASSERT_NO_THROW(pasted = clipboard.PasteText(Text(good + bad)));
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(pasted[0]->Name(), "Good");
        EXPECT_EQ(report.AllObjects().size(), objectsBefore + 1);
        EXPECT_EQ(report.ComponentCount(), componentsBefore + 1);
        ASSERT_EQ(reporter->Boxes.size(), 1u);
        // It names the bad reference, every line in the program's language.
        const std::string& box = reporter->Boxes[0].Text;
        EXPECT_NE(box.find("字符引用 &#"), std::string::npos) << box;
        for (const char* english : {"valid", "Invalid", "format", "integer"})
            EXPECT_EQ(box.find(english), std::string::npos) << box;
        delete pasted[0];
        designer.Objects().clear();
    }
}

TEST_F(DesignerClipboard, ASelectionFarOutKeepsItsPlaceAtEachCopy) {
    for (const double at : {0.0, 99990.0, 100000.0, 150000.0, 250000.5}) {
        SCOPED_TRACE(at);
        auto* a = Named<TpgwMemoView>(page, "A", at + 20, at + 10);
        auto* b = Named<TpgwMemoView>(page, "B", at + 50, at + 40);
        Select({a, b});
        std::string text = clipboard.SelectionText();
        // Copy, paste, copy the pasted, paste again: the offsets stay those of the originals.
        for (int round = 0; round < 2; ++round) {
            const TpgwObjectList pasted = clipboard.PasteText(text);
            ASSERT_EQ(pasted.size(), 2u);
            EXPECT_EQ(pasted[0]->Left(), 0);
            EXPECT_EQ(pasted[0]->Top(), 0);
            EXPECT_EQ(pasted[1]->Left(), 30);
            EXPECT_EQ(pasted[1]->Top(), 30);
            for (TpgwComponent* c : pasted)
                c->SetBounds(c->Left() + at, c->Top() + at, c->Width(), c->Height());
            Select({pasted[0], pasted[1]});
            text = clipboard.SelectionText();
            for (TpgwComponent* c : pasted)
                delete c;
        }
        delete a;
        delete b;
        designer.Objects().clear();
    }
}

TEST_F(DesignerClipboard, WhatIsPastedOnADotMatrixPageIsWhatItsTemplateReopensTo) {
    auto* dmp = Named<TpgwDMPPage>(&report, "DMP1");
    // Bands and objects from an ordinary page, off the character grid, and typed by hand.
    const std::string band = "<TpgwMasterData Name=\"Rows\" Left=\"3\" Top=\"0\" Width=\"700\" "
                             "Height=\"40\"/>";
    const std::string memo = "<TpgwDMPMemoView Name=\"Cell\" Left=\"14\" Top=\"22\" "
                             "Width=\"100\" Height=\"20\"/>";
    const std::string line = "<TpgwDMPLineView Name=\"Rule\" Left=\"5\" Top=\"36\" Width=\"50\" "
                             "Height=\"0\"/>";
    const std::string header = "<TpgwPageHeader Name=\"Head\" Left=\"0\" Top=\"60\" "
                               "Width=\"700\" Height=\"25.5\"/>";
    const std::string command =
        "<TpgwDMPCommand Name=\"Cmd\" Left=\"9.7\" Top=\"70\" Command=\"x\"/>";
    for (const std::string& elements :
         {band, band + memo, band + memo + line, header + command, band + header + command}) {
        SCOPED_TRACE(elements);
        for (auto* c : std::vector<TpgwComponent*>(dmp->Objects()))
            delete c;
        designer.Objects().clear();
        designer.ShowPage(dmp);
        const TpgwObjectList pasted = clipboard.PasteText(Text(elements));
        ASSERT_FALSE(pasted.empty());

        TStringStream saved;
        report.SaveToStream(saved);
        TpgwReport reopened(nullptr);
        TStringStream in(saved.DataString());
        reopened.LoadFromStream(in);
        ASSERT_EQ(reopened.Errors().Count(), 0) << reopened.Errors().Text();
        for (TpgwComponent* c : pasted) {
            auto* twin = dynamic_cast<TpgwComponent*>(reopened.FindObject(c->Name()));
            ASSERT_NE(twin, nullptr) << c->Name();
            EXPECT_EQ(twin->Parent()->Name(), c->Parent()->Name()) << c->Name();
            EXPECT_EQ(Properties(twin), Properties(c)) << c->Name();
        }
    }
}
