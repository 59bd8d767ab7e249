// The clipboard (plain text and the private block that keeps the selection
// mode), drag and drop of text within and between editors, dropped files and
// the edit messages.
#include <algorithm>
#include <cstring>

#include "editor/txtedit.h"
#include "editor/txteditwordwrap.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"
#include "platform/win/clipboardread.h"
#include "platform/win/system.h"

namespace {

// Closes the clipboard on every way out.
struct ClipboardOpen {
  bool Opened;
  explicit ClipboardOpen(HWND Owner) : Opened(OpenClipboard(Owner) != FALSE) {}
  ~ClipboardOpen() {
    if (Opened) CloseClipboard();
  }
};

HGLOBAL NewClipboardBlock(const char* Prefix, std::size_t PrefixSize, const AnsiString& Text) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, PrefixSize + Text.size() + 1);
  if (!mem) return nullptr;
  auto* p = static_cast<char*>(GlobalLock(mem));
  if (!p) {
    GlobalFree(mem);
    return nullptr;
  }
  if (PrefixSize) std::memcpy(p, Prefix, PrefixSize);
  std::memcpy(p + PrefixSize, Text.data(), Text.size());
  p[PrefixSize + Text.size()] = '\0';
  GlobalUnlock(mem);
  return mem;
}

}  // namespace

// ---------------------------------------------------------------- copy and cut

void TCustomTxtEdit::CopyTextToClipboard(const AnsiString& Text) {
  if (Text.empty()) return;
  ClipboardOpen clip(HandleAllocated() ? Handle() : nullptr);
  if (!clip.Opened) throw ETxtEditError("Clipboard copy operation failed");
  EmptyClipboard();
  HGLOBAL text = NewClipboardBlock(nullptr, 0, Text);
  if (!text || !SetClipboardData(CF_TEXT, text)) {
    if (text) GlobalFree(text);
    throw ETxtEditError("Clipboard copy operation failed");
  }
  const char mode = char(FActiveSelectionMode == smLine ? 1 : FActiveSelectionMode == smColumn ? 2 : 0);
  HGLOBAL block = NewClipboardBlock(&mode, 1, Text);
  if (!block || !SetClipboardData(TxtEditClipboardFormat(), block)) {
    if (block) GlobalFree(block);
    throw ETxtEditError("Clipboard copy operation failed");
  }
}

void TCustomTxtEdit::CopyToClipboard() {
  if (!HasSelection()) return;
  AnsiString text;
  if (FActiveSelectionMode == smColumn && Has(eoTrimTrailingSpaces)) {
    // the block keeps its padding
    FOptions >> eoTrimTrailingSpaces;
    try {
      text = GetSelText();
    } catch (...) {
      FOptions << eoTrimTrailingSpaces;
      throw;
    }
    FOptions << eoTrimTrailingSpaces;
  } else {
    text = GetSelText();
  }
  CopyTextToClipboard(text);
}

void TCustomTxtEdit::CutToClipboard() {
  if (GetReadOnly() || !HasSelection()) return;
  if (FPasteJob) {
    MessageBeep(MB_OK);  // a large paste is going on
    return;
  }
  BeginUndoGroup();
  try {
    CopyToClipboard();
    ReplaceSelection(AnsiString());
  } catch (...) {
    EndUndoGroup();
    throw;
  }
  EndUndoGroup();
}

bool TCustomTxtEdit::CanPaste() {
  return !GetReadOnly() && (IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(TxtEditClipboardFormat()));
}

// ---------------------------------------------------------------- paste

namespace {
// A pasted text longer than this goes in by steps, each splitting about this
// much of it into lines, so that no step keeps the program from its input for long.
constexpr std::size_t kPasteStepBytes = std::size_t(1) << 20;
// Before that, each step counts the line breaks of about this much of it.
constexpr std::size_t kCountStepBytes = std::size_t(4) << 20;
// A text up to this long goes in at once, as it always has.
constexpr std::size_t kPasteInStepsOver = std::size_t(4) << 20;
// Once the lines are in, each step wraps and highlights about this much of them.
constexpr std::size_t kWrapStepBytes = std::size_t(2) << 20;
// The progress of a paste shows once it has lasted this long (milliseconds).
constexpr DWORD kPasteProgressAfter = 1000;

// The editors whose paste is reading the clipboard. The program takes input
// while another program's text comes, so the reading editor may be closed or
// given another text meanwhile; it is looked for here before it is touched.
std::vector<const TCustomTxtEdit*>& ClipboardReaders() {
  static std::vector<const TCustomTxtEdit*> v;
  return v;
}
bool StillReading(const TCustomTxtEdit* E) {
  auto& v = ClipboardReaders();
  return std::find(v.begin(), v.end(), E) != v.end();
}
void StopReading(const TCustomTxtEdit* E) {
  auto& v = ClipboardReaders();
  v.erase(std::remove(v.begin(), v.end(), E), v.end());
}
// A large text is copied out of the clipboard's block a slice at a time, with
// the pointer's moves and painting handled in between, as while it was read.
// False when the reader's paste ended meanwhile (its editor may be gone).
constexpr std::size_t kCopySliceBytes = std::size_t(2) << 20;
bool CopyInSlices(const TCustomTxtEdit* Reader, const char* P, std::size_t Size, AnsiString& Text) {
  Text.clear();
  Text.reserve(Size);
  for (std::size_t at = 0; at < Size;) {
    const std::size_t n = std::min(kCopySliceBytes, Size - at);
    Text.append(P + at, n);
    at += n;
    if (at == Size) break;
    pvwin::BetweenClipboardPieces();
    if (!StillReading(Reader)) return false;
  }
  return true;
}
}  // namespace

void TCustomTxtEdit::PasteFromClipboard() {
  if (!CanPaste()) return;
  // one paste at a time, in this editor or any other
  if (FPasteJob || !ClipboardReaders().empty()) {
    MessageBeep(MB_OK);
    return;
  }
  // the paste lasts from here: the transfer from another program counts.
  // Until the text is here the editor takes no edits, as during the steps.
  const DWORD began = GetTickCount();
  FPasteJob = std::make_unique<TPasteJob>();
  FPasteJob->Began = began;
  FPasteJob->StoreChanges = FStoreChanges;
  ClipboardReaders().push_back(this);
  struct Reading {
    TCustomTxtEdit* E;
    ~Reading() {
      if (!StillReading(E)) return;  // ended (or the editor gone) meanwhile
      StopReading(E);
      E->EndPasteJob();
    }
  } reading{this};
  // text from another program: the wait cursor while it comes
  if (!GetClipboardOwner()) RefreshMouseCursor();
  bool isPrivate = false;
  TTxtSelectionMode mode = smNormal;
  AnsiString text;
  {
    // the editor's timers wait for the read's end: a holder slow to send
    // shows the progress once the paste has lasted long, as the steps do
    pvwin::ClipboardReadWatch watch([this, began] {
      if (!StillReading(this) || !FPasteJob || FPasteJob->ShownPercent >= 0 || !HandleAllocated()) return;
      if (GetTickCount() - began < kPasteProgressAfter) return;
      FPasteJob->ShownPercent = 0;
      const TRect r = PasteProgressRect();
      InvalidateRect(Handle(), &r, FALSE);
    });
    if (!ReadClipboardForPaste(isPrivate, mode, text)) return;
  }
  if (!StillReading(this)) return;
  // text from another program that had bytes which were no text goes in as
  // it came, and the author is told so once it is there
  const AnsiString notice = isPrivate ? AnsiString() : AnsiString(PvClipboardNotice());
  auto tell = [&notice] {
    if (!notice.empty() && Application) Application->MessageBox(notice, Application->Title(), MB_OK | MB_ICONWARNING);
  };
  const bool changed = FStoreChanges != FPasteJob->StoreChanges || GetReadOnly();
  StopReading(this);
  if (changed) {
    // another text was loaded (or the editor made read-only) while the
    // clipboard was read: where the paste was to go is gone
    EndPasteJob();
    MessageBeep(MB_OK);
    return;
  }
  if (mode == smNormal && text.size() > kPasteInStepsOver) {
    FPasteJob.reset();  // the steps take its place
    StartPasteJob(isPrivate, mode, std::move(text), began);
    tell();
    return;
  }
  EndPasteJob();
  FirePaintTransient(ttBefore);
  BeginUndoGroup();
  BeginEdit();
  try {
    PasteText(isPrivate, mode, text);
  } catch (...) {
    EndEdit();
    EndUndoGroup();
    FirePaintTransient(ttAfter);
    throw;
  }
  EndEdit();
  EndUndoGroup();
  FirePaintTransient(ttAfter);
  tell();
}

bool TCustomTxtEdit::ReadClipboardForPaste(bool& Private, TTxtSelectionMode& Mode, AnsiString& Text) {
  const UINT privateFormat = TxtEditClipboardFormat();
  if (IsClipboardFormatAvailable(privateFormat)) {
    ClipboardOpen clip(HandleAllocated() ? Handle() : nullptr);
    HANDLE mem = clip.Opened ? GetClipboardData(privateFormat) : nullptr;
    if (!StillReading(this)) return false;  // the editor may be gone
    const char* p = mem ? static_cast<const char*>(GlobalLock(mem)) : nullptr;
    if (!p) throw ETxtEditError("Clipboard paste operation failed.");
    const std::size_t size = GlobalSize(mem);
    Private = true;
    Mode = size == 0 ? smNormal : TTxtSelectionMode(std::min<unsigned>(Byte(p[0]), 2u));
    Text.clear();
    const bool whole = size <= 1 || CopyInSlices(this, p + 1, strnlen(p + 1, size - 1), Text);
    GlobalUnlock(mem);
    return whole;
  }
  if (IsClipboardFormatAvailable(CF_TEXT)) {
    ClipboardOpen clip(HandleAllocated() ? Handle() : nullptr);
    HANDLE mem = clip.Opened ? GetClipboardData(CF_TEXT) : nullptr;
    if (!StillReading(this)) return false;  // the editor may be gone
    const char* p = mem ? static_cast<const char*>(GlobalLock(mem)) : nullptr;
    // text another program offered but could not send: its reason is told
    if (!p) throw ETxtEditError(PvClipboardError().empty() ? AnsiString("Clipboard paste operation failed.")
                                                            : PvClipboardError());
    Private = false;
    // the text replaces the selection in its mode, or goes in at the caret in the editor's
    Mode = HasSelection() ? FActiveSelectionMode : FSelectionMode;
    const bool whole = CopyInSlices(this, p, strnlen(p, GlobalSize(mem)), Text);
    GlobalUnlock(mem);
    return whole;
  }
  return false;
}

void TCustomTxtEdit::PasteText(bool Private, TTxtSelectionMode Mode, const AnsiString& Text) {
  auto recordSelectionDeletion = [&]() {
    if (HasSelection()) {
      RecordSelectionDeletion(false);
      return true;
    }
    return false;
  };
  FUndoList->RecordChange(urPasteBegin, GetSelectionStart(), GetSelectionEnd(), AnsiString(), smNormal);
  if (Private) {
    if (recordSelectionDeletion()) {
      const TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
      FSelectionAnchor = s;
      FSelectionFocus = e;
    }
    ReplaceSelectionInMode(Mode, Text, true);
    // the inserted span as a stream; a column block recorded its pieces
    if (Mode != smColumn && !Text.empty()) RecordInsertion(urPaste);
  } else {
    if (!recordSelectionDeletion()) {
      FActiveSelectionMode = FSelectionMode;
      FSelectionAnchor = FSelectionFocus = GetCaretPos();
    }
    const TBufferCoord s = GetSelectionStart(), e = GetSelectionEnd();
    FSelectionAnchor = s;
    FSelectionFocus = e;
    SetSelText(Text);
    if (FActiveSelectionMode != smColumn && !Text.empty()) RecordInsertion(urPaste);
  }
  FUndoList->RecordChange(urPasteEnd, GetSelectionStart(), GetSelectionEnd(), AnsiString(), smNormal);
  if (Has(eoHideShowScrollbars)) {
    const int lock = FPaintLock;
    FPaintLock = 0;
    try {
      UpdateScrollBars();
    } catch (...) {
      FPaintLock = lock;
      throw;
    }
    FPaintLock = lock;
  }
  MakeCaretVisible();
  AddStatusChanges({scSelection});
}

// ---------------------------------------------------------------- a large paste in steps

// The text is split into lines a step at a time on a timer, which the message
// loop serves after input and painting; the lines then go in at once, as one
// paste of the selection the author had when the paste began. Nothing in the
// editor changes before that last step, so closing the window meanwhile (or
// saving) meets the text as it was before the paste.
void TCustomTxtEdit::StartPasteJob(bool Private, TTxtSelectionMode Mode, AnsiString&& Text, DWORD Began) {
  auto job = std::make_unique<TPasteJob>();
  job->Private = Private;
  job->Mode = Mode;
  job->Text = std::move(Text);
  job->Caret = GetCaretPos();
  job->Anchor = FSelectionAnchor;
  job->Focus = FSelectionFocus;
  job->ActiveMode = FActiveSelectionMode;
  job->Began = Began;
  job->StoreChanges = FStoreChanges;
  // a transfer that took long already shows its progress at once
  if (GetTickCount() - Began >= kPasteProgressAfter) job->ShownPercent = 0;
  FPasteJob = std::move(job);
  if (FPasteJob->ShownPercent >= 0 && HandleAllocated()) {
    const TRect r = PasteProgressRect();
    InvalidateRect(Handle(), &r, FALSE);
  }
  if (!FPasteTimer) {
    FPasteTimer = std::make_unique<TTimer>(nullptr);
    FPasteTimer->SetEnabled(false);
    FPasteTimer->SetInterval(USER_TIMER_MINIMUM);
    FPasteTimer->OnTimer = TNotifyEvent(this, &TCustomTxtEdit::PasteStep);
  }
  FPasteTimer->SetEnabled(true);
  RefreshMouseCursor();
}

void TCustomTxtEdit::EndPasteJob() {
  StopReading(this);
  if (FPasteTimer) FPasteTimer->SetEnabled(false);
  if (!FPasteJob) return;
  if (auto* wrap = dynamic_cast<TTxtWordWrapPlugin*>(FWordWrapPlugin.get())) wrap->SetUnwrapped(0, 0);
  if (FDestroying) {
    FPasteJob.reset();
    return;
  }
  const bool shown = FPasteJob->ShownPercent >= 0;
  FPasteJob.reset();
  if (shown && HandleAllocated()) {
    const TRect r = PasteProgressRect();
    InvalidateRect(Handle(), &r, FALSE);
  }
  RefreshMouseCursor();
}

void TCustomTxtEdit::PasteStep(TObject*) {
  if (!FPasteJob) {
    EndPasteJob();
    return;
  }
  TPasteJob& j = *FPasteJob;
  auto showProgress = [this](int Percent) {
    TPasteJob& p = *FPasteJob;
    if (GetTickCount() - p.Began < kPasteProgressAfter || Percent == p.ShownPercent) return;
    p.ShownPercent = Percent;
    const TRect r = PasteProgressRect();
    InvalidateRect(Handle(), &r, FALSE);
  };
  if (j.PendingEnd >= 0) {
    // the text is in: the next of its lines are wrapped and highlighted
    if (j.StoreChanges != FStoreChanges || !HandleAllocated()) {
      // the text changed meanwhile by another way than the keys: all of it is
      // wrapped and highlighted afresh
      if (auto* wrap = dynamic_cast<TTxtWordWrapPlugin*>(FWordWrapPlugin.get())) wrap->SetUnwrapped(0, 0);
      if (FWordWrapPlugin) FWordWrapPlugin->RebuildMap();
      RescanAllRanges();
      EndPasteJob();
      if (HandleAllocated()) {
        InvalidateRect(Handle(), nullptr, FALSE);
        UpdateScrollBars();
      }
      return;
    }
    const int from = j.Pending, to = std::min(j.PendingEnd, from + j.LinesPerStep);
    FinishPastedLines(from, to, to == j.PendingEnd);
    j.Pending = to;
    if (auto* wrap = dynamic_cast<TTxtWordWrapPlugin*>(FWordWrapPlugin.get())) wrap->SetUnwrapped(to, j.PendingEnd);
    if (to < j.PendingEnd) {
      showProgress(50 + int(50.0 * double(to - j.PendingBegin) / double(j.PendingEnd - j.PendingBegin)));
      return;
    }
    EndPasteJob();
    UpdateScrollBars();
    MakeCaretVisible();
    return;
  }
  // the text changed under the paste (another node loaded, the editor made
  // read-only): where it was to go is gone, and it is not put in
  if (j.StoreChanges != FStoreChanges || GetReadOnly() || !HandleAllocated()) {
    EndPasteJob();
    MessageBeep(MB_OK);
    return;
  }
  const char* t = j.Text.data();
  const std::size_t n = j.Text.size();
  if (j.Counted < n) {
    // the line breaks are counted first, a part a step, and room for all the
    // lines and the store's is reserved at once: growing as the lines come
    // would copy all those split so far in a single step
    const std::size_t limit = std::min(n, j.Counted + kCountStepBytes);
    std::size_t breaks = 0;
    for (std::size_t i = j.Counted; i < limit; ++i) breaks += t[i] == '\n' || t[i] == '\r';
    j.Breaks += breaks;
    j.Counted = limit;
    if (limit == n) j.Pieces.reserve(j.Breaks + std::size_t(LineCount()) + 2);
    showProgress(int(double(limit) * 10.0 / double(n)));
    return;
  }
  if (j.At < n) {
    // the lines of the next part, split as a paste splits them (CR LF, CR or LF)
    const std::size_t limit = std::min(n, j.At + kPasteStepBytes);
    std::size_t i = j.At, start = j.Start;
    while (i < limit) {
      const char c = t[i];
      if (c == '\r' || c == '\n') {
        j.Pieces.emplace_back().Text.assign(t + start, i - start);
        if (c == '\r' && i + 1 < n && t[i + 1] == '\n') ++i;
        start = ++i;
      } else {
        ++i;
      }
    }
    j.At = i;
    j.Start = start;
    if (i == n) j.Pieces.emplace_back().Text.assign(t + start, n - start);
    // (the lines go in on a step of their own)
    showProgress(10 + int(double(i) * 40.0 / double(n)));
    return;
  }
  // the lines go in as one paste; their wrapping and highlighting follow
  const std::size_t textBytes = n;
  std::vector<TTxtEditStringRec> pieces = std::move(j.Pieces);
  const AnsiString text = std::move(j.Text);
  j.Text.clear();
  // Caret and selection as they were when the paste began (the text is the
  // same), not through the selection setters, which would move an end that
  // stands past its line's end: the paste goes where it would have gone at once.
  MoveCaretTo(j.Caret);
  if (HasSelection()) InvalidateSelection();
  FSelectionAnchor = j.Anchor;
  FSelectionFocus = j.Focus;
  FActiveSelectionMode = j.ActiveMode;
  if (HasSelection()) InvalidateSelection();
  AddStatusChanges({scSelection});
  FPresplit = &pieces;
  j.Inserting = true;
  const bool isPrivate = j.Private;
  const TTxtSelectionMode mode = j.Mode;
  FirePaintTransient(ttBefore);
  BeginUndoGroup();
  BeginEdit();
  try {
    PasteText(isPrivate, mode, text);
  } catch (...) {
    // (the job is looked at afresh: what the edit told of may have ended it)
    FPresplit = nullptr;
    if (FPasteJob) FPasteJob->Inserting = false;
    EndEdit();
    EndUndoGroup();
    FirePaintTransient(ttAfter);
    if (FPasteJob && FPasteJob->PendingEnd >= 0) FinishPastedLines(FPasteJob->Pending, FPasteJob->PendingEnd, true);
    EndPasteJob();
    throw;
  }
  FPresplit = nullptr;
  if (FPasteJob) FPasteJob->Inserting = false;
  EndEdit();
  EndUndoGroup();
  CollapseSelectionAtCaret();
  FirePaintTransient(ttAfter);
  if (!FPasteJob) return;
  TPasteJob& k = *FPasteJob;
  if (k.PendingEnd < 0) {
    EndPasteJob();
    return;
  }
  // about as much text a step as splitting took
  k.StoreChanges = FStoreChanges;
  k.PendingBegin = k.Pending;
  const double lines = double(k.PendingEnd - k.Pending);
  k.LinesPerStep = std::max(256, int(lines * double(kWrapStepBytes) / double(std::max<std::size_t>(textBytes, 1))));
  showProgress(50);
}

TRect TCustomTxtEdit::PasteProgressRect() {
  const TRect c = ClientRect();
  const int h = std::max(FLineHeight, 12) + 8;
  return TRect{c.left + 2, std::max(c.top, c.bottom - h - 2), c.right - 2, c.bottom - 2};
}

// A line at the editor's foot: "正在粘贴…" and a bar of how much is done.
void TCustomTxtEdit::DrawPasteProgress(TCanvas* C) {
  const TRect r = PasteProgressRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(r);
  C->Brush()->SetColor(clBtnShadow);
  C->FrameRect(r);
  C->Font()->Assign(Font());
  C->Font()->SetColor(clBtnText);
  C->Brush()->SetColor(clBtnFace);
  const AnsiString caption = Utf8ToAnsi("正在粘贴…");
  const int tw = C->TextWidth(caption), th = C->TextHeight(caption);
  C->TextOut(r.left + 6, r.top + (r.bottom - r.top - th) / 2, caption);
  TRect bar{r.left + 6 + tw + 8, r.top + 4, r.right - 6, r.bottom - 4};
  if (bar.right - bar.left < 4) return;
  C->Brush()->SetColor(clBtnShadow);
  C->FrameRect(bar);
  TRect inner{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1};
  C->Brush()->SetColor(clWindow);
  C->FillRect(inner);
  const int percent = std::clamp(FPasteJob ? FPasteJob->ShownPercent : 0, 0, 100);
  TRect done = inner;
  done.right = inner.left + (inner.right - inner.left) * percent / 100;
  if (done.right > done.left) {
    C->Brush()->SetColor(clHighlight);
    C->FillRect(done);
  }
}

// The pointer over the editor takes the cursor that says whether a paste is going on.
void TCustomTxtEdit::RefreshMouseCursor() {
  if (!HandleAllocated()) return;
  POINT pt;
  GetCursorPos(&pt);
  if (WindowFromPoint(pt) == Handle())
    SendMessageA(Handle(), WM_SETCURSOR, WPARAM(Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

// ---------------------------------------------------------------- drag and drop

void TCustomTxtEdit::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TCustomControl::DragOver(Source, X, Y, State, Accept);
  auto* src = dynamic_cast<TCustomTxtEdit*>(Source);
  // nothing is dropped into an editor while a large paste goes on
  if (!src || GetReadOnly() || FPasteJob || src->FPasteJob) return;
  Accept = true;
  src->SetDragCursor(GetKeyState(VK_CONTROL) < 0 ? crMultiDrag : crDrag);
  if (src != this) {
    MoveCaretToPixel(X, Y);
    return;
  }
  if (State == dsDragLeave) {
    MoveCaretToPixel(FPressPointX, FPressPointY);
    return;
  }
  TBufferCoord d = PixelsToNearestDisplayPos(X, Y);
  d.Char = ClampInt(d.Char, FLeftChar, FLeftChar + std::max(FColumnsInWindow - 1, 0));
  d.Line = ClampInt(d.Line, FTopLine, FTopLine + std::max(FRowsInWindow - 1, 0));
  MoveCaretTo(DisplayPosToTextPos(d));
  UpdateAutoScroll(X, Y);
}

void TCustomTxtEdit::DragDrop(TObject* Source, int X, int Y) {
  auto* src = dynamic_cast<TCustomTxtEdit*>(Source);
  if (GetReadOnly() || !src || !src->HasSelection() || FPasteJob || src->FPasteJob) {
    TCustomControl::DragDrop(Source, X, Y);
    return;
  }
  BeginPaintLock();
  try {
    TCustomControl::DragDrop(Source, X, Y);
    MoveCaretToPixel(X, Y);
    TBufferCoord p = GetCaretPos();
    const bool same = src == this;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    bool move, after = false, drop;
    const TBufferCoord s = src->GetSelectionStart(), e = src->GetSelectionEnd();
    auto less = [](const TBufferCoord& a, const TBufferCoord& b) {
      return a.Line < b.Line || (a.Line == b.Line && a.Char < b.Char);
    };
    if (same) {
      move = !ctrl;
      after = less(e, p) || (p == e && !move);
      drop = after || less(p, s) || (p == s && !move);
    } else {
      move = shift;
      drop = true;
    }
    if (drop) {
      BeginUndoGroup();
      BeginEdit();
      bool editOpen = true;
      try {
        const AnsiString text = src->GetSelText();
        if (move) {
          src->ReplaceSelection(AnsiString());
          if (same && after) {
            if (p.Line == e.Line) p.Char -= e.Char - s.Char;
            p.Line -= e.Line - s.Line;
          }
        }
        const bool pastEol = Has(eoScrollPastEol);
        FOptions << eoScrollPastEol;
        try {
          SetCaretAndCollapse(p);
          if (HasSelection()) throw EAssertionFailed("A selection remains at the drop point (TxtEdit)");
          SuspendUndo();
          try {
            ReplaceSelection(text);
          } catch (...) {
            ResumeUndo();
            throw;
          }
          ResumeUndo();
        } catch (...) {
          if (!pastEol) FOptions >> eoScrollPastEol;
          throw;
        }
        if (!pastEol) FOptions >> eoScrollPastEol;
        FUndoList->RecordChange(same ? urDragDropInsert : urInsert, FInsertFrom, FInsertTo, FInsertOver, smNormal);
        editOpen = false;
        EndEdit();
        RunCommand(ecSelGotoXY, '\0', &p);
      } catch (...) {
        if (editOpen) EndEdit();
        EndUndoGroup();
        throw;
      }
      EndUndoGroup();
    }
  } catch (...) {
    EndPaintLock();
    throw;
  }
  EndPaintLock();
}

void TCustomTxtEdit::DragCanceled() { FAutoScrollTimer->SetEnabled(false); }

void TCustomTxtEdit::DoEndDrag(TObject* Target, int X, int Y) {
  FDragSource = false;
  FAutoScrollTimer->SetEnabled(false);
  if (!Target) DragCanceled();
  TCustomControl::DoEndDrag(Target, X, Y);
}

void TCustomTxtEdit::WMDropFiles(TMessage& Message) {
  HDROP drop = reinterpret_cast<HDROP>(Message.WParam);
  try {
    if (OnDropFiles) {
      const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
      POINT pt{0, 0};
      DragQueryPoint(drop, &pt);
      TStringList files;
      for (UINT i = 0; i < count; ++i) {
        char name[261] = {};
        DragQueryFileA(drop, i, name, sizeof name);
        files.Add(name);
      }
      OnDropFiles(this, pt.x, pt.y, &files);
    }
  } catch (...) {
    DragFinish(drop);
    Message.Result = 0;
    throw;
  }
  DragFinish(drop);
  Message.Result = 0;
}

// ---------------------------------------------------------------- edit messages

void TCustomTxtEdit::WMCut(TMessage& Message) {
  if (!GetReadOnly()) CutToClipboard();
  Message.Result = 1;
}

void TCustomTxtEdit::WMCopy(TMessage& Message) {
  CopyToClipboard();
  Message.Result = 1;
}

void TCustomTxtEdit::WMPaste(TMessage& Message) {
  if (!GetReadOnly()) PasteFromClipboard();
  Message.Result = 1;
}

void TCustomTxtEdit::WMClear(TMessage& Message) {
  if (GetReadOnly()) return;
  if (FPasteJob) {
    MessageBeep(MB_OK);  // a large paste is going on
    return;
  }
  ReplaceSelection(AnsiString());
}

void TCustomTxtEdit::WMUndo(TMessage& Message) { Undo(); }
