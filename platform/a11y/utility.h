// ATK's utility class as this toolkit answers it: the root object, the
// listeners of object signals, and the key snoopers a screen reader's bridge
// installs to hear (and keep) keys before the program does.
#pragma once

#include "platform/a11y/boundary.h"

namespace a11y {

// Once, before anyone asks ATK for its root or adds a listener.
void InstallUtility();

// True once someone listens for object signals (a bridge hooks its
// listeners only when a screen reader listens, some time after it starts).
bool AnyoneListens();

// Offers the key to every key listener, in the order they were added; true
// when one of them consumed it.
bool DispatchKey(const QuorvaneKey& key);

}  // namespace a11y
