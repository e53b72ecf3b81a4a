#include "platform/ui/check_list_box.h"

#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <string>

#include "platform/core/properties.h"
#include "platform/ui/application.h"

void TCheckListBox::RegisterProperties(TClassBuilder<TCheckListBox>& b) {
    b.AddMethod("OnClickCheck", "TNotifyEvent");
}

TCheckListBox::TCheckListBox(TComponent* owner) : TCustomListBox(owner) {
    // The list rebuilds its rows on every change of the items; the boxes go back on afterwards.
    auto* items = static_cast<TStringList*>(ItemsProp());
    itemsSync_ = items->OnChange;
    items->OnChange = [this](TObject* sender) {
        if (itemsSync_) itemsSync_(sender);
        ItemsChanged();
    };
    auto* w = static_cast<QListWidget*>(Widget());
    QObject::connect(w, &QListWidget::itemChanged, w, [this, w](QListWidgetItem* item) {
        if (applying_) return;
        const int row = w->row(item);
        const bool value = item->checkState() == Qt::Checked;
        SafeCall([this, row, value] { UserToggled(row, value); });
    });
}

TCheckListBox::~TCheckListBox() {
    static_cast<TStringList*>(ItemsProp())->OnChange = itemsSync_;
}

void TCheckListBox::ItemsChanged() {
    checked_.resize(static_cast<std::size_t>(Items().Count()), false);
    auto* w = static_cast<QListWidget*>(Widget());
    if (!w) return;
    applying_ = true;
    for (int i = 0; i < w->count(); ++i) {
        QListWidgetItem* item = w->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool on = i < static_cast<int>(checked_.size()) && checked_[i];
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    applying_ = false;
}

void TCheckListBox::UserToggled(int index, bool value) {
    if (index < 0 || index >= static_cast<int>(checked_.size())) return;
    if (checked_[index] == value) return;
    checked_[index] = value;
    // A click on an item's box makes it the current item first, as a click on its text does:
    // tick handlers work on the current item.
    if (ItemIndex() != index && !MultiSelect()) {
        SetItemIndex(index);
        Click();
    }
    ClickCheck();
}

void TCheckListBox::ClickCheck() {
    if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::CheckIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(checked_.size()))
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

bool TCheckListBox::Checked(int index) const {
    CheckIndex(index);
    return checked_[index];
}

void TCheckListBox::SetChecked(int index, bool value) {
    CheckIndex(index);
    checked_[index] = value;
    auto* w = static_cast<QListWidget*>(Widget());
    if (!w || index >= w->count()) return;
    applying_ = true;
    w->item(index)->setCheckState(value ? Qt::Checked : Qt::Unchecked);
    applying_ = false;
}

TRect TCheckListBox::CheckRect(const TRect& rect) const {
    // The toolkit takes the clicks that toggle: the box is drawn where it looks for them.
    const auto* w = static_cast<const QListWidget*>(Widget());
    QRect r(rect.Left, rect.Top + (rect.Height() - 13) / 2, 13, 13);
    if (w) {
        QStyleOptionViewItem opt;
        opt.initFrom(w->viewport());
        opt.rect = QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
        opt.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        r = w->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
    }
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void TCheckListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    TCanvas& c = *Canvas();
    const TRect box = CheckRect(rect);
    const TRect strip{rect.Left, rect.Top, box.Right + 2, rect.Bottom};
    const TColor brush = c.Brush().Color();
    const TColor pen = c.Pen().Color();
    const int penWidth = c.Pen().Width();
    // The box's strip keeps the list's colour; the selection starts after it.
    c.Brush().SetColor(Color());
    c.FillRect(strip);
    c.Brush().SetColor(Enabled() ? clWindow : clBtnFace);
    c.Pen().SetColor(clBtnShadow);
    c.Pen().SetWidth(1);
    c.Rectangle(box);
    if (index >= 0 && index < static_cast<int>(checked_.size()) && checked_[index]) {
        c.Pen().SetColor(Enabled() ? clWindowText : clGrayText);
        const int x = box.Left + 3, y = box.Top + box.Height() / 2;
        for (int d = 0; d < 2; ++d)
            c.Polyline({{x, y - 1 + d}, {x + 2, y + 1 + d}, {box.Right - 3, y - 3 + d}});
    }
    c.Brush().SetColor(brush);
    c.Pen().SetColor(pen);
    c.Pen().SetWidth(penWidth);
    TCustomListBox::DrawItem(index, {strip.Right, rect.Top, rect.Right, rect.Bottom}, state);
}
