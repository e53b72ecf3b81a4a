#pragma once
// The two lists the designer hands its design surface and the band stacking: the objects of the
// current page and the selected objects. The surface works on them in place, never on copies.

#include <vector>

class TpgwComponent;

using TpgwObjectList = std::vector<TpgwComponent*>;
