#include "grid/uxgridfilterbar.h"

const char* const scxGridFilterIsEmpty = "<\xC3\xBB\xD3\xD0\xB9\xFD\xC2\xCB\xCC\xF5\xBC\xFE>";
const char* const scxGridFilterCustomizeButtonCaption = "\xB6\xA8\xD6\xC6...";

// ===========================================================================
// parts

TuxCustomGridPartViewInfo::TuxCustomGridPartViewInfo(TuxCustomGridTableViewInfo* AViewInfo)
    : TuxCustomGridViewCellViewInfo(AViewInfo) {}

TuxCustomGridPartViewInfo::~TuxCustomGridPartViewInfo() {
  if (FRegistered) TableViewInfo()->RemovePart(this);
}

void TuxCustomGridPartViewInfo::AfterConstruction() {
  TuxCustomGridViewCellViewInfo::AfterConstruction();
  if (IsPart()) {
    TableViewInfo()->AddPart(this);
    FRegistered = true;
  }
}

TuxCustomGridTableViewInfo* TuxCustomGridPartViewInfo::TableViewInfo() const {
  return static_cast<TuxCustomGridTableViewInfo*>(GridViewInfo());
}
TuxCustomGridTableView* TuxCustomGridPartViewInfo::TableView() const { return TableViewInfo()->TableView(); }
int TuxCustomGridPartViewInfo::Index() const { return TableViewInfo()->IndexOfPart(const_cast<TuxCustomGridPartViewInfo*>(this)); }
void TuxCustomGridPartViewInfo::SetIndex(int Value) { TableViewInfo()->MovePart(this, Value); }
void TuxCustomGridPartViewInfo::UpdatePart() {
  if (IsVisible())
    CalculatePart();
  else
    ClearPart();
}
void TuxCustomGridPartViewInfo::GetPartBounds(TRect& R) { TableViewInfo()->GetPartBounds(this, R); }
void TuxCustomGridPartViewInfo::ClearPart() {
  Height = 0;
  Calculate(0, 0, 0, 0);
}
void TuxCustomGridPartViewInfo::CalculatePart() {
  Height = CalculateHeight();
  TRect R;
  GetPartBounds(R);
  Calculate(R);
}
bool TuxCustomGridPartViewInfo::DoCustomDrawBackground(TuxCanvas*) { return false; }
bool TuxCustomGridPartViewInfo::HasCustomDrawBackground() { return false; }
void TuxCustomGridPartViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
}
TClass TuxCustomGridPartViewInfo::GetPainterClass() { return TuxCustomGridPartPainter::StaticClass(); }

// ===========================================================================
// filter bar

TuxGridFilterViewInfo::~TuxGridFilterViewInfo() { FreeAndNil(FButtonsViewInfo); }
void TuxGridFilterViewInfo::AfterConstruction() { TuxCustomGridPartViewInfo::AfterConstruction(); }
int TuxGridFilterViewInfo::GetPartAlignment() { return uxpaBottom; }
bool TuxGridFilterViewInfo::IsVisible() { return false; }
int TuxGridFilterViewInfo::CalculateHeight() { return 0; }
int TuxGridFilterViewInfo::CalculateWidth() { return 0; }
TBitmap* TuxGridFilterViewInfo::GetBackgroundBitmap() { return nullptr; }
void TuxGridFilterViewInfo::GetViewParams(TuxPaintParams&) {}
void TuxGridFilterViewInfo::GetText(AnsiString& AText) { AText = scxGridFilterIsEmpty; }
void TuxGridFilterViewInfo::GetTextBounds(TRect& R) { TuxCustomGridPartViewInfo::GetTextBounds(R); }
bool TuxGridFilterViewInfo::IsHotTrackable() { return false; }
bool TuxGridFilterViewInfo::IsOwnHitTest(TuxCustomGridHitTest* AHitTest) {
  return TuxCustomGridPartViewInfo::IsOwnHitTest(AHitTest);
}
void TuxGridFilterViewInfo::StateChanged() { TuxCustomGridPartViewInfo::StateChanged(); }
TClass TuxGridFilterViewInfo::GetHitTestClass() { return TuxGridFilterHitTest::StaticClass(); }
TClass TuxGridFilterViewInfo::GetPainterClass() { return TuxGridFilterPainter::StaticClass(); }
void TuxGridFilterViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TuxCustomGridPartViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}
TuxCustomGridHitTest* TuxGridFilterViewInfo::GetHitTest(const TPoint& P) {
  return TuxCustomGridPartViewInfo::GetHitTest(P);
}
void TuxGridFilterViewInfo::GetButtonsBounds(TRect& R) { R = Bounds; }
TClass TuxGridFilterViewInfo::GetButtonsViewInfoClass() { return TuxGridFilterButtonsViewInfo::StaticClass(); }

void TuxGridFilterPainter::DrawText() { TuxCustomGridPartPainter::DrawText(); }
void TuxGridFilterPainter::Paint() { TuxCustomGridPartPainter::Paint(); }

// ===========================================================================
// buttons

TuxGridFilterButtonsViewInfo::TuxGridFilterButtonsViewInfo(TuxGridFilterViewInfo* AFilterViewInfo)
    : FFilterViewInfo(AFilterViewInfo) {}
TuxGridFilterButtonsViewInfo::~TuxGridFilterButtonsViewInfo() { DestroyItems(); }
void TuxGridFilterButtonsViewInfo::AfterConstruction() { TObject::AfterConstruction(); }
int TuxGridFilterButtonsViewInfo::Height() { return 0; }
int TuxGridFilterButtonsViewInfo::LeftWidth() { return SideWidth(false); }
int TuxGridFilterButtonsViewInfo::RightWidth() { return SideWidth(true); }
int TuxGridFilterButtonsViewInfo::SideWidth(bool) { return 0; }
void TuxGridFilterButtonsViewInfo::CreateItems() {}
void TuxGridFilterButtonsViewInfo::DestroyItems() {
  for (auto* B : FItems) delete B;
  FItems.clear();
  FDropDownButtonViewInfo = nullptr;
}
void TuxGridFilterButtonsViewInfo::Calculate(const TRect&) {}
TuxCustomGridHitTest* TuxGridFilterButtonsViewInfo::GetHitTest(const TPoint&) { return nullptr; }

TuxCustomGridFilterButtonViewInfo::TuxCustomGridFilterButtonViewInfo(TuxGridFilterButtonsViewInfo* AButtonsViewInfo)
    : TuxCustomGridViewCellViewInfo(AButtonsViewInfo->FilterViewInfo()->GridViewInfo()),
      FButtonsViewInfo(AButtonsViewInfo) {}
TuxCustomGridTableView* TuxCustomGridFilterButtonViewInfo::TableView() const { return FilterViewInfo()->TableView(); }
TuxCanvas* TuxCustomGridFilterButtonViewInfo::GetCanvas() { return FilterViewInfo()->GetCanvas(); }
bool TuxCustomGridFilterButtonViewInfo::IsVisible() { return false; }

int TuxGridFilterCloseButtonViewInfo::CalculateHeight() { return 0; }
int TuxGridFilterCloseButtonViewInfo::CalculateWidth() { return 0; }
void TuxGridFilterCloseButtonViewInfo::Click() {}
TClass TuxGridFilterCloseButtonViewInfo::GetHitTestClass() { return TuxGridFilterCloseButtonHitTest::StaticClass(); }
TClass TuxGridFilterCloseButtonViewInfo::GetPainterClass() { return TuxGridFilterCloseButtonPainter::StaticClass(); }

int TuxGridFilterActivateButtonViewInfo::CalculateHeight() { return 0; }
int TuxGridFilterActivateButtonViewInfo::CalculateWidth() { return 0; }
void TuxGridFilterActivateButtonViewInfo::Click() {}
TClass TuxGridFilterActivateButtonViewInfo::GetHitTestClass() {
  return TuxGridFilterActivateButtonHitTest::StaticClass();
}
TClass TuxGridFilterActivateButtonViewInfo::GetPainterClass() {
  return TuxGridFilterActivateButtonPainter::StaticClass();
}

bool TuxGridFilterCustomizeButtonViewInfo::IsVisible() { return false; }
int TuxGridFilterCustomizeButtonViewInfo::CalculateHeight() { return 0; }
int TuxGridFilterCustomizeButtonViewInfo::CalculateWidth() { return 0; }
void TuxGridFilterCustomizeButtonViewInfo::Click() {}
TuxBorders TuxGridFilterCustomizeButtonViewInfo::GetBorders() { return 0; }
int TuxGridFilterCustomizeButtonViewInfo::GetBorderWidth(TuxBorder) { return 0; }
void TuxGridFilterCustomizeButtonViewInfo::GetText(AnsiString& AText) { AText = scxGridFilterCustomizeButtonCaption; }
void TuxGridFilterCustomizeButtonViewInfo::GetViewParams(TuxPaintParams&) {}
TClass TuxGridFilterCustomizeButtonViewInfo::GetHitTestClass() {
  return TuxGridFilterCustomizeButtonHitTest::StaticClass();
}
TClass TuxGridFilterCustomizeButtonViewInfo::GetPainterClass() {
  return TuxGridFilterCustomizeButtonPainter::StaticClass();
}

bool TuxGridFilterDropDownButtonViewInfo::IsVisible() { return false; }
int TuxGridFilterDropDownButtonViewInfo::CalculateHeight() { return 0; }
int TuxGridFilterDropDownButtonViewInfo::CalculateWidth() { return 0; }
bool TuxGridFilterDropDownButtonViewInfo::IsPopupOwner() { return false; }
TObject* TuxGridFilterDropDownButtonViewInfo::GetPopup() { return nullptr; }
void TuxGridFilterDropDownButtonViewInfo::GetPopupOwnerBounds(TRect& R) { R = Bounds; }
void TuxGridFilterDropDownButtonViewInfo::BeforeStateChange() {}
void TuxGridFilterDropDownButtonViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TuxCustomGridFilterButtonViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}
TClass TuxGridFilterDropDownButtonViewInfo::GetHitTestClass() {
  return TuxGridFilterDropDownButtonHitTest::StaticClass();
}
TClass TuxGridFilterDropDownButtonViewInfo::GetPainterClass() {
  return TuxGridFilterDropDownButtonPainter::StaticClass();
}

void TuxCustomGridFilterButtonPainter::DrawContent() { DrawButton(); }
void TuxGridFilterCloseButtonPainter::DrawButton() {}
void TuxGridFilterActivateButtonPainter::DrawButton() {}
void TuxGridFilterCustomizeButtonPainter::DrawButton() {}
void TuxGridFilterDropDownButtonPainter::DrawButton() {}
