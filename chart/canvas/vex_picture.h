#pragma once
// TVexPicture: a platform picture that chart elements publish, with a list of bitmap filters
// applied to what is drawn. The graphic is stored as "Data", the filters as "FilterItems".

#include <memory>

#include "chart/canvas/vex_filters.h"
#include "platform/core/persistent.h"
#include "platform/graphics/picture.h"

class TGraphic;
class TBitmap;
class TReader;
class TWriter;

class TVexPicture : public TPersistent, public TPicture {
    LUMETRA_CLASS(TVexPicture, TPersistent)
public:
    // onChange hears graphic and filter changes, with the picture as sender.
    explicit TVexPicture(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);
    ~TVexPicture() override;

    // From another chart picture: its filters (none when it has none), then its graphic.
    void Assign(const TPersistent* source) override;
    // From a platform picture: the graphic only (and the filters when it is a chart picture).
    void Assign(const TPicture& source);
    TPersistent* GetOwner() const override { return owner_; }
    void DefineProperties(TFiler& filer) override;

    // Created on first use, owned by the picture.
    TFilterItems* Filters();
    // Copies the given filters; null frees the list.
    void SetFilters(const TFilterItems* value);
    bool HasFilters() const { return filters_ && filters_->Count() > 0; }

    // What to draw: the graphic itself when there is none or no filter; otherwise a bitmap
    // copy of it with every enabled filter applied in order (owned by the picture, valid
    // until the next call or change).
    TGraphic* Filtered();

private:
    void notify();
    // The list becomes the picture's, its changes heard by the picture.
    void adoptFilters(std::unique_ptr<TFilterItems> list);
    void readFilterItems(TReader& reader);
    void writeFilterItems(TWriter& writer);
    void readData(TStream& stream);
    void writeData(TStream& stream) const;

    TNotifyEvent onChange_;
    TPersistent* owner_;
    std::unique_ptr<TFilterItems> filters_;
    std::unique_ptr<TBitmap> filtered_;
};

// Whether there is a picture and it holds a graphic that is not empty.
inline bool PictureHasGraphic(const TVexPicture* picture) {
    return picture && picture->Graphic() && !picture->Graphic()->Empty();
}
