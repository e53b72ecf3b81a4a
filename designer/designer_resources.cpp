#include "designer/designer_resources.h"

#include "designer/designer_form.h"

#include "designer/designer_form.h"
#include "designer/editors/code_templates.h"
#include "designer/editors/designer_registrations.h"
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
  <!-- designer window, settings and captions: the designer string table in its order -->
  <StrRes Name="2000" Text="对象观察器"/>
  <StrRes Name="oiProp" Text="属性"/>
  <StrRes Name="oiEvent" Text="事件"/>
  <StrRes Name="oiLegacyText" Text="属性 %s 的值含有模板字符集 (GBK) 无法保存的字符 “%s”：值已设置，但保存模板后这些字符将变为“?”。"/>
  <StrRes Name="2100" Text="数据树"/>
  <StrRes Name="2101" Text="数据"/>
  <StrRes Name="2102" Text="变量"/>
  <StrRes Name="2103" Text="函数"/>
  <StrRes Name="2104" Text="插入字段"/>
  <StrRes Name="2105" Text="插入标题"/>
  <StrRes Name="2106" Text="类"/>
  <StrRes Name="dtNoData" Text="没有可用的数据集"/>
  <StrRes Name="dtNoData1" Text="请在报表中加入数据集，或在报表菜单中选择数据集"/>
  <StrRes Name="dtData" Text="数据"/>
  <StrRes Name="dtSysVar" Text="系统变量"/>
  <StrRes Name="dtVar" Text="变量"/>
  <StrRes Name="dtFunc" Text="函数"/>
  <StrRes Name="2200" Text="报表树"/>
  <StrRes Name="2300" Text="打开脚本文件"/>
  <StrRes Name="2301" Text="保存脚本到文件"/>
  <StrRes Name="2302" Text="运行脚本"/>
  <StrRes Name="2303" Text="单步运行脚本"/>
  <StrRes Name="2304" Text="停止脚本"/>
  <StrRes Name="2305" Text="求值"/>
  <StrRes Name="2306" Text="语言:"/>
  <StrRes Name="2307" Text="对齐"/>
  <StrRes Name="2308" Text="左对齐"/>
  <StrRes Name="2309" Text="水平居中对齐"/>
  <StrRes Name="2310" Text="右对齐"/>
  <StrRes Name="2311" Text="顶端对齐"/>
  <StrRes Name="2312" Text="垂直居中对齐"/>
  <StrRes Name="2313" Text="底端对齐"/>
  <StrRes Name="2314" Text="水平等间距"/>
  <StrRes Name="2315" Text="垂直等间距"/>
  <StrRes Name="2316" Text="在Band中水平居中"/>
  <StrRes Name="2317" Text="在Band中垂直居中"/>
  <StrRes Name="2318" Text="宽度相同"/>
  <StrRes Name="2319" Text="高度相同"/>
  <StrRes Name="2320" Text="文本"/>
  <StrRes Name="2321" Text="样式"/>
  <StrRes Name="2322" Text="字体名称"/>
  <StrRes Name="2323" Text="字体大小"/>
  <StrRes Name="2324" Text="粗体"/>
  <StrRes Name="2325" Text="斜体"/>
  <StrRes Name="2326" Text="下划线"/>
  <StrRes Name="2327" Text="字体颜色"/>
  <StrRes Name="2328" Text="突出显示属性"/>
  <StrRes Name="2329" Text="文本旋转"/>
  <StrRes Name="2330" Text="左对齐"/>
  <StrRes Name="2331" Text="居中"/>
  <StrRes Name="2332" Text="右对齐"/>
  <StrRes Name="2333" Text="两端对齐"/>
  <StrRes Name="2334" Text="顶端对齐"/>
  <StrRes Name="2335" Text="垂直居中"/>
  <StrRes Name="2336" Text="底端对齐"/>
  <StrRes Name="2337" Text="外框"/>
  <StrRes Name="2338" Text="上框线"/>
  <StrRes Name="2339" Text="下框线"/>
  <StrRes Name="2340" Text="左框线"/>
  <StrRes Name="2341" Text="右框线"/>
  <StrRes Name="2342" Text="所有框线"/>
  <StrRes Name="2343" Text="无框线"/>
  <StrRes Name="2344" Text="阴影"/>
  <StrRes Name="2345" Text="背景颜色"/>
  <StrRes Name="2346" Text="框线颜色"/>
  <StrRes Name="2347" Text="框线样式"/>
  <StrRes Name="2348" Text="框线宽度"/>
  <StrRes Name="2349" Text="标准"/>
  <StrRes Name="2350" Text="新建报表"/>
  <StrRes Name="2351" Text="打开报表"/>
  <StrRes Name="2352" Text="保存报表"/>
  <StrRes Name="2353" Text="预览"/>
  <StrRes Name="2354" Text="新增报表页面"/>
  <StrRes Name="2355" Text="新增对话框页面"/>
  <StrRes Name="2356" Text="删除页面"/>
  <StrRes Name="2357" Text="页面设置"/>
  <StrRes Name="2358" Text="变量"/>
  <StrRes Name="2359" Text="剪切"/>
  <StrRes Name="2360" Text="复制"/>
  <StrRes Name="2361" Text="粘贴"/>
  <StrRes Name="2362" Text="复制格式"/>
  <StrRes Name="2363" Text="复原"/>
  <StrRes Name="2364" Text="重做"/>
  <StrRes Name="2365" Text="组合"/>
  <StrRes Name="2366" Text="取消组合"/>
  <StrRes Name="2367" Text="显示珊格"/>
  <StrRes Name="2368" Text="对齐珊格"/>
  <StrRes Name="2369" Text="贴齐珊格"/>
  <StrRes Name="2370" Text="缩放"/>
  <StrRes Name="2371" Text="附加工具"/>
  <StrRes Name="2372" Text="选择工具"/>
  <StrRes Name="2373" Text="抓手工具"/>
  <StrRes Name="2374" Text="缩放工具"/>
  <StrRes Name="2375" Text="文本编辑工具"/>
  <StrRes Name="2376" Text="复制格式工具"/>
  <StrRes Name="2377" Text="插入带区"/>
  <StrRes Name="2378" Text="文件(&amp;F)"/>
  <StrRes Name="2379" Text="编辑(&amp;E)"/>
  <StrRes Name="2380" Text="查找..."/>
  <StrRes Name="2381" Text="查找下一个"/>
  <StrRes Name="2382" Text="替换..."/>
  <StrRes Name="2383" Text="报表(&amp;R)"/>
  <StrRes Name="2384" Text="数据..."/>
  <StrRes Name="2385" Text="选项..."/>
  <StrRes Name="2386" Text="样式..."/>
  <StrRes Name="2387" Text="查看(&amp;V)"/>
  <StrRes Name="2388" Text="工具栏"/>
  <StrRes Name="2389" Text="标准"/>
  <StrRes Name="2390" Text="文本"/>
  <StrRes Name="2391" Text="外框"/>
  <StrRes Name="2392" Text="对齐调色板"/>
  <StrRes Name="2393" Text="附加工具"/>
  <StrRes Name="2394" Text="对象观察器"/>
  <StrRes Name="2395" Text="数据树"/>
  <StrRes Name="2396" Text="报表树"/>
  <StrRes Name="2397" Text="标尺"/>
  <StrRes Name="2398" Text="辅助线"/>
  <StrRes Name="2399" Text="删除辅助线"/>
  <StrRes Name="2400" Text="选项..."/>
  <StrRes Name="2401" Text="帮助(&amp;H)"/>
  <StrRes Name="2402" Text="帮助内容..."/>
  <StrRes Name="2403" Text="关于..."/>
  <StrRes Name="2404" Text="Tab键次序..."/>
  <StrRes Name="2405" Text="复原"/>
  <StrRes Name="2406" Text="重做"/>
  <StrRes Name="2407" Text="剪切"/>
  <StrRes Name="2408" Text="复制"/>
  <StrRes Name="2409" Text="粘贴"/>
  <StrRes Name="2410" Text="组合"/>
  <StrRes Name="2411" Text="取消组合"/>
  <StrRes Name="2412" Text="删除"/>
  <StrRes Name="2413" Text="删除页面"/>
  <StrRes Name="2414" Text="全选"/>
  <StrRes Name="2415" Text="编辑..."/>
  <StrRes Name="2416" Text="移到最前"/>
  <StrRes Name="2417" Text="移到最后"/>
  <StrRes Name="2418" Text="新建..."/>
  <StrRes Name="2419" Text="新建报表"/>
  <StrRes Name="2420" Text="新增页面"/>
  <StrRes Name="2421" Text="新增对话框"/>
  <StrRes Name="2422" Text="打开..."/>
  <StrRes Name="2423" Text="保存"/>
  <StrRes Name="2424" Text="另存为..."/>
  <StrRes Name="2425" Text="变量..."/>
  <StrRes Name="2426" Text="页面设置..."/>
  <StrRes Name="2427" Text="预览"/>
  <StrRes Name="2428" Text="退出"/>
  <StrRes Name="2429" Text="报表标题"/>
  <StrRes Name="2430" Text="报表摘要"/>
  <StrRes Name="2431" Text="页头"/>
  <StrRes Name="2432" Text="页脚"/>
  <StrRes Name="2433" Text="标题栏"/>
  <StrRes Name="2434" Text="脚注栏"/>
  <StrRes Name="2435" Text="主数据"/>
  <StrRes Name="2436" Text="明细数据"/>
  <StrRes Name="2437" Text="子明细数据"/>
  <StrRes Name="2438" Text="第4级数据"/>
  <StrRes Name="2439" Text="第5级数据"/>
  <StrRes Name="2440" Text="第6级数据"/>
  <StrRes Name="2441" Text="分组页头"/>
  <StrRes Name="2442" Text="分组页脚"/>
  <StrRes Name="2443" Text="子Band"/>
  <StrRes Name="2444" Text="栏头"/>
  <StrRes Name="2445" Text="栏脚"/>
  <StrRes Name="2446" Text="覆盖层"/>
  <StrRes Name="2447" Text="垂直Band"/>
  <StrRes Name="2448" Text="标题栏"/>
  <StrRes Name="2449" Text="脚注栏"/>
  <StrRes Name="2450" Text="主数据"/>
  <StrRes Name="2451" Text="明细数据"/>
  <StrRes Name="2452" Text="子明细数据"/>
  <StrRes Name="2453" Text="分组页头"/>
  <StrRes Name="2454" Text="分组页脚"/>
  <StrRes Name="2455" Text="子Band"/>
  <StrRes Name="2456" Text="0°"/>
  <StrRes Name="2457" Text="45°"/>
  <StrRes Name="2458" Text="90°"/>
  <StrRes Name="2459" Text="180°"/>
  <StrRes Name="2460" Text="270°"/>
  <StrRes Name="2461" Text="字体"/>
  <StrRes Name="2462" Text="粗体"/>
  <StrRes Name="2463" Text="斜体"/>
  <StrRes Name="2464" Text="下划线"/>
  <StrRes Name="2465" Text="上标"/>
  <StrRes Name="2466" Text="下标"/>
  <StrRes Name="2467" Text="压缩"/>
  <StrRes Name="2468" Text="宽体"/>
  <StrRes Name="2469" Text="12 cpi"/>
  <StrRes Name="2470" Text="15 cpi"/>
  <StrRes Name="2471" Text="Report (*.pg3)|*.pg3"/>
  <StrRes Name="2472" Text="Pascal files (*.pas)|*.pas|C++ files (*.cpp)|*.cpp|JavaScript files (*.js)|*.js|Basic files (*.vb)|*.vb|All files|*.*"/>
  <StrRes Name="2473" Text="Pascal files (*.pas)|*.pas|C++ files (*.cpp)|*.cpp|JavaScript files (*.js)|*.js|Basic files (*.vb)|*.vb|All files|*.*"/>
  <StrRes Name="2474" Text="连接..."/>
  <StrRes Name="2475" Text="语言"/>
  <StrRes Name="2476" Text="切换断点"/>
  <StrRes Name="2477" Text="运行到光标处"/>
  <StrRes Name="2478" Text="!添加子band"/>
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
  <StrRes Name="dsStyleFile" Text="样式文件"/>
  <StrRes Name="dsCantFindProc" Text="找不到脚本的主程序块"/>
  <StrRes Name="dsClearScript" Text="清除所有的脚本，你要继续吗?"/>
  <StrRes Name="dsNoStyle" Text="没有样式"/>
  <StrRes Name="dsStyleSample" Text="样式示例"/>
  <StrRes Name="dsTextNotFound" Text="文本 '%s' 找不到"/>
  <StrRes Name="dsReplace" Text="替换文本 '%s'?"/>
  <StrRes Name="2600" Text="关于 Pagewright"/>
  <StrRes Name="2601" Text="访问我们的网站:"/>
  <StrRes Name="2602" Text="销售:"/>
  <StrRes Name="2603" Text="技术支持:"/>
  <StrRes Name="2700" Text="页面设置"/>
  <StrRes Name="2701" Text="纸张"/>
  <StrRes Name="2702" Text="宽度"/>
  <StrRes Name="2703" Text="高度"/>
  <StrRes Name="2704" Text="大小"/>
  <StrRes Name="2705" Text="方向"/>
  <StrRes Name="2706" Text="左边距"/>
  <StrRes Name="2707" Text="上边距"/>
  <StrRes Name="2708" Text="右边距"/>
  <StrRes Name="2709" Text="下边距"/>
  <StrRes Name="2710" Text="边距"/>
  <StrRes Name="2711" Text="纸张来源"/>
  <StrRes Name="2712" Text="第一页"/>
  <StrRes Name="2713" Text="其他页"/>
  <StrRes Name="2714" Text="纵向"/>
  <StrRes Name="2715" Text="横向"/>
  <StrRes Name="2716" Text="其他选项"/>
  <StrRes Name="2717" Text="分栏"/>
  <StrRes Name="2718" Text="栏数"/>
  <StrRes Name="2719" Text="栏间距"/>
  <StrRes Name="2720" Text="位置"/>
  <StrRes Name="2721" Text="其他"/>
  <StrRes Name="2722" Text="双面打印"/>
  <StrRes Name="2723" Text="打印至前一页"/>
  <StrRes Name="2724" Text="伸展至打印区"/>
  <StrRes Name="2725" Text="在设计模式使用大的纸张高度"/>
  <StrRes Name="2726" Text="无限页宽"/>
  <StrRes Name="2727" Text="无限页高"/>
  <StrRes Name="2800" Text="选取报表数据库"/>
  <StrRes Name="2900" Text="变量编辑器"/>
  <StrRes Name="2901" Text="新建类别"/>
  <StrRes Name="2902" Text="新建变量"/>
  <StrRes Name="2903" Text="编辑"/>
  <StrRes Name="2904" Text="删除"/>
  <StrRes Name="2905" Text="编辑列表"/>
  <StrRes Name="2906" Text="载入"/>
  <StrRes Name="2907" Text="保存"/>
  <StrRes Name="2908" Text="运算式"/>
  <StrRes Name="2909" Text="字典文件 (*.pgd)|*.pgd"/>
  <StrRes Name="2910" Text="字典文件 (*.pgd)|*.pgd"/>
  <StrRes Name="3000" Text="设计选项"/>
  <StrRes Name="3001" Text="珊格"/>
  <StrRes Name="3002" Text="类型"/>
  <StrRes Name="3003" Text="大小"/>
  <StrRes Name="3004" Text="对话框:"/>
  <StrRes Name="3005" Text="其他"/>
  <StrRes Name="3006" Text="字体"/>
  <StrRes Name="3007" Text="代码编辑器"/>
  <StrRes Name="3008" Text="文本编辑器"/>
  <StrRes Name="3009" Text="大小"/>
  <StrRes Name="3010" Text="大小"/>
  <StrRes Name="3011" Text="颜色"/>
  <StrRes Name="3012" Text="间距:"/>
  <StrRes Name="3013" Text="cm"/>
  <StrRes Name="3014" Text="in"/>
  <StrRes Name="3015" Text="pt"/>
  <StrRes Name="3016" Text="pt"/>
  <StrRes Name="3017" Text="pt"/>
  <StrRes Name="3018" Text="毫米:"/>
  <StrRes Name="3019" Text="英寸:"/>
  <StrRes Name="3020" Text="像素:"/>
  <StrRes Name="3021" Text="显示珊格"/>
  <StrRes Name="3022" Text="珊格对齐"/>
  <StrRes Name="3023" Text="插入后显示编辑器"/>
  <StrRes Name="3024" Text="使用对象的字体设置"/>
  <StrRes Name="3025" Text="工作空间"/>
  <StrRes Name="3026" Text="工具视窗"/>
  <StrRes Name="3027" Text="LCD 珊格颜色"/>
  <StrRes Name="3028" Text="自由摆设Band的位置"/>
  <StrRes Name="3029" Text="显示下拉field列表"/>
  <StrRes Name="3030" Text="显示启始屏幕"/>
  <StrRes Name="3031" Text="还原默认设置"/>
  <StrRes Name="3032" Text="显示Band的标题"/>
  <StrRes Name="3100" Text="选取数据库"/>
  <StrRes Name="3101" Text="记录数量:"/>
  <StrRes Name="3200" Text="群组"/>
  <StrRes Name="3201" Text="群组分隔于"/>
  <StrRes Name="3202" Text="选项"/>
  <StrRes Name="3203" Text="数据字段"/>
  <StrRes Name="3204" Text="运算式"/>
  <StrRes Name="3205" Text="保持与群组在一起"/>
  <StrRes Name="3206" Text="换页"/>
  <StrRes Name="3207" Text="显示在大纲"/>
  <StrRes Name="3300" Text="系统备注"/>
  <StrRes Name="3301" Text="数据Band"/>
  <StrRes Name="3302" Text="数据集"/>
  <StrRes Name="3303" Text="数据字段"/>
  <StrRes Name="3304" Text="函数"/>
  <StrRes Name="3305" Text="运算式"/>
  <StrRes Name="3306" Text="聚合值"/>
  <StrRes Name="3307" Text="系统变量"/>
  <StrRes Name="3308" Text="计算不可见的Band"/>
  <StrRes Name="3309" Text="文本"/>
  <StrRes Name="3310" Text="累计"/>
  <StrRes Name="3400" Text="OLE 对象"/>
  <StrRes Name="3401" Text="插入..."/>
  <StrRes Name="3402" Text="编辑..."/>
  <StrRes Name="3403" Text="关闭"/>
  <!-- 3500-3511: no window reads these ids yet -->
  <StrRes Name="3500" Text="(保留)"/>
  <StrRes Name="3501" Text="(保留)"/>
  <StrRes Name="3502" Text="(保留)"/>
  <StrRes Name="3503" Text="(保留)"/>
  <StrRes Name="3504" Text="(保留)"/>
  <StrRes Name="3505" Text="(保留)"/>
  <StrRes Name="3506" Text="(保留)"/>
  <StrRes Name="3507" Text="(保留)"/>
  <StrRes Name="3508" Text="(保留)"/>
  <StrRes Name="3509" Text="(保留)"/>
  <StrRes Name="3510" Text="(保留)"/>
  <StrRes Name="3511" Text="(保留)"/>
  <StrRes Name="3600" Text="编辑别名"/>
  <StrRes Name="3601" Text="按 Enter 编辑项目"/>
  <StrRes Name="3602" Text="数据库别名"/>
  <StrRes Name="3603" Text="字段别名"/>
  <StrRes Name="3604" Text="重置"/>
  <StrRes Name="3605" Text="更新"/>
  <StrRes Name="3700" Text="参数编辑器"/>
  <StrRes Name="3800" Text="主-从 连结"/>
  <StrRes Name="3801" Text="Detail 字段"/>
  <StrRes Name="3802" Text="Master 字段"/>
  <StrRes Name="3803" Text="Linked 字段"/>
  <StrRes Name="3804" Text="新增"/>
  <StrRes Name="3805" Text="清除"/>
  <StrRes Name="3900" Text="备注"/>
  <StrRes Name="3901" Text="插入运算式"/>
  <StrRes Name="3902" Text="插入聚合函数"/>
  <StrRes Name="3903" Text="插入格式"/>
  <StrRes Name="3904" Text="自动换行"/>
  <StrRes Name="3905" Text="文本"/>
  <StrRes Name="3906" Text="格式"/>
  <StrRes Name="3907" Text="突出显示"/>
  <StrRes Name="4000" Text="图像"/>
  <StrRes Name="4001" Text="载入"/>
  <StrRes Name="4002" Text="复制"/>
  <StrRes Name="4003" Text="粘贴"/>
  <StrRes Name="4004" Text="清除"/>
  <StrRes Name="4100" Text="统计图编辑器"/>
  <StrRes Name="4101" Text="新增系列"/>
  <StrRes Name="4102" Text="删除系列"/>
  <StrRes Name="4103" Text="编辑图表"/>
  <StrRes Name="4104" Text="Band 数据源"/>
  <StrRes Name="4105" Text="固定数据"/>
  <StrRes Name="4106" Text="数据库"/>
  <StrRes Name="4107" Text="Data 数据源"/>
  <StrRes Name="4108" Text="值"/>
  <StrRes Name="4109" Text="选择图表系列或新增一个系列."/>
  <StrRes Name="4114" Text="其他选项"/>
  <StrRes Name="4115" Text="前N名的值"/>
  <StrRes Name="4116" Text="前N名的标题"/>
  <StrRes Name="4117" Text="排列顺序"/>
  <StrRes Name="4126" Text="X 轴"/>
  <StrRes Name="4200" Text="RTF 文件编辑器"/>
  <StrRes Name="4201" Text="打开文件"/>
  <StrRes Name="4202" Text="保存文件"/>
  <StrRes Name="4203" Text="  原"/>
  <StrRes Name="4204" Text="字体"/>
  <StrRes Name="4205" Text="插入运算式"/>
  <StrRes Name="4206" Text="粗体"/>
  <StrRes Name="4207" Text="斜体"/>
  <StrRes Name="4208" Text="底线"/>
  <StrRes Name="4209" Text="左对齐"/>
  <StrRes Name="4210" Text="居中"/>
  <StrRes Name="4211" Text="右对齐"/>
  <StrRes Name="4212" Text="区块对齐"/>
  <StrRes Name="4213" Text="著重号"/>
  <StrRes Name="4300" Text="交叉报表编辑器"/>
  <StrRes Name="4301" Text="来源数据"/>
  <StrRes Name="4302" Text="空间"/>
  <StrRes Name="4303" Text="列"/>
  <StrRes Name="4304" Text="栏"/>
  <StrRes Name="4305" Text="小方格"/>
  <StrRes Name="4306" Text="交叉报表结构"/>
  <StrRes Name="4307" Text="列首"/>
  <StrRes Name="4308" Text="栏首"/>
  <StrRes Name="4309" Text="列总计"/>
  <StrRes Name="4310" Text="栏总计"/>
  <StrRes Name="4311" Text="列/栏互换"/>
  <StrRes Name="4312" Text="!选择样式"/>
  <StrRes Name="4313" Text="!保存当前样式..."/>
  <StrRes Name="4314" Text="!显示标题"/>
  <StrRes Name="4315" Text="!显示转角"/>
  <StrRes Name="4316" Text="!在新页面上打印页头"/>
  <StrRes Name="4317" Text="!自动大小"/>
  <StrRes Name="4318" Text="!围绕单元格的边框"/>
  <StrRes Name="4319" Text="!往下打印然后交叉"/>
  <StrRes Name="4320" Text="!并排单元格"/>
  <StrRes Name="4321" Text="!连接相等单元格"/>
  <StrRes Name="4322" Text="无"/>
  <StrRes Name="4323" Text="合计"/>
  <StrRes Name="4324" Text="最小值"/>
  <StrRes Name="4325" Text="最大值"/>
  <StrRes Name="4326" Text="平均值"/>
  <StrRes Name="4327" Text="计数"/>
  <StrRes Name="4328" Text="递增 (A-Z)"/>
  <StrRes Name="4329" Text="递减 (Z-A)"/>
  <StrRes Name="4330" Text="不排序"/>
  <StrRes Name="4400" Text="运算式编辑器"/>
  <StrRes Name="4401" Text="运算式:"/>
  <StrRes Name="4500" Text="显示格式"/>
  <StrRes Name="4501" Text="类别"/>
  <StrRes Name="4502" Text="格式"/>
  <StrRes Name="4503" Text="格式字符串:"/>
  <StrRes Name="4504" Text="小数点:"/>
  <StrRes Name="4600" Text="突出显示"/>
  <StrRes Name="4601" Text="颜色..."/>
  <StrRes Name="4602" Text="颜色..."/>
  <StrRes Name="4603" Text="条件"/>
  <StrRes Name="4604" Text="字体"/>
  <StrRes Name="4605" Text="背景"/>
  <StrRes Name="4606" Text="粗体"/>
  <StrRes Name="4607" Text="斜体"/>
  <StrRes Name="4608" Text="下划线"/>
  <StrRes Name="4609" Text="透明"/>
  <StrRes Name="4610" Text="其他"/>
  <StrRes Name="4700" Text="报表设置"/>
  <StrRes Name="4701" Text="常规"/>
  <StrRes Name="4702" Text="打印机设置"/>
  <StrRes Name="4703" Text="打印份数"/>
  <StrRes Name="4704" Text="常规"/>
  <StrRes Name="4705" Text="密码"/>
  <StrRes Name="4706" Text="自动分页"/>
  <StrRes Name="4707" Text="两遍过程"/>
  <StrRes Name="4708" Text="空打印"/>
  <StrRes Name="4709" Text="描述"/>
  <StrRes Name="4710" Text="名称"/>
  <StrRes Name="4711" Text="描述"/>
  <StrRes Name="4712" Text="图像"/>
  <StrRes Name="4713" Text="作者"/>
  <StrRes Name="4714" Text="Major"/>
  <StrRes Name="4715" Text="Minor"/>
  <StrRes Name="4716" Text="Release"/>
  <StrRes Name="4717" Text="Build"/>
  <StrRes Name="4718" Text="建立"/>
  <StrRes Name="4719" Text="修改"/>
  <StrRes Name="4720" Text="描述"/>
  <StrRes Name="4721" Text="版本"/>
  <StrRes Name="4722" Text="浏览..."/>
  <StrRes Name="4723" Text="继承设置"/>
  <StrRes Name="4724" Text="选项:"/>
  <StrRes Name="4725" Text="不改变"/>
  <StrRes Name="4726" Text="分离基本报表"/>
  <StrRes Name="4727" Text="继承基本报表:"/>
  <StrRes Name="4728" Text="继承"/>
  <StrRes Name="4800" Text="字串清单"/>
  <StrRes Name="4900" Text="SQL"/>
  <StrRes Name="4901" Text="Query 创建"/>
  <StrRes Name="5000" Text="密码"/>
  <StrRes Name="5001" Text="请输入密码:"/>
  <StrRes Name="5100" Text="样式编辑器"/>
  <StrRes Name="5101" Text="颜色..."/>
  <StrRes Name="5102" Text="字体..."/>
  <StrRes Name="5103" Text="外框..."/>
  <StrRes Name="5104" Text="新增样式"/>
  <StrRes Name="5105" Text="删除样式"/>
  <StrRes Name="5106" Text="编辑样式"/>
  <StrRes Name="5107" Text="载入样式"/>
  <StrRes Name="5108" Text="保存样式"/>
  <StrRes Name="5200" Text="外框编辑器"/>
  <StrRes Name="5201" Text="外框"/>
  <StrRes Name="5202" Text="框线"/>
  <StrRes Name="5203" Text="阴影"/>
  <StrRes Name="5204" Text="上线"/>
  <StrRes Name="5205" Text="底线"/>
  <StrRes Name="5206" Text="左线"/>
  <StrRes Name="5207" Text="右线"/>
  <StrRes Name="5208" Text="外框线"/>
  <StrRes Name="5209" Text="无框线"/>
  <StrRes Name="5210" Text="外框颜色"/>
  <StrRes Name="5211" Text="外框样式"/>
  <StrRes Name="5212" Text="外框宽度"/>
  <StrRes Name="5213" Text="阴影"/>
  <StrRes Name="5214" Text="阴影颜色"/>
  <StrRes Name="5215" Text="阴影宽度"/>
  <StrRes Name="5300" Text="新项目"/>
  <StrRes Name="5301" Text="项目"/>
  <StrRes Name="5302" Text="模板"/>
  <StrRes Name="5303" Text="继承报表"/>
  <StrRes Name="5400" Text="Tab键次序"/>
  <StrRes Name="5401" Text="控制项的Tab键次序:"/>
  <StrRes Name="5402" Text="上移"/>
  <StrRes Name="5403" Text="下移"/>
  <StrRes Name="5500" Text="求值"/>
  <StrRes Name="5501" Text="表达式"/>
  <StrRes Name="5502" Text="结果"/>
  <StrRes Name="5600" Text="报表向导"/>
  <StrRes Name="5601" Text="数据"/>
  <StrRes Name="5602" Text="Fields"/>
  <StrRes Name="5603" Text="群组"/>
  <StrRes Name="5604" Text="格式"/>
  <StrRes Name="5605" Text="样式"/>
  <StrRes Name="5606" Text="第一步:选择数据集."/>
  <StrRes Name="5607" Text="第二步:选择显示字段. "/>
  <StrRes Name="5608" Text="第三步:创建分组(可选). "/>
  <StrRes Name="5609" Text="第四步:定义页方向和数据布局. "/>
  <StrRes Name="5610" Text="第五步:选择报表样式."/>
  <StrRes Name="5611" Text="加入 &gt;"/>
  <StrRes Name="5612" Text="全部加入 &gt;&gt;"/>
  <StrRes Name="5613" Text="&lt; 移除"/>
  <StrRes Name="5614" Text="&lt;&lt; 全部移除"/>
  <StrRes Name="5615" Text="加入 &gt;"/>
  <StrRes Name="5616" Text="&lt; 移除"/>
  <StrRes Name="5617" Text="选取的字段:"/>
  <StrRes Name="5618" Text="可用的字段:"/>
  <StrRes Name="5619" Text="群组:"/>
  <StrRes Name="5620" Text="方向"/>
  <StrRes Name="5621" Text="格式"/>
  <StrRes Name="5622" Text="纵向"/>
  <StrRes Name="5623" Text="横向"/>
  <StrRes Name="5624" Text="表格式"/>
  <StrRes Name="5625" Text="分栏式"/>
  <StrRes Name="5626" Text="调整字段至页面宽度"/>
  <StrRes Name="5627" Text="&lt;&lt; 上一步"/>
  <StrRes Name="5628" Text="下一步 &gt;&gt;"/>
  <StrRes Name="5629" Text="完成"/>
  <StrRes Name="5630" Text="新建表..."/>
  <StrRes Name="5631" Text="新建查询..."/>
  <!-- 5632-5636: no window reads these ids yet -->
  <StrRes Name="5632" Text="(保留)"/>
  <StrRes Name="5633" Text="(保留)"/>
  <StrRes Name="5634" Text="(保留)"/>
  <StrRes Name="5635" Text="(保留)"/>
  <StrRes Name="5636" Text="(保留)"/>
  <StrRes Name="5700" Text="连接向导"/>
  <StrRes Name="5701" Text="连接"/>
  <StrRes Name="5702" Text="选择连接类型:"/>
  <StrRes Name="5703" Text="选择数据库:"/>
  <StrRes Name="5704" Text="登录"/>
  <StrRes Name="5705" Text="密码"/>
  <StrRes Name="5706" Text="登录提示"/>
  <StrRes Name="5707" Text="用户登录名/密码:"/>
  <StrRes Name="5708" Text="表"/>
  <StrRes Name="5709" Text="选择表名:"/>
  <StrRes Name="5710" Text="过滤记录:"/>
  <StrRes Name="5711" Text="查询"/>
  <StrRes Name="5712" Text="SQL语句:"/>
  <StrRes Name="5713" Text="查询创建"/>
  <StrRes Name="5714" Text="编辑查询参数"/>
  <StrRes Name="5800" Text="连接"/>
  <StrRes Name="5801" Text="新建"/>
  <StrRes Name="5802" Text="删除"/>
  <StrRes Name="5900" Text="监视"/>
  <StrRes Name="5901" Text="添加监视"/>
  <StrRes Name="5902" Text="删除监视"/>
  <StrRes Name="5903" Text="编辑监视"/>
  <StrRes Name="6000" Text="错误"/>
  <StrRes Name="6001" Text="基本报表与继承报表中有同名的对象。"/>
  <StrRes Name="6002" Text="删除重复的对象"/>
  <StrRes Name="6003" Text="重新命名重复的对象"/>
  <StrRes Name="vaVar" Text="变量"/>
  <StrRes Name="vaNoVar" Text="(没有变量)"/>
  <StrRes Name="vaDupName" Text="名称重复"/>
  <StrRes Name="dbNotAssigned" Text="[未指定]"/>
  <StrRes Name="agAggregate" Text="插入聚合函数"/>
  <StrRes Name="vt1" Text="[DATE]"/>
  <StrRes Name="vt2" Text="[TIME]"/>
  <StrRes Name="vt3" Text="[PAGE#]"/>
  <StrRes Name="vt4" Text="[TOTALPAGES#]"/>
  <StrRes Name="vt5" Text="[PAGE#] of [TOTALPAGES#]"/>
  <StrRes Name="vt6" Text="[LINE#]"/>
  <StrRes Name="olStretched" Text="伸展"/>
  <StrRes Name="alUserName" Text="使用者名称"/>
  <StrRes Name="alOriginal" Text="原来的名称"/>
  <StrRes Name="qpName" Text="名称"/>
  <StrRes Name="qpDataType" Text="数据类型"/>
  <StrRes Name="qpValue" Text="值"/>
  <StrRes Name="piEmpty" Text="清空"/>
  <StrRes Name="ch3D" Text="3D 查看"/>
  <StrRes Name="chAxis" Text="显示轴"/>
  <StrRes Name="chsoNone" Text="无"/>
  <StrRes Name="chsoAscending" Text="递增"/>
  <StrRes Name="chsoDescending" Text="递减"/>
  <StrRes Name="chxtText" Text="文本"/>
  <StrRes Name="chxtNumber" Text="数值"/>
  <StrRes Name="chxtDate" Text="日期"/>
  <StrRes Name="crNone" Text="无"/>
  <StrRes Name="crSum" Text="合计"/>
  <StrRes Name="crMin" Text="最小值"/>
  <StrRes Name="crMax" Text="最大值"/>
  <StrRes Name="crAvg" Text="平均值"/>
  <StrRes Name="crCount" Text="计数"/>
  <StrRes Name="crAsc" Text="A-Z"/>
  <StrRes Name="crDesc" Text="Z-A"/>
  <StrRes Name="crGroup" Text=""/>
  <StrRes Name="crSubtotal" Text="小计"/>
  <StrRes Name="crStName" Text="!输入样式名:"/>
  <StrRes Name="crFillMx" Text="填入交叉报表中..."/>
  <StrRes Name="crBuildMx" Text="建立交叉报表中..."/>
  <StrRes Name="crResize" Text="!重置交叉表大小,请设置&quot;AutoSize&quot;属性为&quot;False&quot; ."/>
  <StrRes Name="fkText" Text="文本 (无格式)"/>
  <StrRes Name="fkNumber" Text="数字"/>
  <StrRes Name="fkDateTime" Text="日期/时间"/>
  <StrRes Name="fkBoolean" Text="布尔值"/>
  <StrRes Name="fkNumber1" Text="1234.5;%g"/>
  <StrRes Name="fkNumber2" Text="1234.50;%2.2f"/>
  <StrRes Name="fkNumber3" Text="1,234.50;%2.2n"/>
  <StrRes Name="fkNumber4" Text="$1,234.50;%2.2m"/>
  <StrRes Name="fkDateTime1" Text="11.28.2002;mm.dd.yyyy"/>
  <StrRes Name="fkDateTime2" Text="28 nov 2002;dd mmm yyyy"/>
  <StrRes Name="fkDateTime3" Text="November 28, 2002;mmmm dd, yyyy"/>
  <StrRes Name="fkDateTime4" Text="02:14;hh:mm"/>
  <StrRes Name="fkDateTime5" Text="02:14am;hh:mm am/pm"/>
  <StrRes Name="fkDateTime6" Text="02:14:00;hh:mm:ss"/>
  <StrRes Name="fkBoolean1" Text="0,1;0,1"/>
  <StrRes Name="fkBoolean2" Text="No,Yes;No,Yes"/>
  <StrRes Name="fkBoolean3" Text="_,x;_,x"/>
  <StrRes Name="fkBoolean4" Text="False,True;False,True"/>
  <StrRes Name="fkDateTime7" Text="02:14am, November 28, 2002;hh:mm am/pm, mmmm dd, yyyy"/>
  <StrRes Name="rePrnOnPort" Text="在"/>
  <StrRes Name="riInherited" Text="报表是从基本报表继承的: %s"/>
  <StrRes Name="riNotInherited" Text="报表不是继承的."/>
  <StrRes Name="wzStd" Text="标准报表向导"/>
  <StrRes Name="wzDMP" Text="点矩阵报表向导"/>
  <StrRes Name="wzStdEmpty" Text="标准报表"/>
  <StrRes Name="wzDMPEmpty" Text="点矩阵报表"/>
  <StrRes Name="wzDBConn" Text="新建连接向导"/>
  <StrRes Name="wzDBTable" Text="新建表向导"/>
  <StrRes Name="wzDBQuery" Text="新建查询向导"/>
  <StrRes Name="ftRichFile" Text="RichText 文件"/>
  <StrRes Name="ftTextFile" Text="Text 文件"/>
  <StrRes Name="ftPictures" Text="图片"/>
  <StrRes Name="ftAllFiles" Text="所有文件"/>
  <StrRes Name="prDupl" Text="重复的名称"/>
  <StrRes Name="prPict" Text="(图片)"/>
  <StrRes Name="prNotAssigned" Text="(未设置)"/>
  <StrRes Name="prInvProp" Text="无效属性值"/>
  <StrRes Name="prDefault" Text="预设"/>
  <StrRes Name="mvShift" Text="切换"/>
  <StrRes Name="mvShiftOver" Text="重叠时切换"/>
  <StrRes Name="mvVisible" Text="可见的"/>
  <StrRes Name="mvPrintable" Text="可打印的"/>
  <StrRes Name="mvFormat" Text="显示格式..."/>
  <StrRes Name="mvClear" Text="清除内容"/>
  <StrRes Name="mvAutoWidth" Text="自动宽度"/>
  <StrRes Name="mvWWrap" Text="自动换行"/>
  <StrRes Name="mvSuppress" Text="抑制重复值"/>
  <StrRes Name="mvHideZ" Text="隐藏0"/>
  <StrRes Name="mvExpr" Text="允许表达式"/>
  <StrRes Name="mvHTML" Text="允许HTML标记"/>
  <StrRes Name="mvStretch" Text="伸缩"/>
  <StrRes Name="mvStretchToMax" Text="伸缩到最大高度"/>
  <StrRes Name="lvDiagonal" Text="对角线"/>
  <StrRes Name="pvAutoSize" Text="自动大小"/>
  <StrRes Name="pvCenter" Text="居中"/>
  <StrRes Name="pvAspect" Text="保持比例"/>
  <StrRes Name="bvDrillDown" Text="钻取"/>
  <StrRes Name="bvResetPageNo" Text="重置页号"/>
  <StrRes Name="bvPrintIfEmpty" Text="明细为空时打印"/>
  <StrRes Name="bvFooterAfterEach" Text="每行后打印脚注"/>
  <StrRes Name="bvKeepDetail" Text="保持明细在一起"/>
  <StrRes Name="bvKeepFooter" Text="保持脚注在一起"/>
  <StrRes Name="bvKeepHeader" Text="保持标题在一起"/>
  <StrRes Name="bvReprint" Text="在新页面上重复打印"/>
  <StrRes Name="bvOnFirst" Text="在第一页打印"/>
  <StrRes Name="bvOnLast" Text="在最后一页打印"/>
  <StrRes Name="bvKeepGroup" Text="保持群组在一起"/>
  <StrRes Name="bvSplit" Text="允许分割"/>
  <StrRes Name="bvKeepChild" Text="保持子Band在一起"/>
  <StrRes Name="bvPrintChild" Text="不可见时打印子Band"/>
  <StrRes Name="bvStartPage" Text="新页面开始"/>
  <StrRes Name="srParent" Text="在上层打印"/>
  <StrRes Name="obCatDraw" Text="绘图"/>
  <StrRes Name="obCatOther" Text="其他对象"/>
  <StrRes Name="obReport" Text="报表"/>
  <StrRes Name="obBand" Text="Band"/>
  <StrRes Name="obDataBand" Text="数据Band"/>
  <StrRes Name="obSubRep" Text="子报表"/>
  <StrRes Name="obRepPage" Text="报表页面"/>
  <StrRes Name="obDataPage" Text="数据页面"/>
  <StrRes Name="obDlgPage" Text="对话框页"/>
  <StrRes Name="obShape" Text="形状对象"/>
  <StrRes Name="obSysText" Text="系统文本"/>
  <StrRes Name="obText" Text="文本对象"/>
  <StrRes Name="obLine" Text="线条"/>
  <StrRes Name="obPicture" Text="图片对象"/>
  <StrRes Name="obDiagLine" Text="斜线"/>
  <StrRes Name="obRect" Text="矩形"/>
  <StrRes Name="obRoundRect" Text="圆角矩形"/>
  <StrRes Name="obEllipse" Text="椭圆"/>
  <StrRes Name="obTrian" Text="三角形"/>
  <StrRes Name="obDiamond" Text="菱形"/>
  <StrRes Name="obDMPText" Text="点矩阵文本对象"/>
  <StrRes Name="obDMPLine" Text="点矩阵线条"/>
  <StrRes Name="obDMPCmd" Text="点矩阵命令"/>
  <StrRes Name="obCross" Text="交叉表对象"/>
  <StrRes Name="obDBCross" Text="DB 交叉表对象"/>
  <StrRes Name="obRich" Text="rich文本对象"/>
  <StrRes Name="obOLE" Text="OLE对象"/>
  <StrRes Name="obGrad" Text="渐进色对象"/>
  <StrRes Name="obChart" Text="图表对象"/>
  <StrRes Name="obDBLookup" Text="数据查询Combo控件"/>
  <StrRes Name="obADODB" Text="ADO数据库"/>
  <StrRes Name="obADOTb" Text="ADO表"/>
  <StrRes Name="obADOQ" Text="ADO查询"/>
  <StrRes Name="ctString" Text="字符串"/>
  <StrRes Name="ctDate" Text="日期和时间"/>
  <StrRes Name="ctConv" Text="转换"/>
  <StrRes Name="ctFormat" Text="格式化"/>
  <StrRes Name="ctMath" Text="数学"/>
  <StrRes Name="ctOther" Text="其他"/>
  <StrRes Name="ctAggregate" Text="聚合"/>
  <StrRes Name="cpName" Text="名称"/>
  <StrRes Name="IntToStr" Text="将整数转换为字符串"/>
  <StrRes Name="FloatToStr" Text="将浮点数转换为字符串"/>
  <StrRes Name="DateToStr" Text="将日期转换为字符串"/>
  <StrRes Name="TimeToStr" Text="将时间转换为字符串"/>
  <StrRes Name="DateTimeToStr" Text="将日期时间转换为字符串"/>
  <StrRes Name="VarToStr" Text="将变体值转换为字符串"/>
  <StrRes Name="StrToInt" Text="将字符串转换为整数"/>
  <StrRes Name="StrToInt64" Text="将字符串转换为64位整数"/>
  <StrRes Name="StrToFloat" Text="将字符串转换为浮点数"/>
  <StrRes Name="StrToDate" Text="将字符串转换为日期"/>
  <StrRes Name="StrToTime" Text="将字符串转换为时间"/>
  <StrRes Name="StrToDateTime" Text="将字符串转换为日期时间"/>
  <StrRes Name="Format" Text="按格式字符串格式化参数数组"/>
  <StrRes Name="FormatFloat" Text="按格式字符串格式化浮点数"/>
  <StrRes Name="FormatDateTime" Text="按格式字符串格式化日期时间"/>
  <StrRes Name="FormatMaskText" Text="按编辑掩码格式化文本"/>
  <StrRes Name="EncodeDate" Text="由年、月、日组成日期"/>
  <StrRes Name="EncodeTime" Text="由时、分、秒、毫秒组成时间"/>
  <StrRes Name="DecodeDate" Text="将日期分解为年、月、日"/>
  <StrRes Name="DecodeTime" Text="将时间分解为时、分、秒、毫秒"/>
  <StrRes Name="Date" Text="返回当前日期"/>
  <StrRes Name="Time" Text="返回当前时间"/>
  <StrRes Name="Now" Text="返回当前日期和时间"/>
  <StrRes Name="DayOfWeek" Text="返回日期是星期几 (1 为星期日)"/>
  <StrRes Name="IsLeapYear" Text="判断是否为闰年"/>
  <StrRes Name="DaysInMonth" Text="返回指定年月的天数"/>
  <StrRes Name="Length" Text="返回字符串的长度或数组的元素个数"/>
  <StrRes Name="Copy" Text="返回字符串的子串"/>
  <StrRes Name="Pos" Text="返回子串在字符串中的位置"/>
  <StrRes Name="Trim" Text="去除字符串两端的空格和控制字符"/>
  <StrRes Name="Delete" Text="从字符串中删除字符"/>
  <StrRes Name="DeleteStr" Text="从字符串中删除字符"/>
  <StrRes Name="Insert" Text="将字符串插入另一个字符串"/>
  <StrRes Name="Uppercase" Text="将字符串转换为大写"/>
  <StrRes Name="Lowercase" Text="将字符串转换为小写"/>
  <StrRes Name="NameCase" Text="将每个单词的首字母转换为大写"/>
  <StrRes Name="CompareText" Text="不区分大小写比较两个字符串"/>
  <StrRes Name="Chr" Text="返回指定代码的字符"/>
  <StrRes Name="Ord" Text="返回字符的代码"/>
  <StrRes Name="SetLength" Text="设置字符串或数组的长度"/>
  <StrRes Name="Round" Text="四舍五入为整数"/>
  <StrRes Name="Trunc" Text="截去小数部分"/>
  <StrRes Name="Int" Text="返回整数部分"/>
  <StrRes Name="Frac" Text="返回小数部分"/>
  <StrRes Name="Sqrt" Text="返回平方根"/>
  <StrRes Name="Abs" Text="返回绝对值"/>
  <StrRes Name="Sin" Text="返回正弦值"/>
  <StrRes Name="Cos" Text="返回余弦值"/>
  <StrRes Name="ArcTan" Text="返回反正切值"/>
  <StrRes Name="Exp" Text="返回e的指数"/>
  <StrRes Name="Ln" Text="返回自然对数"/>
  <StrRes Name="Tan" Text="返回正切值"/>
  <StrRes Name="Pi" Text="返回圆周率"/>
  <StrRes Name="Inc" Text="将变量加一"/>
  <StrRes Name="Dec" Text="将变量减一"/>
  <StrRes Name="RaiseException" Text="引发异常"/>
  <StrRes Name="ShowMessage" Text="显示消息框"/>
  <StrRes Name="Randomize" Text="初始化随机数产生器"/>
  <StrRes Name="Random" Text="返回随机数"/>
  <StrRes Name="ValidInt" Text="判断字符串是否为有效的整数"/>
  <StrRes Name="ValidFloat" Text="判断字符串是否为有效的浮点数"/>
  <StrRes Name="ValidDate" Text="判断字符串是否为有效的日期"/>
  <StrRes Name="CreateOleObject" Text="创建OLE对象"/>
  <StrRes Name="VarArrayCreate" Text="创建变体数组"/>
  <StrRes Name="VarType" Text="返回变体值的类型"/>
  <StrRes Name="DayOf" Text="返回日期中的日"/>
  <StrRes Name="MonthOf" Text="返回日期中的月"/>
  <StrRes Name="YearOf" Text="返回日期中的年"/>
  <StrRes Name="Sum" Text="计算Band中表达式的合计"/>
  <StrRes Name="Avg" Text="计算Band中表达式的平均值"/>
  <StrRes Name="Min" Text="计算Band中表达式的最小值"/>
  <StrRes Name="Max" Text="计算Band中表达式的最大值"/>
  <StrRes Name="Count" Text="计算Band中的记录数"/>
  <!-- data tree -->
  <StrRes Name="6004" Text="排序"/>
  <!-- designer clipboard -->
  <StrRes Name="dsPasteStopped" Text="粘贴已停止: 剪贴板中的以下内容无法创建对象"/>
  <StrRes Name="dsCantPasteClass" Text="不能粘贴到页面的对象类型:"/>
  <StrRes Name="dsPasteRefused" Text="以下对象不能放在此页上, 没有粘贴:"/>
  <!-- the charting library's series gallery -->
  <StrRes Name="vexGallery" Text="Vexplot 统计图库"/>
  <StrRes Name="vexProGallery" Text="Vexplot Pro 统计图库"/>
  <StrRes Name="vexSeries" Text="系列"/>
  <StrRes Name="vexFunctions" Text="函数"/>
  <StrRes Name="vexStandard" Text="标准"/>
  <StrRes Name="vexExtended" Text="扩展"/>
  <StrRes Name="vex3D" Text="3D(&amp;3)"/>
  <StrRes Name="vexSmooth" Text="平滑(&amp;S)"/>
  <StrRes Name="vexOK" Text="确定"/>
  <StrRes Name="vexCancel" Text="取消"/>
  <StrRes Name="vexAll" Text="(全部)"/>
  <StrRes Name="vexLine" Text="折线"/>
  <StrRes Name="vexPoint" Text="散点"/>
  <StrRes Name="vexArea" Text="面积"/>
  <StrRes Name="vexBar" Text="柱形"/>
  <StrRes Name="vexHorizBar" Text="水平&#13;柱形"/>
  <StrRes Name="vexPie" Text="饼图"/>
  <StrRes Name="vexFastLine" Text="快速折线"/>
  <StrRes Name="vexHorizLine" Text="水平&#13;折线"/>
  <StrRes Name="vexHorizArea" Text="水平&#13;面积"/>
  <StrRes Name="vexGantt" Text="甘特图"/>
  <StrRes Name="vexShape" Text="形状"/>
  <StrRes Name="vexBubble" Text="气泡"/>
  <StrRes Name="vexArrow" Text="箭头"/>
  <!-- database connections -->
  <StrRes Name="dbConnOpened" Text="连接已打开."/>
  <StrRes Name="dbConnFailed" Text="无法打开连接."/>
  <StrRes Name="dbLinkCaption" Text="连接字符串"/>
  <StrRes Name="dbLinkNone" Text="(无)"/>
  <StrRes Name="dbLinkSystem" Text="(系统)"/>
  <StrRes Name="dbLinkUser" Text="(用户)"/>
  <StrRes Name="dbLinkNamed" Text="命名连接"/>
  <StrRes Name="dbLinkProvider" Text="提供程序"/>
  <StrRes Name="dbLinkSQLite" Text="SQLite 数据库文件"/>
  <StrRes Name="dbLinkJet" Text="Jet 或 ACE 数据库文件"/>
  <StrRes Name="dbLinkODBC" Text="ODBC 数据源或驱动程序"/>
  <StrRes Name="dbLinkFile" Text="数据库文件"/>
  <StrRes Name="dbLinkDSN" Text="数据源名称, 或 ODBC 连接字符串"/>
  <StrRes Name="dbLinkString" Text="连接字符串"/>
  <StrRes Name="dbLinkTest" Text="测试"/>
  <StrRes Name="dbLinkFilter" Text="数据库文件 (*.db;*.sqlite;*.mdb;*.accdb)|*.db;*.sqlite;*.sqlite3;*.mdb;*.accdb|所有文件 (*.*)|*"/>
  <StrRes Name="dbBadConnName" Text="连接名称不能包含 &#38;#34;=&#38;#34;、换行, 首尾也不能有空格."/>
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
    RegisterDesignerForm();
    TpgwDesignerForm::RegisterPaletteObjects();
    RegisterDesignerEditors(); // its module starts after the palette's, in this order
}

namespace {

constexpr TColor kMask = clFuchsia;
bool imagesLoaded = false;

TBitmap unpackDesignerStrip(TpgwIconStrip which) {
    imagesLoaded = true;
    return UnpackBitmapResource(PackedIconStrip(which));
}

// The disabled look: every painted pixel turned to a light grey of its brightness.
TBitmap greyedStrip(const TBitmap& strip) {
    TBitmap grey(strip.Width(), strip.Height(), pf24bit);
    for (int y = 0; y < strip.Height(); ++y) {
        const std::uint32_t* src = strip.ScanLine(y);
        std::uint32_t* dst = grey.ScanLine(y);
        for (int x = 0; x < strip.Width(); ++x) {
            const std::uint32_t p = src[x];
            if ((p & 0xFFFFFFu) == 0xFF00FFu) {
                dst[x] = p;
                continue;
            }
            const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            const std::uint32_t v = 128 + (r * 30 + g * 59 + b * 11) / 400;
            dst[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
        }
    }
    return grey;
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
    const TBitmap strip = unpackDesignerStrip(TpgwIconStrip::DesignerButtons);
    buttonList().AddMasked(strip, kMask);
    disabledList().AddMasked(greyedStrip(strip), kMask);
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
    imagesLoaded = true;
    if (list.Count() == 0) list.AddMasked(unpackDesignerStrip(TpgwIconStrip::ObjectImages), kMask);
    return list;
}

TImageList& GetWizardImages() {
    TImageList& list = wizardList();
    if (list.Count() == 0) list.AddMasked(unpackDesignerStrip(TpgwIconStrip::WizardImages), kMask);
    return list;
}

void SetWizardImages(const TBitmap& strip, bool clear) {
    TImageList& list = clear ? wizardList() : GetWizardImages();
    if (clear) list.Clear();
    list.AddMasked(strip, kMask);
}

bool DesignerImagesLoaded() {
    return imagesLoaded;
}
