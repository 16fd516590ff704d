// The table reader and cell grid live in model/tables/.
#include "model/tables/table.hpp"
