// Data read once from one object and held by every object that refers to
// it: an attribute list of a run that many text ranges or rows take, a
// contour that many wraps name. A copy of the handle shares the data; nothing
// changes the data once made, so a copy per referrer has to be written on
// purpose, as Shared<T>(T(*other)).
#pragma once

#include <memory>
#include <utility>

#include "model/attrs.hpp"

namespace quib {

template <class T>
class Shared {
public:
    // An empty T, one for the whole program.
    Shared() : value_(empty()) {}
    explicit Shared(T value) : value_(std::make_shared<const T>(std::move(value))) {}
    // No move: a handle moved from would hold nothing.
    Shared(const Shared&) = default;
    Shared& operator=(const Shared&) = default;

    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_.get(); }
    // Whether both hold the same data, not merely equal data.
    bool shares(const Shared& other) const { return value_ == other.value_; }

private:
    static const std::shared_ptr<const T>& empty() {
        static const std::shared_ptr<const T> value = std::make_shared<const T>();
        return value;
    }

    std::shared_ptr<const T> value_;
};

// An attribute list held so. Its holders are compared pairwise (the ranges
// of a paragraph, one after the other); a list met again answers from what
// comparing it with itself gave once, which is false when a value holds a
// NaN, as a NaN equals nothing.
class SharedAttributeList : public Shared<AttributeList> {
public:
    SharedAttributeList() = default;
    explicit SharedAttributeList(AttributeList list);

    // Same kind and entries, value by value.
    bool equals(const SharedAttributeList& other) const;

private:
    bool equals_itself_ = true;
};

}  // namespace quib
