#pragma once
// Shared by the exam browser's tests: a temporary folder that plays the program's folder, a
// recording message reporter, fixed date settings, and the browser started in that folder.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/dm_unit.h"
#include "app/exam_schema.h"
#include "app/main_form.h"
#include "app/main_unit.h"
#include "app/startup.h"
#include "controls/lx_button.h"
#include "controls/lx_check_box.h"
#include "controls/lx_db_grid.h"
#include "controls/lx_dtp.h"
#include "controls/lx_edit.h"
#include "controls/lx_fil_sys.h"
#include "controls/lx_label.h"
#include "controls/lx_page_control.h"
#include "controls/lx_panel.h"
#include "controls/lx_reg_ini_file.h"
#include "controls/lx_rich_edit.h"
#include "controls/lx_splitter.h"
#include "controls/ox_file_dir_edit.h"
#include "platform/core/format.h"
#include "platform/data/ado.h"
#include "platform/ui/application.h"
#include "platform/ui/message_reporter.h"
#include "testing/test_desktop.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_page_scroller.h"
#include "toolbar/wd2_toolbar.h"

// What a command writes to its standard output.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Lets the browser prepare the report it started (20 s at most); false when it did not finish.
inline bool WaitReportPrepared(TMainForm& form) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        Application()->ProcessMessages();
        if (!form.ReportPreparing()) return true;
        ::usleep(1000);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Makes a SQLite exam archive of this system's table layout at path and connects c to it.
inline void CreateExamArchive(TADOConnection& c, const std::string& path) {
    c.SetLoginPrompt(false);
    c.SetConnectionString("Provider=SQLite;Data Source=" + path);
    c.Execute(ExamTableDDL());
}

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumetra-app-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        ::setenv("LUMETRA_CACHE_DIR", (dir + "/cache").c_str(), 1);
        saved_ = FormatSettings();
        FormatSettings().ShortDateFormat = "yyyy-m-d";
        FormatSettings().DateSeparator = '-';
        Application()->ResetTerminated();
        auto r = std::make_unique<TRecordingReporter>();
        reporter = r.get();
        scope_ = std::make_unique<TScopedReporter>(std::move(r));
        MainUnit() = TMainUnitValues{};
        // A desktop of the test's own, whose one program plays the exams' videos.
        desktop_ = std::make_unique<ScopedTestDesktop>(dir + "/desktop");
        std::filesystem::create_directories(desktop_->UserEntries());
        WriteAll(PlayerEntry(), "[Desktop Entry]\nType=Application\nName=Player\nExec=player %f\n"
                                "MimeType=video/x-msvideo;\n");
    }
    void TearDown() override {
        Stop();
        Application()->ProcessMessages();
        scope_.reset();
        FormatSettings() = saved_;
        desktop_.reset();
        std::filesystem::remove_all(dir);
    }
    // The desktop's entry of its video player: without it, no program plays a video.
    std::string PlayerEntry() const {
        return (desktop_->UserEntries() / "player.desktop").string();
    }

    void Start() {
        Stop();
        browser = StartExamBrowser(Application(), dir);
        form = browser.MainForm;
    }
    void Stop() {
        delete browser.MainForm;
        delete browser.DataModule;
        browser = {};
        form = nullptr;
    }

    std::string IniPath() const { return dir + "/lumetra.ini"; }
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteAll(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string dir;
    TRecordingReporter* reporter = nullptr;
    TExamBrowser browser;
    TMainForm* form = nullptr;

private:
    std::unique_ptr<ScopedTestDesktop> desktop_;
    TFormatSettings saved_;
    std::unique_ptr<TScopedReporter> scope_;
};
