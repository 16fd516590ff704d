#include "model/styles/style.hpp"

// The style readers are in model/styles/, the style mappings in
// model/records/.
