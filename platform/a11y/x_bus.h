#pragma once

namespace a11y {

// True when the X display's root window names an accessibility bus (the
// AT_SPI_BUS property that at-spi's bus launcher sets).
bool DisplayNamesAccessibilityBus();

}  // namespace a11y
