#include "editors/editors_init.h"

#include "editors/uxbutton.h"

void InitEditors() { uxInitButtons(); }
