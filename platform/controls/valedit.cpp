// TValueListEditor.
#include "platform/controls/valedit.h"
#include <algorithm>
#include <cstring>
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdwnd.h"
#include "platform/rtl/strings.h"

namespace {
// Shows a string list as rows of keys and values and edits one cell at a time in a child EDIT
// window. The list is the only store: cells are split out of its "key=value" lines when read and
// joined again when written, and its change callback clamps the selection and repaints. ShowEditor
// creates and subclasses the edit window, EditorProc handles its keys and loss of focus, and
// HideEditor writes the text back and destroys it. HideEditor writes to the current row and
// column, so an editor must be closed before either of them moves.
constexpr const char* kEditorOwnerProp = "PvValueListEditor";
// Posted to the cell editor when it lost the focus: close it unless it got the focus back.
constexpr UINT kHideEditorMessage = WM_APP + 0x3A1;
}

TValueListEditor::TValueListEditor(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 306;
  FHeight = 300;
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;
  FControlStyle << csOpaque << csDoubleClicks;
  FStrings = std::make_unique<TStringList>();
  FStrings->OnChange = [this](TObject* s) { StringsChanged(s); };
  FTitleCaptions = std::make_unique<TStringList>();
  FTitleCaptions->Add("Key");
  FTitleCaptions->Add("Value");
  // Hooked up after the two default captions are added, so filling them in does not call
  // Invalidate during construction.
  FTitleCaptions->OnChange = [this](TObject*) { Invalidate(); };
}

TValueListEditor::~TValueListEditor() {
  // The callbacks hold a pointer to this object, so they are cut before the lists and the rest of
  // it are destroyed.
  FStrings->OnChange = nullptr;
  FTitleCaptions->OnChange = nullptr;
}

void TValueListEditor::DestroyWnd() {
  // The edit window is a child of this one and must go first; the typed text is dropped.
  if (FEditor) HideEditor(false);
  TCustomControl::DestroyWnd();
}

void TValueListEditor::SetStrings(TStrings* Value) {
  // The rows are about to be replaced, so text typed for an old row is not written.
  if (FEditor) HideEditor(false);
  FStrings->Assign(Value);
}

void TValueListEditor::SetTitleCaptions(TStrings* Value) { FTitleCaptions->Assign(Value); }

void TValueListEditor::StringsChanged(TObject*) {
  // With three pairs RowCount is 4 and the row is held to 1..3. With an empty list it stays at 1,
  // which is then not a real row, so code that uses FRow checks it against RowCount first.
  FRow = std::clamp(FRow, 1, std::max(1, RowCount() - 1));
  FTopRow = std::clamp(FTopRow, 1, std::max(1, RowCount() - 1));
  Invalidate();
  if (OnStringsChange) OnStringsChange(this);
}

void TValueListEditor::SetDefaultRowHeight(int Value) {
  // The lower bound also keeps VisibleRowCount from dividing by zero.
  FRowHeight = std::max(4, Value);
  Invalidate();
}

int TValueListEditor::ColWidths(int Index) const {
  if (Index < 0 || Index > 1) throw EListError("Column index out of bounds (" + IntToStr(Index) + ")");
  return FColWidths[Index];
}

void TValueListEditor::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index > 1) throw EListError("Column index out of bounds (" + IntToStr(Index) + ")");
  FColWidths[Index] = std::max(0, Value);
  Invalidate();
}

void TValueListEditor::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  Filer->DefineProperty(
      "ColWidths",
      [this](TReader* r) {
        // Starts from the present widths, so a list with a single number changes only the first
        // column. Nothing is applied until the whole list has been read without error.
        int widths[2] = {FColWidths[0], FColWidths[1]};
        int n = 0;
        r->ReadListBegin();
        while (!r->EndOfList()) {
          if (n == 2) r->Error("A value list has two columns");
          widths[n++] = r->ReadInteger();
        }
        r->ReadListEnd();
        for (int i = 0; i < 2; ++i) SetColWidths(i, widths[i]);
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (int width : FColWidths) w->WriteInteger(width);
        w->WriteListEnd();
      },
      FColWidths[0] != 150 || FColWidths[1] != 150);
}

AnsiString TValueListEditor::Cells(int ACol, int ARow) const {
  if (ARow == 0) return ACol >= 0 && ACol < FTitleCaptions->Count() ? (*FTitleCaptions)[ACol] : AnsiString();
  // Reading outside the list gives an empty string, while SetCells throws for the same row. Row 3
  // is string 2, because the titles take row 0.
  if (ARow < 1 || ARow > FStrings->Count()) return AnsiString();
  return ACol == 0 ? FStrings->Names(ARow - 1) : FStrings->ValueFromIndex(ARow - 1);
}

bool TValueListEditor::FindRow(const AnsiString& KeyName, int& ARow) const {
  int i = FStrings->IndexOfName(KeyName);
  ARow = i >= 0 ? i + 1 : -1;
  return i >= 0;
}

void TValueListEditor::SetCells(int ACol, int ARow, const AnsiString& Value) {
  // Row 0 is refused too: titles are changed through TitleCaptions.
  if (ARow < 1 || ARow > FStrings->Count()) throw EListError("Row index out of bounds (" + IntToStr(ARow) + ")");
  if (ACol == 0) {
    // The first "=" in a line ends the key, so a key "a=b" would be read back as key "a" with a
    // value beginning with "b".
    if (Value.find('=') != AnsiString::npos) throw EInvalidOperation("A key cannot contain \"=\"");
    if (FKeyOptions.Contains(keyUnique) && !Value.empty()) {
      // Finding the key in the row being edited is no conflict, so a row can keep its own name.
      // Empty keys are exempt, which allows several unnamed rows.
      int other;
      if (FindRow(Value, other) && other != ARow)
        throw EInvalidOperation("A key with the name of \"" + Value + "\" already exists");
    }
    // Each line is stored whole, so the other half is read back and joined to the new one.
    FStrings->Put(ARow - 1, Value + "=" + FStrings->ValueFromIndex(ARow - 1));
  } else {
    FStrings->Put(ARow - 1, FStrings->Names(ARow - 1) + "=" + Value);
  }
}

AnsiString TValueListEditor::Values(const AnsiString& Key) const { return FStrings->Values(Key); }

void TValueListEditor::SetValues(const AnsiString& Key, const AnsiString& Value) {
  int row;
  if (FindRow(Key, row))
    SetCells(1, row, Value);
  else
    InsertRow(Key, Value, true);
}

int TValueListEditor::InsertRow(const AnsiString& KeyName, const AnsiString& Value, bool Append) {
  if (KeyName.find('=') != AnsiString::npos) throw EInvalidOperation("A key cannot contain \"=\"");
  int existing;
  if (FKeyOptions.Contains(keyUnique) && !KeyName.empty() && FindRow(KeyName, existing))
    throw EInvalidOperation("A key with the name of \"" + KeyName + "\" already exists");
  // With the current row at 3 the index is 2: the new pair becomes row 3 and the old row 3 moves
  // to 4. An empty list has nothing to insert before, so the pair goes to index 0.
  int index = Append || FStrings->Count() == 0 ? FStrings->Count() : std::clamp(FRow - 1, 0, FStrings->Count());
  FStrings->Insert(index, KeyName + "=" + Value);
  // Set after the insertion, when the new row exists and the clamp in StringsChanged has already
  // run.
  FRow = index + 1;
  ScrollInView();
  return FRow;
}

void TValueListEditor::DeleteRow(int ARow) {
  if (ARow < 1 || ARow > FStrings->Count()) throw EListError("Row index out of bounds (" + IntToStr(ARow) + ")");
  // Closed without accepting, since the text may belong to the row being deleted.
  if (FEditor) HideEditor(false);
  FStrings->Delete(ARow - 1);
  if (FNewRow == ARow) FNewRow = -1;
}

void TValueListEditor::SetRow(int Value) {
  if (RowCount() <= 1) return;
  Value = std::clamp(Value, 1, RowCount() - 1);
  if (Value == FRow) return;
  // Must come before FRow changes, or the text would land in the new row. If the key is refused,
  // the exception leaves the selection where it was.
  if (FEditor) HideEditor(true);
  FRow = Value;
  ScrollInView();
  Invalidate();
}

void TValueListEditor::SetCol(int Value) {
  Value = std::clamp(Value, 0, 1);
  if (Value == FCol) return;
  if (FEditor) HideEditor(true);
  FCol = Value;
  Invalidate();
}

int TValueListEditor::VisibleRowCount() {
  int h = ClientHeight() - FRowHeight;
  // At least one row is reported even in a very low window; with 0, ScrollInView would put the top
  // row below the current one.
  return std::max(1, h / FRowHeight);
}

void TValueListEditor::ScrollInView() {
  int n = VisibleRowCount();
  if (FRow < FTopRow) FTopRow = FRow;
  // With 5 visible rows and the top at 1, moving to row 8 makes the top 8 - 5 + 1 = 4, so rows 4
  // to 8 show and the current one is last.
  if (FRow >= FTopRow + n) FTopRow = FRow - n + 1;
  FTopRow = std::max(1, FTopRow);
  Invalidate();
}

TRect TValueListEditor::CellRect(int ACol, int ARow) {
  // The extra pixel between the columns is where Paint draws the vertical line.
  int x0 = ACol == 0 ? 0 : FColWidths[0] + 1;
  // The value column stretches to the right edge when its own width would leave a gap.
  int x1 = ACol == 0 ? FColWidths[0] : std::max(x0 + FColWidths[1], ClientWidth());
  // Each row takes its height plus one pixel for the line below it. With height 18 and top row 3,
  // row 5 starts at (5 - 3 + 1) * 19 = 57; the added 1 skips the title row.
  int y0;
  if (ARow == 0)
    y0 = 0;
  else if (ARow < FTopRow)
    return TRect();
  else
    y0 = (ARow - FTopRow + 1) * (FRowHeight + 1);
  return TRect(x0, y0, x1, y0 + FRowHeight);
}

void TValueListEditor::MouseToCell(int X, int Y, int& ACol, int& ARow) {
  ACol = X < FColWidths[0] ? 0 : 1;
  // The reverse of CellRect: with height 18 and top row 3, Y = 57 gives 57 / 19 = 3 and so row 3 +
  // 3 - 1 = 5. A point below the last row gives -1.
  int r = Y / (FRowHeight + 1);
  ARow = r == 0 ? 0 : FTopRow + r - 1;
  if (ARow >= RowCount()) ARow = -1;
}

void TValueListEditor::Paint() {
  HDC dc = Canvas()->Handle();
  TRect c = ClientRect();
  RECT all{c.left, c.top, c.right, c.bottom};
  HBRUSH bg = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(dc, &all, bg);
  DeleteObject(bg);
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  HBRUSH line = GetSysColorBrush(COLOR_BTNFACE);
  // Goes one row past the fully visible ones, so a row cut off by the bottom edge is painted too.
  int last = std::min(RowCount() - 1, FTopRow + VisibleRowCount());
  for (int col = 0; col < 2; ++col) {
    TRect t = CellRect(col, 0);
    RECT r{t.left, t.top, t.right + 1, t.bottom + 1};
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    AnsiString s = Cells(col, 0);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT tr{t.left + 3, t.top, t.right - 2, t.bottom};
    DrawTextA(dc, s.c_str(), int(s.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  for (int row = FTopRow; row <= last; ++row) {
    for (int col = 0; col < 2; ++col) {
      TRect t = CellRect(col, row);
      bool current = row == FRow && !FEditor;
      RECT r{t.left, t.top, t.right, t.bottom};
      // The highlight needs the focus and no open editor, because the editor itself marks the cell
      // being edited.
      bool hilite = current && col == FCol && Focused();
      if (hilite) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      AnsiString s = Cells(col, row);
      SetTextColor(dc, GetSysColor(hilite ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      RECT tr{t.left + 3, t.top, t.right - 2, t.bottom};
      DrawTextA(dc, s.c_str(), int(s.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      RECT under{t.left, t.bottom, t.right + 1, t.bottom + 1};
      FillRect(dc, &under, line);
    }
    TRect k = CellRect(0, row);
    RECT vl{k.right, k.top, k.right + 1, k.bottom};
    FillRect(dc, &vl, line);
  }
  // The control's font must not stay selected in the device context after painting.
  SelectObject(dc, oldFont);
}

void TValueListEditor::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Taking the focus from an open cell editor makes it store its text before the selection moves.
  if (CanFocus()) SetFocus();
  int col, row;
  MouseToCell(X, Y, col, row);
  // Clicks on the title row (0) or below the last row (-1) give the control the focus but select
  // nothing.
  if (row < 1) return;
  SetRow(row);
  SetCol(col);
  ShowEditor();
}

// While a cell is edited, Tab, Enter and Esc belong to the cell editor (which
// has no control of its own to say so), not to the dialog around the list.
void TValueListEditor::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FEditor) Message.Result |= DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void TValueListEditor::KeyDown(Word& Key, TShiftState Shift) {
  // Key is passed by reference and the inherited method runs first, so the switch acts on whatever
  // value that call leaves in it.
  TCustomControl::KeyDown(Key, Shift);
  switch (Key) {
    case VK_UP: SetRow(FRow - 1); break;
    case VK_DOWN: SetRow(FRow + 1); break;
    case VK_LEFT: SetCol(0); break;
    case VK_RIGHT: SetCol(1); break;
    case VK_HOME: SetRow(1); break;
    case VK_END: SetRow(RowCount() - 1); break;
    case VK_F2:
    case VK_RETURN: ShowEditor(); break;
    case VK_INSERT:
      if (FKeyOptions.Contains(keyAdd)) {
        // The empty key skips the check for duplicates, so a blank row can be added even with
        // keyUnique.
        InsertRow("", "", false);
        // Has to be set before ShowEditor, which lets the key of a new row be typed even when
        // keyEdit is off.
        FNewRow = FRow;
        FCol = 0;
        ShowEditor();
      }
      break;
    case VK_DELETE:
      if (FKeyOptions.Contains(keyDelete) && FStrings->Count() > 0) DeleteRow(FRow);
      break;
    default: return;
  }
  // Marks the key as used. Keys not listed above return earlier with their value unchanged.
  Key = 0;
}

void TValueListEditor::ShowEditor() {
  // The last two tests turn away an empty list, where FRow is 1 but no such row exists.
  if (FEditor || !HandleAllocated() || FRow < 1 || FRow >= RowCount()) return;
  if (FCol == 0 && !FKeyOptions.Contains(keyEdit) && FNewRow != FRow) return;
  ScrollInView();
  // Taken after scrolling, because CellRect is empty for a row above the top one.
  TRect r = CellRect(FCol, FRow);
  AnsiString text = Cells(FCol, FRow);
  HWND e = CreateWindowExA(0, "EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r.left + 1, r.top,
                           r.Width() - 1, r.Height(), Handle(), nullptr, nullptr, nullptr);
  if (!e) return;
  SendMessageA(e, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  SendMessageA(e, EM_SETSEL, 0, -1);
  // The window procedure is static and finds its object through this property, so the property is
  // set before the procedure is replaced. Until FEditor is assigned below, EditorProc passes
  // messages on to DefWindowProcA.
  SetPropA(e, kEditorOwnerProp, this);
  FEditorOld = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorProc)));
  FEditor = e;
  ::SetFocus(e);
}

void TValueListEditor::HideEditor(bool Accept) {
  if (!FEditor) return;
  HWND e = FEditor;
  int len = GetWindowTextLengthA(e);
  AnsiString text(std::size_t(len) + 1, '\0');
  GetWindowTextA(e, text.data(), len + 1);
  text.resize(std::strlen(text.c_str()));
  // Unchanged text is not written, so just opening and closing a cell causes no change
  // notification.
  if (Accept && FRow >= 1 && FRow < RowCount() && text != Cells(FCol, FRow)) {
    // A refused key (a duplicate) keeps the editor open with the typed text.
    SetCells(FCol, FRow, text);
  }
  // Asked before the window is destroyed, so the focus returns to the list only if the editor had
  // it.
  bool focused = GetFocus() == e;
  // With FEditor and the property cleared, messages sent while the window is being destroyed no
  // longer reach the editing code, so losing the focus does not store the text again.
  FEditor = nullptr;
  RemovePropA(e, kEditorOwnerProp);
  DestroyWindow(e);
  if (focused && HandleAllocated()) ::SetFocus(Handle());
  // A new row left without a key and value goes away again.
  if (FNewRow >= 1 && FNewRow < RowCount() && Cells(0, FNewRow).empty() && Cells(1, FNewRow).empty()) {
    int r = FNewRow;
    // Cleared before the deletion, whose change notification may run outside code, so the row is
    // not taken for a new one again.
    FNewRow = -1;
    FStrings->Delete(r - 1);
  } else if (FNewRow == FRow && FCol == 1) {
    // Closing the value cell completes the new row. Closing only its key cell keeps the mark, so
    // the key can still be corrected.
    FNewRow = -1;
  }
  Invalidate();
}

LRESULT TValueListEditor::EditorProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = static_cast<TValueListEditor*>(GetPropA(h, kEditorOwnerProp));
  if (!self || self->FEditor != h) return DefWindowProcA(h, m, w, l);
  WNDPROC old = self->FEditorOld;
  switch (m) {
    case WM_GETDLGCODE: return CallWindowProcA(old, h, m, w, l) | DLGC_WANTALLKEYS;
    case WM_CHAR:
      // These keys do their work in WM_KEYDOWN, and their characters are kept from the edit
      // window.
      if (w == '\r' || w == 27 || w == '\t') return 0;
      break;
    case WM_KILLFOCUS: {
      // Leaving the cell for another control (a click on a button) keeps what
      // was typed, as Enter does; the editor goes once the focus has moved.
      LRESULT r = CallWindowProcA(old, h, m, w, l);
      int len = GetWindowTextLengthA(h);
      AnsiString text(std::size_t(len) + 1, '\0');
      GetWindowTextA(h, text.data(), len + 1);
      text.resize(std::strlen(text.c_str()));
      if (self->FRow >= 1 && self->FRow < self->RowCount() && text != self->Cells(self->FCol, self->FRow)) {
        try {
          self->SetCells(self->FCol, self->FRow, text);
        } catch (Exception& E) {
          // a refused key stays in the editor, and the author is told why
          if (Application) Application->ShowException(&E);
        }
      }
      // Posted rather than done here, so the window is not destroyed in the middle of its own
      // focus change. The handler below looks at the focus again, since it may have come back by
      // then.
      PostMessageA(h, kHideEditorMessage, 0, 0);
      return r;
    }
    case kHideEditorMessage:
      if (GetFocus() != h) {
        try {
          self->HideEditor(true);
        } catch (Exception&) {
          self->HideEditor(false);  // refused, and already reported when the focus left
        }
      }
      return 0;
    case WM_KEYDOWN:
      switch (w) {
        case VK_RETURN:
        case VK_TAB: {
          // Read before the editor closes: from the key cell, Enter or Tab goes on to the value of
          // the row, while from the value cell they only end editing.
          bool toValue = self->FCol == 0;
          self->HideEditor(true);
          if (toValue) {
            self->FCol = 1;
            self->ShowEditor();
          }
          return 0;
        }
        case VK_ESCAPE: self->HideEditor(false); return 0;
        case VK_UP:
        case VK_DOWN: {
          // Worked out before closing, because HideEditor can delete a blank new row and so shift
          // FRow. SetRow clamps the result at both ends of the list.
          int row = self->FRow + (w == VK_UP ? -1 : 1);
          self->HideEditor(true);
          self->SetRow(row);
          return 0;
        }
        default: break;
      }
      break;
    default: break;
  }
  return CallWindowProcA(old, h, m, w, l);
}

void InitValEditProps() {
  // Repeated calls do nothing, so the class and its properties are registered once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TValueListEditor::StaticClass()});
  RegisterProps<TValueListEditor>([](TPropBuilder<TValueListEditor>& p) {
    PublishControlProps(p,
                        "Align Anchors BiDiMode Color Constraints Ctl3D DragCursor DragKind DragMode Enabled Font "
                        "ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint TabOrder "
                        "TabStop Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter "
                        "OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnMouseWheel "
                        "OnMouseWheelDown OnMouseWheelUp OnStartDrag",
                        {.ParentColor = false, .TabStop = true});
    p.Prop("KeyOptions", &TValueListEditor::KeyOptions, &TValueListEditor::SetKeyOptions);
    // The default of 18 repeats the initial value of FRowHeight, and the two have to change
    // together.
    p.Prop("DefaultRowHeight", &TValueListEditor::DefaultRowHeight, &TValueListEditor::SetDefaultRowHeight)
        .Default(18);
    p.Prop("Strings", &TValueListEditor::Strings, &TValueListEditor::SetStrings);
    p.Prop("TitleCaptions", &TValueListEditor::TitleCaptions, &TValueListEditor::SetTitleCaptions);
    p.Field("OnStringsChange", &TValueListEditor::OnStringsChange);
  });
}
