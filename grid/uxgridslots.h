// One pointer slot for each row of a view, nil until an object is made for
// the row. A view makes objects only for the rows it shows, so the slots are
// kept in pages made on the first store into them: a list of a million rows
// of which a page is shown holds a few pages, not a million nil pointers.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class TuxGridRowSlots {
 public:
  int Count() const { return FCount; }
  // The object of row Index (0 <= Index < Count()), or nil.
  T* Get(int Index) const {
    const auto& Page = FPages[static_cast<std::size_t>(Index) >> kShift];
    return Page ? Page[static_cast<std::size_t>(Index) & kMask] : nullptr;
  }
  // The slot of row Index (0 <= Index < Count()), its page made if need be.
  T*& Slot(int Index) {
    auto& Page = FPages[static_cast<std::size_t>(Index) >> kShift];
    if (!Page) Page.reset(new T*[kPageSize]());
    return Page[static_cast<std::size_t>(Index) & kMask];
  }
  // Count slots, all nil. The objects held are not freed.
  void Reset(int Count) {
    FPages.clear();
    FCount = 0;
    Grow(Count);
  }
  // At least Count slots; those added are nil.
  void Grow(int Count) {
    if (Count <= FCount) return;
    FCount = Count;
    FPages.resize((static_cast<std::size_t>(Count) + kPageSize - 1) >> kShift);
  }
  void Swap(TuxGridRowSlots& Other) {
    FPages.swap(Other.FPages);
    std::swap(FCount, Other.FCount);
  }
  // The first object, in row order, for which Pred holds; nil when none does.
  // Pred may make objects for other rows: pages are looked up afresh.
  template <class F>
  T* FindIf(F Pred) const {
    for (std::size_t P = 0; P < FPages.size(); ++P)
      for (std::size_t I = 0; I < kPageSize; ++I) {
        if (!FPages[P]) break;
        if (T* Item = FPages[P][I])
          if (Pred(Item)) return Item;
      }
    return nullptr;
  }
  // Calls Fn for each object in row order.
  template <class F>
  void ForEach(F Fn) const {
    FindIf([&](T* Item) {
      Fn(Item);
      return false;
    });
  }

 private:
  static constexpr std::size_t kShift = 8;
  static constexpr std::size_t kPageSize = std::size_t(1) << kShift;
  static constexpr std::size_t kMask = kPageSize - 1;
  std::vector<std::unique_ptr<T*[]>> FPages;
  int FCount = 0;
};
