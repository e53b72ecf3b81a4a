#include "platform/ui/tree_view.h"

#include <QAbstractItemDelegate>
#include <QFont>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <algorithm>

#include "platform/core/properties.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/image_list.h"

namespace {

QTreeWidget* TreeOf(const TTreeView* tree) {
    return tree ? static_cast<QTreeWidget*>(tree->Widget()) : nullptr;
}
constexpr int kNodeRole = Qt::UserRole + 1;

// The toolkit makes the clicked item current, tells the change, and only then selects what
// lies under the pointer. A change handler that rebuilds the tree or scrolls it (a window
// following the selection) has by then put another item there: the highlight would fall on it
// while the current node is the one picked. After the click the current item is highlighted.
class TreeWidget final : public QTreeWidget {
public:
    // Dotted lines join each node to its parent and its siblings, with a boxed plus or minus
    // on nodes that have children; without them the style's own arrows show.
    bool lines = true;

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
        if (!lines || isRightToLeft()) {
            QTreeWidget::drawBranches(painter, rect, index);
            return;
        }
        const int indent = indentation();
        const int outer = rootIsDecorated() ? 0 : 1;
        int level = 0;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            ++level;
        if (level < outer) return;
        const QColor ink = ToQColor(clBtnShadow);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(ink);
        // Every other pixel, aligned to the viewport so that the rows' pieces join.
        const auto dotted = [&](int x1, int y1, int x2, int y2) {
            for (int x = x1; x <= x2; ++x)
                for (int y = y1; y <= y2; ++y)
                    if (((x + y) & 1) == 0) painter->drawPoint(x, y);
        };
        const auto moreSiblings = [&](const QModelIndex& i) {
            return i.row() < model()->rowCount(i.parent()) - 1;
        };
        QRect column(rect.right() + 1 - indent, rect.top(), indent, rect.height());
        const int cx = column.left() + indent / 2;
        const int cy = column.top() + column.height() / 2;
        // The very first root has nothing above it to join.
        const bool first = level == 0 && index.row() == 0;
        dotted(cx, first ? cy : column.top(), cx, moreSiblings(index) ? column.bottom() : cy);
        dotted(cx, cy, column.right(), cy);
        if (model()->hasChildren(index)) {
            const QRect box(cx - 4, cy - 4, 9, 9);
            painter->fillRect(box, palette().base());
            painter->drawRect(box.adjusted(0, 0, -1, -1));
            painter->setPen(palette().color(QPalette::Text));
            painter->drawLine(cx - 2, cy, cx + 2, cy);
            if (!isExpanded(index)) painter->drawLine(cx, cy - 2, cx, cy + 2);
            painter->setPen(ink);
        }
        // The ancestors' columns: a line runs on where an ancestor has siblings below it.
        QModelIndex ancestor = index.parent();
        for (--level; level >= outer; --level, ancestor = ancestor.parent()) {
            column.translate(-indent, 0);
            if (moreSiblings(ancestor)) {
                const int x = column.left() + indent / 2;
                dotted(x, column.top(), x, column.bottom());
            }
        }
        painter->restore();
    }
    void mousePressEvent(QMouseEvent* event) override {
        QTreeWidget::mousePressEvent(event);
        QTreeWidgetItem* current = currentItem();
        if (current && !current->isSelected() && selectionMode() == SingleSelection)
            setCurrentItem(current);
    }
};

bool Holds(TTreeNodes& items, const TTreeNode* node) {
    for (TTreeNode* n = items.GetFirstNode(); n; n = n->GetNext())
        if (n == node) return true;
    return false;
}

} // namespace

// ---- TTreeNode
// -----------------------------------------------------------------------------------

void TTreeNode::SetText(const std::string& value) {
    text_ = value;
    if (item_) item_->setText(0, QString::fromStdString(value));
}

void TTreeNode::SetImageIndex(int value) {
    imageIndex_ = value;
    showImage();
}

void TTreeNode::showImage() {
    if (!item_) return;
    const TImageList* images = tree_ ? tree_->Images() : nullptr;
    if (images && imageIndex_ >= 0 && imageIndex_ < images->Count())
        item_->setIcon(0, QIcon(QPixmap::fromImage(ToQImage(images->Image(imageIndex_)))));
    else
        item_->setIcon(0, QIcon());
}

void TTreeNode::SetBold(bool value) {
    bold_ = value;
    if (!item_) return;
    QFont font = item_->font(0);
    font.setBold(value);
    item_->setFont(0, font);
}

int TTreeNode::AbsoluteIndex() const {
    int index = 0;
    for (const TTreeNode* n = tree_->Items().GetFirstNode(); n && n != this; n = n->GetNext())
        ++index;
    return index;
}

TTreeNode* TTreeNode::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return children_[static_cast<std::size_t>(index)];
}

int TTreeNode::Index() const {
    const auto& list = parent_ ? parent_->children_ : tree_->Items().top_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

int TTreeNode::Level() const {
    int level = 0;
    for (const TTreeNode* p = parent_; p; p = p->parent_)
        ++level;
    return level;
}

TTreeNode* TTreeNode::GetNextSibling() const {
    const auto& list = parent_ ? parent_->children_ : tree_->Items().top_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() || it + 1 == list.end() ? nullptr : *(it + 1);
}

TTreeNode* TTreeNode::GetNext() const {
    if (!children_.empty()) return children_.front();
    for (const TTreeNode* n = this; n; n = n->parent_)
        if (TTreeNode* s = n->GetNextSibling()) return s;
    return nullptr;
}

bool TTreeNode::Expanded() const {
    return item_ && item_->isExpanded();
}
void TTreeNode::SetExpanded(bool value) {
    if (item_) item_->setExpanded(value);
}

void TTreeNode::Expand(bool recurse) {
    SetExpanded(true);
    if (recurse)
        for (TTreeNode* c : children_)
            c->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
    SetExpanded(false);
    if (recurse)
        for (TTreeNode* c : children_)
            c->Collapse(true);
}

bool TTreeNode::Selected() const {
    return tree_ && tree_->Selected() == this;
}

void TTreeNode::SetSelected(bool value) {
    if (!tree_) return;
    if (value)
        tree_->SetSelected(this);
    else if (Selected())
        tree_->SetSelected(nullptr);
}

void TTreeNode::MakeVisible() {
    for (TTreeNode* p = parent_; p; p = p->parent_)
        p->SetExpanded(true);
    if (QTreeWidget* w = TreeOf(tree_)) w->scrollToItem(item_);
}

// ---- TTreeNodes
// ----------------------------------------------------------------------------------

TTreeNodes::~TTreeNodes() = default;

int TTreeNodes::Count() const {
    return static_cast<int>(all_.size());
}

TTreeNode* TTreeNodes::Item(int index) const {
    TTreeNode* n = GetFirstNode();
    for (int i = 0; n && i < index; ++i)
        n = n->GetNext();
    if (!n || index < 0)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return n;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const std::string& text) {
    return AddObject(sibling, text, nullptr);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const std::string& text, void* data) {
    return AddChildObject(sibling ? sibling->parent_ : nullptr, text, data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& text) {
    return AddChildObject(parent, text, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const std::string& text, void* data) {
    auto node = std::unique_ptr<TTreeNode>(new TTreeNode());
    TTreeNode* n = node.get();
    n->tree_ = tree_;
    n->parent_ = parent;
    n->text_ = text;
    n->data_ = data;
    n->item_ = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
    n->item_->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(n)));
    n->showImage();
    if (parent) {
        parent->children_.push_back(n);
        parent->item_->addChild(n->item_);
    } else {
        top_.push_back(n);
        TreeOf(tree_)->addTopLevelItem(n->item_);
    }
    all_.push_back(std::move(node));
    return n;
}

void TTreeNodes::Forget(TTreeNode* node) {
    for (TTreeNode* c : node->children_)
        Forget(c);
    std::erase_if(all_, [node](const std::unique_ptr<TTreeNode>& p) { return p.get() == node; });
}

void TTreeNodes::Delete(TTreeNode* node) {
    if (!node) return;
    const bool wasSelected = node->Selected();
    auto& list = node->parent_ ? node->parent_->children_ : top_;
    std::erase(list, node);
    QTreeWidgetItem* item = node->item_;
    for (TTreeNode* c : node->children_)
        c->item_ = nullptr;
    Forget(node);
    delete item; // with its child items
    if (tree_->editing_ && !Holds(*this, tree_->editing_)) tree_->editing_ = nullptr;
    if (wasSelected) tree_->SelectionMoved();
}

void TTreeNodes::Clear() {
    tree_->clearing_ = true;
    tree_->editing_ = nullptr;
    if (QTreeWidget* w = TreeOf(tree_)) w->clear();
    top_.clear();
    all_.clear();
    tree_->clearing_ = false;
}

void TTreeNodes::BeginUpdate() {
    if (updateCount_++ == 0)
        if (QTreeWidget* w = TreeOf(tree_)) w->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0)
        if (QTreeWidget* w = TreeOf(tree_)) w->setUpdatesEnabled(true);
}

TTreeNode* TTreeNodes::FromItem(const QTreeWidgetItem* item) const {
    return item ? static_cast<TTreeNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

// ---- TTreeView
// -----------------------------------------------------------------------------------

void TTreeView::RegisterProperties(TClassBuilder<TTreeView>& b) {
    b.Add("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection).Default(1);
    b.Add("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly).Default(0);
    b.Add("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines).Default(1);
    b.Add("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot).Default(1);
    b.Publish("TabStop").Default(1);
    b.Publish("Color").Default(clWindow);
    b.AddMethod("OnChange", "TTVChangedEvent");
}

TTreeView::TTreeView(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TTreeNodes>(this)) {
    auto* w = new TreeWidget();
    w->setHeaderHidden(true);
    w->setColumnCount(1);
    SetBounds(0, 0, 121, 97);
    AttachWidget(w);
    static_cast<ControlEventFilter*>(Internals().filter)->Watch(w->viewport());
    SetTabStop(true);
    QObject::connect(w, &QTreeWidget::currentItemChanged, w, [this] {
        if (!clearing_) SafeCall([this] { SelectionMoved(); });
    });
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QObject::connect(w->itemDelegate(), &QAbstractItemDelegate::closeEditor, w,
                     [this] { SafeCall([this] { editorClosed(); }); });
    // The toolkit says so only once the node is open: a refusal closes it again at once.
    QObject::connect(w, &QTreeWidget::itemExpanded, w, [this, w](QTreeWidgetItem* item) {
        TTreeNode* node = items_->FromItem(item);
        if (clearing_ || !node || !OnExpanding) return;
        bool allow = true;
        SafeCall([&] { OnExpanding(this, node, allow); });
        if (!allow) {
            const QSignalBlocker block(w);
            item->setExpanded(false);
        }
    });
}

TTreeView::~TTreeView() {
    clearing_ = true;
    editing_ = nullptr;
    items_->Clear();
}

TTreeNode* TTreeView::Selected() const {
    const QTreeWidget* w = TreeOf(this);
    return w ? items_->FromItem(w->currentItem()) : nullptr;
}

void TTreeView::SetSelected(TTreeNode* node) {
    if (QTreeWidget* w = TreeOf(this)) w->setCurrentItem(node ? node->item_ : nullptr);
}

TTreeNode* TTreeView::TopItem() const {
    const QTreeWidget* w = TreeOf(this);
    return w ? items_->FromItem(w->itemAt(0, 0)) : nullptr;
}

void TTreeView::SetTopItem(TTreeNode* node) {
    if (QTreeWidget* w = TreeOf(this); w && node)
        w->scrollToItem(node->item_, QAbstractItemView::PositionAtTop);
}

void TTreeView::FullExpand() {
    if (QTreeWidget* w = TreeOf(this)) w->expandAll();
}

void TTreeView::FullCollapse() {
    if (QTreeWidget* w = TreeOf(this)) w->collapseAll();
}

void TTreeView::SetShowLines(bool value) {
    showLines_ = value;
    if (auto* w = static_cast<TreeWidget*>(TreeOf(this))) {
        w->lines = value;
        w->viewport()->update();
    }
}

void TTreeView::SetBorderStyle(TFormBorderStyle value) {
    borderStyle_ = value;
    if (QTreeWidget* w = TreeOf(this))
        w->setFrameStyle(value == bsNone ? QFrame::NoFrame
                                         : (QFrame::StyledPanel | QFrame::Sunken));
}

void TTreeView::SetShowRoot(bool value) {
    showRoot_ = value;
    if (QTreeWidget* w = TreeOf(this)) w->setRootIsDecorated(value);
}

void TTreeView::SetImages(TImageList* value) {
    images_ = value;
    for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNext())
        n->showImage();
}

int TTreeView::Indent() const {
    const QTreeWidget* w = TreeOf(this);
    return w ? w->indentation() : 0;
}

void TTreeView::SetIndent(int value) {
    if (QTreeWidget* w = TreeOf(this)) w->setIndentation(value);
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
    const QTreeWidget* w = TreeOf(this);
    if (!w) return nullptr;
    const QPoint p = w->viewport()->mapFrom(w, QPoint(x, y));
    return items_->FromItem(w->itemAt(p));
}

void TTreeView::SelectionMoved() {
    if (OnChange) OnChange(this, Selected());
}

// ---- in-place editing of node texts

namespace {

QLineEdit* EditorOf(const TTreeView* tree, const TTreeNode* node) {
    QTreeWidget* w = TreeOf(tree);
    if (!w || !node) return nullptr;
    return qobject_cast<QLineEdit*>(w->indexWidget(w->currentIndex()));
}

} // namespace

bool TTreeView::StartEdit(TTreeNode* node) {
    QTreeWidget* w = TreeOf(this);
    if (!w || !node || readOnly_ || editing_) return false;
    bool allow = true;
    if (OnEditing) OnEditing(this, node, allow);
    if (!allow) return false;
    SetSelected(node);
    node->item_->setFlags(node->item_->flags() | Qt::ItemIsEditable);
    editing_ = node;
    w->editItem(node->item_);
    if (!EditorOf(this, node)) {
        // The toolkit would not open an editor (a hidden tree, for one).
        node->item_->setFlags(node->item_->flags() & ~Qt::ItemIsEditable);
        editing_ = nullptr;
        return false;
    }
    return true;
}

bool TTreeView::IsEditing() const {
    return editing_ != nullptr;
}

std::string TTreeView::EditorText() const {
    const QLineEdit* editor = EditorOf(this, editing_);
    return editor ? editor->text().toStdString() : std::string();
}

void TTreeView::SetEditorText(const std::string& value) {
    if (QLineEdit* editor = EditorOf(this, editing_))
        editor->setText(QString::fromStdString(value));
}

void TTreeView::EndEdit(bool cancel) {
    QLineEdit* editor = EditorOf(this, editing_);
    if (!editor) return;
    QAbstractItemDelegate* delegate = TreeOf(this)->itemDelegate();
    if (!cancel) emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TTreeView::editorClosed() {
    TTreeNode* node = editing_;
    editing_ = nullptr;
    if (!node || !node->item_) return;
    node->item_->setFlags(node->item_->flags() & ~Qt::ItemIsEditable);
    std::string text = node->item_->text(0).toStdString();
    if (text == node->text_) return;
    if (OnEdited) OnEdited(this, node, text);
    // The handler may have rebuilt the tree.
    if (Holds(*items_, node)) node->SetText(text);
}
