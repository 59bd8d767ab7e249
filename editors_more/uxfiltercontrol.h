// The filter builder: an owner-drawn control that shows a filter criteria tree
// as an indented list of rows (groups with a Boolean operator, conditions with
// an item, an operator and values) and turns the rows back into criteria.
//
// The control never edits its linked component's criteria directly: it keeps
// its own criteria object, builds rows from it, lets the rows change, and
// writes the rows back when the filter is built, saved or read out.
#pragma once
#include <bitset>
#include <memory>
#include <vector>

#include "data/uxdatastorage.h"
#include "data/uxfilter.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxformats.h"
#include "framework/uxcontrols.h"
#include "framework/uxtimers.h"
#include "platform/rtl/exceptions.h"

class TPopupMenu;
class TMenuItem;

class TuxComboBox;
class TuxCustomEdit;
class TuxCustomEditData;
class TuxCustomEditProperties;
class TuxCustomEditStyle;
class TuxCustomEditViewInfo;
class TuxInplaceEditList;
class TuxTextEditProperties;
class TuxCustomFilterControl;
class TuxGroupViewInfo;
class TuxConditionViewInfo;

// The builder's operator codes and sets, the operator kinds and texts and the
// control's error come with the filter-value edit helpers.

// Whether a condition with this operator shows values (0 counts as having them).
bool uxFilterOperatorHasValues(TuxFilterBuilderOperator Op);
// "AND", "OR", "NOT AND", "NOT OR", translated.
AnsiString uxGetFilterControlBoolOperatorText(int Kind);

// ---------------------------------------------------------------------------
// The link: what the builder edits (a grid view implements it).

class IuxFilterControl {
 public:
  virtual ~IuxFilterControl() = default;
  virtual AnsiString GetCaption(int Index) = 0;
  virtual int GetCount() = 0;
  virtual TuxFilterCriteria* GetCriteria() = 0;
  // Opaque: the builder compares links for identity and stores them.
  virtual TObject* GetItemLink(int Index) = 0;
  virtual AnsiString GetFieldName(int Index) = 0;
  virtual TuxCustomEditProperties* GetProperties(int Index) = 0;
  virtual TuxValueTypeClass GetValueType(int Index) = 0;
};

// Sets the component a filter builder edits (the filter builder dialog uses it).
class IuxFilterControlLinkTarget {
 public:
  virtual ~IuxFilterControlLinkTarget() = default;
  virtual void SetLinkComponent(TComponent* Value) = 0;
};

// ---------------------------------------------------------------------------
// The builder's own criteria: item links travel as stream identifiers unchanged.

class TuxFilterControlCriteria : public TuxFilterCriteria {
  PV_CLASS(TuxFilterControlCriteria, TuxFilterCriteria)
 public:
  TuxFilterControlCriteria() = default;
  explicit TuxFilterControlCriteria(TuxCustomFilterControl* AControl) : FControl(AControl) {}
  int GetIDByItemLink(TObject* ItemLink) override;
  TObject* GetItemLinkByID(int ID) override;
  TuxFilterCriteriaItemClass GetItemClass() override;
  // A value the value type of the link's item converts.
  bool IsItemValueValid(TuxFilterCriteriaItem* Item, const Variant& Value) override;
  // A condition of the builder shows one value where one belongs.
  bool IsItemValueListAllowed(TuxFilterCriteriaItem*) override { return false; }
  void AssignEvents(TPersistent*) override {}
  TuxCustomFilterControl* Control() const { return FControl; }

 private:
  TuxCustomFilterControl* FControl = nullptr;
};

class TuxFilterControlCriteriaItem : public TuxFilterCriteriaItem {
  PV_CLASS(TuxFilterControlCriteriaItem, TuxFilterCriteriaItem)
 public:
  using TuxFilterCriteriaItem::TuxFilterCriteriaItem;
  void GetDataValue(int, Variant& V) override { V = Null(); }
  void GetFieldCaption(AnsiString& S) override;
  void GetFieldName(AnsiString& S) override;
  TuxFilterOperatorClass GetOperatorClass() override;
  // The position of the item's link among the link's items, -1 when none.
  int ItemIndex();

 private:
  TuxCustomFilterControl* Control() const;
};

// ---------------------------------------------------------------------------
// Rows

enum TuxFilterControlPart : Byte {
  fcpNone, fcpButton, fcpBoolOperator, fcpItem, fcpOperator, fcpValue, fcpAddCondition, fcpAddValue
};

// What the control is busy with: a row menu, one of the drop-down lists, or a
// value editor.
enum TuxFilterControlBusy : Byte {
  fcbNone, fcbMenu, fcbItemList, fcbBoolOperatorList, fcbOperatorList, fcbValueEditor
};

class TuxCustomRowViewInfo;

struct TuxFilterControlHitInfo {
  TuxFilterControlPart HitTest = fcpNone;
  TPoint Point{0, 0};
  TShiftState Shift;
  TuxCustomRowViewInfo* Row = nullptr;
  int ValueIndex = -1;
};

class TuxCustomRowViewInfo : public TObject {
  PV_CLASS(TuxCustomRowViewInfo, TObject)
 public:
  TuxCustomRowViewInfo(TuxCustomFilterControl* AControl, TuxGroupViewInfo* AParent,
                       TuxCustomFilterCriteriaItem* ACriteriaItem);
  // Removes the row from its parent's child list.
  ~TuxCustomRowViewInfo() override;

  virtual int GetWidth();
  virtual void Calculate(const TRect& ARowRect);
  virtual void GetHitTestInfo(const TPoint& P, TuxFilterControlHitInfo& HitInfo);
  virtual bool IsComplete() { return true; }
  virtual bool IsGroup() const { return false; }

  TuxCustomFilterControl* Control() const { return FControl; }
  TuxGroupViewInfo* Parent() const { return FParent; }
  TuxCustomFilterCriteriaItem* CriteriaItem() const { return FCriteriaItem; }
  int Level() const { return FLevel; }
  int Indent() const { return FIndent; }
  // Whether this row is the last child of its parent (the root counts as last).
  bool IsLast() const;

  TuxButtonState ButtonState = uxbsNormal;
  AnsiString ButtonText;
  TRect ButtonRect{};
  TRect RowRect{};

 protected:
  // The text rectangle at Left, text extent + 2 each way, centred in the row.
  TRect PlaceText(TFont* Font, const AnsiString& Text, int Left);

 private:
  friend class TuxGroupViewInfo;
  TuxCustomFilterControl* FControl;
  TuxGroupViewInfo* FParent;
  TuxCustomFilterCriteriaItem* FCriteriaItem;
  int FLevel = 0;
  int FIndent = 0;
};

class TuxGroupViewInfo : public TuxCustomRowViewInfo {
  PV_CLASS(TuxGroupViewInfo, TuxCustomRowViewInfo)
 public:
  TuxGroupViewInfo(TuxCustomFilterControl* AControl, TuxGroupViewInfo* AParent,
                   TuxFilterCriteriaItemList* ACriteriaItem);
  // Frees the children first.
  ~TuxGroupViewInfo() override;

  int GetWidth() override;
  void Calculate(const TRect& ARowRect) override;
  void GetHitTestInfo(const TPoint& P, TuxFilterControlHitInfo& HitInfo) override;
  bool IsGroup() const override { return true; }

  int Count() const { return static_cast<int>(FRows.size()); }
  TuxCustomRowViewInfo* Rows(int Index) const { return FRows[Index]; }
  // Frees every child row.
  void ClearChildren();
  TuxFilterGroupOperator BoolOperator() const { return FBoolOperator; }
  void SetBoolOperator(TuxFilterGroupOperator Value);

  AnsiString Caption;
  AnsiString BoolOperatorText;
  TRect BoolOperatorRect{};
  TRect CaptionRect{};

 private:
  friend class TuxCustomRowViewInfo;
  std::vector<TuxCustomRowViewInfo*> FRows;  // owned
  TuxFilterGroupOperator FBoolOperator = fgoAnd;
};

struct TuxValueInfo {
  Variant Value = Null();
  AnsiString ValueText;
  TRect ValueRect{};
  // How the value is drawn: the view info of an in-place editor of the
  // condition's kind, calculated for ValueRect at every layout.
  std::shared_ptr<TuxCustomEditViewInfo> ViewInfo{};
};

class TuxValuesViewInfo : public TObject {
  PV_CLASS(TuxValuesViewInfo, TObject)
 public:
  explicit TuxValuesViewInfo(TuxConditionViewInfo* ACondition) : FCondition(ACondition) {}
  virtual void GetHitTestInfo(const TPoint& P, TuxFilterControlHitInfo& HitInfo);
  void Calculate();

  int Count() const { return static_cast<int>(FValues.size()); }
  TuxValueInfo& Values(int Index) { return FValues[Index]; }
  void AddValue() { FValues.push_back(TuxValueInfo{}); }
  void Delete(int Index);
  void Clear() { FValues.clear(); }
  // What value Index is drawn with and as: a Null value is the control's
  // NullString in its default properties; any other value is drawn by the
  // condition's editor properties, as its display text when the edit helper
  // works on display values, else as the value itself.
  void GetShownValue(int Index, TuxCustomEditProperties*& Properties, Variant& Value);
  // Whether value Index is drawn selected (hot or focused).
  bool IsSelected(int Index);
  int Width();

  AnsiString Separator;
  TRect AddButtonRect{};
  TuxButtonState AddButtonState = uxbsNormal;

 private:
  // Measures value V at X and calculates its view info; returns its width.
  int CalculateValue(TuxValueInfo& V, TuxCustomEditProperties* Properties, const Variant& Shown, bool Selected, int X,
                     bool NoButtons);

  TuxConditionViewInfo* FCondition;
  std::vector<TuxValueInfo> FValues;
};

class TuxConditionViewInfo : public TuxCustomRowViewInfo {
  PV_CLASS(TuxConditionViewInfo, TuxCustomRowViewInfo)
 public:
  // A condition from a criteria item (raises "Can't build filter from source"
  // when the item's link is not among the link's items), or, with no item, a
  // new condition on the default item.
  TuxConditionViewInfo(TuxCustomFilterControl* AControl, TuxGroupViewInfo* AParent,
                       TuxFilterCriteriaItem* ACriteriaItem);
  ~TuxConditionViewInfo() override;

  int GetWidth() override;
  void Calculate(const TRect& ARowRect) override;
  void GetHitTestInfo(const TPoint& P, TuxFilterControlHitInfo& HitInfo) override;
  bool IsComplete() override { return !ItemText.empty() && !OperatorText.empty(); }
  virtual bool HasDisplayValues() { return uxFilterOperatorHasValues(FOperator); }
  virtual void InitializeEditor();

  // Chooses the item; Index < 0 picks the default (the first, or with
  // SortItems the first by caption). Resets operator and values.
  void SetItemIndex(int Index);
  int ItemIndex() const { return FItemIndex; }
  TObject* ItemLink() const { return FItemLink; }
  TuxFilterBuilderOperator Operator() const { return FOperator; }
  void SetOperator(TuxFilterBuilderOperator Value);
  // The values after the user picked an operator.
  void ValidateValues();
  // One Null value, two for between and not between.
  void InitValues();
  TuxValuesViewInfo* Values() const { return FValues.get(); }
  // The link's properties of the item, or the control's default properties.
  TuxCustomEditProperties* ItemProperties() const { return FItemProperties; }
  // The value editor's own copy of the item's properties, prepared by the helper.
  TuxCustomEditProperties* EditorProperties() const { return FEditorProperties.get(); }
  // The filter-value helper of the item's properties kind.
  TuxFilterEditHelperClass Helper() const { return FHelper; }
  // What the value editor keeps between activations on this condition.
  TuxCustomEditData*& EditData() { return FEditData; }
  TuxValueTypeClass ValueType() const { return FValueType; }
  const TuxFilterBuilderOperators& SupportedOperators() const { return FSupportedOperators; }
  void SetSupportedOperators(const TuxFilterBuilderOperators& Value) { FSupportedOperators = Value; }

  AnsiString ItemText;
  TRect ItemRect{};
  AnsiString OperatorText;
  TRect OperatorRect{};

 private:
  int FItemIndex = -1;
  TObject* FItemLink = nullptr;
  TuxFilterBuilderOperator FOperator = fboNone;
  std::unique_ptr<TuxValuesViewInfo> FValues;
  TuxCustomEditProperties* FItemProperties = nullptr;  // not owned
  std::unique_ptr<TuxCustomEditProperties> FEditorProperties;
  TuxFilterEditHelperClass FHelper = nullptr;
  TuxCustomEditData* FEditData = nullptr;  // owned
  TuxValueTypeClass FValueType = nullptr;
  TuxFilterBuilderOperators FSupportedOperators;
};

// ---------------------------------------------------------------------------
// Layout, hit test and painting

class TuxFilterControlPainter : public TObject {
  PV_CLASS(TuxFilterControlPainter, TObject)
 public:
  explicit TuxFilterControlPainter(TuxCustomFilterControl* AControl) : FControl(AControl) {}
  virtual void PaintRow(TuxCustomRowViewInfo* Row);
  TuxCustomFilterControl* Control() const { return FControl; }

 protected:
  // Once in the font colour, or embossed when the control is disabled.
  void DrawText(const AnsiString& Text, int X, int Y);
  void DrawLevelLines(TuxCustomRowViewInfo* Row);

 private:
  TuxCustomFilterControl* FControl;
};

class TuxFilterControlViewInfo : public TObject {
  PV_CLASS(TuxFilterControlViewInfo, TObject)
 public:
  explicit TuxFilterControlViewInfo(TuxCustomFilterControl* AControl);
  ~TuxFilterControlViewInfo() override;

  virtual void CalcFocusRect();
  virtual TClass GetPainterClass() { return TuxFilterControlPainter::StaticClass(); }
  virtual void GetHitTestInfo(TShiftState Shift, const TPoint& P, TuxFilterControlHitInfo& HitInfo);
  void Calculate();
  void Paint();
  void AddConditionButtonStateChanged();
  // The widest row width from the rows' current geometry and the
  // add-condition button.
  int CalcMaxRowWidth();

  TuxCustomFilterControl* Control() const { return FControl; }
  TBitmap* Bitmap() const { return FBitmap.get(); }
  TuxCanvas* Canvas() const { return FCanvas.get(); }
  TuxFilterControlPainter* Painter() const { return FPainter.get(); }

  TuxButtonState AddConditionButtonState = uxbsNormal;
  AnsiString AddConditionCaption;
  TRect AddConditionRect{};
  int RowHeight = 0;
  int MinValueWidth = 0;
  int MaxRowWidth = 0;
  bool Enabled = false;
  TRect FocusRect{};

  // The style values are drawn with: the value font in its colour (the
  // shadow colour while not enabled); a selected value on the window colour
  // with its buttons, others on the control's colour with buttons hidden.
  TuxCustomEditStyle* ValueStyle(bool Selected);

 private:
  std::unique_ptr<TuxCustomEditStyle> FValueStyles[2];
  TuxCustomFilterControl* FControl;
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TuxCanvas> FCanvas;
  std::unique_ptr<TuxFilterControlPainter> FPainter;
};

// ---------------------------------------------------------------------------
// The control

class TuxCustomFilterControl : public TuxControl, public IuxFormatControllerListener, public IuxMouseTrackingCaller {
  PV_CLASS(TuxCustomFilterControl, TuxControl)
 public:
  explicit TuxCustomFilterControl(TComponent* AOwner);
  ~TuxCustomFilterControl() override;

  virtual IuxFilterControl* GetLinkIntf() { return nullptr; }
  virtual TClass GetCriteriaClass() { return TuxFilterControlCriteria::StaticClass(); }
  virtual TClass GetViewInfoClass() { return TuxFilterControlViewInfo::StaticClass(); }
  // Called with the operator class a condition of the criteria would use.
  virtual void AdjustOperatorClass(TuxFilterCriteriaItem*, TuxFilterOperatorClass&) {}
  virtual bool IsValid();
  virtual void Clear();
  virtual void FillItems(TStrings* Strings);
  virtual void FillOperators(TStrings* Strings);
  virtual void ValidateOperators(TuxFilterBuilderOperators& Operators);
  // Whether item Index may be offered in the item list (the filtering flag of
  // its editor properties; every item while no editor framework answers).
  virtual bool IsItemFilterable(int Index);

  bool HasItems();
  void UpdateRowsFromCriteria();
  // Rewrites the builder criteria from the rows. A row without item or
  // operator, or with a value its value type rejects, raises
  // EuxFilterControlError, focuses that row and leaves criteria and rows as
  // they were.
  void BuildCriteria();
  AnsiString GetFilterCaption();
  AnsiString GetFilterText();

  void AddCondition(TuxCustomRowViewInfo* ARow);
  void AddGroup();
  void AddValue();
  void RemoveFocused();
  void RemoveRow();
  void RemoveValue();
  void ClearRows();

  // Builds the criteria, copies them into the link's, fires OnApplyFilter and
  // reads the link's criteria back into the rows (also when copying or the
  // event raised; the error then passes on).
  virtual void ApplyFilter();
  // Reads a criteria stream into new criteria; only when it was read whole,
  // names no item the link lacks and holds no range with a blank bound do
  // they replace the builder's criteria and rows. Otherwise
  // EuxFilterControlError, EuxFilterCriteriaError (or the stream's read
  // error) passes on and the user's rows stay as they were.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const AnsiString& FileName);
  // Builds the criteria and writes their stream.
  void SaveToStream(TStream* Stream);
  // Writes through a temporary file renamed into place: a failed save leaves
  // the old file whole.
  void SaveToFile(const AnsiString& FileName);

  // Interaction: the row menu, the drop-down lists and the value editor.
  virtual void ShowRowMenu();
  virtual void EditBoolOperator();
  virtual void EditItem();
  virtual void EditOperator();
  // ActivateKind 0: plainly, 1: by the typed Key, 2: by the mouse.
  virtual void EditValue(int ActivateKind = 0, char Key = 0);
  // Ends value editing; with Accept the typed value is validated and stored
  // ("Invalid value" passes on and leaves the editor open).
  void EndEdit(bool Accept);
  void ProcessPart(TuxFilterControlPart Part, bool ByMouse);
  void FocusNextPart(bool Wrap);
  void FocusPrevPart(bool Wrap);
  void FocusNextRow(bool Wrap);
  void FocusPrevRow(bool Wrap);
  TuxFilterControlBusy Busy() const { return FBusy; }
  bool PendingInvalid() const { return FPendingInvalid; }
  // The drop-down list that picks an item, an operator or a Boolean operator.
  TuxComboBox* ComboBox() const { return FComboBox; }
  TPopupMenu* RowMenu() const { return FPopupMenu; }
  // The open value editor, nullptr when none.
  TuxCustomEdit* ValueEditor() const { return FEditor; }
  // One value editor per properties class, reused between values.
  TuxInplaceEditList* EditorCache() const { return FEditorCache.get(); }
  TuxCustomEditStyle* EditStyle() const { return FEditStyle.get(); }
  // For items without properties and for drawing Null values.
  TuxTextEditProperties* GetDefaultProperties() const { return FDefaultProperties.get(); }
  TNotifyEvent OnApplyFilter;

  // Layout and scrolling.
  void LayoutChanged();
  void MakeFocusedVisible();
  void SetTopRow(int Value);
  void SetLeftOffset(int Value);
  bool IsHotTrack();
  // Whether the control or its value editor has the focus.
  bool HasFocusOrEditor();
  // The focused part and row; changing them re-lays out.
  void SetFocusedHit(TuxCustomRowViewInfo* Row, TuxFilterControlPart Part, int ValueIndex = -1);
  void SetHotHit(const TuxFilterControlHitInfo& Hit);

  TuxFilterControlCriteria* Criteria() const { return FCriteria; }
  TuxGroupViewInfo* Root() const { return FRoot; }
  int RowCount() const { return static_cast<int>(FRows.size()); }
  TuxCustomRowViewInfo* Rows(int Index) const { return FRows[Index]; }
  int IndexOfRow(TuxCustomRowViewInfo* Row) const;
  TuxCustomRowViewInfo* FocusedRow() const { return FFocusedInfo.Row; }
  const TuxFilterControlHitInfo& FocusedInfo() const { return FFocusedInfo; }
  const TuxFilterControlHitInfo& HotTrack() const { return FHotTrack; }
  TuxFilterControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  int TopRow() const { return FTopRow; }
  int LeftOffset() const { return FLeftOffset; }
  bool Locked() const { return FLockCount > 0; }

  TFont* FontBoolOperator() const { return FFonts[0].get(); }
  TFont* FontItem() const { return FFonts[1].get(); }
  TFont* FontCondition() const { return FFonts[2].get(); }
  TFont* FontValue() const { return FFonts[3].get(); }
  const AnsiString& NullString() const { return FNullString; }
  void SetNullString(const AnsiString& Value);
  bool ShowLevelLines() const { return FShowLevelLines; }
  void SetShowLevelLines(bool Value);
  bool SortItems() const { return FSortItems; }
  void SetSortItems(bool Value) { FSortItems = Value; }
  bool HotTrackOnUnfocused() const { return FHotTrackOnUnfocused; }
  void SetHotTrackOnUnfocused(bool Value);
  bool WantTabs() const { return FWantTabs; }
  // With tabs the control also claims Tab (while Ctrl is up).
  void SetWantTabs(bool Value);
  TFont* PartFont(int Index) const { return FFonts[Index].get(); }
  void SetPartFont(int Index, TFont* Value) { FFonts[Index]->Assign(Value); }
  // Whether part font Index differs from its default (the control's font with
  // the part's colour and style).
  bool IsPartFontStored(int Index);
  // Re-reads the translated texts (root caption, operator texts, menu captions).
  void RefreshTexts();
  // Takes a condition's edit data when the row lets it go: a cached editor may
  // still point at it, so it lives until the editors are gone.
  void ReleaseEditData(TuxCustomEditData* Data);
  // Drops the cached value editor of a properties class (closing it first
  // when it is open).
  void DropCachedEditor(TuxCustomEditProperties* Properties);

  void FormatChanged() override { LayoutChanged(); }

  // Paints into the off-screen bitmap and returns it (tests and Paint).
  TBitmap* PaintToBitmap();

 protected:
  void Paint() override;
  void Resize() override;
  void CreateWnd() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos) override;
  void FocusChanged() override;
  void FontChanged() override;
  void ColorChanged() override;
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseLeave(TControl* Control) override;
  // The mouse left the control (told by the mouse-leave tracking).
  void MouseLeave() override;
  TCursor GetCursor(int X, int Y) override;
  // Enabling or disabling re-lays out: parts and values change their look.
  void CMEnabledChanged(TMessage& M);
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_ENABLEDCHANGED, TMessage, CMEnabledChanged)
  END_MESSAGE_MAP(TuxControl)

 private:
  friend class TuxConditionViewInfo;
  void CreateInternalControls();
  void DestroyInternalControls();
  // Shows the drop-down list over the focused part.
  void ShowComboBox(TuxFilterControlBusy Kind, TFont* AFont, TRect R, const AnsiString& Text);
  void ComboCloseUp(TObject* Sender);
  // The dropped list shows the part's font without its underline.
  void ComboPopup(TObject* Sender);
  void ComboExit(TObject* Sender);
  void ComboKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ComboKeyPress(TObject* Sender, char& Key);
  void HideComboBox();
  void MenuClick(TObject* Sender);
  void EditorExit(TObject* Sender);
  void EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditorAfterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // Accepts the editor's value, giving the editor the focus back on failure.
  void AcceptEdit();
  // Un-parents the open editor and unhooks its events; no value is read.
  void ReleaseEditor();
  void EditStyleFontChanged();
  TuxConditionViewInfo* FocusedCondition() const;
  // The first or last part of a row.
  TuxFilterControlPart FirstPart(TuxCustomRowViewInfo* Row) const;
  void FocusRowLast(TuxCustomRowViewInfo* Row);
  void HotTrackRowChanged(const TuxFilterControlHitInfo& Old);
  // Re-calculates one row in its rectangle and invalidates it; false when the
  // widest row changed and the whole control was laid out instead.
  bool RecalculateRow(TuxCustomRowViewInfo* Row);
  // Refreshes the add-condition button state, invalidating it when it changed.
  void RefreshAddConditionButton();
  void RefreshRowList();
  void AddRowsTo(TuxCustomRowViewInfo* Row);
  void ReadList(TuxGroupViewInfo* Group, TuxFilterCriteriaItemList* List);
  void WriteGroup(TuxGroupViewInfo* Group, TuxFilterCriteriaItemList* List);
  void CheckRows();
  void PartFontChanged(TObject* Sender);
  void BeginLock() { ++FLockCount; }
  void EndLock() { --FLockCount; }

  TuxFilterControlCriteria* FCriteria = nullptr;  // owned
  TuxGroupViewInfo* FRoot = nullptr;            // owned
  std::vector<TuxCustomRowViewInfo*> FRows;      // every row, pre-order
  std::unique_ptr<TuxFilterControlViewInfo> FViewInfo;
  std::unique_ptr<TFont> FFonts[4];
  TuxFilterControlHitInfo FFocusedInfo;
  TuxFilterControlHitInfo FHotTrack;
  int FTopRow = 0;
  int FLeftOffset = 0;
  int FLockCount = 0;
  AnsiString FNullString;
  AnsiString FDefaultNullString;  // the translated default NullString follows
  bool FShowLevelLines = true;
  bool FSortItems = false;
  bool FHotTrackOnUnfocused = true;
  bool FWantTabs = false;
  bool FFormatListening = false;
  TuxFilterControlBusy FBusy = fcbNone;
  bool FPendingInvalid = false;
  TuxComboBox* FComboBox = nullptr;  // owned, no owner
  TPopupMenu* FPopupMenu = nullptr;  // owned by the control
  std::unique_ptr<TuxInplaceEditList> FEditorCache;
  std::unique_ptr<TuxCustomEditStyle> FEditStyle;
  std::unique_ptr<TuxTextEditProperties> FDefaultProperties;
  TuxCustomEdit* FEditor = nullptr;  // the open value editor (the cache owns it)
  std::vector<std::unique_ptr<TuxCustomEditData>> FReleasedEditData;
};

class TuxFilterControl : public TuxCustomFilterControl, public IuxFilterControlLinkTarget {
  PV_CLASS(TuxFilterControl, TuxCustomFilterControl)
 public:
  using TuxCustomFilterControl::TuxCustomFilterControl;
  ~TuxFilterControl() override;
  IuxFilterControl* GetLinkIntf() override;
  TComponent* LinkComponent() const { return FLinkComponent; }
  // A component that does not implement IuxFilterControl counts as nil.
  void SetLinkComponent(TComponent* Value) override;
  // Copies the link's criteria in and rebuilds the rows, or clears.
  void LinkChanged();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TComponent* FLinkComponent = nullptr;
};

// Unit start-up and shut-down: the process-wide operator and Boolean texts.
void uxFilterControlInit();
void uxFilterControlDone();
