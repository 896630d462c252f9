#pragma once
// The class library's core in one include: object model, type information, persistent objects,
// components, collections and lists.

#include "platform/classes/collections.h"
#include "platform/classes/component.h"
#include "platform/classes/lists.h"
#include "platform/classes/object.h"
#include "platform/classes/persistent.h"
#include "platform/classes/typinfo.h"
