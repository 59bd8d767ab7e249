// The census form's no-op handlers for the event types of the in-place editors
// and the inspector (their headers and the editor framework's cannot share a unit).
#include "main/tests/censusform.h"

#include "inplace/kxblob.h"
#include "inplace/kxbuttonedit.h"
#include "inplace/kxcalc.h"
#include "inplace/kxcntner.h"
#include "inplace/kxdate.h"
#include "inplace/kxdropdown.h"
#include "inplace/kxgraphic.h"
#include "inplace/kxlookup.h"
#include "inplace/kxpopupedit.h"
#include "inplace/kxstyles.h"
#include "inspector/kxinspector.h"
#include "inspector/kxinspkinds.h"

// Each Add takes the return and parameter types out of the event type, registers the matching
// instance of TCensusForm::Ignore under the given name, and appends the signature's id with that
// name to CensusHandlerSignatures. The list is appended to without a check for duplicates, so a
// second call would enter every name again.
void AddKxCensusHandlers(THandlerBuilder<TCensusForm>& h) {
  NoOpHandler<TkxBlobAssignPictureEvent>::Add(h, "TkxBlobAssignPictureEvent");
  NoOpHandler<TkxBlobGetGraphicClassEvent>::Add(h, "TkxBlobGetGraphicClassEvent");
  NoOpHandler<TkxEditButtonClickEvent>::Add(h, "TkxEditButtonClickEvent");
  NoOpHandler<TkxCalcButtonEvent>::Add(h, "TkxCalcButtonEvent");
  // The name is a plain string that the compiler cannot compare with the type beside it, so the
  // two must be kept the same by hand.
  NoOpHandler<TkxEditValidateEvent>::Add(h, "TkxEditValidateEvent");
  NoOpHandler<TkxDateValidateInput>::Add(h, "TkxDateValidateInput");
  NoOpHandler<TkxHostCloseUpEvent>::Add(h, "TkxHostCloseUpEvent");
  NoOpHandler<TkxGraphicEditAssignPictureEvent>::Add(h, "TkxGraphicEditAssignPictureEvent");
  NoOpHandler<TkxGraphicEditGetGraphicClassEvent>::Add(h, "TkxGraphicEditGetGraphicClassEvent");
  NoOpHandler<TkxToolBarButtonClickEvent>::Add(h, "TkxToolBarButtonClickEvent");
  NoOpHandler<TkxLookupCloseUpEvent>::Add(h, "TkxLookupCloseUpEvent");
  // A parameter an event passes by reference stays a reference in Ignore, which never touches it,
  // so the caller's value stands. For an event that returns a value, Ignore gives R(), which is
  // false for bool.
  NoOpHandler<TkxPopupEditCloseQueryEvent>::Add(h, "TkxPopupEditCloseQueryEvent");
  NoOpHandler<TkxPopupEditCloseUpEvent>::Add(h, "TkxPopupEditCloseUpEvent");
  NoOpHandler<TkxPopupEditPopupEvent>::Add(h, "TkxPopupEditPopupEvent");
  NoOpHandler<TkxStyleChangedEvent>::Add(h, "TkxStyleChangedEvent");
  NoOpHandler<TkxInspectorChangeNodeEvent>::Add(h, "TkxInspectorChangeNodeEvent");
  NoOpHandler<TkxInspectorRowDrawValue>::Add(h, "TkxInspectorRowDrawValue");
  NoOpHandler<TkxInspectorEditingEvent>::Add(h, "TkxInspectorEditingEvent");
  NoOpHandler<TkxInspectorEditedEvent>::Add(h, "TkxInspectorEditedEvent");
  NoOpHandler<TkxInspectorGetEditColor>::Add(h, "TkxInspectorGetEditColor");
  NoOpHandler<TkxInspectorGetEditFont>::Add(h, "TkxInspectorGetEditFont");
  NoOpHandler<TkxToggleEvent>::Add(h, "TkxToggleEvent");
  NoOpHandler<TkxInspectorPickColumnCloseUp>::Add(h, "TkxInspectorPickColumnCloseUp");
  NoOpHandler<TkxInspectorImageColumnCloseUp>::Add(h, "TkxInspectorImageColumnCloseUp");
  NoOpHandler<TkxInspectorBlobRowAssignPictureEvent>::Add(h, "TkxInspectorBlobRowAssignPictureEvent");
  // Only a type that is a TEvent of a function signature matches NoOpHandler's definition; a line
  // for any other type does not compile.
  NoOpHandler<TkxInspectorBlobRowGetGraphicClassEvent>::Add(h, "TkxInspectorBlobRowGetGraphicClassEvent");
}
