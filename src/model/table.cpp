// The table reader and cell grid live in model/tables/.
#include "model/table.hpp"
