// The edit's command hook (keys, context menu and methods all pass through it), its text
// margins and its completion of typed text.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

#include <set>

#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "ui_test_support.h"

namespace {

// Records every command and carries out only the allowed ones.
class HookedEdit : public TEdit {
public:
    explicit HookedEdit(TComponent* owner) : TEdit(owner) {}
    std::vector<TEditCommand> seen;
    std::set<TEditCommand> refused;
    using TEdit::TextArea;

protected:
    bool EditCommand(TEditCommand command) override {
        seen.push_back(command);
        if (refused.count(command)) return false;
        return TEdit::EditCommand(command);
    }
};

class EditCommandsTest : public UiTest {
protected:
    TForm form{nullptr};
    HookedEdit* edit = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        edit = new HookedEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(0, 0, 200, 24);
        Clipboard().SetAsText("clip");
    }
    // "hello" with "ell" selected.
    void Select() {
        edit->SetText("hello");
        edit->SetSelStart(1);
        edit->SetSelLength(3);
    }
};

TEST_F(EditCommandsTest, KeysReachTheHookAndDoTheirWork) {
    struct Case {
        std::uint16_t key;
        TShiftState shift;
        TEditCommand command;
        const char* text;      // afterwards
        const char* clipboard; // afterwards
    };
    const TShiftState ctrl = ShiftBit(ssCtrl), shift = ShiftBit(ssShift);
    const Case cases[] = {
        {'X', ctrl, ecCut, "ho", "ell"},        {VK_DELETE, shift, ecCut, "ho", "ell"},
        {'C', ctrl, ecCopy, "hello", "ell"},    {VK_INSERT, ctrl, ecCopy, "hello", "ell"},
        {'V', ctrl, ecPaste, "hclipo", "clip"}, {VK_INSERT, shift, ecPaste, "hclipo", "clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command));
        Clipboard().SetAsText("clip");
        Select();
        edit->seen.clear();
        PressKey(*edit, c.key, c.shift);
        ASSERT_EQ(edit->seen, std::vector<TEditCommand>{c.command});
        EXPECT_EQ(edit->Text(), c.text);
        EXPECT_EQ(Clipboard().AsText(), c.clipboard);
    }
    // Of a text of several lines only the first is pasted.
    Clipboard().SetAsText("a\r\nb");
    Select();
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "hao");
    Clipboard().SetAsText("clip");
    Select();
    PressKey(*edit, 'V', ctrl);
    // Ctrl+Z undoes the paste, through the hook as well.
    edit->seen.clear();
    PressKey(*edit, 'Z', ctrl);
    EXPECT_EQ(edit->seen, std::vector<TEditCommand>{ecUndo});
    EXPECT_EQ(edit->Text(), "hello");
}

TEST_F(EditCommandsTest, RefusedCommandsChangeNothing) {
    edit->refused = {ecCut, ecPaste, ecClear, ecUndo};
    Select();
    PressKey(*edit, 'X', ShiftBit(ssCtrl));
    PressKey(*edit, 'V', ShiftBit(ssCtrl));
    edit->CutToClipboard();
    edit->PasteFromClipboard();
    edit->ClearSelection();
    EXPECT_EQ(edit->Text(), "hello");
    EXPECT_EQ(Clipboard().AsText(), "clip");
    edit->SetSelText("X"); // typing still works; its undo is refused
    edit->Undo();
    EXPECT_EQ(edit->Text(), "hXo");
    EXPECT_EQ(edit->seen,
              (std::vector<TEditCommand>{ecCut, ecPaste, ecCut, ecPaste, ecClear, ecUndo}));
}

TEST_F(EditCommandsTest, ReadOnlyEditOnlyCopies) {
    Select();
    edit->SetReadOnly(true);
    edit->CutToClipboard();
    edit->PasteFromClipboard();
    edit->ClearSelection();
    EXPECT_EQ(edit->Text(), "hello");
    edit->CopyToClipboard();
    EXPECT_EQ(Clipboard().AsText(), "ell");
}

TEST_F(EditCommandsTest, ContextMenuEntriesGoThroughTheHook) {
    Select();
    auto* w = edit->Widget();
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &e);
    QMenu* menu = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) menu = m;
    ASSERT_NE(menu, nullptr);
    edit->refused = {ecClear};
    for (const char* name : {"edit-delete", "edit-cut"})
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name)) a->trigger();
    menu->close();
    EXPECT_EQ(edit->seen, (std::vector<TEditCommand>{ecClear, ecCut}));
    EXPECT_EQ(edit->Text(), "ho"); // the refused clear did nothing, the cut took "ell"
    EXPECT_EQ(Clipboard().AsText(), "ell");
}

TEST_F(EditCommandsTest, TextMarginsNarrowTheTextArea) {
    const TRect before = edit->TextArea();
    edit->SetTextMargins(3, 0, 20);
    const TRect after = edit->TextArea();
    EXPECT_EQ(after.Left, before.Left + 3);
    EXPECT_EQ(after.Right, before.Right - 20);
    EXPECT_EQ(after.Top, before.Top);
}

// Erases its own background in a colour of its own, when asked to.
class ErasingEdit : public TEdit {
public:
    explicit ErasingEdit(TComponent* owner) : TEdit(owner) {}
    bool erase = false;
    int asked = 0;

protected:
    bool EraseBackground(TCanvas& canvas) override {
        ++asked;
        if (!erase) return false;
        canvas.Brush().SetColor(clLime);
        canvas.FillRect(ClientRect());
        return true;
    }
};

TEST_F(EditCommandsTest, ErasedBackgroundIsNotPaintedOver) {
    auto* e = new ErasingEdit(&form);
    e->SetParent(&form);
    e->SetBounds(0, 30, 120, 24);
    e->SetColor(clWhite);
    const auto middle = [&] {
        const TRasterImage img = e->GrabImage();
        const std::uint32_t argb = img.Pixels[static_cast<std::size_t>(12 * img.Width + 100)];
        return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    };
    EXPECT_EQ(middle(), clWhite);
    EXPECT_GT(e->asked, 0);
    e->erase = true;
    EXPECT_EQ(middle(), clLime);
    e->erase = false;
    EXPECT_EQ(middle(), clWhite) << "the toolkit's own background is back";
}

class FixedSource : public TCompletionSource {
public:
    std::vector<std::string> all;
    std::vector<std::string> asked;
    std::vector<std::string> Candidates(const std::string& typed) override {
        asked.push_back(typed);
        std::vector<std::string> out;
        for (const std::string& s : all)
            if (s.rfind(typed, 0) == 0) out.push_back(s);
        return out;
    }
};

TEST_F(EditCommandsTest, AppendCompletesTypedTextAndLetsDeletionBe) {
    auto source = std::make_shared<FixedSource>();
    source->all = {"/home/user", "/home/other"};
    edit->SetCompletion(source, cmAppend);
    edit->SetText("/ho"); // set by code: nothing is completed
    EXPECT_EQ(edit->Text(), "/ho");
    EXPECT_TRUE(source->asked.empty());
    edit->SetSelStart(3);
    TypeText(*edit, u"m");
    EXPECT_EQ(edit->Text(), "/home/user");
    EXPECT_EQ(edit->SelText(), "e/user");
    PressKey(*edit, VK_BACK); // deletes the offered rest only
    EXPECT_EQ(edit->Text(), "/hom");
    edit->SetCompletion(nullptr, cmAppend);
    TypeText(*edit, u"e");
    EXPECT_EQ(edit->Text(), "/home");
}

TEST_F(EditCommandsTest, SuggestListsTheCandidates) {
    auto source = std::make_shared<FixedSource>();
    source->all = {"/tmp/a", "/tmp/b", "/var"};
    edit->SetCompletion(source, cmSuggest);
    form.Show();
    TypeText(*edit, u"/t");
    auto* completer = edit->Widget()->findChild<QCompleter*>();
    ASSERT_NE(completer, nullptr);
    EXPECT_TRUE(completer->popup()->isVisible());
    EXPECT_EQ(completer->completionModel()->rowCount(), 2);
    EXPECT_EQ(edit->Text(), "/t"); // nothing appended without cmAppend
    completer->popup()->hide();
}

// Keys as the window system hands them out: to the open popup while there is one (the
// completion list forwards them to its edit), else to the control.
void TypeAsTheWindowSystem(TControl& control, const std::string& text) {
    for (char ch : text) {
        const QString t(QChar::fromLatin1(ch));
        QWidget* popup = QApplication::activePopupWidget();
        const int key =
            QChar(ch).isLetterOrNumber() ? QChar(ch).toUpper().unicode() : Qt::Key_unknown;
        if (popup)
            SendKey(popup->focusWidget() ? popup->focusWidget() : popup, key, t);
        else
            TypeText(control, std::u16string(1, static_cast<char16_t>(ch)));
    }
}

TEST_F(EditCommandsTest, ACompletionListComingAndGoingNeitherEatsLettersNorRefocuses) {
    auto source = std::make_shared<FixedSource>();
    source->all = {"/tmp/a", "/tmp/ab", "/tmp/b", "/var"};
    edit->SetCompletion(source, cmSuggest);
    int enters = 0, exits = 0;
    edit->OnEnter = [&](TObject*) {
        ++enters;
        edit->SelectAll(); // as an edit that selects its text on entry does
    };
    edit->OnExit = [&](TObject*) { ++exits; };
    form.Show();
    edit->SetFocus();
    Application()->ProcessMessages();
    ASSERT_EQ(enters, 1);
    auto* completer = edit->Widget()->findChild<QCompleter*>();
    ASSERT_NE(completer, nullptr);
    // The list shows after "/t", stays while letters match, goes at "x", comes back at the
    // next "/" and goes again; typed straight to the edit and as the window system routes.
    const std::string typed = "/tmp/ax/tmp/b/c";
    for (bool routed : {false, true}) {
        SCOPED_TRACE(routed ? "routed through the popup" : "straight to the edit");
        edit->SetText("");
        int shown = 0, hidden = 0;
        std::string soFar;
        for (char ch : typed) {
            soFar += ch;
            if (routed)
                TypeAsTheWindowSystem(*edit, std::string(1, ch));
            else
                TypeText(*edit, std::u16string(1, static_cast<char16_t>(ch)));
            Application()->ProcessMessages();
            ASSERT_EQ(edit->Text(), soFar);
            ASSERT_EQ(edit->SelLength(), 0) << soFar;
            ASSERT_EQ(edit->SelStart(), static_cast<int>(soFar.size())) << soFar;
            (completer->popup()->isVisible() ? shown : hidden) += 1;
        }
        EXPECT_GT(shown, 0);
        EXPECT_GT(hidden, 0);
        completer->popup()->hide();
        Application()->ProcessMessages();
        EXPECT_EQ(edit->Text(), typed);
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(exits, 0);
    }
}

TEST_F(EditCommandsTest, APopupThatTakesTheFocusStillMakesExitAndEnter) {
    int enters = 0, exits = 0;
    edit->OnEnter = [&](TObject*) { ++enters; };
    edit->OnExit = [&](TObject*) { ++exits; };
    form.Show();
    edit->SetFocus();
    Application()->ProcessMessages();
    ASSERT_EQ(enters, 1);
    QWidget popup(nullptr, Qt::Popup);
    auto* inner = new QLineEdit(&popup);
    inner->setFocus();
    popup.show();
    Application()->ProcessMessages();
    EXPECT_EQ(exits, 1);
    popup.hide();
    Application()->ProcessMessages();
    EXPECT_EQ(enters, 2);
    EXPECT_TRUE(edit->Focused());
}

} // namespace

namespace {

TEST_F(EditCommandsTest, CharCaseHoldsTypedPastedAndAssignedText) {
    struct Case {
        TEditCharCase charCase;
        const char* before; // there when the case is set
        const char* after;  // then typed "Ab", pasted "Clip", assigned "MiXed"
        const char* typed;
        const char* assigned;
    };
    Clipboard().SetAsText("Clip");
    for (const Case& c : {Case{ecUpperCase, "Straße x", "STRASSE X", "STRASSE XABCLIP", "MIXED"},
                          Case{ecLowerCase, "ÄbC", "äbc", "äbcabclip", "mixed"},
                          Case{ecNormal, "ÄbC", "ÄbC", "ÄbCAbClip", "MiXed"}}) {
        SCOPED_TRACE(static_cast<int>(c.charCase));
        edit->SetCharCase(ecNormal);
        edit->SetText(c.before);
        edit->SetCharCase(c.charCase);
        EXPECT_EQ(edit->Text(), c.after);
        edit->SetSelStart(static_cast<int>(Utf8ToUtf16(edit->Text()).size()));
        TypeText(*edit, u"Ab");
        edit->PasteFromClipboard();
        EXPECT_EQ(edit->Text(), c.typed);
        edit->SetText("MiXed");
        EXPECT_EQ(edit->Text(), c.assigned);
    }
}

} // namespace
