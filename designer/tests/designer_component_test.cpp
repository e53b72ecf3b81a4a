#include "designer/designer_component.h"

#include <gtest/gtest.h>

#include "platform/core/properties.h"
#include "platform/graphics/font.h"

TEST(DesignerComponent, AllowedWithoutComponentAllowsEverything) {
    ASSERT_EQ(ProcessDesigner(), nullptr);
    for (int r = -1; r <= DesignerRestrictionCount; ++r)
        EXPECT_TRUE(TpgwDesigner::Allowed(r)) << r;
}

TEST(DesignerComponent, AllowedFollowsEachRestriction) {
    TpgwDesigner d(nullptr);
    for (int r = 0; r < DesignerRestrictionCount; ++r) {
        SCOPED_TRACE(r);
        d.SetRestrictions(RestrictionBit(TpgwDesignerRestriction(r)));
        for (int other = 0; other < DesignerRestrictionCount; ++other)
            EXPECT_EQ(TpgwDesigner::Allowed(other), other != r) << other;
        // Values outside the enumeration are never restricted, even with every bit set.
        d.SetRestrictions(~TpgwDesignerRestrictions(0));
        EXPECT_TRUE(TpgwDesigner::Allowed(-1));
        EXPECT_TRUE(TpgwDesigner::Allowed(DesignerRestrictionCount));
        EXPECT_TRUE(TpgwDesigner::Allowed(31));
        EXPECT_FALSE(TpgwDesigner::Allowed(r));
    }
    // Changing the restrictions takes effect at the next check.
    d.SetRestrictions(0);
    EXPECT_TRUE(TpgwDesigner::Allowed(drDontSaveReport));
}

TEST(DesignerComponent, Defaults) {
    TpgwDesigner d(nullptr);
    EXPECT_TRUE(d.CloseQuery());
    EXPECT_EQ(d.DefaultScriptLanguage(), "PascalScript");
    EXPECT_EQ(d.DefaultFont()->Name(), "Arial");
    EXPECT_EQ(d.DefaultFont()->Size(), 10);
    for (double m : {d.DefaultLeftMargin(), d.DefaultRightMargin(), d.DefaultTopMargin(),
                     d.DefaultBottomMargin()})
        EXPECT_EQ(m, 10);
    EXPECT_EQ(d.DefaultPaperSize(), 9);
    EXPECT_EQ(d.DefaultOrientation(), poPortrait);
    EXPECT_EQ(d.TemplatesExt(), "pg3");
    EXPECT_TRUE(d.OpenDir().empty() && d.SaveDir().empty() && d.TemplateDir().empty());
    EXPECT_FALSE(d.Standalone() || d.RTLLanguage() || d.MemoParentFont());
    EXPECT_EQ(d.Restrictions(), 0u);
}

TEST(DesignerComponent, DefaultFontSetterCopies) {
    TpgwDesigner d(nullptr);
    {
        TFont f;
        f.SetName("Tahoma");
        f.SetHeight(-20);
        d.SetDefaultFont(&f);
    }
    EXPECT_EQ(d.DefaultFont()->Name(), "Tahoma");
    EXPECT_EQ(d.DefaultFont()->Height(), -20);
    d.SetDefaultFont(nullptr);
    EXPECT_EQ(d.DefaultFont()->Name(), "Tahoma");
}

TEST(DesignerComponent, TemplatesExtLosesOneLeadingPoint) {
    struct Case {
        const char* given;
        const char* trimmed;
    } cases[] = {
        {".pgx", "pgx"}, {".", "."}, {"pgx", "pgx"}, {"..pg", ".pg"}, {"", ""}, {".x", "x"},
    };
    TpgwDesigner d(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(TrimExtensionPoint(c.given), c.trimmed);
        d.SetTemplatesExt(c.given);
        d.TrimTemplatesExt();
        EXPECT_EQ(d.TemplatesExt(), c.trimmed);
    }
}

TEST(DesignerComponent, MostRecentIsInEffectUntilAnyIsDestroyed) {
    auto first = std::make_unique<TpgwDesigner>(nullptr);
    EXPECT_EQ(ProcessDesigner(), first.get());
    auto second = std::make_unique<TpgwDesigner>(nullptr);
    EXPECT_EQ(ProcessDesigner(), second.get());
    second->SetRestrictions(RestrictionBit(drDontLoadReport));
    EXPECT_FALSE(TpgwDesigner::Allowed(drDontLoadReport));

    // Destroying the first leaves none, though the second still lives.
    first.reset();
    EXPECT_EQ(ProcessDesigner(), nullptr);
    EXPECT_TRUE(TpgwDesigner::Allowed(drDontLoadReport));

    // The preview designer puts an earlier component back.
    SetProcessDesigner(second.get());
    EXPECT_FALSE(TpgwDesigner::Allowed(drDontLoadReport));
    second.reset();
    EXPECT_EQ(ProcessDesigner(), nullptr);
}

TEST(DesignerComponent, OwnerFreesIt) {
    auto owner = std::make_unique<TComponent>(nullptr);
    new TpgwDesigner(owner.get());
    EXPECT_NE(ProcessDesigner(), nullptr);
    owner.reset();
    EXPECT_EQ(ProcessDesigner(), nullptr);
}

TEST(DesignerComponent, PublishedTable) {
    TpgwDesigner d(nullptr);
    d.SetRestrictions(RestrictionBit(drDontDeletePage) | RestrictionBit(drDontEditReportScript));
    const TTypeInfo& set = TpgwDesignerRestrictionsType();
    EXPECT_EQ(set.Kind(), TTypeKind::tkSet);
    const TTypeInfo& e = TpgwDesignerRestrictionType();
    EXPECT_EQ(e.MinValue(), 0);
    EXPECT_EQ(e.MaxValue(), DesignerRestrictionCount - 1);
}
