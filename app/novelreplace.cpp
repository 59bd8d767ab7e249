/*
 * Rebuilds a text with its matches replaced and applies that to the two text fields of each record
 * in a story window's novel table. The dialog's buttons do no replacing: they set a modal result,
 * which ReplaceInNovel turns into a list of pairs. That list then goes through ReplacePairsInText
 * for each record, inside the callback that WalkNovel runs, while TReplaceProgress reports on the
 * way. ReplaceForm is the one shared dialog pointer, and the command does nothing while it is
 * null.
 */
#include "app/novelreplace.h"

#include <cstdint>
#include <memory>

#include "app/libdatamodule.h"
#include "app/searchdialogs.h"
#include "app/storywrite.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/strings.h"

TReplaceForm* ReplaceForm = nullptr;

// ---------------------------------------------------------------------------
// the replace engine

namespace novelreplace_impl {

// Replaces the matches in one line (no line break in it) and appends the
// result to Out.
int ReplaceInLine(TTxtEditSearchCustom& Engine, const AnsiString& Line, const AnsiString& Replacement,
                  AnsiString& Out) {
  const int n = Engine.FindInText(Line);
  if (n == 0) {
    Out += Line;
    return 0;
  }
  // The matches are copied out first, so the loop below reads nothing back from the engine's
  // result list while it asks for replacements. Found positions count from 1, so position 1
  // becomes start 0.
  std::vector<std::pair<std::size_t, std::size_t>> matches;  // 0-based start, length
  matches.reserve(std::size_t(n));
  for (int k = 0; k < n; ++k)
    matches.emplace_back(std::size_t(Engine.FoundPosition(k) - 1), std::size_t(Engine.FoundLength(k)));
  // Everything in Line before this offset is already dealt with. For "abcabc" with matches (0,1)
  // and (3,1) and replacement "X", the loop writes "X", then "bcX", and the tail adds "bc", giving
  // "XbcXbc".
  std::size_t done = 0;
  int replaced = 0;
  for (const auto& [start, length] : matches) {
    // After a match (0,2), a match (1,2) is skipped because 1 < 2, and it is not counted.
    if (start < done || start + length > Line.size()) continue;  // never overlapping or past the line
    Out.append(Line, done, start - done);
    Out += Engine.ReplacementFor(Line.substr(start, length), Replacement);
    done = start + length;
    ++replaced;
  }
  // The check in the loop keeps done within the line, so this start is valid even when the last
  // match ends the line and the tail is empty.
  Out.append(Line, done, AnsiString::npos);
  return replaced;
}

}  // namespace novelreplace_impl

using namespace novelreplace_impl;

int ReplaceAllInText(TTxtEditSearchCustom& Engine, AnsiString& Text, const AnsiString& Replacement) {
  if (Engine.GetFindText().empty() || Text.empty()) return 0;
  AnsiString out;
  out.reserve(Text.size());
  int replaced = 0;
  std::size_t at = 0;
  // Equality is allowed, so a text that ends in a line break gets one last pass with an empty
  // line, which then leaves through the break.
  while (at <= Text.size()) {
    // CR and LF are below every trail byte, so a byte search finds only line breaks.
    std::size_t end = Text.find_first_of("\r\n", at);
    if (end == AnsiString::npos) end = Text.size();
    replaced += ReplaceInLine(Engine, Text.substr(at, end - at), Replacement, out);
    if (end == Text.size()) break;
    // CR LF counts as one break. In "a\r\nb" the first line ends at 1, the break is 2 bytes long
    // and the next line starts at 3.
    const std::size_t breakLength = Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n' ? 2 : 1;
    out.append(Text, end, breakLength);
    at = end + breakLength;
  }
  // Without a replacement the caller's text is left untouched and the copy is dropped.
  if (replaced > 0) Text = std::move(out);
  return replaced;
}

int ReplaceAllInText(AnsiString& Text, const AnsiString& Find, const AnsiString& Replacement,
                     TTxtSearchFlags Options) {
  if (Find.empty()) return 0;
  // The engine is local to the call, so no editor's search settings change.
  TTxtEditSearch engine(nullptr);
  engine.SetSearchOptions(Options);
  engine.SetFindText(Find);
  return ReplaceAllInText(engine, Text, Replacement);
}

TReplacePairs ReplacePairsOf(TStrings* Rows) {
  TReplacePairs pairs;
  for (int i = 0; i < Rows->Count(); ++i) {
    const AnsiString find = Rows->Names(i);
    if (!find.empty()) pairs.emplace_back(find, Rows->ValueFromIndex(i));
  }
  return pairs;
}

int ReplacePairsInText(AnsiString& Text, const TReplacePairs& Pairs) {
  int replaced = 0;
  // With the pairs a=b and b=c, "ab" becomes "bb" and then "cc". The result is 1 + 2 = 3, more
  // than the matches in the original text.
  for (const auto& [find, replacement] : Pairs) replaced += ReplaceAllInText(Text, find, replacement);
  return replaced;
}

// ---------------------------------------------------------------------------
// the dialog

TReplaceForm::TReplaceForm(TComponent* AOwner) : TForm(AOwner) { ReplaceForm = this; }

TReplaceForm::~TReplaceForm() {
  // A newer instance may have taken over the pointer, which must then stay.
  if (ReplaceForm == this) ReplaceForm = nullptr;
}

void TReplaceForm::histext() {
  KeepInHistory(cbSearchText);
  KeepInHistory(cbReplaceText);
}

// The histories are updated only on this way out; the other three buttons leave them alone.
void TReplaceForm::Button1Click(TObject*) {
  histext();
  SetModalResult(kReplacePair);
}

// The result set here is what ShowModal returns. Both close codes leave ReplaceInNovel with no
// pairs, so it stops before touching the table.
void TReplaceForm::BitBtn1Click(TObject*) { SetModalResult(kClosePair); }
void TReplaceForm::BitBtn2Click(TObject*) { SetModalResult(kReplaceList); }
void TReplaceForm::BitBtn3Click(TObject*) { SetModalResult(kCloseList); }

// ---------------------------------------------------------------------------
// the progress of a long replace

namespace novelreplace_impl {

// A small window that shows how many nodes a replace has done, made once the
// replace has run for half a second; gone with this object.
class TReplaceProgress {
 public:
  explicit TReplaceProgress(int Total) : FTotal(Total), FStart(GetTickCount()) {}
  ~TReplaceProgress() = default;

  // Done of the Total nodes are done.
  void Step(int Done) {
    // Tick differences are taken in unsigned arithmetic, so they stay right when the counter
    // wraps: 0x10 - 0xFFFFFFF0 is 0x20, or 32 ms.
    const DWORD now = GetTickCount();
    if (!FForm) {
      if (now - FStart < kShowAfterMs) return;
      Make();
    } else if (now - FShownAt < kRepaintEveryMs && Done < FTotal) {
      return;
    }
    FShownAt = now;
    FLabel->SetCaption(Format(Utf8ToAnsi("已替换 %d / %d 个节点"), {Done, FTotal}));
    const int inner = FBar->ClientWidth();
    // The product is taken in 64 bits so that a large count cannot overflow it. With an inner
    // width of 300, 50 of 200 nodes give 75; a total of zero fills the bar instead of dividing by
    // it.
    FFill->SetWidth(FTotal > 0 ? int(std::int64_t(inner) * Done / FTotal) : inner);
    // Painted now: the replace does not return to the message loop until it
    // is done, and input meanwhile waits for it in the queue.
    MSG m;
    while (PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&m);
  }

 private:
  static constexpr DWORD kShowAfterMs = 500, kRepaintEveryMs = 50;

  void Make() {
    // The form has no owner, so FForm alone frees it. The label and panels below are owned by the
    // form and go with it, which is why they are plain pointers.
    FForm.reset(new TForm(nullptr, 0));
    FForm->SetCaption(Utf8ToAnsi("全局替换"));
    FForm->SetBorderStyle(bsDialog);
    FForm->SetBorderIcons({});
    FForm->SetClientWidth(360);
    FForm->SetClientHeight(76);
    FForm->SetPosition(poScreenCenter);
    FLabel = new TLabel(FForm.get());
    FLabel->SetParent(FForm.get());
    FLabel->SetBounds(16, 14, 328, 16);
    FBar = new TPanel(FForm.get());
    FBar->SetParent(FForm.get());
    FBar->SetBounds(16, 38, 328, 22);
    FBar->SetBevelOuter(bvLowered);
    FFill = new TPanel(FForm.get());
    FFill->SetParent(FBar);
    FFill->SetBevelOuter(bvNone);
    FFill->SetColor(clHighlight);
    // Aligned left, the fill takes the bar's full height, so Step only has to set its width.
    FFill->SetAlign(alLeft);
    FFill->SetWidth(0);
    FForm->Show();
  }

  int FTotal;
  // FShownAt means something only once FForm exists; Step tests the form first.
  DWORD FStart, FShownAt = 0;
  std::unique_ptr<TForm> FForm;
  TLabel* FLabel = nullptr;
  TPanel *FBar = nullptr, *FFill = nullptr;
};

}  // namespace novelreplace_impl

// ---------------------------------------------------------------------------
// the command

void ReplaceInNovel(TStoryWrite* Window) {
  if (!ReplaceForm || !Window->ClientUserTable->Active()) return;
  // The cast gives null when there is no current editor or it is of another class; the box then
  // keeps its earlier text.
  if (auto* editor = dynamic_cast<TCustomTxtEdit*>(LibDataModule->CurrentEditor))
    ReplaceForm->cbSearchText->SetText(editor->GetSelText());
  const int code = ReplaceForm->ShowModal();
  TReplacePairs pairs;
  if (code == kReplacePair) {
    // Trim serves only the test: a search text of blanks alone is refused, but blanks around other
    // text remain part of the pattern.
    if (!Trim(ReplaceForm->cbSearchText->Text()).empty())
      pairs.emplace_back(ReplaceForm->cbSearchText->Text(), ReplaceForm->cbReplaceText->Text());
  } else if (code == kReplaceList) {
    // Every row of the list, also those scrolled out of sight.
    pairs = ReplacePairsOf(ReplaceForm->ValueListEditor1->Strings());
  }
  if (pairs.empty()) return;
  // The editors search with the plain engine afterwards, as after an in-editor replace.
  for (TDBTxtEdit* e : {Window->Text1TxtEdit, Window->Text4TxtEdit, Window->Text6TxtEdit})
    e->SetSearchEngine(LibDataModule->TxtEditSearch);
  TDataSet* table = Window->ClientUserTable;
  TReplaceProgress progress(table->RecordCount());
  int done = 0;
  // WalkNovel runs the callback before it returns, so capturing locals by reference holds. Passing
  // true unbinds the editors, so they do not follow each record.
  Window->WalkNovel(true, [&] {
    // The count passed is of the records finished before this one, so the first call reports 0.
    progress.Step(done++);
    AnsiString body = table->FieldByName("ttext2")->AsString();
    AnsiString design = table->FieldByName("ttext1")->AsString();
    const int replaced = ReplacePairsInText(body, pairs) + ReplacePairsInText(design, pairs);
    // A record without a match is neither put into edit mode nor posted.
    if (replaced == 0) return;
    table->Edit();
    table->FieldByName("ttext2")->SetAsString(body);
    table->FieldByName("ttext1")->SetAsString(design);
    table->Post();
  });
}

void RegisterNovelReplace() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TReplaceForm::StaticClass()});
  // Components and handlers are bound by their names as strings, so the compiler does not catch a
  // misspelt one.
  RegisterHandlers<TReplaceForm>([](THandlerBuilder<TReplaceForm>& h) {
    using F = TReplaceForm;
    h.Field("PageControl1", &F::PageControl1);
    h.Field("TabSheet1", &F::TabSheet1);
    h.Field("TabSheet2", &F::TabSheet2);
    h.Field("Label1", &F::Label1);
    h.Field("Label2", &F::Label2);
    h.Field("Label3", &F::Label3);
    h.Field("cbSearchText", &F::cbSearchText);
    h.Field("cbReplaceText", &F::cbReplaceText);
    h.Field("Button1", &F::Button1);
    h.Field("BitBtn1", &F::BitBtn1);
    h.Field("BitBtn2", &F::BitBtn2);
    h.Field("BitBtn3", &F::BitBtn3);
    h.Field("ValueListEditor1", &F::ValueListEditor1);
    h.Handler("Button1Click", &F::Button1Click);
    h.Handler("BitBtn1Click", &F::BitBtn1Click);
    h.Handler("BitBtn2Click", &F::BitBtn2Click);
    h.Handler("BitBtn3Click", &F::BitBtn3Click);
  });
}

// The story window's button tests this hook before calling it and does nothing while it is empty.
void ProvideNovelReplace() { StoryWindowHooks().ReplaceInNovel = ReplaceInNovel; }
