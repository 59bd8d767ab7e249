// The editing controller of a table view: borrows one in-place editor per
// editor-properties class from its cache, puts it over the focused cell,
// loads the cell's value, routes the editor's events to the view and the
// table controller, writes the value back and takes the editor away again.
#pragma once
#include "editors/uxedit.h"
#include "framework/uxtimers.h"
#include "grid/uxgridtable.h"

class TuxGridEditingController : public TObject {
  PV_CLASS(TuxGridEditingController, TObject)
 public:
  using OwnerType = TuxCustomGridTableController;
  explicit TuxGridEditingController(TuxCustomGridTableController* AController);
  ~TuxGridEditingController() override;

  TuxCustomGridTableController* Controller() const { return FController; }
  TuxCustomGridTableView* GridView() const { return FController->TableView(); }
  TuxCustomEdit* Editor() const { return FEditor; }
  TuxCustomGridTableItem* EditItem() const { return FEditItem; }
  bool IsEditing() const { return FEditItem != nullptr; }
  // Whether the last edit asked for was refused because its cell could not be
  // brought wholly into sight.
  bool CellOutOfSight() const { return FCellOutOfSight; }
  // Text typed or committed while no edit could open for that reason is not
  // taken: the user is told, once for a key or a text of the input method
  // (NewInput says one begins).
  void RefuseTypingOutOfSight();
  void NewInput() { FOutOfSightShown = false; }
  bool Hiding() const { return FHiding; }
  bool Preparing() const { return FPreparing; }
  bool ExitError() const { return FExitError; }
  bool PlacementPending() const { return FPlacementPending; }
  TuxInplaceEditList* EditorCache() const { return FEditorCache; }
  TuxTimer* DelayTimer() const { return FDelayTimer; }
  TuxCustomEditProperties* EditItemProperties();

  virtual void AfterViewInfoCalculate();
  virtual void BeforeViewInfoCalculate() { FEditPlaced = false; }
  virtual bool CanInitEditing();
  virtual bool SiteMayTakeFocus();
  virtual bool CanUpdateEditValue();
  virtual void EditorChanged() {}
  virtual void DoEditKeyDown(Word& Key, TShiftState Shift);
  virtual bool CanHideEditOnExit() { return true; }
  virtual bool HideEditOnFocusedRecordChange();
  virtual void InitEdit();
  virtual void UninitEdit() { UnassignEditEvents(); }
  virtual void PostEditingData();
  virtual bool PrepareEdit(TuxCustomGridTableItem* Item, bool ByMouse);
  virtual void AssignEditEvents();
  virtual void UnassignEditEvents();
  virtual void HideEdit(bool Accept);
  virtual void RemoveEdit(TuxCustomEditProperties* Properties);

  void SetEditItem(TuxCustomGridTableItem* Item);
  void ShowEdit(TuxCustomGridTableItem* Item = nullptr);
  void ShowEditByKey(TuxCustomGridTableItem* Item, char Key);
  void ShowEditByMouse(TuxCustomGridTableItem* Item, TShiftState Shift, int X, int Y);
  void UpdateEditValue();
  void UpdateValue();
  void EditCellCalculated();
  void CheckEditPosition();
  void UpdateEditPosition();
  void CheckEdit();
  // Takes the editor off its parent and ends editing without posting (the
  // site or the view is going away).
  void DropEditor();
  void StartDelayedEdit(TuxCustomGridTableItem* Item);
  void StopDelayedEdit();

  // -- the editor's events --
  void EditAfterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditChangedHandler(TObject* Sender);
  void EditEditingHandler(TObject* Sender, bool& CanEdit);
  void EditExitHandler(TObject* Sender);
  void EditFocusChangedHandler(TObject* Sender);
  void EditKeyDownHandler(TObject* Sender, Word& Key, TShiftState Shift);
  void EditKeyPressHandler(TObject* Sender, char& Key);
  void EditKeyUpHandler(TObject* Sender, Word& Key, TShiftState Shift);
  void EditPostEditValueHandler(TObject* Sender);
  void EditRefusedHandler(TObject* Sender);
  void EditValueChangedHandler(TObject* Sender);

 private:
  bool BringEditIntoSight();
  static bool IsDropDownKey(Word Key, TShiftState Shift);
  void DelayTimerHandler(TObject* Sender);
  // The user typed into a cell whose value cannot change: they are told why,
  // once for each edit.
  void ShowEditRefused(TuxCustomGridTableItem* Item);
  // Tells the editor the item and record index of the cell it edits.
  void SetEditorCell();
  // Hides editor E, takes it off the site and forgets its cell; the cache
  // keeps it. No editor is current afterwards.
  void ReleaseEditor(TuxCustomEdit* E);
  bool FRefusalShown = false;
  // The last edit asked for was refused because its cell could not be
  // scrolled wholly into sight; the user was told so for this key or this
  // text of the input method.
  bool FCellOutOfSight = false;
  bool FOutOfSightShown = false;
  bool FSkipTrailByte = false;  // the first byte of a refused character was answered
  TuxCustomGridTableController* FController;
  TuxCustomEdit* FEditor = nullptr;
  bool FHiding = false;
  TuxCustomGridTableItem* FEditItem = nullptr;
  bool FSettingEditItem = false;
  TuxInplaceEditList* FEditorCache = nullptr;  // owned, with its editors
  bool FPreparing = false;
  TuxTimer* FDelayTimer = nullptr;  // owned
  TuxCustomGridTableItem* FDelayItem = nullptr;
  bool FPlacementPending = false;
  bool FInEditingEvent = false;
  bool FEditPlaced = false;
  bool FExitError = false;
  TNotifyEvent FSavedOnChange;
  TNotifyEvent FSavedOnEditValueChanged;
  TuxCustomEditProperties* FHandledProperties = nullptr;
};

// The text the input method is composing where the grid has the keyboard (a
// view's site or a cell's editor) belongs to the cell it was started in: it
// is committed there, or with Commit false thrown away, before anything
// moves the focus off that cell, so that it is posted with its own row by
// the usual rules and never goes on into another record.
void uxGridEndComposition(TuxCustomGridView* View, bool Commit = true);
