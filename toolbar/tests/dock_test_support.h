#pragma once
// Shared by the toolbar library's window tests: the widget application, started once per test
// program before any test, and a dockable window of fixed content.

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_dockable.h"

class WidgetApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Application(); }
};
inline ::testing::Environment* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// A window whose content is a fixed size; a chevron one may shrink to its minimum.
class FakeWindow : public TWdCustomDockableWindow {
public:
    FakeWindow(TComponent* owner, TPoint content, TWdShrinkMode mode = wdsmNone, int minimum = 0)
        : TWdCustomDockableWindow(owner), content_(content), mode_(mode), minimum_(minimum) {}
    void ComputeContentSize(bool, TWdDockType, TPoint& size, TWdDock*, bool) override {
        size = content_;
    }
    void BaseSizeOf(TPoint& size) override { size = content_; }
    void MinRowSizeOf(TPoint& size) override { size.X = minimum_; }
    TWdShrinkMode ShrinkModeOf() override { return mode_; }

private:
    TPoint content_;
    TWdShrinkMode mode_;
    int minimum_;
};

// A plain window of 60 x 18.
class Window : public FakeWindow {
public:
    explicit Window(TComponent* owner) : FakeWindow(owner, {60, 18}) {}
};
