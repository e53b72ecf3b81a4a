#pragma once
// The types of report objects' script events. An event property holds the name of a script
// procedure, so it is a plain string to streams and scripts; its type name tells the inspector
// it is an event and tells the designer which parameter list a new handler gets.

class TTypeInfo;

const TTypeInfo& TpgwNotifyEventType();
const TTypeInfo& TpgwCloseQueryEventType();
const TTypeInfo& TpgwKeyEventType();
const TTypeInfo& TpgwKeyPressEventType();
const TTypeInfo& TpgwMouseEventType();
const TTypeInfo& TpgwMouseMoveEventType();
const TTypeInfo& TpgwPreviewClickEventType();
const TTypeInfo& TpgwRunDialogsEventType();
// The cross-tab's cell and header events.
const TTypeInfo& TpgwCalcHeightEventType();
const TTypeInfo& TpgwCalcWidthEventType();
const TTypeInfo& TpgwPrintCellEventType();
const TTypeInfo& TpgwPrintHeaderEventType();
