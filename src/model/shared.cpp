/*
 * Compares shared attribute lists, walking their entries only when the handles hold different
 * data.
 */
#include "model/shared.hpp"

namespace quib {

// The base is built first, so equals_itself_ can read the list.
SharedAttributeList::SharedAttributeList(AttributeList list)
    : Shared<AttributeList>(std::move(list)), equals_itself_((*this)->entries() == (*this)->entries()) {}

bool SharedAttributeList::equals(const SharedAttributeList& other) const {
    if (shares(other)) return equals_itself_;
    return (*this)->kind() == other->kind() && (*this)->entries() == other->entries();
}

}  // namespace quib
