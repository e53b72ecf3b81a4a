#include "platform/core/component_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/core/tests/expect_error.h"
#include "testing/mutator.h"
#include "platform/core/tests/stream_bytes.h"

// A small control tree: controls stand in a panel (their streaming parent) whatever their
// owner, a panel frees the controls standing in it, and a frame owns its own controls.
namespace {

std::vector<std::string>& LoadLog() {
    static std::vector<std::string> log;
    return log;
}

} // namespace

class TCsPanel;

class TCsControl : public TComponent {
    LUMETRA_CLASS(TCsControl, TComponent)
public:
    explicit TCsControl(TComponent* owner) : TComponent(owner) {}
    ~TCsControl() override;
    static void RegisterProperties(TClassBuilder<TCsControl>& b) {
        b.Add("Caption", &TCsControl::Caption, &TCsControl::SetCaption);
        b.Add("Target", &TCsControl::Target, &TCsControl::SetTarget);
    }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v) { caption_ = v; }
    TComponent* Target() const { return target_; }
    void SetTarget(TComponent* v) {
        if (v == target_) return;
        if (target_) target_->RemoveFreeNotification(this);
        target_ = v;
        if (target_) target_->FreeNotification(this);
    }
    TCsPanel* Panel() const { return panel_; }
    void SetPanel(TCsPanel* panel);

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* value) override;

    // Records the name, whether it still loads, and its target as Loaded finds it.
    void Loaded() override {
        LoadLog().push_back(Name() + (HasState(csLoading) ? "" : "!") + "->" +
                            (target_ ? target_->Name() : "-"));
        TComponent::Loaded();
    }

protected:
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == TOperation::opRemove && component == target_) target_ = nullptr;
        TComponent::Notification(component, operation);
    }

private:
    std::string caption_;
    TComponent* target_ = nullptr;
    TCsPanel* panel_ = nullptr;
};

class TCsItem : public TCsControl {
    LUMETRA_CLASS(TCsItem, TCsControl)
public:
    explicit TCsItem(TComponent* owner) : TCsControl(owner) {}
    static void RegisterProperties(TClassBuilder<TCsItem>& b) {
        b.Add("Value", &TCsItem::Value, &TCsItem::SetValue);
    }
    double Value() const { return value_; }
    void SetValue(double v) { value_ = v; }

private:
    double value_ = 0;
};

class TCsPanel : public TCsControl {
    LUMETRA_CLASS(TCsPanel, TCsControl)
public:
    explicit TCsPanel(TComponent* owner) : TCsControl(owner) {}
    ~TCsPanel() override {
        Destroying();
        while (!controls_.empty())
            delete controls_.back();
    }
    static void RegisterProperties(TClassBuilder<TCsPanel>& b) {
        b.Add("Width", &TCsPanel::Width, &TCsPanel::SetWidth).Default(100);
        b.Add("MaximumVisibleItemCount", &TCsPanel::MaxItems, &TCsPanel::SetMaxItems).Default(0);
    }
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; }
    int MaxItems() const { return maxItems_; }
    void SetMaxItems(int v) { maxItems_ = v; }

    std::vector<int> Samples;
    std::vector<std::uint8_t> Blob;
    bool WritingSeen = false;

    void DefineProperties(TFiler& filer) override {
        TCsControl::DefineProperties(filer);
        if (dynamic_cast<TWriter*>(&filer)) WritingSeen = HasState(csWriting);
        filer.DefineProperty(
            "Samples",
            [this](TReader& r) {
                Samples.clear();
                r.ReadListBegin();
                while (!r.EndOfList())
                    Samples.push_back(r.ReadInteger());
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (int v : Samples)
                    w.WriteInteger(v);
                w.WriteListEnd();
            },
            !Samples.empty());
        filer.DefineBinaryProperty(
            "Blob",
            [this](TStream& s) {
                Blob.resize(static_cast<std::size_t>(s.Size()));
                s.ReadBuffer(Blob.data(), s.Size());
            },
            [this](TStream& s) {
                s.WriteBuffer(Blob.data(), static_cast<std::int64_t>(Blob.size()));
            },
            !Blob.empty());
    }

    const std::vector<TCsControl*>& Controls() const { return controls_; }
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override {
        for (TCsControl* c : controls_)
            if (c->Owner() == root) proc(c);
    }

private:
    friend class TCsControl;
    std::vector<TCsControl*> controls_;
    int width_ = 100;
    int maxItems_ = 0;
};

// Owns the controls it holds, so they are named within it.
class TCsFrame : public TCsPanel {
    LUMETRA_CLASS(TCsFrame, TCsPanel)
public:
    explicit TCsFrame(TComponent* owner) : TCsPanel(owner) {}
    TComponent* GetChildOwner() override { return this; }
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent*) override {
        for (TCsControl* c : Controls())
            if (c->Owner() == this) proc(c);
    }
};

TCsControl::~TCsControl() {
    SetTarget(nullptr);
    SetPanel(nullptr);
}

void TCsControl::SetPanel(TCsPanel* panel) {
    if (panel == panel_) return;
    if (panel_) std::erase(panel_->controls_, this);
    panel_ = panel;
    if (panel_) panel_->controls_.push_back(this);
}

TComponent* TCsControl::GetParentComponent() const {
    return panel_;
}

void TCsControl::SetParentComponent(TComponent* value) {
    if (auto* panel = dynamic_cast<TCsPanel*>(value)) SetPanel(panel);
}

namespace {

using namespace std::string_literals;

void Load(TMemoryStream& s, const std::string& bytes) {
    s.Clear();
    s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    s.SetPosition(0);
}

std::string Hex(const std::string& bytes) {
    TMemoryStream s;
    Load(s, bytes);
    return StreamToHex(s);
}

std::string Fixture(const std::string& name) {
    return ReadFileBytes(std::string(LUMETRA_TESTDATA_DIR) + "/" + name);
}

template <class T> T* Make(TComponent* owner, const std::string& name, TCsPanel* panel) {
    auto* c = new T(owner);
    c->SetName(name);
    if (panel) c->SetPanel(panel);
    return c;
}

class ComponentStream : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterClasses<TCsItem, TCsPanel, TCsFrame>();
        LoadLog().clear();
    }

    // Form1 holds Item1, Panel2 (holding Item2, owned by Form1) and Frame1 (holding and
    // owning Item3); references go forward, back, to the root and into the frame.
    static void BuildTree(TCsPanel& root) {
        root.SetName("Form1");
        root.SetCaption("Ward 3");
        root.SetWidth(300);
        root.SetMaxItems(12);
        root.Samples = {1, 2, 70000};
        root.Blob = {0xDE, 0xAD, 0xBE, 0xEF};
        auto* item1 = Make<TCsItem>(&root, "Item1", &root);
        item1->SetCaption("first");
        item1->SetTarget(&root);
        item1->SetValue(2.5);
        auto* panel2 = Make<TCsPanel>(&root, "Panel2", &root);
        panel2->SetCaption("中文");
        auto* item2 = Make<TCsItem>(&root, "Item2", panel2);
        item2->SetTarget(item1);
        item2->SetValue(7);
        auto* frame1 = Make<TCsFrame>(&root, "Frame1", &root);
        auto* item3 = Make<TCsItem>(frame1, "Item3", frame1);
        item3->SetTarget(item2);
        item3->SetValue(-0.125);
        root.SetTarget(item3);
    }

    // What BuildTree made, as read back into root.
    static void ExpectTree(TCsPanel& root) {
        EXPECT_EQ(root.Name(), "Form1");
        EXPECT_EQ(root.Caption(), "Ward 3");
        EXPECT_EQ(root.Width(), 300);
        EXPECT_EQ(root.MaxItems(), 12);
        EXPECT_EQ(root.Samples, (std::vector<int>{1, 2, 70000}));
        EXPECT_EQ(root.Blob, (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
        ASSERT_EQ(root.ComponentCount(), 4);
        auto* item1 = dynamic_cast<TCsItem*>(root.FindComponent("Item1"));
        auto* panel2 = dynamic_cast<TCsPanel*>(root.FindComponent("Panel2"));
        auto* item2 = dynamic_cast<TCsItem*>(root.FindComponent("Item2"));
        auto* frame1 = dynamic_cast<TCsFrame*>(root.FindComponent("Frame1"));
        ASSERT_TRUE(item1 && panel2 && item2 && frame1);
        auto* item3 = dynamic_cast<TCsItem*>(frame1->FindComponent("Item3"));
        ASSERT_TRUE(item3);
        EXPECT_EQ(root.Controls(), (std::vector<TCsControl*>{item1, panel2, frame1}));
        EXPECT_EQ(panel2->Controls(), (std::vector<TCsControl*>{item2}));
        EXPECT_EQ(frame1->Controls(), (std::vector<TCsControl*>{item3}));
        EXPECT_EQ(item1->Caption(), "first");
        EXPECT_EQ(panel2->Caption(), "中文");
        EXPECT_EQ(item1->Value(), 2.5);
        EXPECT_EQ(item2->Value(), 7);
        EXPECT_EQ(item3->Value(), -0.125);
        EXPECT_EQ(root.Target(), item3);
        EXPECT_EQ(item1->Target(), &root);
        EXPECT_EQ(item2->Target(), item1);
        EXPECT_EQ(item3->Target(), item2);
        for (TComponent* c : {static_cast<TComponent*>(&root), static_cast<TComponent*>(item1),
                              static_cast<TComponent*>(panel2), static_cast<TComponent*>(item2),
                              static_cast<TComponent*>(frame1), static_cast<TComponent*>(item3)})
            EXPECT_FALSE(c->HasState(csLoading | csReading | csWriting)) << c->Name();
    }

    // Every component under root, recursively through owners, with no loading state left,
    // and every control standing in a panel that is alive.
    static void ExpectSettled(TComponent& root) {
        EXPECT_FALSE(root.HasState(csLoading | csReading)) << root.Name();
        if (auto* panel = dynamic_cast<TCsPanel*>(&root)) {
            for (TCsControl* c : panel->Controls())
                EXPECT_EQ(c->Panel(), panel);
        }
        for (int i = 0; i < root.ComponentCount(); ++i)
            ExpectSettled(*root.Components(i));
    }
};

TEST_F(ComponentStream, TreeWritesAsTheIndependentWriterDoesAndReadsBack) {
    const std::string fixture = Fixture("component_tree.bin");
    TCsPanel source(nullptr);
    BuildTree(source);
    TMemoryStream written;
    WriteComponentToStream(written, source);
    EXPECT_EQ(StreamToHex(written), Hex(fixture));
    EXPECT_TRUE(source.WritingSeen);
    EXPECT_FALSE(source.HasState(csWriting));

    // Into a new root made from the class name, and into an existing one.
    written.SetPosition(0);
    std::unique_ptr<TComponent> created(ReadComponentFromStream(written, nullptr));
    auto* root = dynamic_cast<TCsPanel*>(created.get());
    ASSERT_TRUE(root);
    ExpectTree(*root);
    // Read order; each still loading, with its references already fixed up.
    EXPECT_EQ(LoadLog(), (std::vector<std::string>{"Form1->Item3", "Item1->Form1", "Panel2->-",
                                                   "Item2->Item1", "Frame1->-", "Item3->Item2"}));

    TCsPanel existing(nullptr);
    written.SetPosition(0);
    EXPECT_EQ(ReadComponentFromStream(written, &existing), &existing);
    ExpectTree(existing);

    TMemoryStream again;
    WriteComponentToStream(again, existing);
    EXPECT_EQ(StreamBytes(again), fixture);
}

TEST_F(ComponentStream, OtherEncodingsOfTheSameTreeLoad) {
    const std::string variants = Fixture("component_variants.bin");
    TMemoryStream s;
    Load(s, variants);
    TCsPanel root(nullptr);
    ReadComponentFromStream(s, &root);
    ExpectTree(root);
    EXPECT_EQ(s.Position(), s.Size());

    // The decoded tree keeps the encodings: back to the same bytes.
    s.SetPosition(0);
    const TStreamComponent tree = ComponentBinaryToTree(s);
    EXPECT_EQ(tree.Children[1].Flags, ffChildPos);
    EXPECT_EQ(tree.Children[1].ChildPos, 1);
    TMemoryStream encoded;
    TreeToComponentBinary(tree, encoded);
    EXPECT_EQ(StreamBytes(encoded), variants);
}

TEST_F(ComponentStream, TextFormShowsTheTree) {
    TMemoryStream s;
    Load(s, Fixture("component_tree.bin"));
    const std::string text = ComponentTreeToText(ComponentBinaryToTree(s));
    EXPECT_EQ(text, "object Form1: TCsPanel\n"
                    "  Caption = 'Ward 3'\n"
                    "  Target = Frame1.Item3\n"
                    "  Width = 300\n"
                    "  MaximumVisibleItemCount = 12\n"
                    "  Samples = (1 2 70000)\n"
                    "  Blob = {DEADBEEF}\n"
                    "  object Item1: TCsItem\n"
                    "    Caption = 'first'\n"
                    "    Target = Owner\n"
                    "    Value = 2.5\n"
                    "  end\n"
                    "  object Panel2: TCsPanel\n"
                    "    Caption = '中文'\n"
                    "    object Item2: TCsItem\n"
                    "      Target = Item1\n"
                    "      Value = 7\n"
                    "    end\n"
                    "  end\n"
                    "  object Frame1: TCsFrame\n"
                    "    object Item3: TCsItem\n"
                    "      Target = Item2\n"
                    "      Value = -0.125\n"
                    "    end\n"
                    "  end\n"
                    "end\n");
}

TEST_F(ComponentStream, ReadingIntoATreeReusesChildrenOfTheSameName) {
    TCsPanel source(nullptr);
    BuildTree(source);
    TMemoryStream s;
    WriteComponentToStream(s, source);

    TCsPanel root(nullptr);
    auto* item1 = Make<TCsItem>(&root, "ITEM1", &root);
    item1->SetValue(99);
    s.SetPosition(0);
    ReadComponentFromStream(s, &root);
    ExpectTree(root);
    EXPECT_EQ(root.FindComponent("Item1"), item1);
    EXPECT_EQ(item1->Name(), "Item1");

    // A name taken by a component of another class is not silently read into.
    TCsPanel other(nullptr);
    Make<TCsPanel>(&other, "Item1", &other);
    s.SetPosition(0);
    EXPECT_THROW(ReadComponentFromStream(s, &other), EReadError);
    EXPECT_EQ(other.ComponentCount(), 1);
    ExpectSettled(other);
}

TEST_F(ComponentStream, ARootReadIntoAnOwnerWithThatNameIsRenamed) {
    TCsPanel source(nullptr);
    source.SetName("Form1");
    TMemoryStream s;
    WriteComponentToStream(s, source);

    TComponent holder(nullptr);
    Make<TCsPanel>(&holder, "Form1", nullptr);
    Make<TCsPanel>(&holder, "Form1_1", nullptr);
    auto* fresh = Make<TCsPanel>(&holder, "", nullptr);
    s.SetPosition(0);
    ReadComponentFromStream(s, fresh);
    EXPECT_EQ(fresh->Name(), "Form1_2");
}

TEST_F(ComponentStream, UnknownClassLeavesNothingHalfRead) {
    // Panel2 gets a third child of a class nobody registered, after Item2.
    std::string bytes = Fixture("component_tree.bin");
    const std::string item2End = "\x05Value\x05"s;
    const std::size_t at = bytes.find(item2End, bytes.find("Item2"));
    ASSERT_NE(at, std::string::npos);
    const std::size_t afterItem2 = at + item2End.size() + 10 + 2; // value, both end markers
    bytes.insert(afterItem2, "\x02TX\x02X1\x00\x00"s);

    TMemoryStream s;
    Load(s, bytes);
    TCsPanel root(nullptr);
    EXPECT_THROW(ReadComponentFromStream(s, &root), EClassNotFound);
    s.SetPosition(0);
    EXPECT_EQ(MessageOf([&] { ReadComponentFromStream(s, nullptr); }), "Class TX not found");
    // Panel2 failed with its child, so both are gone; Item1 was read before and stays, and
    // the root keeps its own properties but not the references still waiting.
    EXPECT_EQ(root.ComponentCount(), 1);
    ASSERT_NE(root.FindComponent("Item1"), nullptr);
    EXPECT_EQ(root.Controls().size(), 1u);
    EXPECT_EQ(root.Caption(), "Ward 3");
    EXPECT_EQ(root.Target(), nullptr);
    EXPECT_TRUE(LoadLog().empty());
    ExpectSettled(root);

    // A root made from the stream is freed again (the leak checker would see it).
    s.SetPosition(0);
    EXPECT_THROW(ReadComponentFromStream(s, nullptr), EClassNotFound);
    // The decoder needs no classes.
    s.SetPosition(0);
    EXPECT_EQ(ComponentBinaryToTree(s).Children[1].Children[1].ClassName, "TX");
}

TEST_F(ComponentStream, DamagedStreamsNameTheOffset) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const std::string root = "TPF0\x08TCsPanel\x05"
                             "Form1"s; // 19 bytes
    const std::string missing =
        "Invalid stream format: the signature TPF0 is missing at offset 0 of the property stream";
    const Case cases[] = {
        {"bad signature", "TPF1" + root.substr(4), missing},
        {"short signature", "TP", missing},
        {"empty class name",
         "TPF0\x00\x05"
         "Form1\x00\x00"s,
         "Empty class name at offset 4 of the property stream"},
        {"unknown tag", root + "\x05Width\x15"s,
         "Unknown value type 21 at offset 25 of the property stream"},
        {"cut in a child name", root + "\x00\x07TCsItem\x05It"s,
         "Truncated value: 5 bytes needed, 2 left at offset 29 of the property stream"},
        {"unknown flags", root + "\x00\xF8\x07TCsItem"s,
         "Unknown component flags 8 at offset 20 of the property stream"},
        {"child twice", root + "\x00\x07TCsItem\x01X\x00\x00\x07TCsItem\x01X\x00\x00\x00"s,
         "Component X appears twice at offset 42 of the property stream"},
        {"no end of children", root + "\x00\x07TCsItem\x01X\x00\x00"s,
         "Truncated value: 1 bytes needed, 0 left at offset 32 of the property stream"},
    };
    // Children nested deeper than any real tree: refused before the stack runs out.
    std::string deep = root + "\x00"s;
    for (int i = 0; i < 1000; ++i)
        deep += "\x07TCsItem\x00\x00"s;
    deep += std::string(1001, '\0');
    TMemoryStream s;
    Load(s, deep);
    TCsPanel target(nullptr);
    EXPECT_EQ(MessageOf([&] {
                  ReadComponentFromStream(s, &target);
              }).rfind("Components nested more than 256 deep", 0),
              0u);
    EXPECT_EQ(target.ComponentCount(), 0);
    s.SetPosition(0);
    EXPECT_THROW(ComponentBinaryToTree(s), EReadError);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream s;
        Load(s, c.bytes);
        TCsPanel target(nullptr);
        EXPECT_EQ(MessageOf([&] { ReadComponentFromStream(s, &target); }), c.message);
        EXPECT_LE(target.ComponentCount(), 1);
        ExpectSettled(target);
    }
}

TEST_F(ComponentStream, EveryPrefixOrDamageRaisesOrLoads) {
    TCsPanel source(nullptr);
    BuildTree(source);
    TMemoryStream full;
    WriteComponentToStream(full, source);
    const std::string bytes = StreamBytes(full);

    auto attempt = [](const std::string& data, bool mustFail) {
        TMemoryStream s;
        Load(s, data);
        TCsPanel existing(nullptr);
        try {
            ReadComponentFromStream(s, &existing);
            EXPECT_FALSE(mustFail);
        } catch (const Exception&) {
        }
        ExpectSettled(existing);
        s.SetPosition(0);
        try {
            delete ReadComponentFromStream(s, nullptr);
        } catch (const Exception&) {
        }
        s.SetPosition(0);
        try {
            ComponentBinaryToTree(s);
        } catch (const EReadError&) {
        }
    };
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        attempt(bytes.substr(0, cut), true);
    }
    fuzz::Random random;
    for (long i = 0, n = fuzz::Iterations(300); i < n; ++i) {
        std::string damaged = bytes;
        const int flips = 1 + static_cast<int>(random.Below(4));
        for (int f = 0; f < flips; ++f)
            damaged[random.Below(damaged.size())] = static_cast<char>(random.Next());
        attempt(damaged, false);
    }
}

TEST_F(ComponentStream, AChildReadAloneIsALoadOfItsOwn) {
    TCsPanel source(nullptr);
    BuildTree(source);
    TMemoryStream s;
    TWriter writer(s);
    writer.SetRoot(&source);
    writer.WriteComponent(*source.FindComponent("Panel2"));

    // Into an existing root: a new Panel2 owned by it, its reference fixed up by name.
    TCsPanel root(nullptr);
    auto* item1 = Make<TCsItem>(&root, "Item1", &root);
    s.SetPosition(0);
    TReader reader(s);
    reader.SetRoot(&root);
    TComponent* panel = reader.ReadComponent(nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Owner(), &root);
    EXPECT_EQ(panel->Name(), "Panel2");
    auto* item2 = dynamic_cast<TCsItem*>(root.FindComponent("Item2"));
    ASSERT_NE(item2, nullptr);
    EXPECT_EQ(item2->Panel(), panel);
    EXPECT_EQ(item2->Target(), item1);
    EXPECT_EQ(LoadLog(), (std::vector<std::string>{"Panel2->-", "Item2->Item1"}));
    ExpectSettled(root);
}

} // namespace
