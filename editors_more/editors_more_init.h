// Start-up and shut-down of the choice, date, numeric and image editors, the filter builder and the navigator. Part of the program's
// ordered initialisation list, after the editor framework.
#pragma once

// Idempotent: the second call does nothing until FinalizeEditorsMore.
void InitEditorsMore();
// Undoes InitEditorsMore in reverse order.
void FinalizeEditorsMore();
