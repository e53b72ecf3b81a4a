// Message boxes and common dialogs go through the reporter: recorded, answered, never waiting.

#include <cstdio>
#include <memory>

#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/graphic.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/picture_dialogs.h"
#include "ui_test_support.h"

namespace {

class ReporterTest : public UiTest {};

TEST_F(ReporterTest, MessageBoxFlagsGiveIconButtonsAndDefault) {
    struct Case {
        unsigned flags;
        TMsgDlgType icon;
        TMsgDlgButtons buttons;
        TMsgDlgBtn def;
        int answer;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONWARNING, mtWarning, BtnBit(mbOK), mbOK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, mtConfirmation, mbOKCancel, mbCancel,
         IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONERROR, mtError, mbYesNoCancel, mbYes, IDYES},
        {MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2, mtInformation, mbYesNo, mbNo, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, mtCustom, mbAbortRetryIgnore, mbIgnore, IDIGNORE},
        {MB_RETRYCANCEL, mtCustom, BtnBit(mbRetry) | BtnBit(mbCancel), mbRetry, IDRETRY},
    };
    TForm owner(nullptr);
    for (const Case& c : cases) {
        reporter->Boxes.clear();
        // Unanswered boxes take their default button.
        EXPECT_EQ(MessageBox(&owner, "F:\\data\\csdata.mdb文件不存在!", "警告", c.flags), c.answer)
            << c.flags;
        ASSERT_EQ(reporter->Boxes.size(), 1u);
        const TMessageBoxRequest& box = reporter->Boxes[0];
        EXPECT_EQ(box.Text, "F:\\data\\csdata.mdb文件不存在!");
        EXPECT_EQ(box.Caption, "警告");
        EXPECT_EQ(box.Icon, c.icon) << c.flags;
        EXPECT_EQ(box.Buttons, c.buttons) << c.flags;
        EXPECT_EQ(box.DefaultButton, c.def) << c.flags;
        EXPECT_EQ(box.Owner, &owner);
        EXPECT_FALSE(box.IsErrorBox);
    }
}

TEST_F(ReporterTest, QueuedAnswersAreGivenInOrder) {
    reporter->QueueAnswer(mrNo);
    reporter->QueueAnswer(mrCancel);
    EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel), mrCancel);
    EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel), mrYes);
    ASSERT_EQ(reporter->Boxes.size(), 3u);
    EXPECT_EQ(reporter->Boxes[0].Caption, "Confirm");
    Application()->SetTitle("Lumetra");
    ShowMessage("你没有选取任何目录！");
    EXPECT_EQ(reporter->Boxes.back().Caption, "Lumetra");
    EXPECT_EQ(reporter->Boxes.back().Buttons, BtnBit(mbOK));
}

TEST_F(ReporterTest, ScopedReporterRestoresThePreviousOne) {
    TMessageReporter* outer = &MessageReporter();
    {
        TScopedReporter inner(std::make_unique<TRecordingReporter>());
        EXPECT_NE(&MessageReporter(), outer);
        ShowMessage("inner");
    }
    EXPECT_EQ(&MessageReporter(), outer);
    EXPECT_TRUE(reporter->Boxes.empty());
}

TEST_F(ReporterTest, FileDialogsTakeTheirAnswersAndCancelKeepsState) {
    TOpenDialog od(nullptr);
    od.SetFilter("Access (*.mdb)|*.mdb|All (*.*)|*.*");
    od.SetInitialDir("/data");
    od.SetFileName("old.mdb");
    // Unanswered: cancelled, nothing changes.
    EXPECT_FALSE(od.Execute());
    EXPECT_EQ(od.FileName(), "old.mdb");
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    EXPECT_EQ(reporter->Dialogs[0].Kind, TDialogKind::OpenFile);
    EXPECT_EQ(reporter->Dialogs[0].Filter, "Access (*.mdb)|*.mdb|All (*.*)|*.*");
    EXPECT_EQ(reporter->Dialogs[0].InitialDir, "/data");

    TRecordingReporter::DialogAnswer a;
    a.Confirmed = true;
    a.FileName = "/data/csdata.mdb";
    reporter->QueueDialogAnswer(a);
    EXPECT_TRUE(od.Execute());
    EXPECT_EQ(od.FileName(), "/data/csdata.mdb");
    ASSERT_EQ(od.Files().Count(), 1);
    EXPECT_EQ(od.Files().Strings(0), "/data/csdata.mdb");

    TSaveDialog sd(nullptr);
    sd.SetOptions(sd.Options() | (1u << ofOverwritePrompt));
    EXPECT_FALSE(sd.Execute());
    EXPECT_EQ(reporter->Dialogs.back().Kind, TDialogKind::SaveFile);
    EXPECT_TRUE(reporter->Dialogs.back().OverwritePrompt);
}

// The picture save dialog offers every registered picture format, one that joins later too, and
// saves as the save dialog does.
TEST_F(ReporterTest, ThePictureSaveDialogOffersThePictureFormats) {
    const std::string before = GraphicFilter();
    EXPECT_EQ(before.rfind("All (*.bmp;*.jpg;*.jpeg;", 0), 0u) << before;
    for (const char* entry : {"|Bitmaps (*.bmp)|*.bmp", "|JPEG Image File (*.jpg)|*.jpg",
                              "|JPEG Image File (*.jpeg)|*.jpeg", "|Icon (*.ico)|*.ico"})
        EXPECT_NE(before.find(entry), std::string::npos) << entry << " in " << before;
    RegisterGraphicFormat({"TFakePicture", "FAK", "Fake pictures",
                           [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); },
                           nullptr});
    TSavePictureDialog dialog(nullptr);
    UnregisterGraphicClass("TFakePicture");
    const std::string filter = dialog.Filter();
    EXPECT_NE(filter.find(";*.fak)|"), std::string::npos) << filter;
    EXPECT_NE(filter.find("|Fake pictures (*.fak)|*.fak"), std::string::npos) << filter;

    TRecordingReporter::DialogAnswer a;
    a.Confirmed = true;
    a.FileName = "/data/scan.jpg";
    reporter->QueueDialogAnswer(a);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/data/scan.jpg");
    EXPECT_EQ(reporter->Dialogs.back().Kind, TDialogKind::SaveFile);
    EXPECT_EQ(reporter->Dialogs.back().Filter, filter);
}

// A name in a missing folder is refused (a warning, the dialog again) only when the path must
// exist; opening a missing file asks first only with the create prompt (No: the dialog again);
// the extension-different flag follows each answer against DefaultExt.
TEST_F(ReporterTest, FileDialogPathAndCreatePromptsAndExtensionDifferent) {
    const std::string dir = ::testing::TempDir();
    const std::string missingDir = dir + "no_such_folder_here/report.pgy";
    const std::string present = dir + "lumetra_present_report.PGY";
    const std::string absent = dir + "lumetra_absent_report.pgy";
    { TStringList l; l.Add("x"); l.SaveToFile(present); }
    struct Case {
        bool save;
        unsigned options;
        std::string defaultExt;
        std::vector<std::string> answers;
        std::vector<TModalResult> boxAnswers;
        bool confirmed;
        std::size_t dialogs;
        std::vector<TMsgDlgType> boxes;
        std::string fileName;
        bool extensionDifferent;
    };
    const unsigned path = 1u << ofPathMustExist, create = 1u << ofCreatePrompt;
    const Case cases[] = {
        {false, path, "pgy", {missingDir, present}, {}, true, 2, {mtWarning}, present, false},
        {true, path, "pgy", {missingDir, missingDir, present}, {}, true, 3,
         {mtWarning, mtWarning}, present, false},
        {true, path, "xml", {missingDir}, {}, false, 2, {mtWarning}, "", false},
        {true, 0, "pgy", {missingDir}, {}, true, 1, {}, missingDir, false},
        {true, 0, "xml", {present}, {}, true, 1, {}, present, true},
        {false, path, "", {present}, {}, true, 1, {}, present, false},
        {false, create, "pgy", {absent, present}, {mrNo}, true, 2, {mtConfirmation}, present,
         false},
        {false, create, "pgy", {absent}, {mrYes}, true, 1, {mtConfirmation}, absent, false},
        {false, 0, "pgy", {absent}, {}, true, 1, {}, absent, false},
        {true, create, "pgy", {absent}, {}, true, 1, {}, absent, false},
        {false, path | create, "txt", {missingDir, absent}, {mrOk, mrYes}, true, 2,
         {mtWarning, mtConfirmation}, absent, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.front() + (c.save ? " save " : " open ") +
                     std::to_string(c.options));
        reporter->Dialogs.clear();
        reporter->Boxes.clear();
        for (const std::string& name : c.answers) {
            TRecordingReporter::DialogAnswer a;
            a.Confirmed = true;
            a.FileName = name;
            reporter->QueueDialogAnswer(a);
        }
        for (TModalResult answer : c.boxAnswers)
            reporter->QueueAnswer(answer);
        std::unique_ptr<TOpenDialog> d(c.save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
        d->SetDefaultExt(c.defaultExt);
        // Set by an earlier answer: the next one decides it afresh.
        d->SetOptions(d->Options() | (1u << ofExtensionDifferent) | c.options);
        EXPECT_EQ(d->Execute(), c.confirmed);
        EXPECT_EQ(reporter->Dialogs.size(), c.dialogs);
        ASSERT_EQ(reporter->Boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(reporter->Boxes[i].Icon, c.boxes[i]);
            EXPECT_NE(reporter->Boxes[i].Text.find(c.answers[i]), std::string::npos);
        }
        if (c.confirmed) {
            EXPECT_EQ(d->FileName(), c.fileName);
            EXPECT_EQ((d->Options() & (1u << ofExtensionDifferent)) != 0, c.extensionDifferent);
        }
    }
    std::remove(present.c_str());
}

TEST_F(ReporterTest, FolderFontAndColourDialogs) {
    EXPECT_EQ(BrowseForFolder("请选择离线图像文件夹[病人图像]路径", "/opt/"), "");
    EXPECT_EQ(reporter->Dialogs.back().Kind, TDialogKind::Folder);
    EXPECT_EQ(reporter->Dialogs.back().Title, "请选择离线图像文件夹[病人图像]路径");
    EXPECT_EQ(reporter->Dialogs.back().InitialDir, "/opt/");
    TRecordingReporter::DialogAnswer folder;
    folder.Confirmed = true;
    folder.FileName = "/srv/images";
    reporter->QueueDialogAnswer(folder);
    EXPECT_EQ(BrowseForFolder("t", ""), "/srv/images");

    TFontDialog fd(nullptr);
    fd.Font()->SetName("Arial");
    TRecordingReporter::DialogAnswer font;
    font.Confirmed = true;
    font.Font.Name = "Courier New";
    font.Font.Height = -16;
    reporter->QueueDialogAnswer(font);
    EXPECT_TRUE(fd.Execute());
    EXPECT_EQ(reporter->Dialogs.back().Font.Name, "Arial");
    EXPECT_EQ(fd.Font()->Name(), "Courier New");
    EXPECT_EQ(fd.Font()->Height(), -16);

    // Forced to existing faces, a confirmed face that is not installed becomes the family shown
    // for it; installed faces and their metric twins stay as named.
    struct FaceCase {
        const char* face;
        TFontPitchValue pitch;
        std::string back;
    };
    const FaceCase faces[] = {
        {"NoSuchFace", kFontPitchDefault, ResolveFontFace("NoSuchFace")},
        {"NoSuchMono", kFontPitchFixed, FontFaceName([] {
             TFontData d;
             d.Name = "NoSuchMono";
             d.Pitch = kFontPitchFixed;
             return d;
         }())},
        {"", kFontPitchDefault, ResolveFontFace("")},
        {"Arial", kFontPitchDefault, "Arial"},
        {"宋体", kFontPitchDefault, "宋体"},
        {"Liberation Serif", kFontPitchDefault, "Liberation Serif"},
    };
    for (const FaceCase& c : faces) {
        SCOPED_TRACE(c.face);
        for (bool forced : {false, true}) {
            TFontDialog forcing(nullptr);
            if (forced) forcing.SetOptions(forcing.Options() | (1u << fdForceFontExist));
            TRecordingReporter::DialogAnswer same;
            same.Confirmed = true;
            same.Font = forcing.Font()->Data();
            same.Font.Name = c.face;
            same.Font.Pitch = c.pitch;
            reporter->QueueDialogAnswer(same);
            EXPECT_TRUE(forcing.Execute());
            EXPECT_EQ(forcing.Font()->Name(), forced ? c.back : std::string(c.face));
        }
    }
    EXPECT_TRUE(FontFaceExists("Courier New"));
    EXPECT_FALSE(FontFaceExists("NoSuchFace"));

    TColorDialog cd(nullptr);
    cd.SetColor(clRed);
    EXPECT_FALSE(cd.Execute());
    EXPECT_EQ(cd.Color(), clRed);

    bool handled = false;
    TPrinterSetupDialog::SetHandler([&](TPrinterSetupDialog&) { return handled = true; });
    TPrinterSetupDialog ps(nullptr);
    EXPECT_TRUE(ps.Execute());
    EXPECT_TRUE(handled);
    TPrinterSetupDialog::SetHandler(nullptr);
}

} // namespace
