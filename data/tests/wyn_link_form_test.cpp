// The query builder's numbered texts and the link dialog.

#include <gtest/gtest.h>

#include "data/query_builder.h"
#include "data/tests/query_builder_fixture.h"
#include "data/wyn_link_form.h"
#include "data/wyn_resources.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"

namespace {

TEST(WynResources, TextsByNumberWithTheirNumberAsFallback) {
    EXPECT_EQ(wynGetText(1829), "Not Visible");
    EXPECT_EQ(wynGetText(1820), "Collumn");
    EXPECT_EQ(wynGetText(1808), "Result");
    EXPECT_EQ(wynGetText(9999), "9999");

    TwynResources r;
    r.LoadText("b=two\r\n=empty name\r\nnovalue=\r\n----\r\na=one\r\nb=2=x");
    EXPECT_EQ(r.Get("a"), "one");
    EXPECT_EQ(r.Get("b"), "2=x"); // replaced in place, split at the first "="
    EXPECT_EQ(r.Get("novalue"), "novalue");
    EXPECT_EQ(r.Get(""), "");
    r.Add("A", "upper");
    EXPECT_EQ(r.Get("a"), "upper"); // names compare without regard to case
}

using LinkFormTest = QueryModelTest;

TEST_F(LinkFormTest, ShowsBothEndsAndOkStoresTheChoicesCancelKeepsThem) {
    TwynTable& orders = Add("Orders");
    TwynTable& customers = Add("Customers");
    TwynLink& link = Link(customers, "CustID", orders, "Order Date");
    link.SetJoinOperator(3);
    link.SetJoinType(2);

    for (const bool confirm : {false, true}) {
        TwynLinkForm form(nullptr);
        EXPECT_EQ(form.Caption(), "Link Options");
        EXPECT_EQ(form.ClientWidth(), 389);
        EXPECT_EQ(form.ClientHeight(), 193);
        bool shown = false;
        Application()->QueueCall([&] {
            shown = true;
            EXPECT_EQ(form.txtTable1->Text(), "Customers");
            EXPECT_EQ(form.txtCol1->Text(), "CustID");
            EXPECT_EQ(form.txtTable2->Text(), "Orders");
            EXPECT_EQ(form.txtCol2->Text(), "\"Order Date\"");
            EXPECT_TRUE(form.txtCol2->ReadOnly());
            EXPECT_EQ(form.RadioOpt->Items().Text(), "=\r\n>\r\n<\r\n>=\r\n<=\r\n<>\r\n");
            EXPECT_EQ(form.RadioOpt->ItemIndex(), 3);
            EXPECT_EQ(form.RadioType->ItemIndex(), 2);
            form.RadioOpt->SetItemIndex(5);
            form.RadioType->SetItemIndex(1);
            (confirm ? form.OkB : form.CancelB)->Click();
        });
        EXPECT_EQ(form.EditLink(link), confirm);
        EXPECT_TRUE(shown);
        EXPECT_EQ(link.JoinOperator(), confirm ? 5 : 3);
        EXPECT_EQ(link.JoinType(), confirm ? 1 : 2);
    }
}

} // namespace
