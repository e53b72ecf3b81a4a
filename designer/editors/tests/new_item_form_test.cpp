// The new-item dialog through the designer's New... command: what it lists, the question about
// unsaved changes, wizards run, templates loaded or inherited, and the loads that fail.

#include "designer/editors/new_item_form.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "designer/editors/tests/modal_answer.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/actions.h"
#include "platform/ui/containers.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report.h"

namespace {

// Stand-in wizards: each records that it ran and may add a page to the designer's report.
std::vector<std::string> ranWizards;

class TFirstStandIn : public TpgwCustomWizard {
    LUMETRA_CLASS(TFirstStandIn, TpgwCustomWizard)
public:
    explicit TFirstStandIn(TComponent* owner) : TpgwCustomWizard(owner) {}
    std::string WizardCaption() const override { return "First stand-in"; }
    bool Execute() override {
        ranWizards.push_back(Report() ? "first" : "first without report");
        if (!Report()) return false;
        Named<TpgwReportPage>(Report(), "WizardPage");
        return true;
    }
};

class TSecondStandIn : public TpgwCustomWizard {
    LUMETRA_CLASS(TSecondStandIn, TpgwCustomWizard)
public:
    explicit TSecondStandIn(TComponent* owner) : TpgwCustomWizard(owner) {}
    std::string WizardCaption() const override { return "Second stand-in"; }
    bool Execute() override {
        ranWizards.push_back("second");
        return false;
    }
};

std::vector<std::string> Captions(TListView* lv) {
    std::vector<std::string> out;
    for (int i = 0; i < lv->Items().Count(); ++i)
        out.push_back(lv->Items().Item(i)->Caption());
    return out;
}

std::vector<int> Images(TListView* lv) {
    std::vector<int> out;
    for (int i = 0; i < lv->Items().Count(); ++i)
        out.push_back(lv->Items().Item(i)->ImageIndex());
    return out;
}

class NewItem : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        savedWizards = GetWizards();
        GetWizards() = TpgwWizardCollection();
        GetWizards().Register(TFirstStandIn::StaticClass(), 1);
        GetWizards().Register(TSecondStandIn::StaticClass(), 3);
        ranWizards.clear();
        dir = std::filesystem::path(::testing::TempDir()) /
              ("new-item-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Named<TpgwDataPage>(&report, "Data");
        auto* page = Named<TpgwReportPage>(&report, "Page1");
        auto* band = Named<TpgwMasterData>(page, "MasterData1");
        band->SetBounds(0, 20, 700, 40);
        Named<TpgwMemoView>(band, "Memo1")->SetText("own");
        report.SetFileName((dir / "own.pg3").string());
        OpenWindow();
        form->SetTemplateDir(dir.string());
    }
    void TearDown() override {
        TDesignerWindowTest::TearDown();
        GetWizards() = savedWizards;
        std::filesystem::remove_all(dir);
    }

    // A template in the folder whose memo says text.
    std::string WriteTemplate(const std::string& name, const std::string& text) {
        TpgwReport other(nullptr);
        Named<TpgwDataPage>(&other, "Data");
        auto* page = Named<TpgwReportPage>(&other, "Page1");
        auto* band = Named<TpgwMasterData>(page, "MasterData1");
        band->SetBounds(0, 20, 700, 40);
        Named<TpgwMemoView>(band, "Memo1")->SetText(text);
        const std::string file = (dir / name).string();
        other.SaveToFile(file);
        return file;
    }
    std::string MemoText() {
        auto* memo = dynamic_cast<TpgwMemoView*>(report.FindObject("Memo1"));
        if (!memo) return "<none>";
        std::string text = memo->Text();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    // Runs New... with act inside the dialog, closed with result.
    void RunNew(std::function<void(TpgwNewItemForm&)> act, TModalResult result = mrOk) {
        AnswerModal<TpgwNewItemForm>(std::move(act), result);
        form->NewItemCmd->Execute();
    }

    TpgwWizardCollection savedWizards;
    std::filesystem::path dir;
};

TEST_F(NewItem, ListsTheWizardsInRegistryOrderAndTheFolderTemplatesSorted) {
    WriteTemplate("b.pg3", "b");
    WriteTemplate("a.pg3", "a");
    std::ofstream(dir / "notes.txt") << "not a template";
    const std::string before = SavedXML(report);
    ASSERT_TRUE(form->NewItemCmd->Enabled());
    RunNew(
        [&](TpgwNewItemForm& d) {
            EXPECT_EQ(d.Caption(), Res("5300"));
            EXPECT_EQ(d.Pages->ActivePage(), d.ItemsTab);
            EXPECT_EQ(Captions(d.ItemsLV),
                      (std::vector<std::string>{"First stand-in", "Second stand-in"}));
            EXPECT_EQ(Images(d.ItemsLV), (std::vector<int>{1, 3}));
            EXPECT_EQ(Captions(d.TemplateLV), (std::vector<std::string>{"a.pg3", "b.pg3"}));
            EXPECT_EQ(Images(d.TemplateLV), (std::vector<int>{5, 5}));
            ASSERT_EQ(d.TemplateList().Count(), 2);
            EXPECT_EQ(d.TemplateList().Strings(0), (dir / "a.pg3").string());
            // Cancel does nothing, whatever is chosen.
            d.ItemsLV->SetItemIndex(0);
        },
        mrCancel);
    EXPECT_TRUE(ranWizards.empty());
    EXPECT_EQ(SavedXML(report), before);
}

class TPictureStandIn : public TpgwCustomWizard {
    LUMETRA_CLASS(TPictureStandIn, TpgwCustomWizard)
public:
    explicit TPictureStandIn(TComponent* owner) : TpgwCustomWizard(owner) {}
    std::string WizardCaption() const override { return "Picture stand-in"; }
    bool Execute() override { return false; }
};

TEST_F(NewItem, AWizardsOwnBitmapGoesIntoTheImageListOnceAndShows) {
    TBitmap picture(32, 32);
    picture.Canvas().Brush().SetColor(clTeal);
    picture.Canvas().FillRect(TRect{0, 0, 32, 32});
    GetWizards().Register(TPictureStandIn::StaticClass(), &picture);
    TImageList& images = GetWizardImages();
    const int before = images.Count();
    // Shown twice, in two dialogs: the first adds the bitmap, the second finds it there.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        RunNew(
            [&](TpgwNewItemForm& d) {
                EXPECT_EQ(Images(d.ItemsLV), (std::vector<int>{1, 3, before}));
                EXPECT_EQ(images.Count(), before + 1);
                EXPECT_EQ(images.Image(before).At(16, 16) & 0xFFFFFFu, 0x008080u);
            },
            mrCancel);
    }
    images.Delete(before);
}

TEST_F(NewItem, AModifiedReportIsAskedAboutFirst) {
    struct Case {
        TModalResult Answer;
        bool DialogShown;
    };
    int shown = 0;
    form->EditorDialogHook = [&shown](TForm& f) {
        ++shown;
        f.SetModalResult(mrCancel);
    };
    for (const Case& c : {Case{mrCancel, false}, Case{mrNo, true}}) {
        SCOPED_TRACE(c.Answer);
        form->NotifyChanged(true);
        recorder->QueueAnswer(c.Answer);
        shown = 0;
        const std::size_t boxes = recorder->Boxes.size();
        form->NewItemCmd->Execute();
        ASSERT_EQ(recorder->Boxes.size(), boxes + 1);
        EXPECT_EQ(recorder->Boxes.back().Icon, mtConfirmation);
        EXPECT_EQ(shown, c.DialogShown ? 1 : 0);
        EXPECT_EQ(MemoText(), "own");
        EXPECT_TRUE(form->Modified());
    }
    // Not modified: no question.
    form->NotifyChanged(false);
    const std::size_t boxes = recorder->Boxes.size();
    shown = 0;
    form->NewItemCmd->Execute();
    EXPECT_EQ(recorder->Boxes.size(), boxes);
    EXPECT_EQ(shown, 1);
    form->EditorDialogHook = nullptr;
}

TEST_F(NewItem, OkWithNothingChosenDoesNothing) {
    WriteTemplate("a.pg3", "a");
    const std::string before = SavedXML(report);
    const int undo = form->UndoBuffer().UndoDepth();
    for (bool templates : {false, true}) {
        SCOPED_TRACE(templates);
        RunNew([&](TpgwNewItemForm& d) {
            if (templates) d.Pages->SetActivePage(d.TemplateTab);
            d.ItemsLV->SetItemIndex(-1);
            d.TemplateLV->SetItemIndex(-1);
        });
        EXPECT_TRUE(ranWizards.empty());
        EXPECT_EQ(SavedXML(report), before);
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), undo);
        EXPECT_EQ(report.FileName(), (dir / "own.pg3").string());
        EXPECT_FALSE(form->Modified());
    }
}

TEST_F(NewItem, TheChosenWizardRunsWithTheDesignerAndItsChangeIsRecorded) {
    RunNew([](TpgwNewItemForm& d) { d.ItemsLV->SetItemIndex(0); });
    EXPECT_EQ(ranWizards, (std::vector<std::string>{"first"}));
    EXPECT_NE(report.FindObject("WizardPage"), nullptr);
    EXPECT_TRUE(form->Modified());
    // A wizard that made nothing leaves the designer unmodified.
    form->NotifyChanged(false);
    RunNew([](TpgwNewItemForm& d) { d.ItemsLV->SetItemIndex(1); });
    EXPECT_EQ(ranWizards, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(form->Modified());
}

TEST_F(NewItem, ADoubleClickChoosesAndF1OpensTheHelp) {
    Application()->QueueCall([this] {
        auto* d = dynamic_cast<TpgwNewItemForm*>(ModalForm());
        ASSERT_NE(d, nullptr);
        // A failed check must not leave the dialog waiting.
        struct TClose {
            TpgwNewItemForm* Form;
            ~TClose() {
                if (Form->ModalResult() == mrNone) Form->SetModalResult(mrCancel);
            }
        } close{d};
        PressKey(*d->ItemsLV, VK_F1);
        // No help file here: the help says so.
        ASSERT_EQ(recorder->Boxes.size(), 1u);
        EXPECT_NE(recorder->Boxes.back().Text.find("help file"), std::string::npos);
        // Both lists close the dialog with OK on a double click.
        ASSERT_TRUE(d->TemplateLV->OnDblClick);
        d->TemplateLV->OnDblClick(d->TemplateLV);
        EXPECT_EQ(d->ModalResult(), mrOk);
        d->SetModalResult(mrNone);
        d->ItemsLV->SetItemIndex(1);
        ASSERT_TRUE(d->ItemsLV->OnDblClick);
        d->ItemsLV->OnDblClick(d->ItemsLV);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    form->NewItemCmd->Execute();
    EXPECT_EQ(ranWizards, (std::vector<std::string>{"second"}));
}

TEST_F(NewItem, ATemplateReplacesTheReportLoadedOrInheritedAndLeavesNoFileName) {
    const std::string file = WriteTemplate("base.pg3", "from template");
    for (bool inherit : {false, true}) {
        SCOPED_TRACE(inherit);
        report.SetFileName((dir / "own.pg3").string());
        RunNew([&](TpgwNewItemForm& d) {
            d.Pages->SetActivePage(d.TemplateTab);
            d.TemplateLV->SetItemIndex(0);
            d.InheritCB->SetChecked(inherit);
        });
        EXPECT_TRUE(recorder->Boxes.empty());
        EXPECT_EQ(MemoText(), "from template");
        // A later save asks for a name rather than writing over the template.
        EXPECT_EQ(report.FileName(), "");
        EXPECT_FALSE(form->Modified());
        ASSERT_NE(form->Page(), nullptr);
        EXPECT_EQ(form->Page()->Name(), "Page1");
        if (inherit) {
            ASSERT_FALSE(report.ParentReport().empty());
            EXPECT_EQ(std::filesystem::weakly_canonical(std::filesystem::path(report.HomeFolder()) /
                                                        report.ParentReport()),
                      std::filesystem::weakly_canonical(file));
            EXPECT_TRUE(report.FindObject("Memo1")->Inherited());
        } else {
            EXPECT_EQ(report.ParentReport(), "");
        }
    }
}

TEST_F(NewItem, ATemplateThatCannotBeLoadedSaysSoAndLeavesAnEmptyReport) {
    struct Case {
        const char* Name;
        bool Inherit;
        bool Remove;  // gone between listing and OK
        bool Garbage; // not a template at all
    };
    const Case cases[] = {
        {"vanished.pg3", false, true, false},
        {"vanished-parent.pg3", true, true, false},
        {"garbage.pg3", false, false, true},
        {"garbage-parent.pg3", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string file = (dir / c.Name).string();
        if (c.Garbage)
            std::ofstream(file) << "<?xml version=\"1.0\"?><Truncated <<<";
        else
            WriteTemplate(c.Name, "x");
        recorder->Boxes.clear();
        RunNew([&](TpgwNewItemForm& d) {
            d.Pages->SetActivePage(d.TemplateTab);
            d.TemplateLV->SetItemIndex(0);
            d.InheritCB->SetChecked(c.Inherit);
            if (c.Remove) std::filesystem::remove(file);
        });
        ASSERT_FALSE(recorder->Boxes.empty());
        EXPECT_NE(recorder->Boxes.back().Text.find(Res("dsCantLoad")), std::string::npos);
        EXPECT_NE(recorder->Boxes.back().Text.find(c.Name), std::string::npos);
        // Usable: the data page and a page to design, shown, no file name, no parent.
        ASSERT_EQ(report.PageListCount(), 2);
        EXPECT_NE(dynamic_cast<TpgwDataPage*>(report.PageAt(0)), nullptr);
        ASSERT_NE(form->Page(), nullptr);
        EXPECT_EQ(form->Page(), report.PageAt(1));
        EXPECT_EQ(report.FileName(), "");
        EXPECT_EQ(report.ParentReport(), "");
        EXPECT_EQ(report.FindObject("Memo1"), nullptr);
    }
}

} // namespace
