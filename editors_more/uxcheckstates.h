// The check states of a whole list of items packed into one value and back:
// the captions of the grayed and the checked items, their indices, a bit
// field of the checked ones, or one character per item. A list knows the
// items only through a caption source.
#pragma once

#include <vector>

#include "editors/uxediterrors.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/variants.h"

enum TuxCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };
PV_ENUM_NAMES(TuxCheckBoxState, "cbsUnchecked cbsChecked cbsGrayed")

using TuxCheckStates = std::vector<TuxCheckBoxState>;

enum TuxCheckStatesValueFormat { cvfCaptions, cvfIndices, cvfInteger, cvfStatesString };
PV_ENUM_NAMES(TuxCheckStatesValueFormat, "cvfCaptions cvfIndices cvfInteger cvfStatesString")

// What a list of check items tells the codec.
class IuxCheckCaptionSource {
 public:
  virtual ~IuxCheckCaptionSource() = default;
  virtual AnsiString GetCaption(int Index) = 0;
  virtual int GetCount() = 0;
};

// Raised when states cannot be written in a format without losing some.
PV_DECLARE_EXCEPTION(EuxCheckStatesError, EuxEditError)

// The number of items whose check the integer format holds.
constexpr int uxMaxIntegerCheckStates = 64;

// Value becomes the states in Format (captions from Items for cvfCaptions
// only). The integer format holds the first 64 items; later ones are left out.
void uxCheckStatesToValue(const TuxCheckStates& States, IuxCheckCaptionSource* Items,
                          TuxCheckStatesValueFormat Format, Variant& Value);
// States gets Items' count of entries, decoded from Value; on a value that is
// not valid in Format every state is cbsUnchecked and the result is false.
bool uxValueToCheckStates(const Variant& Value, IuxCheckCaptionSource* Items, TuxCheckStatesValueFormat Format,
                          TuxCheckStates& States);
// Reads one or more decimal digits at Pos (0-based) and moves Pos past
// them; false when there is no digit or the number exceeds 2147483647.
bool uxReadCheckStatesNumber(const AnsiString& Text, size_t& Pos, int& Number);
