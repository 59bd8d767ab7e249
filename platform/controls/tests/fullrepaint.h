// The screen a window shows after the normal repaints, against a full repaint
// of the same state: what a change forgot to invalidate stays visible only in
// the first picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/controls/forms.h"
#include "platform/win/winuser.h"

// The picture of top-level window Top as the screen shows it. (A
// capture of the window would first paint what still waits, even what the
// application's loop never painted.)
inline PvWindowImage PresentedPicture(HWND Top) {
  PvWindowImage Img;
  const BackendImage Shown = HeadlessBackend::Install().WindowImage(reinterpret_cast<BackendWindowId>(Top));
  if (Shown.pixels) {
    Img.width = Shown.width;
    Img.height = Shown.height;
    for (int Y = 0; Y < Shown.height; ++Y)
      Img.pixels.insert(Img.pixels.end(), Shown.pixels + std::size_t(Y) * Shown.stride,
                        Shown.pixels + std::size_t(Y) * Shown.stride + Shown.width);
  }
  return Img;
}

// The count of pixels of top-level window Top (its window rectangle) that
// differ from a full repaint of it, the first picture taken as the screen
// shows it now: what the application's loop left when it last went idle,
// nothing pending handled first. The full repaint then draws the window with
// its frame and all its children again. Both pictures are the ones presented
// to the screen. When Stale is given, the picture shown before the full
// repaint is kept there.
inline int PixelsShownUnlikeAFullRepaint(HWND Top, PvWindowImage* Stale = nullptr) {
  const PvWindowImage Shown = PresentedPicture(Top);
  RedrawWindow(Top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Application->ProcessMessages();
  const PvWindowImage Full = PresentedPicture(Top);
  if (Stale) *Stale = Shown;
  if (Shown.width != Full.width || Shown.height != Full.height) return Full.width * Full.height;
  int N = 0;
  for (std::size_t I = 0; I < Shown.pixels.size(); ++I) N += (Shown.pixels[I] & 0xFFFFFF) != (Full.pixels[I] & 0xFFFFFF);
  return N;
}

// The same, everything pending handled and painted first, through the
// application's loop.
inline int PixelsUnlikeAFullRepaint(HWND Top, PvWindowImage* Stale = nullptr) {
  Application->ProcessMessages();
  return PixelsShownUnlikeAFullRepaint(Top, Stale);
}
