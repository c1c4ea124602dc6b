#include "exchange/las/dn_custom_reader.h"

namespace wm {

// Out of line so that the class has one home for its virtual table.
TdnCustomReader::~TdnCustomReader() = default;

} // namespace wm
