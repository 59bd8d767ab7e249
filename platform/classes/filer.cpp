/*
 * Moves component trees to and from their text descriptions, with a tree of TDescObject nodes
 * between the two. Reading runs text through Parser into that tree; TReader then creates or finds
 * the components, sets their properties and, once the whole tree stands, binds references by name
 * and calls Loaded. Writing goes the other way: TWriter fills nodes from live components and the
 * Format functions turn them into text. ReadData and WriteData work on the node held in FNode, so
 * they belong inside a ReadState or WriteState that the reader or writer has started. Properties
 * without type information pass through DefineProperties and the registered hooks, for which
 * reader and writer are the two kinds of filer.
 */
#include "platform/classes/filer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/rtl/resources.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

namespace {

// Bounds the recursion of Object, Value, List and Collection so that deep input ends in an error
// instead of exhausting the stack. The root object is depth 0 and depth 200 is still accepted. A
// value counts one level deeper than the object holding it, so objects and values draw on the same
// budget.
constexpr int kMaxDepth = 200;  // nesting of blocks and values a description may use

AnsiString LineText(const AnsiString& msg, int line) { return msg + " on line " + std::to_string(line); }

AnsiString Quoted(const AnsiString& s) { return "'" + s + "'"; }

// A failure while converting one value; the property reader adds where it happened.
class EValueError : public EReadError {
 public:
  EValueError(const AnsiString& msg, int line) : EReadError(msg), Line(line) {}
  // Reports the base class's name, so this helper type does not show in messages that print the
  // exception class.
  const char* ClassName() const noexcept override { return "EReadError"; }
  // Kept apart from the message because ReadProperty puts the property path in front of the text
  // before adding the line.
  int Line;
};

// Compares plain ASCII ranges, so the result does not depend on the locale, and bytes above 127 do
// not belong to identifiers.
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// ---------------------------------------------------------------------------
// text -> tree

class Parser {
 public:
  explicit Parser(const AnsiString& text) : s(text) {}

  // Accepts exactly one root object. White space may follow its 'end'; other text there is an
  // error.
  std::unique_ptr<TDescObject> Parse() {
    SkipWs();
    if (AtEnd()) Fail("Empty description");
    auto root = Object(0);
    SkipWs();
    if (!AtEnd()) Fail("Text after the final 'end'");
    return root;
  }

 private:
  // Held by reference, so the text must outlive the parser.
  const AnsiString& s;
  std::size_t pos = 0;
  int line = 1;

  bool AtEnd() const { return pos >= s.size(); }
  // Gives a zero character at the end of the text, so callers can compare the result with a
  // delimiter without a bounds check of their own.
  char Peek() const { return AtEnd() ? '\0' : s[pos]; }
  [[noreturn]] void Fail(const AnsiString& msg) const { throw EReadError(LineText(msg, line)); }

  // Counts lines by '\n' alone, so a CR LF pair counts once. Code that steps over line breaks
  // without calling this must keep the counter right itself, as Binary does.
  void SkipWs() {
    while (!AtEnd()) {
      char c = s[pos];
      if (c == '\n') ++line;
      else if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v') break;
      ++pos;
    }
  }

  AnsiString Ident() {
    if (!IsIdentStart(Peek())) Fail(SIdentifierExpected);
    std::size_t b = pos;
    while (!AtEnd() && IsIdentChar(s[pos])) ++pos;
    return s.substr(b, pos - b);
  }

  // No white space is allowed around the dots: "Font.Name" is one path, while "Font .Name" ends
  // after "Font".
  AnsiString DottedIdent() {
    AnsiString r = Ident();
    while (Peek() == '.') {
      ++pos;
      r += '.';
      r += Ident();
    }
    return r;
  }

  void Expect(char c) {
    SkipWs();
    if (Peek() != c) Fail(AnsiString("'") + c + "' expected");
    ++pos;
  }

  // The identifier at the position without consuming it ("" when none).
  AnsiString PeekIdent() const {
    std::size_t p = pos;
    if (p >= s.size() || !IsIdentStart(s[p])) return "";
    while (p < s.size() && IsIdentChar(s[p])) ++p;
    return s.substr(pos, p - pos);
  }

  // Reads one block: the kind word, "Name: Class" or just "Class", an optional "[index]", then
  // properties and nested blocks in any order up to 'end'. The two go to separate lists, so how
  // they were interleaved is not kept, and FormatObject writes the properties first.
  std::unique_ptr<TDescObject> Object(int depth) {
    if (depth > kMaxDepth) Fail("Descriptions nested too deeply");
    auto obj = std::make_unique<TDescObject>();
    obj->Line = line;
    AnsiString kw = Ident();
    if (SameText(kw, "object")) obj->Kind = TDescObject::kObject;
    else if (SameText(kw, "inherited")) obj->Kind = TDescObject::kInherited;
    else if (SameText(kw, "inline")) obj->Kind = TDescObject::kInline;
    else Fail("'object' expected");
    SkipWs();
    // Whether this identifier is the name or the class is known only after the next character: in
    // "Button1: TButton" the colon makes it the name, and in "TButton" alone it is the class and
    // the name stays empty.
    AnsiString first = Ident();
    SkipWs();
    if (Peek() == ':') {
      ++pos;
      SkipWs();
      obj->Name = first;
      obj->ClassName = Ident();
    } else {
      obj->ClassName = first;
    }
    SkipWs();
    if (Peek() == '[') {
      ++pos;
      SkipWs();
      // Number also takes signs, hexadecimal and fractions, so the result is narrowed here to a
      // whole number that fits a non-negative int. The parser uses vaInt32 for integers of every
      // size, which is why the range needs its own test.
      TDescValue v = Number();
      if (v.Type != vaInt32 || v.Int < 0 || v.Int > 0x7FFFFFFF) Fail(SNumberExpected);
      obj->Index = static_cast<int>(v.Int);
      Expect(']');
    }
    for (;;) {
      SkipWs();
      if (AtEnd()) Fail("'end' expected for " + (obj->Name.empty() ? obj->ClassName : obj->Name));
      // Looks at the whole identifier without consuming it, so a property called "EndDate" is not
      // mistaken for 'end'. The block words themselves are reserved as the first identifier of a
      // property name.
      AnsiString w = PeekIdent();
      if (w.empty()) Fail(SIdentifierExpected);
      if (SameText(w, "end")) {
        pos += w.size();
        break;
      }
      if (SameText(w, "object") || SameText(w, "inherited") || SameText(w, "inline")) {
        obj->Children.push_back(Object(depth + 1));
        continue;
      }
      obj->Props.push_back(Property(depth));
    }
    return obj;
  }

  TDescProp Property(int depth) {
    TDescProp p;
    // The line of the name; the value records its own, which may be a later one.
    p.Line = line;
    p.Name = DottedIdent();
    Expect('=');
    p.Value = Value(depth + 1);
    return p;
  }

  // The first character alone decides the kind of value, so each branch can rely on standing at
  // its opening character.
  TDescValue Value(int depth) {
    if (depth > kMaxDepth) Fail("Values nested too deeply");
    SkipWs();
    if (AtEnd()) Fail("Property value expected");
    char c = Peek();
    if (c == '\'' || c == '#') return String();
    if (c == '-' || c == '+' || c == '$' || (c >= '0' && c <= '9')) return Number();
    if (c == '[') return Set();
    if (c == '(') return List(depth);
    if (c == '<') return Collection(depth);
    if (c == '{') return Binary();
    // True, False and nil get their own types but keep their spelling in Str, which ReadIdent and
    // the enumeration lookup in ReadPropValue use. Dots are allowed so that a reference such as
    // "Module.Comp" is one value.
    if (IsIdentStart(c)) {
      TDescValue v;
      v.Line = line;
      v.Str = DottedIdent();
      if (SameText(v.Str, "True")) v.Type = vaTrue;
      else if (SameText(v.Str, "False")) v.Type = vaFalse;
      else if (SameText(v.Str, "nil")) v.Type = vaNil;
      else v.Type = vaIdent;
      return v;
    }
    Fail(SInvalidPropertyValue);
  }

  // Yields vaInt32 with a 64-bit value for whole numbers and vaExtended when there is a fraction
  // or an exponent. "$1F" gives 31, "-12" gives -12 and "1e3" gives the float 1000.
  TDescValue Number() {
    TDescValue v;
    v.Line = line;
    std::size_t b = pos;
    bool neg = false;
    if (Peek() == '-' || Peek() == '+') neg = s[pos++] == '-';
    if (Peek() == '$') {
      ++pos;
      std::size_t hb = pos;
      while (!AtEnd() && HexDigitValue(s[pos]) >= 0) ++pos;
      UInt64 u = 0;
      auto r = std::from_chars(s.data() + hb, s.data() + pos, u, 16);
      if (hb == pos || r.ec != std::errc()) Fail(SNumberExpected);
      // A negative number may have magnitude 2^63, a positive one at most 2^63 - 1. The sign is
      // applied by unsigned subtraction because negating 2^63 as a signed value would overflow:
      // "-$8000000000000000" becomes the lowest Int64.
      if (u > (neg ? UInt64{1} << 63 : static_cast<UInt64>(INT64_MAX))) Fail("Number out of range");
      v.Type = vaInt32;
      v.Int = neg ? static_cast<Int64>(0 - u) : static_cast<Int64>(u);
      return v;
    }
    std::size_t db = pos;
    while (!AtEnd() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    if (db == pos) Fail(SNumberExpected);
    bool isFloat = false;
    // A point belongs to the number only when a digit follows it; otherwise the number ends before
    // the point.
    if (Peek() == '.' && pos + 1 < s.size() && s[pos + 1] >= '0' && s[pos + 1] <= '9') {
      isFloat = true;
      ++pos;
      while (!AtEnd() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      // An 'e' without digits after it is not an exponent. The position goes back to the 'e', so
      // "12e" yields the integer 12 and leaves the letter for the caller.
      std::size_t save = pos;
      ++pos;
      if (Peek() == '-' || Peek() == '+') ++pos;
      std::size_t eb = pos;
      while (!AtEnd() && s[pos] >= '0' && s[pos] <= '9') ++pos;
      if (eb == pos) pos = save;
      else isFloat = true;
    }
    if (isFloat) {
      AnsiString text = s.substr(b, pos - b);
      v.Type = vaExtended;
      v.Float = std::strtod(text.c_str(), nullptr);
      // Too large for a double: refused rather than read as infinity.
      if (!std::isfinite(v.Float)) Fail("Number out of range");
      // single, currency and date suffixes name the original type; the value is the same
      if (Peek() == 's' || Peek() == 'c' || Peek() == 'd') ++pos;
      return v;
    }
    UInt64 n = 0;
    auto r = std::from_chars(s.data() + db, s.data() + pos, n);
    constexpr UInt64 kMaxMagnitude = UInt64{1} << 63;
    // from_chars reports magnitudes beyond 64 bits, and the second test applies the signed limits,
    // as for hexadecimal above.
    if (r.ec != std::errc() || n > (neg ? kMaxMagnitude : kMaxMagnitude - 1)) Fail("Number out of range");
    v.Type = vaInt32;
    v.Int = neg ? static_cast<Int64>(0 - n) : static_cast<Int64>(n);
    return v;
  }

  // One or more pieces: 'text' or #code, joined directly or by +.
  TDescValue String() {
    TDescValue v;
    v.Line = line;
    struct Piece {
      bool Quoted;
      AnsiString Bytes;
      unsigned Code;
    };
    // Pieces are collected before anything is stored, because one code above 255 makes the whole
    // string wide. 'A'#66 is a byte string "AB"; with #20013 added, the result is wide and Str
    // stays empty.
    std::vector<Piece> pieces;
    bool wide = false;
    for (;;) {
      char c = Peek();
      if (c == '\'') {
        ++pos;
        AnsiString bytes;
        for (;;) {
          // A quoted piece may not span lines, so this loop has no need to touch the line counter.
          if (AtEnd() || s[pos] == '\n' || s[pos] == '\r') Fail("Unterminated string");
          if (s[pos] == '\'') {
            // Two quotes in a row stand for one quote inside the text: 'it''s' gives it's.
            if (pos + 1 < s.size() && s[pos + 1] == '\'') {
              bytes += '\'';
              pos += 2;
              continue;
            }
            ++pos;
            break;
          }
          bytes += s[pos++];
        }
        pieces.push_back({true, std::move(bytes), 0});
      } else if (c == '#') {
        ++pos;
        unsigned code = 0;
        std::size_t b = pos;
        int base = 10;
        if (Peek() == '$') {
          base = 16;
          b = ++pos;
          while (!AtEnd() && HexDigitValue(s[pos]) >= 0) ++pos;
        } else {
          while (!AtEnd() && s[pos] >= '0' && s[pos] <= '9') ++pos;
        }
        auto r = std::from_chars(s.data() + b, s.data() + pos, code, base);
        if (b == pos || r.ec != std::errc()) Fail(SNumberExpected);
        if (code > 0xFFFF) Fail("Invalid character code #" + std::to_string(code));
        if (code > 0xFF) wide = true;
        pieces.push_back({false, "", code});
      } else {
        Fail(SStringExpected);
      }
      // Directly adjacent pieces join; otherwise look for '+' after white space.
      c = Peek();
      if (c == '\'' || c == '#') continue;
      // Looking for '+' may cross line breaks. When there is none, position and line go back
      // together; restoring the position alone would count those line breaks a second time.
      std::size_t savePos = pos;
      int saveLine = line;
      SkipWs();
      if (Peek() == '+') {
        ++pos;
        SkipWs();
        if (Peek() != '\'' && Peek() != '#') Fail(SStringExpected);
        continue;
      }
      pos = savePos;
      line = saveLine;
      break;
    }
    // Quoted text is CP936 bytes. A character code is a byte in a byte string
    // and a UTF-16 unit in a wide one; both readings are kept, and the
    // property being read decides which one it takes.
    v.Type = wide ? vaWString : vaString;
    // Each quoted piece is converted to wide text on its own, so a double-byte character has to
    // lie within one quoted piece to come out right in WStr.
    for (auto& p : pieces) {
      if (p.Quoted) {
        v.WStr += AnsiToWide(p.Bytes);
        if (!wide) v.Str += p.Bytes;
      } else {
        v.WStr += static_cast<char16_t>(p.Code);
        if (!wide) v.Str += static_cast<char>(p.Code);
      }
    }
    return v;
  }

  // Element names are kept as text, since only the property being read knows which enumeration
  // they belong to. "[]" is an empty set, and a comma must be followed by another element.
  TDescValue Set() {
    TDescValue v;
    v.Line = line;
    v.Type = vaSet;
    ++pos;  // '['
    SkipWs();
    if (Peek() == ']') {
      ++pos;
      return v;
    }
    for (;;) {
      SkipWs();
      // elements of a set of an integer range stand as their numbers
      if (Peek() >= '0' && Peek() <= '9') {
        std::size_t b = pos;
        while (!AtEnd() && s[pos] >= '0' && s[pos] <= '9') ++pos;
        v.Names.push_back(s.substr(b, pos - b));
      } else {
        v.Names.push_back(Ident());
      }
      SkipWs();
      if (Peek() == ',') {
        ++pos;
        continue;
      }
      if (Peek() == ']') {
        ++pos;
        return v;
      }
      Fail("']' expected");
    }
  }

  // Items are separated by white space, not commas. ('a' 'b') therefore holds two strings, while
  // ('a' + 'b') holds one.
  TDescValue List(int depth) {
    TDescValue v;
    v.Line = line;
    v.Type = vaList;
    ++pos;  // '('
    for (;;) {
      SkipWs();
      if (AtEnd()) Fail("')' expected");
      if (Peek() == ')') {
        ++pos;
        return v;
      }
      v.Items.push_back(Value(depth + 1));
    }
  }

  // Reads "<item ... end item ... end>". An item holds properties only; it has neither a class nor
  // a name, because the collection decides which class its items have.
  TDescValue Collection(int depth) {
    TDescValue v;
    v.Line = line;
    v.Type = vaCollection;
    ++pos;  // '<'
    for (;;) {
      SkipWs();
      if (AtEnd()) Fail("'>' expected");
      if (Peek() == '>') {
        ++pos;
        return v;
      }
      AnsiString w = PeekIdent();
      if (!SameText(w, "item")) Fail("'item' expected");
      TDescItem item;
      item.Line = line;
      pos += w.size();
      for (;;) {
        SkipWs();
        if (AtEnd()) Fail("'end' expected for item");
        AnsiString p = PeekIdent();
        if (p.empty()) Fail(SIdentifierExpected);
        if (SameText(p, "end")) {
          pos += p.size();
          break;
        }
        // Property adds a level of its own, so each nested collection uses two levels of the depth
        // limit where a nested list uses one.
        item.Props.push_back(Property(depth + 1));
      }
      v.CollItems.push_back(std::move(item));
    }
  }

  // Hexadecimal digits pair up into bytes, high digit first, and a pair may be split by blanks or
  // line breaks. "4A" gives (4 << 4) | 10 = 74. An odd count of digits is refused.
  TDescValue Binary() {
    TDescValue v;
    v.Line = line;
    v.Type = vaBinary;
    int startLine = line;
    ++pos;  // '{'
    int high = -1;
    for (;;) {
      if (AtEnd()) {
        // The scan has run to the end of the text by now, so the error points back to the line
        // with the opening brace.
        line = startLine;
        Fail("'}' expected");
      }
      char c = s[pos++];
      if (c == '}') break;
      if (c == '\n') {
        ++line;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') continue;
      int d = HexDigitValue(c);
      if (d < 0) Fail(SInvalidBinary);
      if (high < 0) {
        high = d;
      } else {
        v.Str += static_cast<char>((high << 4) | d);
        high = -1;
      }
    }
    if (high >= 0) Fail("Invalid binary value: odd number of digits");
    return v;
  }
};

// ---------------------------------------------------------------------------
// tree -> text

void AppendQuoted(AnsiString& out, const AnsiString& s) {
  // An empty string still needs its two quotes, since the parser demands a value after '='.
  if (s.empty()) {
    out += "''";
    return;
  }
  bool open = false;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    // Control bytes go outside the quotes as codes, which keeps line breaks out of quoted text: a,
    // line feed, b becomes 'a'#10'b'. Bytes of 128 and up stay quoted as they are; the second byte
    // of a CP936 character is never below 32, so no such character is split.
    if (c < 32) {
      if (open) out += '\'';
      open = false;
      out += '#';
      out += std::to_string(c);
    } else {
      if (!open) out += '\'';
      open = true;
      if (c == '\'') out += "''";
      else out += ch;
    }
  }
  if (open) out += '\'';
}

void AppendWideQuoted(AnsiString& out, const WideString& s) {
  if (s.empty()) {
    out += "''";
    return;
  }
  bool open = false;
  for (char16_t c : s) {
    // Everything outside printable ASCII becomes a code, so the text does not depend on a code
    // page. If no code exceeds 255, the parser reads the result as a byte string, but it fills
    // WStr as well: unit 233 is written as #233 and a wide property gets 233 back.
    if (c < 32 || c >= 127) {
      if (open) out += '\'';
      open = false;
      out += '#';
      out += std::to_string(static_cast<unsigned>(c));
    } else {
      if (!open) out += '\'';
      open = true;
      if (c == u'\'') out += "''";
      else out += static_cast<char>(c);
    }
  }
  if (open) out += '\'';
}

// How a value that is no finite number is named in messages.
AnsiString NonFiniteName(double v) { return std::isnan(v) ? "NAN" : v < 0 ? "-INF" : "INF"; }

// Only finite numbers have a text the reader takes back.
void CheckFinite(double v, const AnsiString& where) {
  if (!std::isfinite(v)) {
    AnsiString msg = "Cannot store the floating-point value " + NonFiniteName(v);
    throw EWriteError(where.empty() ? msg : msg + " in " + where);
  }
}

AnsiString FloatText(double v) {
  // The property's name is not known here, so WriteProperty checks its floats earlier with the
  // name. This check catches those that arrive through WriteFloat.
  CheckFinite(v, AnsiString());
  char buf[64];
  // Without a precision argument, to_chars gives the shortest text that reads back as the same
  // double. A whole number such as 3 comes out as "3" and needs the ".0" below, or the parser
  // would take it for an integer.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  AnsiString s(buf, r.ptr);
  if (s.find_first_of(".eE") == AnsiString::npos) s += ".0";  // keep it a float when read back
  return s;
}

void FormatProps(AnsiString& out, const std::vector<TDescProp>& props, int indent);

// Appends the value after the text already on the line. The indent is that of the property's own
// line, and nested parts start new lines two or four columns deeper.
void FormatValue(AnsiString& out, const TDescValue& v, int indent) {
  AnsiString pad(static_cast<std::size_t>(indent), ' ');
  switch (v.Type) {
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: out += std::to_string(v.Int); break;
    case vaExtended: case vaSingle: case vaCurrency: case vaDate: out += FloatText(v.Float); break;
    case vaString: case vaLString: case vaUTF8String: AppendQuoted(out, v.Str); break;
    case vaWString: AppendWideQuoted(out, v.WStr); break;
    case vaIdent: out += v.Str; break;
    case vaTrue: out += "True"; break;
    case vaFalse: out += "False"; break;
    case vaNil: out += "nil"; break;
    case vaNull: out += "nil"; break;
    case vaSet: {
      out += '[';
      for (std::size_t i = 0; i < v.Names.size(); ++i) {
        if (i) out += ", ";
        out += v.Names[i];
      }
      out += ']';
      break;
    }
    case vaList: {
      out += '(';
      for (const auto& item : v.Items) {
        out += '\n';
        out += pad + "  ";
        FormatValue(out, item, indent + 2);
      }
      out += ')';
      break;
    }
    case vaCollection: {
      out += '<';
      for (const auto& item : v.CollItems) {
        out += '\n' + pad + "  item\n";
        FormatProps(out, item.Props, indent + 4);
        out += pad + "  end";
      }
      out += '>';
      break;
    }
    case vaBinary: {
      out += '{';
      // Writes 32 bytes, or 64 digits, to a line: 70 bytes give lines of 32, 32 and 6. No bytes
      // give "{}".
      for (std::size_t i = 0; i < v.Str.size(); i += 32)
        out += '\n' + pad + "  " + BinToHex(v.Str.data() + i, std::min<std::size_t>(32, v.Str.size() - i));
      out += '}';
      break;
    }
  }
}

void FormatProps(AnsiString& out, const std::vector<TDescProp>& props, int indent) {
  AnsiString pad(static_cast<std::size_t>(indent), ' ');
  for (const auto& p : props) {
    out += pad + p.Name + " = ";
    FormatValue(out, p.Value, indent);
    out += '\n';
  }
}

void FormatObject(AnsiString& out, const TDescObject& o, int indent) {
  AnsiString pad(static_cast<std::size_t>(indent), ' ');
  out += pad;
  out += o.Kind == TDescObject::kInherited ? "inherited " : o.Kind == TDescObject::kInline ? "inline " : "object ";
  if (!o.Name.empty()) out += o.Name + ": ";
  out += o.ClassName;
  // A negative index means the block has no position and is left out of the header.
  if (o.Index >= 0) out += " [" + std::to_string(o.Index) + "]";
  out += '\n';
  FormatProps(out, o.Props, indent + 2);
  for (const auto& c : o.Children) FormatObject(out, *c, indent + 2);
  out += pad + "end\n";
}

std::vector<std::pair<TClass, TDefinePropertiesHook>>& Hooks() {
  // A local static is built on first use, so hooks can be registered from static initialisers in
  // other source files whatever their order.
  static std::vector<std::pair<TClass, TDefinePropertiesHook>> h;
  return h;
}

// The object's own DefineProperties runs before the hooks, which follow in order of registration.
// When reading, the first to offer a matching name takes the value and later offers are ignored;
// when writing, each one adds its properties.
void CallDefineProperties(TPersistent* obj, TFiler* filer) {
  obj->DefineProperties(filer);
  for (auto& [cls, hook] : Hooks())
    if (obj->InheritsFrom(cls)) hook(obj, filer);
}

// Reads from the stream's current position to its end. The size is checked first because
// ReadBuffer is given the count as a 32-bit number.
AnsiString StreamText(TStream* Stream) {
  Int64 n = Stream->Remaining();
  if (n > 0x7FFFFFFF) throw EReadError("Description too large");
  AnsiString text(static_cast<std::size_t>(n), '\0');
  if (n > 0) Stream->ReadBuffer(text.data(), static_cast<LongInt>(n));
  return text;
}

}  // namespace

std::unique_ptr<TDescObject> ParseDescription(const AnsiString& Text) { return Parser(Text).Parse(); }

AnsiString FormatDescription(const TDescObject& Root) {
  AnsiString out;
  FormatObject(out, Root, 0);
  return out;
}

// Hooks are not checked for duplicates: one registered twice for a class runs twice.
void RegisterDefinePropertiesHook(TClass Cls, TDefinePropertiesHook Hook) { Hooks().emplace_back(Cls, std::move(Hook)); }

void ClearDefinePropertiesHooks() { Hooks().clear(); }

// ---------------------------------------------------------------------------
// TReader

TReader::TReader(const AnsiString& Text) : FText(Text) {}

// The stream is read at once, but parsing waits for ReadRootComponent, so syntax errors come from
// there.
TReader::TReader(TStream* Stream) : FText(StreamText(Stream)) {}

// Takes a tree that is already parsed. It is shared and constant, so several readers can use one
// tree, and the pointer keeps it alive while this reader exists.
TReader::TReader(std::shared_ptr<const TDescObject> Tree) : FTree(std::move(Tree)) {}

TReader::~TReader() = default;

namespace {
// The readers whose ReadRootComponent is running, innermost last (a Loaded
// may read another description).
std::vector<TReader*>& ActiveReaders() {
  static std::vector<TReader*> readers;
  return readers;
}
}  // namespace

// Tells each active reader, not just the innermost, because a nested read can free a component
// that an outer one still has on its lists.
void TReader::ComponentFreed(TComponent* Component) {
  for (TReader* r : ActiveReaders()) r->Forget(Component);
}

// Drops a dying component from the reader's lists. FLoaded and FCreated simply lose the entry.
// FLoading and FReading are in use by position, as a loop and as a stack, so their entries become
// nullptr and the others stay where they are.
void TReader::Forget(TComponent* Component) {
  std::erase(FLoaded, Component);
  std::erase(FCreated, Component);
  std::replace(FLoading.begin(), FLoading.end(), Component, static_cast<TComponent*>(nullptr));
  std::replace(FReading.begin(), FReading.end(), Component, static_cast<TComponent*>(nullptr));
  // A fix-up of a freed component (or of an object it owned) is dropped; one
  // being applied is cleared in place.
  std::erase_if(FFixups, [&](const Fixup& f) { return f.Component == Component || f.Instance == Component; });
  for (Fixup& f : FResolving)
    if (f.Component == Component || f.Instance == Component) f.Instance = nullptr;
}

// Throws with the line of the value last taken. ReadProperty catches it and adds the property's
// path, so messages passed here should not name the property themselves.
void TReader::Error(const AnsiString& Message) const { throw EValueError(Message, FLine); }

// Returns an empty static value when there is nothing left, so NextValue can be asked at the end
// of a list without raising an error.
const TDescValue& TReader::Peek() const {
  static const TDescValue none;
  if (FCursors.empty()) return none;
  const Cursor& c = FCursors.back();
  if (c.Pos >= c.Values->size()) return none;
  return (*c.Values)[c.Pos];
}

// Takes the next value of the innermost sequence and moves past it before the caller looks at its
// type. It also updates FLine, so an Error raised about this value names the right line.
const TDescValue& TReader::Next(const char* expected) {
  if (FCursors.empty()) Error("No value to read");
  Cursor& c = FCursors.back();
  if (c.Pos >= c.Values->size()) Error(AnsiString(expected) + " expected");
  const TDescValue& v = (*c.Values)[c.Pos++];
  FLine = v.Line;
  return v;
}

TValueType TReader::NextValue() const { return Peek().Type; }

bool TReader::EndOfList() const {
  if (FCursors.empty()) return true;
  const Cursor& c = FCursors.back();
  return c.Pos >= c.Values->size();
}

// The outer cursor has already moved past the list when the inner one is pushed. ReadListEnd
// therefore only has to pop, and reading goes on with the value after the list.
void TReader::ReadListBegin() {
  const TDescValue& v = Next("List");
  if (v.Type != vaList) Error("List expected");
  FCursors.push_back({&v.Items, 0});
}

void TReader::ReadListEnd() {
  // The bottom cursor is the one DefineProperty pushed for the property's value, not a list, so it
  // must not be popped here.
  if (FCursors.size() < 2) Error("No list to end");
  // Items left over are an error; a caller that does not want them must call SkipValue for each.
  if (!EndOfList()) Error("End of list expected");
  FCursors.pop_back();
}

Int64 TReader::ReadInt64() {
  const TDescValue& v = Next("Integer");
  if (v.Type != vaInt32) Error(SInvalidPropertyValue);
  return v.Int;
}

// Accepts -2^31 to 2^32 - 1, so 32-bit patterns may be written unsigned. The upper half wraps to
// negative values: $FFFFFFFF, or 4294967295, becomes -1.
Integer TReader::ReadInteger() {
  Int64 n = ReadInt64();
  if (n < INT32_MIN || n > static_cast<Int64>(UINT32_MAX)) Error("Number out of range");
  return static_cast<Integer>(static_cast<std::uint32_t>(n));
}

bool TReader::ReadBoolean() {
  const TDescValue& v = Next("Boolean");
  if (v.Type == vaTrue) return true;
  if (v.Type == vaFalse) return false;
  Error(SInvalidPropertyValue);
}

double TReader::ReadFloat() {
  const TDescValue& v = Next("Number");
  if (v.Type == vaExtended) return v.Float;
  // A whole number is a valid float, so "3" reads as 3.0.
  if (v.Type == vaInt32) return static_cast<double>(v.Int);
  Error(SInvalidPropertyValue);
}

AnsiString TReader::ReadString() {
  const TDescValue& v = Next("String");
  if (v.Type == vaString) return v.Str;
  if (v.Type == vaWString) return WideToAnsi(v.WStr);
  Error(SStringExpected);
}

WideString TReader::ReadWideString() {
  const TDescValue& v = Next("String");
  // The parser fills WStr for byte strings too, so no conversion is needed here.
  if (v.Type == vaWString || v.Type == vaString) return v.WStr;
  Error(SStringExpected);
}

AnsiString TReader::ReadIdent() {
  const TDescValue& v = Next("Identifier");
  // True, False and nil are identifiers to a caller that asks for one; their original spelling is
  // still in Str.
  if (v.Type == vaIdent || v.Type == vaTrue || v.Type == vaFalse || v.Type == vaNil) return v.Str;
  Error(SIdentifierExpected);
}

std::vector<AnsiString> TReader::ReadSet() {
  const TDescValue& v = Next("Set");
  if (v.Type != vaSet) Error(SInvalidPropertyValue);
  return v.Names;
}

void TReader::ReadCollection(TCollection* Collection) {
  const TDescValue& v = Next("Collection");
  if (v.Type != vaCollection) Error(SInvalidPropertyValue);
  ReadCollectionValue(Collection, v, FPropName);
}

AnsiString TReader::ReadBinary() {
  const TDescValue& v = Next("Binary value");
  if (v.Type != vaBinary) Error(SInvalidBinary);
  return v.Str;
}

void TReader::SkipValue() { Next("Value"); }

// The object offers each property it defines, and this acts only on the one being read: the name
// must match and no earlier offer may have taken it. ReadData then sees the value as a sequence of
// one element and reads it with the Read methods.
void TReader::DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc, bool) {
  if (FPropHandled || !FPropValue || !ReadData || !SameText(Name, FPropName)) return;
  FPropHandled = true;
  std::vector<TDescValue> one;  // the property's value as a one-element sequence
  one.push_back(*FPropValue);
  std::size_t depth = FCursors.size();
  FCursors.push_back({&one, 0});
  ReadData(this);
  // The callback must take the value completely: each list it opened must be ended, and nothing
  // may be left unread.
  if (FCursors.size() != depth + 1 || !EndOfList()) Error(SInvalidPropertyValue);
  FCursors.pop_back();
}

// Hands the bytes to the callback as a memory stream. The position is set back to 0 because
// writing left it at the end.
void TReader::DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc, bool) {
  if (FPropHandled || !FPropValue || !ReadData || !SameText(Name, FPropName)) return;
  FPropHandled = true;
  if (FPropValue->Type != vaBinary) Error(SInvalidBinary);
  TMemoryStream ms;
  if (!FPropValue->Str.empty())
    ms.WriteBuffer(FPropValue->Str.data(), static_cast<LongInt>(FPropValue->Str.size()));
  ms.SetPosition(0);
  ReadData(&ms);
}

void TReader::ReadCollectionValue(TCollection* Collection, const TDescValue& V, const AnsiString& Where) {
  // References waiting for the items about to go would point at freed memory.
  if (Collection->Count() > 0 && !FFixups.empty()) {
    // Climbs the owner chain to see whether an object is, or lies inside, an item of this
    // collection. The limit of 64 steps ends the walk should the chain form a circle.
    auto ownedByItem = [Collection](TObject* obj) {
      auto* p = dynamic_cast<TPersistent*>(obj);
      for (int depth = 0; p && depth < 64; ++depth, p = p->GetOwner()) {
        auto* item = dynamic_cast<TCollectionItem*>(p);
        if (item && item->Collection() == Collection) return true;
      }
      return false;
    };
    std::erase_if(FFixups, [&](const Fixup& f) { return ownedByItem(f.Instance); });
  }
  // Holds back update messages while the items are replaced. EndUpdate is called on failure as
  // well, so that the nesting count stays balanced.
  Collection->BeginUpdate();
  try {
    // The description replaces the items instead of merging with them, so items from an ancestor's
    // description or a constructor are gone after this.
    Collection->Clear();
    int i = 0;
    for (const TDescItem& item : V.CollItems) {
      TCollectionItem* ci = Collection->Add();
      ReadProperties(ci, item.Props, Where + "[" + std::to_string(i++) + "]");
    }
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

void TReader::ReadProperties(TObject* Instance, const std::vector<TDescProp>& Props, const AnsiString& Where) {
  for (const TDescProp& p : Props) ReadProperty(Instance, p, Where);
}

// Follows a dotted name one part at a time. For "Font.Size" the first part must be an object
// property that is not nil, and the second is set on that object. A last part without property
// information is offered to DefineProperties, and if nobody takes it, it is an unknown property.
void TReader::ReadProperty(TObject* Instance, const TDescProp& Prop, const AnsiString& Where) {
  FLine = Prop.Line;
  AnsiString full = Where.empty() ? Prop.Name : Where + "." + Prop.Name;
  try {
    TObject* obj = Instance;
    std::size_t start = 0;
    for (;;) {
      std::size_t dot = Prop.Name.find('.', start);
      AnsiString part = Prop.Name.substr(start, dot == AnsiString::npos ? AnsiString::npos : dot - start);
      const TPropInfo* info = GetPropInfo(obj, part);
      if (dot == AnsiString::npos) {
        if (info) {
          ReadPropValue(obj, info, Prop.Value, full);
        } else {
          auto* persistent = dynamic_cast<TPersistent*>(obj);
          // The callback may read a collection, whose item properties come through here again. The
          // current name, value and handled flag are saved so that the outer property finds its
          // own state afterwards.
          AnsiString savedName = FPropName;
          const TDescValue* savedValue = FPropValue;
          bool savedHandled = FPropHandled;
          FPropName = part;
          FPropValue = &Prop.Value;
          FPropHandled = false;
          if (persistent) CallDefineProperties(persistent, this);
          bool handled = FPropHandled;
          FPropName = savedName;
          FPropValue = savedValue;
          FPropHandled = savedHandled;
          if (!handled) {
            AnsiString msg = SUnknownProperty;
            msg.replace(msg.find("%s"), 2, part);
            throw EValueError(msg, Prop.Line);
          }
        }
        return;
      }
      if (!info) {
        AnsiString msg = SUnknownProperty;
        msg.replace(msg.find("%s"), 2, part);
        throw EValueError(msg, Prop.Line);
      }
      if (info->Kind != tkClass) throw EValueError(SInvalidPropertyPath, Prop.Line);
      TObject* next = GetPropValueRaw(obj, info).Obj;
      if (!next) throw EValueError(SInvalidPropertyPath, Prop.Line);
      obj = next;
      start = dot + 1;
    }
  } catch (const EValueError& e) {
    throw EReadError(LineText("Error reading " + full + ": " + e.Message, e.Line ? e.Line : Prop.Line));
  } catch (const EReadError&) {
    // Already complete: it comes from a nested property, such as one of a collection item, whose
    // longer path says more than this one.
    throw;
  } catch (const Exception& e) {
    throw EReadError(LineText("Error reading " + full + ": " + e.Message, Prop.Line));
  }
}

// Converts the value to what the property's kind needs and sets it once at the end. Two cases
// return early: a collection is filled in place, and a component reference waits in FFixups.
void TReader::ReadPropValue(TObject* Instance, const TPropInfo* Info, const TDescValue& V, const AnsiString& Where) {
  FLine = V.Line;
  TPropValue pv;
  auto bad = [&]() -> void { Error(SInvalidPropertyValue); };
  auto needSetter = [&] {
    if (Info->ReadOnly()) Error(SReadOnlyProperty);
  };
  switch (Info->Kind) {
    case tkInteger: case tkInt64: {
      if (V.Type == vaInt32) pv.Ord = V.Int;
      else if (V.Type == vaIdent && Info->Idents && Info->Idents->IdentToInt(V.Str, pv.Ord)) {
      } else bad();
      // The same range and wrapping as in ReadInteger, so a colour-like $FFFFFFFF fits a 32-bit
      // property as -1. Int64 properties keep the value unchanged.
      if (Info->Kind == tkInteger && (pv.Ord < INT32_MIN || pv.Ord > static_cast<Int64>(UINT32_MAX)))
        Error("Number out of range");
      if (Info->Kind == tkInteger) pv.Ord = static_cast<Integer>(static_cast<std::uint32_t>(pv.Ord));
      break;
    }
    case tkChar:
      // A character may be written as text or as a number: 'A', #65 and 65 all give 65, since the
      // parser turns #65 into a one-byte string.
      if (V.Type == vaString && V.Str.size() == 1) pv.Ord = static_cast<unsigned char>(V.Str[0]);
      else if (V.Type == vaInt32 && V.Int >= 0 && V.Int <= 255) pv.Ord = V.Int;
      else bad();
      break;
    case tkEnumeration: {
      if (V.Type != vaIdent && V.Type != vaTrue && V.Type != vaFalse) bad();
      // True and False carry their spelling in Str, so boolean properties go through the same name
      // lookup as other enumerations.
      int ord = GetEnumValue(Info->Enum(), V.Str);
      if (ord < 0) {
        const TEnumInfo* e = Info->Enum();
        Error(Quoted(V.Str) + " is not a valid " + (e ? e->TypeName : AnsiString("enumeration")) + " value");
      }
      pv.Ord = ord;
      break;
    }
    case tkSet: {
      if (V.Type != vaSet) bad();
      UInt64 mask = 0;
      for (const AnsiString& n : V.Names) {
        int ord = GetEnumValue(Info->Enum(), n);
        // The mask has 64 bits, so an element's ordinal must be below 64. Elements with ordinals 0
        // and 2 give 1 | 4 = 5.
        if (ord < 0 || ord >= 64) {
          const TEnumInfo* e = Info->Enum();
          Error(Quoted(n) + " is not a valid " + (e ? e->TypeName : AnsiString("set")) + " value");
        }
        mask |= UInt64{1} << ord;
      }
      pv.Ord = static_cast<Int64>(mask);
      break;
    }
    case tkFloat:
      if (V.Type == vaExtended) pv.Float = V.Float;
      else if (V.Type == vaInt32) pv.Float = static_cast<double>(V.Int);
      else bad();
      break;
    case tkString:
      if (V.Type == vaString) pv.Str = V.Str;
      else if (V.Type == vaWString) pv.Str = WideToAnsi(V.WStr);
      else bad();
      break;
    case tkWString:
      if (V.Type == vaWString || V.Type == vaString) pv.WStr = V.WStr;
      else bad();
      break;
    case tkClass: {
      if (V.Type == vaCollection) {
        // The collection must already exist, since its items are read into it. No setter is
        // called, so a read-only collection property is accepted.
        auto* coll = dynamic_cast<TCollection*>(GetPropValueRaw(Instance, Info).Obj);
        if (!coll) bad();
        ReadCollectionValue(coll, V, Where);
        return;
      }
      needSetter();
      if (V.Type == vaNil) {
        pv.Obj = nullptr;
        break;
      }
      if (V.Type != vaIdent) bad();
      // Only component properties can be given by name. A property without a declared class passes
      // here.
      if (Info->PropClass && !Info->PropClass->InheritsFrom(TComponent::StaticClass())) bad();
      // References are resolved once the whole tree exists.
      FFixups.push_back({Instance, FReading.empty() ? nullptr : FReading.back(), Info, V.Str, Where, V.Line});
      return;
    }
    case tkMethod: {
      needSetter();
      if (V.Type == vaNil) break;
      if (V.Type != vaIdent) bad();
      // Handlers are looked up on the root, whatever object the property belongs to. The signature
      // must match exactly because the delegate is untyped until the setter converts it. A nil
      // value skips this and sets an unassigned method, which clears the handler.
      pv.Method = MethodByName(FLookupRoot, V.Str);
      if (!pv.Method.Assigned()) Error("Method " + Quoted(V.Str) + " not found");
      if (pv.Method.Signature != Info->Signature) Error("Method " + Quoted(V.Str) + " has an incompatible parameter list");
      break;
    }
    case tkVariant:
      switch (V.Type) {
        case vaInt32:
          // Whole numbers become a 32-bit variant when they fit and a 64-bit one otherwise: 5 is
          // stored as int and 3000000000 as long long.
          if (V.Int >= INT32_MIN && V.Int <= INT32_MAX) pv.Var = Variant(static_cast<int>(V.Int));
          else pv.Var = Variant(static_cast<long long>(V.Int));
          break;
        case vaExtended: pv.Var = Variant(V.Float); break;
        case vaString: pv.Var = Variant(V.Str); break;
        case vaWString: pv.Var = Variant(V.WStr); break;
        case vaTrue: pv.Var = Variant(true); break;
        case vaFalse: pv.Var = Variant(false); break;
        case vaIdent:
          // Null and Unassigned are bare identifiers here; in quotes they would be ordinary
          // strings.
          if (SameText(V.Str, "Null")) pv.Var = Variant::Null();
          else if (SameText(V.Str, "Unassigned")) pv.Var = Variant();
          else bad();
          break;
        default: bad();
      }
      break;
    default:
      Error(AnsiString("Invalid property type: ") + Info->Name);
  }
  needSetter();
  Info->Set(Instance, pv);
}

TComponent* TReader::FindReference(const AnsiString& Ref) const { return FindNestedComponent(FLookupRoot, Ref); }

void TReader::ResolveFixups() {
  // Each fix-up is taken off the list before it is applied, so a failure leaves
  // nothing to apply twice.
  FResolving.clear();
  FResolving.swap(FFixups);
  for (std::size_t i = 0; i < FResolving.size(); ++i) {
    // Copied, because the setter may free components, and Forget then clears the entry in the
    // list. The copy keeps the path and line for the error message below.
    const Fixup f = FResolving[i];
    if (!f.Instance) continue;  // its component was freed by an earlier one
    TComponent* c = FindReference(f.Ref);
    AnsiString where = "Error reading " + f.Where + ": ";
    if (!c) {
      // The property then keeps the value it had before the read.
      if (FSkipMissingReferences) continue;
      throw EReadError(LineText(where + "Component " + Quoted(f.Ref) + " not found", f.Line));
    }
    // The setter receives a plain object pointer, so the class is checked here, before a component
    // of the wrong type can reach it.
    if (f.Prop->PropClass && !c->InheritsFrom(f.Prop->PropClass))
      throw EReadError(LineText(where + "A " + c->ClassName() + " cannot be assigned to a " + f.Prop->PropClass->Name +
                                    " property",
                                f.Line));
    TPropValue pv;
    pv.Obj = c;
    try {
      f.Prop->Set(f.Instance, pv);
    } catch (const Exception& e) {
      throw EReadError(LineText(where + e.Message, f.Line));
    }
  }
  FResolving.clear();
}

// Finds or creates the component for one block, gives it its name and parent, then lets it read
// its own block through ReadState. ReadData calls this again for nested blocks. The result is
// nullptr when reading the block freed the component.
TComponent* TReader::ReadComponent(const TDescObject& Node) {
  FLine = Node.Line;
  AnsiString label = Node.Name.empty() ? Node.ClassName : Node.Name;
  auto fail = [&](const AnsiString& msg) -> void { throw EReadError(LineText(msg, Node.Line)); };
  TComponent* owner = FOwner ? FOwner : FRoot;
  TComponent* comp = nullptr;
  // An 'object' block creates a new component. 'inherited' and 'inline' first look for one that is
  // already there, by name in the current owner; 'inherited' insists on finding it, while 'inline'
  // falls back to creating it.
  if (Node.Kind != TDescObject::kObject && !Node.Name.empty()) comp = owner->FindComponent(Node.Name);
  if (Node.Kind == TDescObject::kInherited && !comp) fail("Ancestor for " + Quoted(label) + " not found");
  if (!comp) {
    TClass cls = GetClass(Node.ClassName);
    if (!cls) {
      AnsiString msg = SClassNotFound;
      msg.replace(msg.find("%s"), 2, Node.ClassName);
      fail(msg);
    }
    if (!cls->InheritsFrom(TComponent::StaticClass())) fail(Node.ClassName + " is not a component class");
    TObject* obj = nullptr;
    try {
      obj = CreateObject(cls, owner);
    } catch (const Exception& e) {
      fail("Error creating " + label + ": " + e.Message);
    }
    comp = dynamic_cast<TComponent*>(obj);
    if (!comp) {
      delete obj;
      fail(Node.ClassName + " is not a component class");
    }
    // Noted before the name is set, so that Cleanup also removes a component whose name is
    // refused.
    FCreated.push_back(comp);
    // The loading flags go on before the name and properties, so setters can tell that they run
    // during a read.
    comp->FComponentState << csLoading << csReading;
    if (Node.Kind == TDescObject::kInline) comp->SetInline(true);
    try {
      comp->SetName(Node.Name);
    } catch (const Exception& e) {
      fail("Error reading " + label + ": " + e.Message);
    }
  } else {
    comp->FComponentState << csLoading << csReading;
  }
  // The parent is set before the component's own properties are read, so setters can already rely
  // on it.
  if (FParent && comp->HasParent()) comp->SetParentComponent(FParent);
  // A component that several blocks refer to is listed once, so that its Loaded is called once.
  if (std::find(FLoaded.begin(), FLoaded.end(), comp) == FLoaded.end()) FLoaded.push_back(comp);
  const TDescObject* savedNode = FNode;
  TComponent* container = FParent ? FParent : FRoot;
  FNode = &Node;
  // The top of this stack is recorded with each new fix-up as the component that the fix-up
  // depends on.
  FReading.push_back(comp);
  try {
    comp->ReadState(this);
  } catch (...) {
    FNode = savedNode;
    FReading.pop_back();
    throw;
  }
  FNode = savedNode;
  comp = FReading.back();  // nullptr when reading its block freed it
  FReading.pop_back();
  // Done after the block has been read; without an index in the description, the order in the
  // container is left alone.
  if (comp && Node.Index >= 0 && container) container->SetChildOrder(comp, Node.Index);
  return comp;
}

// Reads the current block into Instance, properties first and then the nested blocks. While these
// are read, FOwner and FParent are Instance's choices. With the defaults, a button inside a panel
// is owned by the root but has the panel as its parent, which is why references find it by name in
// the root.
void TReader::ReadData(TComponent* Instance) {
  const TDescObject* node = FNode;
  if (!node) throw EReadError("No description block to read");
  ReadProperties(Instance, node->Props, Instance->Name().empty() ? Instance->ClassName() : Instance->Name());
  TComponent* savedOwner = FOwner;
  TComponent* savedParent = FParent;
  TComponent* childOwner = Instance->GetChildOwner();
  FOwner = childOwner ? childOwner : FRoot;
  FParent = Instance->GetChildParent();
  try {
    for (const auto& child : node->Children) ReadComponent(*child);
  } catch (...) {
    FOwner = savedOwner;
    FParent = savedParent;
    throw;
  }
  FOwner = savedOwner;
  FParent = savedParent;
}

// Undoes a failed read: pending work is dropped, components that existed before lose their loading
// flags, and created ones are destroyed. Properties already set on older components keep their new
// values.
void TReader::Cleanup() {
  FFixups.clear();
  FResolving.clear();
  FReading.clear();
  FCursors.clear();
  auto created = [this](TComponent* c) {
    return std::find(FCreated.begin(), FCreated.end(), c) != FCreated.end();
  };
  for (TComponent* c : FLoaded)
    if (!created(c)) c->FComponentState >> csLoading >> csReading;
  // Destroy what this read created; a component owned by another created one
  // goes with its owner.
  std::vector<TComponent*> tops;
  // Collects only the topmost created components. If this read made A, and B owned by A, deleting
  // A frees B as well, and deleting B again would free it twice.
  for (TComponent* c : FCreated) {
    bool ownedByCreated = false;
    for (TComponent* o = c->Owner(); o; o = o->Owner())
      if (created(o)) ownedByCreated = true;
    if (!ownedByCreated) tops.push_back(c);
  }
  FLoaded.clear();
  FCreated.clear();
  // Kept where Forget sees it: freeing one may free another (a control its
  // child controls).
  FLoading = std::move(tops);
  while (!FLoading.empty()) {
    // Taken off the list before it is deleted. Entries freed along with it turn into nullptr
    // through Forget, and deleting nullptr does nothing.
    TComponent* c = FLoading.back();
    FLoading.pop_back();
    delete c;
  }
}

// Reads into Root or, when it is nullptr, into a new instance of the class the description names.
// On failure a root created here is deleted, while one passed in stays with the caller. The parsed
// tree is kept, so calling this again does not parse again.
TComponent* TReader::ReadRootComponent(TComponent* Root) {
  if (!FTree) FTree = ParseDescription(FText);
  // While this runs, components freed anywhere are dropped from this reader.
  struct Active {
    TReader* Reader;
    explicit Active(TReader* R) : Reader(R) { ActiveReaders().push_back(R); }
    ~Active() { std::erase(ActiveReaders(), Reader); }
  } active(this);
  bool createdRoot = false;
  if (!Root) {
    TClass cls = GetClass(FTree->ClassName);
    if (!cls) {
      AnsiString msg = SClassNotFound;
      msg.replace(msg.find("%s"), 2, FTree->ClassName);
      throw EReadError(LineText(msg, FTree->Line));
    }
    if (!cls->InheritsFrom(TComponent::StaticClass()))
      throw EReadError(LineText(FTree->ClassName + " is not a component class", FTree->Line));
    TObject* obj = CreateObject(cls, nullptr);
    Root = dynamic_cast<TComponent*>(obj);
    if (!Root) {
      delete obj;
      throw EReadError(LineText(FTree->ClassName + " is not a component class", FTree->Line));
    }
    createdRoot = true;
  }
  FRoot = FLookupRoot = Root;
  FOwner = Root;
  FParent = nullptr;
  try {
    Root->FComponentState << csLoading << csReading;
    // An 'inherited' root keeps the name it has, since such a description adds to a component that
    // is already set up.
    if (FTree->Kind != TDescObject::kInherited && !FTree->Name.empty() && !SameText(Root->Name(), FTree->Name)) {
      // A second instance of a root class gets "Name_1", "Name_2" ...
      AnsiString name = FTree->Name;
      // Tries the plain name first, then numbered ones. With "Form1" and "Form1_1" taken by other
      // roots, the second round tests "Form1_1" and the third settles on "Form1_2".
      for (int i = 1;; ++i) {
        TComponent* other = FindGlobalComponent(name);
        if (!other || other == Root) break;
        name = FTree->Name + "_" + std::to_string(i);
      }
      try {
        Root->SetName(name);
      } catch (const Exception& e) {
        throw EReadError(LineText("Error reading " + FTree->Name + ": " + e.Message, FTree->Line));
      }
    }
    // The root goes in first and each component before its children, so Loaded later runs from the
    // outside in.
    FLoaded.push_back(Root);
    FNode = FTree.get();
    FReading.push_back(Root);
    Root->ReadState(this);
    FReading.pop_back();
    FNode = nullptr;
    // Must come after the whole tree has been read, because a reference may name a component
    // further down, and before Loaded, which can then count on its references.
    ResolveFixups();
  } catch (...) {
    FNode = nullptr;
    // Runs before the root is deleted, so that components are removed while the root that may own
    // them still exists.
    Cleanup();
    if (createdRoot) delete Root;
    throw;
  }
  // A Loaded may free components loaded after it (a control that rebuilds
  // its children): those are skipped, never touched.
  FLoading.swap(FLoaded);
  FLoaded.clear();
  FCreated.clear();
  // All components leave the reading state before the first Loaded runs. csLoading is not cleared
  // here.
  for (TComponent* c : FLoading) c->FComponentState >> csReading;
  try {
    // Goes by index and tests each entry, since a Loaded may turn later entries into nullptr.
    for (std::size_t i = 0; i < FLoading.size(); ++i)
      if (TComponent* c = FLoading[i]) c->Loaded();
  } catch (...) {
    FLoading.clear();
    throw;
  }
  FLoading.clear();
  return Root;
}

// ---------------------------------------------------------------------------
// TWriter

TWriter::TWriter() = default;

TWriter::~TWriter() = default;

AnsiString TWriter::WriteRootComponent(TComponent* Root) {
  FRoot = FLookupRoot = Root;
  FTextNames.clear();
  FUnnamedReferenced.clear();
  FUnnamedLeftOut.clear();
  // One complete pass from a fresh node. The set of components written under a made-up name starts
  // over with each pass, while the made-up names carry over from one pass to the next.
  auto Write = [&] {
    TDescObject node;
    node.Name = Root->Name();
    node.ClassName = Root->ClassName();
    FUnnamedWritten.clear();
    FNode = &node;
    Root->FComponentState << csWriting;
    try {
      Root->WriteState(this);
    } catch (...) {
      Root->FComponentState >> csWriting;
      FNode = nullptr;
      throw;
    }
    Root->FComponentState >> csWriting;
    FNode = nullptr;
    return FormatDescription(node);
  };
  AnsiString Text = Write();
  // A reference to a component written without a name was left out: write
  // again with those components named (those of them that turn out not to be
  // written are left unnamed, and their references out, as before).
  if (!FUnnamedReferenced.empty()) {
    NameReferencedUnnamed();
    Text = Write();
    // Names handed out for components that no child list delivered are withdrawn. The third pass
    // then leaves out the references to them, because ReferenceName returns "" for components in
    // FUnnamedLeftOut.
    for (const auto& [C, N] : FTextNames)
      if (std::find(FUnnamedWritten.begin(), FUnnamedWritten.end(), C) == FUnnamedWritten.end())
        FUnnamedLeftOut.push_back(C);
    if (!FUnnamedLeftOut.empty()) {
      std::erase_if(FTextNames, [this](const auto& P) {
        return std::find(FUnnamedLeftOut.begin(), FUnnamedLeftOut.end(), P.first) != FUnnamedLeftOut.end();
      });
      Text = Write();
    }
  }
  FTextNames.clear();
  FUnnamedReferenced.clear();
  FUnnamedWritten.clear();
  FUnnamedLeftOut.clear();
  return Text;
}

// Makes names from the class name without its leading T and the first free number: a TLabel
// becomes "Label1", or "Label2" if "Label1" is taken. The names exist in the text only; the
// components themselves stay unnamed.
void TWriter::NameReferencedUnnamed() {
  auto Taken = [this](const AnsiString& Name) {
    // A made-up name must differ from the root's components, the root itself and the names already
    // handed out, or a reference would bind to the wrong component.
    if (FLookupRoot->FindComponent(Name) || SameText(FLookupRoot->Name(), Name)) return true;
    for (const auto& [C, N] : FTextNames)
      if (SameText(N, Name)) return true;
    return false;
  };
  for (TComponent* C : FUnnamedReferenced) {
    AnsiString Base = C->ClassName();
    if (Base.size() > 1 && (Base[0] == 'T' || Base[0] == 't')) Base.erase(0, 1);
    AnsiString Name;
    for (int I = 1; Taken(Name = Base + std::to_string(I)); ++I) {
    }
    FTextNames.push_back({C, Name});
  }
}

// Writes one child as a new node under the current one. Outside a write, or for a component being
// destroyed or marked transient, it does nothing.
void TWriter::WriteComponent(TComponent* Component) {
  if (!FNode || !Component) return;
  if (Component->ComponentState().Contains(csDestroying) || Component->ComponentState().Contains(csTransient)) return;
  auto child = std::make_unique<TDescObject>();
  // Inline is tested first, so it wins over the ancestor flag when both are set.
  if (Component->ComponentState().Contains(csInline)) child->Kind = TDescObject::kInline;
  else if (Component->ComponentState().Contains(csAncestor)) child->Kind = TDescObject::kInherited;
  child->Name = Component->Name();
  if (child->Name.empty())
    for (const auto& [C, N] : FTextNames)
      if (C == Component) {
        child->Name = N;
        FUnnamedWritten.push_back(C);
      }
  child->ClassName = Component->ClassName();
  // FNode points at the child while its WriteState runs and goes back to the parent afterwards,
  // also on failure, so that the next sibling lands beside this child and not inside it.
  TDescObject* saved = FNode;
  FNode->Children.push_back(std::move(child));
  FNode = FNode->Children.back().get();
  Component->FComponentState << csWriting;
  try {
    Component->WriteState(this);
  } catch (...) {
    Component->FComponentState >> csWriting;
    FNode = saved;
    throw;
  }
  Component->FComponentState >> csWriting;
  FNode = saved;
}

// The counterpart of ReadData: fills the current node with the properties, then has the component
// list its children, each of which goes through WriteComponent.
void TWriter::WriteData(TComponent* Instance) {
  TDescObject* node = FNode;
  WriteProperties(Instance, "", node->Props);
  Instance->GetChildren([this](TComponent* c) { WriteComponent(c); }, FRoot);
}

// Serves components, nested objects and collection items alike. The prefix carries the path, so an
// object in property Font yields names such as "Font.Size" in its holder's list. Properties from
// DefineProperties come last.
void TWriter::WriteProperties(TObject* Instance, const AnsiString& Prefix, std::vector<TDescProp>& Out) {
  for (const TPropInfo* p : GetPropList(Instance->ClassType())) {
    if (!p->Get || !IsStoredProp(Instance, p)) continue;
    WriteProperty(Instance, p, Prefix, Out);
  }
  if (auto* persistent = dynamic_cast<TPersistent*>(Instance)) WriteDefined(persistent, Prefix, Out);
}

void TWriter::WriteDefined(TPersistent* Instance, const AnsiString& Prefix, std::vector<TDescProp>& Out) {
  // Saved because a callback can write a collection, whose items come through here with lists of
  // their own.
  std::vector<TDescProp>* savedOut = FDefinedOut;
  AnsiString savedPrefix = FDefinedPrefix;
  FDefinedOut = &Out;
  FDefinedPrefix = Prefix;
  try {
    CallDefineProperties(Instance, this);
  } catch (...) {
    FDefinedOut = savedOut;
    FDefinedPrefix = savedPrefix;
    throw;
  }
  FDefinedOut = savedOut;
  FDefinedPrefix = savedPrefix;
}

// Gives the text by which a reader will find the component, or "" when the reference must be left
// out. An unnamed component the root owns is noted in FUnnamedReferenced, so that the next pass
// can give it a name.
AnsiString TWriter::ReferenceName(TComponent* C) {
  if (C->Name().empty()) {
    // Only a component the root writes itself can be named in the text.
    if (C == FLookupRoot || C->Owner() != FLookupRoot || C->ComponentState().Contains(csTransient) ||
        std::find(FUnnamedLeftOut.begin(), FUnnamedLeftOut.end(), C) != FUnnamedLeftOut.end())
      return "";
    for (const auto& [Named, N] : FTextNames)
      if (Named == C) return N;
    if (std::find(FUnnamedReferenced.begin(), FUnnamedReferenced.end(), C) == FUnnamedReferenced.end())
      FUnnamedReferenced.push_back(C);
    return "";
  }
  if (C == FLookupRoot || C->Owner() == FLookupRoot) return C->Name();
  // A component its owner writes as its child is read back owned by the
  // root (unless that owner keeps what it reads), so it is named alone.
  TComponent* O = C->Owner();
  if (O && O->Owner() == FLookupRoot && C->HasParent() && C->GetParentComponent() == O &&
      !O->GetChildOwner())
    return C->Name();
  // A component under another owner is named through it, as in "Module.Comp", the form
  // FindNestedComponent resolves.
  if (C->Owner() && !C->Owner()->Name().empty()) return C->Owner()->Name() + "." + C->Name();
  return C->Name();
}

// Adds at most one entry for the property itself. Values equal to the default are skipped, which
// relies on a newly created object already having them. Objects that are not component references
// are written in place, under dotted names.
void TWriter::WriteProperty(TObject* Instance, const TPropInfo* Info, const AnsiString& Prefix,
                            std::vector<TDescProp>& Out) {
  AnsiString name = Prefix + Info->Name;
  TPropValue v = GetPropValueRaw(Instance, Info);
  TDescValue out;
  switch (Info->Kind) {
    case tkInteger: case tkInt64: case tkChar: case tkEnumeration: case tkSet: {
      if (Info->ReadOnly() || Info->IsDefaultOrd(v.Ord)) return;
      if (Info->Kind == tkChar) {
        out.Type = vaString;
        out.Str = AnsiString(1, static_cast<char>(v.Ord));
      } else if (Info->Kind == tkEnumeration) {
        out.Type = vaIdent;
        out.Str = GetEnumName(Info->Enum(), v.Ord);
        // Recognises a boolean property by the address of its enumeration table, and types the
        // value as True or False just as the parser would.
        if (Info->EnumType == &TEnumNames<bool>::Info) out.Type = v.Ord ? vaTrue : vaFalse;
      } else if (Info->Kind == tkSet) {
        out.Type = vaSet;
        const TEnumInfo* e = Info->Enum();
        // The reverse of the reader's mask: 5 has bits 0 and 2 set and yields the names of
        // elements 0 and 2.
        for (int i = 0; i < 64; ++i)
          if (static_cast<UInt64>(v.Ord) & (UInt64{1} << i)) out.Names.push_back(GetEnumName(e, i));
      } else if (Info->Idents && Info->Idents->IntToIdent(v.Ord, out.Str)) {
        // A value with a known identifier is written by that name, others as a number; the reader
        // accepts both.
        out.Type = vaIdent;
      } else {
        out.Type = vaInt32;
        out.Int = v.Ord;
      }
      break;
    }
    case tkFloat:
      if (Info->ReadOnly() || v.Float == Info->DefaultFloat) return;
      CheckFinite(v.Float, name);
      out.Type = vaExtended;
      out.Float = v.Float;
      break;
    case tkString:
      if (Info->ReadOnly() || v.Str == Info->DefaultStr) return;
      out.Type = vaString;
      out.Str = v.Str;
      break;
    case tkWString:
      if (Info->ReadOnly() || v.WStr == Info->DefaultWStr) return;
      out.Type = vaWString;
      out.WStr = v.WStr;
      break;
    case tkMethod: {
      // Only handlers of the root being written have names a reader can bind.
      if (Info->ReadOnly() || !v.Method.Assigned() || v.Method.Object != FLookupRoot) return;
      AnsiString handler = MethodName(v.Method);
      if (handler.empty()) return;
      out.Type = vaIdent;
      out.Str = handler;
      break;
    }
    case tkClass: {
      if (!v.Obj) return;
      auto* comp = dynamic_cast<TComponent*>(v.Obj);
      // A component is normally written as a reference by name. A subcomponent belongs to its
      // holder, so it falls through and has its own properties written under this one's name.
      if (comp && !comp->ComponentStyle().Contains(csSubComponent)) {
        if (Info->ReadOnly()) return;
        out.Type = vaIdent;
        out.Str = ReferenceName(comp);
        if (out.Str.empty()) return;
        break;
      }
      if (auto* coll = dynamic_cast<TCollection*>(v.Obj)) {
        // The collection's own published values come first ("Name.Value"),
        // then its items.
        WriteProperties(coll, name + ".", Out);
        if (coll->Count() == 0) return;
        std::vector<TDescValue> tmp;
        // WriteCollection appends to the innermost target, so a temporary list is put there to
        // catch the single value it produces.
        FTargets.push_back(&tmp);
        try {
          WriteCollection(coll);
        } catch (...) {
          FTargets.pop_back();
          throw;
        }
        FTargets.pop_back();
        out = std::move(tmp.front());
        break;
      }
      WriteProperties(v.Obj, name + ".", Out);
      return;
    }
    // An empty variant is not written, while Null is written as an identifier. The exact type is
    // not kept: a byte comes back as an integer, and a date or currency value as a double.
    case tkVariant: {
      if (Info->ReadOnly() || v.Var.IsEmpty()) return;
      switch (v.Var.Type()) {
        case varNull: out.Type = vaIdent; out.Str = "Null"; break;
        case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
        case varInt64:
          out.Type = vaInt32;
          out.Int = v.Var.AsInt64();
          break;
        case varSingle: case varDouble: case varCurrency: case varDate:
          out.Type = vaExtended;
          out.Float = v.Var.AsDouble();
          CheckFinite(out.Float, name);
          break;
        case varBoolean: out.Type = v.Var.AsBoolean() ? vaTrue : vaFalse; break;
        case varOleStr: out.Type = vaWString; out.WStr = v.Var.AsWideString(); break;
        case varString: out.Type = vaString; out.Str = v.Var.AsString(); break;
        default: throw EWriteError("Cannot store a variant of type " + VarTypeAsText(v.Var.Type()) + " in " + name);
      }
      break;
    }
    default:
      return;
  }
  Out.push_back({name, std::move(out), 0});
}

// Lets the callback write into a temporary list, so that its output can be checked before it joins
// the node. Without data, or outside WriteDefined, nothing happens.
void TWriter::DefineProperty(const AnsiString& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  if (!HasData || !WriteData || !FDefinedOut) return;
  std::vector<TDescProp>* out = FDefinedOut;
  AnsiString name = FDefinedPrefix + Name;
  std::vector<TDescValue> tmp;
  std::size_t depth = FTargets.size();
  FTargets.push_back(&tmp);
  try {
    WriteData(this);
  } catch (...) {
    FTargets.resize(depth);
    throw;
  }
  bool balanced = FTargets.size() == depth + 1;
  FTargets.resize(depth);
  // A property has one value in the text, so several values must be wrapped in a list, and a list
  // that was begun must also be ended.
  if (!balanced || tmp.size() != 1) throw EWriteError("Property " + name + " must write exactly one value");
  out->push_back({name, std::move(tmp.front()), 0});
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
  if (!HasData || !WriteData || !FDefinedOut) return;
  TMemoryStream ms;
  WriteData(&ms);
  TDescValue v;
  v.Type = vaBinary;
  v.Str.assign(static_cast<const char*>(ms.Memory()), static_cast<std::size_t>(ms.Size()));
  FDefinedOut->push_back({FDefinedPrefix + Name, std::move(v), 0});
}

void TWriter::Append(TDescValue V) {
  // The Write methods work only while a target is in place, that is, inside a DefineProperty
  // callback or a collection being written.
  if (FTargets.empty()) throw EWriteError("No property is being written");
  FTargets.back()->push_back(std::move(V));
}

void TWriter::WriteListBegin() {
  TDescValue v;
  v.Type = vaList;
  Append(std::move(v));
  // Points into the list value just appended. The pointer stays good because everything written
  // before WriteListEnd goes into this list, so the vector that holds it does not grow meanwhile.
  FTargets.push_back(&FTargets.back()->back().Items);
  FListTargets.push_back(FTargets.size());
}

void TWriter::WriteListEnd() {
  // The recorded depth makes sure that the innermost target really is a list. In a property's
  // callback the property's own target is at depth 1 and a first list at depth 2; a surplus
  // WriteListEnd finds no match and fails instead of removing the property's target.
  if (FListTargets.empty() || FListTargets.back() != FTargets.size()) throw EWriteError("No list to end");
  FListTargets.pop_back();
  FTargets.pop_back();
}

void TWriter::WriteInteger(Int64 Value) {
  TDescValue v;
  v.Type = vaInt32;
  // vaInt32 carries the full 64 bits, as it does in the parser, so large values need no type of
  // their own.
  v.Int = Value;
  Append(std::move(v));
}

void TWriter::WriteBoolean(bool Value) {
  TDescValue v;
  v.Type = Value ? vaTrue : vaFalse;
  Append(std::move(v));
}

void TWriter::WriteFloat(double Value) {
  TDescValue v;
  v.Type = vaExtended;
  v.Float = Value;
  Append(std::move(v));
}

void TWriter::WriteString(const AnsiString& Value) {
  TDescValue v;
  v.Type = vaString;
  v.Str = Value;
  Append(std::move(v));
}

void TWriter::WriteWideString(const WideString& Value) {
  TDescValue v;
  v.Type = vaWString;
  v.WStr = Value;
  Append(std::move(v));
}

void TWriter::WriteIdent(const AnsiString& Ident) {
  TDescValue v;
  // Sorts identifiers as the parser does, so a tree built here has the same value types as one
  // read from text.
  v.Type = SameText(Ident, "True") ? vaTrue : SameText(Ident, "False") ? vaFalse : SameText(Ident, "nil") ? vaNil : vaIdent;
  v.Str = Ident;
  Append(std::move(v));
}

void TWriter::WriteSet(const std::vector<AnsiString>& Names) {
  TDescValue v;
  v.Type = vaSet;
  v.Names = Names;
  Append(std::move(v));
}

void TWriter::WriteCollection(TCollection* Collection) {
  TDescValue v;
  v.Type = vaCollection;
  for (int i = 0; i < Collection->Count(); ++i) {
    TDescItem item;
    // The empty prefix makes names relative to the item, since each item has its own property
    // list.
    WriteProperties(Collection->Items(i), "", item.Props);
    v.CollItems.push_back(std::move(item));
  }
  Append(std::move(v));
}

void TWriter::WriteBinary(const void* Data, std::size_t Size) {
  TDescValue v;
  v.Type = vaBinary;
  v.Str.assign(static_cast<const char*>(Data), Size);
  Append(std::move(v));
}

// ---------------------------------------------------------------------------
// convenience

TComponent* ReadComponentFromText(const AnsiString& Text, TComponent* Root) {
  TReader reader(Text);
  return reader.ReadRootComponent(Root);
}

AnsiString WriteComponentToText(TComponent* Root) {
  TWriter writer;
  return writer.WriteRootComponent(Root);
}

TComponent* ReadComponentFromStream(TStream* Stream, TComponent* Root) {
  TReader reader(Stream);
  return reader.ReadRootComponent(Root);
}

void WriteComponentToStream(TStream* Stream, TComponent* Root) {
  AnsiString text = WriteComponentToText(Root);
  if (!text.empty()) Stream->WriteBuffer(text.data(), static_cast<LongInt>(text.size()));
}

namespace {

// The parsed form of each stored description read so far, with the text it
// was parsed from: every window of a class is built from the same text, so it
// is parsed once. The text is compared on each use, so a description stored
// anew under the same name is parsed again.
struct ParsedResource {
  AnsiString Text;
  std::shared_ptr<const TDescObject> Tree;
};

// Looks the tree up under the lock but parses outside it, so a long parse does not hold up other
// callers. Two of them may then parse the same text; the later result replaces the earlier one,
// and both trees stay valid through their shared pointers. Text that fails to parse is not stored.
std::shared_ptr<const TDescObject> ParsedResourceTree(const AnsiString& ResName, const TResourceData& Res) {
  static std::mutex guard;
  static std::unordered_map<AnsiString, ParsedResource> parsed;
  const std::string_view text(reinterpret_cast<const char*>(Res.Data), Res.Size);
  {
    std::lock_guard<std::mutex> lock(guard);
    auto it = parsed.find(ResName);
    if (it != parsed.end() && std::string_view(it->second.Text) == text) return it->second.Tree;
  }
  ParsedResource entry{AnsiString(text), nullptr};
  entry.Tree = ParseDescription(entry.Text);
  // Taken before the entry is moved into the map, which leaves the entry's own pointer empty.
  std::shared_ptr<const TDescObject> tree = entry.Tree;
  std::lock_guard<std::mutex> lock(guard);
  parsed[ResName] = std::move(entry);
  return tree;
}

}  // namespace

// Returns false only when no description of that name is stored. Errors in one that exists come
// out as exceptions.
bool ReadComponentRes(const AnsiString& ResName, TComponent* Instance) {
  TResourceData res = FindResourceData(RT_RCDATA, ResName);
  if (!res) return false;
  TReader reader(ParsedResourceTree(ResName, res));
  reader.ReadRootComponent(Instance);
  return true;
}

// Applies the stored descriptions of the instance's class and its ancestors, stopping before
// RootAncestor or TComponent. The result is true if at least one was found.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor) {
  std::vector<TClass> chain;
  for (TClass c = Instance->ClassType(); c && c != RootAncestor && c != TComponent::StaticClass(); c = c->Parent)
    chain.push_back(c);
  bool found = false;
  // The chain was collected from the instance's class upwards, so it is walked backwards to start
  // with the oldest ancestor. A descendant's 'inherited' blocks need the components its ancestor's
  // description created, and its values must come last to override them. Each description is a
  // complete read, with its own round of Loaded calls.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (ReadComponentRes((*it)->Name, Instance)) found = true;
  return found;
}
