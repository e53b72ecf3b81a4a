#include "platform/ui/list_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/core/exception.h"
#include "platform/core/properties.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"

namespace {

const TTypeInfo& ViewStyleType() {
    static const TTypeInfo& t =
        DefineEnumType("TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"});
    return t;
}

// The rows and columns the toolkit has been told of; the items may run ahead of them during a
// batch, so the counts are kept here rather than read from the items. There is always the
// captions' column, hidden in a report without columns: the selection and the icon styles
// go by it.
class ListModel final : public QAbstractTableModel {
public:
    explicit ListModel(TListView* view) : view_(view) {}
    void Detach() { view_ = nullptr; }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : columns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!view_ || index.row() >= view_->Items().Count()) return {};
        TListItem* item = view_->Items().Item(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (index.column() == 0) return QString::fromStdString(item->Caption());
            const int sub = index.column() - 1;
            if (sub < item->SubItems().Count())
                return QString::fromStdString(item->SubItems().Strings(sub));
            return {};
        }
        if (role == Qt::TextAlignmentRole) return Alignment(index.column());
        if (role == Qt::DecorationRole && index.column() == 0) {
            const TImageList* images = view_->ShownImages();
            const int image = item->ImageIndex();
            if (images && image >= 0 && image < images->Count())
                return QPixmap::fromImage(ToQImage(images->Image(image)));
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (!view_ || orientation != Qt::Horizontal) return {};
        TListColumn* column =
            section < view_->Columns()->Count() ? view_->Columns()->Items(section) : nullptr;
        if (!column) return {};
        if (role == Qt::DisplayRole) return QString::fromStdString(column->Caption());
        if (role == Qt::TextAlignmentRole) return Alignment(section);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (view_ && index.column() == 0 && !view_->ReadOnly()) f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!view_ || role != Qt::EditRole || index.column() != 0 ||
            index.row() >= view_->Items().Count())
            return false;
        const std::string text = value.toString().toStdString();
        SafeCall([&] { view_->Items().Item(index.row())->SetCaption(text); });
        return true;
    }

    void InsertRows(int first, int count) {
        beginInsertRows({}, first, first + count - 1);
        rows += count;
        endInsertRows();
    }
    void BeginRemoveRows(int first, int count) {
        beginRemoveRows({}, first, first + count - 1);
        rows -= count;
    }
    void EndRemoveRows() { endRemoveRows(); }
    void Reset(int rowCount) {
        beginResetModel();
        rows = rowCount;
        endResetModel();
    }
    void SetColumnCount(int count) {
        if (count > columns) {
            beginInsertColumns({}, columns, count - 1);
            columns = count;
            endInsertColumns();
        } else if (count < columns) {
            beginRemoveColumns({}, count, columns - 1);
            columns = count;
            endRemoveColumns();
        }
    }
    void RowChanged(int row) {
        if (columns > 0) emit dataChanged(index(row, 0), index(row, columns - 1));
    }
    void AllChanged() {
        if (columns > 0 && rows > 0) emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
        if (columns > 0) emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    }

    int rows = 0;
    int columns = 1;

private:
    QVariant Alignment(int column) const {
        TListColumn* c =
            column < view_->Columns()->Count() ? view_->Columns()->Items(column) : nullptr;
        const TAlignment a = c ? c->Alignment() : taLeftJustify;
        const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight
                                : a == taCenter     ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    TListView* view_;
};

// Shows the selection as the class library does: on the caption alone unless the whole line
// is selectable, and not at all while unfocused when HideSelection asks so.
class ListDelegate final : public QStyledItemDelegate {
public:
    ListDelegate(QObject* parent, TListView* view) : QStyledItemDelegate(parent), view_(view) {}
    void Detach() { view_ = nullptr; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        if (view_ && (opt.state & QStyle::State_Selected) && !Shown(index)) {
            // The view has filled the cell as selected already.
            painter->fillRect(opt.rect, opt.palette.brush(QPalette::Base));
            opt.state &= ~QStyle::State_Selected;
        }
        if (index.column() > 0) opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, opt, index);
    }
    // Where the item's part (image or text) is drawn within base.rect.
    QRect Element(const QStyleOptionViewItem& base, const QModelIndex& index,
                  QStyle::SubElement element) const {
        QStyleOptionViewItem opt = base;
        initStyleOption(&opt, index);
        const QWidget* w = opt.widget;
        const QStyle* style = w ? w->style() : QApplication::style();
        return style->subElementRect(element, &opt, w);
    }

private:
    bool Shown(const QModelIndex& index) const {
        const QWidget* w = view_->Widget();
        if (view_->HideSelection() && w && !w->hasFocus()) return false;
        return index.column() == 0 || view_->RowSelect();
    }
    TListView* view_;
};

// Reaches the protected parts of any item view.
class ViewAccess : public QAbstractItemView {
public:
    static QStyleOptionViewItem Options(const QAbstractItemView* view) {
        QStyleOptionViewItem opt;
        (view->*(&ViewAccess::initViewItemOption))(&opt);
        return opt;
    }
    static void Layout(QAbstractItemView* view) {
        (view->*(&ViewAccess::executeDelayedItemsLayout))();
    }
};

// The header's divider drags, the view's focus changes and its size, which the icon view
// covering it follows.
class ListWatcher final : public QObject {
public:
    ListWatcher(TListView* view, QTableView* table, QListView* list)
        : view_(view), table_(table), list_(list) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool header = watched == table_->horizontalHeader()->viewport();
        if (header && (trackSection >= 0 || !view_->HeaderFullDrag()) && TrackDivider(event))
            return true;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (header) headerPressed = true;
            break;
        case QEvent::MouseButtonRelease:
            if (header && headerPressed) {
                headerPressed = false;
                SafeCall([this] { view_->HeaderReleased(); });
            }
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (watched == table_) table_->viewport()->update();
            if (watched == list_) list_->viewport()->update();
            break;
        case QEvent::Resize:
            if (watched == table_) list_->setGeometry(table_->rect());
            break;
        default:
            break;
        }
        return false;
    }
    bool headerPressed = false;

private:
    // Without full drag a press on a divider is the header's no more: a line follows the mouse
    // and the column takes its width on release. true: the event was taken.
    bool TrackDivider(QEvent* event) {
        QHeaderView* h = table_->horizontalHeader();
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
            type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        const int x = static_cast<int>(me->position().x());
        if (trackSection < 0) {
            if (type != QEvent::MouseButtonPress || me->button() != Qt::LeftButton) return false;
            const int section = DividerAt(*h, x);
            if (section < 0) return false;
            trackSection = section;
            trackStart = h->sectionViewportPosition(section);
            // Where on the divider the press landed: the divider keeps that distance.
            trackOffset = x - (trackStart + h->sectionSize(section));
            if (!trackLine) {
                trackLine = new QWidget(table_);
                trackLine->setAutoFillBackground(true);
                QPalette pal = trackLine->palette();
                pal.setColor(QPalette::Window, Qt::black);
                trackLine->setPalette(pal);
            }
            MoveLine(x);
            trackLine->show();
            trackLine->raise();
            return true;
        }
        if (type == QEvent::MouseMove) {
            MoveLine(x);
            return true;
        }
        if (type != QEvent::MouseButtonRelease || me->button() != Qt::LeftButton) return true;
        const int section = trackSection;
        const int width = std::max(0, x - trackOffset - trackStart);
        trackSection = -1;
        trackLine->hide();
        // The width arrives as a drag's would, and the drag ends with it.
        headerPressed = true;
        h->resizeSection(section, width);
        headerPressed = false;
        SafeCall([this] { view_->HeaderReleased(); });
        return true;
    }
    // The section whose right divider lies within the grip margin of x, or -1.
    static int DividerAt(const QHeaderView& h, int x) {
        const int grip = h.style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, &h);
        for (int visual = h.count() - 1; visual >= 0; --visual) {
            const int section = h.logicalIndex(visual);
            if (h.isSectionHidden(section) ||
                h.sectionResizeMode(section) != QHeaderView::Interactive)
                continue;
            const int right = h.sectionViewportPosition(section) + h.sectionSize(section);
            if (std::abs(x - right) <= grip) return section;
        }
        return -1;
    }
    void MoveLine(int x) {
        QHeaderView* h = table_->horizontalHeader();
        const int divider = std::max(x - trackOffset, trackStart);
        const int at = h->viewport()->mapTo(table_, QPoint(divider, 0)).x();
        trackLine->setGeometry(at - 1, 0, 2, table_->height());
    }

    TListView* view_;
    QTableView* table_;
    QListView* list_;
    int trackSection = -1;
    int trackStart = 0;
    int trackOffset = 0;
    // Owned by the table.
    QWidget* trackLine = nullptr;
};

std::vector<int> RowsOf(const QItemSelection& selection) {
    std::set<int> rows;
    for (const QItemSelectionRange& r : selection)
        for (int row = r.top(); row <= r.bottom(); ++row)
            rows.insert(row);
    return {rows.begin(), rows.end()};
}

} // namespace

struct TListView::Impl {
    QTableView* table = nullptr;
    // The styles other than report: a view over the same items and selection, covering the
    // table (its child, at its origin).
    QListView* list = nullptr;
    ListModel* model = nullptr;
    ListDelegate* delegate = nullptr;
    // Owns the signal connections and the filters: gone first when the view goes.
    std::unique_ptr<ListWatcher> watcher;
    std::unique_ptr<QObject> context;
    bool applyingWidths = false;
    bool itemsDirty = false;
    int trackedColumn = -1;
    int rowHeight = 17;
    int textHeight = 13;

    bool Report(const TListView* view) const { return view->ViewStyle() == vsReport; }
    QAbstractItemView* Active(const TListView* view) const {
        return Report(view) ? static_cast<QAbstractItemView*>(table) : list;
    }
    // The list's viewport in the control's coordinates.
    QPoint ListOrigin() const { return list->pos() + list->viewport()->geometry().topLeft(); }
};

// ---- TListColumn
// ---------------------------------------------------------------------------------

void TListColumn::RegisterProperties(TClassBuilder<TListColumn>& b) {
    b.Add("Alignment", TypeInfoAlignment(), &TListColumn::Alignment, &TListColumn::SetAlignment)
        .Default(taLeftJustify);
    b.Add("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    b.Add("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
}

void TListColumn::SetCaption(const std::string& value) {
    caption_ = value;
    Changed(false);
}

void TListColumn::SetWidth(int value) {
    width_ = std::max(0, value);
    Changed(false);
}

void TListColumn::SetAlignment(TAlignment value) {
    alignment_ = value;
    Changed(false);
}

void TListColumn::Assign(const TPersistent* source) {
    if (const auto* c = dynamic_cast<const TListColumn*>(source)) {
        caption_ = c->caption_;
        width_ = c->width_;
        alignment_ = c->alignment_;
        Changed(false);
        return;
    }
    TCollectionItem::Assign(source);
}

TListColumns::TListColumns(TListView* view)
    : TCollection(TListColumn::StaticClass(), view), view_(view) {}

void TListColumns::Update(TCollectionItem* item) {
    if (view_) view_->ColumnsChanged(dynamic_cast<TListColumn*>(item));
}

// ---- TListItem
// -----------------------------------------------------------------------------------

TListItem::TListItem(TListItems* owner) : owner_(owner) {
    subItems_.OnChange = [this](TObject*) { Changed(); };
}

TListItem::~TListItem() {
    subItems_.OnChange = nullptr;
}

TListView* TListItem::ListView() const {
    return owner_->Owner();
}

void TListItem::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    Changed();
}

void TListItem::SetCaption(const std::string& value) {
    if (caption_ == value) return;
    caption_ = value;
    Changed();
}

void TListItem::Changed() {
    const int index = Index();
    if (index >= 0) ListView()->ItemChanged(index);
}

int TListItem::Index() const {
    return owner_->IndexOf(this);
}

bool TListItem::Selected() const {
    return ListView()->ItemSelected(Index());
}

void TListItem::SetSelected(bool value) {
    ListView()->SetItemSelected(Index(), value);
}

bool TListItem::Focused() const {
    return ListView()->IsItemFocused(Index());
}

void TListItem::SetFocused(bool value) {
    ListView()->FocusItem(Index(), value);
}

TRect TListItem::DisplayRect(TDisplayCode code) const {
    return ListView()->ItemDisplayRect(Index(), code);
}

void TListItem::MakeVisible(bool partialOK) {
    ListView()->MakeItemVisible(Index(), partialOK);
}

void TListItem::Delete() {
    owner_->Delete(Index());
}

// ---- TListItems
// ----------------------------------------------------------------------------------

TListItems::~TListItems() = default;

TListItem* TListItems::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<std::size_t>(index)].get();
}

TListItem* TListItems::Add() {
    return Insert(Count());
}

TListItem* TListItems::Insert(int index) {
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    auto* item = new TListItem(this);
    items_.insert(items_.begin() + index, std::unique_ptr<TListItem>(item));
    view_->ItemsInserted(index, 1);
    return item;
}

void TListItems::Delete(int index) {
    TListItem* item = Item(index);
    if (view_->OnDeletion) view_->OnDeletion(view_, item);
    // The handler may have removed it already.
    index = IndexOf(item);
    if (index < 0) return;
    view_->ItemsRemoving(index, 1);
    items_.erase(items_.begin() + index);
    view_->ItemsRemoved();
}

void TListItems::Clear() {
    if (items_.empty()) return;
    if (view_->OnDeletion)
        for (int i = 0; i < Count(); ++i)
            view_->OnDeletion(view_, items_[static_cast<std::size_t>(i)].get());
    view_->ItemsRemoving(0, Count());
    items_.clear();
    view_->ItemsRemoved();
}

int TListItems::IndexOf(const TListItem* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

void TListItems::BeginUpdate() {
    ++updateCount_;
}

void TListItems::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) view_->ItemsReset();
}

// ---- TListView
// -----------------------------------------------------------------------------------

void TListView::RegisterProperties(TClassBuilder<TListView>& b) {
    b.Add("BorderStyle", TypeInfoFormBorderStyle(), &TListView::BorderStyle,
          &TListView::SetBorderStyle)
        .Default(bsSingle);
    b.Add("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick).Default(1);
    b.Add("Columns", &TListView::Columns, &TListView::SetColumns);
    b.Add("GridLines", &TListView::GridLines, &TListView::SetGridLines).Default(0);
    b.Add("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection).Default(1);
    b.Add("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect).Default(0);
    b.Add("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly).Default(0);
    b.Add("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect).Default(0);
    b.Add("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders)
        .Default(1);
    b.Add("ViewStyle", ViewStyleType(), &TListView::ViewStyle, &TListView::SetViewStyle)
        .Default(vsIcon);
    b.Publish("TabStop").Default(1);
    b.Publish("Color").Default(clWindow);
    b.AddMethod("OnSelectItem", "TLVSelectItemEvent");
    b.AddMethod("OnColumnClick", "TLVColumnClickEvent");
    b.AddMethod("OnDeletion", "TLVDeletedEvent");
}

TListView::TListView(TComponent* owner)
    : TWinControl(owner), v_(std::make_unique<Impl>()),
      columns_(std::make_unique<TListColumns>(this)), items_(std::make_unique<TListItems>(this)) {
    columns_->SetPropName("Columns");
    auto* t = new QTableView();
    v_->table = t;
    v_->model = new ListModel(this);
    v_->model->setParent(t);
    t->setModel(v_->model);
    t->setColumnHidden(0, true);
    v_->delegate = new ListDelegate(t, this);
    t->setItemDelegate(v_->delegate);
    t->verticalHeader()->hide();
    t->verticalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    t->setShowGrid(false);
    t->setWordWrap(false);
    t->setCornerButtonEnabled(false);
    t->setTabKeyNavigation(false);
    QHeaderView* header = t->horizontalHeader();
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Unfocused selections look as the class library shows them when kept visible.
    QPalette pal = t->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, ToQColor(clBtnFace));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, ToQColor(clBtnText));
    t->setPalette(pal);
    SetBounds(0, 0, 250, 150);
    AttachWidget(t);
    static_cast<ControlEventFilter*>(Internals().filter)->Watch(t->viewport());

    auto* l = new QListView(t);
    v_->list = l;
    l->setModel(v_->model);
    l->setSelectionModel(t->selectionModel());
    l->setItemDelegate(v_->delegate);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    l->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    l->setTabKeyNavigation(false);
    l->setGeometry(t->rect());
    l->hide();
    static_cast<ControlEventFilter*>(Internals().filter)->Watch(l);
    static_cast<ControlEventFilter*>(Internals().filter)->Watch(l->viewport());
    largeLink_.OnChange = [this](TObject*) { ImagesChanged(); };
    smallLink_.OnChange = [this](TObject*) { ImagesChanged(); };
    SetTabStop(true);
    SetReadOnly(false);
    SetBorderStyle(bsSingle);

    v_->watcher = std::make_unique<ListWatcher>(this, t, l);
    header->viewport()->installEventFilter(v_->watcher.get());
    t->installEventFilter(v_->watcher.get());
    l->installEventFilter(v_->watcher.get());
    v_->context = std::make_unique<QObject>();
    QObject* ctx = v_->context.get();
    QObject::connect(t->selectionModel(), &QItemSelectionModel::selectionChanged, ctx,
                     [this](const QItemSelection& selected, const QItemSelection& deselected) {
                         SafeCall([&] { SelectionChanged(RowsOf(deselected), RowsOf(selected)); });
                     });
    QObject::connect(header, &QHeaderView::sectionClicked, ctx,
                     [this](int section) { SafeCall([&] { HeaderClicked(section); }); });
    QObject::connect(header, &QHeaderView::sectionResized, ctx,
                     [this](int section, int, int size) { HeaderTracked(section, size); });
    QObject::connect(t->verticalScrollBar(), &QScrollBar::valueChanged, ctx,
                     [this] { SafeCall([&] { Scrolled(true); }); });
    QObject::connect(t->horizontalScrollBar(), &QScrollBar::valueChanged, ctx,
                     [this] { SafeCall([&] { Scrolled(false); }); });
    QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, ctx,
                     [this] { SafeCall([&] { Scrolled(true); }); });
    QObject::connect(l->horizontalScrollBar(), &QScrollBar::valueChanged, ctx,
                     [this] { SafeCall([&] { Scrolled(false); }); });
    FontChanged();
    ApplyViewStyle();
}

TListView::~TListView() {
    largeLink_.OnChange = nullptr;
    smallLink_.OnChange = nullptr;
    largeLink_.SetSender(nullptr);
    smallLink_.SetSender(nullptr);
    v_->context.reset();
    v_->watcher.reset();
    v_->model->Detach();
    v_->delegate->Detach();
    columns_->view_ = nullptr;
    items_.reset();
    columns_.reset();
}

void TListView::FontChanged() {
    TWinControl::FontChanged();
    auto canvas = MakeMeasuringCanvas(96);
    canvas->SetFont(*Font());
    v_->textHeight = canvas->TextHeight("Wg");
    ApplyViewStyle();
}

int TListView::ItemHeight() const {
    return v_->rowHeight;
}

void TListView::SetViewStyle(TViewStyle value) {
    if (viewStyle_ == value) return;
    viewStyle_ = value;
    ApplyViewStyle();
    v_->model->AllChanged();
}

TImageList* TListView::ShownImages() const {
    return viewStyle_ == vsIcon ? largeImages_ : smallImages_;
}

void TListView::SetLargeImages(TImageList* value) {
    if (largeImages_ == value) return;
    if (largeImages_ && largeImages_ != smallImages_) RemoveFreeNotification(largeImages_);
    largeImages_ = value;
    largeLink_.SetSender(value);
    if (value) FreeNotification(value);
    ImagesChanged();
}

void TListView::SetSmallImages(TImageList* value) {
    if (smallImages_ == value) return;
    if (smallImages_ && smallImages_ != largeImages_) RemoveFreeNotification(smallImages_);
    smallImages_ = value;
    smallLink_.SetSender(value);
    if (value) FreeNotification(value);
    ImagesChanged();
}

void TListView::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove &&
        (component == largeImages_ || component == smallImages_)) {
        if (component == largeImages_) largeImages_ = nullptr;
        if (component == smallImages_) smallImages_ = nullptr;
        ImagesChanged();
    }
    TWinControl::Notification(component, operation);
}

void TListView::ImagesChanged() {
    ApplyViewStyle();
    if (v_ && v_->model) v_->model->AllChanged();
}

// Sizes the lines, icons and cells for the style and its images, and shows the view that
// draws the style.
void TListView::ApplyViewStyle() {
    if (!v_ || !v_->list) return;
    QTableView* t = v_->table;
    QListView* l = v_->list;
    const QSize small =
        smallImages_ ? QSize(smallImages_->Width(), smallImages_->Height()) : QSize();
    v_->rowHeight = std::max(v_->textHeight + 4, small.isValid() ? small.height() + 2 : 0);
    t->verticalHeader()->setDefaultSectionSize(v_->rowHeight);
    t->setIconSize(small);
    t->horizontalHeader()->setVisible(showColumnHeaders_ && viewStyle_ == vsReport);

    const bool report = viewStyle_ == vsReport;
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused && (focused == t || focused == l);
    if (!report) {
        l->setViewMode(viewStyle_ == vsIcon ? QListView::IconMode : QListView::ListMode);
        // Setting the mode resets the layout; the class library's items stay where they flow.
        l->setMovement(QListView::Static);
        l->setFlow(viewStyle_ == vsList ? QListView::TopToBottom : QListView::LeftToRight);
        l->setWrapping(true);
        l->setResizeMode(QListView::Adjust);
        // Icon captions wrap onto a second line, as the class library's icon view shows them.
        l->setWordWrap(viewStyle_ == vsIcon);
        l->setSpacing(viewStyle_ == vsIcon ? 0 : 1);
        if (viewStyle_ == vsIcon) {
            const QSize large =
                largeImages_ ? QSize(largeImages_->Width(), largeImages_->Height()) : QSize(32, 32);
            l->setIconSize(large);
            l->setGridSize(
                QSize(std::max(large.width() + 24, 76), large.height() + 2 * v_->textHeight + 14));
        } else {
            l->setIconSize(small.isValid() ? small : QSize(16, 16));
            l->setGridSize(QSize());
        }
        l->setGeometry(t->rect());
        l->raise();
    }
    l->setVisible(!report);
    t->setFocusProxy(report ? nullptr : l);
    if (hadFocus) v_->Active(this)->setFocus();
}

void TListView::SetGridLines(bool value) {
    gridLines_ = value;
    v_->table->setShowGrid(value);
}

void TListView::SetRowSelect(bool value) {
    rowSelect_ = value;
    v_->table->viewport()->update();
}

void TListView::SetReadOnly(bool value) {
    readOnly_ = value;
    const auto triggers =
        value ? QAbstractItemView::NoEditTriggers
              : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed;
    v_->table->setEditTriggers(triggers);
    v_->list->setEditTriggers(triggers);
}

void TListView::SetHideSelection(bool value) {
    hideSelection_ = value;
    v_->table->viewport()->update();
    v_->list->viewport()->update();
}

void TListView::SetMultiSelect(bool value) {
    multiSelect_ = value;
    const auto mode =
        value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    v_->table->setSelectionMode(mode);
    v_->list->setSelectionMode(mode);
}

void TListView::SetColumnClick(bool value) {
    columnClick_ = value;
    v_->table->horizontalHeader()->setSectionsClickable(value);
}

void TListView::SetShowColumnHeaders(bool value) {
    showColumnHeaders_ = value;
    v_->table->horizontalHeader()->setVisible(value && viewStyle_ == vsReport);
}

void TListView::SetBorderStyle(TFormBorderStyle value) {
    borderStyle_ = value;
    const int frame = value == bsNone ? QFrame::NoFrame : (QFrame::StyledPanel | QFrame::Sunken);
    v_->table->setFrameStyle(frame);
    v_->list->setFrameStyle(frame);
}

// ---- items

void TListView::ItemsInserted(int first, int count) {
    if (!items_ || items_->updateCount_ > 0) {
        v_->itemsDirty = true;
        return;
    }
    v_->model->InsertRows(first, count);
}

void TListView::ItemsRemoving(int first, int count) {
    if (items_->updateCount_ > 0) {
        v_->itemsDirty = true;
        return;
    }
    v_->model->BeginRemoveRows(first, count);
}

void TListView::ItemsRemoved() {
    if (items_->updateCount_ == 0) v_->model->EndRemoveRows();
}

void TListView::ItemChanged(int index) {
    if (items_->updateCount_ > 0)
        v_->itemsDirty = true;
    else
        v_->model->RowChanged(index);
}

void TListView::ItemsReset() {
    if (v_->model->rows != items_->Count()) v_->model->Reset(items_->Count());
    if (v_->itemsDirty) v_->model->AllChanged();
    v_->itemsDirty = false;
}

void TListView::ColumnsChanged(TListColumn* column) {
    ListModel* m = v_->model;
    m->SetColumnCount(std::max(1, columns_->Count()));
    v_->table->setColumnHidden(0, columns_->Count() == 0);
    QHeaderView* header = v_->table->horizontalHeader();
    v_->applyingWidths = true;
    for (int i = 0; i < columns_->Count(); ++i) {
        TListColumn* c = columns_->Items(i);
        if (c && (!column || c == column) && header->sectionSize(i) != c->Width())
            header->resizeSection(i, c->Width());
    }
    v_->applyingWidths = false;
    m->AllChanged();
}

// ---- selection

bool TListView::ItemSelected(int index) const {
    return index >= 0 && index < v_->model->rows &&
           v_->table->selectionModel()->isRowSelected(index, {});
}

void TListView::SetItemSelected(int index, bool value) {
    if (index < 0 || index >= v_->model->rows) return;
    auto* sm = v_->table->selectionModel();
    const QModelIndex i = v_->model->index(index, 0);
    if (value && !multiSelect_)
        sm->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        sm->select(i, (value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                          QItemSelectionModel::Rows);
}

bool TListView::IsItemFocused(int index) const {
    return index >= 0 && v_->table->selectionModel()->currentIndex().row() == index;
}

void TListView::FocusItem(int index, bool value) {
    if (index < 0 || index >= v_->model->rows) return;
    auto* sm = v_->table->selectionModel();
    if (value)
        sm->setCurrentIndex(v_->model->index(index, 0), QItemSelectionModel::NoUpdate);
    else if (IsItemFocused(index))
        sm->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
}

TListItem* TListView::Selected() const {
    const int index = ItemIndex();
    return index < 0 ? nullptr : items_->Item(index);
}

void TListView::SetSelected(TListItem* item) {
    const int index = item ? items_->IndexOf(item) : -1;
    if (index < 0) {
        v_->table->selectionModel()->clearSelection();
        return;
    }
    v_->table->selectionModel()->setCurrentIndex(v_->model->index(index, 0),
                                                 QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
}

int TListView::ItemIndex() const {
    for (int i = 0; i < std::min(v_->model->rows, items_->Count()); ++i)
        if (ItemSelected(i)) return i;
    return -1;
}

void TListView::SetItemIndex(int index) {
    SetSelected(index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr);
}

int TListView::SelCount() const {
    return static_cast<int>(v_->table->selectionModel()->selectedRows().size());
}

TListItem* TListView::ItemFocused() const {
    const int row = v_->table->selectionModel()->currentIndex().row();
    return row >= 0 && row < items_->Count() ? items_->Item(row) : nullptr;
}

void TListView::SetItemFocused(TListItem* item) {
    const int index = item ? items_->IndexOf(item) : -1;
    if (index >= 0)
        FocusItem(index, true);
    else
        v_->table->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
}

void TListView::SelectionChanged(const std::vector<int>& deselected,
                                 const std::vector<int>& selected) {
    if (!OnSelectItem) return;
    // A line of several cells may lose one cell and keep the others.
    for (int row : deselected)
        if (row < items_->Count() && !ItemSelected(row))
            OnSelectItem(this, items_->Item(row), false);
    for (int row : selected)
        if (row < items_->Count() && ItemSelected(row)) OnSelectItem(this, items_->Item(row), true);
}

// ---- geometry

TListItem* TListView::TopItem() const {
    if (v_->model->rows == 0) return nullptr;
    if (!v_->Report(this)) {
        QListView* l = v_->list;
        ViewAccess::Layout(l);
        const QRect vp = l->viewport()->rect();
        for (int row = 0; row < std::min(v_->model->rows, items_->Count()); ++row)
            if (l->visualRect(v_->model->index(row, 0)).intersects(vp)) return items_->Item(row);
        return nullptr;
    }
    const int row = v_->table->rowAt(0);
    return row >= 0 && row < items_->Count() ? items_->Item(row) : nullptr;
}

int TListView::VisibleRowCount() const {
    if (!v_->Report(this)) {
        QListView* l = v_->list;
        ViewAccess::Layout(l);
        const int h = v_->model->rows > 0 ? l->visualRect(v_->model->index(0, 0)).height() : 0;
        return l->viewport()->height() / std::max(1, h);
    }
    return v_->table->viewport()->height() / std::max(1, v_->rowHeight);
}

TRect TListView::ItemDisplayRect(int index, TDisplayCode code) const {
    QTableView* t = v_->table;
    if (index < 0 || index >= v_->model->rows) return {};
    auto toRect = [](const QRect& r, QPoint origin) {
        return TRect{r.left() + origin.x(), r.top() + origin.y(), r.right() + 1 + origin.x(),
                     r.bottom() + 1 + origin.y()};
    };
    if (!v_->Report(this)) {
        QListView* l = v_->list;
        ViewAccess::Layout(l);
        const QModelIndex mi = v_->model->index(index, 0);
        QStyleOptionViewItem opt = ViewAccess::Options(l);
        opt.rect = l->visualRect(mi);
        QRect r = opt.rect;
        if (code == drIcon)
            r = v_->delegate->Element(opt, mi, QStyle::SE_ItemViewItemDecoration);
        else if (code == drLabel)
            r = v_->delegate->Element(opt, mi, QStyle::SE_ItemViewItemText);
        return toRect(r, v_->ListOrigin());
    }
    const QPoint origin = t->viewport()->geometry().topLeft();
    const int top = origin.y() + t->rowViewportPosition(index);
    const int bottom = top + t->rowHeight(index);
    const int cols = columns_->Count();
    const int left =
        origin.x() + (cols > 0 ? t->columnViewportPosition(0) : -t->horizontalScrollBar()->value());
    const int labelRight = cols > 0 ? left + t->columnWidth(0) : left;
    int right = left;
    for (int c = 0; c < cols; ++c)
        right += t->columnWidth(c);
    switch (code) {
    case drIcon: {
        const QModelIndex mi = v_->model->index(index, 0);
        if (cols == 0 || !mi.data(Qt::DecorationRole).isValid()) return {left, top, left, bottom};
        QStyleOptionViewItem opt = ViewAccess::Options(t);
        opt.rect = QRect(t->columnViewportPosition(0), t->rowViewportPosition(index),
                         t->columnWidth(0), t->rowHeight(index));
        return toRect(v_->delegate->Element(opt, mi, QStyle::SE_ItemViewItemDecoration), origin);
    }
    case drLabel:
        return {left, top, labelRight, bottom};
    case drSelectBounds:
        return {left, top, rowSelect_ ? right : labelRight, bottom};
    case drBounds:
    default:
        return {left, top, right, bottom};
    }
}

TListItem* TListView::GetItemAt(int x, int y) const {
    if (!v_->Report(this)) {
        QListView* l = v_->list;
        ViewAccess::Layout(l);
        const QPoint p = QPoint(x, y) - v_->ListOrigin();
        if (!l->viewport()->rect().contains(p)) return nullptr;
        const int row = l->indexAt(p).row();
        return row >= 0 && row < items_->Count() ? items_->Item(row) : nullptr;
    }
    QTableView* t = v_->table;
    const QRect viewport = t->viewport()->geometry();
    if (!viewport.contains(x, y)) return nullptr;
    const int row = t->rowAt(y - viewport.top());
    if (row < 0 || row >= items_->Count()) return nullptr;
    const TRect r = ItemDisplayRect(row, drSelectBounds);
    return x >= r.Left && x < r.Right ? items_->Item(row) : nullptr;
}

void TListView::MakeItemVisible(int index, bool partialOK) {
    if (index < 0 || index >= v_->model->rows) return;
    QAbstractItemView* view = v_->Active(this);
    ViewAccess::Layout(view);
    if (partialOK) {
        const TRect r = ItemDisplayRect(index, drBounds);
        QRect vp = view->viewport()->geometry();
        if (view != v_->table) vp.translate(view->pos());
        if (r.Bottom > vp.top() && r.Top < vp.bottom() + 1) return;
    }
    view->scrollTo(v_->model->index(index, 0), QAbstractItemView::EnsureVisible);
}

void TListView::Scroll(int dx, int dy) {
    if (!v_->Report(this)) {
        QListView* l = v_->list;
        ViewAccess::Layout(l);
        if (dx != 0) l->horizontalScrollBar()->setValue(l->horizontalScrollBar()->value() + dx);
        if (dy != 0) l->verticalScrollBar()->setValue(l->verticalScrollBar()->value() + dy);
        return;
    }
    QTableView* t = v_->table;
    // The bars' ranges follow the lines only once the toolkit has laid them out.
    t->doItemsLayout();
    if (dx != 0) t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->value() + dx);
    if (dy != 0) {
        int lines = dy / std::max(1, v_->rowHeight);
        if (lines == 0) lines = dy > 0 ? 1 : -1;
        t->verticalScrollBar()->setValue(t->verticalScrollBar()->value() + lines);
    }
}

void TListView::Scrolled(bool) {}

// ---- header

void TListView::HeaderClicked(int column) {
    if (!columnClick_ || column < 0 || column >= columns_->Count()) return;
    ColumnClicked(columns_->Items(column));
}

void TListView::ColumnClicked(TListColumn* column) {
    if (OnColumnClick) OnColumnClick(this, column);
}

void TListView::HeaderTracked(int column, int width) {
    if (v_->applyingWidths || !columns_ || column < 0 || column >= columns_->Count()) return;
    // The user's width is the column's, without telling the header again.
    if (TListColumn* c = columns_->Items(column)) c->width_ = width;
    if (v_->watcher && v_->watcher->headerPressed) v_->trackedColumn = column;
}

void TListView::HeaderReleased() {
    const int column = v_->trackedColumn;
    v_->trackedColumn = -1;
    if (column < 0 || column >= columns_->Count()) return;
    TListColumn* c = columns_->Items(column);
    EndTrack(c, c->Width());
}

void TListView::EndTrack(TListColumn* column, int width) {
    if (OnEndTrack) OnEndTrack(this, column, width);
}
