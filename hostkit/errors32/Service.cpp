/*
 * The first call builds the instance; concurrent first calls wait for it.
 */
#include "Service.h"

namespace errors32 {

Service& TheService() {
  static Service* service = new Service;
  return *service;
}

}  // namespace errors32
