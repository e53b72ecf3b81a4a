#pragma once
// The declaration a saved script XML document starts with.

#include <string>

inline const std::string kXmlDecl = "<?xml version=\"1.0\"?>";
