// The editor control: construction, properties, options, the paint lock and
// status changes, events, window metrics and registration.
#include "editor/txtedit.h"

#include <algorithm>
#include <climits>

#include "editor/txteditprops.h"
#include "editor/txteditwordwrap.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/win/system.h"

namespace {

// Throws at run time in whatever build, unlike an assert macro that can be compiled out, so
// EndPaintLock relies on it not to return.
[[noreturn]] void EditAssert(const char* What) { throw EAssertionFailed(AnsiString(What) + " (TxtEdit)"); }

}  // namespace

// ---------------------------------------------------------------- plug-ins

TTxtEditPlugin::TTxtEditPlugin(TCustomTxtEdit* AOwner) : FOwner(AOwner) {
  // The plug-in enters the editor's own list here, and the editor's destructor deletes what it
  // finds there. A plug-in made with a null owner stays unlisted, so its deletion is left to
  // whoever made it.
  if (FOwner) FOwner->FPluginList.push_back(this);
}

TTxtEditPlugin::~TTxtEditPlugin() {
  // FOwner is null for a plug-in made without an editor and for one the editor's destructor is
  // deleting. In both cases there is no list entry to take out.
  if (!FOwner) return;
  auto& list = FOwner->FPluginList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// ---------------------------------------------------------------- construction

TCustomTxtEdit::TCustomTxtEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  // The store comes first because it reports to the editor through these six handlers and later
  // steps of the constructor already use it. The destructor sets the same six back to null.
  FLines = std::make_unique<TTxtEditStringList>();
  FLines->OnChange = TNotifyEvent(this, &TCustomTxtEdit::StoreChanged);
  FLines->OnChanging = TNotifyEvent(this, &TCustomTxtEdit::StoreChanging);
  FLines->OnLinesCleared = TNotifyEvent(this, &TCustomTxtEdit::StoreCleared);
  FLines->OnLinesDeleted = TTxtStringListChangeEvent(this, &TCustomTxtEdit::StoreDeleted);
  FLines->OnLinesInserted = TTxtStringListChangeEvent(this, &TCustomTxtEdit::StoreInserted);
  FLines->OnLinesReplaced = TTxtStringListChangeEvent(this, &TCustomTxtEdit::StorePut);
  FFixedPitchFont = std::make_unique<TFont>();
  FUndoList = std::make_unique<TTxtEditUndoList>();
  FUndoList->OnItemAdded = TNotifyEvent(this, &TCustomTxtEdit::UndoItemAdded);
  FRedoList = std::make_unique<TTxtEditUndoList>();
  FRedoList->OnItemAdded = TNotifyEvent(this, &TCustomTxtEdit::UndoItemAdded);
  SetDoubleBuffered(false);
  FActiveLineColor = clNone;
  FSelectedColor = std::make_unique<TTxtSelectedColor>();
  FSelectedColor->OnChange = TNotifyEvent(this, &TCustomTxtEdit::SelectedColorChanged);
  FBookMarkOptions = std::make_unique<TTxtBookMarkOpt>(this);
  FBookMarkOptions->OnChange = TNotifyEvent(this, &TCustomTxtEdit::BookMarkOptionsChanged);
  FRightEdge = 80;
  FGutter = std::make_unique<TTxtGutter>();
  FGutter->OnChange = TNotifyEvent(this, &TCustomTxtEdit::GutterChanged);
  FGutterWidth = FGutter->Width();
  FWordWrapGlyph = std::make_unique<TTxtGlyph>("TxtEditWrapped", clLime);
  FWordWrapGlyph->OnChange = TNotifyEvent(this, &TCustomTxtEdit::WordWrapGlyphChanged);
  // Text starts two pixels right of the gutter while FLeftChar is 1. SetGutterWidth holds the
  // general form of this sum, which also counts the columns scrolled out on the left.
  FTextStartX = FGutterWidth + 2;
  // Painted whole; the editor captures the mouse itself.
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csOpaque, csNeedsBorderPaint};
  SetBounds(FLeft, FTop, 200, 150);
  SetCursor(crIBeam);
  FFixedPitchFont->SetName("Courier New");
  FFixedPitchFont->SetSize(10);
  FFixedPitchFont->SetCharset(1);
  // FontChanged returns at once while FTextDrawer is null, so the drawer is made before the
  // control's font is assigned. By now the gutter and the store, which FontChanged can reach
  // through GutterChanged, exist as well.
  FTextDrawer = std::make_unique<TheTextDrawer>(TheStyle(1), FFixedPitchFont.get());
  Font()->Assign(FFixedPitchFont.get());
  SetParentFont(false);
  SetColor(clWindow);
  SetParentColor(false);
  FTabStop = true;
  FInsertMode = true;
  FMaxScrollWidth = 1024;
  FScrollBars = ssBoth;
  FBorderStyle = bsSingle;
  FInsertCaret = ctVerticalLine;
  FOverwriteCaret = ctBlock;
  FSelectionMode = FActiveSelectionMode = smNormal;
  FKeystrokes = std::make_unique<TTxtEditKeyStrokes>(this);
  FMarks = std::make_unique<TTxtEditMarkList>();
  FMarks->OnChange = TNotifyEvent(this, &TCustomTxtEdit::MarksChanged);
  ResetKeystrokes();
  FRightEdgeColor = clSilver;
  FPendingImeChars = 0;
  FWantReturns = true;
  FWantTabs = false;
  FTabWidth = 8;
  // The tab width is held twice, in the editor and in the store. SetTabWidth changes both
  // together, and the two must stay equal.
  FLines->SetTabWidth(8);
  // Rows and columns count from 1, while the store counts lines from 0; SetLineText shows the
  // conversion.
  FLeftChar = FTopLine = FCaretX = FKeptCaretColumn = FCaretY = 1;
  FSelectionAnchor = FSelectionFocus = TBufferCoord{1, 1};
  FOptions = TxtDefaultOptions;
  // The timer has no owner component, so the unique_ptr alone frees it. It stays off until
  // scrolling starts it, then calls AutoScrollStep at 100 ms intervals.
  FAutoScrollTimer = std::make_unique<TTimer>(nullptr);
  FAutoScrollTimer->SetEnabled(false);
  FAutoScrollTimer->SetInterval(100);
  FAutoScrollTimer->OnTimer = TNotifyEvent(this, &TCustomTxtEdit::AutoScrollStep);
  FScrollHintColor = clInfoBk;
  FScrollHintFormat = shfTopLineOnly;
  // With no window yet this sets just the line height and character width. UpdateWindowMetrics
  // returns early, and CreateWnd calls it again once there is a client area to measure.
  ApplyFontChange();
  Font()->RecordDefaults();  // 10-point "Courier New" is the editor's own font
}

void TCustomTxtEdit::BeforeDestruction() {
  // The flag is set before the highlighter is dropped, so SetHighlighter unhooks it but skips
  // rebuilding the wrap map and rescanning the text of an editor that is going away.
  FDestroying = true;
  SetHighlighter(nullptr);
  TCustomControl::BeforeDestruction();
}

TCustomTxtEdit::~TCustomTxtEdit() {
  FDestroying = true;
  if (FHighlighter) SetHighlighter(nullptr);
  // The handler is cleared before the timer is freed, so no tick can reach an editor that is
  // partly torn down.
  FAutoScrollTimer->OnTimer = nullptr;
  FAutoScrollTimer.reset();
  EndPasteJob();  // a paste still reading the clipboard forgets the editor
  if (FPasteTimer) FPasteTimer->OnTimer = nullptr;
  FPasteTimer.reset();
  // Destroying a window sends it messages, so it goes while the store, gutter and drawer those
  // messages may need still exist.
  if (HandleAllocated()) DestroyHandle();
  FCommandHooks.clear();
  // The loop runs over a copy, so the list can change during it without upsetting the iteration.
  // Clearing FOwner first makes the plug-in's destructor return without searching the list.
  for (TTxtEditPlugin* p : std::vector<TTxtEditPlugin*>(FPluginList)) {
    p->FOwner = nullptr;
    delete p;
  }
  FPluginList.clear();
  FWordWrapPlugin.reset();
  // The members themselves are freed after this body ends. With their handlers cleared, a change
  // one of them reports while being destroyed does not call into the editor.
  FMarks->OnChange = nullptr;
  FLines->OnChange = nullptr;
  FLines->OnChanging = nullptr;
  FLines->OnLinesCleared = nullptr;
  FLines->OnLinesDeleted = nullptr;
  FLines->OnLinesInserted = nullptr;
  FLines->OnLinesReplaced = nullptr;
  FUndoList->OnItemAdded = nullptr;
  FRedoList->OnItemAdded = nullptr;
  FGutter->OnChange = nullptr;
  FSelectedColor->OnChange = nullptr;
  FBookMarkOptions->OnChange = nullptr;
  FWordWrapGlyph->OnChange = nullptr;
}

void TCustomTxtEdit::Loaded() {
  TCustomControl::Loaded();
  // GutterChanged does nothing while csLoading is set, so gutter settings read from a form take
  // effect here, after the base class has finished loading.
  GutterChanged(this);
  UpdateScrollBars();
}

void TCustomTxtEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The search engine is just forgotten, whereas the highlighter goes through SetHighlighter so
  // that the wrap map, metrics and painting follow its removal.
  if (AComponent == FSearchEngine) FSearchEngine = nullptr;
  if (AComponent == FHighlighter) SetHighlighter(nullptr);
  if (FBookMarkOptions && AComponent == FBookMarkOptions->BookmarkImages()) {
    FBookMarkOptions->SetBookmarkImages(nullptr);
    InvalidateGutter();
  }
}

void TCustomTxtEdit::SetName(const AnsiString& NewName) {
  // At design time a text still equal to the old name follows the new name.
  const AnsiString oldName = Name();
  // This is decided before the base call, after which the old name is gone. TrimRight lets a text
  // that ends in a line break match: "Edit1" plus a break still equals the name "Edit1". While a
  // form loads, the text is left as it is.
  const bool follow = ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading) &&
                      TrimRight(GetText()) == oldName;
  TCustomControl::SetName(NewName);
  if (follow) FLines->SetText(NewName);
}

// ---------------------------------------------------------------- text

void TCustomTxtEdit::SetLines(TStrings* Value) { FLines->Assign(Value); }

AnsiString TCustomTxtEdit::GetText() { return FLines->GetText(); }

void TCustomTxtEdit::SetTextValue(const AnsiString& Value) { FLines->SetText(Value); }

AnsiString TCustomTxtEdit::LineText() {
  // The caret can stand on a row the store does not have, for instance row 1 of an empty store.
  // The result is then an empty string, not an error.
  if (FCaretY >= 1 && FCaretY <= LineCount()) return LineAt(FCaretY);
  return AnsiString();
}

void TCustomTxtEdit::SetLineText(const AnsiString& S) {
  // An empty store still accepts row 1, as the limit is at least 1 and Put gets index 0. With
  // three lines and the caret on row 5 the call does nothing.
  if (FCaretY >= 1 && FCaretY <= std::max(1, LineCount())) FLines->Put(FCaretY - 1, S);
}

// ---------------------------------------------------------------- paint lock and status

void TCustomTxtEdit::BeginPaintLock() { ++FPaintLock; }

void TCustomTxtEdit::EndPaintLock() {
  // An unmatched call is caught before the counter is touched, so it cannot drop below zero and
  // leave later locks out of step.
  if (FPaintLock <= 0) EditAssert("EndPaintLock without BeginPaintLock");
  // Locks nest, and the work below belongs to the outermost one: after two BeginPaintLock calls,
  // the first EndPaintLock goes from 2 to 1 and returns, and the second does the updating.
  if (--FPaintLock > 0) return;
  FlushPendingScroll();
  // Without a window the collected status changes stay in FStatusChanges and are reported by a
  // later call that gets further.
  if (!HandleAllocated()) return;
  if (State(esScrollBarsPending)) UpdateScrollBars();
  if (WordWrap() && (FStatusChanges.Contains(scCaretX) || FStatusChanges.Contains(scCaretY)) &&
      FColumnsInWindow > 0) {
    TBufferCoord d = GetDisplayCaret();
    // One column past the window is allowed, since the caret may stand behind the last character
    // of a full row. With 80 columns in the window, display column 81 is accepted and 82 is pulled
    // back.
    if (d.Char > FColumnsInWindow + 1) {
      // A caret held at the end of a wrapped row needs no new text position; dropping the flag and
      // placing it again is enough.
      if (FCaretAtWrapEnd) {
        FCaretAtWrapEnd = false;
      } else if (FStatusChanges.Contains(scCaretY)) {
        // After a move to another row, the last permitted display column of that row is turned
        // back into a text column. FKeptCaretColumn is then read from the corrected position, and
        // scCaretX is added so the event below reports the shift.
        TBufferCoord b = DisplayPosToTextPos(TBufferCoord{FColumnsInWindow + 1, d.Line});
        FCaretX = b.Char;
        FStatusChanges << scCaretX;
        FKeptCaretColumn = GetDisplayX();
      }
      SetState(esCaretPending, true);
    }
  }
  if (State(esCaretPending)) PositionSystemCaret();
  if (!FStatusChanges.Empty()) FireStatusChange(FStatusChanges);
}

void TCustomTxtEdit::AddStatusChanges(TTxtStatusChanges Changes) {
  FStatusChanges = FStatusChanges + Changes;
  // Inside a paint lock the changes are merged and wait for the outermost EndPaintLock, so a
  // handler gets one report for a group of edits. Outside a lock they are reported at once.
  if (FPaintLock == 0) FireStatusChange(FStatusChanges);
}

// Changes is taken by value on purpose: callers pass FStatusChanges itself, and a reference to it
// would be empty by the time the handler ran.
void TCustomTxtEdit::FireStatusChange(TTxtStatusChanges Changes) {
  // The collected set is emptied before the event, so a handler that changes
  // the status again is reported afresh.
  FStatusChanges = TTxtStatusChanges{};
  if (OnStatusChange) OnStatusChange(this, Changes);
}

// ---------------------------------------------------------------- events

void TCustomTxtEdit::FireChange() {
  // The data-aware editor overrides this method to put its record into edit first and then calls
  // it, so OnChange runs after the record is marked modified.
  if (OnChange) OnChange(this);
}

void TCustomTxtEdit::FireClearBookmark(TTxtEditMark*& Mark) {
  if (OnClearBookmark) OnClearBookmark(this, Mark);
}

void TCustomTxtEdit::FireCommandProcessed(TTxtEditorCommand& Command, char& AChar, void* Data) {
  if (OnCommandProcessed) OnCommandProcessed(this, Command, AChar, Data);
}

void TCustomTxtEdit::FirePlaceBookmark(TTxtEditMark*& Mark) {
  if (OnPlaceBookmark) OnPlaceBookmark(this, Mark);
}

void TCustomTxtEdit::FireProcessCommand(TTxtEditorCommand& Command, char& AChar, void* Data) {
  // Command 1001 goes to OnProcessUserCommand and 1000 to OnProcessCommand. A command above 1000
  // with no user handler set does not fall through to the other event.
  if (Command > 1000) {
    if (OnProcessUserCommand) OnProcessUserCommand(this, Command, AChar, Data);
  } else if (OnProcessCommand) {
    OnProcessCommand(this, Command, AChar, Data);
  }
}

void TCustomTxtEdit::FireReplaceText(const AnsiString& ASearch, const AnsiString& AReplace, int Line, int Column,
                                     TTxtReplaceAction& Action) {
  if (OnReplaceText) OnReplaceText(this, ASearch, AReplace, Line, Column, Action);
}

bool TCustomTxtEdit::FireSpecialLineColors(int Line, TColor& Foreground, TColor& Background) {
  // With no handler, or one that leaves the flag alone, the result is false and the line keeps its
  // usual colours.
  bool special = false;
  if (OnSpecialLineColors) OnSpecialLineColors(this, Line, special, Foreground, Background);
  return special;
}

// ---------------------------------------------------------------- properties

void TCustomTxtEdit::SetActiveLineColor(TColor Value) {
  if (FActiveLineColor == Value) return;
  FActiveLineColor = Value;
  InvalidateTextLine(FCaretY);
}

void TCustomTxtEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a window style set in CreateParams, so an existing window has to be made anew.
  // Without a window the value waits for its creation.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomTxtEdit::SetExtraLineSpacing(int Value) {
  // CalcTextMetrics adds this to the character height and may receive a negative value. With a
  // height of 16, a spacing of -20 ends at the lower limit of 1.
  FExtraLineSpacing = Value;
  ApplyFontChange();
}

void TCustomTxtEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  InvalidateSelection();
}

void TCustomTxtEdit::SetHighlighter(TTxtCustomHighlighter* Value) {
  if (FHighlighter == Value) return;
  const TNotifyEvent hook(this, &TCustomTxtEdit::HighlighterAttrChanged);
  if (FHighlighter) {
    // A highlighter that is being destroyed tells us from its base part, after
    // its own members (the hook list among them) are gone: nothing to unhook.
    if (!FHighlighter->ComponentState().Contains(csDestroying)) FHighlighter->UnhookAttributeChange(hook);
    // The free notification is withdrawn even from a highlighter that is being destroyed, because
    // that link belongs to its component base, not to its hook list.
    FHighlighter->RemoveFreeNotification(this);
  }
  FHighlighter = Value;
  if (Value) {
    Value->HookAttributeChange(hook);
    Value->FreeNotification(this);
  }
  // By this point the old highlighter is unhooked and the pointer replaced. What follows would
  // remeasure and rescan, which a closing editor no longer needs.
  if (FDestroying || ComponentState().Contains(csDestroying)) return;
  if (FWordWrapPlugin) FWordWrapPlugin->RebuildMap();  // the break characters are the highlighter's
  HighlighterAttrChanged(Value);
}

void TCustomTxtEdit::HighlighterAttrChanged(TObject* Sender) {
  // The bold and italic styles a highlighter uses decide the character cell, so the measuring
  // precedes the rescan and the window metrics at the end.
  CalcTextMetrics();
  // A highlighter as sender means the line ranges must be computed again. The cast fails for a
  // null sender, which is what removing the highlighter passes, and then the window is just
  // repainted.
  if (dynamic_cast<TTxtCustomHighlighter*>(Sender)) {
    FLines->BeginUpdate();
    try {
      RescanAllRanges();
    } catch (...) {
      // The update count has to be balanced when the rescan throws too, or the store would stay in
      // its updating state.
      FLines->EndUpdate();
      throw;
    }
    FLines->EndUpdate();
  } else {
    Invalidate();
  }
  UpdateWindowMetrics(true);
}

void TCustomTxtEdit::SetInsertCaret(TTxtEditCaretType Value) {
  if (FInsertCaret == Value) return;
  FInsertCaret = Value;
  CreateSystemCaret();
}

void TCustomTxtEdit::SetOverwriteCaret(TTxtEditCaretType Value) {
  if (FOverwriteCaret == Value) return;
  FOverwriteCaret = Value;
  CreateSystemCaret();
}

void TCustomTxtEdit::SetInsertMode(bool Value) {
  if (FInsertMode == Value) return;
  FInsertMode = Value;
  if (!ComponentState().Contains(csDesigning)) CreateSystemCaret();
  AddStatusChanges({scInsertMode});
}

void TCustomTxtEdit::SetKeystrokes(TTxtEditKeyStrokes* Value) {
  // The editor keeps its own list: null empties it, and another list is copied by Assign without
  // being taken over.
  if (!Value) FKeystrokes->Clear();
  else FKeystrokes->Assign(Value);
}

void TCustomTxtEdit::ResetKeystrokes() { FKeystrokes->LoadDefaults(); }

void TCustomTxtEdit::SetMaxScrollWidth(int Value) {
  // Zero and negative widths become 1. The upper limit is one below INT_MAX, so adding one to the
  // width still fits an int.
  Value = ClampInt(Value, 1, INT_MAX - 1);
  if (FMaxScrollWidth == Value) return;
  FMaxScrollWidth = Value;
  if (Has(eoScrollPastEol)) UpdateScrollBars();
}

void TCustomTxtEdit::SetMaxUndo(int Value) {
  // A negative limit is ignored and leaves both lists unchanged. Undo and redo share one limit, as
  // items undone move from one list to the other.
  if (Value < 0) return;
  FUndoList->SetMaxItems(Value);
  FRedoList->SetMaxItems(Value);
}

void TCustomTxtEdit::SetReadOnly(bool Value) {
  // This stores the editor's own flag. The data-aware editor overrides the setter and keeps the
  // state in its data link instead.
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  AddStatusChanges({scReadOnly});
}

void TCustomTxtEdit::SetRightEdge(int Value) {
  if (FRightEdge == Value) return;
  FRightEdge = Value;
  Invalidate();
}

void TCustomTxtEdit::SetRightEdgeColor(TColor Value) {
  if (FRightEdgeColor == Value) return;
  FRightEdgeColor = Value;
  if (HandleAllocated()) {
    // With the text starting at 32, a width of 8 and the edge at 80, x is 32 + 640 + 1 = 673, and
    // the strip from 672 to 674 is repainted. FTextStartX already contains the horizontal scroll.
    int x = FTextStartX + FRightEdge * FCharWidth + 1;
    InvalidateArea(TRect{x - 1, 0, x + 1, ClientHeight()}, false);
  }
}

void TCustomTxtEdit::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  UpdateScrollBars();
  Invalidate();
}

void TCustomTxtEdit::SetSearchEngine(TTxtEditSearchCustom* Value) {
  if (FSearchEngine == Value) return;
  if (FSearchEngine) FSearchEngine->RemoveFreeNotification(this);
  FSearchEngine = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomTxtEdit::SetTabWidth(int Value) {
  Value = ClampInt(Value, 1, 256);
  if (FTabWidth == Value) return;
  FTabWidth = Value;
  FLines->SetTabWidth(Value);
  Invalidate();
  // Tab width changes where long lines break, so the map is rebuilt. Line numbers may then belong
  // on other rows, hence the gutter repaint.
  if (FWordWrapPlugin) {
    FWordWrapPlugin->RebuildMap();
    InvalidateGutter();
  }
}

void TCustomTxtEdit::SetOptions(TTxtEditorOptions Value) {
  if (Value == FOptions) return;
  const TTxtEditorOptions old = FOptions;
  if (!old.Contains(eoScrollPastEol)) SetLeftChar(FLeftChar);
  if (!old.Contains(eoScrollPastEof)) SetTopLine(FTopLine);
  FOptions = Value;
  MoveCaretTo(GetCaretPos());  // clamped anew
  if (Value.Contains(eoScrollPastEol)) {
    // Both ends are copied before either setter runs and the mode is put back last, so a setter
    // that touches the other end or the mode has no lasting effect.
    TBufferCoord a = FSelectionAnchor, f = FSelectionFocus;
    const TTxtSelectionMode mode = FActiveSelectionMode;
    SetSelectionStart(a);
    SetSelectionEnd(f);
    FActiveSelectionMode = mode;
  }
  // Compares the old and new sets for one option, so the costly steps below run just for options
  // that were switched.
  auto changed = [&](TTxtEditorOption O) { return old.Contains(O) != Value.Contains(O); };
  // Without a window nothing is registered here; CreateWnd reads the option when the window is
  // made.
  if (changed(eoDropFiles) && HandleAllocated() && !ComponentState().Contains(csDesigning))
    UpdateDropFiles(Value.Contains(eoDropFiles));
  if (changed(eoShowSpecialChars)) {
    FShowingSpecialChars = Value.Contains(eoShowSpecialChars);
    Invalidate();
  }
  if (changed(eoDisableScrollArrows) || changed(eoHideShowScrollbars) || changed(eoScrollPastEof) ||
      changed(eoScrollPastEol))
    UpdateScrollBars();
}

void TCustomTxtEdit::UpdateDropFiles(bool Accept) { DragAcceptFiles(Handle(), Accept ? TRUE : FALSE); }

void TCustomTxtEdit::SetGutterWidth(int W) {
  W = std::max(W, 0);
  if (FGutterWidth == W) return;
  FGutterWidth = W;
  // Columns scrolled out move the origin left: with a gutter of 30, FLeftChar 11 and a width of 8
  // it is 32 - 80 = -48, which puts column 11 at x = 32.
  FTextStartX = FGutterWidth + 2 - (FLeftChar - 1) * FCharWidth;
  if (HandleAllocated()) {
    // Counts whole columns: a client width of 800 with a gutter of 30 leaves 768 pixels, or 96
    // columns of 8. The wrap plug-in is told next, before the scroll bars, because the number of
    // rows depends on it.
    if (FCharWidth > 0) FColumnsInWindow = std::max(ClientWidth() - FGutterWidth - 2, 0) / FCharWidth;
    if (FWordWrapPlugin) FWordWrapPlugin->NoteWindowChanged();
    UpdateScrollBars();
    Invalidate();
  }
}

void TCustomTxtEdit::GutterChanged(TObject* Sender) {
  if (ComponentState().Contains(csLoading) || !FGutter) return;
  int cw = FCharWidth;
  // Zero means no numbers are drawn, and GutterNumberReach then yields 0.
  FGutterNumberHeight = 0;
  if (FGutter->ShowLineNumbers()) {
    // The digit count is settled before PixelWidth below, so a text growing from 999 to 1000 lines
    // can widen the gutter in the same call.
    if (FGutter->AutoSize()) FGutter->AdjustDigitCount(LineCount());
    if (FGutter->UseFontStyle()) {
      // measure the gutter's own font
      FTextDrawer->SetBaseFont(FGutter->Font());
      cw = FTextDrawer->GetCharWidth();
      FGutterNumberHeight = FTextDrawer->GetCharHeight();
      // The drawer is shared with the text, so the control's font goes back in once the gutter's
      // font is measured.
      FTextDrawer->SetBaseFont(Font());
    } else {
      cw = FTextDrawer->GetCharWidth();
      FGutterNumberHeight = FTextDrawer->GetCharHeight();
    }
  }
  const int w = FGutter->PixelWidth(cw);
  // An unchanged width needs just the gutter repainted. A new one shifts the text, and
  // SetGutterWidth sees to the columns, wrapping and scroll bars.
  if (w == FGutterWidth) InvalidateGutter();
  else SetGutterWidth(w);
}

// How many rows a line number may reach into above or below its own: the
// gutter's font can be taller than a row of the text (a small text font), and
// the number, centred on its row, is drawn whole.
int TCustomTxtEdit::GutterNumberReach() const {
  const int lh = std::max(FLineHeight, 1);
  const int over = std::max(FGutterNumberHeight - lh, 0);
  // Division rounded up: a number 20 pixels high on rows of 12 is 8 over, and (8 + 11) / 12 gives
  // 1 row. With nothing over, 11 / 12 gives 0.
  return (over + lh - 1) / lh;
}

void TCustomTxtEdit::SelectedColorChanged(TObject*) { InvalidateSelection(); }
void TCustomTxtEdit::BookMarkOptionsChanged(TObject*) { InvalidateGutter(); }
void TCustomTxtEdit::MarksChanged(TObject*) { InvalidateGutter(); }

void TCustomTxtEdit::WordWrapGlyphChanged(TObject*) {
  if (!ComponentState().Contains(csLoading)) InvalidateGutter();
}

void TCustomTxtEdit::SetWordWrap(bool Value) {
  if (Value == WordWrap()) return;
  Invalidate();
  const bool inView = CaretInView();
  // Rows mean different things with and without wrapping, so the top row is remembered as a text
  // line, and the caret's visibility is read, before the plug-in is made or freed.
  const int topLine = LineOfRow(FTopLine);
  if (Value) {
    FWordWrapPlugin = std::make_unique<TTxtWordWrapPlugin>(this);
    // Wrapped text is shown from column 1, and FTextStartX must be reset along with FLeftChar
    // because it is derived from it.
    FLeftChar = 1;
    FTextStartX = FGutterWidth + 2;
  } else {
    FWordWrapPlugin.reset();
  }
  // The remembered text line is turned back into a row under the new mapping, so the same text
  // stays at the top; SetTopLine then applies its own limits.
  FTopLine = std::max(1, FirstRowOfLine(topLine));
  SetTopLine(FTopLine);
  UpdateScrollBars();
  if (Has(eoScrollPastEol)) {
    const TTxtSelectionMode mode = FActiveSelectionMode;
    const TBufferCoord a = FSelectionAnchor, f = FSelectionFocus;
    MoveCaretTo(GetCaretPos());
    SetSelectionStart(a);
    SetSelectionEnd(f);
    FActiveSelectionMode = mode;
  }
  if (inView) MakeCaretVisible();
}

// ---------------------------------------------------------------- font and metrics

void TCustomTxtEdit::FontChanged(TObject* Sender) {
  TCustomControl::FontChanged(Sender);
  if (!FTextDrawer) return;  // still being constructed
  static thread_local bool inside = false;
  // Assigning the fixed-pitch copy to the control's font below can call this method again. The
  // flag ends that inner call, and the outer one does the measuring once the font is final. It is
  // reset on an exception too, or later font changes on this thread would be ignored.
  if (inside) return;
  inside = true;
  try {
    // A proportional font gives way to a fixed-pitch copy of it.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // A font may not stay selected in a device context that is deleted, so the previous object
    // goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    // Differing average and maximum widths mark a font as proportional. One already requested as
    // fixed pitch is left alone, even if its metrics differ, so the replacement is not attempted
    // again.
    if (tm.tmAveCharWidth != tm.tmMaxCharWidth && Font()->Pitch() != fpFixed) {
      FFixedPitchFont->BeginUpdate();
      FFixedPitchFont->SetColor(Font()->Color());
      FFixedPitchFont->SetHeight(Font()->Height());
      FFixedPitchFont->SetStyle(Font()->Style());
      FFixedPitchFont->SetName(Font()->Name());
      FFixedPitchFont->SetCharset(Font()->Charset());
      FFixedPitchFont->SetPitch(fpFixed);
      FFixedPitchFont->EndUpdate();
      Font()->Assign(FFixedPitchFont.get());
    }
  } catch (...) {
    inside = false;
    throw;
  }
  inside = false;
  if (FGutter->ShowLineNumbers()) GutterChanged(this);
  ApplyFontChange();
}

void TCustomTxtEdit::ApplyFontChange() {
  CalcTextMetrics();
  UpdateWindowMetrics(true);
}

void TCustomTxtEdit::CalcTextMetrics() {
  // the bold and italic combinations in use, in the order none, italic, bold, both
  bool used[4] = {false, false, false, false};
  // A highlighter without attributes tells nothing about the styles in use, so the control's own
  // font style is taken instead.
  if (FHighlighter && FHighlighter->AttributeCount() > 0) {
    for (int i = 0; i < FHighlighter->AttributeCount(); ++i)
      used[FHighlighter->AttributeAt(i)->Style() & 3] = true;
  } else {
    used[StyleBits(Font()->Style()) & 3] = true;
  }
  FLineHeight = 0;
  FCharWidth = 0;
  FTextDrawer->SetBaseFont(Font());
  for (int style : {0, 2, 1, 3}) {
    if (!used[style]) continue;
    FTextDrawer->SetBaseStyle(TheStyle(style));
    // The cell takes the largest height and width among the styles in use: a normal style of 8 by
    // 16 and a bold one of 9 by 16 give 9 by 16, so columns line up across styles.
    FLineHeight = std::max(FLineHeight, FTextDrawer->GetCharHeight());
    FCharWidth = std::max(FCharWidth, FTextDrawer->GetCharWidth());
  }
  FLineHeight += FExtraLineSpacing;
  // UpdateWindowMetrics divides by the line height, so it must not reach zero through a negative
  // extra spacing.
  if (FLineHeight <= 0) FLineHeight = 1;
}

void TCustomTxtEdit::UpdateWindowMetrics(bool FontChange) {
  // A width of zero means the font is not measured yet, and the column count below divides by it.
  if (!HandleAllocated() || FCharWidth == 0) return;
  FColumnsInWindow = std::max(ClientWidth() - FGutterWidth - 2, 0) / FCharWidth;
  // Partly visible rows do not count: 410 pixels with rows of 16 give 25.
  FRowsInWindow = ClientHeight() / FLineHeight;
  if (FWordWrapPlugin) {
    FWordWrapPlugin->NoteWindowChanged();
    Invalidate();
  }
  if (FontChange) {
    if (FGutter->ShowLineNumbers()) GutterChanged(this);
    else UpdateScrollBars();
    CreateSystemCaret();
    SetState(esCaretPending, false);
    Invalidate();
  } else {
    UpdateScrollBars();
  }
  SetState(esScrollBarsPending, false);
  // A resized window or a new font changes how much fits, so the scroll position is passed through
  // its setter again to bring it within the new limits.
  if (!Has(eoScrollPastEol)) SetLeftChar(FLeftChar);
  if (!Has(eoScrollPastEof)) SetTopLine(FTopLine);
}

void TCustomTxtEdit::SetCaretShownUnfocused(bool Value) {
  if (FCaretShownUnfocused == Value) return;
  FCaretShownUnfocused = Value;
  // The wish is stored first and so survives when there is no window. A focused editor already has
  // its caret, so nothing has to be made or removed.
  if (FDestroying || !HandleAllocated() || HasFocusNow()) return;
  if (Value) {
    CreateSystemCaret();
    PositionSystemCaret();
  } else {
    DestroySystemCaret();
  }
}

// ---------------------------------------------------------------- window

void TCustomTxtEdit::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // With these class styles Windows would repaint the whole client area at every size change;
  // WMSize decides what needs repainting instead.
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TCustomTxtEdit::CreateWnd() {
  TCustomControl::CreateWnd();
  // Drop registration belongs to the window handle, so it is repeated whenever the window is
  // recreated, for example after a border change.
  if (Has(eoDropFiles) && !ComponentState().Contains(csDesigning)) UpdateDropFiles(true);
  UpdateWindowMetrics(true);
  UpdateScrollBars();
}

void TCustomTxtEdit::DestroyWnd() {
  // This must precede the base call, which takes away the handle the registration is removed from.
  if (Has(eoDropFiles) && !ComponentState().Contains(csDesigning) && HandleAllocated()) UpdateDropFiles(false);
  TCustomControl::DestroyWnd();
}

void TCustomTxtEdit::WMSize(TWMSize& Message) {
  // The base class handles the message first, so the client size measured afterwards is the new
  // one.
  TCustomControl::Dispatch(Message);
  UpdateWindowMetrics(false);
}

void TCustomTxtEdit::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  const TTxtEditKeyStrokes* reference = nullptr;
  // A form that inherits from another supplies the ancestor editor, whose keystrokes serve as the
  // reference for comparison. With no ancestor, or one of another class, the reference stays null.
  if (auto* anc = dynamic_cast<TCustomTxtEdit*>(Filer->Ancestor())) reference = anc->Keystrokes();
  DefineKeystrokeProperties(Filer, FKeystrokes.get(), reference);
}

void TCustomTxtEdit::RegisterFocusControl(TWinControl* Control) {
  // A control registered twice is kept once and holds its first place in the list, which matters
  // to SetFocus.
  if (std::find(FFocusControls.begin(), FFocusControls.end(), Control) == FFocusControls.end())
    FFocusControls.push_back(Control);
}

void TCustomTxtEdit::UnregisterFocusControl(TWinControl* Control) {
  FFocusControls.erase(std::remove(FFocusControls.begin(), FFocusControls.end(), Control), FFocusControls.end());
}

void TCustomTxtEdit::SetFocus() {
  // The control registered last gets the focus: after A and then B it is B, and once B is
  // unregistered it is A again. With none registered the editor takes it itself.
  if (!FFocusControls.empty()) FFocusControls.back()->SetFocus();
  else TCustomControl::SetFocus();
}

bool TCustomTxtEdit::IsEditorFamily(TObject* Source) const { return dynamic_cast<TCustomTxtEdit*>(Source) != nullptr; }

// ---------------------------------------------------------------- registration

const char* const TxtEditClipboardFormatName = "TxtEdit Control Block Type";

UINT TxtEditClipboardFormat() {
  // Registered at the first call and kept for the life of the process. Windows gives the same
  // number to programs that register the same name, which lets separate processes exchange the
  // format.
  static UINT format = RegisterClipboardFormatA(TxtEditClipboardFormatName);
  return format;
}

void RegisterTxtEditClasses() {
  RegisterClasses({TTxtEdit::StaticClass()});
  RegisterProps<TTxtEdit>([](TPropBuilder<TTxtEdit>& p) { PublishTxtEditProps(p, false); });
}
