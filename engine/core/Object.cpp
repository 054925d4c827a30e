/*
 * Gives each object, copies included, the next id and its own life record pointing back at it.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<detail::Life>()), id_(nextInstanceId++) {
    life_->object = this;
}

Object::Object(const Object& other)
    : life_(std::make_shared<detail::Life>()), id_(nextInstanceId++), name_(other.name_) {
    life_->object = this;
}

}  // namespace engine
