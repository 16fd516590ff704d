// Page items: frames, shapes, groups, placed graphics and the rest.
#pragma once

#include "model/items/page_item.hpp"
