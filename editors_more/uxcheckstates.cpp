/*
 * Converts between a list of check states and the single Variant that stores them, in the format
 * the caller names. uxCheckStatesToValue builds the value, and uxValueToCheckStates sizes the
 * states to the item count, passes the value to the decoder for the format and reports whether it
 * was valid. The caption and index formats share one layout: the grayed items, then a semicolon
 * and the checked items if there are any. Unchecked items are not written, so decoding starts from
 * all unchecked.
 */
#include "editors_more/uxcheckstates.h"

#include <algorithm>

#include "data/uxvariants.h"
#include "framework/uxclasses.h"
#include "platform/rtl/strings.h"


namespace {

AnsiString JoinIndices(const TuxCheckStates& States, TuxCheckBoxState Which) {
  AnsiString S;
  for (size_t I = 0; I < States.size(); ++I)
    if (States[I] == Which) {
      if (!S.empty()) S += ",";
      S += IntToStr(int(I));
    }
  return S;
}

// Each caption is preceded by its length, so it may itself contain colons or semicolons. Grayed
// "Red" and checked "Blue" give "3:Red;4:Blue".
AnsiString JoinCaptions(const TuxCheckStates& States, IuxCheckCaptionSource* Items, TuxCheckBoxState Which) {
  AnsiString S;
  for (size_t I = 0; I < States.size(); ++I)
    if (States[I] == Which) {
      const AnsiString C = Items ? Items->GetCaption(int(I)) : AnsiString();
      S += IntToStr(int(C.size())) + ":" + C;
    }
  return S;
}

bool HasChecked(const TuxCheckStates& States) {
  return std::find(States.begin(), States.end(), cbsChecked) != States.end();
}

struct TCaptionEntry {
  AnsiString Caption;
  bool Checked;
};

// Parses the whole text into entries first, then matches them to the items by caption, ignoring
// case, so the order of the items may differ from that in the text.
bool DecodeCaptions(const AnsiString& T, TuxCheckStates& States, IuxCheckCaptionSource* Items) {
  std::vector<TCaptionEntry> List;
  bool CheckedPart = false;
  size_t Pos = 0;
  while (Pos < T.size()) {
    if (T[Pos] == ';' && !CheckedPart) {
      CheckedPart = true;
      ++Pos;
      // A semicolon at the very end is accepted as an empty checked part.
      if (Pos >= T.size()) break;
    }
    int N = 0;
    if (!uxReadCheckStatesNumber(T, Pos, N)) return false;
    if (Pos >= T.size() || T[Pos] != ':') return false;
    ++Pos;
    // Pos is at most T.size() here, so the subtraction cannot wrap.
    if (size_t(N) > T.size() - Pos) return false;  // the length must fit the text
    List.push_back({T.substr(Pos, size_t(N)), CheckedPart});
    Pos += size_t(N);
  }
  std::stable_sort(List.begin(), List.end(), [](const TCaptionEntry& A, const TCaptionEntry& B) {
    return AnsiCompareText(A.Caption, B.Caption) < 0;
  });
  for (size_t I = 0; I < States.size(); ++I) {
    const AnsiString C = Items->GetCaption(int(I));
    auto It = std::find_if(List.begin(), List.end(),
                           [&](const TCaptionEntry& E) { return AnsiSameText(E.Caption, C); });
    if (It == List.end()) {
      States[I] = cbsUnchecked;
    } else {
      States[I] = It->Checked ? cbsChecked : cbsGrayed;
      // An entry serves one item only, so two items with the same caption need two entries.
      List.erase(It);
    }
  }
  return List.empty();  // a caption that matches no item spoils the value
}

bool DecodeIndices(const AnsiString& T, TuxCheckStates& States) {
  bool CheckedPart = false;
  size_t Pos = 0;
  while (Pos < T.size()) {
    if (T[Pos] == ';' && !CheckedPart) {
      CheckedPart = true;
      ++Pos;
      if (Pos >= T.size()) break;
    }
    int N = 0;
    if (!uxReadCheckStatesNumber(T, Pos, N)) return false;
    // One index beyond the items spoils the whole value.
    if (size_t(N) >= States.size()) return false;
    States[size_t(N)] = CheckedPart ? cbsChecked : cbsGrayed;
    if (Pos < T.size() && T[Pos] == ',') ++Pos;
  }
  return true;
}

bool DecodeInteger(const Variant& Value, TuxCheckStates& States) {
  Int64 Bits = 0;
  if (VarIsNull(Value)) {
    Bits = 0;
  } else if (VarIsStr(Value)) {
    if (!TryStrToInt64(VarToStr(Value), Bits)) return false;
  } else if (uxVarIsNumber(Value) || VarType(Value) == varDate) {
    try {
      Bits = Value.AsInt64();
    } catch (const Exception&) {
      return false;
    }
  } else {
    return false;
  }
  const size_t N = std::min<size_t>(States.size(), uxMaxIntegerCheckStates);
  // The unsigned shift keeps the sign bit usable as the state of item 63. A value of 5 checks
  // items 0 and 2.
  for (size_t I = 0; I < N; ++I) States[I] = (UInt64(Bits) >> I) & 1 ? cbsChecked : cbsUnchecked;
  return true;
}

bool DecodeStatesString(const AnsiString& T, TuxCheckStates& States) {
  // A shorter text leaves the remaining items unchecked; characters beyond the last item are
  // ignored.
  const size_t N = std::min(T.size(), States.size());
  for (size_t I = 0; I < N; ++I) {
    if (T[I] < '0' || T[I] > '2') return false;
    States[I] = TuxCheckBoxState(T[I] - '0');
  }
  return true;
}

}  // namespace

// Reads decimal digits at Pos and leaves Pos on the first character after them. On failure Number
// is unchanged, but Pos may have moved.
bool uxReadCheckStatesNumber(const AnsiString& Text, size_t& Pos, int& Number) {
  if (Pos >= Text.size() || Text[Pos] < '0' || Text[Pos] > '9') return false;
  Int64 N = 0;
  while (Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9') {
    N = N * 10 + (Text[Pos] - '0');
    // Testing after each digit keeps N far from overflowing Int64, however long the digits run.
    if (N > 2147483647) return false;
    ++Pos;
  }
  Number = int(N);
  return true;
}

void uxCheckStatesToValue(const TuxCheckStates& States, IuxCheckCaptionSource* Items,
                          TuxCheckStatesValueFormat Format, Variant& Value) {
  Value = Variant();
  switch (Format) {
    case cvfCaptions:
    case cvfIndices: {
      const bool Captions = Format == cvfCaptions;
      AnsiString S = Captions ? JoinCaptions(States, Items, cbsGrayed) : JoinIndices(States, cbsGrayed);
      // With item 0 grayed and items 1 and 3 checked, the index format gives "0;1,3"; with nothing
      // grayed it starts with the semicolon.
      if (HasChecked(States))
        S += ";" + (Captions ? JoinCaptions(States, Items, cbsChecked) : JoinIndices(States, cbsChecked));
      Value = Variant(S);
      break;
    }
    case cvfInteger: {
      // Only the first 64 items have a bit; later items are left out.
      UInt64 Bits = 0;
      const size_t N = std::min<size_t>(States.size(), uxMaxIntegerCheckStates);
      // Runs from the last item down so that item 0 ends in the lowest bit. Grayed counts as 0 and
      // is lost in this format.
      for (size_t I = N; I-- > 0;) Bits = (Bits << 1) | (States[I] == cbsChecked ? 1u : 0u);
      Value = Variant(static_cast<long long>(Bits));
      break;
    }
    case cvfStatesString: {
      AnsiString S;
      for (TuxCheckBoxState St : States) S += char('0' + int(St));
      Value = Variant(S);
      break;
    }
  }
}

bool uxValueToCheckStates(const Variant& Value, IuxCheckCaptionSource* Items, TuxCheckStatesValueFormat Format,
                          TuxCheckStates& States) {
  States.assign(Items ? size_t(std::max(0, Items->GetCount())) : 0u, cbsUnchecked);
  bool Ok;
  // Integer comes before the string test because its decoder also takes numbers and dates.
  if (Format == cvfInteger) {
    Ok = DecodeInteger(Value, States);
  } else if (!VarIsNull(Value) && !VarIsStr(Value)) {
    Ok = false;
  } else {
    const AnsiString T = VarIsNull(Value) ? AnsiString() : VarToStr(Value);
    switch (Format) {
      case cvfCaptions: Ok = T.empty() || DecodeCaptions(T, States, Items); break;
      case cvfIndices: Ok = DecodeIndices(T, States); break;
      default: Ok = DecodeStatesString(T, States); break;
    }
  }
  // A decoder may fail after setting some states, so these are cleared again.
  if (!Ok) States.assign(States.size(), cbsUnchecked);
  return Ok;
}
