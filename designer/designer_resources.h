#pragma once
// The designer's own resources: its string table, which joins the report generator's texts at
// start-up, and its image strips (16-pixel buttons, 16-pixel object images, 32-pixel wizard
// images), drawn when a designer window first asks for them so that start-up needs no display.

#include <string_view>

class TBitmap;
class TImageList;

// Enters the designer's start-up: its string table is added to the report generator's texts
// once. Later calls change nothing.
void RegisterDesignerModule();

// The string table: a "Resources" document (UTF-8, CodePage 936) of StrRes items.
std::string_view DesignerStringsXML();

// Button image indexes that drawing code refers to by number.
enum TpgwDesignerImage : int {
    diSave = 2,
    diDataBand = 53,
    diDataField = 54,
    diCancel = 55,
    diOk = 56,
    diPosition = 62,
    diSize = 63,
    diCategory = 66,
    diVariable = 80,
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
