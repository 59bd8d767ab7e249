// The form the published-names census describes: its handler table has one
// handler that does nothing for every event type a published event has, so
// that a description can name a handler for any of them.
#pragma once
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/classes/typinfo.h"
#include "platform/controls/forms.h"

class TCensusForm : public TForm {
  PV_CLASS(TCensusForm, TForm)
 public:
  explicit TCensusForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  template <class R, class... A>
  R Ignore(A...) {
    if constexpr (!std::is_void_v<R>) return R();
  }
};

// The signature and name of each handler of the form.
std::vector<std::pair<const void*, AnsiString>>& CensusHandlerSignatures();

template <class E>
struct NoOpHandler;
template <class R, class... A>
struct NoOpHandler<TEvent<R(A...)>> {
  static void Add(THandlerBuilder<TCensusForm>& h, const char* Name) {
    h.Handler(Name, &TCensusForm::template Ignore<R, A...>);
    CensusHandlerSignatures().emplace_back(SignatureId<R(A...)>(), Name);
  }
};

// The handlers, in two units (the in-place editors' headers and the editor
// framework's cannot be included together).
void AddCensusHandlers(THandlerBuilder<TCensusForm>& h);
void AddKxCensusHandlers(THandlerBuilder<TCensusForm>& h);
