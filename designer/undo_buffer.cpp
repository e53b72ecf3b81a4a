#include "designer/undo_buffer.h"

#include <utility>

#include "engine/picture_cache.h"
#include "platform/core/stream.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/picture.h"
#include "report/component.h"
#include "report/compression.h"
#include "report/picture_view.h"
#include "report/report.h"

std::vector<TpgwPictureView*> PictureViewsOf(TpgwComponent* root) {
    std::vector<TpgwPictureView*> views;
    if (!root) return views;
    if (auto* view = dynamic_cast<TpgwPictureView*>(root)) views.push_back(view);
    for (TpgwComponent* c : root->AllObjects())
        if (auto* view = dynamic_cast<TpgwPictureView*>(c)) views.push_back(view);
    return views;
}

TpgwPictureFlagsReversal::TpgwPictureFlagsReversal(TpgwComponent* root) {
    for (TpgwPictureView* view : PictureViewsOf(root))
        reverse(view);
}

TpgwPictureFlagsReversal::TpgwPictureFlagsReversal(const std::vector<TpgwPictureView*>& views) {
    for (TpgwPictureView* view : views)
        reverse(view);
}

void TpgwPictureFlagsReversal::reverse(TpgwPictureView* view) {
    saved_.push_back({view, view->IsPictureStored(), view->IsImageIndexStored()});
    view->SetIsPictureStored(false);
    view->SetIsImageIndexStored(true);
}

TpgwPictureFlagsReversal::~TpgwPictureFlagsReversal() {
    for (const Saved& s : saved_) {
        s.View->SetIsPictureStored(s.PictureStored);
        s.View->SetIsImageIndexStored(s.IndexStored);
    }
}

namespace {

// Sets the report's reloading flag while a snapshot is read into it; the earlier value comes back
// however the read ends.
class ReloadingScope {
public:
    explicit ReloadingScope(TpgwComponent* component)
        : report_(dynamic_cast<TpgwReport*>(component)) {
        if (report_) {
            previous_ = report_->ReloadingAfterRun();
            report_->SetReloadingAfterRun(true);
        }
    }
    ~ReloadingScope() {
        if (report_) report_->SetReloadingAfterRun(previous_);
    }
    ReloadingScope(const ReloadingScope&) = delete;
    ReloadingScope& operator=(const ReloadingScope&) = delete;

private:
    TpgwReport* report_;
    bool previous_ = false;
};

} // namespace

TpgwUndoBuffer::Snapshot TpgwUndoBuffer::take(TpgwComponent* component) {
    TMemoryStream xml;
    if (pictureCache_) {
        const std::vector<TpgwPictureView*> views = PictureViewsOf(component);
        // An index that names no cached picture, or another image than the object shows now
        // (a picture changed without the cache being told), would restore the wrong one.
        for (TpgwPictureView* view : views) {
            if (view->Picture()->Empty()) continue;
            const int index = view->ImageIndex();
            if (index <= 0 || index > pictureCache_->Count() ||
                pictureCache_->PictureBytes(index) != view->Picture()->Graphic()->SaveToBytes())
                pictureCache_->AddPicture(view);
        }
        TpgwPictureFlagsReversal reversal(views);
        component->SaveToStream(xml, true);
    } else {
        component->SaveToStream(xml, true);
    }
    Snapshot snapshot;
    snapshot.Size = xml.Size();
    TMemoryStream deflated;
    CompressStream(xml, deflated, TZCompressionLevel::zcFastest);
    const auto* bytes = deflated.Memory();
    snapshot.Deflated.assign(bytes, bytes + deflated.Size());
    return snapshot;
}

void TpgwUndoBuffer::restore(const Snapshot& snapshot, TpgwComponent* component) {
    const std::vector<std::uint8_t> xml =
        DecompressBuf(snapshot.Deflated.data(), snapshot.Deflated.size(),
                      static_cast<std::size_t>(snapshot.Size));
    TMemoryStream stream;
    stream.Write(xml.data(), static_cast<std::int64_t>(xml.size()));
    stream.SetPosition(0);
    {
        ReloadingScope reloading(component);
        component->LoadFromStream(stream);
    }
    if (pictureCache_)
        for (TpgwPictureView* view : PictureViewsOf(component))
            pictureCache_->GetPicture(view);
}

void TpgwUndoBuffer::PushSnapshot(TpgwComponent* component) {
    if (!component) return;
    undo_.push_back(take(component));
}

bool TpgwUndoBuffer::PushChange(TpgwComponent* component) {
    if (!component) return false;
    Snapshot snapshot = take(component);
    if (!undo_.empty() && undo_.back().Size == snapshot.Size &&
        undo_.back().Deflated == snapshot.Deflated)
        return false;
    undo_.push_back(std::move(snapshot));
    return true;
}

void TpgwUndoBuffer::ReplaceLast(TpgwComponent* component) {
    if (!component) return;
    Snapshot snapshot = take(component);
    if (undo_.empty())
        undo_.push_back(std::move(snapshot));
    else
        undo_.back() = std::move(snapshot);
}

void TpgwUndoBuffer::PushRedoSnapshot(TpgwComponent* component) {
    if (!component) return;
    redo_.push_back(take(component));
}

bool TpgwUndoBuffer::RestoreUndo(TpgwComponent* component) {
    if (!component || undo_.size() < 2) return false;
    restore(undo_[undo_.size() - 2], component);
    undo_.pop_back();
    return true;
}

bool TpgwUndoBuffer::RestoreRedo(TpgwComponent* component) {
    if (!component || redo_.empty()) return false;
    restore(redo_.back(), component);
    redo_.pop_back();
    return true;
}

std::int64_t TpgwUndoBuffer::MemoryUsed() const {
    std::int64_t total = 0;
    for (const auto* list : {&undo_, &redo_})
        for (const Snapshot& s : *list)
            total += static_cast<std::int64_t>(s.Deflated.capacity() + sizeof(Snapshot));
    return total;
}

std::vector<std::uint8_t> TpgwUndoBuffer::UndoSnapshotXML(int index) const {
    const Snapshot& s = undo_.at(static_cast<std::size_t>(index));
    return DecompressBuf(s.Deflated.data(), s.Deflated.size(), static_cast<std::size_t>(s.Size));
}
