// A test switch for the stock objects: while it is set for an index,
// GetStockObject answers null for it, as a system without that object does.
#pragma once

namespace plat::gdi {

void SetStockObjectAbsent(int index, bool absent);

}  // namespace plat::gdi
