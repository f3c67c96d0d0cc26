/*
 * Base versions of the pool hooks, which do nothing and report 1.
 */
#include "model/PoolObject.h"

CPoolObject::~CPoolObject() = default;

int CPoolObject::Init() {
    return 1;
}

int CPoolObject::Reset() {
    return 1;
}
