#pragma once
// The component stream of the class library: a whole component tree over the binary property
// stream (property_stream.h).
//
//   stream    = "TPF0" component
//   component = [0xF0 | flags [child position as an integer value]]
//               class name (1-byte length) component name (1-byte length)
//               { property name, value } 0  { component } 0
//
// Properties are what TWriter::WriteProperties writes (DefineProperties included); children
// come from GetChildren(proc, Root). Reading creates children by registered class name with
// the parent's GetChildOwner (or Root) as owner, hands components that HasParent their
// streaming parent, fixes component references up by name against Root and calls Loaded in
// read order. A damaged stream raises EReadError naming the byte offset, an unknown class
// EClassNotFound "Class TX not found"; neither leaves a half-read child behind.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/property_stream.h"

// Flags of the optional prefix byte 0xF0 | flags. The writer sets only ffInline (for a
// component in csInline state). The reader takes an inherited component from the owner by
// name (EReadError when it is not there) and keeps its name; it reads a child position but
// does not apply it, as no parent here keeps a child order of its own.
using TFilerFlags = std::uint8_t;
inline constexpr TFilerFlags ffInherited = 1; // the component comes from an ancestor
inline constexpr TFilerFlags ffChildPos = 2;  // an integer child position follows
inline constexpr TFilerFlags ffInline = 4;    // a frame-like component inlined in its owner

// The signature and root (Root = root), at the stream's position.
void WriteComponentToStream(TStream& stream, TComponent& root);
// Reads the signature and one component into root, or into a new component of the stream's
// class when root is null (the caller owns it then); see TReader::ReadRootComponent.
TComponent* ReadComponentFromStream(TStream& stream, TComponent* root);

// ---- the stream decoded, for tests and diagnostics
// ----------------------------------------------------------------------

struct TStreamComponent {
    TFilerFlags Flags = 0;
    std::int64_t ChildPos = 0; // when Flags has ffChildPos
    std::string ClassName;
    std::string Name;
    std::vector<TStreamProperty> Properties;
    std::vector<TStreamComponent> Children;
};

// Signature and one component at the stream's position, without creating anything; raises
// EReadError on a damaged stream. Encoding it back gives the same bytes (a child position in
// its smallest integer size, as writers store it).
TStreamComponent ComponentBinaryToTree(TStream& stream);
void TreeToComponentBinary(const TStreamComponent& component, TStream& stream);
// Readable text of the tree, one property per line:
//   object Name: TClass
//     Prop = 12
//     object Child: TOther
//     end
//   end
std::string ComponentTreeToText(const TStreamComponent& component);
