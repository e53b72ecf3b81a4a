// The component stream: a component's properties followed by its child components, the root
// with its signature, and the load bracket (fix-ups, Loaded) around a read.
#include "platform/core/component_stream.h"

#include <charconv>
#include <cstring>
#include <unordered_set>

#include "platform/core/text.h"

namespace {

constexpr char kSignature[4] = {'T', 'P', 'F', '0'};
// Components within components; each level costs a few stack frames.
constexpr int kMaxComponentNesting = 256;

TComponent* CreateComponentOfClass(const TClassInfo& cls, TComponent* owner) {
    TPersistent* object = cls.Create(owner);
    auto* component = dynamic_cast<TComponent*>(object);
    if (!component) {
        delete object;
        throw EFilerError("Class " + cls.ClassName() + " is not a component class");
    }
    return component;
}

// A component of a name, renamed "Name_1", "Name_2", ... when a sibling already has it: a root
// read into an owner that holds another tree of the same name.
void SetRootName(TComponent& root, const std::string& name) {
    std::string unique = name;
    if (TComponent* owner = root.Owner(); owner && !name.empty()) {
        for (int i = 1;; ++i) {
            TComponent* other = owner->FindComponent(unique);
            if (!other || other == &root) break;
            unique = name + "_" + std::to_string(i);
        }
    }
    root.SetName(unique);
}

} // namespace

// ---- TComponent's part
// ---------------------------------------------------------------------------

void TComponent::WriteState(TWriter& writer) {
    writer.WriteProperties(*this);
    writer.WriteListEnd();
    GetChildren([&writer](TComponent* child) { writer.WriteComponent(*child); }, writer.Root());
    writer.WriteListEnd();
}

void TComponent::ReadState(TReader& reader) {
    while (!reader.EndOfList())
        reader.ReadProperty(*this);
    reader.ReadListEnd();
    reader.ReadChildren(*this);
}

// ---- TWriter
// -------------------------------------------------------------------------------------

void TWriter::WriteSignature() {
    WriteRaw(kSignature, sizeof kSignature);
}

void TWriter::WritePrefix(std::uint8_t flags, int childPos) {
    if (flags == 0) return;
    const auto prefix = static_cast<std::uint8_t>(0xF0 | (flags & 0x0F));
    WriteRaw(&prefix, 1);
    if (flags & ffChildPos) WriteInteger(childPos);
}

void TWriter::WriteRootComponent(TComponent& root) {
    SetRoot(&root);
    WriteSignature();
    WriteComponent(root);
}

void TWriter::WriteComponent(TComponent& component) {
    TComponent* const savedRoot = Root();
    if (!savedRoot) SetRoot(&component);
    const std::string savedPath = std::move(propPath_);
    propPath_.clear();
    component.SetWriting(true);
    try {
        WritePrefix(component.HasState(csInline) ? ffInline : 0, 0);
        WriteStr(component.ClassName());
        WriteStr(component.Name());
        component.WriteState(*this);
    } catch (...) {
        component.SetWriting(false);
        propPath_ = savedPath;
        SetRoot(savedRoot);
        throw;
    }
    component.SetWriting(false);
    propPath_ = savedPath;
    SetRoot(savedRoot);
}

// ---- TReader
// -------------------------------------------------------------------------------------

// The components of one load, in read order. It watches them through free notification, so a
// component freed meanwhile (a failed child, the children a window frees with itself) is
// neither given Loaded nor touched when the load is cleaned up.
class TReader::LoadWatch : public TComponent {
public:
    LoadWatch() : TComponent(nullptr) {}

    void Add(TComponent* component) {
        component->BeginLoading();
        if (!members_.insert(component).second) return;
        FreeNotification(component);
        order_.push_back(component);
    }
    bool Contains(TComponent* component) const { return members_.count(component) != 0; }
    std::size_t Count() const { return order_.size(); }
    TComponent* At(std::size_t i) const { return order_[i]; }
    // Clears the loading state of every component still there from index first on.
    void EndLoadingFrom(std::size_t first) {
        for (std::size_t i = first; i < order_.size(); ++i)
            if (order_[i]) order_[i]->EndLoading();
    }

protected:
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == TOperation::opRemove && members_.erase(component)) {
            for (TComponent*& c : order_)
                if (c == component) c = nullptr;
        }
        TComponent::Notification(component, operation);
    }

private:
    std::vector<TComponent*> order_;
    std::unordered_set<TComponent*> members_;
};

void TReader::ReadSignature() {
    if (Remaining() < static_cast<std::int64_t>(sizeof kSignature))
        Fail("Invalid stream format: the signature TPF0 is missing");
    char signature[sizeof kSignature];
    ReadRaw(signature, sizeof signature);
    if (std::memcmp(signature, kSignature, sizeof kSignature) != 0) {
        Stream().Seek(-static_cast<std::int64_t>(sizeof signature), TSeekOrigin::soCurrent);
        Fail("Invalid stream format: the signature TPF0 is missing");
    }
}

void TReader::ReadPrefix(std::uint8_t& flags, int& childPos) {
    flags = 0;
    childPos = 0;
    const std::uint8_t prefix = PeekByte();
    if ((prefix & 0xF0) != 0xF0) return;
    if (prefix & 0x08) Fail("Unknown component flags " + std::to_string(prefix & 0x0F));
    ReadRaw(&flags, 1);
    flags &= 0x0F;
    if (flags & ffChildPos) childPos = ReadInteger();
}

TComponent* TReader::Load(const std::function<TComponent*()>& body) {
    LoadWatch watch;
    TComponent* const savedRoot = Root();
    const bool ownPhase = !referencePhase_;
    const std::size_t fixupMark = fixups_.size();
    load_ = &watch;
    if (ownPhase) BeginReferences();
    TComponent* result;
    try {
        result = body();
        load_ = nullptr;
        FixupReferences();
    } catch (...) {
        load_ = nullptr;
        // References of this load may point into components freed meanwhile.
        if (fixups_.size() > fixupMark) fixups_.resize(fixupMark);
        if (ownPhase) EndReferences();
        watch.EndLoadingFrom(0);
        // A root created and freed again must not stay behind as Root.
        if (!watch.Contains(Root())) SetRoot(savedRoot);
        throw;
    }
    if (ownPhase) EndReferences();
    // Read order: a parent's Loaded sees its children's data but runs before theirs.
    for (std::size_t i = 0; i < watch.Count(); ++i) {
        TComponent* component = watch.At(i);
        if (!component) continue;
        try {
            component->Loaded();
        } catch (...) {
            watch.EndLoadingFrom(i);
            throw;
        }
    }
    return result;
}

TComponent* TReader::ReadRootComponent(TComponent* root) {
    if (load_) Fail("A root component cannot be read inside another component");
    return Load([&]() -> TComponent* {
        ReadSignature();
        std::uint8_t flags;
        int childPos;
        ReadPrefix(flags, childPos);
        const std::int64_t classOffset = Stream().Position();
        const std::string className = ReadStr();
        if (className.empty()) {
            Stream().SetPosition(classOffset);
            Fail("Empty class name");
        }
        const std::string name = ReadStr();
        const bool created = root == nullptr;
        if (created) root = CreateComponentOfClass(FindClass(className), nullptr);
        TComponent* const savedOwner = owner_;
        TComponent* const savedParent = parent_;
        try {
            SetRoot(root);
            load_->Add(root);
            SetRootName(*root, name);
            owner_ = nullptr;
            parent_ = nullptr;
            root->ReadState(*this);
        } catch (...) {
            owner_ = savedOwner;
            parent_ = savedParent;
            if (created) delete root;
            throw;
        }
        owner_ = savedOwner;
        parent_ = savedParent;
        return root;
    });
}

TComponent* TReader::ReadComponent(TComponent* existing) {
    if (load_) return ReadComponentBody(existing);
    return Load([&] { return ReadComponentBody(existing); });
}

TComponent* TReader::ReadComponentBody(TComponent* existing) {
    if (componentDepth_ >= kMaxComponentNesting)
        Fail("Components nested more than " + std::to_string(kMaxComponentNesting) + " deep");
    std::uint8_t flags;
    int childPos;
    ReadPrefix(flags, childPos);
    const std::int64_t classOffset = Stream().Position();
    const std::string className = ReadStr();
    if (className.empty()) {
        Stream().SetPosition(classOffset);
        Fail("Empty class name");
    }
    const std::string name = ReadStr();

    TComponent* const owner = owner_ ? owner_ : Root();
    TComponent* component = existing;
    bool created = false;
    if (!component && owner) {
        component = owner->FindComponent(name);
        if (component) {
            if (load_->Contains(component)) Fail("Component " + name + " appears twice");
            if (!component->ClassType().InheritsFrom(className))
                Fail("Component " + name + " is a " + component->ClassName() + ", not a " +
                     className);
        }
    }
    if (!component) {
        if (flags & ffInherited) Fail("Inherited component " + name + " not found");
        component = CreateComponentOfClass(FindClass(className), owner);
        created = true;
        if (flags & ffInline) component->SetInline(true);
    }
    if (!Root()) SetRoot(component);

    TComponent* const savedOwner = owner_;
    TComponent* const savedParent = parent_;
    ++componentDepth_;
    try {
        load_->Add(component);
        if (created && parent_ && component->HasParent()) component->SetParentComponent(parent_);
        if (!(flags & ffInherited)) component->SetName(name);
        component->ReadState(*this);
    } catch (...) {
        --componentDepth_;
        owner_ = savedOwner;
        parent_ = savedParent;
        // Freeing takes it out of its owner and parent; the watch forgets it.
        if (created) delete component;
        throw;
    }
    --componentDepth_;
    owner_ = savedOwner;
    parent_ = savedParent;
    return component;
}

void TReader::ReadChildren(TComponent& parent) {
    TComponent* const savedOwner = owner_;
    TComponent* const savedParent = parent_;
    owner_ = parent.GetChildOwner();
    if (!owner_) owner_ = Root();
    if (TComponent* childParent = parent.GetChildParent()) parent_ = childParent;
    try {
        while (PeekByte() != 0)
            ReadComponent(nullptr);
        ReadListEnd();
    } catch (...) {
        owner_ = savedOwner;
        parent_ = savedParent;
        throw;
    }
    owner_ = savedOwner;
    parent_ = savedParent;
}

// ---- convenience
// ---------------------------------------------------------------------------------

void WriteComponentToStream(TStream& stream, TComponent& root) {
    TWriter writer(stream);
    writer.WriteRootComponent(root);
}

TComponent* ReadComponentFromStream(TStream& stream, TComponent* root) {
    TReader reader(stream);
    return reader.ReadRootComponent(root);
}

// ---- the decoded tree
// ----------------------------------------------------------------------------

namespace {

TStreamComponent ReadTreeComponent(TReader& reader, int depth) {
    if (depth >= kMaxComponentNesting)
        throw EReadError("Components nested more than " + std::to_string(kMaxComponentNesting) +
                         " deep in the component stream");
    TStreamComponent c;
    int childPos = 0;
    reader.ReadPrefix(c.Flags, childPos);
    c.ChildPos = childPos;
    c.ClassName = reader.ReadStr();
    if (c.ClassName.empty())
        throw EReadError("Empty class name at offset " +
                         std::to_string(reader.Stream().Position() - 1) +
                         " of the component stream");
    c.Name = reader.ReadStr();
    while (!reader.EndOfList()) {
        TStreamProperty p;
        p.Name = reader.ReadStr();
        p.Value = ReadStreamValue(reader);
        c.Properties.push_back(std::move(p));
    }
    reader.ReadListEnd();
    while (!reader.EndOfList())
        c.Children.push_back(ReadTreeComponent(reader, depth + 1));
    reader.ReadListEnd();
    return c;
}

void WriteTreeComponent(TWriter& writer, const TStreamComponent& c) {
    writer.WritePrefix(c.Flags, static_cast<int>(c.ChildPos));
    writer.WriteStr(c.ClassName);
    writer.WriteStr(c.Name);
    for (const TStreamProperty& p : c.Properties) {
        writer.WriteStr(p.Name);
        WriteStreamValue(writer, p.Value);
    }
    writer.WriteListEnd();
    for (const TStreamComponent& child : c.Children)
        WriteTreeComponent(writer, child);
    writer.WriteListEnd();
}

std::string NumberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// 'text' with quotes doubled and control characters as #N.
std::string QuotedText(std::string_view text) {
    std::string out;
    bool inQuotes = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20) {
            if (inQuotes) out += '\'';
            inQuotes = false;
            out += '#' + std::to_string(c);
            continue;
        }
        if (!inQuotes) out += '\'';
        inQuotes = true;
        out += ch;
        if (ch == '\'') out += '\'';
    }
    if (inQuotes || out.empty()) out += out.empty() ? "''" : "'";
    return out;
}

void AppendValueText(std::string& out, const TStreamValue& v, const std::string& indent);

void AppendItemText(std::string& out, const TStreamItem& item, const std::string& indent) {
    for (const TStreamProperty& p : item) {
        out += indent + p.Name + " = ";
        AppendValueText(out, p.Value, indent);
        out += '\n';
    }
}

void AppendValueText(std::string& out, const TStreamValue& v, const std::string& indent) {
    switch (v.Type) {
    case TValueType::vaNull:
        out += "Null";
        return;
    case TValueType::vaFalse:
        out += "False";
        return;
    case TValueType::vaTrue:
        out += "True";
        return;
    case TValueType::vaNil:
        out += "nil";
        return;
    case TValueType::vaList:
        out += '(';
        for (std::size_t i = 0; i < v.List.size(); ++i) {
            if (i) out += ' ';
            AppendValueText(out, v.List[i], indent);
        }
        out += ')';
        return;
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64:
        out += std::to_string(v.Integer);
        return;
    case TValueType::vaExtended:
        out += NumberText(v.Float);
        return;
    case TValueType::vaSingle:
        out += NumberText(v.Float) + "s";
        return;
    case TValueType::vaDate:
        out += NumberText(v.Float) + "d";
        return;
    case TValueType::vaCurrency:
        out += NumberText(static_cast<double>(v.Integer) / 10000.0) + "c";
        return;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
    case TValueType::vaIdent:
        out += v.Type == TValueType::vaIdent ? v.Text : QuotedText(v.Text);
        return;
    case TValueType::vaWString:
        try {
            out += QuotedText(Utf16ToUtf8(v.Wide));
        } catch (const EEncodingError&) {
            out += "<invalid UTF-16>";
        }
        return;
    case TValueType::vaBinary: {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        out += '{';
        for (const std::uint8_t b : v.Bytes) {
            out += kDigits[b >> 4];
            out += kDigits[b & 15];
        }
        out += '}';
        return;
    }
    case TValueType::vaSet:
        out += '[';
        for (std::size_t i = 0; i < v.SetElements.size(); ++i)
            out += (i ? ", " : "") + v.SetElements[i];
        out += ']';
        return;
    case TValueType::vaCollection:
        out += "<";
        for (std::size_t i = 0; i < v.Items.size(); ++i) {
            out += '\n' + indent + "  ";
            if (i < v.ItemIndices.size() && v.ItemIndices[i] >= 0)
                out += "[" + std::to_string(v.ItemIndices[i]) + "] ";
            out += "item\n";
            AppendItemText(out, v.Items[i], indent + "    ");
            out += indent + "  end";
        }
        out += ">";
        return;
    }
}

void AppendComponentText(std::string& out, const TStreamComponent& c, const std::string& indent) {
    out += indent;
    out += (c.Flags & ffInherited) ? "inherited " : (c.Flags & ffInline) ? "inline " : "object ";
    out += c.Name.empty() ? c.ClassName : c.Name + ": " + c.ClassName;
    if (c.Flags & ffChildPos) out += " [" + std::to_string(c.ChildPos) + "]";
    out += '\n';
    AppendItemText(out, c.Properties, indent + "  ");
    for (const TStreamComponent& child : c.Children)
        AppendComponentText(out, child, indent + "  ");
    out += indent + "end\n";
}

} // namespace

TStreamComponent ComponentBinaryToTree(TStream& stream) {
    TReader reader(stream);
    reader.ReadSignature();
    return ReadTreeComponent(reader, 0);
}

void TreeToComponentBinary(const TStreamComponent& component, TStream& stream) {
    TWriter writer(stream);
    writer.WriteSignature();
    WriteTreeComponent(writer, component);
}

std::string ComponentTreeToText(const TStreamComponent& component) {
    std::string out;
    AppendComponentText(out, component, "");
    return out;
}
