// Drag and drop between controls on the mouse capture, the capture itself, and queued calls
// bound to a control.

#include "platform/ui/drag_drop.h"

#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "ui_test_support.h"

namespace {

// A painted control that counts the capture notices it gets.
class Tile : public TCustomControl {
public:
    explicit Tile(TComponent* owner) : TCustomControl(owner) {}
    int captureLost = 0;

protected:
    void MouseCaptureLost() override { ++captureLost; }
};

std::string NameOf(TObject* o) {
    if (!o) return "null";
    if (auto* c = dynamic_cast<TComponent*>(o)) return c->Name();
    return "object";
}

const char* StateName(TDragState s) {
    return s == dsDragEnter ? "enter" : s == dsDragLeave ? "leave" : "move";
}

class DragDropTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 100, 500, 300);
        list = new TListBox(form.get());
        list->SetName("list");
        list->SetParent(form.get());
        list->SetBounds(10, 10, 120, 200);
        list->Items().Add("Orders");
        list->Items().Add("Patients");
        list->SetDragMode(dmAutomatic);
        area = new Tile(form.get());
        area->SetName("area");
        area->SetParent(form.get());
        area->SetBounds(200, 10, 250, 200);
        area->OnDragOver = [this](TObject*, TObject* source, int x, int y, TDragState state,
                                  bool& accept) {
            log(std::string(StateName(state)) + " " + NameOf(source) + " " + std::to_string(x) +
                "," + std::to_string(y));
            accept = areaAccepts;
        };
        area->OnDragDrop = [this](TObject*, TObject* source, int x, int y) {
            auto* lb = dynamic_cast<TListBox*>(source);
            log("drop " + (lb ? lb->Items().Strings(lb->ItemIndex()) : NameOf(source)) + " " +
                std::to_string(x) + "," + std::to_string(y));
        };
        list->OnEndDrag = [this](TObject*, TObject* target, int, int) {
            log("end " + NameOf(target));
        };
        form->Show();
    }
    void TearDown() override {
        form.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<TForm> form;
    TListBox* list = nullptr;
    Tile* area = nullptr;
    bool areaAccepts = true;
    EventLog log;
};

TEST_F(DragDropTest, ListItemDraggedOntoPaintedControlDropsOnlyWhereTaken) {
    struct Case {
        bool accepts;
        TCursor cursor;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true,
         crDrag,
         {"enter list 30,40", "move list 31,42", "leave list -20,240", "enter list 60,70",
          "move list 61,71", "leave list 61,71", "drop Patients 61,71", "end area"}},
        {false,
         crNoDrop,
         {"enter list 30,40", "move list 31,42", "leave list -20,240", "enter list 60,70",
          "move list 61,71", "leave list 61,71", "end null"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accepts);
        log.lines.clear();
        areaAccepts = c.accepts;
        const int y = list->ItemRect(1).Top + 3;
        MousePress(*list, 20, y);
        MouseMoveTo(*list, 23, y + 2); // within the threshold: nothing yet
        EXPECT_TRUE(list->Dragging());
        EXPECT_FALSE(DragActive());
        MouseMoveTo(*area, 30, 40);
        MouseMoveTo(*area, 31, 42);
        EXPECT_EQ(DragCursorShown(), c.cursor);
        MouseMoveTo(*form, 180, 250); // the form itself takes nothing
        EXPECT_EQ(DragTargetControl(), form.get());
        EXPECT_EQ(DragCursorShown(), crNoDrop);
        MouseMoveTo(*area, 60, 70);
        MouseRelease(*area, 61, 71);
        EXPECT_EQ(log.lines, c.expected);
        EXPECT_EQ(list->ItemIndex(), 1);
        EXPECT_FALSE(list->Dragging());
        EXPECT_EQ(CaptureControl(), nullptr);
        EXPECT_EQ(DragCursorShown(), crDefault);
    }
}

TEST_F(DragDropTest, EscapeOrLostCaptureCancelsAndTheNextClickIsPlain) {
    auto* other = new Tile(form.get());
    other->SetParent(form.get());
    struct Case {
        const char* name;
        std::function<void()> cancel;
        int areaMouseUps; // input after the cancel goes where the capture now is
    };
    const Case cases[] = {
        {"escape", [&] { PressKey(*area, VK_ESCAPE); }, 1},
        {"capture", [&] { other->SetMouseCapture(true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        MousePress(*list, 20, 5);
        MouseMoveTo(*area, 30, 40);
        c.cancel();
        EXPECT_EQ(log.lines,
                  (std::vector<std::string>{"enter list 30,40", "leave list 30,40", "end null"}));
        EXPECT_FALSE(list->Dragging());
        int areaUps = 0;
        area->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++areaUps; };
        MouseMoveTo(*area, 40, 40);
        MouseRelease(*area, 40, 40);
        EXPECT_EQ(log.lines.size(), 3u);
        other->SetMouseCapture(false);
        area->OnMouseUp = nullptr;
        EXPECT_EQ(areaUps, c.areaMouseUps);
    }
}

TEST_F(DragDropTest, PaintedSourceStartsPastTheThresholdAndHandsOverItsDragObject) {
    auto* tile = new Tile(form.get());
    tile->SetName("tile");
    tile->SetParent(form.get());
    tile->SetBounds(140, 220, 40, 40);
    tile->SetDragMode(dmAutomatic);
    tile->SetDragCursor(crMultiDrag);
    TDragObject carried;
    int starts = 0, clicks = 0, ends = 0;
    tile->OnStartDrag = [&](TObject*, TDragObject*& object) {
        ++starts;
        object = &carried;
    };
    tile->OnClick = [&](TObject*) { ++clicks; };
    tile->OnEndDrag = [&](TObject*, TObject* target, int x, int y) {
        ++ends;
        log("end " + NameOf(target) + " " + std::to_string(x) + "," + std::to_string(y));
    };

    // A press and release within five pixels is a click.
    MousePress(*tile, 10, 10);
    MouseMoveTo(*tile, 15, 5);
    MouseRelease(*tile, 15, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(ends, 0);

    // A sixth pixel starts it, and targets see the drag object.
    MousePress(*tile, 10, 10);
    MouseMoveTo(*tile, 16, 10);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(DragActive());
    MouseMoveTo(*area, 5, 6);
    EXPECT_EQ(DragCursorShown(), crMultiDrag);
    MouseRelease(*area, 5, 6);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"enter object 5,6", "leave object 5,6",
                                                   "drop object 5,6", "end area 5,6"}));
    EXPECT_EQ(clicks, 1);

    // A manual drag started at once from a handler.
    log.lines.clear();
    tile->SetDragMode(dmManual);
    tile->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        tile->BeginDrag(true);
    };
    MousePress(*tile, 10, 10);
    EXPECT_TRUE(DragActive());
    tile->EndDrag(false);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"end null 10,10"}));
}

TEST_F(DragDropTest, TargetFreedMidDragIsForgottenAndSourceFreedEndsTheDrag) {
    MousePress(*list, 20, 5);
    MouseMoveTo(*area, 30, 40);
    delete area;
    area = nullptr;
    EXPECT_EQ(DragTargetControl(), nullptr);
    MouseRelease(*form, 300, 100);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"enter list 30,40", "end null"}));

    MousePress(*list, 20, 5);
    MouseMoveTo(*form, 300, 100);
    delete list;
    list = nullptr;
    EXPECT_EQ(DragSourceControl(), nullptr);
    EXPECT_EQ(CaptureControl(), nullptr);
    MouseRelease(*form, 300, 100);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(UiTest, CaptureHasOneHolderAndTellsTheOneItLeaves) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* a = new Tile(&form);
    auto* b = new Tile(&form);
    a->SetParent(&form);
    b->SetParent(&form);
    a->SetBounds(0, 0, 100, 100);
    b->SetBounds(150, 0, 100, 100);
    form.Show();

    a->SetMouseCapture(true);
    EXPECT_EQ(CaptureControl(), a);
    // Input that reaches another control goes to the holder, in the holder's coordinates.
    std::vector<std::string> moves;
    a->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        moves.push_back("a " + std::to_string(x) + "," + std::to_string(y));
    };
    b->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        moves.push_back("b " + std::to_string(x) + "," + std::to_string(y));
    };
    MouseMoveTo(*b, 10, 20, 0);
    EXPECT_EQ(moves, std::vector<std::string>{"a 160,20"});

    b->SetMouseCapture(true);
    EXPECT_EQ(a->captureLost, 1);
    EXPECT_FALSE(a->MouseCapture());
    EXPECT_TRUE(b->MouseCapture());
    b->SetMouseCapture(false); // the holder letting go hears nothing
    EXPECT_EQ(b->captureLost, 0);
    EXPECT_EQ(CaptureControl(), nullptr);
    a->SetMouseCapture(true);
    SetCaptureControl(nullptr);
    EXPECT_EQ(a->captureLost, 2);

    b->SetMouseCapture(true);
    delete b;
    EXPECT_EQ(CaptureControl(), nullptr);
    EXPECT_EQ(a->captureLost, 2);
}

TEST_F(UiTest, CallsPostedToAControlRunInOrderUnlessItIsFreedFirst) {
    TForm form(nullptr);
    auto* kept = new Tile(&form);
    auto* closing = new Tile(&form);
    auto* freed = new Tile(&form);
    std::vector<std::string> ran;
    kept->PostCall([&] { ran.push_back("kept 1"); });
    Application()->QueueCall([&] { ran.push_back("queued"); });
    freed->PostCall([&] { ran.push_back("freed"); });
    // A panel closing itself: the call frees it and a later one to it is dropped.
    closing->PostCall([&] {
        ran.push_back("closing");
        delete closing;
    });
    closing->PostCall([&] { ran.push_back("closing again"); });
    Application()->PostCall(nullptr, [&] { ran.push_back("unbound"); });
    kept->PostCall([&] { ran.push_back("kept 2"); });
    delete freed;
    Application()->ProcessMessages();
    EXPECT_EQ(ran, (std::vector<std::string>{"kept 1", "queued", "closing", "unbound", "kept 2"}));
}

} // namespace
