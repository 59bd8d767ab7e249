// The host of the inspector's rows (apart: the inspector's in-place editors
// and the editors library name their kinds alike).
#include "inspector/kxdbinsp.h"
#include "main/tests/windowvalueshosts.h"

// A row of the data-aware inspector (the only inspector that holds rows),
// with the rows designed rather than made from the fields.
TWindowValueHost InspectorRowHost() {
  return {"TkxInspectorRow", [](TForm* F, TClass C, const TWindowValueSet& Set) {
            auto* I = Named<TkxDBInspector>(F, "Inspector1");
            I->SetDefaultFields(false);
            TComponent* R = MadeAs(F, C, Set);
            R->SetParentComponent(I);
            return R;
          }};
}
