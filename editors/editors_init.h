// Start-up of the editor library: part of the program's ordered
// initialisation list, after the framework and the data layer.
#pragma once

// Registers the editor classes with their published properties. Idempotent.
void InitEditors();
