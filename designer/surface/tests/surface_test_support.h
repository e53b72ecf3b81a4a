#pragma once
// What the design surface's tests share.

#include <string>

class TpgwComponent;

// A report object of class T on parent, named and placed.
template <class T>
T* NewObject(TpgwComponent* parent, const std::string& name, double l, double t, double w,
             double h) {
    auto* o = new T(parent);
    o->SetName(name);
    o->SetBounds(l, t, w, h);
    return o;
}
