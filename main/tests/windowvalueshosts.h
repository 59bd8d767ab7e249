// Building the classes of the component libraries that live inside a host
// control, for the check of their published values.
#pragma once
#include <functional>
#include <vector>

#include "editors/tests/publishedwindow.h"

using TWindowValueSet = std::function<void(TComponent*)>;

// C made in code on F with the form as its owner, named C1 and given Set.
inline TComponent* MadeAs(TForm* F, TClass C, const TWindowValueSet& Set) {
  auto* S = static_cast<TComponent*>(CreateObject(C, F));
  S->SetName("C1");
  if (Set) Set(S);
  return S;
}

// A component of class T on F named Name (a control parented to F when
// Parented: a dock panel is placed by docking it instead).
template <class T>
T* Named(TForm* F, const char* Name, bool Parented = true) {
  auto* S = static_cast<T*>(CreateObject(T::StaticClass(), F));
  S->SetName(Name);
  if (auto* W = dynamic_cast<TControl*>(S); W && Parented) W->SetParent(F);
  return S;
}

// A row of the data-aware inspector in its inspector.
TWindowValueHost InspectorRowHost();

// Every host: the inspector's, the bars', the page control's, the grid's and
// the docking library's.
const std::vector<TWindowValueHost>& WindowValueHosts();
