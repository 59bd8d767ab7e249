// The owner-drawn push button: a platform push button that paints itself with
// the look-and-feel painters in five states, shows a glyph beside its caption
// (laid out as on a bitmap button), carries a drop-down menu on the whole
// button or on a separate arrow part, keeps per-state colours and tracks the
// mouse for its hot look.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "framework/uxgraphics.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxpainters.h"
#include "framework/uxtimers.h"
#include "platform/controls/buttons.h"
#include "platform/controls/imglist.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"

// Private messages of the drop-down menu: posted to leave the mouse or key
// handler before the menu runs, and to end the menu's state afterwards.
constexpr UINT UXM_DROPDOWNPOPUPMENU = 0x812C;
constexpr UINT UXM_CLOSEUPPOPUPMENU = 0x812D;

// Width of the arrow part of a uxbkDropDownButton and how far the main part
// stops short of the right edge (the two overlap by 2 pixels).
constexpr int uxDropDownButtonWidth = 15;
constexpr int uxDropDownButtonMainIndent = 13;

enum TuxButtonKind { uxbkStandard, uxbkDropDown, uxbkDropDownButton };
PV_ENUM_NAMES(TuxButtonKind, "uxbkStandard uxbkDropDown uxbkDropDownButton")

// The colour indexes of a button; the set of assigned ones is written with
// the numbers themselves.
enum TuxButtonColorIndex { uxbciDefault, uxbciNormal, uxbciHot, uxbciPressed, uxbciDisabled };
PV_ENUM_NAMES(TuxButtonColorIndex, "0 1 2 3 4")
using TuxButtonAssignedColors = TSet<TuxButtonColorIndex>;

class TuxCustomButton;

// ---- colours ----

class TuxButtonColors : public TPersistent {
  PV_CLASS(TuxButtonColors, TPersistent)
 public:
  explicit TuxButtonColors(TuxCustomButton* AOwner);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;

  TColor Color(int Index) const { return FColors[std::size_t(Index)]; }
  // clNone and clDefault unassign the colour; another value is stored and
  // assigned. The button repaints either way.
  void SetColor(int Index, TColor Value);
  TuxButtonAssignedColors AssignedColors() const { return FAssignedColors; }
  // Takes effect only while the button is being designed.
  void SetAssignedColors(TuxButtonAssignedColors Value);
  bool IsColorStored(int Index) const { return FAssignedColors.Contains(TuxButtonColorIndex(Index)); }
  bool IsAnyColorAssigned() const { return !FAssignedColors.Empty(); }
  // The colour a state paints with: its own when assigned; else Normal takes
  // Default, and every other state Normal (clDefault: the painter's own).
  TColor GetColorByState(TuxButtonState State) const;

  // per index, for the published properties
  TColor Default() const { return Color(uxbciDefault); }
  void SetDefault(TColor Value) { SetColor(uxbciDefault, Value); }
  TColor Normal() const { return Color(uxbciNormal); }
  void SetNormal(TColor Value) { SetColor(uxbciNormal, Value); }
  TColor Hot() const { return Color(uxbciHot); }
  void SetHot(TColor Value) { SetColor(uxbciHot, Value); }
  TColor Pressed() const { return Color(uxbciPressed); }
  void SetPressed(TColor Value) { SetColor(uxbciPressed, Value); }
  TColor Disabled() const { return Color(uxbciDisabled); }
  void SetDisabled(TColor Value) { SetColor(uxbciDisabled, Value); }

 private:
  void Changed();
  TuxCustomButton* FButton;
  std::array<TColor, 5> FColors;
  TuxButtonAssignedColors FAssignedColors;
};

// ---- the glyph image cache ----

// An image list of one cell size whose slots are handed out and taken back
// without removing images.
class TuxGlyphList : public TImageList {
  PV_CLASS(TuxGlyphList, TImageList)
 public:
  TuxGlyphList(int AWidth, int AHeight);
  // Puts the image into the first free slot (a new one when none is free),
  // masked by MaskColor; returns the slot.
  int AddMaskedImage(TBitmap* Image, TColor MaskColor);
  void ReleaseIndex(int Index);
  int UsedCount() const { return FUsedCount; }
  bool IsUsed(int Index) const { return Index >= 0 && Index < int(FUsed.size()) && FUsed[std::size_t(Index)]; }

 private:
  std::vector<bool> FUsed;
  int FUsedCount = 0;
};

// The process's glyph lists, one per cell size; exists while any button glyph does.
class TuxGlyphCache {
 public:
  ~TuxGlyphCache();
  // The list of that cell size (searched from the newest), made when missing.
  TuxGlyphList* GetList(int AWidth, int AHeight);
  // Frees the list once its last slot came back.
  void ReturnList(TuxGlyphList* List);
  int ListCount() const { return int(FLists.size()); }
  bool Empty() const { return FLists.empty(); }

 private:
  std::vector<TuxGlyphList*> FLists;
};

// The cache while it exists (nullptr otherwise).
TuxGlyphCache* uxGlyphCache();

// ---- the glyph ----

class TuxButtonGlyph : public TObject {
  PV_CLASS(TuxButtonGlyph, TObject)
 public:
  explicit TuxButtonGlyph(TuxCustomButton* AButton);
  ~TuxButtonGlyph() override;

  TBitmap* Glyph() const { return FOriginal.get(); }
  // Copies the bitmap; a strip of square cells sets NumGlyphs (1 past 4).
  void SetGlyph(TBitmap* Value);
  int NumGlyphs() const { return FNumGlyphs; }
  // Values above 4 become 4; 0 (and below) is ignored.
  void SetNumGlyphs(int Value);
  TColor TransparentColor() const { return FTransparentColor; }
  // The cached image of a strip state (-1 while not made) and its list.
  int ImageIndex(TButtonState State) const { return FIndexes[std::size_t(State)]; }
  TuxGlyphList* GlyphList() const { return FGlyphList; }
  // The strip state that a button state shows.
  TButtonState StripState(TuxButtonState State) const;
  // Makes (once) and returns the cached image of a button state; -1 without a glyph.
  int CreateButtonGlyph(TuxButtonState State);
  // The cell size; (0, 0) without a glyph.
  TSize GlyphSize() const;

  // Lays out and draws the glyph and caption in Client (see the layout rules
  // in the .cpp); returns the rectangle the caption was drawn in.
  TRect Draw(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const AnsiString& Caption,
             TButtonLayout Layout, int Margin, int Spacing, TuxButtonState State, UINT BiDiFlags, bool WordWrap);
  // The layout alone: the glyph's top-left and the caption's rectangle.
  void CalcButtonLayout(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const AnsiString& Caption,
                        TButtonLayout Layout, int Margin, int Spacing, TPoint& GlyphPos, TRect& TextBounds,
                        UINT BiDiFlags, bool WordWrap);
  // Gives every cached image back.
  void Invalidate();

 private:
  void GlyphChanged(TObject* Sender);
  bool UsesWordBreak(bool WordWrap) const;
  TuxCustomButton* FButton;
  std::unique_ptr<TBitmap> FOriginal;
  int FNumGlyphs = 1;
  TColor FTransparentColor = clOlive;
  TuxGlyphList* FGlyphList = nullptr;
  std::array<int, 4> FIndexes{-1, -1, -1, -1};
};

// ---- the button ----

using TuxButtonDropDownMenuPopupEvent =
    TEvent<void(TObject* Sender, TPopupMenu*& APopupMenu, bool& AHandled)>;
using TuxButtonGetDrawParamsEvent =
    TEvent<void(TuxCustomButton* Sender, TuxButtonState AState, TColor& AColor, TFont* AFont)>;

class TuxCustomButton : public TButton, public IuxMouseTrackingCaller {
  PV_CLASS(TuxCustomButton, TButton)
 public:
  explicit TuxCustomButton(TComponent* AOwner);
  ~TuxCustomButton() override;

  TuxButtonColors* Colors() const { return FColors.get(); }
  void SetColors(TuxButtonColors* Value) { FColors->Assign(Value); }
  TBitmap* Glyph() const { return FGlyph->Glyph(); }
  void SetGlyph(TBitmap* Value);
  TuxButtonGlyph* ButtonGlyph() const { return FGlyph.get(); }
  TuxButtonKind Kind() const { return FKind; }
  void SetKind(TuxButtonKind Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  TuxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TuxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  int Margin() const { return FMargin; }
  // -1 and above.
  void SetMargin(int Value);
  int NumGlyphs() const { return FGlyph->NumGlyphs(); }
  void SetNumGlyphs(int Value);
  TPopupAlignment PopupAlignment() const { return FPopupAlignment; }
  void SetPopupAlignment(TPopupAlignment Value) { FPopupAlignment = Value; }
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  bool UseSystemPaint() const { return FUseSystemPaint; }
  void SetUseSystemPaint(bool Value) { FUseSystemPaint = Value; }
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  // A TPopupMenu or a component offering the pop-up-menu interface; anything
  // else is stored as none.
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);

  TuxButtonDropDownMenuPopupEvent OnDropDownMenuPopup;
  TuxButtonGetDrawParamsEvent OnGetDrawParams;

  void Click() override;
  void CreateParams(TCreateParams& Params) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TPopupMenu* GetPopupMenu() override;

  // The mouse-tracking caller's call: the button hears CM_MOUSELEAVE.
  void MouseLeave() override;

  virtual bool DoDropDownMenuPopup(TPopupMenu*& APopupMenu);
  virtual bool DoShowPopupMenu(TComponent* Menu, int X, int Y);
  virtual TClass GetGlyphClass();
  virtual TuxLookAndFeelPainterClass GetPainterClass();
  virtual bool UsesSystemPaint() { return false; }
  virtual void GetOptimalSize(TSize& Size);

  // state, for drawing and tests
  bool IsHot() const { return FIsMouseInside; }
  bool IsMenuVisible() const { return FIsMenuVisible; }
  bool IsLockDown() const { return FLockDown; }
  bool IsDefaultStyle() const { return FIsDefaultStyle; }
  // The part a client point hits: the arrow part of uxbkDropDownButton.
  bool IsOnDropDownPart(const TPoint& P);
  // Whether the hot look may follow the mouse now.
  bool IsHotTrackingAllowed();
  // The state the button paints in from its flags.
  TuxButtonState GetButtonState();
  // Drops the menu down (lock-down set, the private message posted).
  void DropDown();

 protected:
  void SetButtonStyle(bool ADefault) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Up or Down with Alt or Shift on a button with an arrow part.
  bool IsDropDownKey(Word Key, TShiftState Shift) const;
  // Draws the whole button onto Canvas in the current flags.
  void DrawButton(const TRect& Client);

  void CNDrawItem(TMessage& Message);
  void CNMeasureItem(TMessage& Message);
  void CNKeyDown(TWMKey& Message);
  void CNSysKeyDown(TWMKey& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMLButtonDown(TWMMouse& Message);
  void WMLButtonDblClk(TWMMouse& Message);
  void WMMouseMove(TWMMouse& Message);
  void WMCaptureChanged(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void WMDestroy(TMessage& Message);
  void UXMDropDownPopupMenu(TMessage& Message);
  void UXMCloseUpPopupMenu(TMessage& Message);

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CN_DRAWITEM, TMessage, CNDrawItem)
    PV_MESSAGE_HANDLER(CN_MEASUREITEM, TMessage, CNMeasureItem)
    PV_MESSAGE_HANDLER(CN_KEYDOWN, TWMKey, CNKeyDown)
    PV_MESSAGE_HANDLER(CN_SYSKEYDOWN, TWMKey, CNSysKeyDown)
    PV_MESSAGE_HANDLER(CM_MOUSEENTER, TMessage, CMMouseEnter)
    PV_MESSAGE_HANDLER(CM_MOUSELEAVE, TMessage, CMMouseLeave)
    PV_MESSAGE_HANDLER(CM_ENABLEDCHANGED, TMessage, CMEnabledChanged)
    PV_MESSAGE_HANDLER(CM_FONTCHANGED, TMessage, CMFontChanged)
    PV_MESSAGE_HANDLER(CM_TEXTCHANGED, TMessage, CMTextChanged)
    PV_MESSAGE_HANDLER(WM_ERASEBKGND, TMessage, WMEraseBkgnd)
    PV_MESSAGE_HANDLER(WM_LBUTTONDOWN, TWMMouse, WMLButtonDown)
    PV_MESSAGE_HANDLER(WM_LBUTTONDBLCLK, TWMMouse, WMLButtonDblClk)
    PV_MESSAGE_HANDLER(WM_MOUSEMOVE, TWMMouse, WMMouseMove)
    PV_MESSAGE_HANDLER(WM_CAPTURECHANGED, TMessage, WMCaptureChanged)
    PV_MESSAGE_HANDLER(WM_CONTEXTMENU, TMessage, WMContextMenu)
    PV_MESSAGE_HANDLER(WM_DESTROY, TMessage, WMDestroy)
    PV_MESSAGE_HANDLER(UXM_DROPDOWNPOPUPMENU, TMessage, UXMDropDownPopupMenu)
    PV_MESSAGE_HANDLER(UXM_CLOSEUPPOPUPMENU, TMessage, UXMCloseUpPopupMenu)
  END_MESSAGE_MAP(TButton)

  void LookAndFeelChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues ChangedValues);
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }

  std::unique_ptr<TuxButtonGlyph> FGlyph;
  std::unique_ptr<TuxButtonColors> FColors;
  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TuxCanvas> FCanvas;
  std::unique_ptr<TuxLookAndFeel> FLookAndFeel;
  TuxButtonKind FKind = uxbkStandard;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  TPopupAlignment FPopupAlignment = paLeft;
  bool FUseSystemPaint = false;
  TPopupMenu* FDropDownMenu = nullptr;
  TComponent* FPopupMenu = nullptr;
  // drawing and menu state
  bool FIsPressed = false;
  bool FIsFocused = false;
  bool FIsDefaultStyle = false;
  bool FLockDown = false;
  bool FIsMenuVisible = false;
  bool FIsMouseInside = false;
  bool FIsMouseClick = false;
  // Cleared when the button is freed, so code after a menu or a handler
  // knows whether the button still exists.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TuxButton : public TuxCustomButton {
  PV_CLASS(TuxButton, TuxCustomButton)
 public:
  explicit TuxButton(TComponent* AOwner) : TuxCustomButton(AOwner) {}
};

// Registers the button classes and their published properties (once).
void uxInitButtons();
