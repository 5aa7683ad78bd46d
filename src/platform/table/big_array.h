#pragma once
// A large array in pages of its own, handed back to the system as soon as it is destroyed
// (the heap would keep big blocks and inflate the process for the rest of its run).
#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace tarnix::table {

template <typename T>
class BigArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  BigArray() = default;
  explicit BigArray(std::size_t count) : count_(count) {
    if (count == 0) return;
    void* pages =
        mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    // Small pages on purpose: where free memory is handed back to a host, a large page costs
    // several times as much to fault in per byte, and a thread writing alone pays it all.
    data_ = static_cast<T*>(pages);
  }
  ~BigArray() { release(); }
  BigArray(BigArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  BigArray& operator=(BigArray&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      count_ = std::exchange(other.count_, 0);
    }
    return *this;
  }

  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }

 private:
  std::size_t bytes() const { return count_ * sizeof(T); }
  void release() {
    if (data_) munmap(data_, bytes());
    data_ = nullptr;
    count_ = 0;
  }

  T* data_ = nullptr;
  std::size_t count_ = 0;
};

// A stretch of an Arena seen as `count` elements of T.
template <typename T>
using ArenaView = std::span<T>;

// Pages kept for work done again and again (the six indexes of a build): taking them a second
// time costs nothing, where fresh pages must each be faulted in and cleared by the system.
// A view's contents are whatever the last user left; it is valid until the next take().
class Arena {
 public:
  template <typename T>
  ArenaView<T> take(std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    reserve(count * sizeof(T));
    return {reinterpret_cast<T*>(pages_.data()), count};
  }
  // Makes room for `bytes` at once, so later takes of up to that much need no new pages.
  void reserve(std::size_t bytes) {
    if (bytes <= pages_.size()) return;
    pages_ = BigArray<unsigned char>();
    pages_ = BigArray<unsigned char>(bytes);
  }

 private:
  BigArray<unsigned char> pages_;
};

}  // namespace tarnix::table
