// Regions from VirtualAlloc: zero-filled, writable, and resident memory
// given back to the system when released; wrong uses refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/rtl/virtualmem.h"

namespace {

double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// 64 MiB written through: resident while held, gone once released.
TEST(VirtualMemory, ARegionIsZeroedAndGivenBackWhole) {
  constexpr std::size_t kSize = 64u << 20;
  const double before = ResidentMiB();
  auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[kSize - 1], 0);
  std::memset(p, 0x5A, kSize);
  EXPECT_EQ(p[kSize / 2], 0x5A);
  EXPECT_GT(ResidentMiB() - before, 60.0);
  EXPECT_EQ(VirtualFree(p, 0, MEM_RELEASE), TRUE);
  EXPECT_LT(ResidentMiB() - before, 8.0);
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
