#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace ulmora::plugins {

// Objects the host keeps alive for the page, known to it by a number (`rid`).
class ResourceTable {
 public:
  template <typename T>
  std::uint32_t add(std::shared_ptr<T> object) {
    std::lock_guard lock(mutex_);
    std::uint32_t rid = next_++;
    entries_.emplace(rid, Entry{std::type_index(typeid(T)), std::move(object)});
    return rid;
  }

  // The object under `rid` if it is a T, else nullptr.
  template <typename T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(rid);
    if (it == entries_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(it->second.object);
  }

  bool close(std::uint32_t rid) {
    std::lock_guard lock(mutex_);
    return entries_.erase(rid) != 0;
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<void> object;
  };
  mutable std::mutex mutex_;
  std::map<std::uint32_t, Entry> entries_;
  std::uint32_t next_ = 1;
};

}  // namespace ulmora::plugins
