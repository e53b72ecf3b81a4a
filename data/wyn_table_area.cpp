#include "data/wyn_table_area.h"

#include <algorithm>
#include <memory>

#include "data/wyn_link_form.h"
#include "data/wyn_pictures.h"
#include "platform/core/text.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/menus.h"

namespace {

// The index of a field in its table's list, or -1.
int fieldIndexOf(const TwynTable& table, const TwynField& field) {
    for (int i = 0; i < table.Fields().Count(); ++i)
        if (table.Fields().Items(i) == &field) return i;
    return -1;
}

// Which frame edges a point of a panel lies on.
enum Edge { eLeft = 1, eTop = 2, eRight = 4, eBottom = 8 };

} // namespace

TComponent* wynFindComponentByClass(const std::string& className, TComponent* root) {
    if (!root) return nullptr;
    if (SameText(root->ClassName(), className)) return root;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (TComponent* found = wynFindComponentByClass(className, root->Components(i)))
            return found;
    return nullptr;
}

// ---- TwynCheckListBox ---------------------------------------------------------------------------

TwynCheckListBox::TwynCheckListBox(TComponent* owner) : TCheckListBox(owner) {
    SetItemHeight(13);
    SetStyle(lbOwnerDrawVariable);
    SetDragMode(dmAutomatic);
    // A click on an item makes it the model's current item.
    OnClick = [this](TObject*) { CurrentItemChanged(); };
}

TwynTablePanel* TwynCheckListBox::Panel() const {
    return dynamic_cast<TwynTablePanel*>(Parent());
}

void TwynCheckListBox::CurrentItemChanged() {
    if (TwynTablePanel* panel = Panel()) panel->Area().PanelItemChanged(*panel);
}

void TwynCheckListBox::ClickCheck() {
    TwynTablePanel* panel = Panel();
    const int index = ItemIndex();
    if (panel && index >= 0) {
        const bool checked = Checked(index);
        try {
            panel->Table().ClickCheck(index, checked);
        } catch (...) {
            // Without a grid the tick would show what the model does not hold.
            SetChecked(index, !checked);
            throw;
        }
    }
    Invalidate();
    TCheckListBox::ClickCheck();
}

void TwynCheckListBox::Scrolled() {
    if (TwynTablePanel* panel = Panel()) panel->Area().Invalidate();
}

void TwynCheckListBox::DoStartDrag(TDragObject*& dragObject) {
    // The press selected the item the drag carries; the model learns it before any drop.
    CurrentItemChanged();
    TCheckListBox::DoStartDrag(dragObject);
}

void TwynCheckListBox::DragOver(TObject* source, int x, int y, TDragState, bool& accept) {
    accept = false;
    auto* from = dynamic_cast<TwynCheckListBox*>(source);
    TwynTablePanel* panel = Panel();
    TwynTablePanel* fromPanel = from ? from->Panel() : nullptr;
    if (!from || from == this || !panel || !fromPanel || &fromPanel->Area() != &panel->Area())
        return;
    const int item = ItemAtPos({x, y}, true);
    if (item < 0) return;
    if (ItemIndex() != item) {
        SetItemIndex(item);
        CurrentItemChanged();
    }
    const TwynTableAreaControl& area = panel->Area();
    accept = area.TypesCompatible(area.IndexOfTable(panel->Table()), item, from->ItemIndex(),
                                  area.IndexOfTable(fromPanel->Table()));
}

void TwynCheckListBox::DragDrop(TObject* source, int x, int y) {
    auto* from = dynamic_cast<TwynCheckListBox*>(source);
    TwynTablePanel* panel = Panel();
    TwynTablePanel* fromPanel = from ? from->Panel() : nullptr;
    if (!panel || !fromPanel) return;
    int item = ItemAtPos({x, y}, true);
    if (item < 0) item = ItemIndex();
    TwynTable& dest = panel->Table();
    TwynTable& src = fromPanel->Table();
    const int srcItem = from->ItemIndex();
    if (item < 0 || item >= dest.Fields().Count() || srcItem < 0 || srcItem >= src.Fields().Count())
        return;
    panel->Area().AddLink(src, *src.Fields().Items(srcItem), dest, *dest.Fields().Items(item));
    from->Invalidate();
    Invalidate();
}

// ---- TwynTableListBox ---------------------------------------------------------------------------

TwynTableListBox::TwynTableListBox(TComponent* owner) : TListBox(owner) {
    SetDragMode(dmAutomatic);
    SetStyle(lbOwnerDrawFixed);
    SetItemHeight(18);
}

void TwynTableListBox::DblClick() {
    TListBox::DblClick();
    const int index = ItemIndex();
    if (index >= 0 && index < Items().Count())
        wynCore().TableArea().AddTableCascade(Items().Strings(index));
}

void TwynTableListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState) {
    static const TBitmap image = [] {
        TBitmap b = wynPicture("TABLEIMAGE1");
        b.SetTransparent(true);
        return b;
    }();
    TCanvas& c = *Canvas();
    c.FillRect(rect);
    c.Draw(rect.Left + 3, rect.Top + 1, image);
    if (index >= 0 && index < Items().Count()) {
        c.SetBackgroundMode(bmTransparent);
        c.TextOut(rect.Left + 24, rect.Top + 2, Items().Strings(index));
    }
}

// ---- TwynTablePanel -----------------------------------------------------------------------------

TwynTablePanel::TwynTablePanel(TwynTableAreaControl& area, TwynTable& table)
    : TPanel(&area), area_(area), table_(table) {
    SetBounds(table.Left(), table.Top(), 130, 150);
    SetBevelOuter(bvNone);
    SetBorderWidth(1);
    SetCaption("");
    SetShowHint(false);

    caption_ = new TLabel(this);
    caption_->SetParent(this);
    caption_->SetAutoSize(false);
    caption_->SetAlign(alTop);
    caption_->SetColor(clActiveCaption);
    caption_->SetLayout(tlCenter);
    caption_->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        CaptionMouseDown(button, x, y);
    };
    caption_->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { CaptionMouseMove(x, y); };
    caption_->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        CaptionMouseUp();
    };

    image_ = new TImage(this);
    image_->SetParent(this);
    TBitmap picture = wynPicture("TABLEIMAGE1");
    picture.SetTransparent(true);
    image_->Picture().SetGraphic(std::make_unique<TBitmap>(picture));
    image_->SetTransparent(true);
    image_->SetBounds(kSizingFrame + 3, kSizingFrame + 3, 16, 16);

    auto button = [this](const char* glyph, void (TwynTablePanel::*click)()) {
        auto* b = new TSpeedButton(this);
        b->SetParent(this);
        b->SetGlyph(wynPicture(glyph));
        b->SetBounds(0, kSizingFrame + 3, 17, 15);
        b->OnClick = [this, click](TObject*) { (this->*click)(); };
        return b;
    };
    closeButton_ = button("BTN_CLOSE", &TwynTablePanel::CloseClick);
    miniButton_ = button("BTN_MINI", &TwynTablePanel::MiniClick);

    fieldList_ = new TwynCheckListBox(this);
    fieldList_->SetParent(this);
    fieldList_->SetAlign(alClient);

    Constraints()->SetMinWidth(120);
    FontChanged();
    Resize();
}

void TwynTablePanel::FontChanged() {
    TPanel::FontChanged();
    if (!caption_) return;
    TFont font;
    font.Assign(*Font());
    font.SetSize(font.Size() + 1);
    font.SetColor(clCaptionText);
    caption_->SetFont(&font);
    TBitmap measure(1, 1);
    measure.Canvas().SetFont(*caption_->Font());
    caption_->SetHeight(measure.Canvas().TextHeight("Ag") + 6);
    Constraints()->SetMinHeight(caption_->Height() + 8);
    if (!caption_->Caption().empty()) SetTable();
}

TwynTablePanel::~TwynTablePanel() = default;

TRect TwynTablePanel::AlignRect() const {
    const TRect r = TPanel::AlignRect();
    return {r.Left + kSizingFrame, r.Top + kSizingFrame, r.Right - kSizingFrame,
            r.Bottom - kSizingFrame};
}

void TwynTablePanel::SetTable() {
    TBitmap measure(1, 1);
    measure.Canvas().SetFont(*caption_->Font());
    std::string blanks;
    while (measure.Canvas().TextWidth(blanks) <= image_->Width() + 2)
        blanks += ' ';
    caption_->SetCaption(blanks + table_.TableName() + " - " + table_.Alias());
}

void TwynTablePanel::FillFields() {
    TStrings& items = fieldList_->Items();
    items.BeginUpdate();
    items.Clear();
    const TwynFieldList& fields = table_.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const TwynField& f = *fields.Items(i);
        items.Add(i == 0 ? f.QuotedName()
                         : f.QuotedName() + " (" + wynFieldTypeName(f.FieldType()) + ")");
    }
    items.EndUpdate();
}

TPoint TwynTablePanel::FieldPoint(int fieldIndex, bool rightSide) const {
    const int clientHeight = Height() - 2 * kSizingFrame;
    const int y = wynFieldPointY(fieldList_->ItemRect(fieldIndex),
                                 fieldList_->Height() - fieldList_->ClientHeight(),
                                 caption_->Height(), clientHeight);
    return {rightSide ? Left() + Width() : Left(), Top() + kSizingFrame + y};
}

void TwynTablePanel::Resize() {
    TPanel::Resize();
    if (closeButton_) closeButton_->SetLeft(kSizingFrame + Width() - 25);
    if (miniButton_) miniButton_->SetLeft(kSizingFrame + Width() - 42);
    BoundsChangedByUser();
}

void TwynTablePanel::BoundsChangedByUser() {
    if (fieldList_) area_.PanelBoundsChanged(*this);
}

void TwynTablePanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TPanel::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    const int edge = kSizingFrame + BorderWidth();
    sizeEdges_ = (x < edge ? eLeft : 0) | (x >= Width() - edge ? eRight : 0) |
                 (y < edge ? eTop : 0) | (y >= Height() - edge ? eBottom : 0);
    if (sizeEdges_ == 0) return;
    track_ = Track::Size;
    trackStart_ = ClientToScreen({x, y});
    startBounds_ = BoundsRect();
}

void TwynTablePanel::MouseMove(TShiftState shift, int x, int y) {
    TPanel::MouseMove(shift, x, y);
    if (track_ != Track::Size) {
        const int edge = kSizingFrame + BorderWidth();
        const bool h = x < edge || x >= Width() - edge;
        const bool v = y < edge || y >= Height() - edge;
        const bool diagonalDown = (x < edge) == (y < edge);
        SetCursor(h && v ? (diagonalDown ? crSizeNWSE : crSizeNESW)
                  : h    ? crSizeWE
                  : v    ? crSizeNS
                         : crDefault);
        return;
    }
    const TPoint at = ClientToScreen({x, y});
    const int dx = at.X - trackStart_.X, dy = at.Y - trackStart_.Y;
    TRect r = startBounds_;
    if (sizeEdges_ & eLeft) r.Left = std::min(r.Left + dx, r.Right - Constraints()->MinWidth());
    if (sizeEdges_ & eRight) r.Right += dx;
    if (sizeEdges_ & eTop) r.Top = std::min(r.Top + dy, r.Bottom - Constraints()->MinHeight());
    if (sizeEdges_ & eBottom) r.Bottom += dy;
    SetBounds(std::max(0, r.Left), std::max(0, r.Top), r.Width(), r.Height());
    BoundsChangedByUser();
}

void TwynTablePanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    track_ = Track::None;
    TPanel::MouseUp(button, shift, x, y);
}

void TwynTablePanel::CaptionMouseDown(TMouseButton button, int x, int y) {
    // Only the strip left of the buttons moves the panel.
    if (button != mbLeft || caption_->Left() + x >= miniButton_->Left()) return;
    track_ = Track::Move;
    trackStart_ = caption_->ClientToScreen({x, y});
    startBounds_ = BoundsRect();
}

void TwynTablePanel::CaptionMouseMove(int x, int y) {
    if (track_ != Track::Move) return;
    const TPoint at = caption_->ClientToScreen({x, y});
    // Kept inside the area: a panel above or left of it could not be reached again.
    const int left = std::max(0, startBounds_.Left + at.X - trackStart_.X);
    const int top = std::max(0, startBounds_.Top + at.Y - trackStart_.Y);
    if (left == Left() && top == Top()) return;
    SetBounds(left, top, Width(), Height());
    BoundsChangedByUser();
}

void TwynTablePanel::CaptionMouseUp() {
    track_ = Track::None;
}

void TwynTablePanel::CloseClick() {
    // The button's click is still running: the panel goes once it has finished.
    PostCall([this] { MessageArrived(WM_WYNCLOSETABLE); });
}

void TwynTablePanel::MessageArrived(int message) {
    // Destroys this panel.
    if (message == WM_WYNCLOSETABLE) area_.CloseTable(table_);
}

void TwynTablePanel::MiniClick() {
    if (!minimised_) {
        savedHeight_ = Height();
        minimised_ = true;
        SetHeight(0);
    } else {
        minimised_ = false;
        SetHeight(savedHeight_);
    }
}

// ---- TwynTableAreaControl -----------------------------------------------------------------------

TwynTableAreaControl::TwynTableAreaControl(TComponent* owner) : TScrollBox(owner) {
    linkMenu_ = new TPopupMenu(this);
    auto item = [this](const char* caption, void (TwynTableAreaControl::*click)()) {
        auto* m = new TMenuItem(linkMenu_);
        m->SetCaption(caption);
        m->OnClick = [this, click](TObject*) { (this->*click)(); };
        linkMenu_->Items()->Add(m);
    };
    item("Link options", &TwynTableAreaControl::LinkOptionsClick);
    item("Delete", &TwynTableAreaControl::LinkDeleteClick);
}

TwynTableAreaControl::~TwynTableAreaControl() {
    // The panels refer to the model's tables, which go with the model before the controls.
    syncing_ = true;
    Clear();
}

TwynTablePanel* TwynTableAreaControl::PanelOf(const TwynTable& table) const {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* panel = dynamic_cast<TwynTablePanel*>(Controls(i)))
            if (&panel->Table() == &table) return panel;
    return nullptr;
}

TwynLinkEnds TwynTableAreaControl::LinkEnds(const TwynLink& link) const {
    TwynTablePanel* source = PanelOf(link.SourceTable());
    TwynTablePanel* dest = PanelOf(link.DestTable());
    if (!source || !dest) return {};
    const bool right =
        wynSourceOnRight(source->Left(), source->Width(), dest->Left(), dest->Width());
    return {source->FieldPoint(fieldIndexOf(link.SourceTable(), link.SourceField()), right),
            dest->FieldPoint(fieldIndexOf(link.DestTable(), link.DestField()), !right)};
}

int TwynTableAreaControl::LinkAtCursor() const {
    std::vector<TwynLinkEnds> ends;
    for (int i = 0; i < LinkCount(); ++i)
        ends.push_back(LinkEnds(Links(i)));
    return wynLinkAtPoint(ends, ScreenToContent(MouseCursorPos()));
}

TwynLink* TwynTableAreaControl::MenuLink() const {
    for (int i = 0; i < LinkCount(); ++i)
        if (&Links(i) == menuLink_) return menuLink_;
    return nullptr;
}

TStrings* TwynTableAreaControl::TableList() {
    TComponent* root = this;
    while (root->Owner())
        root = root->Owner();
    auto* list = dynamic_cast<TwynTableListBox*>(wynFindComponentByClass("TwynTableListBox", root));
    return list ? &list->Items() : nullptr;
}

void TwynTableAreaControl::TableAdded(TwynTable& table) {
    auto* panel = new TwynTablePanel(*this, table);
    panel->SetParent(this);
    panel->SetTable();
    panel->FillFields();
    syncing_ = true;
    panel->SetBounds(table.Left(), table.Top(), 150, 200);
    syncing_ = false;
    // The panel has the last word on its size; the ticks and current item come from the model.
    PanelBoundsChanged(*panel);
    TableChanged(table);
}

void TwynTableAreaControl::TableRemoving(TwynTable& table) {
    if (TwynTablePanel* panel = PanelOf(table)) delete panel;
    Invalidate();
}

void TwynTableAreaControl::TableChanged(TwynTable& table) {
    if (syncing_) return;
    TwynTablePanel* panel = PanelOf(table);
    if (!panel) return;
    syncing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{syncing_};
    // Only what differs: a list re-laid out in the middle of a click loses the click.
    const TRect bounds = Bounds(table.Left(), table.Top(), table.Width(), table.Height());
    if (panel->BoundsRect() != bounds)
        panel->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    TwynCheckListBox& list = *panel->FieldList();
    for (int i = 0; i < list.Items().Count(); ++i)
        if (list.Checked(i) != table.Checked(i)) list.SetChecked(i, table.Checked(i));
    if (list.ItemIndex() != table.ItemIndex()) list.SetItemIndex(table.ItemIndex());
    // Constraints may have refused the size.
    if (panel->Width() != table.Width()) table.SetWidth(panel->Width());
    if (panel->Height() != table.Height()) table.SetHeight(panel->Height());
    if (panel->Left() != table.Left()) table.SetLeft(panel->Left());
    if (panel->Top() != table.Top()) table.SetTop(panel->Top());
    Invalidate();
}

void TwynTableAreaControl::PanelBoundsChanged(TwynTablePanel& panel) {
    if (syncing_) return;
    syncing_ = true;
    TwynTable& t = panel.Table();
    if (t.Left() != panel.Left()) t.SetLeft(panel.Left());
    if (t.Top() != panel.Top()) t.SetTop(panel.Top());
    if (t.Width() != panel.Width()) t.SetWidth(panel.Width());
    if (t.Height() != panel.Height()) t.SetHeight(panel.Height());
    syncing_ = false;
    Invalidate();
}

void TwynTableAreaControl::PanelItemChanged(TwynTablePanel& panel) {
    // The list may be in the middle of a tick the model has not seen yet: only the item goes.
    if (syncing_) return;
    syncing_ = true;
    const int index = panel.FieldList()->ItemIndex();
    if (panel.Table().ItemIndex() != index) panel.Table().SetItemIndex(index);
    syncing_ = false;
}

void TwynTableAreaControl::BringTableToFront(TwynTable& table) {
    if (TwynTablePanel* panel = PanelOf(table)) panel->BringToFront();
}

void TwynTableAreaControl::PaintContent(TCanvas& canvas) {
    canvas.Brush().SetColor(Color());
    // The content widget leaves its background to us; the painter clips to what shows.
    canvas.FillRect({0, 0, 1 << 15, 1 << 15});
    TPen& pen = canvas.Pen();
    for (int i = 0; i < LinkCount(); ++i) {
        const TwynLink& link = Links(i);
        TwynTablePanel* source = PanelOf(link.SourceTable());
        TwynTablePanel* dest = PanelOf(link.DestTable());
        if (!source || !dest) continue;
        const bool right =
            wynSourceOnRight(source->Left(), source->Width(), dest->Left(), dest->Width());
        const TwynLinkEnds ends = LinkEnds(link);
        const int out = right ? 15 : -15;
        pen.SetColor(clBlack);
        pen.SetWidth(3);
        canvas.MoveTo(ends.Source.X, ends.Source.Y);
        canvas.LineTo(ends.Source.X + out, ends.Source.Y);
        pen.SetColor(link.Selected() ? clGreen : clBlack);
        pen.SetWidth(1);
        canvas.LineTo(ends.Dest.X - out, ends.Dest.Y);
        pen.SetColor(clBlack);
        pen.SetWidth(3);
        canvas.LineTo(ends.Dest.X, ends.Dest.Y);
    }
}

void TwynTableAreaControl::Click() {
    const int index = LinkAtCursor();
    if (index >= 0) {
        TwynLink& link = Links(index);
        SetSelected(&link);
        Repaint();
        menuLink_ = &link;
        const TPoint at = MouseCursorPos();
        linkMenu_->Popup(at.X, at.Y);
    }
    TScrollBox::Click();
}

void TwynTableAreaControl::LinkOptionsClick() {
    TwynLink* link = MenuLink();
    if (!link) return;
    auto form = std::make_unique<TwynLinkForm>(nullptr);
    form->EditLink(*link);
}

void TwynTableAreaControl::LinkDeleteClick() {
    TwynLink* link = MenuLink();
    menuLink_ = nullptr;
    if (link) DeleteLink(*link);
}

void TwynTableAreaControl::DragOver(TObject* source, int, int, TDragState, bool& accept) {
    accept = dynamic_cast<TwynTableListBox*>(source) != nullptr;
}

void TwynTableAreaControl::DragDrop(TObject* source, int x, int y) {
    auto* list = dynamic_cast<TwynTableListBox*>(source);
    if (!list) return;
    const int index = list->ItemIndex();
    if (index < 0 || index >= list->Items().Count()) return;
    const TPoint at = ScreenToContent(ClientToScreen({x, y}));
    AddTable(at.X, at.Y, list->Items().Strings(index));
}
