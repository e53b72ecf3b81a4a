#pragma once
// A list view: in report style one line per item, its caption and small image in the first
// column and its sub-items in the next ones, under a header of columns the user can click and
// size; as icons each item's large image above its caption, the items flowing in rows; as small
// icons (flowing in rows) or a list (flowing in columns) the small image left of the caption.
// Selection changes fire OnSelectItem whether the user or code made them (the old item's
// deselection first); a column whose width the user dragged fires EndTrack when the drag ends.
// Positions (GetItemAt, DisplayRect, children such as editors laid over a line) are in the
// control's own coordinates, header included.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/collection.h"
#include "platform/core/string_list.h"
#include "platform/ui/control.h"
#include "platform/ui/image_list.h"

class TListView;
class TListItems;

enum TViewStyle : std::uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };
enum TDisplayCode : std::uint8_t { drBounds, drIcon, drLabel, drSelectBounds };

class TListColumn : public TCollectionItem {
    LUMETRA_CLASS(TListColumn, TCollectionItem)
public:
    explicit TListColumn(TCollection* collection) : TCollectionItem(collection) {}
    static void RegisterProperties(TClassBuilder<TListColumn>& b);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    int Width() const { return width_; }
    void SetWidth(int value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    void Assign(const TPersistent* source) override;
    std::string DisplayName() const override { return caption_; }

private:
    friend class TListView;
    std::string caption_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
};

// Without columns a report shows no captions, though its items can still be selected.
class TListColumns : public TCollection {
    LUMETRA_CLASS(TListColumns, TCollection)
public:
    explicit TListColumns(TListView* view);
    TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
    // Null for an item that is being destroyed.
    TListColumn* Items(int index) const {
        return dynamic_cast<TListColumn*>(TCollection::Items(index));
    }
    TListView* Owner() const { return view_; }

protected:
    void Update(TCollectionItem* item) override;

private:
    friend class TListView;
    TListView* view_;
};

class TListItem {
public:
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;
    ~TListItem();

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    // The texts of the columns after the first; a change shows at once.
    TStrings& SubItems() { return subItems_; }
    void SetSubItems(TStrings* value) {
        if (value) subItems_.Assign(*value);
    }
    // Not owned.
    void* Data() const { return data_; }
    void SetData(void* value) { data_ = value; }
    // The image of the view's image lists (-1: none).
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    bool Selected() const;
    void SetSelected(bool value);
    // The item with the focus rectangle (the keyboard's current item).
    bool Focused() const;
    void SetFocused(bool value);
    int Index() const;
    // Report style: drBounds: the whole line across the columns; drLabel: the caption's column;
    // drIcon: the image's place in it (empty without small images); drSelectBounds: what a
    // click selects (the line with RowSelect, else the caption). The other styles: drBounds
    // and drSelectBounds the item's cell, drIcon its image, drLabel its caption. Empty when
    // the view has no window.
    TRect DisplayRect(TDisplayCode code) const;
    // Scrolls so that the item is in view (partly is enough with partialOK).
    void MakeVisible(bool partialOK);
    // Removes the item from its list and destroys it.
    void Delete();
    TListItems* Owner() const { return owner_; }
    TListView* ListView() const;

private:
    friend class TListItems;
    explicit TListItem(TListItems* owner);
    void Changed();
    TListItems* owner_;
    std::string caption_;
    TStringList subItems_;
    void* data_ = nullptr;
    int imageIndex_ = -1;
};

class TListItems {
public:
    explicit TListItems(TListView* view) : view_(view) {}
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;
    ~TListItems();

    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError for an index outside the items.
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    TListItem* Add();
    // index == Count() appends; beyond raises EListError.
    TListItem* Insert(int index);
    // OnDeletion fires before the item goes.
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const;
    // Lines are shown again only at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    TListView* Owner() const { return view_; }

private:
    friend class TListItem;
    friend class TListView;
    TListView* view_;
    std::vector<std::unique_ptr<TListItem>> items_;
    int updateCount_ = 0;
};

using TLVSelectItemEvent = std::function<void(TObject* sender, TListItem* item, bool selected)>;
using TLVColumnClickEvent = std::function<void(TObject* sender, TListColumn* column)>;
using TLVDeletedEvent = std::function<void(TObject* sender, TListItem* item)>;
// The user released a column's divider: the column and its width then.
using TLVEndTrackEvent = std::function<void(TObject* sender, TListColumn* column, int width)>;

class TListView : public TWinControl {
    LUMETRA_CLASS(TListView, TWinControl)
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;
    static void RegisterProperties(TClassBuilder<TListView>& b);

    TListColumns* Columns() const { return columns_.get(); }
    void SetColumns(TListColumns* value) {
        if (value) columns_->Assign(value);
    }
    TListItems& Items() { return *items_; }
    const TListItems& Items() const { return *items_; }

    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle value);
    bool GridLines() const { return gridLines_; }
    void SetGridLines(bool value);
    // The selection highlights the whole line instead of the caption alone.
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool value);
    // The user cannot edit captions.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // The selection is not shown while another control has the focus.
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    // Header clicks fire OnColumnClick.
    bool ColumnClick() const { return columnClick_; }
    void SetColumnClick(bool value);
    // Dragging a column's divider sizes the column as the mouse moves (the default); without
    // full drag only a line follows the mouse and the column takes its width on release, so
    // what is laid over the columns never lags behind them.
    bool HeaderFullDrag() const { return headerFullDrag_; }
    void SetHeaderFullDrag(bool value) { headerFullDrag_ = value; }
    bool ShowColumnHeaders() const { return showColumnHeaders_; }
    void SetShowColumnHeaders(bool value);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    // The items' images by ImageIndex: large ones for vsIcon, small ones for the other styles.
    // Not owned; a list that is freed leaves the view.
    TImageList* LargeImages() const { return largeImages_; }
    void SetLargeImages(TImageList* value);
    TImageList* SmallImages() const { return smallImages_; }
    void SetSmallImages(TImageList* value);
    // The image list the current style draws from, or null.
    TImageList* ShownImages() const;

    // The first selected item; setting one selects it alone and makes it the focused item.
    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int SelCount() const;
    TListItem* ItemFocused() const;
    void SetItemFocused(TListItem* item);
    // The first line in view, or null.
    TListItem* TopItem() const;
    // How many whole lines fit in view.
    int VisibleRowCount() const;
    // The item whose selectable area holds the point, or null.
    TListItem* GetItemAt(int x, int y) const;
    // Scrolls by pixels; vertical scrolling goes by whole lines.
    void Scroll(int dx, int dy);
    // The height of a report line.
    int ItemHeight() const;

    TLVSelectItemEvent OnSelectItem;
    TLVColumnClickEvent OnColumnClick;
    TLVDeletedEvent OnDeletion;
    TLVEndTrackEvent OnEndTrack;

    // Plumbing for the items and columns.
    void ItemsInserted(int first, int count);
    void ItemsRemoving(int first, int count);
    void ItemsRemoved();
    void ItemChanged(int index);
    void ItemsReset();
    void ColumnsChanged(TListColumn* column);
    bool ItemSelected(int index) const;
    void SetItemSelected(int index, bool value);
    bool IsItemFocused(int index) const;
    void FocusItem(int index, bool value);
    TRect ItemDisplayRect(int index, TDisplayCode code) const;
    void MakeItemVisible(int index, bool partialOK);
    void SelectionChanged(const std::vector<int>& deselected, const std::vector<int>& selected);
    void HeaderClicked(int column);
    void HeaderTracked(int column, int width);
    void HeaderReleased();

protected:
    TColor DefaultColor() const override { return clWindow; }
    void Notification(TComponent* component, TOperation operation) override;
    void FontChanged() override;
    // The user ended dragging a column's divider: fires OnEndTrack.
    virtual void EndTrack(TListColumn* column, int width);
    // The lines or the columns moved in view (vertical: the lines).
    virtual void Scrolled(bool vertical);
    virtual void ColumnClicked(TListColumn* column);

private:
    struct Impl;
    void ImagesChanged();
    void ApplyViewStyle();
    std::unique_ptr<Impl> v_;
    std::unique_ptr<TListColumns> columns_;
    std::unique_ptr<TListItems> items_;
    TViewStyle viewStyle_ = vsIcon;
    bool gridLines_ = false;
    bool rowSelect_ = false;
    bool headerFullDrag_ = true;
    bool readOnly_ = false;
    bool hideSelection_ = true;
    bool multiSelect_ = false;
    bool columnClick_ = true;
    bool showColumnHeaders_ = true;
    TFormBorderStyle borderStyle_ = bsSingle;
    TImageList* largeImages_ = nullptr;
    TImageList* smallImages_ = nullptr;
    TChangeLink largeLink_;
    TChangeLink smallLink_;
};
