/*
 * Defines the product's strings from macros, fixed at compile time.
 */
#include "base/product.h"

namespace product {

const char kMaker[] = OSTRALUNE_MAKER;
const char kSupportAddress[] = OSTRALUNE_SUPPORT_ADDRESS;
const char kUpdateAddress[] = OSTRALUNE_UPDATE_ADDRESS;

}  // namespace product
