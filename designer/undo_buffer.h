#pragma once
// The designer's undo and redo: whole-report (or whole-page) snapshots in template form. Pictures
// stay out of the snapshots: only their index into the designer's picture cache is written, and
// a restored picture object takes its image from that cache again. Snapshots are kept deflated;
// a report of a few thousand objects shrinks to a small fraction of its template.

#include <cstdint>
#include <vector>

class TpgwComponent;
class TpgwPictureCache;
class TpgwPictureView;

// Reverses the two storage flags of picture objects (index stored, picture not) for as long as
// it lives, so that a write carries ImageIndex instead of the image; the flags come back also
// when the write fails.
class TpgwPictureFlagsReversal {
public:
    // The object itself and all its descendants.
    explicit TpgwPictureFlagsReversal(TpgwComponent* root);
    explicit TpgwPictureFlagsReversal(const std::vector<TpgwPictureView*>& views);
    ~TpgwPictureFlagsReversal();
    TpgwPictureFlagsReversal(const TpgwPictureFlagsReversal&) = delete;
    TpgwPictureFlagsReversal& operator=(const TpgwPictureFlagsReversal&) = delete;

private:
    struct Saved {
        TpgwPictureView* View;
        bool PictureStored;
        bool IndexStored;
    };
    void reverse(TpgwPictureView* view);
    std::vector<Saved> saved_;
};

// The picture objects among root and its descendants.
std::vector<TpgwPictureView*> PictureViewsOf(TpgwComponent* root);

class TpgwUndoBuffer {
public:
    TpgwUndoBuffer() = default;
    ~TpgwUndoBuffer() = default;
    TpgwUndoBuffer(const TpgwUndoBuffer&) = delete;
    TpgwUndoBuffer& operator=(const TpgwUndoBuffer&) = delete;

    // Not owned. Without a cache the snapshots carry the images themselves.
    TpgwPictureCache* PictureCache() const { return pictureCache_; }
    void SetPictureCache(TpgwPictureCache* cache) { pictureCache_ = cache; }

    // Appends a snapshot of component with its children to the undo list (the redo list).
    // A picture with an image but no place in the cache is added to the cache first, so that
    // its index can stand for it. A failing write adds nothing and propagates.
    void PushSnapshot(TpgwComponent* component);
    void PushRedoSnapshot(TpgwComponent* component);
    // PushSnapshot for a change: false, and nothing is added, when the component reads as the
    // last undo snapshot holds it (a change that came to nothing is no step to undo).
    bool PushChange(TpgwComponent* component);
    // The last undo snapshot becomes one of component as it is now (the first one when there is
    // none): a state recorded again, not a step.
    void ReplaceLast(TpgwComponent* component);
    // Reads the second-last undo snapshot back into component and drops the last one; false,
    // and nothing changes, with fewer than two. While a report reads, its reloading flag is set.
    // A failing read keeps both snapshots and propagates (the flags restored).
    bool RestoreUndo(TpgwComponent* component);
    // Reads the last redo snapshot and drops it; false, and nothing changes, without one.
    bool RestoreRedo(TpgwComponent* component);
    void DropUndo() { undo_.clear(); }
    void DropRedo() { redo_.clear(); }
    int UndoDepth() const { return static_cast<int>(undo_.size()); }
    int RedoDepth() const { return static_cast<int>(redo_.size()); }

    // Bytes held by the snapshots of both lists.
    std::int64_t MemoryUsed() const;
    // The template XML of undo snapshot index (0 = oldest), inflated; for checks.
    std::vector<std::uint8_t> UndoSnapshotXML(int index) const;

private:
    struct Snapshot {
        std::vector<std::uint8_t> Deflated;
        std::int64_t Size = 0; // of the template before deflating
    };
    Snapshot take(TpgwComponent* component);
    void restore(const Snapshot& snapshot, TpgwComponent* component);

    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    TpgwPictureCache* pictureCache_ = nullptr;
};
