// The chart picture tool run as a program: the PNG it writes, the calls it prints, and how it
// refuses bad requests without touching the target.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/stream.h"
#include "testing/golden_image.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

ToolRun run(const std::string& arguments) {
    const std::string command = std::string(CHARTSHOT_PATH) + " " + arguments + " 2>/dev/null";
    ToolRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TRasterImage readPng(const fs::path& path) {
    TMemoryStream in;
    in.LoadFromFile(path.string());
    return golden::DecodePng(std::vector<std::uint8_t>(in.Memory(), in.Memory() + in.Size()));
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ChartShot : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("chartshot_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ChartShot, WritesEachSampleAtTheRequestedSize) {
    struct Case {
        const char* arguments;
        int width, height;
    };
    // Options may come anywhere; {out} stands for the file.
    for (const Case& c :
         {Case{"2d {out}", 320, 200}, Case{"3d {out}", 320, 200},
          Case{"2d {out} --size 150x90", 150, 90}, Case{"--size 400x300 3d {out}", 400, 300}}) {
        SCOPED_TRACE(c.arguments);
        const fs::path out = dir / "chart.png";
        fs::remove(out);
        std::string arguments = c.arguments;
        arguments.replace(arguments.find("{out}"), 5, out.string());
        ASSERT_EQ(run(arguments).exitCode, 0);
        const TRasterImage image = readPng(out);
        ASSERT_EQ(image.Width, c.width);
        ASSERT_EQ(image.Height, c.height);
        // A chart, not a blank page: more than a handful of colours.
        std::vector<std::uint32_t> colours(image.Pixels);
        std::sort(colours.begin(), colours.end());
        colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
        EXPECT_GT(colours.size(), 5u);
    }
}

TEST_F(ChartShot, CallsPrintsTheRecordedDrawingOneCallALine) {
    const fs::path out = dir / "chart.png";
    const ToolRun r = run("2d " + out.string() + " --calls");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(fs::exists(out));
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GT(lines.size(), 20u);
    int texts = 0;
    for (const std::string& line : lines) {
        const std::string kind = line.substr(0, line.find(' '));
        EXPECT_TRUE(kind == "polyline" || kind == "polygon" || kind == "rectangle" ||
                    kind == "roundrect" || kind == "ellipse" || kind == "arc" || kind == "pie" ||
                    kind == "chord" || kind == "fill" || kind == "text" || kind == "image" ||
                    kind == "path" || kind == "clip")
            << line;
        texts += kind == "text";
    }
    // Titles, legend entries and axis labels are all text.
    EXPECT_GT(texts, 5);
}

TEST_F(ChartShot, BadRequestsFailAndLeaveTheTargetAlone) {
    const fs::path out = dir / "chart.png";
    struct Case {
        const char* name;
        std::string arguments;
    };
    const Case cases[] = {
        {"unknown sample", "pie " + out.string()},
        {"no file", "2d"},
        {"unknown option", "2d " + out.string() + " --colour red"},
        {"size without height", "2d " + out.string() + " --size 300"},
        {"zero size", "2d " + out.string() + " --size 0x100"},
        {"size with junk", "2d " + out.string() + " --size 30x20px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream keep(out);
            keep << "kept";
        }
        EXPECT_NE(run(c.arguments).exitCode, 0);
        EXPECT_EQ(readText(out), "kept");
    }

    const fs::path unwritable = dir / "missing-folder" / "chart.png";
    EXPECT_NE(run("2d " + unwritable.string()).exitCode, 0);
    EXPECT_FALSE(fs::exists(unwritable.parent_path()));
    // Nothing half-written beside a target that cannot be replaced: a folder in its place.
    fs::create_directory(dir / "taken.png");
    EXPECT_NE(run("2d " + (dir / "taken.png").string()).exitCode, 0);
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_TRUE(entry.path() == out || entry.path() == dir / "taken.png") << entry.path();
}

} // namespace
