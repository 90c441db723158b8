#include "updater/target.h"

namespace ulmora::updater {

// The Linux build always reports the Linux target, whose bundle type is "run".
UpdaterTarget current_target() { return linux_target(); }

}  // namespace ulmora::updater
