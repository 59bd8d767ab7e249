// The commands page of the customizing window: the categories, the command
// list with its four painters, the description, and dragging a command onto
// a bar.
#include <algorithm>

#include "bars/kxbarcustomform.h"
#include "bars/kxbarcustomize.h"
#include "bars/kxbarpopup.h"
#include "framework/uxclasses.h"
#include "framework/uxoffice11.h"
#include "framework/uxthemes.h"
#include "platform/controls/graphics.h"
#include "platform/rtl/strings.h"

namespace kxbarcustcommands {

// MeasureItem and the constructor both use this height. The flat painter takes its glyph square
// from the row height, so changing it also shifts that painter's captions.
constexpr int kRowHeight = 22;
// Glyph cell width for the standard and themed painters. The flat painter uses a square as wide as
// the row is high instead.
constexpr int kGlyphColumn = 23;
// Strip kept free at the right end of drop-down buttons. The arrow starts 9 pixels from the right
// edge, which puts it 4 pixels inside this strip.
constexpr int kArrowPart = 13;

const char* const kCategoriesLabel = "类别(&G):";
const char* const kCommandsLabel = "命令(&D):";
const char* const kDescriptionLabel = "描述  ";

// Empty rectangles are skipped, so callers can pass strips that clipping has reduced to nothing,
// such as the gap in DrawEditCommand. The brush keeps the new colour afterwards; DrawItem restores
// it once per row.
void CmdFill(TCanvas* C, const TRect& R, TColor Color) {
  if (R.right <= R.left || R.bottom <= R.top) return;
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

void CmdFrame(TCanvas* C, const TRect& R, TColor Color) {
  RECT r{R.left, R.top, R.right, R.bottom};
  FrameRectWithColor(C->Handle(), r, Color);
}

void CmdEdge(TCanvas* C, TRect R, UINT Kind) {
  RECT r{R.left, R.top, R.right, R.bottom};
  DrawEdge(C->Handle(), &r, Kind, BF_RECT);
}

}  // namespace kxbarcustcommands

using namespace kxbarcustcommands;

// ---------------------------------------------------------------------------
// painters

const TkxBarCustomizingFormPainter* TkxBarCustomizingFormPainter::Instance() {
  // The single instance is built on the first call and shared by every list, so callers must not
  // delete the pointer. The other styles do the same.
  static const TkxBarCustomizingFormPainter p;
  return &p;
}
const TkxBarCustomizingFormPainter* TkxBarCustomizingFormStandardPainter::Instance() {
  static const TkxBarCustomizingFormStandardPainter p;
  return &p;
}
const TkxBarCustomizingFormPainter* TkxBarCustomizingFormFlatPainter::Instance() {
  static const TkxBarCustomizingFormFlatPainter p;
  return &p;
}
const TkxBarCustomizingFormPainter* TkxBarCustomizingFormOffice11Painter::Instance() {
  static const TkxBarCustomizingFormOffice11Painter p;
  return &p;
}
const TkxBarCustomizingFormPainter* TkxBarCustomizingFormXPPainter::Instance() {
  static const TkxBarCustomizingFormXPPainter p;
  return &p;
}

// A dynamic_cast also accepts descendants, so the order of the tests decides when a painter class
// matches more than one. With no manager the pointer is null, each cast fails and the standard
// painter is returned.
const TkxBarCustomizingFormPainter* kxBarCustomizingFormPainterOf(TkxBarManager* Manager) {
  TkxBarItemControlPainterClass p = Manager ? Manager->PainterClass() : nullptr;
  if (dynamic_cast<const TkxBarItemControlXPPainter*>(p)) return TkxBarCustomizingFormXPPainter::Instance();
  if (dynamic_cast<const TkxBarItemControlOffice11Painter*>(p)) return TkxBarCustomizingFormOffice11Painter::Instance();
  if (dynamic_cast<const TkxBarItemControlFlatPainter*>(p)) return TkxBarCustomizingFormFlatPainter::Instance();
  return TkxBarCustomizingFormStandardPainter::Instance();
}

// Draws a right-pointing triangle whose top left corner is X, Y: for 10, 7 the points are (10,7),
// (10,13) and (13,10). The colour comes from the canvas font, so callers must set the font colour
// first. A selected row in a black face scheme gets white instead.
void TkxBarCustomizingFormPainter::DrawArrow(TCanvas* Canvas, int X, bool Selected, int Y) const {
  TColor c = Selected && IsBlackFaceScheme() ? clWhite : Canvas->Font()->Color();
  Canvas->Brush()->SetColor(c);
  Canvas->Pen()->SetColor(c);
  TPoint pts[3] = {{X, Y}, {X, Y + 6}, {X + 3, Y + 3}};
  Canvas->Polygon(pts, 3);
}

TColor TkxBarCustomizingFormPainter::GetBackgroundColor(bool Selected, TkxBarItem*) const {
  return Selected ? clHighlight : clBtnFace;
}

TColor TkxBarCustomizingFormPainter::GetTextColor(bool Selected) const {
  return Selected ? clHighlightText : clBtnText;
}

// The item's own bitmap counts first, then an image list with an index inside its range.
// DrawItemGlyph follows the same precedence and does no range check, so call this one before it.
bool TkxBarCustomizingFormPainter::HasGlyph(TkxBarItem* Item) {
  if (!Item) return false;
  if (Item->Glyph() && !Item->Glyph()->Empty()) return true;
  TCustomImageList* images = Item->GetImages();
  int index = Item->GetImageIndex();
  return images && index >= 0 && index < images->Count();
}

// Item must not be null. The picture is centred in R: a 16 by 16 image in a cell 23 wide and 22
// high lands 3 pixels from the left and 3 from the top.
void TkxBarCustomizingFormPainter::DrawItemGlyph(TCanvas* Canvas, const TRect& R, TkxBarItem* Item) {
  TkxBarGlyphParams p;
  p.ButtonRect = R;
  p.UseExistingBackground = true;
  p.Enabled = Item->StoredEnabled();
  TkxBarManager* m = Item->BarManager();
  p.ImageListBkColor = m ? m->ImageListBkColor() : clFuchsia;
  if (Item->Glyph() && !Item->Glyph()->Empty()) {
    p.Bitmap = Item->Glyph();
  } else {
    p.Images = Item->GetImages();
    p.ImageIndex = Item->GetImageIndex();
  }
  int gw = p.Bitmap ? p.Bitmap->Width() : (p.Images ? p.Images->Width() : 0);
  int gh = p.Bitmap ? p.Bitmap->Height() : (p.Images ? p.Images->Height() : 0);
  int x = R.left + (R.Width() - gw) / 2, y = R.top + (R.Height() - gh) / 2;
  p.GlyphRect = TRect{x, y, x + gw, y + gh};
  kxBarDrawGlyph(Canvas->Handle(), p);
}

bool TkxBarCustomizingFormPainter::IsDropDownButton(TkxBarItem* Item) {
  auto* b = dynamic_cast<TkxBarButton*>(Item);
  return b && b->ButtonStyle() == bsDropDown;
}

// The container test returns first, so a container that begins a group gets no arrow even if it
// would also pass the sub-item test below.
bool TkxBarCustomizingFormPainter::HasArrow(TkxBarItem* Item) {
  if (auto* c = dynamic_cast<TCustomkxBarContainerItem*>(Item)) return !c->HasGroupBegin();
  return dynamic_cast<TCustomkxBarSubItem*>(Item) != nullptr;
}

// Containers that begin a group show their caption in parentheses, so "Files" is drawn as
// "(Files)". These are the same items to which HasArrow denies an arrow.
AnsiString TkxBarCustomizingFormPainter::CommandText(const AnsiString& Caption, TkxBarItem* Item) {
  auto* c = dynamic_cast<TCustomkxBarContainerItem*>(Item);
  return c && c->HasGroupBegin() ? "(" + Caption + ")" : Caption;
}

// The text is drawn transparently over a background the caller has already filled. The font is
// left in the caption's colour, and DrawArrow later reads it from there.
void TkxBarCustomizingFormPainter::DrawCaption(TCanvas* Canvas, const TRect& R, bool Selected,
                                               const AnsiString& Text) const {
  Canvas->Font()->SetColor(GetTextColor(Selected));
  HDC dc = Canvas->Handle();
  int mode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(GetTextColor(Selected)));
  RECT r{R.left + 2, R.top, R.right, R.bottom};
  // DT_NOPREFIX draws an ampersand as itself. DrawItem has already stripped the hotkey marks, so
  // one that is left belongs to the text.
  DrawTextA(dc, Text.c_str(), int(Text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(dc, mode);
}

// The 3 extra pixels cover the 2 pixel indent in DrawCaption and leave one pixel after the text.
int TkxBarCustomizingFormPainter::EditCaptionWidth(TCanvas* Canvas, const AnsiString& Caption) const {
  return Canvas->TextWidth(Caption) + 3;
}

// The strip keeps the unselected background even on a selected row, so it reads as a separate
// button. Selection shows as a raised edge, otherwise an etched line divides it from the caption.
void TkxBarCustomizingFormPainter::DrawDropDownPart(TCanvas* Canvas, const TRect& R, bool Selected) const {
  CmdFill(Canvas, R, GetBackgroundColor(false, nullptr));
  if (Selected) {
    CmdEdge(Canvas, R, BDR_RAISEDINNER);
  } else {
    RECT line{R.left, R.top + 2, R.left + 2, R.bottom - 2};
    DrawEdge(Canvas->Handle(), &line, EDGE_ETCHED, BF_LEFT);
  }
}

// In a row from 0 to 200 the glyph column covers 0 to 23, a one pixel seam follows, and the text
// runs from 24 to 200, or to 187 for a drop-down button. The pieces must tile the row without
// holes, because the list does not erase behind its rows.
void TkxBarCustomizingFormPainter::DrawCommand(TCanvas* Canvas, TRect R, bool Selected, const AnsiString& Caption,
                                               TkxBarItem* Item) const {
  bool glyph = HasGlyph(Item);
  TRect column{R.left, R.top, R.left + kGlyphColumn, R.bottom};
  // A selected command with a glyph keeps the plain column colour and gets a raised edge around
  // the picture. Without a glyph the highlight runs through the column as well.
  TColor columnColor = GetBackgroundColor(Selected && !glyph, Item);
  CmdFill(Canvas, column, columnColor);
  CmdFill(Canvas, TRect{column.right, R.top, column.right + 1, R.bottom}, columnColor);
  if (glyph) {
    if (Selected) CmdEdge(Canvas, column, BDR_RAISEDINNER);
    DrawItemGlyph(Canvas, column, Item);
  }
  bool dropDown = IsDropDownButton(Item);
  TRect text{R.left + kGlyphColumn + 1, R.top, R.right - (dropDown ? kArrowPart : 0), R.bottom};
  CmdFill(Canvas, text, GetBackgroundColor(Selected, Item));
  DrawCaption(Canvas, text, Selected, CommandText(Caption, Item));
  if (dropDown) {
    TRect part{R.right - kArrowPart, R.top, R.right, R.bottom};
    DrawDropDownPart(Canvas, part, Selected);
    DrawArrow(Canvas, R.right - 9, false, R.top + 7);
  } else if (HasArrow(Item)) {
    Canvas->Font()->SetColor(GetTextColor(Selected));
    DrawArrow(Canvas, R.right - 9, Selected, R.top + 7);
  }
}

// Paints from the outside in. For a box 100 wide and 22 high the white field is 2 to 98 by 2 to
// 20, and a combo's button takes 86 to 98 with a one pixel divider at 85.
void TkxBarCustomizingFormPainter::DrawEditBox(TCanvas* Canvas, TRect R, bool Selected, bool Combo) const {
  if (Selected) CmdEdge(Canvas, R, EDGE_SUNKEN);
  else CmdFrame(Canvas, R, clBtnFace);
  TRect inner{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
  // EDGE_SUNKEN is two pixels thick, so this frame paints over its inner line and only the outer
  // one stays visible.
  CmdFrame(Canvas, inner, clBtnFace);
  inner = TRect{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
  CmdFill(Canvas, inner, clWindow);
  if (!Combo) return;
  TRect button{inner.right - 12, inner.top, inner.right, inner.bottom};
  if (Selected) CmdEdge(Canvas, button, EDGE_RAISED);
  else CmdFrame(Canvas, button, clBtnHighlight);
  CmdFill(Canvas, TRect{button.left - 1, button.top, button.left, button.bottom}, clBtnFace);
  kxBarDrawArrow(Canvas->Handle(), button, true, true, Selected, false);
}

// The caption takes its measured width, then come a 4 pixel gap and the box. With a 60 pixel
// caption in a 200 pixel row they span 0 to 63, 63 to 67 and 67 to 200. Only the caption carries
// the selection colour; the gap stays plain.
void TkxBarCustomizingFormPainter::DrawEditCommand(TCanvas* Canvas, TRect R, bool Selected, const AnsiString& Caption,
                                                   TkxBarItem* Item) const {
  int w = EditCaptionWidth(Canvas, Caption);
  TRect cap{R.left, R.top, std::min(R.right, R.left + w), R.bottom};
  CmdFill(Canvas, cap, GetBackgroundColor(Selected, Item));
  DrawCaption(Canvas, cap, Selected, Caption);
  TRect gap{cap.right, R.top, std::min(R.right, cap.right + 4), R.bottom};
  CmdFill(Canvas, gap, GetBackgroundColor(false, Item));
  TRect box{gap.right, R.top, R.right, R.bottom};
  // A long caption can use up the row, as both earlier parts are clipped to its right edge. A box
  // of 6 pixels or less is dropped, since its borders would leave almost no field.
  if (box.right - box.left > 6) DrawEditBox(Canvas, box, Selected, dynamic_cast<TkxBarCombo*>(Item) != nullptr);
}

void TkxBarCustomizingFormStandardPainter::DrawFocusRect(TCanvas* Canvas, const TRect& R, TkxBarItem*) const {
  TRect r{R.left + 2, R.top + 2, R.right - 2, R.bottom - 2};
  Canvas->DrawFocusRect(r);
}

// ---- flat ----

TColor TkxBarCustomizingFormFlatPainter::GetBackgroundColor(bool Selected, TkxBarItem* Item) const {
  // The selection colour belongs to the manager and is reached through the item, so callers should
  // pass the item when they ask for the selected colour. Without one the system highlight is used.
  TkxBarManager* m = Item ? Item->BarManager() : nullptr;
  if (Selected) return m ? m->XPSelectedColor() : clHighlight;
  return clWindow;
}

TColor TkxBarCustomizingFormFlatPainter::GetTextColor(bool Selected) const {
  return Selected && IsWhiteFaceScheme() ? clBtnFace : clBtnText;
}

void TkxBarCustomizingFormFlatPainter::FillGlyphColumn(TCanvas* Canvas, const TRect& R, bool Selected,
                                                       TkxBarItem* Item) const {
  CmdFill(Canvas, R, Selected ? GetBackgroundColor(true, Item) : clBtnFace);
}

void TkxBarCustomizingFormFlatPainter::FrameSelected(TCanvas* Canvas, const TRect& R) const {
  kxBarDrawFocusFrame(Canvas->Handle(), R);
}

void TkxBarCustomizingFormFlatPainter::DrawDropDownPart(TCanvas* Canvas, const TRect& R, bool Selected) const {
  CmdFill(Canvas, R, GetBackgroundColor(false, nullptr));
  if (Selected) FrameSelected(Canvas, R);
  else CmdFrame(Canvas, R, clBtnShadow);
}

// With a 22 pixel row the column is 0 to 22 and the text rectangle starts at 30, so letters begin
// at 32 after DrawCaption's indent. The whole body is filled first and the column is painted over
// it.
void TkxBarCustomizingFormFlatPainter::DrawCommand(TCanvas* Canvas, TRect R, bool Selected, const AnsiString& Caption,
                                                   TkxBarItem* Item) const {
  int square = R.Height();
  TRect column{R.left, R.top, R.left + square, R.bottom};
  bool dropDown = IsDropDownButton(Item);
  TRect body{R.left, R.top, R.right - (dropDown ? kArrowPart : 0), R.bottom};
  CmdFill(Canvas, body, GetBackgroundColor(Selected, Item));
  FillGlyphColumn(Canvas, column, Selected, Item);
  if (HasGlyph(Item)) DrawItemGlyph(Canvas, column, Item);
  TRect text{R.left + square + 10 - 2, R.top, body.right, R.bottom};
  DrawCaption(Canvas, text, Selected, CommandText(Caption, Item));
  // The frame comes after the fills, the glyph and the caption, otherwise they would paint over
  // its edges. It stops short of the drop-down strip, which gets its own frame.
  if (Selected) FrameSelected(Canvas, body);
  if (dropDown) {
    TRect part{R.right - kArrowPart, R.top, R.right, R.bottom};
    DrawDropDownPart(Canvas, part, Selected);
    // DrawCaption left the font in the selected text colour, but the strip behind this arrow has
    // the unselected background, so the colour is set back first.
    Canvas->Font()->SetColor(GetTextColor(false));
    DrawArrow(Canvas, R.right - 9, false, R.top + 7);
  } else if (HasArrow(Item)) {
    Canvas->Font()->SetColor(GetTextColor(Selected));
    DrawArrow(Canvas, R.right - 9, Selected, R.top + 7);
  }
}

// The frame is one pixel wide here, so the button sits one pixel inside the box: in a box 100 wide
// it covers 87 to 99, with the divider at 86.
void TkxBarCustomizingFormFlatPainter::DrawEditBox(TCanvas* Canvas, TRect R, bool Selected, bool Combo) const {
  CmdFill(Canvas, R, clWindow);
  if (Selected) FrameSelected(Canvas, R);
  else CmdFrame(Canvas, R, clBtnShadow);
  if (!Combo) return;
  TRect button{R.right - 13, R.top + 1, R.right - 1, R.bottom - 1};
  CmdFill(Canvas, button, clBtnFace);
  CmdFill(Canvas, TRect{button.left - 1, button.top, button.left, button.bottom}, Selected ? clHighlight : clBtnShadow);
  kxBarDrawArrow(Canvas->Handle(), button, true, true, Selected, true);
}

// ---- Office 2003 ----

TColor TkxBarCustomizingFormOffice11Painter::GetBackgroundColor(bool Selected, TkxBarItem*) const {
  return Selected ? Office11HotColor : Office11MenuColor;
}

TColor TkxBarCustomizingFormOffice11Painter::GetTextColor(bool Selected) const {
  return Selected && IsWhiteFaceScheme() ? clBtnFace : Office11TextColor;
}

void TkxBarCustomizingFormOffice11Painter::FillGlyphColumn(TCanvas* Canvas, const TRect& R, bool Selected,
                                                           TkxBarItem* Item) const {
  // A selected row uses the flat hot colour so that the column blends with the rest of the row.
  // The gradient side strip is only for unselected rows.
  if (Selected) {
    CmdFill(Canvas, R, GetBackgroundColor(true, Item));
    return;
  }
  RECT r{R.left, R.top, R.right, R.bottom};
  FillTubeGradientRect(Canvas->Handle(), r, Office11MenuSideStripColor1, Office11MenuSideStripColor2, true);
}

void TkxBarCustomizingFormOffice11Painter::FrameSelected(TCanvas* Canvas, const TRect& R) const {
  CmdFrame(Canvas, R, Office11SelectedBorderColor);
}

// ---- native theme ----

namespace kxbarcustcommands {
constexpr int kMenuItemPart = 1, kMenuItemSelected = 2;  // the menu class's item, selected
constexpr int kEditTextPart = 1, kEditTextSelected = 3;   // the edit class's text box, selected

// Returns false both when the class has no theme and when drawing fails, so callers can fall back
// to the standard look.
bool ThemePart(TkxThemeClassKind Kind, TCanvas* C, int Part, int State, const TRect& R) {
  HTHEME t = kxOpenThemeOfKind(Kind);
  return t && DrawThemeBackground(t, C->Handle(), Part, State, RECT{R.left, R.top, R.right, R.bottom}) >= 0;
}
}  // namespace kxbarcustcommands

// The standard row is drawn first and remains as it is when the theme cannot be used. The themed
// part then covers the glyph column, so the glyph has to be drawn a second time on top of it.
void TkxBarCustomizingFormXPPainter::DrawCommand(TCanvas* Canvas, TRect R, bool Selected, const AnsiString& Caption,
                                                 TkxBarItem* Item) const {
  TkxBarCustomizingFormStandardPainter::DrawCommand(Canvas, R, Selected, Caption, Item);
  if (!Selected) return;
  TRect column{R.left, R.top, R.left + kGlyphColumn, R.bottom};
  if (ThemePart(tckMenu, Canvas, kMenuItemPart, kMenuItemSelected, column) && HasGlyph(Item))
    DrawItemGlyph(Canvas, column, Item);
}

void TkxBarCustomizingFormXPPainter::DrawEditBox(TCanvas* Canvas, TRect R, bool Selected, bool Combo) const {
  // The theme is tried only for a selected box. If it succeeds, the field is already painted and
  // only the combo button remains to be drawn; otherwise the standard painter does the whole box.
  if (!Selected || !ThemePart(tckEdit, Canvas, kEditTextPart, kEditTextSelected, R)) {
    TkxBarCustomizingFormStandardPainter::DrawEditBox(Canvas, R, Selected, Combo);
    return;
  }
  if (!Combo) return;
  TRect button{R.right - 14, R.top + 2, R.right - 2, R.bottom - 2};
  CmdEdge(Canvas, button, EDGE_RAISED);
  CmdFill(Canvas, TRect{button.left - 1, button.top, button.left, button.bottom}, clBtnFace);
  kxBarDrawArrow(Canvas->Handle(), button, true, true, true, false);
}

void TkxBarCustomizingFormXPPainter::DrawFocusRect(TCanvas* Canvas, const TRect& R, TkxBarItem* Item) const {
  // the focused row is the selected one, themed when its class has a theme
  if (kxOpenThemeOfKind(dynamic_cast<TkxBarEdit*>(Item) ? tckEdit : tckMenu)) return;
  TkxBarCustomizingFormStandardPainter::DrawFocusRect(Canvas, R, Item);
}

// ---------------------------------------------------------------------------
// the command list

TCommandsListBox::TCommandsListBox(TComponent* AOwner, TkxBarCustomizingForm* Form)
    : TCustomListBox(AOwner), FForm(Form) {
  SetStyle(lbOwnerDrawVariable);
  SetItemHeight(kRowHeight);
  // Without csCaptureMouse a press does not make the control take the mouse capture, which
  // CommandsMouseDown leaves to DragDetect. csOpaque promises that the whole client area gets
  // painted, which the rows and FillBelowRows do together.
  SetControlStyle(ControlStyle() - TControlStyle{csCaptureMouse} + TControlStyle{csOpaque});
}

void TCommandsListBox::CreateParams(TCreateParams& Params) { TCustomListBox::CreateParams(Params); }

// The list stores plain item pointers and does not own them. An index out of range gives null, so
// SelectedItem returns null when nothing is selected.
TkxBarItem* TCommandsListBox::Item(int Index) {
  if (Index < 0 || Index >= Items()->Count()) return nullptr;
  return static_cast<TkxBarItem*>(Items()->Objects(Index));
}

TkxBarItem* TCommandsListBox::SelectedItem() { return Item(ItemIndex()); }

// The painter is looked up on each call instead of being stored, so a change of the manager's
// style takes effect at the next repaint.
const TkxBarCustomizingFormPainter* TCommandsListBox::Painter() const {
  return kxBarCustomizingFormPainterOf(FForm ? FForm->BarManager() : nullptr);
}

void TCommandsListBox::MeasureItem(int, int& Height) { Height = kRowHeight; }

void TCommandsListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TkxBarItem* item = Item(Index);
  if (!item) return;
  TCanvas* c = Canvas();
  TColor brush = c->Brush()->Color(), pen = c->Pen()->Color();
  // The painters change the font colour, so each row starts again from the control's own font.
  // Brush and pen colours are saved above and put back after drawing.
  c->Font()->Assign(Font());
  bool selected = State.Contains(odSelected);
  AnsiString caption = StripHotkey(item->Caption());
  const TkxBarCustomizingFormPainter* p = Painter();
  if (dynamic_cast<TkxBarEdit*>(item)) p->DrawEditCommand(c, Rect, selected, caption, item);
  else p->DrawCommand(c, Rect, selected, caption, item);
  c->Brush()->SetColor(brush);
  c->Pen()->SetColor(pen);
  if (State.Contains(odFocused)) p->DrawFocusRect(c, Rect, item);
}

// Fills the part of the client area that no row covers. Five rows of 22 end at 110, so in a list
// 200 high it fills 110 to 200; an empty list is filled completely, and nothing is done when the
// rows reach the bottom.
void TCommandsListBox::FillBelowRows(HDC DC) {
  RECT client;
  GetClientRect(Handle(), &client);
  int count = Items()->Count();
  int bottom = count > 0 ? ItemRect(count - 1).bottom : 0;
  if (count > 0 && TopIndex() > count - 1) bottom = 0;
  if (bottom >= client.bottom) return;
  RECT r{client.left, bottom, client.right, client.bottom};
  TkxBarItem* any = count > 0 ? Item(0) : nullptr;
  TColor color = Painter()->GetBackgroundColor(false, any);
  if (!any && FForm) {
    TkxBarManager* m = FForm->BarManager();
    (void)m;
  }
  FillRectWithColor(DC, r, color);
}

void TCommandsListBox::WMEraseBkgnd(TMessage& Message) {
  FillBelowRows(reinterpret_cast<HDC>(Message.WParam));
  // A result of 1 tells Windows that the background is done. Rows paint their own background, so
  // leaving them out here avoids flicker.
  Message.Result = 1;
}

// The inherited handler paints the rows and ends its paint cycle first, so the area below them
// needs a device context of its own, released again at once.
void TCommandsListBox::WMPaint2(TMessage& Message) {
  TCustomListBox::Dispatch(Message);
  HDC dc = GetDC(Handle());
  FillBelowRows(dc);
  ReleaseDC(Handle(), dc);
}

// The painter draws the focused row's mark itself (none in the flat styles),
// so the list box's own focus rectangle is left out.
void TCommandsListBox::CNDrawItem2(TMessage& Message) {
  // The flag must be set before dispatching, because the inherited handler passes the state on to
  // the drawing code.
  if (auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)) dis->itemState |= ODS_NOFOCUSRECT;
  TCustomListBox::Dispatch(Message);
}

void TCommandsListBox::WMMouseActivate2(TMessage& Message) {
  TCustomListBox::Dispatch(Message);
  // This message carries no mouse position, so the cursor is asked for it. The row under it is
  // selected already at activation, before the button press itself is handled.
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  int i = ItemAtPos(TPoint{p.x, p.y}, true);
  if (i >= 0 && i != ItemIndex()) SetItemIndex(i);
}

void TCommandsListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (FForm) FForm->CommandsMouseDown(Button, Shift, X, Y);
}

void TCommandsListBox::WMRButtonDown2(TWMMouse& Message) {
  TCustomListBox::Dispatch(Message);
  if (FForm) FForm->CommandsRightPress(Message.XPos(), Message.YPos());
}

// The form sees the key first and sets it to zero when it has used it. Otherwise Ctrl+Up would
// move the command and then the list's selection as well.
void TCommandsListBox::KeyDown(Word& Key, TShiftState Shift) {
  if (FForm) FForm->CommandsKeyDown(Key, Shift);
  if (Key) TCustomListBox::KeyDown(Key, Shift);
}

void TCommandsListBox::DblClick() {
  TCustomListBox::DblClick();
  if (FForm) FForm->CommandsDblClick();
}

void TCommandsListBox::DoEnter() {
  TCustomListBox::DoEnter();
  if (ItemIndex() < 0 && Items()->Count() > 0) {
    SetItemIndex(0);
    // Setting ItemIndex from code raises no click, so it is raised by hand to let click handlers
    // react to the new selection.
    Click();
  }
}

// ---------------------------------------------------------------------------
// the page

void TkxBarCustomizingForm::SetupCommandsPage() {
  // The literals are UTF-8 and are converted to ANSI before the lookup, so translations are
  // searched by the ANSI text.
  LabelCategories->SetCaption(uxTranslateString(Utf8ToAnsi(kCategoriesLabel)));
  LabelCommands->SetCaption(uxTranslateString(Utf8ToAnsi(kCommandsLabel)));
  LabelDescription->SetCaption(uxTranslateString(Utf8ToAnsi(kDescriptionLabel)));
  LabelCategories->SetFocusControl(LCategories);
}

// RefreshCategories leaves hidden categories out at run time, so a list row is not a category
// index and must be mapped by the manager. No selection gives -1.
int TkxBarCustomizingForm::SelectedCategory() {
  int row = LCategories ? LCategories->ItemIndex() : -1;
  return row < 0 ? -1 : FBarManager->GetCategoryIndexByVisibleIndex(row);
}

TkxBarItem* TkxBarCustomizingForm::SelectedCommand() { return FCommands ? FCommands->SelectedItem() : nullptr; }

// Rebuilds the list and goes back to the first category, or to none if the list is empty.
// FillCommands is called directly because setting the index raises no click.
void TkxBarCustomizingForm::RefreshCategories() {
  TkxBarManagerCategories* cats = FBarManager->Categories();
  LCategories->Items()->BeginUpdate();
  LCategories->Items()->Clear();
  for (int i = 0; i < cats->Count(); ++i)
    if (Designing() || FBarManager->GetCategoryVisible(i)) LCategories->Items()->Add(cats->Get(i));
  LCategories->Items()->EndUpdate();
  FListRefreshing = true;
  LCategories->SetItemIndex(LCategories->Items()->Count() > 0 ? 0 : -1);
  FListRefreshing = false;
  FillCommands();
}

// Refilling loses the selected row and clears the description. Callers that want to keep a
// selection, such as RefreshCommands and SelectItem, set it again afterwards. Without a category
// the list ends up empty.
void TkxBarCustomizingForm::FillCommands() {
  std::vector<TkxBarItem*> items;
  int category = SelectedCategory();
  if (category >= 0) FBarManager->GetVisibleItemsByCategory(category, items);
  FCommands->Items()->BeginUpdate();
  FCommands->Items()->Clear();
  for (TkxBarItem* item : items) FCommands->Items()->AddObject(item->Caption(), item);
  FCommands->Items()->EndUpdate();
  DescriptionLabel->SetCaption("");
}

// Keeps the selection by position, not by item. If row 4 of five was selected and one command is
// gone, row 3 is selected; an empty list gives -1.
void TkxBarCustomizingForm::RefreshCommands() {
  int row = FCommands->ItemIndex();
  FillCommands();
  int count = FCommands->Items()->Count();
  if (row >= count) row = count - 1;
  FCommands->SetItemIndex(row);
  if (TkxBarItem* item = SelectedCommand()) DescriptionLabel->SetCaption(item->Description());
  FCommands->Invalidate();
}

void TkxBarCustomizingForm::LCategoriesClick(TObject*) { FillCommands(); }

void TkxBarCustomizingForm::LCategoriesKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (!Designing() || !Shift.Empty()) return;
  if (Key == VK_INSERT) CategoriesInsertClick(nullptr);
  else if (Key == VK_DELETE) CategoriesDeleteClick(nullptr);
}

void TkxBarCustomizingForm::LCategoriesMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == mbLeft && Designing()) {
    // At design time a row is dragged to reorder the categories.
    int row = LCategories->ItemAtPos(TPoint{X, Y}, true);
    if (row < 0) return;
    FDraggingCategory = row;
    LCategories->SetDragMode(dmAutomatic);
    LCategories->BeginDrag(false);
    return;
  }
  if (Button != mbRight) return;
  LCategories->SetFocus();
  int row = LCategories->ItemAtPos(TPoint{X, Y}, true);
  if (row >= 0 && row != LCategories->ItemIndex()) {
    // A right press does not move the selection by itself, and setting the index raises no click,
    // so the commands are refilled here before the menu opens.
    LCategories->SetItemIndex(row);
    FillCommands();
  }
  if (Designing() && CategoriesPopupMenu) {
    TPoint p = LCategories->ClientToScreen(TPoint{X, Y});
    CategoriesPopupMenu->Popup(p.x, p.y);
  }
}

// Reordering happens while the mouse moves, not on the drop. Dragging row 1 onto row 3 moves the
// category and its list row at once and makes 3 the dragged row, so the next move starts from
// there.
void TkxBarCustomizingForm::LCategoriesDragOver(TObject*, TObject* Source, int X, int Y, TDragState, bool& Accept) {
  Accept = false;
  if (FDraggingCategory < 0 || !Designing()) return;
  if (auto* drag = dynamic_cast<TDragControlObject*>(Source); drag && drag->Control() != LCategories) return;
  Accept = true;
  int row = LCategories->ItemAtPos(TPoint{X, Y}, true);
  if (row < 0 || row == FDraggingCategory) return;
  // Both indexes are read before the move, since moving a category changes what the rows map to.
  int from = FBarManager->GetCategoryIndexByVisibleIndex(FDraggingCategory);
  int to = FBarManager->GetCategoryIndexByVisibleIndex(row);
  if (from < 0 || to < 0) return;
  FBarManager->Categories()->Move(from, to);
  LCategories->Items()->Move(FDraggingCategory, row);
  LCategories->SetItemIndex(row);
  FDraggingCategory = row;
  FBarManager->DesignerModified();
}

// The order is already final when the drag ends. Setting -1 makes LCategoriesDragOver refuse
// further drags until a new press on a row.
void TkxBarCustomizingForm::LCategoriesEndDrag(TObject*, TObject*, int, int) {
  LCategories->SetDragMode(dmManual);
  FDraggingCategory = -1;
}

void TkxBarCustomizingForm::LCommandsClick(TObject*) {
  FBarManager->SetSelectedItem(nullptr);
  TkxBarItem* item = SelectedCommand();
  DescriptionLabel->SetCaption(item ? item->Description() : AnsiString());
  // Pending paints are carried out now, because CommandsMouseDown goes straight on to DragDetect,
  // which waits in a loop of its own until the mouse moves or the button is released.
  kxBarDispatchPaintMessages();
}

void TkxBarCustomizingForm::CommandsMouseDown(TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft || FCommands->ItemIndex() < 0) return;
  LCommandsClick(nullptr);
  TkxBarItem* item = SelectedCommand();
  if (!item) return;
  POINT p{X, Y};
  ::ClientToScreen(FCommands->Handle(), &p);
  // DragDetect expects screen coordinates, hence the conversion above. A plain click returns false
  // and only selects the command; a real drag hands the item to the manager.
  if (DragDetect(FCommands->Handle(), p)) FBarManager->DragItem(item, nullptr);
}

void TkxBarCustomizingForm::CommandsRightPress(int X, int Y) {
  FCommands->SetFocus();
  int row = FCommands->ItemAtPos(TPoint{X, Y}, true);
  if (row >= 0) FCommands->SetItemIndex(row);
  LCommandsClick(nullptr);
  if (Designing() && CommandsPopupMenu) {
    TPoint p = FCommands->ClientToScreen(TPoint{X, Y});
    CommandsPopupMenu->Popup(p.x, p.y);
  }
}

// Works at design time only. Setting the key to zero marks it as used, so
// TCommandsListBox::KeyDown does not pass it on to the list box.
void TkxBarCustomizingForm::CommandsKeyDown(Word& Key, TShiftState Shift) {
  if (!Designing()) return;
  if (Shift.Contains(ssCtrl) && (Key == VK_UP || Key == VK_DOWN)) {
    MoveCommand(Key == VK_UP ? -1 : 1);
    Key = 0;
  } else if (Shift.Empty() && Key == VK_INSERT) {
    Key = 0;
    CommandsAddClick(nullptr);
  } else if (Shift.Empty() && Key == VK_DELETE) {
    Key = 0;
    CommandsDeleteClick(nullptr);
  }
}

void TkxBarCustomizingForm::CommandsDblClick() {}

// Neighbours in the list need not be neighbours in the manager, which holds the items of other
// categories too. If rows 2 and 3 are items 5 and 9, those two swap places and items 6 to 8 stay
// put. The list rows are swapped as well, so no refill is needed.
void TkxBarCustomizingForm::MoveCommand(int Delta) {
  int row = FCommands->ItemIndex();
  int other = row + Delta;
  if (row < 0 || other < 0 || other >= FCommands->Items()->Count()) return;
  TkxBarItem* a = FCommands->Item(row);
  TkxBarItem* b = FCommands->Item(other);
  int ia = -1, ib = -1;
  for (int i = 0; i < FBarManager->ItemCount(); ++i) {
    if (FBarManager->GetItem(i) == a) ia = i;
    if (FBarManager->GetItem(i) == b) ib = i;
  }
  if (ia < 0 || ib < 0) return;
  FBarManager->ExchangeItems(ia, ib);
  FCommands->Items()->Exchange(row, other);
  FCommands->SetItemIndex(other);
  FBarManager->DesignerModified();
}

void TkxBarCustomizingForm::ItemsChanged() {
  // A repaint is enough for changed captions, because DrawItem reads them from the item and not
  // from the list's strings.
  FCommands->Invalidate();
  TkxBarItem* item = SelectedCommand();
  DescriptionLabel->SetCaption(item ? item->Description() : AnsiString());
  CalcAllCommandsWidths();
}

// Switches to the item's category if another one is shown, or refills the list anyway when Force
// is set. If the category has no row in the list, nothing changes.
void TkxBarCustomizingForm::SelectItem(TkxBarItem* Item, bool Force) {
  if (!Item || FDeleting) return;
  int category = Item->Category();
  if (Force || category != SelectedCategory()) {
    int row = -1;
    for (int i = 0; i < LCategories->Items()->Count(); ++i)
      if (FBarManager->GetCategoryIndexByVisibleIndex(i) == category) row = i;
    if (row < 0) return;
    FListRefreshing = true;
    LCategories->SetItemIndex(row);
    FListRefreshing = false;
    FillCommands();
  }
  // An item that is not listed gives -1, which clears the selection and the description.
  int row = FCommands->Items()->IndexOfObject(Item);
  FCommands->SetItemIndex(row);
  DescriptionLabel->SetCaption(row >= 0 ? Item->Description() : AnsiString());
}

void TkxBarCustomizingForm::ItemDestroyed() {
  // The list holds raw item pointers that drawing follows, so it is rebuilt when an item goes
  // away.
  RefreshCommands();
  if (Designing()) RefreshAllCommands();
}

void TkxBarCustomizingForm::CategoryChanged(TkxBarItem* Item) {
  // The second test catches an item that has just left the shown category: its category no longer
  // matches, but its row is still in the list.
  if (Item && (Item->Category() == SelectedCategory() || FCommands->Items()->IndexOfObject(Item) >= 0))
    RefreshCommands();
}
