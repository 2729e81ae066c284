/*
 * Reports the two fatal failures of the array templates, which go on without a check because
 * neither function returns: a bad index aborts, unusable storage stops as an input error.
 */
#include "model/array.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/diagnostics.h"

namespace rv::detail {

void IndexOutOfRange(int dimension, std::int64_t index, std::int64_t extent) {
  std::fprintf(stderr, "array index out of range: dimension %d, index %lld, extent %lld\n",
               dimension, static_cast<long long>(index), static_cast<long long>(extent));
  std::abort();
}

void StorageUnavailable(std::int64_t elements, std::size_t element_bytes) {
  std::string msg = "storage cannot be had: ";
  // Create passes -1 when the product of extents would exceed INT64_MAX.
  if (elements < 0) {
    msg += "the array size overflows 64 bits";
  } else {
    msg += std::to_string(elements) + " elements of " + std::to_string(element_bytes) + " bytes";
  }
  msg += " (check the dimension cards of rv_con.npt)";
  StopInputError(msg);
}

}  // namespace rv::detail
