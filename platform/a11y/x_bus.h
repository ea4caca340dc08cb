#pragma once

#include <string>

namespace a11y {

// The accessibility bus address the X display's root window names (the
// AT_SPI_BUS property that at-spi's bus launcher sets), as it stands, read
// from the display the AT-SPI bridge would read it from (through the host's
// connection when that is the display the windows are on); empty when there
// is no such display or property.
std::string DisplayAccessibilityBusAddress();

}  // namespace a11y
