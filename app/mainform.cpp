/*
 * Runs the main frame from connecting the library at start-up to saving it on close. FormCreate
 * works out the root path first, because the library, layout and wallpaper paths are built on it;
 * FormShow then relies on that connection and picture to create the settings, subclass the MDI
 * client and enable the commands. Commands reach other windows through the pointers in
 * FrameWindows, so those must be filled in before the frame is shown. Closing goes through
 * FormCloseQuery, where FExiting separates ending the program from hiding it, and then FormClose;
 * both save the library.
 */
#include "app/mainform.h"

#include <memory>

#include "app/authorswords.h"
#include "app/libdatamodule.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/files.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"

TMainForm* MainForm = nullptr;

// 错误的文件格式, with three blanks before it and nineteen after.
const char* const kBadFileFormat = "   \xB4\xED\xCE\xF3\xB5\xC4\xCE\xC4\xBC\xFE\xB8\xF1\xCA\xBD.                   ";
const char* const kProductPage = "https://www.penvarro.org/";

namespace {

// The byte limit of a file name on the file system, in its UTF-8 form.
constexpr std::size_t kMaxFileNameBytes = 255;

}  // namespace

// The table is a local static, built on the first call, so a unit may fill in its pointers during
// static initialization whatever order the units start in.
TFrameWindows& FrameWindows() {
  static TFrameWindows w;
  return w;
}

AnsiString InstallationRoot(const AnsiString& ExeName) {
  // The trailing separator stays, so callers append "data/..." directly: "/opt/pv/bin/pv.exe" has
  // 18 characters and gives "/opt/pv/". A path of ten characters or fewer gives an empty root,
  // which makes those paths relative.
  return ExeName.size() > 10 ? ExeName.substr(0, ExeName.size() - 10) : AnsiString();
}

void WallpaperTiles(int ClientWidth, int ClientHeight, int PictureWidth, int PictureHeight, int& Columns,
                    int& Rows) {
  // The extra tile covers the remainder of the division: a client 1000 wide with a picture 300
  // wide gives 3 + 1 = 4 columns, 1200 pixels in all. An exact fit, 900 by 300, still gives 4.
  // Both picture sizes must be non-zero; WallpaperProc checks that before it paints.
  Rows = static_cast<unsigned short>(ClientHeight / PictureHeight + 1);
  Columns = static_cast<unsigned short>(ClientWidth / PictureWidth + 1);
}

// Why is written only when the name is refused. An empty name passes these tests, so
// FileNewItemClick turns it away beforehand.
bool ValidStoryName(const AnsiString& Name, AnsiString& Why) {
  // A backslash may be the second byte of a double-byte character; '/' and '.' never are.
  if (LastDelimiter("/\\", Name) > 0 || Name.find("..") != AnsiString::npos) {
    Why = A("文件名不能含有“/”、“\\”或“..”：") + Name;
    return false;
  }
  // The bytes are read as unsigned because those of double-byte characters lie above 0x7F; as
  // signed chars they would be negative and count as control characters.
  for (unsigned char c : Name)
    if (c < 0x20 || c == 0x7F) {
      Why = A("文件名不能含有控制字符。");
      return false;
    }
  // The limit applies to the converted name with its extension, not to the characters typed. At
  // three UTF-8 bytes a character, 84 Chinese characters take 252 + 2 = 254 bytes and fit, while
  // 85 take 257 and are refused.
  if (SysFileName(Name + ".t").size() > kMaxFileNameBytes) {
    Why = A("文件名太长：") + Name;
    return false;
  }
  return true;
}

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) { MainForm = this; }

TMainForm::~TMainForm() {
  // The client's window procedure must be put back while this object still exists, since
  // WallpaperProc reads its members.
  RemoveWallpaper();
  if (MainForm == this) MainForm = nullptr;
}

// ---------------------------------------------------------------------------
// start-up

void TMainForm::FormCreate(TObject*) {
  FExiting = false;
  // The program's picture, in the title bar and the notification area.
  if (TrayIcon1->Icon()->Empty()) {
    LibDataModule->MainFormImageList->GetIcon(0, TrayIcon1->Icon());
    TrayIcon1->UpdateTrayIcon();
  }
  if (Icon()->Empty()) SetIcon(TrayIcon1->Icon());
  FRoot = InstallationRoot(Application->ExeName());
  FLibraryPath = FRoot + "data/lib.l";
  LibDataModule->Root = FRoot;
  // Without a library the rest of the start-up is skipped, so neither the docking layout nor the
  // wallpaper picture is loaded. ConnectLibrary has already told the user.
  if (!ConnectLibrary()) return;
  // A missing or unreadable layout leaves the default one.
  const AnsiString layout = FRoot + "bin/qz.style";
  if (FileExists(layout)) {
    try {
      TFileStream stream(layout, fmOpenRead | fmShareDenyNone);
      LibDataModule->DockingManager->LoadLayoutFromStream(&stream);
    } catch (const Exception&) {
    }
  }
  if (HasWallpaper()) {
    try {
      bkImage->Picture()->LoadFromFile(FRoot + "data/Wallpaper/bk.bmp");
    } catch (const Exception&) {
      // With the graphic cleared, WallpaperProc finds no picture and lets the client draw its own
      // background, even if FormShow installs it because the file exists.
      bkImage->Picture()->SetGraphic(nullptr);
    }
  }
}

bool TMainForm::ConnectLibrary() {
  TADOConnection* conn = LibDataModule->LibConnection;
  // N2Click comes here with a library possibly open, so the old connection is closed before its
  // string changes. The two file settings are made before Open so that they are in force for it.
  conn->Close();
  conn->SetConnectionString(LibConnectionString(FLibraryPath));
  conn->SetMarksItsFile(true);
  // one program at a time writes the library
  conn->SetClaimsItsFile(true);
  try {
    conn->Open();
    LibDataModule->openTable();
  } catch (const Exception&) {
    ShowMessage(kBadFileFormat);
    return false;
  }
  return true;
}

void TMainForm::FormShow(TObject*) {
  TFrameWindows& w = FrameWindows();
  // ConnectLibrary may have failed in FormCreate; the settings need an open table, so they are
  // left out then. An error here is shown and the rest of the handler still runs, so the caption
  // and the commands are set up either way.
  if (LibDataModule->LibConnection->Connected()) {
    try {
      LibDataModule->SystemSetADOTable->SetActive(true);
      if (w.CreateSettings) w.CreateSettings(this);
    } catch (const Exception&) {
      Application->HandleException(this);
    }
  }
  if (HasWallpaper()) InstallWallpaper();
  Label1->SetCaption(A("Penvarro写作 2.4\n网址：") + kProductPage);
  // Two programs writing one library would overwrite each other's work: the
  // one that came second reads it only, and says so in its title.
  const bool held = LibDataModule->LibConnection->HeldElsewhere();
  SetCaption(held ? A("Penvarro（元库只读）") : AnsiString("Penvarro"));
  if (held)
    ShowMessage(A("元库“") + FLibraryPath +
                A("”已经在另一个 Penvarro 里打开了：这里的元库只能阅读，不能修改，免得两边写的内容互相覆盖。\n\n"
                  "要修改元库，请回到已经打开它的那个 Penvarro。"));
  // The windows that other units have not provided yet cannot be opened.
  FileOpenItem->SetEnabled(w.OpenStory != nullptr);
  N4->SetEnabled(w.NewNarrativeWindow != nullptr);
  SystemModule->SetEnabled(w.NewDesignWindow != nullptr);
  StoryDesignMenu->SetEnabled(w.NewTemplateWindow != nullptr);
  StoryDesignMenu2->SetEnabled(w.NewTemplateWindow != nullptr);
  QzSystemSet->SetEnabled(w.ShowSettings != nullptr);
  kxBarButton10->SetEnabled(w.NewLibraryReplaceWindow != nullptr);
  kxBarButton12->SetEnabled(w.NewCopyWindow != nullptr);
  LibDataModule->TellRescuedTexts();
  // A path on the command line opens as a story captioned with the whole argument and without the
  // frame's bar style, unlike FileOpenItemClick, which shortens the caption and copies the style.
  if (Application->ParamCount() >= 1 && w.OpenStory)
    w.OpenStory(this, Application->ParamStr(1), Application->ParamStr(1), false);
}

// ---------------------------------------------------------------------------
// the wallpaper

bool TMainForm::HasWallpaper() const { return FileExists(FRoot + "data/Wallpaper/bk.bmp"); }

namespace {
// A window procedure is static and gets no object pointer, so WallpaperProc finds its frame here.
// One frame at a time can therefore own the wallpaper.
TMainForm* gWallpaperFrame = nullptr;
}

void TMainForm::InstallWallpaper() {
  // A second call must not subclass again: the saved procedure would then be WallpaperProc itself,
  // and CallWindowProcA would recurse without end.
  if (FOldClientProc || !ClientHandle()) return;
  gWallpaperFrame = this;
  // The handle is kept so that RemoveWallpaper undoes the change on the very window that was
  // subclassed.
  FSubclassedClient = ClientHandle();
  FOldClientProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(FSubclassedClient, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WallpaperProc)));
  // Asking for an erase as well makes Windows send WM_ERASEBKGND, the message that paints the
  // tiles.
  InvalidateRect(FSubclassedClient, nullptr, TRUE);
}

void TMainForm::RemoveWallpaper() {
  if (!FOldClientProc) return;
  // The old procedure goes back only while ours is still the current one. If something subclassed
  // the client later, restoring here would cut that procedure out of the chain.
  if (IsWindow(FSubclassedClient) &&
      GetWindowLongPtrA(FSubclassedClient, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WallpaperProc))
    SetWindowLongPtrA(FSubclassedClient, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldClientProc));
  FOldClientProc = nullptr;
  FSubclassedClient = nullptr;
  if (gWallpaperFrame == this) gWallpaperFrame = nullptr;
}

// Needs a graphic of positive size, which WallpaperProc has checked. Tiles are drawn from the top
// left corner, and those at the right and bottom edges may reach past the client.
void TMainForm::PaintWallpaper(HDC DC) {
  TGraphic* picture = bkImage->Picture()->Graphic();
  const int w = picture->Width(), h = picture->Height();
  int cols = 0, rows = 0;
  WallpaperTiles(ClientWidth(), ClientHeight(), w, h, cols, rows);
  TCanvas canvas;
  canvas.SetHandle(DC);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) canvas.Draw(c * w, r * h, picture);
  // The device context came with WM_ERASEBKGND and is only borrowed, so the canvas lets go of it
  // before it is destroyed.
  canvas.SetHandle(nullptr);
}

LRESULT TMainForm::WallpaperProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMainForm* f = gWallpaperFrame;
  // Messages that arrive with no frame registered, or before the old procedure is stored, have
  // nothing to be passed on to and get the default handling.
  if (!f || !f->FOldClientProc) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  if (Msg == WM_ERASEBKGND) {
    // A file that holds no usable picture leaves the client's own background.
    TGraphic* picture = f->bkImage->Picture()->Graphic();
    if (picture && !picture->Empty() && picture->Width() > 0 && picture->Height() > 0) {
      f->PaintWallpaper(reinterpret_cast<HDC>(WParam));
      // A non-zero result tells Windows that the background is erased, so it does not paint over
      // the tiles.
      return 1;
    }
  }
  return CallWindowProcA(f->FOldClientProc, Wnd, Msg, WParam, LParam);
}

// ---------------------------------------------------------------------------
// closing and the tray

void TMainForm::SaveLibrary() {
  // A failed save is shown to the user and goes no further, so the close handlers that call this
  // carry on.
  try {
    LibDataModule->save();
  } catch (const Exception&) {
    Application->HandleException(this);
  }
}

// The window is hidden before the icon is tried, so a failure has to bring it back. FormCloseQuery
// uses the result to choose between staying hidden, ending and asking.
bool TMainForm::HideToTray() {
  TrayIcon1->HideMainWindow();
  if (TrayIcon1->AddTrayIcon()) return true;
  // No notification area: hidden, the program could not be reached again.
  TrayIcon1->RestoreMainWindow();
  return false;
}

void TMainForm::FormCloseQuery(TObject*, bool& CanClose) {
  if (FExiting || PvSessionEnding()) {
    CanClose = true;  // the tray's exit, or the end of the session: nothing to hide
  } else if (HideToTray()) {
    CanClose = false;
  } else if (!PvNotificationAreaPresent()) {
    // Without a notification area to hide in, closing ends the program as
    // the tray's exit would.
    CanClose = true;
  } else {
    // An area that did not take the icon: the frame stays on the screen, and
    // the program ends only when the author says so.
    CanClose = Application->MessageBox(A("通知区域没有应答，Penvarro 不能隐藏到通知区域。\n\n要退出 Penvarro 吗？"),
                                       A("Penvarro"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  }
  // Saves whatever was decided above, so hiding to the notification area also writes the library.
  SaveLibrary();
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
  FExiting = false;
  TrayIcon1->HideMainWindow();
  TrayIcon1->SetIconVisible(false);
  SaveLibrary();
}

void TMainForm::TrayIcon1DblClick(TObject* Sender) { showClick(Sender); }

void TMainForm::showClick(TObject*) {
  // An exception while restoring is dropped so that the icon is still removed below.
  try {
    TrayIcon1->RestoreMainWindow();
  } catch (...) {
  }
  TrayIcon1->SetIconVisible(false);
}

void TMainForm::hideClick(TObject*) { HideToTray(); }

void TMainForm::exitprogramClick(TObject*) {
  // Must be set before Close, because FormCloseQuery reads it during that call; otherwise the exit
  // command would only hide the window.
  FExiting = true;
  Close();
  // a window that keeps the program (typing that could be kept nowhere)
  // leaves the frame's close button hiding it again
  FExiting = false;
}

// ---------------------------------------------------------------------------
// commands

void TMainForm::N2Click(TObject*) {
  OpenDialog->SetInitialDir(FRoot + "data/");
  OpenDialog->SetFilter(A("Penvarro 文档 |*.l"));
  if (!OpenDialog->Execute()) return;
  FLibraryPath = OpenDialog->FileName();
  // The result is not needed: ConnectLibrary shows its own message when the chosen file does not
  // open.
  ConnectLibrary();
}

void TMainForm::FileOpenItemClick(TObject*) {
  // The folder and filter are set on each use because the library command shares this dialog.
  OpenDialog->SetInitialDir(FRoot + "story/");
  OpenDialog->SetFilter(A("Penvarro 文档 |*.t"));
  // Opening never makes a file: a name that is not there is refused by the
  // dialog, which says so and stays open.
  TOpenOptions options = OpenDialog->Options();
  options << ofFileMustExist;
  OpenDialog->SetOptions(options);
  if (!OpenDialog->Execute() || !FrameWindows().OpenStory) return;
  const AnsiString file = OpenDialog->FileName();
  const AnsiString name = ExtractFileName(file);
  // The last two bytes are cut as the extension, so "abc.t" is captioned "abc"; a name shorter
  // than two bytes gives an empty caption.
  FrameWindows().OpenStory(this, file, name.substr(0, name.size() >= 2 ? name.size() - 2 : 0), true);
}

void TMainForm::FileNewItemClick(TObject*) {
  AnsiString answer;
  if (!InputQuery(A("新建文件:"), A("文件名"), answer)) return;
  // Blanks around the name are dropped before it is checked, and an answer of blanks alone counts
  // as cancelling.
  const AnsiString name = Trim(answer);
  if (name.empty()) return;
  AnsiString why;
  if (!ValidStoryName(name, why)) {
    ShowMessage(why);
    return;
  }
  const AnsiString file = FRoot + "story/" + name + ".t";
  // An existing story of that name is opened unchanged.
  if (!FileExists(file)) {
    const AnsiString templ = FRoot + "data/template.te";
    if (!FileExists(templ)) {
      ShowMessage(A("找不到模板文件：") + templ);
      return;
    }
    // A failed copy is accepted when the file exists after all, for example because another
    // program made it between the check and the copy.
    if (!CopyFile(templ, file, true) && !FileExists(file)) {
      ShowMessage(A("无法建立文件：") + file);
      return;
    }
  }
  if (FrameWindows().OpenStory) FrameWindows().OpenStory(this, file, name, true);
}

void TMainForm::kxBarButtonExitClick(TObject*) { Close(); }

void TMainForm::N4Click(TObject*) {
  if (FrameWindows().NewNarrativeWindow) FrameWindows().NewNarrativeWindow(this);
}

void TMainForm::SystemModuleClick(TObject*) {
  if (FrameWindows().NewDesignWindow) FrameWindows().NewDesignWindow(this);
}

void TMainForm::StoryDesignMenuClick(TObject*) {
  if (FrameWindows().NewTemplateWindow) FrameWindows().NewTemplateWindow(this);
}

void TMainForm::QzSystemSetClick(TObject*) {
  if (!FrameWindows().ShowSettings) return;
  // The table is opened again here because FormShow does so only when the library was connected at
  // that time.
  LibDataModule->SystemSetADOTable->SetActive(true);
  FrameWindows().ShowSettings(this);
}

void TMainForm::kxBarButton10Click(TObject*) {
  if (FrameWindows().NewLibraryReplaceWindow) FrameWindows().NewLibraryReplaceWindow(this);
}

void TMainForm::kxBarButton12Click(TObject*) {
  if (FrameWindows().NewCopyWindow) FrameWindows().NewCopyWindow(this);
}

void TMainForm::kxBarButton19Click(TObject*) {
  // Shrinks the frame by setting its size, not by minimizing it.
  SetHeight(50);
  SetWidth(10);
}

void TMainForm::SetStyles(TkxDockingViewStyle ViewStyle, TkxBarManagerStyle BarStyle) {
  // The docking manager belongs to LibDataModule, while the bar manager is the frame's own. Other
  // windows get the bar style through CopyBarStyle when it is called for them.
  LibDataModule->DockingManager->SetViewStyle(ViewStyle);
  BarManager->SetStyle(BarStyle);
}

void TMainForm::kxBarButtonStandardViewClick(TObject*) { SetStyles(vsStandard, bmsStandard); }
void TMainForm::kxBarButtonNETViewClick(TObject*) { SetStyles(vsNET, bmsFlat); }
void TMainForm::kxBarButtonOffice11ViewClick(TObject*) { SetStyles(vsOffice11, bmsOffice11); }
void TMainForm::kxBarButtonXPViewClick(TObject*) { SetStyles(vsXP, bmsXP); }

void TMainForm::kxBarButton11Click(TObject*) {
  ShellExecuteA(Handle(), "OPEN", kProductPage, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void TMainForm::CopyBarStyle(TkxBarManager* ChildManager) const { ChildManager->SetStyle(BarManager->Style()); }

// ---------------------------------------------------------------------------
// start-up

void RegisterMainForm() {
  // Repeated calls do nothing, so the class and its handlers are registered once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TMainForm::StaticClass()});
  RegisterHandlers<TMainForm>([](THandlerBuilder<TMainForm>& h) {
    using F = TMainForm;
    // Each string is the name under which a member is looked up, so it must keep matching the
    // form's description even when the C++ member is renamed. A new component or handler needs its
    // own entry in this list.
    h.Field("bkImage", &F::bkImage);
    h.Field("Label1", &F::Label1);
    h.Field("OpenDialog", &F::OpenDialog);
    h.Field("ActionList1", &F::ActionList1);
    h.Field("WindowCascade1", &F::WindowCascade1);
    h.Field("WindowTileHorizontal1", &F::WindowTileHorizontal1);
    h.Field("WindowTileVertical1", &F::WindowTileVertical1);
    h.Field("WindowMinimizeAll1", &F::WindowMinimizeAll1);
    h.Field("WindowArrange1", &F::WindowArrange1);
    h.Field("TrayIcon1", &F::TrayIcon1);
    h.Field("TrayPopupMenu11", &F::TrayPopupMenu11);
    h.Field("show", &F::show);
    h.Field("hide", &F::hide);
    h.Field("exitprogram", &F::exitprogram);
    h.Field("BarManager", &F::BarManager);
    h.Field("FileMenu", &F::FileMenu);
    h.Field("ViewMenu", &F::ViewMenu);
    h.Field("ProjectMenu", &F::ProjectMenu);
    h.Field("HelpMenu", &F::HelpMenu);
    h.Field("N2", &F::N2);
    h.Field("FileOpenItem", &F::FileOpenItem);
    h.Field("FileNewItem", &F::FileNewItem);
    h.Field("kxBarButtonExit", &F::kxBarButtonExit);
    h.Field("N4", &F::N4);
    h.Field("SystemModule", &F::SystemModule);
    h.Field("StoryDesignMenu", &F::StoryDesignMenu);
    h.Field("StoryDesignMenu2", &F::StoryDesignMenu2);
    h.Field("QzSystemSet", &F::QzSystemSet);
    h.Field("kxBarButton10", &F::kxBarButton10);
    h.Field("kxBarButton12", &F::kxBarButton12);
    h.Field("kxBarButton19", &F::kxBarButton19);
    h.Field("kxBarButtonStandardView", &F::kxBarButtonStandardView);
    h.Field("kxBarButtonNETView", &F::kxBarButtonNETView);
    h.Field("kxBarButtonOffice11View", &F::kxBarButtonOffice11View);
    h.Field("kxBarButtonXPView", &F::kxBarButtonXPView);
    h.Field("kxBarButton11", &F::kxBarButton11);
    h.Handler("FormCreate", &F::FormCreate);
    h.Handler("FormShow", &F::FormShow);
    h.Handler("FormCloseQuery", &F::FormCloseQuery);
    h.Handler("FormClose", &F::FormClose);
    h.Handler("N2Click", &F::N2Click);
    h.Handler("FileOpenItemClick", &F::FileOpenItemClick);
    h.Handler("FileNewItemClick", &F::FileNewItemClick);
    h.Handler("kxBarButtonExitClick", &F::kxBarButtonExitClick);
    h.Handler("N4Click", &F::N4Click);
    h.Handler("SystemModuleClick", &F::SystemModuleClick);
    h.Handler("StoryDesignMenuClick", &F::StoryDesignMenuClick);
    h.Handler("QzSystemSetClick", &F::QzSystemSetClick);
    h.Handler("kxBarButton10Click", &F::kxBarButton10Click);
    h.Handler("kxBarButton12Click", &F::kxBarButton12Click);
    h.Handler("kxBarButton19Click", &F::kxBarButton19Click);
    h.Handler("kxBarButtonStandardViewClick", &F::kxBarButtonStandardViewClick);
    h.Handler("kxBarButtonNETViewClick", &F::kxBarButtonNETViewClick);
    h.Handler("kxBarButtonOffice11ViewClick", &F::kxBarButtonOffice11ViewClick);
    h.Handler("kxBarButtonXPViewClick", &F::kxBarButtonXPViewClick);
    h.Handler("kxBarButton11Click", &F::kxBarButton11Click);
    h.Handler("TrayIcon1DblClick", &F::TrayIcon1DblClick);
    h.Handler("showClick", &F::showClick);
    h.Handler("hideClick", &F::hideClick);
    h.Handler("exitprogramClick", &F::exitprogramClick);
  });
}
