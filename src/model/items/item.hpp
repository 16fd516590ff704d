// Page items: frames, shapes, groups, placed graphics and the rest.
#pragma once

#include "model/items/labels.hpp"
#include "model/items/page_item.hpp"
