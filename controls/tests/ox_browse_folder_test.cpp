#include "controls/ox_browse_folder.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "testing/temp_dir.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/system_profile.h"

namespace {

constexpr TOptionsDir Set(std::initializer_list<TOptionsDirectory> options) {
    TOptionsDir s = 0;
    for (TOptionsDirectory o : options)
        s |= OptionDirBit(o);
    return s;
}

TSystemProfile ShellProfile(int version, bool nt = true) {
    TSystemProfile p;
    p.ShellVersion = version;
    p.PlatformNT = nt;
    return p;
}

// A chooser's answer: the folder picked, or a cancel.
TRecordingReporter::DialogAnswer Answer(bool confirmed, const std::string& folder) {
    TRecordingReporter::DialogAnswer a;
    a.Confirmed = confirmed;
    a.FileName = folder;
    return a;
}

// Answers folder requests through a function, so a test can play the chooser.
class ScriptedReporter : public TMessageReporter {
public:
    explicit ScriptedReporter(std::function<bool(TDialogRequest&)> run) : run_(std::move(run)) {}
    TModalResult ShowMessageBox(const TMessageBoxRequest&) override { return mrOk; }
    bool ExecuteDialog(TDialogRequest& request) override { return run_(request); }

private:
    std::function<bool(TDialogRequest&)> run_;
};

// Sets an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class BrowseFolderTest : public ::testing::Test {
protected:
    void SetUp() override { Application(); }
};

TEST_F(BrowseFolderTest, OptionsSetterAddsAndDropsWhatTheRequestedOnesNeed) {
    struct Case {
        const char* what;
        TOptionsDir from, requested, expected;
    };
    const Case cases[] = {
        {"validate needs the edit box", kDefaultOptionsDir, Set({odValidate}),
         Set({odEditBox, odValidate})},
        {"no edit box, no validation", Set({odEditBox, odValidate}), Set({odValidate}), 0},
        {"urls bring files, edit box and new style", 0, Set({odIncludeUrls}),
         Set({odIncludeFiles, odIncludeUrls, odEditBox, odNewDialogStyle})},
        {"dropping the new style in the same step drops the urls again", kDefaultOptionsDir,
         Set({odIncludeUrls}), Set({odIncludeFiles, odEditBox, odNewDialogStyle})},
        {"shareable needs the new style", 0, Set({odShareable}),
         Set({odShareable, odNewDialogStyle})},
        {"usage hint excludes the edit box", Set({odEditBox, odValidate}),
         Set({odEditBox, odValidate, odUsageHint}), Set({odNewDialogStyle, odUsageHint})},
        {"an added edit box ends the usage hint", Set({odNewDialogStyle, odUsageHint}),
         Set({odNewDialogStyle, odUsageHint, odEditBox}), Set({odNewDialogStyle, odEditBox})},
        {"old style: no hint, no sharing", Set({odNewDialogStyle, odShareable, odUsageHint}),
         Set({odShareable, odUsageHint}), 0},
        {"no files, no urls", Set({odIncludeFiles, odIncludeUrls, odEditBox, odNewDialogStyle}),
         Set({odIncludeUrls, odEditBox, odNewDialogStyle}), Set({odEditBox, odNewDialogStyle})},
    };
    for (const Case& c : cases) {
        TOxBrowseForFolderDialog dialog(nullptr);
        dialog.SetOptions(0);
        dialog.SetOptions(c.from);
        ASSERT_EQ(dialog.Options(), c.from) << c.what;
        dialog.SetOptions(c.requested);
        EXPECT_EQ(dialog.Options(), c.expected) << c.what;
    }
    EXPECT_EQ(TOxBrowseForFolderDialog(nullptr).Options(), kDefaultOptionsDir);
    EXPECT_EQ(BrowseFlags(kDefaultOptionsDir), 0x44u);
}

TEST_F(BrowseFolderTest, OlderShellsOfferFewerOptions) {
    const TOptionsDir all = (1u << (odValidate + 1)) - 1;
    const TOptionsDir below6 = Set({odUsageHint, odNoNewButtonFolder});
    const TOptionsDir below5 = below6 | Set({odIncludeUrls, odNewDialogStyle, odShareable});
    const TOptionsDir below471 = below5 | Set({odIncludeFiles, odEditBox, odValidate});
    EXPECT_EQ(UsedDirOptions(all, 0x60000), all);
    EXPECT_EQ(UsedDirOptions(all, 0x5FFFF), all & ~below6);
    EXPECT_EQ(UsedDirOptions(all, 0x40071), all & ~below5);
    EXPECT_EQ(UsedDirOptions(all, 0x40047), all & ~below471);
}

TEST_F(BrowseFolderTest, TitleLineCarriesTheStatusOnlyInTheNewStyle) {
    const TOptionsDir styled = kDefaultOptionsDir, classic = Set({odStatusAvailable});
    EXPECT_EQ(FolderDialogTitleLine("选择目录", "图像根目录", styled), "选择目录\r图像根目录");
    EXPECT_EQ(FolderDialogTitleLine("", "图像根目录", styled), "图像根目录");
    EXPECT_EQ(FolderDialogTitleLine("选择目录", "", styled), "选择目录");
    EXPECT_EQ(FolderDialogTitleLine("选择目录", "图像根目录", classic), "选择目录");
}

TEST_F(BrowseFolderTest, RootFoldersFallBackOnOlderShellsAndResolveToPaths) {
    {
        TScopedSystemProfile old(ShellProfile(0x50000, false));
        EXPECT_EQ(ResolveRootFolder(fdMyDocuments), fdPersonal);
        EXPECT_EQ(ResolveRootFolder(fdCommonMusic), fdCommonDocuments);
        EXPECT_EQ(ResolveRootFolder(fdCommonFavorites), fdNoSpecialFolder); // NT only
        EXPECT_EQ(ResolveRootFolder(fdMyPictures), fdMyPictures);           // available at 5.0
    }
    {
        TScopedSystemProfile old(ShellProfile(0x40000));
        // Folders the folder-path service names never fall back.
        EXPECT_EQ(ResolveRootFolder(fdAppData), fdAppData);
        EXPECT_EQ(ResolveRootFolder(fdProfile), fdNoSpecialFolder);
    }
    EXPECT_EQ(ResolveRootFolder(fdMyDocuments), fdMyDocuments);

    TempDir home;
    std::filesystem::create_directories(home / "Pictures");
    ScopedEnv h("HOME", home.Path());
    ScopedEnv d("XDG_DOCUMENTS_DIR", home / "missing");
    ScopedEnv p("XDG_PICTURES_DIR", home / "Pictures");
    EXPECT_EQ(SpecialFolderPath(fdProfile), home.Path());
    EXPECT_EQ(SpecialFolderPath(fdMyPictures), home / "Pictures");
    // Documents that do not exist are the home folder.
    EXPECT_EQ(SpecialFolderPath(fdMyDocuments), home.Path());
    EXPECT_EQ(SpecialFolderPath(fdDesktop), "/");
    EXPECT_EQ(SpecialFolderPath(fdRecycleBin), "");
    EXPECT_EQ(SpecialFolderPath(fdNoSpecialFolder), "");

    TOxBrowseForFolderDialog dialog(nullptr);
    dialog.SetRootDirectory(fdMyPictures);
    EXPECT_EQ(dialog.RootDirectoryPath(), home / "Pictures");
    // Leaving the special folder keeps its path.
    dialog.SetRootDirectory(fdNoSpecialFolder);
    EXPECT_EQ(dialog.RootDirectoryPath(), home / "Pictures");
    const TPropInfo* path = GetPropInfo(dialog, "RootDirectoryPath");
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(IsStoredProp(dialog, *path));
    dialog.SetRootDirectory(fdProfile);
    EXPECT_FALSE(IsStoredProp(dialog, *path)); // a special folder stores only its name
    dialog.SetRootDirectoryPath("/srv/images");
    EXPECT_EQ(dialog.RootDirectory(), fdNoSpecialFolder);
    EXPECT_EQ(dialog.RootDirectoryPath(), "/srv/images");
}

TEST_F(BrowseFolderTest, ExecuteHandsTheRequestOverAndTakesTheAnswer) {
    auto owned = std::make_unique<TRecordingReporter>();
    TRecordingReporter& reporter = *owned;
    TScopedReporter scope(std::move(owned));
    TOxBrowseForFolderDialog dialog(nullptr);
    dialog.SetTitle("选择目录");
    dialog.SetStatusText("图像根目录");
    dialog.SetDirectory("/data/old");
    dialog.SetRootDirectoryPath("/data");
    dialog.SetOptions(kDefaultOptionsDir | Set({odNoNewButtonFolder, odIncludeFiles}));

    reporter.QueueDialogAnswer(Answer(true, "/data/图像"));
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Directory(), "/data/图像");
    EXPECT_EQ(dialog.DisplayName(), "图像");
    ASSERT_EQ(reporter.Dialogs.size(), 1u);
    const TDialogRequest& r = reporter.Dialogs[0];
    EXPECT_EQ(r.Kind, TDialogKind::Folder);
    EXPECT_EQ(r.Title, "选择目录\r图像根目录");
    EXPECT_EQ(r.StatusText, ""); // the new style has no status line
    EXPECT_EQ(r.InitialDir, "/data/old");
    EXPECT_EQ(r.RootFolder, "/data");
    EXPECT_EQ(r.FolderOptions, fdoIncludeFiles | fdoNoNewFolder);

    // A cancel answers false and keeps the folder.
    reporter.QueueDialogAnswer(Answer(false, "/elsewhere"));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Directory(), "/data/图像");
    EXPECT_EQ(dialog.UsedOptions(), 0u);
}

TEST_F(BrowseFolderTest, AnOldShellGetsTheClassicDialogAndAVeryOldOneNone) {
    auto owned = std::make_unique<TRecordingReporter>();
    TRecordingReporter& reporter = *owned;
    TScopedReporter scope(std::move(owned));
    TOxBrowseForFolderDialog dialog(nullptr);
    dialog.SetTitle("选择目录");
    dialog.SetStatusText("图像根目录");
    const TOptionsDir asked = kDefaultOptionsDir | Set({odEditBox, odIncludeFiles});
    dialog.SetOptions(asked);
    {
        TScopedSystemProfile old(ShellProfile(0x40047));
        EXPECT_FALSE(dialog.Execute());
        ASSERT_EQ(reporter.Dialogs.size(), 1u);
        const TDialogRequest& r = reporter.Dialogs[0];
        EXPECT_EQ(r.Title, "选择目录");
        EXPECT_EQ(r.StatusText, "图像根目录");
        EXPECT_EQ(r.FolderOptions, fdoNoNewFolder); // no files, no edit box, old style
        EXPECT_EQ(dialog.Options(), asked);         // the stored options keep them
    }
    TScopedSystemProfile ancient(ShellProfile(0x30000));
    try {
        dialog.Execute();
        FAIL() << "no exception";
    } catch (const EOxlibException& e) {
        EXPECT_STREQ(e.what(), "Shell not compatible with BrowseForFolder");
    }
    EXPECT_EQ(reporter.Dialogs.size(), 1u); // nothing was shown
}

TEST_F(BrowseFolderTest, AChooserThatFailsRaisesAndKeepsTheDirectory) {
    TScopedReporter scope(std::make_unique<ScriptedReporter>(
        [](TDialogRequest&) -> bool { throw EInvalidOperation("no display"); }));
    TOxBrowseForFolderDialog dialog(nullptr);
    dialog.SetDirectory("/data");
    try {
        dialog.Execute();
        FAIL() << "no exception";
    } catch (const EOxlibException& e) {
        EXPECT_STREQ(e.what(), "The folder dialog could not be shown: no display");
    }
    EXPECT_EQ(dialog.Directory(), "/data");
}

TEST_F(BrowseFolderTest, EventsReachTheChooserThroughTheRequest) {
    TempDir dir;
    std::filesystem::create_directories(dir / "keep");
    std::filesystem::create_directories(dir / "hide");
    TempDir::WriteAll(dir / "a.txt", "x");
    TempDir::WriteAll(dir / ".b", "x");

    std::vector<std::string> log;
    std::map<std::string, bool> shown;
    TScopedReporter scope(std::make_unique<ScriptedReporter>([&](TDialogRequest& r) {
        r.OnFolderShown();
        log.push_back(r.OnFolderSelected(dir / "keep") ? "ok" : "refused");
        for (const char* name : {"keep", "hide", "a.txt", ".b"})
            shown[name] = r.FolderFilter(dir / name);
        r.FileName = dir / "keep";
        return true;
    }));
    TOxBrowseForFolderDialog dialog(nullptr);
    dialog.SetOptions(kDefaultOptionsDir | Set({odIncludeFiles}));
    dialog.OnInitialized = [&](TObject*) { log.push_back("initialized"); };
    dialog.OnAcceptChange = [&](TObject*, const std::string& folder, bool& accept) {
        log.push_back("accept? " + ExtractFileName(folder));
        accept = false;
    };
    dialog.OnChange = [&](TObject*, const std::string& folder) {
        log.push_back("change " + ExtractFileName(folder));
    };
    int enumCalls = 0;
    dialog.OnGetEnumFlags = [&](TObject*, const std::string& folder,
                                TOxBrowsableObjectClasses& flags) {
        ++enumCalls;
        EXPECT_EQ(folder, dir.Path());
        EXPECT_EQ(flags, ObjectClassBit(ocFolders) | ObjectClassBit(ocNonFolders));
        flags |= ObjectClassBit(ocIncludeHidden);
    };
    dialog.OnShouldShow = [&](TObject*, const std::string& item, bool& doShow) {
        if (ExtractFileName(item) == "hide") doShow = false;
        if (ExtractFileName(item) == "a.txt") throw EInvalidOperation("broken handler");
    };
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(log,
              (std::vector<std::string>{"initialized", "accept? keep", "change keep", "refused"}));
    EXPECT_TRUE(shown["keep"]);
    EXPECT_FALSE(shown["hide"]);
    EXPECT_FALSE(shown["a.txt"]); // a handler that throws hides its item
    EXPECT_TRUE(shown[".b"]);     // hidden items were asked for
    EXPECT_EQ(enumCalls, 1);      // once per folder
}

// A form file or a script reaches the dialog only through its published names.
TEST_F(BrowseFolderTest, EventsSetByNameRunAndDisplayNameIsReadableButNotStored) {
    TempDir dir;
    std::filesystem::create_directories(dir / "sub");
    TScopedReporter scope(std::make_unique<ScriptedReporter>([&](TDialogRequest& r) {
        r.OnFolderShown();
        r.OnFolderSelected(dir / "sub");
        r.FolderFilter(dir / "sub");
        r.OnFolderValidateFailed("nowhere");
        r.FileName = dir / "sub";
        return true;
    }));
    TOxBrowseForFolderDialog dialog(nullptr);
    dialog.SetOptions(kDefaultOptionsDir | Set({odValidate}));
    std::vector<std::string> log;
    const std::vector<std::pair<const char*, std::any>> handlers = {
        {"OnInitialized", TNotifyEvent([&](TObject*) { log.push_back("OnInitialized"); })},
        {"OnAcceptChange", TOxBrowseAcceptChange([&](TObject*, const std::string&, bool&) {
             log.push_back("OnAcceptChange");
         })},
        {"OnChange",
         TOxDirChange([&](TObject*, const std::string&) { log.push_back("OnChange"); })},
        {"OnGetEnumFlags",
         TOxGetEnumFlagsEvent([&](TObject*, const std::string&, TOxBrowsableObjectClasses&) {
             log.push_back("OnGetEnumFlags");
         })},
        {"OnShouldShow", TOxShouldShowEvent([&](TObject*, const std::string&, bool&) {
             log.push_back("OnShouldShow");
         })},
        {"OnValidateFailed", TOxValidateFailedEvent([&](TObject*, const std::string&, bool&) {
             log.push_back("OnValidateFailed");
         })},
    };
    for (const auto& [name, handler] : handlers) {
        const TPropInfo* info = GetPropInfo(dialog, name);
        ASSERT_NE(info, nullptr) << name;
        SetMethodProp(dialog, *info, handler);
    }
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(log,
              (std::vector<std::string>{"OnInitialized", "OnAcceptChange", "OnChange",
                                        "OnGetEnumFlags", "OnShouldShow", "OnValidateFailed"}));

    const TPropInfo* name = GetPropInfo(dialog, "DisplayName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(GetStrProp(dialog, *name), "sub");
    EXPECT_FALSE(IsStoredProp(dialog, *name));
}

TEST_F(BrowseFolderTest, PositionAndHelpContextReachTheChooser) {
    TForm owner(nullptr);
    owner.SetBounds(100, 50, 600, 400);
    std::vector<TDialogRequest> seen;
    std::vector<std::optional<TPoint>> placed;
    const TRect client{500, 500, 800, 700};
    TScopedReporter scope(std::make_unique<ScriptedReporter>([&](TDialogRequest& r) {
        seen.push_back(r);
        placed.push_back(r.PlaceFolderChooser ? r.PlaceFolderChooser(client) : std::nullopt);
        return false;
    }));
    const std::vector<TScreen::TMonitor> monitors = Screen().Monitors();
    const TRect work = monitors.empty() ? Screen().WorkAreaRect() : monitors.front().WorkArea;
    TOxBrowseForFolderDialog dialog(&owner);
    dialog.SetTitle("选择目录");
    dialog.SetHelpContext(42);
    const struct {
        TOxFolderPos position;
        std::optional<TPoint> at;
    } cases[] = {
        {fpDefault, std::nullopt},
        {fpTopLeft, TPoint{work.Left, work.Top}},
        {fpFormCenter, TPoint{100 + (600 - 300) / 2, 50 + (400 - 200) / 2}},
        {fpScreenCenter, TPoint{(work.Width() - 300) / 2, (work.Height() - 200) / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.position));
        dialog.SetPosition(c.position);
        seen.clear();
        placed.clear();
        EXPECT_FALSE(dialog.Execute());
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].HelpContext, 42);
        EXPECT_EQ(seen[0].Title, "选择目录");
        ASSERT_EQ(placed[0].has_value(), c.at.has_value());
        if (c.at) {
            EXPECT_EQ(placed[0]->X, c.at->X);
            EXPECT_EQ(placed[0]->Y, c.at->Y);
        }
    }
}

TEST_F(BrowseFolderTest, ATypedNameTheChooserRejectsReachesOnValidateFailed) {
    std::vector<bool> closes;
    bool offered = false;
    TScopedReporter scope(std::make_unique<ScriptedReporter>([&](TDialogRequest& r) {
        offered = static_cast<bool>(r.OnFolderValidateFailed);
        if (offered)
            for (const char* typed : {"不在这里", "也不在"})
                closes.push_back(r.OnFolderValidateFailed(typed));
        return false;
    }));
    TOxBrowseForFolderDialog dialog(nullptr);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_FALSE(offered); // no validation asked for

    dialog.SetOptions(kDefaultOptionsDir | Set({odValidate}));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(offered);
    EXPECT_EQ(closes, (std::vector<bool>{true, true})); // no handler: the dialog closes

    std::vector<std::string> heard;
    dialog.OnValidateFailed = [&](TObject* sender, const std::string& typed, bool& canClose) {
        EXPECT_EQ(sender, &dialog);
        EXPECT_TRUE(canClose);
        heard.push_back(typed);
        canClose = typed != "不在这里";
    };
    closes.clear();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(heard, (std::vector<std::string>{"不在这里", "也不在"}));
    EXPECT_EQ(closes, (std::vector<bool>{false, true}));

    // A shell too old for the name box offers no validation either.
    TScopedSystemProfile old(ShellProfile(0x40047));
    offered = true;
    EXPECT_FALSE(dialog.Execute());
    EXPECT_FALSE(offered);
}

TEST_F(BrowseFolderTest, EnumerationFlagsAndClassesConvertBothWays) {
    EXPECT_EQ(ObjectClassesFromFlags(0x20 | 0x40 | 0x800),
              ObjectClassBit(ocFolders) | ObjectClassBit(ocNonFolders) | ObjectClassBit(ocStorage));
    EXPECT_EQ(FlagsFromObjectClasses(ObjectClassBit(ocIncludeHidden) | ObjectClassBit(ocSharable)),
              0x80u | 0x400u);
    EXPECT_EQ(ObjectClassesFromFlags(0x10), 0u);
}

TEST_F(BrowseFolderTest, PositionsFollowTheTable) {
    const TRect client{0, 0, 300, 200};
    const TRect work{0, 0, 1000, 760};
    const TRect owner{100, 50, 700, 450};
    const TDialogFrameMetrics m{3, 3, 22};
    struct Case {
        TOxFolderPos pos;
        std::optional<TPoint> at;
    };
    const Case cases[] = {
        {fpDefault, std::nullopt},         {fpScreenCenter, TPoint{350, 280}},
        {fpFormCenter, TPoint{250, 150}},  {fpTopLeft, TPoint{0, 0}},
        {fpTopRight, TPoint{697, 0}},      {fpBottomLeft, TPoint{0, 541}},
        {fpBottomRight, TPoint{697, 535}},
    };
    for (const Case& c : cases) {
        const std::optional<TPoint> at = SetDialogPosition(c.pos, client, work, owner, m);
        ASSERT_EQ(at.has_value(), c.at.has_value()) << int(c.pos);
        if (at) {
            EXPECT_EQ(at->X, c.at->X) << int(c.pos);
            EXPECT_EQ(at->Y, c.at->Y) << int(c.pos);
        }
    }
    // The screen centre is measured from the origin, whatever the work area's corner.
    const std::optional<TPoint> shifted =
        SetDialogPosition(fpScreenCenter, client, TRect{100, 40, 1100, 800}, owner, m);
    EXPECT_EQ(shifted->X, 350);
    EXPECT_EQ(shifted->Y, 280);
}

} // namespace
