// Colours, drawing objects, the canvas and graphics.
#include "platform/controls/graphics.h"
#include <algorithm>
#include <cstring>
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/gdi/surface.h"
#include "platform/rtl/files.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

// Puts a drawing layer over Windows GDI: colours and their names, the font, pen and brush, a
// canvas that draws with them, and graphics that load, save and paint themselves. The drawing
// objects create their GDI handles on demand and drop them when a property the handle depends on
// changes; their change notice makes the canvas deselect the old object, and RequiredState selects
// the new one at the next drawing call. Bitmaps put off their pixels and memory DC in the same
// way. JPEG images draw through a decoded bitmap, and a picture owns one graphic and passes on its
// change notices.
const char* const DefFontName = "\xCB\xCE\xCC\xE5";  // 宋体 in code page 936

// ---------------------------------------------------------------------------
// colours

namespace {
// The table is built on first use, so code that runs during static initialisation can look colours
// up too. It serves both directions of the name conversion as well as the published Color
// properties.
const TIdentMap& ColorMap() {
  static const TIdentMap map{{
      {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
      {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
      {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
      {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
      {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
      {clMedGray, "clMedGray"}, {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
      {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
      {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
      {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
      {clGradientActiveCaption, "clGradientActiveCaption"},
      {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
      {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
      {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
      {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
      {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"},
      {clMenuText, "clMenuText"}, {clNone, "clNone"}, {clScrollBar, "clScrollBar"},
      {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"},
      {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
  }};
  return map;
}

const TIdentMap& CharsetMap() {
  static const TIdentMap map{{
      {ANSI_CHARSET, "ANSI_CHARSET"}, {DEFAULT_CHARSET, "DEFAULT_CHARSET"}, {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
      {77, "MAC_CHARSET"}, {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"}, {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
      {130, "JOHAB_CHARSET"}, {GB2312_CHARSET, "GB2312_CHARSET"}, {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
      {161, "GREEK_CHARSET"}, {162, "TURKISH_CHARSET"}, {177, "HEBREW_CHARSET"}, {178, "ARABIC_CHARSET"},
      {186, "BALTIC_CHARSET"}, {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"}, {238, "EASTEUROPE_CHARSET"},
      {OEM_CHARSET, "OEM_CHARSET"},
  }};
  return map;
}
}  // namespace

const TIdentMap* ColorIdentMap() { return &ColorMap(); }

// Resolves a colour to what GDI takes. The two special values are tested first, since they would
// otherwise fall into one of the general cases below. clNone comes back unchanged, so a caller
// that may hold it has to test for it before drawing.
COLORREF ColorToRGB(TColor Color) {
  if (Color == clNone) return COLORREF(clNone);
  if (Color == clDefault) return GetSysColor(COLOR_WINDOW);
  // A negative value carries a system colour index in its low byte: 0xFF00000F is negative as an
  // int and asks for index 15. The lookup happens on each call, so the result follows the current
  // system colours, but a pen or brush already created keeps the colour it was made with.
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return COLORREF(Color) & 0xFFFFFF;
}

bool ColorToIdent(int Color, AnsiString& Ident) { return ColorMap().IntToIdent(Color, Ident); }

// Color is written only on success; for an unknown name the caller's value stays as it was.
bool IdentToColor(const AnsiString& Ident, int& Color) {
  Int64 v = 0;
  if (!ColorMap().IdentToInt(Ident, v)) return false;
  Color = static_cast<int>(v);
  return true;
}

// Colours without a name are written as "$" and eight hex digits of the 32-bit pattern, so
// 0x123456 gives "$00123456".
AnsiString ColorToString(TColor Color) {
  AnsiString s;
  if (ColorToIdent(Color, s)) return s;
  return "$" + IntToHex32(static_cast<std::uint32_t>(Color), 8);
}

// Tries the name first and then a number, both with surrounding blanks removed; text that is
// neither throws EConvertError.
TColor StringToColor(const AnsiString& S) {
  int c = 0;
  if (IdentToColor(Trim(S), c)) return c;
  Int64 v = 0;
  // The range covers both the signed and the unsigned spelling of the same 32 bits: 4278190095 and
  // -16777201 both become 0xFF00000F. The cast goes through uint32 so that the bit pattern is
  // kept.
  if (TryStrToInt64(Trim(S), v) && v >= INT32_MIN && v <= UINT32_MAX) return static_cast<TColor>(static_cast<std::uint32_t>(v));
  throw EConvertError("'" + S + "' is not a valid colour value");
}

// Passes on the names in table order. clNone and clDefault are left out because they stand for no
// particular colour.
void GetColorValues(const std::function<void(const AnsiString&)>& Proc) {
  for (const auto& e : ColorMap().Entries)
    if (e.Value != clNone && e.Value != clDefault) Proc(e.Name);
}

// ---------------------------------------------------------------------------
// graphics objects

void TGraphicsObject::EndUpdate() {
  // The first test makes an unpaired EndUpdate do nothing instead of driving the count below zero.
  // With nested updates only the outermost one announces, and only if something changed in
  // between.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedPending) {
    // Cleared before the notice goes out, so that a handler which opens and closes an update of
    // its own does not find the old change still pending and announce it again.
    FChangedPending = false;
    Changed();
  }
}

void TGraphicsObject::Changed() {
  if (FUpdateCount > 0) {
    FChangedPending = true;
    return;
  }
  if (OnChange) OnChange(this);
}

// The height is computed from the default point size at a fixed 96 pixels per inch and is
// negative, which in GDI means character height, not cell height. RecordDefaults comes last
// because it copies the finished values.
TFont::TFont() : FName(DefFontName), FHeight(-MulDiv(DefFontSize, 96, 72)) { RecordDefaults(); }
TFont::~TFont() { FreeHandle(); }

// Takes the present values as the baseline that the Stored tests of the published properties refer
// to. An owner that gives its font other starting values calls this afterwards, so that those
// values count as defaults too.
void TFont::RecordDefaults() { FDefaults = {FName, FHeight, FColor, FStyle, FCharset, FPitch}; }

// Besides deleting the handle this resets the rotation. Setters that call it therefore turn a
// rotated font upright, and Assign and SetHandle must write FEscapement and FOrientation after the
// call, not before.
void TFont::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  FEscapement = FOrientation = 0;
}

// Copies the values but not the handle: each font creates and deletes its own. The recorded
// defaults and the given marks also stay those of this font. A null or foreign source goes to the
// base class.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    // The same font again changes nothing and tells no one: controls that
    // take their parent's font get it once for every child placed on them.
    if (Equals(f) && FPixelsPerInch == f->FPixelsPerInch) return;
    FreeHandle();
    FName = f->FName;
    FHeight = f->FHeight;
    FColor = f->FColor;
    FStyle = f->FStyle;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FPixelsPerInch = f->FPixelsPerInch;
    FEscapement = f->FEscapement;
    FOrientation = f->FOrientation;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

// Leaves FPixelsPerInch out, which is why Assign compares it separately. A null argument is
// unequal.
bool TFont::Equals(const TFont* o) const {
  return o && FName == o->FName && FHeight == o->FHeight && FColor == o->FColor && FStyle == o->FStyle &&
         FCharset == o->FCharset && FPitch == o->FPitch && FEscapement == o->FEscapement &&
         FOrientation == o->FOrientation;
}

LOGFONTA TFont::LogFont() const {
  LOGFONTA lf;
  lf.lfHeight = FHeight;
  lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = FStyle.Contains(fsItalic);
  lf.lfUnderline = FStyle.Contains(fsUnderline);
  lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
  lf.lfCharSet = FCharset;
  lf.lfEscapement = FEscapement;
  lf.lfOrientation = FOrientation;
  lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  // One byte of lfFaceName is kept for the terminator, so at most LF_FACESIZE - 1 = 31 bytes of
  // the name are used.
  std::size_t n = std::min<std::size_t>(FName.size(), LF_FACESIZE - 1);
  // Never cut a double-byte character in half.
  if (n < FName.size()) n = AdjustToCharStart(FName, n);
  std::memcpy(lf.lfFaceName, FName.data(), n);
  lf.lfFaceName[n] = 0;
  return lf;
}

// The font keeps ownership of the handle, so callers must not delete it. It is valid only until
// the next change that calls FreeHandle; ask again instead of storing it.
HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONTA lf = LogFont();
    FHandle = CreateFontIndirectA(&lf);
  }
  return FHandle;
}

// Takes over an existing GDI font and reads its properties back. From here on the font owns the
// handle and deletes it in FreeHandle. A null handle, or one GetObjectA cannot describe, is
// ignored and leaves the font as it was. Colour and pitch are not read from the handle.
void TFont::SetHandle(HFONT Value) {
  LOGFONTA lf;
  if (!Value || !GetObjectA(Value, sizeof lf, &lf)) return;
  FreeHandle();
  FHandle = Value;
  FName = lf.lfFaceName;
  FHeight = lf.lfHeight;
  FStyle.Clear();
  // Weights collapse to two steps: 700 and above count as bold, while 600 counts as normal. The
  // adopted handle keeps its true weight, but one recreated after a later change has FW_BOLD or
  // FW_NORMAL.
  if (lf.lfWeight >= FW_BOLD) FStyle << fsBold;
  if (lf.lfItalic) FStyle << fsItalic;
  if (lf.lfUnderline) FStyle << fsUnderline;
  if (lf.lfStrikeOut) FStyle << fsStrikeOut;
  FCharset = lf.lfCharSet;
  FEscapement = lf.lfEscapement;
  FOrientation = lf.lfOrientation;
  Changed();
}

// An empty name is ignored, so a font keeps its last usable face name.
void TFont::SetName(const AnsiString& Value) {
  if (Value.empty() || Value == FName) return;
  FreeHandle();
  FName = Value;
  Changed();
}

// Point size and height are two views of FHeight, with opposite signs. At 96 pixels per inch a
// height of -12 gives 12 * 72 / 96 = 9 points, and SetSize(9) gives -12 back. A positive height
// shows as a negative size. MulDiv rounds, so not each height survives a trip through the size.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

// Marks a value as explicitly given. Announce is for the case where the value was already the
// same: the setter was then not called, yet the owner still has to learn that the value is now the
// font's own.
void TFont::Given(TGivenValue Value, bool Announce) {
  FGiven |= Value;
  if (Announce) Changed();
}

// Copies just the values whose bits are set in Values and leaves the rest alone. The update
// bracket merges up to six changes into one notice. The plain setters are used, so the given marks
// of this font do not change.
void TFont::AssignGiven(const TFont* Source, unsigned Values) {
  BeginUpdate();
  if (Values & gvCharset) SetCharset(Source->Charset());
  if (Values & gvColor) SetColor(Source->Color());
  if (Values & gvHeight) SetHeight(Source->Height());
  if (Values & gvName) SetName(Source->Name());
  if (Values & gvPitch) SetPitch(Source->Pitch());
  if (Values & gvStyle) SetStyle(Source->Style());
  EndUpdate();
}

// The pattern of the setters that affect the handle: return if nothing changes, drop the handle,
// store the value, then announce. The early return also keeps the existing handle and rotation
// when the same value is set again.
void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FreeHandle();
  FHeight = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;  // the handle does not depend on the colour
  // The notice is still needed: it makes the canvas run CreateFont again before the next text, and
  // that is where the DC's text colour is set.
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FreeHandle();
  FStyle = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FreeHandle();
  FCharset = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FreeHandle();
  FPitch = Value;
  Changed();
}

TPen::~TPen() { FreeHandle(); }
void TPen::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}
void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    if (p == this) return;
    FreeHandle();
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}
// The table is indexed by TPenStyle, so its order must follow that enumeration. The colour is
// resolved here once; the pen handle does not follow a later change of the system colours until
// something drops it.
HPEN TPen::Handle() {
  if (!FHandle) {
    static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    FHandle = CreatePen(styles[FStyle], FWidth, ColorToRGB(FColor));
  }
  return FHandle;
}
void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FreeHandle();
  FColor = Value;
  Changed();
}
// Negative widths are ignored. Zero is accepted and passed to GDI, which draws it as a line one
// pixel wide.
void TPen::SetWidth(int Value) {
  if (Value < 0 || Value == FWidth) return;
  FreeHandle();
  FWidth = Value;
  Changed();
}
void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FreeHandle();
  FStyle = Value;
  Changed();
}
// The handle is kept because the mode is no part of a GDI pen: TCanvas::CreatePen applies it to
// the DC with SetROP2. The notice is what makes the canvas do so again.
void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  Changed();
}

TBrush::~TBrush() { FreeHandle(); }
void TBrush::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}
void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    if (b == this) return;
    FreeHandle();
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}
// A pattern bitmap that is not empty takes precedence over style and colour. An empty one counts
// as none, and the brush is then made from the style.
HBRUSH TBrush::Handle() {
  if (!FHandle) {
    if (FBitmap && !FBitmap->Empty()) {
      FHandle = CreatePatternBrush(FBitmap->Handle());
    } else {
      switch (FStyle) {
        case bsSolid: FHandle = CreateSolidBrush(ColorToRGB(FColor)); break;
        case bsClear: {
          LOGBRUSH lb;
          // A null brush paints nothing, so shapes drawn with bsClear keep what is already inside
          // them.
          lb.lbStyle = BS_NULL;
          FHandle = CreateBrushIndirect(&lb);
          break;
        }
        default: {
          // The two leading zeros fill the places of the styles handled in the cases above, so
          // that FStyle can index the table directly.
          static const int hatch[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
          FHandle = CreateHatchBrush(hatch[FStyle], ColorToRGB(FColor));
        }
      }
    }
  }
  return FHandle;
}
// Setting a colour on a clear brush also makes it solid. For that reason the early return requires
// a style other than bsClear: giving a clear white brush the colour white again is still a change.
void TBrush::SetColor(TColor Value) {
  if (Value == FColor && FStyle != bsClear) return;
  FreeHandle();
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FreeHandle();
  FStyle = Value;
  Changed();
}
// Only the pointer is kept and the brush does not delete the bitmap, so the caller must keep it
// alive while the brush refers to it; Assign shares the same pointer. There is no test for an
// equal pointer: setting the same bitmap again rebuilds the brush from its current pixels.
void TBrush::SetBitmap(TBitmap* Value) {
  FreeHandle();
  FBitmap = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// canvas

TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {
  // These handlers keep the DC in step with the three objects. Code that replaces OnChange on one
  // of them cuts the canvas off, and it would go on drawing with a stale selection.
  FFont->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
  FPen->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
  FBrush->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

// Puts the DC's original objects back while the canvas's own still exist. The DC itself is not
// deleted here; that is left to whoever supplied it.
TCanvas::~TCanvas() { SetHandle(nullptr); }

HDC TCanvas::Handle() {
  RequiredState({csHandleValid});
  return FHandle;
}

// Attaches the canvas to another DC, or to none with null. The old DC must be cleaned up first,
// because the saved objects belong to it and must not be selected into the new one.
void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  if (FHandle) {
    DeselectHandles();
    FState >> csHandleValid;
  }
  FHandle = Value;
  if (FHandle) {
    FState << csHandleValid;
    POINT p;
    GetCurrentPositionEx(FHandle, &p);
    FPenPos = p;
  }
}

// Gives the DC back the objects it had before the canvas selected its own. Clearing the three
// valid flags makes the next drawing call select font, pen and brush afresh, which is also all
// that Refresh does.
void TCanvas::DeselectHandles() {
  if (FHandle) {
    if (FOldFont) SelectObject(FHandle, FOldFont);
    if (FOldPen) SelectObject(FHandle, FOldPen);
    if (FOldBrush) SelectObject(FHandle, FOldBrush);
  }
  FOldFont = FOldPen = FOldBrush = nullptr;
  FState -= TCanvasState{csFontValid, csPenValid, csBrushValid};
}

void TCanvas::CreateFont() {
  HGDIOBJ old = SelectObject(FHandle, FFont->Handle());
  // Only the first object replaced is the DC's own. Once one is saved, a later SelectObject may
  // return an object of this canvas, and saving that would lose the original.
  if (!FOldFont) FOldFont = old;
  SetTextColor(FHandle, ColorToRGB(FFont->Color()));
}

void TCanvas::CreatePen() {
  // Indexed by TPenMode, so the order of the entries must follow that enumeration.
  static const int modes[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN, R2_MERGEPENNOT,
                              R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                              R2_MASKPEN, R2_NOTMASKPEN, R2_XORPEN, R2_NOTXORPEN};
  HGDIOBJ old = SelectObject(FHandle, FPen->Handle());
  if (!FOldPen) FOldPen = old;
  SetROP2(FHandle, modes[FPen->Mode()]);
}

void TCanvas::CreateBrush() {
  HGDIOBJ old = SelectObject(FHandle, FBrush->Handle());
  if (!FOldBrush) FOldBrush = old;
  if (FBrush->Style() == bsSolid) {
    SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
    SetBkMode(FHandle, OPAQUE);
  } else {
    // For hatched and clear brushes the gaps stay transparent, and the background colour becomes
    // the inverse of the brush colour: 0x0000FF gives 0xFFFF00. The mask removes the top byte that
    // the inversion sets.
    SetBkColor(FHandle, ~ColorToRGB(FBrush->Color()) & 0xFFFFFF);
    SetBkMode(FHandle, TRANSPARENT);
  }
}

// Brings the DC up to what a drawing call needs and does only the missing part. Drawing methods
// call this before they use FHandle, and include csHandleValid in the request because the font,
// pen and brush steps select into that DC.
void TCanvas::RequiredState(TCanvasState ReqState) {
  TCanvasState needed = ReqState - FState;
  if (needed.Empty()) return;
  // The handle comes first since the other steps need it. CreateHandle is expected to attach a DC
  // through SetHandle; if none is there afterwards, the canvas cannot be drawn on and the call
  // throws.
  if (needed.Contains(csHandleValid)) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    FState << csHandleValid;
  }
  if (needed.Contains(csFontValid)) CreateFont();
  if (needed.Contains(csPenValid)) CreatePen();
  if (needed.Contains(csBrushValid)) CreateBrush();
  FState += needed;
}

// Runs when the font reports a change. Taking it out of the DC and clearing the flag is enough:
// the new handle is made at the next call that needs text, so several changes in a row cost one
// selection. If the flag is already clear there is nothing to undo. The pen and brush handlers
// work alike.
void TCanvas::FontChanged(TObject*) {
  if (FState.Contains(csFontValid)) {
    FState >> csFontValid;
    if (FHandle && FOldFont) {
      SelectObject(FHandle, FOldFont);
      FOldFont = nullptr;
    }
  }
}
void TCanvas::PenChanged(TObject*) {
  if (FState.Contains(csPenValid)) {
    FState >> csPenValid;
    if (FHandle && FOldPen) {
      SelectObject(FHandle, FOldPen);
      FOldPen = nullptr;
    }
  }
}
void TCanvas::BrushChanged(TObject*) {
  if (FState.Contains(csBrushValid)) {
    FState >> csBrushValid;
    if (FHandle && FOldBrush) {
      SelectObject(FHandle, FOldBrush);
      FOldBrush = nullptr;
    }
  }
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}
void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}
void TCanvas::Refresh() { DeselectHandles(); }

// Asks the DC itself, because line and text calls move the position there without updating
// FPenPos.
TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  POINT p;
  GetCurrentPositionEx(FHandle, &p);
  return p;
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r;
  GetClipBox(FHandle, &r);
  return r;
}

TColor TCanvas::Pixels(int X, int Y) {
  RequiredState({csHandleValid});
  return static_cast<TColor>(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixel(int X, int Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  SetPixelV(FHandle, X, Y, ColorToRGB(Value));
  Changed();
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}
void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}
void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}
// The font and brush are required although neither is drawn with: selecting them sets the DC's
// text and background colours, which GDI uses to colour a monochrome source. FCopyMode is the
// raster operation, and differing rectangle sizes stretch the image.
void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  HDC src = Canvas->Handle();
  StretchBlt(FHandle, Dest.left, Dest.top, Dest.Width(), Dest.Height(), src, Source.left, Source.top,
             Source.Width(), Source.Height(), FCopyMode);
  Changed();
}
void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  if (Dest.Width() == Source.Width() && Dest.Height() == Source.Height()) {
    // Pixels of Color show the brush; the others are copied.
    ::FillRect(FHandle, &Dest, FBrush->Handle());
    TransparentBlt(FHandle, Dest.left, Dest.top, Dest.Width(), Dest.Height(), Bitmap->Canvas()->Handle(),
                   Source.left, Source.top, Source.Width(), Source.Height(), ColorToRGB(Color));
  } else {
    StretchBlt(FHandle, Dest.left, Dest.top, Dest.Width(), Dest.Height(), Bitmap->Canvas()->Handle(), Source.left,
               Source.top, Source.Width(), Source.Height(), SRCCOPY);
  }
  Changed();
}
// A null or empty graphic returns before Changing, so no notice is sent. The target rectangle has
// the graphic's own size: X = 10 and a width of 32 give a right edge of 42, which is itself
// outside.
void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, TRect{X, Y, X + Graphic->Width(), Y + Graphic->Height()});
  Changed();
}
void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, Rect);
  Changed();
}
void TCanvas::DrawFocusRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::DrawFocusRect(FHandle, &Rect);
  Changed();
}
void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}
void TCanvas::FillRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::FillRect(FHandle, &Rect, FBrush->Handle());
  Changed();
}
void TCanvas::FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) {
  // Fills the 4-connected area at (X, Y): of colour Color (fsSurface) or up to
  // the border of colour Color (fsBorder).
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  Surface s;
  if (!GetDCPixels(FHandle, &s)) return;
  POINT org;
  GetDCOrgEx(FHandle, &org);
  POINT vp;
  GetViewportOrgEx(FHandle, &vp);
  // The pixel buffer is addressed from its own corner, so the DC origin and the viewport origin
  // are added to the caller's coordinates. A start point outside the buffer ends the call.
  int sx = X + org.x + vp.x, sy = Y + org.y + vp.y;
  if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return;
  auto px = [&](int x, int y) -> std::uint32_t& {
    // The stride counts bytes per row and a pixel takes four bytes, hence the byte pointer
    // arithmetic before the cast.
    return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(s.pixels) + std::ptrdiff_t(y) * s.stride + x * 4);
  };
  COLORREF c = ColorToRGB(Color);
  // A COLORREF holds red in its low byte, while the buffer holds it in bits 16 to 23. Red,
  // 0x0000FF, thus becomes 0xFFFF0000 with full alpha.
  std::uint32_t target = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  COLORREF fillRef = ColorToRGB(FBrush->Color());
  std::uint32_t fill = 0xFF000000u | (GetRValue(fillRef) << 16) | (GetGValue(fillRef) << 8) | GetBValue(fillRef);
  // The alpha of the stored pixel is forced to 0xFF so that only the colour counts. In border mode
  // pixels that already have the fill colour are outside as well; without that a filled pixel
  // would qualify again and the loop would not end.
  auto inside = [&](int x, int y) {
    std::uint32_t v = px(x, y) | 0xFF000000u;
    return FillStyle == fsSurface ? v == target : (v != target && v != fill);
  };
  // In surface mode filling a colour with itself would leave each pixel matching for ever, so that
  // case returns at once.
  if (!inside(sx, sy) || (FillStyle == fsSurface && target == fill)) return;
  std::vector<POINT> stack{{sx, sy}};
  while (!stack.empty()) {
    POINT p = stack.back();
    stack.pop_back();
    // Neighbours are pushed without a check and tested here instead. A pixel can be on the stack
    // several times; after the first visit it has the fill colour, so inside() rejects the rest.
    if (p.x < 0 || p.y < 0 || p.x >= s.width || p.y >= s.height || !inside(p.x, p.y)) continue;
    px(p.x, p.y) = fill;
    stack.push_back({p.x + 1, p.y});
    stack.push_back({p.x - 1, p.y});
    stack.push_back({p.x, p.y + 1});
    stack.push_back({p.x, p.y - 1});
  }
  Changed();
}
void TCanvas::FrameRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::FrameRect(FHandle, &Rect, FBrush->Handle());
  Changed();
}
// The brush is needed for a line too, because CreateBrush sets the background colour and mode that
// GDI uses in the gaps of dashed pens.
void TCanvas::LineTo(int X, int Y) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(FHandle, X, Y);
  Changed();
}
// Nothing is painted, so no Changing or Changed notice is sent.
void TCanvas::MoveTo(int X, int Y) {
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}
void TCanvas::Polygon(const TPoint* Points, int Count) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polygon(FHandle, Points, Count);
  Changed();
}
void TCanvas::Polyline(const TPoint* Points, int Count) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polyline(FHandle, Points, Count);
  Changed();
}
void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}
void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}
void TCanvas::TextOut(int X, int Y, const AnsiString& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOutA(FHandle, X, Y, UINT(FTextFlags), nullptr, Text.data(), UINT(Text.size()), nullptr);
  // Moves the pen position to the end of the text, so that a following LineTo or text at PenPos
  // continues there: text 40 pixels wide at X = 10 leaves the position at 50.
  MoveToEx(FHandle, X + TextWidth(Text), Y, nullptr);
  Changed();
}
// Text outside Rect is clipped. Unless the brush is clear, ETO_OPAQUE also fills the whole
// rectangle with the background colour, not just the area behind the characters.
void TCanvas::TextRect(const TRect& Rect, int X, int Y, const AnsiString& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED | UINT(FTextFlags);
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutA(FHandle, X, Y, options, &Rect, Text.data(), UINT(Text.size()), nullptr);
  Changed();
}
void TCanvas::TextRect(TRect& Rect, const AnsiString& Text, TTextFormat Format) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // With DT_CALCRECT the call only measures and writes the result into Rect, so nothing may be
  // painted. Otherwise the brush fills the rectangle first and the text goes over it.
  if (FBrush->Style() != bsClear && !(Format & DT_CALCRECT)) ::FillRect(FHandle, &Rect, FBrush->Handle());
  int mode = SetBkMode(FHandle, TRANSPARENT);
  DrawTextA(FHandle, Text.c_str(), int(Text.size()), &Rect, Format);
  // The mode has to be put back: csBrushValid still states that the DC holds what CreateBrush set,
  // and later text would otherwise lose its opaque background.
  SetBkMode(FHandle, mode);
  Changed();
}
TSize TCanvas::TextExtent(const AnsiString& Text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE sz;
  GetTextExtentPoint32A(FHandle, Text.data(), int(Text.size()), &sz);
  return sz;
}

// ---------------------------------------------------------------------------
// graphics

namespace {
struct FileFormat {
  AnsiString Ext, Description;
  TClass Class;
};
// A function-local static, so formats can be registered during static initialisation. The order of
// the entries matters: GraphicExtension and TPicture::LoadFromFile take the first match.
std::vector<FileFormat>& Formats() {
  static std::vector<FileFormat> f;
  return f;
}
// Reads from the current position to the end of the stream. The LoadFromStream methods built on it
// therefore consume whatever follows the image, and data embedded in a larger stream must be cut
// out first, as the ReadData methods do.
TBytes ReadAll(TStream* Stream) {
  Int64 n = Stream->Remaining();
  AnsiString s = ReadStreamBytes(Stream, n);
  return TBytes(s.begin(), s.end());
}
}  // namespace

TBitmap* AllocPatternBitmap(TColor Color1, TColor Color2) {
  struct TPattern {
    COLORREF C1, C2;
    std::unique_ptr<TBitmap> Bitmap;
  };
  // Kept for the whole run: brushes made from them may outlive any owner.
  static auto& Patterns = *new std::vector<TPattern>;
  // The cache is keyed by resolved colours, so two names for the same colour share one bitmap.
  // After a change of the system colours a system colour leads to a new entry, while the earlier
  // ones remain.
  const COLORREF C1 = ColorToRGB(Color1) & 0xFFFFFF, C2 = ColorToRGB(Color2) & 0xFFFFFF;
  for (TPattern& P : Patterns)
    if (P.C1 == C1 && P.C2 == C2) return P.Bitmap.get();
  auto B = std::make_unique<TBitmap>();
  B->SetSize(8, 8);
  // A checkerboard: (0, 0) gets the first colour, (1, 0) and (0, 1) the second. The side is even,
  // so the pattern continues without a seam when it is tiled.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) B->Canvas()->SetPixel(x, y, ((x + y) & 1) ? TColor(C2) : TColor(C1));
  Patterns.push_back({C1, C2, std::move(B)});
  // The cache owns the bitmap, so callers must neither delete nor alter it. The pointer stays good
  // when the vector grows, because only the unique_ptr moves.
  return Patterns.back().Bitmap.get();
}

// The extension comes without a dot. Registering a known one, in upper or lower case, replaces its
// description and class but keeps its place in the list. New ones are stored in lower case because
// TPicture::LoadFromFile compares them exactly with a lowered file extension.
void RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description, TClass GraphicClass) {
  for (auto& f : Formats())
    if (SameText(f.Ext, Extension)) {
      f.Description = Description;
      f.Class = GraphicClass;
      return;
    }
  Formats().push_back({LowerCase(Extension), Description, GraphicClass});
}

// Builds the filter text of a file dialog for the class and its descendants; null takes each
// registered format. With only the icon format matching, the result is "All (*.ico)|*.ico|Icons
// (*.ico)|*.ico". No match gives an empty string, without an "All" entry.
AnsiString GraphicFilter(TClass GraphicClass) {
  AnsiString all, parts;
  for (const auto& f : Formats()) {
    if (GraphicClass && !f.Class->InheritsFrom(GraphicClass)) continue;
    if (!all.empty()) all += ";";
    all += "*." + f.Ext;
    parts += "|" + f.Description + " (*." + f.Ext + ")|*." + f.Ext;
  }
  if (all.empty()) return "";
  return "All (" + all + ")|" + all + parts;
}

AnsiString GraphicExtension(TClass GraphicClass) {
  for (const auto& f : Formats())
    if (f.Class == GraphicClass) return f.Ext;
  return "";
}

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}
// Setting true goes through Changed, which sets the flag and sends the notice. Setting false only
// clears the flag, silently.
void TGraphic::SetModified(bool Value) {
  if (Value) Changed(this);
  else FModified = false;
}
// The argument is ignored: listeners get this graphic as the sender, even when the notice began at
// a bitmap's canvas.
void TGraphic::Changed(TObject*) {
  FModified = true;
  if (OnChange) OnChange(this);
}
void TGraphic::LoadFromFile(const AnsiString& FileName) {
  TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&s);
}
void TGraphic::SaveToFile(const AnsiString& FileName) {
  TFileStream s(FileName, fmCreate);
  SaveToStream(&s);
}
void TGraphic::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, !Empty());
}

namespace {
// A top-down 32-bit DIB section of W x H; its pixels in *Bits.
HBITMAP NewDib(int W, int H, std::uint32_t** Bits) {
  BITMAPINFO bi;
  bi.bmiHeader.biWidth = W;
  // A negative height asks for top-down rows. With 32 bits per pixel the rows have no padding
  // either, so pixel (x, y) is at y * width + x, and the bitmap code relies on this throughout.
  bi.bmiHeader.biHeight = -H;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  *Bits = static_cast<std::uint32_t*>(bits);
  return h;
}
}  // namespace

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() {
  // The bitmap must be out of the memory DC before it is deleted, since GDI does not delete a
  // bitmap that is still selected.
  FreeContext();
  if (FHandle) DeleteObject(FHandle);
}

// The order matters: the canvas first takes its font, pen and brush out of the DC, then the DC's
// original bitmap goes back, and only then is the DC deleted. The canvas object stays, so pointers
// to it and its settings survive; it asks for a new DC at the next drawing call.
void TBitmap::FreeContext() {
  if (FCanvas) FCanvas->SetHandle(nullptr);
  if (FDC) {
    if (FOldBitmap) SelectObject(FDC, FOldBitmap);
    DeleteDC(FDC);
  }
  FDC = nullptr;
  FOldBitmap = nullptr;
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  if (AWidth < 0 || AHeight < 0) throw EInvalidGraphic("Invalid bitmap size");
  // The product is computed in 64 bits, as two sides within the limit could still overflow an int
  // when multiplied.
  if (AWidth > PV_MAX_IMAGE_SIDE || AHeight > PV_MAX_IMAGE_SIDE ||
      std::int64_t(AWidth) * AHeight > PV_MAX_IMAGE_PIXELS)
    throw EInvalidGraphic("Bitmap too large");
  if (AWidth == FWidth && AHeight == FHeight) return;
  if (Empty() || !FHandle) {
    // No pixels to keep (none yet, or only the stand-in handle an empty bitmap
    // gives for measuring): the white pixels are made when first drawn on or
    // read, so that the buffers of windows never shown take no memory.
    FreeContext();
    if (FHandle) DeleteObject(FHandle);
    FHandle = nullptr;
    FBits = nullptr;
    FWidth = AWidth;
    FHeight = AHeight;
    Changed(this);
    return;
  }
  TRawImage img;
  img.Width = AWidth;
  img.Height = AHeight;
  img.Pixels.assign(std::size_t(AWidth) * AHeight, 0xFFFFFFFFu);
  // Copies the overlapping top left part; the rest stays white. Going from 4 x 4 to 6 x 2 keeps
  // the upper two rows, with two white columns on the right.
  for (int y = 0; y < std::min(AHeight, FHeight); ++y)
    for (int x = 0; x < std::min(AWidth, FWidth); ++x) img.At(x, y) = FBits[std::size_t(y) * FWidth + x];
  LoadFromRawImage(img);
  // Sized one side at a time, an empty bitmap keeps the side already given.
  FWidth = AWidth;
  FHeight = AHeight;
}

// Replaces the whole content and announces it once. Image.Pixels must hold exactly Width * Height
// values, because its size alone decides how much is copied into the new section. The members are
// reset to an empty bitmap first, so a failed allocation does not leave a size without pixels.
void TBitmap::LoadFromRawImage(const TRawImage& Image) {
  FreeContext();
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  FBits = nullptr;
  FWidth = FHeight = 0;
  if (Image.Width > 0 && Image.Height > 0) {
    FHandle = NewDib(Image.Width, Image.Height, &FBits);
    if (!FHandle) throw EOutOfResources("Out of system resources");
    FWidth = Image.Width;
    FHeight = Image.Height;
    std::memcpy(FBits, Image.Pixels.data(), Image.Pixels.size() * 4);
  }
  Changed(this);
}

// Makes the white pixels that SetSize put off. Members that hand out the handle or read FBits call
// this first. It sends no notice, because the bitmap looks the same as before.
void TBitmap::Realize() {
  if (FHandle || FWidth <= 0 || FHeight <= 0) return;
  FHandle = NewDib(FWidth, FHeight, &FBits);
  if (!FHandle) throw EOutOfResources("Out of system resources");
  std::fill_n(FBits, std::size_t(FWidth) * FHeight, 0xFFFFFFFFu);
}

// Returns a copy and leaves an unmade bitmap unmade. An empty bitmap that already has its 1 x 1
// handle gives no pixels, as the count comes from FWidth and FHeight.
TRawImage TBitmap::ToRawImage() {
  TRawImage img;
  img.Width = FWidth;
  img.Height = FHeight;
  if (FBits) img.Pixels.assign(FBits, FBits + std::size_t(FWidth) * FHeight);
  else if (!Empty()) img.Pixels.assign(std::size_t(FWidth) * FHeight, 0xFFFFFFFFu);  // not made yet: white
  return img;
}

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    // The settings are copied before the pixels so that the single notice sent by LoadFromRawImage
    // finds them in place. A null source, below, empties the bitmap and leaves these settings
    // alone.
    FTransparent = b->FTransparent;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    FPixelFormat = b->FPixelFormat;
    LoadFromRawImage(b->ToRawImage());
    return;
  }
  if (Source == nullptr) {
    LoadFromRawImage(TRawImage{});
    return;
  }
  TGraphic::Assign(Source);
}

HBITMAP TBitmap::Handle() {
  Realize();
  if (!FHandle) {
    // An empty bitmap still gets a (1 x 1) handle for those who ask for one.
    FHandle = NewDib(1, 1, &FBits);
  }
  return FHandle;
}

// Takes the handle over by copying its pixels and then deleting it. The caller must not use Value
// afterwards, and Handle() returns a different one.
void TBitmap::SetHandle(HBITMAP Value) {
  TRawImage img = Value ? GetBitmapImage(Value) : TRawImage{};
  if (Value) DeleteObject(Value);
  LoadFromRawImage(img);
}

// Hands the bitmap to the caller, who has to delete it. Realize makes sure that put-off pixels
// exist, and FreeContext takes the bitmap out of the memory DC so that it can be selected
// elsewhere. This object is empty afterwards and sends no notice.
HBITMAP TBitmap::ReleaseHandle() {
  Realize();
  FreeContext();
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FBits = nullptr;
  FWidth = FHeight = 0;
  return h;
}

namespace {
// A canvas over a bitmap's memory DC.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(std::function<HDC()> Make) : FMake(std::move(Make)) {}

 protected:
  // Called by RequiredState when the canvas has no DC. SetHandle marks the handle valid and reads
  // the pen position.
  void CreateHandle() override { SetHandle(FMake()); }

 private:
  std::function<HDC()> FMake;
};
}  // namespace

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>([this]() -> HDC {
      // Runs at the first drawing call and again after each FreeContext. Handle() creates put-off
      // pixels here, so merely asking for the canvas costs no pixel memory. The replaced bitmap is
      // kept because FreeContext must select it again before deleting the DC.
      if (!FDC) {
        FDC = CreateCompatibleDC(nullptr);
        FOldBitmap = SelectObject(FDC, Handle());
      }
      return FDC;
    });
    // Each drawing operation on the canvas changes the bitmap: its change
    // notice follows, as any other change of the picture's does.
    FCanvas->OnChange = TNotifyEvent(this, &TBitmap::Changed);
  }
  return FCanvas.get();
}

TColor TBitmap::TransparentColor() {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  Realize();
  if (!FBits || FHeight == 0) return clDefault;
  // In automatic mode the bottom left pixel gives the transparent colour: first column, last row.
  // The pixel holds red in bits 16 to 23 and is turned into a COLORREF, so 0xFFFF0000 gives
  // 0x0000FF.
  std::uint32_t p = FBits[std::size_t(FHeight - 1) * FWidth];
  return TColor(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
}

// clDefault switches back to the automatic choice; another value fixes the colour. The mode and
// the colour are kept in step here and in SetTransparentMode.
void TBitmap::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == tmAuto) FTransparentColor = clDefault;
  FTransparentMode = Value;
  Changed(this);
}

// Gives direct access to a row, counted from the top. The pointer is good only until the bitmap is
// resized, reloaded, released or destroyed. Writing through it sends no notice, so the caller must
// announce the change.
std::uint32_t* TBitmap::ScanLine(int Y) {
  Realize();
  if (Y < 0 || Y >= FHeight || !FBits) throw EInvalidGraphicOperation("Scan line index out of range");
  return FBits + std::size_t(Y) * FWidth;
}

void TBitmap::LoadFromStream(TStream* Stream) {
  TBytes data = ReadAll(Stream);
  TRawImage img;
  // JPEG data is a JPEG image's, never a bitmap's: read as a bitmap it is
  // refused like any other foreign data.
  switch (DetectPictureFormat(data.data(), data.size())) {
    case TPictureFormat::Bmp: img = DecodeBmp(data.data(), data.size()); break;
    case TPictureFormat::Png: img = DecodePng(data.data(), data.size()); break;
    default: throw EInvalidGraphic("Bitmap image is not valid");
  }
  LoadFromRawImage(img);
}

void TBitmap::SaveToStream(TStream* Stream) {
  TRawImage img = ToRawImage();
  if (img.Width == 0 || img.Height == 0) return;
  TBytes out = EncodeBmp(img, 32);
  Stream->WriteBuffer(out.data(), LongInt(out.size()));
}

void TBitmap::ReadData(TStream* Stream) {
  std::int32_t size = 0;
  Stream->ReadBuffer(&size, 4);
  // The length comes from the stream, so it is checked against what is left before memory is taken
  // for it. The bytes are then given to LoadFromStream as a stream of their own, because it reads
  // to the end.
  if (size < 0 || size > Stream->Remaining()) throw EReadError("Bitmap data length out of range");
  AnsiString bytes = ReadStreamBytes(Stream, size);
  TReadOnlyMemoryStream m(bytes.data(), Int64(bytes.size()));
  LoadFromStream(&m);
}

// The image is written to memory first because its length must stand in front of it.
void TBitmap::WriteData(TStream* Stream) {
  TMemoryStream m;
  SaveToStream(&m);
  std::int32_t size = std::int32_t(m.Size());
  Stream->WriteBuffer(&size, 4);
  if (size) Stream->WriteBuffer(m.Memory(), size);
}

void TBitmap::LoadFromResourceName(const AnsiString& Name) {
  TResourceData r = FindResourceData(RT_BITMAP, Name);
  if (!r) throw EResNotFound("Resource " + Name + " not found");
  TReadOnlyMemoryStream m(r.Data, Int64(r.Size));
  LoadFromStream(&m);
}

// Only the target's DC is used here; TCanvas::Draw and StretchDraw, which call this, send the
// change notices. The transparent branch does not use the canvas's copy mode.
void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  HDC src = Canvas()->Handle();
  HDC dst = ACanvas->Handle();
  if (FTransparent) {
    TransparentBlt(dst, Rect.left, Rect.top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight,
                   ColorToRGB(TransparentColor()));
  } else {
    StretchBlt(dst, Rect.left, Rect.top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight,
               ACanvas->CopyMode());
  }
}

TIcon::~TIcon() {
  if (FHandle) DestroyIcon(FHandle);
}
void TIcon::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    if (i == this) return;
    if (FHandle) DestroyIcon(FHandle);
    // Each icon destroys its own handle, so the copy needs a handle of its own. FData is copied as
    // well, so saving the copy writes the same bytes.
    FHandle = i->FHandle ? CopyIcon(i->FHandle) : nullptr;
    FWidth = i->FWidth;
    FHeight = i->FHeight;
    FData = i->FData;
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}
// Takes ownership of the handle; setting the present one again does not destroy it. The file data
// is dropped since it described the former icon, so SaveToStream then encodes from the handle.
void TIcon::SetHandle(HICON Value) {
  if (FHandle && FHandle != Value) DestroyIcon(FHandle);
  FHandle = Value;
  FData.clear();
  FWidth = FHeight = 0;
  ICONINFO ii;
  if (Value && GetIconInfo(Value, &ii)) {
    BITMAP bm;
    HBITMAP b = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
    if (b && GetObjectA(b, sizeof bm, &bm)) {
      FWidth = bm.bmWidth;
      // An icon without a colour bitmap keeps both its masks in one bitmap, one above the other: a
      // height of 64 means an icon 32 high.
      FHeight = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
    // GetIconInfo creates these bitmaps for the caller, so they must be deleted here or each call
    // would leak two GDI objects.
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
  }
  Changed(this);
}
HICON TIcon::ReleaseHandle() {
  HICON h = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  FData.clear();
  return h;
}
void TIcon::LoadFromStream(TStream* Stream) {
  TBytes data = ReadAll(Stream);
  TIconFile f = DecodeIco(data.data(), data.size());
  if (f.Images.empty()) throw EInvalidGraphic("Icon image is not valid");
  // The largest image serves as the icon.
  std::size_t best = 0;
  for (std::size_t i = 1; i < f.Images.size(); ++i)
    if (f.Images[i].Image.Width > f.Images[best].Image.Width) best = i;
  HICON h = CreateIconFromImage(f.Images[best], f.Cursor);
  if (FHandle) DestroyIcon(FHandle);
  FHandle = h;
  FWidth = f.Images[best].Image.Width;
  FHeight = f.Images[best].Image.Height;
  // The complete data is kept, not just the chosen image, so that SaveToStream writes back the
  // other sizes as well.
  FData = std::move(data);
  Changed(this);
}
void TIcon::SaveToStream(TStream* Stream) {
  if (!FData.empty()) {
    Stream->WriteBuffer(FData.data(), LongInt(FData.size()));
    return;
  }
  if (!FHandle) return;
  ICONINFO ii;
  if (!GetIconInfo(FHandle, &ii)) return;
  TIconImage img;
  if (ii.hbmColor) img.Image = GetBitmapImage(ii.hbmColor);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  img.Image.HasAlpha = true;
  img.Mask.assign(std::size_t(img.Image.Width) * img.Image.Height, 0);
  // The mask is derived from alpha: a pixel with alpha 0 becomes transparent, and even a faint one
  // counts as part of the image.
  for (std::size_t i = 0; i < img.Mask.size(); ++i) img.Mask[i] = (img.Image.Pixels[i] >> 24) == 0;
  TBytes out = EncodeIco({img});
  Stream->WriteBuffer(out.data(), LongInt(out.size()));
}
void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (FHandle) DrawIconEx(ACanvas->Handle(), Rect.left, Rect.top, FHandle, Rect.Width(), Rect.Height(), 0, nullptr, DI_NORMAL);
}

TJPEGImage::~TJPEGImage() = default;

// From another JPEG both the bytes and the decoded bitmap, if there is one, are copied without
// encoding again. From a bitmap everything is prepared in locals first, so a failing encoder
// leaves this image as it was.
void TJPEGImage::Assign(TPersistent* Source) {
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    if (j == this) return;
    FData = j->FData;
    FWidth = j->FWidth;
    FHeight = j->FHeight;
    FQuality = j->FQuality;
    FBitmap.reset();
    if (j->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(j->FBitmap.get());
    }
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // A bitmap is compressed at once, so the JPEG bytes always stand for the image.
    auto bmp = std::make_unique<TBitmap>();
    bmp->Assign(b);
    TBytes data;
    if (!bmp->Empty()) data = EncodeJpeg(bmp->ToRawImage(), FQuality);
    FData = std::move(data);
    FWidth = bmp->Width();
    FHeight = bmp->Height();
    // The uncompressed copy is kept for drawing, so the losses of compression show only once the
    // data is loaded again.
    FBitmap = std::move(bmp);
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

// The result is not null and stays owned by this image. Drawing on it does not touch the JPEG
// bytes: until Compress is called, saving still writes the former data.
TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

// Decodes the bytes the first time pixels are needed. Afterwards FBitmap can still be null, but
// only if there is no data. No notice is sent, as the picture itself is unchanged.
void TJPEGImage::DIBNeeded() {
  if (FBitmap || FData.empty()) return;
  auto bmp = std::make_unique<TBitmap>();
  bmp->LoadFromRawImage(DecodeJpeg(FData.data(), FData.size()));
  FBitmap = std::move(bmp);
}

// Encodes the decoded bitmap again, which is how edits to it or a new quality reach FData. Without
// a decoded bitmap nothing happens, so call DIBNeeded first when only the bytes are loaded.
void TJPEGImage::Compress() {
  if (!FBitmap) return;
  FData = FBitmap->Empty() ? TBytes{} : EncodeJpeg(FBitmap->ToRawImage(), FQuality);
  FWidth = FBitmap->Width();
  FHeight = FBitmap->Height();
  Changed(this);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  TBytes data = ReadAll(Stream);
  if (DetectPictureFormat(data.data(), data.size()) != TPictureFormat::Jpeg)
    throw EInvalidGraphic("JPEG image is not valid");
  // Decoded here so that damaged data is refused before anything is replaced.
  auto bmp = std::make_unique<TBitmap>();
  bmp->LoadFromRawImage(DecodeJpeg(data.data(), data.size()));
  FData = std::move(data);
  FWidth = bmp->Width();
  FHeight = bmp->Height();
  FBitmap = std::move(bmp);
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), LongInt(FData.size()));
}

void TJPEGImage::ReadData(TStream* Stream) {
  std::int32_t size = 0;
  Stream->ReadBuffer(&size, 4);
  if (size < 0 || size > Stream->Remaining()) throw EReadError("JPEG data length out of range");
  AnsiString bytes = ReadStreamBytes(Stream, size);
  TReadOnlyMemoryStream m(bytes.data(), Int64(bytes.size()));
  LoadFromStream(&m);
}

void TJPEGImage::WriteData(TStream* Stream) {
  std::int32_t size = std::int32_t(FData.size());
  Stream->WriteBuffer(&size, 4);
  if (size) Stream->WriteBuffer(FData.data(), size);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  DIBNeeded();
  // The decoded bitmap does the drawing, so it must be told about the transparency of this image
  // first.
  FBitmap->SetTransparent(Transparent());
  ACanvas->StretchDraw(Rect, FBitmap.get());
}

TPicture::~TPicture() { delete FGraphic; }

// Takes ownership of G, which may be null, and is where the picture's graphic gets replaced. G
// must not be the present graphic, since that is deleted first. Connecting OnChange lets later
// edits of the graphic reach the listeners of the picture.
void TPicture::SetOwnedGraphic(TGraphic* G) {
  delete FGraphic;
  FGraphic = G;
  if (FGraphic) FGraphic->OnChange = TNotifyEvent(this, &TPicture::Changed);
  Changed(this);
}

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetOwnedGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    if (p != this) SetGraphic(p->FGraphic);
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TInterfacedPersistent::Assign(Source);
  }
}

// Stores a copy, so the caller keeps Value. A new object of the same class is created and
// assigned, and the present graphic is replaced only after that has succeeded.
void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic) return;
  if (!Value) {
    SetOwnedGraphic(nullptr);
    return;
  }
  TObject* o = CreateObject(Value->ClassType(), nullptr);
  auto* g = dynamic_cast<TGraphic*>(o);
  if (!g) {
    delete o;
    throw EInvalidGraphic("Unknown picture kind");
  }
  try {
    g->Assign(Value);
  } catch (...) {
    delete g;
    throw;
  }
  SetOwnedGraphic(g);
}

// Requires exactly this class; a graphic of another class is discarded, not converted. Calling
// Bitmap() on a picture that holds an icon therefore leaves an empty bitmap, so check the
// graphic's class first if its content matters.
void TPicture::ForceType(TClass GraphicClass) {
  if (FGraphic && FGraphic->ClassType() == GraphicClass) return;
  TObject* o = CreateObject(GraphicClass, nullptr);
  SetOwnedGraphic(dynamic_cast<TGraphic*>(o));
}

TBitmap* TPicture::Bitmap() {
  ForceType(TBitmap::StaticClass());
  return static_cast<TBitmap*>(FGraphic);
}

TIcon* TPicture::Icon() {
  ForceType(TIcon::StaticClass());
  return static_cast<TIcon*>(FGraphic);
}

void TPicture::LoadFromStream(TStream* Stream) {
  Int64 start = Stream->Position();
  std::uint8_t head[16] = {};
  LongInt n = Stream->Read(head, sizeof head);
  // The first bytes are only looked at; the decoder needs the stream from its start, so the stream
  // must be seekable. Data shorter than 16 bytes is judged by the n bytes actually read.
  Stream->SetPosition(start);
  TPictureFormat f = DetectPictureFormat(head, std::size_t(n));
  TGraphic* g = nullptr;
  if (f == TPictureFormat::Ico || f == TPictureFormat::Cur) g = new TIcon;
  else if (f == TPictureFormat::Jpeg) g = new TJPEGImage;
  else if (f == TPictureFormat::Bmp || f == TPictureFormat::Png) g = new TBitmap;
  else throw EInvalidGraphic("Unknown picture file format");
  try {
    g->LoadFromStream(Stream);
  } catch (...) {
    delete g;
    throw;
  }
  SetOwnedGraphic(g);
}

void TPicture::LoadFromFile(const AnsiString& FileName) {
  TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
  AnsiString ext = LowerCase(ExtractFileExt(FileName));
  // Drops the dot, so "photo.JPG" is looked up as "jpg".
  if (!ext.empty()) ext.erase(0, 1);
  for (const auto& f : Formats())
    if (f.Ext == ext) {
      TObject* o = CreateObject(f.Class, nullptr);
      auto* g = dynamic_cast<TGraphic*>(o);
      if (!g) {
        delete o;
        break;
      }
      try {
        // A registered extension decides the class, and its loader must accept the data: JPEG data
        // in a file named .bmp throws and is not tried as another kind. Only files with an
        // unregistered extension have their kind found from the content.
        g->LoadFromStream(&s);
      } catch (...) {
        delete g;
        throw;
      }
      SetOwnedGraphic(g);
      return;
    }
  LoadFromStream(&s);
}

void TPicture::SaveToFile(const AnsiString& FileName) {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::SaveToStream(TStream* Stream) {
  if (FGraphic) FGraphic->SaveToStream(Stream);
}

void TPicture::DefineProperties(TFiler* Filer) {
  // "Data": the graphic's class name (a length byte and the name), then its data.
  Filer->DefineBinaryProperty(
      "Data",
      [this](TStream* s) {
        std::uint8_t len = 0;
        s->ReadBuffer(&len, 1);
        AnsiString name = ReadStreamBytes(s, len);
        TClass cls = nullptr;
        if (SameText(name, "TBitmap") || SameText(name, "TPngImage"))
          cls = TBitmap::StaticClass();
        else if (SameText(name, "TJPEGImage"))
          cls = TJPEGImage::StaticClass();
        else if (SameText(name, "TIcon"))
          cls = TIcon::StaticClass();
        else
          cls = GetClass(name);
        // The name comes from the stream, so the class is checked before an object is created: a
        // registered class that is no graphic is refused without constructing it.
        if (!cls || !cls->InheritsFrom(TGraphic::StaticClass())) throw EReadError("Unknown picture kind " + name);
        TObject* o = CreateObject(cls, nullptr);
        auto* g = dynamic_cast<TGraphic*>(o);
        if (!g) {
          delete o;
          throw EReadError("Unknown picture kind " + name);
        }
        try {
          // Data named TPngImage has no length in front and is read to the end of the property as
          // a bitmap. The other classes read the form that their own WriteData produced.
          if (SameText(name, "TPngImage")) g->LoadFromStream(s);
          else g->ReadData(s);
        } catch (...) {
          delete g;
          throw;
        }
        SetOwnedGraphic(g);
      },
      [this](TStream* s) {
        // This runs only with a graphic that is present and not empty, as the condition below
        // ensures. For a bitmap the output is the byte 7, the seven letters of TBitmap, then the
        // bitmap's own length and data.
        AnsiString name = FGraphic->ClassName();
        std::uint8_t len = std::uint8_t(name.size());
        s->WriteBuffer(&len, 1);
        s->WriteBuffer(name.data(), len);
        FGraphic->WriteData(s);
      },
      FGraphic != nullptr && !FGraphic->Empty());
}

// ---------------------------------------------------------------------------
// published properties

// ---- pictures on the clipboard ----

UINT PictureClipboardFormat() { return RegisterClipboardFormatA("Picture"); }

bool ClipboardHasFormat(UINT Format) {
  if (Format == CF_PICTURE)
    return IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_DIB) ||
           IsClipboardFormatAvailable(Format);
  return IsClipboardFormatAvailable(Format) != 0;
}

// Puts the picture on the clipboard as a bitmap. Other kinds are drawn onto a white bitmap of
// their size first, so their transparent parts turn white. A null or empty picture leaves the
// clipboard as it is.
void CopyPictureToClipboard(TPicture* Picture) {
  TGraphic* g = Picture ? Picture->Graphic() : nullptr;
  if (!g || g->Empty()) return;
  TBitmap bmp;
  if (auto* b = dynamic_cast<TBitmap*>(g)) {
    bmp.Assign(b);
  } else {
    bmp.SetSize(g->Width(), g->Height());
    bmp.Canvas()->Draw(0, 0, g);
  }
  // SetClipboardData passes ownership to the system, so the handle must no longer belong to bmp.
  // If the clipboard cannot be opened, the handle is still ours and is deleted.
  HBITMAP h = bmp.ReleaseHandle();
  if (!h) return;
  if (!OpenClipboard(nullptr)) {
    DeleteObject(h);
    return;
  }
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, h);
  CloseClipboard();
}

bool PastePictureFromClipboard(TPicture* Picture) {
  if (!Picture || !OpenClipboard(nullptr)) return false;
  TBitmap bmp;
  bool got = false;
  // The handle belongs to the clipboard and may be used only until CloseClipboard; it must not be
  // deleted here, and its pixels are copied before that call.
  if (auto h = reinterpret_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
    BITMAP bm;
    if (GetObjectA(h, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
      // A copy: the clipboard keeps its own bitmap.
      bmp.SetSize(bm.bmWidth, bm.bmHeight);
      HDC src = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(src, h);
      BitBlt(bmp.Canvas()->Handle(), 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
      SelectObject(src, old);
      DeleteDC(src);
      got = true;
    }
  }
  CloseClipboard();
  // Set after the clipboard is closed, so that change handlers of the picture do not run while it
  // is held open. When there was no usable bitmap the picture keeps its content.
  if (got) Picture->SetBitmap(&bmp);
  return got;
}

namespace {
// The published setter of a font value: the font's own setter, the value
// marked as given.
template <class V, auto Get, auto Set, TFont::TGivenValue Which>
void Given(TFont* F, V Value) {
  // The comparison comes before the setter because it decides who announces: a different value is
  // announced by the setter, an equal one by TFont::Given. Either way the mark is set, and the
  // listeners do not hear of one assignment twice.
  const bool Same = (F->*Get)() == Value;
  if (!Same) (F->*Set)(Value);
  F->Given(Which, Same);
}
}  // namespace

void InitGraphicsProps() {
  // A second call does nothing, so callers may run this without knowing whether it has already
  // been done.
  static bool done = false;
  if (done) return;
  done = true;
  // The order decides the answers of GraphicExtension: bitmaps give "bmp" although they also serve
  // "png", and JPEG images give "jpeg".
  RegisterFileFormat("bmp", "Bitmaps", TBitmap::StaticClass());
  RegisterFileFormat("ico", "Icons", TIcon::StaticClass());
  RegisterFileFormat("jpeg", "JPEG Image File", TJPEGImage::StaticClass());
  RegisterFileFormat("jpg", "JPEG Image File", TJPEGImage::StaticClass());
  RegisterFileFormat("png", "PNG images", TBitmap::StaticClass());
  RegisterClasses({TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass(), TBitmap::StaticClass(),
                   TIcon::StaticClass(), TJPEGImage::StaticClass(), TPicture::StaticClass()});
  RegisterProps<TFont>([](TPropBuilder<TFont>& p) {
    // Each value is stored when it differs from the font's recorded defaults
    // (the platform's, or what the owning class made; RecordDefaults).
    // A value given by name (read from a description, set in the inspector)
    // is a change of the font even when it equals the value the font has: a
    // control that took its parent's font while read then keeps it as its own.
    p.Prop("Charset", &TFont::Charset, Given<TFontCharset, &TFont::Charset, &TFont::SetCharset, TFont::gvCharset>)
        .Idents(&CharsetMap())
        .Stored(&TFont::IsCharsetStored);
    p.Prop("Color", &TFont::Color, Given<TColor, &TFont::Color, &TFont::SetColor, TFont::gvColor>)
        .Idents(&ColorMap())
        .Stored(&TFont::IsColorStored);
    p.Prop("Height", &TFont::Height, Given<int, &TFont::Height, &TFont::SetHeight, TFont::gvHeight>).Stored(&TFont::IsHeightStored);
    p.Prop("Name", &TFont::Name, Given<AnsiString, &TFont::Name, &TFont::SetName, TFont::gvName>).Stored(&TFont::IsNameStored);
    p.Prop("Pitch", &TFont::Pitch, Given<TFontPitch, &TFont::Pitch, &TFont::SetPitch, TFont::gvPitch>).Stored(&TFont::IsPitchStored);
    // The size is computed from the height, so it is not stored, and setting it marks the height
    // as given. Storing both would write the same value twice.
    p.Prop("Size", &TFont::Size, Given<int, &TFont::Size, &TFont::SetSize, TFont::gvHeight>).Stored(false);
    p.Prop("Style", &TFont::Style, Given<TFontStyles, &TFont::Style, &TFont::SetStyle, TFont::gvStyle>).Stored(&TFont::IsStyleStored);
  });
  RegisterProps<TPen>([](TPropBuilder<TPen>& p) {
    p.Prop("Color", &TPen::Color, &TPen::SetColor).Default(clBlack).Idents(&ColorMap());
    p.Prop("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
    p.Prop("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
    p.Prop("Width", &TPen::Width, &TPen::SetWidth).Default(1);
  });
  RegisterProps<TBrush>([](TPropBuilder<TBrush>& p) {
    p.Prop("Color", &TBrush::Color, &TBrush::SetColor).Default(clWhite).Idents(&ColorMap());
    p.Prop("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
  });
}
