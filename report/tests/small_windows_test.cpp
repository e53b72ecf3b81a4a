// Small windows, help, file helpers, error reporting and component lookup by path.

#include "report/small_windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"
#include "report/file_utils.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/tests/rc_doubles.h"
#include "report/utils.h"
#include "testing/scoped_env.h"

namespace fs = std::filesystem;

namespace {

// Windows need the widget toolkit, which must start before anything draws or measures text:
// start it before the first test of the program.
class WidgetToolkit : public ::testing::Environment {
public:
    void SetUp() override { Application(); }
};
::testing::Environment* const widgetToolkit =
    ::testing::AddGlobalTestEnvironment(new WidgetToolkit);

TRecordingReporter& Boxes() {
    return static_cast<TRecordingReporter&>(MessageReporter());
}

TEST(Progress, TickStopsAtTheEndAndCancelCloses) {
    TScopedReporter scope(std::make_unique<TRecordingReporter>());
    TpgwProgress progress(nullptr);
    EXPECT_EQ(progress.CancelB->Caption(), GetResources().GetTextById(2));
    progress.Execute(2, "Preparing", true, false);
    EXPECT_FALSE(progress.CancelB->Visible());
    EXPECT_EQ(progress.LMessage->Caption(), "Preparing");
    EXPECT_EQ(progress.LMessage->Top(), 15);
    progress.Tick();
    progress.Tick();
    EXPECT_EQ(progress.Position(), 2);
    progress.Tick();
    EXPECT_EQ(progress.Position(), 2) << "Tick at the maximum changes nothing";
    progress.SetShowBar(false);
    EXPECT_EQ(progress.LMessage->Top(), 35);
    progress.SetCancelled(true);
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(progress.Visible());
}

// The progress window has no caption to drag it by: its face (the panel, the message, the bar)
// serves, the Cancel button does not.
TEST(Progress, DraggingItsFaceMovesTheWindow) {
    TScopedReporter scope(std::make_unique<TRecordingReporter>());
    TpgwProgress progress(nullptr);
    progress.Execute(10, "Preparing", true, true);
    TControl* panel = progress.LMessage->Parent();
    ASSERT_NE(panel, nullptr);
    const struct {
        const char* name;
        TControl* handle;
        int fromX, fromY;
        std::vector<std::pair<int, int>> moves;
        int dx, dy;
    } cases[] = {{"panel", panel, 5, 5, {{25, 15}}, 20, 10},
                 // Each move is measured from the point pressed, which travels with the window.
                 {"message", progress.LMessage, 10, 3, {{4, 3}, {14, 13}, {10, 3}}, -2, 10},
                 {"bar", progress.Bar, 100, 8, {{60, 8}}, -40, 0},
                 {"cancel", progress.CancelB, 5, 5, {{200, 60}}, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int left = progress.Left(), top = progress.Top();
        MousePress(*c.handle, c.fromX, c.fromY);
        for (const auto& [x, y] : c.moves)
            MouseMoveTo(*c.handle, x, y);
        MouseRelease(*c.handle, c.moves.back().first, c.moves.back().second);
        EXPECT_EQ(progress.Left(), left + c.dx);
        EXPECT_EQ(progress.Top(), top + c.dy);
        // After the release a move drags nothing.
        MouseMoveTo(*c.handle, 90, 30, 0);
        EXPECT_EQ(progress.Left(), left + c.dx);
    }
    EXPECT_FALSE(progress.Cancelled()) << "a drag is no click on Cancel";
}

// The progress window opens on the monitor of the form whose work it reports.
TEST(Progress, OpensOnTheMonitorOfTheFormActiveWhenItWasMade) {
    const std::vector<TScreen::TMonitor> monitors = {
        {Bounds(0, 0, 1280, 800), Bounds(0, 0, 1280, 770)},
        {Bounds(1280, 0, 1920, 1080), Bounds(1280, 0, 1920, 1040)}};
    const TRect centred = Bounds(504, 349, 271, 101);
    const struct {
        const char* name;
        TRect window;
        bool hasOwner;
        TRect owner;
        int left, top;
    } cases[] = {
        {"no owner", centred, false, {}, 504, 349},
        {"owner on the first", centred, true, Bounds(100, 100, 800, 600), 504, 349},
        {"owner on the second", centred, true, Bounds(1500, 100, 800, 600), 1280, 349},
        {"owner mostly on the second", centred, true, Bounds(1000, 100, 1000, 500), 1280, 349},
        {"owner mostly on the first", centred, true, Bounds(600, 100, 1000, 500), 504, 349},
        {"owner off every monitor", centred, true, Bounds(5000, 5000, 300, 200), 504, 349},
        {"below the work area", Bounds(504, 700, 271, 101), true, Bounds(0, 0, 900, 700), 504,
         669},
        {"beyond the second's far edge", Bounds(3100, 1000, 271, 101), true,
         Bounds(2000, 200, 600, 400), 2929, 939},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRect placed =
            ProgressWindowBounds(c.window, c.hasOwner ? &c.owner : nullptr, monitors);
        EXPECT_EQ(placed.Left, c.left);
        EXPECT_EQ(placed.Top, c.top);
        EXPECT_EQ(placed.Width(), c.window.Width());
        EXPECT_EQ(placed.Height(), c.window.Height());
    }
    EXPECT_EQ(ProgressWindowBounds(centred, &centred, {}).Left, 504) << "no monitors known";
}

TEST(Windows, TextsComeFromTheResourcesByNumber) {
    TpgwPasswordForm password(nullptr);
    EXPECT_EQ(password.Caption(), GetResources().GetTextById(5000));
    EXPECT_EQ(password.PasswordE->PasswordChar(), '*');
    EXPECT_EQ(password.OkB->ModalResult(), mrOk);
    TpgwInheritErrorForm inherit(nullptr);
    EXPECT_EQ(inherit.DeleteRB->Caption(), GetResources().GetTextById(6002));
    EXPECT_TRUE(inherit.DeleteRB->Checked());
}

// The inheritance question shows its picture: a square of the box's own colour with the warning
// sign over it, drawn as the window is seen.
TEST(Windows, TheInheritanceQuestionShowsItsPicture) {
    TpgwInheritErrorForm inherit(nullptr);
    ASSERT_EQ(inherit.ImageList1->Count(), 1);
    inherit.PaintBox1->SetColor(clTeal);
    inherit.Show();
    Application()->ProcessMessages();
    const TRasterImage image = inherit.PaintBox1->GrabImage();
    ASSERT_EQ(image.Width, 32);
    ASSERT_EQ(image.Height, 32);
    const auto rgb = [](TColor c) {
        c = ColorToRGB(c);
        return (GetRValue(c) << 16u) | (GetGValue(c) << 8u) | GetBValue(c);
    };
    EXPECT_EQ(image.At(1, 1) & 0xFFFFFFu, rgb(clTeal));     // the square around the sign
    EXPECT_EQ(image.At(16, 20) & 0xFFFFFFu, rgb(clBlack));  // the exclamation mark
    EXPECT_EQ(image.At(10, 26) & 0xFFFFFFu, rgb(clYellow)); // the triangle
    inherit.Hide();
}

// Where the system reads right to left the small windows come mirrored: OK stands where it
// would stand seen in a mirror.
TEST(Windows, RightToLeftReadingMirrorsTheSmallWindows) {
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft);
        TSystemProfile profile = SystemProfile();
        profile.RightToLeftReading = rightToLeft;
        TScopedSystemProfile scope(profile);
        TpgwPasswordForm password(nullptr);
        TpgwInheritErrorForm inherit(nullptr);
        for (TForm* form : {static_cast<TForm*>(&password), static_cast<TForm*>(&inherit)}) {
            TButton* ok = form == &password ? password.OkB : inherit.OkB;
            TButton* cancel = form == &password ? password.CancelB : inherit.CancelB;
            // Left to right, OK stands left of Cancel; mirrored, right of it.
            EXPECT_EQ(ok->Left() > cancel->Left(), rightToLeft) << form->ClassName();
        }
        EXPECT_EQ(password.OkB->Left(), rightToLeft ? password.ClientWidth() - 80 - 75 : 80);
    }
}

TEST(Windows, DialogFormKnowsAThreadSafeCreationAndRefusesClosing) {
    RegisterReportDoubles();
    TpgwReportPage page(nullptr);
    page.SetTag(318);
    TpgwDialogForm safe(&page);
    EXPECT_TRUE(safe.ThreadSafeCreation());
    EXPECT_FALSE(safe.CloseQuery());
    page.SetTag(0);
    TpgwDialogForm plain(&page);
    EXPECT_FALSE(plain.ThreadSafeCreation());
    plain.OnCloseQuery = [](TObject*, bool& can) { can = true; };
    EXPECT_TRUE(plain.CloseQuery());
}

class Help : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rc_help_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        chm = (dir / "PGWUser.chm").string();
        std::ofstream(chm) << "help";
    }
    void TearDown() override {
        SetHelpLauncher(std::move(saved));
        fs::remove_all(dir);
    }
    TScopedReporter scope{std::make_unique<TRecordingReporter>()};
    TpgwHelpLauncher saved = SetHelpLauncher(nullptr);
    fs::path dir;
    std::string chm;
};

TEST_F(Help, TheDesktopHandlerGetsTheFileAndTheTopic) {
    std::string file, topic;
    SetHelpLauncher([&](const std::string& f, const std::string& t) {
        file = f;
        topic = t;
        return true;
    });
    EXPECT_TRUE(ShowHelpFile(chm + "::/preview.htm"));
    EXPECT_EQ(file, chm);
    EXPECT_EQ(topic, "/preview.htm");
    EXPECT_TRUE(Boxes().Boxes.empty());
}

// The default launcher gives a help viewer that takes a topic both the file and the topic, so F1
// opens the dialog's own page; without a topic, or without such a viewer, there is no command.
TEST_F(Help, TheDefaultLauncherOpensTheViewerAtTheTopic) {
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const fs::path heard = dir / "heard.txt";
    const fs::path viewer = bin / "kchmviewer";
    std::ofstream(viewer) << "#!/bin/sh\nprintf '%s|' \"$@\" > " << heard.string() << ".part && mv "
                          << heard.string() << ".part " << heard.string() << "\n";
    fs::permissions(viewer, fs::perms::owner_all);
    const ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
    EXPECT_EQ(HelpViewerCommand(chm, "/Designer.htm"),
              (std::vector<std::string>{viewer.string(), "-showPage", "/Designer.htm", chm}));
    EXPECT_TRUE(HelpViewerCommand(chm, "").empty());

    SetHelpLauncher(saved); // the default
    EXPECT_TRUE(ShowHelpFile(chm + "::/Designer.htm"));
    for (int i = 0; i < 500 && !fs::exists(heard); ++i) {
        Application()->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(heard));
    std::ifstream in(heard);
    const std::string args((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(args, "-showPage|/Designer.htm|" + chm + "|");
    EXPECT_TRUE(Boxes().Boxes.empty());

    const ScopedEnv noViewer("PATH", "/nonexistent");
    EXPECT_TRUE(HelpViewerCommand(chm, "/Designer.htm").empty());
}

TEST_F(Help, WithoutAViewerOrAFileTheUserIsTold) {
    SetHelpLauncher([](const std::string&, const std::string&) { return false; });
    EXPECT_FALSE(ShowHelpFile(chm));
    ASSERT_EQ(Boxes().Boxes.size(), 1u);
    EXPECT_NE(Boxes().Boxes[0].Text.find("no viewer"), std::string::npos);
    EXPECT_FALSE(ShowHelpFile((dir / "missing.chm").string() + "::/a.htm"));
    ASSERT_EQ(Boxes().Boxes.size(), 2u);
    EXPECT_NE(Boxes().Boxes[1].Text.find("not installed"), std::string::npos);
}

// The default help launcher and the preview's link opener both hand their target to the
// desktop's handler, found on PATH.
TEST_F(Help, OpenWithDesktopStartsTheHandlerOnPathWithTheTarget) {
    const fs::path bin = dir / "bin", received = dir / "received";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && /bin/mv \"$0.tmp\" '" << received.string()
        << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    struct PathBack {
        const std::string& path;
        ~PathBack() { setenv("PATH", path.c_str(), 1); }
    } pathBack{saved};

    setenv("PATH", (dir / "empty").string().c_str(), 1);
    EXPECT_FALSE(OpenWithDesktop(chm));

    setenv("PATH", ("/nowhere:" + bin.string()).c_str(), 1);
    ASSERT_TRUE(OpenWithDesktop(chm + " two words"));
    for (int i = 0; i < 250 && !fs::exists(received); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(received);
    const std::string argument((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(argument, chm + " two words");
}

TEST(FileUtils, RemoveFolderTreeTakesEverythingAndNotWhatLinksPointAt) {
    const fs::path root = fs::temp_directory_path() / ("rc_tree_" + std::to_string(::getpid()));
    const fs::path outside = root.string() + "_outside";
    fs::create_directories(root / "a" / "b" / "c");
    fs::create_directories(outside);
    std::ofstream((root / "a" / "b" / "c" / "f.txt").string()) << "x";
    std::ofstream((root / "g.txt").string()) << "y";
    std::ofstream((outside / "keep.txt").string()) << "z";
    fs::create_directory_symlink(outside, root / "a" / "link");
    RemoveFolderTree(root.string());
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    RemoveFolderTree(root.string()); // missing: nothing
    fs::remove_all(outside);
}

TEST(FileUtils, MimeTypeByExtension) {
    const std::string table = "# comment\n"
                              "application/pdf\t\t\t\tpdf\n"
                              "image/jpeg jpeg jpg jpe\r\n"
                              "text/plain txt\n";
    EXPECT_EQ(LookupMimeTypeIn(table, ".PDF"), "application/pdf");
    EXPECT_EQ(LookupMimeTypeIn(table, "jpg"), "image/jpeg");
    EXPECT_EQ(LookupMimeTypeIn(table, ".xyz"), "");
    EXPECT_EQ(LookupMimeTypeIn(table, "."), "");
}

TEST(ErrorReporting, FollowsTheReportsSilentMode) {
    RegisterReportDoubles();
    TScopedReporter scope(std::make_unique<TRecordingReporter>());
    TpgwReport report(nullptr);
    ReportError(&report, "broken");
    ASSERT_EQ(Boxes().Boxes.size(), 1u);
    EXPECT_EQ(Boxes().Boxes[0].Caption, GetResources().GetText("mbError"));
    report.EngineOptions()->SetNewSilentMode(simSilent);
    ReportError(&report, "broken");
    EXPECT_EQ(Boxes().Boxes.size(), 1u);
    report.EngineOptions()->SetNewSilentMode(simReThrow);
    EXPECT_THROW(ReportError(&report, "broken"), Exception);
    Boxes().QueueAnswer(mrYes);
    EXPECT_EQ(ShowConfirmMessage("Sure?", MB_YESNO), IDYES);
    EXPECT_EQ(Boxes().Boxes.back().Icon, mtConfirmation);
}

TEST(ComponentPaths, FindAndNameComponents) {
    RegisterReportDoubles();
    TComponent form(nullptr);
    form.SetName("MainForm");
    auto* report = new TpgwReport(&form);
    auto* local = new TComponent(report);
    local->SetName("Local");
    auto* onForm = new TComponent(&form);
    onForm->SetName("Query1");
    TComponent module(nullptr);
    module.SetName("DataModule1");
    auto* frame = new TComponent(&module);
    frame->SetName("Frame1");
    auto* inFrame = new TComponent(frame);
    inFrame->SetName("Table1");
    auto* inModule = new TComponent(&module);
    inModule->SetName("Connection");
    SetGlobalComponentLookup([&](std::string_view name) -> TComponent* {
        if (name == "Broken") throw Exception("lookup failed");
        return name == "DataModule1" ? &module : nullptr;
    });
    EXPECT_EQ(FindComponentByPath(report, "Local"), local);
    EXPECT_EQ(FindComponentByPath(report, "Query1"), onForm) << "the report's owner's component";
    EXPECT_EQ(FindComponentByPath(report, "DataModule1.Connection"), inModule);
    EXPECT_EQ(FindComponentByPath(report, "DataModule1.Frame1.Table1"), inFrame);
    EXPECT_EQ(FindComponentByPath(report, "DataModule1.Nothing"), nullptr);
    EXPECT_EQ(FindComponentByPath(report, "Nowhere.Connection"), nullptr);
    EXPECT_THROW(FindComponentByPath(report, "Broken.X"), EClassNotFound);
    EXPECT_EQ(ComponentReferenceName(report, local), "Local");
    EXPECT_EQ(ComponentReferenceName(report, onForm), "Query1");
    EXPECT_EQ(ComponentReferenceName(report, inFrame), "");
    SetGlobalComponentLookup(nullptr);
}

} // namespace

namespace {

TEST(Pictures, DrawGraphicStretchesDirectlyOrThroughABitmap) {
    TBitmap source(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            source.ScanLine(y)[x] = 0xFFFF0000u;
    for (bool viaBitmap : {false, true}) {
        SCOPED_TRACE(viaBitmap);
        TBitmap target(8, 8);
        DrawGraphic(target.Canvas(), TRect{2, 2, 6, 6}, source, viaBitmap);
        EXPECT_EQ(target.ScanLine(4)[4] & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(target.ScanLine(0)[0] & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(target.ScanLine(7)[7] & 0xFFFFFFu, 0xFFFFFFu);
    }
}

} // namespace

namespace {

TEST(SharedParent, ShutdownTakesTheControlsOffBeforeFreeingTheForm) {
    TForm* parent = SharedParentForm();
    EXPECT_EQ(SharedParentForm(), parent);
    EXPECT_FALSE(parent->Visible());
    TEdit edit(nullptr);
    edit.SetParent(parent);
    ObjectModelShutdown();
    EXPECT_EQ(edit.Parent(), nullptr);
    EXPECT_NE(SharedParentForm(), nullptr) << "made again on the next use";
    ObjectModelShutdown();
}

} // namespace
