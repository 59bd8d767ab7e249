// Pictures the hosts give their image lists: 16x16 squares in red, green and
// blue.
#pragma once
#include <memory>

#include "platform/controls/imglist.h"

inline void ExpAddSquareImages(TCustomImageList* L) {
  for (TColor C : {clRed, clLime, clBlue}) {
    TBitmap B;
    B.SetSize(16, 16);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(TRect{0, 0, 16, 16});
    L->Add(&B, nullptr);
  }
}

inline std::unique_ptr<TCustomImageList> ExpSquareImages() {
  auto L = std::make_unique<TCustomImageList>(16, 16);
  ExpAddSquareImages(L.get());
  return L;
}

// The same pictures in an image list of the form's own, which its window
// description writes and the control's reference to it reads back.
inline TImageList* ExpSquareImagesOf(TComponent* Form, const char* Name) {
  auto* L = NewObject<TImageList>(Form);
  L->SetName(Name);
  ExpAddSquareImages(L);
  return L;
}
