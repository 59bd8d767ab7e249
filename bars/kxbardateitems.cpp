// The date combo item: one date as text, the navigator as its drop-down, "+"
// and "-" in its edit to step a day, limits, and the select-date dialog.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "bars/kxbardate.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variants.h"

namespace kxbardateitems {

// Execute passes these captions through uxTranslateString each time it builds the dialog.
const char* const kDialogCaption = "\xD1\xA1\xD4\xF1\xC8\xD5\xC6\xDA";  // 选择日期
const char* const kOk = "\xC8\xB7\xB6\xA8";                              // 确定
const char* const kCancel = "\xC8\xA1\xCF\xFB";                          // 取消
const char* const kTodayCaption = "\xBD\xF1\xCC\xEC";                    // 今天
const char* const kClearCaption = "\xC7\xE5\xB3\xFD";                    // 清除

TDateTime Today() { return kxBarDateOf(Date()); }

// The kind's own picture, shown beside its caption in menus and customizing.
void LoadKindGlyph(TkxBarItem* Item, const char* Name) {
  // A kind without a bitmap resource keeps the glyph it had; nothing is loaded for it.
  if (FindResourceData(RT_BITMAP, Name)) Item->Glyph()->LoadFromResourceName(Name);
}

// The select-date dialog of one date item, alive while it is shown.
class TSelectDateDialog : public TObject {
 public:
  // The item is held by a plain pointer, so it must outlive Execute. The edit and the navigator
  // belong to the form that Execute creates, and both pointers are stale once it returns.
  explicit TSelectDateDialog(TkxBarDateCombo* Item) : FItem(Item) {}
  // Runs the dialog; the item takes the edit's date when it ends with OK.
  void Execute();

 private:
  void EditChange(TObject*);
  void NavigatorDateChosen(TObject*);
  void ButtonClick(TObject* Sender);
  void ShowNavigatorDate() { FEdit->SetText(FItem->FormatDate(FNavigator->GetSelStart())); }

  TkxBarDateCombo* FItem;
  TEdit* FEdit = nullptr;
  TkxBarDateNavigator* FNavigator = nullptr;
};

// Keeps the navigator in step with typed text. Non-empty text that does not parse leaves the
// selection alone, while an emptied edit passes the null date on, so clearing the text clears the
// selection too.
void TSelectDateDialog::EditChange(TObject*) {
  AnsiString text = FEdit->Text();
  TDateTime d = kxBarDateComboTextToDate(text);
  if (d == kxBarNullDate && !text.empty()) return;  // typing in progress
  FNavigator->SetSelStart(d);
}

void TSelectDateDialog::NavigatorDateChosen(TObject*) { ShowNavigatorDate(); }

// Tag 1 selects today and tag 2 the null date. The result goes only to the navigator and the edit;
// the item's limits are applied later, by SetDate after OK.
void TSelectDateDialog::ButtonClick(TObject* Sender) {
  int tag = static_cast<TComponent*>(Sender)->Tag();
  FNavigator->SetSelStart(tag == 1 ? Today() : kxBarNullDate);
  ShowNavigatorDate();
}

void TSelectDateDialog::Execute() {
  // The form owns the controls created below, so freeing it through this deleter also frees them,
  // even when an exception leaves Execute early.
  std::unique_ptr<TForm, void (*)(TForm*)> form(new TForm(nullptr, 0), [](TForm* f) { f->Free(); });
  form->SetBorderStyle(bsDialog);
  form->SetCaption(uxTranslateString(kDialogCaption));
  if (TkxBarManager* m = FItem->BarManager()) form->Font()->Assign(m->Font());
  form->SetPosition(poScreenCenter);
  FEdit = new TEdit(form.get());
  FEdit->SetParent(form.get());
  FEdit->OnChange = TNotifyEvent(this, &TSelectDateDialog::EditChange);
  FNavigator = new TkxBarDateNavigator(form.get(), FItem, false);
  FNavigator->SetStyle(bcs3D);
  FNavigator->SetParent(form.get());
  FNavigator->SetVisible(true);
  FNavigator->OnDateChosen = TNotifyEvent(this, &TSelectDateDialog::NavigatorDateChosen);
  FNavigator->HandleNeeded();
  // A button with a modal result ends the dialog. One with mrNone leaves it open and needs a
  // non-zero tag, since only then is ButtonClick connected.
  auto button = [&](const char* Caption, int Result, int Tag) {
    auto* b = new TButton(form.get());
    b->SetParent(form.get());
    b->SetCaption(uxTranslateString(Caption));
    b->SetModalResult(Result);
    b->SetTag(Tag);
    if (Tag) b->OnClick = TNotifyEvent(this, &TSelectDateDialog::ButtonClick);
    return b;
  };
  TButton* ok = button(kOk, mrOk, 0);
  ok->SetDefault(true);
  TButton* cancel = button(kCancel, mrCancel, 0);
  cancel->SetCancel(true);
  TButton* today = FItem->ShowTodayButton() ? button(kTodayCaption, mrNone, 1) : nullptr;
  TButton* clear = FItem->ShowClearButton() ? button(kClearCaption, mrNone, 2) : nullptr;

  // Button sizes are scaled from the navigator's own, halves rounding away from zero: a width of
  // 50 gives 75, and a height of 21 gives 24.5, so 25. The gap e is an integer division, 21 / 4 =
  // 5.
  int bw = int(std::lround(FNavigator->TodayButtonWidth() * 3 / 2.0));
  int bh = int(std::lround(FNavigator->ButtonsHeight() * 7 / 6.0));
  int e = FNavigator->ButtonsHeight() / 4;
  // Three gaps in each direction: before the first control, between the two, and after the last.
  form->SetClientWidth(FNavigator->Width() + bw + 3 * e);
  form->SetClientHeight(3 * e + FEdit->Height() + FNavigator->Height());
  FEdit->SetBounds(e, e, FNavigator->Width(), FEdit->Height());
  FNavigator->SetBounds(e, FEdit->Top() + FEdit->Height() + e, FNavigator->Width(), FNavigator->Height());
  int left = FEdit->Left() + FEdit->Width() + e;
  ok->SetBounds(left, e, bw, bh);
  cancel->SetBounds(left, ok->Top() + bh + e, bw, bh);
  int ch = form->ClientHeight();
  // Today and Clear are placed from the bottom up. With a client height of 200, e = 5 and bh = 25,
  // Today starts at 140 and Clear at 170. Today keeps its place when Clear is hidden.
  if (today) today->SetBounds(left, ch - 2 * e - 2 * bh, bw, bh);
  if (clear) clear->SetBounds(left, ch - e - bh, bw, bh);

  // The text is set last, when OnChange is connected and the navigator exists, so a change
  // notification can reach EditChange with everything in place.
  FEdit->SetText(FItem->FormatDate(FItem->GetDate()));
  // Text that does not parse comes back as the null date, so OK then leaves the item without a
  // date.
  if (form->ShowModal() == mrOk) FItem->SetDate(kxBarDateComboTextToDate(FEdit->Text()));
}

}  // namespace kxbardateitems

using namespace kxbardateitems;

// ===========================================================================
// date text

TDateTime kxBarTextToDate(const AnsiString& Text) {
  // Dots become blanks before the variant conversion, so "5.6.2024" is read as "5 6 2024". A
  // failed conversion is reported as kxBarNullDate instead of an exception, and callers test for
  // that value.
  AnsiString s = Text;
  std::replace(s.begin(), s.end(), '.', ' ');
  try {
    return VarToDateTime(VarAsType(Variant(s), varDate));
  } catch (const Exception&) {
    return kxBarNullDate;
  }
}

AnsiString kxBarDateToText(TDateTime Date) {
  if (Date == kxBarNullDate) return AnsiString();
  return GetDateFormatStr(Date, false);
}

// Cuts off the day name up to the first blank: "Mon 5/6/2024" is read as "5/6/2024". The search
// runs before kxBarTextToDate turns dots into blanks, so a dotted date without a day name stays
// whole.
TDateTime kxBarDateComboTextToDate(const AnsiString& Text) {
  std::size_t blank = Text.find(' ');
  return kxBarTextToDate(blank == AnsiString::npos ? Text : Text.substr(blank + 1));
}

// ===========================================================================
// TkxBarDateCombo

TkxBarDateCombo::TkxBarDateCombo(TComponent* AOwner) : TCustomkxBarCombo(AOwner) {
  LoadKindGlyph(this, "KXBARDATECOMBO");
  // Created without an owner, so the destructor has to free it.
  FNavigator = new TkxBarDateNavigator(nullptr, this, true);
  ApplyDateOnStart();
}

TkxBarDateCombo::~TkxBarDateCombo() {
  // The field is cleared before the navigator is freed, so GetDropDownWindow finds null instead of
  // a half-destroyed object if it is called meanwhile.
  TkxBarDateNavigator* n = FNavigator;
  FNavigator = nullptr;
  if (n) n->Free();
}

// The text is the only store of the date. Whatever FormatDate writes must therefore stay readable
// by kxBarDateComboTextToDate.
TDateTime TkxBarDateCombo::GetDate() const { return kxBarDateComboTextToDate(Text()); }

void TkxBarDateCombo::SetDate(TDateTime Value) { SetText(FormatDate(CheckDate(Value))); }

AnsiString TkxBarDateCombo::FormatDate(TDateTime Date) const {
  if (Date == kxBarNullDate) return AnsiString();
  // The blank ending "ddd " is the separator at which kxBarDateComboTextToDate cuts the day name
  // off.
  AnsiString day = FShowDayText ? GetDateFormatStr(Date, "ddd ") : AnsiString();
  return day + kxBarDateToText(Date);
}

TDateTime TkxBarDateCombo::CheckDate(TDateTime Date) const {
  // the null date is no date: limits never turn it into one
  if ((FMinDate == 0 && FMaxDate == 0) || Date == kxBarNullDate) return Date;
  if (Date < FMinDate) Date = FMinDate;
  if (Date > FMaxDate) Date = FMaxDate;
  return Date;
}

// SetDate is called only when a limit really moves the date, because it also switches FDateOnStart
// to bdsCustom unless FSettingText is set.
void TkxBarDateCombo::CheckCurrentDate() {
  TDateTime d = GetDate();
  if (CheckDate(d) != d) SetDate(CheckDate(d));
}

// The minimum cannot pass the maximum. While FMaxDate is 0, a value of 45000 is cut to 0, so the
// maximum has to be set first.
void TkxBarDateCombo::SetMinDate(TDateTime Value) {
  if (Value > FMaxDate) Value = FMaxDate;
  if (Value == FMinDate) return;
  FMinDate = Value;
  CheckCurrentDate();
}

// The mirror rule: with a minimum of 45000, a maximum of 0 is raised to 45000. To remove both
// limits, reset the minimum first.
void TkxBarDateCombo::SetMaxDate(TDateTime Value) {
  if (Value < FMinDate) Value = FMinDate;
  if (Value == FMaxDate) return;
  FMaxDate = Value;
  CheckCurrentDate();
}

void TkxBarDateCombo::SetShowDayText(bool Value) {
  if (Value == FShowDayText) return;
  TDateTime d = GetDate();
  FShowDayText = Value;
  // FSettingText tells SetText that only the formatting changes, so FDateOnStart survives. The old
  // value is restored rather than false, which keeps nested use correct, also when an exception
  // passes through.
  bool old = FSettingText;
  FSettingText = true;
  try {
    SetDate(d);
  } catch (...) {
    FSettingText = old;
    throw;
  }
  FSettingText = old;
}

// Text is normalized on its way in: parsed, limited and formatted again, so unreadable text
// becomes empty. A call made without FSettingText counts as an explicit choice and turns the start
// mode to bdsCustom.
void TkxBarDateCombo::SetText(const AnsiString& Value) {
  AnsiString text = FormatDate(CheckDate(kxBarDateComboTextToDate(Value)));
  if (!FSettingText) FDateOnStart = bdsCustom;
  TCustomkxBarCombo::SetText(text);
}

// Under FSettingText, setting today's date does not turn bdsToday into bdsCustom. The bdsCustom
// case keeps the current date but puts it through the limits and the format again.
void TkxBarDateCombo::ApplyDateOnStart() {
  bool old = FSettingText;
  FSettingText = true;
  try {
    switch (FDateOnStart) {
      case bdsToday: SetDate(Today()); break;
      case bdsNullDate: SetDate(kxBarNullDate); break;
      case bdsCustom: SetDate(GetDate()); break;
    }
  } catch (...) {
    FSettingText = old;
    throw;
  }
  FSettingText = old;
}

void TkxBarDateCombo::SetDateOnStart(TkxBarDateOnStart Value) {
  FDateOnStart = Value;
  // During loading only the mode is stored; Loaded applies it once the other properties have been
  // read.
  if (!IsLoading()) ApplyDateOnStart();
}

void TkxBarDateCombo::Loaded() {
  ApplyDateOnStart();
  TCustomkxBarCombo::Loaded();
}

bool TkxBarDateCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  return Key == VK_RETURN || TCustomkxBarCombo::CheckKeyForDropDownWindow(Key, Shift);
}

HWND TkxBarDateCombo::GetDropDownWindow() {
  HWND w = TCustomkxBarCombo::GetDropDownWindow();
  if (w || !FNavigator) return w;
  // Asking for Handle can create the window, so it is done only if one exists or a parent window
  // is set. After CloseUp neither holds and the result is null.
  return FNavigator->HandleAllocated() || FNavigator->ParentWindow() ? FNavigator->Handle() : nullptr;
}

void TkxBarDateCombo::DropDown(int X, int Y) {
  TDateTime d = GetDate();
  // An item without a date opens on today, but this only preselects; the item changes when
  // NavigatorDateChosen runs.
  if (d == kxBarNullDate) d = Today();
  FNavigator->SetFirstDate(d);
  FNavigator->SetSelStart(d);
  FNavigator->OnDateChosen = TNotifyEvent(this, &TkxBarDateCombo::NavigatorDateChosen);
  FNavigator->SetShowTodayButton(FShowTodayButton);
  FNavigator->SetShowClearButton(FShowClearButton);
  TkxBarItemLink* link = CurItemLink();
  TCustomkxBarControl* bar = link ? link->BarControl() : nullptr;
  if (bar && bar->HandleAllocated()) {
    FNavigator->SetParentWindow(bar->Handle());
    FNavigator->Font()->SetHandle(kxBarCopyFontHandle(bar->Font()));
  }
  FNavigator->Font()->SetColor(clWindowText);
  // The parent window and font are set before the handle is made, and the size is updated before
  // the base class shows the drop-down.
  FNavigator->HandleNeeded();
  FNavigator->UpdateSize();
  TCustomkxBarCombo::DropDown(X, Y);
}

// Capture and tracking are ended while the navigator's window still exists. Its handle goes only
// after the base class has closed up, and the parent is cleared so the next DropDown can attach to
// another bar.
void TkxBarDateCombo::CloseUp() {
  if (FNavigator->HandleAllocated() && IsWindowVisible(FNavigator->Handle())) {
    if (GetCapture() == FNavigator->Handle()) ReleaseCapture();
    FNavigator->ResetTracking();
  }
  TCustomkxBarCombo::CloseUp();
  if (FNavigator->HandleAllocated()) FNavigator->DestroyHandle();
  FNavigator->SetParentWindow(nullptr);
}

void TkxBarDateCombo::NavigatorDateChosen(TObject*) {
  // The date is read before HideAll, which can close the drop-down, and stored after the menus are
  // gone.
  TDateTime d = FNavigator->GetSelStart();
  TkxBarItemLink* link = CurItemLink();
  if (link) {
    link->SourceLink()->MarkUsed(true);
    if (TkxBarManager* m = BarManager()) m->HideAll();
  }
  SetDate(d);
}

void TkxBarDateCombo::DoClick() {
  TCustomkxBarCombo::DoClick();
  // An assigned OnClick replaces the built-in dialog, and a read-only item opens none.
  if (OnClick || ReadOnly()) return;
  TSelectDateDialog dialog(this);
  dialog.Execute();
}

// ===========================================================================
// TkxBarDateComboControl

void TkxBarDateComboControl::WndProc(TMessage& Message) {
  // One is added or subtracted because a TDateTime counts days. The character is zeroed even when
  // no date could be read, so the sign is not typed into the edit. Limits are not checked here;
  // the item's SetText applies them.
  if (Message.Msg == WM_CHAR && (Message.WParam == '+' || Message.WParam == '-')) {
    auto* item = dynamic_cast<TkxBarDateCombo*>(Item());
    TDateTime d = kxBarDateComboTextToDate(GetWindowText());
    if (item && d != kxBarNullDate) SetWindowText(item->FormatDate(d + (Message.WParam == '+' ? 1 : -1)));
    Message.WParam = 0;
  }
  TCustomkxBarComboControl::WndProc(Message);
}

// ===========================================================================
// TkxBarFontNameCombo

namespace kxbardateitems {

// The object slot carries a 0 or 1 flag for TrueType, not an object, so it must not be
// dereferenced or freed. Returning non-zero keeps the enumeration going.
int AddFontFamily(const LOGFONTA* Font, const TEXTMETRICA*, DWORD Type, LPARAM Data) {
  auto* items = reinterpret_cast<TStrings*>(Data);
  items->AddObject(AnsiString(Font->lfFaceName), reinterpret_cast<TObject*>(std::intptr_t((Type & TRUETYPE_FONTTYPE) != 0)));
  return 1;
}

// A 12-pixel mark: a "T" for TrueType fonts, an empty cell for the others.
std::unique_ptr<TBitmap> MakeMark(bool TrueType) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(12, 12);
  TCanvas* c = b->Canvas();
  // Fuchsia is the background that DrawItem leaves out when it copies the mark.
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect{0, 0, 12, 12});
  if (TrueType) {
    c->Brush()->SetColor(clGray);
    // Right and bottom edges are exclusive: the bar covers x 1 to 9 and the stem x 4 to 6, leaving
    // three columns on either side.
    c->FillRect(TRect{1, 1, 10, 3});
    c->FillRect(TRect{4, 3, 7, 11});
  }
  return b;
}

// The dialog all font items share.
TFontDialog* SharedFontDialog() {
  // Created on first use and kept until the program ends. Since DoClick sets only the font name,
  // other choices made in the dialog carry over to the next item that opens it.
  static std::unique_ptr<TFontDialog> dialog;
  if (!dialog) dialog = std::make_unique<TFontDialog>(nullptr);
  return dialog.get();
}

}  // namespace kxbardateitems

// Both marks are built once on demand and stay owned here; callers must not free them.
TBitmap* kxBarFontTypeMark(bool TrueType) {
  static std::unique_ptr<TBitmap> marks[2];
  std::unique_ptr<TBitmap>& m = marks[TrueType ? 1 : 0];
  if (!m) m = MakeMark(TrueType);
  return m.get();
}

TkxBarFontNameCombo::TkxBarFontNameCombo(TComponent* AOwner) : TkxBarCustomCombo(AOwner) {
  // The count, editor flag and width match the defaults given in kxBarRegisterDateItems. Change
  // them together, or a value equal to the declared default may be left out of storage and come
  // back different.
  SetDropDownCount(12);
  SetShowEditor(false);
  SetSorted(true);
  SetWidth(160);
  LoadKindGlyph(this, "KXBARFONTNAMECOMBO");
  // No printer is reachable here: the families are those of the screen.
  HDC dc = GetDC(nullptr);
  LOGFONTA lf;
  lf.lfCharSet = DEFAULT_CHARSET;
  Items()->BeginUpdate();
  EnumFontFamiliesExA(dc, &lf, &AddFontFamily, reinterpret_cast<LPARAM>(Items()), 0);
  Items()->EndUpdate();
  ReleaseDC(nullptr, dc);
}

void TkxBarFontNameCombo::SetText(const AnsiString& Value) {
  AnsiString text = Value;
  // With a current link, the value must begin the name of a listed font and is completed to it, as
  // "ari" would be to "Arial"; other non-empty text is ignored. Without a link the value is taken
  // as it is.
  if (CurItemLink()) {
    int i = FindItem(Value);
    bool found = i >= 0 && AnsiStartsText(Value, Items()->Get(i));
    if (!found) {
      if (!Value.empty()) return;
    } else {
      text = Items()->Get(i);
    }
  }
  TkxBarCustomCombo::SetText(text);
}

void TkxBarFontNameCombo::DrawItem(int Index, const TRect& R, unsigned State) {
  TCanvas* c = GetCanvas();
  // The base class draws when a handler is assigned, when there is no entry to show, or without a
  // canvas.
  if (OnDrawItem || Index == -1 || !c) {
    TkxBarCustomCombo::DrawItem(Index, R, State);
    return;
  }
  TBitmap* mark = kxBarFontTypeMark(Items()->Objects(Index) != nullptr);
  // Centres the mark: in a row 16 pixels high, the 12-pixel mark starts 2 pixels down.
  int top = R.top + (R.Height() - mark->Height()) / 2;
  c->FillRect(R);
  TRect mr{R.left, top, R.left + mark->Width(), top + mark->Height()};
  TColor key = BarManager() ? BarManager()->ImageListBkColor() : clFuchsia;
  for (int y = 0; y < mark->Height(); ++y)
    for (int x = 0; x < mark->Width(); ++x) {
      TColor px = mark->Canvas()->Pixels(x, y);
      if (px != key) c->SetPixel(mr.left + x, mr.top + y, px);
    }
  AnsiString name = Items()->Get(Index);
  c->TextOut(mr.right + 2, R.top + (R.Height() - c->TextHeight(name)) / 2, name);
  // 16 is ODS_FOCUS. TkxBarDropDownListBox::DrawItem masks that bit out, so entries drawn through
  // the list get no frame here.
  if (State & 16) c->DrawFocusRect(R);
}

void TkxBarFontNameCombo::MeasureItemWidth(int Index, int& Width) {
  TkxBarCustomCombo::MeasureItemWidth(Index, Width);
  // Both marks are equally wide, so the TrueType one serves for any entry: a name measured at 100
  // becomes 113.
  Width += kxBarFontTypeMark(true)->Width() + 1;
}

void TkxBarFontNameCombo::DoClick() {
  TkxBarCustomCombo::DoClick();
  if (OnClick || ReadOnly()) return;
  TFontDialog* d = SharedFontDialog();
  d->Font()->SetName(Text());
  if (d->Execute()) SetText(d->Font()->Name());
}

// ===========================================================================
// registration

void kxBarRegisterDateItems() {
  kxBarRegisterItemClass(TkxBarFontNameCombo::StaticClass(), TkxBarComboControl::StaticClass(), true);
  kxBarRegisterItemClass(TkxBarDateCombo::StaticClass(), TkxBarDateComboControl::StaticClass(), true);
  // The item classes are registered on each call, so they can return after
  // kxBarUnregisterDateItems, while the properties are registered only once.
  static bool propsDone = false;
  if (propsDone) return;
  propsDone = true;
  RegisterProps<TkxBarFontNameCombo>([](TPropBuilder<TkxBarFontNameCombo>& p) {
    using C = TkxBarCustomCombo;
    p.Prop("ShowEditor", &TCustomkxBarCombo::ShowEditor, &TCustomkxBarCombo::SetShowEditor).Default(false);
    p.Prop("DropDownCount", &C::DropDownCount, &C::SetDropDownCount).Default(12);
    p.Prop("Width", &TkxBarEdit::Width, &TkxBarEdit::SetWidth).Default(160);
  });
  RegisterProps<TkxBarDateCombo>([](TPropBuilder<TkxBarDateCombo>& p) {
    using D = TkxBarDateCombo;
    p.Prop("DateOnStart", &D::DateOnStart, &D::SetDateOnStart).Default(bdsToday);
    // A limit of 0 stands for none and is not stored.
    p.Prop("MaxDate", &D::MaxDate, &D::SetMaxDate).Stored([](TObject* o) { return static_cast<D*>(o)->MaxDate() != 0; });
    p.Prop("MinDate", &D::MinDate, &D::SetMinDate).Stored([](TObject* o) { return static_cast<D*>(o)->MinDate() != 0; });
    p.Prop("ShowClearButton", &D::ShowClearButton, &D::SetShowClearButton).Default(true);
    p.Prop("ShowDayText", &D::ShowDayText, &D::SetShowDayText).Default(true);
    p.Prop("ShowTodayButton", &D::ShowTodayButton, &D::SetShowTodayButton).Default(true);
    // The text is stored only for bdsCustom; in the other modes ApplyDateOnStart produces the date
    // again after loading.
    p.Prop("Text", &TkxBarWindowItem::Text, &TkxBarWindowItem::SetText).Stored([](TObject* o) {
      return static_cast<D*>(o)->DateOnStart() == bdsCustom;
    });
  });
}

// Only the item classes are withdrawn; the property registrations stay, which is why propsDone is
// not reset.
void kxBarUnregisterDateItems() {
  kxBarUnregisterItemClass(TkxBarDateCombo::StaticClass());
  kxBarUnregisterItemClass(TkxBarFontNameCombo::StaticClass());
}
