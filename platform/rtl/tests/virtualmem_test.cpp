// Regions from VirtualAlloc: zero-filled, writable, and resident memory
// given back to the system when released; wrong uses refused.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/rtl/virtualmem.h"

namespace {

// The process's resident memory, heap included (unused in a sanitized build,
// which skips the test that reads it).
[[maybe_unused]] double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The pages of [P, P + Size) the system keeps resident for the region, and
// those no longer mapped at all. Counted on the region itself, not on the
// process, so that what a sanitizer keeps beside it does not count.
struct TPages {
  std::size_t Resident = 0, Unmapped = 0;
};
TPages PagesOf(const void* P, std::size_t Size) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  TPages r;
  unsigned char in = 0;
  for (std::size_t off = 0; off < Size; off += page) {
    void* at = const_cast<char*>(static_cast<const char*>(P) + off);
    if (mincore(at, page, &in) != 0) r.Unmapped += errno == ENOMEM;
    else r.Resident += in & 1;
  }
  return r;
}

// 64 MiB written through: resident while held, every page unmapped once released.
TEST(VirtualMemory, ARegionIsZeroedAndGivenBackWhole) {
  constexpr std::size_t kSize = 64u << 20;
  const std::size_t pages = kSize / static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[kSize - 1], 0);
  std::memset(p, 0x5A, kSize);
  EXPECT_EQ(p[kSize / 2], 0x5A);
  const TPages held = PagesOf(p, kSize);
  EXPECT_EQ(held.Unmapped, 0u);
  EXPECT_EQ(held.Resident, pages);
  EXPECT_EQ(VirtualFree(p, 0, MEM_RELEASE), TRUE);
  const TPages freed = PagesOf(p, kSize);
  EXPECT_EQ(freed.Resident, 0u);
  EXPECT_EQ(freed.Unmapped, pages);
}

// 64 MiB of small blocks freed while a block after them stays: the heap
// keeps the pages until told to give them back.
TEST(VirtualMemory, FreedSmallBlocksAreGivenBackWhenAsked) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
#else
  constexpr std::size_t kBlock = 256, kCount = (64u << 20) / kBlock;
  std::vector<char*> blocks(kCount);
  for (char*& b : blocks) {
    b = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(b, nullptr);
    std::memset(b, 0x5A, kBlock);
  }
  char* last = static_cast<char*>(std::malloc(kBlock));  // holds the heap's end in place
  ASSERT_NE(last, nullptr);
  const double held = ResidentMiB();
  for (char* b : blocks) std::free(b);
  ReleaseFreeHeapPages();
  EXPECT_GT(held - ResidentMiB(), 48.0);
  std::free(last);
#endif
}

TEST(VirtualMemory, WrongUsesAreRefused) {
  void* held = VirtualAlloc(nullptr, 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(held, nullptr);
  const struct {
    const char* Name;
    void* Address;
    std::size_t Size;
    DWORD Type, Protect;
  } Allocs[] = {
      {"an address asked for", held, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE},
      {"no size", nullptr, 0, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE},
      {"reserve only", nullptr, 4096, MEM_RESERVE, PAGE_READWRITE},
      {"no access", nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS},
      {"more than the address space", nullptr, SIZE_MAX, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE},
  };
  for (const auto& K : Allocs) {
    SCOPED_TRACE(K.Name);
    EXPECT_EQ(VirtualAlloc(K.Address, K.Size, K.Type, K.Protect), nullptr);
  }
  int local = 0;
  EXPECT_EQ(VirtualFree(&local, 0, MEM_RELEASE), FALSE) << "not a region";
  EXPECT_EQ(VirtualFree(static_cast<char*>(held) + 1, 0, MEM_RELEASE), FALSE) << "inside a region";
  EXPECT_EQ(VirtualFree(held, 4096, MEM_RELEASE), FALSE) << "a size with a release";
  EXPECT_EQ(VirtualFree(held, 0, MEM_DECOMMIT), FALSE) << "decommit";
  EXPECT_EQ(VirtualFree(held, 0, MEM_RELEASE), TRUE);
  EXPECT_EQ(VirtualFree(held, 0, MEM_RELEASE), FALSE) << "released twice";
}

}  // namespace
