// Scripts ask the user through the common dialogs, MessageDlg, InputBox and InputQuery; every
// request reaches the message reporter, which the tests answer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "script/classes_binding.h"
#include "script/runtime.h"
#include "script/tests/binding_fixture.h"
#include "script_ui/dialogs_binding.h"
#include "script_ui/graphics_binding.h"

namespace {

class DialogsScript : public BindingFixture {
protected:
    DialogsScript() {
        AddModule<TksClassesModule>();
        ksRegisterDialogsBinding();
        for (const TksHostModuleEntry& entry : *HostModuleList())
            if (entry.Name == "ks_idialogsrtti") {
                const void* saved = script.OwnerTag;
                script.OwnerTag = ksHostTag;
                script.AddItem("", entry.Create(&script));
                script.OwnerTag = saved;
            }
        auto owned = std::make_unique<TRecordingReporter>();
        reporter = owned.get();
        scope = std::make_unique<TScopedReporter>(std::move(owned));
    }

    void QueueDialog(bool confirmed, const std::string& fileName = {}) {
        TRecordingReporter::DialogAnswer a;
        a.Confirmed = confirmed;
        a.FileName = fileName;
        reporter->QueueDialogAnswer(std::move(a));
    }

    TRecordingReporter* reporter = nullptr;
    std::unique_ptr<TScopedReporter> scope;
};

TEST_F(DialogsScript, RegistersTheTypesWithThePlatformValues) {
    // The texts have missing and doubled blanks; the values must still follow the bit order.
    EXPECT_EQ(Run("begin WriteLn(ofReadOnly); WriteLn(ofNoChangeDir); WriteLn(ofFileMustExist);"
                  " WriteLn(ofEnableSizing); WriteLn(fsComboBox); WriteLn(cdAnyColor);"
                  " WriteLn(fdNoVectorFonts); WriteLn(fdApplyButton); WriteLn(fdBoth);"
                  " WriteLn(prPageNums); WriteLn(poDisablePrintToFile); WriteLn(mtCustom);"
                  " WriteLn(mbHelp) end."),
              std::to_string(1u << ofReadOnly) + "\n" + std::to_string(1u << ofNoChangeDir) + "\n" +
                  std::to_string(1u << ofFileMustExist) + "\n" +
                  std::to_string(1u << ofEnableSizing) + "\n1\n16\n1024\n32768\n2\n" +
                  std::to_string(prPageNums) + "\n" + std::to_string(1u << poDisablePrintToFile) +
                  "\n" + std::to_string(mtCustom) + "\n" + std::to_string(BtnBit(mbHelp)) + "\n");
    EXPECT_EQ(script.Find("ofEnableIncludeNotify") != nullptr, true);
    EXPECT_EQ(script.Find("ofForceShowHidden"), nullptr);
}

TEST_F(DialogsScript, MessageDlgShowsTypeAndButtonsAndReturnsThePressedButton) {
    const struct {
        TModalResult answer;
        const char* expected;
    } cases[] = {{mrYes, "6\n"}, {mrNo, "7\n"}};
    for (const auto& c : cases) {
        reporter->Boxes.clear();
        reporter->QueueAnswer(c.answer);
        EXPECT_EQ(Run("begin WriteLn(MessageDlg('Delete the study?', mtConfirmation,"
                      " [mbYes, mbNo], 0)) end."),
                  c.expected);
        ASSERT_EQ(reporter->Boxes.size(), 1u);
        EXPECT_EQ(reporter->Boxes[0].Text, "Delete the study?");
        EXPECT_EQ(reporter->Boxes[0].Icon, mtConfirmation);
        EXPECT_EQ(reporter->Boxes[0].Buttons, mbYesNo);
    }
    ExpectEachRaises({{"begin MessageDlg('x', 9, [mbOK], 0) end.", "ERangeError"}});
}

TEST_F(DialogsScript, ShowMessageShowsABoxWhileTheBindingIsRegistered) {
    const struct {
        const char* language;
        const char* text;
    } programs[] = {
        {"PascalScript", "begin ShowMessage('Study saved'); ShowMessage(42) end."},
        {"C++Script", "{ ShowMessage(\"Study saved\"); ShowMessage(42); }"},
        {"BasicScript", "ShowMessage(\"Study saved\")\nShowMessage(42)"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.language);
        reporter->Boxes.clear();
        Run(p.text, p.language);
        ASSERT_EQ(reporter->Boxes.size(), 2u);
        EXPECT_EQ(reporter->Boxes[0].Text, "Study saved");
        EXPECT_EQ(reporter->Boxes[1].Text, "42");
        EXPECT_EQ(reporter->Boxes[0].Buttons, BtnBit(mbOK));
    }
    // Without the binding the built-in library shows no box; registering again restores it.
    ksUnregisterDialogsBinding();
    reporter->Boxes.clear();
    Run("begin ShowMessage('gone') end.");
    EXPECT_TRUE(reporter->Boxes.empty());
    ksRegisterDialogsBinding();
    Run("begin ShowMessage('back') end.");
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(reporter->Boxes[0].Text, "back");
}

TEST_F(DialogsScript, InputQueryWritesTheValueBackOnlyWhenConfirmed) {
    const struct {
        bool confirmed;
        const char* expected;
    } cases[] = {{false, "False\nold\n"}, {true, "True\nnew\n"}};
    for (const auto& c : cases) {
        reporter->Inputs.clear();
        reporter->QueueInputAnswer({c.confirmed, "new"});
        EXPECT_EQ(Run("var S: string; begin S := 'old';"
                      " WriteLn(InputQuery('Patient', 'Name:', S)); WriteLn(S) end."),
                  c.expected);
        ASSERT_EQ(reporter->Inputs.size(), 1u);
        EXPECT_EQ(reporter->Inputs[0].Caption, "Patient");
        EXPECT_EQ(reporter->Inputs[0].Prompt, "Name:");
        EXPECT_EQ(reporter->Inputs[0].Value, "old");
    }
}

TEST_F(DialogsScript, InputBoxGivesTheDefaultWhenCancelled) {
    reporter->QueueInputAnswer({false, "ignored"});
    reporter->QueueInputAnswer({true, "42"});
    EXPECT_EQ(Run("begin WriteLn(InputBox('Dose', 'mg:', '10'));"
                  " WriteLn(InputBox('Dose', 'mg:', '10')) end."),
              "10\n42\n");
    ASSERT_EQ(reporter->Inputs.size(), 2u);
    EXPECT_EQ(reporter->Inputs[1].Value, "10");
}

TEST_F(DialogsScript, WorksInEveryLanguage) {
    const struct {
        const char* language;
        const char* text;
    } programs[] = {
        {"PascalScript", "var S: string; begin S := 'a'; WriteLn(MessageDlg('q', mtConfirmation,"
                         " mbYes + mbNo, 0)); WriteLn(InputQuery('c', 'p', S)); WriteLn(S) end."},
        {"C++Script", "string S; { S = \"a\"; WriteLn(MessageDlg(\"q\", mtConfirmation,"
                      " mbYes + mbNo, 0)); WriteLn(InputQuery(\"c\", \"p\", S)); WriteLn(S); }"},
        {"JScript", "var S = \"a\"; WriteLn(MessageDlg(\"q\", mtConfirmation, mbYes + mbNo, 0));"
                    " WriteLn(InputQuery(\"c\", \"p\", S)); WriteLn(S);"},
        {"BasicScript", "Dim S As String\nS = \"a\"\nWriteLn(MessageDlg(\"q\", mtConfirmation, "
                        "mbYes + mbNo, 0))\nWriteLn(InputQuery(\"c\", \"p\", S))\nWriteLn(S)"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.language);
        reporter->Boxes.clear();
        reporter->QueueAnswer(mrYes);
        reporter->QueueInputAnswer({true, "b"});
        EXPECT_EQ(Run(p.text, p.language), "6\nTrue\nb\n");
        ASSERT_EQ(reporter->Boxes.size(), 1u);
        EXPECT_EQ(reporter->Boxes[0].Buttons, mbYesNo);
    }
}

TEST_F(DialogsScript, OpenDialogWithOwnerFilterAndOptionsGivesTheChosenFile) {
    // The report form's class, as the forms binding registers it.
    const void* saved = script.OwnerTag;
    script.OwnerTag = ksHostTag;
    script.AddClass(TForm::StaticClass(), "TComponent");
    script.OwnerTag = saved;
    TForm form(nullptr);
    AddHostObject("Form1", &form);
    QueueDialog(true, "/data/study.dcm");
    EXPECT_EQ(Run("var D: TOpenDialog; begin D := TOpenDialog.Create(Form1);"
                  " D.Filter := 'Studies (*.dcm)|*.dcm'; D.Options := [ofFileMustExist];"
                  " WriteLn(D.Execute); WriteLn(D.FileName); WriteLn(D.Owner = Form1) end."),
              "True\n/data/study.dcm\nTrue\n");
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    const TDialogRequest& r = reporter->Dialogs[0];
    EXPECT_EQ(r.Kind, TDialogKind::OpenFile);
    EXPECT_EQ(r.Filter, "Studies (*.dcm)|*.dcm");
    EXPECT_TRUE(r.FileMustExist);
    EXPECT_EQ(form.ComponentCount(), 1);
}

TEST_F(DialogsScript, EveryDialogClassReachesTheReporterThroughExecute) {
    const struct {
        const char* className;
        TDialogKind kind;
    } cases[] = {
        {"TOpenDialog", TDialogKind::OpenFile}, {"TSaveDialog", TDialogKind::SaveFile},
        {"TColorDialog", TDialogKind::Color},   {"TFontDialog", TDialogKind::Font},
        {"TPrintDialog", TDialogKind::Print},   {"TPrinterSetupDialog", TDialogKind::PrinterSetup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        reporter->Dialogs.clear();
        QueueDialog(true);
        QueueDialog(false);
        const std::string cls = c.className;
        EXPECT_EQ(Run("var D: " + cls + "; begin D := " + cls +
                      ".Create(nil); WriteLn(D.Execute); WriteLn(D.Execute); D.Free end."),
                  "True\nFalse\n");
        ASSERT_EQ(reporter->Dialogs.size(), 2u);
        EXPECT_EQ(reporter->Dialogs[0].Kind, c.kind);
    }
}

TEST_F(DialogsScript, PrintDialogHandsItsSettingsToTheReporter) {
    QueueDialog(true);
    EXPECT_EQ(Run("var D: TPrintDialog; begin D := TPrintDialog.Create(nil);"
                  " D.Options := [poPageNums, poSelection]; D.PrintRange := prPageNums;"
                  " D.MinPage := 1; D.MaxPage := 9; D.FromPage := 2; D.ToPage := 5;"
                  " D.Copies := 3; D.Collate := True; WriteLn(D.Execute);"
                  " WriteLn(D.PrintRange); WriteLn(D.Copies); D.Free end."),
              "True\n2\n3\n");
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    const TDialogRequest& r = reporter->Dialogs[0];
    EXPECT_EQ(r.PrintOptions, (1u << poPageNums) | (1u << poSelection));
    EXPECT_EQ(r.PrintRange, prPageNums);
    EXPECT_EQ(r.MinPage, 1);
    EXPECT_EQ(r.MaxPage, 9);
    EXPECT_EQ(r.FromPage, 2);
    EXPECT_EQ(r.ToPage, 5);
    EXPECT_EQ(r.Copies, 3);
    EXPECT_TRUE(r.Collate);
}

TEST_F(DialogsScript, FontAndColorDialogOptionsReachTheDialogAndLimitTheSize) {
    ksRegisterGraphicsBinding(); // for the chosen font's Size
    for (const TksHostModuleEntry& entry : *HostModuleList())
        if (entry.Name == "ks_igraphicsrtti") {
            const void* saved = script.OwnerTag;
            script.OwnerTag = ksHostTag;
            script.AddItem("", entry.Create(&script));
            script.OwnerTag = saved;
        }
    struct Case {
        const char* options;
        int min, max, chosen, taken;
    };
    for (const Case& c :
         {Case{"[fdFixedPitchOnly, fdLimitSize]", 8, 12, 30, 12},
          Case{"[fdLimitSize, fdScalableOnly]", 8, 12, 6, 8}, Case{"[fdLimitSize]", 0, 20, 10, 10},
          Case{"[fdLimitSize]", 14, 0, 10, 14}, Case{"[fdFixedPitchOnly]", 8, 12, 30, 30}}) {
        SCOPED_TRACE(std::string(c.options) + " " + std::to_string(c.chosen));
        reporter->Dialogs.clear();
        TFont chosen;
        chosen.SetName("Liberation Mono");
        chosen.SetSize(c.chosen);
        TRecordingReporter::DialogAnswer a;
        a.Confirmed = true;
        a.Font = chosen.Data();
        reporter->QueueDialogAnswer(std::move(a));
        EXPECT_EQ(Run("var D: TFontDialog; begin D := TFontDialog.Create(nil); D.Options := " +
                      std::string(c.options) + "; D.MinFontSize := " + std::to_string(c.min) +
                      "; D.MaxFontSize := " + std::to_string(c.max) +
                      "; D.Device := fdBoth; WriteLn(D.Execute); WriteLn(D.Font.Size);"
                      " WriteLn(D.Device); D.Free end."),
                  "True\n" + std::to_string(c.taken) + "\n2\n");
        ASSERT_EQ(reporter->Dialogs.size(), 1u);
        const std::uint32_t faces =
            reporter->Dialogs[0].FontOptions & ((1u << fdFixedPitchOnly) | (1u << fdScalableOnly));
        EXPECT_EQ(faces, (std::string(c.options).find("FixedPitch") != std::string::npos
                              ? 1u << fdFixedPitchOnly
                              : 0u) |
                             (std::string(c.options).find("Scalable") != std::string::npos
                                  ? 1u << fdScalableOnly
                                  : 0u));
    }
    // The colour dialog keeps its options for the script.
    QueueDialog(true);
    EXPECT_EQ(Run("var D: TColorDialog; begin D := TColorDialog.Create(nil);"
                  " D.Options := [cdFullOpen, cdAnyColor]; WriteLn(D.Execute);"
                  " WriteLn(D.Options); D.Free end."),
              "True\n17\n");
}

TEST_F(DialogsScript, WithoutADisplayTheDefaultReporterCancelsTextQueries) {
    TScopedReporter toolkit(nullptr);
    EXPECT_EQ(Run("var S: string; begin S := 'kept'; WriteLn(InputQuery('c', 'p', S));"
                  " WriteLn(S); WriteLn(InputBox('c', 'p', 'def')) end."),
              "False\nkept\ndef\n");
}

} // namespace
