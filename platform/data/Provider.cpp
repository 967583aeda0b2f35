#include "platform/data/Provider.h"

namespace data {

IProvider::~IProvider() = default;

} // namespace data
