// The data navigator: a row of up to fifteen small buttons that move through
// the records of a data source and edit them. The row draws nothing on its
// own: an owner (IuxNavigatorOwner) gives it a rectangle, a canvas, a control
// and a look and feel, and a data source (IuxNavigatorDataSource) decides
// which buttons are enabled and carries out their actions.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "framework/uxgraphics.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxtimers.h"
#include "platform/classes/classes.h"
#include "platform/controls/controls.h"
#include "platform/controls/imglist.h"

// Button indexes, in their fixed order.
enum TuxNavigatorButtonIndex {
  // The values serve as positions in the button array, the default hint table and the default
  // glyph strip, and are passed to the data source as action codes. Reordering them means changing
  // all of those together.
  NBDI_FIRST, NBDI_PRIORPAGE, NBDI_PRIOR, NBDI_NEXT, NBDI_NEXTPAGE, NBDI_LAST, NBDI_INSERT, NBDI_DELETE,
  NBDI_EDIT, NBDI_POST, NBDI_CANCEL, NBDI_REFRESH, NBDI_SAVEBOOKMARK, NBDI_GOTOBOOKMARK, NBDI_FILTER
};
// Must equal the number of enumerators above, as it sizes the arrays and bounds the loops over
// them.
constexpr int NavigatorButtonCount = 15;

// What changed, for IuxNavigatorOwner::NavigatorChanged.
enum TuxNavigatorChangeType { nctProperties = 0, nctLayout = 1, nctSize = 2 };

class TuxCustomNavigatorButtons;
class TuxNavigatorControlNotifier;

// What a row needs from its host. The button set reports changes through it, and the view info
// reads geometry, canvas and state from it at each use, so the answers may change between calls.
class IuxNavigatorOwner {
 public:
  virtual ~IuxNavigatorOwner() = default;
  // Receives a TuxNavigatorChangeType value. Setters that alter what the row shows call
  // RefreshNavigator as well, so this one tells the host what kind of change it was.
  virtual void NavigatorChanged(int ChangeType) = 0;
  // In the coordinates of the control: the same rectangle is used for layout, hit testing and
  // invalidation.
  virtual TRect GetNavigatorBounds() = 0;
  virtual TuxCustomNavigatorButtons* GetNavigatorButtons() = 0;
  virtual TCanvas* GetNavigatorCanvas() = 0;
  // May be null; buttons then count as disabled, nothing is invalidated and no hint appears.
  virtual TWinControl* GetNavigatorControl() = 0;
  virtual bool GetNavigatorFocused() = 0;
  // May be null while the owner is being destroyed. Layout and selection updates then leave things
  // as they are.
  virtual TuxLookAndFeel* GetNavigatorLookAndFeel() = 0;
  // The component that owns the set in the persistence sense and that is told when the image list
  // is freed.
  virtual TComponent* GetNavigatorOwner() = 0;
  virtual bool GetNavigatorShowHint() = 0;
  virtual bool GetNavigatorTabStop() = 0;
  // Called after a built-in button action has run, when the data position or edit state may have
  // moved.
  virtual void NavigatorStateChanged() = 0;
  virtual void RefreshNavigator() = 0;
};

// The data side of the row. The state queries decide which buttons are enabled, and a click
// without a handler that claims it ends in DoAction.
class IuxNavigatorDataSource {
 public:
  virtual ~IuxNavigatorDataSource() = default;
  virtual bool CanDelete() = 0;
  virtual bool CanEdit() = 0;
  virtual bool CanInsert() = 0;
  virtual bool IsActive() = 0;
  virtual bool IsBof() = 0;
  virtual bool IsBookmarkAvailable() = 0;
  virtual bool IsEditing() = 0;
  virtual bool IsEof() = 0;
  virtual void ClearBookmark() = 0;
  // Takes a TuxNavigatorButtonIndex value.
  virtual void DoAction(int ButtonIndex) = 0;
  virtual TuxNavigatorControlNotifier* GetNotifier() = 0;
  virtual bool IsActionSupported(int ButtonIndex) = 0;
};

// Navigators that refresh together when the grid's data or state changes.
class TuxNavigatorControlNotifier : public TObject {
  PV_CLASS(TuxNavigatorControlNotifier, TObject)
 public:
  TuxNavigatorControlNotifier() = default;
  void RefreshNavigators();
  int NavigatorCount() const { return int(FList.size()); }

 private:
  // Plain pointers that are not owned, so an owner must be out of the list before it is destroyed.
  std::vector<IuxNavigatorOwner*> FList;
};

// One button's settings, without position or mouse state, which belong to the view info. It
// reaches the host through its set, so neither may be gone when a setter runs.
class TuxNavigatorButton : public TPersistent {
  PV_CLASS(TuxNavigatorButton, TPersistent)
 public:
  TuxNavigatorButton(TuxCustomNavigatorButtons* AButtons, int AIndex);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value);
  int Index() const { return FIndex; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool IsVisibleStored() const { return FVisibleAssigned; }
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value);
  TuxCustomNavigatorButtons* Buttons() const { return FButtons; }

  void Click();
  // The enabled state and hint the row shows.
  bool GetInternalEnabled();
  AnsiString GetInternalHint();
  // The glyph's list and index, and its size.
  TCustomImageList* GetImages();
  int GetImageIndex();
  TSize GetImageSize();

 private:
  IuxNavigatorOwner* NavOwner() const;
  bool FEnabled = true;
  AnsiString FHint;
  int FIndex;
  // A negative value selects the default glyph for the button's index, even when the set has its
  // own image list.
  int FImageIndex = -1;
  // Records that Visible was assigned, not what it was set to, and controls whether the property
  // is stored.
  bool FVisibleAssigned = false;
  bool FVisible = true;
  TNotifyEvent FOnClick;
  TuxCustomNavigatorButtons* FButtons;
};

using TuxNavigatorButtonClickEvent = TEvent<void(TObject* Sender, int AButtonIndex, bool& ADone)>;

// Owns the fixed set of buttons and the settings they share. Descendants supply the actions, the
// enabled rules and the hints by overriding the virtual methods; here an action does nothing.
class TuxCustomNavigatorButtons : public TPersistent {
  PV_CLASS(TuxCustomNavigatorButtons, TPersistent)
 public:
  explicit TuxCustomNavigatorButtons(IuxNavigatorOwner* AOwner);
  ~TuxCustomNavigatorButtons() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;

  IuxNavigatorOwner* NavigatorOwner() const { return FOwner; }
  // The index isn't checked and must lie from 0 to 14. The set keeps ownership of the result.
  TuxNavigatorButton* Buttons(int Index) const { return FButtons[std::size_t(Index)].get(); }
  // Assigns into the existing button.
  void SetButtons(int Index, TuxNavigatorButton* Value) { Buttons(Index)->Assign(Value); }
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value);
  // Takes the present ConfirmDelete as the set's own default, which a
  // description leaves out (a grid view makes its set without confirmation).
  void RecordDefaults() { FDefaultConfirmDelete = FConfirmDelete; }
  bool IsConfirmDeleteStored() const { return FConfirmDelete != FDefaultConfirmDelete; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  const TuxNavigatorButtonClickEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const TuxNavigatorButtonClickEvent& Value);
  // The owner component heard that Component goes away (clears Images).
  void Notification(TComponent* AComponent, TOperation Operation);

  virtual void DoButtonClick(int Index);
  virtual bool IsButtonEnabled(int Index);
  virtual AnsiString GetButtonHint(int Index);
  virtual void ReleaseBookmark() {}
  int VisibleCount() const;

 protected:
  void ImageListChange(TObject* Sender);

 private:
  // Not owned. The setters call through it directly, so it must be valid whenever a property
  // changes.
  IuxNavigatorOwner* FOwner;
  std::array<std::unique_ptr<TuxNavigatorButton>, NavigatorButtonCount> FButtons;
  // Not owned; null means the default glyphs. Change it through SetImages only, which also moves
  // the change link.
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  bool FConfirmDelete = true;
  // Compared with FConfirmDelete to decide on storing. If a host sets false and calls
  // RecordDefaults, false is left out and true is written.
  bool FDefaultConfirmDelete = true;
  TuxNavigatorButtonClickEvent FOnButtonClick;
};

using TuxNavigatorGetDataSourceEvent = TEvent<void(IuxNavigatorDataSource*& DataSource)>;

// A set driven by a data source, which it asks its host for through OnGetDataSource whenever it
// needs one.
class TuxNavigatorControlButtons : public TuxCustomNavigatorButtons {
  PV_CLASS(TuxNavigatorControlButtons, TuxCustomNavigatorButtons)
 public:
  explicit TuxNavigatorControlButtons(IuxNavigatorOwner* AOwner) : TuxCustomNavigatorButtons(AOwner) {}
  void DoButtonClick(int Index) override;
  bool IsButtonEnabled(int Index) override;
  void ReleaseBookmark() override;
  // The handler puts the source into the reference parameter; leaving it null disables the whole
  // row.
  TuxNavigatorGetDataSourceEvent OnGetDataSource;

  // one property per button
#define PV_NAV_BUTTON(Name, I)                                   \
  TuxNavigatorButton* Name() const { return Buttons(I); }       \
  void Set##Name(TuxNavigatorButton* Value) { SetButtons(I, Value); }
  // Each use makes a getter and a setter for one index. The setter copies the values into the
  // existing button and does not take over the object passed in.
  PV_NAV_BUTTON(First, NBDI_FIRST)
  PV_NAV_BUTTON(PriorPage, NBDI_PRIORPAGE)
  PV_NAV_BUTTON(Prior, NBDI_PRIOR)
  PV_NAV_BUTTON(Next, NBDI_NEXT)
  PV_NAV_BUTTON(NextPage, NBDI_NEXTPAGE)
  PV_NAV_BUTTON(Last, NBDI_LAST)
  PV_NAV_BUTTON(Insert, NBDI_INSERT)
  PV_NAV_BUTTON(Delete, NBDI_DELETE)
  PV_NAV_BUTTON(Edit, NBDI_EDIT)
  PV_NAV_BUTTON(Post, NBDI_POST)
  PV_NAV_BUTTON(Cancel, NBDI_CANCEL)
  PV_NAV_BUTTON(Refresh, NBDI_REFRESH)
  PV_NAV_BUTTON(SaveBookmark, NBDI_SAVEBOOKMARK)
  PV_NAV_BUTTON(GotoBookmark, NBDI_GOTOBOOKMARK)
  PV_NAV_BUTTON(Filter, NBDI_FILTER)
#undef PV_NAV_BUTTON

 private:
  IuxNavigatorDataSource* GetDataSource();
};

// Layout record of one visible button: its place and the enabled state and hint as last read.
// Records are reused for other buttons when visibility changes, so hold on to the Button pointer,
// not to the record.
class TuxNavigatorButtonViewInfo {
 public:
  TuxNavigatorButton* Button = nullptr;
  TRect Bounds{};
  bool Enabled = true;
  AnsiString Hint;
};

// The visible side of the row: layout, painting, hot, pressed and focused state, repeat clicks and
// hints. The host forwards mouse events and paint requests to it in the coordinates of the
// navigator bounds.
class TuxNavigatorViewInfo : public TObject {
  PV_CLASS(TuxNavigatorViewInfo, TObject)
 public:
  TuxNavigatorViewInfo(IuxNavigatorOwner* AOwner, bool AIsInplace);
  ~TuxNavigatorViewInfo() override;

  void Calculate(int& Width, int& Height, bool AddImageHeight);
  void Recalculate();
  // Costs nothing by itself: the layout is redone at the next paint, mouse press or mouse move,
  // however many changes came before.
  void MakeDirty() { FIsDirty = true; }
  bool IsDirty() const { return FIsDirty; }
  void MouseDown(int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp(int X, int Y);
  void Paint();
  void UpdateButtonsEnabled();

  int ButtonCount() const { return int(FButtons.size()); }
  TuxNavigatorButtonViewInfo* Buttons(int Index) const { return FButtons[std::size_t(Index)].get(); }
  TuxNavigatorButtonViewInfo* HotButton() const { return FHotButton; }
  TuxNavigatorButtonViewInfo* PressedButton() const { return FPressedButton; }
  TuxNavigatorButtonViewInfo* FocusedButton();
  TuxNavigatorButtonViewInfo* GetButtonAt(int X, int Y);
  TuxButtonState GetButtonState(TuxNavigatorButtonViewInfo* Button);
  bool Selected() const { return FSelected; }
  TuxTimer* PressTimer() const { return FPressTimer.get(); }
  TuxTimer* HintTimer() const { return FHintTimer.get(); }
  THintWindow* HintWindow() const { return FHintWindow.get(); }
  bool HintShowing() const { return FHintShowing; }
  // The short part (before "|") of the hot button's hint.
  AnsiString HintText();
  void ShowHint(bool CheckShowing);
  void HideHint();

 private:
  TuxNavigatorButtonViewInfo* FindButton(TuxNavigatorButton* Button);
  void InvalidateButton(TuxNavigatorButtonViewInfo* Button);
  void DoPressTimer(TObject* Sender);
  void DoHintTimer(TObject* Sender);
  void UpdateSelected();
  void PaintButton(TuxNavigatorButtonViewInfo* Button, int Position);

  IuxNavigatorOwner* FOwner;
  bool FIsDirty = true;
  // True when the row is drawn within its owner's own canvas. Painting then fills the bounds first
  // and excludes them from the clip at the end.
  bool FIsInplace;
  // Holds visible buttons only, from left to right, so a position here is not a button index: with
  // First hidden, Prior page is at 0.
  std::vector<std::unique_ptr<TuxNavigatorButtonViewInfo>> FButtons;
  // Points into FButtons, as does FPressedButton; Calculate sets both again whenever it rebuilds
  // the records.
  TuxNavigatorButtonViewInfo* FHotButton = nullptr;
  TuxNavigatorButtonViewInfo* FPressedButton = nullptr;
  // Refers to the button itself rather than its record, so the choice outlives a new layout and
  // returns if the button is hidden and shown again.
  TuxNavigatorButton* FFocusedButton = nullptr;
  std::unique_ptr<THintWindow> FHintWindow;
  bool FHintShowing = false;
  std::unique_ptr<TuxTimer> FHintTimer;
  std::unique_ptr<TuxTimer> FPressTimer;
  std::unique_ptr<TuxCanvas> FCanvas;
  // The border state last requested by UpdateSelected, kept so that only a real change causes a
  // repaint.
  bool FSelected = false;
};

// The default glyphs (12 x 11, image i for button i); made on first use.
TCustomImageList* uxNavigatorDefaultImages();
// The visible height of the current cursor below its hot spot.
int uxGetCursorVisibleHeight();
// Registers the classes and their properties for persistence; further calls do nothing.
void uxInitNavigator();
// Frees the shared default glyphs, so no row may still be painting with them.
void uxDoneNavigator();
