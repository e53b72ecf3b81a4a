// The designer component the main window carries: it is the one in effect and holds the
// defaults a new report would get.
#include "app/tests/app_test_support.h"
#include "designer/designer_component.h"
#include "platform/graphics/font.h"
#include "report/resources.h"

namespace {

class MainFormDesigner : public BrowserTest {};

TEST_F(MainFormDesigner, HoldsTheApplicationsDesignerDefaults) {
    Start();
    TpgwDesigner* d = form->pgwDesigner1;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(form->FindComponent("pgwDesigner1"), d);
    EXPECT_EQ(ProcessDesigner(), d);
    EXPECT_EQ(d->DefaultScriptLanguage(), "PascalScript");
    EXPECT_EQ(d->DefaultFont()->Name(), "Arial");
    EXPECT_EQ(d->DefaultFont()->Height(), -13);
    for (double m : {d->DefaultLeftMargin(), d->DefaultRightMargin(), d->DefaultTopMargin(),
                     d->DefaultBottomMargin()})
        EXPECT_EQ(m, 10);
    EXPECT_EQ(d->DefaultPaperSize(), 9);
    EXPECT_EQ(d->DefaultOrientation(), poPortrait);
    EXPECT_EQ(d->TemplatesExt(), "pg3");
    EXPECT_EQ(d->Restrictions(), 0u);
    for (int r = 0; r < DesignerRestrictionCount; ++r)
        EXPECT_TRUE(TpgwDesigner::Allowed(r)) << r;
    // Start-up also gave the program the designer's texts.
    EXPECT_EQ(GetResources().GetText("prInvProp"), "无效属性值");
}

} // namespace
