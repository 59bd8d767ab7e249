// The completion list window: filtering and selection, layout and placement,
// painting of the three kinds, keys, mouse and wheel, and showing and hiding
// next to the editor it serves.
#include <algorithm>

#include "editor/txtcompletion.h"
#include "editor/txtdbcs.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// Byte length of the last character of S (2 for a double-byte character).
std::size_t LastCharLength(const AnsiString& S) {
  const auto* p = reinterpret_cast<const unsigned char*>(S.data());
  std::size_t i = 0, last = 0;
  // The scan starts at the front because a byte seen from the end does not show whether it is a
  // whole character or the second half of one. For "a" followed by a double-byte character the
  // widths are 1 and 2, so the result is 2; an empty string gives 0.
  while (i < S.size()) {
    last = txtdbcs::CharWidth(p, S.size(), i);
    i += last;
  }
  return last;
}

}  // namespace

// The fonts, bitmaps and scroll bar must exist before RecalcItemHeight runs, since it measures
// with the fonts and, once FCreating is cleared, also resizes the bitmaps and adjusts the bar.
// FCreating is therefore cleared only after the first measurement, and the bitmaps are sized once
// at the end.
TTxtBaseCompletionProposalForm::TTxtBaseCompletionProposalForm(TComponent* AOwner,
                                                               TTxtBaseCompletionProposal* Proposal)
    : TCustomForm(AOwner, 0), FProposal(Proposal) {
  FItemList = std::make_unique<TStringList>();
  FInsertList = std::make_unique<TStringList>();
  FShownList = std::make_unique<TStringList>();
  FBitmap = std::make_unique<TBitmap>();
  FTitleBitmap = std::make_unique<TBitmap>();
  FFont = std::make_unique<TFont>();
  FFont->SetName("MS Sans Serif");
  FFont->SetSize(8);
  FTitleFont = std::make_unique<TFont>();
  FTitleFont->SetName("MS Sans Serif");
  FTitleFont->SetSize(8);
  FTitleFont->SetStyle(TFontStyles{fsBold});
  FTitleFont->SetColor(clBtnText);
  FFont->RecordDefaults();
  FTitleFont->RecordDefaults();
  SetKeyPreview(false);
  FScrollbar = new TScrollBar(this);
  FScrollbar->SetKind(sbVertical);
  FScrollbar->SetTabStop(false);
  FScrollbar->SetParent(this);
  FScrollbar->OnChange = TNotifyEvent(this, &TTxtBaseCompletionProposalForm::ScrollbarChange);
  FScrollbar->OnScroll = TScrollEvent(this, &TTxtBaseCompletionProposalForm::ScrollbarScroll);
  // Focus that lands on the bar is given up at once in ScrollbarEnter. With key preview off, keys
  // typed into a focused bar would not pass through this form's KeyDown.
  FScrollbar->OnEnter = TNotifyEvent(this, &TTxtBaseCompletionProposalForm::ScrollbarEnter);
  RecalcItemHeight();
  FCreating = false;
  ResizeBitmaps();
}

TTxtBaseCompletionProposalForm::~TTxtBaseCompletionProposalForm() {
  // The editor must not keep a pointer to a destroyed form among its focus controls.
  if (FCurrentEditor) FCurrentEditor->UnregisterFocusControl(this);
}

void TTxtBaseCompletionProposalForm::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  // This replaces the styles set by the inherited call, so the window has no caption or border of
  // its own; just the list kind gets a frame below.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  // the system reports version 5.1, where pop-ups may cast a shadow
  Params.WindowClass.style |= CS_DROPSHADOW;
  // The frame is chosen when the window is created, so a later change of FResizeable takes effect
  // only after the window is recreated, as SetResizeable does.
  if (FCurrentKind == ctCode) Params.Style |= FResizeable ? WS_THICKFRAME : WS_DLGFRAME;
}

// ---------------------------------------------------------------- lists and filtering

void TTxtBaseCompletionProposalForm::ShowAllItems() {
  // FShownList and FShownIndex run in parallel: row i of the shown list is item FShownIndex[i] of
  // FItemList. Whatever changes one must change the other.
  FShownList->Assign(FItemList.get());
  FShownIndex.resize(std::size_t(FItemList->Count()));
  for (std::size_t i = 0; i < FShownIndex.size(); ++i) FShownIndex[i] = int(i);
}

// All items are shown first, then SetTypedText applies the current text again, either filtering or
// selecting the first match. For the hint kinds it returns early, so the whole list stays shown.
void TTxtBaseCompletionProposalForm::SetItemList(TStrings* Value) {
  FItemList->Assign(Value);
  ShowAllItems();
  SetTypedText(FTypedText);
  AdjustScrollBar();
  // Puts the selected row at the top where the range allows. With 20 rows, 8 lines and row 15
  // selected, the largest position is 12, so row 15 appears as the fourth line.
  if (FScrollbar->Enabled()) FScrollbar->SetPosition(std::min(FSelectedIndex, FScrollbar->Max()));
}

// Tests whether the item begins with the typed text. An index out of range leaves the text empty,
// which matches only when nothing has been typed; an item shorter than the typed text cannot
// match.
bool TTxtBaseCompletionProposalForm::ItemMatches(int I, bool FromItemList) const {
  AnsiString text;
  if (FFlags.Contains(scoUseInsertList)) {
    if (I >= 0 && I < FInsertList->Count()) text = FInsertList->Get(I);
  } else {
    const TStringList* list =
        (FromItemList || !FFlags.Contains(scoLimitToMatchedText)) ? FItemList.get() : FShownList.get();
    if (I >= 0 && I < list->Count()) text = list->Get(I);
    if (FFlags.Contains(scoUsePrettyText)) text = PlainItemText(text);
  }
  // Only as many bytes as were typed are compared: "get" against "GetName" compares "Get", which
  // matches unless scoCaseSensitive is set. With nothing typed both sides are empty and every item
  // matches.
  const AnsiString head = text.substr(0, FTypedText.size());
  if (FFlags.Contains(scoCaseSensitive))
    return FFlags.Contains(scoAnsiStrings) ? AnsiCompareStr(head, FTypedText) == 0 : head == FTypedText;
  return FFlags.Contains(scoAnsiStrings) ? AnsiCompareText(head, FTypedText) == 0
                                         : CompareText(head, FTypedText) == 0;
}

// Appends to both lists in step and keeps the item order. If items 1 and 4 of five match,
// FShownIndex becomes {1, 4}, which OriginalIndex later uses to get from a row back to its item.
void TTxtBaseCompletionProposalForm::RebuildShownList() {
  FShownList->BeginUpdate();
  FShownList->Clear();
  FShownIndex.clear();
  for (int i = 0; i < FItemList->Count(); ++i)
    if (ItemMatches(i, true)) {
      FShownList->Add(FItemList->Get(i));
      FShownIndex.push_back(i);
    }
  FShownList->EndUpdate();
}

// With scoLimitToMatchedText the rows are filtered and the first one is selected. Otherwise the
// list stays whole and the selection moves to the first match, or to item 0 when nothing matches.
void TTxtBaseCompletionProposalForm::SetTypedText(const AnsiString& Value) {
  FTypedText = Value;
  if (FCurrentKind != ctCode) return;
  if (FFlags.Contains(scoLimitToMatchedText)) {
    RebuildShownList();
    AdjustScrollBar();
    // The index is set directly because SetSelectedIndex returns early when the number is
    // unchanged, yet row 0 may now hold a different item. That is also why the change event and
    // the repaint are issued here.
    FSelectedIndex = 0;
    FScrollbar->SetPosition(0);
    if (Visible() && FShownList->Count() > 0) FireChange(0);
    Invalidate();
  } else {
    int first = 0;
    for (int i = 0; i < FItemList->Count(); ++i)
      if (ItemMatches(i, true)) {
        first = i;
        break;
      }
    SetSelectedIndex(first);
  }
}

int TTxtBaseCompletionProposalForm::OriginalIndex(int I) const {
  // Rows differ from item numbers only while the list is filtered. With FShownIndex {1, 4}, row 1
  // gives item 4; an index out of range is returned unchanged.
  if (FFlags.Contains(scoLimitToMatchedText) && I >= 0 && I < int(FShownIndex.size()))
    return FShownIndex[std::size_t(I)];
  return I;
}

void TTxtBaseCompletionProposalForm::FireChange(int Row) {
  if (FCurrentKind == ctCode && FProposal->OnChange) FProposal->OnChange(FProposal, OriginalIndex(Row));
}

// ---------------------------------------------------------------- selection and scrolling

void TTxtBaseCompletionProposalForm::SetSelectedIndex(int Value) {
  // A negative value becomes 0, but one past the end is ignored rather than clamped. With an empty
  // list even 0 is past the end, so nothing changes.
  if (Value < 0) Value = 0;
  if (Value == FSelectedIndex || Value > FShownList->Count() - 1) return;
  // Stored before the bar moves, so that ScrollbarChange, which compares the selection with the
  // new top row, does not pull it elsewhere.
  FSelectedIndex = Value;
  const int top = FScrollbar->Position();
  // Scrolls only as far as needed to bring the row into view. With 8 lines and top row 0,
  // selecting row 10 sets the position to 3, which shows rows 3 to 10.
  if (Value < top) FScrollbar->SetPosition(Value);
  else if (Value > top + FNbLinesInWindow - 1) FScrollbar->SetPosition(Value - FNbLinesInWindow + 1);
  if (Visible()) FireChange(Value);
  Invalidate();
}

void TTxtBaseCompletionProposalForm::MoveSelection(int Delta) {
  // Clamping here lets a page or wheel step that overshoots land on the first or last row, whereas
  // SetSelectedIndex would ignore a target past the end.
  if (Delta < 0) SetSelectedIndex(std::max(0, FSelectedIndex + Delta));
  else SetSelectedIndex(std::min(FShownList->Count() - 1, FSelectedIndex + Delta));
}

void TTxtBaseCompletionProposalForm::SetNbLinesInWindow(int Value) {
  // At least one line is kept, since the scroll range and the page steps are computed from this
  // number.
  FNbLinesInWindow = std::max(1, Value);
  AdjustScrollBar();
}

// The bar's position is the index of the first visible row, so its maximum is the row count less
// the visible lines: 20 rows in 8 lines give 12, and the last page shows rows 12 to 19. Call this
// after a change to the row count, the line count, the title height or the client size.
void TTxtBaseCompletionProposalForm::AdjustScrollBar() {
  const int sbw = GetSystemMetrics(SM_CXVSCROLL);
  FScrollbar->SetBounds(ClientWidth() - sbw, FTitleHeight, sbw, std::max(0, ClientHeight() - FTitleHeight));
  const int rows = FShownList->Count();
  if (rows <= FNbLinesInWindow) {
    // When all rows fit, the position returns to 0, which the painting and mouse code read as the
    // top row even while the bar is disabled.
    FScrollbar->SetParams(0, 0, 0);
    FScrollbar->SetEnabled(false);
  } else {
    // The old position is cut to the new range, so a list that has become shorter does not start
    // beyond its last full page.
    FScrollbar->SetParams(std::min(FScrollbar->Position(), rows - FNbLinesInWindow), 0, rows - FNbLinesInWindow);
    FScrollbar->SetLargeChange(FNbLinesInWindow);
    // A page size of 1 lets the position reach the maximum; a larger page would make Windows stop
    // the thumb earlier.
    FScrollbar->SetPageSize(1);
    FScrollbar->SetEnabled(true);
  }
}

// Scrolling drags the selection along to the nearest visible row. With 8 lines and top row 5, a
// selection at 2 moves to 5 and one at 20 moves to 12. The new row is already in view, so
// SetSelectedIndex does not move the bar again.
void TTxtBaseCompletionProposalForm::ScrollbarChange(TObject*) {
  const int top = FScrollbar->Position();
  if (FSelectedIndex < top) SetSelectedIndex(top);
  else if (FSelectedIndex > top + FNbLinesInWindow - 1) SetSelectedIndex(top + FNbLinesInWindow - 1);
  else Invalidate();
}

void TTxtBaseCompletionProposalForm::ScrollbarScroll(TObject*, TScrollCode, int&) {
  if (!FCurrentEditor) return;
  // the editor hands the focus on to this window and shows its caret again
  FCurrentEditor->SetFocus();
  FCurrentEditor->SetCaretShownUnfocused(false);
  FCurrentEditor->SetCaretShownUnfocused(true);
}

void TTxtBaseCompletionProposalForm::ScrollbarEnter(TObject*) { SetActiveControl(nullptr); }

// ---------------------------------------------------------------- look

void TTxtBaseCompletionProposalForm::RecalcItemHeight() {
  // measured on a bitmap of its own, so that the drawing bitmaps get their
  // pixels only when the form is painted
  TBitmap Measure;
  TCanvas* c = Measure.Canvas();
  c->Font()->Assign(FFont.get());
  FFontHeight = c->TextHeight("CompletionProposal");
  c->Font()->Assign(FTitleFont.get());
  FTitleFontHeight = c->TextHeight("CompletionProposal");
  // An item height of 0 or less means that the rows take the height of the font.
  FEffectiveItemHeight = FItemHeight > 0 ? FItemHeight : FFontHeight;
  // An empty title has height 0, so the layout, painting and mouse code can use FTitleHeight
  // without testing for a title. A 13-pixel title font gives 17.
  FTitleHeight = FTitle.empty() ? 0 : FTitleFontHeight + 4;
  if (!FCreating) {
    ResizeBitmaps();
    AdjustScrollBar();
  }
}

void TTxtBaseCompletionProposalForm::ResizeBitmaps() {
  const int cw = ClientWidth(), ch = ClientHeight();
  if (FCurrentKind == ctCode) {
    // For the list, the bitmap covers just the rows, without the title and the scroll bar, so its
    // y = 0 is the first row. The hint kinds use one bitmap for the whole client area.
    FBitmap->SetSize(std::max(0, cw - GetSystemMetrics(SM_CXVSCROLL)), std::max(0, ch - FTitleHeight));
    FTitleBitmap->SetSize(cw, FTitleHeight);
  } else {
    FBitmap->SetSize(cw, ch);
  }
}

void TTxtBaseCompletionProposalForm::SetItemFont(TFont* Value) {
  FFont->Assign(Value);
  RecalcItemHeight();
}

void TTxtBaseCompletionProposalForm::SetTitleFont(TFont* Value) {
  FTitleFont->Assign(Value);
  RecalcItemHeight();
}

void TTxtBaseCompletionProposalForm::SetTitle(const AnsiString& Value) {
  FTitle = Value;
  RecalcItemHeight();
}

void TTxtBaseCompletionProposalForm::SetItemHeight(int Value) {
  FItemHeight = Value;
  RecalcItemHeight();
}

void TTxtBaseCompletionProposalForm::SetResizeable(bool Value) {
  if (FResizeable == Value) return;
  FResizeable = Value;
  // The window style is read in CreateParams, so an existing window has to be created anew to
  // change its frame.
  if (HandleAllocated()) RecreateWnd();
}

void TTxtBaseCompletionProposalForm::SetDefaultType(TTxtCompletionType Value) {
  FDefaultType = Value;
  if (HandleAllocated()) RecreateWnd();
}

TProposalColumns* TTxtBaseCompletionProposalForm::Columns() const { return FProposal->Columns(); }

// ---------------------------------------------------------------- layout

void TTxtBaseCompletionProposalForm::LayoutForm(int X, int Y) {
  int w = 0, h = 0;
  const int rh = FEffectiveItemHeight;
  TCanvas* c = FBitmap->Canvas();
  c->Font()->Assign(FFont.get());
  switch (FCurrentKind) {
    case ctCode:
      w = FProposal->Width();
      // This is the outer height, so the title and both frame edges are added to the rows. Eight
      // 13-pixel rows, a 17-pixel title and a 4-pixel frame give 104 + 17 + 8 = 129.
      h = rh * FNbLinesInWindow + FTitleHeight + 2 * GetSystemMetrics(SM_CYFRAME);
      break;
    case ctHint:
      // The extra 2 pixels are the one-pixel border that PaintHint draws on each side.
      h = FShownList->Count() * rh + 2 + 2 * FMargin;
      for (int i = 0; i < FShownList->Count(); ++i)
        w = std::max(w, MeasureItemText(c, FShownList->Get(i), nullptr, FImages));
      w += 2 * FMargin + 2;
      break;
    case ctParams:
      h = FShownList->Count() * rh + 2 + 2 * FMargin;
      for (int i = 0; i < FShownList->Count(); ++i) {
        const AnsiString item = FShownList->Get(i);
        TStringList pieces;
        pieces.SetCommaText(item);
        int widest = 0;
        // The line is measured once for each parameter as the current one, and once with none
        // (-1), so the window is wide enough whichever is current when it is painted. Three pieces
        // give four measurements.
        for (int p = -1; p < pieces.Count(); ++p)
          widest = std::max(widest, MeasureItemText(c, FormatParameters(item, p), Columns(), FImages));
        if (FProposal->OnMeasureItem) FProposal->OnMeasureItem(FProposal, i, c, widest);
        w = std::max(w, widest);
      }
      w += 2 * FMargin + 2;
      break;
  }
  const int dw = Screen ? Screen->DesktopWidth() : GetSystemMetrics(SM_CXSCREEN);
  const int dh = Screen ? Screen->DesktopHeight() : GetSystemMetrics(SM_CYSCREEN);
  // A window that would pass the right edge is moved left to end 5 pixels before it, but not
  // beyond 0. On a 1920-pixel desktop, X = 1700 with width 300 becomes 1615.
  if (X + w > dw) X = std::max(0, dw - w - 5);
  // Y is taken as the bottom of the text line. If there is no room below, the window goes above
  // the line, which is why the line height is subtracted too: Y = 1000, height 200 and a 16-pixel
  // line give 782.
  if (Y + h > dh) Y = std::max(0, Y - h - (FCurrentEditor ? FCurrentEditor->LineHeight() : 0) - 2);
  SetBounds(X, Y, w, h);
}

bool TTxtBaseCompletionProposalForm::CanResize(int& NewWidth, int& NewHeight) {
  if (FCurrentKind == ctCode && FEffectiveItemHeight > 0) {
    const int frame = GetSystemMetrics(SM_CYFRAME);
    // Heights snap to whole rows. With 13-pixel rows, a 17-pixel title and a 4-pixel frame, 140
    // gives 123 / 13 = 9 rows and becomes 117 + 17 + 8 = 142.
    const int rows = std::max(1, (NewHeight - FTitleHeight) / FEffectiveItemHeight);
    NewHeight = rows * FEffectiveItemHeight + FTitleHeight + 2 * frame;
    NewWidth = std::max(NewWidth, GetSystemMetrics(SM_CXVSCROLL) + 2 * frame);
  }
  return TCustomForm::CanResize(NewWidth, NewHeight);
}

// The line count is taken from the new height first, because AdjustScrollBar derives the scroll
// range from it.
void TTxtBaseCompletionProposalForm::Resize() {
  if (FEffectiveItemHeight > 0 && FCurrentKind == ctCode)
    FNbLinesInWindow = std::max(1, (ClientHeight() - FTitleHeight) / FEffectiveItemHeight);
  if (!FCreating) ResizeBitmaps();
  AdjustScrollBar();
  // the rows and the list's frame are drawn for the whole new size
  if (!FCreating && HandleAllocated()) Invalidate();
  TCustomForm::Resize();
}

void TTxtBaseCompletionProposalForm::ShowQuietly() {
  // The no-activate style is set before the window appears, so showing it leaves the keyboard
  // focus with the editor.
  SetWindowLongPtrA(Handle(), GWL_EXSTYLE, GetWindowLongPtrA(Handle(), GWL_EXSTYLE) | WS_EX_NOACTIVATE);
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetVisible(true);
}

void TTxtBaseCompletionProposalForm::ShowActive() {
  // Clears the bit that ShowQuietly may have left on the same window, so that the list can be
  // activated and receive keys.
  SetWindowLongPtrA(Handle(), GWL_EXSTYLE, GetWindowLongPtrA(Handle(), GWL_EXSTYLE) & ~LONG_PTR(WS_EX_NOACTIVATE));
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Show();
}

// ---------------------------------------------------------------- painting

void TTxtBaseCompletionProposalForm::Paint() {
  if (FCurrentKind == ctCode) PaintCode();
  else PaintHint();
}

void TTxtBaseCompletionProposalForm::PaintCode() {
  const int sbw = GetSystemMetrics(SM_CXVSCROLL);
  const int bw = std::max(0, ClientWidth() - sbw), bh = std::max(0, ClientHeight() - FTitleHeight);
  if (FBitmap->Width() != bw || FBitmap->Height() != bh) FBitmap->SetSize(bw, bh);
  TCanvas* c = FBitmap->Canvas();
  c->Brush()->SetColor(ClBackground);
  c->Pen()->SetColor(ClBackground);
  c->Font()->Assign(FFont.get());
  c->FillRect(TRect{0, 0, bw, bh});
  c->Brush()->SetColor(clBtnFace);
  c->FrameRect(TRect{0, 0, bw, bh});
  c->Brush()->SetColor(ClBackground);
  const int rh = FEffectiveItemHeight;
  const int top = FScrollbar->Position();
  // Fewer rows than lines remain when the list is short; with an empty list the loop does not run.
  const int rows = std::min(FNbLinesInWindow, FShownList->Count() - top);
  for (int i = 0; i < rows; ++i) {
    const int row = top + i;
    const TRect rect{0, i * rh, bw, (i + 1) * rh};
    const bool selected = row == FSelectedIndex;
    if (selected) {
      c->Brush()->SetColor(ClSelect);
      c->Pen()->SetColor(ClSelect);
      c->FillRect(rect);
      c->Font()->SetColor(ClSelectedText);
    }
    bool custom = false;
    // The handler gets the item's number in the full list, not the row. The default text is drawn
    // only if custom is still false afterwards.
    if (FProposal->OnPaintItem) FProposal->OnPaintItem(FProposal, OriginalIndex(row), c, rect, custom);
    if (!custom) {
      if (FFlags.Contains(scoUsePrettyText))
        DrawItemText(c, TRect{FMargin, i * rh + (rh - FFontHeight) / 2, bw, (i + 1) * rh}, FShownList->Get(row),
                     FImages, Columns(), selected);
      else
        c->TextOut(FMargin, i * rh, FShownList->Get(row));
    }
    // The selection colours, or whatever a handler set, must not carry over to the next row, which
    // does not set its own colours unless it is selected.
    if (custom || selected) {
      c->Brush()->SetColor(ClBackground);
      c->Pen()->SetColor(ClBackground);
      c->Font()->Assign(FFont.get());
    }
  }
  Canvas()->Draw(0, FTitleHeight, FBitmap.get());
  if (FTitle.empty()) return;
  const int cw = ClientWidth();
  if (FTitleBitmap->Width() != cw || FTitleBitmap->Height() != FTitleHeight) FTitleBitmap->SetSize(cw, FTitleHeight);
  TCanvas* t = FTitleBitmap->Canvas();
  t->Brush()->SetColor(ClTitleBackground);
  t->FillRect(TRect{0, 0, cw, FTitleHeight});
  t->Pen()->SetColor(clBtnShadow);
  t->MoveTo(0, FTitleHeight - 1);
  t->LineTo(cw, FTitleHeight - 1);
  t->Font()->Assign(FTitleFont.get());
  int x = 2;
  // A title wider than the window starts at 2, so that its beginning stays readable. In a
  // 200-pixel window an 80-pixel title starts at 60.
  if (FFlags.Contains(scoTitleIsCentered)) x = std::max(2, (cw - t->TextWidth(FTitle)) / 2);
  t->Brush()->SetStyle(bsClear);
  t->TextOut(x, 1, FTitle);
  // The brush belongs to a bitmap that is kept between paints, and the next FillRect needs it
  // solid again.
  t->Brush()->SetStyle(bsSolid);
  Canvas()->Draw(0, 0, FTitleBitmap.get());
}

void TTxtBaseCompletionProposalForm::PaintHint() {
  const int cw = ClientWidth(), ch = ClientHeight();
  if (FBitmap->Width() != cw || FBitmap->Height() != ch) FBitmap->SetSize(cw, ch);
  TCanvas* c = FBitmap->Canvas();
  c->Brush()->SetColor(ClBackground);
  c->Pen()->SetColor(ClBackground);
  c->Font()->Assign(FFont.get());
  c->FillRect(TRect{0, 0, cw, ch});
  TRect frame{0, 0, cw, ch};
  Frame3D(c, frame, cl3DLight, cl3DDkShadow, 1);
  const int rh = FEffectiveItemHeight;
  for (int i = 0; i < FShownList->Count(); ++i) {
    bool custom = false;
    if (FProposal->OnPaintItem)
      FProposal->OnPaintItem(FProposal, i, c, TRect{0, i * rh + FMargin, cw, (i + 1) * rh + FMargin}, custom);
    if (custom) {
      c->Brush()->SetColor(ClBackground);
      c->Font()->Assign(FFont.get());
      continue;
    }
    AnsiString text = FShownList->Get(i);
    // The current parameter is applied at paint time, so the stored rows stay unformatted;
    // LayoutForm has already allowed for the width of each choice.
    if (FCurrentKind == ctParams) text = FormatParameters(text, CurrentParameter);
    DrawItemText(c,
                 TRect{FMargin + 1, i * rh + FMargin + (rh - FFontHeight) / 2, cw - 1, (i + 1) * rh + FMargin},
                 text, FImages, nullptr, false);
  }
  Canvas()->Draw(0, 0, FBitmap.get());
}

// ---------------------------------------------------------------- keys and mouse

void TTxtBaseCompletionProposalForm::EditorCommand(TTxtEditorCommand Command, char AChar) {
  if (FCurrentEditor) FCurrentEditor->RunCommand(Command, AChar, nullptr);
}

// The list has the keyboard focus while it is open, so keys that move the caret or delete text are
// also run as commands in the editor. FTypedText is changed along with them, to keep the filter in
// step with the text before the caret.
void TTxtBaseCompletionProposalForm::KeyDown(Word& Key, TShiftState Shift) {
  TCustomForm::KeyDown(Key, Shift);
  if (FCurrentKind != ctCode) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_RETURN:
      // The end token '\0' tells InsertSelection to replace the whole word, including the part
      // after the caret.
      if (FFlags.Contains(scoCompleteWithEnter) && OnAccept) OnAccept(this, Shift, '\0');
      break;
    case VK_TAB:
      if (FFlags.Contains(scoCompleteWithTab) && OnAccept) OnAccept(this, Shift, '\0');
      break;
    case VK_ESCAPE:
      if (OnCancelList) OnCancelList(this);
      break;
    case VK_PRIOR: MoveSelection(-FNbLinesInWindow); break;
    case VK_NEXT: MoveSelection(FNbLinesInWindow); break;
    case VK_END: SetSelectedIndex(FShownList->Count() - 1); break;
    case VK_HOME: SetSelectedIndex(0); break;
    case VK_UP:
      if (ctrl) SetSelectedIndex(0);
      else MoveSelection(-1);
      break;
    case VK_DOWN:
      if (ctrl) SetSelectedIndex(FShownList->Count() - 1);
      else MoveSelection(1);
      break;
    case VK_BACK:
    case VK_LEFT: {
      if (Key == VK_BACK && !Shift.Empty()) break;
      const TTxtEditorCommand cmd = Key == VK_BACK ? ecDeleteLastChar : ecLeft;
      if (!FTypedText.empty()) {
        // a double-byte character is dropped whole, as the editor steps over it
        SetTypedText(FTypedText.substr(0, FTypedText.size() - LastCharLength(FTypedText)));
        EditorCommand(cmd);
      } else {
        // With no typed text left, the caret moves out of the word being completed, so the list
        // closes once the command has run.
        EditorCommand(cmd);
        if (OnCancelList) OnCancelList(this);
      }
      break;
    }
    case VK_RIGHT: {
      // The blank stands for a caret at or past the end of the line, and so closes the list below.
      AnsiString ch = " ";
      if (FCurrentEditor) {
        const AnsiString line = FCurrentEditor->LineText();
        const int x = FCurrentEditor->CaretX();
        if (x >= 1 && x <= int(line.size())) {
          const auto* p = reinterpret_cast<const unsigned char*>(line.data());
          ch = line.substr(std::size_t(x - 1), txtdbcs::CharWidth(p, line.size(), std::size_t(x - 1)));
        }
      }
      const unsigned char c0 = static_cast<unsigned char>(ch[0]);
      // Only a single-byte character can end the word. A double-byte one is added to the typed
      // text with both its bytes.
      if (ch.size() == 1 && (c0 == '\t' || c0 == ' ' || WordBreakChars[c0])) {
        if (OnCancelList) OnCancelList(this);
      } else {
        SetTypedText(FTypedText + ch);
      }
      EditorCommand(ecRight);
      break;
    }
    case VK_DELETE: EditorCommand(ecDeleteChar); break;
    default: break;
  }
  Invalidate();
}

void TTxtBaseCompletionProposalForm::KeyPress(char& Key) {
  TCustomForm::KeyPress(Key);
  if (FCurrentKind != ctCode || Key == 0) return;
  const unsigned char c = static_cast<unsigned char>(Key);
  if (c == VK_BACK) {
    if (OnListKeyPress) OnListKeyPress(this, Key);
  } else if (c == VK_RETURN || c == VK_ESCAPE) {
    // handled on key down
  } else if (c >= 32 && c <= 'z') {
    // The item is inserted before the character itself is typed: for "(" the accept handler runs
    // with "(" as end token, then OnListKeyPress passes "(" on to the editor. A blank is passed as
    // '\0', so it accepts in the same way as Enter.
    if (WordBreakChars[c] && OnAccept) OnAccept(this, TShiftState{}, c == ' ' ? '\0' : Key);
    SetTypedText(FTypedText + Key);
    if (OnListKeyPress) OnListKeyPress(this, Key);
  } else {
    // Characters above 'z', such as "{" or the bytes of double-byte text, go straight to the
    // editor and close the list.
    EditorCommand(ecChar, Key);
    if (OnCancelList) OnCancelList(this);
  }
  Key = 0;
  Invalidate();
}

void TTxtBaseCompletionProposalForm::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomForm::MouseDown(Button, Shift, X, Y);
  // Clicks on the title select nothing, and the height test also protects the division below.
  if (FEffectiveItemHeight <= 0 || Y < FTitleHeight) return;
  // With a 17-pixel title, 13-pixel rows and top row 5, a click at Y = 50 gives 33 / 13 = 2 and
  // selects row 7. A click below the last row gives too large an index, which SetSelectedIndex
  // ignores.
  SetSelectedIndex((Y - FTitleHeight) / FEffectiveItemHeight + FScrollbar->Position());
}

void TTxtBaseCompletionProposalForm::DblClick() {
  TCustomForm::DblClick();
  if (OnAccept) OnAccept(this, TShiftState{}, '\0');
}

bool TTxtBaseCompletionProposalForm::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (ComponentState().Contains(csDesigning)) return false;
  // A whole page is the step with Ctrl held, when the system is set to scroll by pages (reported
  // as UINT(-1)), or when its line count exceeds the window.
  int lines = FNbLinesInWindow;
  if (!Shift.Contains(ssCtrl)) {
    UINT n = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &n, 0);
    if (n != UINT(-1) && int(n) <= FNbLinesInWindow) lines = int(n);
  }
  // Fine-grained wheels send parts of a notch, so the remainder is kept: two messages of 60 give
  // no step and then one. A positive delta means wheel forward, hence the minus sign to move up.
  FMouseWheelAccumulator += WheelDelta;
  const int notches = FMouseWheelAccumulator / WHEEL_DELTA;
  FMouseWheelAccumulator %= WHEEL_DELTA;
  if (notches != 0) MoveSelection(-notches * lines);
  return true;
}

void TTxtBaseCompletionProposalForm::WMGetDlgCode(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  // Without this, Tab could be taken for dialog navigation and not reach KeyDown, where it accepts
  // the item.
  Message.Result |= DLGC_WANTTAB;
}

// ---------------------------------------------------------------- activation, showing, hiding

void TTxtBaseCompletionProposalForm::WMActivate2(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  // the proposal's form keeps an active caption while the list is active
  auto* owner = dynamic_cast<TCustomForm*>(FProposal->Owner());
  if (owner && owner->FormStyle() == fsMDIChild && Application) owner = Application->MainForm();
  if (owner && owner->HandleAllocated())
    SendMessageA(owner->Handle(), WM_NCACTIVATE, LOWORD(Message.WParam) != WA_INACTIVE ? TRUE : FALSE, 0);
}

void TTxtBaseCompletionProposalForm::Activate() {
  TCustomForm::Activate();
  if (FCurrentKind == ctCode && FCurrentEditor) {
    FCurrentEditor->RegisterFocusControl(this);
    SetVisible(true);
  }
}

// A list that loses activation hides itself and is no longer a focus control of the editor,
// undoing Activate. The hint kinds stay visible.
void TTxtBaseCompletionProposalForm::Deactivate() {
  TCustomForm::Deactivate();
  if (FCurrentKind == ctCode && FCurrentEditor) {
    FCurrentEditor->UnregisterFocusControl(this);
    SetVisible(false);
  }
}

void TTxtBaseCompletionProposalForm::DoShow() {
  if (FCurrentEditor) {
    // The editor's own setting is kept here and put back in DoHide; in between, the caret stays
    // visible only if the editor had the focus when the window opened.
    FSavedCaretShownUnfocused = FCurrentEditor->CaretShownUnfocused();
    FCurrentEditor->SetCaretShownUnfocused(FCurrentEditor->Focused());
  }
  TCustomForm::DoShow();
  if (FProposal->OnShow) FProposal->OnShow(FProposal);
}

void TTxtBaseCompletionProposalForm::DoHide() {
  if (FCurrentEditor) FCurrentEditor->SetCaretShownUnfocused(FSavedCaretShownUnfocused);
  if (FCurrentKind == ctCode) {
    // A size the user has dragged is handed back to the proposal, so that it is not lost when the
    // window closes.
    FProposal->FWidth = Width();
    FProposal->FNbLinesInWindow = FNbLinesInWindow;
  }
  TCustomForm::DoHide();
  if (FProposal->OnClose) FProposal->OnClose(FProposal);
}
