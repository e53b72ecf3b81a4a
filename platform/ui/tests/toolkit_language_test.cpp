// The toolkit's standard dialogs and the message boxes' buttons speak the program's language
// through the toolkit's own translations; the box texts the toolkit lacks come from the
// program's lookup.

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QPushButton>
#include <map>

#include "platform/graphics/gui_application.h"
#include "testing/run_tool.h"
#include "ui_test_support.h"

namespace {

class ToolkitLanguage : public UiTest {
protected:
    void TearDown() override {
        SetToolkitLanguage("");
        SetBoxTextLookup(nullptr);
        UiTest::TearDown();
    }
    static bool ChineseInstalled() {
        return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                             QStringLiteral("/qtbase_zh_CN.qm"));
    }
};

TEST_F(ToolkitLanguage, ButtonsAndStandardDialogsFollowTheLanguage) {
    Application();
    if (!ChineseInstalled()) LUMETRA_MISSING_TOOL() << "the toolkit's Chinese translations are not installed";
    struct Case {
        TMsgDlgBtn button;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {mbOK, "OK", "确定"},         {mbCancel, "Cancel", "取消"},
        {mbYes, "&Yes", "是(&Y)"},    {mbNo, "&No", "否(&N)"},
        {mbAbort, "Abort", "中止"},   {mbRetry, "Retry", "重试"},
        {mbIgnore, "Ignore", "忽略"}, {mbYesToAll, "Yes to &All", "全是(&A)"},
        {mbHelp, "Help", "帮助"},
    };
    ASSERT_TRUE(SetToolkitLanguage(LocaleOfCodePage(936)));
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxButtonText(c.button), c.chinese) << c.english;
    {
        QFileDialog dialog(nullptr, QStringLiteral("x"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }
    // Back to the toolkit's English, and a language without translations stays there.
    EXPECT_FALSE(SetToolkitLanguage(""));
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxButtonText(c.button), c.english);
    EXPECT_FALSE(SetToolkitLanguage("xx_YY"));
    EXPECT_EQ(MessageBoxButtonText(mbCancel), "Cancel");
}

TEST_F(ToolkitLanguage, CodePagesNameTheirLanguages) {
    // The Western code pages keep the toolkit's English.
    EXPECT_EQ(LocaleOfCodePage(1252), "");
    EXPECT_EQ(LocaleOfCodePage(950), "zh_TW");
    EXPECT_EQ(SetToolkitLanguage("zh_CN"), ChineseInstalled());
}

TEST_F(ToolkitLanguage, TheTextsTheToolkitLacksComeFromTheProgramsLookup) {
    const std::map<std::string, std::string> table = {
        {"mbWarning", "警告"}, {"mbConfirm", "确认"}, {"mbAll", "全部(&A)"}};
    SetBoxTextLookup([&table](const std::string& key) {
        const auto it = table.find(key);
        return it == table.end() ? key : it->second; // an unknown key answers itself
    });
    MessageDlg("x", mtWarning, BtnBit(mbOK));
    MessageDlg("x", mtConfirmation, mbYesNo);
    MessageDlg("x", mtError, BtnBit(mbOK));
    ASSERT_EQ(reporter->Boxes.size(), 3u);
    EXPECT_EQ(reporter->Boxes[0].Caption, "警告");
    EXPECT_EQ(reporter->Boxes[1].Caption, "确认");
    EXPECT_EQ(reporter->Boxes[2].Caption, "Error");
    EXPECT_EQ(MessageBoxButtonText(mbAll), "全部(&A)");
    SetBoxTextLookup(nullptr);
    EXPECT_EQ(MessageBoxButtonText(mbAll), "&All");
}

} // namespace
