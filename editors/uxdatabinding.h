// The plain data binding of the stand-alone list controls: no data source,
// everything as the base binding answers it.
#pragma once

#include "data/uxdatautils.h"

class TuxDataBinding : public TuxCustomDataBinding {
  PV_CLASS(TuxDataBinding, TuxCustomDataBinding)
 public:
  using TuxCustomDataBinding::TuxCustomDataBinding;
};
using TuxDataBindingClass = TuxDataBinding* (*)(TComponent* Owner, TComponent* DataComponent);
