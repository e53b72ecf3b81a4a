#pragma once
// Private to the designer window's source files: what more than one of them needs.

#include <cstdint>

#include "report/dmp_class.h"
#include "report/page.h"
#include "report/view.h"

// The Object Inspector's shortcut.
inline constexpr std::uint16_t kKeyF11 = 122;

inline bool isDotMatrixText(const TpgwComponent* c) {
    return dynamic_cast<const TpgwDMPMemoView*>(c) != nullptr;
}

// The frame of a view or a report page; none for other objects.
inline TpgwFrame* frameOf(TpgwComponent* c) {
    if (auto* view = dynamic_cast<TpgwView*>(c)) return view->Frame();
    if (auto* page = dynamic_cast<TpgwReportPage*>(c)) return page->Frame();
    return nullptr;
}
