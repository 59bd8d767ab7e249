// A form written to a window description, read into a fresh form that is
// shown, and written again gives the same components, line by line. The
// form's own lines (its name, place, size and active control, which the
// window manager and the activation set) are left out.
#pragma once
#include <functional>
#include <memory>

#include "platform/classes/filer.h"
#include "platform/controls/forms.h"

// The lines of Text from its first component on.
inline AnsiString ComponentLinesOf(const AnsiString& Text) {
  std::size_t At = Text.find("\n  object ");
  const std::size_t Inherited = Text.find("\n  inherited ");
  if (Inherited < At) At = Inherited;
  return At == AnsiString::npos ? AnsiString() : Text.substr(At + 1);
}

// Writes Form, reads what was written into a fresh form, shows it (Pump lets
// its windows be made and painted) and writes that again; returns both
// descriptions' component lines, the first written and the one written again.
inline std::pair<AnsiString, AnsiString> ShownRoundTrip(TComponent* Form, const std::function<void()>& Pump) {
  const AnsiString Written = WriteComponentToText(Form);
  std::unique_ptr<TComponent> Fresh(ReadComponentFromText(Written, nullptr));
  if (auto* F = dynamic_cast<TCustomForm*>(Fresh.get())) F->Show();
  Pump();
  const AnsiString Again = WriteComponentToText(Fresh.get());
  Fresh.reset();
  Pump();
  return {ComponentLinesOf(Written), ComponentLinesOf(Again)};
}
