/*
 * Lets a user build a filter as a tree of rows, groups joined by a Boolean operator and conditions
 * made of an item, an operator and values, and turns that tree into filter criteria and back.
 * Criteria are read into rows, rows are laid out and painted into a bitmap, and mouse and keys
 * move one shared focus record that tells the drop-down list, the menu and the value editor which
 * part to work on. Editing a condition changes just its row; the criteria are rewritten when the
 * filter is applied, saved or asked for as text. After the tree changes, the flat row list must be
 * rebuilt before layout runs.
 */
#include "editors_more/uxfiltercontrol.h"

#include <algorithm>

#include "data/uxdataconsts.h"
#include "data/uxvariants.h"
#include "editors/uxcombobox.h"
#include "editors/uxeditstyle.h"
#include "editors/uxtextedit.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/files.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

namespace {

// Indexed by the group operator's value, so the order has to match TuxFilterGroupOperator.
// EditBoolOperator also stores these positions as the values of its list entries.
const char* const kBoolOperatorTexts[4] = {"AND", "OR", "NOT AND", "NOT OR"};

// Held untranslated: each use passes them through uxTranslateString at run time, which is what
// lets RefreshTexts fetch several of them again.
const char* const kRootCaption = "<root>";
const char* const kGroupCaption = "applies to the following conditions";
const char* const kAddConditionCaption = "press the button to add a new condition";
const char* const kNullString = "<empty>";
const char* const kRootButtonText = "Filter";
const char* const kInvalidValue = "Invalid value";
const char* const kCantBuild = "Can't build filter from source";
const char* const kNoItem = "Choose a column for the condition";
const char* const kNoOperator = "Choose an operator for the condition";
const char* const kNoRangeValue = "Enter both values of the range";
// The row menu: caption of each position; position 3 reads kClearAll on the root.
const char* const kMenuCaptions[4] = {"Add &Condition", "Add &Group", "-", "&Remove Row"};
const char* const kClearAll = "Clear &All";
// One colour per part font, in the order Boolean operator, item, condition, value. The constructor
// sets them and IsPartFontStored compares against them, so a colour changed here also changes
// which fonts count as default.
const TColor kPartFontColors[4] = {clRed, clGreen, clNavy, clBlue};

// The helper of items whose properties kind has none registered.
const TuxFilterTextEditHelper kTextHelper;

// The translated texts, refreshed when the control's window is set up.
AnsiString gOperatorTexts[uxFilterBuilderOperatorCount];
AnsiString gBoolOperatorTexts[4];

// Range conditions hold two values, list conditions a varying number and the others one. Layout,
// painting, checking and writing all branch on these two tests.
bool IsRangeOperator(int Op) { return Op == fboBetween || Op == fboNotBetween; }
bool IsListOperator(int Op) { return Op == fboInList || Op == fboNotInList; }

// The level-line fill: alternating pixels of the dark shadow colour and the
// control's colour, fixed to the canvas grid so adjacent pieces line up.
void FillChecker(TuxCanvas* Canvas, const TRect& R, TColor Back) {
  const TColor Dark = TColor(ColorToRGB(cl3DDkShadow));
  const TColor Light = TColor(ColorToRGB(Back));
  // The parity test uses canvas coordinates and not offsets from R: pixel (4, 6) takes the light
  // colour and (5, 6) the dark one, wherever the piece begins.
  for (int Y = R.top; Y < R.bottom; ++Y)
    for (int X = R.left; X < R.right; ++X) Canvas->SetPixel(X, Y, (X % 2 == Y % 2) ? Light : Dark);
}

// The lowest operator of a set, fboNone when it is empty.
TuxFilterBuilderOperator LowestOperator(const TuxFilterBuilderOperators& Ops) {
  // Operators are tried by ordinal, so the order of the enumeration decides which one SetItemIndex
  // falls back to when an item does not offer like.
  for (int Op = 0; Op < uxFilterBuilderOperatorCount; ++Op)
    if (Ops.test(Op)) return Op;
  return fboNone;
}

// Leaves Font selected on the canvas, so a caller that goes on to measure or draw in another font
// has to set that font again.
int TextWidthIn(TuxCanvas* Canvas, TFont* Font, const AnsiString& Text) {
  Canvas->SetFont(Font);
  return Canvas->TextWidth(Text);
}

}  // namespace

// ---------------------------------------------------------------------------
// Operators

bool uxFilterOperatorHasValues(TuxFilterBuilderOperator Op) {
  // Every operator from fboYesterday upwards counts as one without values. An operator added to
  // the enumeration after it would get none either unless this test is changed.
  return !(Op == fboBlanks || Op == fboNonBlanks || Op >= fboYesterday);
}

// A kind outside 0 to 3 gives an empty text instead of reading past the table.
AnsiString uxGetFilterControlBoolOperatorText(int Kind) {
  if (Kind < 0 || Kind > 3) return "";
  return uxTranslateString(kBoolOperatorTexts[Kind]);
}

// The class is registered once, under the static flag, but the translated texts are fetched again
// on every call. RefreshTexts depends on that second half, so the loops at the end must stay
// outside the guard.
void uxFilterControlInit() {
  static bool Registered = false;
  if (!Registered) {
    Registered = true;
    RegisterClasses({TuxFilterControl::StaticClass()});
    RegisterProps<TuxFilterControl>([](TPropBuilder<TuxFilterControl>& p) {
      using F = TuxFilterControl;
      PublishControlProps(p, "Align Anchors Enabled Font ParentFont PopupMenu TabOrder TabStop Visible DragCursor "
                             "DragKind DragMode ShowHint ParentShowHint OnClick OnContextPopup "
                             "OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress "
                             "OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                          TControlPropDefaults{clBtnFace, false, true, true});  // a new control is a tab stop
      p.Prop("Color", &F::Color, &F::SetColor).Default(int(clBtnFace)).Idents(ColorIdentMap());
      p.Prop("ParentColor", &F::ParentColor, &F::SetParentColor).Default(false);
      const char* const Names[4] = {"FontBoolOperator", "FontItem", "FontCondition", "FontValue"};
      for (int I = 0; I < 4; ++I)
        p.Prop(Names[I], [I](F* C) { return C->PartFont(I); }, [I](F* C, TFont* V) { C->SetPartFont(I, V); })
            .Stored([I](TObject* O) { return static_cast<F*>(O)->IsPartFontStored(I); });
      p.Prop("HotTrackOnUnfocused", &F::HotTrackOnUnfocused, &F::SetHotTrackOnUnfocused).Default(true);
      p.Prop("LinkComponent", &F::LinkComponent, &F::SetLinkComponent);
      p.Prop("LookAndFeel", &F::LookAndFeel, &F::SetLookAndFeel);
      // Stored only when it differs from the current translation of the default text. Otherwise a
      // saved form would tie the default to the language it was saved in.
      p.Prop("NullString", &F::NullString, &F::SetNullString).Stored([](TObject* O) {
        return static_cast<F*>(O)->NullString() != uxTranslateString(kNullString);
      });
      p.Prop("ShowLevelLines", &F::ShowLevelLines, &F::SetShowLevelLines).Default(true);
      p.Prop("SortItems", &F::SortItems, &F::SetSortItems).Default(false);
      p.Prop("WantTabs", &F::WantTabs, &F::SetWantTabs).Default(false);
      p.Prop("OnApplyFilter", &TuxCustomFilterControl::OnApplyFilter, &TuxCustomFilterControl::OnApplyFilter);
    });
  }
  for (int Op = 0; Op < uxFilterBuilderOperatorCount; ++Op) uxGetFilterControlOperatorText(Op, gOperatorTexts[Op]);
  for (int K = 0; K < 4; ++K) gBoolOperatorTexts[K] = uxGetFilterControlBoolOperatorText(K);
}

// Empties the texts but leaves the class registered, so a later uxFilterControlInit just fills the
// texts again.
void uxFilterControlDone() {
  for (auto& S : gOperatorTexts) S.clear();
  for (auto& S : gBoolOperatorTexts) S.clear();
}

// ---------------------------------------------------------------------------
// Builder criteria

int TuxFilterControlCriteria::GetIDByItemLink(TObject* ItemLink) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(ItemLink));
}

TObject* TuxFilterControlCriteria::GetItemLinkByID(int ID) {
  return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(ID));
}

// Asks the value type of the linked item whether it can convert the value. The conversion works on
// a copy, so the caller's value stays as it was. Without a link, with a null value or for an item
// that has no value type the answer is true; a conversion that throws counts as a refusal.
bool TuxFilterControlCriteria::IsItemValueValid(TuxFilterCriteriaItem* Item, const Variant& Value) {
  IuxFilterControl* Link = FControl ? FControl->GetLinkIntf() : nullptr;
  if (!Link || Value.IsNull()) return true;
  for (int I = 0, N = Link->GetCount(); I < N; ++I) {
    if (Link->GetItemLink(I) != Item->ItemLink()) continue;
    TuxValueTypeClass Type = Link->GetValueType(I);
    Variant Converted = Value;
    try {
      return !Type || Type->ConvertVariant(Converted);
    } catch (const Exception&) {
      return false;
    }
  }
  return true;  // an unknown item is refused by the loader itself
}

// Names the item class whose caption, field name and operator class are looked up through the
// control.
TuxFilterCriteriaItemClass TuxFilterControlCriteria::GetItemClass() {
  return TuxFilterControlCriteriaItem::StaticClass();
}

// Null when the item belongs to criteria of another class, which is why callers test the result.
TuxCustomFilterControl* TuxFilterControlCriteriaItem::Control() const {
  auto* C = dynamic_cast<TuxFilterControlCriteria*>(GetCriteria());
  return C ? C->Control() : nullptr;
}

// Searches the link for the item by its ItemLink. The result is -1 without a control, without a
// link or when the link has no such item, so a result of 0 or more also proves that Control() and
// its link can be used, as the two getters below do.
int TuxFilterControlCriteriaItem::ItemIndex() {
  TuxCustomFilterControl* C = Control();
  IuxFilterControl* Link = C ? C->GetLinkIntf() : nullptr;
  if (!Link) return -1;
  for (int I = 0, N = Link->GetCount(); I < N; ++I)
    if (Link->GetItemLink(I) == ItemLink()) return I;
  return -1;
}

void TuxFilterControlCriteriaItem::GetFieldCaption(AnsiString& S) {
  const int I = ItemIndex();
  S = I >= 0 ? Control()->GetLinkIntf()->GetCaption(I) : AnsiString();
}

void TuxFilterControlCriteriaItem::GetFieldName(AnsiString& S) {
  const int I = ItemIndex();
  S = I >= 0 ? Control()->GetLinkIntf()->GetFieldName(I) : AnsiString();
}

// The base class chooses first, then the control may replace the choice through the reference it
// is given.
TuxFilterOperatorClass TuxFilterControlCriteriaItem::GetOperatorClass() {
  TuxFilterOperatorClass Result = TuxFilterCriteriaItem::GetOperatorClass();
  if (TuxCustomFilterControl* C = Control()) C->AdjustOperatorClass(this, Result);
  return Result;
}

// ---------------------------------------------------------------------------
// Rows

TuxCustomRowViewInfo::TuxCustomRowViewInfo(TuxCustomFilterControl* AControl, TuxGroupViewInfo* AParent,
                                           TuxCustomFilterCriteriaItem* ACriteriaItem)
    : FControl(AControl), FParent(AParent), FCriteriaItem(ACriteriaItem) {
  // A row attaches itself to its parent, so creating it with a parent is enough to add it to the
  // tree, and the parent's ClearChildren deletes it. The control's flat row list is not touched
  // here: RefreshRowList has to follow.
  if (FParent) FParent->FRows.push_back(this);
}

// Detaching here lets RemoveRow delete a row directly without leaving a dead pointer in the
// parent's list.
TuxCustomRowViewInfo::~TuxCustomRowViewInfo() {
  if (FParent) {
    auto& Rows = FParent->FRows;
    Rows.erase(std::remove(Rows.begin(), Rows.end(), this), Rows.end());
  }
}

// A row without a parent counts as last. The level lines use this to decide whether the vertical
// line runs on below the row.
bool TuxCustomRowViewInfo::IsLast() const {
  return !FParent || FParent->FRows.empty() || FParent->FRows.back() == this;
}

// Measured from the left edge of the row. The 5 covers the 4 pixels that Calculate leaves before
// the button, with one to spare.
int TuxCustomRowViewInfo::GetWidth() { return ButtonRect.Width() + FIndent + 5; }

// Gives the box of a text, 2 pixels larger than its extent each way and centred in the row, so
// RowRect must be set first. A text of 40 by 16 in a row 24 high with its top at 48 gets a height
// of 18, a top of 48 + (24 - 18) / 2 = 51 and a width of 42. PaintRow draws most texts one pixel
// inside this box.
TRect TuxCustomRowViewInfo::PlaceText(TFont* Font, const AnsiString& Text, int Left) {
  TuxCanvas* C = FControl->ViewInfo()->Canvas();
  C->SetFont(Font);
  TSize Size{};
  C->TextExtent(Text, Size);
  const int H = Size.cy + 2;
  const int Top = RowRect.top + (RowRect.Height() - H) / 2;
  return TRect{Left, Top, Left + Size.cx + 2, Top + H};
}

// Places the button and chooses its look. The row height must already be known to the view info,
// and the derived classes call this first because they place their parts to the right of
// ButtonRect.
void TuxCustomRowViewInfo::Calculate(const TRect& ARowRect) {
  TuxFilterControlViewInfo* VI = FControl->ViewInfo();
  TuxCanvas* C = VI->Canvas();
  RowRect = ARowRect;
  FLevel = 0;
  // The root has level 0 and each parent adds one. With a row height of 24, a condition in a group
  // below the root has level 2 and is indented by 48.
  for (TuxGroupViewInfo* P = FParent; P; P = P->FParent) ++FLevel;
  FIndent = VI->RowHeight * FLevel;
  ButtonText = FParent ? AnsiString("...") : uxTranslateString(kRootButtonText);
  C->SetFont(FControl->Font());
  // Rows below the root show three dots in a button three digits wide; the root's button fits its
  // translated text plus room for two digits.
  const int W = FParent ? C->TextWidth("0") * static_cast<int>(ButtonText.size()) : C->TextWidth(ButtonText + "00");
  const int H = VI->RowHeight - 4;
  const int Top = RowRect.top + (RowRect.Height() - H) / 2;
  ButtonRect = TRect{RowRect.left + FIndent + 4, Top, RowRect.left + FIndent + 4 + W, Top + H};
  const auto& Focus = FControl->FocusedInfo();
  const auto& Hot = FControl->HotTrack();
  // The order of the tests is the order of precedence: disabled wins over focused, and focused
  // over hot, so the focused button does not change under the mouse.
  if (!VI->Enabled)
    ButtonState = uxbsDisabled;
  else if (Focus.Row == this && Focus.HitTest == fcpButton)
    ButtonState = uxbsDefault;
  else if (FControl->IsHotTrack() && Hot.Row == this && Hot.HitTest == fcpButton)
    ButtonState = uxbsHot;
  else
    ButtonState = uxbsNormal;
}

// The row is reported even when no part of it is hit. HitTest is left alone outside the button, so
// that the overriding methods can add their own parts.
void TuxCustomRowViewInfo::GetHitTestInfo(const TPoint& P, TuxFilterControlHitInfo& HitInfo) {
  HitInfo.Row = this;
  if (PtInRect(&ButtonRect, P)) HitInfo.HitTest = fcpButton;
}

TuxGroupViewInfo::TuxGroupViewInfo(TuxCustomFilterControl* AControl, TuxGroupViewInfo* AParent,
                                   TuxFilterCriteriaItemList* ACriteriaItem)
    : TuxCustomRowViewInfo(AControl, AParent, ACriteriaItem) {
  // Having a parent decides between the root's caption and a group's. ACriteriaItem is null for a
  // group the user adds, which then keeps the class's initial operator.
  Caption = uxTranslateString(AParent ? kGroupCaption : kRootCaption);
  if (ACriteriaItem) FBoolOperator = ACriteriaItem->BoolOperatorKind();
  BoolOperatorText = gBoolOperatorTexts[FBoolOperator];
}

// The children go while FRows still exists, because each of them removes itself from that list as
// it is destroyed.
TuxGroupViewInfo::~TuxGroupViewInfo() { ClearChildren(); }

// The destructor of each row takes it out of FRows, which is what ends the loop. Working from the
// back avoids moving the remaining entries.
void TuxGroupViewInfo::ClearChildren() {
  while (!FRows.empty()) delete FRows.back();
}

// There is no early exit for an unchanged value: RefreshTexts passes the current operator again
// just to fetch its text in the new translation.
void TuxGroupViewInfo::SetBoolOperator(TuxFilterGroupOperator Value) {
  FBoolOperator = Value;
  BoolOperatorText = gBoolOperatorTexts[Value];
}

// The 16 stands for the two gaps of 8 pixels that Calculate leaves before the operator and before
// the caption.
int TuxGroupViewInfo::GetWidth() {
  return TuxCustomRowViewInfo::GetWidth() + BoolOperatorRect.Width() + CaptionRect.Width() + 16;
}

void TuxGroupViewInfo::Calculate(const TRect& ARowRect) {
  TuxCustomRowViewInfo::Calculate(ARowRect);
  BoolOperatorRect = PlaceText(Control()->FontBoolOperator(), BoolOperatorText, ButtonRect.right + 8);
  CaptionRect = PlaceText(Control()->Font(), Caption, BoolOperatorRect.right + 8);
}

// The base class tests the button first; the group then adds its operator. The caption is no part
// of its own, so a click on it hits nothing.
void TuxGroupViewInfo::GetHitTestInfo(const TPoint& P, TuxFilterControlHitInfo& HitInfo) {
  TuxCustomRowViewInfo::GetHitTestInfo(P, HitInfo);
  if (PtInRect(&BoolOperatorRect, P)) HitInfo.HitTest = fcpBoolOperator;
}

// ---------------------------------------------------------------------------
// Values

void TuxValuesViewInfo::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FValues.erase(FValues.begin() + Index);
}

// Picks a value together with properties that can show it. A null value appears as NullString in
// the default text properties, and so does the stored text when the condition has no editor
// properties. Otherwise the item's editor shows either the text or the raw value, as the helper
// asks.
void TuxValuesViewInfo::GetShownValue(int Index, TuxCustomEditProperties*& Properties, Variant& Value) {
  const TuxValueInfo& V = FValues[Index];
  TuxCustomFilterControl* C = FCondition->Control();
  if (V.Value.IsNull() || !FCondition->EditorProperties()) {
    Properties = C->GetDefaultProperties();
    Value = V.Value.IsNull() ? Variant(C->NullString()) : Variant(V.ValueText);
    return;
  }
  Properties = FCondition->EditorProperties();
  if (FCondition->Helper() && FCondition->Helper()->UsesDisplayValue())
    Value = Variant(V.ValueText);
  else
    Value = V.Value;
}

// A value is selected when it is hot or focused, so two values can be selected at once. Being hot
// counts only while no menu, list or editor is open, and being focused only while the control or
// its editor has the focus.
bool TuxValuesViewInfo::IsSelected(int Index) {
  TuxCustomFilterControl* C = FCondition->Control();
  const auto& Hot = C->HotTrack();
  const auto& Focus = C->FocusedInfo();
  if (C->IsHotTrack() && C->Busy() == fcbNone && Hot.Row == FCondition && Hot.HitTest == fcpValue &&
      Hot.ValueIndex == Index)
    return true;
  return C->HasFocusOrEditor() && Focus.Row == FCondition && Focus.HitTest == fcpValue && Focus.ValueIndex == Index;
}

// Measures one value, places it at X and prepares the view info that PaintRow draws later. Returns
// the width used, from which the caller works out the place of the next value.
int TuxValuesViewInfo::CalculateValue(TuxValueInfo& V, TuxCustomEditProperties* Properties, const Variant& Shown,
                                      bool Selected, int X, bool NoButtons) {
  TuxCustomFilterControl* C = FCondition->Control();
  TuxFilterControlViewInfo* VI = C->ViewInfo();
  TuxCanvas* Canvas = VI->Canvas();
  std::unique_ptr<TuxCustomEditViewData> Data(Properties->CreateViewData(VI->ValueStyle(Selected), true));
  Data->Enabled = C->Enabled();
  if (NoButtons) Data->ButtonCount = 0;
  // Measured as the editor shows it on its own: a data binding's provider
  // must not format or widen the value.
  TSize Size{};
  {
    IuxEditDefaultValuesProvider* Provider = Properties->DefaultValuesProvider();
    Properties->SetDefaultValuesProvider(nullptr);
    // The properties object lives on after this call, so the provider is put back on the failing
    // path as well as on the normal one.
    try {
      TuxEditSizeProperties Request;
      Request.MaxLineCount = 1;
      Request.Width = -1;
      Size = Data->CalcEditSize(Canvas, Shown, Request);
    } catch (...) {
      Properties->SetDefaultValuesProvider(Provider);
      throw;
    }
    Properties->SetDefaultValuesProvider(Provider);
  }
  int W = Size.cx;
  // A selected value gets at least the minimum width, to leave room for editing. With a minimum of
  // 84, a value 30 wide grows to 84 under the mouse, so hovering can change the width of the whole
  // row; RecalculateRow allows for this.
  if (Selected) W = std::max(W, VI->MinValueWidth);
  const int H = Size.cy;
  const int Top = FCondition->RowRect.top + (FCondition->RowRect.Height() - H) / 2;
  V.ValueRect = TRect{X, Top, X + W, Top + H};
  // The value owns its view info and any earlier one is freed here. Its class comes from the same
  // properties that measured the value, so the two have to be used together.
  V.ViewInfo.reset(static_cast<TuxCustomEditViewInfo*>(Properties->GetViewInfoClass()()));
  Data->EditValueToDrawValue(Canvas, Shown, V.ViewInfo.get());
  // A point no value lies under: the mouse never makes a drawn value hot.
  Data->Calculate(Canvas, V.ValueRect, TPoint{-30000, -30000}, 0, TShiftState(), V.ViewInfo.get(), false);
  return W;
}

// Places the values from left to right, starting after the operator, so OperatorRect must be up to
// date before this runs.
void TuxValuesViewInfo::Calculate() {
  TuxCustomFilterControl* C = FCondition->Control();
  TuxFilterControlViewInfo* VI = C->ViewInfo();
  TuxCanvas* Canvas = VI->Canvas();
  const int Op = FCondition->Operator();
  // Emptied first because GetHitTestInfo takes an empty rectangle to mean that there is no add
  // button; it is filled again at the end for list operators.
  AddButtonRect = TRect{};
  // An operator without values may still have entries left in the list. Their rectangles are
  // emptied so that nothing uses old places.
  if (!FCondition->HasDisplayValues()) {
    for (auto& V : FValues) V.ValueRect = TRect{};
    return;
  }
  int X = FCondition->OperatorRect.right + 8;
  Separator.clear();
  if (IsRangeOperator(Op)) {
    Separator = uxTranslateString(uxSFilterAndCaption);
  } else if (IsListOperator(Op)) {
    // Leaves room for the opening bracket, which PaintRow draws in this gap.
    X += TextWidthIn(Canvas, C->FontValue(), "(");
    Separator = ", ";
  }
  const int SeparatorWidth = Separator.empty() ? 0 : TextWidthIn(Canvas, C->FontValue(), Separator);
  TuxFilterEditHelperClass Helper = FCondition->Helper();
  const bool NoButtons = !Helper || !Helper->KeepsButtons();
  for (int I = 0; I < Count(); ++I) {
    TuxValueInfo& V = FValues[I];
    TuxCustomEditProperties* Properties = nullptr;
    Variant Shown;
    GetShownValue(I, Properties, Shown);
    const bool Selected = IsSelected(I);
    int W = 0;
    try {
      // Editor buttons are dropped unless the helper keeps them. The default text properties are
      // passed on without that restriction.
      W = CalculateValue(V, Properties, Shown, Selected, X, NoButtons && Properties != C->GetDefaultProperties());
    } catch (const Exception&) {
      // A value the editor cannot show (one read from a damaged filter, say)
      // shows its text: the layout never fails on a value.
      W = CalculateValue(V, C->GetDefaultProperties(), Variant(V.ValueText), Selected, X, false);
    }
    // Between the values of a range or list there is room for the separator and 8 pixels: from X =
    // 100, a value 50 wide and a separator 12 wide put the next value at 170.
    X += (IsRangeOperator(Op) || IsListOperator(Op)) ? W + SeparatorWidth + 8 : W + 4;
  }
  if (IsListOperator(Op)) {
    // The text measured here covers the closing bracket and one digit of space. An empty list has
    // no last value, so its button is placed from the operator instead.
    const int Left = (Count() ? FValues.back().ValueRect.right : FCondition->OperatorRect.right) +
                     TextWidthIn(Canvas, C->FontValue(), ")0");
    const int W = TextWidthIn(Canvas, C->FontValue(), "000");
    const int H = VI->RowHeight - 4;
    const int Top = FCondition->RowRect.top + (FCondition->RowRect.Height() - H) / 2;
    AddButtonRect = TRect{Left, Top, Left + W, Top + H};
    const auto& Focus = C->FocusedInfo();
    const auto& Hot = C->HotTrack();
    if (!VI->Enabled)
      AddButtonState = uxbsDisabled;
    else if (Focus.Row == FCondition && Focus.HitTest == fcpAddValue)
      AddButtonState = uxbsDefault;
    else if (C->IsHotTrack() && Hot.Row == FCondition && Hot.HitTest == fcpAddValue)
      AddButtonState = uxbsHot;
    else
      AddButtonState = uxbsNormal;
  }
}

// Measured from the right edge of the operator, so the gaps before and between the values are
// included. It reads rectangles, so it is right only after Calculate.
int TuxValuesViewInfo::Width() {
  const int Op = FCondition->Operator();
  if (!FCondition->HasDisplayValues()) return 0;
  const int OpRight = FCondition->OperatorRect.right;
  if (IsListOperator(Op)) return AddButtonRect.right - OpRight;
  return Count() ? FValues.back().ValueRect.right - OpRight : 0;
}

// ValueIndex is set only for a hit on a value. The caller asks only when values are displayed.
void TuxValuesViewInfo::GetHitTestInfo(const TPoint& P, TuxFilterControlHitInfo& HitInfo) {
  if (!IsRectEmpty(&AddButtonRect) && PtInRect(&AddButtonRect, P)) {
    HitInfo.HitTest = fcpAddValue;
    return;
  }
  for (int I = 0; I < Count(); ++I)
    if (PtInRect(&FValues[I].ValueRect, P)) {
      HitInfo.HitTest = fcpValue;
      HitInfo.ValueIndex = I;
      return;
    }
}

// ---------------------------------------------------------------------------
// Conditions

TuxConditionViewInfo::TuxConditionViewInfo(TuxCustomFilterControl* AControl, TuxGroupViewInfo* AParent,
                                           TuxFilterCriteriaItem* ACriteriaItem)
    : TuxCustomRowViewInfo(AControl, AParent, ACriteriaItem), FValues(std::make_unique<TuxValuesViewInfo>(this)) {
  // A condition the user adds has no criteria item yet. The index -1 makes SetItemIndex choose the
  // first item along with its operator and blank values.
  if (!ACriteriaItem) {
    SetItemIndex(-1);
    return;
  }
  IuxFilterControl* Link = AControl->GetLinkIntf();
  FItemLink = ACriteriaItem->ItemLink();
  if (Link)
    for (int I = 0, N = Link->GetCount(); I < N; ++I)
      if (Link->GetItemLink(I) == FItemLink) {
        FItemIndex = I;
        break;
      }
  // An item the link does not have cannot be shown as a row. Leaving the constructor through this
  // error still runs the base destructor, which takes the unfinished row out of its parent, so the
  // tree holds complete rows only. The lines below rely on the link being there.
  if (!AControl->HasItems() || FItemIndex < 0) uxFilterControlError(uxTranslateString(kCantBuild));
  ItemText = Link->GetCaption(FItemIndex);
  // The operator depends on the kind and on whether the value is null, because WriteGroup stores
  // the blanks operators with a null value.
  FOperator = uxGetFilterControlOperator(ACriteriaItem->OperatorKind(), ACriteriaItem->IsNullValue(ACriteriaItem->Value()));
  OperatorText = gOperatorTexts[FOperator];
  const Variant& V = ACriteriaItem->Value();
  if (IsRangeOperator(FOperator) || IsListOperator(FOperator)) {
    const AnsiString& Display = ACriteriaItem->DisplayValue();
    // WriteGroup joins the texts of the values with semicolons, and Pos carries the place reached
    // in that text from one value to the next. The array 5, 9 with the text "5;9" becomes two
    // values, each with its own text.
    int Pos = 1;
    if (V.IsArray()) {
      for (int I = V.LowBound(); I <= V.HighBound(); ++I) {
        FValues->AddValue();
        TuxValueInfo& Info = FValues->Values(FValues->Count() - 1);
        Info.Value = V[I];
        Info.ValueText = uxFilterExtractName(Display, Pos);
      }
    } else {
      // A stored range or list that is no array keeps its one value.
      FValues->AddValue();
      FValues->Values(0).Value = V;
      FValues->Values(0).ValueText = Display;
    }
  } else {
    FValues->AddValue();
    FValues->Values(0).Value = V;
    FValues->Values(0).ValueText = ACriteriaItem->DisplayValue();
  }
  // Needs FItemIndex, and leaves the operator and values just read untouched, whereas SetItemIndex
  // would reset them.
  InitializeEditor();
}

// The edit data is handed over and not deleted here, because an editor kept in the cache may still
// point at it.
TuxConditionViewInfo::~TuxConditionViewInfo() { Control()->ReleaseEditData(FEditData); }

namespace {
// The properties class an editor class edits with (asked of one probe editor
// per class).
TClass PropertiesClassOfEdit(TClass EditClass) {
  static std::vector<std::pair<TClass, TClass>> Known;
  for (const auto& K : Known)
    if (K.first == EditClass) return K.second;
  std::unique_ptr<TuxCustomEdit> Probe(uxCreateEditEx(EditClass, nullptr, true));
  TClass Result = Probe->GetPropertiesClass();
  Known.push_back({EditClass, Result});
  return Result;
}
}  // namespace

// Rebuilds what depends on the item: its properties, helper, editor properties, value type and the
// operators on offer. The operator and the values are left as they are, so a caller that changes
// the item has to bring them into line afterwards.
void TuxConditionViewInfo::InitializeEditor() {
  Control()->ReleaseEditData(FEditData);
  FEditData = nullptr;
  FEditorProperties.reset();
  IuxFilterControl* Link = Control()->GetLinkIntf();
  const bool Valid = Link && FItemIndex >= 0 && FItemIndex < Link->GetCount();
  FItemProperties = Valid ? Link->GetProperties(FItemIndex) : nullptr;
  // An item without properties of its own is edited as plain text.
  if (!FItemProperties) FItemProperties = Control()->GetDefaultProperties();
  FHelper = uxFilterEditsControllerExists() ? uxGetFilterEditsController()->LookupHelper(FItemProperties->ClassType())
                                            : nullptr;
  // With this fallback the helper is set whenever the method has run, so the rest of the class can
  // call it without a test.
  if (!FHelper) FHelper = &kTextHelper;
  TClass PropertiesClass = FItemProperties->ClassType();
  // A helper may edit with another editor than the item's own; the properties must then be of the
  // class that this editor uses.
  if (TClass EditClass = FHelper->GetEditClass()) PropertiesClass = PropertiesClassOfEdit(EditClass);
  FEditorProperties.reset(dynamic_cast<TuxCustomEditProperties*>(PropertiesClass->Create(nullptr)));
  // The condition prepares its own properties object from the item's, so adjusting it for filter
  // values leaves the properties supplied by the link alone.
  FHelper->PrepareProperties(FEditorProperties.get(), FItemProperties, true);
  FValueType = Valid ? Link->GetValueType(FItemIndex) : nullptr;
  TuxFilterBuilderOperators Ops;
  FHelper->SupportedFilterOperators(FItemProperties, FValueType, Ops, true);
  // Comes after the helper's answer, to take out the like operators when the criteria do not
  // support them.
  Control()->ValidateOperators(Ops);
  FSupportedOperators = Ops;
}

// Makes the condition one on another item and starts it afresh. Without any items, or with an
// index past the end, nothing changes.
void TuxConditionViewInfo::SetItemIndex(int Index) {
  IuxFilterControl* Link = Control()->GetLinkIntf();
  if (!Link || Link->GetCount() <= 0) return;
  // A negative index asks for the first item as the user would see it. With SortItems on, the
  // captions are sorted with their link index attached: "Name" at 0 and "Age" at 1 sort to "Age"
  // first, so the index becomes 1. Duplicates are accepted because two items may share a caption.
  if (Index < 0) {
    Index = 0;
    if (Control()->SortItems()) {
      TStringList L;
      L.SetSorted(true);
      L.Duplicates = dupAccept;
      for (int I = 0, N = Link->GetCount(); I < N; ++I)
        L.AddObject(Link->GetCaption(I), reinterpret_cast<TObject*>(static_cast<std::intptr_t>(I)));
      Index = static_cast<int>(reinterpret_cast<std::intptr_t>(L.Objects(0)));
    }
  } else if (Index == FItemIndex) {
    // Choosing the same item again keeps the operator and the values already entered.
    return;
  }
  if (Index >= Link->GetCount()) return;
  FItemIndex = Index;
  FItemLink = Link->GetItemLink(Index);
  ItemText = Link->GetCaption(Index);
  InitializeEditor();
  // Like is preferred, then the lowest operator on offer. If the item supports none at all, the
  // previous operator stays.
  if (FSupportedOperators.test(fboLike))
    FOperator = fboLike;
  else if (FSupportedOperators.any())
    FOperator = LowestOperator(FSupportedOperators);
  OperatorText = gOperatorTexts[FOperator];
  // Values entered for the previous item may not fit the type of this one, so they are replaced by
  // blanks.
  InitValues();
  Control()->DropCachedEditor(FItemProperties);
}

// A value outside the table is ignored. ValidateValues then fits the number of values to the new
// operator.
void TuxConditionViewInfo::SetOperator(TuxFilterBuilderOperator Value) {
  if (Value < 0 || Value >= uxFilterBuilderOperatorCount) return;
  FOperator = Value;
  OperatorText = gOperatorTexts[Value];
  ValidateValues();
}

// Starts again with blanks: two for a range and one for the other operators, lists included.
void TuxConditionViewInfo::InitValues() {
  FValues->Clear();
  FValues->AddValue();
  if (IsRangeOperator(FOperator)) FValues->AddValue();
}

// Keeps as many entered values as the operator can take. Going from a range of 5 and 9 to a
// one-value operator keeps 5, and going back adds a blank second value; going from the range to a
// list keeps both. An operator that displays no values resets them.
void TuxConditionViewInfo::ValidateValues() {
  if (!HasDisplayValues()) {
    InitValues();
    return;
  }
  if (IsListOperator(FOperator)) return;
  const int Keep = IsRangeOperator(FOperator) ? 2 : 1;
  while (FValues->Count() > Keep) FValues->Delete(FValues->Count() - 1);
  while (FValues->Count() < Keep) FValues->AddValue();
}

// The 16 stands for the two gaps of 8 pixels before the item and the operator. The width of the
// values already starts at the operator's right edge.
int TuxConditionViewInfo::GetWidth() {
  return TuxCustomRowViewInfo::GetWidth() + ItemRect.Width() + OperatorRect.Width() + FValues->Width() + 16;
}

// The order matters, as each part is placed from the right edge of the one before it.
void TuxConditionViewInfo::Calculate(const TRect& ARowRect) {
  TuxCustomRowViewInfo::Calculate(ARowRect);
  ItemRect = PlaceText(Control()->FontItem(), ItemText, ButtonRect.right + 8);
  OperatorRect = PlaceText(Control()->FontCondition(), OperatorText, ItemRect.right + 8);
  FValues->Calculate();
}

void TuxConditionViewInfo::GetHitTestInfo(const TPoint& P, TuxFilterControlHitInfo& HitInfo) {
  TuxCustomRowViewInfo::GetHitTestInfo(P, HitInfo);
  if (PtInRect(&ItemRect, P))
    HitInfo.HitTest = fcpItem;
  else if (PtInRect(&OperatorRect, P))
    HitInfo.HitTest = fcpOperator;
  else if (HasDisplayValues())
    FValues->GetHitTestInfo(P, HitInfo);
}

// ---------------------------------------------------------------------------
// Painter

void TuxFilterControlPainter::DrawText(const AnsiString& Text, int X, int Y) {
  TuxCanvas* C = FControl->ViewInfo()->Canvas();
  TCanvas* Raw = C->Canvas();
  // A clear brush leaves the row's background visible behind the letters. It is set back to solid
  // at the end because the same canvas is used for filling.
  Raw->Brush()->SetStyle(bsClear);
  if (!FControl->ViewInfo()->Enabled) {
    const TColor Saved = Raw->Font()->Color();
    // Disabled text is drawn twice, a highlight one pixel down and to the right and then the
    // shadow colour over it, which looks engraved. The font colour is restored afterwards since
    // the canvas is shared.
    Raw->Font()->SetColor(clBtnHighlight);
    Raw->TextOut(X + 1, Y + 1, Text);
    Raw->Font()->SetColor(clBtnShadow);
    Raw->TextOut(X, Y, Text);
    Raw->Font()->SetColor(Saved);
  } else {
    Raw->TextOut(X, Y, Text);
  }
  Raw->Brush()->SetStyle(bsSolid);
}

// Draws the lines that join a row to its parent's button. Rows are painted separately, so each
// draws its own stretch of every vertical line that passes through it, including those of its
// ancestors.
void TuxFilterControlPainter::DrawLevelLines(TuxCustomRowViewInfo* Row) {
  TuxGroupViewInfo* Parent = Row->Parent();
  if (!FControl->ShowLevelLines() || Row->Level() == 0 || !Parent) return;
  TuxCanvas* C = FControl->ViewInfo()->Canvas();
  const TColor Back = FControl->Color();
  const int W = Row->ButtonRect.Width();
  const int H = FControl->ViewInfo()->RowHeight / 2;
  const int Top = Row->RowRect.top;
  // The vertical line runs below the middle of the parent's button: a left edge of 4 and a width
  // of 21 put it at 14. The first piece reaches down to the middle of the row.
  const int X = Parent->ButtonRect.left + W / 2;
  FillChecker(C, TRect{X, Top, X + 1, Top + H}, Back);
  // With a sibling still to come the line goes on to the bottom of the row. The extra pixel makes
  // up for halving an odd height: 25 gives H = 12, and 12 + 12 + 1 = 25.
  if (!Row->IsLast()) FillChecker(C, TRect{X, Top + H, X + 1, Top + H + H + 1}, Back);
  FillChecker(C, TRect{X, Top + H, Row->ButtonRect.left - 3, Top + H + 1}, Back);
  // The lines of ancestors whose later siblings still follow below.
  for (TuxCustomRowViewInfo* A = Parent; A && A->Parent(); A = A->Parent()) {
    if (A->IsLast()) continue;
    const int AX = A->Parent()->ButtonRect.left + W / 2;
    FillChecker(C, TRect{AX, Top, AX + 1, Row->RowRect.bottom}, Back);
  }
}

void TuxFilterControlPainter::PaintRow(TuxCustomRowViewInfo* Row) {
  TuxFilterControlViewInfo* VI = FControl->ViewInfo();
  TuxCanvas* C = VI->Canvas();
  TuxLookAndFeelPainterClass P = FControl->GetPainter();
  // The background is filled first, since the texts are drawn with a clear brush and would
  // otherwise pile up on old ones.
  C->FillRect(Row->RowRect, FControl->Color());
  C->SetFont(FControl->Font());
  P->DrawPushButton(C, Row->ButtonRect, clDefault, clDefault, true, Row->ButtonState, Row->ButtonText);
  if (auto* G = dynamic_cast<TuxGroupViewInfo*>(Row)) {
    C->SetFont(FControl->Font());
    DrawText(G->Caption, G->CaptionRect.left, G->CaptionRect.top + 1);
    C->SetFont(FControl->FontBoolOperator());
    DrawText(G->BoolOperatorText, G->BoolOperatorRect.left + 1, G->BoolOperatorRect.top + 1);
  } else if (auto* Cond = dynamic_cast<TuxConditionViewInfo*>(Row)) {
    C->SetFont(FControl->FontItem());
    DrawText(Cond->ItemText, Cond->ItemRect.left + 1, Cond->ItemRect.top + 1);
    C->SetFont(FControl->FontCondition());
    DrawText(Cond->OperatorText, Cond->OperatorRect.left + 1, Cond->OperatorRect.top + 1);
    if (Cond->HasDisplayValues()) {
      TuxValuesViewInfo* Values = Cond->Values();
      const int Op = Cond->Operator();
      // Values are painted through the view infos that layout prepared; one that has not been laid
      // out has none and is passed over.
      for (int I = 0; I < Values->Count(); ++I)
        if (TuxCustomEditViewInfo* ValueInfo = Values->Values(I).ViewInfo.get()) ValueInfo->Paint(C);
      if (IsListOperator(Op) && Values->Count() > 0) {
        C->SetFont(FControl->FontValue());
        C->SetBrushColor(FControl->Color());
        // Commas stand between values only, so three values get two. They and the brackets go into
        // the gaps left by TuxValuesViewInfo::Calculate.
        for (int I = 0; I + 1 < Values->Count(); ++I) {
          const TRect& R = Values->Values(I).ValueRect;
          DrawText(", ", R.right + 2, R.top + 1);
        }
        DrawText("(", Cond->OperatorRect.right + 4, Cond->OperatorRect.top);
        const TRect& Last = Values->Values(Values->Count() - 1).ValueRect;
        DrawText(")", Last.right + 3, Last.top + 1);
        C->SetFont(FControl->Font());
        P->DrawPushButton(C, Values->AddButtonRect, clDefault, clDefault, true, Values->AddButtonState, "+");
      } else if (IsRangeOperator(Op)) {
        C->SetFont(FControl->FontCondition());
        for (int I = 0; I + 1 < Values->Count(); ++I) {
          const TRect& R = Values->Values(I).ValueRect;
          DrawText(Values->Separator, R.right + 4, R.top + 1);
        }
      }
    }
  }
  // Drawn last, because filling the row would wipe the lines out.
  DrawLevelLines(Row);
}

// ---------------------------------------------------------------------------
// View info

TuxFilterControlViewInfo::TuxFilterControlViewInfo(TuxCustomFilterControl* AControl)
    : FControl(AControl), FBitmap(std::make_unique<TBitmap>()) {
  // Gives the canvas something to measure text on before the first Calculate sets the real size.
  FBitmap->SetSize(1, 1);
  FCanvas = std::make_unique<TuxCanvas>(FBitmap->Canvas());
  FPainter = std::make_unique<TuxFilterControlPainter>(AControl);
  AddConditionCaption = uxTranslateString(kAddConditionCaption);
}

TuxFilterControlViewInfo::~TuxFilterControlViewInfo() = default;

// Keeps one style for ordinary values and one for selected ones, each created on first use. Fonts
// and colours are set again on every call, as they may have changed since. A selected value looks
// like an open editor, with its window colour and visible buttons.
TuxCustomEditStyle* TuxFilterControlViewInfo::ValueStyle(bool Selected) {
  std::unique_ptr<TuxCustomEditStyle>& S = FValueStyles[Selected ? 1 : 0];
  if (!S) {
    S.reset(static_cast<TuxCustomEditStyle*>(uxCreateStyleOf<TuxEditStyle>(nullptr, cssNormal, nullptr, true)));
    S->GetLookAndFeel()->SetMasterLookAndFeel(FControl->LookAndFeel());
  }
  TFont* F = FControl->FontValue();
  S->SetFont(F);
  S->SetTextStyle(F->Style());
  S->SetTextColor(Enabled ? F->Color() : TColor(clBtnShadow));
  S->SetButtonTransparency(Selected ? ebtNone : ebtHideInactive);
  S->SetColor(Selected ? TColor(clWindow) : FControl->Color());
  return S.get();
}

// Lays out everything in client coordinates: the row height first, then the rows, then the button
// below them, and last what depends on all of these.
void TuxFilterControlViewInfo::Calculate() {
  // A control without width or height still gets a bitmap of 1 by 1.
  FBitmap->SetSize(std::max(1, FControl->Width()), std::max(1, FControl->Height()));
  FCanvas = std::make_unique<TuxCanvas>(FBitmap->Canvas());
  // Set before the rows are calculated, because their button states and value styles read it.
  Enabled = FControl->HasItems() && FControl->Enabled();
  int H = FCanvas->FontHeight(FControl->Font());
  H = std::max(H, FCanvas->FontHeight(FControl->FontBoolOperator()));
  H = std::max(H, FCanvas->FontHeight(FControl->FontItem()));
  H = std::max(H, FCanvas->FontHeight(FControl->FontCondition()));
  // The height a borderless text editor needs for "Yy" in the value font.
  FCanvas->SetFont(FControl->FontValue());
  H = std::max(H, FCanvas->TextHeight("Yy") + 4);
  // Rows are one and a half times as high as the tallest font needs, so a height of 16 gives rows
  // of 24.
  RowHeight = MulDiv(H, 3, 2);
  FCanvas->SetFont(FControl->Font());
  MinValueWidth = 12 * FCanvas->TextWidth("0");
  const TRect Client = FControl->GetClientBounds();
  TRect R{Client.left - FControl->LeftOffset(), Client.top, Client.right, Client.top + RowHeight};
  // Rows scrolled off the top are laid out above the client area. With three rows scrolled off and
  // a row height of 24 the first starts 72 pixels higher, which brings row 3 to the top.
  R.top -= FControl->TopRow() * RowHeight;
  R.bottom -= FControl->TopRow() * RowHeight;
  for (int I = 0; I < FControl->RowCount(); ++I) {
    FControl->Rows(I)->Calculate(R);
    R.top += RowHeight;
    R.bottom += RowHeight;
  }
  // Relies on the row list holding at least the root. The button below the rows takes the indent
  // of the last one.
  TuxCustomRowViewInfo* Last = FControl->Rows(FControl->RowCount() - 1);
  FCanvas->SetFont(FControl->Font());
  const int W = FCanvas->TextWidth(AddConditionCaption + "00");
  const int BH = RowHeight - 4;
  const int Left = R.left + Last->Indent() + 4;
  const int Top = R.top + (RowHeight - BH) / 2;
  AddConditionRect = TRect{Left, Top, Left + W, Top + BH};
  // Needs AddConditionRect as well as the rows, and the focus rectangle copies the rectangles
  // placed above, so these calls come last.
  MaxRowWidth = CalcMaxRowWidth();
  AddConditionButtonStateChanged();
  CalcFocusRect();
}

// Returns the width without storing it, so that RecalculateRow can compare it with the MaxRowWidth
// of the last full layout.
int TuxFilterControlViewInfo::CalcMaxRowWidth() {
  int Result = 0;
  for (int I = 0; I < FControl->RowCount(); ++I) Result = std::max(Result, FControl->Rows(I)->GetWidth());
  TuxCustomRowViewInfo* Last = FControl->Rows(FControl->RowCount() - 1);
  return std::max(Result, AddConditionRect.Width() + Last->Indent() + 4);
}

void TuxFilterControlViewInfo::AddConditionButtonStateChanged() {
  const auto& Focus = FControl->FocusedInfo();
  const auto& Hot = FControl->HotTrack();
  if (!Enabled)
    AddConditionButtonState = uxbsDisabled;
  else if (Focus.HitTest == fcpAddCondition)
    AddConditionButtonState = uxbsDefault;
  else if (FControl->IsHotTrack() && Hot.HitTest == fcpAddCondition)
    AddConditionButtonState = uxbsHot;
  else
    AddConditionButtonState = uxbsNormal;
}

// Only texts and values get a focus rectangle; a focused button shows its default look instead.
// Without any items the rectangle runs just inside the whole client area.
void TuxFilterControlViewInfo::CalcFocusRect() {
  FocusRect = TRect{};
  if (!FControl->HasItems()) {
    FocusRect = FControl->GetClientBounds();
    InflateRect(&FocusRect, -2, -2);
    return;
  }
  const auto& Focus = FControl->FocusedInfo();
  TRect R{};
  if (auto* G = dynamic_cast<TuxGroupViewInfo*>(Focus.Row)) {
    if (Focus.HitTest == fcpBoolOperator) R = G->BoolOperatorRect;
  } else if (auto* C = dynamic_cast<TuxConditionViewInfo*>(Focus.Row)) {
    if (Focus.HitTest == fcpItem)
      R = C->ItemRect;
    else if (Focus.HitTest == fcpOperator)
      R = C->OperatorRect;
    else if (Focus.HitTest == fcpValue && Focus.ValueIndex >= 0 && Focus.ValueIndex < C->Values()->Count())
      R = C->Values()->Values(Focus.ValueIndex).ValueRect;
  }
  if (!IsRectEmpty(&R)) {
    InflateRect(&R, 1, 1);
    FocusRect = R;
  }
}

// HitInfo is filled afresh, and its row is the focused one, or the root, when no row is hit.
// Callers can therefore use Row without a test, but must read HitTest to know whether anything was
// hit.
void TuxFilterControlViewInfo::GetHitTestInfo(TShiftState Shift, const TPoint& P, TuxFilterControlHitInfo& HitInfo) {
  HitInfo = TuxFilterControlHitInfo{};
  HitInfo.Point = P;
  HitInfo.Shift = Shift;
  HitInfo.Row = FControl->FocusedRow() ? FControl->FocusedRow() : FControl->Root();
  const TRect Client = FControl->GetClientBounds();
  if (!PtInRect(&Client, P)) return;
  if (PtInRect(&AddConditionRect, P)) {
    HitInfo.HitTest = fcpAddCondition;
    return;
  }
  // Rows before the top one are scrolled off and cannot be hit.
  for (int I = std::max(0, FControl->TopRow()); I < FControl->RowCount(); ++I) {
    TuxCustomRowViewInfo* Row = FControl->Rows(I);
    if (PtInRect(&Row->RowRect, P)) {
      Row->GetHitTestInfo(P, HitInfo);
      return;
    }
  }
}

// Draws from rectangles that Calculate has stored and measures nothing itself. The loop starts at
// the top row and stops once a row begins below the client area.
void TuxFilterControlViewInfo::Paint() {
  const TRect Client = FControl->GetClientBounds();
  FCanvas->FillRect(Client, FControl->Color());
  for (int I = std::max(0, FControl->TopRow()); I < FControl->RowCount(); ++I) {
    TuxCustomRowViewInfo* Row = FControl->Rows(I);
    if (FCanvas->RectVisible(Row->RowRect)) FPainter->PaintRow(Row);
    if (Row->RowRect.top > Client.bottom) break;
  }
  FCanvas->SetFont(FControl->Font());
  FControl->GetPainter()->DrawPushButton(FCanvas.get(), AddConditionRect, clDefault, clDefault, true,
                                         AddConditionButtonState, AddConditionCaption);
  const bool ListFocused = FControl->ComboBox() && FControl->ComboBox()->Focused();
  // The drop-down list and the value editor are windows of their own, so the rectangle stays
  // visible while one of them has the focus.
  if (!IsRectEmpty(&FocusRect) && (FControl->HasFocusOrEditor() || ListFocused)) {
    FCanvas->Canvas()->Font()->SetColor(clBlack);
    FCanvas->SetBrushColor(FControl->Color());
    FCanvas->DrawFocusRect(FocusRect);
  }
  // Drawn last, because rows scrolled sideways are filled beyond the left edge of the client area
  // and would cover the border.
  FControl->GetPainter()->DrawControlBorder(FCanvas.get(), FControl->GetBounds());
}

// ---------------------------------------------------------------------------
// The control

TuxCustomFilterControl::TuxCustomFilterControl(TComponent* AOwner) : TuxControl(AOwner) {
  // The criteria come first because the root row is tied to their root list, and the flat list
  // holds the root from the start.
  FCriteria = new TuxFilterControlCriteria(this);
  FRoot = new TuxGroupViewInfo(this, nullptr, FCriteria->Root());
  FRows.push_back(FRoot);
  FViewInfo = std::make_unique<TuxFilterControlViewInfo>(this);
  for (int I = 0; I < 4; ++I) {
    FFonts[I] = std::make_unique<TFont>();
    FFonts[I]->Assign(Font());
    FFonts[I]->SetColor(kPartFontColors[I]);
    if (I < 3) FFonts[I]->SetStyle(TFontStyles{fsUnderline});
    FFonts[I]->RecordDefaults();  // a part's colour and style are its own
    // Attached after the font is set up, so that the assignments above raise no change event in a
    // half-built control.
    FFonts[I]->OnChange = TNotifyEvent(this, &TuxCustomFilterControl::PartFontChanged);
  }
  // Has to follow the fonts, as the editor style made there takes the value font.
  CreateInternalControls();
  SetBounds(Left(), Top(), 300, 200);
  FFocusedInfo.Row = FRoot;
  FFocusedInfo.HitTest = fcpBoolOperator;
  // The default is remembered next to the text in use, so that RefreshTexts can tell whether the
  // program has replaced it.
  FNullString = FDefaultNullString = uxTranslateString(kNullString);
  SetWantedKeys(TuxWantedKeys{wkAll, wkArrows, wkChars});
  if (TuxFormatController* F = uxGetFormatController()) {
    F->AddListener(this);
    // Remembers that the listener was really added, so the destructor removes it only then.
    FFormatListening = true;
  }
  SetParentColor(false);
  SetColor(clBtnFace);
}

TuxCustomFilterControl::~TuxCustomFilterControl() {
  if (FFormatListening)
    if (TuxFormatController* F = uxGetFormatController()) F->RemoveListener(this);
  EndMouseTracking(this);
  // Keeps LayoutChanged from doing any work while the parts it reads are being taken down.
  ++FLockCount;
  DestroyInternalControls();
  delete FCriteria;
  FCriteria = nullptr;
  FRows.clear();
  // The editor cache is gone by now, so the edit data that the rows give back while being deleted
  // is freed at once and not set aside.
  delete FRoot;
  FRoot = nullptr;
}

bool TuxCustomFilterControl::HasItems() {
  IuxFilterControl* Link = GetLinkIntf();
  return Link && Link->GetCount() > 0;
}

bool TuxCustomFilterControl::IsValid() {
  for (TuxCustomRowViewInfo* Row : FRows)
    if (!Row->IsComplete()) return false;
  return true;
}

// This class offers every item; FillItems leaves out those for which the answer is false.
bool TuxCustomFilterControl::IsItemFilterable(int) { return true; }

// Compares pointers without following them, so it also answers for a row that has been deleted.
// RecalculateRow depends on that.
int TuxCustomFilterControl::IndexOfRow(TuxCustomRowViewInfo* Row) const {
  auto It = std::find(FRows.begin(), FRows.end(), Row);
  return It == FRows.end() ? -1 : static_cast<int>(It - FRows.begin());
}

// Lists a parent before its children, which is the order on screen. A root holding A, a group with
// B, and C gives root, A, group, B, C.
void TuxCustomFilterControl::AddRowsTo(TuxCustomRowViewInfo* Row) {
  FRows.push_back(Row);
  if (auto* G = dynamic_cast<TuxGroupViewInfo*>(Row))
    for (int I = 0; I < G->Count(); ++I) AddRowsTo(G->Rows(I));
}

// Has to follow every change to the tree, since layout, painting and focus moves go by positions
// in this list.
void TuxCustomFilterControl::RefreshRowList() {
  FRows.clear();
  AddRowsTo(FRoot);
}

void TuxCustomFilterControl::ClearRows() {
  // An open value editor belongs to a row about to go: dropped unread.
  EndEdit(false);
  // While locked, no layout can run over a flat list that still points at deleted rows.
  BeginLock();
  FRoot->ClearChildren();
  FRows.clear();
  FRows.push_back(FRoot);
  EndLock();
  // The focus and hot records point at rows, so both are reset to ones that do not name a deleted
  // row.
  FFocusedInfo = TuxFilterControlHitInfo{};
  FFocusedInfo.Row = FRoot;
  FFocusedInfo.HitTest = fcpBoolOperator;
  FHotTrack = TuxFilterControlHitInfo{};
  FRoot->SetBoolOperator(fgoAnd);
  FTopRow = 0;
  FLeftOffset = 0;
}

void TuxCustomFilterControl::ReadList(TuxGroupViewInfo* Group, TuxFilterCriteriaItemList* List) {
  for (int I = 0; I < List->GetCount(); ++I) {
    TuxCustomFilterCriteriaItem* Child = List->GetItem(I);
    if (Child->IsItemList()) {
      auto* ChildList = static_cast<TuxFilterCriteriaItemList*>(Child);
      // The new row is not stored here because its constructor adds it to Group, which then owns
      // it.
      ReadList(new TuxGroupViewInfo(this, Group, ChildList), ChildList);
    } else {
      new TuxConditionViewInfo(this, Group, static_cast<TuxFilterCriteriaItem*>(Child));
    }
  }
}

// Replaces all rows with those of the criteria. The lock keeps layout away until the tree and the
// flat list agree again.
void TuxCustomFilterControl::UpdateRowsFromCriteria() {
  BeginLock();
  try {
    ClearRows();
    FRoot->SetBoolOperator(FCriteria->Root()->BoolOperatorKind());
    ReadList(FRoot, FCriteria->Root());
  } catch (...) {
    // A row that cannot be built stops the reading. The rows read so far are kept, and the list is
    // rebuilt to match them before the error goes on.
    RefreshRowList();
    EndLock();
    LayoutChanged();
    throw;
  }
  RefreshRowList();
  EndLock();
  LayoutChanged();
}

// Stops at the first condition that cannot be written, puts the focus on the part to be corrected
// and raises the error. Blank values pass, except in a range.
void TuxCustomFilterControl::CheckRows() {
  for (TuxCustomRowViewInfo* Row : FRows) {
    auto* C = dynamic_cast<TuxConditionViewInfo*>(Row);
    if (!C) continue;
    TuxFilterControlPart Part = fcpNone;
    int ValueIndex = -1;
    AnsiString Message;
    if (C->ItemText.empty()) {
      Part = fcpItem;
      Message = kNoItem;
    } else if (C->OperatorText.empty()) {
      Part = fcpOperator;
      Message = kNoOperator;
    } else if (IsRangeOperator(C->Operator()) &&
               (C->Values()->Count() < 2 || C->Values()->Values(0).Value.IsNull() ||
                C->Values()->Values(1).Value.IsNull())) {
      Part = fcpValue;
      // Points at the first blank bound: index 1 when only the second is blank, otherwise 0.
      ValueIndex = C->Values()->Count() > 0 && !C->Values()->Values(0).Value.IsNull() ? 1 : 0;
      Message = kNoRangeValue;
    } else if (C->HasDisplayValues() && C->Operator() != fboLike && C->Operator() != fboNotLike &&
               C->ValueType()) {
      for (int I = 0; I < C->Values()->Count(); ++I) {
        // Converts a copy, so the check does not alter the value. Like patterns do not get here,
        // since a text with wildcards need not convert to the item's type.
        Variant V = C->Values()->Values(I).Value;
        if (!V.IsNull() && !C->ValueType()->ConvertVariant(V)) {
          Part = fcpValue;
          ValueIndex = I;
          Message = kInvalidValue;
          break;
        }
      }
    }
    if (Part != fcpNone) {
      SetFocusedHit(C, Part, ValueIndex);
      uxFilterControlError(uxTranslateString(Message));
    }
  }
}

namespace {
AnsiString ValueText(const TuxValueInfo& V) {
  return V.Value.IsNull() ? uxTranslateString(uxSFilterBlankCaption) : V.ValueText;
}
}  // namespace

// Writes a group and all below it into the list. The rows keep what the user entered, apart from
// missing values, which are added as blanks.
void TuxCustomFilterControl::WriteGroup(TuxGroupViewInfo* Group, TuxFilterCriteriaItemList* List) {
  List->SetBoolOperatorKind(Group->BoolOperator());
  for (int I = 0; I < Group->Count(); ++I) {
    TuxCustomRowViewInfo* Row = Group->Rows(I);
    if (auto* G = dynamic_cast<TuxGroupViewInfo*>(Row)) {
      // The operator given here is only a start: the nested call sets the group's own one first
      // thing.
      WriteGroup(G, List->AddItemList(fgoAnd));
      continue;
    }
    auto* C = static_cast<TuxConditionViewInfo*>(Row);
    const int Op = C->Operator();
    TuxValuesViewInfo* Values = C->Values();
    Variant Value = Null();
    AnsiString Display;
    if (Values->Count() == 0) Values->AddValue();
    if (Op == fboBlanks || Op == fboNonBlanks) {
      Display = uxTranslateString(uxSFilterBlankCaption);
    } else if (IsRangeOperator(Op)) {
      while (Values->Count() < 2) Values->AddValue();
      TuxValueInfo V0 = Values->Values(0), V1 = Values->Values(1);
      // Bounds entered as 9 and 5 are stored as 5 and 9. The swap works on copies, so the row
      // keeps the order the user typed until it is read again from the criteria.
      if (uxCompareVariants(V0.Value, V1.Value) >= 0) std::swap(V0, V1);
      Value = uxMakeVarArray2(V0.Value, V1.Value);
      Display = ValueText(V0) + ";" + ValueText(V1);
    } else if (IsListOperator(Op)) {
      // A list is stored as an array even when it has one value, which is the form the condition's
      // constructor splits up again.
      Value = uxMakeVarArray1(Values->Values(0).Value);
      Display = ValueText(Values->Values(0));
      for (int K = 1; K < Values->Count(); ++K) {
        uxVarArrayAppend(Value, Values->Values(K).Value);
        Display += ";" + ValueText(Values->Values(K));
      }
    } else {
      Value = Values->Values(0).Value;
      Display = ValueText(Values->Values(0));
      // An empty string is shown by the caption for blanks, while the stored value stays an empty
      // string and does not become null.
      if (!Value.IsNull() && VarIsStr(Value) && Value.AsString().empty())
        Display = uxTranslateString(uxSFilterBlankCaption);
    }
    // Operators that take no value are stored with a null one; fboNone is left as it is.
    if (!uxFilterOperatorHasValues(Op) || Op == fboNone) {
      if (Op != fboNone) Value = Null();
    }
    List->AddItem(C->ItemLink(), uxGetFilterOperatorKind(Op), Value, Display);
  }
}

// Brings the criteria up to date with the rows, so whatever needs the user's filter has to call
// this first. The open editor is closed before the check, so that a value still being typed is
// included; an error in either step comes before the criteria are touched.
void TuxCustomFilterControl::BuildCriteria() {
  EndEdit(true);
  CheckRows();
  // Written into a scratch copy first, so that a failure keeps the old criteria.
  TuxFilterControlCriteria Scratch(this);
  WriteGroup(FRoot, Scratch.Root());
  FCriteria->BeginUpdate();
  try {
    FCriteria->Clear();
    WriteGroup(FRoot, FCriteria->Root());
  } catch (...) {
    FCriteria->EndUpdate();
    throw;
  }
  FCriteria->EndUpdate();
}

// More than a plain getter: it closes an open editor, rewrites the criteria and raises an error
// when a condition is incomplete. The same holds for GetFilterText.
AnsiString TuxCustomFilterControl::GetFilterCaption() {
  BuildCriteria();
  return FCriteria->DisplayText();
}

AnsiString TuxCustomFilterControl::GetFilterText() {
  BuildCriteria();
  return FCriteria->FilterText();
}

// Empties the builder's own criteria as well as the rows. Linked criteria are not changed until
// the filter is applied.
void TuxCustomFilterControl::Clear() {
  ClearRows();
  FCriteria->Clear();
  FCriteria->Root()->SetBoolOperatorKind(fgoAnd);
  LayoutChanged();
}

// Each caption carries its index in the link, so a choice can still be traced to its item after
// sorting or when some items are left out.
void TuxCustomFilterControl::FillItems(TStrings* Strings) {
  Strings->Clear();
  IuxFilterControl* Link = GetLinkIntf();
  if (!HasItems()) return;
  for (int I = 0; I < Link->GetCount(); ++I)
    if (IsItemFilterable(I))
      Strings->AddObject(Link->GetCaption(I), reinterpret_cast<TObject*>(static_cast<std::intptr_t>(I)));
}

void TuxCustomFilterControl::FillOperators(TStrings* Strings) {
  Strings->Clear();
  if (!HasItems()) return;
  auto* C = dynamic_cast<TuxConditionViewInfo*>(FFocusedInfo.Row);
  if (!C) return;
  TuxFilterBuilderOperators Ops = C->SupportedOperators();
  // Checked again on each opening and stored back, since the criteria may have stopped supporting
  // like after the condition was set up.
  ValidateOperators(Ops);
  C->SetSupportedOperators(Ops);
  for (int Op = 0; Op < uxFilterBuilderOperatorCount; ++Op)
    if (Ops.test(Op))
      Strings->AddObject(gOperatorTexts[Op], reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Op)));
}

void TuxCustomFilterControl::ValidateOperators(TuxFilterBuilderOperators& Operators) {
  if (!FCriteria->SupportedLike()) {
    Operators.reset(fboLike);
    Operators.reset(fboNotLike);
  }
}

// Adds a condition at the end of the group that ARow is or lies in. Null stands for the last row,
// which is what the button below the rows passes.
void TuxCustomFilterControl::AddCondition(TuxCustomRowViewInfo* ARow) {
  if (!HasItems()) return;
  if (!ARow) ARow = FRows.back();
  TuxCustomRowViewInfo* G = ARow;
  while (G && !G->IsGroup()) G = G->Parent();
  if (!G) G = FRoot;
  auto* Row = new TuxConditionViewInfo(this, static_cast<TuxGroupViewInfo*>(G), nullptr);
  RefreshRowList();
  FFocusedInfo.Row = Row;
  FFocusedInfo.HitTest = fcpItem;
  FFocusedInfo.ValueIndex = -1;
  // This first layout gives the new row and the button below it their places, which
  // MakeFocusedVisible reads.
  LayoutChanged();
  // Show the add-condition line below the last row.
  FFocusedInfo.HitTest = fcpAddCondition;
  MakeFocusedVisible();
  // Set back before the second layout, so that the focus rectangle surrounds the item of the new
  // row.
  FFocusedInfo.HitTest = fcpItem;
  LayoutChanged();
}

void TuxCustomFilterControl::AddGroup() {
  if (!HasItems()) return;
  TuxCustomRowViewInfo* G = FFocusedInfo.Row ? FFocusedInfo.Row : FRoot;
  while (G && !G->IsGroup()) G = G->Parent();
  if (!G) G = FRoot;
  // Groups nest no deeper than criteria can hold them: the rows could not be
  // built into criteria, and every walk over the rows stays shallow.
  int Level = 1;
  // Counts the level the new group will have: 1 directly below the root, 2 inside such a group.
  // Testing before the group is created means that a refusal leaves the tree unchanged.
  for (TuxCustomRowViewInfo* P = G->Parent(); P; P = P->Parent()) ++Level;
  if (Level > uxMaxFilterNesting) uxFilterControlError(uxTranslateString(uxSFilterTooDeep));
  auto* Group = new TuxGroupViewInfo(this, static_cast<TuxGroupViewInfo*>(G), nullptr);
  RefreshRowList();
  // A new group gets a condition at once, so it does not start out empty, and the focus moves to
  // that condition.
  AddCondition(Group);
}

void TuxCustomFilterControl::AddValue() {
  if (!HasItems()) return;
  auto* C = dynamic_cast<TuxConditionViewInfo*>(FFocusedInfo.Row);
  if (!C || !IsListOperator(C->Operator())) return;
  C->Values()->AddValue();
  FFocusedInfo.HitTest = fcpValue;
  FFocusedInfo.ValueIndex = C->Values()->Count() - 1;
  LayoutChanged();
  const TRect Client = GetClientBounds();
  // Scrolls to the right end of the widest row to bring the new value and the add button into
  // view; the next call corrects this if the value itself lies elsewhere.
  SetLeftOffset(std::max(FViewInfo->MaxRowWidth - Client.Width() + 2, 0));
  MakeFocusedVisible();
}

void TuxCustomFilterControl::RemoveValue() {
  auto* C = dynamic_cast<TuxConditionViewInfo*>(FFocusedInfo.Row);
  if (!C || FFocusedInfo.ValueIndex < 0 || FFocusedInfo.ValueIndex >= C->Values()->Count()) return;
  C->Values()->Delete(FFocusedInfo.ValueIndex);
  // Removing the value at index 2 moves the focus to 1. At index 0 it stays, and now names the
  // value that has moved up.
  if (FFocusedInfo.ValueIndex > 0) --FFocusedInfo.ValueIndex;
  LayoutChanged();
  MakeFocusedVisible();
}

// The last value of a list is not removed alone: the whole row goes instead.
void TuxCustomFilterControl::RemoveFocused() {
  auto* C = dynamic_cast<TuxConditionViewInfo*>(FFocusedInfo.Row);
  if (C && FFocusedInfo.HitTest == fcpValue && IsListOperator(C->Operator()) && C->Values()->Count() > 1)
    RemoveValue();
  else
    RemoveRow();
}

void TuxCustomFilterControl::RemoveRow() {
  TuxCustomRowViewInfo* Row = FFocusedInfo.Row;
  // The root cannot be removed. A row that is the only child of its group takes the group with it,
  // and so on upwards to just below the root, so that no empty groups are left.
  if (!Row || Row == FRoot) return;
  while (Row->Parent() != FRoot && Row->Parent()->Count() == 1) Row = Row->Parent();
  const int Index = IndexOfRow(Row);
  // The row before this one in the flat list cannot lie inside the removed part, because children
  // are listed after their parent. It is therefore still there after the deletion.
  TuxCustomRowViewInfo* NewFocus = Index > 0 ? FRows[Index - 1] : FRoot;
  delete Row;
  RefreshRowList();
  FFocusedInfo = TuxFilterControlHitInfo{};
  FFocusedInfo.Row = NewFocus;
  FFocusedInfo.HitTest = NewFocus->IsGroup() ? fcpBoolOperator : fcpItem;
  FHotTrack = TuxFilterControlHitInfo{};
  LayoutChanged();
  MakeFocusedVisible();
}

// ---------------------------------------------------------------------------
// Layout and scrolling

bool TuxCustomFilterControl::IsHotTrack() {
  return Enabled() && HasItems() && (FHotTrackOnUnfocused || HasFocusOrEditor());
}

bool TuxCustomFilterControl::HasFocusOrEditor() {
  return IsFocused() || (FEditor && FEditor->Focused());
}

// Null puts the focus on the root. The layout has to come first, because scrolling to the focus
// reads the new rectangles.
void TuxCustomFilterControl::SetFocusedHit(TuxCustomRowViewInfo* Row, TuxFilterControlPart Part, int ValueIndex) {
  FFocusedInfo.Row = Row ? Row : FRoot;
  FFocusedInfo.HitTest = Part;
  FFocusedInfo.ValueIndex = ValueIndex;
  LayoutChanged();
  MakeFocusedVisible();
}

void TuxCustomFilterControl::SetHotHit(const TuxFilterControlHitInfo& Hit) {
  const TuxFilterControlHitInfo Old = FHotTrack;
  FHotTrack = Hit;
  HotTrackRowChanged(Old);
}

// The one way to a full layout: calculates, corrects the scroll position, then updates scroll bars
// and screen. It does nothing while locked, loading, being destroyed or without a window, so
// callers may use it freely after any change.
void TuxCustomFilterControl::LayoutChanged() {
  if (FLockCount > 0 || IsDestroying() || IsLoading() || !HandleAllocated()) return;
  // The rows stay where they are while a list is dropped over them.
  if (FComboBox && FComboBox->DroppedDown()) return;
  // Calculating sets fonts and styles, and a change raised by that must not start another layout
  // inside this one.
  BeginLock();
  FViewInfo->Calculate();
  const TRect Client = GetClientBounds();
  const int RH = FViewInfo->RowHeight;
  // Scrolls back while a whole row would fit below the button. With a row height of 24, a client
  // bottom of 200 and the button ending at 170, the 30 free pixels exceed 26 and one row comes
  // back; then 6 are left and the loop ends.
  while (FTopRow > 0 && Client.bottom - FViewInfo->AddConditionRect.bottom >= RH + 2) {
    --FTopRow;
    FViewInfo->Calculate();
  }
  if (FLeftOffset > 0) {
    // The same for sideways scrolling: a right edge of 300, an offset of 50 and a widest row of
    // 320 leave a gap of 28, so the offset drops to 22.
    const int Gap = Client.right + FLeftOffset - FViewInfo->MaxRowWidth - 2;
    if (Gap > 0) {
      FLeftOffset = std::max(0, FLeftOffset - Gap);
      FViewInfo->Calculate();
    }
  }
  EndLock();
  UpdateScrollBars();
  Invalidate();
}

// Scrolls by whole rows and then by pixels until the focused part is in view. It works from the
// last layout and does nothing when there has been none.
void TuxCustomFilterControl::MakeFocusedVisible() {
  if (!HandleAllocated() || FViewInfo->RowHeight == 0) return;
  const TRect Client = GetClientBounds();
  const int RH = FViewInfo->RowHeight;
  TuxCustomRowViewInfo* Row = FFocusedInfo.Row ? FFocusedInfo.Row : FRoot;
  const int Index = IndexOfRow(Row);
  if (Index >= 0 && Index < FTopRow) {
    FTopRow = Index;
  } else {
    int Bottom = FFocusedInfo.HitTest == fcpAddCondition ? FViewInfo->AddConditionRect.bottom : Row->RowRect.bottom;
    // Each step down moves the row up by one row height, so the sum can be done without a new
    // layout: a bottom of 240 in a client area ending at 200, with rows of 24, takes two steps to
    // reach 192.
    while (Bottom > Client.bottom && FTopRow < RowCount()) {
      ++FTopRow;
      Bottom -= RH;
    }
  }
  BeginLock();
  // Needed in between, as the rectangles read below must belong to the new top row.
  FViewInfo->Calculate();
  EndLock();
  TRect R{};
  auto* C = dynamic_cast<TuxConditionViewInfo*>(Row);
  auto* G = dynamic_cast<TuxGroupViewInfo*>(Row);
  switch (FFocusedInfo.HitTest) {
    case fcpButton:
      R = Row->ButtonRect;
      if (Row == FRoot) R.left -= 4;
      break;
    case fcpBoolOperator:
      if (G) R = G->BoolOperatorRect;
      break;
    case fcpItem:
      if (C) R = C->ItemRect;
      break;
    case fcpOperator:
      if (C) R = C->OperatorRect;
      break;
    case fcpValue:
      if (C && FFocusedInfo.ValueIndex >= 0 && FFocusedInfo.ValueIndex < C->Values()->Count())
        R = C->Values()->Values(FFocusedInfo.ValueIndex).ValueRect;
      break;
    case fcpAddCondition:
      R = FViewInfo->AddConditionRect;
      break;
    case fcpAddValue:
      if (C) R = C->Values()->AddButtonRect;
      break;
    default:
      break;
  }
  int Shift = 0;
  // The right edge is brought in first, then the left edge is tested with that shift, so a part
  // wider than the client area shows its beginning. A part from 280 to 340 in an area from 0 to
  // 300 is shifted by 340 - 298 = 42.
  if (R.right >= Client.right) Shift = R.right - (Client.right - 2);
  if (R.left - Shift < Client.left) Shift = R.left - Client.left;
  FLeftOffset = std::max(0, FLeftOffset + Shift);
  BeginLock();
  FViewInfo->Calculate();
  EndLock();
  UpdateScrollBars();
  Invalidate();
}

namespace {
// Counts whole rows only and gives 0 before the first layout, when the row height is not known.
int VisibleRows(int ClientHeight, int RowHeight) { return RowHeight > 0 ? ClientHeight / RowHeight : 0; }
}  // namespace

void TuxCustomFilterControl::SetTopRow(int Value) {
  // Allows one step more than the rows alone need, which leaves room for the button below them:
  // ten rows of which eight fit can be scrolled to 3.
  const int Max = std::max(0, RowCount() - VisibleRows(GetClientBounds().Height(), FViewInfo->RowHeight) + 1);
  Value = std::clamp(Value, 0, Max);
  if (Value == FTopRow) return;
  FTopRow = Value;
  LayoutChanged();
}

void TuxCustomFilterControl::SetLeftOffset(int Value) {
  const int Max = std::max(0, FViewInfo->MaxRowWidth - GetClientBounds().Width() + 1);
  Value = std::clamp(Value, 0, Max);
  if (Value == FLeftOffset) return;
  FLeftOffset = Value;
  LayoutChanged();
}

void TuxCustomFilterControl::InitScrollBarsParameters() {
  const int RH = FViewInfo->RowHeight;
  if (RH == 0) return;
  const TRect Client = GetClientBounds();
  // The vertical bar counts rows and the horizontal one pixels, in keeping with FTopRow and
  // FLeftOffset.
  SetScrollBarInfo(sbVertical, 0, RowCount() - 1, 1, VisibleRows(Client.Height(), RH) - 1, FTopRow, true, true);
  SetScrollBarInfo(sbHorizontal, 0, FViewInfo->MaxRowWidth, 1, Client.Width(), FLeftOffset, true, true);
}

void TuxCustomFilterControl::Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos) {
  const TRect Client = GetClientBounds();
  if (Kind == sbVertical) {
    // A page is one row less than fits, so the row at the edge stays in sight, and at least one so
    // that paging still moves in a very low control.
    const int Page = std::max(1, VisibleRows(Client.Height(), FViewInfo->RowHeight) - 1);
    switch (Code) {
      case scLineUp: SetTopRow(FTopRow - 1); break;
      case scLineDown: SetTopRow(FTopRow + 1); break;
      case scPageUp: SetTopRow(FTopRow - Page); break;
      case scPageDown: SetTopRow(FTopRow + Page); break;
      case scTrack: SetTopRow(ScrollPos); break;
      default: return;
    }
    // The setters limit the value, so the position actually reached is reported back to the scroll
    // bar.
    ScrollPos = FTopRow;
  } else {
    const int Page = Client.Width();
    switch (Code) {
      case scLineUp: SetLeftOffset(FLeftOffset - 8); break;
      case scLineDown: SetLeftOffset(FLeftOffset + 8); break;
      case scPageUp: SetLeftOffset(FLeftOffset - Page); break;
      case scPageDown: SetLeftOffset(FLeftOffset + Page); break;
      case scTrack: SetLeftOffset(ScrollPos); break;
      default: return;
    }
    ScrollPos = FLeftOffset;
  }
}

TBitmap* TuxCustomFilterControl::PaintToBitmap() {
  // Without a window LayoutChanged does nothing, so the layout is made up for here when there is
  // none or when the width has changed.
  if (FViewInfo->RowHeight == 0 || FViewInfo->Bitmap()->Width() != std::max(1, Width())) {
    BeginLock();
    FViewInfo->Calculate();
    EndLock();
  }
  FViewInfo->Paint();
  return FViewInfo->Bitmap();
}

void TuxCustomFilterControl::Paint() {
  TBitmap* B = PaintToBitmap();
  const TRect R{0, 0, B->Width(), B->Height()};
  Canvas()->CopyRect(R, B->Canvas(), R);
}

void TuxCustomFilterControl::Resize() {
  TuxControl::Resize();
  LayoutChanged();
}

void TuxCustomFilterControl::CreateWnd() {
  TuxControl::CreateWnd();
  // The list was created without a parent and gets one only now that the control has a window.
  FComboBox->SetParent(this);
  RefreshTexts();
  LayoutChanged();
}

void TuxCustomFilterControl::RefreshTexts() {
  // Goes first, because the row texts below are copied from the tables it fills.
  uxFilterControlInit();
  FRoot->Caption = uxTranslateString(kRootCaption);
  FViewInfo->AddConditionCaption = uxTranslateString(kAddConditionCaption);
  // Only the default follows the translation: a NullString the program or
  // the description gave stays.
  const AnsiString DefaultNull = uxTranslateString(kNullString);
  if (FNullString == FDefaultNullString) FNullString = DefaultNull;
  FDefaultNullString = DefaultNull;
  for (TuxCustomRowViewInfo* Row : FRows) {
    if (auto* G = dynamic_cast<TuxGroupViewInfo*>(Row)) G->SetBoolOperator(G->BoolOperator());
    if (auto* C = dynamic_cast<TuxConditionViewInfo*>(Row)) C->OperatorText = gOperatorTexts[C->Operator()];
  }
  for (int I = 0; I < 4; ++I) FPopupMenu->Items()->Items(I)->SetCaption(uxTranslateString(kMenuCaptions[I]));
}

void TuxCustomFilterControl::FocusChanged() {
  TuxControl::FocusChanged();
  // Hot tracking may start or stop with the focus: the part under the cursor.
  if (HandleAllocated() && !IsDestroying()) {
    POINT P{};
    GetCursorPos(&P);
    FViewInfo->GetHitTestInfo(TShiftState{}, ScreenToClient(TPoint{P.x, P.y}), FHotTrack);
  }
  LayoutChanged();
}

// The part fonts follow the control's font in name, height and character set, but keep their own
// colour and style.
void TuxCustomFilterControl::FontChanged() {
  TuxControl::FontChanged();
  if (IsLoading() && !ComponentState().Contains(csReading) && !IsDesigning()) return;
  // Every one of these assignments raises PartFontChanged. The lock holds back the layouts they
  // would cause, and one is done at the end.
  BeginLock();
  for (auto& F : FFonts) {
    F->SetName(Font()->Name());
    F->SetHeight(Font()->Height());
    F->SetCharset(Font()->Charset());
  }
  EndLock();
  LayoutChanged();
}

void TuxCustomFilterControl::ColorChanged() {
  TuxControl::ColorChanged();
  LayoutChanged();
}

void TuxCustomFilterControl::Loaded() {
  TuxControl::Loaded();
  LayoutChanged();
}

// The editor style holds the value font too, so it is renewed before the layout.
void TuxCustomFilterControl::PartFontChanged(TObject*) {
  EditStyleFontChanged();
  LayoutChanged();
}

void TuxCustomFilterControl::CMEnabledChanged(TMessage& M) {
  // The base class handles the message first; layout then reads the new state, which decides
  // colours and button looks.
  TuxControl::Dispatch(M);
  LayoutChanged();
}

void TuxCustomFilterControl::SetNullString(const AnsiString& Value) {
  if (FNullString == Value) return;
  FNullString = Value;
  LayoutChanged();
}

void TuxCustomFilterControl::SetShowLevelLines(bool Value) {
  if (FShowLevelLines == Value) return;
  FShowLevelLines = Value;
  LayoutChanged();
}

void TuxCustomFilterControl::SetHotTrackOnUnfocused(bool Value) {
  if (FHotTrackOnUnfocused == Value) return;
  FHotTrackOnUnfocused = Value;
  LayoutChanged();
}

// ---------------------------------------------------------------------------
// The published control

TuxFilterControl::~TuxFilterControl() {
  if (FLinkComponent) FLinkComponent->RemoveFreeNotification(this);
}

IuxFilterControl* TuxFilterControl::GetLinkIntf() { return dynamic_cast<IuxFilterControl*>(FLinkComponent); }

void TuxFilterControl::SetLinkComponent(TComponent* Value) {
  // A component that cannot supply items is treated as null, so assigning one removes the present
  // link.
  if (Value && !dynamic_cast<IuxFilterControl*>(Value)) Value = nullptr;
  if (Value == FLinkComponent) return;
  if (FLinkComponent) FLinkComponent->RemoveFreeNotification(this);
  FLinkComponent = Value;
  if (FLinkComponent) FLinkComponent->FreeNotification(this);
  LinkChanged();
}

// Loads the rows from the linked criteria, replacing whatever was being edited. Without criteria
// the builder is emptied.
void TuxFilterControl::LinkChanged() {
  IuxFilterControl* Link = GetLinkIntf();
  TuxFilterCriteria* Source = Link ? Link->GetCriteria() : nullptr;
  if (!Source) {
    Clear();
    return;
  }
  if (Source != Criteria()) Criteria()->Assign(Source);
  UpdateRowsFromCriteria();
}

void TuxFilterControl::Notification(TComponent* AComponent, TOperation Operation) {
  TuxCustomFilterControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLinkComponent) {
    // Cleared before the rows, because the layout that Clear starts would otherwise ask the
    // departing component for its items.
    FLinkComponent = nullptr;
    Clear();
  }
}

// ---------------------------------------------------------------------------
// Properties

void TuxCustomFilterControl::SetWantTabs(bool Value) {
  FWantTabs = Value;
  TuxWantedKeys Keys{wkAll, wkArrows, wkChars};
  if (Value) Keys << wkTab;
  SetWantedKeys(Keys);
}

// A part font counts as default while it matches the control's font in name, height and character
// set and still has the colour and style given by the constructor. The styles here have to be kept
// in step with those set there.
bool TuxCustomFilterControl::IsPartFontStored(int Index) {
  TFont* F = FFonts[Index].get();
  const TFontStyles DefaultStyle = Index < 3 ? TFontStyles{fsUnderline} : TFontStyles{};
  return F->Name() != Font()->Name() || F->Height() != Font()->Height() || F->Charset() != Font()->Charset() ||
         F->Color() != kPartFontColors[Index] || F->Style() != DefaultStyle || F->IsPitchStored();
}

// ---------------------------------------------------------------------------
// Internal controls

void TuxCustomFilterControl::CreateInternalControls() {
  FComboBox = NewObject<TuxComboBox>(nullptr);
  FComboBox->SetVisible(false);
  FComboBox->SetParentColor(true);
  FComboBox->Style()->GetLookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  TuxComboBoxProperties* CP = FComboBox->Properties();
  // The list is opened from code over the clicked text, so its button is not shown.
  if (CP->Buttons()->Count() > 0) CP->Buttons()->GetItem(0)->SetVisible(false);
  CP->SetDropDownListStyle(lsFixedList);
  CP->OnCloseUp = TNotifyEvent(this, &TuxCustomFilterControl::ComboCloseUp);
  CP->OnPopup = TNotifyEvent(this, &TuxCustomFilterControl::ComboPopup);
  FComboBox->OnExit = TNotifyEvent(this, &TuxCustomFilterControl::ComboExit);
  FComboBox->OnKeyDown = TKeyEvent(this, &TuxCustomFilterControl::ComboKeyDown);
  FComboBox->OnKeyPress = TKeyPressEvent(this, &TuxCustomFilterControl::ComboKeyPress);
  FEditStyle.reset(static_cast<TuxCustomEditStyle*>(uxCreateStyleOf<TuxEditStyle>(nullptr, cssNormal, nullptr, true)));
  FEditStyle->GetLookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  FEditStyle->SetButtonTransparency(ebtHideUnselected);
  EditStyleFontChanged();
  // ReleaseEditData takes the existence of this cache as the sign that editors may still hold edit
  // data.
  FEditorCache = std::make_unique<TuxInplaceEditList>();
  FDefaultProperties.reset(NewObject<TuxTextEditProperties>(nullptr));
  FPopupMenu = new TPopupMenu(this);
  // The position doubles as the tag that MenuClick branches on, and ShowRowMenu addresses entries
  // 2 and 3 by position, so the order of the captions must not change on its own.
  for (int I = 0; I < 4; ++I) {
    auto* Item = new TMenuItem(FPopupMenu);
    Item->SetCaption(uxTranslateString(kMenuCaptions[I]));
    Item->SetTag(I);
    if (I != 2) Item->SetImageIndex(I == 3 ? 3 : I);
    Item->OnClick = TNotifyEvent(this, &TuxCustomFilterControl::MenuClick);
    FPopupMenu->Items()->Add(Item);
  }
}

void TuxCustomFilterControl::DestroyInternalControls() {
  // No event of a dying editor or list may reach the control, and the
  // editors go before the edit data they may still point at.
  ReleaseEditor();
  FBusy = fcbNone;
  FEditorCache.reset();
  FReleasedEditData.clear();
  if (FComboBox) {
    TuxComboBoxProperties* CP = FComboBox->Properties();
    CP->OnCloseUp = {};
    CP->OnPopup = {};
    FComboBox->OnExit = {};
    FComboBox->OnKeyDown = {};
    FComboBox->OnKeyPress = {};
    FComboBox->SetParent(nullptr);
    FComboBox->Free();
    FComboBox = nullptr;
  }
}

void TuxCustomFilterControl::EditStyleFontChanged() {
  if (FEditStyle) FEditStyle->SetFont(FontValue());
}

// Takes over the data. While the editor cache exists, a cached editor may still point at it, so it
// is set aside until DestroyInternalControls has dropped the cache; after that it is deleted at
// once. Null is accepted.
void TuxCustomFilterControl::ReleaseEditData(TuxCustomEditData* Data) {
  if (!Data) return;
  if (FEditorCache)
    FReleasedEditData.emplace_back(Data);
  else
    delete Data;
}

// Acts only while a value editor is open. That edit is ended unread first, so that the cache does
// not remove an editor still in use.
void TuxCustomFilterControl::DropCachedEditor(TuxCustomEditProperties* Properties) {
  if (!FEditor || !FEditorCache || !Properties) return;
  EndEdit(false);
  FEditorCache->RemoveEdit(Properties);
}

TuxConditionViewInfo* TuxCustomFilterControl::FocusedCondition() const {
  return dynamic_cast<TuxConditionViewInfo*>(FFocusedInfo.Row);
}

// ---------------------------------------------------------------------------
// Applying, streams and files

void TuxCustomFilterControl::ApplyFilter() {
  IuxFilterControl* Link = GetLinkIntf();
  TuxFilterCriteria* Target = Link ? Link->GetCriteria() : nullptr;
  if (!Target) return;
  // An incomplete condition raises its error here, before the target has been touched.
  BuildCriteria();
  // Runs after success and failure alike, so the rows show what the target really holds, including
  // anything the event handler changed. After a failure this replaces what the user had entered.
  auto ReadBack = [&] {
    if (Target != FCriteria) FCriteria->Assign(Target);
    UpdateRowsFromCriteria();
  };
  try {
    if (Target != FCriteria) {
      TMemoryStream Stream;
      FCriteria->SaveToStream(&Stream);
      // Back to the start, as writing has left the position at the end.
      Stream.SetPosition(0);
      Target->LoadFromStream(&Stream);
    }
    if (OnApplyFilter) OnApplyFilter(this);
  } catch (...) {
    ReadBack();
    throw;
  }
  ReadBack();
}

namespace {
// Refuses what the builder could read but never build back: a condition on
// an item the link does not have, a range with a blank bound (the builder
// asks for both values of a range).
void CheckBuildable(TuxFilterCriteriaItemList* List, IuxFilterControl* Link) {
  for (int I = 0; I < List->GetCount(); ++I) {
    TuxCustomFilterCriteriaItem* Child = List->GetItem(I);
    if (Child->IsItemList()) {
      CheckBuildable(static_cast<TuxFilterCriteriaItemList*>(Child), Link);
      continue;
    }
    auto* Item = static_cast<TuxFilterCriteriaItem*>(Child);
    bool Found = false;
    for (int K = 0, N = Link->GetCount(); K < N && !Found; ++K) Found = Link->GetItemLink(K) == Item->ItemLink();
    if (!Found) uxFilterControlError(uxTranslateString(kCantBuild));
    const Variant& Value = Item->Value();
    if ((Item->OperatorKind() == fckBetween || Item->OperatorKind() == fckNotBetween) && Value.IsArray())
      for (int K = Value.LowBound(); K <= Value.HighBound(); ++K)
        if (Value[K].IsNull()) TuxFilterCriteria::RefuseCondition(Item, "needs two values");
  }
}
}  // namespace

void TuxCustomFilterControl::LoadFromStream(TStream* Stream) {
  if (!HasItems()) uxFilterControlError(uxTranslateString(kCantBuild));
  // Read into new criteria first: a broken or foreign stream, or one whose
  // values its items do not take, leaves the user's criteria and rows alone
  // (rather than clearing them before reading).
  TuxFilterControlCriteria Fresh(this);
  Fresh.Assign(FCriteria);
  Fresh.LoadFromStream(Stream);
  CheckBuildable(Fresh.Root(), GetLinkIntf());
  // The stream has been accepted in full by now, so from here on the old contents may go.
  EndEdit(false);
  Clear();
  FCriteria->Assign(&Fresh);
  UpdateRowsFromCriteria();
}

void TuxCustomFilterControl::LoadFromFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmOpenRead);
  LoadFromStream(&Stream);
}

void TuxCustomFilterControl::SaveToStream(TStream* Stream) {
  BuildCriteria();
  FCriteria->SaveToStream(Stream);
}

void TuxCustomFilterControl::SaveToFile(const AnsiString& FileName) {
  // The filter is built and written to memory first, so an incomplete condition raises its error
  // before the file is touched.
  TMemoryStream Stream;
  SaveToStream(&Stream);
  const auto* Data = static_cast<const char*>(Stream.Memory());
  pv_detail::WriteFileAtomic(FileName, AnsiString(Data, Data + Stream.Size()));
}

// ---------------------------------------------------------------------------
// Focus movement

TuxFilterControlPart TuxCustomFilterControl::FirstPart(TuxCustomRowViewInfo* Row) const {
  return Row->IsGroup() ? fcpBoolOperator : fcpItem;
}

// Finds the part on which a backward move enters a row: the add button of a list, else the last
// value, else the operator. A group has its Boolean operator there.
void TuxCustomFilterControl::FocusRowLast(TuxCustomRowViewInfo* Row) {
  auto* C = dynamic_cast<TuxConditionViewInfo*>(Row);
  if (!C) {
    SetFocusedHit(Row, fcpBoolOperator);
  } else if (C->HasDisplayValues() && IsListOperator(C->Operator())) {
    SetFocusedHit(Row, fcpAddValue);
  } else if (C->HasDisplayValues() && C->Values()->Count() > 0) {
    SetFocusedHit(Row, fcpValue, C->Values()->Count() - 1);
  } else {
    SetFocusedHit(Row, fcpOperator);
  }
}

// Wrap marks a move by Tab, which enters the next row at its button; the Down key enters at its
// first text. After the last row comes the button below the rows, and there the movement ends.
void TuxCustomFilterControl::FocusNextRow(bool Wrap) {
  TuxCustomRowViewInfo* Row = FFocusedInfo.Row ? FFocusedInfo.Row : FRoot;
  if (FFocusedInfo.HitTest == fcpAddCondition) return;
  const int Index = IndexOfRow(Row);
  if (Index < 0 || Index == RowCount() - 1) {
    SetFocusedHit(Row, fcpAddCondition);
    return;
  }
  TuxCustomRowViewInfo* Next = FRows[Index + 1];
  SetFocusedHit(Next, Wrap ? fcpButton : FirstPart(Next));
}

// The root has no row before it, so the focus stays there. From the button below the rows the way
// leads to the last row.
void TuxCustomFilterControl::FocusPrevRow(bool Wrap) {
  TuxCustomRowViewInfo* Target = nullptr;
  if (FFocusedInfo.HitTest == fcpAddCondition) {
    Target = FRows.back();
  } else {
    const int Index = IndexOfRow(FFocusedInfo.Row);
    if (Index <= 0) return;
    Target = FRows[Index - 1];
  }
  if (Wrap)
    FocusRowLast(Target);
  else
    SetFocusedHit(Target, FirstPart(Target));
}

// Moves through a condition in the order button, item, operator, values and, for lists, add
// button. Only with Wrap does it go on to the next row, so Tab walks through everything while the
// Right key stays in the row.
void TuxCustomFilterControl::FocusNextPart(bool Wrap) {
  TuxCustomRowViewInfo* Row = FFocusedInfo.Row ? FFocusedInfo.Row : FRoot;
  auto* C = dynamic_cast<TuxConditionViewInfo*>(Row);
  switch (FFocusedInfo.HitTest) {
    case fcpButton:
      SetFocusedHit(Row, FirstPart(Row));
      break;
    case fcpBoolOperator:
    case fcpAddValue:
      if (Wrap) FocusNextRow(true);
      break;
    case fcpItem:
      SetFocusedHit(Row, fcpOperator);
      break;
    case fcpOperator:
      if (C && C->HasDisplayValues() && C->Values()->Count() > 0)
        SetFocusedHit(Row, fcpValue, 0);
      else if (Wrap)
        FocusNextRow(true);
      break;
    case fcpValue:
      if (C && FFocusedInfo.ValueIndex + 1 < C->Values()->Count())
        SetFocusedHit(Row, fcpValue, FFocusedInfo.ValueIndex + 1);
      else if (C && IsListOperator(C->Operator()))
        SetFocusedHit(Row, fcpAddValue);
      else if (Wrap)
        FocusNextRow(true);
      break;
    case fcpAddCondition:
      // For the Right key the button below the rows leads back to the first text of the last row;
      // for Tab it is the end.
      if (!Wrap) SetFocusedHit(FRows.back(), FirstPart(FRows.back()));
      break;
    default:
      break;
  }
}

// The reverse of FocusNextPart. With Wrap it goes from a row's button to the last part of the row
// above.
void TuxCustomFilterControl::FocusPrevPart(bool Wrap) {
  TuxCustomRowViewInfo* Row = FFocusedInfo.Row ? FFocusedInfo.Row : FRoot;
  auto* C = dynamic_cast<TuxConditionViewInfo*>(Row);
  switch (FFocusedInfo.HitTest) {
    case fcpButton:
      if (Wrap) FocusPrevRow(true);
      break;
    case fcpAddCondition:
      if (Wrap)
        FocusRowLast(FRows.back());
      else
        SetFocusedHit(FRows.back(), FirstPart(FRows.back()));
      break;
    case fcpBoolOperator:
    case fcpItem:
      SetFocusedHit(Row, fcpButton);
      break;
    case fcpOperator:
      SetFocusedHit(Row, fcpItem);
      break;
    case fcpValue:
      if (FFocusedInfo.ValueIndex > 0)
        SetFocusedHit(Row, fcpValue, FFocusedInfo.ValueIndex - 1);
      else
        SetFocusedHit(Row, fcpOperator);
      break;
    case fcpAddValue:
      if (C && C->Values()->Count() > 0) SetFocusedHit(Row, fcpValue, C->Values()->Count() - 1);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Keyboard and mouse

void TuxCustomFilterControl::KeyDown(Word& Key, TShiftState Shift) {
  TuxControl::KeyDown(Key, Shift);
  const bool Ctrl = Shift.Contains(ssCtrl), ShiftKey = Shift.Contains(ssShift);
  switch (Key) {
    // Plain Tab and Shift+Tab walk through the parts, and with Ctrl the focus leaves for the
    // parent's next or previous control. The key is cleared in every case so that nothing else
    // acts on it.
    case VK_TAB:
      if (Ctrl) {
        if (TWinControl* P = Parent()) P->SelectNext(this, !ShiftKey, true);
      } else if (Shift.Contains(ssAlt)) {
        // Other combinations are consumed without action.
      } else if (ShiftKey) {
        FocusPrevPart(true);
      } else {
        FocusNextPart(true);
      }
      Key = 0;
      break;
    case VK_LEFT:
      FocusPrevPart(false);
      break;
    case VK_RIGHT:
      FocusNextPart(false);
      break;
    case VK_UP:
      FocusPrevRow(false);
      break;
    case VK_DOWN:
      FocusNextRow(false);
      break;
    case VK_INSERT:
      if (Shift.Empty()) AddCondition(FFocusedInfo.Row);
      break;
    case VK_DELETE:
      if (Ctrl) RemoveFocused();
      break;
    default:
      break;
  }
}

void TuxCustomFilterControl::KeyPress(char& Key) {
  TuxControl::KeyPress(Key);
  if (Key == '\r' || Key == ' ') {
    // Enter and Space do what a click on the focused part would do.
    ProcessPart(FFocusedInfo.HitTest, false);
  } else if (Key != '\x1b' && Key != '\t' && Key != 0 && FFocusedInfo.HitTest == fcpValue) {
    // Any other character, Backspace and Ctrl+V among them, opens the value's
    // editor with that key; Tab's character belongs to the Tab key-down has
    // already consumed as a move between parts.
    EditValue(1, Key);
  }
}

void TuxCustomFilterControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base call may run an event handler that destroys the control, so the token is tested
  // before any member is read.
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::MouseDown(Button, Shift, X, Y);
  // FPendingInvalid means that the open editor has just refused its value. The click is then
  // ignored, so the focus record still names that value.
  if (!*Alive || FPendingInvalid || !HasItems()) return;
  TuxFilterControlHitInfo Hit;
  FViewInfo->GetHitTestInfo(Shift, TPoint{X, Y}, Hit);
  SetHotHit(Hit);
  if (Hit.HitTest == fcpNone || FBusy != fcbNone || Button != mbLeft) return;
  // The whole hit is kept, with its point and shift state, because EditValue passes them to the
  // editor it opens by mouse.
  FFocusedInfo = Hit;
  LayoutChanged();
  MakeFocusedVisible();
  // Comes last: lists and editors are placed over the rectangles of the layout just made.
  ProcessPart(Hit.HitTest, true);
}

// Tracking is renewed on each move so that MouseLeave is called. The hot part is updated before
// the base call, and repainted after it.
void TuxCustomFilterControl::MouseMove(TShiftState Shift, int X, int Y) {
  BeginMouseTracking(this, GetBounds(), this);
  TuxFilterControlHitInfo Hit;
  FViewInfo->GetHitTestInfo(Shift, TPoint{X, Y}, Hit);
  const TuxFilterControlHitInfo Old = FHotTrack;
  FHotTrack = Hit;
  TuxControl::MouseMove(Shift, X, Y);
  HotTrackRowChanged(Old);
}

void TuxCustomFilterControl::MouseLeave(TControl* Control) {
  TuxControl::MouseLeave(Control);
  MouseLeave();
}

void TuxCustomFilterControl::MouseLeave() {
  EndMouseTracking(this);
  FHotTrack = TuxFilterControlHitInfo{};
  LayoutChanged();
}

void TuxCustomFilterControl::HotTrackRowChanged(const TuxFilterControlHitInfo& Old) {
  // Texts (Boolean operator, item, operator) have no hot look.
  auto NoHotLook = [](TuxFilterControlPart P) { return P == fcpNone || (P >= fcpBoolOperator && P <= fcpOperator); };
  if (NoHotLook(Old.HitTest) && NoHotLook(FHotTrack.HitTest)) return;
  if (FLockCount > 0 || IsDestroying() || IsLoading() || !HandleAllocated()) return;
  if (FComboBox && FComboBox->DroppedDown()) return;
  if (FViewInfo->RowHeight == 0) {
    LayoutChanged();
    return;
  }
  // Only the rows whose hot part changed are re-calculated and repainted;
  // the other rows and the scrolling state stay as they are.
  if (Old.Row != FHotTrack.Row) {
    // The row being left is redrawn only if its part looked hot. A result of false means that a
    // full layout has already been done and nothing more is needed.
    if (!NoHotLook(Old.HitTest) && !RecalculateRow(Old.Row)) return;
    if (NoHotLook(FHotTrack.HitTest)) {
      RefreshAddConditionButton();
      return;
    }
  } else if (Old.HitTest == FHotTrack.HitTest && Old.ValueIndex == FHotTrack.ValueIndex) {
    return;
  }
  if (!RecalculateRow(FHotTrack.Row)) return;
  RefreshAddConditionButton();
}

// Lays out and repaints one row in its present place. Returns false when the change made a full
// layout necessary, which the caller must take as the end of its work.
bool TuxCustomFilterControl::RecalculateRow(TuxCustomRowViewInfo* Row) {
  // A row removed since it was hot is no longer there to repaint.
  if (IndexOfRow(Row) < 0) return true;
  const TRect OldFocusRect = FViewInfo->FocusRect;
  BeginLock();
  Row->Calculate(Row->RowRect);
  const int Widest = FViewInfo->CalcMaxRowWidth();
  if (Row == FFocusedInfo.Row) FViewInfo->CalcFocusRect();
  EndLock();
  // A hot value is drawn at least the minimum value width wide: when that
  // changes the widest row, the scroll range changes with it, and the whole
  // control is laid out again.
  if (Widest != FViewInfo->MaxRowWidth) {
    LayoutChanged();
    return false;
  }
  InvalidateRect(Row->RowRect, false);
  // The focus rectangle reaches a pixel beyond its part, so both the old and the new one are
  // repainted when it moves.
  if (FViewInfo->FocusRect != OldFocusRect) {
    InvalidateRect(OldFocusRect, false);
    InvalidateRect(FViewInfo->FocusRect, false);
  }
  return true;
}

void TuxCustomFilterControl::RefreshAddConditionButton() {
  const TuxButtonState Old = FViewInfo->AddConditionButtonState;
  FViewInfo->AddConditionButtonStateChanged();
  if (FViewInfo->AddConditionButtonState != Old) InvalidateRect(FViewInfo->AddConditionRect, false);
}

TCursor TuxCustomFilterControl::GetCursor(int X, int Y) {
  // The hand appears over every part, including the texts that have no hot look of their own.
  if (IsHotTrack() && FHotTrack.HitTest != fcpNone) return crHandPoint;
  return TuxControl::GetCursor(X, Y);
}

// Clicks, Enter and Space all come through here. ByMouse matters only for values, where it selects
// how the editor is activated.
void TuxCustomFilterControl::ProcessPart(TuxFilterControlPart Part, bool ByMouse) {
  switch (Part) {
    case fcpButton: ShowRowMenu(); break;
    case fcpBoolOperator: EditBoolOperator(); break;
    case fcpItem: EditItem(); break;
    case fcpOperator: EditOperator(); break;
    case fcpValue: EditValue(ByMouse ? 2 : 0); break;
    case fcpAddCondition: AddCondition(nullptr); break;
    case fcpAddValue: AddValue(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Row menu

void TuxCustomFilterControl::ShowRowMenu() {
  if (!HasItems()) return;
  TuxCustomRowViewInfo* Row = FFocusedInfo.Row ? FFocusedInfo.Row : FRoot;
  const bool OnRoot = Row == FRoot;
  TMenuItem* Items = FPopupMenu->Items();
  // An empty root has nothing to remove, so the entry and the line above it are hidden.
  const bool ShowRemove = !OnRoot || FRoot->Count() > 0;
  Items->Items(2)->SetVisible(ShowRemove);
  Items->Items(3)->SetVisible(ShowRemove);
  Items->Items(3)->SetCaption(uxTranslateString(OnRoot ? kClearAll : kMenuCaptions[3]));
  const TPoint P = ClientToScreen(TPoint{Row->ButtonRect.left, Row->ButtonRect.bottom});
  // Marks the control as busy so that values do not turn hot under the open menu; both ways out
  // clear it again.
  FBusy = fcbMenu;
  try {
    FPopupMenu->Popup(P.x, P.y);
  } catch (...) {
    FBusy = fcbNone;
    throw;
  }
  FBusy = fcbNone;
}

void TuxCustomFilterControl::MenuClick(TObject* Sender) {
  // Cleared before the command runs, so that the command finds the control idle.
  FBusy = fcbNone;
  switch (static_cast<TMenuItem*>(Sender)->Tag()) {
    case 0:
      AddCondition(FFocusedInfo.Row);
      break;
    case 1:
      AddGroup();
      break;
    case 3:
      if (FFocusedInfo.Row == FRoot || !FFocusedInfo.Row)
        Clear();
      else
        RemoveRow();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Drop-down lists

void TuxCustomFilterControl::ShowComboBox(TuxFilterControlBusy Kind, TFont* AFont, TRect R, const AnsiString& Text) {
  // Set before the list appears, because ComboCloseUp and ComboExit use it to know which list they
  // are dealing with.
  FBusy = Kind;
  FComboBox->Style()->SetFont(AFont);
  FComboBox->SetVisible(true);
  FComboBox->SetBounds(R.left, R.top, R.Width(), R.Height());
  TuxComboBoxProperties* CP = FComboBox->Properties();
  // Shows between 1 and 12 rows: 3 entries give 3, 40 give 12 and an empty list gives 1.
  CP->SetDropDownRows(std::max(1, std::min(12, CP->Items()->Count())));
  FComboBox->SetEditValue(Text);
  FComboBox->SetFocus();
  // The list is dropped only after it is visible, placed and focused. From then on LayoutChanged
  // does nothing, so the rows stay under it.
  FComboBox->SetDroppedDown(true);
}

void TuxCustomFilterControl::ComboPopup(TObject*) {
  // The list takes over the font of the part, which may be underlined; its entries are shown
  // plain.
  if (TuxComboBoxListBox* L = FComboBox->ListBox()) L->Font()->SetStyle(TFontStyles{});
}

void TuxCustomFilterControl::EditItem() {
  auto* C = FocusedCondition();
  if (!HasItems() || !C) return;
  TStringList L;
  FillItems(&L);
  TuxComboBoxProperties* CP = FComboBox->Properties();
  CP->SetSorted(FSortItems);
  CP->Items()->Assign(&L);
  ShowComboBox(fcbItemList, FontItem(), C->ItemRect, C->ItemText);
}

void TuxCustomFilterControl::EditOperator() {
  auto* C = FocusedCondition();
  if (!HasItems() || !C) return;
  TStringList L;
  FillOperators(&L);
  TuxComboBoxProperties* CP = FComboBox->Properties();
  // Operators stay in the order of the enumeration. Sorting would not harm the choice, as each
  // entry carries its own value.
  CP->SetSorted(false);
  CP->Items()->Assign(&L);
  ShowComboBox(fcbOperatorList, FontCondition(), C->OperatorRect, C->OperatorText);
}

void TuxCustomFilterControl::EditBoolOperator() {
  auto* G = dynamic_cast<TuxGroupViewInfo*>(FFocusedInfo.Row);
  if (!HasItems() || !G) return;
  TuxComboBoxProperties* CP = FComboBox->Properties();
  CP->SetSorted(false);
  CP->Items()->Clear();
  for (int K = 0; K < 4; ++K)
    CP->Items()->AddObject(gBoolOperatorTexts[K], reinterpret_cast<TObject*>(static_cast<std::intptr_t>(K)));
  ShowComboBox(fcbBoolOperatorList, FontBoolOperator(), G->BoolOperatorRect, G->BoolOperatorText);
}

void TuxCustomFilterControl::ComboCloseUp(TObject*) {
  const TuxFilterControlBusy Kind = FBusy;
  // Closing events that arrive once the list has been dealt with are ignored. The test depends on
  // the three list states standing together in the enumeration.
  if (Kind < fcbItemList || Kind > fcbOperatorList) return;
  const int Index = FComboBox->ItemIndex();
  TStringList* Items = FComboBox->Properties()->Items();
  // Only a choice is applied: a list closed by Escape or a click elsewhere
  // changes nothing.
  if (FComboBox->CloseReason() == pcrAccept && Index >= 0 && Index < Items->Count()) {
    // Read from the entry and not from its position, which differs from the link index when the
    // list is sorted.
    const int Value = static_cast<int>(reinterpret_cast<std::intptr_t>(Items->Objects(Index)));
    auto* C = FocusedCondition();
    auto* G = dynamic_cast<TuxGroupViewInfo*>(FFocusedInfo.Row);
    if (Kind == fcbItemList && C) {
      C->SetItemIndex(Value);
      // After an item is chosen the focus moves on to the operator, and after an operator to the
      // first value, so a condition is filled in from left to right.
      FFocusedInfo.HitTest = fcpOperator;
      FFocusedInfo.ValueIndex = -1;
      if (C->SupportedOperators().test(fboLike) && C->ValueType() && C->ValueType()->IsTextType())
        C->SetOperator(fboLike);
    } else if (Kind == fcbBoolOperatorList && G) {
      G->SetBoolOperator(TuxFilterGroupOperator(Value));
    } else if (Kind == fcbOperatorList && C) {
      C->SetOperator(Value);
      if (C->HasDisplayValues() && C->Values()->Count() > 0) {
        FFocusedInfo.HitTest = fcpValue;
        FFocusedInfo.ValueIndex = 0;
      }
    }
  }
  // The list has to go first: layout is skipped while it is dropped, and clearing the busy state
  // keeps ComboExit from acting when the focus returns.
  HideComboBox();
  LayoutChanged();
  MakeFocusedVisible();
  if (CanFocus()) SetFocus();
}

void TuxCustomFilterControl::HideComboBox() {
  // Cleared before hiding, so that the exit event this may raise finds nothing left to do.
  FBusy = fcbNone;
  if (FComboBox->Visible()) FComboBox->SetVisible(false);
}

void TuxCustomFilterControl::ComboExit(TObject*) {
  if (FBusy >= fcbItemList && FBusy <= fcbOperatorList) HideComboBox();
}

void TuxCustomFilterControl::ComboKeyDown(TObject*, Word& Key, TShiftState) {
  // Space picks the highlighted entry as Enter does; ComboKeyPress then swallows the character
  // that belongs to it.
  if (Key == VK_SPACE) Key = VK_RETURN;
  // Escape on a closed list gives the focus back to the control. While the list is dropped, the
  // key is left to it.
  if (Key == VK_ESCAPE && !FComboBox->DroppedDown()) {
    HideComboBox();
    SetFocus();
    Key = 0;
  }
}

void TuxCustomFilterControl::ComboKeyPress(TObject*, char& Key) {
  if (Key == ' ') Key = 0;
}

// ---------------------------------------------------------------------------
// Value editing

void TuxCustomFilterControl::EditValue(int ActivateKind, char Key) {
  auto* C = FocusedCondition();
  if (!HasItems() || !C || FEditor) return;
  const int Index = FFocusedInfo.ValueIndex;
  if (Index < 0 || Index >= C->Values()->Count()) return;
  // Scrolls first, since the editor is placed over ValueRect as it stands afterwards.
  MakeFocusedVisible();
  FBusy = fcbValueEditor;
  TuxCustomEdit* E;
  try {
    // One editor per properties class, set up for filter values by the
    // item's helper.
    E = GetFilterEdit(C->Helper(), C->ItemProperties(), FEditorCache.get());
    C->Helper()->AssignValue(E, C->ItemProperties(), C->Values()->Values(Index).Value);
  } catch (...) {
    FBusy = fcbNone;
    throw;
  }
  // Like and not like take the criteria's wildcards.
  if (C->Operator() == fboLike || C->Operator() == fboNotLike)
    if (auto* TP = dynamic_cast<TuxCustomTextEditProperties*>(E->GetActiveProperties()))
      if (dynamic_cast<TuxCustomTextEdit*>(E))
        for (char W : {FCriteria->UnderscoreWildcard(), FCriteria->PercentWildcard()})
          TP->ValidChars().set(static_cast<unsigned char>(W));
  FEditor = E;
  E->SetParent(this);
  E->SetStyle(FEditStyle.get());
  E->Style()->SetColor(clWindow);
  const TRect R = C->Values()->Values(Index).ValueRect;
  E->SetBounds(R.left, R.top, R.Width(), R.Height());
  E->SendToBack();
  E->OnExit = TNotifyEvent(this, &TuxCustomFilterControl::EditorExit);
  E->OnKeyDown = TKeyEvent(this, &TuxCustomFilterControl::EditorKeyDown);
  E->OnAfterKeyDown = TKeyEvent(this, &TuxCustomFilterControl::EditorAfterKeyDown);
  // The editor needs its window before it can be activated.
  E->HandleNeeded();
  try {
    switch (ActivateKind) {
      case 1:
        E->ActivateByKey(Key, C->EditData());
        break;
      case 2:
        E->ActivateByMouse(FFocusedInfo.Shift, FFocusedInfo.Point.x, FFocusedInfo.Point.y, C->EditData());
        break;
      default:
        E->Activate(C->EditData());
        break;
    }
  } catch (...) {
    // An editor that cannot be activated is taken off the control again, so the next attempt is
    // not blocked by FEditor.
    ReleaseEditor();
    FBusy = fcbNone;
    throw;
  }
  LayoutChanged();
}

void TuxCustomFilterControl::ReleaseEditor() {
  TuxCustomEdit* E = FEditor;
  if (!E) return;
  // FEditor and the handlers are cleared before the editor is hidden, because losing the focus
  // would otherwise call EditorExit and start accepting once more. The editor itself is not freed
  // here; the cache keeps it for the next value.
  FEditor = nullptr;
  E->OnExit = {};
  E->OnKeyDown = {};
  E->OnAfterKeyDown = {};
  E->SetVisible(false);
  E->SetParent(nullptr);
}

// Closes the value editor, storing its value when Accept is set and dropping it otherwise. If the
// value is refused the editor stays open and the error goes to the caller, so code after a call
// with true runs only once the value is stored.
void TuxCustomFilterControl::EndEdit(bool Accept) {
  FPendingInvalid = false;
  if (FBusy == fcbValueEditor) FBusy = fcbNone;
  if (!FEditor) return;
  auto* C = FocusedCondition();
  const int Index = FFocusedInfo.ValueIndex;
  if (Accept && C && Index >= 0 && Index < C->Values()->Count()) {
    bool Deactivated;
    try {
      Deactivated = FEditor->Deactivate();
    } catch (...) {
      FBusy = fcbValueEditor;
      throw;
    }
    if (!Deactivated) {
      // The editor is still open, so the busy state is put back before Abort leaves without a
      // message.
      FBusy = fcbValueEditor;
      Abort();
    }
    AnsiString Text;
    Variant Value;
    try {
      C->Helper()->GetFilterValue(FEditor, C->ItemProperties(), Text, Value);
      uxFilterControlValidateValue(FEditor, Value, C->Operator(), C->Helper(), C->ValueType());
    } catch (...) {
      // Tells MouseDown to ignore the click that may have caused this, and is cleared by the next
      // call of EndEdit.
      FPendingInvalid = true;
      FBusy = fcbValueEditor;
      throw;
    }
    TuxValueInfo& V = C->Values()->Values(Index);
    // Written only after validation, so a refused value leaves the old one in the row. A null
    // value keeps no text.
    V.Value = Value;
    V.ValueText = Value.IsNull() ? AnsiString() : Text;
  }
  ReleaseEditor();
  LayoutChanged();
  MakeFocusedVisible();
}

void TuxCustomFilterControl::AcceptEdit() {
  try {
    EndEdit(true);
  } catch (...) {
    // Puts the focus back into the editor that refused its value before the error is passed on.
    if (FEditor && FEditor->CanFocus()) FEditor->SetFocus();
    throw;
  }
}

void TuxCustomFilterControl::EditorExit(TObject*) {
  if (FEditor) AcceptEdit();
}

void TuxCustomFilterControl::EditorAfterKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (!FEditor || (Key != VK_UP && Key != VK_DOWN)) return;
  // A refused value raises its error here, so the move to another row happens only with a stored
  // value. The key is then replayed through KeyDown, which moves the focus.
  AcceptEdit();
  SetFocus();
  Word K = Key;
  KeyDown(K, Shift);
  Key = 0;
}

void TuxCustomFilterControl::EditorKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (!FEditor) return;
  switch (Key) {
    case VK_TAB:
      // Without WantTabs, or with Ctrl, Tab is left unhandled here.
      if (!FWantTabs || Shift.Contains(ssCtrl)) return;
      // Accepting before the focus moves releases the editor, so no exit event tries to accept the
      // value a second time.
      AcceptEdit();
      SetFocus();
      if (Shift.Contains(ssShift))
        FocusPrevPart(true);
      else
        FocusNextPart(true);
      Key = 0;
      break;
    case VK_RETURN:
      AcceptEdit();
      SetFocus();
      Key = 0;
      break;
    case VK_ESCAPE:
      Key = 0;
      // Escape drops what was typed and leaves the stored value as it was.
      EndEdit(false);
      SetFocus();
      break;
    case VK_DELETE:
      // Only Ctrl alone counts, so other combinations with Delete stay with the editor. The edit
      // is dropped first, since its value or row is about to be removed.
      if (Shift == TShiftState{ssCtrl}) {
        EndEdit(false);
        SetFocus();
        RemoveFocused();
        Key = 0;
      }
      break;
    default:
      break;
  }
}
