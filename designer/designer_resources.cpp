#include "designer/designer_resources.h"

#include "designer/designer_form.h"

#include <functional>

#include "designer/designer_form.h"
#include "designer/editors/code_templates.h"
#include "designer/editors/event_property.h"
#include "designer/inspector_hints.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/ui/image_list.h"
#include "report/module_startup.h"
#include "report/preview_images.h"
#include "report/resources.h"

std::string_view DesignerStringsXML() {
    // Later designer pieces add their keys here.
    static constexpr std::string_view xml = R"xml(<?xml version="1.0" encoding="utf-8"?>
<Resources CodePage="936">
  <StrRes Name="dsCm" Text="厘米"/>
  <StrRes Name="dsInch" Text="英寸"/>
  <StrRes Name="dsPix" Text="像素"/>
  <StrRes Name="dsChars" Text="字符"/>
  <StrRes Name="dsCode" Text="代码"/>
  <StrRes Name="dsData" Text="数据"/>
  <StrRes Name="dsPage" Text="页"/>
  <StrRes Name="dsRepFilter" Text="Report (*.pg3)|*.pg3"/>
  <StrRes Name="dsComprRepFilter" Text="Compressed report (*.pg3)|*.pg3"/>
  <StrRes Name="dsSavePreviewChanges" Text="保存变更至预览页面?"/>
  <StrRes Name="dsSaveChangesTo" Text="保存修改至 "/>
  <StrRes Name="dsCantLoad" Text="无法载入文件"/>
  <StrRes Name="dsClearScript" Text="清除所有的脚本，你要继续吗?"/>
  <StrRes Name="dsNoStyle" Text="没有样式"/>
  <StrRes Name="dsTextNotFound" Text="文本 '%s' 找不到"/>
  <StrRes Name="dsReplace" Text="替换文本 '%s'?"/>
  <StrRes Name="5000" Text="密码"/>
  <StrRes Name="5001" Text="请输入密码:"/>
  <StrRes Name="6000" Text="错误"/>
  <StrRes Name="6001" Text="基本报表与继承报表中有同名的对象。"/>
  <StrRes Name="6002" Text="删除重复的对象"/>
  <StrRes Name="6003" Text="重新命名重复的对象"/>
  <StrRes Name="prInvProp" Text="无效属性值"/>
  <!-- data tree -->
  <StrRes Name="2100" Text="数据树"/>
  <StrRes Name="2101" Text="数据"/>
  <StrRes Name="2102" Text="变量"/>
  <StrRes Name="2103" Text="函数"/>
  <StrRes Name="2104" Text="插入字段"/>
  <StrRes Name="2105" Text="插入标题"/>
  <StrRes Name="2106" Text="类"/>
  <StrRes Name="6004" Text="排序"/>
  <StrRes Name="dtNoData" Text="没有可用的数据集"/>
  <StrRes Name="dtNoData1" Text="请在报表中加入数据集，或在报表菜单中选择数据集"/>
  <StrRes Name="dtData" Text="数据"/>
  <StrRes Name="dtVar" Text="变量"/>
  <StrRes Name="dtSysVar" Text="系统变量"/>
  <StrRes Name="dtFunc" Text="函数"/>
  <!-- report tree window -->
  <StrRes Name="2200" Text="报表树"/>
  <!-- object inspector -->
  <StrRes Name="2000" Text="对象观察器"/>
  <StrRes Name="oiProp" Text="属性"/>
  <StrRes Name="oiEvent" Text="事件"/>
  <!-- evaluate and watch windows -->
  <StrRes Name="5500" Text="求值"/>
  <StrRes Name="5501" Text="表达式"/>
  <StrRes Name="5502" Text="结果"/>
  <StrRes Name="5900" Text="监视"/>
  <StrRes Name="5901" Text="添加监视"/>
  <StrRes Name="5902" Text="删除监视"/>
  <StrRes Name="5903" Text="编辑监视"/>
  <!-- event handlers of the code page -->
  <StrRes Name="dsCantFindProc" Text="找不到脚本的主程序块"/>
  <!-- designer clipboard -->
  <StrRes Name="dsPasteStopped" Text="粘贴已停止: 剪贴板中的以下内容无法创建对象"/>
  <StrRes Name="dsCantPasteClass" Text="不能粘贴到页面的对象类型:"/>
  <!-- designer window: object palette -->
  <StrRes Name="2372" Text="选择工具"/>
  <StrRes Name="2373" Text="抓手工具"/>
  <StrRes Name="2374" Text="缩放工具"/>
  <StrRes Name="2375" Text="文本编辑工具"/>
  <StrRes Name="2376" Text="复制格式工具"/>
  <StrRes Name="2377" Text="插入带区"/>
  <StrRes Name="obCatDraw" Text="绘图"/>
  <StrRes Name="obCatOther" Text="其他对象"/>
  <StrRes Name="obDiagLine" Text="斜线"/>
  <StrRes Name="obRect" Text="矩形"/>
  <StrRes Name="obRoundRect" Text="圆角矩形"/>
  <StrRes Name="obEllipse" Text="椭圆"/>
  <StrRes Name="obTrian" Text="三角形"/>
  <StrRes Name="obDiamond" Text="菱形"/>
  <!-- the designer window's file commands and about box -->
  <StrRes Name="2471" Text="Report (*.pg3)|*.pg3"/>
  <StrRes Name="2600" Text="关于 Pagewright"/>
  <StrRes Name="2601" Text="访问我们的网站:"/>
  <StrRes Name="2602" Text="销售:"/>
  <StrRes Name="2603" Text="技术支持:"/>
</Resources>
)xml";
    return xml;
}

void RegisterDesignerModule() {
    RegisterModule(TpgwModuleStage::StringTables, "pgwrcDesgn", [] {
        GetResources().AddXML(DesignerStringsXML());
        // The inspector's event editor writes handlers before a designer window exists.
        RegisterCodeTemplates();
    });
    RegisterInspectorHints();
    RegisterEventPropertyEditor();
    RegisterDesignerForm();
    TpgwDesignerForm::RegisterPaletteObjects();
}

namespace {

constexpr TColor kMask = clFuchsia;
bool loaded = false;

TColor tileColor(int i) {
    // Spread the plain tiles over a few distinct hues so neighbours differ.
    static constexpr TColor hues[] = {0x00A05000, 0x000080C0, 0x00008000, 0x00800080,
                                      0x00C08000, 0x000000C0, 0x00406080, 0x00808000};
    return hues[i % 8];
}

TColor grey(TColor c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    const int v = 128 + (r * 30 + g * 59 + b * 11) / 400;
    return static_cast<TColor>(v | (v << 8) | (v << 16));
}

using Painter = std::function<TColor(TColor)>;

void line(TCanvas& c, TColor color, int x1, int y1, int x2, int y2) {
    c.Pen().SetColor(color);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

void box(TCanvas& c, TColor pen, TColor fill, int x1, int y1, int x2, int y2) {
    c.Pen().SetColor(pen);
    c.Brush().SetColor(fill);
    c.Rectangle(x1, y1, x2, y2);
}

// One 16-pixel button at x0. The images drawing code names get a picture of what they stand
// for; the rest are plain marks of their own colour.
void drawButton(TCanvas& c, int i, const Painter& p) {
    const int x = i * 16;
    switch (i) {
    case diSave:
        box(c, p(clNavy), p(0x00C08040), x + 1, 1, x + 15, 15);
        box(c, p(clNavy), p(clWhite), x + 4, 2, x + 12, 7);
        break;
    case diDataBand: // a data set: stacked rows
        for (int row = 0; row < 3; ++row)
            box(c, p(0x00805000), p(0x0030A7E0), x + 2, 2 + row * 4, x + 14, 6 + row * 4);
        break;
    case diDataField: // one field of a data set
        box(c, p(0x00805000), p(clWhite), x + 2, 5, x + 14, 11);
        box(c, p(0x00805000), p(0x0030A7E0), x + 2, 5, x + 6, 11);
        break;
    case diCancel:
        line(c, p(clRed), x + 3, 3, x + 13, 13);
        line(c, p(clRed), x + 12, 3, x + 2, 13);
        break;
    case diOk:
        line(c, p(clGreen), x + 2, 8, x + 6, 12);
        line(c, p(clGreen), x + 6, 12, x + 14, 4);
        break;
    case diPosition: // a cross at a point
        line(c, p(clBlack), x + 8, 1, x + 8, 15);
        line(c, p(clBlack), x + 1, 8, x + 15, 8);
        box(c, p(clBlack), p(clRed), x + 6, 6, x + 11, 11);
        break;
    case diSize: // a frame with its corner handle
        box(c, p(clBlack), p(clWhite), x + 1, 1, x + 13, 13);
        box(c, p(clBlack), p(clBlack), x + 11, 11, x + 15, 15);
        break;
    case diCategory:
        box(c, p(0x00006080), p(0x0000C0FF), x + 1, 4, x + 15, 14);
        box(c, p(0x00006080), p(0x0000C0FF), x + 1, 2, x + 7, 5);
        break;
    case diVariable:
        box(c, p(0x00800000), p(0x00FFC080), x + 3, 3, x + 13, 13);
        break;
    case diInherited: // an arrow coming down from the ancestor
        line(c, p(clBlue), x + 8, 1, x + 8, 12);
        c.Pen().SetColor(p(clBlue));
        c.Brush().SetColor(p(clBlue));
        c.Polygon({{x + 3, 9}, {x + 13, 9}, {x + 8, 14}});
        break;
    default:
        box(c, p(clGray), p(tileColor(i)), x + 3, 3, x + 13, 13);
        break;
    }
}

TBitmap buttonStrip(const Painter& p) {
    TBitmap strip(16 * DesignerButtonImageCount, 16);
    strip.Canvas().Brush().SetColor(kMask);
    strip.Canvas().FillRect(TRect{0, 0, strip.Width(), 16});
    for (int i = 0; i < DesignerButtonImageCount; ++i)
        drawButton(strip.Canvas(), i, p);
    return strip;
}

TImageList& buttonList() {
    static TImageList list(nullptr);
    return list;
}

TImageList& disabledList() {
    static TImageList list(nullptr);
    return list;
}

TImageList& wizardList() {
    static TImageList list(nullptr);
    static const bool sized =
        (list.SetSize(DesignerWizardImageSize, DesignerWizardImageSize), true);
    (void)sized;
    return list;
}

void fillButtons() {
    loaded = true;
    buttonList().AddMasked(buttonStrip([](TColor c) { return c; }), kMask);
    disabledList().AddMasked(buttonStrip(grey), kMask);
}

} // namespace

TImageList& GetMainButtonImages() {
    if (buttonList().Count() == 0) fillButtons();
    return buttonList();
}

TImageList& GetDisabledButtonImages() {
    if (disabledList().Count() == 0) fillButtons();
    return disabledList();
}

int AddButtonImages(const TBitmap& strip) {
    GetMainButtonImages();
    disabledList().AddMasked(strip, kMask);
    return buttonList().AddMasked(strip, kMask);
}

TImageList& GetDesignerObjectImages() {
    TImageList& list = GetObjectImages();
    if (list.Count() == 0) {
        loaded = true;
        // An object's image: a page with a coloured mark, so palette buttons tell apart.
        TBitmap strip(16 * DesignerObjectImageCount, 16);
        TCanvas& c = strip.Canvas();
        c.Brush().SetColor(kMask);
        c.FillRect(TRect{0, 0, strip.Width(), 16});
        for (int i = 0; i < DesignerObjectImageCount; ++i) {
            const int x = i * 16;
            box(c, clGray, clWhite, x + 2, 1, x + 14, 15);
            box(c, tileColor(i), tileColor(i), x + 5, 5, x + 11, 11);
        }
        list.AddMasked(strip, kMask);
    }
    return list;
}

TImageList& GetWizardImages() {
    TImageList& list = wizardList();
    if (list.Count() == 0) {
        loaded = true;
        // A sheet with a band of the wizard's colour: 0 blank report, 1 standard report,
        // 2 to 4 the database wizards, 5 the new-item dialog's inherited report.
        constexpr int s = DesignerWizardImageSize;
        TBitmap strip(s * DesignerWizardImageCount, s);
        TCanvas& c = strip.Canvas();
        c.Brush().SetColor(kMask);
        c.FillRect(TRect{0, 0, strip.Width(), s});
        for (int i = 0; i < DesignerWizardImageCount; ++i) {
            const int x = i * s;
            box(c, clGray, clWhite, x + 4, 1, x + 28, 31);
            if (i > 0) box(c, tileColor(i), tileColor(i), x + 7, 5, x + 25, 10);
            for (int row = 13; i == 1 && row < 28; row += 4)
                line(c, clGray, x + 7, row, x + 25, row);
        }
        list.AddMasked(strip, kMask);
    }
    return list;
}

void SetWizardImages(const TBitmap& strip, bool clear) {
    TImageList& list = clear ? wizardList() : GetWizardImages();
    if (clear) list.Clear();
    list.AddMasked(strip, kMask);
}

bool DesignerImagesLoaded() {
    return loaded;
}
