#pragma once
// The designer's own resources: its string table, which joins the report generator's texts at
// start-up, and its image strips (16-pixel buttons, 16-pixel object images, 32-pixel wizard
// images), unpacked when a designer window first asks for them so that start-up needs no display.

#include <string_view>

class TBitmap;
class TImageList;

// Enters the designer's start-up: its string table is added to the report generator's texts
// once. Later calls change nothing.
void RegisterDesignerModule();

// The string table: a "Resources" document (UTF-8, CodePage 936) of StrRes items.
std::string_view DesignerStringsXML();

// The designer's button images (drawn by tools/preview-images, built into the report library).
// Tiles without a name carry their number only.
enum TpgwDesignerImage : int {
    diNew = 0,
    diOpen = 1,
    diSave = 2,
    diPreview = 3,
    diBuildQuery = 4,
    diCut = 5,
    diCopy = 6,
    diPaste = 7,
    diUndo = 8,
    diRedo = 9,
    diBold = 10,
    diItalic = 11,
    diUnderline = 12,
    diFontColor = 13,
    diFont = 14,
    diHighlight = 15,
    diRotate = 16,
    diTextAlignLeft = 17,
    diTextAlignCenter = 18,
    diTextAlignRight = 19,
    diTextAlignBlock = 20,
    diTextAlignTop = 21,
    diTextAlignMiddle = 22,
    diTextAlignBottom = 23,
    diFrameTop = 24,
    diFrameBottom = 25,
    diFrameLeft = 26,
    diFrameRight = 27,
    diFrameAll = 28,
    diFrameNo = 29,
    diShadow = 30,
    diFillColor = 31,
    diFrameColor = 32,
    diFrameStyle = 33,
    diSetToGrid = 34,
    diQueryBuilder = 35,
    diAlignLefts = 36,
    diAlignHorzCenters = 37,
    diAlignRights = 38,
    diAlignTops = 39,
    diAlignVertCenters = 40,
    diAlignBottoms = 41,
    diSpaceHorz = 42,
    diSpaceVert = 43,
    diCenterHorz = 44,
    diCenterVert = 45,
    diSameWidth = 46,
    diSameHeight = 47,
    diShowGrid = 48,
    diAlignToGrid = 49,
    diNewPage = 50,
    diDelete = 51,
    diFunction = 52,
    diDataBand = 53,
    diDataField = 54,
    diCancel = 55,
    diOk = 56,
    diExpression = 57,
    diAggregate = 58,
    diDisplayFormat = 59,
    diWordWrap = 60,
    diClear = 61,
    diPosition = 62,
    diSize = 63,
    diRunScript = 64,
    diStepScript = 65,
    diCategory = 66,
    diStopScript = 67,
    diEdit = 68,
    diEditList = 69,
    diEvaluate = 70,
    diBreakPoint = 71,
    diDataSet = 72,
    diProperty = 73,
    diMember = 74,
    diRunToCursor = 75,
    diBullets = 76,
    diShadowColor = 77,
    diClass = 78,
    diEvent = 79,
    diVariable = 80,
    diGroup = 81,
    diUngroup = 82,
    diNewDialog = 83,
    diDeletePage = 84,
    diPageSettings = 85,
    diBringToFront = 86,
    diSendToBack = 87,
    diSelectAll = 88,
    diFind = 89,
    diReplace = 90,
    diExit = 91,
    diOptions = 92,
    diHelp = 93,
    diAddWatch = 97,
    diDeleteWatch = 98,
    diInherited = 99,
};
inline constexpr int DesignerButtonImageCount = 100;
inline constexpr int DesignerObjectImageCount = 70;
inline constexpr int DesignerWizardImageCount = 6;
inline constexpr int DesignerWizardImageSize = 32;

// The 16-pixel button images and their disabled twin, filled on first request while empty.
TImageList& GetMainButtonImages();
TImageList& GetDisabledButtonImages();
// The report generator's object image list, given the designer's strip when it is empty.
TImageList& GetDesignerObjectImages();
// The 32-pixel wizard images, filled on first request while empty.
TImageList& GetWizardImages();
// Appends a strip of 32-pixel tiles (clearing the list first when clear is set).
void SetWizardImages(const TBitmap& strip, bool clear);
// Adds a strip of 16-pixel tiles to the button images; returns the index of the first.
int AddButtonImages(const TBitmap& strip);

// Whether any of the designer's strips has been drawn yet.
bool DesignerImagesLoaded();
