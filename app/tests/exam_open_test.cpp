// A double-click on the list opens the exam: details text, thumbnails, videos, the zoom window
// and the view switch, on a small archive made in the test.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/exam_schema.h"
#include "app/image_form.h"
#include "app/tests/app_test_support.h"
#include "controls/lx_fil_sys.h"
#include "engine/page_output.h"
#include "platform/core/ini_file.h"
#include "platform/data/ado.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/picture.h"
#include "platform/ui/containers.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/picture_dialogs.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"

namespace {

class ExamOpen : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        const std::string db = dir + "/exams.db";
        {
            TADOConnection c(nullptr);
            CreateExamArchive(c, db);
            c.Execute("insert into patient (id, csid, name, sex, baogaoriqi, imagepath, "
                      "jinchasuojian, jianchajielun) values (1, '260001', '张伟', '男', "
                      "datetime('now', 'localtime'), 'D:\\exam\\2010exam\\0001', "
                      "'肝脏大小正常。\r\n胆囊未见异常。', '未见异常')");
        }
        images = dir + "/images";
        const std::string folder = images + "/0001";
        std::filesystem::create_directories(folder);
        TBitmap picture(640, 480, pf24bit);
        TJPEGImage jpeg;
        jpeg.Assign(picture);
        const std::vector<std::uint8_t> bytes = jpeg.SaveToBytes();
        for (const char* name : {"C1.JPG", "c2.jpg", "a1.jpg"})
            WriteAll(folder + "/" + name, std::string(bytes.begin(), bytes.end()));
        WriteAll(folder + "/c3.jpg", "not a picture");
        WriteAll(folder + "/scan.avi", "RIFF");
        TIniFile ini(IniPath());
        ini.WriteString("db", "dbfile", db);
        ini.WriteString("Image", "ImagePath", images);
    }
    void OpenExam() {
        form->Butt_Select->Click();
        ASSERT_TRUE(DM->Mqry->Active());
        ASSERT_FALSE(DM->Mqry->IsEmpty());
        form->DBGridxDblClick(nullptr);
    }
    std::string images;
};

TEST_F(ExamOpen, DetailsThumbnailsAndVideos) {
    Start();
    OpenExam();
    // The rich edit gives its paragraphs back with CRLF.
    std::string text = form->RE->Text();
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.erase(at, 1);
    EXPECT_NE(text.find("【 姓  名 】:张伟\n"), std::string::npos) << text;
    EXPECT_NE(text.find("【检查所见】:\n肝脏大小正常。\n胆囊未见异常。\n【检查结论】:\n未见异常"),
              std::string::npos)
        << text;
    EXPECT_EQ(form->ExamFolder(), images + "/0001");

    // C1.JPG and c2.jpg, and the unreadable c3.jpg as a placeholder; a1.jpg is no thumbnail.
    const std::vector<TImage*>& thumbs = form->Thumbnails();
    ASSERT_EQ(thumbs.size(), 3u);
    for (std::size_t i = 0; i < thumbs.size(); ++i) {
        EXPECT_EQ(thumbs[i]->Left(), 2 + 108 * static_cast<int>(i));
        EXPECT_EQ(thumbs[i]->Width(), 106);
        EXPECT_EQ(thumbs[i]->Height(), 80);
        EXPECT_TRUE(thumbs[i]->Stretch());
        ASSERT_NE(thumbs[i]->Picture().Graphic(), nullptr);
    }
    EXPECT_EQ(thumbs[2]->Picture().Graphic()->Width(), 106) << "the placeholder";

    // The zoom window gets the full picture.
    form->ThumbnailDblClick(thumbs[0]);
    ASSERT_NE(form->ImageForm()->fd_image->Picture().Graphic(), nullptr);
    EXPECT_EQ(form->ImageForm()->fd_image->Picture().Graphic()->Width(), 640);

    // Play opens only a selected video.
    std::vector<std::string> opened;
    TScopedLinkOpener opener([&](const std::string& link) {
        opened.push_back(link);
        return true;
    });
    ASSERT_EQ(form->FilmLIst->Items().Count(), 1);
    form->Play_buttonClick(nullptr);
    EXPECT_TRUE(opened.empty());
    form->FilmLIst->SetItemIndex(0);
    form->Play_buttonClick(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{images + "/0001/scan.avi"});
    EXPECT_TRUE(reporter->Boxes.empty());
}

// The strip opens on the page that holds something of the exam: its pictures, else its videos.
// An exam with neither leaves the page the user last saw.
TEST_F(ExamOpen, TheStripOpensOnWhatTheExamHas) {
    Start();
    TLxPageControl& strip = *form->LxPageControl2;
    EXPECT_EQ(strip.ActivePage(), form->MovieSheet); // before any exam
    const std::string folder = images + "/0001";
    const std::string picture = ReadAll(folder + "/c2.jpg");
    struct Case {
        const char* What;
        bool Pictures, Videos;
        TLxTabSheet* Before;
        TLxTabSheet* Shown;
    };
    const Case cases[] = {
        {"pictures and a video", true, true, form->MovieSheet, form->StillSheet},
        {"pictures only", true, false, form->MovieSheet, form->StillSheet},
        {"a video only", false, true, form->StillSheet, form->MovieSheet},
        {"neither", false, false, form->StillSheet, form->StillSheet},
        {"neither", false, false, form->MovieSheet, form->MovieSheet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.What) +
                     (c.Before == form->MovieSheet ? ", on 动态图像" : ", on 静态图像"));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (c.Pictures) WriteAll(folder + "/c1.jpg", picture);
        if (c.Videos) WriteAll(folder + "/scan.avi", "RIFF");
        strip.SetActivePage(c.Before);
        OpenExam();
        ASSERT_EQ(form->Thumbnails().size(), c.Pictures ? 1u : 0u);
        ASSERT_EQ(form->FilmLIst->Items().Count(), c.Videos ? 1 : 0);
        EXPECT_EQ(strip.ActivePage(), c.Shown);
        EXPECT_TRUE(strip.ActivePage()->Visible());
        EXPECT_EQ(strip.ActivePage()->TabIndexOfSheet(), strip.TabIndex());
    }
}

// A double-clicked video opens with the desktop; what fails is told in Chinese, naming the file.
TEST_F(ExamOpen, ADoubleClickedVideoOpensOrSaysWhyNot) {
    Start();
    OpenExam();
    const std::string video = images + "/0001/scan.avi";
    struct Opener : TFileOpener {
        bool OpenFile(const std::string& path) override {
            opened.push_back(path);
            return succeeds;
        }
        std::vector<std::string> opened;
        bool succeeds = true;
    };
    auto owned = std::make_unique<Opener>();
    Opener& opener = *owned;
    TScopedFileOpener scope(std::move(owned));
    ASSERT_EQ(form->FilmLIst->Items().Count(), 1);
    form->FilmLIst->SetItemIndex(0);
    form->FilmLIst->DblClick();
    EXPECT_EQ(opener.opened, std::vector<std::string>{video});
    EXPECT_TRUE(reporter->Boxes.empty());
    opener.succeeds = false;
    form->FilmLIst->DblClick();
    std::filesystem::remove(video);
    form->FilmLIst->DblClick();
    ASSERT_EQ(reporter->Boxes.size(), 2u);
    EXPECT_EQ(reporter->Boxes[0].Text, "系统中没有可以打开此文件的程序:\n" + video);
    EXPECT_EQ(reporter->Boxes[1].Text, "找不到此文件, 它可能已被移动或删除:\n" + video);
}

// Whether a program plays the video is told at once, from the desktop's association files: the
// launcher, finding none, would try web browser after web browser for seconds first. A player
// that fails only after a while is told too; meanwhile the window shows that it is starting.
TEST_F(ExamOpen, PlayWithNoProgramForTheVideoSaysSo) {
    Start();
    OpenExam();
    form->FilmLIst->SetItemIndex(0);
    const std::string video = images + "/0001/scan.avi";
    const std::string told = "系统中没有可以播放此文件的程序:\n" + video;
    {
        TScopedLinkOpener opener([](const std::string&) { return false; });
        form->Play_buttonClick(nullptr);
        ASSERT_EQ(reporter->Boxes.size(), 1u);
        EXPECT_EQ(reporter->Boxes[0].Owner, form);
        EXPECT_EQ(reporter->Boxes[0].Text, told);
        EXPECT_EQ(form->Cursor(), crDefault);
    }
    // The desktop's own launcher: slow to give up, as with no player installed on a busy machine,
    // or giving up after a while, as a player that fails does.
    const std::string bin = dir + "/bin", launched = dir + "/launched";
    std::filesystem::create_directories(bin);
    WriteAll(bin + "/xdg-open",
             "#!/bin/sh\necho \"$1\" >> '" + launched + "'\nsleep \"$LAUNCHER_TAKES\"\nexit 3\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin + ":" + path).c_str(), 1);
    struct Case {
        const char* What;
        bool Player;
        const char* LauncherTakes;
        std::chrono::milliseconds ToldWithin;
    };
    const Case cases[] = {
        {"no player", false, "8", std::chrono::milliseconds(300)},
        {"a player that fails", true, "1.2", std::chrono::milliseconds(5000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        reporter->Boxes.clear();
        std::filesystem::remove(launched);
        const std::string entry = ReadAll(PlayerEntry());
        if (!c.Player) std::filesystem::remove(PlayerEntry());
        ::setenv("LAUNCHER_TAKES", c.LauncherTakes, 1);
        const auto start = std::chrono::steady_clock::now();
        form->Play_buttonClick(nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        if (c.Player) {
            EXPECT_TRUE(reporter->Boxes.empty());
            EXPECT_EQ(form->Cursor(), crAppStart) << "nothing shows that the player starts";
        }
        while (reporter->Boxes.empty() && std::chrono::steady_clock::now() - start < c.ToldWithin) {
            Application()->ProcessMessages();
            ::usleep(5000);
        }
        ASSERT_EQ(reporter->Boxes.size(), 1u);
        EXPECT_EQ(reporter->Boxes[0].Owner, form);
        EXPECT_EQ(reporter->Boxes[0].Text, told);
        EXPECT_EQ(form->Cursor(), crDefault);
        EXPECT_EQ(std::filesystem::exists(launched), c.Player) << "the launcher ran";
        WriteAll(PlayerEntry(), entry);
    }
    ::setenv("PATH", path.c_str(), 1);
    ::unsetenv("LAUNCHER_TAKES");
}

// The enlarged picture goes as a user expects: Escape, or a click on it or around it.
TEST_F(ExamOpen, TheZoomWindowClosesWithEscapeOrAClick) {
    Start();
    OpenExam();
    Tfd_imageform& zoom = *form->ImageForm();
    const std::vector<std::function<void()>> closers = {
        [&] { PressKey(zoom, VK_ESCAPE); },
        [&] { PressKey(*zoom.fd_image->Parent(), VK_ESCAPE); },
        [&] { MouseClick(*zoom.fd_image, 20, 20); },
        [&] { MouseClick(zoom, 2, 2); },
    };
    for (std::size_t i = 0; i < closers.size(); ++i) {
        SCOPED_TRACE(i);
        form->ThumbnailDblClick(form->Thumbnails()[i % 2]);
        Application()->ProcessMessages();
        ASSERT_TRUE(zoom.Visible());
        closers[i]();
        Application()->ProcessMessages();
        EXPECT_FALSE(zoom.Visible());
    }
    // Closing only hides: the picture stays for the next look.
    EXPECT_NE(zoom.fd_image->Picture().Graphic(), nullptr);
}

// The zoom window stands ready, hidden, from the start, and the window holds the picture save
// dialog, which offers the picture formats.
TEST_F(ExamOpen, TheZoomWindowAndThePictureDialogAreThereFromTheStart) {
    Start();
    ASSERT_NE(form->ImageForm(), nullptr);
    EXPECT_FALSE(form->ImageForm()->Visible());
    EXPECT_EQ(form->ImageForm()->Owner(), form);
    ASSERT_NE(form->SavePictureDialog1, nullptr);
    EXPECT_EQ(form->SavePictureDialog1->Name(), "SavePictureDialog1");
    EXPECT_EQ(form->FindComponent("SavePictureDialog1"), form->SavePictureDialog1);
    EXPECT_FALSE(form->SavePictureDialog1->Execute());
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    EXPECT_EQ(reporter->Dialogs[0].Kind, TDialogKind::SaveFile);
    const std::string& filter = reporter->Dialogs[0].Filter;
    for (const char* mask : {"All (*.bmp;*.jpg;", "|*.bmp|", "|*.jpg|", "*.png"})
        EXPECT_NE(filter.find(mask), std::string::npos) << mask << " in " << filter;
}

TEST_F(ExamOpen, AMissingImageRootIsAskedForOncePerExam) {
    TIniFile(IniPath()).WriteString("Image", "ImagePath", dir + "/nowhere");
    Start();
    TRecordingReporter::DialogAnswer chosen;
    chosen.Confirmed = true;
    chosen.FileName = images;
    reporter->QueueDialogAnswer(chosen);
    OpenExam();
    EXPECT_EQ(reporter->Dialogs.size(), 1u);
    EXPECT_EQ(form->ExamFolder(), images + "/0001");
    EXPECT_EQ(form->Thumbnails().size(), 3u);

    // Nothing chosen: a warning, and the configured root stays.
    OpenExam();
    EXPECT_EQ(reporter->Dialogs.size(), 2u);
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(reporter->Boxes[0].Text, "你没有选取任何目录！");
    EXPECT_EQ(reporter->Boxes[0].Caption, "WARNING");
    EXPECT_EQ(form->ExamFolder(), dir + "/nowhere/0001");
    EXPECT_TRUE(form->Thumbnails().empty());
}

TEST_F(ExamOpen, TheArchiveIsOnlyRead) {
    const std::string db = dir + "/exams.db";
    const std::string before = ReadAll(db);
    const auto time = std::filesystem::last_write_time(db);
    Start();
    OpenExam();
    EXPECT_ANY_THROW(DM->Mconnect->Execute("update patient set name = 'x'"));
    Stop();
    EXPECT_EQ(ReadAll(db), before);
    EXPECT_EQ(std::filesystem::last_write_time(db), time);
}

TEST_F(ExamOpen, TheViewButtonsPickThePage) {
    Start();
    form->Check_View_All->SetChecked(true);
    OpenExam();
    EXPECT_EQ(form->LxPageControl1->ActivePageIndex(), 1);
    form->Check_View_Report->SetChecked(true);
    form->Check_View_ReportClick(nullptr);
    EXPECT_EQ(form->LxPageControl1->ActivePageIndex(), 0);
}

} // namespace
