// An optional part of a record kept on the heap. A page item's rarely set
// parts (export options, animation, text wrap, a form field) would
// otherwise make every item, and every slot of a growing list of items,
// several times larger than most items need. Reads like std::optional;
// a copy copies the value. Unlike an optional, a box moved from is empty:
// its value went with the move, which stays free of allocation and
// noexcept, so that a growing list of items moves them rather than copying.
#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace quib {

template <class T>
class Boxed {
public:
    Boxed() = default;
    Boxed(std::nullopt_t) {}
    Boxed(const T& value) : value_(std::make_unique<T>(value)) {}
    Boxed(T&& value) : value_(std::make_unique<T>(std::move(value))) {}
    Boxed(const std::optional<T>& value) {
        if (value) value_ = std::make_unique<T>(*value);
    }
    Boxed(std::optional<T>&& value) {
        if (value) value_ = std::make_unique<T>(std::move(*value));
    }
    Boxed(const Boxed& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other) {
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed& operator=(std::nullopt_t) {
        value_.reset();
        return *this;
    }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    const T* get() const { return value_.get(); }

private:
    std::unique_ptr<T> value_;
};

// An optional's value, or null: for code that takes a boxed part and an
// optional one alike.
template <class T>
const T* value_pointer(const std::optional<T>& value) {
    return value ? &*value : nullptr;
}

}  // namespace quib
