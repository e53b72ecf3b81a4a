#pragma once
// What the report tests compare as text: an object tree as template text, a string list as
// lines, and a file's bytes.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "report/component.h"

inline std::string SaveText(TpgwComponent& c) {
    TStringStream out;
    c.SaveToStream(out);
    return out.DataString();
}

inline void LoadText(TpgwComponent& c, const std::string& xml) {
    TStringStream in(xml);
    c.LoadFromStream(in);
}

inline std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> v;
    for (int i = 0; i < list.Count(); ++i)
        v.push_back(list.Strings(i));
    return v;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
