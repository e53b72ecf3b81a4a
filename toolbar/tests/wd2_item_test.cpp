#include "toolbar/wd2_item.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/message_reporter.h"

namespace {

const char* ChangeName(TWdItemChange c) {
    static const char* const names[] = {"Inserted", "Deleting", "Replaced", "BatchBegin",
                                        "BatchEnd", "Repaint",  "Resize",   "Rebuild",
                                        "Name",     "SubImages"};
    return names[c];
}

// Records what an item tells its listeners, as "Change(index,item name)".
struct ChangeLog {
    std::vector<std::string> lines;
    std::vector<TWdCustomItem*> ancestors;
    std::vector<bool> relayed;

    static void Proc(void* data, TWdCustomItem* ancestor, bool isRelayed, TWdCustomItem* item,
                     int index, TWdItemChange action) {
        auto* log = static_cast<ChangeLog*>(data);
        std::string line = ChangeName(action);
        if (action == chgInserted || action == chgDeleting)
            line += "(" + std::to_string(index) + "," + item->Name() + ")";
        else if (item)
            line += "(" + item->Name() + ")";
        log->lines.push_back(line);
        log->ancestors.push_back(ancestor);
        log->relayed.push_back(isRelayed);
    }
    void Listen(TWdCustomItem* item) { item->AddListener(&Proc, this); }
};

std::vector<std::string> SubitemNames(const TWdCustomItem& parent) {
    std::vector<std::string> out;
    for (int i = 0; i < parent.Count(); ++i)
        out.push_back(parent.ItemAt(i)->Name());
    return out;
}

TWdItem* NewItem(TWdCustomItem* parent, const std::string& name) {
    auto* item = new TWdItem(nullptr);
    item->SetName(name);
    if (parent) parent->Add(item);
    return item;
}

class WdItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application();
        root = std::make_unique<TWdRootItem>(nullptr);
        root->SetName("root");
    }
    // A log that outlives every item of the test (items still talk while they are freed).
    ChangeLog& Log(TWdCustomItem* listenTo) {
        ChangeLog& log = logs.emplace_back();
        log.Listen(listenTo);
        return log;
    }
    std::deque<ChangeLog> logs;
    std::unique_ptr<TWdRootItem> root;
};

// ---- subitem list

TEST_F(WdItemTest, InsertDeleteAndMoveNotifyInOrder) {
    TWdItem* a = NewItem(root.get(), "a");
    TWdItem* b = NewItem(root.get(), "b");
    ChangeLog& log = Log(root.get());

    TWdItem* c = NewItem(nullptr, "c");
    root->Insert(1, c);
    EXPECT_EQ(SubitemNames(*root), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(c->Parent(), root.get());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"BatchBegin", "Inserted(1,c)", "BatchEnd"}));

    log.lines.clear();
    root->Move(0, 2);
    EXPECT_EQ(SubitemNames(*root), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"BatchBegin", "Deleting(0,a)", "BatchBegin",
                                                   "Inserted(2,a)", "BatchEnd", "BatchEnd"}));

    log.lines.clear();
    root->Delete(1); // gives b up without freeing it
    EXPECT_EQ(SubitemNames(*root), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Deleting(1,b)"}));
    delete b;

    log.lines.clear();
    delete a; // a freed subitem leaves its parent
    EXPECT_EQ(SubitemNames(*root), (std::vector<std::string>{"c"}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Deleting(1,a)"}));
}

TEST_F(WdItemTest, FailedListOperationsLeaveTheTreeUnchanged) {
    NewItem(root.get(), "a");
    NewItem(root.get(), "b");
    auto other = std::make_unique<TWdRootItem>(nullptr);
    TWdItem* inOther = NewItem(other.get(), "x");
    auto loose = std::make_unique<TWdItem>(nullptr);
    ChangeLog& log = Log(root.get());

    struct Case {
        const char* what;
        std::function<void()> op;
        const char* message;
    };
    const Case cases[] = {
        {"insert an item with a parent", [&] { root->Insert(0, inOther); },
         "Toolbar item already inserted"},
        {"insert below 0", [&] { root->Insert(-1, loose.get()); },
         "Toolbar item index out of range"},
        {"insert past the end", [&] { root->Insert(3, loose.get()); },
         "Toolbar item index out of range"},
        {"delete past the end", [&] { root->Delete(2); }, "Toolbar item index out of range"},
        {"item at -1", [&] { root->ItemAt(-1); }, "Toolbar item index out of range"},
        {"move to past the end", [&] { root->Move(0, 2); }, "Toolbar item index out of range"},
        {"move from past the end", [&] { root->Move(5, 0); }, "Toolbar item index out of range"},
        {"insert the root into its own subitem", [&] { root->ItemAt(0)->Add(root.get()); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.op();
            ADD_FAILURE() << "no error";
        } catch (const EWdItemError& e) {
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
        EXPECT_EQ(SubitemNames(*root), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(inOther->Parent(), other.get());
        EXPECT_EQ(loose->Parent(), nullptr);
        EXPECT_TRUE(log.lines.empty());
    }
}

// ---- listeners

struct SelfRemover {
    TWdCustomItem* item;
    int calls = 0;
    static void Proc(void* data, TWdCustomItem*, bool, TWdCustomItem*, int, TWdItemChange) {
        auto* self = static_cast<SelfRemover*>(data);
        ++self->calls;
        self->item->RemoveListener(&Proc, self);
    }
};

TEST_F(WdItemTest, AListenerThatRemovesItselfDoesNotMakeTheNextMissItsCall) {
    SelfRemover remover{root.get()};
    root->AddListener(&SelfRemover::Proc, &remover);
    ChangeLog& after = Log(root.get());

    root->NotifyListeners(chgRebuildViewers, -1, root.get());
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(after.lines, (std::vector<std::string>{"Rebuild(root)"}));
    EXPECT_EQ(root->ListenerCount(), 1);
}

TEST_F(WdItemTest, AListenerAddedTwiceStaysUntilRemovedTwice) {
    ChangeLog& log = Log(root.get());
    log.Listen(root.get());
    root->RemoveListener(&ChangeLog::Proc, &log);
    root->NotifyListeners(chgRepaint, -1, root.get());
    EXPECT_EQ(log.lines.size(), 1u); // one record, called once
    root->RemoveListener(&ChangeLog::Proc, &log);
    root->NotifyListeners(chgRepaint, -1, root.get());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(root->ListenerCount(), 0);
}

// Builds root > g1 > g2 > ... > gN, every g an inline group, each with a listener.
struct GroupChain {
    std::vector<TWdCustomItem*> groups;
    std::vector<ChangeLog*> logs;
    GroupChain(TWdCustomItem* root, int depth, std::deque<ChangeLog>& store) {
        TWdCustomItem* parent = root;
        for (int i = 1; i <= depth; ++i) {
            auto* g = new TWdSubmenuItem(nullptr);
            g->SetName("g" + std::to_string(i));
            g->SetItemStyle(g->ItemStyle() | styInlineGroup);
            parent->Add(g);
            logs.push_back(&store.emplace_back());
            logs.back()->Listen(g);
            groups.push_back(g);
            parent = g;
        }
        for (ChangeLog* log : logs)
            *log = ChangeLog{};
    }
};

TEST_F(WdItemTest, ChangesRelayThroughInlineGroupsForTenLevels) {
    for (int depth : {11, 12}) {
        SCOPED_TRACE(depth);
        auto r = std::make_unique<TWdRootItem>(nullptr);
        GroupChain chain(r.get(), depth, logs);
        ChangeLog& rootLog = Log(r.get());

        TWdCustomItem* deepest = chain.groups.back();
        NewItem(deepest, "x");
        // The deepest group hears it itself, then eleven relays at most (depths 1 to 11).
        for (int level = depth; level >= 1 && depth - level <= 11; --level) {
            const ChangeLog& log = *chain.logs[static_cast<std::size_t>(level - 1)];
            ASSERT_EQ(log.lines.size(), 3u) << "g" << level;
            EXPECT_EQ(log.lines[1], "Inserted(0,x)");
            EXPECT_EQ(log.ancestors[1], deepest);
            EXPECT_EQ(log.relayed[1], level != depth);
        }
        EXPECT_EQ(rootLog.lines.size(), depth == 11 ? 3u : 0u);
    }
}

TEST_F(WdItemTest, ChangesRelayToAnInlineGroupThatLinksTheList) {
    TWdSubmenuItem* source = new TWdSubmenuItem(nullptr);
    source->SetName("source");
    auto* link = new TWdSubmenuItem(nullptr);
    link->SetName("link");
    link->SetItemStyle(link->ItemStyle() | styInlineGroup);
    root->Add(link);
    link->SetLinkSubitems(source);
    ChangeLog& log = Log(root.get());

    NewItem(source, "x");
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[1], "Inserted(0,x)");
    EXPECT_EQ(log.ancestors[1], link);
    EXPECT_TRUE(log.relayed[1]);
    delete source;
}

// ---- links, options, groups

TEST_F(WdItemTest, LinkSubitemsToItselfReadsNilAndAFreedTargetIsForgotten) {
    auto* sub = new TWdSubmenuItem(nullptr);
    root->Add(sub);
    sub->SetLinkSubitems(sub);
    EXPECT_EQ(sub->LinkSubitems(), nullptr);
    EXPECT_EQ(TWdCustomItem::SubitemSource(sub), sub);

    auto* target = new TWdSubmenuItem(nullptr);
    ChangeLog& log = Log(sub);
    sub->SetLinkSubitems(target);
    EXPECT_EQ(TWdCustomItem::SubitemSource(sub), target);
    EXPECT_EQ(target->LinkParents(), (std::vector<TWdCustomItem*>{sub}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Replaced"}));

    delete target;
    EXPECT_EQ(sub->LinkSubitems(), nullptr);

    // The other way round: a freed linker leaves its target's link parents.
    auto target2 = std::make_unique<TWdSubmenuItem>(nullptr);
    auto* linker = new TWdSubmenuItem(nullptr);
    linker->SetLinkSubitems(target2.get());
    delete linker;
    EXPECT_TRUE(target2->LinkParents().empty());
}

TEST_F(WdItemTest, OptionsNormaliseAndInherit) {
    const TWdItemOptions size = OptionBit(wdoToolbarSize);
    const TWdItemOptions style = OptionBit(wdoToolbarStyle);
    const TWdItemOptions hint = OptionBit(wdoShowHint);
    const TWdItemOptions def = OptionBit(wdoDefault);

    root->SetOptions(size);
    EXPECT_EQ(root->Options(), 0);
    root->SetOptions(size | style);
    EXPECT_EQ(root->Options(), size | style);

    root->SetOptions(def | hint | style);
    TWdItem* child = NewItem(root.get(), "child");
    TWdItem* grandchild = NewItem(child, "grandchild");
    EXPECT_EQ(child->EffectiveOptions(), hint | style);
    EXPECT_EQ(grandchild->EffectiveOptions(), hint | style);

    // A mask that removes the style takes the size the child asked for with it.
    child->SetOptions(size);
    child->SetMaskOptions(style);
    EXPECT_EQ(child->EffectiveOptions(), hint);
    EXPECT_EQ(grandchild->EffectiveOptions(), hint);

    child->SetInheritOptions(false);
    EXPECT_EQ(child->EffectiveOptions(), 0);
    EXPECT_EQ(grandchild->EffectiveOptions(), 0);
}

TEST_F(WdItemTest, OnlyOptionsThatChangeTheLookNotifyAResize) {
    TWdItem* child = NewItem(root.get(), "child");
    ChangeLog& log = Log(root.get());
    root->SetOptions(OptionBit(wdoShowHint));
    EXPECT_TRUE(log.lines.empty());
    root->SetOptions(OptionBit(wdoShowHint) | OptionBit(wdoNoRotation));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Resize(child)"}));
    EXPECT_EQ(child->EffectiveOptions(), OptionBit(wdoShowHint) | OptionBit(wdoNoRotation));
}

TEST_F(WdItemTest, CheckingAGroupedItemUnchecksItsGroupOnly) {
    struct Case {
        int group;
        bool siblingInGroupChecked;
    };
    for (const Case& c : {Case{3, false}, Case{0, true}}) {
        SCOPED_TRACE(c.group);
        auto r = std::make_unique<TWdRootItem>(nullptr);
        TWdItem* a = NewItem(r.get(), "a");
        TWdItem* same = NewItem(r.get(), "same");
        TWdItem* other = NewItem(r.get(), "other");
        a->SetGroupIndex(c.group);
        same->SetGroupIndex(c.group);
        other->SetGroupIndex(4);
        same->SetChecked(true);
        other->SetChecked(true);
        a->SetChecked(true);
        EXPECT_TRUE(a->Checked());
        EXPECT_EQ(same->Checked(), c.siblingInGroupChecked);
        EXPECT_TRUE(other->Checked());
    }
    // Joining a group while checked unchecks the group.
    TWdItem* a = NewItem(root.get(), "a");
    TWdItem* b = NewItem(root.get(), "b");
    a->SetGroupIndex(5);
    a->SetChecked(true);
    b->SetChecked(true);
    b->SetGroupIndex(5);
    EXPECT_FALSE(a->Checked());
}

TEST_F(WdItemTest, ShortCutText) {
    const TShortCut ctrlS = ShortCut('S', ShiftBit(ssCtrl));
    struct Case {
        const char* caption;
        TShortCut shortCut;
        std::string expected;
    };
    const Case cases[] = {
        {"Save\tCtrl+Alt+S\tx", ctrlS, "Ctrl+Alt+S\tx"},
        {"Save", ctrlS, ShortCutToText(ctrlS)},
        {"Save", 0, ""},
    };
    for (const Case& c : cases) {
        TWdItem item(nullptr);
        item.SetCaption(c.caption);
        item.SetShortCut(c.shortCut);
        EXPECT_EQ(item.ShortCutText(), c.expected) << c.caption;
    }
    EXPECT_FALSE(ShortCutToText(ctrlS).empty());
}

TEST_F(WdItemTest, SettersNotifyOnlyRealChanges) {
    TWdItem* item = NewItem(root.get(), "i");
    ChangeLog& log = Log(root.get());
    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"caption", [&] { item->SetCaption("Open"); }, {"Resize(i)"}},
        {"same caption", [&] { item->SetCaption("Open"); }, {}},
        {"checked", [&] { item->SetChecked(true); }, {"Repaint(i)"}},
        {"enabled", [&] { item->SetEnabled(false); }, {"Repaint(i)"}},
        {"first image", [&] { item->SetImageIndex(2); }, {"Resize(i)"}},
        {"other image", [&] { item->SetImageIndex(3); }, {"Repaint(i)"}},
        {"no image", [&] { item->SetImageIndex(-1); }, {"Resize(i)"}},
        {"visible", [&] { item->SetVisible(false); }, {"Resize(i)"}},
        {"display mode", [&] { item->SetDisplayMode(nbdmTextOnly); }, {"Resize(i)"}},
        {"name", [&] { item->SetName("j"); }, {"Name(j)"}},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        c.set();
        EXPECT_EQ(log.lines, c.expected) << c.what;
    }
}

TEST_F(WdItemTest, ImageListsNotifyAndAreForgottenWhenFreed) {
    auto* sub = new TWdSubmenuItem(nullptr);
    sub->SetName("s");
    root->Add(sub);
    ChangeLog& rootLog = Log(root.get());
    ChangeLog& subLog = Log(sub);
    auto* images = new TImageList(nullptr);
    images->SetSize(16, 16);

    sub->SetImages(images);
    EXPECT_EQ(rootLog.lines, (std::vector<std::string>{"Resize(s)"}));
    rootLog.lines.clear();
    images->SetSize(20, 20); // a new size: the item's size changes
    EXPECT_EQ(rootLog.lines, (std::vector<std::string>{"Resize(s)"}));

    sub->SetSubMenuImages(images);
    EXPECT_EQ(subLog.lines, (std::vector<std::string>{"SubImages"}));

    delete images;
    EXPECT_EQ(sub->Images(), nullptr);
    EXPECT_EQ(sub->SubMenuImages(), nullptr);
}

// ---- clicks and actions

TEST_F(WdItemTest, ClickRunsOnClickTogglesAutoCheckAndSkipsDisabledItems) {
    TWdItem* item = NewItem(root.get(), "i");
    std::vector<TObject*> senders;
    item->OnClick = [&](TObject* s) { senders.push_back(s); };
    item->SetAutoCheck(true);
    item->Click();
    EXPECT_TRUE(item->Checked());
    EXPECT_EQ(senders, (std::vector<TObject*>{item}));
    item->SetEnabled(false);
    item->Click();
    EXPECT_TRUE(item->Checked());
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(WdItemTest, AnActionGivesItsValuesWhileTheItemShowsThem) {
    TAction action(nullptr);
    action.SetCaption("Print");
    action.SetImageIndex(4);
    std::vector<TObject*> executed;
    action.OnExecute = [&](TObject* s) { executed.push_back(s); };

    TWdItem* item = NewItem(root.get(), "i");
    item->SetAction(&action);
    EXPECT_EQ(item->Caption(), "Print");
    EXPECT_EQ(item->ImageIndex(), 4);
    const TPropInfo* caption = GetPropInfo(*item, "Caption");
    const TPropInfo* onClick = GetPropInfo(*item, "OnClick");
    EXPECT_FALSE(caption->IsStored(*item)); // linked: the action stores it
    EXPECT_FALSE(onClick->IsStored(*item));

    action.SetEnabled(false);
    EXPECT_FALSE(item->Enabled());
    action.SetEnabled(true);

    // Clicking runs the action, not a copy of its handler.
    item->Click();
    EXPECT_EQ(executed, (std::vector<TObject*>{&action}));

    // An item given its own caption keeps it when the action changes.
    item->SetCaption("Mine");
    EXPECT_TRUE(caption->IsStored(*item));
    action.SetCaption("Print all");
    EXPECT_EQ(item->Caption(), "Mine");

    // An own OnClick runs instead of the action.
    std::vector<TObject*> own;
    item->OnClick = [&](TObject* s) { own.push_back(s); };
    item->Click();
    EXPECT_EQ(own, (std::vector<TObject*>{item}));
    EXPECT_EQ(executed.size(), 1u);
    item->SetAction(nullptr);
    EXPECT_EQ(item->ActionLink(), nullptr);
}

// The short cut and help topic come from the action like the other properties: a command bound
// to an action with a short cut answers that key, and follows the action while it shows its value.
TEST_F(WdItemTest, AnActionGivesItsShortCutAndHelpTopic) {
    const TShortCut ctrlP = ShortCut('P', ShiftBit(ssCtrl));
    const TShortCut ctrlQ = ShortCut('Q', ShiftBit(ssCtrl));
    struct Case {
        bool loading;    // applied with the default check
        TShortCut own;   // the item's short cut before the action is set
        TShortCut taken; // what the item shows then
    };
    for (const Case c : {Case{false, 0, ctrlP}, Case{false, ctrlQ, ctrlP}, Case{true, 0, ctrlP},
                         Case{true, ctrlQ, ctrlQ}}) {
        SCOPED_TRACE(testing::Message() << "loading " << c.loading << " own " << c.own);
        TAction action(nullptr);
        action.SetShortCut(ctrlP);
        action.SetHelpContext(42);
        int runs = 0;
        action.OnExecute = [&](TObject*) { ++runs; };
        TWdItem* item = NewItem(root.get(), "i");
        item->SetShortCut(c.own);
        if (c.loading) action.BeginLoading();
        item->SetAction(&action);
        if (c.loading) action.EndLoading();
        EXPECT_EQ(item->ShortCut(), c.taken);
        EXPECT_EQ(item->HelpContext(), 42);
        EXPECT_EQ(GetPropInfo(*item, "ShortCut")->IsStored(*item), c.taken != ctrlP);
        EXPECT_FALSE(GetPropInfo(*item, "HelpContext")->IsStored(*item));

        const std::uint16_t key = c.taken == ctrlP ? 'P' : 'Q';
        EXPECT_TRUE(root->TryShortCut(key, ShiftBit(ssCtrl)));
        EXPECT_EQ(runs, 1);

        // A change of the action reaches only an item that shows the action's value.
        action.SetShortCut(ShortCut('R', ShiftBit(ssCtrl)));
        action.SetHelpContext(7);
        EXPECT_EQ(item->ShortCut(), c.taken == ctrlP ? ShortCut('R', ShiftBit(ssCtrl)) : ctrlQ);
        EXPECT_EQ(item->HelpContext(), 7);
        delete item;
    }
}

TEST_F(WdItemTest, ALoadingActionFillsOnlyDefaultsAndAFreedActionIsForgotten) {
    auto* action = new TAction(nullptr);
    action->SetCaption("Print");
    action->SetHint("Prints");
    TWdItem* item = NewItem(root.get(), "i");
    item->SetCaption("Mine");
    action->BeginLoading();
    item->SetAction(action);
    EXPECT_EQ(item->Caption(), "Mine");
    EXPECT_EQ(item->Hint(), "Prints");
    delete action;
    EXPECT_EQ(item->Action(), nullptr);
    EXPECT_EQ(item->ActionLink(), nullptr);
    item->Click(); // nothing left to run, and no crash
}

// ---- click queue

TEST_F(WdItemTest, AQueuedClickOfAFreedItemIsDroppedAndItsSlotNotReused) {
    TWdItem* a = NewItem(root.get(), "a");
    TWdItem* b = NewItem(root.get(), "b");
    int aClicks = 0, bClicks = 0;
    a->OnClick = [&](TObject*) { ++aClicks; };
    b->OnClick = [&](TObject*) { ++bClicks; };

    QueueClick(a);
    delete a;
    QueueClick(b);
    EXPECT_EQ(WdClickQueueSlotCount(), 2); // the dead slot waits for its own message
    Application()->ProcessMessages();
    EXPECT_EQ(aClicks, 0);
    EXPECT_EQ(bClicks, 1);
    EXPECT_EQ(WdClickQueueSlotCount(), 0);

    // Free slots are reused.
    QueueClick(b);
    EXPECT_EQ(WdClickQueueSlotCount(), 1);
    Application()->ProcessMessages();
    EXPECT_EQ(bClicks, 2);
}

TEST_F(WdItemTest, AFailingQueuedClickReachesTheHandlerAndTheQueueGoesOn) {
    auto* reporter = new TRecordingReporter;
    TScopedReporter scope{std::unique_ptr<TMessageReporter>(reporter)};
    TWdItem* failing = NewItem(root.get(), "f");
    TWdItem* next = NewItem(root.get(), "n");
    failing->OnClick = [](TObject*) { throw EWdItemError("Export failed"); };
    int nextClicks = 0;
    next->OnClick = [&](TObject*) { ++nextClicks; };

    QueueClick(failing);
    QueueClick(next);
    Application()->ProcessMessages();
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_TRUE(reporter->Boxes[0].IsErrorBox);
    EXPECT_NE(reporter->Boxes[0].Text.find("Export failed"), std::string::npos);
    EXPECT_EQ(nextClicks, 1);
}

struct AccClient : TWdClickQueueClient {
    std::vector<int> flags;
    void QueuedCallArrived(int flag) override { flags.push_back(flag); }
};

TEST_F(WdItemTest, QueueClientsGetTheirFlagAndTheQueueEndsWithTheLastMember) {
    const int before = WdLiveMemberCount();
    {
        AccClient client;
        EXPECT_EQ(WdLiveMemberCount(), before + 1);
        QueueClick(&client, 7);
        Application()->ProcessMessages();
        EXPECT_EQ(client.flags, (std::vector<int>{7}));
    }
    EXPECT_EQ(WdLiveMemberCount(), before);

    // With every member gone the queue goes too; its late messages find nothing.
    TWdItem* item = NewItem(root.get(), "i");
    QueueClick(item);
    root.reset();
    EXPECT_EQ(WdLiveMemberCount(), before - 1); // the fixture's root is gone as well
    Application()->ProcessMessages();
    if (WdLiveMemberCount() == 0) {
        EXPECT_EQ(WdClickQueueSlotCount(), 0);
    }
}

// ---- shortcuts

TEST_F(WdItemTest, TryShortCutFiresThePopupsOnTheWayThenClicks) {
    const TShortCut ctrlE = ShortCut('E', ShiftBit(ssCtrl));
    auto* sub = new TWdSubmenuItem(nullptr);
    root->Add(sub);
    TWdItem* target = NewItem(sub, "export");
    target->SetShortCut(ctrlE);
    std::vector<std::string> events;
    sub->OnPopup = [&](TWdCustomItem*, bool) { events.push_back("popup"); };
    target->OnClick = [&](TObject*) { events.push_back("click"); };

    EXPECT_TRUE(root->TryShortCut('E', ShiftBit(ssCtrl)));
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "click"}));
    EXPECT_FALSE(root->TryShortCut('F', ShiftBit(ssCtrl)));

    target->SetEnabled(false);
    EXPECT_FALSE(root->TryShortCut('E', ShiftBit(ssCtrl)));
    target->SetEnabled(true);
    sub->SetEnabled(false);
    EXPECT_FALSE(root->TryShortCut('E', ShiftBit(ssCtrl)));
}

TEST_F(WdItemTest, TryShortCutEndsWhenOnPopupKeepsMovingTheItem) {
    auto* reporter = new TRecordingReporter;
    TScopedReporter scope{std::unique_ptr<TMessageReporter>(reporter)};
    auto* a = new TWdSubmenuItem(nullptr);
    auto* b = new TWdSubmenuItem(nullptr);
    root->Add(a);
    root->Add(b);
    TWdItem* target = NewItem(a, "x");
    target->SetShortCut(ShortCut('X', 0));
    int clicks = 0;
    target->OnClick = [&](TObject*) { ++clicks; };
    // Each submenu hands the item over to the other one as it opens.
    a->OnPopup = [&](TWdCustomItem*, bool) {
        a->Remove(target);
        b->Add(target);
    };
    b->OnPopup = [&](TWdCustomItem*, bool) {
        b->Remove(target);
        a->Add(target);
    };
    EXPECT_FALSE(root->TryShortCut('X', 0));
    EXPECT_EQ(clicks, 0);

    // A failing OnPopup is reported and the command still runs.
    b->OnPopup = nullptr;
    a->OnPopup = [](TWdCustomItem*, bool) { throw EWdItemError("popup failed"); };
    if (target->Parent() != a) {
        target->Parent()->Remove(target);
        a->Add(target);
    }
    EXPECT_TRUE(root->TryShortCut('X', 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(reporter->Boxes.size(), 1u);
}

TEST_F(WdItemTest, ShortCutSearchEndsOnLinksThatLoop) {
    auto* a = new TWdSubmenuItem(nullptr);
    auto* b = new TWdSubmenuItem(nullptr);
    root->Add(a);
    auto* toB = new TWdSubmenuItem(nullptr);
    a->Add(toB);
    toB->SetLinkSubitems(b);
    auto* toA = new TWdSubmenuItem(nullptr);
    b->Add(toA);
    toA->SetLinkSubitems(a);
    EXPECT_FALSE(root->TryShortCut('Q', 0));
    delete b;
}

// ---- kinds and streaming

TEST_F(WdItemTest, KindsStartWithTheirStyles) {
    TWdSubmenuItem sub(nullptr);
    TWdSeparatorItem sep(nullptr);
    TWdControlItem ctl(nullptr);
    EXPECT_EQ(root->ItemStyle(), 0x1802);
    EXPECT_EQ(sub.ItemStyle(), 0x1803);
    EXPECT_EQ(sep.ItemStyle(), 0x0014);
    EXPECT_EQ(ctl.ItemStyle(), 0x1810);
    sub.SetDropdownCombo(true);
    EXPECT_TRUE(sub.ItemStyle() & stySplitButton);
    EXPECT_TRUE(root->Enabled() && root->Visible() && root->InheritOptions());
    EXPECT_EQ(root->ImageIndex(), -1);
}

TEST_F(WdItemTest, AControlItemFreesItsControlUnlessToldNot) {
    struct Case {
        bool dontFree;
        bool expectFreed;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        auto* control = new TCustomControl(nullptr);
        auto* watcher = new TWdControlItem(nullptr); // hears of the control's end
        watcher->SetControl(control);
        {
            TWdControlItem item(nullptr, control);
            item.DontFreeControl = c.dontFree;
        }
        EXPECT_EQ(watcher->Control() == nullptr, c.expectFreed);
        watcher->DontFreeControl = true;
        if (!c.expectFreed) delete control;
        EXPECT_EQ(watcher->Control(), nullptr);
        delete watcher;
    }
}

struct Container : TComponent, IWdItemContainer {
    Container() : TComponent(nullptr) { items.SetParentComponentField(this); }
    TWdCustomItem* GetItems() override { return &items; }
    TWdRootItem items{nullptr};
};

TEST_F(WdItemTest, StreamingHooksPlaceChildren) {
    Container toolbar;
    auto* a = new TWdItem(nullptr);
    a->SetParentComponent(&toolbar);
    EXPECT_EQ(a->Parent(), &toolbar.items);
    EXPECT_EQ(a->GetParentComponent(), &toolbar);

    auto* sub = new TWdSubmenuItem(nullptr);
    sub->SetParentComponent(&toolbar);
    a->SetParentComponent(sub); // moves
    EXPECT_EQ(toolbar.items.Count(), 1);
    EXPECT_EQ(a->GetParentComponent(), sub);

    TWdItem* b = NewItem(sub, "b");
    sub->SetChildOrder(b, 0);
    std::vector<TComponent*> children;
    sub->GetChildren([&](TComponent* c) { children.push_back(c); }, nullptr);
    EXPECT_EQ(children, (std::vector<TComponent*>{b, a}));
}

TEST_F(WdItemTest, KindsPublishTheirOwnPropertiesAndAreCreatedByName) {
    RegisterWdItemClasses();
    std::unique_ptr<TPersistent> made(FindClass("TWdSubmenuItem").Create(nullptr));
    auto* sub = dynamic_cast<TWdSubmenuItem*>(made.get());
    ASSERT_NE(sub, nullptr);
    SetPropText(*sub, "Options", "[wdoToolbarSize,wdoShowHint]");
    EXPECT_EQ(sub->Options(), OptionBit(wdoShowHint));
    SetPropText(*sub, "DropdownCombo", "True");
    EXPECT_TRUE(sub->DropdownCombo());

    struct Case {
        const char* cls;
        const char* prop;
        bool published;
    };
    const Case cases[] = {
        {"TWdItem", "Caption", true},
        {"TWdItem", "DropdownCombo", false},
        {"TWdItem", "OnPopup", false},
        {"TWdSubmenuItem", "LinkSubitems", true},
        {"TWdSubmenuItem", "SubMenuImages", true},
        {"TWdSeparatorItem", "Blank", true},
        {"TWdSeparatorItem", "Caption", false},
        {"TWdControlItem", "Control", true},
        {"TWdRootItem", "Caption", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPropInfo(FindClass(c.cls), c.prop) != nullptr, c.published)
            << c.cls << "." << c.prop;
}

} // namespace
