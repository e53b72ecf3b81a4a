#pragma once
// What the designer's window tests share: the toolkit started with widgets before any test draws,
// a report's saved template as text, a resource text by key, and a fixture that holds a report,
// its designer window and a recording reporter.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "designer/designer_component.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/surface/report_workspace.h"
#include "designer/surface/tests/surface_test_support.h"
#include "engine/preview.h"
#include "platform/core/stream.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "report/module_startup.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/xml_serializer.h"

// The windows are widgets: the toolkit must start with widgets before any test draws an image.
class TWidgetsFirst : public ::testing::Environment {
public:
    void SetUp() override { Application(); }
};
inline ::testing::Environment* const kWidgetsFirst =
    ::testing::AddGlobalTestEnvironment(new TWidgetsFirst);

inline std::string SavedXML(TpgwReport& report) {
    TMemoryStream s;
    report.SaveToStream(s);
    return {reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size())};
}

inline std::string Res(std::string_view key) {
    return GetResources().GetText(key);
}

// A report object of class T on parent, named; with a place (by default 50 x 20) also placed.
template <class T> T* Named(TpgwComponent* parent, const std::string& name) {
    auto* o = new T(parent);
    o->SetName(name);
    return o;
}
template <class T>
T* Named(TpgwComponent* parent, const std::string& name, double left, double top, double width = 50,
         double height = 20) {
    return NewObject<T>(parent, name, left, top, width, height);
}

// An object's stored properties as the template writes them: what makes two objects the same.
inline std::string Properties(TpgwComponent* c) {
    TMemoryStream unused;
    TpgwXMLSerializer s(unused);
    s.SetOwner(c->Report());
    return s.PropertiesToXML(c, "", nullptr);
}

// The designer module started, messages recorded; the window and a designer component a test
// makes go with the test, before the report.
class TDesignerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application()->ResetTerminated();
        RegisterDesignerModule();
        StartModules();
        auto recording = std::make_unique<TRecordingReporter>();
        recorder = recording.get();
        scope = std::make_unique<TScopedReporter>(std::move(recording));
    }
    void TearDown() override {
        delete form;
        form = nullptr;
        delete component;
        component = nullptr;
        Application()->ProcessMessages();
        scope.reset();
    }

public:
    // The window over the report, shown at a size that holds its bars, on its second page (the
    // first report page after Data).
    void OpenWindow() {
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
        // The built-in settings open each inserted object's editor; a test that wants it says so.
        form->SetEditAfterInsert(false);
        form->SetBounds(0, 0, 1100, 900);
        Application()->ProcessMessages();
        form->RebuildPageTabs(1);
    }
    // The surface reports a rectangle drawn with its armed insertion tool.
    void Draw(double left, double top, double width, double height) {
        TpgwInsertInfo& info = form->Workspace->InsertInfo;
        info.Left = left;
        info.Top = top;
        info.Width = width;
        info.Height = height;
        form->ObjectInserted(static_cast<TObject*>(form->Workspace));
    }
    TMenuItem* BandItem(int tag) const {
        TMenuItem* items = form->BandsPopup->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Tag() == tag && items->Items(i) != form->VerticalbandsMI)
                return items->Items(i);
        for (int i = 0; i < form->VerticalbandsMI->Count(); ++i)
            if (form->VerticalbandsMI->Items(i)->Tag() == tag)
                return form->VerticalbandsMI->Items(i);
        return nullptr;
    }

    TpgwReport report{nullptr};
    TpgwDesignerForm* form = nullptr;
    TpgwDesigner* component = nullptr;
    TRecordingReporter* recorder = nullptr;
    std::unique_ptr<TScopedReporter> scope;
};

// A preview window that counts its showings and closes at once.
class TClosingPreviewForm : public TpgwCustomPreviewForm {
public:
    explicit TClosingPreviewForm(TComponent* owner) : TpgwCustomPreviewForm(owner) {
        preview = new TpgwPreview(this);
        preview->SetParent(this);
        OnShow = [this](TObject*) {
            Application()->QueueCall([this] {
                ++shows;
                SetModalResult(mrOk);
            });
        };
    }
    TpgwCustomPreview* PreviewControl() override { return preview; }
    void ApplyPreviewOptions() override {}
    void ShowProgressMessage(const std::string&, bool) override {}
    TpgwPreview* preview;
    static inline int shows = 0;
};
