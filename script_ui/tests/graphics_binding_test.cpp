// Scripts create bitmaps and metafiles, draw on their canvases and read pixels back, in all four
// languages; the enumerations and named colours have the class library's values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "platform/graphics/metafile.h"
#include "script/classes_binding.h"
#include "script/tests/binding_fixture.h"
#include "script_ui/graphics_binding.h"

namespace {

class GraphicsScript : public BindingFixture, public ::testing::WithParamInterface<const char*> {
protected:
    GraphicsScript() {
        AddModule<TksClassesModule>();
        ksRegisterGraphicsBinding();
        for (const TksHostModuleEntry& entry : *HostModuleList())
            if (entry.Name == "ks_igraphicsrtti") {
                const void* saved = script.OwnerTag;
                script.OwnerTag = ksHostTag;
                script.AddItem("", entry.Create(&script));
                script.OwnerTag = saved;
            }
    }

    // Pascal-like statements in the syntax of the test's language, each written when asked.
    std::string RunSteps(const std::vector<std::pair<std::string, bool>>& steps) {
        const std::string language = GetParam();
        const bool pascal = language == "PascalScript";
        const bool basic = language == "BasicScript";
        const std::string body = StepsIn(language, steps);
        std::string text;
        if (pascal)
            text = "var Bmp, Mf, C: Variant;\r\nbegin\r\n" + body + "end.";
        else if (language == "C++Script")
            text = "variant Bmp, Mf, C;\r\n{\r\n" + body + "}";
        else if (basic)
            text = "Dim Bmp, Mf, C\r\n" + body;
        else
            text = "var Bmp, Mf, C;\r\n" + body;
        return Run(text, language);
    }
};

TEST_P(GraphicsScript, DrawsOnABitmapCanvasAndReadsThePixelsBack) {
    EXPECT_EQ(RunSteps({{"Bmp := TBitmap.Create()", false},
                        {"Bmp.Width := 10", false},
                        {"Bmp.Height := 10", false},
                        {"Bmp.Canvas.Pixels[1, 1] := clRed", false},
                        {"Bmp.Canvas.Pixels[1, 1]", true},
                        {"Bmp.ClassName()", true},
                        {"Bmp.Canvas.Brush.Color := clBlue", false},
                        {"Bmp.Canvas.Rectangle(2, 2, 8, 8)", false},
                        {"Bmp.Canvas.Pixels[5, 5]", true},
                        {"Bmp.Canvas.Pixels[9, 9]", true},
                        {"Bmp.Canvas.TextWidth('WW') > Bmp.Canvas.TextWidth('W')", true},
                        {"Bmp.Canvas.TextOut(0, 0, 'x')", false},
                        {"Bmp.Free()", false}}),
              "255\nTBitmap\n16711680\n16777215\nTrue\n");
}

TEST_P(GraphicsScript, MetafileCanvasDrawingReplaysOntoABitmap) {
    EXPECT_EQ(RunSteps({{"Mf := TMetafile.Create()", false},
                        {"Mf.Width := 20", false},
                        {"Mf.Height := 20", false},
                        {"C := TMetafileCanvas.Create(Mf, 0)", false},
                        {"C.Brush.Color := clLime", false},
                        {"C.Rectangle(0, 0, 10, 20)", false},
                        {"C.Free()", false},
                        {"Bmp := TBitmap.Create()", false},
                        {"Bmp.Width := 40", false},
                        {"Bmp.Height := 20", false},
                        {"Bmp.Canvas.StretchDraw(0, 0, 40, 20, Mf)", false},
                        {"Bmp.Canvas.Pixels[15, 10]", true},
                        {"Bmp.Canvas.Pixels[30, 10]", true},
                        {"Mf.ClassName()", true},
                        {"Bmp.Free()", false},
                        {"Mf.Free()", false}}),
              "65280\n16777215\nTMetafile\n");
}

INSTANTIATE_TEST_SUITE_P(Languages, GraphicsScript,
                         ::testing::Values("PascalScript", "C++Script", "BasicScript", "JScript"));

using GraphicsBinding = GraphicsScript;

TEST_F(GraphicsBinding, ConstantsAndSetsHaveTheClassLibraryValues) {
    EXPECT_EQ(Run("begin WriteLn(fsBold or fsItalic); WriteLn(fsStrikeout); WriteLn(clRed);"
                  " WriteLn(clBtnFace); WriteLn(clNone); WriteLn(psClear); WriteLn(bsDiagCross)"
                  " end."),
              "3\n8\n255\n" + std::to_string(clBtnFace) + "\n" + std::to_string(clNone) +
                  "\n5\n7\n");
}

TEST_F(GraphicsBinding, TypedVariablesReachTheirClassesMembers) {
    EXPECT_EQ(Run("var B: TBitmap; G: TGraphic; F: TFont;\n"
                  "begin B := TBitmap.Create; G := B; G.Height := 2; G.Width := 3;"
                  " WriteLn(B.Width * 10 + B.Height); WriteLn(G is TBitmap);"
                  " WriteLn(B.Canvas is TCanvas); WriteLn(B.Canvas.ClassName);"
                  " F := TFont.Create; F.Size := 20; B.Canvas.Font := F; F.Free;"
                  " WriteLn(B.Canvas.Font.Size); B.Free end."),
              "32\nTrue\nTrue\nTCanvas\n20\n");
}

TEST_F(GraphicsBinding, FixedFontPitchMeasuresEveryLetterAlike) {
    EXPECT_EQ(Run("var B: TBitmap;\n"
                  "begin B := TBitmap.Create; B.Canvas.Font.Name := 'Arial';"
                  " WriteLn(B.Canvas.TextWidth('iiii') = B.Canvas.TextWidth('WWWW'));"
                  " B.Canvas.Font.Pitch := fpFixed; WriteLn(B.Canvas.Font.Pitch = fpFixed);"
                  " WriteLn(B.Canvas.TextWidth('iiii') = B.Canvas.TextWidth('WWWW'));"
                  " B.Canvas.Font.Pitch := fpVariable;"
                  " WriteLn(B.Canvas.TextWidth('iiii') = B.Canvas.TextWidth('WWWW')); B.Free end."),
              "False\nTrue\nTrue\nFalse\n");
}

TEST_F(GraphicsBinding, RejectsWhatCannotWork) {
    for (const char* text :
         {"var P: TPicture; begin P.Height := 1 end.", "var P: TPicture; begin P.Width := 1 end.",
          "var B: TBitmap; begin B.Canvas := nil end."}) {
        SCOPED_TRACE(text);
        script.Clear();
        script.Lines().SetText(text);
        EXPECT_FALSE(script.Compile());
    }
    ExpectEachRaises({
        {"begin TGraphic.Create end.", "EInvalidGraphicOperation"},
        {"var B: TBitmap; begin B := TBitmap.Create; try B.Width := -1 finally B.Free end end.",
         "EInvalidGraphicOperation"},
        {"var B: TBitmap; begin B := TBitmap.Create;"
         " try B.Width := 10; B.Height := 10; B.Width := 1000000000 finally B.Free end end.",
         "EInvalidGraphicOperation"},
        {"var B: TBitmap; begin B := TBitmap.Create;"
         " try B.Canvas.Draw(0, 0, nil) finally B.Free end end.",
         "EInvalidObjectReference"},
        {"var C: TCanvas; begin C := TMetafileCanvas.Create(nil, 0) end.",
         "EInvalidObjectReference"},
    });
}

// A metafile with no size takes the extent of the drawing; one freed before its canvas is
// left alone.
TEST(MetafileCanvas, SizesAnEmptyMetafileToTheDrawingAndOutlivesIt) {
    TMetafile metafile;
    {
        TMetafileCanvas canvas(metafile);
        canvas.Brush().SetColor(clRed);
        canvas.Rectangle(5, 5, 30, 12);
    }
    EXPECT_EQ(metafile.Width(), 30);
    EXPECT_EQ(metafile.Height(), 12);
    TBitmap bitmap(30, 12);
    bitmap.Canvas().Draw(0, 0, metafile);
    EXPECT_EQ(bitmap.Canvas().Pixel(10, 8), clRed);

    auto* early = new TMetafile();
    TMetafileCanvas orphan(*early);
    delete early;
    orphan.Rectangle(0, 0, 4, 4);
}

} // namespace
