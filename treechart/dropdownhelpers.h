// Drawing helpers of sizeable drop-down windows: the strip that carries the
// size grip and the close button, the corner of the grip, and text wrappers.
// Stateless; every call reads the current system metrics.
#pragma once

#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/rtl/types.h"
#include "platform/rtl/wintypes.h"

// Corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
int kxPopupNCBarHeight();
Byte kxGetSizeGripCorner(const RECT& OwnerRect, const RECT& PopupRect);
int kxCornerToHitTest(Byte Corner);
void kxDrawPopupCloseButton(HDC DC, RECT& R, bool Hot, Byte Corner, int StateIndex);
void kxPaintSizeGrip(HDC DC, RECT& R, Byte Corner);
int kxDrawTextStr(HDC DC, const AnsiString& Text, int Count, RECT& R, UINT Format);
BOOL kxExtTextOutStr(HDC DC, int X, int Y, UINT Options, const RECT* R, const AnsiString& Text);
BOOL kxGetTextExtentStr(HDC DC, const AnsiString& Text, int Count, SIZE& Size);

// Drop-downs whose open pop-up closes when their edit's top-level window is
// moved or sized (the desktop's window manager does it without a press or a
// focus change the edit would see), as an editor's drop-down does, rather
// than stay where the edit was. Window gives the edit's window (none while
// it has no handle); Close closes its pop-up when one is open. One
// call-window hook serves them all while any is watched.
void kxWatchTopWindowMoves(const void* Key, std::function<HWND()> Window, std::function<void()> Close);
void kxUnwatchTopWindowMoves(const void* Key);
