// Pages straight from the system: a region reserved and committed at once,
// zero-filled, and given back whole when released, whatever the heap keeps.
#pragma once
#include <cstddef>

#include "platform/rtl/wintypes.h"

constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_RESERVE = 0x2000;
constexpr DWORD MEM_DECOMMIT = 0x4000;
constexpr DWORD MEM_RELEASE = 0x8000;
constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

// A new region of Size bytes (rounded up to whole pages) with AllocationType
// MEM_COMMIT | MEM_RESERVE and Protect PAGE_READWRITE or PAGE_READONLY; Address
// must be nullptr. nullptr when the system has no room or for any other use.
void* VirtualAlloc(void* Address, std::size_t Size, DWORD AllocationType, DWORD Protect);
// Releases the whole region at Address (FreeType MEM_RELEASE, Size 0); FALSE
// for an address that is not the start of a region of VirtualAlloc.
BOOL VirtualFree(void* Address, std::size_t Size, DWORD FreeType);

// Gives the system back the free pages the heap keeps after large lists of
// small blocks were freed (it returns only the memory at its end by itself).
// Costs a walk over the heap's free blocks: for use after work on many
// records, not in a loop.
void ReleaseFreeHeapPages();
