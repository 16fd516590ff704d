// Every attribute table, conversion and mapper of IDML writing, for writers that use several.
#pragma once

#include "idml/attrs/convert.hpp"
#include "idml/attrs/export_option.hpp"
#include "idml/attrs/lists.hpp"
#include "idml/attrs/mappers.hpp"
#include "idml/attrs/spec.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/attrs/text.hpp"
