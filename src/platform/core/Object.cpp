/*
 * Ties each object's life token to its lifetime, so Refs outliving it read empty.
 */
#include "platform/core/Object.h"

namespace platform {

namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : _token(std::make_shared<LifeToken>()), _instanceId(nextInstanceId++) {}

Object::~Object() { _token->alive = false; }

}  // namespace platform
