// The component stream: a component's properties followed by its child components.

#include "platform/core/component.h"
#include "platform/core/property_stream.h"

void TComponent::WriteState(TWriter& writer) {
    writer.WriteProperties(*this);
}

void TComponent::ReadState(TReader& reader) {
    while (!reader.EndOfList())
        reader.ReadProperty(*this);
}
