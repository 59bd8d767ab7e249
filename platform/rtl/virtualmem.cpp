/*
 * Maps private anonymous pages and remembers each region's rounded length, since munmap needs a
 * length and a release supplies only the start. A region enters the map once mmap succeeds and
 * leaves it before munmap runs. One mutex guards both steps, so threads may share these calls.
 */
#include "platform/rtl/virtualmem.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace {

// The regions handed out, by start, with their mapped lengths: a release
// names only the start.
std::mutex regionsLock;
std::map<void*, std::size_t>& Regions() {
  static std::map<void*, std::size_t> regions;
  return regions;
}

}  // namespace

void* VirtualAlloc(void* Address, std::size_t Size, DWORD AllocationType, DWORD Protect) {
  if (Address || Size == 0 || AllocationType != (MEM_COMMIT | MEM_RESERVE)) return nullptr;
  int prot = 0;
  if (Protect == PAGE_READWRITE)
    prot = PROT_READ | PROT_WRITE;
  else if (Protect == PAGE_READONLY)
    prot = PROT_READ;
  else
    return nullptr;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Near SIZE_MAX the rounding below would wrap to a tiny length.
  if (Size > SIZE_MAX - page) return nullptr;
  // With 4096-byte pages, 5000 gives 9095 / 4096 = 2 pages, 8192 bytes.
  const std::size_t length = (Size + page - 1) / page * page;
  void* p = mmap(nullptr, length, prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  std::lock_guard<std::mutex> guard(regionsLock);
  Regions()[p] = length;
  return p;
}

BOOL VirtualFree(void* Address, std::size_t Size, DWORD FreeType) {
  if (!Address || Size != 0 || FreeType != MEM_RELEASE) return FALSE;
  std::size_t length = 0;
  {
    std::lock_guard<std::mutex> guard(regionsLock);
    auto it = Regions().find(Address);
    if (it == Regions().end()) return FALSE;
    length = it->second;
    // Erased before unmapping: afterwards another thread could be given the same address, and its
    // new entry would be lost.
    Regions().erase(it);
  }
  return munmap(Address, length) == 0 ? TRUE : FALSE;
}

void ReleaseFreeHeapPages() { malloc_trim(0); }
