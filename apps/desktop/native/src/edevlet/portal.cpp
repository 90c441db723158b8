// The portal this build talks to, fixed at build time (see CMakeLists.txt).
#include "edevlet/bridge.h"

#ifndef ULMORA_EDEVLET_HOST
#error "ULMORA_EDEVLET_HOST must be set by the build"
#endif
#ifndef ULMORA_EDEVLET_CA_FILE
#define ULMORA_EDEVLET_CA_FILE ""
#endif

namespace ulmora::edevlet {

Portal built_in_portal() {
  Portal portal;
  portal.prefix = "https://" ULMORA_EDEVLET_HOST "/api.php?p=imei-sorgulama&";
  portal.ca_file = ULMORA_EDEVLET_CA_FILE;
  return portal;
}

}  // namespace ulmora::edevlet
