#pragma once
// Writing attributes to the binary property stream and reading them back, for the tests.

#include <map>
#include <string>

#include "platform/core/property_stream.h"
#include "platform/core/stream.h"

// The stream of an object's stored properties.
inline TMemoryStream WriteToStream(TPersistent& object) {
    TMemoryStream stream;
    TWriter(stream).WriteProperties(object);
    stream.SetPosition(0);
    return stream;
}

// Name -> value of every property written (nested ones with their dotted path).
inline std::map<std::string, TStreamValue> WrittenValues(TPersistent& object) {
    TMemoryStream stream = WriteToStream(object);
    std::map<std::string, TStreamValue> values;
    for (TStreamProperty& p : ObjectBinaryToValues(stream))
        values.emplace(p.Name, std::move(p.Value));
    return values;
}

inline void ReadFromStream(TMemoryStream& stream, TPersistent& object) {
    stream.SetPosition(0);
    TReader(stream).ReadPropertiesToEnd(object);
}
