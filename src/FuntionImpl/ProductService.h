#pragma once
// The system service some products run, stopped before their installation so that it does not
// hold their files open.
#include <string>

namespace FuntionImpl {

// The service of a product (by Software_id); empty when it has none.
std::string ProductServiceName(int softwareId);
// 0 when the product has no service or it was stopped (or was not running); otherwise the
// failure of platform::stopService (1 to 4).
int StopProductService(int softwareId);

}  // namespace FuntionImpl
