// The toolkit's boxes and font dialog as the default reporter shows them: the keys a box
// answers, and a font dialog that shows the font it is opened on and gives back unchanged what
// the user leaves alone, in the toolkit's English and in the program's Chinese.

#include <QAbstractItemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QMessageBox>

#include "platform/graphics/gui_application.h"
#include "platform/ui/toolkit_dialogs_p.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

struct FontCase {
    const char* what;
    TFontData font;
    int points; // what the dialog lists; 0: not checked
};

TFontData Font(const char* name, int height, TFontStyles style, TFontCharset charset = 1,
               TColor color = clWindowText, TFontPitchValue pitch = kFontPitchDefault) {
    TFontData f;
    f.Name = name;
    f.Height = height;
    f.Style = style;
    f.Charset = charset;
    f.Color = color;
    f.Pitch = pitch;
    return f;
}

const FontCase kCases[] = {
    {"regular Arial 10", Font("Arial", -13, {}), 10},
    {"bold Arial, GB2312, red", Font("Arial", -13, {fsBold}, 134, clRed), 10},
    {"italic Times 12, blue", Font("Times New Roman", -16, {fsItalic}, 0, clBlue), 12},
    {"bold italic underlined Times 14",
     Font("Times New Roman", -19, {fsBold, fsItalic, fsUnderline}), 14},
    {"SimSun 10.5, green", Font("宋体", -14, {}, 134, clGreen), 11},
    {"struck-out fixed Courier 8",
     Font("Courier New", -11, {fsStrikeOut}, 0, clBlack, kFontPitchFixed), 8},
    {"a face that is not installed", Font("Tahoma", -12, {}), 9},
    {"a fixed pitch over a proportional face",
     Font("Arial", -13, {fsUnderline}, 1, clNavy, kFontPitchFixed), 10},
    {"a cell height", Font("Arial", 15, {fsBold}), 0},
};

class ToolkitDialogs : public UiTest {
protected:
    void TearDown() override {
        SetToolkitLanguage("");
        UiTest::TearDown();
    }
    // Runs the dialog on font, lets change do its work, and confirms.
    static TFontData Confirm(const TFontData& font, QFont* shown,
                             const std::function<void(QFontDialog&)>& change = nullptr) {
        TDialogRequest r;
        r.Kind = TDialogKind::Font;
        r.Font = font;
        const bool ok = RunFontDialog(r, [&](QFontDialog& dialog) {
            if (shown) *shown = dialog.currentFont();
            if (change) change(dialog);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        EXPECT_TRUE(ok);
        return r.Font;
    }
};

TEST_F(ToolkitDialogs, EscapeAnswersCancelElseNoElseOK) {
    struct Case {
        TMsgDlgButtons buttons;
        TModalResult escape; // mrNone: Escape leaves the box open
    };
    const Case cases[] = {
        {mbYesNoCancel, mrCancel}, {mbOKCancel, mrCancel}, {mbYesNo, mrNo},
        {BtnBit(mbOK), mrOk},      {mbAbortRetryIgnore, mrNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        TMessageBoxRequest r;
        r.Text = "Save changes?";
        r.Buttons = c.buttons;
        r.DefaultButton = (c.buttons & BtnBit(mbYes)) ? mbYes : mbOK;
        if (c.buttons == mbAbortRetryIgnore) r.DefaultButton = mbRetry;
        bool open = false;
        const TModalResult result = RunMessageBox(r, [&](QMessageBox& box) {
            box.show();
            SendKey(&box, Qt::Key_Escape);
            open = box.isVisible();
            box.hide();
        });
        EXPECT_EQ(open, c.escape == mrNone);
        if (c.escape != mrNone) EXPECT_EQ(result, c.escape);
    }
}

TEST_F(ToolkitDialogs, OpensOnTheFontAndConfirmedUnchangedChangesNothing) {
    for (const char* language : {"", "zh_CN"}) {
        SetToolkitLanguage(language);
        for (const FontCase& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + " [" + language + "]");
            QFont shown;
            const TFontData back = Confirm(c.font, &shown);
            EXPECT_EQ(shown.bold(), c.font.Style.Contains(fsBold));
            EXPECT_EQ(shown.italic(), c.font.Style.Contains(fsItalic));
            EXPECT_EQ(shown.underline(), c.font.Style.Contains(fsUnderline));
            EXPECT_EQ(shown.strikeOut(), c.font.Style.Contains(fsStrikeOut));
            if (c.points) EXPECT_EQ(shown.pointSize(), c.points);
            EXPECT_EQ(back.Name, c.font.Name);
            EXPECT_EQ(back.Height, c.font.Height);
            EXPECT_EQ(back.Style, c.font.Style);
            EXPECT_EQ(back.Charset, c.font.Charset);
            EXPECT_EQ(back.Color, c.font.Color);
            EXPECT_EQ(back.Pitch, c.font.Pitch);
        }
    }
}

TEST_F(ToolkitDialogs, TakesWhatTheUserChangedAndKeepsTheRest) {
    const TFontData arial = Font("Arial", -13, {fsUnderline}, 134, clRed);
    auto change = [](auto edit) {
        return [edit](QFontDialog& dialog) {
            QFont f = dialog.currentFont();
            edit(f);
            dialog.setCurrentFont(f);
        };
    };

    TFontData back = Confirm(arial, nullptr, change([](QFont& f) { f.setStyleName("Bold"); }));
    EXPECT_EQ(back.Style, (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(back.Name, "Arial");
    EXPECT_EQ(back.Height, -13);
    EXPECT_EQ(back.Charset, 134);
    EXPECT_EQ(back.Color, clRed);

    back = Confirm(arial, nullptr, change([](QFont& f) { f.setPointSize(14); }));
    EXPECT_EQ(back.Height, -19);
    EXPECT_EQ(back.Style, arial.Style);
    EXPECT_EQ(back.Name, "Arial");

    back = Confirm(arial, nullptr, change([](QFont& f) { f.setUnderline(false); }));
    EXPECT_TRUE(back.Style.IsEmpty());

    TFontData fixed = arial;
    fixed.Pitch = kFontPitchFixed;
    back = Confirm(fixed, nullptr, change([](QFont& f) {
                       f.setFamily("Liberation Serif");
                       f.setStyleName("Regular");
                   }));
    EXPECT_EQ(back.Name, "Liberation Serif");
    // The family chosen is the one shown, no longer a fixed-pitch stand-in.
    EXPECT_EQ(back.Pitch, kFontPitchDefault);
    EXPECT_EQ(back.Color, clRed);
    EXPECT_EQ(back.Charset, 134);
}

// Picks family in the dialog's list of faces, as a click on it does.
bool PickFamily(QFontDialog& dialog, const QString& family) {
    for (QListView* list : dialog.findChildren<QListView*>()) {
        QAbstractItemModel* model = list->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == family) {
                list->setCurrentIndex(model->index(row, 0));
                return true;
            }
    }
    return false;
}

// Every installed face, opened on or picked in the list, gives back the font's styles as they
// were: the dialog shows the face's own style of that weight and slant (a face that names its
// upright style "Book" or lists an oblique or light style first included), and a face that has
// no such style leaves the font's bold and italic alone.
TEST_F(ToolkitDialogs, EveryInstalledFaceKeepsTheStylesOfTheFont) {
    // Regular, bold, italic and bold italic; underlined and struck out along the way.
    const TFontStyles styles[] = {
        {},
        {fsBold},
        {fsItalic, fsUnderline},
        {fsBold, fsItalic, fsStrikeOut},
    };
    const QStringList families = QFontDatabase::families();
    ASSERT_GT(families.size(), 3);
    for (const QString& family : families) {
        const std::string face = family.toStdString();
        for (const TFontStyles& style : styles) {
            SCOPED_TRACE(face + " style bits " + std::to_string(style.Bits()));
            // Opened on the face and confirmed.
            TFontData back = Confirm(Font(face.c_str(), -16, style), nullptr);
            EXPECT_EQ(back.Name, face);
            EXPECT_EQ(back.Style, style);
            // Picked in the list for a font of another face.
            bool picked = false;
            QFont shown;
            back = Confirm(Font("宋体", -16, style), nullptr, [&](QFontDialog& dialog) {
                picked = PickFamily(dialog, family);
                shown = dialog.currentFont();
            });
            ASSERT_TRUE(picked);
            EXPECT_EQ(shown.family(), family);
            EXPECT_EQ(back.Style, style);
            EXPECT_EQ(back.Height, -16);
            // The dialog shows the face's style of the font's slant and boldness where it has one.
            bool slant = false, bold = false;
            for (const QString& s : QFontDatabase::styles(family)) {
                const QFont cut = QFontDatabase::font(family, s, 10);
                slant = slant || cut.italic() == style.Contains(fsItalic);
                bold = bold || cut.bold() == style.Contains(fsBold);
            }
            if (slant) EXPECT_EQ(shown.italic(), style.Contains(fsItalic));
            if (bold) EXPECT_EQ(shown.bold(), style.Contains(fsBold));
            EXPECT_EQ(shown.underline(), style.Contains(fsUnderline));
            EXPECT_EQ(shown.strikeOut(), style.Contains(fsStrikeOut));
        }
    }
}

} // namespace
