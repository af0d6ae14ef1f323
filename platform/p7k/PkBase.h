// Root of the kernel's objects: the reference-counted item and the pointer
// arrays the kernel hands objects in.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/p7k/PkDefs.h"

/// Base of every object that can be written to a kernel object stream. A
/// registrable object is written once per stream; later writes of the same
/// object refer back to it. The writer registers every object it meets, so
/// the flag only records the caller's wish.
class TapeBase {
 public:
  virtual ~TapeBase() = default;
  void SetRegistrable(bool on = true) { registrable_ = on; }
  bool IsRegistrable() const { return registrable_; }

 private:
  bool registrable_ = false;
};

/// A reference-counted kernel object. A new object has the use count 0.
/// `AddRef` raises the count, `DecRef` lowers it without freeing, `Release`
/// frees an object whose count is 0 and otherwise lowers the count. Counts
/// are atomic: objects may be shared between threads, their contents are not
/// locked.
class PkRefItem : public TapeBase {
 public:
  PkRefItem() = default;
  PkRefItem(const PkRefItem&) : TapeBase() {}
  PkRefItem& operator=(const PkRefItem&) { return *this; }
  ~PkRefItem() override = default;

  int AddRef() const { return ++useCount_; }
  int DecRef() const { return --useCount_; }
  /// Frees the object when its count is 0, else lowers the count. Returns the
  /// count left (0 when freed).
  int Release() const;
  int GetUseCount() const { return useCount_.load(); }
  virtual PkeRefType RefType() const { return rt_RefItem; }

  /// Lowers the count of an object held by an owner and frees it when the
  /// count reaches 0. For owners inside the kernel.
  static void DropRef(const PkRefItem* item);

 private:
  mutable std::atomic<int> useCount_{0};
};

namespace pk_detail {
template <class T>
void DestroyOwned(T* p) {
  if (!p) return;
  if constexpr (std::is_base_of_v<PkRefItem, std::remove_cv_t<T>>) {
    // A counted object still held elsewhere is left to its holders.
    if (p->GetUseCount() <= 0) delete p;
  } else {
    delete p;
  }
}
}  // namespace pk_detail

/// An array of pointers that does not own them. Emptying it only sets its
/// count to zero.
template <class T>
class RPArray {
 public:
  RPArray() = default;
  explicit RPArray(std::size_t reserve, std::size_t /*delta*/ = 1) { items_.reserve(reserve); }
  RPArray(std::initializer_list<T*> items) : items_(items) {}

  std::size_t Count() const { return items_.size(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  ptrdiff_t MaxIndex() const { return static_cast<ptrdiff_t>(items_.size()) - 1; }
  void Add(T* p) { items_.push_back(p); }
  void push_back(T* p) { items_.push_back(p); }
  void AddArray(const RPArray& other) { items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }
  void Insert(std::size_t index, T* p) { items_.insert(items_.begin() + static_cast<ptrdiff_t>(std::min(index, items_.size())), p); }
  T* operator[](std::size_t i) const { return items_[i]; }
  T*& operator[](std::size_t i) { return items_[i]; }
  T* GetLast() const { return items_.empty() ? nullptr : items_.back(); }
  /// Index of the pointer, or -1.
  ptrdiff_t FindIt(const T* p) const {
    auto it = std::find(items_.begin(), items_.end(), p);
    return it == items_.end() ? -1 : it - items_.begin();
  }
  bool IsExist(const T* p) const { return FindIt(p) >= 0; }
  /// Removes the entry at `i` (the object is not touched).
  void DetachInd(std::size_t i) { if (i < items_.size()) items_.erase(items_.begin() + static_cast<ptrdiff_t>(i)); }
  void RemoveInd(std::size_t i) { DetachInd(i); }
  void Reserve(std::size_t n) { items_.reserve(n); }
  void clear() { items_.clear(); }
  void Flush() { items_.clear(); }
  void HardFlush() { items_.clear(); items_.shrink_to_fit(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  const std::vector<T*>& Items() const { return items_; }

 private:
  std::vector<T*> items_;
};

/// An array of pointers that owns them: removing an entry or destroying the
/// array deletes the object (a counted object only when nobody else holds it,
/// its use count being 0). With `owns` false it behaves as `RPArray`.
template <class T>
class PArray {
 public:
  PArray() = default;
  explicit PArray(std::size_t reserve, std::size_t /*delta*/ = 1, bool owns = true) : owns_(owns) {
    items_.reserve(reserve);
  }
  PArray(const PArray&) = delete;
  PArray& operator=(const PArray&) = delete;
  PArray(PArray&& o) noexcept : items_(std::move(o.items_)), owns_(o.owns_) { o.items_.clear(); }
  ~PArray() { Flush(); }

  bool OwnsElem() const { return owns_; }
  void OwnsElem(bool owns) { owns_ = owns; }
  std::size_t Count() const { return items_.size(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void Add(T* p) { items_.push_back(p); }
  void push_back(T* p) { items_.push_back(p); }
  T* operator[](std::size_t i) const { return items_[i]; }
  T* GetLast() const { return items_.empty() ? nullptr : items_.back(); }
  ptrdiff_t FindIt(const T* p) const {
    auto it = std::find(items_.begin(), items_.end(), p);
    return it == items_.end() ? -1 : it - items_.begin();
  }
  /// Removes the entry at `i` and deletes its object (when owning).
  void RemoveInd(std::size_t i) {
    if (i >= items_.size()) return;
    T* p = items_[i];
    items_.erase(items_.begin() + static_cast<ptrdiff_t>(i));
    if (owns_) pk_detail::DestroyOwned(p);
  }
  /// Removes the entry at `i` and gives its object to the caller.
  T* DetachInd(std::size_t i) {
    if (i >= items_.size()) return nullptr;
    T* p = items_[i];
    items_.erase(items_.begin() + static_cast<ptrdiff_t>(i));
    return p;
  }
  void Reserve(std::size_t n) { items_.reserve(n); }
  /// Empties the array, deleting the objects when owning.
  void Flush() {
    std::vector<T*> items;
    items.swap(items_);
    if (owns_)
      for (T* p : items) pk_detail::DestroyOwned(p);
  }
  void clear() { Flush(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<T*>& Items() const { return items_; }

 private:
  std::vector<T*> items_;
  bool owns_ = true;
};

/// An array of values.
template <class T>
class SArray {
 public:
  SArray() = default;
  explicit SArray(std::size_t reserve, std::size_t /*delta*/ = 1) { items_.reserve(reserve); }
  std::size_t Count() const { return items_.size(); }
  std::size_t size() const { return items_.size(); }
  void Add(const T& v) { items_.push_back(v); }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T& operator[](std::size_t i) { return items_[i]; }
  void Reserve(std::size_t n) { items_.reserve(n); }
  void clear() { items_.clear(); }
  void Flush() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
};
