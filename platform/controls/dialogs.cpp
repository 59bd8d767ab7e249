// Message dialogs, message boxes and input boxes, and the dialog form all
// dialogs are built on.
#include "platform/controls/dialogs.h"
#include <algorithm>
#include "platform/classes/typinfo.h"
#include "platform/controls/dialogs_internal.h"
#include "platform/controls/menus.h"
#include "platform/rtl/strings.h"

using namespace pvdlg;

// ---------------------------------------------------------------------------
// the dialog form

namespace pvdlg {

// Caption literals in this file are UTF-8 while controls and DrawTextA take ANSI text, so a
// literal with non-ASCII characters has to pass through here before it is shown.
AnsiString T(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// Lets DrawTextA work out the wrapped size without drawing: right comes back as the width used,
// bottom as the height. MaxWidth is where lines break, not a hard limit, since a single word wider
// than it widens the rectangle.
TRect MeasureText(TFont* Font, const AnsiString& Text, int MaxWidth) {
  TRect r{0, 0, MaxWidth, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  // DT_NOPREFIX measures '&' as an ordinary character, which is how the message label shows it.
  DrawTextA(dc, Text.c_str(), int(Text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  // The old font goes back first, so that Font's handle is no longer selected in a DC when the DC
  // is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return r;
}

TDialogForm::TDialogForm(const AnsiString& Caption) : TForm(nullptr, 0) {
  SetCaption(Caption);
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
}

// Records the button in FButtons, which ButtonFor and SetDefaultButton search. ScriptResult, when
// given, replaces Result in that record only, so a button whose modal result is mrNone can still
// be found by a script under a number of its own.
TButton* TDialogForm::AddButton(TWinControl* Parent, const AnsiString& Caption, TModalResult Result, int X, int Y,
                                int W, int H, TModalResult ScriptResult) {
  auto* b = Add<TButton>(Parent, X, Y, W, H);
  b->SetCaption(Caption);
  b->SetModalResult(Result);
  FButtons.emplace_back(b, ScriptResult != mrNone ? ScriptResult : Result);
  return b;
}

// A null Parent puts the label on the form itself. Focus, when given, becomes the label's focus
// control.
TLabel* TDialogForm::AddLabel(TWinControl* Parent, const AnsiString& Caption, int X, int Y, TWinControl* Focus) {
  auto* l = new TLabel(this);
  l->SetParent(Parent ? Parent : this);
  l->SetLeft(X);
  l->SetTop(Y);
  l->SetCaption(Caption);
  if (Focus) l->SetFocusControl(Focus);
  return l;
}

// Hidden buttons are passed over, and of several visible ones with the same result the first added
// wins. Gives nullptr when there is none, which ScriptPress turns into an error.
TButton* TDialogForm::ButtonFor(TModalResult Result) const {
  for (const auto& b : FButtons)
    if (b.second == Result && b.first->Visible()) return b.first;
  return nullptr;
}

// Sets the flag on every recorded button, not just the new one, so that at most one of them stays
// the default. Null leaves none.
void TDialogForm::SetDefaultButton(TButton* Button) {
  FDefaultButton = Button;
  for (const auto& b : FButtons) b.first->SetDefault(b.first == Button);
}

// A missing or disabled button raises EDialogScriptError instead of being ignored, so a script
// that does not fit the dialog stops at once.
void TDialogForm::ScriptPress(TModalResult Result) {
  TButton* b = ButtonFor(Result);
  if (!b)
    throw EDialogScriptError("The " + DialogKind() + " dialog \"" + Caption() + "\" has no button for the result " +
                             std::to_string(Result));
  if (!b->Enabled()) throw EDialogScriptError("The button \"" + b->Caption() + "\" of \"" + Caption() + "\" is disabled");
  // BM_CLICK makes the button act as if clicked with the mouse, and SendMessageA returns only
  // after the click has been handled.
  SendMessageA(b->Handle(), BM_CLICK, 0, 0);
}

// This and the next two are the answers of a form without such a control. A form that has one
// overrides the method, as TInputForm does here.
void TDialogForm::ScriptType(const AnsiString&) {
  throw EDialogScriptError("The " + DialogKind() + " dialog \"" + Caption() + "\" has no edit box");
}

void TDialogForm::ScriptOpenFolder(const AnsiString&) {
  throw EDialogScriptError("The " + DialogKind() + " dialog \"" + Caption() + "\" has no folders");
}

void TDialogForm::ScriptSelect(const AnsiString&) {
  throw EDialogScriptError("The " + DialogKind() + " dialog \"" + Caption() + "\" has no list");
}

void TDialogForm::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_CLOSE:
      // The close box gives the cancel answer; a dialog without one keeps it open.
      if (FCloseResult != mrNone && FormState().Contains(fsModal)) SetModalResult(FCloseResult);
      // Returning here keeps WM_CLOSE from TForm's own handling, so outside a modal run the
      // message does nothing.
      return;
    default: break;
  }
  TForm::WndProc(M);
}

}  // namespace pvdlg

namespace {

// One button to be made. The order in the vector is the order from left to right, and Result is
// what the dialog returns: an mr* value from CreateMessageDialog, an ID* value from PvMessageBox.
struct TButtonSpec {
  AnsiString Caption;
  TModalResult Result;
};

// The form of message dialogs and message boxes: the icon, the text and a
// row of buttons under them.
class TMessageForm : public TDialogForm {
 public:
  // Works from the top down: icon, measured text, then the button row, whose place depends on
  // both. DefaultIndex counts in Buttons, while CancelResult is compared with the buttons'
  // results.
  TMessageForm(const AnsiString& Text, const AnsiString& Caption, TIconKind Icon,
               const std::vector<TButtonSpec>& Buttons, int DefaultIndex, TModalResult CancelResult)
      : TDialogForm(Caption), FText(Text) {
    // With mrNone here the close box is ignored (see WndProc), and the user has to press a button.
    FCloseResult = CancelResult;
    const int margin = 12, iconSize = 32, gap = 14;
    int textLeft = margin, top = 14;
    if (Icon != ikNone) {
      FIcon = Add<TImage>(nullptr, margin, top, iconSize, iconSize);
      PaintMessageIcon(FIcon->Picture()->Bitmap(), Icon, clBtnFace);
      // With an icon the text starts at 12 + 32 + 14 = 58, without one at the margin of 12.
      textLeft += iconSize + gap;
    }
    TRect tr = MeasureText(Font(), Text, 420);
    // Text lower than the icon is centred beside it: 13 pixels of text start at 14 + (32 - 13) / 2
    // = 23. Taller text starts level with the icon's top.
    int textTop = top + (Icon != ikNone && tr.bottom < iconSize ? (iconSize - tr.bottom) / 2 : 0);
    FMessage = new TLabel(this);
    FMessage->SetParent(this);
    // Message text may hold '&', for example in a file name; it must show as typed and not
    // underline the next letter.
    FMessage->SetShowAccelChar(false);
    FMessage->SetWordWrap(true);
    // The label has to keep the measured bounds set below, so it must not size itself to its
    // caption.
    FMessage->SetAutoSize(false);
    FMessage->SetBounds(textLeft, textTop, std::max<int>(tr.right, 1), std::max<int>(tr.bottom, 1));
    FMessage->SetCaption(Text);
    // The buttons go below whichever reaches lower, the text or the icon.
    int contentBottom = std::max<int>(textTop + tr.bottom, Icon == ikNone ? 0 : top + iconSize);
    const int bw = 75, bh = 23, bgap = 8;
    int n = int(Buttons.size());
    int rowWidth = n * bw + (n - 1) * bgap;
    // The widest of text, button row and 180 decides. Two buttons need 2 * 75 + 8 + 24 = 182, so
    // they already pass the minimum; one needs 99, so a short message with just OK is 180 wide and
    // its button starts at (180 - 75) / 2 = 52.
    int width = std::max({textLeft + int(tr.right) + margin, rowWidth + 2 * margin, 180});
    int by = contentBottom + 16;
    SetClientSize(width, by + bh + 12);
    int x = (width - rowWidth) / 2;
    for (int i = 0; i < n; ++i) {
      TButton* b = AddButton(nullptr, Buttons[i].Caption, Buttons[i].Result, x, by, bw, bh);
      b->SetTabOrder(i);
      if (Buttons[i].Result == CancelResult) b->SetCancel(true);
      if (i == DefaultIndex) {
        // The default button also gets the focus when the dialog opens, so Enter and Space both
        // press it at first.
        SetDefaultButton(b);
        SetActiveControl(b);
      }
      x += bw + bgap;
    }
    PvSetMessageBoxText(this, Text);
  }

  AnsiString DialogKind() const override { return "Message"; }
  AnsiString DialogText() const override { return FText; }

 private:
  AnsiString FText;
  TImage* FIcon = nullptr;
  TLabel* FMessage = nullptr;
};

// The captions stand in the order of TMsgDlgBtn, whose value is the index. A button added to the
// enum needs an entry here and in MsgDlgButtonResult at the same position.
AnsiString ButtonCaption(TMsgDlgBtn B) {
  static const char* const k[] = {"是(&Y)",   "否(&N)",   "确定",     "取消",     "中止(&A)", "重试(&R)",
                                  "忽略(&I)", "全部(&A)", "全否(&O)", "全是(&E)", "帮助(&H)"};
  return T(k[B]);
}

AnsiString TypeCaption(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return T("警告");
    case mtError: return T("错误");
    case mtInformation: return T("信息");
    case mtConfirmation: return T("确认");
    // Reached for mtCustom: the application's title, or an empty caption when there is no
    // application or it has no title.
    default: return Application && !Application->Title().empty() ? Application->Title() : AnsiString();
  }
}

TIconKind TypeIcon(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return ikWarning;
    case mtError: return ikError;
    case mtInformation: return ikInformation;
    case mtConfirmation: return ikQuestion;
    default: return ikNone;
  }
}

// Run before a form is built, so that the dialog functions also work when called before the
// program has set up its Application.
void EnsureApplication() {
  if (!Application) InitForms();
}

}  // namespace

// ---------------------------------------------------------------------------
// message dialogs

TModalResult MsgDlgButtonResult(TMsgDlgBtn Button) {
  // Indexed by the enum value, so the order has to follow TMsgDlgBtn.
  static const TModalResult k[] = {mrYes,   mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                   mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
  return k[Button];
}

namespace {
// A message box belongs to the window it speaks for (the active one when none
// is named): the desktop keeps it above that window.
void OwnMessageBox(TCustomForm* Box, HWND Owner) {
  // GetActiveWindow sees only windows of the calling thread. When that gives nothing either, or
  // the handle is no longer a window, the box stays without a new owner.
  if (!Owner) Owner = GetActiveWindow();
  if (!Owner || !IsWindow(Owner)) return;
  // The window must exist before its owner can be set.
  Box->HandleNeeded();
  // For a top-level window GWL_HWNDPARENT sets the owner, not a parent. The test keeps the box
  // from being made its own owner.
  if (Owner != Box->Handle()) SetWindowLongPtrA(Box->Handle(), GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(Owner));
}
}  // namespace

namespace {
// The text as the application words it (TApplication::MessageWords).
AnsiString WordsFor(const AnsiString& Text) {
  // Without an Application or a MessageWords handler the text is used unchanged.
  return Application && Application->MessageWords ? Application->MessageWords(Text) : Text;
}
}  // namespace

TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  EnsureApplication();
  std::vector<TButtonSpec> specs;
  int def = -1;
  // Walks the enum rather than the set, so the buttons always appear in enum order, however the
  // caller listed them.
  for (int b = mbYes; b <= mbHelp; ++b)
    if (Buttons.Contains(TMsgDlgBtn(b))) {
      // Keeps the position in specs, not the enum value. For No, OK and Cancel the specs are
      // filled in that order and def becomes 1. Once set it is not changed, so Yes wins over OK.
      if (def < 0 && (b == mbOK || b == mbYes)) def = int(specs.size());
      specs.push_back({ButtonCaption(TMsgDlgBtn(b)), MsgDlgButtonResult(TMsgDlgBtn(b))});
    }
  if (specs.empty()) specs.push_back({ButtonCaption(mbOK), mrOk});  // a message always has a way out
  // Neither Yes nor OK was asked for: Abort, Retry and Ignore make Abort the default.
  if (def < 0) def = 0;
  // Escape: Cancel, else No, else OK, else a lone button.
  TModalResult cancel = mrNone;
  // An empty set ends in the last branch, where the OK button added above supplies mrOk. Abort,
  // Retry and Ignore match no branch, so cancel stays mrNone and the close box gives no answer.
  if (Buttons.Contains(mbCancel)) cancel = mrCancel;
  else if (Buttons.Contains(mbNo)) cancel = mrNo;
  else if (Buttons.Contains(mbOK)) cancel = mrOk;
  else if (specs.size() == 1) cancel = specs[0].Result;
  return new TMessageForm(WordsFor(Msg), TypeCaption(DlgType), TypeIcon(DlgType), specs, def, cancel);
}

int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  // The form belongs to this function, which frees it once the modal run has returned its result.
  std::unique_ptr<TForm> f(CreateMessageDialog(Msg, DlgType, Buttons));
  OwnMessageBox(f.get(), nullptr);
  return ExecuteDialogForm(f.get());
}

void ShowMessage(const AnsiString& Msg) {
  // mtCustom means no icon and the application's title as the caption.
  std::unique_ptr<TForm> f(CreateMessageDialog(Msg, mtCustom, TMsgDlgButtons{mbOK}));
  OwnMessageBox(f.get(), nullptr);
  ExecuteDialogForm(f.get());
}

int PvMessageBox(HWND Owner, const AnsiString& Text, const AnsiString& Caption, UINT Flags) {
  EnsureApplication();
  std::vector<TButtonSpec> specs;
  // The ID* numbers are used directly as modal results, so what ExecuteDialogForm returns needs no
  // translation back.
  auto add = [&](const char* c, int id) { specs.push_back({T(c), id}); };
  TModalResult cancel = mrNone;
  // The button set is a number within the mask, not separate bits, hence the switch.
  // Abort/Retry/Ignore and Yes/No leave cancel at mrNone: like the Win32 box, they cannot be
  // closed without choosing a button.
  switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL: add("确定", IDOK); add("取消", IDCANCEL); cancel = IDCANCEL; break;
    case MB_ABORTRETRYIGNORE: add("中止(&A)", IDABORT); add("重试(&R)", IDRETRY); add("忽略(&I)", IDIGNORE); break;
    case MB_YESNOCANCEL: add("是(&Y)", IDYES); add("否(&N)", IDNO); add("取消", IDCANCEL); cancel = IDCANCEL; break;
    case MB_YESNO: add("是(&Y)", IDYES); add("否(&N)", IDNO); break;
    case MB_RETRYCANCEL: add("重试(&R)", IDRETRY); add("取消", IDCANCEL); cancel = IDCANCEL; break;
    default: add("确定", IDOK); cancel = IDOK; break;
  }
  // MB_DEFBUTTON1, 2 and 3 are 0, 0x100 and 0x200, so the shift gives the index directly.
  // MB_DEFBUTTON3 on an OK/Cancel box gives 2, which is past its two buttons and falls back to 0.
  int def = int((Flags & MB_DEFMASK) >> 8);
  if (def >= int(specs.size())) def = 0;
  TIconKind icon = ikNone;
  // These four also cover the other names of the same values, such as MB_ICONERROR, MB_ICONWARNING
  // and MB_ICONINFORMATION.
  switch (Flags & MB_ICONMASK) {
    case MB_ICONHAND: icon = ikError; break;
    case MB_ICONQUESTION: icon = ikQuestion; break;
    case MB_ICONEXCLAMATION: icon = ikWarning; break;
    case MB_ICONASTERISK: icon = ikInformation; break;
    default: break;
  }
  // Win32 likewise titles a box "Error" when it is given no caption.
  AnsiString caption = Caption.empty() ? T("错误") : Caption;
  TMessageForm f(WordsFor(Text), caption, icon, specs, def, cancel);
  OwnMessageBox(&f, Owner);
  return ExecuteDialogForm(&f);
}

namespace {
// "Custom..." of the colour boxes asks with the colour dialog.
bool PickColor(TColor& Color) {
  TColorDialog d(nullptr);
  d.SetColor(Color);
  // Color is written only after the user accepts, so a cancelled dialog leaves the caller's colour
  // as it was.
  if (!d.Execute()) return false;
  Color = d.Color();
  return true;
}

// The common dialogs as window descriptions declare them.
void RegisterDialogClasses() {
  // InitDialogs may be called more than once; the classes and properties are registered the first
  // time only.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TOpenPictureDialog::StaticClass(),
                   TSavePictureDialog::StaticClass(), TColorDialog::StaticClass(), TFontDialog::StaticClass()});
  // The Default values here and below repeat the initial values of the classes in dialogs.h.
  // Change both together.
  RegisterProps<TCommonDialog>([](TPropBuilder<TCommonDialog>& p) {
    p.Prop("Ctl3D", &TCommonDialog::Ctl3D, &TCommonDialog::SetCtl3D).Default(true);
    p.Prop("HelpContext", &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext).Default(0);
    p.Field("OnClose", &TCommonDialog::OnClose);
    p.Field("OnShow", &TCommonDialog::OnShow);
  });
  // The save and picture dialogs descend from TOpenDialog and register no properties of their own
  // here.
  RegisterProps<TOpenDialog>([](TPropBuilder<TOpenDialog>& p) {
    p.Prop("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    p.Prop("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    p.Prop("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    p.Prop("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
    p.Prop("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    p.Prop("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
        .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
    p.Prop("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
    p.Field("OnCanClose", &TOpenDialog::OnCanClose);
    p.Field("OnFolderChange", &TOpenDialog::OnFolderChange);
    p.Field("OnSelectionChange", &TOpenDialog::OnSelectionChange);
    p.Field("OnTypeChange", &TOpenDialog::OnTypeChange);
  });
  RegisterProps<TColorDialog>([](TPropBuilder<TColorDialog>& p) {
    p.Prop("Color", &TColorDialog::Color, &TColorDialog::SetColor).Default(clBlack).Idents(ColorIdentMap());
    // Has a getter only: the list belongs to the dialog and is filled in place, never replaced.
    p.Prop("CustomColors", [](TColorDialog* d) -> TStrings* { return d->CustomColors(); });
    p.Prop("Options", &TColorDialog::Options, &TColorDialog::SetOptions).Default(TColorDialogOptions{});
  });
  RegisterProps<TFontDialog>([](TPropBuilder<TFontDialog>& p) {
    p.Prop("Font", &TFontDialog::Font, &TFontDialog::SetFont);
    p.Field("MinFontSize", &TFontDialog::MinFontSize).Default(0);
    p.Field("MaxFontSize", &TFontDialog::MaxFontSize).Default(0);
  });
}
}  // namespace

void InitDialogs() {
  // Calling this again hands over the same two function pointers, and the class registration
  // guards itself.
  SetMessageBoxProc(&PvMessageBox);
  SetColorBoxPickProc(&PickColor);
  RegisterDialogClasses();
}

// ---------------------------------------------------------------------------
// input boxes

namespace {

class TInputForm : public TDialogForm {
 public:
  TInputForm(const AnsiString& Caption, const AnsiString& Prompt, const AnsiString& Value)
      : TDialogForm(Caption), FPrompt(Prompt) {
    const int w = 300, margin = 8;
    // Made before the prompt because the label needs it as its focus control. Its top is 0 only
    // until the prompt has been measured.
    FEdit = Add<TEdit>(nullptr, margin, 0, w - 2 * margin, 21);
    FEdit->SetMaxLength(255);
    FEdit->SetText(Value);
    FEdit->SetTabOrder(0);
    TLabel* prompt = AddLabel(nullptr, Prompt, margin, margin, FEdit);
    prompt->SetWordWrap(true);
    prompt->SetAutoSize(false);
    TRect pr = MeasureText(Font(), Prompt, w - 2 * margin);
    // The minimum of 13 keeps one line's room for an empty prompt. With a prompt 13 high the edit
    // box starts at 8 + 13 + 6 = 27, the buttons at 27 + 21 + 14 = 62, and the client area is 62 +
    // 23 + 10 = 95 high.
    prompt->SetBounds(margin, margin, w - 2 * margin, std::max<int>(pr.bottom, 13));
    int editTop = margin + std::max<int>(pr.bottom, 13) + 6;
    FEdit->SetTop(editTop);
    int by = editTop + 21 + 14;
    // The sums here and in SetClientSize count on buttons of 75 by 23. They stand 4 pixels either
    // side of the middle, at 71 and 154.
    TButton* ok = AddButton(nullptr, T("确定"), mrOk, w / 2 - 75 - 4, by);
    TButton* cancel = AddButton(nullptr, T("取消"), mrCancel, w / 2 + 4, by);
    ok->SetTabOrder(1);
    cancel->SetTabOrder(2);
    cancel->SetCancel(true);
    SetDefaultButton(ok);
    SetClientSize(w, by + 23 + 10);
    SetActiveControl(FEdit);
  }
  AnsiString Value() { return FEdit->Text(); }

  AnsiString DialogKind() const override { return "Input"; }
  AnsiString DialogText() const override { return FPrompt; }
  // A script's text replaces the whole content, including the preset value.
  void ScriptType(const AnsiString& Text) override { FEdit->SetText(Text); }

 private:
  AnsiString FPrompt;
  TEdit* FEdit = nullptr;
};

}  // namespace

bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value) {
  EnsureApplication();
  TInputForm f(ACaption, APrompt, Value);
  if (ExecuteDialogForm(&f) != mrOk) return false;
  Value = f.Value();
  return true;
}

AnsiString InputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault) {
  AnsiString v = ADefault;
  // The result can be ignored: v still holds ADefault unless the user pressed OK.
  InputQuery(ACaption, APrompt, v);
  return v;
}
