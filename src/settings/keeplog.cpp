/*
 * Reads a stored text as on or off.
 */
#include "settings/settings.h"

namespace trawl {

// Only exactly "0" gives false; empty gives true.
bool keepLogState(const QString& stored) { return stored != u'0'; }

}  // namespace trawl
