#pragma once
// What the design surface's tests share.

#include <string>

class TpgwComponent;

// The surface's default grid step: a millimetre in pixels.
inline constexpr double kStep = 3.77953;

// A report object of class T on parent, named and placed.
template <class T>
T* NewObject(TpgwComponent* parent, const std::string& name, double l, double t, double w,
             double h) {
    auto* o = new T(parent);
    o->SetName(name);
    o->SetBounds(l, t, w, h);
    return o;
}
