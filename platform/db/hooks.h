// Hooks that the control library fills at start-up, since this layer sits below it.
#pragma once

class TBasicAction;
class TComponent;
class TObject;

// Focuses the control that shows a field; true when it took the focus.
using FocusFieldControlHook = bool (*)(TComponent* Control);
FocusFieldControlHook& FieldControlFocusHook();

// Executes (Execute true) or updates Action on Target when the action handles
// that target; true when it did.
using DataLinkActionHook = bool (*)(TBasicAction* Action, TObject* Target, bool Execute);
DataLinkActionHook& DataLinkActionHandler();
