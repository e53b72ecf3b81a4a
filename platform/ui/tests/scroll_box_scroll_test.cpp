// A scroll box tells of each change of its scroll position, whoever made it, and paints its
// content again when asked to.

#include "platform/ui/containers.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "ui_test_support.h"

namespace {

class ScrollBoxScrollTest : public UiTest {};

TEST_F(ScrollBoxScrollTest, OnScrollFiresForEachPositionChange) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 300);
    auto* box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 200, 200);
    auto* child = new TPanel(&form);
    child->SetParent(box);
    child->SetBounds(0, 0, 800, 800);
    form.Show();
    box->UpdateScrollRange();
    std::vector<std::pair<int, int>> seen;
    box->OnScroll = [&](TObject* sender) {
        EXPECT_EQ(sender, box);
        seen.emplace_back(box->HorzScrollBar()->Position(), box->VertScrollBar()->Position());
    };
    box->VertScrollBar()->SetPosition(50);
    box->HorzScrollBar()->SetPosition(30);
    // No change, no event.
    box->HorzScrollBar()->SetPosition(30);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 50}, {30, 50}}));
}

// Draws under its children and counts how often.
class TCountingBox : public TScrollBox {
public:
    using TScrollBox::TScrollBox;
    int Paints = 0;

protected:
    void PaintContent(TCanvas&) override { ++Paints; }
};

TEST_F(ScrollBoxScrollTest, InvalidatePaintsTheContentAgain) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 300);
    auto* box = new TCountingBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 200, 200);
    form.Show();
    Application()->ProcessMessages();
    const int before = box->Paints;
    box->Invalidate();
    Application()->ProcessMessages();
    EXPECT_GT(box->Paints, before);
}

} // namespace
