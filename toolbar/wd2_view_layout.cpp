// The view layout: which viewers show, their sizes and places, wrapping, the chevron and popup
// clipping; and how a viewer measures its item.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/numbers.h"
#include "platform/ui/control.h"
#include "platform/ui/image_list.h"
#include "toolbar/wd2_view.h"

namespace {

bool IsSeparator(const TWdCustomItem* item) {
    return (item->ItemStyle() & styIsSeparator) != 0;
}

// The working record of one viewer.
struct TPosRec {
    TRect R; // the measured size lies in Right and Bottom until the record is placed
    bool Show = false;
    bool OffEdge = false;
    bool LineBreak = false;
    bool Clipped = false;
    bool SameWidth = false;
};

} // namespace

// ---- Measuring

void TWdItemViewer::MeasureSize(TWdMeasureCanvas& canvas, int& width, int& height) {
    const bool ts = HasToolbarStyle();
    TImageList* list = ImageList();
    const bool rotated = IsRotated();
    width = height = ts ? 6 : 0;
    if (!ts || CaptionVisible()) {
        const int textWidth = canvas.TextWidth(RemoveAccelMarkers(CaptionText()));
        const int textHeight = canvas.TextHeight();
        if (rotated) {
            width += textHeight;
            height += textWidth;
        } else {
            height += textHeight;
            width += textWidth;
        }
    }
    if (ts && list && ImageVisible()) {
        if (!rotated && !HasOption(item_, wdoImageAboveCaption)) {
            width += list->Width() + 1;
            height = std::max(height, list->Height() + 6);
        } else {
            height += list->Height();
            width = std::max(width, list->Width() + 7);
        }
    }
    if (ts && (item_->ItemStyle() & styHasSubmenu)) {
        if (item_->ItemStyle() & stySplitButton)
            width += 11;
        else if (HasOption(item_, wdoDropdownArrow))
            (view_->Orientation() == vorVertical ? height : width) += 8;
    }
    if (!ts) {
        const TTextMetric tm = canvas.TextMetrics();
        height = tm.Height + tm.ExternalLeading + 4;
        int imageColumn = height;
        if (list) {
            height = std::max(height, list->Height() + 3);
            imageColumn = MulDiv(list->Width() + 3, height, list->Height() + 3);
        }
        width += imageColumn + 6;
        const std::string shortCut = item_->ShortCutText();
        if (!shortCut.empty()) width += canvas.TextWidth(shortCut) + height - 6;
        width += height;
    }
}

void TWdSeparatorItemViewer::MeasureSize(TWdMeasureCanvas& canvas, int& width, int& height) {
    if (HasToolbarStyle()) {
        width = height = 6;
    } else {
        width = 0;
        height = CeilDiv(canvas.TextHeight() * 2, 3);
    }
}

// ---- Layout

bool TWdView::ComputePositions(bool commit, TWdViewOrientation orientation, int wrapOffset,
                               int chevronOffset, int chevronSize, TPoint& baseSize,
                               TPoint& totalSize, int& wrappedLines) {
    const TWdViewOrientation savedOrientation = orientation_;
    orientation_ = orientation;
    const bool vertical = orientation == vorVertical;
    const int count = ViewerCount();
    std::vector<TPosRec> rec(static_cast<size_t>(count));
    auto along = [&](const TPosRec& r) {
        return vertical ? r.R.Bottom - r.R.Top : r.R.Right - r.R.Left;
    };
    auto item = [&](int i) { return Viewers(i)->Item(); };
    TWdCustomItem* chevronItem = QueryChevronItem();

    // 1. Visibility.
    bool previousWasSeparator = true;
    for (int i = 0; i < count; ++i) {
        TWdCustomItem* it = item(i);
        if (chevronItem && it == chevronItem) continue;
        auto* controlItem = dynamic_cast<TWdControlItem*>(it);
        if (ChevronSourceView) {
            if (controlItem) continue;
            const int s = i + ChevronSourceView->LeadingInternalViewers();
            const bool hiddenThere =
                s < ChevronSourceView->ViewerCount() && ChevronSourceView->Viewers(s)->OffEdge;
            if (!hiddenThere && !IsSeparator(it)) continue;
        }
        bool show;
        if (controlItem) {
            TControl* c = controlItem->Control();
            show = c && window_ && c->Parent() == window_ &&
                   (c->Visible() || c->HasState(csDesigning));
            if (show) previousWasSeparator = false;
        } else {
            if ((it->ItemStyle() & styInlineGroup) && !customizing_) continue;
            show = it->Visible();
            if (show && IsSeparator(it) && previousWasSeparator) show = false;
            if (show) previousWasSeparator = IsSeparator(it);
        }
        rec[static_cast<size_t>(i)].Show = show;
    }
    auto hideTrailingSeparators = [&](int* total) {
        for (int i = count - 1; i >= 0; --i) {
            TPosRec& r = rec[static_cast<size_t>(i)];
            if (!r.Show) continue;
            if (!IsSeparator(item(i))) break;
            r.Show = false;
            if (total) *total -= along(r);
        }
    };
    hideTrailingSeparators(nullptr);

    // 2. Measuring.
    {
        TWdMeasureCanvas canvas(WdTextMeasurer(), GetFont());
        const TFontStyles plainStyle = canvas.Font().Style();
        TFontStyles boldStyle = plainStyle;
        boldStyle.Include(fsBold);
        int sharedWidth = 0;
        for (int i = 0; i < count; ++i) {
            TPosRec& r = rec[static_cast<size_t>(i)];
            if (!r.Show) continue;
            TWdCustomItem* it = item(i);
            int w = 0;
            int h = 0;
            if (auto* ci = dynamic_cast<TWdControlItem*>(it)) {
                w = ci->Control()->Width();
                h = ci->Control()->Height();
            } else {
                if (HasOption(it, wdoDefault)) canvas.Font().SetStyle(boldStyle);
                TWdItemViewer* v = Viewers(i);
                std::unique_ptr<TWdItemViewer> temporary;
                if (it->ViewerNeedsRecreate(v)) {
                    if (commit) {
                        RebuildViewer(i);
                        v = Viewers(i);
                    } else {
                        temporary = NewViewerFor(it, v->GroupLevel());
                        v = temporary.get();
                    }
                }
                v->MeasureSize(canvas, w, h);
                if (v->SharesWidth()) {
                    r.SameWidth = true;
                    sharedWidth = std::max(sharedWidth, w);
                }
                canvas.Font().SetStyle(plainStyle);
            }
            r.R = {0, 0, w, h};
        }
        for (TPosRec& r : rec)
            if (r.SameWidth) r.R.Right = sharedWidth;
    }

    // 3. The length of everything in one line.
    int totalLength = 0;
    for (const TPosRec& r : rec)
        if (r.Show) totalLength += along(r);
    (vertical ? baseSize.Y : baseSize.X) = totalLength;

    // 4. The chevron takes what does not fit, lowest priority first.
    bool chevronNeeded = false;
    bool chevronHasItems = false;
    if (chevronItem && chevronOffset > 0 && totalLength > chevronOffset) {
        chevronNeeded = true;
        const int available = chevronOffset - chevronSize;
        auto hideDoubledSeparators = [&] {
            bool prevSep = true;
            for (int i = 0; i < count; ++i) {
                TPosRec& r = rec[static_cast<size_t>(i)];
                if (!r.Show) continue;
                const bool sep = IsSeparator(item(i));
                if (sep && prevSep) {
                    r.Show = false;
                    totalLength -= along(r);
                    continue;
                }
                prevSep = sep;
            }
        };
        auto candidate = [&](int i) {
            return i >= 0 && rec[static_cast<size_t>(i)].Show && !IsSeparator(item(i));
        };
        // Removal order, lowest priority first. A hidden viewer never shows again in this
        // run, so one cursor walks the order once.
        std::vector<int> removalOrder;
        if (!priorityList_.empty()) {
            std::unordered_map<const TWdItemViewer*, int> indexOf;
            for (int i = 0; i < count; ++i)
                indexOf.emplace(Viewers(i), i);
            for (auto p = priorityList_.rbegin(); p != priorityList_.rend(); ++p)
                if (auto found = indexOf.find(*p); found != indexOf.end())
                    removalOrder.push_back(found->second);
        } else {
            for (int i = count - 1; i >= 0; --i)
                removalOrder.push_back(i);
        }
        size_t cursor = 0;
        while (totalLength > available) {
            int shownItems = 0;
            int lastShown = -1;
            for (int i = 0; i < count; ++i)
                if (rec[static_cast<size_t>(i)].Show) {
                    lastShown = i;
                    if (!IsSeparator(item(i))) ++shownItems;
                }
            if (shownItems < 2) break;
            if (IsSeparator(item(lastShown))) {
                rec[static_cast<size_t>(lastShown)].Show = false;
                totalLength -= along(rec[static_cast<size_t>(lastShown)]);
            } else {
                while (cursor < removalOrder.size() && !candidate(removalOrder[cursor]))
                    ++cursor;
                const int victim = cursor < removalOrder.size() ? removalOrder[cursor] : -1;
                // Only viewers outside the priority list are left: they keep their place.
                if (victim < 0) break;
                TPosRec& r = rec[static_cast<size_t>(victim)];
                r.Show = false;
                r.OffEdge = true;
                totalLength -= along(r);
                if (!dynamic_cast<TWdControlItem*>(item(victim))) chevronHasItems = true;
            }
            hideDoubledSeparators();
        }
        hideTrailingSeparators(&totalLength);
    }

    // 5. The thickness of the line.
    int across = 0;
    for (const TPosRec& r : rec)
        if (r.Show) across = std::max(across, vertical ? r.R.Right : r.R.Bottom);
    (vertical ? baseSize.X : baseSize.Y) = across;

    // 6. Margins and line state.
    TRect margins;
    QueryMargins(orientation, margins);
    int x = margins.Left;
    int y = margins.Top;
    if (wrapOffset > 0) wrapOffset = std::max(1, wrapOffset - margins.Right);
    int lineFirst = -1;
    int lineHeight = 0;
    int lineWidth = 0;
    bool wrapHappened = false;
    bool lineStartedByWrap = false;

    auto toolbarLike = [&](int i) { return isToolbar_ || HasOption(item(i), wdoToolbarSize); };
    auto finishLine = [&](int lastIndex, bool isLastLine) {
        if (wrapHappened && !ChevronSourceView) {
            if (orientation == vorHorizontal)
                totalSize.X = std::max(totalSize.X, wrapOffset);
            else if (vertical)
                totalSize.Y = std::max(totalSize.Y, wrapOffset);
        }
        int rightAligned = -1;
        int lastShown = -1;
        if (lineFirst >= 0) {
            for (int i = lineFirst; i <= lastIndex; ++i) {
                TPosRec& r = rec[static_cast<size_t>(i)];
                if (!r.Show || r.LineBreak) continue;
                lastShown = i;
                TWdCustomItem* it = item(i);
                if (rightAligned < 0 && (it->ItemStyle() & styAlignRight)) rightAligned = i;
                if (isToolbar_) {
                    int thickness = vertical ? lineWidth : lineHeight;
                    if (isLastLine && !wrapHappened && orientation != vorFloating)
                        thickness = vertical ? totalSize.X : totalSize.Y;
                    if (!IsSeparator(it) && !(it->ItemStyle() & styFillLine)) {
                        const int own = vertical ? r.R.Right - r.R.Left : r.R.Bottom - r.R.Top;
                        const int offset = (thickness - own) / 2;
                        r.R = vertical ? OffsetRect(r.R, offset, 0) : OffsetRect(r.R, 0, offset);
                    } else if (vertical) {
                        r.R.Right = r.R.Left + thickness;
                    } else {
                        r.R.Bottom = r.R.Top + thickness;
                    }
                } else if (!toolbarLike(i)) {
                    r.R.Right = r.R.Left + lineWidth;
                }
            }
        }
        if (rightAligned >= 0 && lastShown >= 0) {
            const TPosRec& last = rec[static_cast<size_t>(lastShown)];
            const int gap = std::min(wrapOffset, vertical ? totalSize.Y : totalSize.X) -
                            (vertical ? last.R.Bottom : last.R.Right);
            if (gap > 0)
                for (int i = rightAligned; i <= lastShown; ++i) {
                    TPosRec& r = rec[static_cast<size_t>(i)];
                    if (r.Show && !r.LineBreak)
                        r.R = vertical ? OffsetRect(r.R, 0, gap) : OffsetRect(r.R, gap, 0);
                }
        }
        lineFirst = -1;
        lineHeight = 0;
        lineWidth = 0;
    };

    // 7. Placing.
    bool previousToolbarLike = isToolbar_;
    int previousShown = -1;
    for (int i = 0; i < count; ++i) {
        TPosRec& r = rec[static_cast<size_t>(i)];
        if (!r.Show) continue;
        TWdCustomItem* it = item(i);
        const bool tbLike = toolbarLike(i);
        if (previousToolbarLike && !tbLike) {
            x = margins.Left;
            y = totalSize.Y;
        }
        previousToolbarLike = tbLike;
        if (lineFirst < 0) lineFirst = i;
        bool lineBreak = false;
        const int position = vertical ? y : x;
        if (wrapOffset > 0 && position > 0) {
            if (IsSeparator(it)) {
                bool breaks = lineStartedByWrap && !(it->ItemStyle() & styNeverBreaksLine);
                if (!breaks) {
                    int group = along(r);
                    for (int k = i + 1; k < count; ++k) {
                        const TPosRec& n = rec[static_cast<size_t>(k)];
                        if (!n.Show) continue;
                        if (IsSeparator(item(k))) break;
                        group += along(n);
                    }
                    breaks = position + group > wrapOffset;
                }
                if (breaks) {
                    wrapHappened = true;
                    ++wrappedLines;
                    if (vertical) {
                        y = 0;
                        x += lineWidth;
                    } else {
                        x = 0;
                        y += lineHeight;
                    }
                    finishLine(previousShown, false);
                    r.R = vertical ? TRect{0, 0, 6, 0} : TRect{0, 0, 0, 6};
                    r.LineBreak = true;
                    lineBreak = true;
                }
            } else if (position + along(r) > wrapOffset) {
                wrapHappened = true;
                ++wrappedLines;
                if (vertical) {
                    y = margins.Top;
                    x += lineWidth;
                } else {
                    x = margins.Left;
                    y += lineHeight;
                }
                finishLine(previousShown, false);
                lineFirst = i;
                lineStartedByWrap = true;
            }
        }
        // b. Grow the line and place the record.
        if (!lineBreak) {
            lineHeight = std::max(lineHeight, r.R.Bottom - r.R.Top);
            lineWidth = std::max(lineWidth, r.R.Right - r.R.Left);
        }
        r.R = Bounds(std::max(x, 0), std::max(y, 0), r.R.Right - r.R.Left, r.R.Bottom - r.R.Top);
        if (lineBreak) {
            // c. The next line starts after the break.
            if (vertical) {
                y = margins.Top;
                x += 6;
            } else {
                x = margins.Left;
                y += 6;
            }
            lineStartedByWrap = false;
            lineFirst = -1;
        } else {
            // d. Advance.
            if (tbLike && !vertical)
                x += r.R.Width();
            else
                y += r.R.Height();
        }
        totalSize.X = std::max(totalSize.X, r.R.Right);
        totalSize.Y = std::max(totalSize.Y, r.R.Bottom);
        previousShown = i;
    }

    // 8. The last line and the far margins.
    finishLine(previousShown, true);
    totalSize.X += margins.Right;
    totalSize.Y += margins.Bottom;

    // 9. A vertical view runs its columns from the right.
    if (vertical)
        for (TPosRec& r : rec)
            if (r.Show) {
                const int w = r.R.Width();
                r.R.Left = totalSize.X - r.R.Right;
                r.R.Right = r.R.Left + w;
            }

    // 10. A popup taller than its monitor scrolls; items under the arrow bands are clipped.
    if (MaxHeight > 0 && totalSize.Y > MaxHeight) {
        const int overflow = totalSize.Y - MaxHeight;
        ScrollOffset = std::clamp(ScrollOffset, 0, overflow);
        ShowUpArrow = ScrollOffset > 0;
        ShowDownArrow = ScrollOffset < overflow;
        const int top = ShowUpArrow ? 19 : 0;
        const int bottom = ShowDownArrow ? MaxHeight - 19 : MaxHeight;
        for (TPosRec& r : rec) {
            if (r.R.IsEmpty()) continue;
            r.R = OffsetRect(r.R, 0, -ScrollOffset);
            if (r.Show && (r.R.Top < top || r.R.Bottom > bottom)) {
                r.Show = false;
                r.Clipped = true;
            }
        }
        totalSize.Y = MaxHeight;
    } else {
        ScrollOffset = 0;
        ShowUpArrow = ShowDownArrow = false;
    }

    // 11. Controls follow their records; hidden ones go outside the client area.
    if (commit)
        for (int i = 0; i < count; ++i) {
            auto* ci = dynamic_cast<TWdControlItem*>(item(i));
            TControl* c = ci ? ci->Control() : nullptr;
            if (!c) continue;
            const TPosRec& r = rec[static_cast<size_t>(i)];
            if (r.Show) {
                if (c->BoundsRect() != r.R)
                    c->SetBounds(r.R.Left, r.R.Top, r.R.Width(), r.R.Height());
            } else if ((r.OffEdge || r.Clipped) && window_) {
                c->SetBounds(window_->ClientWidth(), window_->ClientHeight(), c->Width(),
                             c->Height());
            }
        }

    // 12. Line breaks of a toolbar span the whole view.
    if (isToolbar_)
        for (TPosRec& r : rec)
            if (r.Show && r.LineBreak) {
                if (vertical) {
                    r.R.Top = 0;
                    r.R.Bottom = totalSize.Y;
                } else {
                    r.R.Left = 0;
                    r.R.Right = totalSize.X;
                }
            }

    // 13. The chevron goes after the last item that stayed.
    if (chevronNeeded) {
        if (commit) chevronItem->SetEnabled(chevronHasItems);
        if (count > 0) {
            TPosRec& r = rec[static_cast<size_t>(count - 1)];
            const int p =
                std::max(chevronOffset - chevronSize, vertical ? totalSize.Y : totalSize.X);
            r.Show = true;
            r.R = vertical ? Bounds(0, p, totalSize.X, chevronSize)
                           : Bounds(p, 0, chevronSize, totalSize.Y);
        }
    }

    // 14. Commit.
    bool changed = false;
    if (commit) {
        for (int i = 0; i < count; ++i) {
            TWdItemViewer* v = Viewers(i);
            const TPosRec& r = rec[static_cast<size_t>(i)];
            if (v->BoundsRect != r.R || v->Show != r.Show ||
                ((v->State & vsLineBreak) != 0) != r.LineBreak)
                changed = true;
            v->BoundsRect = r.R;
            v->Show = r.Show;
            v->OffEdge = r.OffEdge;
            v->Clipped = r.Clipped;
            v->State = static_cast<std::uint8_t>(r.LineBreak ? v->State | vsLineBreak
                                                             : v->State & ~vsLineBreak);
        }
    }

    // 15. An empty view keeps a usable size.
    orientation_ = savedOrientation;
    if (baseSize.X == 0 || baseSize.Y == 0) {
        baseSize = {23, 22};
        totalSize.X = std::max(totalSize.X, 23);
        totalSize.Y = std::max(totalSize.Y, 22);
    }
    return changed;
}
