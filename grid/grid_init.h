// Start-up and shut-down of the grid views and lookup editors. Part of the program's
// ordered initialisation list, after the editor framework.
#pragma once

// Idempotent: the second call does nothing until FinalizeGrid.
void InitGrid();
// Undoes InitGrid in reverse order.
void FinalizeGrid();
