// The undo buffer against a small report: undo and redo give back the saved template byte for
// byte, the depth bookkeeping the designer's commands rely on, pictures restored from the cache,
// and the storage and reloading flags after a failing write or read.

#include "designer/undo_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "designer/designer_resources.h"
#include "designer/tests/designer_test_support.h"
#include "designer/tests/picture_fill.h"
#include "engine/picture_cache.h"
#include "platform/core/exception.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"

namespace {

// A picture whose template write or read can be made to fail.
class TFaultyPicture : public TpgwPictureView {
    LUMETRA_CLASS(TFaultyPicture, TpgwPictureView)
public:
    explicit TFaultyPicture(TComponent* owner) : TpgwPictureView(owner) {}
    void DefineProperties(TFiler& filer) override {
        if (FailWrite && !dynamic_cast<TReader*>(&filer)) throw Exception("write failed");
        TpgwPictureView::DefineProperties(filer);
    }
    static inline bool FailWrite = false;
};

// A report whose reading fails (the reader itself collects object errors and goes on; what
// propagates is a damaged stream or a failure of the report as a whole).
class TFaultyReport : public TpgwReport {
public:
    TFaultyReport() : TpgwReport(nullptr) {}
    void LoadFromStream(TStream& stream) override {
        ReloadingSeen = ReloadingAfterRun();
        if (FailRead) throw std::runtime_error("read failed");
        TpgwReport::LoadFromStream(stream);
    }
    bool FailRead = false;
    bool ReloadingSeen = false;
};

std::vector<std::uint8_t> PictureBytes(TpgwReport& report, const std::string& name) {
    auto* view = dynamic_cast<TpgwPictureView*>(report.FindObject(name));
    if (!view || view->Picture()->Empty()) return {};
    return view->Picture()->Graphic()->SaveToBytes();
}

class UndoBuffer : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDesignerModule();
        StartModules();
        RegisterClass(TFaultyPicture::StaticClass());
        // A loaded report always has its data page.
        (new TpgwDataPage(&report))->SetName("Data");
        auto* page = new TpgwReportPage(&report);
        page->SetName("Page1");
        auto* band = new TpgwMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 40);
        auto* memo = new TpgwMemoView(band);
        memo->SetName("Memo1");
        memo->SetBounds(10, 5, 120, 18);
        memo->SetText("价格 [Price]");
        auto* picture = new TFaultyPicture(page);
        picture->SetName("Picture1");
        picture->SetBounds(10, 100, 60, 40);
        FillPicture(picture, clRed);
        // What the designer does on loading a report: every picture goes to the cache.
        for (TpgwPictureView* view : PictureViewsOf(&report))
            cache.AddPicture(view);
        buffer.SetPictureCache(&cache);
    }
    void TearDown() override { TFaultyPicture::FailWrite = false; }

public:
    TpgwComponent* Find(const std::string& name) { return report.FindObject(name); }

    TFaultyReport report;
    TpgwPictureCache cache;
    TpgwUndoBuffer buffer;
};

} // namespace

TEST_F(UndoBuffer, UndoAndRedoGiveTheSavedTemplateByteForByte) {
    struct Edit {
        const char* what;
        std::function<void(UndoBuffer&)> apply;
    };
    const Edit edits[] = {
        {"move", [](UndoBuffer& t) { t.Find("Memo1")->SetLeft(42.5); }},
        {"delete", [](UndoBuffer& t) { delete t.Find("Memo1"); }},
        {"add",
         [](UndoBuffer& t) {
             auto* memo = new TpgwMemoView(t.Find("Page1"));
             memo->SetName("Memo2");
             memo->SetBounds(0, 300, 50, 20);
         }},
        {"new picture",
         [](UndoBuffer& t) {
             FillPicture(static_cast<TpgwPictureView*>(t.Find("Picture1")), clBlue);
         }},
        {"delete picture", [](UndoBuffer& t) { delete t.Find("Picture1"); }},
    };
    const std::vector<std::uint8_t> red = PictureBytes(report, "Picture1");
    ASSERT_FALSE(red.empty());
    buffer.PushSnapshot(&report);
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        const std::string before = SavedXML(report);
        const std::vector<std::uint8_t> picBefore = PictureBytes(report, "Picture1");
        e.apply(*this);
        buffer.PushSnapshot(&report);
        buffer.DropRedo();
        const std::string after = SavedXML(report);
        const std::vector<std::uint8_t> picAfter = PictureBytes(report, "Picture1");
        ASSERT_NE(before, after);
        const int depth = buffer.UndoDepth();

        buffer.PushRedoSnapshot(&report);
        ASSERT_TRUE(buffer.RestoreUndo(&report));
        EXPECT_EQ(SavedXML(report), before);
        EXPECT_EQ(PictureBytes(report, "Picture1"), picBefore);
        EXPECT_EQ(buffer.UndoDepth(), depth - 1);
        EXPECT_EQ(buffer.RedoDepth(), 1);

        ASSERT_TRUE(buffer.RestoreRedo(&report));
        buffer.PushSnapshot(&report);
        EXPECT_EQ(SavedXML(report), after);
        EXPECT_EQ(PictureBytes(report, "Picture1"), picAfter);
        EXPECT_EQ(buffer.UndoDepth(), depth);
        EXPECT_EQ(buffer.RedoDepth(), 0);
        // Snapshots reading back leave the flags as templates need them.
        EXPECT_FALSE(report.ReloadingAfterRun());
        for (TpgwPictureView* view : PictureViewsOf(&report))
            EXPECT_TRUE(view->IsPictureStored() && !view->IsImageIndexStored());
    }
    // Everything undone, one step at a time, back to the start.
    while (buffer.UndoDepth() > 1)
        ASSERT_TRUE(buffer.RestoreUndo(&report));
    EXPECT_EQ(PictureBytes(report, "Picture1"), red);
    EXPECT_EQ(Find("Memo1")->Left(), 10);
    EXPECT_NE(Find("Memo1"), nullptr);
    EXPECT_EQ(Find("Memo2"), nullptr);
}

TEST_F(UndoBuffer, SnapshotsKeepPicturesOutAndRestoreThemFromTheCache) {
    buffer.PushSnapshot(&report);
    const std::vector<std::uint8_t> xml = buffer.UndoSnapshotXML(0);
    const std::string text(xml.begin(), xml.end());
    EXPECT_NE(text.find("ImageIndex=\"1\""), std::string::npos);
    EXPECT_EQ(text.find("PropData"), std::string::npos);
    // A picture the cache does not hold yet is added before its index is written.
    auto* second = new TpgwPictureView(Find("Page1"));
    second->SetName("Picture2");
    FillPicture(second, clGreen);
    const std::vector<std::uint8_t> green = PictureBytes(report, "Picture2");
    buffer.PushSnapshot(&report);
    EXPECT_EQ(cache.Count(), 2);
    second->Picture()->Clear();
    buffer.PushSnapshot(&report);
    buffer.RestoreUndo(&report);
    EXPECT_EQ(PictureBytes(report, "Picture2"), green);
}

TEST_F(UndoBuffer, DepthBookkeeping) {
    EXPECT_FALSE(buffer.RestoreUndo(&report));
    EXPECT_FALSE(buffer.RestoreRedo(&report));
    buffer.PushSnapshot(&report);
    const std::string xml = SavedXML(report);
    // One snapshot is the current state: nothing to undo, and nothing changes.
    Find("Memo1")->SetTop(77);
    EXPECT_FALSE(buffer.RestoreUndo(&report));
    EXPECT_EQ(Find("Memo1")->Top(), 77);
    EXPECT_EQ(buffer.UndoDepth(), 1);
    for (int i = 0; i < 3; ++i)
        buffer.PushSnapshot(&report);
    buffer.PushRedoSnapshot(&report);
    buffer.PushRedoSnapshot(&report);
    EXPECT_EQ(buffer.UndoDepth(), 4);
    EXPECT_EQ(buffer.RedoDepth(), 2);
    buffer.DropRedo();
    EXPECT_EQ(buffer.RedoDepth(), 0);
    EXPECT_EQ(buffer.UndoDepth(), 4);
    buffer.DropUndo();
    EXPECT_EQ(buffer.UndoDepth(), 0);
    EXPECT_EQ(buffer.MemoryUsed(), 0);
    buffer.PushSnapshot(nullptr);
    EXPECT_EQ(buffer.UndoDepth(), 0);
}

TEST_F(UndoBuffer, FailingWriteOrReadRestoresTheFlags) {
    auto* picture = static_cast<TFaultyPicture*>(Find("Picture1"));
    TFaultyPicture::FailWrite = true;
    EXPECT_THROW(buffer.PushSnapshot(&report), Exception);
    EXPECT_THROW(buffer.PushRedoSnapshot(&report), Exception);
    EXPECT_EQ(buffer.UndoDepth(), 0);
    EXPECT_EQ(buffer.RedoDepth(), 0);
    EXPECT_TRUE(picture->IsPictureStored());
    EXPECT_FALSE(picture->IsImageIndexStored());
    TFaultyPicture::FailWrite = false;

    buffer.PushSnapshot(&report);
    buffer.PushSnapshot(&report);
    buffer.PushRedoSnapshot(&report);
    report.FailRead = true;
    EXPECT_THROW(buffer.RestoreUndo(&report), std::runtime_error);
    EXPECT_FALSE(report.ReloadingAfterRun());
    EXPECT_THROW(buffer.RestoreRedo(&report), std::runtime_error);
    EXPECT_FALSE(report.ReloadingAfterRun());
    // The snapshots stay: once the fault is gone the same undo works.
    EXPECT_EQ(buffer.UndoDepth(), 2);
    EXPECT_EQ(buffer.RedoDepth(), 1);
    report.FailRead = false;
    report.ReloadingSeen = false;
    ASSERT_TRUE(buffer.RestoreRedo(&report));
    EXPECT_TRUE(report.ReloadingSeen);
    EXPECT_FALSE(report.ReloadingAfterRun());
    const std::string xml = SavedXML(report);
    EXPECT_TRUE(buffer.RestoreUndo(&report));
    EXPECT_EQ(SavedXML(report), xml);
}
